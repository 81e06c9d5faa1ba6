// Runs a Windows program with its output and errors captured, and a ceiling
// on how long it may take.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace wintest {

struct RunResult {
    int exitCode = -1;
    std::string out; // line ends as written (CR LF in text mode)
    std::string err;
    bool timedOut = false;
};

// `arguments` are quoted as the C runtime splits them. `environment` pairs are
// set for the child only (an empty value removes the variable).
RunResult Run(const std::string& program, const std::vector<std::string>& arguments,
              const std::vector<std::pair<std::string, std::string>>& environment = {},
              unsigned timeoutMs = 60000,
              unsigned long creationFlags = 0x08000000 /* CREATE_NO_WINDOW */);

// The folder of the running test program.
std::string ProgramFolder();

// `text` with every CR LF as LF.
std::string Lf(std::string text);

} // namespace wintest
