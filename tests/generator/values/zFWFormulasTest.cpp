#include "generator/values/zFWFormulas.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fw;

namespace {

struct Report {
    std::string text;
    void operator()(int column, const std::string& message) { text += std::to_string(column) + ": " + message + "|"; }
};

std::string Check(const std::vector<std::string>& names, const std::vector<std::string>& formulas) {
    Report report;
    std::string text;
    const bool ok = CheckFormulas(names, formulas, [&](int c, const std::string& m) { report(c, m); });
    EXPECT_EQ(report.text.empty(), ok);
    return report.text;
}

// A row of values by column position.
struct Row {
    std::vector<TVariant> values;
    std::function<const TVariant&(int)> Reader() {
        return [this](int column) -> const TVariant& { return values.at(column); };
    }
};

} // namespace

TEST(Formulas, EvaluateAndSubstitute) {
    EXPECT_DOUBLE_EQ(7, EvaluateFormula("1+2*3"));
    EXPECT_DOUBLE_EQ(37.5, EvaluateFormula("(12.5)*(3)"));
    for (const char* bad : {"", "1+", "\"price\"*2", "10/0", "abc"})
        EXPECT_NE("(no error)", fwtest::ErrorOf([&] { EvaluateFormula(bad); })) << bad;

    std::vector<std::string> formulas = {"\"a\"*2", "", "\"A\"+\"b\"+\"ab\""};
    SubstituteColumnValue("a", "5", formulas);
    EXPECT_EQ("(5)*2", formulas[0]);
    EXPECT_EQ("", formulas[1]);
    EXPECT_EQ("(5)+\"b\"+\"ab\"", formulas[2]);
    TStringList list;
    list.Add("\"Qty\"*\"qty\"");
    list.Add("");
    SubstituteColumnValue("QTY", "0", list);
    EXPECT_EQ("(0)*(0)||", fwtest::Lines(list));
}

TEST(Formulas, CheckReferencesCircularityAndErrors) {
    const std::vector<std::string> names = {"id", "price", "qty", "total", "net"};
    struct Case {
        std::vector<std::string> formulas;
        const char* messages;
    } cases[] = {
        {{}, ""},
        // a reference to a column without formula counts as 1, so dividing by it passes
        {{"", "", "", "\"price\"/\"QTY\"", ""}, ""},
        {{"", "", "", "\"price\"*\"qty\"", "\"total\"-\"total\"/10"}, ""},
        // two formulas that refer to each other: one message, then the check stops
        {{"", "", "", "\"net\"+1", "\"total\"*2"}, "4: Circular formulas not allowed.|"},
        {{"", "", "", "\"total\"+1", "1+"}, "3: Circular formulas not allowed.|"},
        {{"", "", "", "\"qty\"+", "\"nothing\"*2"}, "3: Invalid formula: 1+|4: Invalid formula: \"nothing\"*2|"},
        {{"", "", "", "\"qty\"/0", ""}, "3: Invalid formula: 1/0|"},
        // an invalid formula makes the formulas that use it invalid too
        {{"", "", "", "2*", "\"total\"+\"id\""}, "3: Invalid formula: 2*|4: Invalid formula: (2*)+1|"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.messages, Check(names, c.formulas)) << c.messages;
}

// A chain in which every formula names the next one twice would double in length at every step: the
// check reports it as too long instead of exhausting memory.
TEST(Formulas, DoublingChainIsBounded) {
    std::vector<std::string> names, formulas;
    for (int i = 0; i < 60; ++i) {
        names.push_back("c" + std::to_string(i));
        formulas.push_back(i < 59 ? "\"c" + std::to_string(i + 1) + "\"+\"c" + std::to_string(i + 1) + "\"" : "1");
    }
    const std::string messages = Check(names, formulas);
    EXPECT_NE(std::string::npos, messages.find("Formula too long: more than 19999 characters")) << messages;

    TFWTableFormulas table;
    table.Prepare(names, formulas);
    Row row{std::vector<TVariant>(60, TVariant::Null())};
    std::vector<double> results;
    const std::string error = fwtest::ErrorOf([&] { table.Evaluate(row.Reader(), results); });
    EXPECT_NE(std::string::npos, error.find("Formula too long")) << error;
}

// The check passes a formula exactly when its rows can be computed: it tries the text the rows
// compute, in which every column reference is a variable, and names the evaluator's real limit.
TEST(Formulas, CheckTriesTheTextTheRowsCompute) {
    // "A" joined n times by "+": a variable of 9 characters for each, 10 n - 1 characters in all.
    auto sum = [](int n) {
        std::string f = "\"A\"";
        for (int i = 1; i < n; ++i)
            f += "+\"A\"";
        return f;
    };
    const std::string tooLong =
        "Formula too long: more than 19999 characters to compute once the formulas it names are "
        "put in and each column it names is a variable.";
    struct Case {
        const char* what;
        std::vector<std::string> formulas;
        std::string messages;
        double value; // of the last column, for a row where A is 2
    } cases[] = {
        {"2,500 references in 9,999 characters", {"", sum(2500)}, "1: " + tooLong + "|", 0},
        {"the longest text that computes", {"", sum(2000)}, "", 4000},
        {"one reference more", {"", sum(2001)}, "1: " + tooLong + "|", 0},
        {"grown by another formula", {"", "\"C\"+\"C\"", sum(1000)}, "1: " + tooLong + "|", 0},
        {"a number before a reference", {"", "2\"A\""}, "1: Invalid formula: 21|", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = {"A", "B", "C"};
        names.resize(c.formulas.size());
        EXPECT_EQ(c.messages, Check(names, c.formulas)) << c.what;
        TFWTableFormulas table;
        table.Prepare(names, c.formulas);
        Row row{{TVariant(2), TVariant::Null(), TVariant::Null()}};
        row.values.resize(names.size());
        std::vector<double> results;
        const std::string error = fwtest::ErrorOf([&] { table.Evaluate(row.Reader(), results); });
        if (c.messages.empty()) {
            EXPECT_EQ("(no error)", error) << c.what;
            EXPECT_DOUBLE_EQ(c.value, results.back()) << c.what;
        } else {
            EXPECT_NE("(no error)", error) << c.what;
        }
    }
}

TEST(Formulas, RowValuesThroughBoundReferences) {
    const std::vector<std::string> names = {"price", "qty", "total", "taxed", "label"};
    TFWTableFormulas table;
    table.Prepare(names, {"", "", "\"PRICE\"*\"qty\"", "\"total\"+1", ""});
    ASSERT_TRUE(table.HasFormulas());
    EXPECT_EQ((std::vector<int>{2, 3}), table.FormulaColumns());
    EXPECT_EQ("(\"PRICE\"*\"qty\")+1", table.Formula(3)); // the other formula inlined once
    EXPECT_EQ("", table.Formula(4));

    struct Case {
        TVariant price, qty;
        double total, taxed;
    } cases[] = {
        {TVariant(2.5), TVariant(4), 10, 11},
        {TVariant(2.5), TVariant::Null(), 0, 1},          // NULL counts as 0
        {TVariant("1.5"), TVariant("3"), 4.5, 5.5},       // texts read as numbers
        {TVariant(int64_t(-2)), TVariant("2*3"), -12, -11}, // a text that is a formula itself
    };
    std::vector<double> results;
    for (const Case& c : cases) {
        Row row{{c.price, c.qty, TVariant::Null(), TVariant::Null(), TVariant("x")}};
        table.Evaluate(row.Reader(), results);
        EXPECT_DOUBLE_EQ(c.total, results[2]);
        EXPECT_DOUBLE_EQ(c.taxed, results[3]);
    }
}

TEST(Formulas, RowErrorsNameTheFormula) {
    TFWTableFormulas table;
    table.Prepare({"a", "b", "c"}, {"", "", "\"a\"/\"b\""});
    std::vector<double> results;
    Row zero{{TVariant(1), TVariant(0), TVariant::Null()}};
    EXPECT_EQ("Invalid formula: \"a\"/\"b\" (The formula's result is not a finite number.)",
              fwtest::ErrorOf([&] { table.Evaluate(zero.Reader(), results); }));
    Row text{{TVariant("abc"), TVariant(1), TVariant::Null()}};
    const std::string error = fwtest::ErrorOf([&] { table.Evaluate(text.Reader(), results); });
    EXPECT_EQ(0u, error.find("Invalid formula: the value of \"a\" is no number (")) << error;

    table.Prepare({"a", "b"}, {"", "\"a\"+ +"});
    Row one{{TVariant(1), TVariant::Null()}};
    EXPECT_EQ(0u, fwtest::ErrorOf([&] { table.Evaluate(one.Reader(), results); }).find("Invalid formula: \"a\"+ + ("));
    table.Prepare({"a", "b"}, {"", "\"missing\"*2"});
    EXPECT_EQ(0u, fwtest::ErrorOf([&] { table.Evaluate(one.Reader(), results); }).find("Invalid formula: \"missing\"*2 ("));

    // Hostile formulas of a table end with a value or an error.
    for (const std::string& f : {std::string(5000, '"'), std::string("\"a"), std::string("\"\"\"a\"\""),
                                 std::string(30000, '(') + "\"a\"" + std::string(30000, ')'), std::string("\"a\"\"a\"")}) {
        table.Prepare({"a", "b"}, {"", f});
        try {
            table.Evaluate(one.Reader(), results);
        } catch (const std::runtime_error&) {
        }
    }
}

// Formulas that name each other are left with a reference after inlining; it reads the value the
// column had in the previous row.
TEST(Formulas, CircularFormulasReadThePreviousRow) {
    TFWTableFormulas table;
    table.Prepare({"a", "b"}, {"\"b\"+1", "\"a\"+1"});
    EXPECT_EQ("((\"b\"+1)+1)+1", table.Formula(0));
    EXPECT_EQ("(((\"b\"+1)+1)+1)+1", table.Formula(1));
    std::vector<double> results;
    Row previous{{TVariant(0.0), TVariant(10.0)}};
    table.Evaluate(previous.Reader(), results);
    EXPECT_DOUBLE_EQ(13, results[0]);
    EXPECT_DOUBLE_EQ(14, results[1]);
}
