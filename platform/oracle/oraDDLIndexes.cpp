// CREATE INDEX and DROP INDEX in the emulated server.
#include "platform/oracle/oraDDLSupport.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/rtl/rtlStrings.h"

#include <cstdio>
#include <optional>
#include <set>

namespace fw {

namespace oradef {

namespace {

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

} // namespace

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

void DropIndex(TOraSession& s, Cursor& c) {
    TSQLiteConnection& db = s.Db();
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
}

} // namespace oradef

} // namespace fw
