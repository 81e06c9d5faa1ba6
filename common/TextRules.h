// Trimming of control characters and blanks, and case folding of 8-bit
// Windows-1252 text: the rules of the connection settings and of the
// registry's key and value names.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Cuts every character with a code from 0 to 32 at both ends.
std::string Trim(std::string_view text);
// The same at the start only.
std::string_view TrimLeft(std::string_view text);

std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

} // namespace common
