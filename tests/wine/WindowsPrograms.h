// The Windows build's programs under Wine, reaching the real Firebird client
// through the GDS32.DLL bridge. TALVORA_WINDOWS_BUILD names the build (its
// bin/ and wine-run.sh), TALVORA_WINE_BRIDGE the folder of the bridge
// (gds32.dll.so and its placeholder gds32.dll).
#pragma once

#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

namespace winetest {

// Empty when both are given and hold what the tests run; otherwise what is missing.
std::string WindowsProgramsUnavailable();

// `program` (such as "contabilizar-contado.exe") and `arguments` run by the
// build's wine-run.sh from a folder of their own: the programs, the driver
// module and the bridge's placeholder, so that the build's other Windows
// tests keep a Wine without a client.
std::vector<std::string> WindowsCommand(const std::string& program,
                                        const std::vector<std::string>& arguments);

// The build's wine-run.sh with `arguments` (reg, wineboot, --stop).
std::vector<std::string> WineCommand(const std::vector<std::string>& arguments);

// What the Windows programs are run with: the bridge's folder for Wine's
// loader and the Spanish (Colombia) regional settings, which Wine takes
// from LC_ALL.
testprocess::Environment WineEnvironment();

// A Linux path as the Windows programs see it (drive Z:).
std::string WindowsPath(const std::string& path);

} // namespace winetest

// A missing Windows build or bridge fails the test under CI=true and skips it elsewhere.
#define TALVORA_REQUIRE_WINDOWS_PROGRAMS()                                              \
    do {                                                                                \
        const std::string talvoraWhy = ::winetest::WindowsProgramsUnavailable();        \
        if (!talvoraWhy.empty()) {                                                      \
            if (::testsupport::RunningUnderCi()) FAIL() << talvoraWhy;                  \
            GTEST_SKIP() << talvoraWhy << " (a failure when CI=true)";                  \
        }                                                                               \
    } while (false)
