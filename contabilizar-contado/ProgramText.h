// What the program is given from outside (arguments, environment) as UTF-8,
// the encoding the terminal uses and the option parser expects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// argv without the program name. Windows passes the arguments in the ANSI code
// page: there they are taken from the wide command line instead.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The variable's value; nothing when it is unset.
std::optional<std::string> EnvironmentText(const char* name);

#ifdef _WIN32
// UTF-16 text from a Windows API (a credential, an account's name) as UTF-8.
std::string Utf8FromWide(std::wstring_view wide);
#endif

// Lets the console show the UTF-8 the program writes (Windows consoles start
// in an OEM code page); nothing to do elsewhere.
void UseUtf8Console();

} // namespace cli
