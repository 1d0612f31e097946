// The expression language of fill type 2 ("Random value using expression"), also used for list items
// and value-file fields that look like expressions.
//
// An expression is a sequence of elements; each element ends at an unescaped ")", "]" or "}" (or at
// the end of the text), and "^" splits elements too. Per element:
//   A(n)  exactly n characters of the class A        A{n}  0 to n characters (n < 1: 0 to |n|)
//   [x|y|z]  one alternative at random                [text]  the text
//   I(start,step,width)  row * step + start, padded with "0" to width (defaults 0, 1, 0; step 0
//                        counts as 1)
//   "name"  a value of the named generator of that name; an alternative "name" is that named
//           generator's expression expanded with row 0
// Classes: * (77 characters), A, a, L, N, C, c, V, v. "~)", "~]" and "~}" are literal closing brackets;
// text between double quotes keeps its brackets; "/*" ... "*/" sections are comments; a "<" ... ">"
// part at the start of an element is dropped. An element that fits no rule gives nothing.
//
// An expression is parsed once (TFWParsedExpression) and expanded per row without parsing again.
// A count that is no whole number makes the expansion raise; so do counts, widths and results beyond
// MaxExpressionResultLength characters, a counter outside the 64-bit range and named generators that
// refer to themselves.
#pragma once

#include "core/model/zNamedObject.h"
#include "platform/rtl/rtlRandom.h"
#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

// The most characters one expansion makes.
inline constexpr int64_t MaxExpressionResultLength = 1000000;
// The most named generators an expansion goes through, one inside the other.
inline constexpr int MaxNamedGeneratorNesting = 32;

class TFWExpressions;
class TFWNamedGenerator;
class TVORAttribute;

// The named generators an expression can refer to.
class TFWNamedGeneratorSource {
public:
    virtual ~TFWNamedGeneratorSource() = default;
    // Whether a named generator of that name exists (ignoring case).
    virtual bool HasNamedGenerator(const std::string& name) = 0;
    // One value of the named generator as text, made for no column and without data type; an
    // expression inside it is expanded by the expander.
    virtual std::string NamedGeneratorValue(const std::string& name, TFWExpressions& expander) = 0;
    // The named generator's expression.
    virtual std::string NamedGeneratorExpression(const std::string& name) = 0;
};

// The records of a value file, each split into its fields.
using TFWValueFileRecords = std::vector<std::vector<std::string>>;

// The named-generator library of the project (a list of TFWNamedGenerator, not owned). A value is
// made by the generator's fill type: a pick list ("Value from list") or a value file ("Value from
// file") gives one of its items, by the generator's list mode, an item that looks like an expression
// expanded; every other fill type through GenerateGeneratorValue. Each named generator keeps its
// state for the expander's life: one counter, so a sequence used inside expressions goes on counting
// from value to value, and its list's items or file's records with their cursor, split or read once.
// The library is looked up on every call, so it may be reloaded between calls; counters and lists
// start again after ResetCounters.
class TFWNamedGeneratorLibrary : public TFWNamedGeneratorSource {
public:
    explicit TFWNamedGeneratorLibrary(const TVORNamedObjectsList* library) : library_(library) {}
    void SetLibrary(const TVORNamedObjectsList* library) {
        library_ = library;
        ResetCounters();
    }
    void ResetCounters() { states_.clear(); }

    // The records of the value file a generator names (the run reads each file once and keeps it);
    // without it, or when it gives nil, a generator of value files gives nothing.
    std::function<const TFWValueFileRecords*(const std::string& fileName)> ValueFiles;

    bool HasNamedGenerator(const std::string& name) override;
    std::string NamedGeneratorValue(const std::string& name, TFWExpressions& expander) override;
    std::string NamedGeneratorExpression(const std::string& name) override;

    TFWNamedGenerator* Find(const std::string& name) const;

private:
    // What one named generator keeps between its values.
    struct TState {
        const TFWNamedGenerator* Generator = nullptr;
        std::string Counter;
        int Cursor = -1;
        bool Sequential = false;
        std::vector<std::string> Items;          // the pick list's lines
        const TFWValueFileRecords* Records = nullptr; // the value file's records
        int Field = 1;                           // the value file's field, from 1
        std::vector<int8_t> ItemIsExpression;    // per item or record: -1 not yet known, 0 no, 1 yes
    };
    TState& StateOf(const std::string& key, const TFWNamedGenerator& generator);
    std::string ItemValue(TState& state, size_t position, const std::string& text, TFWExpressions& expander);

    const TVORNamedObjectsList* library_;
    std::unordered_map<std::string, TState> states_; // by upper-cased name
};

// One element of a parsed expression.
struct TFWExpressionElement {
    enum class Kind { Nothing, Fail, Named, Alternatives, Counter, Characters };
    Kind kind = Kind::Nothing;
    // Fail: the message the expansion raises. Named: the named generator's name.
    std::string text;
    // Named: what the element gives when no named generator has that name (Nothing or Fail, with
    // its message in fallbackMessage).
    Kind fallback = Kind::Nothing;
    std::string fallbackMessage;
    // Alternatives: the texts, and per text the named generator it names in double quotes (empty
    // for a literal).
    std::vector<std::string> alternatives;
    std::vector<std::string> alternativeNames;
    // Counter: row * step + start, padded to width.
    int64_t start = 0, step = 1, width = 0;
    // Characters: the class, and the count (exact, or at most count when random).
    const char* characters = nullptr;
    int64_t classSize = 0;
    int64_t count = 0;
    bool randomCount = false;
};

// An expression split and read once.
class TFWParsedExpression {
public:
    // Removes the comments, trims and reads every element; never raises (an element that cannot be
    // read raises when it is expanded).
    explicit TFWParsedExpression(const std::string& expression);
    const std::vector<TFWExpressionElement>& Elements() const { return elements_; }

private:
    std::vector<TFWExpressionElement> elements_;
};

// Expands expressions, keeping the parsed form of every expression it has seen.
class TFWExpressions {
public:
    // named may be nil (then no text names a named generator).
    explicit TFWExpressions(TRandomSource& random, TFWNamedGeneratorSource* named = nullptr);

    // One text of the expression for the row (the column's counter, or the row count when
    // checking). Raises for an element that cannot be expanded.
    std::string Expand(const std::string& expression, int64_t row);
    // The same for a parsed expression.
    std::string Expand(const TFWParsedExpression& parsed, int64_t row);
    // The parsed form of the expression, parsed on first use and kept.
    const TFWParsedExpression& Parsed(const std::string& expression);
    // Forgets the parsed forms.
    void Clear() { parsed_.clear(); }

    TRandomSource& Random() { return *random_; }
    // The random source of the expansions from now on (kept by reference).
    void SetRandom(TRandomSource& random) { random_ = &random; }
    TFWNamedGeneratorSource* NamedGenerators() { return named_; }

private:
    void ExpandInto(const TFWParsedExpression& parsed, int64_t row, std::string& out);
    void AppendNamedValue(const std::string& name, std::string& out);
    void AppendNamedExpression(const std::string& name, std::string& out);
    void Enter(const std::string& name);

    TRandomSource* random_;
    TFWNamedGeneratorSource* named_;
    std::unordered_map<std::string, std::unique_ptr<TFWParsedExpression>> parsed_;
    std::vector<std::string> active_; // named generators being expanded, upper-cased
};

// The elements of the expression (no comments removed): closing brackets and "^" end elements,
// "~)", "~]" and "~}" are literal brackets, quoted text keeps its brackets; a trailing separator
// gives an empty last element.
void SplitExpression(const std::string& expression, TStringList& elements);

// True for "[...|...]", and for texts whose brackets "(" and ")" (or, without "(", "{" and "}") pair
// up in number and whose first bracket holds a whole number of digits.
bool LooksLikeExpression(const std::string& text);

// The check of a column's expression, reporting each problem at level 3 through report:
// "Expression may not be empty.", "Invalid character, \"^\", in expression.", "Invalid expression
// \"...\"." when an expansion raises, and "When testing expression \"%s\" 100 times none of the values
// generated fit in the field." when length (the column's length, 0 for none) is above 0, the
// expression holds no double quote and none of 100 values has at most length characters. rowCount is
// the table's number of rows to generate. True when nothing was reported.
bool CheckExpression(const std::string& expression, int64_t length, int64_t rowCount,
                     TFWExpressions& expander, const std::function<void(const std::string&)>& report);

// The check of a column's expression (CheckExpression) for a column whose generator (the column's
// Data) has fill type 2; every other column passes. The length is the column's data-type length read
// as a whole number, the row count its table's "ep_RowsToGenerate" (0 when unreadable).
bool CheckColumnExpression(TVORAttribute* column, TFWExpressions& expander,
                           const std::function<void(const std::string&)>& report);

} // namespace fw
