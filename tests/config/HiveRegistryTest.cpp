/*
 * Checks HiveRegistry, which reads a registry export file and answers OpenLocalMachineKey,
 * QueryValue and ReadValue with data shaped as the ANSI registry interface gives it. Open writes
 * the test text to a file in a temporary folder, builds a new HiveRegistry on it and opens a key
 * under HKEY_LOCAL_MACHINE. ReadV wraps this for one value "v": it first queries the type and
 * size, then reads into a buffer of exactly that size. The cases cover value types and text
 * encodings, case-insensitive key and value lookup, deleted keys and values, the file size limit,
 * and malformed lines.
 */
#include "config/HiveRegistry.h"

#include "config/Hive.h"
#include "HiveTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;
using config::RegType;

// One value as read back: its type and the bytes left in the buffer. The defaulted == compares
// both.
struct Read {
    RegType type;
    std::string data;
    bool operator==(const Read&) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing Read.
void PrintTo(const Read& r, std::ostream* os) {
    *os << "type " << r.type << " data " << ::testing::PrintToString(r.data);
}

class HiveRegistryTest : public ::testing::Test {
protected:
    // Writes the file and opens `key` in it.
    std::unique_ptr<config::RegistryKey> Open(std::string_view file,
                                              const std::string& key = "Software\\Test") {
        // Each call writes test.reg again and replaces registry_, so every case reads only its own
        // file.
        registry_ = std::make_unique<config::HiveRegistry>(dir_.Write("test.reg", file));
        return registry_->OpenLocalMachineKey(key);
    }

    // The value "v" of [HKEY_LOCAL_MACHINE\Software\Test], queried then read
    // with a buffer of the size the query gave.
    std::optional<Read> ReadV(std::string_view header, std::string_view valueLine) {
        // The file is the given header, the Test key line and the single value line, each ended by
        // CRLF.
        const std::string file = std::string(header) + "[HKEY_LOCAL_MACHINE\\Software\\Test]\r\n" +
                                 std::string(valueLine) + "\r\n";
        auto key = Open(file);
        // A key that fails to open is a fixture error, not a case result, so it throws. Returning
        // nullopt here would read as a missing value.
        if (!key) throw std::runtime_error("key did not open");
        const auto info = key->QueryValue("v");
        if (!info) return std::nullopt;
        // The buffer is sized exactly as the query reported and prefilled with '?'. The expected
        // data therefore shows the whole stored size; for example "abc" queries as 4 bytes and
        // comes back as "abc\0".
        std::string buffer(info->size, '?');
        RegType type = 0;
        if (!key->ReadValue("v", buffer, type)) throw std::runtime_error("read failed");
        // The query and the read must report the same type, or the case fails.
        if (type != info->type) throw std::runtime_error("query and read disagree on the type");
        return Read{type, buffer};
    }

    testsupport::TempFolder dir_;
    std::unique_ptr<config::HiveRegistry> registry_;
};

struct TypeCase {
    std::string_view header;
    std::string line;
    Read expected;
};

TEST_F(HiveRegistryTest, ValueTypesAndTheirDataAsTheAnsiInterfaceGivesThem) {
    const TypeCase cases[] = {
        {kV5, R"("v"="abc")", {config::kRegSz, "abc\0"s}},
        {kV5, R"("v"="")", {config::kRegSz, "\0"s}},
        {kV5, R"("v"="C:\\Talvora\\")", {config::kRegSz, "C:\\Talvora\\\0"s}},
        {kV5, R"("v"="say \"hi\" \n")", {config::kRegSz, "say \"hi\" \\n\0"s}},
        {kV5, "\"v\"=\"Compa\xC3\xB1\xC3\xAD" "a \xE2\x82\xAC\"", {config::kRegSz, "Compa\xF1\xED" "a \x80\0"s}},
        {kV5, "\"v\"=\"\xE2\x88\x9E\"", {config::kRegSz, "?\0"s}},  // not in the code page
        {kV5, "\"v\"=dword:0000002a", {config::kRegDword, "\x2a\0\0\0"s}},
        {kV5, "\"v\"=DWORD:FFFFFFFF", {config::kRegDword, "\xFF\xFF\xFF\xFF"s}},
        {kV5, "\"v\"=hex:01,ff,0", {config::kRegBinary, "\x01\xFF\0"s}},
        {kV5, "\"v\"=hex:", {config::kRegBinary, ""}},
        {kV5, "\"v\"=hex(0):", {config::kRegNone, ""}},
        {kV5, "\"v\"=hex(0):07", {config::kRegNone, "\x07"}},
        {kV5, "\"v\"=hex(b):01,00,00,00,00,00,00,80", {config::kRegQword, "\x01\0\0\0\0\0\0\x80"s}},
        {kV5, "\"v\"=hex(1234):aa", {0x1234, "\xAA"}},
        // String types in hex are UTF-16LE in version 5, 8-bit in REGEDIT4.
        {kV5, "\"v\"=hex(2):25,00,50,00,25,00,e1,00,00,00", {config::kRegExpandSz, "%P%\xE1\0"s}},
        {kV4, "\"v\"=hex(2):25,50,25,e1,00", {config::kRegExpandSz, "%P%\xE1\0"s}},
        {kV5, "\"v\"=hex(7):61,00,00,00,62,00,00,00,00,00", {config::kRegMultiSz, "a\0b\0\0"s}},
        {kV5, "\"v\"=hex(1):41,00,00,00,42,00,00,00", {config::kRegSz, "A\0B\0"s}},
        {kV5, "\"v\"=hex(2):ac,20,3d,d8", {config::kRegExpandSz, "\x80?"}},  // lone surrogate
        // Long data goes on in the next line after a backslash.
        {kV5, "\"v\"=hex(2):41,00,\\\r\n  42,00,\\\r\n  00,00", {config::kRegExpandSz, "AB\0"s}},
        {kV5, "\"v\" = hex:01 , 02", {config::kRegBinary, "\x01\x02"}},
        // The default value, and a later line for the same value wins.
        {kV5, "@=\"d\"\r\n\"v\"=\"old\"\r\n\"V\"=\"new\"", {config::kRegSz, "new\0"s}},
    };
    // SCOPED_TRACE adds the value line to every failure inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReadV(c.header, c.line), c.expected);
    }
}

// The file is UTF-16LE with a byte-order mark. The key path and value name are passed as
// Windows-1252 in a different letter case from the file, and still match.
TEST_F(HiveRegistryTest, FilesWrittenByRegeditInUtf16) {
    const std::string file = Utf16LeWithMark(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Compañía]\r\n"
        "\"Año\"=\"Añejo €\"\r\n"
        "@=hex(2):25,00,00,00\r\n");
    auto key = Open(file, "software\\COMPA\xD1\xCD" "A");
    ASSERT_TRUE(key);
    std::string buffer(16, '\0');
    RegType type = 0;
    ASSERT_TRUE(key->ReadValue("A\xD1O", buffer, type));
    EXPECT_EQ(buffer, "A\xF1" "ejo \x80\0"s);
    // ReadValue leaves the buffer at the size of the data it wrote, as the previous comparison
    // shows, so the buffer is reset to 16 bytes before the default value "@" is read under the
    // empty name.
    ASSERT_TRUE(key->ReadValue("", buffer = std::string(16, '\0'), type));
    EXPECT_EQ(buffer, "%\0"s);
    EXPECT_EQ(type, config::kRegExpandSz);
}

// A REGEDIT4 file without a mark is taken as Windows-1252 bytes. A 2-byte buffer is exactly enough
// for one character and its NUL.
TEST_F(HiveRegistryTest, Windows1252FilesWithoutMark) {
    const std::string file = std::string(kV4) + "[HKEY_LOCAL_MACHINE\\Software\\A\xF1o]\r\n"
                                                "\"v\"=\"\xE1\"\r\n";
    auto key = Open(file, "Software\\a\xD1O");
    ASSERT_TRUE(key);
    std::string buffer(2, '\0');
    RegType type = 0;
    ASSERT_TRUE(key->ReadValue("V", buffer, type));
    EXPECT_EQ(buffer, "\xE1\0"s);
}

// Parents of a named key open even without their own section, and "" opens the root.
// HKEY_CURRENT_USER keys are not visible here. A "[-...]" line removes the key and everything
// below it, even sections listed before it. A leading backslash or a truncated name does not
// match.
TEST_F(HiveRegistryTest, KeysOpenByPathWithoutRegardToCase) {
    const std::string file = std::string(kV5) +
                             "; a comment\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Talvora2018]\r\n"
                             "[hkey_local_machine\\Software\\Other]\r\n"
                             "[HKEY_CURRENT_USER\\Software\\User]\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Gone]\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Gone\\Below]\r\n"
                             "[-HKEY_LOCAL_MACHINE\\Software\\Gone]\r\n";
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {"Software\\KVT\\Talvora2018", true},
        {"SOFTWARE\\kvt\\TALVORA2018", true},
        {"Software\\KVT", true},  // on the way to a named key
        {"Software\\Other", true},
        {"", true},
        {"Software\\KVT\\Talvora201", false},
        {"Software\\KVT\\Talvora2018\\Directorio", false},
        {"Software\\User", false},
        {"Software\\Gone", false},
        {"Software\\Gone\\Below", false},
        {"\\Software\\KVT\\Talvora2018", false},
    };
    // Open rewrites the file for each path, so the cases do not share state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Open(file, c.path) != nullptr, c.opens);
    }
}

// The "v"=- line deletes the value written just above it, so both the query and the read fail. "W"
// is found through the lowercase "w".
TEST_F(HiveRegistryTest, MissingValueFailsTheQueryAndTheRead) {
    auto key = Open(std::string(kV5) + "[HKEY_LOCAL_MACHINE\\Software\\Test]\r\n"
                                       "\"v\"=\"x\"\r\n\"v\"=-\r\n\"w\"=\"y\"\r\n");
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->QueryValue("v"));
    EXPECT_FALSE(key->QueryValue("Directorio"));
    std::string buffer(8, '\0');
    RegType type = 0;
    EXPECT_FALSE(key->ReadValue("v", buffer, type));
    EXPECT_TRUE(key->QueryValue("W"));
}

TEST_F(HiveRegistryTest, ReadFailsWhenTheDataDoesNotFit) {
    auto key = Open(std::string(kV5) + "[HKEY_LOCAL_MACHINE\\Software\\Test]\r\n\"v\"=\"abc\"\r\n");
    ASSERT_TRUE(key);
    std::string buffer(3, '\0');
    RegType type = 0;
    // "abc" needs 4 bytes with its NUL, so a 3-byte buffer makes the read fail rather than
    // truncate.
    EXPECT_FALSE(key->ReadValue("v", buffer, type));
}

// Neither a missing path nor a directory opens any key, not even the root "".
TEST_F(HiveRegistryTest, MissingOrUnreadableFileOpensNoKey) {
    config::HiveRegistry missing(dir_.Path() + "/none.reg");
    EXPECT_FALSE(missing.OpenLocalMachineKey(""));
    config::HiveRegistry directory(dir_.Path());
    EXPECT_FALSE(directory.OpenLocalMachineKey(""));
}

// A file larger than any real export is refused whole, as one that cannot be
// read; up to the limit it is read, whatever fills it.
TEST_F(HiveRegistryTest, AFileLargerThanTheLimitOpensNoKey) {
    // Every case starts from a file with a valid key and value, so only the size decides. Exactly
    // kLargestHiveFile bytes opens, one byte more fails, and the filler makes no difference.
    const std::string head = std::string(kV5) + "[HKEY_LOCAL_MACHINE\\Software\\Test]\r\n\"v\"=\"x\"\r\n";
    const struct {
        std::size_t size;
        char filler;
        bool opens;
    } cases[] = {
        {config::kLargestHiveFile, '\n', true},
        {config::kLargestHiveFile + 1, '\n', false},
        {config::kLargestHiveFile + 1, ' ', false},
        {16 * config::kLargestHiveFile, '\n', false},
    };
    for (const auto& c : cases) {
        std::string file = head;
        // resize pads the head with the filler up to the exact size of the case.
        file.resize(c.size, c.filler);
        EXPECT_EQ(Open(file) != nullptr, c.opens) << c.size << " bytes";
    }
}

// What a malformed file gives: a key that does not open, a value that is not
// there, or a value of a type no reader accepts holding the text as written.
enum class Outcome { NoKey, NoValue, Unparsed };

// No key opens for files without a valid header, including the spelled-out version 4.00 header, or
// for a key line with a missing or doubled bracket. A line that cannot be split into a quoted name
// and '=' adds no value. A named value whose data cannot be parsed is kept as kRegUnparsed, for
// example nine dword digits or a hex byte of three digits.
TEST_F(HiveRegistryTest, MalformedInputNeverFailsHarder) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Test]\r\n";
    const struct {
        std::string file;
        Outcome outcome;
    } cases[] = {
        {"", Outcome::NoKey},
        {"\xFF\xFE", Outcome::NoKey},
        {"\xFF\xFE\x57", Outcome::NoKey},
        {key + "\"v\"=\"x\"\r\n", Outcome::NoKey},  // no header
        {"Windows Registry Editor Version 4.00\r\n" + key + "\"v\"=\"x\"\r\n", Outcome::NoKey},
        {std::string(kV5) + "[HKEY_LOCAL_MACHINE\\Software\\Test\r\n\"v\"=\"x\"\r\n", Outcome::NoKey},
        {std::string(kV5) + "\"v\"=\"x\"\r\n", Outcome::NoKey},  // before any key
        {std::string(kV5) + "[HKEY_LOCAL_MACHINE\\Software\\Test]]\r\n", Outcome::NoKey},
        {std::string(kV5) + key + "\"v\r\n", Outcome::NoValue},
        {std::string(kV5) + key + "\"v\" dword:1\r\n", Outcome::NoValue},
        {std::string(kV5) + key + "v=dword:1\r\n", Outcome::NoValue},
        {std::string(kV5) + key + "\"v\"=\"abc\r\n", Outcome::Unparsed},
        {std::string(kV5) + key + "\"v\"=\"abc\" x\r\n", Outcome::Unparsed},
        {std::string(kV5) + key + "\"v\"=dword:xyz\r\n", Outcome::Unparsed},
        {std::string(kV5) + key + "\"v\"=dword:123456789\r\n", Outcome::Unparsed},
        {std::string(kV5) + key + "\"v\"=hex:1,2,zz\r\n", Outcome::Unparsed},
        {std::string(kV5) + key + "\"v\"=hex:100\r\n", Outcome::Unparsed},
        {std::string(kV5) + key + "\"v\"=hex:1,,2\r\n", Outcome::Unparsed},
        {std::string(kV5) + key + "\"v\"=hex(2:41\r\n", Outcome::Unparsed},
        {std::string(kV5) + key + "\"v\"=hex(x):41\r\n", Outcome::Unparsed},
        {std::string(kV5) + key + "\"v\"=hex:41,\\", Outcome::Unparsed},  // cut short
        {std::string(kV5) + key + "\"v\"=text\r\n", Outcome::Unparsed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.file));
        auto opened = Open(c.file);
        if (c.outcome == Outcome::NoKey) {
            EXPECT_FALSE(opened);
            continue;
        }
        // Past the NoKey cases the key must open. The query then tells NoValue from Unparsed.
        ASSERT_TRUE(opened);
        const auto info = opened->QueryValue("v");
        if (c.outcome == Outcome::NoValue) {
            EXPECT_FALSE(info);
            continue;
        }
        ASSERT_TRUE(info);
        EXPECT_EQ(info->type, config::kRegUnparsed);
        // An unparsed value keeps its text as written, so its size must be above zero.
        EXPECT_GT(info->size, 0u);
    }
}

} // namespace
