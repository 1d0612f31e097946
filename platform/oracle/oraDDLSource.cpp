// Triggers and stored source in the emulated server: CREATE, ALTER and DROP TRIGGER, and the
// source of procedures, functions, packages and types (CREATE and DROP), which is kept, not run.
#include "platform/oracle/oraDDLSupport.h"

#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTrigger.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <set>

namespace fw {

namespace oradef {

namespace {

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


ObjName ExistingTrigger(TOraSession& s, const TOraToken& t, std::string& tableOwner, std::string& tableName) {
    const ObjName trg = Qualified(s, t, true);
    TOraStmt st(s.Db(), "SELECT table_owner, table_name FROM \"ora$triggers\" WHERE owner = ? AND trigger_name = ?");
    st.Bind(1, trg.owner).Bind(2, trg.name);
    if (!st.Step()) throw OraError(4080, "trigger '" + trg.name + "' does not exist");
    tableOwner = st.Text(0);
    tableName = st.Text(1);
    return trg;
}

} // namespace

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

void SetTriggerStatus(TOraSession& s, const std::string& where, const std::string& a, const std::string& b, bool enable) {
    TOraStmt st(s.Db(), "UPDATE \"ora$triggers\" SET status = ? WHERE " + where);
    st.Bind(1, enable ? "ENABLED" : "DISABLED").Bind(2, a).Bind(3, b).Run();
}

void AlterTrigger(TOraSession& s, Cursor& c) {
    std::string owner, table;
    const ObjName trg = ExistingTrigger(s, c.TakeName(), owner, table);
    if (c.Word("ENABLE")) SetTriggerStatus(s, "owner = ?2 AND trigger_name = ?3", trg.owner, trg.name, true);
    else if (c.Word("DISABLE")) SetTriggerStatus(s, "owner = ?2 AND trigger_name = ?3", trg.owner, trg.name, false);
    else if (!c.Word("COMPILE")) throw OraNotSupported("ALTER TRIGGER ... " + OraTokenText(c.Peek()));
    OraSyncTriggers(s, owner, table);
}

void DropTrigger(TOraSession& s, Cursor& c) {
    TSQLiteConnection& db = s.Db();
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
}

void DropStored(TOraSession& s, Cursor& c) {
    TSQLiteConnection& db = s.Db();
    std::string type = UpperCase(c.Take().Parts[0].Text);
    if (c.Word("BODY")) type += " BODY";
    const ObjName n = Qualified(s, c.TakeName(), true);
    TOraStmt del(db, "DELETE FROM \"ora$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?");
    del.Bind(1, n.owner).Bind(2, n.name).Bind(3, type).Run();
    if (sqlite3_changes(db.Handle()) == 0) throw OraError(4043, "object " + n.name + " does not exist");
    TOraStmt src(db, "DELETE FROM \"ora$source\" WHERE owner = ? AND name = ? AND type = ?");
    src.Bind(1, n.owner).Bind(2, n.name).Bind(3, type).Run();
}

} // namespace oradef

} // namespace fw
