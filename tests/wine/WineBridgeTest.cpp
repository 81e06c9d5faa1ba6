// The GDS32.DLL bridge itself, through a Windows client of the classic API
// alone: its calls, their strings and the status's text get through both
// ways, and only the full variant offers the master interface.
#include "tests/support/ChildProcess.h"
#include "tests/support/FirebirdTestSupport.h"
#include "tests/wine/WindowsPrograms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(WineBridge, AClassicClientAttachesAndReadsTheStatusText) {
    TALVORA_REQUIRE_WINDOWS_PROGRAMS();
    TALVORA_REQUIRE_FIREBIRD();
    const testsupport::ThrowawayDatabase db;
    const testsupport::Credentials dba = testsupport::DbaCredentials();
    // Not null here: WindowsProgramsUnavailable reports an empty bridge variable, so the macro
    // above would already have failed or skipped the test.
    const std::string bridge = std::getenv("TALVORA_WINE_BRIDGE");
    // A bridge folder ending in "/full" is the variant that must export fb_get_master_interface;
    // any other must not export it.
    const bool full = bridge.ends_with("/full");
    const struct {
        const char* name;
        std::string password;
        int exitCode;
        const char* seen;
    } cases[] = {
        {"right password", dba.password, 0, "\nattached\n"},
        {"wrong password", "NoEsLaClave-7",  1,
         "\n-Your user name and password are not defined. Ask your database administrator to set up a "
         "Firebird login.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testprocess::Environment environment = winetest::WineEnvironment();
        // Each case supplies its own password through TALVORA_CLAVE, replacing the value set by
        // WineEnvironment.
        environment["TALVORA_CLAVE"] = c.password;
        const testprocess::Result r = testprocess::Run(
            winetest::WindowsCommand("classic_bridge_probe.exe", {db.ConnectionString(), dba.user}), environment,
            std::chrono::seconds(90));
        std::string out = r.out;
        // Removing CR leaves plain "\n" line ends, which the searched texts use.
        std::erase(out, '\r');
        EXPECT_EQ(r.exitCode, c.exitCode) << out << r.err;
        EXPECT_NE(out.find(c.seen), std::string::npos) << out;
        const auto client = out.find("client: ");  // "client: LI-V6.3.11.33637 Firebird 3.0"
        // The client's version line must contain " Firebird " before its own line end; when
        // "client: " is absent, the first condition already fails.
        EXPECT_TRUE(client != std::string::npos && out.find(" Firebird ", client) < out.find('\n', client)) << out;
        EXPECT_NE(out.find(full ? "fb_get_master_interface: exported\n" : "fb_get_master_interface: not exported\n"),
                  std::string::npos)
            << out;
    }
}

} // namespace
