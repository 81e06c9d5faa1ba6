// Where the programs under test are: the build tree's, unless an environment
// variable names another copy (the installed one in /usr/bin, say).
#pragma once

#include <cstdlib>
#include <string>

namespace testprocess {

inline std::string ProgramPath(const char* variable, const char* builtPath) {
    const char* chosen = std::getenv(variable);
    return chosen && *chosen ? std::string(chosen) : std::string(builtPath);
}

} // namespace testprocess
