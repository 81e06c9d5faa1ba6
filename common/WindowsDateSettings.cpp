// The regional date settings of the user's default locale, read with
// GetLocaleInfoA. Windows date pictures use d, M and y as the short-date
// writer reads them (letters without regard to case, text in single quotes),
// so they are taken as they stand.
#ifdef _WIN32

#include "common/RegionalSettings.h"

#include <windows.h>

namespace common {
namespace {

std::string LocaleText(LCTYPE item) {
    char buffer[256];
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buffer, sizeof buffer);
    return length > 1 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : std::string();
}

} // namespace

DateSettings SystemDateSettings() {
    DateSettings settings;
    if (const std::string picture = LocaleText(LOCALE_SSHORTDATE); !picture.empty())
        settings.ShortDateFormat = picture;
    if (const std::string picture = LocaleText(LOCALE_SLONGDATE); !picture.empty())
        settings.LongDateFormat = picture;
    const std::string separator = LocaleText(LOCALE_SDATE);
    settings.DateSeparator = separator.size() == 1 ? separator[0] : '/';

    // Windows counts the days from Monday; the settings from Sunday.
    for (int day = 0; day < 7; ++day) {
        const int windowsDay = (day + 6) % 7;
        if (auto name = LocaleText(LOCALE_SABBREVDAYNAME1 + windowsDay); !name.empty())
            settings.ShortDayNames[day] = name;
        if (auto name = LocaleText(LOCALE_SDAYNAME1 + windowsDay); !name.empty())
            settings.LongDayNames[day] = name;
    }
    for (int month = 0; month < 12; ++month) {
        if (auto name = LocaleText(LOCALE_SABBREVMONTHNAME1 + month); !name.empty())
            settings.ShortMonthNames[month] = name;
        if (auto name = LocaleText(LOCALE_SMONTHNAME1 + month); !name.empty())
            settings.LongMonthNames[month] = name;
    }
    return settings;
}

} // namespace common

#endif
