// CREATE VIEW and DROP VIEW in the emulated server.
#include "platform/oracle/oraDDLSupport.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace oradef {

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
