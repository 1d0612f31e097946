// A connection on one SQLite database file: the common ground of every driver's connection
// component. Texts cross this edge in UTF-8 (the database) and Windows-1252 (the caller).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct sqlite3;

namespace fw {

// What kind of failure a database error is, so that callers decide by kind, never by message text.
enum class TDBErrorCategory {
    Other,       // any other failure (a missing table, a type mismatch, a failure of this layer)
    Constraint,  // a key, unique, not-null, check or foreign-key rule refused the change
    Busy,        // the database or a table is locked by another connection
    IO,          // the file cannot be read or written (disk, permissions, damage)
    Interrupted, // the statement was stopped
    Syntax,      // the statement is not understood
};

// The category of an SQLite result code (primary or extended); message tells a syntax error apart
// from the other failures that share SQLITE_ERROR.
TDBErrorCategory SQLiteErrorCategory(int code, const std::string& message);

// A failure reported by the database: the message is the database's own (in Windows-1252), the
// code its primary result code (SQLITE_ERROR, SQLITE_CONSTRAINT...), 0 for failures of this layer;
// the extended code and the category are kept beside it.
class EDatabaseError : public std::runtime_error {
public:
    EDatabaseError(const std::string& message, int code = 0)
        : std::runtime_error(message), code_(code), extendedCode_(code),
          category_(SQLiteErrorCategory(code, message)) {}
    EDatabaseError(const std::string& message, int extendedCode, TDBErrorCategory category)
        : std::runtime_error(message), code_(extendedCode & 0xFF), extendedCode_(extendedCode),
          category_(category) {}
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

    // Opens the database file (a path in Windows-1252), creating it when create is set and it is
    // missing; an open connection is closed first. Waits up to a few seconds for a database that
    // another connection has locked. A failure raises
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

} // namespace fw
