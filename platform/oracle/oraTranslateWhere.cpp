// The WHERE clause: a ROWNUM limit, and the "(+)" outer joins as LEFT JOINs.
#include "platform/oracle/oraTranslator.h"

#include "platform/oracle/oraErrors.h"

#include <algorithm>
#include <cmath>

namespace fw::translator {

void Translator::OuterJoins(TOraTokens& L) {
    // Each block of a compound query has its own FROM and WHERE.
    TOraTokens out;
    size_t begin = 0;
    for (size_t i = 0; i <= L.size(); ++i) {
        if (i < L.size() && !IsOneOf(L[i], {"UNION", "EXCEPT", "INTERSECT"})) continue;
        TOraTokens block(L.begin() + static_cast<std::ptrdiff_t>(begin), L.begin() + static_cast<std::ptrdiff_t>(i));
        if (std::any_of(block.begin(), block.end(), IsOuterMark)) OuterJoinBlock(block);
        out.insert(out.end(), block.begin(), block.end());
        if (i < L.size()) out.push_back(L[i]);
        begin = i + 1;
    }
    L = std::move(out);
}

void Translator::OuterJoinBlock(TOraTokens& L) {
    // SELECT ... FROM list WHERE conditions [GROUP BY, HAVING, ORDER BY ...], the marks among
    // the conditions.
    const size_t from = FindWord(L, 0, "FROM");
    const size_t fromEnd = FindAny(L, from, {"WHERE", "GROUP", "ORDER", "HAVING"});
    const size_t whereEnd = fromEnd < L.size() && L[fromEnd].Is("WHERE") ? FindAny(L, fromEnd, {"GROUP", "ORDER", "HAVING"}) : fromEnd;
    for (size_t i = 0; i < L.size(); ++i)
        if (IsOuterMark(L[i]) && (fromEnd == whereEnd || i <= fromEnd || i >= whereEnd))
            throw OraError(30563, "outer join operator (+) is not allowed here");
    const size_t fromBegin = from + 1, whereBegin = fromEnd + 1;
    // The tables of the FROM list: the table's tokens and its alias (the last name of the item).
    struct Item {
        TOraTokens tokens;
        std::string alias;
        std::vector<TOraTokens> on;
    };
    std::vector<Item> items;
    for (TOraTokens& it : SplitCommas(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(fromBegin),
                                                 L.begin() + static_cast<std::ptrdiff_t>(fromEnd)))) {
        for (const TOraToken& t : it)
            if (t.IsWord() && IsOneOf(t, {"JOIN", "ON"})) throw OraNotSupported("(+) together with JOIN");
        if (it.size() < 2 || it.back().Kind != TOraToken::Name) throw OraNotSupported("(+) with this FROM list");
        items.push_back({it, it.back().Parts.back().Ident(), {}});
    }
    // The conditions of the WHERE clause, split at its top-level ANDs.
    std::vector<TOraTokens> conds(1);
    bool between = false;
    for (size_t i = whereBegin; i < whereEnd; ++i) {
        const TOraToken& t = L[i];
        if (t.Is("OR")) throw OraNotSupported("(+) in a WHERE clause with OR");
        if (t.Is("BETWEEN")) between = true;
        if (t.Is("AND")) {
            if (between) {
                between = false;
            } else {
                conds.emplace_back();
                continue;
            }
        }
        conds.back().push_back(t);
    }
    std::vector<TOraTokens> rest;
    for (TOraTokens& c : conds) {
        std::string alias;
        TOraTokens kept;
        for (size_t k = 0; k < c.size(); ++k) {
            const TOraToken& t = c[k];
            if (IsOuterMark(t)) {
                if (kept.empty() || kept.back().Kind != TOraToken::Name || kept.back().Parts.size() < 2)
                    throw OraNotSupported("(+) after a column without its table");
                const std::string a = kept.back().Parts[kept.back().Parts.size() - 2].Ident();
                if (!alias.empty() && alias != a) throw OraNotSupported("(+) on two tables in one condition");
                alias = a;
                continue;
            }
            kept.push_back(t);
        }
        if (alias.empty()) {
            rest.push_back(std::move(kept));
            continue;
        }
        bool found = false;
        for (Item& item : items) {
            if (item.alias == alias) {
                item.on.push_back(std::move(kept));
                found = true;
                break;
            }
        }
        if (!found) throw OraNotSupported("(+) on " + alias);
    }
    TOraTokens out(L.begin(), L.begin() + static_cast<std::ptrdiff_t>(fromBegin));
    bool first = true;
    for (const Item& item : items) {
        if (!item.on.empty()) continue;
        if (!first) out.push_back(MakeOp(","));
        out.insert(out.end(), item.tokens.begin(), item.tokens.end());
        first = false;
    }
    if (first) throw OraNotSupported("(+) on every table of the FROM list");
    for (const Item& item : items) {
        if (item.on.empty()) continue;
        out.push_back(MakeName("LEFT", false));
        out.push_back(MakeName("JOIN", false));
        out.insert(out.end(), item.tokens.begin(), item.tokens.end());
        out.push_back(MakeName("ON", false));
        for (size_t k = 0; k < item.on.size(); ++k) {
            if (k) out.push_back(MakeName("AND", false));
            out.push_back(MakeGroup(item.on[k]));
        }
    }
    if (!rest.empty()) {
        out.push_back(MakeName("WHERE", false));
        for (size_t k = 0; k < rest.size(); ++k) {
            if (k) out.push_back(MakeName("AND", false));
            out.insert(out.end(), rest[k].begin(), rest[k].end());
        }
    }
    out.insert(out.end(), L.begin() + static_cast<std::ptrdiff_t>(whereEnd), L.end());
    L = std::move(out);
}

TOraTokens Translator::RowNumLimit(TOraTokens& L) {
    if (L.empty() || !(L[0].Is("SELECT") || L[0].Is("WITH"))) return {};
    const size_t where = FindWord(L, 0, "WHERE");
    if (where >= L.size()) return {};
    const size_t whereEnd = FindAny(L, where + 1, {"GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT",
                                                   "START", "FOR", "FETCH", "OFFSET", "MODEL"});
    // The conditions at the WHERE's top-level ANDs (not those of a CASE ... END).
    std::vector<std::pair<size_t, size_t>> terms;
    size_t from = where + 1;
    bool between = false, anyOr = false;
    int cases = 0;
    for (size_t k = where + 1; k <= whereEnd; ++k) {
        if (k < whereEnd) {
            if (L[k].Is("CASE")) ++cases;
            else if (L[k].Is("END") && cases > 0) --cases;
            if (cases > 0) continue;
            anyOr = anyOr || L[k].Is("OR");
            if (L[k].Is("BETWEEN")) between = true;
            if (!L[k].Is("AND")) continue;
            if (between) {
                between = false;
                continue;
            }
        }
        terms.emplace_back(from, k);
        from = k + 1;
    }
    // AND binds before OR: with an OR at the top, no condition holds for every row on its own, and
    // ROWNUM there counts the rows that pass the whole WHERE so far, which no LIMIT gives (it stays,
    // and is refused as any other ROWNUM of a condition).
    if (anyOr) return {};
    for (size_t n = 0; n < terms.size(); ++n) {
        const auto [b, e] = terms[n];
        if (e - b != 3 || !(L[b].Is("ROWNUM") || L[b + 2].Is("ROWNUM")) || !IsComparison(L[b + 1])) continue;
        const bool left = L[b].Is("ROWNUM");
        const TOraToken& value = left ? L[b + 2] : L[b];
        std::string op = L[b + 1].Text;
        if (!left) op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
        if (value.Kind != TOraToken::Number && value.Kind != TOraToken::Param) continue;
        if (op != "<=" && op != "<" && op != "=") throw OraNotSupported("ROWNUM " + op);
        // The rows are counted before they are grouped, made distinct or sorted.
        if (whereEnd < L.size() || FindAny(L, 0, {"DISTINCT", "UNIQUE"}) < where)
            throw OraNotSupported("ROWNUM in a query with GROUP BY, ORDER BY, DISTINCT or a set operator");
        for (size_t k = 1; k + 1 < where; ++k)
            if (IsOneOf(L[k], {"COUNT", "SUM", "AVG", "MIN", "MAX", "LISTAGG"}) && L[k + 1].Kind == TOraToken::Group)
                throw OraNotSupported("ROWNUM in a query with an aggregate");
        TOraTokens limit;
        if (value.Kind == TOraToken::Param) {
            if (op == "=") throw OraNotSupported("ROWNUM = a parameter");
            TOraTokens count{value};
            if (op == "<") count.insert(count.end(), {MakeOp("-"), MakeRaw("1")});
            limit = {MakeName("max", false), MakeGroup({MakeRaw("0"), MakeOp(","), MakeGroup(std::move(count))})};
        } else {
            const double v = std::strtod(value.Text.c_str(), nullptr);
            const double rows = op == "<=" ? std::floor(v) : op == "<" ? std::ceil(v) - 1 : (v == 1 ? 1 : 0);
            limit = {MakeRaw(std::to_string(static_cast<int64_t>(std::max(0.0, std::min(rows, 9e18)))))};
        }
        // The condition goes, with its AND (or the WHERE, when it was the only one).
        if (terms.size() == 1) L.erase(L.begin() + static_cast<std::ptrdiff_t>(where), L.begin() + static_cast<std::ptrdiff_t>(e));
        else if (n + 1 < terms.size()) L.erase(L.begin() + static_cast<std::ptrdiff_t>(b), L.begin() + static_cast<std::ptrdiff_t>(e) + 1);
        else L.erase(L.begin() + static_cast<std::ptrdiff_t>(b) - 1, L.begin() + static_cast<std::ptrdiff_t>(e));
        return limit;
    }
    return {};
}

} // namespace fw::translator
