#include "platform/oracle/oraArithmetic.h"

#include "platform/oracle/oraErrors.h"
#include "platform/rtl/rtlStrings.h"

#include <string>
#include <utility>
#include <vector>

namespace fw {

namespace {

// The most terms of one call: the engine takes at most 127 arguments.
constexpr size_t kTermsPerCall = 60;

TOraToken Word(const std::string& text, TOraToken::TKind kind) {
    TOraToken t;
    t.Kind = kind;
    if (kind == TOraToken::Name) t.Parts.push_back({text, false});
    else t.Text = text;
    return t;
}

TOraToken Group(TOraTokens kids) {
    TOraToken t;
    t.Kind = TOraToken::Group;
    t.Kids = std::move(kids);
    return t;
}

// A word of the engine's SQL as the translator writes it: an unquoted name, or a word it writes
// as it is (NULL, CASE ...); empty for any other token.
std::string WordOf(const TOraToken& t) {
    if (t.IsWord()) return UpperCase(t.Parts[0].Text);
    if (t.Kind == TOraToken::Number && !t.Text.empty() && ((t.Text[0] >= 'A' && t.Text[0] <= 'Z') || (t.Text[0] >= 'a' && t.Text[0] <= 'z')) &&
        !(t.Text.size() > 1 && t.Text[1] == '\''))
        return UpperCase(t.Text);
    return std::string();
}

// Words that never begin an operand.
bool IsClauseWord(const std::string& w) {
    static const char* const kWords[] = {
        "SELECT",    "FROM",   "WHERE",   "AND",      "OR",        "NOT",       "IN",       "IS",     "LIKE",
        "GLOB",      "BETWEEN", "ESCAPE", "WHEN",     "THEN",      "ELSE",      "END",      "AS",     "ON",
        "USING",     "JOIN",   "LEFT",    "RIGHT",    "INNER",     "OUTER",     "FULL",     "CROSS",  "NATURAL",
        "DISTINCT",  "ALL",    "ANY",     "SOME",     "UNION",     "EXCEPT",    "INTERSECT", "MINUS", "ORDER",
        "GROUP",     "BY",     "HAVING",  "ASC",      "DESC",      "NULLS",     "FIRST",    "LAST",   "OVER",
        "PARTITION", "WITH",   "VALUES",  "LIMIT",    "OFFSET",    "EXISTS",    "SET",      "INTO",   "RETURNING",
        "FOR",       "UPDATE", "DELETE",  "INSERT",   "WINDOW",    "FILTER",    "WITHIN",   "COLLATE", "ROWS",
        "RANGE",     "PRECEDING", "FOLLOWING", "UNBOUNDED", "CURRENT", "ROW", "PRIOR", "CONNECT", "START"};
    for (const char* k : kWords)
        if (w == k) return true;
    return false;
}

bool IsSign(const TOraToken& t) {
    return t.IsOp("+") || t.IsOp("-");
}

// The index of the END of the CASE at L[from], or npos.
size_t CaseEnd(const TOraTokens& L, size_t from) {
    int depth = 0;
    for (size_t j = from; j < L.size(); ++j) {
        const std::string w = WordOf(L[j]);
        if (w == "CASE") ++depth;
        else if (w == "END" && --depth == 0) return j;
    }
    return std::string::npos;
}

// The end of the operand that begins at L[at] (a value, a parameter, a parenthesis, a column, a
// call with its window, a CASE ... END), or npos when none begins there.
size_t OperandEnd(const TOraTokens& L, size_t at) {
    if (at >= L.size()) return std::string::npos;
    const TOraToken& t = L[at];
    const std::string w = WordOf(t);
    if (w == "CASE") {
        const size_t end = CaseEnd(L, at);
        return end == std::string::npos ? end : end + 1;
    }
    if (w == "NULL") return at + 1;
    if (!w.empty() && IsClauseWord(w)) return std::string::npos;
    switch (t.Kind) {
    case TOraToken::Number:
    case TOraToken::String:
    case TOraToken::Param:
    case TOraToken::Group:
        return at + 1;
    case TOraToken::Name: {
        size_t end = at + 1;
        if (end < L.size() && L[end].Kind == TOraToken::Group) {
            ++end;
            if (end + 1 < L.size() && WordOf(L[end]) == "OVER" && L[end + 1].Kind == TOraToken::Group) end += 2;
        }
        return end;
    }
    default:
        return std::string::npos;
    }
}

// ora_add(0, -1, x): the minus before an operand that is no number (a date has none).
TOraTokens Negated(TOraTokens operand) {
    TOraTokens args{Word("0", TOraToken::Number), Word(",", TOraToken::Op), Word("-1", TOraToken::Number),
                    Word(",", TOraToken::Op)};
    args.insert(args.end(), std::make_move_iterator(operand.begin()), std::make_move_iterator(operand.end()));
    return TOraTokens{Word("ora_add", TOraToken::Name), Group(std::move(args))};
}

struct Term {
    TOraTokens tokens;
    int kind = 0;          // what dateKind says of a term of one operand
    bool negated = false;  // it is written as a call (of a minus, or of * and /)
};

class Rewriter {
public:
    explicit Rewriter(const std::function<int(const TOraTokens&, size_t)>& dateKind) : dateKind_(dateKind) {}

    // The parentheses within L first (a query's own level has done its own already: they are left
    // as they are), then what stands between the words of each CASE ... END, then L's operators.
    void Rewrite(TOraTokens& L, bool deep) {
        if (deep)
            for (TOraToken& t : L)
                if (t.Kind == TOraToken::Group) Rewrite(t.Kids, true);
        for (size_t i = 0; i < L.size(); ++i) {
            if (WordOf(L[i]) != "CASE") continue;
            const size_t end = CaseEnd(L, i);
            if (end == std::string::npos) return;
            TOraTokens inner(std::make_move_iterator(L.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                             std::make_move_iterator(L.begin() + static_cast<std::ptrdiff_t>(end)));
            Rewrite(inner, false);
            L.erase(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, L.begin() + static_cast<std::ptrdiff_t>(end));
            L.insert(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::make_move_iterator(inner.begin()),
                     std::make_move_iterator(inner.end()));
            i += inner.size() + 1;
        }
        for (size_t i = 0; i < L.size();) {
            const size_t next = Chain(L, i);
            i = next > i ? next : i + 1;
        }
    }

private:
    // The term at L[at]: factors joined by * and /, each after its signs. end: where it ends (npos
    // when no term begins there).
    bool ReadTerm(const TOraTokens& L, size_t at, size_t& end, Term& term) {
        size_t k = at;
        bool first = true;
        size_t factors = 0; // of the call being written
        while (true) {
            size_t b = k;
            int minus = 0;
            while (b < L.size() && IsSign(L[b])) {
                if (L[b].IsOp("-")) ++minus;
                ++b;
            }
            const size_t e = OperandEnd(L, b);
            if (e == std::string::npos) {
                if (first) return false;
                throw OraError(936, "missing expression");
            }
            TOraTokens factor(L.begin() + static_cast<std::ptrdiff_t>(b), L.begin() + static_cast<std::ptrdiff_t>(e));
            if (first) term.kind = minus == 0 ? KindOf(L, b) : 0;
            if (minus > 0 && !(e == b + 1 && L[b].Kind == TOraToken::Number && WordOf(L[b]).empty())) {
                for (int m = 0; m < minus; ++m)
                    factor = Negated(std::move(factor));
                term.negated = true;
            } else {
                // The signs stay as they are: before a number, or all of them "+".
                factor.insert(factor.begin(), L.begin() + static_cast<std::ptrdiff_t>(k), L.begin() + static_cast<std::ptrdiff_t>(b));
            }
            if (!first) {
                if (++factors == kTermsPerCall) {
                    term.tokens = TOraTokens{Word("ora_mul", TOraToken::Name), Group(std::move(term.tokens))};
                    factors = 0;
                }
                term.tokens.push_back(Word(",", TOraToken::Op));
                term.tokens.push_back(Word(L[k - 1].IsOp("*") ? "1" : "-1", TOraToken::Number));
                term.tokens.push_back(Word(",", TOraToken::Op));
            }
            term.tokens.insert(term.tokens.end(), std::make_move_iterator(factor.begin()), std::make_move_iterator(factor.end()));
            k = e;
            if (k < L.size() && (L[k].IsOp("*") || L[k].IsOp("/"))) {
                term.kind = 0;
                ++k;
                first = false;
                continue;
            }
            break;
        }
        // Factors joined by * and / are a call of ora_mul: ora_mul(a, 1, b, -1, c) is a * b / c.
        if (!first) {
            term.tokens = TOraTokens{Word("ora_mul", TOraToken::Name), Group(std::move(term.tokens))};
            term.negated = true;
        }
        end = k;
        return true;
    }

    int KindOf(const TOraTokens& L, size_t at) const {
        const TOraToken& t = L[at];
        if (t.IsWord() && at + 1 < L.size() && L[at + 1].Kind == TOraToken::Group) {
            const std::string fn = WordOf(t);
            if (fn == "ORA_SYSTIMESTAMP" || fn == "ORA_TO_TIMESTAMP" || fn == "ORA_TIMESTAMP") return 2;
            if (fn == "ORA_SYSDATE" || fn == "ORA_TO_DATE" || fn == "ORA_DATE" || fn == "ORA_ADD_MONTHS" ||
                fn == "ORA_LAST_DAY" || fn == "ORA_NEXT_DAY")
                return 1;
        }
        return dateKind_ ? dateKind_(L, at) : 0;
    }

    // The chain of terms joined by +, - and || that begins at L[at], written as calls when it has
    // a + or -; the index after it (at when no term begins there).
    size_t Chain(TOraTokens& L, size_t at) {
        size_t end = 0;
        Term first;
        if (!ReadTerm(L, at, end, first)) return at;
        struct Step {
            std::string op;
            Term term;
        };
        std::vector<Step> steps;
        bool arithmetic = first.negated, concatenated = false;
        while (end < L.size() && (L[end].IsOp("+") || L[end].IsOp("-") || L[end].IsOp("||"))) {
            Step s;
            s.op = L[end].Text;
            size_t next = 0;
            if (!ReadTerm(L, end + 1, next, s.term)) {
                if (s.op == "||") break;
                throw OraError(936, "missing expression");
            }
            arithmetic = arithmetic || s.op != "||" || s.term.negated;
            concatenated = concatenated || s.op == "||";
            steps.push_back(std::move(s));
            end = next;
        }
        // The engine's || binds more tightly than its * and / and takes NULL for NULL: a chain with
        // || is written as calls too.
        if (!arithmetic && !concatenated) return end;
        // Left to right: runs of + and - become one call, || joins what stands on its sides.
        TOraTokens acc = std::move(first.tokens);
        int accKind = first.kind;
        TOraTokens args;
        size_t terms = 0;
        auto close = [&] {
            if (terms == 0) return;
            acc = TOraTokens{Word("ora_add", TOraToken::Name), Group(std::move(args))};
            args.clear();
            terms = 0;
            accKind = 0;
        };
        for (Step& s : steps) {
            if (s.op == "||") {
                // ora_concat, which reads NULL as the empty text as Oracle does.
                close();
                TOraTokens parts = std::move(acc);
                parts.push_back(Word(",", TOraToken::Op));
                parts.insert(parts.end(), std::make_move_iterator(s.term.tokens.begin()), std::make_move_iterator(s.term.tokens.end()));
                acc = TOraTokens{Word("ora_concat", TOraToken::Name), Group(std::move(parts))};
                accKind = 0;
                continue;
            }
            if (terms == kTermsPerCall) close();
            const bool minus = s.op == "-";
            // The difference of two dates one of which is a TIMESTAMP is an INTERVAL.
            const bool timestamps = minus && ((terms == 0 && accKind == 2) || s.term.kind == 2);
            if (timestamps && terms == 0 && accKind && s.term.kind) throw OraNotSupported("the difference of TIMESTAMP values (an INTERVAL)");
            if (terms == 0) {
                args = std::move(acc);
                acc.clear();
            }
            args.push_back(Word(",", TOraToken::Op));
            args.push_back(Word(!minus ? "1" : timestamps ? "-2" : "-1", TOraToken::Number));
            args.push_back(Word(",", TOraToken::Op));
            args.insert(args.end(), std::make_move_iterator(s.term.tokens.begin()), std::make_move_iterator(s.term.tokens.end()));
            ++terms;
        }
        close();
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(at), L.begin() + static_cast<std::ptrdiff_t>(end));
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(acc.begin()), std::make_move_iterator(acc.end()));
        return at + acc.size();
    }

    const std::function<int(const TOraTokens&, size_t)>& dateKind_;
};

} // namespace

void OraArithmetic(TOraTokens& L, const std::function<int(const TOraTokens&, size_t)>& dateKind) {
    Rewriter(dateKind).Rewrite(L, true);
}

} // namespace fw
