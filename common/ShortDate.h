// Dates written by a regional date picture: d, m and y codes, "/" for the date
// separator, quoted text verbatim. Texts are 8-bit, as the rest of the system.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>

namespace common {

struct DateSettings {
    std::string ShortDateFormat = "m/d/yy";
    std::string LongDateFormat = "dddd, mmmm d, yyyy";
    char DateSeparator = '/'; // '\0' writes nothing for "/"
    // Day names from Sunday on, month names from January on.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                               "May",       "June",     "July",     "August",
                                               "September", "October",  "November", "December"};
};

// Applies `picture` left to right. Code letters are read without regard to
// case; a run of one letter in one case is one element:
//   d dd ddd dddd ddddd dddddd  day, two-digit day, day names, short/long date
//   m mm mmm mmmm               month, two-digit month, month names
//   y yy / yyy and longer       two-digit / four-digit year
std::string FormatDate(std::string_view picture, std::chrono::year_month_day date,
                       const DateSettings& settings);

// The date in the short date picture.
std::string ShortDateText(std::chrono::year_month_day date, const DateSettings& settings);

// A two-digit year is read back in the hundred years from 50 before the
// current year to 49 after it.
struct CenturyWindow {
    std::chrono::year first;
    std::chrono::year last;
};
CenturyWindow TwoDigitYearWindow(std::chrono::year currentYear);

// False when the short date picture writes the year in two digits and the
// date's year lies outside the window: its text would be read as another date.
bool ShortDateCarries(std::chrono::year_month_day date, const DateSettings& settings,
                      std::chrono::year currentYear);

} // namespace common
