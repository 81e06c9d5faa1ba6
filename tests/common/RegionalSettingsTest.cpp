/*
 * Checks how Qt locale date formats become the picture strings and separators used by the date
 * formatter, and where those settings come from. DateSettingsFromLocale turns a QLocale into
 * DateSettings, SystemTimeLocale picks the locale from the environment, and ShortDateText and
 * FormatDate write dates under the result. The last test needs a live QCoreApplication:
 * WatchLocaleChanges must be called on it before a LocaleChange event is sent, so that the shared
 * settings returned by RegionalSettings are read again. The test that changes LC_ALL, LC_TIME and
 * LANG puts them back at its end.
 */
#include "common/RegionalSettings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;

// One Qt date format, the picture expected from it, and the single separator character expected
// from it.
struct FormatCase {
    const char* qtFormat;
    const char* picture;
    char separator;
};

// MM and MMM become mm and mmm, and Qt's single-quoted text becomes double-quoted picture text. A
// doubled single quote becomes a literal quote. Bare letters the picture would read as codes are
// each quoted, so "at" becomes "a""t". Where no separator of one character exists, as in the
// two-character, quoted-text and empty cases, the expected separator is '/'.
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
    // Both the picture and the separator are checked for every case, and the Qt format is printed
    // on failure to name the case.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(common::PictureFromQtFormat(QString::fromUtf8(c.qtFormat)), c.picture)
            << c.qtFormat;
        EXPECT_EQ(common::SeparatorFromQtFormat(QString::fromUtf8(c.qtFormat)), c.separator)
            << c.qtFormat;
    }
}

TEST(RegionalSettings, SpanishColombiaWritesDayMonthYear) {
    const common::DateSettings settings = common::DateSettingsFromLocale(QLocale("es_CO"));
    // The es_CO short format writes the day unpadded, a two-digit month and a two-digit year, so 5
    // March 2024 becomes "5/03/24".
    EXPECT_EQ(common::ShortDateText({2024y, March, 5d}, settings), "5/03/24");
    // Names reach the formatter as Windows-1252 bytes.
    EXPECT_EQ(common::FormatDate("dddd mmmm", {2024y, March, 6d}, settings), "mi\xE9rcoles marzo");
}

// No locale variable, LC_ALL=C, POSIX or C.UTF-8: what cron gives a nightly job.
TEST(RegionalSettings, TheCLocaleHasNoShortDateOfItsOwnSoTheDefaultsApply) {
    // All four spellings of the C locale must end on the same defaults, m/d/yy with '/'. Under
    // them, 1 March 2024 is written as 3/1/24.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8"}) {
        const common::DateSettings settings = common::DateSettingsFromLocale(QLocale(name));
        EXPECT_EQ(settings.ShortDateFormat, "m/d/yy") << name;
        EXPECT_EQ(settings.DateSeparator, '/') << name;
        EXPECT_EQ(common::ShortDateText({2024y, March, 1d}, settings), "3/1/24") << name;
    }
}

// The dates follow LC_ALL, else LC_TIME, else LANG; a C locale for numbers
// and messages beside a Spanish one for dates is a common set-up.
TEST(RegionalSettings, TheDatesFollowTheTimeLocaleVariables) {
    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* shortDate;  // 1 March 2024
    };
    // LC_ALL beats both others: in the third row its "C" outweighs es_CO and gives 3/1/24. LC_TIME
    // beats LANG, and with none set the C defaults apply.
    const Case cases[] = {
        {nullptr, "es_CO.UTF-8", "C.UTF-8", "1/03/24"},
        {nullptr, nullptr, "es_CO.UTF-8", "1/03/24"},
        {"C", "es_CO.UTF-8", "es_CO.UTF-8", "3/1/24"},
        {nullptr, "C.UTF-8", "es_CO.UTF-8", "3/1/24"},
        {nullptr, nullptr, nullptr, "3/1/24"},
    };
    const char* const names[] = {"LC_ALL", "LC_TIME", "LANG"};
    // Values present before the test are kept so they can be restored. A variable that was unset
    // stays nullopt and is unset again at the end.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* value = std::getenv(names[i])) saved[i] = value;
    for (const Case& c : cases) {
        const char* const values[] = {c.lcAll, c.lcTime, c.lang};
        for (int i = 0; i < 3; ++i) {
            // Overwrite 1 replaces the previous case's value. A null entry unsets the variable so
            // the next one in priority decides.
            if (values[i]) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        // SystemTimeLocale is called after the variables are set, so each case sees its own
        // environment.
        EXPECT_EQ(common::ShortDateText({2024y, March, 1d},
                                        common::DateSettingsFromLocale(common::SystemTimeLocale())),
                  c.shortDate)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcTime ? c.lcTime : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    // This restores the environment as it was, so later tests in the same process do not inherit
    // the last case.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
}

TEST(RegionalSettings, LocaleChangeRereadsTheSystemLocale) {
    int argc = 1;
    char name[] = "regional";
    char* argv[] = {name, nullptr};
    // WatchLocaleChanges hooks this object, so the change event must be sent to this same
    // application.
    QCoreApplication application(argc, argv);
    common::WatchLocaleChanges(application);

    // The picture the system locale gives now is the reference that RegionalSettings must match,
    // both before the overwrite and after the change event.
    const std::string systemPicture =
        common::DateSettingsFromLocale(common::SystemTimeLocale()).ShortDateFormat;
    EXPECT_EQ(common::RegionalSettings().ShortDateFormat, systemPicture);

    // Stand in for settings read earlier under another locale.
    common::DateSettings earlier;
    earlier.ShortDateFormat = "yyyy";
    // Overwriting the shared settings with "yyyy" makes a reread visible. The ASSERT stops the
    // test if the overwrite did not take.
    common::SetRegionalSettings(earlier);
    ASSERT_EQ(common::RegionalSettings().ShortDateFormat, "yyyy");
    QEvent change(QEvent::LocaleChange);
    // sendEvent delivers the event synchronously, so the settings can be checked right after it
    // without an event loop.
    QCoreApplication::sendEvent(&application, &change);
    EXPECT_EQ(common::RegionalSettings().ShortDateFormat, systemPicture);
}

} // namespace
