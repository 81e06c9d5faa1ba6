/*
 * Checks the exact text of the posting statement built from a start date, an end date and a
 * prefix. Each argument is wrapped in single quotes and any embedded quote is doubled. Everything
 * else passes through unchanged, including spaces, colons, backslashes, non-UTF-8 bytes and a
 * reversed range.
 */
#include "db/posting/PostingStatement.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the three arguments given to PostingStatement and the exact text it must
// return.
struct StatementCase {
    const char* start;
    const char* end;
    const char* prefix;
    const char* expected;
};

TEST(PostingStatement, IsBuiltByteForByte) {
    const StatementCase cases[] = {
        {"01/03/2024", "31/03/2024", "FV",
         "select * from contado_tarsil_nit('01/03/2024', '31/03/2024', 'FV')"},
        {"5/3/24", "6/3/24", "", "select * from contado_tarsil_nit('5/3/24', '6/3/24', '')"},
        {"1/3/24", "2/3/24", "O'K", "select * from contado_tarsil_nit('1/3/24', '2/3/24', 'O''K')"},
        {"1/3/24", "2/3/24", "''", "select * from contado_tarsil_nit('1/3/24', '2/3/24', '''''')"},
        {"1/3/24", "2/3/24", "  FV ",
         "select * from contado_tarsil_nit('1/3/24', '2/3/24', '  FV ')"},
        {"1/3/24", "2/3/24", "A:1", "select * from contado_tarsil_nit('1/3/24', '2/3/24', 'A:1')"},
        {"1/3/24", "2/3/24", "\"`\\;",
         "select * from contado_tarsil_nit('1/3/24', '2/3/24', '\"`\\;')"},
        {"1/3/24", "2/3/24",
         "\xD1"
         "a\xF1"
         "o", // Windows-1252, not UTF-8
         "select * from contado_tarsil_nit('1/3/24', '2/3/24', '\xD1"
         "a\xF1"
         "o')"},
        {"31/3/24", "1/3/24", "FV", // a reversed range goes as it is
         "select * from contado_tarsil_nit('31/3/24', '1/3/24', 'FV')"},
        {"1/3/24", "2/3/24", "'); delete from facturas; --",
         "select * from contado_tarsil_nit('1/3/24', '2/3/24', '''); delete from facturas; --')"},
    };
    // The prefix is streamed on failure so the failing row can be told apart; in the last row the
    // doubled quote keeps the appended delete inside the string literal.
    for (const StatementCase& c : cases)
        EXPECT_EQ(db::PostingStatement(c.start, c.end, c.prefix), c.expected) << c.prefix;
}

TEST(PostingStatement, QuotedStrKeepsEmbeddedNul) {
    // Both strings are built with explicit lengths of 3 and 5, so the NUL byte survives
    // construction and QuotedStr must carry it through rather than stop at it.
    EXPECT_EQ(db::QuotedStr(std::string_view("a\0b", 3)), std::string("'a\0b'", 5));
}

} // namespace
