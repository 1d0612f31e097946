// Tables in the emulated server: CREATE TABLE (with its physical clauses, which are taken and
// left without effect), CREATE TABLE ... AS SELECT, ALTER TABLE, DROP TABLE and TRUNCATE TABLE.
#include "platform/oracle/oraDDLSupport.h"

#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraFunctions.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <tuple>

namespace fw {

namespace oradef {

// --- CREATE TABLE ---------------------------------------------------------------------------------

namespace {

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

} // namespace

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
            constraints.push_back(ParseTableConstraint(e, source));
            if (!e.AtEnd()) throw OraError(907, "missing right parenthesis");
        } else {
            columns.push_back(ParseColumn(element, source));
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
            if ((d.type == 'R') == (pass == 1)) StoreConstraint(s, table, d);
    OraSyncTable(s, table.owner, table.name);
}

// --- CREATE TABLE ... AS SELECT ----------------------------------------------------------------------

namespace {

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

} // namespace

// --- DROP TABLE, TRUNCATE TABLE, ALTER TABLE ---------------------------------------------------------

namespace {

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


void DropTableOf(TOraSession& s, const ObjName& table, bool cascade) {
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

} // namespace

void DropTable(TOraSession& s, Cursor& c) {
    const ObjName table = ExistingObject(s, c.TakeName(), "TABLE", true);
    const bool cascade = c.Word("CASCADE") ? (c.Expect("CONSTRAINTS", 905, "missing keyword"), true) : false;
    c.Word("PURGE");
    DropTableOf(s, table, cascade);
}

void TruncateTable(TOraSession& s, Cursor& c) {
    TSQLiteConnection& db = s.Db();
    const ObjName table = ExistingObject(s, c.TakeName(), "TABLE", true);
    if (!ChildTables(db, table).empty())
        throw OraError(2266, "unique/primary keys in table referenced by enabled foreign keys");
    OraExec(db, "DELETE FROM " + OraTableRef(table.owner, table.name));
}

void AlterTable(TOraSession& s, Cursor& c, const std::string& source) {
    TSQLiteConnection& db = s.Db();
    const ObjName table = ExistingObject(s, c.TakeName(), "TABLE", true);
    bool rebuildChildren = false;
    if (c.Word("ADD")) {
        // ADD constraint, ADD column, or ADD (a list of both); ADD again for more.
        do {
            if (c.Peek().Kind != TOraToken::Group && IsTableConstraintStart(c.Peek())) {
                StoreConstraint(s, table, ParseTableConstraint(c, source));
                continue;
            }
            std::vector<ConstraintDef> listed;
            int64_t id = static_cast<int64_t>(OraTableColumns(db, table.owner, table.name).size());
            for (const Tokens& e : TakeElements(c)) {
                if (!e.empty() && IsTableConstraintStart(e[0])) {
                    Cursor ec{e};
                    listed.push_back(ParseTableConstraint(ec, source));
                    if (!ec.AtEnd()) throw OraError(907, "missing right parenthesis");
                    continue;
                }
                ColumnDef col = ParseColumn(e, source);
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
            ColumnDef col = ParseColumn(e, source, false);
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

} // namespace oradef

} // namespace fw
