/*
 * Checks how the bytes of a server-list file become entries. SplitServerLines breaks raw bytes
 * into lines. ServerEntries also decides the file's encoding and gives the entries in
 * Windows-1252. Each rule is a named parameter case, so a failure names the case and prints its
 * bytes.
 */
#include "config/ServerLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

struct LineCase {
    const char* name;
    std::string bytes;
    Entries entries;
};

// Only the bytes are printed, so a failing parameter shows its exact input, control bytes
// included.
void PrintTo(const LineCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.bytes); }

class LineRule : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRule, SplitsIntoEntries) {
    EXPECT_EQ(config::SplitServerLines(GetParam().bytes), GetParam().entries);
}

// Lengths on both sides of 255 show lines are not cut at a fixed width.
const std::string kLong(1000, 'L');
const std::string k255(255, 'x');
const std::string k256(256, 'y');

INSTANTIATE_TEST_SUITE_P(
    Files, LineRule,
    ::testing::Values(
        LineCase{"CrLf", "srv1\r\nsrv2\r\n", {"srv1", "srv2"}},
        LineCase{"Lf", "srv1\nsrv2\n", {"srv1", "srv2"}},
        LineCase{"EmptyLineBetween", "srv1\r\n\r\nsrv2\r\n", {"srv1", "", "srv2"}},
        LineCase{"StartsWithLineEnd", "\r\nsrv1\r\n", {"", "srv1"}},
        LineCase{"CrBeforeCrLf", "srv1\r\r\nsrv2\r\n", {"srv1", "", "srv2"}},
        // A bare CR ends the line and keeps the byte after it.
        LineCase{"BareCrKeepsNextByte", "srv1\rZ\r", {"srv1", "Z"}},
        LineCase{"BareCrLineEnds", "srv1\rsrv2\rsrv3", {"srv1", "srv2", "srv3"}},
        LineCase{"LfThenBareCr", "srv1\n\rYsrv2\n", {"srv1", "", "Ysrv2"}},
        // A last line without a line end counts; an empty remainder adds nothing.
        LineCase{"LastLineWithoutEnd", "srv1\r\nsrv2", {"srv1", "srv2"}},
        LineCase{"OnlyLineWithoutEnd", "srv1", {"srv1"}},
        LineCase{"EmptyFile", "", {}},
        LineCase{"OnlyCrLf", "\r\n", {""}},
        LineCase{"OnlyCr", "\r", {""}},
        // Long lines are taken whole.
        LineCase{"Line255", k255 + "\r\n", {k255}},
        LineCase{"LongLines", k256 + "\r\n" + kLong + "\nz\n", {k256, kLong, "z"}},
        // Entries are taken as written, up to a NUL.
        LineCase{"NulCutsEntry", std::string("ab\0cd\r\nef\r\n", 11), {"ab", "ef"}},
        LineCase{"NulFirst", std::string("\0x", 2), {""}},
        LineCase{"SpacesAndDuplicatesKept", " srv \r\nsrv\r\nsrv\r\n", {" srv ", "srv", "srv"}},
        LineCase{"Utf8MarkKept", "\xEF\xBB\xBFsrv\r\n", {"\xEF\xBB\xBFsrv"}},
        LineCase{"AnsiBytesKept", "Compa\xF1\xED" "a\n", {"Compa\xF1\xED" "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct EncodingCase {
    const char* name;
    std::string bytes;
    Entries entries;  // Windows-1252
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.bytes); }

class ListEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ListEncoding, EntriesComeOutInWindows1252) {
    EXPECT_EQ(config::ServerEntries(GetParam().bytes), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ListEncoding,
    ::testing::Values(
        EncodingCase{"Utf8", "localhost:/srv/Compa\xC3\xB1\xC3\xAD" "a\n/home/\xC3\x91u\n",
                     {"localhost:/srv/Compa\xF1\xED" "a", "/home/\xD1u"}},
        EncodingCase{"Utf8WithMark", "\xEF\xBB\xBFsrv\xE2\x82\xAC\r\nb\r\n", {"srv\x80", "b"}},
        EncodingCase{"MarkOnly", "\xEF\xBB\xBF", {}},
        EncodingCase{"MarkThenLineEnd", "\xEF\xBB\xBF\r\nsrv\r\n", {"", "srv"}},
        EncodingCase{"Windows1252", "localhost:/srv/Compa\xF1\xED" "a\r\n", {"localhost:/srv/Compa\xF1\xED" "a"}},
        // One byte that is not UTF-8 makes the whole file Windows-1252, mark included.
        EncodingCase{"MixedIsWindows1252", "Compa\xC3\xB1\xC3\xAD" "a\nEspa\xF1" "a\n",
                     {"Compa\xC3\xB1\xC3\xAD" "a", "Espa\xF1" "a"}},
        EncodingCase{"MarkOnWindows1252Kept", "\xEF\xBB\xBF" "Espa\xF1" "a\n", {"\xEF\xBB\xBF" "Espa\xF1" "a"}},
        // Beyond Windows-1252: "?", as the ANSI interface writes it.
        EncodingCase{"Utf8OutsideTheCodePage", "/srv/\xD0\x96\n", {"/srv/?"}},
        EncodingCase{"Ascii", "srv1\nsrv2", {"srv1", "srv2"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
