#include "platform/sqlite/sqliteConnection.h"

#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace fw {

namespace {

constexpr int kBusyTimeoutMs = 5000;
uint64_t gLastGeneration = 0;

// Set by a stop request of the user (from a signal handler, so a lock-free atomic).
std::atomic<bool> gLockWaitsInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "lock waits are interrupted from a signal handler");

// The busy handler: limit is the wait's milliseconds; attempt counts the tries of this wait.
constexpr int kLockWaitStepMs = 5;
int WaitForLock(void* limit, int attempt) {
    if (gLockWaitsInterrupted.load() || int64_t{attempt} * kLockWaitStepMs >= reinterpret_cast<intptr_t>(limit))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockWaitStepMs));
    return gLockWaitsInterrupted.load() ? 0 : 1;
}

// The database library's memory statistics are turned off before the library starts (they can
// only be set then): nothing here reads them, and keeping them takes a process-wide lock around
// every allocation and release of every statement run, several times a row.
[[maybe_unused]] const int gMemoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

} // namespace

TDBErrorCategory SQLiteErrorCategory(int code) {
    switch (code & 0xFF) {
    case SQLITE_CONSTRAINT:
        return TDBErrorCategory::Constraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TDBErrorCategory::Busy;
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
        return TDBErrorCategory::IO;
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return TDBErrorCategory::Interrupted;
    case SQLITE_ERROR:
    case SQLITE_RANGE:
        return TDBErrorCategory::Syntax;
    default:
        return TDBErrorCategory::Other;
    }
}

std::string SQLiteErrorMessage(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const std::string text = Utf8ToWin1252(msg ? msg : "");
    const int primary = (db ? sqlite3_errcode(db) : rc) & 0xFF;
    if (!db || (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY)) return text;
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file) return text;
    return "Cannot write database \"" + FromOsPath(file) + "\": " + text;
}

bool IsDatabaseNotWritable(const std::exception& error) {
    const auto* database = dynamic_cast<const EDatabaseError*>(&error);
    const int primary = database ? database->Code() & 0xFF : SQLITE_OK;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
}

void RaiseSQLiteError(sqlite3* db, int rc, const std::string& suffix) {
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    throw SQLiteError(SQLiteErrorMessage(db, rc) + suffix, rc, extended);
}

EDatabaseError SQLiteError(const std::string& message, int rc, int extendedCode) {
    if ((rc & 0xFF) == SQLITE_BUSY && gLockWaitsInterrupted.load())
        return EDatabaseError(sqlite3_errstr(SQLITE_INTERRUPT), SQLITE_INTERRUPT, SQLITE_INTERRUPT,
                              TDBErrorCategory::Interrupted);
    return EDatabaseError(message, rc & 0xFF, extendedCode, SQLiteErrorCategory(extendedCode));
}

void SetLockWait(sqlite3* db, int milliseconds) {
    sqlite3_busy_handler(db, WaitForLock, reinterpret_cast<void*>(static_cast<intptr_t>(milliseconds)));
}

void InterruptLockWaits() {
    gLockWaitsInterrupted.store(true);
}

void ClearLockWaitInterrupt() {
    gLockWaitsInterrupted.store(false);
}

bool LockWaitsInterrupted() {
    return gLockWaitsInterrupted.load();
}

TSQLiteConnection::~TSQLiteConnection() {
    Close();
}

void TSQLiteConnection::Open(const std::string& fileName, bool create) {
    Close();
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time: the database's own lock around every call
    // (taken for every bind, step and reset of every row) is left out.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(ToOsPath(fileName).c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = Utf8ToWin1252(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw EDatabaseError("Cannot open database \"" + fileName + "\": " + msg, rc & 0xFF, rc,
                             SQLiteErrorCategory(rc));
    }
    SetLockWait(db, kBusyTimeoutMs);
    db_ = db;
    fileName_ = fileName;
    generation_ = ++gLastGeneration;
}

void TSQLiteConnection::Close() {
    if (!db_) return;
    // Statements still held by queries stop reading, so that the rollback can take place and
    // every lock is let go now rather than when those queries are freed.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        sqlite3_reset(st);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    fileName_.clear();
}

sqlite3* TSQLiteConnection::CheckedHandle() const {
    if (!db_) throw EDatabaseError("Not connected to a database");
    return db_;
}

void TSQLiteConnection::Run(const char* sql) {
    sqlite3* db = CheckedHandle();
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) RaiseSQLiteError(db, rc);
}

void TSQLiteConnection::StartTransaction() {
    Run("BEGIN");
}
void TSQLiteConnection::Commit() {
    Run("COMMIT");
}
void TSQLiteConnection::Rollback() {
    Run("ROLLBACK");
}

bool TSQLiteConnection::InTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

void TSQLiteConnection::AttachDatabase(const std::string& fileName, const std::string& schema) {
    sqlite3* db = CheckedHandle();
    // The file name is bound in its operating-system form, as Open passes it.
    const std::string sql = "ATTACH DATABASE ?1 AS " + Win1252ToUtf8(schema);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const std::string osPath = ToOsPath(fileName);
        rc = sqlite3_bind_text(st, 1, osPath.c_str(), static_cast<int>(osPath.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) RaiseSQLiteError(db, rc);
}

int64_t TSQLiteConnection::ExecuteDirect(const std::string& sql) {
    TSQLiteQuery query(this);
    query.SetParamCheck(false);
    query.SetSQLText(sql);
    query.ExecSQL();
    return query.RowsAffected();
}

} // namespace fw
