#include "platform/oracle/oraTranslate.h"

#include "platform/oracle/oraArithmetic.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTrigger.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteParams.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>

namespace fw {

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
    {"NVL", "ifnull", 2, 2},
    {"NVL2", "ora_nvl2", 3, 3},
    {"DECODE", "ora_decode", 3, -1},
    {"COALESCE", "coalesce", 1, -1},
    {"NULLIF", "nullif", 2, 2},
    {"TO_DATE", "ora_to_date", 1, 2},
    {"TO_TIMESTAMP", "ora_to_timestamp", 1, 2},
    {"TO_CHAR", "ora_to_char", 1, 2},
    {"TO_NUMBER", "ora_to_number", 1, 1},
    {"RAWTOHEX", "ora_rawtohex", 1, 1},
    {"HEXTORAW", "ora_hextoraw", 1, 1},
    {"UPPER", "upper", 1, 1},
    {"LOWER", "lower", 1, 1},
    {"INITCAP", "ora_initcap", 1, 1},
    {"SUBSTR", "substr", 2, 3},
    {"LENGTH", "length", 1, 1},
    {"INSTR", "instr", 2, 2},
    {"TRIM", "trim", 1, 1},
    {"LTRIM", "ltrim", 1, 2},
    {"RTRIM", "rtrim", 1, 2},
    {"REPLACE", "ora_replace", 2, 3},
    {"LPAD", "ora_lpad", 2, 3},
    {"RPAD", "ora_rpad", 2, 3},
    {"CONCAT", "ora_concat", 2, 2},
    {"CHR", "char", 1, 1},
    {"ASCII", "unicode", 1, 1},
    {"ABS", "abs", 1, 1},
    {"ROUND", "round", 1, 2},
    {"TRUNC", "ora_trunc", 1, 2},
    {"MOD", "ora_mod", 2, 2},
    {"CEIL", "ora_ceil", 1, 1},
    {"FLOOR", "ora_floor", 1, 1},
    {"SIGN", "ora_sign", 1, 1},
    {"GREATEST", "max", 2, -1},
    {"LEAST", "min", 2, -1},
    {"COUNT", "count", 1, 1},
    {"SUM", "sum", 1, 1},
    {"AVG", "avg", 1, 1},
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
};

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

// --- the translator -------------------------------------------------------------------------------

class Translator {
public:
    // plain: a lone parameter written into a column of a kind of TOraPlainParam is left as it is
    // (the form for values that already are in the column's form); such parameters are listed in
    // PlainParams either way.
    explicit Translator(TOraSession& session, bool plain = false) : s_(session), plain_(plain) {}

    // The lone parameters written into such columns, their names the texts as written.
    std::vector<TOraPlainParam> PlainParams;

    // A statement that reads or writes rows.
    std::string Statement(TOraTokens L, bool& returnsRows);
    // Processes one level of a query or expression list in place.
    void Level(TOraTokens& L);

private:
    // Level without its checks and scope.
    void Tokens(TOraTokens& L);
    std::string DbName(const TOraToken& name, std::string* owner = nullptr, std::string* object = nullptr);
    // The database name of a table that the statement writes into.
    std::string WrittenTable(const TOraToken& name, std::string* owner = nullptr, std::string* object = nullptr);
    void ExprToken(TOraTokens& L, size_t& i, bool inSelectList);
    void Concatenations(TOraTokens& L);
    void OrderNulls(TOraTokens& L);
    void OuterJoins(TOraTokens& L);
    void OuterJoinBlock(TOraTokens& L);
    std::string Insert(TOraTokens& L);
    std::string Update(TOraTokens& L);
    std::string Delete(TOraTokens& L);
    TOraTokens Wrapped(const TOraColumnInfo& column, TOraTokens value);
    TOraTokens KeyValue(const TOraColumnInfo& column, TOraTokens value);
    // The row of an INSERT (inserting) or UPDATE through the table's row triggers: written are the
    // columns it writes, value gives the engine's text of each one's value, from the source of its
    // rows (empty for one row of values).
    TOraTriggeredRow TriggeredRow(const std::vector<std::vector<TOraTriggerStatement>>& triggers,
                                  const std::vector<TOraColumnInfo>& columns, const std::vector<std::string>& written,
                                  const std::function<std::string(const std::string&)>& value, const std::string& from,
                                  bool inserting);
    // WITH name [(columns)] AS (query), ... at the start of L: the queries translated, their names
    // noted as tables of the statement; the index of the SELECT that follows.
    size_t SubqueryFactoring(TOraTokens& L);
    // CAST(value AS type) at L[i]: the call that brings the value into the type.
    void Cast(TOraTokens& L, size_t& i);
    // LISTAGG(value[, delimiter]) [WITHIN GROUP (ORDER BY ...)] at L[i].
    void Listagg(TOraTokens& L, size_t& i);
    // A query's "ROWNUM <= n" (< n, = 1) among the conditions of its WHERE: taken out, the value
    // of the LIMIT that stands for it returned (empty without one).
    TOraTokens RowNumLimit(TOraTokens& L);

    // A table of a query level: the name or alias by which the statement names it, and its
    // columns with whether each holds dates (DATE or TIMESTAMP).
    struct ScopeTable {
        std::string name;
        std::map<std::string, bool> dates;
        std::set<std::string> timestamps; // the TIMESTAMP columns among them
    };
    // The table named at L[at], with the alias that may follow its name.
    ScopeTable NoteTable(const TOraTokens& L, size_t at);
    // The tables of the FROM list of this level (not of the queries within it) as a scope of its own.
    void NoteTables(const TOraTokens& L);
    // Whether the operand that begins at L[at] is known to be a date or timestamp.
    bool DateOperand(const TOraTokens& L, size_t at) const { return DateKind(L, at) != 0; }
    // 1 when it is known to be a date, 2 a timestamp, else 0.
    int DateKind(const TOraTokens& L, size_t at) const;

    // Refuses a write into the view (an object without columns of a table): ORA-42399 for a view
    // WITH READ ONLY, else the construct as not supported.
    [[noreturn]] void NoWriteIntoView(const std::string& owner, const std::string& view, const std::string& construct);

    // Notes a lone parameter value of a column of the kind; true when it is to be left as it is.
    bool Plain(const TOraTokens& value, TOraPlainParam::TKind kind, int precision = 0, const TOraNumberForm& form = {});

    TOraSession& s_;
    bool plain_;
    // The table written into, and whether by an UPDATE (for the messages of the row key).
    std::string owner_, table_;
    bool update_ = false;
    // The tables of the query levels being translated, the innermost last.
    std::vector<std::vector<ScopeTable>> scopes_;
    // The names of the statement's WITH clauses.
    std::set<std::string> factored_;
};

std::string Translator::DbName(const TOraToken& name, std::string* owner, std::string* object) {
    if (name.Kind != TOraToken::Name || name.Parts.empty() || name.Parts.size() > 2)
        throw OraNotSupported("object name " + OraTokenText(name));
    std::string o, n;
    if (name.Parts.size() == 2) {
        o = name.Parts[0].Ident();
        n = name.Parts[1].Ident();
        OraCheckCatalogView(s_, o, n);
    } else {
        n = name.Parts[0].Ident();
        o = s_.ResolveOwner(n);
    }
    if (owner) *owner = o;
    if (object) *object = n;
    return o + "." + n;
}

std::string Translator::WrittenTable(const TOraToken& name, std::string* owner, std::string* object) {
    std::string o, n;
    const std::string db = DbName(name, &o, &n);
    // The objects of SYS (DUAL, the catalogue) are read by everyone and written by DBAs only.
    if (o == "SYS" && !s_.IsDba() && OraObjectExists(s_.Db(), o, n)) throw OraError(1031, "insufficient privileges");
    if (owner) *owner = o;
    if (object) *object = n;
    return db;
}

void Translator::NoWriteIntoView(const std::string& owner, const std::string& view, const std::string& construct) {
    TOraStmt st(s_.Db(), "SELECT text FROM \"ora$views\" WHERE owner = ? AND view_name = ?");
    st.Bind(1, owner).Bind(2, view);
    if (st.Step()) {
        const TOraTokens L = OraLex(st.Text(0));
        for (size_t k = 0; k + 2 < L.size(); ++k)
            if (L[k].Is("WITH") && L[k + 1].Is("READ") && L[k + 2].Is("ONLY"))
                throw OraError(42399, "cannot perform a DML operation on a read-only view");
    }
    throw OraNotSupported(construct);
}

Translator::ScopeTable Translator::NoteTable(const TOraTokens& L, size_t at) {
    ScopeTable out;
    if (L[at].Parts.empty() || L[at].Parts.size() > 2) return out;
    std::string owner, table;
    DbName(L[at], &owner, &table);
    const bool alias = at + 1 < L.size() && L[at + 1].Kind == TOraToken::Name && L[at + 1].Parts.size() == 1 &&
                       !IsKeyword(L[at + 1]);
    out.name = alias ? L[at + 1].Parts[0].Ident() : table;
    for (const TOraColumnInfo& col : s_.TableColumns(owner, table)) {
        out.dates[col.Name] = col.DataType == "DATE" || StartsStr("TIMESTAMP", col.DataType);
        if (StartsStr("TIMESTAMP", col.DataType)) out.timestamps.insert(col.Name);
    }
    return out;
}

void Translator::NoteTables(const TOraTokens& L) {
    std::vector<ScopeTable> scope;
    bool from = false, table = false;
    for (size_t i = 0; i < L.size(); ++i) {
        const TOraToken& t = L[i];
        if (t.Is("FROM") || (from && (t.Is("JOIN") || t.IsOp(",")))) {
            from = table = true;
        } else if (IsOneOf(t, {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT", "START"})) {
            from = table = false;
        } else if (t.Is("ON") || t.Kind == TOraToken::Group) {
            table = false;
        } else if (table && t.Kind == TOraToken::Name) {
            scope.push_back(NoteTable(L, i));
            table = false;
        }
    }
    if (!scope.empty()) scopes_.push_back(std::move(scope));
}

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

void Translator::Level(TOraTokens& L) {
    const size_t outer = scopes_.size();
    NoteTables(L);
    TOraTokens limit = RowNumLimit(L);
    Tokens(L);
    if (!limit.empty()) {
        L.push_back(MakeName("LIMIT", false));
        L.insert(L.end(), limit.begin(), limit.end());
    }
    scopes_.resize(outer);
}

void Translator::Tokens(TOraTokens& L) {
    enum { Expr, FromTable, FromAfter } st = Expr;
    bool inFrom = false, inSelectList = false, outer = false;
    for (size_t i = 0; i < L.size(); ++i) {
        TOraToken& t = L[i];
        if (t.Kind == TOraToken::Op) CheckOperator(t);
        if (i == 0 && t.Is("WITH")) {
            i = SubqueryFactoring(L) - 1;
            continue;
        }
        if (t.IsWord()) {
            if (t.Is("SELECT")) {
                inSelectList = true;
                st = Expr;
                continue;
            }
            if (t.Is("FROM")) {
                inSelectList = false;
                inFrom = true;
                st = FromTable;
                continue;
            }
            if (inFrom && IsOneOf(t, {"JOIN", "LEFT", "RIGHT", "INNER", "OUTER", "FULL", "CROSS", "NATURAL"})) {
                if (t.Is("JOIN")) st = FromTable;
                continue;
            }
            if (inFrom && t.Is("ON")) {
                st = Expr;
                continue;
            }
            if (IsOneOf(t, {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT", "START",
                            "FOR", "MODEL", "FETCH", "OFFSET"})) {
                if (inSelectList && IsOneOf(t, {"WHERE", "GROUP", "HAVING"}))
                    throw OraError(923, "FROM keyword not found where expected");
                inFrom = false;
                st = Expr;
                if (t.Is("MINUS")) t = MakeName("EXCEPT", false);
                if (t.Is("CONNECT") || t.Is("START")) throw OraNotSupported("hierarchical query (CONNECT BY)");
                if (t.Is("MODEL") || t.Is("FETCH") || t.Is("OFFSET")) throw OraNotSupported(t.Parts[0].Text);
                if (t.Is("FOR") && i + 1 < L.size() && L[i + 1].Is("UPDATE")) {
                    // Rows are locked by the write that follows; the clause itself has nothing to do.
                    L.erase(L.begin() + static_cast<std::ptrdiff_t>(i), L.end());
                    break;
                }
                continue;
            }
        }
        if (inFrom && t.IsOp(",")) {
            st = FromTable;
            continue;
        }
        if (st == FromTable) {
            // A table function (JSON_TABLE, XMLTABLE, TABLE(...)) is named as written.
            if (t.Kind == TOraToken::Name && i + 1 < L.size() && L[i + 1].Kind == TOraToken::Group &&
                !IsOuterMark(L[i + 1]))
                throw OraNotSupported(OraTokenText(t));
            if (t.Kind == TOraToken::Name) {
                const std::string alias = t.Parts.back().Text;
                const bool aliasQuoted = t.Parts.back().Quoted;
                const bool factored = t.Parts.size() == 1 && factored_.count(t.Parts[0].Ident());
                t = MakeName(factored ? t.Parts[0].Ident() : DbName(t), true);
                st = FromAfter;
                // Without an alias of its own the table keeps its name as its alias.
                const bool hasAlias = i + 1 < L.size() && L[i + 1].Kind == TOraToken::Name && !IsKeyword(L[i + 1]) &&
                                      !IsOneOf(L[i + 1], {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS",
                                                          "INTERSECT", "CONNECT", "START", "FOR", "FETCH", "OFFSET",
                                                          "MODEL", "SAMPLE", "PARTITION", "SUBPARTITION", "PIVOT",
                                                          "UNPIVOT"});
                if (!hasAlias) {
                    L.insert(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, MakeName(alias, aliasQuoted));
                } else if (L[i + 1].Parts.size() != 1) {
                    throw OraNotSupported("table alias " + OraTokenText(L[i + 1]));
                }
                ++i;
                continue;
            }
            if (t.Kind == TOraToken::Group) {
                Level(t.Kids);
                st = FromAfter;
                continue;
            }
        }
        if (st == FromAfter && t.IsWord()) {
            // What may follow a table of the FROM list besides its alias.
            if (t.Is("AS") && i + 1 < L.size() && L[i + 1].Is("OF")) throw OraNotSupported("flashback query (AS OF)");
            if (IsOneOf(t, {"SAMPLE", "PARTITION", "SUBPARTITION", "PIVOT", "UNPIVOT"}))
                throw OraNotSupported(UpperCase(t.Parts[0].Text));
            if (t.Is("AS")) continue;
        }
        if (t.IsOp("/")) {
            // Oracle divides exactly: 7 / 2 is 3.5.
            L.insert(L.begin() + static_cast<std::ptrdiff_t>(i), {MakeOp("*"), MakeRaw("1.0")});
            i += 2;
            continue;
        }
        if (IsOuterMark(t)) {
            outer = true;
            continue;
        }
        ExprToken(L, i, inSelectList);
    }
    // These change the list: the clauses of the outer joins are found in what they leave.
    Concatenations(L);
    OrderNulls(L);
    JsonConditions(L);
    CheckedDivisors(L);
    if (outer) OuterJoins(L);
    OraArithmetic(L, [this](const TOraTokens& T, size_t at) { return DateKind(T, at); });
}

void Translator::ExprToken(TOraTokens& L, size_t& i, bool inSelectList) {
    TOraToken& t = L[i];
    if (t.Kind == TOraToken::Group) {
        Level(t.Kids);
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
        for (const FunctionMap& f : kFunctions) {
            if (fn != f.oracle) continue;
            const int argc = static_cast<int>(SplitCommas(args.Kids).size());
            if (argc < f.minArgs || (f.maxArgs >= 0 && argc > f.maxArgs))
                throw OraNotSupported(fn + " with " + std::to_string(argc) + " arguments");
            if (!args.Kids.empty() && args.Kids[0].Is("DISTINCT") && std::string(f.sqlite) != "count")
                throw OraNotSupported(fn + "(DISTINCT ...)");
            t = MakeName(f.sqlite, false);
            Level(args.Kids);
            ++i;
            // The analytic functions need their window.
            if (IsOneOf(L[i - 1], {"row_number", "rank", "dense_rank"}) && (i + 1 >= L.size() || !L[i + 1].Is("OVER")))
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
        t = MakeName(next ? "ora_nextval" : "ora_currval", false);
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, MakeGroup({MakeString(db)}));
        ++i;
        return;
    }
    if (t.Parts.size() == 3 && !call) {
        // OWNER.TABLE.COLUMN: the table is in the FROM list under its own name.
        t.Parts.erase(t.Parts.begin());
        return;
    }
    if (t.Parts.size() > 3) throw OraNotSupported("name " + OraTokenText(t));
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
        // The operand before: one token, a name with its argument group, or a CASE ... END.
        auto operandStart = [&](size_t end) -> size_t { // end: index of the operand's last token
            if (L[end].Is("END")) return matching(end, false);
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
            }
            operands.emplace_back(L.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                  L.begin() + static_cast<std::ptrdiff_t>(e) + 1);
            k = e + 1;
        }
        if (!ok || (k < L.size() && L[k].Kind == TOraToken::Op && L[k].Text != "," && L[k].Text != "=" &&
                    L[k].Text != "<>" && L[k].Text != "!="))
            continue;
        TOraTokens call{MakeName("ora_concat", false), MakeGroup(JoinCommas(operands))};
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(begin), L.begin() + static_cast<std::ptrdiff_t>(k));
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(begin), call.begin(), call.end());
        i = begin + 1;
    }
}

// Oracle sorts NULL after every value, and first when descending: ORDER BY says so explicitly.
void Translator::OrderNulls(TOraTokens& L) {
    size_t at = L.size();
    for (size_t i = 0; i + 1 < L.size(); ++i)
        if (L[i].Is("ORDER") && L[i + 1].Is("BY")) at = i + 2;
    if (at >= L.size()) return;
    std::vector<TOraTokens> items = SplitCommas(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(at), L.end()));
    for (TOraTokens& item : items) {
        bool hasNulls = false;
        for (const TOraToken& t : item)
            if (t.Is("NULLS")) hasNulls = true;
        if (hasNulls || item.empty()) continue;
        const bool desc = item.back().Is("DESC");
        item.push_back(MakeName("NULLS", false));
        item.push_back(MakeName(desc ? "FIRST" : "LAST", false));
    }
    L.erase(L.begin() + static_cast<std::ptrdiff_t>(at), L.end());
    TOraTokens joined = JoinCommas(items);
    L.insert(L.end(), joined.begin(), joined.end());
}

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

// The value of the table's row key: ora_key(value, precision, message), whatever the value is.
TOraTokens Translator::KeyValue(const TOraColumnInfo& column, TOraTokens value) {
    value.push_back(MakeOp(","));
    value.push_back(MakeRaw(std::to_string(column.KeyPrecision)));
    value.push_back(MakeOp(","));
    value.push_back(MakeString(OraNullMessage(owner_, table_, column.Name, update_)));
    return TOraTokens{MakeName("ora_key", false), MakeGroup(std::move(value))};
}

bool Translator::Plain(const TOraTokens& value, TOraPlainParam::TKind kind, int precision, const TOraNumberForm& form) {
    if (value.size() != 1 || value[0].Kind != TOraToken::Param) return false;
    PlainParams.push_back({value[0].Text, kind, precision, form});
    return plain_;
}

TOraTokens Translator::Wrapped(const TOraColumnInfo& column, TOraTokens value) {
    if (column.KeyPrecision) {
        if (Plain(value, TOraPlainParam::Key, column.KeyPrecision)) return value;
        return KeyValue(column, std::move(value));
    }
    const std::string& type = column.DataType;
    auto call = [&](const char* fn, TOraTokens extra) {
        TOraTokens args = std::move(value);
        if (!extra.empty()) {
            args.push_back(MakeOp(","));
            args.insert(args.end(), extra.begin(), extra.end());
        }
        return TOraTokens{MakeName(fn, false), MakeGroup(std::move(args))};
    };
    if (type == "VARCHAR2" || type == "NVARCHAR2") {
        // A lone parameter (the value of every generated row) gets the same test as
        // nullif(:p, '') without a function call for every row; any other expression is
        // evaluated once, in nullif.
        if (value.size() == 1 && value[0].Kind == TOraToken::Param) {
            if (Plain(value, TOraPlainParam::Text)) return value;
            const TOraToken param = value[0];
            return TOraTokens{MakeRaw("CASE"), MakeRaw("WHEN"), param, MakeOp("="), MakeString(""), MakeRaw("THEN"),
                              MakeRaw("NULL"), MakeRaw("ELSE"), param, MakeRaw("END")};
        }
        return call("nullif", {MakeString("")});
    }
    if (type == "CHAR" || type == "NCHAR") return call("ora_char", {MakeRaw(std::to_string(column.Length))});
    if (type == "DATE") {
        if (Plain(value, TOraPlainParam::Date)) return value;
        return call("ora_date", {});
    }
    if (StartsStr("TIMESTAMP", type)) {
        // TIMESTAMP(p) keeps p places of the seconds' fraction (6 without a precision).
        int digits = 6;
        const size_t open = type.find('(');
        if (open != std::string::npos) digits = StrToIntDef(type.substr(open + 1, type.find(')') - open - 1), 6);
        if (Plain(value, TOraPlainParam::Timestamp, digits)) return value;
        if (digits < 9) return call("ora_timestamp", {MakeRaw(std::to_string(digits))});
        return call("ora_timestamp", {});
    }
    if (type == "RAW" || type == "LONG RAW") return call("ora_raw", {});
    if (type == "NUMBER" || type == "FLOAT" || type == "BINARY_FLOAT" || type == "BINARY_DOUBLE") {
        const TOraNumberForm& form = column.Number;
        if (Plain(value, TOraPlainParam::Number, 0, form)) return value;
        if (form.Kind == TOraNumberForm::Fixed)
            return call("ora_number", {MakeRaw(std::to_string(form.Precision)), MakeOp(","), MakeRaw(std::to_string(form.Scale))});
        if (form.Kind == TOraNumberForm::Float) return call("ora_float", {MakeRaw(std::to_string(form.Precision))});
        return call("ora_number", {});
    }
    return value;
}

TOraTriggeredRow Translator::TriggeredRow(const std::vector<std::vector<TOraTriggerStatement>>& triggers,
                                          const std::vector<TOraColumnInfo>& columns,
                                          const std::vector<std::string>& written,
                                          const std::function<std::string(const std::string&)>& value,
                                          const std::string& from, bool inserting) {
    TOraTriggerInput in;
    ScopeTable scope; // the :NEW and :OLD values, by their names in the expressions
    for (const TOraColumnInfo& col : columns) {
        in.TableColumns.push_back(col.Name);
        for (const std::string& name : {OraTriggerNewName(col.Name), OraTriggerOldName(col.Name)}) {
            scope.dates[name] = col.DataType == "DATE" || StartsStr("TIMESTAMP", col.DataType);
            if (StartsStr("TIMESTAMP", col.DataType)) scope.timestamps.insert(name);
        }
    }
    in.Written = written;
    in.New = [&](const std::string& column) {
        if (std::find(written.begin(), written.end(), column) != written.end()) return value(column);
        if (!inserting) return OraDbQuote(column);
        // A column the INSERT leaves out holds its default.
        TOraStmt st(s_.Db(), "SELECT data_default FROM \"ora$columns\" WHERE owner = ? AND table_name = ? AND column_name = ?");
        st.Bind(1, owner_).Bind(2, table_).Bind(3, column);
        const std::string dflt = st.Step() ? Trim(st.OptText(0).value_or("")) : std::string();
        return dflt.empty() ? std::string("NULL") : "(" + OraTranslateExpression(s_, OraLex(dflt)) + ")";
    };
    in.Old = [&](const std::string& column) { return inserting ? std::string("NULL") : OraDbQuote(column); };
    in.Translate = [&](TOraTokens expression) {
        scopes_.push_back({scope});
        Level(expression);
        scopes_.pop_back();
        return OraJoin(expression);
    };
    in.Convert = [&](const std::string& column, const std::string& v) {
        for (const TOraColumnInfo& col : columns)
            if (col.Name == column) return OraJoin(Wrapped(col, {MakeRaw(v)}));
        return v;
    };
    in.From = from;
    in.Inserting = inserting;
    return OraTriggeredRow(triggers, in);
}

// RETURNING col, ... INTO :p, ...: the columns and their parameters; the clause is cut from L.
std::map<std::string, TOraToken> ReturningClause(TOraTokens& L, size_t at) {
    std::map<std::string, TOraToken> out;
    if (at >= L.size()) return out;
    size_t into = at + 1;
    while (into < L.size() && !L[into].Is("INTO"))
        ++into;
    if (into >= L.size()) throw OraNotSupported("RETURNING without INTO");
    const std::vector<TOraTokens> cols = SplitCommas(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                                                L.begin() + static_cast<std::ptrdiff_t>(into)));
    const std::vector<TOraTokens> params =
        SplitCommas(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(into) + 1, L.end()));
    if (cols.size() != params.size()) throw OraError(913, "too many values");
    for (size_t k = 0; k < cols.size(); ++k) {
        if (cols[k].size() != 1 || cols[k][0].Kind != TOraToken::Name || params[k].size() != 1 ||
            params[k][0].Kind != TOraToken::Param)
            throw OraNotSupported("RETURNING of an expression");
        out[cols[k][0].Parts.back().Ident()] = params[k][0];
    }
    L.erase(L.begin() + static_cast<std::ptrdiff_t>(at), L.end());
    return out;
}

// The value that a LOB column named in RETURNING ... INTO receives: the parameter's value, an empty
// LOB when it has none.
TOraTokens ReturnedLob(const TOraTokens& value, const TOraToken& param, const std::string& column) {
    if (value.size() == 2 && value[0].Kind == TOraToken::Name && value[1].Kind == TOraToken::Group &&
        value[1].Kids.empty() && (value[0].Is("EMPTY_BLOB") || value[0].Is("EMPTY_CLOB"))) {
        TOraTokens args{param, MakeOp(","), value[0].Is("EMPTY_BLOB") ? MakeRaw("X''") : MakeString("")};
        return {MakeName("coalesce", false), MakeGroup(std::move(args))};
    }
    throw OraNotSupported("RETURNING " + column + " INTO a parameter for a value other than EMPTY_BLOB() or EMPTY_CLOB()");
}

std::string Translator::Insert(TOraTokens& L) {
    if (L.size() < 3 || !L[1].Is("INTO")) throw OraNotSupported("this form of INSERT");
    std::string owner, table;
    const std::string db = WrittenTable(L[2], &owner, &table);
    const std::vector<TOraColumnInfo> columns = s_.TableColumns(owner, table);
    owner_ = owner;
    table_ = table;
    update_ = false;
    if (columns.empty()) {
        if (!OraObjectExists(s_.Db(), owner, table)) throw OraError(942, "table or view does not exist");
        NoWriteIntoView(owner, table, "INSERT into a view");
    }
    size_t i = 3;
    if (i < L.size() && L[i].Kind == TOraToken::Name && !IsOneOf(L[i], {"VALUES", "SELECT", "WITH"})) ++i; // alias
    std::vector<const TOraColumnInfo*> targets;
    std::vector<std::string> names;
    if (i < L.size() && L[i].Kind == TOraToken::Group && !(L[i].Kids.size() && IsOneOf(L[i].Kids[0], {"SELECT", "WITH"}))) {
        for (const TOraTokens& c : SplitCommas(L[i].Kids)) {
            if (c.size() != 1 || c[0].Kind != TOraToken::Name) throw OraError(904, "invalid identifier");
            const std::string name = c[0].Parts.back().Ident();
            const TOraColumnInfo* found = nullptr;
            for (const TOraColumnInfo& col : columns)
                if (col.Name == name) found = &col;
            if (!found && !columns.empty()) throw OraError(904, "\"" + name + "\": invalid identifier");
            targets.push_back(found);
            names.push_back(name);
        }
        ++i;
    } else {
        for (const TOraColumnInfo& col : columns) {
            targets.push_back(&col);
            names.push_back(col.Name);
        }
    }
    for (const TOraColumnInfo* target : targets)
        if (target && target->IdentityAlways) throw OraError(32795, "cannot insert into a generated always identity column");
    // The row key left out of the list: NULL goes into it (and fails, as the key has no default).
    const TOraColumnInfo* key = nullptr;
    for (const TOraColumnInfo& col : columns)
        if (col.KeyPrecision) key = &col;
    const bool keyLeftOut = key && std::find(targets.begin(), targets.end(), key) == targets.end();
    const size_t given = names.size();
    if (keyLeftOut) {
        targets.push_back(key);
        names.push_back(key->Name);
    }
    auto into = [&](const std::vector<std::string>& cols) {
        std::string out = "INSERT INTO " + OraDbQuote(db);
        if (!cols.empty()) {
            out += " (";
            for (size_t k = 0; k < cols.size(); ++k)
                out += (k ? "," : "") + OraDbQuote(cols[k]);
            out += ")";
        }
        return out;
    };
    const std::string head = into(names);
    // The BEFORE ROW triggers that the server runs: the row is written as they leave it.
    const std::vector<std::vector<TOraTriggerStatement>> triggers = OraRowTriggers(s_.Db(), owner, table, false, {});
    if (i < L.size() && L[i].Is("VALUES")) {
        if (i + 1 >= L.size() || L[i + 1].Kind != TOraToken::Group) throw OraError(926, "missing VALUES keyword");
        // Several rows, as Oracle 23 takes them: VALUES (...), (...) ...
        std::vector<size_t> rows{i + 1};
        size_t ret = i + 2;
        while (ret + 1 < L.size() && L[ret].IsOp(",") && L[ret + 1].Kind == TOraToken::Group) {
            rows.push_back(ret + 1);
            ret += 2;
        }
        if (ret < L.size() && !(L[ret].Is("RETURNING") || L[ret].Is("RETURN")))
            throw OraError(933, "SQL command not properly ended");
        if (ret < L.size() && rows.size() > 1) throw OraNotSupported("RETURNING of several rows");
        std::map<std::string, TOraToken> returning = ReturningClause(L, ret);
        std::string rowsText;
        std::vector<TOraTokens> single;
        for (size_t row = 0; row < rows.size(); ++row) {
            std::vector<TOraTokens> values = SplitCommas(L[rows[row]].Kids);
            if (values.size() != given)
                throw values.size() > given ? OraError(913, "too many values") : OraError(947, "not enough values");
            if (keyLeftOut) values.push_back(TOraTokens{MakeRaw("NULL")});
            for (size_t k = 0; k < values.size(); ++k) {
                auto r = returning.find(names[k]);
                if (r != returning.end()) {
                    values[k] = ReturnedLob(values[k], r->second, names[k]);
                    returning.erase(r);
                    continue;
                }
                Level(values[k]);
                if (targets[k]) values[k] = Wrapped(*targets[k], std::move(values[k]));
            }
            if (!returning.empty()) {
                for (const TOraColumnInfo& col : columns)
                    if (col.Name == returning.begin()->first) throw OraNotSupported("RETURNING " + col.Name + " INTO");
                throw OraError(904, "\"" + returning.begin()->first + "\": invalid identifier");
            }
            rowsText += (row ? ", (" : "(") + OraJoin(JoinCommas(values)) + ")";
            if (rows.size() == 1) single = std::move(values);
        }
        if (!triggers.empty()) {
            if (rows.size() == 1) {
                const TOraTriggeredRow row = TriggeredRow(
                    triggers, columns, names,
                    [&](const std::string& c) {
                        return OraJoin(single[std::find(names.begin(), names.end(), c) - names.begin()]);
                    },
                    "", true);
                return into(row.Columns) + " " + row.Select;
            }
            // several rows: each goes through the triggers as a row of a query would
            std::string cols;
            for (size_t k = 0; k < names.size(); ++k)
                cols += (k ? "," : "") + OraDbQuote("c" + std::to_string(k + 1));
            const TOraTriggeredRow row = TriggeredRow(
                triggers, columns, names,
                [&](const std::string& c) {
                    return OraDbQuote("c" + std::to_string(std::find(names.begin(), names.end(), c) - names.begin() + 1));
                },
                "\"ora$rows\"", true);
            return into(row.Columns) + " WITH \"ora$rows\"(" + cols + ") AS (VALUES " + rowsText + ") " + row.Select;
        }
        return head + " VALUES " + rowsText;
    }
    TOraTokens rest(L.begin() + static_cast<std::ptrdiff_t>(i), L.end());
    if (rest.empty() || !IsOneOf(rest[0], {"SELECT", "WITH"})) throw OraError(926, "missing VALUES keyword");
    Level(rest);
    // Numbers of a precision, dates and timestamps: values that their columns check or convert.
    auto formed = [](const TOraColumnInfo* t) {
        return t && (t->Number.Kind != TOraNumberForm::Any || t->DataType == "DATE" || StartsStr("TIMESTAMP", t->DataType));
    };
    if (!key && triggers.empty() && std::none_of(targets.begin(), targets.end(), formed)) return head + " " + OraJoin(rest);
    // The query's rows, named by position, with the values of the row key, of numbers of a
    // precision, of dates and of timestamps brought into their form.
    std::string cols, select;
    std::vector<std::string> selected;
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string name = OraDbQuote("c" + std::to_string(k + 1));
        if (k < given) cols += (k ? "," : "") + name;
        TOraTokens value{k < given ? MakeName("c" + std::to_string(k + 1), true) : MakeRaw("NULL")};
        if (targets[k] == key) value = KeyValue(*key, std::move(value));
        else if (formed(targets[k])) value = Wrapped(*targets[k], std::move(value));
        selected.push_back(OraJoin(value));
        select += (k ? ", " : "") + selected.back();
    }
    const std::string with = " WITH \"ora$rows\"(" + cols + ") AS (" + OraJoin(rest) + ") ";
    if (!triggers.empty()) {
        const TOraTriggeredRow row = TriggeredRow(
            triggers, columns, names,
            [&](const std::string& c) { return selected[std::find(names.begin(), names.end(), c) - names.begin()]; },
            "\"ora$rows\"", true);
        return into(row.Columns) + with + row.Select;
    }
    return head + with + "SELECT " + select + " FROM \"ora$rows\"";
}

std::string Translator::Update(TOraTokens& L) {
    if (L.size() < 3) throw OraNotSupported("this form of UPDATE");
    std::string owner, table;
    const std::string db = WrittenTable(L[1], &owner, &table);
    const std::vector<TOraColumnInfo> columns = s_.TableColumns(owner, table);
    if (columns.empty() && OraObjectExists(s_.Db(), owner, table)) NoWriteIntoView(owner, table, "UPDATE of a view");
    owner_ = owner;
    table_ = table;
    update_ = true;
    size_t i = 2;
    std::string alias;
    if (L[i].Kind == TOraToken::Name && !L[i].Is("SET")) alias = OraTokenText(L[i++]);
    if (i >= L.size() || !L[i].Is("SET")) throw OraError(971, "missing SET keyword");
    ++i;
    size_t end = i;
    while (end < L.size() && !L[end].Is("WHERE") && !L[end].Is("RETURNING") && !L[end].Is("RETURN"))
        ++end;
    size_t ret = end;
    while (ret < L.size() && !L[ret].Is("RETURNING") && !L[ret].Is("RETURN"))
        ++ret;
    std::map<std::string, TOraToken> returning = ReturningClause(L, ret);
    std::vector<TOraTokens> sets = SplitCommas(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(i),
                                                          L.begin() + static_cast<std::ptrdiff_t>(end)));
    for (TOraTokens& a : sets) {
        if (a.size() < 3 || a[0].Kind != TOraToken::Name || !a[1].IsOp("="))
            throw OraNotSupported("this form of SET");
        const std::string name = a[0].Parts.back().Ident();
        TOraTokens value(a.begin() + 2, a.end());
        auto r = returning.find(name);
        if (r != returning.end()) {
            value = ReturnedLob(value, r->second, name);
            returning.erase(r);
        } else {
            Level(value);
            for (const TOraColumnInfo& col : columns) {
                if (col.Name != name) continue;
                if (col.IdentityAlways) throw OraError(32796, "cannot update a generated always identity column");
                value = Wrapped(col, std::move(value));
            }
        }
        a = TOraTokens{MakeName(name, true), MakeOp("=")};
        a.insert(a.end(), value.begin(), value.end());
    }
    if (!returning.empty()) throw OraNotSupported("RETURNING " + returning.begin()->first + " INTO");
    // The BEFORE ROW triggers that the server runs: the row is written as they leave it.
    std::vector<std::string> setNames;
    for (const TOraTokens& a : sets)
        setNames.push_back(a[0].Parts[0].Text);
    const std::vector<std::vector<TOraTriggerStatement>> triggers = OraRowTriggers(s_.Db(), owner, table, true, setNames);
    std::string assignments = OraJoin(JoinCommas(sets));
    if (!triggers.empty()) {
        const TOraTriggeredRow row = TriggeredRow(
            triggers, columns, setNames,
            [&](const std::string& c) {
                return OraJoin(sets[std::find(setNames.begin(), setNames.end(), c) - setNames.begin()], 2);
            },
            "", false);
        assignments.clear();
        for (const std::string& c : row.Columns)
            assignments += (assignments.empty() ? "(" : ", ") + OraDbQuote(c);
        assignments += ") = (" + row.Select + ")";
    }
    TOraTokens where(L.begin() + static_cast<std::ptrdiff_t>(end), L.end());
    Level(where);
    std::string out = "UPDATE " + OraDbQuote(db) + (alias.empty() ? "" : " AS " + alias) + " SET " + assignments;
    if (!where.empty()) out += " " + OraJoin(where);
    return out;
}

std::string Translator::Delete(TOraTokens& L) {
    size_t i = 1;
    if (i < L.size() && L[i].Is("FROM")) ++i;
    if (i >= L.size()) throw OraError(903, "invalid table name");
    std::string owner, table;
    const std::string db = WrittenTable(L[i++], &owner, &table);
    if (s_.TableColumns(owner, table).empty() && OraObjectExists(s_.Db(), owner, table))
        NoWriteIntoView(owner, table, "DELETE from a view");
    std::string alias;
    if (i < L.size() && L[i].Kind == TOraToken::Name && !L[i].Is("WHERE")) alias = OraTokenText(L[i++]);
    if (FindWord(L, i, "RETURNING") < L.size() || FindWord(L, i, "RETURN") < L.size())
        throw OraNotSupported("DELETE ... RETURNING");
    TOraTokens where(L.begin() + static_cast<std::ptrdiff_t>(i), L.end());
    Level(where);
    std::string out = "DELETE FROM " + OraDbQuote(db) + (alias.empty() ? "" : " AS " + alias);
    if (!where.empty()) out += " " + OraJoin(where);
    return out;
}

size_t Translator::SubqueryFactoring(TOraTokens& L) {
    size_t i = 1;
    for (;;) {
        if (i < L.size() && (L[i].Is("FUNCTION") || L[i].Is("PROCEDURE"))) throw OraNotSupported("PL/SQL in WITH");
        if (i >= L.size() || L[i].Kind != TOraToken::Name || L[i].Parts.size() != 1 || IsKeyword(L[i]))
            throw OraError(928, "missing SELECT keyword");
        const std::string name = L[i].Parts[0].Ident();
        L[i] = MakeName(name, true);
        ++i;
        if (i < L.size() && L[i].Kind == TOraToken::Group) ++i; // the columns' names
        if (i >= L.size() || !L[i].Is("AS")) throw OraError(905, "missing keyword");
        ++i;
        if (i >= L.size() || L[i].Kind != TOraToken::Group || L[i].Kids.empty() ||
            !(L[i].Kids[0].Is("SELECT") || L[i].Kids[0].Is("WITH") || L[i].Kids[0].Kind == TOraToken::Group))
            throw OraError(928, "missing SELECT keyword");
        // A query names the clauses before its own.
        Level(L[i].Kids);
        factored_.insert(name);
        ++i;
        if (i < L.size() && L[i].IsOp(",")) {
            ++i;
            continue;
        }
        break;
    }
    if (i >= L.size() || !L[i].Is("SELECT")) throw OraError(928, "missing SELECT keyword");
    return i;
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
    const int dateKind = DateKind(value, 0);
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

TOraTokens Translator::RowNumLimit(TOraTokens& L) {
    if (L.empty() || !(L[0].Is("SELECT") || L[0].Is("WITH"))) return {};
    const size_t where = FindWord(L, 0, "WHERE");
    if (where >= L.size()) return {};
    const size_t whereEnd = FindAny(L, where + 1, {"GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT",
                                                   "START", "FOR", "FETCH", "OFFSET", "MODEL"});
    // The conditions at the WHERE's top-level ANDs.
    std::vector<std::pair<size_t, size_t>> terms;
    size_t from = where + 1;
    bool between = false;
    for (size_t k = where + 1; k <= whereEnd; ++k) {
        if (k < whereEnd && L[k].Is("BETWEEN")) between = true;
        if (k < whereEnd && !L[k].Is("AND")) continue;
        if (k < whereEnd && between) {
            between = false;
            continue;
        }
        terms.emplace_back(from, k);
        from = k + 1;
    }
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

std::string Translator::Statement(TOraTokens L, bool& returnsRows) {
    returnsRows = false;
    if (L.empty()) throw OraError(900, "invalid SQL statement");
    // The table of UPDATE t [alias] and DELETE [FROM] t [alias]: the scope of their expressions.
    const size_t at = L.size() > 1 && L[0].Is("DELETE") && L[1].Is("FROM") ? 2 : 1;
    if ((L[0].Is("UPDATE") || L[0].Is("DELETE")) && at < L.size() && L[at].Kind == TOraToken::Name && !IsKeyword(L[at]))
        scopes_.push_back({NoteTable(L, at)});
    if (L[0].Is("INSERT")) return Insert(L);
    if (L[0].Is("UPDATE")) return Update(L);
    if (L[0].Is("DELETE")) return Delete(L);
    if (L[0].Is("SELECT") || L[0].Is("WITH") || (L[0].Kind == TOraToken::Group)) {
        returnsRows = true;
        Level(L);
        return OraJoin(L);
    }
    throw OraNotSupported(L[0].Kind == TOraToken::Name ? UpperCase(OraTokenText(L[0])) + " statement" : "statement");
}

// BEGIN stmt; ... END; with plain statements only.
std::vector<std::string> BlockStatements(const TOraTokens& L, const std::string& source) {
    if (!L[0].Is("BEGIN")) throw OraNotSupported("PL/SQL block");
    size_t end = L.size();
    while (end > 1 && L[end - 1].IsOp(";"))
        --end;
    if (end < 2 || !L[end - 1].Is("END")) throw OraError(6550, "PLS-00103: Encountered the symbol \"end-of-file\"");
    std::vector<std::string> out;
    std::function<void(const TOraTokens&)> noParams = [&](const TOraTokens& tokens) {
        for (const TOraToken& t : tokens) {
            if (t.Kind == TOraToken::Param) throw OraNotSupported("bind variables in a PL/SQL block");
            if (t.Kind == TOraToken::Group) noParams(t.Kids);
        }
    };
    noParams(L);
    size_t b = 1;
    for (size_t i = 1; i < end; ++i) {
        if (!(L[i].IsOp(";") || i == end - 1)) continue;
        if (i > b) {
            const TOraToken& first = L[b];
            if (!IsOneOf(first, {"INSERT", "UPDATE", "DELETE", "COMMIT", "ROLLBACK", "NULL"}))
                throw OraNotSupported("PL/SQL block (only INSERT, UPDATE, DELETE, COMMIT and ROLLBACK run)");
            if (!first.Is("NULL")) out.push_back(source.substr(first.Begin, L[i - 1].End - first.Begin));
        }
        b = i + 1;
    }
    return out;
}

} // namespace

std::string OraTranslateExpression(TOraSession& session, const TOraTokens& tokens) {
    Translator tr(session);
    TOraTokens copy = tokens;
    tr.Level(copy);
    return OraJoin(copy);
}

std::string OraTranslateQuery(TOraSession& session, const TOraTokens& tokens) {
    Translator tr(session);
    bool rows = false;
    if (tokens.empty() || !(tokens[0].Is("SELECT") || tokens[0].Is("WITH") || tokens[0].Kind == TOraToken::Group))
        throw OraNotSupported("a view that is not a SELECT");
    return tr.Statement(tokens, rows);
}

TOraTranslation OraTranslate(TOraSession& session, const std::string& text) {
    TOraTranslation t;
    t.Source = text;
    TOraTokens L = OraLex(text);
    // A ";" closing a plain statement is accepted.
    if (L.empty()) throw OraError(900, "invalid SQL statement");
    const TOraToken& head = L[0];
    if (IsOneOf(head, {"CREATE", "ALTER", "DROP", "COMMENT", "TRUNCATE", "RENAME"})) {
        if (head.Is("ALTER") && L.size() > 1 && L[1].Is("SESSION")) {
            t.Kind = TOraTranslation::Nothing;
            t.Parameters = OraSessionSettings(L);
            return t;
        }
        t.Kind = TOraTranslation::Definition;
        t.Tokens = std::move(L);
        return t;
    }
    if (head.Is("BEGIN") || head.Is("DECLARE")) {
        if (head.Is("DECLARE")) throw OraNotSupported("PL/SQL block with DECLARE");
        t.Kind = TOraTranslation::Block;
        t.Statements = BlockStatements(L, text);
        return t;
    }
    while (!L.empty() && L.back().IsOp(";"))
        L.pop_back();
    for (const TOraToken& tok : L)
        if (tok.IsOp(";")) throw OraError(911, "invalid character");
    if (head.Is("COMMIT")) {
        t.Kind = TOraTranslation::Commit;
        return t;
    }
    if (head.Is("ROLLBACK")) {
        if (L.size() > 1 && !L[1].Is("WORK")) throw OraNotSupported("ROLLBACK TO SAVEPOINT");
        t.Kind = TOraTranslation::Rollback;
        return t;
    }
    if ((head.Is("SET") && L.size() > 1 && L[1].Is("TRANSACTION")) || head.Is("GRANT") || head.Is("REVOKE")) {
        t.Kind = TOraTranslation::Nothing;
        return t;
    }
    const bool insert = head.Is("INSERT");
    TOraTokens again = insert ? L : TOraTokens();
    Translator tr(session);
    t.Kind = TOraTranslation::Sql;
    t.Text = tr.Statement(std::move(L), t.ReturnsRows);
    if (insert && !tr.PlainParams.empty()) {
        // For rows whose values of these parameters already are in their columns' forms, the
        // statement without the calls and tests stores the same row.
        Translator plain(session, true);
        bool returnsRows = false;
        t.PlainText = plain.Statement(std::move(again), returnsRows);
        for (TOraPlainParam& param : tr.PlainParams) {
            const TParsedSQL parsed = ParseSQLParams(param.Name);
            if (parsed.names.size() != 1) {
                t.PlainText.clear();
                t.PlainParams.clear();
                break;
            }
            param.Name = parsed.names[0];
            t.PlainParams.push_back(std::move(param));
        }
    }
    return t;
}

namespace {

bool HasParam(const TOraTokens& L) {
    for (const TOraToken& t : L)
        if (t.Kind == TOraToken::Param || (t.Kind == TOraToken::Group && HasParam(t.Kids))) return true;
    return false;
}

// A number as the engine reads it: a whole number that fits 64 bits is one (the sign is part of
// it, so that -9223372036854775808 is one too), anything else a real of the text.
TOraShapeValue NumberValue(const std::string& digits, bool negative) {
    TOraShapeValue v;
    const bool whole = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    if (whole) {
        const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
        uint64_t n = 0;
        bool fits = true;
        for (const char c : digits) {
            const uint64_t d = static_cast<uint64_t>(c - '0');
            if (n > (limit - d) / 10) {
                fits = false;
                break;
            }
            n = n * 10 + d;
        }
        if (fits) {
            v.Kind = TOraShapeValue::Integer;
            v.Int = negative ? static_cast<int64_t>(0 - n) : static_cast<int64_t>(n);
            return v;
        }
    }
    v.Kind = TOraShapeValue::Real;
    v.Text = negative ? "-" + digits : digits;
    return v;
}

} // namespace

bool OraInsertShape(const std::string& text, std::string& shape, std::vector<TOraShapeValue>& values) {
    values.clear();
    TOraTokens L;
    try {
        L = OraLex(text);
    } catch (const std::exception&) {
        return false;
    }
    if (L.size() < 5 || !L[0].Is("INSERT") || !L[1].Is("INTO") || L[2].Kind != TOraToken::Name) return false;
    size_t i = 3;
    if (L[i].Kind == TOraToken::Name && !L[i].Is("VALUES")) ++i; // alias
    if (i < L.size() && L[i].Kind == TOraToken::Group) ++i;      // columns
    if (i + 1 >= L.size() || !L[i].Is("VALUES") || L[i + 1].Kind != TOraToken::Group) return false;
    for (size_t k = i + 2; k < L.size(); ++k)
        if (!L[k].IsOp(";")) return false;
    if (HasParam(L)) return false;
    const TOraTokens& kids = L[i + 1].Kids;
    shape.clear();
    size_t copied = 0;
    size_t from = 0;
    while (from <= kids.size()) {
        size_t to = from;
        while (to < kids.size() && !kids[to].IsOp(","))
            ++to;
        const size_t n = to - from;
        const TOraToken* lit = n >= 1 ? &kids[to - 1] : nullptr;
        bool taken = true;
        if (n == 1 && lit->Kind == TOraToken::String) {
            TOraShapeValue v;
            v.Kind = TOraShapeValue::String;
            v.Text = OraStringValue(*lit);
            values.push_back(std::move(v));
        } else if (n == 1 && lit->Kind == TOraToken::Number) {
            values.push_back(NumberValue(lit->Text, false));
        } else if (n == 2 && lit->Kind == TOraToken::Number && (kids[from].IsOp("-") || kids[from].IsOp("+"))) {
            values.push_back(NumberValue(lit->Text, kids[from].IsOp("-")));
        } else if (n == 1 && lit->Is("NULL")) {
            values.push_back(TOraShapeValue());
        } else {
            taken = false;
        }
        if (taken) {
            const size_t begin = kids[from].Begin;
            shape.append(text, copied, begin - copied);
            shape += ":V" + std::to_string(values.size());
            copied = lit->End;
        }
        from = to + 1;
    }
    if (values.empty()) return false;
    shape.append(text, copied, std::string::npos);
    return true;
}

} // namespace fw
