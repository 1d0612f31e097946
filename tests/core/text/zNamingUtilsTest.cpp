#include "core/text/zNamingUtils.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(RemoveQuoteChars, RemovesEveryQuoteCharacter) {
    EXPECT_EQ(RemoveQuoteChars("O'Brien"), "OBrien");
    EXPECT_EQ(RemoveQuoteChars("[dbo].\"t\".`c`"), "dbo.t.c");
    EXPECT_EQ(RemoveQuoteChars(""), "");
}

TEST(QuoteName, DelimitsEveryPartOfTheName) {
    struct Case {
        std::string name, begin, end, want;
    } cases[] = {
        {"scott.emp", "\"", "\"", "\"scott\".\"emp\""},
        {"emp", "[", "]", "[emp]"},
        {"", "\"", "\"", ""},
        {"scott.emp", "", "", "scott.emp"},
        // Already delimited names (by these or other common delimiters) are not delimited twice.
        {"[Order Details]", "[", "]", "[Order Details]"},
        {"\"scott\".\"emp\"", "\"", "\"", "\"scott\".\"emp\""},
        {"[dbo].[Order Details]", "\"", "\"", "\"dbo\".\"Order Details\""},
        {"`a.b`.c", "[", "]", "[a.b].[c]"},
        {"[Order Details]", "", "", "Order Details"},
        // Quote characters that belong to the name are kept; the end delimiter is doubled.
        {"O'Brien", "\"", "\"", "\"O'Brien\""},
        {"O'Brien", "", "", "O'Brien"},
        {"O'Brien", "'", "'", "'O''Brien'"},
        {"say \"hi\"", "\"", "\"", "\"say \"\"hi\"\"\""},
        {"a]b", "[", "]", "[a]]b]"},
        {"[a]b", "\"", "\"", "\"[a]b\""}, // not a delimited part: the brackets are part of the name
        {"a..b", "\"", "\"", "\"a\".\"\".\"b\""},
        {"a.", "\"", "\"", "\"a\".\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteName(c.name, c.begin, c.end), c.want) << c.name;
}

TEST(QuoteName, QuotingTwiceGivesTheSameText) {
    const char* names[] = {"scott.emp", "O'Brien", "say \"hi\"", "a]b", "[x].y", "it's.\"a.b\""};
    const std::pair<std::string, std::string> delimiters[] = {
        {"\"", "\""}, {"[", "]"}, {"`", "`"}, {"'", "'"}};
    for (const char* name : names)
        for (const auto& d : delimiters) {
            const std::string once = QuoteName(name, d.first, d.second);
            EXPECT_EQ(QuoteName(once, d.first, d.second), once) << name << " " << d.first;
        }
}
