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

TEST(AnsiText, UnrepresentableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(common::utf8ToAnsi("a\xE2\x88\x9E" "b"), "a?b");  // U+221E
    EXPECT_EQ(common::utf8ToAnsi("\xF0\x9F\x98\x80"), "?");     // U+1F600
}

TEST(AnsiText, EmbeddedNulSurvives) {
    const std::string ansi("a\0b", 3);
    EXPECT_EQ(common::ansiToUtf8(ansi), ansi);
}

} // namespace
