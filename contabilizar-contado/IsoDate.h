// Dates as the command line takes them: YYYY-MM-DD.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// A valid calendar date written exactly as YYYY-MM-DD; anything else gives nothing.
std::optional<std::chrono::year_month_day> ParseIsoDate(std::string_view text);

// The date as YYYY-MM-DD.
std::string IsoText(std::chrono::year_month_day date);

// The machine's local date, as the window's date fields start.
std::chrono::year_month_day Today();

} // namespace cli
