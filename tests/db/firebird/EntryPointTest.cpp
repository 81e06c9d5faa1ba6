// The module's entry point and the vendor library it is given.
#include "tests/db/firebird/DriverSession.h"
#include "tests/support/TestSettings.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace drivertest;

namespace {

// One vendor library name handed to the entry point, and whether a driver must come back for it.
struct VendorCase {
    const char* vendorLib;
    bool loads;
};

class EntryPoint : public ::testing::TestWithParam<VendorCase> {};

TEST_P(EntryPoint, GivesADriverOnlyForAFirebirdClient) {
    db::GetDriverFunc entry = DriverEntry();
    ASSERT_NE(entry, nullptr);
    // The out pointer starts as a non-null value, so the failing cases show that the entry writes
    // null rather than leaving it untouched.
    db::ISQLDriver* driver = reinterpret_cast<db::ISQLDriver*>(1);
    const db::SQLResult code = entry(GetParam().vendorLib, "", &driver);
    // Owned takes the driver whether or not the call succeeded; in the failing cases it holds
    // null.
    Owned<db::ISQLDriver> owned(driver);
    if (GetParam().loads) {
        EXPECT_EQ(code, db::SQL_SUCCESS);
        EXPECT_NE(driver, nullptr);
    } else {
        EXPECT_NE(code, db::SQL_SUCCESS);
        EXPECT_EQ(driver, nullptr);
    }
}

// Only the real client yields a driver. A file that is not installed, a library without the master
// interface and an empty name must all be refused.
INSTANTIATE_TEST_SUITE_P(
    VendorLibraries, EntryPoint,
    ::testing::Values(VendorCase{"libfbclient.so.2", true},
                      VendorCase{"libfbclient-missing.so.2", false},  // not installed
                      VendorCase{"libm.so.6", false},                 // no master interface
                      VendorCase{"", false}));

TEST(EntryPointModule, ExportsTheEntryPointUnderItsName) {
    EXPECT_NE(DriverEntry(), nullptr);
}

// A stand-in client must hide the master interface, or the classic path
// would go untried.
TEST(EntryPointModule, TestClientOffersWhatItStandsInFor) {
    const std::string client = testsupport::TestClientLibrary();
    if (client == "libfbclient.so.2") GTEST_SKIP() << "the real client";
    void* library = dlopen(client.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_EQ(dlsym(library, "fb_get_master_interface"), nullptr);
    EXPECT_NE(dlsym(library, "isc_attach_database"), nullptr);
    const bool interbase6 = client.find("interbase6") != std::string::npos;
    EXPECT_EQ(dlsym(library, "fb_cancel_operation") == nullptr, interbase6);
    EXPECT_EQ(dlsym(library, "fb_interpret") == nullptr, interbase6);
}

} // namespace
