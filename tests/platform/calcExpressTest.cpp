#include "platform/calc/calcExpress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace fw;

TEST(CalcExpress, ArithmeticOfNumbersAndParentheses) {
    struct Case {
        const char* formula;
        double expected;
    } cases[] = {
        {"1+2*3", 7},       {"(1+2)*3", 9},    {"10/4", 2.5},        {"2^10", 1024},
        {"-3+1", -2},       {"((2))", 2},      {"1.5e2", 150},       {"(12.5)*(3)", 37.5},
        {"7-(-(2))", 9},    {"sqrt(16)", 4},   {"min(3,2)", 2},      {" 4 * ( 2 + 1 ) ", 12},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.expected, CalcFormula(c.formula)) << c.formula;
}

TEST(CalcExpress, FailuresRaiseWithTheirReason) {
    // Syntax errors, more than one expression, texts and results that are no finite number.
    for (const char* formula : {"", "1+", "(1", "1)", "abc", "1,2", "(1,2)", "\"x\"", "\"x\"+1", "1/0", "0/0",
                                "sqrt(-1)", "1e400", "2**3", "1..2"}) {
        try {
            CalcFormula(formula);
            ADD_FAILURE() << "no error for " << formula;
        } catch (const ECalcError& e) {
            EXPECT_FALSE(std::string(e.what()).empty()) << formula;
        }
    }
}

TEST(CalcExpress, ParsedOnceVariablesReadAtEachCalc) {
    double price = 2.5, quantity = 4;
    TCalcExpress calc;
    calc.DefineVariable("price", &price);
    calc.DefineVariable("qty", &quantity);
    calc.SetFormula("price * qty + 1");
    EXPECT_DOUBLE_EQ(11, calc.Calc());
    price = 10;
    quantity = 0.5;
    EXPECT_DOUBLE_EQ(6, calc.Calc());
    quantity = 0;
    calc.SetFormula("price / qty");
    EXPECT_THROW(calc.Calc(), ECalcError);
    quantity = 2;
    EXPECT_DOUBLE_EQ(5, calc.Calc());
    EXPECT_THROW(calc.DefineVariable("9bad", &price), ECalcError);
}

// Hostile formulas end with a value or an ECalcError, never a crash or a hang.
TEST(CalcExpress, HostileFormulasEndCleanly) {
    std::vector<std::string> formulas = {
        std::string(20000, '(') + "1" + std::string(20000, ')'),
        std::string(20000, '('),
        std::string(20000, ')'),
        "1" + std::string(5000, '+'),
        [] {
            std::string s = "1";
            for (int i = 0; i < 5000; ++i) s += "+1";
            return s;
        }(),
        "sin(" + std::string(3000, '(') + ")",
        "min(,)", "max()", "sum(1,,2)", "1?2:3", "1?:", "?", ":", "\"", "\"\"\"", "$", "#", "1e", "e1",
        std::string(100000, '9'), "-" + std::string(400, '9'), "_pi*_e", "a=1", "1=1",
    };
    std::mt19937 engine(1234);
    const std::string alphabet = "0123456789+-*/^(),.?:<>=!&|\" eEaxsin_";
    for (int i = 0; i < 400; ++i) {
        std::string s;
        const int length = static_cast<int>(engine() % 40);
        for (int k = 0; k < length; ++k) s += alphabet[engine() % alphabet.size()];
        formulas.push_back(s);
    }
    int values = 0, errors = 0;
    for (const std::string& f : formulas) {
        try {
            const double v = CalcFormula(f);
            EXPECT_TRUE(std::isfinite(v)) << f;
            ++values;
        } catch (const ECalcError&) {
            ++errors;
        }
    }
    EXPECT_GT(values, 0);
    EXPECT_GT(errors, 0);
}
