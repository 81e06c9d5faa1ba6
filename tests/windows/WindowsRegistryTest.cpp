// The installation directory read through advapi32 from Wine's registry, with
// the texts the hive-file registry of the Linux build gives.
#include "InstallKey.h"

#include "common/Exception.h"
#include "config/InstallDirectory.h"
#include "config/Registry.h"
#include "config/ServerListFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

// "no key", the directory, or "error: <message>".
std::string LookUp() {
    // Folds the three outcomes into one string so that each case is a single EXPECT_EQ. Exceptions
    // of other types are not caught and fail the test.
    try {
        const auto registry = config::LocalMachine();
        const auto directory = config::ReadInstallDirectory(*registry);
        return directory ? *directory : "no key"s;
    } catch (const common::Exception& e) {
        return "error: " + e.Message();
    }
}

// what labels the SCOPED_TRACE; data is the exact bytes written, NULs included; outcome is the
// expected LookUp text.
struct ValueCase {
    const char* what;
    std::string name;
    DWORD type;
    std::string data;
    std::string outcome;
};

class WindowsRegistry : public ::testing::Test {
protected:
    wintest::InstallKey key_;
};

TEST_F(WindowsRegistry, ValuesOfTheInstallationKey) {
    const std::string invalidType = "error: Invalid data type for 'Directorio'";
    // The s-literals keep embedded NULs. For example, "C:\\a\0C:\\b\0"s holds 10 bytes, and the
    // read stops at the first NUL, giving "C:\\a". A missing value and a REG_BINARY with zero
    // bytes both give an empty directory, not an error, and the value name matches without regard
    // to case.
    const ValueCase cases[] = {
        {"REG_SZ", "Directorio", REG_SZ, "C:\\Talvora\0"s, "C:\\Talvora"},
        {"REG_SZ with a trailing backslash", "Directorio", REG_SZ, "C:\\Talvora\\\0"s,
         "C:\\Talvora\\"},
        {"REG_SZ, blanks kept", "Directorio", REG_SZ, " C:\\Tal vora \0"s, " C:\\Tal vora "},
        {"REG_SZ, Windows-1252", "Directorio", REG_SZ,
         "C:\\Compa\xF1\xED"
         "a\0"s,
         "C:\\Compa\xF1\xED"
         "a"},
        {"REG_SZ, empty", "Directorio", REG_SZ, "\0"s, ""},
        {"REG_SZ, text after a NUL", "Directorio", REG_SZ, "C:\\a\0C:\\b\0"s, "C:\\a"},
        {"REG_EXPAND_SZ, not expanded", "Directorio", REG_EXPAND_SZ, "%ProgramFiles%\\Talvora\0"s,
         "%ProgramFiles%\\Talvora"},
        {"name in another case", "DIRECTORIO", REG_SZ, "C:\\Talvora\0"s, "C:\\Talvora"},
        {"missing value", "Otro", REG_SZ, "C:\\Talvora\0"s, ""},
        {"REG_DWORD", "Directorio", REG_DWORD, "\x01\0\0\0"s, invalidType},
        {"REG_BINARY", "Directorio", REG_BINARY, "C:\\\0"s, invalidType},
        {"REG_MULTI_SZ", "Directorio", REG_MULTI_SZ, "C:\\a\0\0"s, invalidType},
        {"REG_QWORD", "Directorio", REG_QWORD, "\x01\0\0\0\0\0\0\0"s, invalidType},
        {"REG_BINARY without data", "Directorio", REG_BINARY, ""s, ""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new key for each case, so no value from an earlier case is left to be read.
        wintest::InstallKey fresh;
        fresh.Set(c.name, c.type, c.data);
        EXPECT_EQ(LookUp(), c.outcome);
    }
}

TEST_F(WindowsRegistry, KeyWithoutValuesGivesAnEmptyDirectory) {
    // The key exists with no values, so the result is an empty directory rather than "no key".
    key_.Create();
    EXPECT_EQ(LookUp(), "");
}

TEST_F(WindowsRegistry, MissingKeyCannotBeOpened) {
    EXPECT_EQ(LookUp(), "no key");
    // Nor is it created by looking.
    HKEY key = nullptr;
    // Looking up the key did not create it: it still cannot be opened.
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, wintest::kInstallKey, 0, KEY_READ, &key),
              ERROR_SUCCESS);
}

TEST_F(WindowsRegistry, ParentKeyAloneIsAMissingKey) {
    HKEY parent = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\KVT", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &parent, nullptr),
              ERROR_SUCCESS);
    // Five bytes: the four characters of "C:\\x" plus the NUL.
    RegSetValueExA(parent, "Directorio", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\x"), 5);
    RegCloseKey(parent);
    EXPECT_EQ(LookUp(), "no key");
    HKEY cleanup = nullptr;
    // Only the value is removed, not the parent key. This step runs even when the EXPECT above
    // fails, because EXPECT does not stop the test.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\KVT", 0, KEY_WRITE, &cleanup) ==
        ERROR_SUCCESS) {
        RegDeleteValueA(cleanup, "Directorio");
        RegCloseKey(cleanup);
    }
}

TEST(WindowsNames, ServerListPathIsJoinedWithABackslash) {
    EXPECT_EQ(config::ServerListPath("C:\\Talvora"), "C:\\Talvora\\SERVIDORES.cfg");
    // An existing trailing separator is not checked, so the backslash is doubled.
    EXPECT_EQ(config::ServerListPath("C:\\Talvora\\"), "C:\\Talvora\\\\SERVIDORES.cfg");
    // No expansion: the variable name stays as written.
    EXPECT_EQ(config::ServerListPath("%TALVORA%"), "%TALVORA%\\SERVIDORES.cfg");
}

} // namespace
