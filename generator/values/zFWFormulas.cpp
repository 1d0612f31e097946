#include "generator/values/zFWFormulas.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace fw {

namespace {

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// The message for a formula whose text to compute (the formulas it names put in, each column it
// names a variable) is longer than the evaluator takes.
std::string TooLongMessage() {
    return "Formula too long: more than " + IntToStr(static_cast<int64_t>(CalcMaxFormulaLength)) +
           " characters to compute once the formulas it names are put in and each column it names is a "
           "variable.";
}

// Putting formulas into each other stops at this length: a formula that grows past it is too long to
// compute whatever its columns become. A column named in double quotes becomes a variable of at
// least 9 characters, so the text to compute is at least 9 / (the longest name + 2) of the formula's
// length. Without the bound a chain of formulas that each name the next one twice would double in
// length at every step.
size_t MaxInlinedLength(const std::vector<std::string>& names) {
    size_t longest = 0;
    for (const std::string& name : names)
        longest = std::max(longest, name.size());
    return CalcMaxFormulaLength * std::max<size_t>(1, (longest + 2 + 8) / 9);
}

// Replaces "name" (ignoring case) in the formula by the replacement; false, with the formula left
// as it was, when the result would be longer than the limit.
bool ReplaceReference(std::string& formula, const std::string& name, const std::string& replacement,
                      size_t limit) {
    if (formula.empty()) return true;
    const std::string quoted = Quoted(name);
    const int count = [&] {
        int n = 0;
        const std::string folded = AnsiUpperCase(formula), pattern = AnsiUpperCase(quoted);
        for (size_t at = folded.find(pattern); at != std::string::npos; at = folded.find(pattern, at + pattern.size()))
            ++n;
        return n;
    }();
    if (count == 0) return true;
    const size_t grown = formula.size() + static_cast<size_t>(count) * replacement.size();
    if (grown > limit + static_cast<size_t>(count) * quoted.size()) return false;
    formula = StringReplace(formula, quoted, replacement, rfReplaceAll | rfIgnoreCase);
    return true;
}

// The number a value of the row counts as: NULL 0, numbers themselves, a text read as a number or
// else evaluated as a formula of its own (as if it stood in the formula in parentheses).
double NumberOf(const TVariant& value) {
    switch (value.Type()) {
    case TVarType::Null:
    case TVarType::Empty:
        return 0;
    case TVarType::Integer:
        return static_cast<double>(value.AsInteger());
    case TVarType::Float:
        return value.AsFloat();
    default:
        break;
    }
    std::string text;
    try {
        text = value.AsString();
    } catch (const std::exception&) {
        return 0;
    }
    double number = 0;
    if (TryStrToFloat(text, number)) return number;
    return CalcFormula("(" + text + ")");
}

} // namespace

double EvaluateFormula(const std::string& text) {
    return CalcFormula(text);
}

void SubstituteColumnValue(const std::string& columnName, const std::string& valueText,
                           std::vector<std::string>& formulas) {
    const std::string quoted = Quoted(columnName);
    for (std::string& formula : formulas)
        if (!formula.empty()) formula = StringReplace(formula, quoted, "(" + valueText + ")", rfReplaceAll | rfIgnoreCase);
}

void SubstituteColumnValue(const std::string& columnName, const std::string& valueText, TStringList& formulas) {
    const std::string quoted = Quoted(columnName);
    for (int i = 0; i < formulas.Count(); ++i)
        if (!formulas[i].empty())
            formulas.SetStrings(i, StringReplace(formulas[i], quoted, "(" + valueText + ")", rfReplaceAll | rfIgnoreCase));
}

bool CheckFormulas(const std::vector<std::string>& names, const std::vector<std::string>& formulas,
                   const std::function<void(int column, const std::string& message)>& report) {
    std::vector<std::string> f = formulas;
    f.resize(names.size());
    bool any = false;
    for (const std::string& formula : f) any = any || !formula.empty();
    if (!any) return true;

    const size_t limit = MaxInlinedLength(names);
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string replacement = f[k].empty() ? std::string("1") : "(" + f[k] + ")";
        for (size_t j = 0; j < f.size(); ++j) {
            if (!ReplaceReference(f[j], names[k], replacement, limit)) {
                report(static_cast<int>(j), TooLongMessage());
                return false;
            }
        }
    }
    for (size_t k = 0; k < names.size(); ++k) {
        if (AnsiUpperCase(f[k]).find(AnsiUpperCase(Quoted(names[k]))) != std::string::npos) {
            report(static_cast<int>(k), "Circular formulas not allowed.");
            return false;
        }
    }
    // Each formula is tried as the rows compute it, so that a formula passes only when its rows can.
    TFWTableFormulas table;
    table.Prepare(names, formulas);
    bool ok = true;
    table.TryEach([&](int k, bool tooLong) {
        ok = false;
        report(k, tooLong ? TooLongMessage() : Format("Invalid formula: %s", {f[static_cast<size_t>(k)]}));
    });
    return ok;
}

void CollectTableFormulas(const TVOREntity* table, std::vector<std::string>& names, std::vector<std::string>& formulas) {
    names.clear();
    formulas.clear();
    if (!table) return;
    for (TVORNamedObject* object : table->Attributes) {
        names.push_back(object->GetName());
        const auto* generator = dynamic_cast<const TFWGeneratorSettings*>(object->Data);
        formulas.push_back(generator && generator->FillType == fillFormula ? generator->Formula : std::string());
    }
}

// --- the formulas of a table --------------------------------------------------------------------

struct TFWTableFormulas::Compiled {
    TCalcExpress calc;
    std::string failure; // set when the formula could not be inlined
};

TFWTableFormulas::TFWTableFormulas() = default;
TFWTableFormulas::~TFWTableFormulas() = default;

void TFWTableFormulas::Clear() {
    names_.clear();
    inlined_.clear();
    formulaColumns_.clear();
    referenced_.clear();
    slots_.clear();
    compiled_.clear();
}

const std::string& TFWTableFormulas::Formula(int column) const {
    static const std::string none;
    return column >= 0 && column < static_cast<int>(inlined_.size()) ? inlined_[column] : none;
}

void TFWTableFormulas::Prepare(const std::vector<std::string>& names, const std::vector<std::string>& formulas) {
    Clear();
    const size_t n = names.size();
    names_ = names;
    inlined_ = formulas;
    inlined_.resize(n);
    std::vector<bool> tooLong(n, false);
    const size_t limit = MaxInlinedLength(names);
    for (size_t k = 0; k < n; ++k) {
        if (inlined_[k].empty()) continue;
        formulaColumns_.push_back(static_cast<int>(k));
        const std::string replacement = "(" + inlined_[k] + ")";
        for (size_t j = 0; j < n; ++j)
            if (!tooLong[j] && !ReplaceReference(inlined_[j], names[k], replacement, limit))
                tooLong[j] = true;
    }
    if (formulaColumns_.empty()) return;

    // Column names by their folded text, the first column of a name winning.
    std::unordered_map<std::string, int> byName;
    for (size_t j = 0; j < n; ++j) byName.emplace(AnsiUpperCase(names[j]), static_cast<int>(j));

    slots_.assign(n, 0.0);
    std::vector<bool> isReferenced(n, false);
    for (int k : formulaColumns_) {
        auto compiled = std::make_unique<Compiled>();
        if (tooLong[k]) {
            compiled->failure = TooLongMessage();
        } else {
            // Every remaining column reference becomes a variable bound to the column's number.
            const std::string& text = inlined_[k];
            std::string translated;
            std::vector<bool> bound(n, false);
            size_t i = 0;
            while (i < text.size()) {
                const size_t close = text[i] == '"' ? text.find('"', i + 1) : std::string::npos;
                if (close != std::string::npos) {
                    auto found = byName.find(AnsiUpperCase(text.substr(i + 1, close - i - 1)));
                    if (found != byName.end()) {
                        const int j = found->second;
                        const std::string variable = "_fwcol" + IntToStr(j);
                        if (!bound[j]) {
                            compiled->calc.DefineVariable(variable, &slots_[j]);
                            bound[j] = true;
                            isReferenced[j] = true;
                        }
                        translated += " " + variable + " ";
                        i = close + 1;
                        continue;
                    }
                }
                translated += text[i++];
            }
            if (translated.size() > CalcMaxFormulaLength)
                compiled->failure = TooLongMessage();
            else
                compiled->calc.SetFormula(translated);
        }
        compiled_.push_back(std::move(compiled));
    }
    for (size_t j = 0; j < n; ++j)
        if (isReferenced[j]) referenced_.push_back(static_cast<int>(j));
}

void TFWTableFormulas::TryEach(const std::function<void(int column, bool tooLong)>& failed) {
    std::fill(slots_.begin(), slots_.end(), 1.0);
    for (size_t current = 0; current < formulaColumns_.size(); ++current) {
        Compiled& compiled = *compiled_[current];
        if (!compiled.failure.empty()) {
            failed(formulaColumns_[current], true);
            continue;
        }
        try {
            compiled.calc.Calc();
        } catch (const std::exception&) {
            failed(formulaColumns_[current], false);
        }
    }
}

void TFWTableFormulas::Evaluate(const std::function<const TVariant&(int column)>& value, std::vector<double>& results) {
    results.assign(inlined_.size(), 0.0);
    if (formulaColumns_.empty()) return;
    for (int j : referenced_) {
        try {
            slots_[j] = NumberOf(value(j));
        } catch (const std::exception& e) {
            throw std::runtime_error("Invalid formula: the value of \"" + names_[j] + "\" is no number (" + e.what() + ")");
        }
    }
    size_t current = 0;
    try {
        for (; current < formulaColumns_.size(); ++current) {
            Compiled& compiled = *compiled_[current];
            if (!compiled.failure.empty()) throw std::runtime_error(compiled.failure);
            results[formulaColumns_[current]] = compiled.calc.Calc();
        }
    } catch (const std::exception& e) {
        const std::string& formula = current < formulaColumns_.size() ? inlined_[formulaColumns_[current]] : std::string();
        throw std::runtime_error("Invalid formula: " + formula + " (" + e.what() + ")");
    }
}

} // namespace fw
