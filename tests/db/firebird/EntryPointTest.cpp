// The module's entry point and the vendor library it is given.
#include "tests/db/firebird/DriverSession.h"

#include <gtest/gtest.h>

using namespace drivertest;

namespace {

struct VendorCase {
    const char* vendorLib;
    bool loads;
};

class EntryPoint : public ::testing::TestWithParam<VendorCase> {};

TEST_P(EntryPoint, GivesADriverOnlyForAFirebirdClient) {
    db::GetDriverFunc entry = DriverEntry();
    ASSERT_NE(entry, nullptr);
    db::ISQLDriver* driver = reinterpret_cast<db::ISQLDriver*>(1);
    const db::SQLResult code = entry(GetParam().vendorLib, "", &driver);
    Owned<db::ISQLDriver> owned(driver);
    if (GetParam().loads) {
        EXPECT_EQ(code, db::SQL_SUCCESS);
        EXPECT_NE(driver, nullptr);
    } else {
        EXPECT_NE(code, db::SQL_SUCCESS);
        EXPECT_EQ(driver, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    VendorLibraries, EntryPoint,
    ::testing::Values(VendorCase{"libfbclient.so.2", true},
                      VendorCase{"libfbclient-missing.so.2", false},  // not installed
                      VendorCase{"libm.so.6", false},                 // no master interface
                      VendorCase{"", false}));

TEST(EntryPointModule, ExportsTheEntryPointUnderItsName) {
    EXPECT_NE(DriverEntry(), nullptr);
}

} // namespace
