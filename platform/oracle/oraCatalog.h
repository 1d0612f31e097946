// The data dictionary of the emulated Oracle server: its own tables in the database file (names
// beginning with "ora$"), the catalogue views over them (owned by SYS, reached by their public
// names ALL_TABLES, ALL_TAB_COLUMNS ...), the users, and the data definitions that fill them.
//
// A table, view or sequence OWNER.NAME of Oracle is the database table (or view) named
// "OWNER.NAME"; its indexes are named "idx:OWNER.NAME", its triggers "trg:OWNER.NAME". The
// database table of an Oracle table is always made from the dictionary (OraSyncTable), so that
// every change of a table's definition is a change of the dictionary first.
#pragma once

#include "platform/oracle/oraFunctions.h"
#include "platform/oracle/oraLexer.h"
#include "platform/sqlite/sqliteConnection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class TOraSession;

// Creates a new emulated database file with its dictionary, the system owners (SYS, SYSTEM and
// the others that tools leave out) and their few objects. An existing file raises unless
// overwrite is set, in which case it is replaced.
void OraCreateDatabase(const std::string& fileName, const std::string& service, bool overwrite);

// Brings a database file of an earlier format up to the server's own: the dictionary's newer
// tables and the catalogue views as they are now. Nothing for a file of the current format.
void OraUpgradeDatabase(TSQLiteConnection& db);

// Adds a user (its schema comes with it); the password is kept as a salted hash. An existing user
// raises ORA-01920. The name follows Oracle's rules: unquoted names are upper-cased.
void OraAddUser(TSQLiteConnection& db, const std::string& user, const std::string& password, bool dba);
// Checks a user's password; false for an unknown user or a wrong password. dba receives the
// user's DBA flag.
bool OraCheckPassword(TSQLiteConnection& db, const std::string& user, const std::string& password, bool& dba);
// The service name of the database.
std::string OraServiceName(TSQLiteConnection& db);

// Whether a table, view or sequence OWNER.NAME exists.
bool OraObjectExists(TSQLiteConnection& db, const std::string& owner, const std::string& name);
// The owner that an unqualified name of the session's statement refers to: the session's user
// when it has such an object, SYS for the public names of the catalogue (DUAL, ALL_TABLES ...),
// else the session's user. DBA views raise ORA-00942 for users without DBA rights.
std::string OraResolveOwner(TOraSession& session, const std::string& name);
// Raises ORA-00942 when OWNER.NAME is a DBA view of the catalogue (SYS.DBA_TABLES ...) and the
// session's user has no DBA rights, whether the name is qualified or not.
void OraCheckCatalogView(const TOraSession& session, const std::string& owner, const std::string& name);

struct TOraColumnInfo {
    std::string Name;
    std::string DataType; // as the catalogue shows it ("VARCHAR2", "NUMBER", "TIMESTAMP(6)")
    int64_t Length = 0;   // characters of a CHAR type, bytes of RAW
    // A whole-number primary key NUMBER(p) that is the database table's own row key: its
    // precision p (1..18), 0 for every other column. Written through ora_key, never as it is.
    int KeyPrecision = 0;
    // What a number column keeps of the values written into it.
    TOraNumberForm Number;
    // An identity column GENERATED ALWAYS: no value may be written into it.
    bool IdentityAlways = false;
};
// The columns of a table in column order (empty when there is no such table).
std::vector<TOraColumnInfo> OraTableColumns(TSQLiteConnection& db, const std::string& owner,
                                            const std::string& table);

// The database name of OWNER.NAME, quoted.
std::string OraTableRef(const std::string& owner, const std::string& name);

// Carries out a data definition (CREATE, ALTER, DROP, COMMENT, TRUNCATE, GRANT) for the session.
// As in Oracle, an open transaction is committed first.
int64_t OraExecuteDefinition(TOraSession& session, const TOraTokens& tokens, const std::string& source);

} // namespace fw
