// Errors of the emulated Oracle server: every failure reaches the caller as an EDatabaseError
// whose message is Oracle's ("ORA-nnnnn: text"), with the engine's extended code and a category.
// OraMapError is the one place where a message of the database engine becomes an Oracle one, and
// where every Oracle error number gets its category.
#pragma once

#include "platform/sqlite/sqliteConnection.h"

#include <string>

namespace fw {

class TOraSession;

// The category of an Oracle error number.
TDBErrorCategory OraErrorCategory(int number);
// "ORA-" + the number in five digits + ": " + text, with the number's category.
EDatabaseError OraError(int number, const std::string& text);
// The same with a category of its own choosing (log-on failures, for example).
EDatabaseError OraError(int number, const std::string& text, TDBErrorCategory category);
// "ORA-01400: cannot insert NULL into ("OWNER"."TABLE"."COLUMN")", or for an update
// "ORA-01407: cannot update (...) to NULL".
std::string OraNullMessage(const std::string& owner, const std::string& table, const std::string& column, bool update);
// ORA-03001 for what the emulation does not do: "not supported by the emulated server: <construct>".
EDatabaseError OraNotSupported(const std::string& construct);
// ORA-00600 for a failure of the server's own code ("internal error code, arguments: [what]"), so
// that every failure of a statement is an ORA error; ORA-04030 when memory ran out.
EDatabaseError OraInternalError(const std::exception& error);
// The Oracle form of a database engine failure. An error that already is an Oracle one keeps its
// text and gets its number's category; an error of the component layer (code 0) is kept as it is.
// What the engine refuses where Oracle has a code of its own gets that code; anything else it
// refuses is ORA-03001 (never ORA-00600: a user's statement is no failure of the server).
// session (may be nullptr) finds the names of constraints; statement is the SQLite text that
// failed (a DELETE's foreign-key failure is a child record found, an UPDATE's NOT NULL failure
// ORA-01407).
EDatabaseError OraMapError(const EDatabaseError& error, const TOraSession* session,
                           const std::string& statement = std::string());
inline EDatabaseError OraMapError(const EDatabaseError& error, const TOraSession& session,
                                  const std::string& statement = std::string()) {
    return OraMapError(error, &session, statement);
}

} // namespace fw
