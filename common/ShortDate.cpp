/*
 * Writes a date through a picture. A run of one character is one field (d, m and y in either
 * case), quoted text is copied without its quotes, "/" becomes the settings' separator, and
 * anything else is copied. DateWriter builds one string and notes whether a two-digit year was
 * written. ddddd and dddddd expand the short and long pictures up to maxNesting levels deep.
 * ShortDateCarries uses the noted flag to tell whether the short text can still be read back
 * within a window of 50 years before and 49 after the current year.
 */
#include "common/ShortDate.h"

#include <cstdio>

namespace common {
namespace {

// ddddd inside a short picture must not recurse for ever.
constexpr int maxNesting = 2;

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Zero-pads to width: (7, 2) gives "07", and width 1 pads nothing.
std::string digits(unsigned value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*u", width, value);
    return text;
}

class DateWriter {
public:
    DateWriter(std::chrono::year_month_day date, const DateSettings& settings)
        : date_(date), settings_(settings) {}

    void write(std::string_view picture, int nesting) {
        std::size_t i = 0;
        while (i < picture.size()) {
            const char c = picture[i];
            if (c == '\'' || c == '"') {
                // An unclosed quote copies the rest of the picture: "'de" writes "de".
                const std::size_t close = picture.find(c, i + 1);
                const std::size_t end = close == std::string_view::npos ? picture.size() : close;
                out_.append(picture.substr(i + 1, end - i - 1));
                i = end == picture.size() ? end : end + 1;
                continue;
            }
            // Counts the whole run, so "yyyy" is one field with a count of 4.
            std::size_t count = 1;
            while (i + count < picture.size() && picture[i + count] == c)
                ++count;
            switch (lower(c)) {
            case 'd':
                day(count, nesting);
                break;
            case 'm':
                month(count);
                break;
            case 'y':
                year(count);
                break;
            case '/':
                // Every "/" of a run is a separator.
                if (settings_.DateSeparator != '\0')
                    out_.append(count, settings_.DateSeparator);
                break;
            default:
                out_.append(count, c);
                break;
            }
            i += count;
        }
    }

    std::string take() { return std::move(out_); }
    bool wroteTwoDigitYear() const { return twoDigitYear_; }

private:
    void day(std::size_t count, int nesting) {
        const unsigned d = static_cast<unsigned>(date_.day());
        // c_encoding counts Sunday as 0 through Saturday as 6, the order of the day-name arrays.
        const unsigned weekday = std::chrono::weekday(std::chrono::sys_days(date_)).c_encoding();
        switch (count) {
        case 1:
            out_ += digits(d, 1);
            break;
        case 2:
            out_ += digits(d, 2);
            break;
        case 3:
            out_ += settings_.ShortDayNames[weekday];
            break;
        case 4:
            out_ += settings_.LongDayNames[weekday];
            break;
        case 5:
            // The top level is 0, so a nested picture expands at most twice. Deeper, the field
            // writes nothing.
            if (nesting < maxNesting)
                write(settings_.ShortDateFormat, nesting + 1);
            break;
        // Six or more d's write the long picture.
        default:
            if (nesting < maxNesting)
                write(settings_.LongDateFormat, nesting + 1);
            break;
        }
    }

    void month(std::size_t count) {
        const unsigned m = static_cast<unsigned>(date_.month());
        switch (count) {
        case 1:
            out_ += digits(m, 1);
            break;
        case 2:
            out_ += digits(m, 2);
            break;
        case 3:
            out_ += settings_.ShortMonthNames[m - 1];
            break;
        // Four or more m's write the long month name.
        default:
            out_ += settings_.LongMonthNames[m - 1];
            break;
        }
    }

    void year(std::size_t count) {
        const int y = static_cast<int>(date_.year());
        // y and yy write the last two digits: 2024 gives "24". yyy and longer write four digits.
        if (count <= 2) {
            out_ += digits(static_cast<unsigned>(y % 100), 2);
            twoDigitYear_ = true;
        }
        else
            out_ += digits(static_cast<unsigned>(y), 4);
    }

    std::chrono::year_month_day date_;
    const DateSettings& settings_;
    std::string out_;
    bool twoDigitYear_ = false;
};

} // namespace

std::string FormatDate(std::string_view picture, std::chrono::year_month_day date,
                       const DateSettings& settings) {
    DateWriter writer(date, settings);
    writer.write(picture, 0);
    return writer.take();
}

std::string ShortDateText(std::chrono::year_month_day date, const DateSettings& settings) {
    return FormatDate(settings.ShortDateFormat, date, settings);
}

// For 2024 the window is 1974 to 2073, both ends included.
CenturyWindow TwoDigitYearWindow(std::chrono::year currentYear) {
    return {currentYear - std::chrono::years(50), currentYear + std::chrono::years(49)};
}

bool ShortDateCarries(std::chrono::year_month_day date, const DateSettings& settings,
                      std::chrono::year currentYear) {
    DateWriter writer(date, settings);
    // The text is written only to learn whether the year came out with two digits, and then it is
    // discarded.
    writer.write(settings.ShortDateFormat, 0);
    // A four-digit year is always unambiguous. With "M/d/yy" in 2024, a 1970 date gives false and
    // a 2000 date gives true.
    if (!writer.wroteTwoDigitYear()) return true;
    const CenturyWindow window = TwoDigitYearWindow(currentYear);
    return date.year() >= window.first && date.year() <= window.last;
}

} // namespace common
