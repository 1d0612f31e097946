// The words, operators and token helpers of the Oracle dialect that the translator reads.
#include "platform/oracle/oraTranslator.h"

#include "platform/oracle/oraErrors.h"
#include "platform/rtl/rtlStrings.h"

namespace fw::translator {

// Words that are followed by a parenthesis without being a function.
bool IsKeyword(const TOraToken& t) {
    static const char* const kWords[] = {
        "IN", "EXISTS", "AND", "OR", "NOT", "VALUES", "AS", "ON", "WHERE", "SELECT", "FROM", "THEN", "ELSE",
        "WHEN", "USING", "INTO", "SET", "BY", "IS", "LIKE", "BETWEEN", "ANY", "ALL", "SOME", "CASE", "END",
        "DISTINCT", "UNION", "MINUS", "INTERSECT", "EXCEPT", "RETURNING", "RETURN", "TABLE", "JOIN", "HAVING",
        "GROUP", "ORDER", "ESCAPE", "NULL", "PRIOR", "WITH", "OVER", "PARTITION", "ASC", "DESC", "NULLS",
        "CONNECT", "START", "FOR", "UPDATE", "DELETE", "INSERT", "LEFT", "RIGHT", "INNER", "OUTER", "FULL",
        "CROSS", "NATURAL", "CAST"};
    if (!t.IsWord()) return false;
    for (const char* w : kWords)
        if (SameText(t.Parts[0].Text, w)) return true;
    return false;
}

bool IsOneOf(const TOraToken& t, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (t.Is(w)) return true;
    return false;
}

TOraToken MakeName(const std::string& text, bool quoted) {
    TOraToken t;
    t.Kind = TOraToken::Name;
    t.Parts.push_back({text, quoted});
    return t;
}

TOraToken MakeOp(const std::string& op) {
    TOraToken t;
    t.Kind = TOraToken::Op;
    t.Text = op;
    return t;
}

TOraToken MakeString(const std::string& value) {
    TOraToken t;
    t.Kind = TOraToken::String;
    t.Text = OraLiteral(value);
    return t;
}

TOraToken MakeRaw(const std::string& text) { // a literal written as it is (X'', numbers)
    TOraToken t;
    t.Kind = TOraToken::Number;
    t.Text = text;
    return t;
}

TOraToken MakeGroup(TOraTokens kids) {
    TOraToken t;
    t.Kind = TOraToken::Group;
    t.Kids = std::move(kids);
    return t;
}

// The tokens split at top-level commas.
std::vector<TOraTokens> SplitCommas(const TOraTokens& list) {
    std::vector<TOraTokens> out(1);
    for (const TOraToken& t : list) {
        if (t.IsOp(",")) {
            out.emplace_back();
            continue;
        }
        out.back().push_back(t);
    }
    if (out.size() == 1 && out[0].empty()) out.clear();
    return out;
}

TOraTokens JoinCommas(const std::vector<TOraTokens>& items) {
    TOraTokens out;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k) out.push_back(MakeOp(","));
        out.insert(out.end(), items[k].begin(), items[k].end());
    }
    return out;
}

// "(+)" after a column of an outer-joined table.
bool IsOuterMark(const TOraToken& t) {
    return t.Kind == TOraToken::Group && t.Kids.size() == 1 && t.Kids[0].IsOp("+");
}

size_t FindWord(const TOraTokens& L, size_t from, const char* word) {
    for (size_t i = from; i < L.size(); ++i)
        if (L[i].Is(word)) return i;
    return L.size();
}

// The first token at or after from that is one of the words, or L.size().
size_t FindAny(const TOraTokens& L, size_t from, std::initializer_list<const char*> words) {
    for (size_t i = from; i < L.size(); ++i)
        if (IsOneOf(L[i], words)) return i;
    return L.size();
}

bool IsComparison(const TOraToken& t) {
    for (const char* op : {"=", "<>", "!=", "<", ">", "<=", ">="})
        if (t.IsOp(op)) return true;
    return false;
}

// The operators of Oracle's SQL that the translator writes on; anything else never reaches the
// engine, whose own operators and quoting forms differ.
void CheckOperator(TOraToken& t) {
    static const char* const kKnown[] = {"+", "-", "*", "/", "=", "<", ">", "<=", ">=", "<>", "!=", ",", ".", "||"};
    for (const char* op : kKnown)
        if (t.Text == op) return;
    if (t.Text == "^=") {
        t.Text = "<>";
        return;
    }
    if (t.Text == "@") throw OraNotSupported("database link");
    if (t.Text == "=>") throw OraNotSupported("named arguments (=>)");
    throw OraError(911, "invalid character");
}

} // namespace fw::translator
