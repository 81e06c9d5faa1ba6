// The dates the command line writes, with the short-date picture and separator
// GetLocaleInfoA gives for the locale the Wine process was started in (LC_ALL,
// named again in TALVORA_TEST_LOCALE so the test knows what to expect).
#include "common/RegionalSettings.h"
#include "common/ShortDate.h"
#include "contabilizar-contado/PostingRequest.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono;

struct LocaleCase {
    std::string variable; // as in LC_ALL
    std::string name;     // as Windows names it
    std::string picture;
    char separator;
    std::string march5; // 5 March 2024 in the picture
    std::string december31;
    std::string march;   // the long month name, Windows-1252
    std::string tuesday; // the long day name of 5 March 2024
};

const LocaleCase kLocales[] = {
    {"es_CO", "es-CO", "d/M/yyyy", '/', "5/3/2024", "31/12/2024", "marzo", "martes"},
    {"en_US", "en-US", "M/d/yyyy", '/', "3/5/2024", "12/31/2024", "March", "Tuesday"},
    {"de_DE", "de-DE", "d.M.yyyy", '.', "5.3.2024", "31.12.2024", "M\xE4rz", "Dienstag"},
};

std::string LocaleText(LCTYPE item) {
    char buffer[128];
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buffer, sizeof buffer);
    return length > 1 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : std::string();
}

const LocaleCase& Expected() {
    const char* variable = std::getenv("TALVORA_TEST_LOCALE");
    if (!variable)
        throw std::runtime_error("TALVORA_TEST_LOCALE not set");
    for (const LocaleCase& c : kLocales)
        if (c.variable == variable)
            return c;
    throw std::runtime_error(std::string("no expectations for ") + variable);
}

TEST(RegionalDates, WineTookTheLocaleOfTheProcess) {
    EXPECT_EQ(LocaleText(LOCALE_SNAME), Expected().name);
}

TEST(RegionalDates, SettingsComeFromGetLocaleInfo) {
    const LocaleCase& expected = Expected();
    const common::DateSettings settings = common::SystemDateSettings();
    EXPECT_EQ(settings.ShortDateFormat, LocaleText(LOCALE_SSHORTDATE));
    EXPECT_EQ(settings.ShortDateFormat, expected.picture);
    EXPECT_EQ(settings.DateSeparator, expected.separator);
    EXPECT_EQ(settings.LongDateFormat, LocaleText(LOCALE_SLONGDATE));
    EXPECT_EQ(settings.LongMonthNames[2], expected.march);
    EXPECT_EQ(settings.LongDayNames[2], expected.tuesday); // from Sunday on
    EXPECT_EQ(common::FormatDate("dddd mmmm", 2024y / March / 5, settings),
              expected.tuesday + " " + expected.march);
}

TEST(RegionalDates, TheCommandLineWritesItsDatesInThePicture) {
    const LocaleCase& expected = Expected();
    ASSERT_EQ(_putenv_s(cli::kPasswordVariable, "clave"), 0);
    cli::Options options;
    options.server = "localhost:C:\\datos\\talvora.fdb";
    options.user = "SYSDBA";
    options.company = "01";
    options.startDate = "2024-03-05";
    options.endDate = "2024-12-31";
    const cli::PostingRequest request = cli::BuildRequest(options);
    EXPECT_EQ(request.startDate, expected.march5);
    EXPECT_EQ(request.endDate, expected.december31);
    EXPECT_EQ(request.password, "clave");
}

} // namespace
