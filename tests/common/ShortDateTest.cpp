/*
 * Checks FormatDate's picture language on hand-built DateSettings, the expansion limit of
 * ShortDateText, the default settings, and ShortDateCarries. withSeparator fills only the month
 * and day names that the Friday 1 March 2024 cases read, plus short and long pictures for the
 * ddddd and dddddd codes. Each case varies only the separator. No locale or application object is
 * involved.
 */
#include "common/ShortDate.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

struct PictureCase {
    const char* picture;
    char separator;
    year_month_day date;
    const char* expected;
};

// Only index 2 of the month arrays and index 5 of the day arrays are set. Those are the slots a
// Friday in March reads.
common::DateSettings withSeparator(char separator) {
    common::DateSettings settings;
    settings.DateSeparator = separator;
    settings.ShortDateFormat = "d/m/yy";
    settings.LongDateFormat = "dddd d mmmm yyyy";
    settings.ShortMonthNames[2] = "mar";
    settings.LongMonthNames[2] = "marzo";
    settings.ShortDayNames[5] = "vie";
    settings.LongDayNames[5] = "viernes";
    return settings;
}

TEST(ShortDate, WritesEveryPictureElement) {
    const year_month_day firstMarch{2024y, March, 1d}; // a Friday
    const year_month_day lastDecember{2009y, December, 31d};
    // In these cases only "/" is replaced by the settings separator, and a '\0' separator drops
    // it, giving "13". y writes two digits, while yyy and longer write four, zero-padded (205
    // becomes 0205). ddddd expands to the short picture "d/m/yy", which with '.' gives 1.3.24.
    // "mM" is two runs of one month each, giving "33".
    const PictureCase cases[] = {
        {"dd/MM/yyyy", '/', firstMarch, "01/03/2024"},
        {"dd/MM/yyyy", '-', firstMarch, "01-03-2024"},
        {"dd.MM.yyyy", '-', firstMarch, "01.03.2024"}, // only "/" is the separator
        {"d/M/yy", '/', {2024y, March, 5d}, "5/3/24"},
        {"d/MM/yy", '/', lastDecember, "31/12/09"},
        {"m/d/yy", '/', firstMarch, "3/1/24"},
        {"y", '/', {2005y, March, 1d}, "05"},
        {"yyy", '/', {2005y, March, 1d}, "2005"},
        {"yyyyy", '/', {205y, March, 1d}, "0205"},
        {"ddd dddd", '/', firstMarch, "vie viernes"},
        {"mmm|mmmm|mmmmm", '/', firstMarch, "mar|marzo|marzo"},
        {"DD/mM", '/', firstMarch, "01/33"}, // case breaks a run; both cases count
        {"ddddd", '.', firstMarch, "1.3.24"},
        {"dddddd", '/', firstMarch, "viernes 1 marzo 2024"},
        {"d 'de' mmmm", '/', firstMarch, "1 de marzo"},
        {"\"d/m\" d", '/', firstMarch, "d/m 1"},
        {"'open d", '/', firstMarch, "open d"}, // an unclosed quote runs to the end
        {"[d]-x", '/', firstMarch, "[1]-x"},
        {"d/m", '\0', firstMarch, "13"},
        {"", '/', firstMarch, ""},
    };
    // Fresh settings are built for every case, so only the separator differs between them.
    for (const PictureCase& c : cases) {
        EXPECT_EQ(common::FormatDate(c.picture, c.date, withSeparator(c.separator)), c.expected)
            << c.picture;
    }
}

TEST(ShortDate, NestedPicturesStop) {
    common::DateSettings settings;
    settings.ShortDateFormat = "ddddd d"; // refers to itself
    // The self-referring picture does not recurse without end. The text shows three " 1" tails
    // with an empty innermost ddddd, so expansion stops after a fixed depth.
    EXPECT_EQ(common::ShortDateText({2024y, March, 1d}, settings), " 1 1 1");
}

TEST(ShortDate, DefaultsAreMonthDayTwoDigitYear) {
    const common::DateSettings defaults;
    EXPECT_EQ(defaults.ShortDateFormat, "m/d/yy");
    EXPECT_EQ(defaults.DateSeparator, '/');
    EXPECT_EQ(common::ShortDateText({2024y, March, 5d}, defaults), "3/5/24");
}

// Written with a two-digit year, a date is read back in the window of fifty
// years before the current year to forty-nine after it.
TEST(ShortDate, CarriesADateOnlyWhenItsTextReadsBackAsTheSameDate) {
    struct Case {
        const char* picture;
        year_month_day date;
        bool carried;
    };
    // With 2026 as the current year the window is 1976 to 2075. 31/12/75 reads back as 2075, so
    // 1975 is not carried. The one-letter y is also two digits. yyyy and yyy carry any year.
    const Case cases[] = {
        {"d/mm/yy", {1926y, December, 9d}, false},
        {"d/mm/yy", {1975y, December, 31d}, false},
        {"d/mm/yy", {1976y, January, 1d}, true},
        {"d/mm/yy", {2026y, March, 1d}, true},
        {"d/mm/yy", {2075y, December, 31d}, true},
        {"d/mm/yy", {2076y, January, 1d}, false},
        {"m/d/y", {1926y, December, 9d}, false},
        {"dd/mm/yyyy", {1926y, December, 9d}, true},
        {"yyy-mm-dd", {2099y, December, 9d}, true},
    };
    for (const Case& c : cases) {
        common::DateSettings settings;
        settings.ShortDateFormat = c.picture;
        // Passing the current year explicitly keeps the window fixed instead of depending on the
        // clock.
        EXPECT_EQ(common::ShortDateCarries(c.date, settings, 2026y), c.carried)
            << c.picture << " " << static_cast<int>(c.date.year());
    }
}

} // namespace
