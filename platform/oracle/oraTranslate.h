// The statement translator of the emulated Oracle server: an Oracle statement text becomes either
// a SQLite text with the same ":name" parameters, or a statement that the server carries out
// itself (data definition, transaction control, session settings).
#pragma once

#include <string>
#include <vector>

namespace fw {

class TOraSession;

struct TOraTranslation {
    enum TKind {
        Sql,      // run Text on the session's database
        Server,   // carried out by the server (see TOraSession::ExecuteServerStatement)
        Commit,   // COMMIT [WORK]
        Rollback, // ROLLBACK [WORK]
        Nothing,  // accepted and ignored (SET TRANSACTION, ALTER SESSION ...)
    };
    TKind Kind = Sql;
    std::string Source; // the Oracle text
    std::string Text;   // the SQLite text (Sql)
    bool ReturnsRows = false;
};

// Translates one statement for the session's user.
TOraTranslation OraTranslate(TOraSession& session, const std::string& text);

} // namespace fw
