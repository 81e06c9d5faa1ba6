#include "common/RegionalSettings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

struct FormatCase {
    const char* qtFormat;
    const char* picture;
    char separator;
};

TEST(RegionalSettings, MapsQtFormatsToPictures) {
    const FormatCase cases[] = {
        {"d/MM/yy", "d/mm/yy", '/'},
        {"dd.MM.yyyy", "dd.mm.yyyy", '.'},
        {"yyyy-MM-dd", "yyyy-mm-dd", '-'},
        {"yyyy. MM. dd.", "yyyy. mm. dd.", '/'}, // a separator of two characters
        {"d MMM yyyy", "d mmm yyyy", ' '},
        {"dddd, d 'de' MMMM", "dddd, d \"de\" mmmm", '/'},
        {"d.MM.yy 'h'.", "d.mm.yy \"h\".", '.'},
        {"dd''MM", "dd\"'\"mm", '/'},
        {"d 'it''s' M", "d \"it's\" m", '/'},
        {"dd at MM", "dd \"a\"\"t\" mm", '/'}, // letters that would be codes stay letters
        {"yyyy", "yyyy", '/'},
        {"", "", '/'},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(common::PictureFromQtFormat(QString::fromUtf8(c.qtFormat)), c.picture)
            << c.qtFormat;
        EXPECT_EQ(common::SeparatorFromQtFormat(QString::fromUtf8(c.qtFormat)), c.separator)
            << c.qtFormat;
    }
}

TEST(RegionalSettings, SpanishColombiaWritesDayMonthYear) {
    const common::DateSettings settings = common::DateSettingsFromLocale(QLocale("es_CO"));
    EXPECT_EQ(common::ShortDateText({2024y, March, 5d}, settings), "5/03/24");
    // Names reach the formatter as Windows-1252 bytes.
    EXPECT_EQ(common::FormatDate("dddd mmmm", {2024y, March, 6d}, settings), "mi\xE9rcoles marzo");
}

// No locale variable, LC_ALL=C, POSIX or C.UTF-8: what cron gives a nightly job.
TEST(RegionalSettings, TheCLocaleHasNoShortDateOfItsOwnSoTheDefaultsApply) {
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8"}) {
        const common::DateSettings settings = common::DateSettingsFromLocale(QLocale(name));
        EXPECT_EQ(settings.ShortDateFormat, "m/d/yy") << name;
        EXPECT_EQ(settings.DateSeparator, '/') << name;
        EXPECT_EQ(common::ShortDateText({2024y, March, 1d}, settings), "3/1/24") << name;
    }
}

TEST(RegionalSettings, LocaleChangeRereadsTheSystemLocale) {
    int argc = 1;
    char name[] = "regional";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    common::WatchLocaleChanges(application);

    const std::string systemPicture =
        common::DateSettingsFromLocale(QLocale::system()).ShortDateFormat;
    EXPECT_EQ(common::RegionalSettings().ShortDateFormat, systemPicture);

    // Stand in for settings read earlier under another locale.
    common::DateSettings earlier;
    earlier.ShortDateFormat = "yyyy";
    common::SetRegionalSettings(earlier);
    ASSERT_EQ(common::RegionalSettings().ShortDateFormat, "yyyy");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&application, &change);
    EXPECT_EQ(common::RegionalSettings().ShortDateFormat, systemPicture);
}

} // namespace
