// The statement that asks the company database to post a date range and prefix.
#pragma once

#include <string>
#include <string_view>

namespace db {

// The provider through which the posting's client dataset reads its rows.
inline constexpr const char* kPostingProviderName = "PRepArticulos";

// The value in single quotes, every single quote inside doubled; nothing else
// is touched, byte for byte.
std::string QuotedStr(std::string_view value);

// "select * from contado_tarsil_nit('<start>', '<end>', '<prefix>')": the texts
// are 8-bit and enter quoted exactly as given.
std::string PostingStatement(std::string_view startDateText, std::string_view endDateText,
                             std::string_view prefix);

} // namespace db
