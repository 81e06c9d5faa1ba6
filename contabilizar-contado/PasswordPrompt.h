// Asks for the password on the controlling terminal with echo turned off.
#pragma once

#include <optional>
#include <string>

namespace cli {

// The line typed on /dev/tty after `prompt`, without its line end; nothing when
// the process has no terminal. The terminal's settings are restored even when
// the user breaks off with Ctrl-C.
std::optional<std::string> ReadPasswordFromTerminal(const std::string& prompt);

// A signal ends the program while the prompt may be up: echo comes back on.
void RestoreTerminalBeforeExit();

} // namespace cli
