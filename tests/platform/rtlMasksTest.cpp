#include "platform/rtl/rtlMasks.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(RtlMasks, MatchTheWholeTextIgnoringCase) {
    struct Case {
        const char* text;
        const char* mask;
        bool want;
    } cases[] = {
        {"report.txt", "*.txt", true},
        {"report.txt.bak", "*.txt", false},
        {"REPORT.TXT", "r*.t?t", true},
        {"report.txt", "report", false},
        {"report", "report*", true},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"", "?", false},
        {"abc", "???", true},
        {"abcd", "???", false},
        {"abc", "a*b*c", true},
        {"aXbYc", "a*b*c", true},
        {"abcbc", "*bc", true},
        {"abcbd", "*b?", true},
        {"mississippi", "m*iss*ppi", true},
        {"mississippi", "m*iss*ppx", false},
        {"x.y", "*.*", true},
        {"xy", "*.*", false}, // the plain mask needs a dot; only ListDirectory treats "*.*" as "all"
        {"b1", "[abc]1", true},
        {"B1", "[abc]1", true},
        {"d1", "[abc]1", false},
        {"m", "[a-z]", true},
        {"M", "[a-z]", true},
        {"5", "[a-z]", false},
        {"k7", "[a-cj-l][0-9]", true},
        {"x", "[!abc]", true},
        {"A", "[!abc]", false},
        {"", "[abc]", false},
        {"-", "[a-]", true},
        {"[x", "[x", true}, // an unclosed "[" stands for itself
        {"\xe9t\xe9", "\xc9T\xc9", true},
        {"\x9a", "[\x8a]", true},
        {"\xff", "\x9f", true},
        {"\xdf", "\xdf", true},
        {"tbl_Orders", "TBL_*", true},
        {"tbl_Orders", "*_[!o]*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.text, c.mask), c.want) << c.text << " / " << c.mask;
}
