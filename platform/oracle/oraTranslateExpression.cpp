// Expressions: Oracle's functions and their engine forms, CAST, LISTAGG, concatenation, dates and
// divisions.
#include "platform/oracle/oraTranslator.h"

#include "platform/oracle/oraDecimal.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraFunctions.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <functional>

namespace fw::translator {

namespace {

// --- tables of the dialect ----------------------------------------------------------------------

// Oracle functions and their SQLite form; minArgs/maxArgs bound the arguments (-1: any number).
struct FunctionMap {
    const char* oracle;
    const char* sqlite;
    int minArgs;
    int maxArgs;
};

constexpr FunctionMap kFunctions[] = {
    {"NVL", "ora_nvl", 2, 2},
    {"NVL2", "ora_nvl2", 3, 3},
    {"DECODE", "ora_decode", 3, -1},
    {"COALESCE", "ora_coalesce", 1, -1},
    {"NULLIF", "ora_nullif", 2, 2},
    {"TO_DATE", "ora_to_date", 1, 2},
    {"TO_TIMESTAMP", "ora_to_timestamp", 1, 2},
    {"TO_CHAR", "ora_to_char", 1, 2},
    {"TO_NUMBER", "ora_to_number", 1, 1},
    {"RAWTOHEX", "ora_rawtohex", 1, 1},
    {"HEXTORAW", "ora_hextoraw", 1, 1},
    {"UPPER", "ora_upper", 1, 1},
    {"LOWER", "ora_lower", 1, 1},
    {"INITCAP", "ora_initcap", 1, 1},
    {"SUBSTR", "ora_substr", 2, 3},
    {"LENGTH", "ora_length", 1, 1},
    {"INSTR", "ora_instr", 2, 4},
    {"LTRIM", "ora_ltrim", 1, 2},
    {"RTRIM", "ora_rtrim", 1, 2},
    {"REPLACE", "ora_replace", 2, 3},
    {"LPAD", "ora_lpad", 2, 3},
    {"RPAD", "ora_rpad", 2, 3},
    {"CONCAT", "ora_concat", 2, 2},
    {"CHR", "ora_chr", 1, 1},
    {"ASCII", "ora_ascii", 1, 1},
    {"ABS", "ora_abs", 1, 1},
    {"POWER", "ora_power", 2, 2},
    {"ROUND", "ora_round", 1, 2},
    {"TRUNC", "ora_trunc", 1, 2},
    {"MOD", "ora_mod", 2, 2},
    {"CEIL", "ora_ceil", 1, 1},
    {"FLOOR", "ora_floor", 1, 1},
    {"SIGN", "ora_sign", 1, 1},
    {"GREATEST", "ora_greatest", 2, -1},
    {"LEAST", "ora_least", 2, -1},
    {"COUNT", "count", 1, 1},
    {"SUM", "ora_sum", 1, 1},
    {"AVG", "ora_avg", 1, 1},
    {"MIN", "min", 1, 1},
    {"MAX", "max", 1, 1},
    {"TRANSLATE", "ora_translate", 3, 3},
    {"TO_CLOB", "ora_to_char", 1, 1},
    {"SYS_GUID", "ora_sys_guid", 0, 0},
    {"ADD_MONTHS", "ora_add_months", 2, 2},
    {"MONTHS_BETWEEN", "ora_months_between", 2, 2},
    {"LAST_DAY", "ora_last_day", 1, 1},
    {"NEXT_DAY", "ora_next_day", 2, 2},
    {"REGEXP_LIKE", "ora_regexp_like", 2, 3},
    {"REGEXP_COUNT", "ora_regexp_count", 2, 4},
    {"REGEXP_SUBSTR", "ora_regexp_substr", 2, 6},
    {"REGEXP_INSTR", "ora_regexp_instr", 2, 7},
    {"REGEXP_REPLACE", "ora_regexp_replace", 2, 6},
    {"ROW_NUMBER", "row_number", 0, 0},
    {"RANK", "rank", 0, 0},
    {"DENSE_RANK", "dense_rank", 0, 0},
    {"LAG", "lag", 1, 3},
    {"LEAD", "lead", 1, 3},
};

} // namespace

// The right side of each "/" of the list goes through ora_divisor, which refuses a zero as Oracle
// does (the engine divides by zero into NULL). The side is what "/" binds: signs, then a value, a
// call, a parenthesis or a CASE ... END.
void CheckedDivisors(TOraTokens& L) {
    for (size_t i = 0; i < L.size(); ++i) {
        if (!L[i].IsOp("/")) continue;
        size_t j = i + 1;
        while (j < L.size() && (L[j].IsOp("-") || L[j].IsOp("+")))
            ++j;
        if (j >= L.size()) return;
        const TOraToken& t = L[j];
        if (t.Kind == TOraToken::Op) continue;
        const bool followed = j + 1 < L.size() && L[j + 1].Kind == TOraToken::Group;
        if (followed && IsOuterMark(L[j + 1])) continue; // the outer join reads the mark where it stands
        if (t.Is("CASE")) {
            int depth = 0;
            for (; j < L.size(); ++j) {
                if (L[j].Is("CASE")) ++depth;
                if (L[j].Is("END") && --depth == 0) break;
            }
            if (j >= L.size()) continue;
        } else if (t.Kind == TOraToken::Name && followed) {
            ++j;
        }
        ++j;
        TOraTokens side(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, L.begin() + static_cast<std::ptrdiff_t>(j));
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, L.begin() + static_cast<std::ptrdiff_t>(j));
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, {MakeName("ora_divisor", false), MakeGroup(std::move(side))});
        i += 2;
    }
}

// "x IS [NOT] JSON [STRICT | LAX] [WITHOUT UNIQUE KEYS]" as the engine's test of a JSON text; x is
// the value, call or parenthesis before IS. A NULL is neither, as in a CHECK Oracle lets it pass.
void JsonConditions(TOraTokens& L) {
    for (size_t i = 1; i < L.size(); ++i) {
        if (!L[i].Is("IS")) continue;
        size_t j = i + 1;
        const bool negated = j < L.size() && L[j].Is("NOT");
        if (negated) ++j;
        if (j >= L.size() || !L[j].Is("JSON")) continue;
        ++j;
        if (j < L.size() && (L[j].Is("STRICT") || L[j].Is("LAX"))) ++j;
        if (j + 2 < L.size() && L[j + 1].Is("UNIQUE") && L[j + 2].Is("KEYS")) {
            if (L[j].Is("WITH")) throw OraNotSupported("IS JSON WITH UNIQUE KEYS");
            if (L[j].Is("WITHOUT")) j += 3;
        }
        size_t from = i - 1;
        if (from > 0 && L[from].Kind == TOraToken::Group && L[from - 1].Kind == TOraToken::Name && !IsKeyword(L[from - 1]))
            --from;
        const TOraTokens value(L.begin() + static_cast<std::ptrdiff_t>(from), L.begin() + static_cast<std::ptrdiff_t>(i));
        TOraTokens text = value;
        text.insert(text.end(), {MakeName("AS", false), MakeName("TEXT", false)});
        TOraTokens test{MakeName("CASE", false), MakeName("WHEN", false)};
        test.insert(test.end(), value.begin(), value.end());
        test.insert(test.end(), {MakeName("IS", false), MakeName("NULL", false), MakeName("THEN", false),
                                 MakeName("NULL", false), MakeName("ELSE", false)});
        if (negated) test.push_back(MakeName("NOT", false));
        test.insert(test.end(), {MakeName("json_valid", false), MakeGroup({MakeName("CAST", false), MakeGroup(std::move(text))}),
                                 MakeName("END", false)});
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(from), L.begin() + static_cast<std::ptrdiff_t>(j));
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(from), MakeGroup(std::move(test)));
        i = from;
    }
}

namespace {

// Whether the name is of a function (as the translator writes it) whose answer is a text.
bool TextFunction(const TOraToken& t) {
    return IsOneOf(t, {"ora_substr", "ora_trim", "ora_ltrim", "ora_rtrim", "ora_upper", "ora_lower", "ora_initcap",
                       "ora_lpad", "ora_rpad", "ora_replace", "ora_translate", "ora_concat", "ora_chr", "ora_to_char",
                       "ora_regexp_substr", "ora_regexp_replace"});
}

// Whether the name is of a function (as the translator writes it) whose answer is a number.
bool NumberFunction(const TOraToken& t) {
    return IsOneOf(t, {"ora_length", "ora_instr", "ora_ascii", "ora_abs", "ora_power", "ora_extract", "ora_to_number",
                       "ora_mod", "ora_sign", "ora_ceil", "ora_floor", "ora_months_between", "ora_regexp_count",
                       "ora_regexp_instr", "ora_mul", "count"});
}

} // namespace

int Translator::DateKind(const TOraTokens& L, size_t at) const {
    const TOraToken& t = L[at];
    if (t.Kind != TOraToken::Name || IsKeyword(t)) return 0;
    const TOraToken* next = at + 1 < L.size() ? &L[at + 1] : nullptr;
    const bool call = next && next->Kind == TOraToken::Group && !IsOuterMark(*next);
    if (t.IsWord()) {
        if (next && next->Kind == TOraToken::String) return t.Is("DATE") ? 1 : t.Is("TIMESTAMP") ? 2 : 0;
        if (call) return IsOneOf(t, {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY"}) ? 1 : t.Is("TO_TIMESTAMP") ? 2 : 0;
        if (IsOneOf(t, {"SYSDATE", "CURRENT_DATE"})) return 1;
        if (IsOneOf(t, {"SYSTIMESTAMP", "CURRENT_TIMESTAMP"})) return 2;
    }
    if (call) return 0;
    // A column: of the table it names, or of the innermost level whose tables have it.
    const std::string column = t.Parts.back().Ident();
    const std::string table = t.Parts.size() >= 2 ? t.Parts[t.Parts.size() - 2].Ident() : std::string();
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        bool found = false, dates = true, timestamps = true;
        for (const ScopeTable& st : *scope) {
            if (!table.empty() && st.name != table) continue;
            auto c = st.dates.find(column);
            if (c == st.dates.end()) continue;
            found = true;
            dates = dates && c->second;
            timestamps = timestamps && st.timestamps.count(column);
        }
        if (found) return !dates ? 0 : timestamps ? 2 : 1;
    }
    return 0;
}

char Translator::ColumnKind(const TOraToken& t) const {
    if (t.Kind != TOraToken::Name || t.Parts.empty() || IsKeyword(t)) return 0;
    const std::string column = t.Parts.back().Ident();
    const std::string table = t.Parts.size() >= 2 ? t.Parts[t.Parts.size() - 2].Ident() : std::string();
    // Of the table it names, or of the innermost level whose tables have it.
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        bool found = false, texts = true, numbers = true;
        for (const ScopeTable& st : *scope) {
            if (!table.empty() && st.name != table) continue;
            if (!st.dates.count(column)) continue;
            found = true;
            texts = texts && st.texts.count(column);
            numbers = numbers && st.numbers.count(column);
        }
        if (found) return texts ? 't' : numbers ? 'n' : 0;
    }
    return 0;
}

void Translator::DateAsText(TOraTokens& operand) const {
    const int kind = DateOperandKind(operand, 0, operand.size());
    if (!kind) return;
    TOraTokens args = std::move(operand);
    args.insert(args.end(), {MakeOp(","), MakeName(kind == 2 ? "ora_timestamp_format" : "ora_date_format", false), MakeGroup({})});
    operand = {MakeName("ora_to_char", false), MakeGroup(std::move(args))};
}

bool Translator::ColumnIn(const TOraToken& t, std::set<std::string> ScopeTable::*which) const {
    if (t.Kind != TOraToken::Name || t.Parts.empty() || IsKeyword(t)) return false;
    const std::string column = t.Parts.back().Ident();
    const std::string table = t.Parts.size() >= 2 ? t.Parts[t.Parts.size() - 2].Ident() : std::string();
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        bool found = false, in = true;
        for (const ScopeTable& st : *scope) {
            if ((!table.empty() && st.name != table) || !st.dates.count(column)) continue;
            found = true;
            in = in && (st.*which).count(column);
        }
        if (found) return in;
    }
    return false;
}

bool Translator::CharColumn(const TOraToken& t) const {
    return ColumnKind(t) == 't' && ColumnIn(t, &ScopeTable::chars);
}

namespace {

// The first result of a parenthesis that holds CASE ... END (the form DECODE takes too): the
// tokens after its first THEN up to the WHEN, ELSE or END that ends them; false for any other.
bool FirstCaseResult(const TOraToken& group, TOraTokens& result) {
    const TOraTokens& k = group.Kids;
    if (group.Kind != TOraToken::Group || k.size() < 2 || !k.front().Is("CASE") || !k.back().Is("END")) return false;
    int depth = 0;
    size_t then = 0;
    for (size_t i = 1; i + 1 < k.size(); ++i) {
        if (k[i].Is("CASE")) ++depth;
        else if (k[i].Is("END")) --depth;
        else if (depth == 0 && !then && k[i].Is("THEN")) then = i + 1;
        else if (depth == 0 && then && (k[i].Is("WHEN") || k[i].Is("ELSE"))) {
            result.assign(k.begin() + static_cast<std::ptrdiff_t>(then), k.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    if (!then) return false;
    result.assign(k.begin() + static_cast<std::ptrdiff_t>(then), k.end() - 1);
    return true;
}

} // namespace

bool Translator::NumberOperand(const TOraTokens& L, size_t from, size_t to) const {
    bool value = false, expectValue = true;
    for (size_t k = from; k < to; ++k) {
        const TOraToken& t = L[k];
        if (t.Kind == TOraToken::Op && (t.Text == "+" || t.Text == "-" || t.Text == "*" || t.Text == "/")) {
            // A sign, or an operator between two values.
            if (expectValue && t.Text != "+" && t.Text != "-") return false;
            expectValue = true;
            continue;
        }
        if (!expectValue) return false;
        const bool call = k + 1 < to && L[k + 1].Kind == TOraToken::Group;
        TOraTokens result;
        if (t.Kind == TOraToken::Number || (!call && ColumnKind(t) == 'n') ||
            (t.Kind == TOraToken::Group && !IsOuterMark(t) && NumberOperand(t.Kids, 0, t.Kids.size())) ||
            (FirstCaseResult(t, result) && NumberOperand(result, 0, result.size()))) {
            value = true;
            expectValue = false;
            continue;
        }
        if (call && !IsOuterMark(L[k + 1]) && (NumberFunction(t) || TypedByArgument(L[k], L[k + 1], &Translator::NumberOperand))) {
            ++k;
            value = true;
            expectValue = false;
            continue;
        }
        return false;
    }
    return value && !expectValue;
}

bool Translator::TypedByArgument(const TOraToken& name, const TOraToken& args,
                                 bool (Translator::*test)(const TOraTokens&, size_t, size_t) const) const {
    // NVL, COALESCE, GREATEST and LEAST answer in the type of their first argument, NVL2 of its
    // second (DECODE is a CASE by now).
    const int at = IsOneOf(name, {"ora_nvl", "ora_coalesce", "coalesce", "ora_greatest", "ora_least"}) ? 0
                   : name.Is("ora_nvl2")                                                ? 1
                                                                                        : -1;
    if (at < 0) return false;
    const std::vector<TOraTokens> items = SplitCommas(args.Kids);
    if (static_cast<size_t>(at) >= items.size() || items[static_cast<size_t>(at)].empty()) return false;
    const TOraTokens& item = items[static_cast<size_t>(at)];
    return (this->*test)(item, 0, item.size());
}

namespace {

// Where an operand of a comparison ends: at a word of the statement (AND, THEN, FROM ...), a comma
// or a comparison.
bool ComparedOperandBoundary(const TOraTokens& L, size_t k) {
    return k >= L.size() || (L[k].Kind == TOraToken::Name && IsKeyword(L[k])) || L[k].IsOp(",") || IsComparison(L[k]);
}

// The end of the operand that begins at L[from], and the beginning of the one that ends before L[end].
size_t ComparedOperandEnd(const TOraTokens& L, size_t from) {
    size_t k = from;
    while (!ComparedOperandBoundary(L, k))
        ++k;
    return k;
}

size_t ComparedOperandBegin(const TOraTokens& L, size_t end) {
    size_t k = end;
    while (k > 0 && !ComparedOperandBoundary(L, k - 1))
        --k;
    return k;
}

} // namespace

void Translator::NumberComparisons(TOraTokens& L) {
    auto boundary = [&](size_t k) { return ComparedOperandBoundary(L, k); };
    auto operandEnd = [&](size_t from) { return ComparedOperandEnd(L, from); };
    // Where the text operand that begins at L[k] ends (npos when none does): a text column, a
    // text literal or the call of a text function, alone on its side (nothing binds it to its
    // neighbours but the comparison).
    auto textAt = [&](size_t k) -> size_t {
        if (k >= L.size() || !(k == 0 || boundary(k - 1))) return std::string::npos;
        const bool followed = k + 1 < L.size() && L[k + 1].Kind == TOraToken::Group;
        size_t end = std::string::npos;
        if ((ColumnKind(L[k]) == 't' && !followed) || L[k].Kind == TOraToken::String) end = k + 1;
        else if (followed && !IsOuterMark(L[k + 1]) && TextFunction(L[k])) end = k + 2;
        return end != std::string::npos && boundary(end) ? end : std::string::npos;
    };
    // Where the text operand that ends before L[end] begins, or npos.
    auto textBefore = [&](size_t end) -> size_t {
        for (const size_t n : {size_t(1), size_t(2)})
            if (end >= n && textAt(end - n) == end) return end - n;
        return std::string::npos;
    };
    auto wrap = [&](size_t from, size_t to) {
        TOraTokens operand(std::make_move_iterator(L.begin() + static_cast<std::ptrdiff_t>(from)),
                           std::make_move_iterator(L.begin() + static_cast<std::ptrdiff_t>(to)));
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(from), L.begin() + static_cast<std::ptrdiff_t>(to));
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(from), {MakeName("ora_to_number", false), MakeGroup(std::move(operand))});
    };
    for (size_t i = 0; i < L.size(); ++i) {
        if (IsComparison(L[i])) {
            const size_t left = textBefore(i), rightEnd = textAt(i + 1);
            // Two literals are both CHAR to Oracle: compared blank-padded.
            if (i > 0 && left == i - 1 && rightEnd == i + 2 && L[left].Kind == TOraToken::String && L[i + 1].Kind == TOraToken::String) {
                L.insert(L.begin() + static_cast<std::ptrdiff_t>(i), {MakeRaw("COLLATE"), MakeRaw(kOraPaddedCollation)});
                i += 3;
                continue;
            }
            // text op number
            if (left != std::string::npos && NumberOperand(L, i + 1, operandEnd(i + 1))) {
                wrap(left, i);
                i = left + 2;
                continue;
            }
            // number op text
            if (rightEnd != std::string::npos) {
                if (NumberOperand(L, ComparedOperandBegin(L, i), i)) wrap(i + 1, rightEnd);
            }
            continue;
        }
        const size_t end = textAt(i);
        if (end == std::string::npos) continue;
        size_t k = end;
        if (k < L.size() && L[k].Is("NOT")) ++k;
        if (k + 1 < L.size() && L[k].Is("IN") && L[k + 1].Kind == TOraToken::Group) {
            // text IN (numbers)
            const std::vector<TOraTokens> items = SplitCommas(L[k + 1].Kids);
            if (!items.empty() && std::all_of(items.begin(), items.end(), [&](const TOraTokens& item) {
                    return NumberOperand(item, 0, item.size());
                }))
                wrap(i, end);
        } else if (k < L.size() && L[k].Is("BETWEEN")) {
            // text BETWEEN low AND high, either a number
            const size_t low = k + 1, lowEnd = operandEnd(low);
            if (lowEnd < L.size() && L[lowEnd].Is("AND") &&
                (NumberOperand(L, low, lowEnd) || NumberOperand(L, lowEnd + 1, operandEnd(lowEnd + 1))))
                wrap(i, end);
        }
    }
}

namespace {

// Whether the token is a number literal that neither a whole number of 64 bits nor a real holds
// exactly; its value, kept to the digits a number keeps, in text.
bool ManyDigitsLiteral(const TOraToken& t, std::string* value = nullptr) {
    if (t.Kind != TOraToken::Number) return false;
    orafunc::TOraDecimal d;
    int64_t whole = 0;
    if (!orafunc::OraReadDecimal(t.Text, d)) return false;
    if (d.WholeDigits() > orafunc::kOraNumberMaxPlaces) throw OraError(1426, "numeric overflow");
    if (d.Digits.size() <= 15 || orafunc::OraWholeDecimal(d, whole)) return false;
    const int excess = static_cast<int>(d.Digits.size()) - orafunc::kOraDecimalDigits;
    if (excess > 0) orafunc::OraRoundDecimal(d, d.Exponent + excess);
    if (value) *value = orafunc::OraDecimalText(d);
    return true;
}

} // namespace

bool Translator::ManyDigitsOperand(const TOraTokens& L, size_t from, size_t to) const {
    // A CASE answers in the type of its first result.
    TOraTokens result;
    if (to == from + 1 && FirstCaseResult(L[from], result)) return ManyDigitsOperand(result, 0, result.size());
    if (!NumberOperand(L, from, to)) return false;
    while (from < to && (L[from].IsOp("-") || L[from].IsOp("+")))
        ++from;
    // Of NVL and the like, the argument that gives the type.
    if (to - from == 2 && L[from].Kind == TOraToken::Name && !NumberFunction(L[from]))
        return TypedByArgument(L[from], L[from + 1], &Translator::ManyDigitsOperand);
    if (to - from != 1) return true; // a sum or product may have more digits than its terms
    const TOraToken& t = L[from];
    if (t.Kind == TOraToken::Number) return ManyDigitsLiteral(t);
    if (t.Kind == TOraToken::Group) return ManyDigitsOperand(t.Kids, 0, t.Kids.size());
    return t.Kind != TOraToken::Name || ColumnIn(t, &ScopeTable::manyDigits);
}

void Translator::NumberOrder(TOraTokens& L) {
    auto operandEnd = [&](size_t from) { return ComparedOperandEnd(L, from); };
    auto operandBegin = [&](size_t end) { return ComparedOperandBegin(L, end); };
    auto slice = [&](size_t from, size_t to) {
        return MakeGroup(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(from), L.begin() + static_cast<std::ptrdiff_t>(to)));
    };
    auto replace = [&](size_t from, size_t to, TOraTokens with) {
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(from), L.begin() + static_cast<std::ptrdiff_t>(to));
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(from), with.begin(), with.end());
    };
    auto lone = [&](size_t from, size_t to, TOraToken::TKind kind) { return to == from + 1 && L[from].Kind == kind; };
    // A call or a parenthesis: a value of any kind, a number kept as its text among them.
    auto anyValue = [&](size_t from, size_t to) {
        if (to == from + 1) return L[from].Kind == TOraToken::Group && !IsOuterMark(L[from]);
        return to == from + 2 && L[from].Kind == TOraToken::Name && !IsKeyword(L[from]) &&
               L[from + 1].Kind == TOraToken::Group && !IsOuterMark(L[from + 1]);
    };
    auto asNumber = [](TOraToken value) { return TOraTokens{MakeName("ora_to_number", false), MakeGroup({std::move(value)})}; };
    for (size_t i = 0; i < L.size(); ++i) {
        const TOraToken& t = L[i];
        // A parameter equal (or not) to such a number is read as a number, as the engine would not
        // read a text bound for it (the column has no affinity).
        if (t.IsOp("=") || t.IsOp("<>") || t.IsOp("!=")) {
            const size_t from = operandBegin(i), to = operandEnd(i + 1);
            if (lone(i + 1, to, TOraToken::Param) && ManyDigitsOperand(L, from, i)) {
                replace(i + 1, to, asNumber(L[i + 1]));
                i += 2;
            } else if (lone(from, i, TOraToken::Param) && ManyDigitsOperand(L, i + 1, to)) {
                replace(from, i, asNumber(L[from]));
                i += 1;
            }
            continue;
        }
        // number IN (...): texts among the values are read as numbers (ORA-01722 for one that is
        // none), and parameters where the number may have many digits.
        if (t.Is("IN") && i + 1 < L.size() && L[i + 1].Kind == TOraToken::Group && !L[i + 1].Kids.empty() &&
            !L[i + 1].Kids[0].Is("SELECT") && !L[i + 1].Kids[0].Is("WITH")) {
            const size_t valueEnd = i > 0 && L[i - 1].Is("NOT") ? i - 1 : i, from = operandBegin(valueEnd);
            if (from == valueEnd || !NumberOperand(L, from, valueEnd)) continue;
            const bool manyDigits = ManyDigitsOperand(L, from, valueEnd);
            std::vector<TOraTokens> items = SplitCommas(L[i + 1].Kids);
            for (TOraTokens& item : items)
                if (item.size() == 1 && (item[0].Kind == TOraToken::String || (manyDigits && item[0].Kind == TOraToken::Param)))
                    item = asNumber(item[0]);
            L[i + 1].Kids = JoinCommas(items);
            ++i;
            continue;
        }
        // a < b, a > b, a <= b, a >= b of numbers that may have many digits, or of a number and a
        // value that may be one (a call, a query): ora_ncmp(a, b) < 0 ...
        if (IsComparison(t)) {
            const size_t from = operandBegin(i), to = operandEnd(i + 1);
            if (from == i || to == i + 1) continue; // ANY, ALL, SOME or a missing operand
            if (!ManyDigitsOperand(L, from, i) && !ManyDigitsOperand(L, i + 1, to) &&
                !(NumberOperand(L, from, i) && anyValue(i + 1, to)) && !(anyValue(from, i) && NumberOperand(L, i + 1, to)))
                continue;
            const TOraToken op = t;
            TOraTokens args{slice(from, i), MakeOp(","), slice(i + 1, to)};
            replace(from, to, {MakeName("ora_ncmp", false), MakeGroup(std::move(args)), op, MakeRaw("0")});
            i = from + 3;
            continue;
        }
        // x [NOT] BETWEEN low AND high of such numbers: ora_nbetween(x, low, high)
        if (t.Is("BETWEEN")) {
            const bool negated = i > 0 && L[i - 1].Is("NOT");
            const size_t valueEnd = negated ? i - 1 : i, from = operandBegin(valueEnd);
            const size_t lowEnd = operandEnd(i + 1);
            if (from == valueEnd || lowEnd >= L.size() || !L[lowEnd].Is("AND") || lowEnd == i + 1) continue;
            const size_t to = operandEnd(lowEnd + 1);
            if (to == lowEnd + 1) continue;
            if (!ManyDigitsOperand(L, from, valueEnd) && !ManyDigitsOperand(L, i + 1, lowEnd) &&
                !ManyDigitsOperand(L, lowEnd + 1, to))
                continue;
            TOraTokens args{slice(from, valueEnd), MakeOp(","), slice(i + 1, lowEnd), MakeOp(","), slice(lowEnd + 1, to)};
            TOraTokens with;
            if (negated) with.push_back(MakeName("NOT", false));
            with.insert(with.end(), {MakeName("ora_nbetween", false), MakeGroup(std::move(args))});
            replace(from, to, with);
            i = from + with.size() - 1;
            continue;
        }
        // MIN and MAX of such numbers (not as window functions).
        if (t.Kind == TOraToken::Name && (t.Is("MIN") || t.Is("MAX")) && i + 1 < L.size() &&
            L[i + 1].Kind == TOraToken::Group && !(i + 2 < L.size() && L[i + 2].Is("OVER"))) {
            const TOraTokens& arg = L[i + 1].Kids;
            if (!arg.empty() && !arg[0].Is("DISTINCT") && !arg[0].Is("ALL") && ManyDigitsOperand(arg, 0, arg.size()))
                L[i] = MakeName(t.Is("MIN") ? "ora_min" : "ora_max", false);
            continue;
        }
    }
    // A literal of many digits is the text the database keeps of its number: it then equals that
    // number, and the number functions read it by its digits.
    std::function<void(TOraTokens&)> literals = [&](TOraTokens& list) {
        for (TOraToken& t : list) {
            std::string value;
            if (ManyDigitsLiteral(t, &value)) t = MakeString(value);
            else if (t.Kind == TOraToken::Group) literals(t.Kids);
        }
    };
    literals(L);
}

bool Translator::ScalarQuery(const TOraTokens& L, size_t i) const {
    const TOraTokens& q = L[i].Kids;
    if (q.empty() || !(q[0].Is("SELECT") || q[0].Is("WITH"))) return false;
    if (i == 0) return &L != statement_;
    if (IsOneOf(L[i - 1], {"IN", "EXISTS", "UNION", "MINUS", "INTERSECT", "EXCEPT", "ALL", "ANY", "SOME", "FROM", "JOIN", "AS"}) ||
        (L[i - 1].Kind == TOraToken::Name && !IsKeyword(L[i - 1])))
        return false;
    if (i + 1 < L.size() && IsOneOf(L[i + 1], {"UNION", "MINUS", "INTERSECT", "EXCEPT"})) return false;
    // One column: the list of the query's own SELECT has no comma and no "*".
    const size_t select = FindWord(q, 0, "SELECT");
    for (size_t k = select + 1; k < q.size() && !q[k].Is("FROM"); ++k)
        if (q[k].IsOp(",") || q[k].IsOp("*") || (q[k].Kind == TOraToken::Name && q[k].Parts.back().Text == "*")) return false;
    return select < q.size();
}

void Translator::NoteNextvals(const TOraTokens& L) {
    for (const TOraToken& t : L) {
        if (t.Kind == TOraToken::Group) NoteNextvals(t.Kids);
        if (t.Kind != TOraToken::Name || t.Parts.size() < 2 || t.Parts.back().Quoted || !SameText(t.Parts.back().Text, "NEXTVAL"))
            continue;
        TOraToken seq;
        seq.Kind = TOraToken::Name;
        seq.Parts.assign(t.Parts.begin(), t.Parts.end() - 1);
        try {
            nextvals_.insert(DbName(seq));
        } catch (const EDatabaseError&) {
            // named again where it is translated, and refused there
        }
    }
}

void Translator::ExprToken(TOraTokens& L, size_t& i, bool inSelectList) {
    TOraToken& t = L[i];
    if (t.Kind == TOraToken::Group) {
        Level(t.Kids);
        if (ScalarQuery(L, i)) {
            // A query as a value has one row at most: ORA-01427 for more (the engine would take the
            // first), NULL for none.
            TOraTokens single{MakeName("WITH", false), MakeName("ORA$SCALAR", true), MakeGroup({MakeName("v", false)}),
                              MakeName("AS", false), MakeGroup(std::move(t.Kids))};
            for (const char* w : {"SELECT", "ora_single_row"})
                single.push_back(MakeName(w, false));
            single.push_back(MakeGroup({MakeName("count", false), MakeGroup({MakeOp("*")}), MakeOp(","), MakeName("min", false),
                                        MakeGroup({MakeName("v", false)})}));
            single.push_back(MakeName("FROM", false));
            single.push_back(MakeGroup({MakeName("SELECT", false), MakeName("v", false), MakeName("FROM", false),
                                        MakeName("ORA$SCALAR", true), MakeName("LIMIT", false), MakeRaw("2")}));
            t.Kids = std::move(single);
        }
        return;
    }
    if (t.Kind != TOraToken::Name) return;
    if (t.IsWord() && i + 1 < L.size()) {
        const TOraToken& next = L[i + 1];
        // DATE 'YYYY-MM-DD' and TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF]'.
        if ((t.Is("DATE") || t.Is("TIMESTAMP")) && next.Kind == TOraToken::String) {
            const bool date = t.Is("DATE");
            const char* format = date ? "YYYY-MM-DD"
                                 : OraStringValue(next).find('.') == std::string::npos ? "YYYY-MM-DD HH24:MI:SS"
                                                                                        : "YYYY-MM-DD HH24:MI:SS.FF";
            TOraTokens args{next, MakeOp(","), MakeString(format), MakeOp(","), MakeRaw("1")};
            t = MakeName(date ? "ora_to_date" : "ora_to_timestamp", false);
            L[i + 1] = MakeGroup(std::move(args));
            ++i;
            return;
        }
        if (t.Is("INTERVAL") && next.Kind == TOraToken::String) throw OraNotSupported("INTERVAL literal");
        if (t.Is("CAST") && next.Kind == TOraToken::Group) {
            Cast(L, i);
            return;
        }
        if (IsOneOf(t, {"ANY", "SOME", "ALL"}) && next.Kind == TOraToken::Group && i > 0 && IsComparison(L[i - 1]))
            throw OraNotSupported(UpperCase(t.Parts[0].Text) + " comparison");
    }
    const bool call = i + 1 < L.size() && L[i + 1].Kind == TOraToken::Group && !IsKeyword(t) &&
                      !IsOuterMark(L[i + 1]);
    if (call) {
        if (t.Parts.size() != 1 || t.Parts[0].Quoted) throw OraNotSupported("function " + OraTokenText(t));
        const std::string fn = UpperCase(t.Parts[0].Text);
        TOraToken& args = L[i + 1];
        if (fn == "EMPTY_BLOB" || fn == "EMPTY_CLOB") {
            if (!args.Kids.empty()) throw OraNotSupported(fn + " with arguments");
            t = fn == "EMPTY_BLOB" ? MakeRaw("X''") : MakeString("");
            L.erase(L.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return;
        }
        if (fn == "LISTAGG") {
            Listagg(L, i);
            return;
        }
        if (fn == "COUNT" && args.Kids.size() == 1 && args.Kids[0].IsOp("*")) {
            ++i;
            return;
        }
        // TO_CHAR of a date or timestamp alone writes it by the session's format.
        if (fn == "TO_CHAR" && !args.Kids.empty() && SplitCommas(args.Kids).size() == 1) {
            const size_t last = args.Kids.size() - 1;
            const bool whole = last == 0 || (last == 1 && (args.Kids[1].Kind == TOraToken::Group ||
                                                           args.Kids[1].Kind == TOraToken::String));
            if (const int kind = whole ? DateKind(args.Kids, 0) : 0) {
                t = MakeName("ora_to_char", false);
                Level(args.Kids);
                args.Kids.push_back(MakeOp(","));
                args.Kids.push_back(MakeName(kind == 2 ? "ora_timestamp_format" : "ora_date_format", false));
                args.Kids.push_back(MakeGroup({}));
                ++i;
                return;
            }
        }
        if (fn == "TRIM" || fn == "EXTRACT") {
            // TRIM([LEADING | TRAILING | BOTH] [character] FROM text), TRIM(text);
            // EXTRACT(YEAR | MONTH | DAY | HOUR | MINUTE | SECOND FROM date).
            const size_t from = FindWord(args.Kids, 0, "FROM");
            TOraTokens head(args.Kids.begin(), args.Kids.begin() + static_cast<std::ptrdiff_t>(from < args.Kids.size() ? from : 0));
            TOraTokens value(from < args.Kids.size() ? args.Kids.begin() + static_cast<std::ptrdiff_t>(from) + 1 : args.Kids.begin(),
                             args.Kids.end());
            if (value.empty()) throw OraError(936, "missing expression");
            TOraTokens call;
            if (fn == "EXTRACT") {
                if (from >= args.Kids.size() || head.size() != 1 ||
                    !IsOneOf(head[0], {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"}))
                    throw OraNotSupported("EXTRACT other than YEAR, MONTH, DAY, HOUR, MINUTE or SECOND");
                // The time's fields are a TIMESTAMP's: a DATE has none to Oracle here.
                if (IsOneOf(head[0], {"HOUR", "MINUTE", "SECOND"})) {
                    const int kind = value.size() <= 2 ? DateKind(value, 0) : 0;
                    if (kind == 1) throw OraError(30076, "invalid extract field for extract source");
                    if (kind != 2) throw OraNotSupported("EXTRACT of a time field from a value not known to be a TIMESTAMP");
                }
                call = {MakeString(UpperCase(head[0].Parts[0].Text))};
            } else {
                if (from >= args.Kids.size() && SplitCommas(value).size() != 1) throw OraError(907, "missing right parenthesis");
                const char* where = "B";
                if (!head.empty() && IsOneOf(head[0], {"LEADING", "TRAILING", "BOTH"})) {
                    where = head[0].Is("LEADING") ? "L" : head[0].Is("TRAILING") ? "T" : "B";
                    head.erase(head.begin());
                }
                if (head.empty()) head = {MakeString(" ")};
                Level(head);
                call = {MakeString(where), MakeOp(",")};
                call.insert(call.end(), head.begin(), head.end());
            }
            Level(value);
            if (fn == "TRIM") DateAsText(value);
            call.push_back(MakeOp(","));
            call.insert(call.end(), value.begin(), value.end());
            t = MakeName(fn == "TRIM" ? "ora_trim" : "ora_extract", false);
            args.Kids = std::move(call);
            ++i;
            return;
        }
        for (const FunctionMap& f : kFunctions) {
            if (fn != f.oracle) continue;
            const int argc = static_cast<int>(SplitCommas(args.Kids).size());
            if (argc < f.minArgs || (f.maxArgs >= 0 && argc > f.maxArgs))
                throw OraNotSupported(fn + " with " + std::to_string(argc) + " arguments");
            if (!args.Kids.empty() && args.Kids[0].Is("DISTINCT") && std::string(f.sqlite) != "count")
                throw OraNotSupported(fn + "(DISTINCT ...)");
            // Of a CHAR column these answer a CHAR, which compares blank-padded.
            const bool padded = IsOneOf(t, {"UPPER", "LOWER", "INITCAP", "NVL"}) && !args.Kids.empty() &&
                                args.Kids[0].Kind == TOraToken::Name && (args.Kids.size() == 1 || args.Kids[1].IsOp(",")) &&
                                CharColumn(args.Kids[0]);
            t = MakeName(f.sqlite, false);
            Level(args.Kids);
            OneType(t, args.Kids);
            // COALESCE reads its arguments only up to the first that is not NULL, as the engine's
            // own does.
            if (t.Is("ora_coalesce") && SplitCommas(args.Kids).size() >= 2) t = MakeName("coalesce", false);
            if (t.Is("ora_decode")) {
                L[i] = MakeGroup(Decode(SplitCommas(args.Kids)));
                L.erase(L.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return;
            }
            // TO_CHAR and TO_CLOB of a date that a function or arithmetic answers write it by the
            // session's format.
            if (t.Is("ora_to_char") && SplitCommas(args.Kids).size() == 1)
                if (const int kind = DateOperandKind(args.Kids, 0, args.Kids.size()))
                    args.Kids.insert(args.Kids.end(),
                                     {MakeOp(","),
                                      MakeName(kind == 2 ? "ora_timestamp_format" : "ora_date_format", false),
                                      MakeGroup({})});
            // A date read by a text function is written by the session's format first.
            if (IsOneOf(t, {"ora_upper", "ora_lower", "ora_initcap", "ora_substr", "ora_length", "ora_instr",
                            "ora_ltrim", "ora_rtrim", "ora_replace", "ora_lpad", "ora_rpad", "ora_concat",
                            "ora_translate", "ora_ascii", "ora_regexp_like", "ora_regexp_count",
                            "ora_regexp_substr", "ora_regexp_instr", "ora_regexp_replace"})) {
                std::vector<TOraTokens> items = SplitCommas(args.Kids);
                for (size_t k = 0; k < items.size() && (k == 0 || fn == "CONCAT"); ++k)
                    DateAsText(items[k]);
                args.Kids = JoinCommas(items);
            }
            if (padded) {
                TOraTokens call{std::move(t), std::move(args), MakeRaw("COLLATE"), MakeRaw(kOraPaddedCollation)};
                L.erase(L.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                L[i] = MakeGroup(std::move(call));
                return;
            }
            ++i;
            // The analytic functions need their window.
            if (IsOneOf(L[i - 1], {"row_number", "rank", "dense_rank", "lag", "lead"}) && (i + 1 >= L.size() || !L[i + 1].Is("OVER")))
                throw OraError(30484, "missing OVER clause for this function");
            return;
        }
        throw OraNotSupported("function " + fn);
    }
    if (t.Parts.size() >= 2 && !t.Parts.back().Quoted &&
        (SameText(t.Parts.back().Text, "NEXTVAL") || SameText(t.Parts.back().Text, "CURRVAL"))) {
        const bool next = SameText(t.Parts.back().Text, "NEXTVAL");
        TOraToken seq;
        seq.Kind = TOraToken::Name;
        seq.Parts.assign(t.Parts.begin(), t.Parts.end() - 1);
        const std::string db = DbName(seq);
        TOraTokens args{MakeString(db)};
        // Every NEXTVAL of a sequence in a statement gives the row the same value, and so does a
        // CURRVAL beside them: each is numbered, and the value is drawn anew only when one of them
        // comes again (the next row).
        if (next || nextvals_.count(db)) {
            if (!statementNumber_) statementNumber_ = s_.NewStatementNumber();
            args.insert(args.end(), {MakeOp(","), MakeRaw(std::to_string(statementNumber_)), MakeOp(","),
                                     MakeRaw(std::to_string(++references_[db]))});
        }
        t = MakeName(next || nextvals_.count(db) ? "ora_nextval" : "ora_currval", false);
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, MakeGroup(std::move(args)));
        ++i;
        return;
    }
    if (t.Parts.size() == 3 && !call) {
        // OWNER.TABLE.COLUMN: the table is in the FROM list under its own name.
        t.Parts.erase(t.Parts.begin());
        return;
    }
    if (t.Parts.size() > 3) throw OraNotSupported("name " + OraTokenText(t));
    // A trigger's :NEW or :OLD value of a CHAR column (a value, not a column of the engine's)
    // compares blank-padded as the column does.
    if (!call && t.Parts.size() == 1 && t.Parts[0].Quoted && StartsStr("\x01", t.Parts[0].Text) && CharColumn(t)) {
        t = MakeGroup({t, MakeRaw("COLLATE"), MakeRaw(kOraPaddedCollation)});
        return;
    }
    // Columns are written as quoted names: some of Oracle's column names (DEFERRABLE) are words
    // of the engine's own. Quoted or not, the engine matches names ignoring case.
    if (!call && !IsKeyword(t) && (t.Parts.size() > 1 || t.Is("DEFERRABLE"))) {
        for (TOraNamePart& p : t.Parts) {
            if (p.Text == "*") continue;
            p.Text = p.Ident();
            p.Quoted = true;
        }
        return;
    }
    if (t.IsWord()) {
        const std::string w = UpperCase(t.Parts[0].Text);
        const char* fn = w == "SYSDATE" || w == "CURRENT_DATE"                ? "ora_sysdate"
                         : w == "SYSTIMESTAMP" || w == "CURRENT_TIMESTAMP" ? "ora_systimestamp"
                         : w == "USER"                                        ? "ora_user"
                                                                              : nullptr;
        if (fn) {
            t = MakeName(fn, false);
            L.insert(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, MakeGroup({}));
            ++i;
            return;
        }
        if (w == "ROWNUM" && inSelectList) {
            // A row's number is none of a group's: not in a query that groups its rows.
            size_t begin = i, end = i;
            while (begin > 0 && !IsOneOf(L[begin - 1], {"UNION", "MINUS", "EXCEPT", "INTERSECT"}))
                --begin;
            while (end < L.size() && !IsOneOf(L[end], {"UNION", "MINUS", "EXCEPT", "INTERSECT"}))
                ++end;
            for (size_t k = begin; k + 1 < end; ++k)
                if (L[k].Is("GROUP") && L[k + 1].Is("BY")) throw OraError(979, "not a GROUP BY expression");
            for (size_t k = begin; k + 1 < end && !L[k].Is("FROM"); ++k)
                if (IsOneOf(L[k], {"COUNT", "SUM", "AVG", "MIN", "MAX", "LISTAGG", "ora_listagg"}) &&
                    L[k + 1].Kind == TOraToken::Group && !(k + 2 < end && L[k + 2].Is("OVER")))
                    throw OraError(937, "not a single-group group function");
            // The row's number as the query hands it on, before any ORDER BY sorts it.
            t = MakeName("row_number", false);
            L.insert(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, {MakeGroup({}), MakeName("OVER", false), MakeGroup({})});
            i += 3;
            return;
        }
        if (w == "ROWNUM" || w == "ROWID" || w == "LEVEL" || w == "PRIOR") throw OraNotSupported(w);
        // A column alias of the select list reads in Oracle's upper case.
        if (inSelectList && !IsKeyword(t) && i > 0 && (i + 1 == L.size() || L[i + 1].IsOp(",") || L[i + 1].Is("FROM"))) {
            const TOraToken& prev = L[i - 1];
            const bool afterValue = (prev.Kind == TOraToken::Name && !IsKeyword(prev)) ||
                                    prev.Kind == TOraToken::Group || prev.Kind == TOraToken::String ||
                                    prev.Kind == TOraToken::Number || prev.Kind == TOraToken::Param;
            if (prev.Is("AS") || afterValue) t = MakeName(UpperCase(t.Parts[0].Text), true);
        }
    }
}

// a || b || c: Oracle reads NULL as the empty text there; a run of simple operands becomes one
// call that does the same (and refuses a text longer than a VARCHAR2).
void Translator::Concatenations(TOraTokens& L) {
    // A CASE ... END is one operand: the index of the END of the CASE at from, or of the CASE of
    // the END at from; npos when there is none.
    auto matching = [&](size_t from, bool forward) -> size_t {
        int depth = 0;
        for (size_t j = from; j < L.size(); forward ? ++j : --j) {
            if (L[j].Is(forward ? "CASE" : "END")) ++depth;
            else if (L[j].Is(forward ? "END" : "CASE") && --depth == 0) return j;
            if (!forward && j == 0) break;
        }
        return std::string::npos;
    };
    for (size_t i = 0; i < L.size(); ++i) {
        if (!L[i].IsOp("||")) continue;
        // The operand before: one token, a name with its argument group (and the window of an
        // analytic function, OVER (...)), or a CASE ... END.
        auto operandStart = [&](size_t end) -> size_t { // end: index of the operand's last token
            if (L[end].Is("END")) return matching(end, false);
            if (L[end].Kind == TOraToken::Group && end >= 3 && L[end - 1].Is("OVER") &&
                L[end - 2].Kind == TOraToken::Group && L[end - 3].Kind == TOraToken::Name && !IsKeyword(L[end - 3]))
                return end - 3;
            if (L[end].Kind == TOraToken::Group && end > 0 && L[end - 1].Kind == TOraToken::Name &&
                !IsKeyword(L[end - 1]))
                return end - 1;
            return end;
        };
        // A column marked "(+)" is left to the outer join.
        auto simple = [&](const TOraToken& t) {
            return (t.Kind == TOraToken::Name && (!IsKeyword(t) || t.Is("NULL"))) || t.Kind == TOraToken::String ||
                   t.Kind == TOraToken::Number || t.Kind == TOraToken::Param ||
                   (t.Kind == TOraToken::Group && !IsOuterMark(t));
        };
        if (i == 0 || !(simple(L[i - 1]) || L[i - 1].Is("END"))) continue;
        const size_t begin = operandStart(i - 1);
        if (begin == std::string::npos) continue;
        if (begin > 0 && L[begin - 1].Kind == TOraToken::Op && L[begin - 1].Text != "," && L[begin - 1].Text != "=" &&
            L[begin - 1].Text != "<>" && L[begin - 1].Text != "!=")
            continue; // part of a larger arithmetic: left alone
        std::vector<TOraTokens> operands{TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(begin),
                                                    L.begin() + static_cast<std::ptrdiff_t>(i))};
        size_t k = i;
        bool ok = true;
        while (k < L.size() && L[k].IsOp("||")) {
            if (k + 1 >= L.size() || !(simple(L[k + 1]) || L[k + 1].Is("CASE"))) {
                ok = false;
                break;
            }
            size_t e = k + 1;
            if (L[e].Is("CASE")) {
                e = matching(e, true);
                if (e == std::string::npos) {
                    ok = false;
                    break;
                }
            } else if (L[e].Kind == TOraToken::Name && e + 1 < L.size() && L[e + 1].Kind == TOraToken::Group) {
                if (IsOuterMark(L[e + 1])) {
                    ok = false;
                    break;
                }
                ++e;
                if (e + 2 < L.size() && L[e + 1].Is("OVER") && L[e + 2].Kind == TOraToken::Group) e += 2;
            }
            operands.emplace_back(L.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                  L.begin() + static_cast<std::ptrdiff_t>(e) + 1);
            k = e + 1;
        }
        if (!ok || (k < L.size() && L[k].Kind == TOraToken::Op && L[k].Text != "," && L[k].Text != "=" &&
                    L[k].Text != "<>" && L[k].Text != "!="))
            continue;
        for (TOraTokens& operand : operands)
            DateAsText(operand);
        TOraTokens call{MakeName("ora_concat", false), MakeGroup(JoinCommas(operands))};
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(begin), L.begin() + static_cast<std::ptrdiff_t>(k));
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(begin), call.begin(), call.end());
        i = begin + 1;
    }
}

void Translator::Cast(TOraTokens& L, size_t& i) {
    TOraTokens& kids = L[i + 1].Kids;
    size_t as = kids.size();
    for (size_t k = kids.size(); k-- > 1;)
        if (kids[k].Is("AS")) {
            as = k;
            break;
        }
    if (as >= kids.size() || as + 1 >= kids.size()) throw OraError(905, "missing keyword");
    TOraTokens value(kids.begin(), kids.begin() + static_cast<std::ptrdiff_t>(as));
    if (value[0].Is("MULTISET")) throw OraNotSupported("CAST(MULTISET ...)");
    int dateKind = DateKind(value, 0);
    const TOraToken& typeName = kids[as + 1];
    if (!typeName.IsWord()) throw OraNotSupported("CAST to " + OraTokenText(typeName));
    const std::string type = UpperCase(typeName.Parts[0].Text);
    // The numbers of the type's parenthesis (a length or a precision and scale).
    std::vector<std::string> sizes;
    size_t end = as + 2;
    if (end < kids.size() && kids[end].Kind == TOraToken::Group) {
        for (const TOraTokens& item : SplitCommas(kids[end].Kids)) {
            if (item.empty() || item[0].Kind != TOraToken::Number) throw OraError(1727, "numeric precision specifier is out of range (1 to 38)");
            sizes.push_back(item[0].Text);
        }
        ++end;
    }
    if (end < kids.size()) throw OraNotSupported("CAST to " + type + " " + OraTokenText(kids[end]));
    Level(value);
    if (!dateKind) dateKind = DateOperandKind(value, 0, value.size());
    auto expected = [&](const char* what) {
        return OraError(932, std::string("inconsistent datatypes: expected ") + what + " got " +
                                 (dateKind == 2 ? "TIMESTAMP" : "DATE"));
    };
    std::string fn;
    std::vector<std::string> extra;
    if (IsOneOf(typeName, {"NUMBER", "NUMERIC", "DECIMAL", "DEC", "INTEGER", "INT", "SMALLINT", "FLOAT", "REAL",
                           "BINARY_FLOAT", "BINARY_DOUBLE"})) {
        if (dateKind) throw expected("NUMBER");
        if (IsOneOf(typeName, {"INTEGER", "INT", "SMALLINT"})) {
            fn = "ora_number";
            extra = {"38", "0"};
        } else if (!sizes.empty() && IsOneOf(typeName, {"NUMBER", "NUMERIC", "DECIMAL", "DEC"})) {
            fn = "ora_number";
            extra = {sizes[0], sizes.size() > 1 ? sizes[1] : "0"};
        } else {
            fn = "ora_to_number";
        }
    } else if (IsOneOf(typeName, {"VARCHAR2", "VARCHAR", "NVARCHAR2", "CHAR", "NCHAR", "CLOB", "NCLOB"})) {
        const bool lob = IsOneOf(typeName, {"CLOB", "NCLOB"});
        if (!lob && sizes.empty() && !IsOneOf(typeName, {"CHAR", "NCHAR"})) throw OraError(906, "missing left parenthesis");
        fn = "ora_cast_text";
        extra = {lob ? "0" : sizes.empty() ? "1" : sizes[0], IsOneOf(typeName, {"CHAR", "NCHAR"}) ? "1" : "0"};
        // A date becomes text by the session's format.
        if (dateKind) {
            TOraTokens args = std::move(value);
            args.insert(args.end(), {MakeOp(","), MakeName(dateKind == 2 ? "ora_timestamp_format" : "ora_date_format", false),
                                     MakeGroup({})});
            value = {MakeName("ora_to_char", false), MakeGroup(std::move(args))};
        }
    } else if (type == "DATE") {
        fn = "ora_date";
    } else if (type == "TIMESTAMP") {
        fn = "ora_timestamp";
    } else if (type == "RAW") {
        if (dateKind) throw expected("BINARY");
        fn = "ora_raw";
    } else {
        throw OraNotSupported("CAST to " + type);
    }
    TOraTokens args = std::move(value);
    for (const std::string& e : extra) {
        args.push_back(MakeOp(","));
        args.push_back(MakeRaw(e));
    }
    if (IsOneOf(typeName, {"CHAR", "NCHAR"})) {
        // A CHAR value compares blank-padded.
        L[i] = MakeGroup({MakeName(fn, false), MakeGroup(std::move(args)), MakeRaw("COLLATE"), MakeRaw(kOraPaddedCollation)});
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return;
    }
    L[i] = MakeName(fn, false);
    L[i + 1] = MakeGroup(std::move(args));
    ++i;
}

void Translator::Listagg(TOraTokens& L, size_t& i) {
    std::vector<TOraTokens> args = SplitCommas(L[i + 1].Kids);
    if (args.empty() || args.size() > 2) throw OraError(909, "invalid number of arguments");
    for (const TOraTokens& a : args)
        if (a.empty()) throw OraError(936, "missing expression");
    if (args[0][0].Is("DISTINCT") || args[0][0].Is("ALL")) throw OraNotSupported("LISTAGG(DISTINCT ...)");
    if (args.back().size() > 1 && args.back()[1].Is("ON")) throw OraNotSupported("LISTAGG ... ON OVERFLOW");
    for (TOraTokens& a : args)
        Level(a);
    DateAsText(args[0]);
    if (args.size() < 2) args.push_back({MakeString("")});
    size_t end = i + 2;
    std::string order;
    if (end + 2 < L.size() && L[end].Is("WITHIN") && L[end + 1].Is("GROUP") && L[end + 2].Kind == TOraToken::Group) {
        TOraTokens& by = L[end + 2].Kids;
        if (by.size() < 3 || !by[0].Is("ORDER") || !by[1].Is("BY")) throw OraError(924, "missing BY keyword");
        // Each key: its direction and where its NULLs go, one letter ('a' ascending, NULLs last; 'A'
        // NULLs first; 'd' descending, NULLs first; 'D' NULLs last), then the key itself.
        for (TOraTokens& key : SplitCommas(TOraTokens(by.begin() + 2, by.end()))) {
            bool desc = false, nullsFirst = false, nullsGiven = false;
            if (key.size() > 2 && key[key.size() - 2].Is("NULLS")) {
                nullsGiven = true;
                nullsFirst = key.back().Is("FIRST");
                key.resize(key.size() - 2);
            }
            if (key.size() > 1 && (key.back().Is("ASC") || key.back().Is("DESC"))) {
                desc = key.back().Is("DESC");
                key.pop_back();
            }
            if (!nullsGiven) nullsFirst = desc;
            order += desc ? (nullsFirst ? 'd' : 'D') : (nullsFirst ? 'A' : 'a');
            Level(key);
            args.push_back(std::move(key));
        }
        end += 3;
    }
    if (end < L.size() && L[end].Is("OVER")) throw OraNotSupported("LISTAGG ... OVER");
    args.insert(args.begin() + 2, TOraTokens{MakeString(order)});
    L[i] = MakeName("ora_listagg", false);
    L[i + 1] = MakeGroup(JoinCommas(args));
    L.erase(L.begin() + static_cast<std::ptrdiff_t>(i) + 2, L.begin() + static_cast<std::ptrdiff_t>(end));
    ++i;
}

int Translator::DateOperandKind(const TOraTokens& L, size_t from, size_t to) const {
    if (to == from + 1 && L[from].Kind == TOraToken::Name && !IsKeyword(L[from])) return DateKind(L, from);
    if (to == from + 1 && L[from].Kind == TOraToken::Group && !IsOuterMark(L[from]) && !QueryGroup(L[from]))
        return DateOperandKind(L[from].Kids, 0, L[from].Kids.size());
    if (to > from + 2 && L[from].Is("CASE") && L[to - 1].Is("END")) {
        // A CASE whose results are dates.
        int depth = 0;
        for (size_t k = from; k < to; ++k) {
            if (L[k].Is("CASE")) ++depth;
            if (L[k].Is("END")) --depth;
            if (depth != 1 || !(L[k].Is("THEN") || L[k].Is("ELSE"))) continue;
            size_t end = k + 1;
            while (end < to && !IsOneOf(L[end], {"WHEN", "ELSE", "END", "CASE"}))
                ++end;
            if (const int kind = DateOperandKind(L, k + 1, end)) return kind;
        }
        return 0;
    }
    if (to > from + 2) {
        // A date (a column or a call) plus or minus a number of days is a DATE.
        for (size_t k = from + 1; k <= from + 2 && k + 1 < to; ++k)
            if ((L[k].IsOp("+") || L[k].IsOp("-")) && DateOperandKind(L, from, k) &&
                NumberOperand(L, k + 1, to))
                return 1;
        return 0;
    }
    if (to != from + 2 || !L[from].IsWord() || L[from + 1].Kind != TOraToken::Group ||
        IsOuterMark(L[from + 1]))
        return 0;
    if (IsOneOf(L[from],
                {"ora_to_date", "ora_sysdate", "ora_add_months", "ora_last_day", "ora_next_day", "ora_date"}))
        return 1;
    if (IsOneOf(L[from], {"ora_to_timestamp", "ora_systimestamp", "ora_timestamp"})) return 2;
    // What answers its first argument's type: a date's ROUND and TRUNC (a DATE), NVL, COALESCE,
    // GREATEST, LEAST, NULLIF, MIN and MAX.
    if (IsOneOf(L[from], {"ora_round", "ora_trunc", "ora_nvl", "ora_coalesce", "ora_greatest", "ora_least",
                          "ora_nullif", "min", "max"})) {
        const std::vector<TOraTokens> args = SplitCommas(L[from + 1].Kids);
        const int kind = args.empty() ? 0 : DateOperandKind(args[0], 0, args[0].size());
        return kind && IsOneOf(L[from], {"ora_round", "ora_trunc"}) ? 1 : kind;
    }
    const std::vector<TOraTokens> args = SplitCommas(L[from + 1].Kids);
    // NVL2 answers its second argument's type.
    if (L[from].Is("ora_nvl2") && args.size() == 3) return DateOperandKind(args[1], 0, args[1].size());
    // ora_add(date, sign, days ...): a date plus or minus numbers of days is a DATE.
    if (L[from].Is("ora_add") && args.size() >= 3 && DateOperandKind(args[0], 0, args[0].size())) {
        for (size_t k = 2; k < args.size(); k += 2)
            if (!NumberOperand(args[k], 0, args[k].size())) return 0;
        return 1;
    }
    return 0;
}

void Translator::DateComparisons(TOraTokens& L) {
    // Operands end as those of NumberComparisons do: at a word of the statement, a comma or a
    // comparison.
    auto boundary = [&](size_t k) {
        return k >= L.size() || (L[k].Kind == TOraToken::Name && IsKeyword(L[k])) || L[k].IsOp(",") ||
               IsComparison(L[k]);
    };
    auto operandEnd = [&](size_t from) {
        size_t k = from;
        while (!boundary(k))
            ++k;
        return k;
    };
    // Whether L[from .. to) is a text: a literal, a parameter, a text column or a text function's
    // answer.
    auto text = [&](const TOraTokens& T, size_t from, size_t to) {
        if (to == from + 1)
            return T[from].Kind == TOraToken::String || T[from].Kind == TOraToken::Param ||
                   ColumnKind(T[from]) == 't';
        return to == from + 2 && T[from + 1].Kind == TOraToken::Group && !IsOuterMark(T[from + 1]) &&
               TextFunction(T[from]);
    };
    auto wrap = [&](TOraTokens& T, size_t from, size_t to, int kind) {
        TOraTokens operand(std::make_move_iterator(T.begin() + static_cast<std::ptrdiff_t>(from)),
                           std::make_move_iterator(T.begin() + static_cast<std::ptrdiff_t>(to)));
        T.erase(T.begin() + static_cast<std::ptrdiff_t>(from), T.begin() + static_cast<std::ptrdiff_t>(to));
        T.insert(T.begin() + static_cast<std::ptrdiff_t>(from),
                 {MakeName(kind == 2 ? "ora_timestamp" : "ora_date", false), MakeGroup(std::move(operand))});
    };
    for (size_t i = 0; i < L.size(); ++i) {
        if (IsComparison(L[i])) {
            size_t from = i;
            while (from > 0 && !boundary(from - 1))
                --from;
            const size_t end = operandEnd(i + 1);
            if (const int kind = DateOperandKind(L, from, i); kind && text(L, i + 1, end)) {
                wrap(L, i + 1, end, kind);
            } else if (const int right = DateOperandKind(L, i + 1, end); right && text(L, from, i)) {
                wrap(L, from, i, right);
                i = from + 2;
            }
            continue;
        }
        if (i > 0 && !boundary(i - 1)) continue;
        const size_t end = operandEnd(i);
        const int kind = DateOperandKind(L, i, end);
        if (!kind) continue;
        size_t k = end;
        if (k < L.size() && L[k].Is("NOT")) ++k;
        if (k + 1 < L.size() && L[k].Is("IN") && L[k + 1].Kind == TOraToken::Group && !QueryGroup(L[k + 1])) {
            // date IN (texts)
            std::vector<TOraTokens> items = SplitCommas(L[k + 1].Kids);
            for (TOraTokens& item : items)
                if (text(item, 0, item.size())) wrap(item, 0, item.size(), kind);
            L[k + 1].Kids = JoinCommas(items);
        } else if (k < L.size() && L[k].Is("BETWEEN")) {
            // date BETWEEN low AND high
            const size_t low = k + 1, lowEnd = operandEnd(low);
            if (lowEnd >= L.size() || !L[lowEnd].Is("AND")) continue;
            const size_t high = lowEnd + 1, highEnd = operandEnd(high);
            if (text(L, high, highEnd)) wrap(L, high, highEnd, kind);
            if (text(L, low, lowEnd)) wrap(L, low, lowEnd, kind);
        }
    }
}

char Translator::ValueKind(const TOraTokens& E) const {
    if (E.size() == 1) {
        const TOraToken& t = E[0];
        if (t.Kind == TOraToken::Number) return 'n';
        if (t.Kind == TOraToken::String) return 't';
        if (t.Is("NULL")) return 'z';
        if (t.Kind == TOraToken::Group && !IsOuterMark(t) && !QueryGroup(t)) return ValueKind(t.Kids);
    }
    if (const int date = DateOperandKind(E, 0, E.size())) return date == 2 ? 'T' : 'd';
    if (E.size() == 1) return ColumnKind(E[0]);
    if (E.size() == 2 && E[1].Kind == TOraToken::Group && !IsOuterMark(E[1])) {
        if (TextFunction(E[0]) || E[0].Is("ora_text")) return 't';
        if (NumberFunction(E[0]) || E[0].Is("ora_mul")) return 'n';
    }
    return NumberOperand(E, 0, E.size()) ? 'n' : 0;
}

namespace {

// The name of a kind of value (Translator::ValueKind) in Oracle's messages.
std::string KindName(char kind) {
    return kind == 'n' ? "NUMBER" : kind == 't' ? "CHAR" : kind == 'T' ? "TIMESTAMP" : "DATE";
}

// Whether values of the two kinds are of one type: numbers, texts or dates (a DATE and a
// TIMESTAMP being both dates).
bool SameKind(char a, char b) {
    auto family = [](char k) { return k == 'T' ? 'd' : k; };
    return family(a) == family(b);
}

// A value's kind among values that must be of one type: first is the kind of the first that told
// one; another fails with ORA-00932.
void OneKind(char& first, char kind) {
    if (!kind || kind == 'z') return;
    if (!first) first = kind;
    else if (!SameKind(first, kind))
        throw OraError(932, "inconsistent datatypes: expected " + KindName(first) + " got " + KindName(kind));
}

} // namespace

void Translator::ConvertedTo(char kind, TOraTokens& value) const {
    const char have = ValueKind(value);
    if (!kind || kind == 'z' || have == 'z' || (have && SameKind(have, kind))) return;
    if (kind == 't' && (have == 'd' || have == 'T')) {
        DateAsText(value);
        return;
    }
    const char* fn = kind == 'n'   ? "ora_to_number"
                     : kind == 't' ? "ora_text"
                     : kind == 'T' ? "ora_timestamp"
                                   : "ora_date";
    TOraTokens call{MakeName(fn, false), MakeGroup(std::move(value))};
    value = std::move(call);
}

void Translator::OneType(const TOraToken& fn, TOraTokens& args) const {
    std::vector<TOraTokens> items = SplitCommas(args);
    if (fn.Is("ora_coalesce")) {
        // All of one type: Oracle converts none into another.
        char first = 0;
        for (const TOraTokens& item : items)
            OneKind(first, ValueKind(item));
        return;
    }
    if (fn.Is("ora_nullif") && items.size() == 2) {
        // Two numbers, or two values of one type.
        const char a = ValueKind(items[0]), b = ValueKind(items[1]);
        if (a && b && a != 'z' && b != 'z' && !SameKind(a, b))
            throw OraError(932, "inconsistent datatypes: expected " + KindName(a) + " got " + KindName(b));
        return;
    }
    if (fn.Is("ora_greatest") || fn.Is("ora_least")) {
        // After a date the others are dates (the function itself reads them after a number as
        // numbers, after a text as texts).
        const char first = ValueKind(items[0]);
        if (first != 'd' && first != 'T') return;
        for (size_t k = 1; k < items.size(); ++k)
            ConvertedTo(first, items[k]);
    } else if (fn.Is("ora_nvl") && items.size() == 2) {
        // NVL(expr1, expr2): expr2 in the type of expr1.
        ConvertedTo(ValueKind(items[0]), items[1]);
    } else if (fn.Is("ora_nvl2") && items.size() == 3) {
        // NVL2(expr1, expr2, expr3): expr3 in the type of expr2.
        ConvertedTo(ValueKind(items[1]), items[2]);
    } else if (fn.Is("ora_decode") && items.size() >= 3) {
        // The value and the search values in the type of the first search value: a date is
        // compared with a text as a text, texts with a date as dates (the function itself
        // compares numbers and texts so).
        const char value = ValueKind(items[0]), search = ValueKind(items[1]);
        if ((value == 'd' || value == 'T') && search == 't') DateAsText(items[0]);
        if (search == 'd' || search == 'T')
            for (size_t k = 3; k + 1 < items.size(); k += 2)
                ConvertedTo(search, items[k]);
        // The results of a DECODE whose first result is NULL are texts (the function itself
        // brings the others into the type of the first).
        if (ValueKind(items[2]) == 'z') {
            for (size_t k = 4; k < items.size(); k += 2)
                ConvertedTo('t', items[k]);
            if (items.size() % 2 == 0) ConvertedTo('t', items.back());
        }
    } else {
        return;
    }
    args = JoinCommas(items);
}

void Translator::CaseTypes(const TOraTokens& L) const {
    for (size_t c = 0; c < L.size(); ++c) {
        if (!L[c].Is("CASE")) continue;
        // The parts of this CASE (not of the ones within it), each after its word: 'C' the value
        // of a simple CASE, 'W' a comparison value or condition, 'T' a result, 'E' the ELSE result.
        std::vector<std::pair<char, TOraTokens>> parts;
        int depth = 0;
        for (size_t k = c; k < L.size(); ++k) {
            const TOraToken& t = L[k];
            if (t.Is("CASE") && depth++ == 0) {
                parts.push_back({'C', {}});
                continue;
            }
            if (t.Is("END") && --depth == 0) break;
            if (depth == 1 && IsOneOf(t, {"WHEN", "THEN", "ELSE"})) {
                parts.push_back({t.Is("WHEN") ? 'W' : t.Is("THEN") ? 'T' : 'E', {}});
                continue;
            }
            parts.back().second.push_back(t);
        }
        // The results are of one type, and so are the value of a simple CASE and what it is
        // compared with.
        auto oneType = [&](std::initializer_list<char> which) {
            char first = 0;
            for (const auto& [word, tokens] : parts)
                if (std::find(which.begin(), which.end(), word) != which.end() && !tokens.empty())
                    OneKind(first, ValueKind(tokens));
        };
        oneType({'T', 'E'});
        if (!parts.empty() && !parts[0].second.empty()) oneType({'C', 'W'});
    }
}

void Translator::LikeOperands(TOraTokens& L) const {
    auto boundary = [&](size_t k) {
        return k >= L.size() || (L[k].Kind == TOraToken::Name && IsKeyword(L[k])) || L[k].IsOp(",") ||
               IsComparison(L[k]);
    };
    // A date is written by the session's format, a number as Oracle's text of it.
    auto asText = [&](size_t from, size_t to) {
        TOraTokens operand(L.begin() + static_cast<std::ptrdiff_t>(from),
                           L.begin() + static_cast<std::ptrdiff_t>(to));
        const char kind = ValueKind(operand);
        if (kind != 'n' && kind != 'd' && kind != 'T') return to;
        ConvertedTo('t', operand);
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(from), L.begin() + static_cast<std::ptrdiff_t>(to));
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(from), operand.begin(), operand.end());
        return from + operand.size();
    };
    for (size_t i = 0; i < L.size(); ++i) {
        if (!L[i].Is("LIKE")) continue;
        size_t end = i + 1;
        while (!boundary(end))
            ++end;
        asText(i + 1, end);
        size_t from = i > 0 && L[i - 1].Is("NOT") ? i - 1 : i;
        const size_t at = from;
        while (from > 0 && !boundary(from - 1))
            --from;
        i += asText(from, at) - at;
    }
}

void Translator::SetOperationTypes(const TOraTokens& L) const {
    if (std::none_of(L.begin(), L.end(), [](const TOraToken& t) {
            return IsOneOf(t, {"UNION", "EXCEPT", "INTERSECT"});
        }))
        return;
    // The select lists of the members, each item's kind (ValueKind) by its place.
    std::vector<std::vector<char>> lists;
    bool inList = false;
    TOraTokens item;
    auto endItem = [&] {
        // Without its alias ("AS name" or a name after the value).
        if (item.size() > 1 && item.back().Kind == TOraToken::Name && !IsKeyword(item.back()) &&
            item[item.size() - 2].Kind != TOraToken::Op) {
            item.pop_back();
            if (item.size() > 1 && item.back().Is("AS")) item.pop_back();
        }
        if (!lists.empty()) lists.back().push_back(item.empty() ? 0 : ValueKind(item));
        item.clear();
    };
    for (size_t k = 0; k < L.size(); ++k) {
        const TOraToken& t = L[k];
        if (t.Is("SELECT")) {
            lists.emplace_back();
            inList = true;
            if (k + 1 < L.size() && IsOneOf(L[k + 1], {"DISTINCT", "UNIQUE", "ALL"})) ++k;
        } else if (inList && (t.Is("FROM") || t.Is("UNION") || t.Is("EXCEPT") || t.Is("INTERSECT"))) {
            endItem();
            inList = false;
        } else if (inList && t.IsOp(",")) {
            endItem();
        } else if (inList) {
            item.push_back(t);
        }
    }
    if (inList) endItem();
    if (lists.size() < 2) return;
    for (size_t place = 0; place < lists[0].size(); ++place) {
        char first = 0;
        for (const std::vector<char>& list : lists) {
            const char kind = place < list.size() ? list[place] : 0;
            if (!kind || kind == 'z') continue;
            if (!first)
                first = kind;
            else if (!SameKind(first, kind))
                throw OraError(1790, "expression must have same datatype as corresponding expression");
        }
    }
}

TOraTokens Translator::Decode(std::vector<TOraTokens> items) const {
    // CASE key(expr) WHEN key(search) THEN result ... [ELSE default] END: the engine reads the search
    // values and results only as far as it needs them, as Oracle does. key() brings a value into
    // the type of the first search value; the results are brought into the type of the first one
    // where the statement tells it, else by its value (ora_decode_as).
    const char kind = ValueKind(items[2]);
    auto key = [&](const TOraTokens& value) {
        TOraTokens args = value;
        args.push_back(MakeOp(","));
        args.insert(args.end(), items[1].begin(), items[1].end());
        return TOraTokens{MakeName("ora_decode_key", false), MakeGroup(std::move(args))};
    };
    auto result = [&](size_t k) {
        TOraTokens value = items[k];
        if (k == 2) return value;
        if (kind) {
            ConvertedTo(kind == 'z' ? 't' : kind, value);
            return value;
        }
        value.push_back(MakeOp(","));
        value.insert(value.end(), items[2].begin(), items[2].end());
        return TOraTokens{MakeName("ora_decode_as", false), MakeGroup(std::move(value))};
    };
    TOraTokens out{MakeName("CASE", false)};
    const TOraTokens head = key(items[0]);
    out.insert(out.end(), head.begin(), head.end());
    for (size_t k = 1; k + 1 < items.size(); k += 2) {
        out.push_back(MakeName("WHEN", false));
        const TOraTokens search = key(items[k]);
        out.insert(out.end(), search.begin(), search.end());
        out.push_back(MakeName("THEN", false));
        const TOraTokens value = result(k + 1);
        out.insert(out.end(), value.begin(), value.end());
    }
    if (items.size() % 2 == 0) {
        out.push_back(MakeName("ELSE", false));
        const TOraTokens value = result(items.size() - 1);
        out.insert(out.end(), value.begin(), value.end());
    }
    out.push_back(MakeName("END", false));
    return out;
}

} // namespace fw::translator
