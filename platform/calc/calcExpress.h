// The formula evaluator: arithmetic over numbers, parentheses, the usual operators (+ - * / ^),
// comparisons and the common functions (sin, sqrt, abs, min, max, ...), with named variables bound
// to numbers that the caller owns. A formula is parsed once when it is set; calculating it again
// after its variables changed does not parse it again.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace fw {

// A formula that cannot be parsed or evaluated (the message says why).
class ECalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCalcExpress {
public:
    TCalcExpress();
    ~TCalcExpress();
    TCalcExpress(const TCalcExpress&) = delete;
    TCalcExpress& operator=(const TCalcExpress&) = delete;

    // Binds a variable name (letters, digits and "_", not starting with a digit) to a number the
    // caller keeps alive while the evaluator is used.
    void DefineVariable(const std::string& name, double* value);
    // Sets the formula text; it is parsed on the first Calc.
    void SetFormula(const std::string& formula);
    const std::string& Formula() const { return formula_; }
    // The formula's value. Raises ECalcError for a formula that cannot be parsed, for a text that
    // holds more than one expression, and for a result that is not a finite number (a division by
    // zero among others).
    double Calc();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string formula_;
    // The parser is not used again after it failed on the formula (it is left in a state that
    // must not be evaluated): later calls raise the same message.
    bool failed_ = false;
    std::string failure_;
};

// The most characters a formula text may have; a longer one cannot be parsed.
extern const size_t CalcMaxFormulaLength;

// The value of the formula text in a fresh evaluator without variables; raises as Calc does.
double CalcFormula(const std::string& formula);

} // namespace fw
