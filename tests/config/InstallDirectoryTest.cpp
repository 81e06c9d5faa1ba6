/*
 * Checks ReadInstallDirectory, which opens the install key through a config::Registry and reads
 * the value "Directorio". It returns no value when the key does not open, the text of an accepted
 * value, or throws common::Exception for data it cannot use. LookUp folds these three ends into
 * one Outcome, so each case is one comparison. The first tests run against hive files.
 * ScriptedRegistry then drives the same function through the Registry interface alone, checking
 * that a read uses a buffer of the queried size and that each key opened is destroyed again.
 */
#include "config/InstallDirectory.h"

#include "common/Exception.h"
#include "config/HiveRegistry.h"
#include "HiveTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace {

using namespace std::string_literals;

// What the lookup gives: no key, a directory, or an error with its message.
struct NoKey {
    bool operator==(const NoKey&) const = default;
    friend void PrintTo(const NoKey&, std::ostream* os) { *os << "no key"; }
};
struct Error {
    std::string message;
    bool operator==(const Error&) const = default;
    friend void PrintTo(const Error& e, std::ostream* os) { *os << "error " << e.message; }
};
using Outcome = std::variant<NoKey, std::string, Error>;

// An empty optional maps to NoKey and a common::Exception to its message. Any other exception
// leaves LookUp and fails the test.
Outcome LookUp(config::Registry& registry) {
    try {
        const auto directory = config::ReadInstallDirectory(registry);
        if (!directory) return NoKey{};
        return *directory;
    } catch (const common::Exception& e) {
        return Error{e.Message()};
    }
}

// The message expected for every value whose type or data is not accepted.
const Error kInvalidType{"Invalid data type for 'Directorio'"};

TEST(InstallDirectory, FromTheHiveFile) {
    const std::string key(kInstallKey);
    const struct {
        std::string body;
        Outcome outcome;
    } cases[] = {
        {key + "\"Directorio\"=\"/opt/talvora\"", "/opt/talvora"s},
        {key + "\"directorio\"=\"C:\\\\Talvora\\\\\"", "C:\\Talvora\\"s},
        {key + "\"Directorio\"=\" /opt/tal vora \"", " /opt/tal vora "s},
        {key + "\"Directorio\"=\"\"", ""s},
        {key + "\"Directorio\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00", "%HOME%"s},
        {key + "\"Directorio\"=hex(1):2f,00,61,00,00,00,2f,00,62,00,00,00", "/a"s},
        {key + "\"Directorio\"=hex(2):2f,00,61,00", "/a"s},  // no terminating NUL
        {key + "\"Directorio\"=\"Compa\xC3\xB1\xC3\xAD" "a\"", "Compa\xF1\xED" "a"s},
        {key + "\"Otro\"=\"/opt/talvora\"", ""s},
        {key, ""s},
        {key + "\"Directorio\"=hex:", ""s},
        {key + "\"Directorio\"=hex(0):", ""s},
        {key + "\"Directorio\"=hex(7):", ""s},
        {key + "\"Directorio\"=dword:00000001", kInvalidType},
        {key + "\"Directorio\"=hex:2f,61,00", kInvalidType},
        {key + "\"Directorio\"=hex(7):61,00,00,00,00,00", kInvalidType},
        {key + "\"Directorio\"=hex(b):01,00,00,00,00,00,00,00", kInvalidType},
        {key + "\"Directorio\"=hex(0):00", kInvalidType},
        {key + "\"Directorio\"=dword:zz", kInvalidType},  // unreadable data
        {"[HKEY_LOCAL_MACHINE\\Software\\KVT]\r\n\"Directorio\"=\"/opt\"", NoKey{}},
        {"", NoKey{}},
    };
    testsupport::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case rewrites hive.reg behind the version 5 header and builds a new registry on it.
        config::HiveRegistry registry(dir.Write("hive.reg", std::string(kV5) + c.body + "\r\n"));
        EXPECT_EQ(LookUp(registry), c.outcome);
    }
}

TEST(InstallDirectory, MissingHiveFileMeansTheKeyCannotBeOpened) {
    testsupport::TempFolder dir;
    config::HiveRegistry registry(dir.Path() + "/missing.reg");
    EXPECT_EQ(LookUp(registry), Outcome{NoKey{}});
}

// A registry whose value behaves as scripted, counting the keys left open.
class ScriptedRegistry : public config::Registry {
public:
    // info is what QueryValue returns, and the read fields script ReadValue. openedPath records
    // the requested path, and openKeys counts Key objects still alive.
    std::optional<config::ValueInfo> info;
    bool readSucceeds = true;
    config::RegType readType = config::kRegSz;
    std::string readData;
    std::string openedPath;
    int openKeys = 0;

    // Every path opens, so these cases never produce NoKey.
    std::unique_ptr<config::RegistryKey> OpenLocalMachineKey(const std::string& path) override {
        openedPath = path;
        return std::make_unique<Key>(*this);
    }

private:
    class Key : public config::RegistryKey {
    public:
        // The constructor and destructor keep openKeys equal to the number of live keys.
        explicit Key(ScriptedRegistry& r) : r_(r) { ++r_.openKeys; }
        ~Key() override { --r_.openKeys; }
        std::optional<config::ValueInfo> QueryValue(const std::string& name) override {
            EXPECT_EQ(name, "Directorio");
            return r_.info;
        }
        bool ReadValue(const std::string&, std::string& buffer, config::RegType& type) override {
            // The buffer handed to the read must have exactly the size the query reported. info is
            // dereferenced here, so this is reached only when the query returned a value.
            EXPECT_EQ(buffer.size(), r_.info->size);
            if (!r_.readSucceeds) return false;
            buffer = r_.readData;
            type = r_.readType;
            return true;
        }

    private:
        ScriptedRegistry& r_;
    };
};

TEST(InstallDirectory, ReadsTheValueOnceSizedAndClosesTheKeyOnEveryWayOut) {
    const struct {
        std::optional<config::ValueInfo> info;
        bool readSucceeds;
        config::RegType readType;
        std::string readData;
        Outcome outcome;
    } cases[] = {
        {config::ValueInfo{config::kRegSz, 5}, true, config::kRegSz, "/opt\0"s, "/opt"s},
        {config::ValueInfo{config::kRegExpandSz, 3}, true, config::kRegExpandSz, "%a%"s, "%a%"s},
        {std::nullopt, true, config::kRegSz, "", ""s},
        {config::ValueInfo{config::kRegDword, 0}, true, config::kRegDword, "", ""s},
        // Gone or grown between the size query and the read.
        {config::ValueInfo{config::kRegSz, 5}, false, config::kRegSz, "", Error{"Failed to get data for 'Directorio'"}},
        // The type the read reports is the one that counts.
        {config::ValueInfo{config::kRegSz, 4}, true, config::kRegBinary, "abcd", kInvalidType},
    };
    for (const auto& c : cases) {
        ScriptedRegistry registry;
        registry.info = c.info;
        registry.readSucceeds = c.readSucceeds;
        registry.readType = c.readType;
        registry.readData = c.readData;
        EXPECT_EQ(LookUp(registry), c.outcome);
        EXPECT_EQ(registry.openedPath, "Software\\KVT\\Talvora2018");
        // A count back at zero after every outcome, thrown errors included, shows the key is
        // released on each path.
        EXPECT_EQ(registry.openKeys, 0);
    }
}

} // namespace
