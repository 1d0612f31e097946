// A connection on one SQLite database file: the common ground of every driver's connection
// component. Texts cross this edge in UTF-8 (the database) and Windows-1252 (the caller).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct sqlite3;

namespace fw {

// What kind of failure a database error is, so that callers decide by kind and never by the
// wording of a message.
enum class TDBErrorCategory {
    Other,
    Constraint,  // a key, check, not-null or reference rule refused the row
    Busy,        // another connection holds a lock (waited for, in vain)
    IO,          // the file could not be read, written or opened
    Interrupted, // the operation was cancelled
    Syntax,      // the statement is not valid (unknown names included) or not supported
};

// The category of a SQLite result code (primary or extended).
TDBErrorCategory SQLiteErrorCategory(int code);

// A failure reported by the database: the message is the database's own (in Windows-1252), the
// code its primary result code (SQLITE_ERROR, SQLITE_CONSTRAINT...), 0 for failures of this layer;
// the extended code the engine's extended result code (SQLITE_CONSTRAINT_UNIQUE...), the code when
// there is none.
class EDatabaseError : public std::runtime_error {
public:
    EDatabaseError(const std::string& message, int code = 0)
        : std::runtime_error(message), code_(code), extendedCode_(code), category_(SQLiteErrorCategory(code)) {}
    EDatabaseError(const std::string& message, int code, int extendedCode, TDBErrorCategory category)
        : std::runtime_error(message), code_(code), extendedCode_(extendedCode), category_(category) {}
    int Code() const { return code_; }
    int ExtendedCode() const { return extendedCode_; }
    TDBErrorCategory Category() const { return category_; }

private:
    int code_;
    int extendedCode_;
    TDBErrorCategory category_;
};

class TSQLiteConnection {
public:
    TSQLiteConnection() = default;
    ~TSQLiteConnection();
    TSQLiteConnection(const TSQLiteConnection&) = delete;
    TSQLiteConnection& operator=(const TSQLiteConnection&) = delete;

    // Opens the database file (a path in the core's text, see ToOsPath), creating it when create is set and
    // it is missing; an open connection is closed first. Waits up to a few seconds for a database that
    // another connection has locked (see SetLockWait). A failure raises
    // "Cannot open database \"%s\": <the database's message>".
    void Open(const std::string& fileName, bool create = true);
    // Closes the connection; an open transaction is rolled back. Queries keep their prepared
    // statements until they are next used or freed.
    void Close();
    bool Connected() const { return db_ != nullptr; }
    const std::string& FileName() const { return fileName_; }

    // Transactions. Starting one while one is open, and committing or rolling back while none
    // is, raise the database's message. Every operation on a closed connection raises
    // "Not connected to a database".
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Runs every statement of the text in order (no parameters); returns the rows affected.
    int64_t ExecuteDirect(const std::string& sql);
    // Attaches the database file (a path, as Open takes it) under the schema name; a failure raises
    // the database's message.
    void AttachDatabase(const std::string& fileName, const std::string& schema);

    // The database handle (nullptr when closed), for the layers built on this one.
    sqlite3* Handle() const { return db_; }
    // Changes with every Open: statements prepared on an earlier handle are not used again.
    uint64_t Generation() const { return generation_; }
    // The handle; raises "Not connected to a database" when closed.
    sqlite3* CheckedHandle() const;

private:
    void Run(const char* sql);

    sqlite3* db_ = nullptr;
    std::string fileName_;
    uint64_t generation_ = 0;
};

// Raises EDatabaseError with the database's current message and result code.
[[noreturn]] void RaiseSQLiteError(sqlite3* db, int rc, const std::string& suffix = std::string());
// The engine's message of the connection's last failure. A database that cannot be written (the
// journal or log that goes beside its file cannot be made, as in a read-only folder, or the file
// is read-only) is named: "Cannot write database \"<file>\": " + the engine's message.
std::string SQLiteErrorMessage(sqlite3* db, int rc);
// Whether the failure is one of a database that cannot be written (SQLITE_CANTOPEN or
// SQLITE_READONLY): a matter of the file and its folder, not of a log-on.
bool IsDatabaseNotWritable(const std::exception& error);
// The error of a failed call: the database's message and codes, except that a lock that was not
// got while InterruptLockWaits stands fails as interrupted (SQLITE_INTERRUPT, "interrupted").
EDatabaseError SQLiteError(const std::string& message, int rc, int extendedCode);

// Waiting for locks. A statement that finds the database locked by another connection waits, in
// short steps, up to the connection's limit in milliseconds (TSQLiteConnection::Open sets a few
// seconds). InterruptLockWaits, safe to call from a signal handler, ends every wait of the process
// at once and keeps new ones from starting until ClearLockWaitInterrupt.
void SetLockWait(sqlite3* db, int milliseconds);
void InterruptLockWaits();
void ClearLockWaitInterrupt();
bool LockWaitsInterrupted();

} // namespace fw
