// Per-row cost of formulas and expressions: a formula parsed once with bound row values against the
// same formula rewritten with the row's values and parsed again for every row; an expression parsed
// once against one parsed again for every row. Prints the timings and the ratios.
#include "generator/values/zFWExpressions.h"
#include "generator/values/zFWFormulas.h"
#include "platform/calc/calcExpress.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of rounds in which both sides take turns at going first.
void Compare(const char* what, int rows, const std::function<void()>& baseline, const std::function<void()>& subject) {
    double baseBest = 1e300, subjectBest = 1e300;
    for (int round = 0; round < 3; ++round) {
        if (round % 2 == 0) {
            baseBest = std::min(baseBest, Seconds(baseline));
            subjectBest = std::min(subjectBest, Seconds(subject));
        } else {
            subjectBest = std::min(subjectBest, Seconds(subject));
            baseBest = std::min(baseBest, Seconds(baseline));
        }
    }
    std::printf("%s, %d rows\n", what, rows);
    std::printf("  parsed per row:  %.3f s\n", baseBest);
    std::printf("  parsed once:     %.3f s\n", subjectBest);
    std::printf("  ratio (parsed once / parsed per row throughput): %.2f\n", baseBest / subjectBest);
}

} // namespace

int main() {
    using namespace fw;
    const int rows = 50000;
    const std::vector<std::string> names = {"price", "qty", "total", "discounted"};
    const std::vector<std::string> formulas = {"", "", "\"price\"*\"qty\"", "\"total\"-\"total\"*0.05+1"};
    double sink = 0;

    Compare(
        "formulas", rows,
        [&] {
            std::vector<std::string> inlined = formulas;
            inlined[3] = "(" + formulas[2] + ")-(" + formulas[2] + ")*0.05+1";
            for (int r = 0; r < rows; ++r) {
                std::vector<std::string> work = inlined;
                SubstituteColumnValue("price", FloatToStr(1.5 + r % 100), work);
                SubstituteColumnValue("qty", IntToStr(r % 7), work);
                sink += EvaluateFormula(work[2]) + EvaluateFormula(work[3]);
            }
        },
        [&] {
            TFWTableFormulas table;
            table.Prepare(names, formulas);
            std::vector<TVariant> values(4);
            std::vector<double> results;
            for (int r = 0; r < rows; ++r) {
                values[0] = TVariant(1.5 + r % 100);
                values[1] = TVariant(int64_t(r % 7));
                table.Evaluate([&](int c) -> const TVariant& { return values[c]; }, results);
                sink += results[2] + results[3];
            }
        });

    TDefaultRandom random(42);
    const std::string expression = "[Mr|Mrs|Ms|Dr][ ]A(1)a(7)[-]I(1000,1,8)[-]N{4}";
    size_t length = 0;
    Compare(
        "expressions", rows,
        [&] {
            TFWExpressions expander(random);
            for (int r = 0; r < rows; ++r) length += expander.Expand(TFWParsedExpression(expression), r).size();
        },
        [&] {
            TFWExpressions expander(random);
            for (int r = 0; r < rows; ++r) length += expander.Expand(expression, r).size();
        });
    std::printf("(checksum %.0f %zu)\n", sink, length);
    return 0;
}
