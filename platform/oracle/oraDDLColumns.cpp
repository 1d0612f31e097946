// The parts of a table's definition in the emulated server: data types, columns (identity columns
// among them) and constraints, read from a statement and written into the dictionary.
#include "platform/oracle/oraDDLSupport.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraFunctions.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

namespace fw {

namespace oradef {

// --- data types -------------------------------------------------------------------------------

namespace {

int64_t SizeArg(const TOraToken& group, std::optional<std::string>* used = nullptr) {
    Cursor c{group.Kids};
    const std::string digits = NumberText(c);
    if (used) {
        if (c.Word("CHAR")) *used = "C";
        else c.Word("BYTE");
    }
    if (!c.AtEnd()) throw OraError(907, "missing right parenthesis");
    int64_t v = 0;
    if (!TryStrToInt64(digits, v) || v <= 0) throw OraError(1727, "numeric precision specifier is out of range");
    return v;
}

} // namespace

TypeInfo ParseType(Cursor& c) {
    TypeInfo t;
    const TOraToken& head = c.Take();
    if (head.Kind != TOraToken::Name || head.Parts.size() != 1) throw OraError(902, "invalid datatype");
    std::string w = UpperCase(head.Parts[0].Text);
    auto group = [&]() -> const TOraToken* { return c.Peek().Kind == TOraToken::Group ? &c.Take() : nullptr; };
    // The ANSI names: CHARACTER VARYING and CHAR VARYING are VARCHAR2, NATIONAL CHARACTER (CHAR)
    // is NCHAR, NATIONAL CHARACTER VARYING and NCHAR VARYING are NVARCHAR2, LONG VARCHAR is LONG.
    if (w == "NATIONAL") {
        if (!c.Word("CHARACTER")) c.Expect("CHAR", 902, "invalid datatype");
        w = "NCHAR";
    }
    if ((w == "CHARACTER" || w == "CHAR" || w == "NCHAR") && c.Word("VARYING")) w = w == "NCHAR" ? "NVARCHAR2" : "VARCHAR2";
    if (w == "VARCHAR2" || w == "VARCHAR" || w == "NVARCHAR2" || w == "CHAR" || w == "NCHAR" || w == "CHARACTER" ||
        w == "RAW") {
        if (w == "VARCHAR") w = "VARCHAR2";
        if (w == "CHARACTER") w = "CHAR";
        const TOraToken* g = group();
        if (!g && (w == "VARCHAR2" || w == "NVARCHAR2" || w == "RAW")) throw OraError(906, "missing left parenthesis");
        std::optional<std::string> used;
        const int64_t n = g ? SizeArg(*g, w == "RAW" ? nullptr : &used) : 1;
        t.dataType = w;
        if (w == "RAW") {
            if (n > 2000) throw OraError(910, "specified length too long for its datatype");
            t.dataLength = n;
            t.charLength = 0;
        } else {
            const bool national = w[0] == 'N';
            if (n > (w == "VARCHAR2" ? kOraMaxTextLength : w == "NVARCHAR2" ? 2000 : w == "CHAR" ? 2000 : 1000))
                throw OraError(910, "specified length too long for its datatype");
            t.dataLength = national ? 2 * n : n;
            t.charLength = n;
            t.charset = national ? "NCHAR_CS" : "CHAR_CS";
            t.charUsed = national ? std::string("C") : used.value_or("B");
        }
        return t;
    }
    if (w == "NUMBER" || w == "DECIMAL" || w == "DEC" || w == "NUMERIC" || w == "INTEGER" || w == "INT" ||
        w == "SMALLINT") {
        t.dataType = "NUMBER";
        t.dataLength = 22;
        t.charLength = 0;
        if (w == "INTEGER" || w == "INT" || w == "SMALLINT") {
            t.scale = 0;
            return t;
        }
        if (const TOraToken* g = group()) {
            Cursor a{g->Kids};
            if (a.Peek().IsOp("*")) {
                a.Take();
            } else {
                int64_t p = 0;
                if (!TryStrToInt64(NumberText(a), p) || p < 1 || p > 38)
                    throw OraError(1727, "numeric precision specifier is out of range (1 to 38)");
                t.precision = p;
            }
            int64_t s = 0;
            if (a.Peek().IsOp(",")) {
                a.Take();
                if (!TryStrToInt64(NumberText(a), s) || s < -84 || s > 127)
                    throw OraError(1728, "numeric scale specifier is out of range (-84 to 127)");
            }
            if (!a.AtEnd()) throw OraError(907, "missing right parenthesis");
            t.scale = s;
        } else if (w != "NUMBER") {
            t.precision = 38;
            t.scale = 0;
        }
        return t;
    }
    if (w == "FLOAT" || w == "REAL" || (w == "DOUBLE" && c.Word("PRECISION"))) {
        t.dataType = "FLOAT";
        t.dataLength = 22;
        t.charLength = 0;
        t.precision = w == "REAL" ? 63 : 126;
        if (w == "FLOAT")
            if (const TOraToken* g = group()) t.precision = SizeArg(*g);
        return t;
    }
    auto fixed = [&](const char* name, int64_t length) {
        t.dataType = name;
        t.dataLength = length;
        t.charLength = 0;
        return t;
    };
    if (w == "BINARY_FLOAT") return fixed("BINARY_FLOAT", 4);
    if (w == "BINARY_DOUBLE") return fixed("BINARY_DOUBLE", 8);
    if (w == "DATE") return fixed("DATE", 7);
    if (w == "BLOB") return fixed("BLOB", 4000);
    if (w == "BFILE") return fixed("BFILE", 530);
    if (w == "ROWID") return fixed("ROWID", 10);
    if (w == "UROWID") {
        const TOraToken* g = group();
        return fixed("UROWID", g ? SizeArg(*g) : 4000);
    }
    if (w == "CLOB" || w == "NCLOB") {
        fixed(w == "CLOB" ? "CLOB" : "NCLOB", 4000);
        t.charset = w == "CLOB" ? "CHAR_CS" : "NCHAR_CS";
        return t;
    }
    if (w == "LONG") {
        if (c.Word("RAW")) return fixed("LONG RAW", 0);
        c.Word("VARCHAR");
        fixed("LONG", 0);
        t.charset = "CHAR_CS";
        return t;
    }
    if (w == "TIMESTAMP") {
        int64_t digits = 6;
        if (const TOraToken* g = group()) {
            Cursor a{g->Kids};
            if (!TryStrToInt64(NumberText(a), digits) || digits < 0 || digits > 9)
                throw OraError(30088, "datetime/interval precision is out of range");
        }
        std::string name = "TIMESTAMP(" + std::to_string(digits) + ")";
        int64_t length = 11;
        if (c.Word("WITH")) {
            if (c.Word("LOCAL")) {
                name += " WITH LOCAL TIME ZONE";
            } else {
                name += " WITH TIME ZONE";
                length = 13;
            }
            c.Expect("TIME", 905, "missing keyword");
            c.Expect("ZONE", 905, "missing keyword");
        }
        fixed("", length);
        t.dataType = name;
        t.scale = digits;
        return t;
    }
    if (w == "INTERVAL") {
        if (c.Word("YEAR")) {
            int64_t p = 2;
            if (const TOraToken* g = group()) p = SizeArg(*g);
            c.Expect("TO", 905, "missing keyword");
            c.Expect("MONTH", 905, "missing keyword");
            fixed("", 5);
            t.dataType = "INTERVAL YEAR(" + std::to_string(p) + ") TO MONTH";
            t.precision = p;
            t.scale = 0;
            return t;
        }
        c.Expect("DAY", 905, "missing keyword");
        int64_t p = 2, s = 6;
        if (const TOraToken* g = group()) p = SizeArg(*g);
        c.Expect("TO", 905, "missing keyword");
        c.Expect("SECOND", 905, "missing keyword");
        if (const TOraToken* g = group()) s = SizeArg(*g);
        fixed("", 11);
        t.dataType = "INTERVAL DAY(" + std::to_string(p) + ") TO SECOND(" + std::to_string(s) + ")";
        t.precision = p;
        t.scale = s;
        return t;
    }
    throw OraNotSupported("data type " + w);
}

// --- constraints ----------------------------------------------------------------------------------

// The column's NOT NULL constraint, as Oracle keeps it: a check of the column.
void MakeNotNull(ConstraintDef& d, const std::string& column) {
    d.type = 'C';
    d.notNullColumn = column;
    d.columns = {column};
    d.condition = OraQuote(column) + " IS NOT NULL";
}

namespace {

// The rest of a constraint after its optional CONSTRAINT name: PRIMARY KEY, UNIQUE, CHECK,
// REFERENCES, FOREIGN KEY, NOT NULL; column is set for a column constraint.
void ParseConstraintBody(Cursor& c, const std::string& source, ConstraintDef& d,
                         const std::string& column) {
    if (c.Word("PRIMARY")) {
        c.Expect("KEY", 905, "missing keyword");
        d.type = 'P';
        d.columns = column.empty() ? NameList(c.TakeGroup()) : std::vector<std::string>{column};
    } else if (c.Word("UNIQUE")) {
        d.type = 'U';
        d.columns = column.empty() ? NameList(c.TakeGroup()) : std::vector<std::string>{column};
    } else if (c.Word("CHECK")) {
        d.type = 'C';
        const TOraToken& g = c.TakeGroup();
        d.condition = g.Kids.empty() ? std::string() : source.substr(g.Begin + 1, g.End - g.Begin - 2);
        if (!column.empty()) d.columns = {column};
    } else if (c.Word("NOT")) {
        c.Expect("NULL", 905, "missing keyword");
        if (column.empty()) throw OraError(904, "invalid identifier");
        MakeNotNull(d, column);
    } else {
        if (column.empty()) {
            c.Expect("FOREIGN", 2253, "constraint definition not allowed here");
            c.Expect("KEY", 905, "missing keyword");
            d.columns = NameList(c.TakeGroup());
        } else {
            d.columns = {column};
        }
        c.Expect("REFERENCES", 905, "missing keyword");
        d.type = 'R';
        // Looked up when the constraint is stored: a table may refer to itself, and it exists
        // only once its columns and keys are written.
        d.refName = c.TakeName();
        if (c.Peek().Kind == TOraToken::Group) d.refColumns = NameList(c.Take());
        if (c.Word("ON")) {
            c.Expect("DELETE", 905, "missing keyword");
            if (c.Word("CASCADE")) {
                d.deleteRule = "CASCADE";
            } else {
                c.Expect("SET", 905, "missing keyword");
                c.Expect("NULL", 905, "missing keyword");
                d.deleteRule = "SET NULL";
            }
        }
    }
    while (!c.AtEnd()) {
        if (c.Word("ENABLE")) d.enabled = true;
        else if (c.Word("DISABLE")) d.enabled = false;
        else if (c.Word("VALIDATE") || c.Word("NOVALIDATE") || c.Word("DEFERRABLE") || c.Word("IMMEDIATE")) continue;
        else if (c.Peek().Is("NOT") && c.Peek(1).Is("DEFERRABLE")) c.i += 2;
        else if (c.Peek().Is("INITIALLY")) c.i += 2;
        else if (c.Word("USING")) {
            c.Expect("INDEX", 905, "missing keyword");
            while (!c.AtEnd() && !c.Peek().Is("ENABLE") && !c.Peek().Is("DISABLE") && !c.Peek().Is("CONSTRAINT") &&
                   !c.Peek().Is("NOT") && !c.Peek().Is("NULL") && !c.Peek().Is("PRIMARY") && !c.Peek().Is("UNIQUE") &&
                   !c.Peek().Is("CHECK") && !c.Peek().Is("REFERENCES") && !c.Peek().Is("DEFAULT"))
                c.Take();
        } else break;
    }
}

} // namespace

// A constraint of the table (not of one column) begins here.
bool IsTableConstraintStart(const TOraToken& t) {
    return t.Is("CONSTRAINT") || t.Is("PRIMARY") || t.Is("UNIQUE") || t.Is("CHECK") || t.Is("FOREIGN");
}

// [CONSTRAINT name] PRIMARY KEY (...) | UNIQUE (...) | CHECK (...) | FOREIGN KEY (...) REFERENCES ...
ConstraintDef ParseTableConstraint(Cursor& c, const std::string& source) {
    ConstraintDef d;
    if (c.Word("CONSTRAINT")) d.name = Ident(c.TakeName());
    ParseConstraintBody(c, source, d, std::string());
    return d;
}

namespace {

std::string GeneratedName(TSQLiteConnection& db) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "SYS_C%07lld", static_cast<long long>(OraNextNumber(db, "constraint") + 4000));
    return buf;
}

} // namespace

// Writes a constraint of owner's table into the dictionary (names checked, reference resolved);
// a primary key or unique constraint brings its index.
void StoreConstraint(TOraSession& s, const ObjName& table, ConstraintDef d) {
    TSQLiteConnection& db = s.Db();
    if (d.name.empty()) {
        d.name = GeneratedName(db);
        d.generatedName = true;
    }
    {
        TOraStmt st(db, "SELECT 1 FROM \"ora$constraints\" WHERE owner = ? AND constraint_name = ?");
        st.Bind(1, table.owner).Bind(2, d.name);
        if (st.Step()) throw OraError(2264, "name already used by an existing constraint");
    }
    std::set<std::string> columns;
    for (const TOraColumnInfo& col : OraTableColumns(db, table.owner, table.name))
        columns.insert(col.Name);
    for (const std::string& col : d.columns)
        if (!columns.count(col)) throw OraError(904, "\"" + col + "\": invalid identifier");
    if (d.type == 'C' && d.columns.empty()) {
        // A table's check lists the columns its condition names.
        std::function<void(const TOraTokens&)> collect = [&](const TOraTokens& tokens) {
            for (const TOraToken& t : tokens) {
                if (t.Kind == TOraToken::Group) collect(t.Kids);
                if (t.Kind != TOraToken::Name) continue;
                const std::string id = t.Parts.back().Ident();
                if (columns.count(id) && std::find(d.columns.begin(), d.columns.end(), id) == d.columns.end())
                    d.columns.push_back(id);
            }
        };
        collect(OraLex(d.condition));
    }
    std::string rOwner, rName;
    if (d.type == 'P') {
        TOraStmt st(db, "SELECT 1 FROM \"ora$constraints\" WHERE owner = ? AND table_name = ? AND constraint_type = 'P'");
        st.Bind(1, table.owner).Bind(2, table.name);
        if (st.Step()) throw OraError(2260, "table can have only one primary key");
    }
    if (d.type == 'R') {
        if (d.refName) d.refTable = ExistingObject(s, *d.refName, "TABLE", false);
        if (!d.refColumns.empty()) {
            std::set<std::string> refColumns;
            for (const TOraColumnInfo& col : OraTableColumns(db, d.refTable.owner, d.refTable.name))
                refColumns.insert(col.Name);
            for (const std::string& col : d.refColumns)
                if (!refColumns.count(col)) throw OraError(904, "\"" + col + "\": invalid identifier");
        }
        // The referenced key: the primary key, or the key over exactly the columns named.
        TOraStmt st(db, "SELECT constraint_name, constraint_type FROM \"ora$constraints\" WHERE owner = ? AND "
                        "table_name = ? AND constraint_type IN ('P', 'U') ORDER BY constraint_type");
        st.Bind(1, d.refTable.owner).Bind(2, d.refTable.name);
        while (st.Step()) {
            const std::string name = st.Text(0);
            TOraStmt cc(db, "SELECT column_name FROM \"ora$cons_columns\" WHERE owner = ? AND constraint_name = ? "
                            "ORDER BY position");
            cc.Bind(1, d.refTable.owner).Bind(2, name);
            std::vector<std::string> cols;
            while (cc.Step())
                cols.push_back(cc.Text(0));
            if ((d.refColumns.empty() && st.Text(1) == "P") || cols == d.refColumns) {
                rOwner = d.refTable.owner;
                rName = name;
                break;
            }
        }
        if (rName.empty()) throw OraError(2270, "no matching unique or primary key for this column-list");
        if (!d.refColumns.empty() && d.refColumns.size() != d.columns.size())
            throw OraError(2256, "number of referencing columns must match referenced columns");
    }
    TOraStmt ins(db, "INSERT INTO \"ora$constraints\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'NOT DEFERRABLE', "
                     "'IMMEDIATE', 'VALIDATED', ?, ?, ?)");
    ins.Bind(1, table.owner).Bind(2, d.name).Bind(3, std::string(1, d.type)).Bind(4, table.name);
    if (d.type == 'C') ins.Bind(5, d.condition);
    else ins.BindNull(5);
    if (d.type == 'R') ins.Bind(6, rOwner).Bind(7, rName).Bind(8, d.deleteRule);
    else ins.BindNull(6).BindNull(7).BindNull(8);
    ins.Bind(9, d.enabled ? "ENABLED" : "DISABLED");
    ins.Bind(10, d.generatedName ? "GENERATED NAME" : "USER NAME");
    if (d.notNullColumn.empty()) ins.BindNull(11);
    else ins.Bind(11, d.notNullColumn);
    ins.Bind(12, OraNextNumber(db, "constraint_seq"));
    ins.Run();
    for (size_t k = 0; k < d.columns.size(); ++k) {
        TOraStmt cc(db, "INSERT INTO \"ora$cons_columns\" VALUES (?, ?, ?, ?, ?)");
        cc.Bind(1, table.owner).Bind(2, d.name).Bind(3, table.name).Bind(4, d.columns[k]);
        if (d.type == 'C') cc.BindNull(5);
        else cc.Bind(5, static_cast<int64_t>(k + 1));
        cc.Run();
    }
    if (!d.notNullColumn.empty() && d.enabled) {
        TOraStmt nn(db, "UPDATE \"ora$columns\" SET nullable = 'N' WHERE owner = ? AND table_name = ? AND column_name = ?");
        nn.Bind(1, table.owner).Bind(2, table.name).Bind(3, d.notNullColumn).Run();
    }
    if (d.type == 'P') {
        for (const std::string& col : d.columns) {
            TOraStmt nn(db, "UPDATE \"ora$columns\" SET nullable = 'N' WHERE owner = ? AND table_name = ? AND column_name = ?");
            nn.Bind(1, table.owner).Bind(2, table.name).Bind(3, col).Run();
        }
    }
    if (d.type == 'P' || d.type == 'U') {
        TOraStmt ex(db, "SELECT 1 FROM \"ora$indexes\" WHERE owner = ? AND index_name = ?");
        ex.Bind(1, table.owner).Bind(2, d.name);
        if (!ex.Step()) {
            TOraStmt ix(db, "INSERT INTO \"ora$indexes\" VALUES (?, ?, 'NORMAL', ?, ?, 'UNIQUE', ?, 1, '')");
            ix.Bind(1, table.owner).Bind(2, d.name).Bind(3, table.owner).Bind(4, table.name)
                .Bind(5, table.owner == "SYS" || table.owner == "SYSTEM" ? "SYSTEM" : "USERS")
                .Run();
            for (size_t k = 0; k < d.columns.size(); ++k) {
                TOraStmt ic(db, "INSERT INTO \"ora$ind_columns\" SELECT ?, ?, ?, ?, ?, ?, coalesce(nullif(data_length, 0), 22), "
                                "char_length, 'ASC', NULL FROM \"ora$columns\" WHERE owner = ? AND table_name = ? "
                                "AND column_name = ?");
                ic.Bind(1, table.owner).Bind(2, d.name).Bind(3, table.owner).Bind(4, table.name).Bind(5, d.columns[k])
                    .Bind(6, static_cast<int64_t>(k + 1)).Bind(7, table.owner).Bind(8, table.name).Bind(9, d.columns[k])
                    .Run();
            }
        }
    }
}

void DropConstraint(TSQLiteConnection& db, const std::string& owner, const std::string& name) {
    TOraStmt get(db, "SELECT constraint_type, not_null_column, table_name FROM \"ora$constraints\" WHERE owner = ? AND constraint_name = ?");
    get.Bind(1, owner).Bind(2, name);
    if (!get.Step()) throw OraError(2443, "Cannot drop constraint  - nonexistent constraint");
    const std::string type = get.Text(0), table = get.Text(2);
    if (type == "P" || type == "U") {
        TOraStmt ref(db, "SELECT 1 FROM \"ora$constraints\" WHERE r_owner = ? AND r_constraint_name = ?");
        ref.Bind(1, owner).Bind(2, name);
        if (ref.Step()) throw OraError(2273, "this unique/primary key is referenced by some foreign keys");
        for (const char* sql : {"DELETE FROM \"ora$indexes\" WHERE owner = ? AND index_name = ? AND constraint_index = 1",
                                "DELETE FROM \"ora$ind_columns\" WHERE index_owner = ?1 AND index_name = ?2 AND NOT EXISTS "
                                "(SELECT 1 FROM \"ora$indexes\" WHERE owner = ?1 AND index_name = ?2)"}) {
            TOraStmt st(db, sql);
            st.Bind(1, owner).Bind(2, name).Run();
        }
    }
    if (!get.IsNull(1)) {
        TOraStmt nn(db, "UPDATE \"ora$columns\" SET nullable = 'Y' WHERE owner = ? AND table_name = ? AND column_name = ?");
        nn.Bind(1, owner).Bind(2, table).Bind(3, get.Text(1)).Run();
    }
    if (type == "P") {
        TOraStmt nn(db, "UPDATE \"ora$columns\" SET nullable = 'Y' WHERE owner = ? AND table_name = ? AND column_name IN "
                        "(SELECT column_name FROM \"ora$cons_columns\" WHERE owner = ? AND constraint_name = ?) AND NOT EXISTS "
                        "(SELECT 1 FROM \"ora$constraints\" c WHERE c.owner = ?1 AND c.table_name = ?2 AND "
                        "c.not_null_column = \"ora$columns\".column_name AND c.status = 'ENABLED')");
        nn.Bind(1, owner).Bind(2, table).Bind(3, owner).Bind(4, name).Run();
    }
    for (const char* sql : {"DELETE FROM \"ora$constraints\" WHERE owner = ? AND constraint_name = ?",
                            "DELETE FROM \"ora$cons_columns\" WHERE owner = ? AND constraint_name = ?"}) {
        TOraStmt st(db, sql);
        st.Bind(1, owner).Bind(2, name).Run();
    }
}

// --- columns ------------------------------------------------------------------------------------

namespace {

IdentityDef ParseIdentity(Cursor& c, const TypeInfo& type) {
    IdentityDef d;
    if (c.Word("BY")) {
        c.Expect("DEFAULT", 905, "missing keyword");
        d.always = false;
        if (c.Word("ON")) {
            c.Expect("NULL", 905, "missing keyword");
            d.onNull = true;
        }
    } else {
        c.Word("ALWAYS");
    }
    c.Expect("AS", 905, "missing keyword");
    if (c.Peek().Kind == TOraToken::Group) throw OraNotSupported("virtual column");
    c.Expect("IDENTITY", 905, "missing keyword");
    if (c.Peek().Kind == TOraToken::Group) {
        Cursor o{c.Take().Kids};
        ParseSequenceOptions(o, d.sequence);
        if (!o.AtEnd()) throw OraError(933, "SQL command not properly ended");
    }
    // (ALTER TABLE ... MODIFY names the column without its type.)
    if (!type.dataType.empty() && type.dataType != "NUMBER" && type.dataType != "FLOAT")
        throw OraError(30675, "identity column must be a numeric type");
    return d;
}

// Whether a subquery stands among the tokens.
bool HasSubquery(const Tokens& tokens) {
    for (const TOraToken& t : tokens)
        if (t.Is("SELECT") || (t.Kind == TOraToken::Group && HasSubquery(t.Kids))) return true;
    return false;
}

bool IsConstraintStart(const TOraToken& t) {
    return t.Is("CONSTRAINT") || t.Is("NOT") || t.Is("NULL") || t.Is("PRIMARY") || t.Is("UNIQUE") || t.Is("CHECK") ||
           t.Is("REFERENCES") || t.Is("ENABLE") || t.Is("DISABLE");
}

} // namespace

ColumnDef ParseColumn(const Tokens& element, const std::string& source, bool typeRequired) {
    Cursor c{element};
    ColumnDef col;
    col.name = Ident(c.TakeName());
    if (col.name.size() > 30) throw OraError(972, "identifier is too long");
    if (typeRequired || (!c.AtEnd() && !IsConstraintStart(c.Peek()) && !c.Peek().Is("DEFAULT") && !c.Peek().Is("GENERATED")))
        col.type = ParseType(c);
    while (!c.AtEnd()) {
        if (c.Word("DEFAULT")) {
            if (c.Peek().Is("ON") && c.Peek(1).Is("NULL")) {
                c.i += 2;
                col.defaultOnNull = true;
            }
            const size_t b = c.i;
            // DEFAULT NULL: the NULL is the default's, not the column's constraint.
            if (!c.AtEnd() && c.Peek().Is("NULL")) c.Take();
            while (!c.AtEnd() && !IsConstraintStart(c.Peek()))
                c.Take();
            if (c.i == b) throw OraError(936, "missing expression");
            for (size_t k = b; k < c.i; ++k)
                if (element[k].Is("SELECT") ||
                    (element[k].Kind == TOraToken::Group && HasSubquery(element[k].Kids)))
                    throw OraError(22818, "subquery expressions not allowed here");
            col.defaultText = source.substr(element[b].Begin, element[c.i - 1].End - element[b].Begin);
            continue;
        }
        if (c.Word("NULL")) continue;
        if (c.Word("GENERATED")) {
            if (col.identity) throw OraError(30669, "table can have only one identity column");
            col.identity = ParseIdentity(c, col.type);
            continue;
        }
        ConstraintDef d;
        if (c.Word("CONSTRAINT")) d.name = Ident(c.TakeName());
        if (c.AtEnd()) throw OraError(2253, "constraint definition not allowed here");
        const size_t before = c.i;
        ParseConstraintBody(c, source, d, col.name);
        if (c.i == before) throw OraError(907, "missing right parenthesis");
        col.constraints.push_back(std::move(d));
    }
    return col;
}

// Writes a column into the dictionary. An identity column gets its sequence (named after the
// table's object number, as Oracle names it), that sequence's NEXTVAL as its default, and a NOT
// NULL constraint among the column's constraints.
void StoreColumn(TSQLiteConnection& db, const ObjName& table, ColumnDef& col, int64_t id) {
    std::optional<std::string> defaultText = col.defaultText;
    if (col.identity) {
        if (col.defaultText) throw OraError(30674, "identity column cannot have a default value");
        TOraStmt other(db, "SELECT 1 FROM \"ora$identity\" WHERE owner = ? AND table_name = ?");
        other.Bind(1, table.owner).Bind(2, table.name);
        if (other.Step()) throw OraError(30669, "table can have only one identity column");
        TOraStmt number(db, "SELECT object_id FROM \"ora$objects\" WHERE owner = ? AND object_name = ? AND object_type = 'TABLE'");
        number.Bind(1, table.owner).Bind(2, table.name);
        const ObjName seq{table.owner, "ISEQ$$_" + std::to_string(number.Step() ? number.Int(0) : OraNextNumber(db, "object_id"))};
        const int64_t first = StoreSequence(db, seq, col.identity->sequence);
        TOraStmt ins(db, "INSERT INTO \"ora$identity\" VALUES (?, ?, ?, ?, ?, ?, ?)");
        ins.Bind(1, table.owner).Bind(2, table.name).Bind(3, col.name).Bind(4, col.identity->always ? "ALWAYS" : "BY DEFAULT")
            .Bind(5, col.identity->onNull ? "YES" : "NO").Bind(6, seq.name).Bind(7, first).Run();
        defaultText = OraQuote(seq.owner) + "." + OraQuote(seq.name) + ".nextval";
        if (std::none_of(col.constraints.begin(), col.constraints.end(),
                         [](const ConstraintDef& d) { return !d.notNullColumn.empty(); })) {
            ConstraintDef d;
            MakeNotNull(d, col.name);
            col.constraints.insert(col.constraints.begin(), d);
        }
    }
    if (col.defaultOnNull) {
        // The default replaces NULL too: the column is NOT NULL.
        TOraStmt on(db, "INSERT OR REPLACE INTO \"ora$on_null\" VALUES (?, ?, ?)");
        on.Bind(1, table.owner).Bind(2, table.name).Bind(3, col.name).Run();
        if (std::none_of(col.constraints.begin(), col.constraints.end(),
                         [](const ConstraintDef& d) { return !d.notNullColumn.empty(); })) {
            ConstraintDef d;
            MakeNotNull(d, col.name);
            col.constraints.insert(col.constraints.begin(), d);
        }
    }
    TOraStmt st(db, "INSERT INTO \"ora$columns\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Y', ?, ?, ?, NULL)");
    st.Bind(1, table.owner).Bind(2, table.name).Bind(3, col.name).Bind(4, id).Bind(5, col.type.dataType)
        .Bind(6, col.type.dataLength).Bind(7, col.type.charLength).Bind(8, col.type.precision).Bind(9, col.type.scale)
        .Bind(10, defaultText).Bind(11, col.type.charset).Bind(12, col.type.charUsed);
    try {
        st.Run();
    } catch (const EDatabaseError&) {
        throw OraError(957, "duplicate column name");
    }
}

} // namespace oradef

} // namespace fw
