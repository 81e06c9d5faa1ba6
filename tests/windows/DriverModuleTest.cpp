// dbexpint.dll loaded from beside the program with LoadLibraryA, its entry
// point found with GetProcAddress, and the Firebird client (GDS32.DLL, not
// installed under Wine) loaded by the name the connection gives.
#include "common/Exception.h"
#include "db/driver/DriverLibrary.h"
#include "db/components/TSQLConnection.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns the EDatabaseError thrown by Open into its message text so a test can compare it. An Open
// that succeeds returns "no error", so an unexpected success fails the comparison instead of
// passing silently.
std::string OpenError(db::TSQLConnection& connection) {
    try {
        connection.Open();
    } catch (const common::EDatabaseError& error) {
        return error.Message();
    }
    return "no error";
}

TEST(DriverModule, FoundBesideTheProgramWithItsEntryPoint) {
    void* module = db::LoadDriverLibrary("dbexpint.dll");
    ASSERT_NE(module, nullptr);
    // The handle returned must be the very module the process now has mapped under that name, not
    // some other copy.
    EXPECT_EQ(module, GetModuleHandleA("dbexpint.dll"));
    const db::GetDriverFunc entry = db::FindDriverFunc(module, "getSQLDriverINTERBASE");
    ASSERT_NE(entry, nullptr);
    // Lookup is by exact name: a name that only differs by a trailing underscore finds nothing.
    EXPECT_EQ(db::FindDriverFunc(module, "getSQLDriverINTERBASE_"), nullptr);

    // Nothing else leaves the module.
    EXPECT_EQ(GetProcAddress(static_cast<HMODULE>(module), "fb_get_master_interface"), nullptr);
}

TEST(DriverModule, EntryPointWithoutTheClientLibraryGivesNoDriver) {
    const db::GetDriverFunc entry =
        db::FindDriverFunc(db::LoadDriverLibrary("dbexpint.dll"), "getSQLDriverINTERBASE");
    ASSERT_NE(entry, nullptr);
    const struct {
        const char* vendorLib;
        db::SQLResult result;
    } cases[] = {
        {"GDS32.DLL", db::DBXERR_DRIVERINITFAILED},
        {"fbclient.dll", db::DBXERR_DRIVERINITFAILED},
        {"", db::DBXERR_DRIVERINITFAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vendorLib);
        // Preset to a non-null marker so the check below proves the entry point wrote null into
        // it, rather than leaving it untouched.
        db::ISQLDriver* driver = reinterpret_cast<db::ISQLDriver*>(1);
        EXPECT_EQ(entry(c.vendorLib, "", &driver), c.result);
        EXPECT_EQ(driver, nullptr);
    }
    // A null out-pointer is refused as a parameter error before any client library is tried.
    EXPECT_EQ(entry("GDS32.DLL", "", nullptr), db::DBXERR_INVALIDPARAM);
}

TEST(DriverModule, ClientLibraryIsAskedForItsMasterInterfaceAndLetGo) {
    const db::GetDriverFunc entry =
        db::FindDriverFunc(db::LoadDriverLibrary("dbexpint.dll"), "getSQLDriverINTERBASE");
    ASSERT_NE(entry, nullptr);
    // Held here too, so its counter outlives the module's use of it.
    HMODULE client = LoadLibraryA("fakeclient.dll");
    ASSERT_NE(client, nullptr);
    using Calls = int (*)();
    // GetProcAddress gives a generic function pointer; it goes through void(*)() before becoming
    // the exact signature of fakeClientCalls.
    const auto calls = reinterpret_cast<Calls>(
        reinterpret_cast<void (*)()>(GetProcAddress(client, "fakeClientCalls")));
    ASSERT_NE(calls, nullptr);

    db::ISQLDriver* driver = nullptr;
    EXPECT_EQ(entry("fakeclient.dll", "", &driver), db::DBXERR_DRIVERINITFAILED);
    EXPECT_EQ(driver, nullptr);
    // Exactly one call shows the entry point asked fakeclient.dll for fb_get_master_interface
    // once. The null it got back is why init failed.
    EXPECT_EQ(calls(), 1);

    // Not a Firebird client: the module did not keep it loaded.
    FreeLibrary(client);
    // Once this test's own reference is freed, no handle remains, so the entry point kept no
    // reference of its own.
    EXPECT_EQ(GetModuleHandleA("fakeclient.dll"), nullptr);
}

TEST(DriverModule, OpeningWithoutTheClientReportsGds32EveryTime) {
    db::TSQLConnection connection("Talvora");
    db::ConfigureCompanyConnection(connection);
    connection.Params.SetValue("Database", "localhost:C:\\datos\\01\\talvora.fdb");
    // Two attempts show that a failed Open leaves the connection closed and reusable, failing the
    // same way each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(OpenError(connection), "Unable to Load GDS32.DLL");
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(connection.State(), db::csStateClosed);
    }
}

} // namespace
