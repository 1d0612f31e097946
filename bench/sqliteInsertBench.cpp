// Inserting rows through the query component against a bare prepared-statement loop.
//
// Both insert the same rows (an integer, a text, a float and a boolean) into a fresh database
// file inside one transaction. The query side does what a generation run does per row: clears the
// parameter values, finds each parameter by name, sets its value and executes. Prints the rows per
// second of both and their ratio (query / bare); the query side should reach at least 0.5.
#include "bench/benchSupport.h"
#include "platform/sqlite/sqliteConnection.h"
#include "platform/sqlite/sqliteQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kCreate = "CREATE TABLE t (id INTEGER, name VARCHAR(40), amount DOUBLE, flag BOOLEAN)";

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

double RunLayer(const std::string& file, int rows) {
    fw::TSQLiteConnection conn;
    conn.Open(file);
    conn.ExecuteDirect(kCreate);
    fw::TSQLiteQuery q(&conn);
    q.SetSQLText("INSERT INTO t (id, name, amount, flag) VALUES (:id, :name, :amount, :flag)");
    const auto start = std::chrono::steady_clock::now();
    conn.StartTransaction();
    for (int i = 0; i < rows; ++i) {
        q.Params().ClearValues();
        q.FindParam("ID")->SetValue(fw::TVariant(int64_t(i)));
        q.FindParam("NAME")->SetValue(fw::TVariant("name " + std::to_string(i)));
        q.FindParam("AMOUNT")->SetValue(fw::TVariant(i * 0.25));
        q.FindParam("FLAG")->SetValue(fw::TVariant((i & 1) != 0));
        q.ExecSQL();
    }
    conn.Commit();
    const double s = Seconds(start);
    if (q.PrepareCount() != 1) {
        std::fprintf(stderr, "the INSERT was prepared %d times\n", q.PrepareCount());
        std::exit(1);
    }
    return s;
}

double RunBare(const std::string& file, int rows) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db), db);
    Check(sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO t (id, name, amount, flag) VALUES (?1, ?2, ?3, ?4)", -1, &st,
                             nullptr),
          db);
    const auto start = std::chrono::steady_clock::now();
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (int i = 0; i < rows; ++i) {
        const std::string name = "name " + std::to_string(i);
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 3, i * 0.25);
        sqlite3_bind_int(st, 4, (i & 1) != 0);
        Check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const double s = Seconds(start);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    return fwbench::CompareInserts(
        rows, 3, "query component",
        [rows](const std::string& folder, int) { return RunBare(folder + "bare.db", rows); },
        [rows](const std::string& folder, int) { return RunLayer(folder + "layer.db", rows); });
}
