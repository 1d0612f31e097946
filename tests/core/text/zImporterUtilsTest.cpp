#include "core/text/zImporterUtils.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fw;

namespace {

std::string Strip(const std::string& script, bool hash = false) {
    return RemoveComments(script, "'", "'", "'", hash);
}

} // namespace

TEST(RemoveComments, LineAndBlockComments) {
    struct Case {
        std::string script, want;
    } cases[] = {
        {"SELECT 'a--b' FROM t -- note", "SELECT 'a--b' FROM t \r\n"},
        {"SELECT 'it''s -- x' FROM t -- note", "SELECT 'it''s -- x' FROM t \r\n"},
        {"a /* one\r\ntwo\r\nthree */ b", "a \r\n\r\n b\r\n"},
        {"a { pascal\nstyle } b", "a \r\n b\r\n"},
        {"x // note\ny", "x \r\ny\r\n"},
        {"x - y / z * w", "x - y / z * w\r\n"},
        {"a /*/ still comment */ b", "a  b\r\n"},
        {"a /* {braces} inside */ b", "a  b\r\n"}, // "}" does not end a "/*" comment
        {"a { uses */ inside } b", "a  b\r\n"},    // "*/" does not end a "{" comment
        {"'/* not a comment */' x", "'/* not a comment */' x\r\n"},
        {"line1\r\n\r\nline3\n", "line1\r\n\r\nline3\r\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Strip(c.script), c.want) << c.script;
}

TEST(RemoveComments, StringsRunAcrossLines) {
    // A string that spans lines hides comment starters, also at the start of its closing line.
    EXPECT_EQ(Strip("x = 'a\n-- inside'\n-- outside\ny"), "x = 'a\r\n-- inside'\r\n\r\ny\r\n");
    EXPECT_EQ(Strip("x = 'a\n' -- c"), "x = 'a\r\n' \r\n");
}

TEST(RemoveComments, EscapeCharacterThatDiffersFromTheQuote) {
    auto strip = [](const std::string& s) { return RemoveComments(s, "'", "'", "\\", false); };
    EXPECT_EQ(strip("'a\\'b -- in' -- out"), "'a\\'b -- in' \r\n");
    // An escaped escape character does not hide the closing quote.
    EXPECT_EQ(strip("'C:\\\\' -- out"), "'C:\\\\' \r\n");
    // A closing quote at the start of a line ends the string.
    EXPECT_EQ(strip("'a\n' -- out"), "'a\r\n' \r\n");
    // Double-quoted strings with their own quote characters.
    EXPECT_EQ(RemoveComments("\"a--b\" -- c", "\"", "\"", "\"", false), "\"a--b\" \r\n");
}

TEST(RemoveComments, RemOnlyStartsALineComment) {
    struct Case {
        std::string script, want;
    } cases[] = {
        {"REM a note\nSELECT 1", "\r\nSELECT 1\r\n"},
        {"  \tREM indented note", "  \t\r\n"},
        {"rem lower case stays", "rem lower case stays\r\n"},
        {"SELECT THEOREM FROM t", "SELECT THEOREM FROM t\r\n"}, // a word ending in REM
        {"SELECT x REM y", "SELECT x REM y\r\n"},
        {"REMARK x", "REMARK x\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Strip(c.script), c.want) << c.script;
}

TEST(RemoveComments, HashCommentsOnlyWhenAsked) {
    const std::string script = "SELECT SYS#ID FROM t # note";
    EXPECT_EQ(Strip(script), "SELECT SYS#ID FROM t # note\r\n");
    EXPECT_EQ(Strip(script, true), "SELECT SYS\r\n");
    EXPECT_EQ(Strip("# whole line\nx", true), "\r\nx\r\n");
}

TEST(RemoveComments, WebAddressesInDoubleQuotesKeepTheirSlashes) {
    EXPECT_EQ(Strip("x = \"http://example.com\" // note"), "x = \"http://example.com\" \r\n");
    EXPECT_EQ(Strip("x = \"https://example.com/a\" // note"), "x = \"https://example.com/a\" \r\n");
    EXPECT_EQ(Strip("x = ftp://host"), "x = ftp:\r\n");
    EXPECT_EQ(Strip("x = http://host"), "x = http:\r\n"); // without the double quote it is a comment
}

TEST(MaskLiterals, MasksStringsThenBracketedNamesAndRestores) {
    const std::string text = "a = 'x''y' AND [b c] = 1";
    TStringList literals;
    const std::string masked = MaskLiterals(text, '\'', literals);
    EXPECT_EQ(masked, "a = %s0% AND %s1% = 1");
    EXPECT_EQ(literals.Items(), (std::vector<std::string>{"'x''y'", "[b c]"}));
    EXPECT_EQ(UnmaskLiterals(masked, literals), text);

    // Indexes continue the caller's list; an unclosed quote or bracket stops masking.
    TStringList more({"zero"});
    EXPECT_EQ(MaskLiterals("'a' 'b [c", '\'', more), "%s1% 'b [c");
    EXPECT_EQ(more.Items(), (std::vector<std::string>{"zero", "'a'"}));

    // Brackets inside a string belong to the string.
    TStringList inString;
    EXPECT_EQ(MaskLiterals("x = '[a]' + [b]", '\'', inString), "x = %s0% + %s1%");
    EXPECT_EQ(inString.Items(), (std::vector<std::string>{"'[a]'", "[b]"}));
}

TEST(MaskLiterals, UnmaskIgnoresCaseAndDropsBadMarkers) {
    TStringList literals({"'%s1%'", "[n]"});
    // A restored item is not searched for markers again.
    EXPECT_EQ(UnmaskLiterals("%S0% = %s1%", literals), "'%s1%' = [n]");
    EXPECT_EQ(UnmaskLiterals("a%s7%b%sx%c", literals), "abc");
    EXPECT_EQ(UnmaskLiterals("50%s", literals), "50%s");
    TStringList roundTrip;
    const std::string text = "WHERE v LIKE '%s0%' OR [%s1%] = 'it''s'";
    EXPECT_EQ(UnmaskLiterals(MaskLiterals(text, '\'', roundTrip), roundTrip), text);
}

TEST(SplitSQLTokens, WordsSeparatorsAndBreaks) {
    struct Case {
        std::string text;
        std::vector<std::string> want;
    } cases[] = {
        {"a(b, c)", {"a", "(", "b", ",", " ", "c", ")", ""}},
        {"a b", {"a", " ", "b", "", ""}},
        {"x;\r\ny", {"x", ";", "", "y", "", ""}},
        {"a\nb", {"a\nb", "", ""}}, // a lone LF is part of a word
        {"", {""}},
    };
    for (const auto& c : cases) {
        TStringList tokens;
        SplitSQLTokens(c.text, tokens);
        EXPECT_EQ(tokens.Items(), c.want) << c.text;
    }
    TStringList kept({"first"});
    SplitSQLTokens("z", kept);
    EXPECT_EQ(kept.Items(), (std::vector<std::string>{"first", "z", "", ""}));
}

TEST(SplitSQLTokens, WalkingTheTokenList) {
    TStringList tokens;
    SplitSQLTokens("CREATE VIEW v_Orders AS\r\nSELECT 1", tokens);
    // CREATE, " ", VIEW, " ", v_Orders, " ", AS, "", SELECT, " ", 1, "", ""
    EXPECT_EQ(FindToken("view", 0, tokens), 2);
    EXPECT_EQ(FindToken("view", 3, tokens), -1);
    EXPECT_EQ(FindToken("create", -5, tokens), 0);
    EXPECT_EQ(FindTokenContaining("ORDER", 0, tokens), 4);
    EXPECT_EQ(FindTokenContaining("missing", 0, tokens), -1);
    EXPECT_EQ(NextNonBlankToken(5, tokens), 6);
    EXPECT_EQ(NextNonBlankToken(7, tokens), 8);
    EXPECT_EQ(NextNonBlankToken(11, tokens), -1);
    EXPECT_EQ(NextTokenIndex(6, tokens), 8);
    EXPECT_EQ(NextTokenText(6, tokens), "SELECT");
    EXPECT_EQ(NextTokenIndex(10, tokens), -1);
    EXPECT_EQ(NextTokenText(10, tokens), "");
}

// Tokens are words of SQL: finding them ignores the case of the letters a to z only.
TEST(SplitSQLTokens, FindingTokensFoldsOnlyAToZ) {
    TStringList tokens;
    SplitSQLTokens("SELECT \xc9T\xc9 FROM caf\xe9", tokens);
    // SELECT, " ", ÉTÉ, " ", FROM, " ", café, "", ""
    EXPECT_EQ(FindToken("\xe9t\xe9", 0, tokens), -1);
    EXPECT_EQ(FindToken("\xc9t\xc9", 0, tokens), 2);
    EXPECT_EQ(FindTokenContaining("F\xc9", 0, tokens), -1);
    EXPECT_EQ(FindTokenContaining("F\xe9", 0, tokens), 6);
}
