// Conversion between the system's 8-bit Windows-1252 texts and UTF-8, the
// encoding of Qt strings and of the terminal. Only widget and terminal
// boundaries convert; everything below them stays in Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace common {

// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the C1 controls U+0081... and come back as the same bytes.
std::string ansiToUtf8(std::string_view ansi);

// True when `text` is well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view text);

// Characters that Windows-1252 cannot hold become "?", as the ANSI interface does.
std::string utf8ToAnsi(std::string_view utf8);

// A text that does not say its encoding, such as a server's message: valid
// UTF-8 is read as UTF-8, anything else as Windows-1252 already.
std::string utf8OrAnsiToAnsi(std::string_view text);

} // namespace common
