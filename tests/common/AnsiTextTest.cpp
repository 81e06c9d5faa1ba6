#include "common/AnsiText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* ansi;
    const char* utf8;
};

TEST(AnsiText, ConvertsWindows1252BothWays) {
    const Case cases[] = {
        {"Compa\xF1\xED" "a", "Compañía"},
        {"Contabilizaci\xF3n", "Contabilización"},
        {"\x80 \x91x\x92", "€ ‘x’"},  // the 0x80-0x9F block differs from Latin-1
        {"", ""},
        {"plain ASCII", "plain ASCII"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::ansiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(common::utf8ToAnsi(c.utf8), c.ansi);
    }
}

// A server entry is read as bytes, shown in the list and handed back: each of
// the 256 bytes must come back as itself.
TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string ansi(1, static_cast<char>(byte));
        const std::string utf8 = common::ansiToUtf8(ansi);
        EXPECT_EQ(common::utf8ToAnsi(utf8), ansi) << "byte " << byte;
        EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << "byte " << byte;
    }
}

TEST(AnsiText, BytesWindows1252LeavesUndefinedAreTheControlsOfTheSameNumber) {
    const Case cases[] = {
        {"\x81", "\xC2\x81"}, {"\x8D", "\xC2\x8D"}, {"\x8F", "\xC2\x8F"},
        {"\x90", "\xC2\x90"}, {"\x9D", "\xC2\x9D"}, {"db\x81:/srv/a\x9D", "db\xC2\x81:/srv/a\xC2\x9D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::ansiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(common::utf8ToAnsi(c.utf8), c.ansi);
    }
}

TEST(AnsiText, MalformedUtf8BecomesQuestionMarks) {
    const Case cases[] = {
        {"a?b", "a\x80" "b"},             // a stray continuation byte
        {"a?", "a\xC3"},                  // cut short at the end
        {"?b", "\xC3" "b"},               // cut short before a plain byte
        {"?", "\xC0\xAF"},               // an overlong "/"
        {"?", "\xED\xA0\x80"},          // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(common::utf8ToAnsi(c.utf8), c.ansi) << c.ansi;
}

TEST(AnsiText, UnrepresentableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(common::utf8ToAnsi("a\xE2\x88\x9E" "b"), "a?b");  // U+221E
    EXPECT_EQ(common::utf8ToAnsi("\xF0\x9F\x98\x80"), "?");     // U+1F600
}

// A server's message says nothing of its encoding: UTF-8 when it is valid
// UTF-8 (a Firebird 3 server to a NONE connection), else 8-bit bytes kept.
TEST(AnsiText, ServerTextIsUtf8WhenValidElseWindows1252) {
    const Case cases[] = {
        // {expected Windows-1252, as the server sent it}
        {"plain ASCII", "plain ASCII"},
        {"Per\xEDodo cerrado: a\xF1o 2024 \x97 compa\xF1\xED" "a",
         "Per\xC3\xADodo cerrado: a\xC3\xB1o 2024 \xE2\x80\x94 compa\xC3\xB1\xC3\xAD" "a"},
        {"Saldo 5 \x80 en \x93" "comillas\x94", "Saldo 5 \xE2\x82\xAC en \xE2\x80\x9C" "comillas\xE2\x80\x9D"},
        {"a?b", "a\xE2\x88\x9E" "b"},                 // U+221E: not in the code page
        {"Per\xEDodo a\xF1o \x80", "Per\xEDodo a\xF1o \x80"},  // already 8-bit: unchanged
        {"\xC3", "\xC3"},                               // a lone lead byte is "Ã"
    };
    for (const Case& c : cases) EXPECT_EQ(common::utf8OrAnsiToAnsi(c.utf8), c.ansi) << c.ansi;
}

TEST(AnsiText, EmbeddedNulSurvives) {
    const std::string ansi("a\0b", 3);
    EXPECT_EQ(common::ansiToUtf8(ansi), ansi);
}

} // namespace
