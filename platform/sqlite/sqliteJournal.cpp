#include "platform/sqlite/sqliteJournal.h"

#include "platform/sqlite/sqliteConnection.h"

#include <sqlite3.h>

#include <string>

namespace fw {

namespace {

// The journal mode of the connection's main database after the pragma (empty when it failed).
std::string SetJournalMode(sqlite3* db, const char* pragma) {
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        mode = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(st);
    return mode;
}

} // namespace

bool UseWriteAheadLog(TSQLiteConnection& connection) {
    sqlite3* db = connection.CheckedHandle();
    // The level first, so that the switch itself does not wait for the disk either. The log is
    // copied back into the file once it holds 10,000 pages rather than SQLite's 1,000: each copy
    // waits for the disk, and a run that commits every row writes a few pages a commit, most of
    // them the same pages again (a table's last page, its indexes' last pages, the counters), which
    // a copy writes only once.
    const int rc =
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=10000", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) RaiseSQLiteError(db, rc);
    return SetJournalMode(db, "PRAGMA journal_mode=WAL") == "wal";
}

void LeaveWriteAheadLog(TSQLiteConnection& connection) {
    sqlite3* db = connection.Handle();
    if (!db || sqlite3_db_readonly(db, "main") == 1) return;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        sqlite3_reset(st);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Another connection on the file makes the switch fail at once rather than wait.
    SetLockWait(db, 0);
    SetJournalMode(db, "PRAGMA journal_mode=DELETE");
}

} // namespace fw
