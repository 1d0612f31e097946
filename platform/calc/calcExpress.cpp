#include "platform/calc/calcExpress.h"

#include <muParser.h>

#include <cmath>

namespace fw {

// The parser refuses a text of MaxLenExpression characters or more.
const size_t CalcMaxFormulaLength = static_cast<size_t>(mu::MaxLenExpression - 1);

struct TCalcExpress::Impl {
    mu::Parser parser;
};

TCalcExpress::TCalcExpress() : impl_(std::make_unique<Impl>()) {}

TCalcExpress::~TCalcExpress() = default;

void TCalcExpress::DefineVariable(const std::string& name, double* value) {
    try {
        impl_->parser.DefineVar(name, value);
    } catch (const mu::Parser::exception_type& e) {
        throw ECalcError(e.GetMsg());
    }
}

void TCalcExpress::SetFormula(const std::string& formula) {
    formula_ = formula;
    failed_ = false;
    failure_.clear();
    try {
        impl_->parser.SetExpr(formula);
    } catch (const mu::Parser::exception_type& e) {
        // Parsing is repeated by Calc, which reports the failure.
        (void)e;
    }
}

double TCalcExpress::Calc() {
    if (failed_) throw ECalcError(failure_);
    double result = 0;
    try {
        int count = 0;
        const double* results = impl_->parser.Eval(count);
        if (count != 1) throw ECalcError("The formula holds more than one expression.");
        result = results[0];
    } catch (const mu::Parser::exception_type& e) {
        failed_ = true;
        failure_ = e.GetMsg();
        throw ECalcError(failure_);
    }
    if (!std::isfinite(result)) throw ECalcError("The formula's result is not a finite number.");
    return result;
}

double CalcFormula(const std::string& formula) {
    TCalcExpress calc;
    calc.SetFormula(formula);
    return calc.Calc();
}

} // namespace fw
