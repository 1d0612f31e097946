// The inner side of the emulated server's dictionary: statements on its own tables, and the
// database tables, indexes and triggers made from it. Used by the catalogue and the data
// definitions only.
#pragma once

#include "platform/sqlite/sqliteConnection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace fw {

class TOraSession;

// The server's own work on a session's database: what is prepared and run while such a scope
// lives is not the user's statement (TOraSession::TUserStatement), even inside one (the sequence
// that NEXTVAL reads and writes). TOraStmt and OraExec make one around each call.
class TOraServerWork {
public:
    TOraServerWork() { ++depth_; }
    ~TOraServerWork() { --depth_; }
    TOraServerWork(const TOraServerWork&) = delete;
    TOraServerWork& operator=(const TOraServerWork&) = delete;
    static bool Active() { return depth_ > 0; }

private:
    static inline thread_local int depth_ = 0;
};

// One statement on the database; texts are Windows-1252 and cross to UTF-8 here.
class TOraStmt {
public:
    TOraStmt(TSQLiteConnection& db, const std::string& sql);
    ~TOraStmt();
    TOraStmt(const TOraStmt&) = delete;
    TOraStmt& operator=(const TOraStmt&) = delete;

    TOraStmt& Bind(int n, const std::string& text);
    TOraStmt& Bind(int n, const char* text) { return Bind(n, std::string(text)); }
    TOraStmt& Bind(int n, int64_t value);
    TOraStmt& Bind(int n, int value) { return Bind(n, static_cast<int64_t>(value)); }
    TOraStmt& BindNull(int n);
    TOraStmt& BindBlob(int n, const std::string& bytes);
    TOraStmt& Bind(int n, const std::optional<int64_t>& value) { return value ? Bind(n, *value) : BindNull(n); }
    TOraStmt& Bind(int n, const std::optional<std::string>& value) { return value ? Bind(n, *value) : BindNull(n); }

    // Steps once: true on a row.
    bool Step();
    // Steps to the end.
    void Run();
    // Lets go of the statement's rows (a table cannot be changed while they are read).
    void Reset();
    bool IsNull(int col) const;
    std::string Text(int col) const;
    std::string Blob(int col) const;
    int64_t Int(int col) const;
    double Real(int col) const;
    std::optional<int64_t> OptInt(int col) const;
    std::optional<std::string> OptText(int col) const;

private:
    TSQLiteConnection& db_;
    sqlite3_stmt* st_ = nullptr;
};

// Runs one statement without parameters (Windows-1252); a text of more than one raises
// TSQLiteQuery::kMoreThanOneStatement before anything runs.
void OraExec(TSQLiteConnection& db, const std::string& sql);

// A fresh number for a generated constraint name (SYS_C...) or object id.
int64_t OraNextNumber(TSQLiteConnection& db, const std::string& counter);

// Makes the database table of OWNER.TABLE from the dictionary: creates it, or rebuilds it keeping
// its rows when it exists; then its indexes and triggers. Must run inside a transaction, with
// foreign keys off (see TOraDefinitionScope).
void OraSyncTable(TOraSession& session, const std::string& owner, const std::string& table);
// The second engine index of a unique key or unique index of two or more columns: Oracle compares
// rows with a NULL in some, not all, of its columns on the others, a NULL matching a NULL, where
// the engine's unique index takes them as different. This index, of those rows only, holds
// whether each column is NULL and its value otherwise. name: the index's quoted engine name
// ("nul:" and the key's OWNER.NAME, "nui:" and the unique index's).
void OraCreateNullsIndex(TSQLiteConnection& db, const std::string& name, const std::string& tableRef,
                         const std::vector<std::string>& columns);
// Makes the database triggers of OWNER.TABLE from the dictionary (after a trigger changed).
void OraSyncTriggers(TOraSession& session, const std::string& owner, const std::string& table);

// A data definition's scope: commits an open transaction, turns foreign keys off and starts an
// immediate transaction; Commit commits it and checks the foreign keys; the destructor rolls back
// what was not committed. Foreign keys are turned on again in both cases.
class TOraDefinitionScope {
public:
    explicit TOraDefinitionScope(TOraSession& session);
    ~TOraDefinitionScope();
    TOraDefinitionScope(const TOraDefinitionScope&) = delete;
    TOraDefinitionScope& operator=(const TOraDefinitionScope&) = delete;
    void Commit();

private:
    TOraSession& session_;
    bool done_ = false;
};

} // namespace fw
