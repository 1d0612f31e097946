// Errors of the emulated Oracle server: every failure reaches the caller as an EDatabaseError
// whose message is Oracle's ("ORA-nnnnn: text"), with the engine's extended code and a category.
// OraMapError is the one place where a message of the database engine becomes an Oracle one.
#pragma once

#include "platform/sqlite/sqliteConnection.h"

#include <string>

namespace fw {

class TOraSession;

// "ORA-" + the number in five digits + ": " + text.
EDatabaseError OraError(int number, const std::string& text,
                        TDBErrorCategory category = TDBErrorCategory::Syntax);
// ORA-03001 for what the emulation does not do: "not supported by the emulated server: <construct>".
EDatabaseError OraNotSupported(const std::string& construct);
// The Oracle form of a database engine failure; an error that already is an Oracle one is kept.
// session (may be nullptr) turns the engine's names of tables back into owner and name.
EDatabaseError OraMapError(const EDatabaseError& error, const TOraSession* session);
inline EDatabaseError OraMapError(const EDatabaseError& error, const TOraSession& session) {
    return OraMapError(error, &session);
}

} // namespace fw
