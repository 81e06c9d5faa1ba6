// The pieces of a value line in a registry export file.
#pragma once

#include "config/Hive.h"

#include <optional>
#include <string>
#include <string_view>

namespace config {

// A quoted text starting at text[pos] == '"', with \\ and \" as escapes;
// pos ends after the closing quote. Empty when the quote is never closed.
std::optional<std::string> ParseQuoted(std::string_view text, std::size_t& pos);

// The data after "name"=: "text", dword:, hex: or hex(type):. Texts come out
// in Windows-1252; `wide` says the file stores string-type hex data as
// UTF-16LE (version 5) rather than 8-bit (REGEDIT4).
HiveValue ParseValueData(std::string_view data, bool wide);

} // namespace config
