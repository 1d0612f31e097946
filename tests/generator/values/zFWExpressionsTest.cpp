#include "generator/values/zFWExpressions.h"

#include "generator/project/zFWGeneratorSettings.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fixedRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace fw;

namespace {

enum Draw { Low, High };

// Named generators given by their expressions, and one "Title" whose value is fixed text.
class FakeNamed : public TFWNamedGeneratorSource {
public:
    std::map<std::string, std::string> expressions = {{"CODE", "A(2)"}, {"LOOP", "\"Loop\""}, {"PING", "[\"Pong\"]"},
                                                      {"PONG", "[\"Ping\"]"}};
    bool HasNamedGenerator(const std::string& name) override {
        const std::string key = UpperCase(name);
        return key == "TITLE" || expressions.count(key) > 0;
    }
    std::string NamedGeneratorValue(const std::string& name, TFWExpressions& expander) override {
        const std::string key = UpperCase(name);
        if (key == "TITLE") return "Dr";
        return expander.Expand(expressions[key], 7);
    }
    std::string NamedGeneratorExpression(const std::string& name) override {
        const std::string key = UpperCase(name);
        return key == "TITLE" ? std::string() : expressions[key];
    }
};

std::string ExpandWith(Draw draw, const std::string& expression, int64_t row) {
    auto random = draw == Low ? fwtest::LowestRandom() : fwtest::HighestRandom();
    FakeNamed named;
    TFWExpressions expander(random, &named);
    return expander.Expand(expression, row);
}

} // namespace

// The lowest draw takes the first character of a class, the first alternative and no characters for
// a random count; the highest the last character, the last alternative and the full count.
TEST(Expressions, TableOfExpressionsAtRows) {
    struct Case {
        const char* expression;
        int64_t row;
        Draw draw;
        const char* expected;
    } cases[] = {
        // classes and exact counts
        {"A(3)N(2)", 0, Low, "QQQ00"},
        {"A(3)N(2)", 0, High, "MMM99"},
        {"a(2)L(2)", 0, High, "mmMM"},
        {"C(2)c(2)V(1)v(1)", 0, Low, "BBbbAa"},
        {"C(2)c(2)V(1)v(1)", 0, High, "YYyyUu"},
        {"*(2)", 0, Low, "qq"},
        {"*(2)N(1)", 0, High, "  9"},
        {"Z(3)", 0, High, ""},          // no such class
        {"A(0)A(-4)", 0, High, ""},     // nothing for counts below 1
        // random counts (ranges 0 to n)
        {"a{3}", 0, Low, ""},
        {"a{3}", 0, High, "mmm"},
        {"N{0}", 0, High, ""},
        {"N{-2}", 0, High, "99"},       // 0 to |n| for n below 1
        // alternatives and literals
        {"[Mr|Mrs|Ms]L(5)", 0, Low, "Mrqqqqq"},
        {"[Mr|Mrs|Ms]L(5)", 0, High, "MsMMMMM"},
        {"[Mr|Mrs|Ms] L(5)", 0, High, "Ms"},      // the second element begins with a blank
        {"[plain]", 0, High, "plain"},
        {"[a|]", 0, High, ""},
        {"[x]-[y]", 0, Low, "x"},                 // "-[y" begins with "-": it gives nothing
        // escapes and protected text
        {"[a~]b]", 0, Low, "a]b"},
        {"[x~)y~}z]", 0, Low, "x)y}z"},
        {"[~~)]", 0, Low, "~)"},
        {"[a~1b~2c~3]", 0, Low, "a~1b~2c~3"},     // only a tilde before a closing bracket escapes
        {"[\"a)b\"|c]", 0, Low, "\"a)b\""},       // quoted text keeps its bracket
        {"L(2)^N(1)", 0, Low, "qq0"},             // "^" splits elements
        // counters
        {"I(100,5,6)", 0, Low, "000100"},
        {"I(100,5,6)", 1, Low, "000105"},
        {"I(100,5,6)", 2, Low, "000110"},
        {"I(1,0)", 0, Low, "1"},
        {"I(1,0)", 2, Low, "3"},                  // a step of 0 counts as 1
        {"I(", 5, Low, "5"},
        {"I(x,y,z)", 3, Low, "3"},
        {"I(-10,1,4)", 2, Low, "00-8"},
        {"[ID-]I(1,1,3)", 41, Low, "ID-042"},
        // comments and dropped parts
        {"/* only a comment */", 0, High, ""},
        {"/* a */A(2)/* b) */N(1)", 0, Low, "QQ0"},
        {"  A(1)  ", 0, Low, "Q"},
        {"<note>A(2)", 0, Low, "QQ"},
        {"<a><b>[x]", 0, Low, "x"},
        // named generators
        {"\"Title\")[ ]\"Code\")", 0, Low, "Dr QQ"},
        {"\"code\")N(1)", 0, High, "MM9"},
        {"[\"Code\"|x]", 0, Low, "QQ"},           // the generator's expression with row 0
        {"[\"Title\"|x]", 0, Low, ""},            // ... which is empty for Title
        {"[\"Nobody\"|x]", 0, Low, "\"Nobody\""},
        {"\"Nobody\")A(1)", 0, Low, "Q"},
        // texts that fit no rule
        {"abc", 0, High, ""},
        {"", 0, High, ""},
        {"))]]}}", 0, High, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ExpandWith(c.draw, c.expression, c.row)) << c.expression << " row " << c.row;
}

TEST(Expressions, EachCharacterIsDrawnFromTheWholeClass) {
    fwtest::TScriptedRandom random({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    TFWExpressions expander(random);
    EXPECT_EQ("0123456789", expander.Expand("N(10)", 0));
    EXPECT_EQ("AAEIOU", expander.Expand("V(6)", 0)); // draws 10, 0, 1, 2, 3, 4 of 5
}

TEST(Expressions, SplitAndLooksLikeExpression) {
    TStringList elements;
    SplitExpression("A(3)N(2)", elements);
    EXPECT_EQ("A(3|N(2||", fwtest::Lines(elements));
    SplitExpression("[a~]b]\"x)y\"}z^w", elements);
    EXPECT_EQ("[a]b|\"x)y\"|z|w|", fwtest::Lines(elements));
    SplitExpression("", elements);
    EXPECT_EQ(0, elements.Count());

    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"[x|y]", true}, {"N(3)", true},   {"a{12}", true},  {"A(3)N(2)", true}, {"(abc)", false},
        {"[x]", false},  {"x()", false},   {"(1)(2", false}, {")(1", false},     {"{}", false},
        {"plain", false}, {"[a|b", false}, {"N(3){x}", true}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, LooksLikeExpression(c.text)) << c.text;
}

// A malformed element fails the expansion with a message that says what is wrong; counts are
// bounded instead of making huge texts.
TEST(Expressions, MalformedElementsRaiseTheirMessage) {
    auto random = fwtest::HighestRandom();
    FakeNamed named;
    TFWExpressions expander(random, &named);
    EXPECT_EQ("'x' is not a valid integer value", fwtest::ErrorOf([&] { expander.Expand("A(x)", 0); }));
    EXPECT_EQ("'' is not a valid integer value", fwtest::ErrorOf([&] { expander.Expand("Q{", 0); }));
    EXPECT_EQ("Count 999999999 in expression element \"a(999999999\" is too large (at most 1000000).",
              fwtest::ErrorOf([&] { expander.Expand("a(999999999)", 0); }));
    EXPECT_EQ("Count -99999999999 in expression element \"N{-99999999999\" is too large (at most 1000000).",
              fwtest::ErrorOf([&] { expander.Expand("N{-99999999999}", 0); }));
    EXPECT_EQ("Width 999999999 in expression element \"I(1,1,999999999\" is too large (at most 1000000).",
              fwtest::ErrorOf([&] { expander.Expand("I(1,1,999999999)", 0); }));
    EXPECT_EQ("The value of the expression is longer than 1000000 characters.",
              fwtest::ErrorOf([&] { expander.Expand("N(1000000)N(1)", 0); }));
    EXPECT_EQ("The counter of the expression is out of range in row 2.",
              fwtest::ErrorOf([&] { expander.Expand("I(0,9223372036854775807)", 2); }));
    EXPECT_EQ("Named generator \"Loop\" refers to itself.", fwtest::ErrorOf([&] { expander.Expand("\"Loop\")", 0); }));
    EXPECT_EQ("Named generator \"Ping\" refers to itself.", fwtest::ErrorOf([&] { expander.Expand("[\"Ping\"]", 0); }));
    // The expander is usable after a failure.
    EXPECT_EQ("MM", expander.Expand("\"Code\")", 0));
    EXPECT_EQ(1000000u, expander.Expand("N(1000000)", 0).size());
}

// A few hundred hostile expressions: each ends with a text within the bound or a runtime error.
TEST(Expressions, HostileExpressionsEndCleanly) {
    std::vector<std::string> inputs = {
        std::string(50000, '('), std::string(50000, '['), std::string(50000, '{'), std::string(50000, ')'),
        std::string(50000, '~'), std::string(50000, '"'), std::string(50000, '^'), std::string(50000, '|'),
        "[" + std::string(50000, '|') + "]", std::string(20000, '<') + ">", "/*" + std::string(1000, '*'),
        "a(" + std::string(40, '9') + ")", "a{" + std::string(40, '9') + "}", "I(" + std::string(40, '9') + ")",
        "I(1,1,-5)", "I(-9223372036854775808,-1)", "A(0x7fffffff)", "A($10)", "a(+5)", "a( 5)", "a(5 )",
        "\"", "\"\"", "\"\")", "<", "<>", "<)", "[", "]", "I", "I)", "*{", "N(-9223372036854775808)",
    };
    std::string nested;
    for (int i = 0; i < 2000; ++i) nested += "[\"Code\"|";
    inputs.push_back(nested);
    std::mt19937 engine(77);
    const std::string alphabet = "()[]{}~^\"|<>/*IAaNLCcVv0123456789-,x ";
    for (int i = 0; i < 400; ++i) {
        std::string s;
        const int length = static_cast<int>(engine() % 30);
        for (int k = 0; k < length; ++k) s += alphabet[engine() % alphabet.size()];
        inputs.push_back(s);
    }
    auto random = fwtest::HighestRandom();
    FakeNamed named;
    TFWExpressions expander(random, &named);
    int texts = 0, errors = 0;
    for (const std::string& input : inputs) {
        for (int64_t row : {int64_t(0), int64_t(3), INT64_MAX}) {
            try {
                EXPECT_LE(expander.Expand(input, row).size(), size_t(MaxExpressionResultLength)) << input;
                ++texts;
            } catch (const std::runtime_error& e) {
                EXPECT_FALSE(std::string(e.what()).empty()) << input;
                ++errors;
            }
        }
        CheckExpression(input, 10, 3, expander, [](const std::string&) {});
    }
    EXPECT_GT(texts, 0);
    EXPECT_GT(errors, 0);
}

TEST(Expressions, CheckReportsEmptyInvalidAndTooLong) {
    struct Case {
        const char* expression;
        int64_t length;
        const char* messages;
    } cases[] = {
        {"A(3)", 0, ""},
        {"A(3)", 3, ""},
        {"/* nothing */", 0, "Expression may not be empty.|"},
        {"A(2)^N(1)", 0, "Invalid character, \"^\", in expression.|"},
        {" A(x) /* c */", 0, "Invalid expression \"A(x)\".|"},
        {"A(3)", 2,
         "When testing expression \"A(3)\" 100 times none of the values generated fit in the field.|"},
        {"A(5)", 3,
         "When testing expression \"A(5)\" 100 times none of the values generated fit in the field.|"},
        {"\"Title\")A(3)", 2, ""}, // with a double quote the length is not tested
        {"a(999999999)", 5, "Invalid expression \"a(999999999)\".|"},
    };
    for (const Case& c : cases) {
        auto random = fwtest::HighestRandom();
        FakeNamed named;
        TFWExpressions expander(random, &named);
        std::string messages;
        const bool ok = CheckExpression(c.expression, c.length, 10, expander,
                                        [&](const std::string& m) { messages += m + "|"; });
        EXPECT_EQ(c.messages, messages) << c.expression;
        EXPECT_EQ(messages.empty(), ok) << c.expression;
        // A report that raises (the console ends at the first error) passes its own message on.
        std::string raised;
        try {
            CheckExpression(c.expression, c.length, 10, expander, [](const std::string& m) {
                throw std::runtime_error("Error found in settings. " + m);
            });
        } catch (const std::runtime_error& e) {
            raised = e.what();
        }
        const std::string first = messages.substr(0, messages.find('|'));
        EXPECT_EQ(first.empty() ? "" : "Error found in settings. " + first, raised) << c.expression;
    }
    // A random count fits once a short enough value comes out.
    fwtest::TScriptedRandom random({5, 5, 5, 5, 5, 5, 1, 0});
    TFWExpressions expander(random);
    std::string messages;
    EXPECT_TRUE(CheckExpression("a{5}", 2, 10, expander, [&](const std::string& m) { messages += m; }));
    EXPECT_EQ("", messages);
}

// Counters count down from the row count while checking, never below 0.
TEST(Expressions, CheckCountsRowsDownFromTheRowCount) {
    auto random = fwtest::LowestRandom();
    TFWExpressions expander(random);
    std::string messages;
    // Rows 3, 2, 1 and 0 give 300, 200, 100 and 0: the fourth value fits one character.
    EXPECT_TRUE(CheckExpression("I(0,100)", 1, 3, expander, [&](const std::string& m) { messages += m; }));
    EXPECT_EQ("", messages);
    // 4000, 3000, 2000, then 1000 for every further row: none fits three characters.
    EXPECT_FALSE(CheckExpression("I(1000,1000)", 3, 3, expander, [&](const std::string& m) { messages += m; }));
    EXPECT_EQ("When testing expression \"I(1000,1000)\" 100 times none of the values generated fit in the field.",
              messages);
}

// The project's library: an expression generator, a sequence that goes on counting across values,
// and a generator whose expression names itself.
TEST(Expressions, NamedGeneratorLibrary) {
    TVORNamedObjectsList library;
    auto add = [&](const std::string& name, TFillType fillType, const std::string& expression) {
        auto* g = new TFWNamedGenerator(nullptr);
        g->Name = name;
        g->FillType = fillType;
        g->Expression = expression;
        g->IntSeed = 10;
        g->IntIncrementBy = 5;
        library.Add(g);
    };
    add("Codes", fillExpression, "A(2)I(7,1,3)");
    add("Numbers", fillSequentialInteger, "");
    add("Self", fillExpression, "[x]\"SELF\")");
    auto random = fwtest::LowestRandom();
    TFWNamedGeneratorLibrary named(&library);
    TFWExpressions expander(random, &named);
    EXPECT_EQ("QQ007-QQ008", expander.Expand("\"codes\")[-]\"Codes\")", 0));
    EXPECT_EQ("10,15,20", expander.Expand("\"Numbers\")[,]\"Numbers\")[,]\"Numbers\")", 0));
    EXPECT_EQ("QQ007", expander.Expand("[\"Codes\"]", 9)); // the expression with row 0
    EXPECT_EQ("Named generator \"SELF\" refers to itself.",
              fwtest::ErrorOf([&] { expander.Expand("\"Self\")", 0); }));
    named.ResetCounters();
    EXPECT_EQ("10", expander.Expand("\"Numbers\")", 0));
    named.SetLibrary(nullptr);
    EXPECT_EQ("", expander.Expand("\"Numbers\")", 0));
    for (TVORNamedObject* g : library) delete g;
}
