/*
 * Checks ScanParamMarkers against a table of texts and the marker names expected from each, in
 * order of appearance. The cases pin down its quoting rule: single, double and back quotes all
 * toggle one shared quoted state, so a quote of another kind inside single quotes turns the rest
 * of the text into a marker. A doubled colon is no marker.
 */
#include "db/components/MarkerScan.h"

#include <gtest/gtest.h>

namespace {

struct ScanCase {
    const char* text;
    std::vector<std::string> markers;
};

TEST(MarkerScan, FindsMarkersOutsideQuotes) {
    const ScanCase cases[] = {
        {"select * from t", {}},
        {"select * from t where a = :a", {"a"}},
        {"select * from p(:first, :second)", {"first", "second"}},
        {"x = :a;y = :b\r\nz = :c\nw", {"a", "b", "c"}},
        {"p('A:1', 'x')", {}},
        {"p(\"A:1\", `B:2`)", {}},
        {"select cast(a as varchar(3))::text", {}}, // "::" is no marker
        {"a :::b", {"b"}},
        {"p('O''K:1')", {}}, // a doubled quote flips twice
        {"p(':')", {}},
        {"a = :", {""}},
        {"a = :n", {"n"}},
        {"a = :x:y ", {"x:y"}},
        // A double quote or back-quote inside single quotes also flips.
        {"p('a\"b:c', 'FV')", {"c', 'FV')"}},
        {"p('a`b:c') d", {"c') d"}},
        {"p('1/3/24', '2/3/24', 'a\"b:x')", {"x')"}},
    };
    // The text is printed beside each mismatch.
    for (const ScanCase& c : cases)
        EXPECT_EQ(db::ScanParamMarkers(c.text), c.markers) << c.text;
}

} // namespace
