#include "platform/calc/calcExpress.h"

#include <gtest/gtest.h>

#include <string>

using namespace fw;

// A formula that cannot be parsed raises on every calculation, never crashes on the second one.
TEST(CalcExpressRepeat, MalformedFormulaRaisesEveryTime) {
    for (const char* formula : {"1 +* (", "(1", "a +", "2 ** 3"}) {
        TCalcExpress calc;
        calc.SetFormula(formula);
        for (int i = 0; i < 3; ++i)
            EXPECT_THROW(calc.Calc(), ECalcError) << formula << " " << i;
        calc.SetFormula("1 + 2");
        EXPECT_EQ(3.0, calc.Calc()) << formula;
    }
}
