// CREATE VIEW and DROP VIEW in the emulated server.
#include "platform/oracle/oraDDLSupport.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

namespace fw {

namespace oradef {

void CreateView(TOraSession& s, Cursor& c, const std::string& source, bool replace, bool force) {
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
    // The engine reads a view's tables and columns only when the view is read: the view is read
    // now, as the user's statement, so that one over a table or column that does not exist (or
    // that the user may not read) fails as Oracle fails it. FORCE makes it all the same.
    if (force) return;
    TOraSession::TUserStatement user(s);
    sqlite3_stmt* read = nullptr;
    const std::string check = Win1252ToUtf8("SELECT * FROM " + OraTableRef(view.owner, view.name));
    const int rc = sqlite3_prepare_v2(db.CheckedHandle(), check.c_str(), -1, &read, nullptr);
    sqlite3_finalize(read);
    if (rc != SQLITE_OK) RaiseSQLiteError(db.Handle(), rc);
}

void DropView(TOraSession& s, Cursor& c) {
    TSQLiteConnection& db = s.Db();
    const ObjName view = ExistingObject(s, c.TakeName(), "VIEW", true);
    for (const char* sql : {"DELETE FROM \"ora$views\" WHERE owner = ? AND view_name = ?",
                            "DELETE FROM \"ora$view_comments\" WHERE owner = ? AND view_name = ?"}) {
        TOraStmt del(db, sql);
        del.Bind(1, view.owner).Bind(2, view.name).Run();
    }
    DropObject(db, view, "VIEW");
    OraExec(db, "DROP VIEW " + OraTableRef(view.owner, view.name));
}

} // namespace oradef

} // namespace fw
