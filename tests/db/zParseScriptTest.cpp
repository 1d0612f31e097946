#include "db/zParseScript.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <stdexcept>

using namespace fw;

namespace {

// The tokens as "text/kind" items, each followed by "|".
std::string Show(const std::vector<TVORToken>& tokens) {
    std::string out;
    for (const auto& t : tokens)
        out += t.Text + "/" + std::to_string(t.Kind) + "|";
    return out;
}

std::string Tokens(const std::string& text, int options = 0) {
    TVORTokenizer tokenizer;
    return Show(tokenizer.Tokenize(text, options));
}

struct TokenCase {
    const char* text;
    const char* tokens;
};

} // namespace

TEST(Tokenizer, ReadsEveryKindOfToken) {
    const TokenCase cases[] = {
        {"", "/1|"},
        {"select x", "select/9| /11|x/9|/1|"},
        // "-" and "'" are word characters, "_" is not a first one.
        {"x-1 _a it's", "x-1/9| /11|_/6|a/9| /11|it's/9|/1|"},
        {"a -1", "a/9| /11|-1/3|/1|"},
        {"1.5 1. .5 1.2.3", "1.5/2| /11|1./2| /11|.5/2| /11|1.2/2|.3/2|/1|"},
        // A lone "-" or "." is a symbol; the character after a number goes back to the input.
        {"- . -. 5-3", "-/6| /11|./6| /11|-/6|./6| /11|5/3|-3/3|/1|"},
        // A word right after an integer joins it.
        {"2nd 1e5 1.5e3", "2nd/9| /11|1e5/9| /11|1.5/2|e3/9|/1|"},
        {"a<>b a<b a<=b>=c", "a/9|<>/6|b/9| /11|a/9|</6|b/9| /11|a/9|<=/6|b/9|>=/6|c/9|/1|"},
        {"a<=>b", "a/9|<=/6|>/6|b/9|/1|"},
        {"'it''s' \"a;b\" 'x", "'it'/7|'s'/7| /11|\"a;b\"/7| /11|'x'/7|/1|"},
        {"\"'\" '\"'", "\"'\"/7| /11|'\"'/7|/1|"},
        {"a/*x;\n*/b /*/ c", "a/9|/*x;\n*//12|b/9| /11|/*/ c/12|/1|"},
        {"a//b;c\r\nd", "a/9|//b;c\r\n/12|d/9|/1|"},
        // The line break of a "//" comment takes one directly following line break with it.
        {"//c\n\n\nd", "//c\n\n/12|\n/11|d/9|/1|"},
        {"//c", "//c/12|/1|"},
        {"a/b /", "a/9|//6|b/9| /11|//6|/1|"},
        {"\t\r\n\x01 x", "\t\r\n\x01 /11|x/9|/1|"},
        {"\xe9t\xe9 \x80", "\xe9t\xe9/9| /11|\x80/6|/1|"},
        // A quoted part of a word is read whole (prefixed literals).
        {"N'a;b c' x'", "N'a;b c'/9| /11|x'/9|/1|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(Tokenizer, Options) {
    const char* text = "a  /*c*/ \n'q' 2nd 1.5 7";
    EXPECT_EQ(Tokens(text, toNoWhitespace), "a/9|/*c*//12|'q'/7|2nd/9|1.5/2|7/3|/1|");
    EXPECT_EQ(Tokens(text, toNoComments | toNoEnd), "a/9|  /11| \n/11|'q'/7| /11|2nd/9| /11|1.5/2| /11|7/3|");
    EXPECT_EQ(Tokens(text, toNoComments | toCompactWhitespace),
              "a/9| /11|'q'/7| /11|2nd/9| /11|1.5/2| /11|7/3|/1|");
    EXPECT_EQ(Tokens(text, toNumbersAsOne | toUnquote | toNoWhitespace),
              "a/9|/*c*//12|q/7|2nd/9|1.5/5|7/5|/1|");
    // Only a word directly after the integer joins it, not one after dropped whitespace.
    EXPECT_EQ(Tokens("2 nd", toNoWhitespace), "2/3|nd/9|/1|");
    // The end of input supplies a missing closing quote; unquoting takes both quotes off.
    EXPECT_EQ(Tokens("\"\" 'ab", toUnquote), "/7| /11|ab/7|/1|");
}

TEST(Tokenizer, CharacterTable) {
    TVORTokenizer tokenizer;
    // Without a state a character is a token of its own kind, or skipped.
    tokenizer.SetCharState('#', '#', nullptr);
    EXPECT_EQ(Show(tokenizer.Tokenize("a#b")), "a/9|#/0|b/9|/1|");
    EXPECT_EQ(Show(tokenizer.Tokenize("a#b", toSkipUnknown)), "a/9|b/9|/1|");
    // The line comment state leaves the line break in the input.
    tokenizer.SetCharState('#', '#', std::make_shared<TVORCommentState>());
    EXPECT_EQ(Show(tokenizer.Tokenize("# a;b\nc")), "# a;b/12|\n/11|c/9|/1|");
    // Codes beyond the table are cut to its end.
    tokenizer.SetCharState(200, 1000, tokenizer.SymbolState());
    EXPECT_EQ(Show(tokenizer.Tokenize("\xff\xc0\xff")), "\xff/6|\xc0\xff/9|/1|");
    // Registered symbols are read longest first, backing up to the deepest valid one.
    tokenizer.SymbolState()->Add("$$");
    tokenizer.SymbolState()->Add("!==");
    EXPECT_EQ(Show(tokenizer.Tokenize("$$$!=!==")), "$$/6|$/6|!/6|=/6|!==/6|/1|");

    std::istringstream stream("a 'b'");
    std::vector<TVORToken> tokens{{"old", 1}};
    tokenizer.TokenizeToArray(stream, toNoWhitespace, tokens);
    EXPECT_EQ(Show(tokens), "a/9|'b'/7|/1|");
    std::istringstream again("1.5");
    EXPECT_EQ(Show(tokenizer.Tokenize(again)), "1.5/2|/1|");
}

TEST(Tokenizer, InterfaceObject) {
    auto tokenizer = std::make_shared<TVORTokenizer>();
    std::shared_ptr<IVORTokenizer> asTokenizer = tokenizer;
    const IVORInterface* viaTokenizer = asTokenizer.get();
    const IVORInterface* viaObject = static_cast<TVORAbstractObject*>(tokenizer.get());
    EXPECT_TRUE(tokenizer->IsSame(viaTokenizer));
    EXPECT_TRUE(asTokenizer->IsSame(viaObject));
    TVORTokenizer other;
    EXPECT_FALSE(other.IsSame(viaTokenizer));
    EXPECT_FALSE(other.IsSame(nullptr));

    try {
        asTokenizer->Clone();
        FAIL() << "Clone must raise";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Clonning is not supported by this class");
    }
    EXPECT_TRUE(std::regex_match(tokenizer->ToString(), std::regex("TVORTokenizer <[0-9A-F]{16}>")))
        << tokenizer->ToString();
    EXPECT_EQ(tokenizer->ToString(), asTokenizer->ToString());
}

namespace {

struct SplitCase {
    int mode;
    bool compact;
    const char* terminator;
    const char* script;
    const char* statements; // each followed by "|"
};

std::string Split(const SplitCase& c, std::string* terminatorAfter = nullptr) {
    TVORSQLScriptParser parser(std::make_shared<TVORTokenizer>());
    parser.Mode = c.mode;
    parser.Compact = c.compact;
    parser.Terminator = c.terminator;
    parser.Parse(c.script);
    if (terminatorAfter) *terminatorAfter = parser.Terminator;
    EXPECT_EQ(parser.Remainder, "") << c.script;
    return fwtest::Lines(parser.Statements);
}

} // namespace

TEST(ScriptParser, SplitsAtTheTerminator) {
    const int T = TVORSQLScriptParser::ModeTerminator;
    const SplitCase cases[] = {
        // Blanks and line breaks between statements and before the terminator are dropped.
        {T, false, ";", "A;\r\nB;", "A|B|"},
        {T, false, ";", "  SELECT 1 ,\r\n  2 ;\n\nSELECT 3;", "SELECT 1 ,\r\n  2|SELECT 3|"},
        {T, false, ";", "A;;\n;B;", "A|B|"},
        // Terminators inside quoted texts and comments do not split.
        {T, false, ";", "SELECT 'a;b', \"c;d\" FROM t; SELECT 2;", "SELECT 'a;b', \"c;d\" FROM t|SELECT 2|"},
        {T, false, ";", "SELECT 'it''s;' FROM t;", "SELECT 'it''s;' FROM t|"},
        {T, false, ";", "SELECT N'a;b', X'0;' FROM t;", "SELECT N'a;b', X'0;' FROM t|"},
        {T, false, ";", "SELECT 1 /* a;b */ FROM t;\nSELECT 2 // c;d\n;",
         "SELECT 1 /* a;b */ FROM t|SELECT 2 // c;d\n|"},
        {T, true, ";", "SELECT 1 /* a;b */\n  FROM t;\nSELECT 2 // c;d\n;", "SELECT 1 FROM t|SELECT 2|"},
        // Other terminators, compared ignoring case; words that hold them do not split.
        {T, false, "^", "SELECT '^' FROM t^ SELECT 2 ^", "SELECT '^' FROM t|SELECT 2|"},
        {T, false, "go", "SELECT gone FROM t\nGO\nSELECT 'GO'\nGo", "SELECT gone FROM t|SELECT 'GO'|"},
        // A terminator that arrives as several tokens, also right after a shorter token.
        {T, false, "$$", "SELECT 1$$CALL p()$$ CALL q() $$ x$ $", "SELECT 1|CALL p()|CALL q()|x$ $|"},
        // SET TERM and DELIMITER change the terminator and are not returned.
        {T, false, ";", "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN X; Y; END^\nSET TERM ; ^\nSELECT 1;",
         "CREATE PROCEDURE P AS BEGIN X; Y; END|SELECT 1|"},
        {T, false, ";", "set term  !! ;\nA; B!!", "A; B|"},
        {T, false, ";", "DELIMITER $$;\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\nDELIMITER ;$$\nCALL p();",
         "CREATE PROCEDURE p() BEGIN SELECT 1; END|CALL p()|"},
        // The line-based form: the directive ends with its line.
        {T, false, ";", "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\nDELIMITER ;\nCALL p();",
         "CREATE PROCEDURE p() BEGIN SELECT 1; END|CALL p()|"},
        // A last statement without terminator is returned; whitespace and comments alone are not.
        {T, false, ";", "A;\nB  \n", "A|B|"},
        {T, false, ";", "A;\n/* done */\n", "A|"},
        {T, false, ";", "A; B /* c */", "A|B /* c */|"},
        // With an empty terminator the whole script is one statement.
        {T, false, "", "A;\nB", "A;\nB|"},
        {T, false, ";", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c), c.statements) << c.script;
}

TEST(ScriptParser, TerminatorDirectivesSetTheTerminator) {
    const int T = TVORSQLScriptParser::ModeTerminator;
    std::string terminator;
    Split({T, false, ";", "SET TERM ^ ;", ""}, &terminator);
    EXPECT_EQ(terminator, "^");
    Split({T, true, ";", "delimiter   $$ ;", ""}, &terminator);
    EXPECT_EQ(terminator, "$$");
    Split({T, false, ";", "DELIMITER //", ""}, &terminator);
    EXPECT_EQ(terminator, "//");
    // Only in custom-terminator mode.
    EXPECT_EQ(Split({TVORSQLScriptParser::ModeSemicolon, true, ";", "SET TERM ^;", ""}, &terminator),
              "SET TERM ^|");
    EXPECT_EQ(terminator, ";");
}

TEST(ScriptParser, OtherModes) {
    const int S = TVORSQLScriptParser::ModeSemicolon;
    const int G = TVORSQLScriptParser::ModeGo;
    const int B = TVORSQLScriptParser::ModeBlankLine;
    const SplitCase cases[] = {
        {S, true, "^", "A ;  B /* ; */\n\n C;'x;y'", "A|B C|'x;y'|"},
        {S, false, "^", "A ;B", "A|B|"},
        {G, true, ";", "SELECT 1\ngo\nSELECT 'go' FROM gone\nGO", "SELECT 1|SELECT 'go' FROM gone|"},
        {B, true, ";", "A\nB;\n\n\nC;\n \r\n\nD", "A B|C|D|"},
        {B, true, ";", "A /* x\n\n */ B\n\n", "A B|"},
        // A "//" comment keeps its line break; a line break it ends with counts towards a blank line.
        {B, false, ";", "A // x\n  B\n\nC", "A // x\nB|C|"},
        {B, false, ";", "A // x\n \nB", "A // x\n|B|"},
        {B, false, ";", "A // x\n\nB", "A // x\n\n|B|"},
        {B, false, ";", ";\n\nA", "A|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c), c.statements) << c.script;
}

TEST(ScriptParser, RemainderCarriesOverWhenNotLast) {
    TVORSQLScriptParser parser(std::make_shared<TVORTokenizer>());
    parser.Mode = TVORSQLScriptParser::ModeTerminator;
    parser.Compact = false;
    parser.Parse("A;\nB", false);
    EXPECT_EQ(fwtest::Lines(parser.Statements), "A|");
    EXPECT_EQ(parser.Remainder, "B");
    parser.Parse("C;D /* x */", false);
    EXPECT_EQ(fwtest::Lines(parser.Statements), "B\nC|");
    EXPECT_EQ(parser.Remainder, "D /* x */");
    parser.Parse("E");
    EXPECT_EQ(fwtest::Lines(parser.Statements), "D /* x */\nE|");
    EXPECT_EQ(parser.Remainder, "");
    ASSERT_EQ(parser.Count(), 1);
    EXPECT_EQ(parser.Statement(0), "D /* x */\nE");
    EXPECT_THROW(parser.Statement(1), EListError);

    parser.Compact = true;
    parser.Parse("F; G ", false);
    EXPECT_EQ(parser.Remainder, "G");
    parser.Parse("H;");
    EXPECT_EQ(fwtest::Lines(parser.Statements), "G H|");

    parser.Terminator = "^";
    parser.Parse("I", false);
    parser.Reset();
    EXPECT_EQ(parser.Count(), 0);
    EXPECT_EQ(parser.Terminator, ";");
    EXPECT_EQ(parser.Remainder, "");
    EXPECT_EQ(parser.Mode, TVORSQLScriptParser::ModeTerminator);
}

TEST(ScriptParser, NeedsATokenizer) {
    TVORSQLScriptParser parser;
    EXPECT_EQ(parser.Terminator, ";");
    EXPECT_EQ(parser.Mode, 0);
    EXPECT_TRUE(parser.Compact);
    try {
        parser.Parse("A;");
        FAIL() << "Parse must raise";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Tokenizer is not defined");
    }
    parser.Tokenizer = std::make_shared<TVORTokenizer>();
    parser.Parse("A;");
    EXPECT_EQ(parser.Count(), 1);
}
