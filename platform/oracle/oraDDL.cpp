// Data definitions of the emulated server: each one changes the dictionary, then the database
// objects made from it.
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/oracle/oraTrigger.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <tuple>

namespace fw {

namespace {

using Tokens = TOraTokens;

struct Cursor {
    const Tokens& L;
    size_t i = 0;

    bool AtEnd() const { return i >= L.size(); }
    const TOraToken& Peek(size_t ahead = 0) const {
        static const TOraToken none;
        return i + ahead < L.size() ? L[i + ahead] : none;
    }
    bool Word(const char* w) {
        if (!AtEnd() && L[i].Is(w)) {
            ++i;
            return true;
        }
        return false;
    }
    void Expect(const char* w, int number, const char* text) {
        if (!Word(w)) throw OraError(number, text);
    }
    const TOraToken& Take() {
        if (AtEnd()) throw OraError(905, "missing keyword");
        return L[i++];
    }
    const TOraToken& TakeName() {
        if (AtEnd() || L[i].Kind != TOraToken::Name) throw OraError(903, "invalid table name");
        return L[i++];
    }
    const TOraToken& TakeGroup() {
        if (AtEnd() || L[i].Kind != TOraToken::Group) throw OraError(906, "missing left parenthesis");
        return L[i++];
    }
};

std::string NowText() {
    return FormatDateTime("yyyy-mm-dd hh:nn:ss", OraNow());
}

std::string Ident(const TOraToken& t) {
    if (t.Kind != TOraToken::Name || t.Parts.size() != 1) throw OraError(904, "invalid identifier");
    return t.Parts[0].Ident();
}

struct ObjName {
    std::string owner, name;
};

bool UserExists(TSQLiteConnection& db, const std::string& user) {
    TOraStmt st(db, "SELECT 1 FROM \"ora$users\" WHERE username = ?");
    st.Bind(1, user);
    return st.Step();
}

// OWNER.NAME or NAME (in the session's schema); creating in another schema needs DBA rights.
ObjName Qualified(TOraSession& s, const TOraToken& t, bool forChange) {
    if (t.Kind != TOraToken::Name || t.Parts.empty() || t.Parts.size() > 2) throw OraError(903, "invalid table name");
    ObjName n;
    if (t.Parts.size() == 2) {
        n.owner = t.Parts[0].Ident();
        n.name = t.Parts[1].Ident();
        if (!UserExists(s.Db(), n.owner)) throw OraError(1918, "user '" + n.owner + "' does not exist");
    } else {
        n.owner = s.CurrentSchema();
        n.name = t.Parts[0].Ident();
    }
    if (n.name.size() > 30) throw OraError(972, "identifier is too long");
    if (forChange && n.owner != s.UserName() && !s.IsDba()) throw OraError(1031, "insufficient privileges");
    return n;
}

// An existing table, view or sequence of the right kind.
ObjName ExistingObject(TOraSession& s, const TOraToken& t, const char* type, bool forChange) {
    ObjName n = Qualified(s, t, forChange);
    if (t.Parts.size() == 1 && std::string(type) != "SEQUENCE" && !OraObjectExists(s.Db(), n.owner, n.name))
        n.owner = OraResolveOwner(s, n.name);
    TOraStmt st(s.Db(), "SELECT 1 FROM \"ora$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?");
    st.Bind(1, n.owner).Bind(2, n.name).Bind(3, type);
    if (!st.Step()) {
        if (std::string(type) == "SEQUENCE") throw OraError(2289, "sequence does not exist");
        throw OraError(942, "table or view does not exist");
    }
    if (forChange && n.owner != s.UserName() && !s.IsDba()) throw OraError(1031, "insufficient privileges");
    return n;
}

void CheckNameFree(TSQLiteConnection& db, const ObjName& n) {
    TOraStmt st(db, "SELECT 1 FROM \"ora$objects\" WHERE owner = ? AND object_name = ? "
                    "AND object_type NOT IN ('INDEX', 'TRIGGER', 'PACKAGE BODY', 'TYPE BODY')");
    st.Bind(1, n.owner).Bind(2, n.name);
    if (st.Step()) throw OraError(955, "name is already used by an existing object");
}

void AddObject(TSQLiteConnection& db, const ObjName& n, const char* type) {
    TOraStmt st(db, "INSERT INTO \"ora$objects\" VALUES (?, ?, ?, ?, 'VALID', ?)");
    st.Bind(1, n.owner).Bind(2, n.name).Bind(3, type).Bind(4, OraNextNumber(db, "object_id")).Bind(5, NowText()).Run();
}

void DropObject(TSQLiteConnection& db, const ObjName& n, const char* type) {
    TOraStmt st(db, "DELETE FROM \"ora$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?");
    st.Bind(1, n.owner).Bind(2, n.name).Bind(3, type).Run();
}

// The source text of a statement from one token to the end (or to another token).
std::string SourceFrom(const std::string& source, const TOraToken& from, const TOraToken* to = nullptr) {
    const size_t e = to ? to->Begin : source.size();
    return TrimRight(source.substr(from.Begin, e - from.Begin));
}

// An integer literal, with an optional sign; "K", "M", "G" multiply.
std::string NumberText(Cursor& c) {
    std::string sign;
    if (c.Peek().IsOp("-") || c.Peek().IsOp("+")) sign = c.Take().Text == "-" ? "-" : "";
    const TOraToken& t = c.Take();
    if (t.Kind != TOraToken::Number) throw OraError(2017, "integer value required");
    std::string digits = t.Text;
    for (char ch : digits)
        if (ch < '0' || ch > '9') throw OraError(2017, "integer value required");
    while (digits.size() > 1 && digits[0] == '0')
        digits.erase(0, 1);
    if (c.Peek().IsWord() && (c.Peek().Is("K") || c.Peek().Is("M") || c.Peek().Is("G"))) {
        const int64_t mul = c.Peek().Is("K") ? 1024 : c.Peek().Is("M") ? 1024 * 1024 : 1024LL * 1024 * 1024;
        c.Take();
        int64_t v = 0;
        if (!TryStrToInt64(digits, v)) throw OraError(2017, "integer value required");
        digits = std::to_string(v * mul);
    }
    return digits == "0" ? digits : sign + digits;
}

// A number kept as a 64-bit integer when it fits, else as its digits.
TOraStmt& BindNumber(TOraStmt& st, int n, const std::string& digits) {
    int64_t v = 0;
    if (TryStrToInt64(digits, v)) return st.Bind(n, v);
    return st.Bind(n, digits);
}

// --- data types -------------------------------------------------------------------------------

struct TypeInfo {
    std::string dataType;
    std::optional<int64_t> dataLength, charLength, precision, scale;
    std::optional<std::string> charset, charUsed;
};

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

struct ConstraintDef {
    std::string name;
    bool generatedName = false;
    char type = 'C'; // P, U, R, C
    std::vector<std::string> columns;
    std::string condition;   // C
    std::string notNullColumn;
    ObjName refTable;        // R
    std::vector<std::string> refColumns;
    std::string deleteRule = "NO ACTION";
    bool enabled = true;
};

std::vector<std::string> NameList(const TOraToken& group) {
    std::vector<std::string> out;
    Cursor c{group.Kids};
    while (!c.AtEnd()) {
        out.push_back(Ident(c.TakeName()));
        if (!c.AtEnd() && !c.Take().IsOp(",")) throw OraError(907, "missing right parenthesis");
    }
    return out;
}

// The column's NOT NULL constraint, as Oracle keeps it: a check of the column.
void MakeNotNull(ConstraintDef& d, const std::string& column) {
    d.type = 'C';
    d.notNullColumn = column;
    d.columns = {column};
    d.condition = OraQuote(column) + " IS NOT NULL";
}

// The rest of a constraint after its optional CONSTRAINT name: PRIMARY KEY, UNIQUE, CHECK,
// REFERENCES, FOREIGN KEY, NOT NULL; column is set for a column constraint.
void ParseConstraintBody(TOraSession& s, Cursor& c, const std::string& source, ConstraintDef& d,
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
        d.refTable = ExistingObject(s, c.TakeName(), "TABLE", false);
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

// A constraint of the table (not of one column) begins here.
bool IsTableConstraintStart(const TOraToken& t) {
    return t.Is("CONSTRAINT") || t.Is("PRIMARY") || t.Is("UNIQUE") || t.Is("CHECK") || t.Is("FOREIGN");
}

// [CONSTRAINT name] PRIMARY KEY (...) | UNIQUE (...) | CHECK (...) | FOREIGN KEY (...) REFERENCES ...
ConstraintDef ParseTableConstraint(TOraSession& s, Cursor& c, const std::string& source) {
    ConstraintDef d;
    if (c.Word("CONSTRAINT")) d.name = Ident(c.TakeName());
    ParseConstraintBody(s, c, source, d, std::string());
    return d;
}

std::string GeneratedName(TSQLiteConnection& db) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "SYS_C%07lld", static_cast<long long>(OraNextNumber(db, "constraint") + 4000));
    return buf;
}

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

int64_t IntOf(Cursor& c) {
    int64_t v = 0;
    if (!TryStrToInt64(NumberText(c), v)) throw OraError(2017, "integer value required");
    return v;
}

// --- CREATE SEQUENCE ------------------------------------------------------------------------------

struct SequenceOptions {
    std::string increment = "1", start, minValue, maxValue, cycle = "N", order = "N";
    int64_t cache = 20;
    // START WITH LIMIT VALUE (of an identity column): past the column's values.
    bool limitValue = false;
    // The options given, by their first words (INCREMENT, START, MAXVALUE, CYCLE ...).
    std::set<std::string> given;
};

// The options of a sequence (or of an identity column), up to the first token that is none.
void ParseSequenceOptions(Cursor& c, SequenceOptions& o) {
    while (!c.AtEnd()) {
        if (c.Peek().IsWord()) {
            const std::string w = UpperCase(c.Peek().Parts[0].Text);
            o.given.insert(StartsStr("NO", w) && w != "NONE" ? w.substr(2) : w);
        }
        if (c.Word("INCREMENT")) {
            c.Expect("BY", 905, "missing keyword");
            o.increment = NumberText(c);
        } else if (c.Word("START")) {
            c.Expect("WITH", 905, "missing keyword");
            if (c.Word("LIMIT")) {
                c.Expect("VALUE", 905, "missing keyword");
                o.limitValue = true;
            } else {
                o.start = NumberText(c);
            }
        } else if (c.Word("MAXVALUE")) o.maxValue = NumberText(c);
        else if (c.Word("MINVALUE")) o.minValue = NumberText(c);
        else if (c.Word("NOMAXVALUE")) o.maxValue.clear();
        else if (c.Word("NOMINVALUE")) o.minValue.clear();
        else if (c.Word("CYCLE")) o.cycle = "Y";
        else if (c.Word("NOCYCLE")) o.cycle = "N";
        else if (c.Word("ORDER")) o.order = "Y";
        else if (c.Word("NOORDER")) o.order = "N";
        else if (c.Word("CACHE")) o.cache = IntOf(c);
        else if (c.Word("NOCACHE")) o.cache = 0;
        else if (c.Word("NOKEEP") || c.Word("KEEP") || c.Word("NOSCALE") || c.Word("NOEXTEND") || c.Word("NOSHARD") ||
                 c.Word("NOSESSION") || c.Word("GLOBAL"))
            continue;
        else return;
    }
}

// Writes the sequence into the dictionary; answers its first value.
int64_t StoreSequence(TSQLiteConnection& db, const ObjName& seq, SequenceOptions o) {
    int64_t inc = 0;
    if (!TryStrToInt64(o.increment, inc) || inc == 0) throw OraError(4002, "INCREMENT must be a non-zero integer");
    const bool up = inc > 0;
    if (o.minValue.empty()) o.minValue = up ? "1" : "-99999999999999999999999999";
    if (o.maxValue.empty()) o.maxValue = up ? "9999999999999999999999999999" : "-1";
    if (o.start.empty()) o.start = up ? o.minValue : o.maxValue;
    int64_t first = 0;
    if (!TryStrToInt64(o.start, first)) throw OraNotSupported("START WITH beyond 64-bit integers");
    AddObject(db, seq, "SEQUENCE");
    TOraStmt st(db, "INSERT INTO \"ora$sequences\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.Bind(1, seq.owner).Bind(2, seq.name);
    BindNumber(st, 3, o.minValue);
    BindNumber(st, 4, o.maxValue);
    st.Bind(5, inc).Bind(6, o.cycle).Bind(7, o.order).Bind(8, o.cache).Bind(9, first).Run();
    return first;
}

void CreateSequence(TOraSession& s, Cursor& c) {
    TSQLiteConnection& db = s.Db();
    const ObjName seq = Qualified(s, c.TakeName(), true);
    CheckNameFree(db, seq);
    SequenceOptions o;
    ParseSequenceOptions(c, o);
    if (!c.AtEnd()) throw OraNotSupported("sequence option " + OraTokenText(c.Peek()));
    StoreSequence(db, seq, o);
}

// --- columns ------------------------------------------------------------------------------------

// GENERATED ALWAYS | BY DEFAULT [ON NULL] AS IDENTITY [(options)]: a column that a sequence of
// its own fills.
struct IdentityDef {
    bool always = true, onNull = false;
    SequenceOptions sequence;
};

struct ColumnDef {
    std::string name;
    TypeInfo type;
    std::optional<std::string> defaultText;
    bool defaultOnNull = false; // DEFAULT ON NULL
    std::vector<ConstraintDef> constraints;
    std::optional<IdentityDef> identity;
};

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

ColumnDef ParseColumn(TOraSession& s, const Tokens& element, const std::string& source, bool typeRequired = true) {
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
        ParseConstraintBody(s, c, source, d, col.name);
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

// --- CREATE TABLE ---------------------------------------------------------------------------------

struct TableOptions {
    std::optional<std::string> tablespace;
    std::optional<int64_t> pctFree = 10, pctUsed, iniTrans = 1, maxTrans = 255, initial = 65536, next, minExt = 1,
                           maxExt = 2147483645, pctIncrease, freelists, freelistGroups;
    std::string logging = "YES", bufferPool = "DEFAULT", cache = "    N", monitoring = "NO", dependencies = "DISABLED";
};

void ParseStorage(const TOraToken& g, TableOptions& o) {
    Cursor c{g.Kids};
    while (!c.AtEnd()) {
        if (c.Word("INITIAL")) o.initial = IntOf(c);
        else if (c.Word("NEXT")) o.next = IntOf(c);
        else if (c.Word("MINEXTENTS")) o.minExt = IntOf(c);
        else if (c.Word("MAXEXTENTS")) o.maxExt = c.Word("UNLIMITED") ? 2147483645 : IntOf(c);
        else if (c.Word("PCTINCREASE")) o.pctIncrease = IntOf(c);
        else if (c.Word("FREELISTS")) o.freelists = IntOf(c);
        else if (c.Word("FREELIST")) {
            c.Expect("GROUPS", 905, "missing keyword");
            o.freelistGroups = IntOf(c);
        } else if (c.Word("BUFFER_POOL")) o.bufferPool = UpperCase(Ident(c.TakeName()));
        else if (c.Peek().IsWord()) {
            // Options of later versions (FLASH_CACHE DEFAULT, MAXSIZE UNLIMITED ...) with their value.
            c.Take();
            if (!c.AtEnd()) c.Take();
        } else throw OraNotSupported("storage option " + OraTokenText(c.Peek()));
    }
}

// One attribute of a segment (PCTFREE, TABLESPACE, STORAGE, LOGGING ...); false when the cursor
// is at none.
bool ParseSegmentAttribute(Cursor& c, TableOptions& o) {
    if (c.Word("PCTFREE")) o.pctFree = IntOf(c);
    else if (c.Word("PCTUSED")) o.pctUsed = IntOf(c);
    else if (c.Word("INITRANS")) o.iniTrans = IntOf(c);
    else if (c.Word("MAXTRANS")) o.maxTrans = IntOf(c);
    else if (c.Word("TABLESPACE")) o.tablespace = Ident(c.TakeName());
    else if (c.Word("STORAGE")) ParseStorage(c.TakeGroup(), o);
    else if (c.Word("LOGGING")) o.logging = "YES";
    else if (c.Word("NOLOGGING")) o.logging = "NO";
    else return false;
    return true;
}

// Skips the words of a physical clause that the server keeps no trace of, up to the next option.
void SkipWords(Cursor& c, std::initializer_list<const char*> words) {
    while (!c.AtEnd()) {
        bool known = c.Peek().Kind == TOraToken::Group || c.Peek().Kind == TOraToken::Number;
        for (const char* w : words)
            known = known || c.Peek().Is(w);
        if (!known) return;
        c.Take();
    }
}

// The clauses of a table's physical organisation, which the server accepts and ignores: the
// organisation (a heap; an index-organised table needs a primary key), partitions, compression,
// large-object storage, overflow segments, row movement, deferred segments, caches of results.
// False when the cursor is at none of them.
bool SkipPhysicalClause(Cursor& c, bool& indexOrganized) {
    if (c.Word("ORGANIZATION")) {
        if (c.Word("INDEX")) indexOrganized = true;
        else if (c.Peek().Is("EXTERNAL")) throw OraNotSupported("ORGANIZATION EXTERNAL");
        else c.Expect("HEAP", 905, "missing keyword");
    } else if (c.Word("PARTITION")) {
        c.Expect("BY", 905, "missing keyword");
        SkipWords(c, {"RANGE", "HASH", "LIST", "REFERENCE", "SYSTEM", "INTERVAL", "AUTOMATIC", "SUBPARTITION", "BY",
                      "SUBPARTITIONS", "PARTITIONS", "STORE", "IN"});
    } else if (c.Word("COMPRESS")) {
        if (c.Word("FOR")) SkipWords(c, {"OLTP", "ALL", "DIRECT_LOAD", "OPERATIONS", "QUERY", "ARCHIVE", "LOW", "HIGH"});
        else SkipWords(c, {"BASIC", "ADVANCED"});
    } else if (c.Peek().Is("ROW") && c.Peek(1).Is("STORE")) {
        SkipWords(c, {"ROW", "STORE", "COMPRESS", "BASIC", "ADVANCED"});
    } else if (c.Peek().Is("COLUMN") && c.Peek(1).Is("STORE")) {
        SkipWords(c, {"COLUMN", "STORE", "COMPRESS", "FOR", "QUERY", "ARCHIVE", "LOW", "HIGH", "NO", "ROW", "LEVEL",
                      "LOCKING"});
    } else if (c.Word("LOB") || c.Word("VARRAY")) {
        c.TakeGroup();
        if (c.Word("STORE")) {
            c.Expect("AS", 905, "missing keyword");
            if (!c.Word("SECUREFILE")) c.Word("BASICFILE");
            if (c.Peek().Kind == TOraToken::Name && !c.Peek().Is("STORE") && !c.Peek().Is("LOB")) c.Take();
            if (c.Peek().Kind == TOraToken::Group) c.Take();
        }
    } else if (c.Word("SEGMENT")) {
        c.Expect("CREATION", 905, "missing keyword");
        if (!c.Word("IMMEDIATE")) c.Expect("DEFERRED", 905, "missing keyword");
    } else if ((c.Peek().Is("ENABLE") || c.Peek().Is("DISABLE")) && c.Peek(1).Is("ROW")) {
        c.i += 2;
        c.Expect("MOVEMENT", 905, "missing keyword");
    } else if (c.Word("INCLUDING")) {
        c.TakeName();
        c.Expect("OVERFLOW", 905, "missing keyword");
    } else if (c.Word("OVERFLOW")) {
        // The overflow segment's own attributes follow; the table's stay as they were.
        TableOptions overflow;
        while (ParseSegmentAttribute(c, overflow)) {
        }
    } else if (c.Word("PCTTHRESHOLD")) {
        IntOf(c);
    } else if (c.Word("MAPPING") || c.Word("KEY")) {
        c.Take();
    } else if (c.Word("NOMAPPING")) {
    } else if (c.Word("INMEMORY")) {
        SkipWords(c, {"MEMCOMPRESS", "FOR", "QUERY", "CAPACITY", "DML", "LOW", "HIGH", "PRIORITY", "NONE", "MEDIUM",
                      "CRITICAL"});
    } else if (c.Peek().Is("NO") && c.Peek(1).Is("INMEMORY")) {
        c.i += 2;
    } else if (c.Word("RESULT_CACHE")) {
        c.TakeGroup();
    } else if (c.Word("FLASHBACK")) {
        c.Expect("ARCHIVE", 905, "missing keyword");
        if (c.Peek().Kind == TOraToken::Name && c.Peek().Parts[0].Quoted) c.Take();
    } else if (c.Peek().Is("DEFAULT") && c.Peek(1).Is("COLLATION")) {
        c.i += 2;
        c.TakeName();
    } else {
        return false;
    }
    return true;
}

void ParseTableOptions(Cursor& c, TableOptions& o, bool& indexOrganized) {
    while (!c.AtEnd()) {
        if (SkipPhysicalClause(c, indexOrganized) || ParseSegmentAttribute(c, o)) continue;
        if (c.Word("CACHE")) o.cache = "    Y";
        else if (c.Word("NOCACHE")) o.cache = "    N";
        else if (c.Word("MONITORING")) o.monitoring = "YES";
        else if (c.Word("NOMONITORING")) o.monitoring = "NO";
        else if (c.Word("ROWDEPENDENCIES")) o.dependencies = "ENABLED";
        else if (c.Word("NOROWDEPENDENCIES")) o.dependencies = "DISABLED";
        else if (c.Word("NOCOMPRESS") || c.Word("NOPARALLEL")) continue;
        else if (c.Word("PARALLEL")) {
            if (c.Peek().Kind == TOraToken::Number || c.Peek().Kind == TOraToken::Group) c.Take();
        } else if (c.Peek().IsOp(";")) c.Take();
        else if (c.Word("AS")) throw OraNotSupported("CREATE TABLE ... AS SELECT");
        else throw OraNotSupported("table option " + OraTokenText(c.Peek()));
    }
}

void CreateTableAsSelect(TOraSession& s, Cursor& c, const ObjName& table, const std::string& source);

void CreateTable(TOraSession& s, Cursor& c, const std::string& source) {
    const ObjName table = Qualified(s, c.TakeName(), true);
    TSQLiteConnection& db = s.Db();
    CheckNameFree(db, table);
    if (c.Peek().Is("AS") || (c.Peek().Kind == TOraToken::Group && c.Peek(1).Is("AS")))
        return CreateTableAsSelect(s, c, table, source);
    const TOraToken& group = c.TakeGroup();
    TableOptions options;
    bool indexOrganized = false;
    ParseTableOptions(c, options, indexOrganized);
    std::vector<ColumnDef> columns;
    std::vector<ConstraintDef> constraints;
    Tokens element;
    auto flush = [&]() {
        if (element.empty()) throw OraError(904, "invalid identifier");
        Cursor e{element};
        if (IsTableConstraintStart(e.Peek())) {
            constraints.push_back(ParseTableConstraint(s, e, source));
            if (!e.AtEnd()) throw OraError(907, "missing right parenthesis");
        } else {
            columns.push_back(ParseColumn(s, element, source));
        }
        element.clear();
    };
    for (const TOraToken& t : group.Kids) {
        if (t.IsOp(",")) flush();
        else element.push_back(t);
    }
    flush();
    if (columns.empty()) throw OraError(904, "invalid identifier");
    if (columns.size() > 1000) throw OraError(1792, "maximum number of columns in a table or view is 1000");
    AddObject(db, table, "TABLE");
    const bool system = table.owner == "SYS" || table.owner == "SYSTEM";
    TOraStmt t(db, "INSERT INTO \"ora$tables\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)");
    t.Bind(1, table.owner).Bind(2, table.name).Bind(3, options.tablespace.value_or(system ? "SYSTEM" : "USERS"))
        .Bind(4, options.pctFree).Bind(5, options.pctUsed).Bind(6, options.iniTrans).Bind(7, options.maxTrans)
        .Bind(8, options.initial).Bind(9, options.next).Bind(10, options.minExt).Bind(11, options.maxExt)
        .Bind(12, options.pctIncrease).Bind(13, options.freelists).Bind(14, options.freelistGroups)
        .Bind(15, options.logging).Bind(16, options.bufferPool).Bind(17, options.cache).Bind(18, options.monitoring)
        .Bind(19, options.dependencies)
        .Run();
    int64_t id = 0;
    for (ColumnDef& col : columns)
        StoreColumn(db, table, col, ++id);
    // Keys first, so that a reference to the table itself finds them.
    std::vector<ConstraintDef> all;
    for (const ColumnDef& col : columns)
        for (const ConstraintDef& d : col.constraints)
            all.push_back(d);
    all.insert(all.end(), constraints.begin(), constraints.end());
    if (indexOrganized && std::none_of(all.begin(), all.end(), [](const ConstraintDef& d) { return d.type == 'P'; }))
        throw OraError(25175, "no PRIMARY KEY constraint found");
    for (int pass = 0; pass < 2; ++pass)
        for (ConstraintDef& d : all)
            if ((d.type == 'R') == (pass == 1)) {
                if (d.type == 'R' && d.refTable.name.empty()) d.refTable = table;
                StoreConstraint(s, table, d);
            }
    OraSyncTable(s, table.owner, table.name);
}

// --- CREATE INDEX ---------------------------------------------------------------------------------

// An index expression as the catalogue shows it: names of the table's columns quoted in upper
// case, other words in upper case, no blanks but between words.
std::string NormalizedExpression(const Tokens& tokens, const std::set<std::string>& columns) {
    std::string out;
    bool lastWord = false;
    for (const TOraToken& t : tokens) {
        std::string text;
        bool word = false;
        if (t.Kind == TOraToken::Name) {
            for (size_t k = 0; k < t.Parts.size(); ++k) {
                const std::string id = t.Parts[k].Ident();
                if (k) text += '.';
                text += columns.count(id) ? OraQuote(id) : t.Parts[k].Quoted ? OraQuote(id) : id;
            }
            word = true;
        } else if (t.Kind == TOraToken::Group) {
            text = "(" + NormalizedExpression(t.Kids, columns) + ")";
        } else {
            text = t.Text;
            word = t.Kind != TOraToken::Op;
        }
        if (word && lastWord) out += ' ';
        out += text;
        lastWord = word || t.Kind == TOraToken::Group ? word : false;
    }
    return out;
}

void CreateIndex(TOraSession& s, Cursor& c, bool unique, bool bitmap) {
    TSQLiteConnection& db = s.Db();
    const ObjName index = Qualified(s, c.TakeName(), true);
    c.Expect("ON", 969, "missing ON keyword");
    // An index changes its table: on another user's table it needs a DBA.
    const ObjName table = ExistingObject(s, c.TakeName(), "TABLE", true);
    const TOraToken& group = c.TakeGroup();
    std::optional<std::string> tablespace;
    while (!c.AtEnd()) {
        if (c.Word("TABLESPACE")) tablespace = Ident(c.TakeName());
        else if (c.Word("STORAGE")) c.TakeGroup();
        else if (c.Word("PCTFREE") || c.Word("INITRANS") || c.Word("MAXTRANS")) IntOf(c);
        else if (c.Word("LOGGING") || c.Word("NOLOGGING") || c.Word("ONLINE") || c.Word("REVERSE") ||
                 c.Word("NOCOMPRESS") || c.Word("NOPARALLEL") || c.Word("NOSORT") || c.Word("VISIBLE"))
            continue;
        else if (c.Word("COMPUTE")) c.Expect("STATISTICS", 905, "missing keyword");
        else if (c.Word("COMPRESS") || c.Word("PARALLEL")) {
            if (c.Peek().Kind == TOraToken::Number) c.Take();
        } else throw OraNotSupported("index option " + OraTokenText(c.Peek()));
    }
    {
        TOraStmt st(db, "SELECT 1 FROM \"ora$indexes\" WHERE owner = ? AND index_name = ?");
        st.Bind(1, index.owner).Bind(2, index.name);
        if (st.Step()) throw OraError(955, "name is already used by an existing object");
    }
    const std::vector<TOraColumnInfo> cols = OraTableColumns(db, table.owner, table.name);
    std::set<std::string> names;
    for (const TOraColumnInfo& col : cols)
        names.insert(col.Name);
    std::string sqlColumns;
    bool functionBased = false;
    int64_t position = 0, hidden = static_cast<int64_t>(cols.size());
    {
        // Hidden columns are numbered over the whole table.
        TOraStmt h(db, "SELECT count(*) FROM \"ora$ind_columns\" WHERE table_owner = ? AND table_name = ? "
                       "AND column_name LIKE 'SYS\\_NC%' ESCAPE '\\'");
        h.Bind(1, table.owner).Bind(2, table.name);
        if (h.Step()) hidden += h.Int(0);
    }
    Tokens item;
    std::vector<Tokens> items;
    for (const TOraToken& t : group.Kids) {
        if (t.IsOp(",")) {
            items.push_back(item);
            item.clear();
        } else {
            item.push_back(t);
        }
    }
    items.push_back(item);
    for (Tokens& it : items) {
        if (it.empty()) throw OraError(936, "missing expression");
        bool desc = false;
        if (it.back().Is("DESC") || it.back().Is("ASC")) {
            desc = it.back().Is("DESC");
            it.pop_back();
        }
        ++position;
        std::string columnName, expression;
        if (it.size() == 1 && it[0].Kind == TOraToken::Name && it[0].Parts.size() == 1 && names.count(Ident(it[0]))) {
            columnName = Ident(it[0]);
            if (desc) {
                // Oracle keeps a descending column as an expression over a hidden column.
                expression = OraQuote(columnName);
                char buf[32];
                std::snprintf(buf, sizeof buf, "SYS_NC%05lld$", static_cast<long long>(++hidden));
                columnName = buf;
                functionBased = true;
            }
            sqlColumns += (sqlColumns.empty() ? "" : ", ") + OraDbQuote(Ident(it[0])) + (desc ? " DESC" : "");
        } else {
            if (it.size() == 1 && it[0].Kind == TOraToken::Name) throw OraError(904, "\"" + OraTokenText(it[0]) + "\": invalid identifier");
            expression = NormalizedExpression(it, names);
            char buf[32];
            std::snprintf(buf, sizeof buf, "SYS_NC%05lld$", static_cast<long long>(++hidden));
            columnName = buf;
            functionBased = true;
            sqlColumns += (sqlColumns.empty() ? "" : ", ") + OraTranslateExpression(s, it) + (desc ? " DESC" : "");
        }
        TOraStmt ic(db, "INSERT INTO \"ora$ind_columns\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        int64_t length = 22, charLength = 0;
        for (const TOraColumnInfo& col : cols)
            if (col.Name == columnName) {
                TOraStmt l(db, "SELECT data_length, char_length FROM \"ora$columns\" WHERE owner = ? AND table_name = ? AND column_name = ?");
                l.Bind(1, table.owner).Bind(2, table.name).Bind(3, col.Name);
                if (l.Step()) {
                    length = l.Int(0);
                    charLength = l.Int(1);
                }
            }
        ic.Bind(1, index.owner).Bind(2, index.name).Bind(3, table.owner).Bind(4, table.name).Bind(5, columnName)
            .Bind(6, position).Bind(7, length).Bind(8, charLength).Bind(9, desc ? "DESC" : "ASC");
        if (expression.empty()) ic.BindNull(10);
        else ic.Bind(10, expression);
        ic.Run();
    }
    const std::string type = std::string(functionBased ? "FUNCTION-BASED " : "") + (bitmap ? "BITMAP" : "NORMAL");
    TOraStmt ix(db, "INSERT INTO \"ora$indexes\" VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)");
    ix.Bind(1, index.owner).Bind(2, index.name).Bind(3, type).Bind(4, table.owner).Bind(5, table.name)
        .Bind(6, unique ? "UNIQUE" : "NONUNIQUE").Bind(7, tablespace.value_or("USERS")).Bind(8, sqlColumns).Run();
    AddObject(db, index, "INDEX");
    OraExec(db, std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + OraDbQuote("idx:", index.owner + "." + index.name) +
                    " ON " + OraTableRef(table.owner, table.name) + " (" + sqlColumns + ")");
    if (unique && !functionBased && items.size() > 1) {
        std::vector<std::string> columns;
        for (const Tokens& it : items)
            columns.push_back(Ident(it[0]));
        OraCreateNullsIndex(db, OraDbQuote("nui:", index.owner + "." + index.name),
                            OraTableRef(table.owner, table.name), columns);
    }
}

// --- CREATE VIEW ----------------------------------------------------------------------------------

// --- CREATE TABLE ... AS SELECT ----------------------------------------------------------------------

// A type as a column definition writes it.
std::string TypeText(const TypeInfo& t) {
    const std::string& w = t.dataType;
    if (w == "VARCHAR2" || w == "NVARCHAR2" || w == "CHAR" || w == "NCHAR")
        return w + "(" + std::to_string(t.charLength.value_or(1)) + (w[0] != 'N' && t.charUsed == "C" ? " CHAR)" : ")");
    if (w == "RAW" || w == "UROWID") return w + "(" + std::to_string(t.dataLength.value_or(1)) + ")";
    if (w == "NUMBER") {
        if (t.precision) return "NUMBER(" + std::to_string(*t.precision) + "," + std::to_string(t.scale.value_or(0)) + ")";
        return t.scale ? "NUMBER(*," + std::to_string(*t.scale) + ")" : "NUMBER";
    }
    if (w == "FLOAT") return "FLOAT(" + std::to_string(t.precision.value_or(126)) + ")";
    return w;
}

// Whether a name is one Oracle takes for a column without quotes around an expression's alias.
bool IsColumnName(const std::string& name) {
    if (name.empty() || name.size() > 128 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$' || ch == '#';
    });
}

// CREATE TABLE t [(names)] AS query: a table of the query's columns filled with its rows. A column
// of a table keeps that column's type; any other takes the type of the values it holds: NUMBER,
// DATE, VARCHAR2 of its longest text (a CLOB beyond 4,000 characters), RAW of its longest bytes
// (a BLOB beyond 2,000), VARCHAR2(4000) without a value.
void CreateTableAsSelect(TOraSession& s, Cursor& c, const ObjName& table, const std::string& source) {
    TSQLiteConnection& db = s.Db();
    std::vector<std::string> names;
    if (c.Peek().Kind == TOraToken::Group) names = NameList(c.Take());
    c.Expect("AS", 905, "missing keyword");
    if (c.AtEnd()) throw OraError(936, "missing expression");
    if (!c.Peek().Is("SELECT") && !c.Peek().Is("WITH") && c.Peek().Kind != TOraToken::Group)
        throw OraError(928, "missing SELECT keyword");
    Tokens query(c.L.begin() + static_cast<std::ptrdiff_t>(c.i), c.L.end());
    while (!query.empty() && query.back().IsOp(";"))
        query.pop_back();
    const std::string sql = OraTranslateQuery(s, query);
    struct Column {
        std::string name;
        TypeInfo type;
        bool known = false, dates = true;
        int kinds = 0; // 1 numbers, 2 texts, 4 bytes
        uint64_t longest = 0;
    };
    std::vector<Column> columns;
    {
        // The query is the user's: it reads what the user's statements read.
        TOraSession::TUserStatement user(s);
        sqlite3_stmt* st = nullptr;
        const std::string text = Win1252ToUtf8(sql);
        int rc = sqlite3_prepare_v2(db.CheckedHandle(), text.c_str(), -1, &st, nullptr);
        if (rc != SQLITE_OK) RaiseSQLiteError(db.Handle(), rc);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        bool unknown = false;
        for (int k = 0; k < sqlite3_column_count(st); ++k) {
            Column col;
            col.name = OraOracleName(Utf8ToWin1252(sqlite3_column_name(st, k)));
            const char* from = sqlite3_column_table_name(st, k);
            const char* origin = sqlite3_column_origin_name(st, k);
            const std::string owner = from ? OraOracleName(Utf8ToWin1252(from)) : std::string();
            const size_t dot = owner.find('.');
            if (origin && dot != std::string::npos) {
                TOraStmt d(db, "SELECT data_type, data_length, char_length, data_precision, data_scale, character_set_name, "
                               "char_used FROM \"ora$columns\" WHERE owner = ? AND table_name = ? AND column_name = ?");
                d.Bind(1, owner.substr(0, dot)).Bind(2, owner.substr(dot + 1)).Bind(3, OraOracleName(Utf8ToWin1252(origin)));
                if (d.Step()) {
                    col.type = {d.Text(0), d.OptInt(1), d.OptInt(2), d.OptInt(3), d.OptInt(4), d.OptText(5), d.OptText(6)};
                    col.known = true;
                }
            }
            unknown = unknown || !col.known;
            columns.push_back(std::move(col));
        }
        while (unknown && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (size_t k = 0; k < columns.size(); ++k) {
                Column& col = columns[k];
                const int i = static_cast<int>(k);
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    col.kinds |= 1;
                    break;
                case SQLITE_TEXT: {
                    col.kinds |= 2;
                    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    const size_t n = static_cast<size_t>(sqlite3_column_bytes(st, i));
                    col.dates = col.dates && OraDateStoredAsIs(p, n, false);
                    col.longest = std::max<uint64_t>(col.longest, Utf8ToWin1252(std::string(p, n)).size());
                    break;
                }
                case SQLITE_BLOB:
                    col.kinds |= 4;
                    col.longest = std::max<uint64_t>(col.longest, static_cast<uint64_t>(sqlite3_column_bytes(st, i)));
                    break;
                default:
                    break;
                }
            }
        }
        if (unknown && rc != SQLITE_DONE) RaiseSQLiteError(db.Handle(), rc);
    }
    if (!names.empty() && names.size() != columns.size()) throw OraError(1730, "invalid number of column names specified");
    std::set<std::string> seen;
    std::string ddl = OraQuote(table.owner) + "." + OraQuote(table.name) + " (";
    for (size_t k = 0; k < columns.size(); ++k) {
        Column& col = columns[k];
        if (!names.empty()) col.name = names[k];
        else if (!IsColumnName(col.name)) throw OraError(998, "must name this expression with a column alias");
        if (!seen.insert(col.name).second) throw OraError(957, "duplicate column name");
        std::string type;
        if (col.known) type = TypeText(col.type);
        else if (col.kinds & 4) type = col.longest <= 2000 ? "RAW(" + std::to_string(std::max<uint64_t>(col.longest, 1)) + ")" : "BLOB";
        else if (col.kinds & 2) type = col.dates && !(col.kinds & 1) ? "DATE"
                                       : col.longest <= static_cast<uint64_t>(kOraMaxTextLength)
                                           ? "VARCHAR2(" + std::to_string(std::max<uint64_t>(col.longest, 1)) + ")"
                                           : "CLOB";
        else if (col.kinds & 1) type = "NUMBER";
        else type = "VARCHAR2(4000)";
        ddl += (k ? ", " : "") + OraQuote(col.name) + " " + type;
    }
    ddl += ")";
    const Tokens definition = OraLex(ddl);
    Cursor made{definition};
    CreateTable(s, made, ddl);
    const size_t begin = query.front().Begin;
    s.Execute("INSERT INTO " + OraQuote(table.owner) + "." + OraQuote(table.name) + " " +
              source.substr(begin, query.back().End - begin));
}

void CreateView(TOraSession& s, Cursor& c, const std::string& source, bool replace) {
    TSQLiteConnection& db = s.Db();
    const ObjName view = Qualified(s, c.TakeName(), true);
    std::string columns;
    if (c.Peek().Kind == TOraToken::Group) {
        for (const std::string& n : NameList(c.Take()))
            columns += (columns.empty() ? "" : ", ") + OraDbQuote(n);
    }
    c.Expect("AS", 905, "missing keyword");
    if (c.AtEnd()) throw OraError(936, "missing expression");
    const TOraToken& first = c.Peek();
    Tokens query(c.L.begin() + static_cast<std::ptrdiff_t>(c.i), c.L.end());
    while (!query.empty() && query.back().IsOp(";"))
        query.pop_back();
    std::string text = TrimRight(source.substr(first.Begin));
    while (!text.empty() && text.back() == ';')
        text = TrimRight(text.substr(0, text.size() - 1));
    if (query.size() >= 3 && query[query.size() - 3].Is("WITH")) query.resize(query.size() - 3); // WITH READ ONLY
    else if (query.size() >= 2 && query[query.size() - 2].Is("WITH")) query.resize(query.size() - 2);
    const std::string sql = OraTranslateQuery(s, query);
    TOraStmt ex(db, "SELECT 1 FROM \"ora$views\" WHERE owner = ? AND view_name = ?");
    ex.Bind(1, view.owner).Bind(2, view.name);
    const bool exists = ex.Step();
    ex.Reset();
    if (exists) {
        if (!replace) throw OraError(955, "name is already used by an existing object");
        TOraStmt del(db, "DELETE FROM \"ora$views\" WHERE owner = ? AND view_name = ?");
        del.Bind(1, view.owner).Bind(2, view.name).Run();
        DropObject(db, view, "VIEW");
        OraExec(db, "DROP VIEW " + OraTableRef(view.owner, view.name));
    } else {
        CheckNameFree(db, view);
    }
    AddObject(db, view, "VIEW");
    TOraStmt st(db, "INSERT INTO \"ora$views\" VALUES (?, ?, ?)");
    st.Bind(1, view.owner).Bind(2, view.name).Bind(3, text).Run();
    OraExec(db, "CREATE VIEW " + OraTableRef(view.owner, view.name) + (columns.empty() ? "" : " (" + columns + ")") +
                    " AS " + sql);
}

// --- stored source: triggers, procedures, functions, packages, types ------------------------------

void StoreSource(TSQLiteConnection& db, const ObjName& n, const std::string& type, const std::string& text) {
    TOraStmt del(db, "DELETE FROM \"ora$source\" WHERE owner = ? AND name = ? AND type = ?");
    del.Bind(1, n.owner).Bind(2, n.name).Bind(3, type).Run();
    // One row per line, each but the last with its line feed.
    std::string body = StringReplace(StringReplace(text, "\r\n", "\n", true), "\r", "\n", true);
    int64_t line = 0;
    size_t pos = 0;
    while (pos < body.size()) {
        const size_t nl = body.find('\n', pos);
        const size_t end = nl == std::string::npos ? body.size() : nl + 1;
        TOraStmt ins(db, "INSERT INTO \"ora$source\" VALUES (?, ?, ?, ?, ?)");
        ins.Bind(1, n.owner).Bind(2, n.name).Bind(3, type).Bind(4, ++line).Bind(5, body.substr(pos, end - pos)).Run();
        pos = end;
    }
}

void CreateTrigger(TOraSession& s, Cursor& c, const std::string& source, const TOraToken& kindToken, bool replace) {
    TSQLiteConnection& db = s.Db();
    const TOraToken& nameToken = c.TakeName();
    const ObjName trg = Qualified(s, nameToken, true);
    std::string timing;
    if (c.Word("BEFORE")) timing = "BEFORE";
    else if (c.Word("AFTER")) timing = "AFTER";
    else if (c.Word("INSTEAD")) {
        c.Expect("OF", 905, "missing keyword");
        timing = "INSTEAD OF";
    } else throw OraError(4070, "invalid trigger name");
    std::string events;
    std::vector<std::string> updateColumns; // UPDATE OF these columns only
    while (true) {
        if (c.Word("INSERT")) events += events.empty() ? "INSERT" : " OR INSERT";
        else if (c.Word("DELETE")) events += events.empty() ? "DELETE" : " OR DELETE";
        else if (c.Word("UPDATE")) {
            events += events.empty() ? "UPDATE" : " OR UPDATE";
            if (c.Word("OF")) {
                updateColumns.push_back(Ident(c.TakeName()));
                while (c.Peek().IsOp(",")) {
                    c.Take();
                    updateColumns.push_back(Ident(c.TakeName()));
                }
            }
        } else throw OraNotSupported("trigger event " + OraTokenText(c.Peek()));
        if (!c.Word("OR")) break;
    }
    c.Expect("ON", 969, "missing ON keyword");
    // A trigger changes what its table takes: on another user's table it needs a DBA.
    const ObjName table = ExistingObject(s, c.TakeName(), "TABLE", true);
    {
        std::set<std::string> known;
        for (const TOraColumnInfo& col : OraTableColumns(db, table.owner, table.name))
            known.insert(col.Name);
        for (const std::string& col : updateColumns)
            if (!known.count(col)) throw OraError(904, "\"" + col + "\": invalid identifier");
    }
    TOraTriggerDefinition def;
    if (c.Word("REFERENCING")) {
        while (c.Peek().Is("NEW") || c.Peek().Is("OLD") || c.Peek().Is("PARENT")) {
            const bool isNew = c.Peek().Is("NEW"), isOld = c.Peek().Is("OLD");
            c.Take();
            c.Word("AS");
            const std::string name = Ident(c.TakeName());
            if (isNew) def.NewName = name;
            if (isOld) def.OldName = name;
        }
    }
    const std::string referencing = "REFERENCING NEW AS " + def.NewName + " OLD AS " + def.OldName;
    bool row = false;
    if (c.Word("FOR")) {
        c.Expect("EACH", 905, "missing keyword");
        c.Expect("ROW", 905, "missing keyword");
        row = true;
    }
    std::string status = "ENABLED";
    if (c.Word("ENABLE")) status = "ENABLED";
    else if (c.Word("DISABLE")) status = "DISABLED";
    std::string when;
    const TOraToken* descriptionEnd = c.AtEnd() ? nullptr : &c.Peek();
    if (c.Word("WHEN")) {
        const TOraToken& g = c.TakeGroup();
        when = source.substr(g.Begin + 1, g.End - g.Begin - 2);
    }
    if (c.AtEnd()) throw OraError(4079, "invalid trigger definition");
    const TOraToken& bodyStart = c.Peek();
    Tokens body(c.L.begin() + static_cast<std::ptrdiff_t>(c.i), c.L.end());
    std::set<std::string> names;
    for (const TOraColumnInfo& col : OraTableColumns(db, table.owner, table.name))
        names.insert(col.Name);
    // A body the server runs: a BEFORE ROW trigger that sets values of the row is carried out by
    // the translations of the statements that fire it; any other does nothing. A body with
    // compilation errors fails the statements that fire it.
    def.Timing = timing;
    def.Row = row;
    def.Events = events;
    def.When = when;
    std::vector<TOraTriggerStatement> statements;
    std::string emulation;
    switch (OraReadTriggerBody(def, body, names, statements)) {
    case TOraTriggerBody::Runs:
        emulation = timing == "BEFORE" && row && !OraTriggerAssigned(statements).empty() ? "ROW" : "NOOP";
        break;
    case TOraTriggerBody::Invalid: emulation = "INVALID"; break;
    case TOraTriggerBody::NotRun: break;
    }
    {
        TOraStmt ex(db, "SELECT table_owner, table_name FROM \"ora$triggers\" WHERE owner = ? AND trigger_name = ?");
        ex.Bind(1, trg.owner).Bind(2, trg.name);
        if (ex.Step()) {
            if (!replace) throw OraError(4081, "trigger '" + trg.name + "' already exists");
            const std::string oldOwner = ex.Text(0), oldTable = ex.Text(1);
            ex.Reset();
            for (const char* sql : {"DELETE FROM \"ora$triggers\" WHERE owner = ? AND trigger_name = ?",
                                    "DELETE FROM \"ora$trigger_cols\" WHERE owner = ? AND trigger_name = ?"}) {
                TOraStmt del(db, sql);
                del.Bind(1, trg.owner).Bind(2, trg.name).Run();
            }
            DropObject(db, trg, "TRIGGER");
            if (oldOwner != table.owner || oldTable != table.name) OraSyncTable(s, oldOwner, oldTable);
        }
    }
    AddObject(db, trg, "TRIGGER");
    const std::string type = timing == "INSTEAD OF" ? "INSTEAD OF" : timing + (row ? " EACH ROW" : " STATEMENT");
    std::string description = source.substr(nameToken.Begin, (descriptionEnd ? descriptionEnd->Begin : source.size()) - nameToken.Begin);
    TOraStmt ins(db, "INSERT INTO \"ora$triggers\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ins.Bind(1, trg.owner).Bind(2, trg.name).Bind(3, type).Bind(4, events).Bind(5, table.owner).Bind(6, table.name)
        .Bind(7, referencing);
    if (when.empty()) ins.BindNull(8);
    else ins.Bind(8, when);
    ins.Bind(9, status).Bind(10, description).Bind(11, SourceFrom(source, bodyStart)).Bind(12, emulation).Run();
    for (const std::string& col : updateColumns) {
        TOraStmt tc(db, "INSERT INTO \"ora$trigger_cols\" VALUES (?, ?, ?, ?, ?)");
        tc.Bind(1, trg.owner).Bind(2, trg.name).Bind(3, table.owner).Bind(4, table.name).Bind(5, col).Run();
    }
    StoreSource(db, trg, "TRIGGER", SourceFrom(source, kindToken));
    // The table is made again: the NOT NULL of a column that a trigger fills moves into the trigger.
    OraSyncTable(s, table.owner, table.name);
}

void CreateStored(TOraSession& s, Cursor& c, const std::string& source, const TOraToken& kindToken, std::string type,
                  bool replace) {
    TSQLiteConnection& db = s.Db();
    if ((type == "PACKAGE" || type == "TYPE") && c.Word("BODY")) type += " BODY";
    const ObjName n = Qualified(s, c.TakeName(), true);
    TOraStmt ex(db, "SELECT 1 FROM \"ora$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?");
    ex.Bind(1, n.owner).Bind(2, n.name).Bind(3, type);
    if (ex.Step()) {
        if (!replace) throw OraError(955, "name is already used by an existing object");
    } else {
        if (type.find("BODY") == std::string::npos) CheckNameFree(db, n);
        AddObject(db, n, type.c_str());
    }
    StoreSource(db, n, type, SourceFrom(source, kindToken));
}

// --- ALTER, DROP, COMMENT, TRUNCATE --------------------------------------------------------------

// The tables whose foreign keys refer to the table.
std::vector<ObjName> ChildTables(TSQLiteConnection& db, const ObjName& table) {
    std::vector<ObjName> out;
    TOraStmt st(db, "SELECT DISTINCT c.owner, c.table_name FROM \"ora$constraints\" c JOIN \"ora$constraints\" p "
                    "ON p.owner = c.r_owner AND p.constraint_name = c.r_constraint_name "
                    "WHERE c.constraint_type = 'R' AND p.owner = ? AND p.table_name = ? "
                    "AND NOT (c.owner = p.owner AND c.table_name = p.table_name)");
    st.Bind(1, table.owner).Bind(2, table.name);
    while (st.Step())
        out.push_back({st.Text(0), st.Text(1)});
    return out;
}

void DropTable(TOraSession& s, const ObjName& table, bool cascade) {
    TSQLiteConnection& db = s.Db();
    {
        TOraStmt st(db, "SELECT c.owner, c.constraint_name FROM \"ora$constraints\" c JOIN \"ora$constraints\" p "
                        "ON p.owner = c.r_owner AND p.constraint_name = c.r_constraint_name "
                        "WHERE c.constraint_type = 'R' AND p.owner = ? AND p.table_name = ? "
                        "AND NOT (c.owner = p.owner AND c.table_name = p.table_name)");
        st.Bind(1, table.owner).Bind(2, table.name);
        std::vector<ObjName> refs;
        while (st.Step())
            refs.push_back({st.Text(0), st.Text(1)});
        if (!refs.empty() && !cascade)
            throw OraError(2449, "unique/primary keys in table referenced by foreign keys");
        const std::vector<ObjName> children = ChildTables(db, table);
        for (const ObjName& r : refs)
            DropConstraint(db, r.owner, r.name);
        for (const ObjName& child : children)
            OraSyncTable(s, child.owner, child.name);
    }
    for (const char* sql :
         {"DELETE FROM \"ora$objects\" WHERE owner = ?1 AND object_name = ?2 AND object_type = 'TABLE'",
          "DELETE FROM \"ora$objects\" WHERE object_type = 'INDEX' AND EXISTS (SELECT 1 FROM \"ora$indexes\" i WHERE "
          "i.owner = \"ora$objects\".owner AND i.index_name = \"ora$objects\".object_name AND i.table_owner = ?1 AND i.table_name = ?2)",
          "DELETE FROM \"ora$objects\" WHERE object_type = 'TRIGGER' AND EXISTS (SELECT 1 FROM \"ora$triggers\" t WHERE "
          "t.owner = \"ora$objects\".owner AND t.trigger_name = \"ora$objects\".object_name AND t.table_owner = ?1 AND t.table_name = ?2)",
          "DELETE FROM \"ora$source\" WHERE type = 'TRIGGER' AND EXISTS (SELECT 1 FROM \"ora$triggers\" t WHERE "
          "t.owner = \"ora$source\".owner AND t.trigger_name = \"ora$source\".name AND t.table_owner = ?1 AND t.table_name = ?2)",
          "DELETE FROM \"ora$triggers\" WHERE table_owner = ?1 AND table_name = ?2",
          "DELETE FROM \"ora$trigger_cols\" WHERE table_owner = ?1 AND table_name = ?2",
          "DELETE FROM \"ora$objects\" WHERE object_type = 'SEQUENCE' AND EXISTS (SELECT 1 FROM \"ora$identity\" i WHERE "
          "i.owner = ?1 AND i.table_name = ?2 AND \"ora$objects\".owner = i.owner AND \"ora$objects\".object_name = i.sequence_name)",
          "DELETE FROM \"ora$sequences\" WHERE EXISTS (SELECT 1 FROM \"ora$identity\" i WHERE i.owner = ?1 AND i.table_name = ?2 "
          "AND \"ora$sequences\".sequence_owner = i.owner AND \"ora$sequences\".sequence_name = i.sequence_name)",
          "DELETE FROM \"ora$identity\" WHERE owner = ?1 AND table_name = ?2",
          "DELETE FROM \"ora$on_null\" WHERE owner = ?1 AND table_name = ?2",
          "DELETE FROM \"ora$tables\" WHERE owner = ?1 AND table_name = ?2",
          "DELETE FROM \"ora$columns\" WHERE owner = ?1 AND table_name = ?2",
          "DELETE FROM \"ora$cons_columns\" WHERE owner = ?1 AND table_name = ?2",
          "DELETE FROM \"ora$constraints\" WHERE owner = ?1 AND table_name = ?2",
          "DELETE FROM \"ora$ind_columns\" WHERE table_owner = ?1 AND table_name = ?2",
          "DELETE FROM \"ora$indexes\" WHERE table_owner = ?1 AND table_name = ?2"}) {
        TOraStmt st(db, sql);
        st.Bind(1, table.owner).Bind(2, table.name).Run();
    }
    OraExec(db, "DROP TABLE " + OraTableRef(table.owner, table.name));
}

ObjName ExistingTrigger(TOraSession& s, const TOraToken& t, std::string& tableOwner, std::string& tableName) {
    const ObjName trg = Qualified(s, t, true);
    TOraStmt st(s.Db(), "SELECT table_owner, table_name FROM \"ora$triggers\" WHERE owner = ? AND trigger_name = ?");
    st.Bind(1, trg.owner).Bind(2, trg.name);
    if (!st.Step()) throw OraError(4080, "trigger '" + trg.name + "' does not exist");
    tableOwner = st.Text(0);
    tableName = st.Text(1);
    return trg;
}

void SetTriggerStatus(TOraSession& s, const std::string& where, const std::string& a, const std::string& b, bool enable) {
    TOraStmt st(s.Db(), "UPDATE \"ora$triggers\" SET status = ? WHERE " + where);
    st.Bind(1, enable ? "ENABLED" : "DISABLED").Bind(2, a).Bind(3, b).Run();
}

std::string ConstraintNamed(TSQLiteConnection& db, const ObjName& table, const std::string& name) {
    TOraStmt st(db, "SELECT 1 FROM \"ora$constraints\" WHERE owner = ? AND constraint_name = ? AND table_name = ?");
    st.Bind(1, table.owner).Bind(2, name).Bind(3, table.name);
    if (!st.Step()) throw OraError(2431, "cannot disable constraint (" + name + ") - no such constraint");
    return name;
}

std::string PrimaryKeyOf(TSQLiteConnection& db, const ObjName& table) {
    TOraStmt st(db, "SELECT constraint_name FROM \"ora$constraints\" WHERE owner = ? AND table_name = ? AND constraint_type = 'P'");
    st.Bind(1, table.owner).Bind(2, table.name);
    if (!st.Step()) throw OraError(2441, "Cannot drop nonexistent primary key");
    return st.Text(0);
}

void SetConstraintStatus(TSQLiteConnection& db, const ObjName& table, const std::string& name, bool enable) {
    TOraStmt st(db, "UPDATE \"ora$constraints\" SET status = ? WHERE owner = ? AND constraint_name = ?");
    st.Bind(1, enable ? "ENABLED" : "DISABLED").Bind(2, table.owner).Bind(3, name).Run();
    TOraStmt nn(db, "UPDATE \"ora$columns\" SET nullable = ? WHERE owner = ? AND table_name = ? AND column_name = "
                    "(SELECT not_null_column FROM \"ora$constraints\" WHERE owner = ? AND constraint_name = ?)");
    nn.Bind(1, enable ? "N" : "Y").Bind(2, table.owner).Bind(3, table.name).Bind(4, table.owner).Bind(5, name).Run();
}

// The elements of an ALTER TABLE ADD or MODIFY: the comma-separated parts of a bracketed list, or
// the rest of the statement as one element.
std::vector<Tokens> TakeElements(Cursor& c) {
    std::vector<Tokens> elements;
    if (c.Peek().Kind == TOraToken::Group) {
        Tokens e;
        for (const TOraToken& t : c.Take().Kids) {
            if (t.IsOp(",")) {
                elements.push_back(e);
                e.clear();
            } else {
                e.push_back(t);
            }
        }
        elements.push_back(e);
    } else {
        elements.emplace_back(c.L.begin() + static_cast<std::ptrdiff_t>(c.i), c.L.end());
        c.i = c.L.size();
    }
    return elements;
}

// ALTER TABLE ... MODIFY col GENERATED ... AS IDENTITY [(options)]: the identity column's kind and
// the options given of its sequence; START WITH LIMIT VALUE moves the sequence past the column's
// largest value (its smallest for a descending one).
void ModifyIdentity(TOraSession& s, const ObjName& table, const std::string& column, const IdentityDef& identity) {
    TSQLiteConnection& db = s.Db();
    TOraStmt find(db, "SELECT sequence_name FROM \"ora$identity\" WHERE owner = ? AND table_name = ? AND column_name = ?");
    find.Bind(1, table.owner).Bind(2, table.name).Bind(3, column);
    if (!find.Step()) throw OraError(30673, "column to be modified is not an identity column");
    const std::string sequence = find.Text(0);
    TOraStmt kind(db, "UPDATE \"ora$identity\" SET generation_type = ?, default_on_null = ? WHERE owner = ? AND "
                      "table_name = ? AND column_name = ?");
    kind.Bind(1, identity.always ? "ALWAYS" : "BY DEFAULT").Bind(2, identity.onNull ? "YES" : "NO").Bind(3, table.owner)
        .Bind(4, table.name).Bind(5, column).Run();
    const SequenceOptions& o = identity.sequence;
    auto set = [&](const char* field, auto value) {
        TOraStmt up(db, std::string("UPDATE \"ora$sequences\" SET ") + field + " = ? WHERE sequence_owner = ? AND sequence_name = ?");
        up.Bind(1, value).Bind(2, table.owner).Bind(3, sequence).Run();
    };
    if (o.given.count("INCREMENT")) {
        int64_t inc = 0;
        if (!TryStrToInt64(o.increment, inc) || inc == 0) throw OraError(4002, "INCREMENT must be a non-zero integer");
        set("increment_by", inc);
    }
    if (o.given.count("CYCLE")) set("cycle_flag", o.cycle);
    if (o.given.count("ORDER")) set("order_flag", o.order);
    if (o.given.count("CACHE")) set("cache_size", o.cache);
    for (const auto& [word, field, value] : {std::tuple{"MAXVALUE", "max_value", o.maxValue}, std::tuple{"MINVALUE", "min_value", o.minValue}}) {
        if (!o.given.count(word) || value.empty()) continue;
        TOraStmt up(db, std::string("UPDATE \"ora$sequences\" SET ") + field + " = ? WHERE sequence_owner = ? AND sequence_name = ?");
        BindNumber(up, 1, value).Bind(2, table.owner).Bind(3, sequence).Run();
    }
    std::optional<int64_t> start;
    if (o.limitValue) {
        TOraStmt inc(db, "SELECT increment_by, last_number FROM \"ora$sequences\" WHERE sequence_owner = ? AND sequence_name = ?");
        inc.Bind(1, table.owner).Bind(2, sequence);
        if (inc.Step()) {
            const int64_t by = inc.Int(0);
            TOraStmt limit(db, std::string("SELECT ") + (by > 0 ? "max(" : "min(") + OraDbQuote(column) + ") FROM " +
                                   OraTableRef(table.owner, table.name));
            if (limit.Step() && !limit.IsNull(0)) start = limit.Int(0) + by;
        }
    } else if (o.given.count("START")) {
        int64_t first = 0;
        if (!TryStrToInt64(o.start, first)) throw OraNotSupported("START WITH beyond 64-bit integers");
        start = first;
    }
    if (start) {
        set("last_number", *start);
        TOraStmt with(db, "UPDATE \"ora$identity\" SET start_with = ? WHERE owner = ? AND table_name = ? AND column_name = ?");
        with.Bind(1, *start).Bind(2, table.owner).Bind(3, table.name).Bind(4, column).Run();
    }
}

void AlterTable(TOraSession& s, Cursor& c, const std::string& source) {
    TSQLiteConnection& db = s.Db();
    const ObjName table = ExistingObject(s, c.TakeName(), "TABLE", true);
    bool rebuildChildren = false;
    if (c.Word("ADD")) {
        // ADD constraint, ADD column, or ADD (a list of both); ADD again for more.
        do {
            if (c.Peek().Kind != TOraToken::Group && IsTableConstraintStart(c.Peek())) {
                StoreConstraint(s, table, ParseTableConstraint(s, c, source));
                continue;
            }
            std::vector<ConstraintDef> listed;
            int64_t id = static_cast<int64_t>(OraTableColumns(db, table.owner, table.name).size());
            for (const Tokens& e : TakeElements(c)) {
                if (!e.empty() && IsTableConstraintStart(e[0])) {
                    Cursor ec{e};
                    listed.push_back(ParseTableConstraint(s, ec, source));
                    if (!ec.AtEnd()) throw OraError(907, "missing right parenthesis");
                    continue;
                }
                ColumnDef col = ParseColumn(s, e, source);
                StoreColumn(db, table, col, ++id);
                for (ConstraintDef d : col.constraints) {
                    if (d.type == 'C' && !d.notNullColumn.empty()) {
                        TOraStmt cnt(db, std::string("SELECT count(*) FROM ") + OraTableRef(table.owner, table.name));
                        if (cnt.Step() && cnt.Int(0) > 0 && !col.defaultText && !col.identity)
                            throw OraError(1758, "table must be empty to add mandatory (NOT NULL) column");
                    }
                    StoreConstraint(s, table, d);
                }
            }
            // The list's constraints after its columns, which they may name.
            for (const ConstraintDef& d : listed)
                StoreConstraint(s, table, d);
        } while (c.Word("ADD"));
    } else if (c.Word("MODIFY")) {
        if (c.Word("CONSTRAINT")) {
            throw OraNotSupported("ALTER TABLE ... MODIFY CONSTRAINT");
        }
        const std::vector<Tokens> elements = TakeElements(c);
        for (const Tokens& e : elements) {
            Cursor m{e};
            const std::string name = Ident(m.TakeName());
            TOraStmt ex(db, "SELECT nullable FROM \"ora$columns\" WHERE owner = ? AND table_name = ? AND column_name = ?");
            ex.Bind(1, table.owner).Bind(2, table.name).Bind(3, name);
            if (!ex.Step()) throw OraError(904, "\"" + name + "\": invalid identifier");
            const bool wasNullable = ex.Text(0) == "Y";
            ColumnDef col = ParseColumn(s, e, source, false);
            if (!col.type.dataType.empty()) {
                TOraStmt up(db, "UPDATE \"ora$columns\" SET data_type = ?, data_length = ?, char_length = ?, "
                                "data_precision = ?, data_scale = ?, character_set_name = ?, char_used = ? "
                                "WHERE owner = ? AND table_name = ? AND column_name = ?");
                up.Bind(1, col.type.dataType).Bind(2, col.type.dataLength).Bind(3, col.type.charLength)
                    .Bind(4, col.type.precision).Bind(5, col.type.scale).Bind(6, col.type.charset).Bind(7, col.type.charUsed)
                    .Bind(8, table.owner).Bind(9, table.name).Bind(10, name).Run();
            }
            if (col.defaultText) {
                const std::string d = Trim(*col.defaultText);
                TOraStmt up(db, "UPDATE \"ora$columns\" SET data_default = ? WHERE owner = ? AND table_name = ? AND column_name = ?");
                if (SameText(d, "NULL")) up.BindNull(1);
                else up.Bind(1, *col.defaultText);
                up.Bind(2, table.owner).Bind(3, table.name).Bind(4, name).Run();
                // A default given again replaces NULL only when it says ON NULL again.
                TOraStmt on(db, col.defaultOnNull ? "INSERT OR REPLACE INTO \"ora$on_null\" VALUES (?, ?, ?)"
                                                  : "DELETE FROM \"ora$on_null\" WHERE owner = ? AND table_name = ? AND column_name = ?");
                on.Bind(1, table.owner).Bind(2, table.name).Bind(3, name).Run();
                if (col.defaultOnNull && wasNullable &&
                    std::none_of(col.constraints.begin(), col.constraints.end(),
                                 [](const ConstraintDef& c) { return !c.notNullColumn.empty(); })) {
                    ConstraintDef nn;
                    MakeNotNull(nn, name);
                    col.constraints.insert(col.constraints.begin(), nn);
                }
            }
            if (col.identity) ModifyIdentity(s, table, name, *col.identity);
            // "col NULL" drops the NOT NULL constraint of the column.
            bool nullWord = false;
            for (const TOraToken& t : e)
                if (t.Is("NULL") && !(&t > &e[0] && ((&t)[-1].Is("NOT") || (&t)[-1].Is("DEFAULT") || (&t)[-1].Is("ON"))))
                    nullWord = true;
            if (nullWord) {
                TOraStmt nn(db, "SELECT constraint_name FROM \"ora$constraints\" WHERE owner = ? AND table_name = ? "
                                "AND not_null_column = ?");
                nn.Bind(1, table.owner).Bind(2, table.name).Bind(3, name);
                std::vector<std::string> names;
                while (nn.Step())
                    names.push_back(nn.Text(0));
                if (names.empty() && wasNullable) throw OraError(1451, "column to be modified to NULL cannot be modified to NULL");
                for (const std::string& n : names)
                    DropConstraint(db, table.owner, n);
            }
            for (const ConstraintDef& d : col.constraints) {
                if (!d.notNullColumn.empty() && !wasNullable) throw OraError(1442, "column to be modified to NOT NULL is already NOT NULL");
                StoreConstraint(s, table, d);
            }
        }
        rebuildChildren = true;
    } else if (c.Word("DROP")) {
        if (c.Word("CONSTRAINT")) {
            DropConstraint(db, table.owner, ConstraintNamed(db, table, Ident(c.TakeName())));
            rebuildChildren = true;
        } else if (c.Word("PRIMARY")) {
            c.Expect("KEY", 905, "missing keyword");
            DropConstraint(db, table.owner, PrimaryKeyOf(db, table));
        } else {
            c.Word("COLUMN");
            const std::string name = Ident(c.TakeName());
            TOraStmt ex(db, "SELECT column_id FROM \"ora$columns\" WHERE owner = ? AND table_name = ? AND column_name = ?");
            ex.Bind(1, table.owner).Bind(2, table.name).Bind(3, name);
            if (!ex.Step()) throw OraError(904, "\"" + name + "\": invalid identifier");
            const int64_t id = ex.Int(0);
            TOraStmt cons(db, "SELECT DISTINCT constraint_name FROM \"ora$cons_columns\" WHERE owner = ? AND table_name = ? AND column_name = ?");
            cons.Bind(1, table.owner).Bind(2, table.name).Bind(3, name);
            std::vector<std::string> names;
            while (cons.Step())
                names.push_back(cons.Text(0));
            for (const std::string& n : names)
                DropConstraint(db, table.owner, n);
            for (const char* sql : {"DELETE FROM \"ora$objects\" WHERE owner = ?1 AND object_type = 'SEQUENCE' AND object_name = "
                                    "(SELECT sequence_name FROM \"ora$identity\" WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3)",
                                    "DELETE FROM \"ora$sequences\" WHERE sequence_owner = ?1 AND sequence_name = "
                                    "(SELECT sequence_name FROM \"ora$identity\" WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3)",
                                    "DELETE FROM \"ora$identity\" WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3",
                                    "DELETE FROM \"ora$on_null\" WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3",
                                    "DELETE FROM \"ora$columns\" WHERE owner = ?1 AND table_name = ?2 AND column_name = ?3",
                                    "UPDATE \"ora$columns\" SET column_id = column_id - 1 WHERE owner = ?1 AND table_name = ?2 AND column_id > ?4"}) {
                TOraStmt st(db, sql);
                st.Bind(1, table.owner).Bind(2, table.name).Bind(3, name).Bind(4, id).Run();
            }
        }
    } else if (c.Word("ENABLE") || c.Word("DISABLE")) {
        const bool enable = c.L[c.i - 1].Is("ENABLE");
        if (c.Word("ALL")) {
            c.Expect("TRIGGERS", 905, "missing keyword");
            SetTriggerStatus(s, "table_owner = ?2 AND table_name = ?3", table.owner, table.name, enable);
        } else if (c.Word("CONSTRAINT")) {
            SetConstraintStatus(db, table, ConstraintNamed(db, table, Ident(c.TakeName())), enable);
        } else if (c.Word("PRIMARY")) {
            c.Expect("KEY", 905, "missing keyword");
            SetConstraintStatus(db, table, PrimaryKeyOf(db, table), enable);
        } else {
            throw OraNotSupported("ALTER TABLE ... " + std::string(enable ? "ENABLE " : "DISABLE ") + OraTokenText(c.Peek()));
        }
        rebuildChildren = true;
    } else if (c.Word("RENAME")) {
        throw OraNotSupported(c.Peek().Is("COLUMN") ? "ALTER TABLE ... RENAME COLUMN" : "ALTER TABLE ... RENAME TO");
    } else {
        throw OraNotSupported("ALTER TABLE ... " + OraTokenText(c.Peek()));
    }
    if (!c.AtEnd() && !c.Peek().IsOp(";")) throw OraError(933, "SQL command not properly ended");
    OraSyncTable(s, table.owner, table.name);
    if (rebuildChildren)
        for (const ObjName& child : ChildTables(db, table))
            OraSyncTable(s, child.owner, child.name);
}

// The table or view that a COMMENT names (a view's comments are kept apart): its name, and
// whether it is a view. Commenting on another user's object needs a DBA.
ObjName CommentedObject(TOraSession& s, const TOraToken& t, bool& view) {
    ObjName n = Qualified(s, t, false);
    if (t.Parts.size() == 1 && !OraObjectExists(s.Db(), n.owner, n.name)) n.owner = OraResolveOwner(s, n.name);
    TOraStmt st(s.Db(), "SELECT object_type FROM \"ora$objects\" WHERE owner = ? AND object_name = ? "
                        "AND object_type IN ('TABLE', 'VIEW')");
    st.Bind(1, n.owner).Bind(2, n.name);
    if (!st.Step()) throw OraError(942, "table or view does not exist");
    view = st.Text(0) == "VIEW";
    if (n.owner != s.UserName() && !s.IsDba()) throw OraError(1031, "insufficient privileges");
    return n;
}

void CommentOnView(TSQLiteConnection& db, const ObjName& view, const std::string& column, const std::string& text) {
    TOraStmt st(db, text.empty() ? "DELETE FROM \"ora$view_comments\" WHERE owner = ?1 AND view_name = ?2 AND column_name = ?3"
                                 : "INSERT OR REPLACE INTO \"ora$view_comments\" VALUES (?1, ?2, ?3, ?4)");
    st.Bind(1, view.owner).Bind(2, view.name).Bind(3, column);
    if (!text.empty()) st.Bind(4, text);
    st.Run();
}

void Comment(TOraSession& s, Cursor& c) {
    TSQLiteConnection& db = s.Db();
    c.Expect("ON", 969, "missing ON keyword");
    bool view = false;
    if (c.Word("TABLE")) {
        const ObjName table = CommentedObject(s, c.TakeName(), view);
        c.Expect("IS", 905, "missing keyword");
        const TOraToken& text = c.Take();
        if (text.Kind != TOraToken::String) throw OraError(1780, "string literal required");
        if (view) {
            CommentOnView(db, table, std::string(), OraStringValue(text));
            return;
        }
        TOraStmt st(db, "UPDATE \"ora$tables\" SET comments = nullif(?, '') WHERE owner = ? AND table_name = ?");
        st.Bind(1, OraStringValue(text)).Bind(2, table.owner).Bind(3, table.name).Run();
    } else if (c.Word("COLUMN")) {
        const TOraToken& name = c.TakeName();
        if (name.Parts.size() < 2 || name.Parts.size() > 3) throw OraError(904, "invalid identifier");
        TOraToken tableToken = name;
        tableToken.Parts.pop_back();
        const ObjName table = CommentedObject(s, tableToken, view);
        const std::string column = name.Parts.back().Ident();
        c.Expect("IS", 905, "missing keyword");
        const TOraToken& text = c.Take();
        if (text.Kind != TOraToken::String) throw OraError(1780, "string literal required");
        if (view) {
            bool found = false;
            TOraStmt cols(db, "SELECT name FROM pragma_table_info(?)");
            cols.Bind(1, OraDbName(table.owner + "." + table.name));
            while (cols.Step())
                found = found || OraOracleName(cols.Text(0)) == column;
            if (!found) throw OraError(904, "\"" + column + "\": invalid identifier");
            CommentOnView(db, table, column, OraStringValue(text));
            return;
        }
        TOraStmt st(db, "UPDATE \"ora$columns\" SET comments = nullif(?, '') WHERE owner = ? AND table_name = ? AND column_name = ?");
        st.Bind(1, OraStringValue(text)).Bind(2, table.owner).Bind(3, table.name).Bind(4, column).Run();
        if (sqlite3_changes(db.Handle()) == 0) throw OraError(904, "\"" + column + "\": invalid identifier");
    } else {
        throw OraNotSupported("COMMENT ON " + OraTokenText(c.Peek()));
    }
}

} // namespace

int64_t OraExecuteDefinition(TOraSession& s, const TOraTokens& tokens, const std::string& source) {
    TOraTokens L = tokens;
    Cursor c{L};
    TOraDefinitionScope scope(s);
    TSQLiteConnection& db = s.Db();
    int64_t rows = 0;
    if (c.Word("CREATE")) {
        const bool replace = c.Word("OR") ? (c.Expect("REPLACE", 905, "missing keyword"), true) : false;
        c.Word("EDITIONABLE");
        c.Word("FORCE");
        if (c.Word("UNIQUE")) {
            c.Expect("INDEX", 901, "invalid CREATE command");
            CreateIndex(s, c, true, false);
        } else if (c.Word("BITMAP")) {
            c.Expect("INDEX", 901, "invalid CREATE command");
            CreateIndex(s, c, false, true);
        } else if (c.Word("INDEX")) {
            CreateIndex(s, c, false, false);
        } else if (c.Word("TABLE")) {
            CreateTable(s, c, source);
        } else if (c.Word("VIEW")) {
            CreateView(s, c, source, replace);
        } else if (c.Word("SEQUENCE")) {
            CreateSequence(s, c);
        } else if (c.Peek().Is("TRIGGER")) {
            const TOraToken& kind = c.Take();
            CreateTrigger(s, c, source, kind, replace);
        } else if (c.Peek().Is("PROCEDURE") || c.Peek().Is("FUNCTION") || c.Peek().Is("PACKAGE") || c.Peek().Is("TYPE")) {
            const TOraToken& kind = c.Take();
            CreateStored(s, c, source, kind, UpperCase(kind.Parts[0].Text), replace);
        } else if (c.Peek().Is("GLOBAL")) {
            throw OraNotSupported("CREATE GLOBAL TEMPORARY TABLE");
        } else {
            throw OraNotSupported("CREATE " + (c.AtEnd() ? std::string() : OraTokenText(c.Peek())));
        }
    } else if (c.Word("ALTER")) {
        if (c.Word("TABLE")) {
            AlterTable(s, c, source);
        } else if (c.Word("TRIGGER")) {
            std::string owner, table;
            const ObjName trg = ExistingTrigger(s, c.TakeName(), owner, table);
            if (c.Word("ENABLE")) SetTriggerStatus(s, "owner = ?2 AND trigger_name = ?3", trg.owner, trg.name, true);
            else if (c.Word("DISABLE")) SetTriggerStatus(s, "owner = ?2 AND trigger_name = ?3", trg.owner, trg.name, false);
            else if (!c.Word("COMPILE")) throw OraNotSupported("ALTER TRIGGER ... " + OraTokenText(c.Peek()));
            OraSyncTriggers(s, owner, table);
        } else {
            throw OraNotSupported("ALTER " + (c.AtEnd() ? std::string() : OraTokenText(c.Peek())));
        }
    } else if (c.Word("DROP")) {
        if (c.Word("TABLE")) {
            const ObjName table = ExistingObject(s, c.TakeName(), "TABLE", true);
            const bool cascade = c.Word("CASCADE") ? (c.Expect("CONSTRAINTS", 905, "missing keyword"), true) : false;
            c.Word("PURGE");
            DropTable(s, table, cascade);
        } else if (c.Word("VIEW")) {
            const ObjName view = ExistingObject(s, c.TakeName(), "VIEW", true);
            for (const char* sql : {"DELETE FROM \"ora$views\" WHERE owner = ? AND view_name = ?",
                                    "DELETE FROM \"ora$view_comments\" WHERE owner = ? AND view_name = ?"}) {
                TOraStmt del(db, sql);
                del.Bind(1, view.owner).Bind(2, view.name).Run();
            }
            DropObject(db, view, "VIEW");
            OraExec(db, "DROP VIEW " + OraTableRef(view.owner, view.name));
        } else if (c.Word("SEQUENCE")) {
            const ObjName seq = ExistingObject(s, c.TakeName(), "SEQUENCE", true);
            TOraStmt identity(db, "SELECT 1 FROM \"ora$identity\" WHERE owner = ? AND sequence_name = ?");
            identity.Bind(1, seq.owner).Bind(2, seq.name);
            if (identity.Step()) throw OraError(32794, "cannot drop a system-generated sequence");
            TOraStmt del(db, "DELETE FROM \"ora$sequences\" WHERE sequence_owner = ? AND sequence_name = ?");
            del.Bind(1, seq.owner).Bind(2, seq.name).Run();
            DropObject(db, seq, "SEQUENCE");
        } else if (c.Word("INDEX")) {
            const ObjName index = Qualified(s, c.TakeName(), true);
            TOraStmt get(db, "SELECT constraint_index FROM \"ora$indexes\" WHERE owner = ? AND index_name = ?");
            get.Bind(1, index.owner).Bind(2, index.name);
            if (!get.Step()) throw OraError(1418, "specified index does not exist");
            if (get.Int(0)) throw OraError(2429, "cannot drop index used for enforcement of unique/primary key");
            get.Reset();
            for (const char* sql : {"DELETE FROM \"ora$indexes\" WHERE owner = ? AND index_name = ?",
                                    "DELETE FROM \"ora$ind_columns\" WHERE index_owner = ? AND index_name = ?"}) {
                TOraStmt st(db, sql);
                st.Bind(1, index.owner).Bind(2, index.name).Run();
            }
            DropObject(db, index, "INDEX");
            OraExec(db, "DROP INDEX " + OraDbQuote("idx:", index.owner + "." + index.name));
            OraExec(db, "DROP INDEX IF EXISTS " + OraDbQuote("nui:", index.owner + "." + index.name));
        } else if (c.Word("TRIGGER")) {
            std::string owner, table;
            const ObjName trg = ExistingTrigger(s, c.TakeName(), owner, table);
            TOraStmt del(db, "DELETE FROM \"ora$triggers\" WHERE owner = ? AND trigger_name = ?");
            del.Bind(1, trg.owner).Bind(2, trg.name).Run();
            for (const char* sql : {"DELETE FROM \"ora$source\" WHERE owner = ? AND name = ? AND type = 'TRIGGER'",
                                    "DELETE FROM \"ora$trigger_cols\" WHERE owner = ? AND trigger_name = ?"}) {
                TOraStmt src(db, sql);
                src.Bind(1, trg.owner).Bind(2, trg.name).Run();
            }
            DropObject(db, trg, "TRIGGER");
            OraSyncTable(s, owner, table);
        } else if (c.Peek().Is("PROCEDURE") || c.Peek().Is("FUNCTION") || c.Peek().Is("PACKAGE") || c.Peek().Is("TYPE")) {
            std::string type = UpperCase(c.Take().Parts[0].Text);
            if (c.Word("BODY")) type += " BODY";
            const ObjName n = Qualified(s, c.TakeName(), true);
            TOraStmt del(db, "DELETE FROM \"ora$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?");
            del.Bind(1, n.owner).Bind(2, n.name).Bind(3, type).Run();
            if (sqlite3_changes(db.Handle()) == 0) throw OraError(4043, "object " + n.name + " does not exist");
            TOraStmt src(db, "DELETE FROM \"ora$source\" WHERE owner = ? AND name = ? AND type = ?");
            src.Bind(1, n.owner).Bind(2, n.name).Bind(3, type).Run();
        } else {
            throw OraNotSupported("DROP " + (c.AtEnd() ? std::string() : OraTokenText(c.Peek())));
        }
    } else if (c.Word("COMMENT")) {
        Comment(s, c);
    } else if (c.Word("TRUNCATE")) {
        c.Expect("TABLE", 905, "missing keyword");
        const ObjName table = ExistingObject(s, c.TakeName(), "TABLE", true);
        if (!ChildTables(db, table).empty())
            throw OraError(2266, "unique/primary keys in table referenced by enabled foreign keys");
        OraExec(db, "DELETE FROM " + OraTableRef(table.owner, table.name));
    } else {
        throw OraNotSupported(c.AtEnd() ? std::string("statement") : OraTokenText(c.Peek()));
    }
    scope.Commit();
    return rows;
}

} // namespace fw
