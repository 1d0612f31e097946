#include "generator/values/zFWExpressions.h"

#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/text/zStringUtils.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/values/zFWGenerateValue.h"
#include "platform/rtl/rtlStrings.h"

#include <cstring>
#include <stdexcept>

namespace fw {

namespace {

// The parsed forms kept by one expander before it starts afresh.
constexpr size_t kMaxKeptExpressions = 4096;

struct CharacterClass {
    char letter;
    const char* characters;
};

const CharacterClass kClasses[] = {
    {'*', "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM0123456789\"',.:;@#$%&+-= "},
    {'A', "QWERTYUIOPASDFGHJKLZXCVBNM"},
    {'a', "qwertyuiopasdfghjklzxcvbnm"},
    {'L', "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM"},
    {'N', "0123456789"},
    {'C', "BCDFGHJKLMNPQRSTVXZWY"},
    {'c', "bcdfghjklmnpqrstvxzwy"},
    {'V', "AEIOU"},
    {'v', "aeiou"},
};

const char* ClassOf(char letter) {
    for (const CharacterClass& c : kClasses)
        if (c.letter == letter) return c.characters;
    return nullptr;
}

bool IsClosing(char c) {
    return c == ')' || c == ']' || c == '}';
}

std::vector<std::string> SplitElements(const std::string& text) {
    std::vector<std::string> elements;
    if (text.empty()) return elements;
    std::string current;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                current += c;
                ++i;
                continue;
            }
            // Quoted text keeps its brackets; "^" still separates.
            for (size_t k = i; k <= close; ++k) {
                if (text[k] == '^') {
                    elements.push_back(std::move(current));
                    current.clear();
                } else {
                    current += text[k];
                }
            }
            i = close + 1;
        } else if (c == '~' && i + 1 < n && IsClosing(text[i + 1])) {
            current += text[i + 1];
            i += 2;
        } else if (IsClosing(c) || c == '^') {
            elements.push_back(std::move(current));
            current.clear();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    elements.push_back(std::move(current));
    return elements;
}

bool IsQuotedName(const std::string& text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

std::string TooLargeMessage(const std::string& what, const std::string& element) {
    return what + " in expression element \"" + element + "\" is too large (at most " +
           IntToStr(MaxExpressionResultLength) + ").";
}

// Reads the count of a character element: the text after the first "(" or, without one, after the
// first "{". Sets kind to Nothing (no bracket), Fail (not a whole number, or too large) or Characters.
void ReadCharacters(const std::string& element, TFWExpressionElement& e) {
    size_t bracket = element.find('(');
    e.randomCount = false;
    if (bracket == std::string::npos) {
        bracket = element.find('{');
        e.randomCount = true;
    }
    if (bracket == std::string::npos) {
        e.kind = TFWExpressionElement::Kind::Nothing;
        return;
    }
    const std::string countText = element.substr(bracket + 1);
    int64_t n = 0;
    if (!TryStrToInt64(countText, n)) {
        e.kind = TFWExpressionElement::Kind::Fail;
        e.text = "'" + countText + "' is not a valid integer value";
        return;
    }
    if (n > MaxExpressionResultLength || n < -MaxExpressionResultLength) {
        e.kind = TFWExpressionElement::Kind::Fail;
        e.text = TooLargeMessage("Count " + countText, element);
        return;
    }
    if (e.randomCount && n < 1) n = n < 0 ? -n : 0;
    e.characters = ClassOf(element[0]);
    if (!e.characters || n <= 0) {
        e.kind = TFWExpressionElement::Kind::Nothing;
        return;
    }
    e.kind = TFWExpressionElement::Kind::Characters;
    e.classSize = static_cast<int64_t>(std::strlen(e.characters));
    e.count = n;
}

void ReadCounter(const std::string& element, TFWExpressionElement& e) {
    e.kind = TFWExpressionElement::Kind::Counter;
    TStringList parts;
    SplitString(element.substr(element.find('(') + 1), parts, ",");
    auto part = [&](int index, int64_t fallback) {
        int64_t value = fallback;
        if (index < parts.Count() && !TryStrToInt64(Trim(parts[index]), value)) value = fallback;
        return value;
    };
    e.start = part(0, 0);
    e.step = part(1, 1);
    if (e.step == 0) e.step = 1;
    e.width = part(2, 0);
    if (e.width > MaxExpressionResultLength) {
        e.kind = TFWExpressionElement::Kind::Fail;
        e.text = TooLargeMessage("Width " + IntToStr(e.width), element);
    }
}

TFWExpressionElement ReadElement(std::string element) {
    TFWExpressionElement e;
    if (!element.empty() && element[0] == '<' && element.find('>') != std::string::npos)
        element = RemoveTaggedSections("<", ">", element);
    if (element.empty()) return e;
    if (element[0] == '[') {
        e.kind = TFWExpressionElement::Kind::Alternatives;
        const std::string inner = element.substr(1);
        size_t from = 0;
        for (;;) {
            const size_t bar = inner.find('|', from);
            e.alternatives.push_back(inner.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        for (const std::string& a : e.alternatives)
            e.alternativeNames.push_back(IsQuotedName(a) ? a.substr(1, a.size() - 2) : std::string());
    } else if (element[0] == 'I' && element.find('(') != std::string::npos) {
        ReadCounter(element, e);
    } else {
        ReadCharacters(element, e);
    }
    if (IsQuotedName(element)) {
        // A named generator's name in double quotes; when there is no such generator the element is
        // read as above (its first character names no class).
        e.fallback = e.kind;
        e.fallbackMessage = e.kind == TFWExpressionElement::Kind::Fail ? e.text : std::string();
        e.kind = TFWExpressionElement::Kind::Named;
        e.text = element.substr(1, element.size() - 2);
    }
    return e;
}

[[noreturn]] void ThrowTooLong() {
    throw std::runtime_error("The value of the expression is longer than " + IntToStr(MaxExpressionResultLength) +
                             " characters.");
}

void CheckLength(const std::string& out) {
    if (static_cast<int64_t>(out.size()) > MaxExpressionResultLength) ThrowTooLong();
}

// The counter's text: row * step + start, padded on the left with "0" to width.
std::string CounterText(const TFWExpressionElement& e, int64_t row) {
    int64_t product = 0, value = 0;
    if (__builtin_mul_overflow(row, e.step, &product) || __builtin_add_overflow(product, e.start, &value))
        throw std::runtime_error("The counter of the expression is out of range in row " + IntToStr(row) + ".");
    std::string text = IntToStr(value);
    if (e.width > static_cast<int64_t>(text.size())) text.insert(0, static_cast<size_t>(e.width) - text.size(), '0');
    return text;
}

// Case-insensitive key of a named generator's name.
std::string NameKey(const std::string& name) {
    return AnsiUpperCase(name);
}

std::string ValueText(const TVariant& value) {
    if (value.IsNull() || value.IsEmpty()) return std::string();
    try {
        return value.AsString();
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace

// --- the named-generator library ----------------------------------------------------------------

TFWNamedGenerator* TFWNamedGeneratorLibrary::Find(const std::string& name) const {
    if (!library_) return nullptr;
    return dynamic_cast<TFWNamedGenerator*>(library_->FindByName(name));
}

bool TFWNamedGeneratorLibrary::HasNamedGenerator(const std::string& name) {
    return Find(name) != nullptr;
}

TFWNamedGeneratorLibrary::TState& TFWNamedGeneratorLibrary::StateOf(const std::string& key,
                                                                    const TFWNamedGenerator& generator) {
    TState& state = states_[key];
    if (state.Generator == &generator) return state;
    // First use (or the library was reloaded): the generator's list, file and counter, once. A file
    // that cannot be read raises, now and at every later value.
    TState fresh;
    fresh.Counter = TFWProject::InitialCounter(generator);
    fresh.Sequential = IsSequentialListMode(generator.ListSelectMode);
    if (generator.FillType == fillValueFromList) {
        TStringList lines;
        lines.SetText(generator.PickListItems);
        fresh.Items.assign(lines.begin(), lines.end());
        fresh.ItemIsExpression.assign(fresh.Items.size(), -1);
    } else if (generator.FillType == fillValueFromFile) {
        fresh.Records = ValueFiles ? ValueFiles(generator.ExternalFile) : nullptr;
        const std::string field = StringReplace(generator.ExternalFileField, "Field ", "", rfReplaceAll | rfIgnoreCase);
        fresh.Field = StrToIntDef(Trim(field), 1);
        if (fresh.Records) fresh.ItemIsExpression.assign(fresh.Records->size(), -1);
    }
    fresh.Generator = &generator;
    state = std::move(fresh);
    return state;
}

// An item that looks like an expression is expanded with the generator's counter, which then moves
// on; any other item is the value as it is.
std::string TFWNamedGeneratorLibrary::ItemValue(TState& state, size_t position, const std::string& text,
                                                TFWExpressions& expander) {
    int8_t& expression = state.ItemIsExpression[position];
    if (expression < 0) expression = !text.empty() && LooksLikeExpression(text) ? 1 : 0;
    if (expression == 0) return text;
    const int64_t row = StrToInt64Def(state.Counter, 0);
    AssignIntToStr(state.Counter, row + 1);
    return expander.Expand(text, row);
}

std::string TFWNamedGeneratorLibrary::NamedGeneratorValue(const std::string& name, TFWExpressions& expander) {
    TFWNamedGenerator* generator = Find(name);
    if (!generator) return std::string();
    TState& state = StateOf(NameKey(name), *generator);
    switch (generator->FillType) {
    case fillValueFromList: {
        const int count = static_cast<int>(state.Items.size());
        if (count == 0) return std::string();
        AdvanceListCursorInMode(state.Cursor, count, state.Sequential, expander.Random());
        const size_t at = static_cast<size_t>(state.Cursor);
        return ItemValue(state, at, state.Items[at], expander);
    }
    case fillValueFromFile: {
        const int count = state.Records ? static_cast<int>(state.Records->size()) : 0;
        if (count == 0) return std::string();
        AdvanceListCursorInMode(state.Cursor, count, state.Sequential, expander.Random());
        const size_t at = static_cast<size_t>(state.Cursor);
        const std::vector<std::string>& record = (*state.Records)[at];
        if (record.empty()) return std::string();
        if (state.Field < 1 || state.Field > static_cast<int>(record.size()))
            throw std::runtime_error("List index out of bounds (" + IntToStr(state.Field - 1) + ")");
        return ItemValue(state, at, record[static_cast<size_t>(state.Field - 1)], expander);
    }
    default:
        break;
    }
    const TFWExpressionExpander expand = [&expander](const std::string& expression, int64_t row) {
        return expander.Expand(expression, row);
    };
    return ValueText(GenerateGeneratorValue(*generator, nullptr, std::string(), state.Counter, nullptr, expand,
                                            expander.Random()));
}

std::string TFWNamedGeneratorLibrary::NamedGeneratorExpression(const std::string& name) {
    TFWNamedGenerator* generator = Find(name);
    return generator ? generator->Expression : std::string();
}

// --- parsing ------------------------------------------------------------------------------------

TFWParsedExpression::TFWParsedExpression(const std::string& expression) {
    const std::string text = Trim(RemoveTaggedSections("/*", "*/", expression));
    for (const std::string& element : SplitElements(text))
        elements_.push_back(ReadElement(element));
}

void SplitExpression(const std::string& expression, TStringList& elements) {
    elements.Clear();
    for (const std::string& element : SplitElements(expression))
        elements.Add(element);
}

bool LooksLikeExpression(const std::string& text) {
    if (!text.empty() && text.front() == '[' && text.back() == ']' && text.find('|') != std::string::npos) return true;
    auto pairedWithCount = [&](char open, char close) {
        if (CountOccurrences(text, std::string(1, open)) != CountOccurrences(text, std::string(1, close)))
            return false;
        const size_t first = text.find(open);
        const size_t next = text.find(close, first + 1);
        if (next == std::string::npos) return false;
        // An empty pair holds no count.
        return IsDigits(text.substr(first + 1, next - first - 1));
    };
    if (text.find('(') != std::string::npos) return pairedWithCount('(', ')');
    if (text.find('{') != std::string::npos) return pairedWithCount('{', '}');
    return false;
}

// --- expanding ----------------------------------------------------------------------------------

TFWExpressions::TFWExpressions(TRandomSource& random, TFWNamedGeneratorSource* named)
    : random_(&random), named_(named) {}

const TFWParsedExpression& TFWExpressions::Parsed(const std::string& expression) {
    auto found = parsed_.find(expression);
    if (found != parsed_.end()) return *found->second;
    // Start afresh only when no expansion is under way, so no parsed form in use is freed.
    if (parsed_.size() >= kMaxKeptExpressions && active_.empty()) parsed_.clear();
    return *parsed_.emplace(expression, std::make_unique<TFWParsedExpression>(expression)).first->second;
}

std::string TFWExpressions::Expand(const std::string& expression, int64_t row) {
    return Expand(Parsed(expression), row);
}

std::string TFWExpressions::Expand(const TFWParsedExpression& parsed, int64_t row) {
    std::string out;
    ExpandInto(parsed, row, out);
    return out;
}

void TFWExpressions::Enter(const std::string& name) {
    const std::string key = NameKey(name);
    for (const std::string& active : active_)
        if (active == key) throw std::runtime_error("Named generator \"" + name + "\" refers to itself.");
    if (static_cast<int>(active_.size()) >= MaxNamedGeneratorNesting)
        throw std::runtime_error("Named generators are nested more than " + IntToStr(MaxNamedGeneratorNesting) +
                                 " deep in the expression.");
    active_.push_back(key);
}

namespace {

// Leaves a named generator when the scope ends, also by an exception.
class ActiveName {
public:
    explicit ActiveName(std::vector<std::string>& active) : active_(active) {}
    ~ActiveName() { active_.pop_back(); }
    ActiveName(const ActiveName&) = delete;
    ActiveName& operator=(const ActiveName&) = delete;

private:
    std::vector<std::string>& active_;
};

} // namespace

void TFWExpressions::AppendNamedValue(const std::string& name, std::string& out) {
    Enter(name);
    ActiveName leave(active_);
    out += named_->NamedGeneratorValue(name, *this);
}

void TFWExpressions::AppendNamedExpression(const std::string& name, std::string& out) {
    Enter(name);
    ActiveName leave(active_);
    ExpandInto(Parsed(named_->NamedGeneratorExpression(name)), 0, out);
}

void TFWExpressions::ExpandInto(const TFWParsedExpression& parsed, int64_t row, std::string& out) {
    using Kind = TFWExpressionElement::Kind;
    for (const TFWExpressionElement& e : parsed.Elements()) {
        Kind kind = e.kind;
        const std::string* message = &e.text;
        if (kind == Kind::Named) {
            if (named_ && named_->HasNamedGenerator(e.text)) {
                AppendNamedValue(e.text, out);
                CheckLength(out);
                continue;
            }
            kind = e.fallback;
            message = &e.fallbackMessage;
        }
        switch (kind) {
        case Kind::Nothing:
        case Kind::Named:
            break;
        case Kind::Fail:
            throw std::runtime_error(*message);
        case Kind::Alternatives: {
            const size_t count = e.alternatives.size();
            const size_t chosen = count > 1 ? static_cast<size_t>(random_->Below(static_cast<int64_t>(count))) : 0;
            const std::string& name = e.alternativeNames[chosen];
            if (!name.empty() && named_ && named_->HasNamedGenerator(name))
                AppendNamedExpression(name, out);
            else
                out += e.alternatives[chosen];
            break;
        }
        case Kind::Counter:
            out += CounterText(e, row);
            break;
        case Kind::Characters:
        {
            const int64_t n = e.randomCount ? random_->Below(e.count + 1) : e.count;
            if (static_cast<int64_t>(out.size()) + n > MaxExpressionResultLength) ThrowTooLong();
            for (int64_t k = 0; k < n; ++k) out += e.characters[random_->Below(e.classSize)];
            break;
        }
        }
        CheckLength(out);
    }
}

// --- checking -----------------------------------------------------------------------------------

bool CheckExpression(const std::string& expression, int64_t length, int64_t rowCount,
                     TFWExpressions& expander, const std::function<void(const std::string&)>& report) {
    bool ok = true;
    auto fail = [&](const std::string& message) {
        ok = false;
        report(message);
    };
    const std::string text = Trim(RemoveTaggedSections("/*", "*/", expression));
    if (text.empty()) fail("Expression may not be empty.");
    if (text.find('^') != std::string::npos) fail("Invalid character, \"^\", in expression.");
    // Only a failing expansion makes the expression invalid: the reports are made outside, since a
    // report may raise (the console ends the run at the first error).
    bool expands = true, fits = true;
    try {
        expander.Expand(expression, rowCount);
        if (length > 0 && expression.find('"') == std::string::npos) {
            fits = false;
            int64_t row = rowCount;
            for (int attempt = 0; attempt < 100 && !fits; ++attempt) {
                fits = static_cast<int64_t>(expander.Expand(expression, row).size()) <= length;
                if (row > 0) --row;
            }
        }
    } catch (const std::exception&) {
        expands = false;
    }
    if (!expands)
        fail("Invalid expression \"" + text + "\".");
    else if (!fits)
        fail(Format("When testing expression \"%s\" 100 times none of the values generated fit in the field.",
                    {expression}));
    return ok;
}

bool CheckColumnExpression(TVORAttribute* column, TFWExpressions& expander,
                           const std::function<void(const std::string&)>& report) {
    const auto* generator = column ? dynamic_cast<const TFWGeneratorSettings*>(column->Data) : nullptr;
    if (!generator || generator->FillType != fillExpression) return true;
    const TVORDataType* type = column->GetDataType();
    const int64_t length = type ? TextToIntDef0(type->Length) : 0;
    const TVOREntity* table = column->GetTable();
    const int64_t rows = table ? TextToIntDef0(table->ExtendedProperties.GetValue("ep_RowsToGenerate")) : 0;
    return CheckExpression(generator->Expression, length, rows, expander, report);
}

} // namespace fw
