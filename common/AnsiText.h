// Conversion between the system's 8-bit Windows-1252 texts and UTF-8, the
// encoding of Qt strings and of the terminal. Only widget and terminal
// boundaries convert; everything below them stays in Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace common {

std::string ansiToUtf8(std::string_view ansi);

// Characters that Windows-1252 cannot hold become "?", as the ANSI interface does.
std::string utf8ToAnsi(std::string_view utf8);

} // namespace common
