/*
 * Converts between command-line dates and std::chrono dates. ParseIsoDate checks the fixed
 * YYYY-MM-DD layout and the calendar, and IsoText writes a date back in that layout. Today reads
 * the local calendar date from the system clock.
 */
#include "contabilizar-contado/IsoDate.h"

#include <cstdio>
#include <ctime>

namespace cli {
namespace {

std::optional<unsigned> Digits(std::string_view text) {
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

} // namespace

std::optional<std::chrono::year_month_day> ParseIsoDate(std::string_view text) {
    // Only exactly ten characters with dashes at positions 4 and 7 pass, so "2024-1-05" fails.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = Digits(text.substr(0, 4));
    const auto month = Digits(text.substr(5, 2));
    const auto day = Digits(text.substr(8, 2));
    if (!year || !month || !day) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)),
                                           std::chrono::month(*month), std::chrono::day(*day)};
    // Catches impossible days: "2023-02-29" parses as digits, but date.ok() is false.
    if (!date.ok()) return std::nullopt;
    return date;
}

std::string IsoText(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::chrono::year_month_day Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0.
    return {std::chrono::year(local.tm_year + 1900),
            std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
            std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

} // namespace cli
