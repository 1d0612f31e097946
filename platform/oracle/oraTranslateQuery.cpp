// The clauses of a query: the names of its tables, the FROM list, WITH and ORDER BY, walked level
// by level.
#include "platform/oracle/oraTranslator.h"

#include "platform/oracle/oraArithmetic.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"

namespace fw::translator {

// The result is one string, so HR.EMP comes back as the single name "HR.EMP". A name without an
// owner gets one from ResolveOwner, and a name of three or more parts is refused. Both owner and
// object may be null when the caller needs only the joined name.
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

// Reads the name as written, so it must run before Tokens merges owner and table into one part and
// inserts aliases. A name of three or more parts gives an empty entry here instead of an error;
// DbName throws for it when Tokens reaches it.
Translator::ScopeTable Translator::NoteTable(const TOraTokens& L, size_t at) {
    ScopeTable out;
    if (L[at].Parts.empty() || L[at].Parts.size() > 2) return out;
    std::string owner, table;
    DbName(L[at], &owner, &table);
    const bool alias = at + 1 < L.size() && L[at + 1].Kind == TOraToken::Name && L[at + 1].Parts.size() == 1 &&
                       !IsKeyword(L[at + 1]);
    // Columns are qualified by the alias once there is one: for "HR.EMP e" the entry is named by
    // e, and for "HR.EMP" alone by EMP.
    out.name = alias ? L[at + 1].Parts[0].Ident() : table;
    for (const TOraColumnInfo& col : s_.TableColumns(owner, table))
        out.Add(col.Name, col.DataType, col.Number);
    return out;
}

// Gives a scope of one table to a statement part that has no FROM list to read it from. The scope
// stays on scopes_ after the return, below those that a later Level adds and drops.
void Translator::OfTable(const std::string& owner, const std::string& table) {
    ScopeTable st;
    st.name = table;
    for (const TOraColumnInfo& col : s_.TableColumns(owner, table))
        st.Add(col.Name, col.DataType, col.Number);
    scopes_.push_back({std::move(st)});
}

// Every column gets an entry in dates, true or false, while the other sets hold only the columns
// that belong to them. A column can be in several: CHAR goes into texts and chars, and
// TIMESTAMP(6), matched by its prefix, is both a date and a timestamp.
void Translator::ScopeTable::Add(const std::string& column, const std::string& dataType, const TOraNumberForm& form) {
    dates[column] = dataType == "DATE" || StartsStr("TIMESTAMP", dataType);
    if (StartsStr("TIMESTAMP", dataType)) timestamps.insert(column);
    if (dataType == "VARCHAR2" || dataType == "NVARCHAR2" || dataType == "VARCHAR" || dataType == "CHAR" ||
        dataType == "NCHAR" || dataType == "CLOB" || dataType == "NCLOB" || dataType == "LONG")
        texts.insert(column);
    if (dataType == "CHAR" || dataType == "NCHAR") chars.insert(column);
    if (dataType == "NUMBER" || dataType == "FLOAT" || dataType == "BINARY_FLOAT" || dataType == "BINARY_DOUBLE")
        numbers.insert(column);
    // The binary floating types count as numbers but never as numbers of many digits, whatever
    // their form says.
    if ((dataType == "NUMBER" || dataType == "FLOAT") && OraManyDigits(form)) manyDigits.insert(column);
}

// Collects the tables of this level only; groups are not entered, since Level does that for nested
// queries. In "FROM emp e, dept d WHERE", FROM makes emp a table, which clears the flag so that e
// is not taken for another, and the comma sets it again for dept. The members of a set operation
// share one scope.
void Translator::NoteTables(const TOraTokens& L) {
    std::vector<ScopeTable> scope;
    bool from = false, table = false;
    for (size_t i = 0; i < L.size(); ++i) {
        const TOraToken& t = L[i];
        // A comma or JOIN counts only inside a FROM list, so the commas of the select list start
        // no table.
        if (t.Is("FROM") || (from && (t.Is("JOIN") || t.IsOp(",")))) {
            from = table = true;
        } else if (IsOneOf(t, {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT", "START"})) {
            from = table = false;
        } else if (t.Is("ON") || t.Kind == TOraToken::Group) {
            // A parenthesized query takes the place of a table name, and ON begins a condition.
            // The FROM list itself stays open, so a later JOIN or comma expects a table again.
            table = false;
        } else if (table && t.Kind == TOraToken::Name) {
            scope.push_back(NoteTable(L, i));
            table = false;
        }
    }
    if (!scope.empty()) scopes_.push_back(std::move(scope));
}

// Looks through nested parentheses: ((SELECT 1)) is a query, (1 + 2) is not.
bool QueryGroup(const TOraToken& t) {
    return t.Kind == TOraToken::Group && !t.Kids.empty() &&
           (t.Kids[0].Is("SELECT") || t.Kids[0].Is("WITH") || QueryGroup(t.Kids[0]));
}

namespace {

bool SetOperator(const TOraToken& t) {
    return IsOneOf(t, {"UNION", "MINUS", "INTERSECT", "EXCEPT"});
}

// The members of a set operation that stand in parentheses, "(SELECT ...) UNION (SELECT ...)",
// become queries of the rows of their parentheses, which the engine takes as members.
void ParenthesizedMembers(TOraTokens& L) {
    for (size_t i = 0; i < L.size(); ++i) {
        if (!QueryGroup(L[i])) continue;
        // The first group counts only if a set operator or ORDER follows it, a later one only
        // right after a set operator or UNION ALL. Looking for UNION before ALL keeps the group of
        // "x > ALL (SELECT ...)" as it is. "(A) UNION ALL (B)" becomes "SELECT * FROM (A) UNION
        // ALL SELECT * FROM (B)".
        const bool member =
            i == 0 ? L.size() > 1 && (SetOperator(L[1]) || L[1].Is("ORDER"))
                   : SetOperator(L[i - 1]) || (L[i - 1].Is("ALL") && i > 1 && L[i - 2].Is("UNION"));
        if (!member) continue;
        L.insert(L.begin() + static_cast<std::ptrdiff_t>(i),
                 {MakeName("SELECT", false), MakeOp("*"), MakeName("FROM", false)});
        // The three new tokens pushed the group from i to i + 3; the loop goes on behind it.
        i += 3;
    }
}

} // namespace

void Translator::Unparenthesized(TOraTokens& L) {
    while (L.size() == 1 && QueryGroup(L[0])) {
        // The kids belong to an element of L, so they are moved out before L is replaced and that
        // element destroyed.
        TOraTokens kids = std::move(L[0].Kids);
        L = std::move(kids);
    }
}

// Translates one query level. The scopes of the enclosing levels stay below its own, so a nested
// query can still refer to outer tables. The tables are noted before Tokens rewrites their names.
void Translator::Level(TOraTokens& L) {
    const size_t outer = scopes_.size();
    ParenthesizedMembers(L);
    NoteTables(L);
    TOraTokens limit = RowNumLimit(L);
    Tokens(L);
    // LIMIT is added only after Tokens is done: OrderNulls takes all that follows ORDER BY as sort
    // items, and would put NULLS LAST behind the limit.
    if (!limit.empty()) {
        L.push_back(MakeName("LIMIT", false));
        L.insert(L.end(), limit.begin(), limit.end());
    }
    // Cutting back to the old size works whether or not NoteTables added a scope; it adds none for
    // a level without tables.
    scopes_.resize(outer);
}

void Translator::Tokens(TOraTokens& L) {
    // FromTable means that a table must come next, FromAfter that one has just been read, and Expr
    // covers everything else. In "SELECT a FROM emp WHERE b", a is read in Expr, emp in FromTable,
    // and WHERE leads back to Expr.
    enum { Expr, FromTable, FromAfter } st = Expr;
    bool inFrom = false, inSelectList = false, outer = false;
    for (size_t i = 0; i < L.size(); ++i) {
        TOraToken& t = L[i];
        if (t.Kind == TOraToken::Op) CheckOperator(t);
        // Oracle has no empty text: the literal '' written in a statement is NULL.
        if (t.Kind == TOraToken::String && t.End > t.Begin && OraStringValue(t).empty()) {
            t = MakeName("NULL", false);
            continue;
        }
        if (i == 0 && t.Is("WITH")) {
            // The clauses are already translated when this returns. The index is that of the main
            // SELECT, less one because the loop adds one.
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
                // Only JOIN itself is followed by a table; LEFT, OUTER and the like pass through
                // unchanged.
                if (t.Is("JOIN")) st = FromTable;
                continue;
            }
            // The condition is an expression, but inFrom stays set so that the next JOIN or comma
            // leads back to a table.
            if (inFrom && t.Is("ON")) {
                st = Expr;
                continue;
            }
            if (IsOneOf(t, {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT", "START",
                            "FOR", "MODEL", "FETCH", "OFFSET"})) {
                // The flag is still set only if no FROM came after SELECT, as in "SELECT 1 WHERE
                // ...".
                if (inSelectList && IsOneOf(t, {"WHERE", "GROUP", "HAVING"}))
                    throw OraError(923, "FROM keyword not found where expected");
                inFrom = false;
                st = Expr;
                // The later passes, such as OrderNulls, look for EXCEPT and not for MINUS.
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
        // Commas between function arguments lie inside a group's kids, so one seen here separates
        // tables.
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
                // Taken before t is overwritten. HR.EMP becomes the one quoted name "HR.EMP" with
                // the alias EMP, so a column written as EMP.SAL still finds its table.
                const std::string alias = t.Parts.back().Text;
                const bool aliasQuoted = t.Parts.back().Quoted;
                if (t.Parts.size() == 1 && defining_.count(t.Parts[0].Ident())) throw OraNotSupported("recursive WITH");
                // A one-part name of a WITH clause goes before a table of the same name and gets
                // no owner. A name with an owner is always a table.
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
                    // The insertion may move the list's storage, so t must not be used after it.
                    L.insert(L.begin() + static_cast<std::ptrdiff_t>(i) + 1, MakeName(alias, aliasQuoted));
                } else if (L[i + 1].Parts.size() != 1) {
                    throw OraNotSupported("table alias " + OraTokenText(L[i + 1]));
                }
                // Steps onto the alias, written or added, so that it is not translated as an
                // expression.
                ++i;
                continue;
            }
            if (t.Kind == TOraToken::Group) {
                // A query in the FROM list is a level of its own, whose scopes are gone again when
                // it returns.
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
            // The slash now stands two places on. Without this step the loop would meet it again
            // and insert without end.
            i += 2;
            continue;
        }
        if (IsOuterMark(t)) {
            // The mark stays in the list, because OuterJoins needs it once the other passes have
            // run.
            outer = true;
            continue;
        }
        ExprToken(L, i, inSelectList);
    }
    // These change the list: the clauses of the outer joins are found in what they leave.
    NumberComparisons(L);
    DateComparisons(L);
    CaseTypes(L);
    SetOperationTypes(L);
    LikeOperands(L);
    NumberOrder(L);
    Concatenations(L);
    OrderNulls(L);
    JsonConditions(L);
    CheckedDivisors(L);
    if (outer) OuterJoins(L);
    OraArithmetic(L, [this](const TOraTokens& T, size_t at) { return DateKind(T, at); });
}

// Oracle sorts NULL after every value, and first when descending: ORDER BY says so explicitly.
void Translator::OrderNulls(TOraTokens& L) {
    // The last ORDER BY of the level is the one used. That of a window stands inside the
    // parentheses of OVER and is handled when those are walked.
    size_t at = L.size();
    for (size_t i = 0; i + 1 < L.size(); ++i)
        if (L[i].Is("ORDER") && L[i + 1].Is("BY")) at = i + 2;
    if (at >= L.size()) return;
    // The ORDER BY of a window ends where its frame (ROWS, RANGE or GROUPS ...) begins.
    size_t end = at;
    for (; end < L.size(); ++end) {
        // The word alone is not enough, since a column may be called ROWS. It opens a frame only
        // before BETWEEN, UNBOUNDED or CURRENT, or with PRECEDING two places on, as in "ROWS 3
        // PRECEDING".
        if (!IsOneOf(L[end], {"ROWS", "RANGE", "GROUPS"})) continue;
        if (end + 1 < L.size() && IsOneOf(L[end + 1], {"BETWEEN", "UNBOUNDED", "CURRENT"})) break;
        if (end + 2 < L.size() && L[end + 2].Is("PRECEDING")) break;
    }
    const TOraTokens frame(L.begin() + static_cast<std::ptrdiff_t>(end), L.end());
    std::vector<TOraTokens> items = SplitCommas(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(at),
                                                           L.begin() + static_cast<std::ptrdiff_t>(end)));
    // A number that may have many digits is kept as its text, which the engine sorts after every
    // number: such an item sorts by its number's key (not where the items name the columns of a
    // compound query, or of a window with a frame of values).
    const bool compound = std::any_of(L.begin(), L.begin() + static_cast<std::ptrdiff_t>(at), [](const TOraToken& t) {
        return IsOneOf(t, {"UNION", "EXCEPT", "INTERSECT"});
    });
    for (TOraTokens& item : items) {
        // Finds where the sort value ends: for "sal DESC NULLS LAST" the three trailing words are
        // passed over and valueEnd is 1.
        size_t valueEnd = item.size();
        while (valueEnd > 0 && IsOneOf(item[valueEnd - 1], {"ASC", "DESC", "NULLS", "FIRST", "LAST"}))
            --valueEnd;
        // Only the value is wrapped and the direction stays outside: "sal DESC" becomes
        // "ora_nkey(sal) DESC".
        if (!compound && frame.empty() && valueEnd > 0 && ManyDigitsOperand(item, 0, valueEnd)) {
            TOraTokens value(item.begin(), item.begin() + static_cast<std::ptrdiff_t>(valueEnd));
            item.erase(item.begin(), item.begin() + static_cast<std::ptrdiff_t>(valueEnd));
            item.insert(item.begin(), {MakeName("ora_nkey", false), MakeGroup(std::move(value))});
        }
        bool hasNulls = false;
        for (const TOraToken& t : item)
            if (t.Is("NULLS")) hasNulls = true;
        // An explicit NULLS FIRST or LAST is kept. An empty item has no last token to look at.
        if (hasNulls || item.empty()) continue;
        // "a, b DESC" becomes "a NULLS LAST, b DESC NULLS FIRST".
        const bool desc = item.back().Is("DESC");
        item.push_back(MakeName("NULLS", false));
        item.push_back(MakeName(desc ? "FIRST" : "LAST", false));
    }
    // The items and the frame are copies, so the tail can be dropped and rebuilt from them.
    L.erase(L.begin() + static_cast<std::ptrdiff_t>(at), L.end());
    TOraTokens joined = JoinCommas(items);
    L.insert(L.end(), joined.begin(), joined.end());
    L.insert(L.end(), frame.begin(), frame.end());
}

// Expects WITH at index 0 and returns the index of the main SELECT. In "WITH a AS (...), b AS
// (...) SELECT" the names are at 1 and 5, and the result is 8. Each clause's query is translated
// on the way, in the order written.
size_t Translator::SubqueryFactoring(TOraTokens& L) {
    size_t i = 1;
    for (;;) {
        if (i < L.size() && (L[i].Is("FUNCTION") || L[i].Is("PROCEDURE"))) throw OraNotSupported("PL/SQL in WITH");
        if (i >= L.size() || L[i].Kind != TOraToken::Name || L[i].Parts.size() != 1 || IsKeyword(L[i]))
            throw OraError(928, "missing SELECT keyword");
        const std::string name = L[i].Parts[0].Ident();
        // Quoted in its Ident form, just as Tokens writes each reference to it, so that the two
        // match.
        L[i] = MakeName(name, true);
        ++i;
        if (i < L.size() && L[i].Kind == TOraToken::Group) ++i; // the columns' names
        if (i >= L.size() || !L[i].Is("AS")) throw OraError(905, "missing keyword");
        ++i;
        // A group may come first too, for a query that starts with a parenthesized member of a set
        // operation.
        if (i >= L.size() || L[i].Kind != TOraToken::Group || L[i].Kids.empty() ||
            !(L[i].Kids[0].Is("SELECT") || L[i].Kids[0].Is("WITH") || L[i].Kids[0].Kind == TOraToken::Group))
            throw OraError(928, "missing SELECT keyword");
        // A query names the clauses before its own; one that names its own is recursive.
        defining_.insert(name);
        Level(L[i].Kids);
        defining_.erase(name);
        // Known only once its own query is done, so later clauses and the main query can use the
        // name without looking up an owner.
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

} // namespace fw::translator
