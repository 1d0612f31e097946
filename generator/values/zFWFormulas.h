// Formulas of fill type 25: a column's value computed from other columns of the same row with an
// arithmetic formula in which columns are named in double quotes ("PRICE" * "QUANTITY").
//
// Per table the formulas are inlined once: a reference to a column that has a formula becomes that
// formula in parentheses (in column order). Each inlined formula is then parsed once, with every
// column it still names bound to a number that is set from the row's values before each row is
// computed; a NULL value counts as 0. Formulas are computed after every other column of the row.
#pragma once

#include "platform/calc/calcExpress.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlVariant.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class TVOREntity;

// The value of the formula text; raises when it cannot be evaluated (also for a division by zero
// and other results that are no finite number).
double EvaluateFormula(const std::string& text);

// In every non-empty formula, each occurrence of the column's name between double quotes (ignoring
// case) becomes the value text in parentheses.
void SubstituteColumnValue(const std::string& columnName, const std::string& valueText,
                           std::vector<std::string>& formulas);
void SubstituteColumnValue(const std::string& columnName, const std::string& valueText, TStringList& formulas);

// The check of a table's formulas. names are the table's columns in order, formulas each column's
// formula (empty for a column without one). Every reference to a column is replaced, in column
// order, by that column's formula in parentheses, or by 1 for a column without formula; a formula
// that then still names its own column is reported as "Circular formulas not allowed." and ends the
// check. Each formula is then computed as the rows compute it (TFWTableFormulas, every column
// counting 1): one whose text to compute is longer than the evaluator takes is reported as too long,
// one that cannot be computed as "Invalid formula: %s" with its substituted text. report receives the
// column's position and the message. True when nothing was reported.
bool CheckFormulas(const std::vector<std::string>& names, const std::vector<std::string>& formulas,
                   const std::function<void(int column, const std::string& message)>& report);

// The names of a table's columns in column order, and each column's formula: the FORMULA of its
// generator (the column's Data) when that has fill type 25, else the empty text.
void CollectTableFormulas(const TVOREntity* table, std::vector<std::string>& names, std::vector<std::string>& formulas);

// The formulas of the table being filled, parsed once.
class TFWTableFormulas {
public:
    TFWTableFormulas();
    ~TFWTableFormulas();
    TFWTableFormulas(const TFWTableFormulas&) = delete;
    TFWTableFormulas& operator=(const TFWTableFormulas&) = delete;

    // names are the table's columns in order, formulas each column's formula (empty for none).
    // Never raises: a formula that cannot be parsed raises when a row is computed.
    void Prepare(const std::vector<std::string>& names, const std::vector<std::string>& formulas);
    void Clear();

    bool HasFormulas() const { return !formulaColumns_.empty(); }
    // The positions of the columns that have a formula, in column order.
    const std::vector<int>& FormulaColumns() const { return formulaColumns_; }
    // The column's formula with the other formulas inlined; empty for a column without formula.
    const std::string& Formula(int column) const;

    // Computes each formula once with every column it names counting 1, and hands failed the
    // position of each formula column that cannot be computed, and whether its text to compute is
    // longer than the evaluator takes (else the evaluator refused it).
    void TryEach(const std::function<void(int column, bool tooLong)>& failed);

    // Computes every formula of the row. value(j) is the value of column j in this row (for a
    // column with a formula that is still named after inlining, its value of the previous row); all
    // values are read before any formula is computed. A text value is read as a number, or else as a
    // formula of its own. results receives one number per column (meaningful for the formula
    // columns). Raises "Invalid formula: <formula> (<reason>)" for the first formula that fails, and
    // "Invalid formula: the value of "<column>" is no number (<reason>)" for a value that is none.
    void Evaluate(const std::function<const TVariant&(int column)>& value, std::vector<double>& results);

private:
    struct Compiled;
    std::vector<std::string> names_;
    std::vector<std::string> inlined_;
    std::vector<int> formulaColumns_;
    std::vector<int> referenced_;  // columns named by some formula
    std::vector<double> slots_;    // one per column
    std::vector<std::unique_ptr<Compiled>> compiled_; // one per formula column
};

} // namespace fw
