// Data definitions of the emulated server: each one changes the dictionary, then the database
// objects made from it. This file reads a statement's first words and hands it to its kind's file
// (tables, indexes, views, sequences, triggers and stored source); it keeps what they share and
// COMMENT.
#include "platform/oracle/oraDDLSupport.h"

#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

namespace fw {

namespace oradef {

namespace {

std::string NowText() {
    return FormatDateTime("yyyy-mm-dd hh:nn:ss", OraNow());
}

bool UserExists(TSQLiteConnection& db, const std::string& user) {
    TOraStmt st(db, "SELECT 1 FROM \"ora$users\" WHERE username = ?");
    st.Bind(1, user);
    return st.Step();
}

} // namespace

void Cursor::Expect(const char* w, int number, const char* text) {
    if (!Word(w)) throw OraError(number, text);
}

const TOraToken& Cursor::Take() {
    if (AtEnd()) throw OraError(905, "missing keyword");
    return L[i++];
}

const TOraToken& Cursor::TakeName() {
    if (AtEnd() || L[i].Kind != TOraToken::Name) throw OraError(903, "invalid table name");
    return L[i++];
}

const TOraToken& Cursor::TakeGroup() {
    if (AtEnd() || L[i].Kind != TOraToken::Group) throw OraError(906, "missing left parenthesis");
    return L[i++];
}

std::string Ident(const TOraToken& t) {
    if (t.Kind != TOraToken::Name || t.Parts.size() != 1) throw OraError(904, "invalid identifier");
    return t.Parts[0].Ident();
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
std::string SourceFrom(const std::string& source, const TOraToken& from, const TOraToken* to) {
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

std::vector<std::string> NameList(const TOraToken& group) {
    std::vector<std::string> out;
    Cursor c{group.Kids};
    while (!c.AtEnd()) {
        out.push_back(Ident(c.TakeName()));
        if (!c.AtEnd() && !c.Take().IsOp(",")) throw OraError(907, "missing right parenthesis");
    }
    return out;
}

int64_t IntOf(Cursor& c) {
    int64_t v = 0;
    if (!TryStrToInt64(NumberText(c), v)) throw OraError(2017, "integer value required");
    return v;
}

namespace {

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

} // namespace oradef

int64_t OraExecuteDefinition(TOraSession& s, const TOraTokens& tokens, const std::string& source) {
    using namespace oradef;
    TOraTokens L = tokens;
    Cursor c{L};
    TOraDefinitionScope scope(s);
    int64_t rows = 0;
    if (c.Word("CREATE")) {
        const bool replace = c.Word("OR") ? (c.Expect("REPLACE", 905, "missing keyword"), true) : false;
        bool force = false;
        while (true) {
            if (c.Word("FORCE")) force = true;
            else if (c.Peek().Is("NO") && c.Peek(1).Is("FORCE")) c.i += 2;
            else if (!c.Word("EDITIONABLE")) break;
        }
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
            CreateView(s, c, source, replace, force);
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
            AlterTrigger(s, c);
        } else {
            throw OraNotSupported("ALTER " + (c.AtEnd() ? std::string() : OraTokenText(c.Peek())));
        }
    } else if (c.Word("DROP")) {
        if (c.Word("TABLE")) {
            DropTable(s, c);
        } else if (c.Word("VIEW")) {
            DropView(s, c);
        } else if (c.Word("SEQUENCE")) {
            DropSequence(s, c);
        } else if (c.Word("INDEX")) {
            DropIndex(s, c);
        } else if (c.Word("TRIGGER")) {
            DropTrigger(s, c);
        } else if (c.Peek().Is("PROCEDURE") || c.Peek().Is("FUNCTION") || c.Peek().Is("PACKAGE") || c.Peek().Is("TYPE")) {
            DropStored(s, c);
        } else {
            throw OraNotSupported("DROP " + (c.AtEnd() ? std::string() : OraTokenText(c.Peek())));
        }
    } else if (c.Word("COMMENT")) {
        Comment(s, c);
    } else if (c.Word("TRUNCATE")) {
        c.Expect("TABLE", 905, "missing keyword");
        TruncateTable(s, c);
    } else {
        throw OraNotSupported(c.AtEnd() ? std::string("statement") : OraTokenText(c.Peek()));
    }
    scope.Commit();
    return rows;
}

} // namespace fw
