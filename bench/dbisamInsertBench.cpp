// Inserting rows through the DBISAM 4 driver's query against a bare prepared-statement loop.
//
// The driver side does what a generation run does for a preview table: the table is made in a
// fresh folder, the INSERT text is set once and its parameter types prepared, and every row clears
// the parameter values, sets each column's value through the query (the empty-text marker check
// included) and executes. The engine has no transactions, so every row is a statement of its own.
// The bare side writes the same rows into a table file of the same layout with one prepared
// statement, each row likewise committed on its own; both sides run in this process. Prints the rows
// per second of both, their ratio (driver / bare) from the best time of each side over five rounds
// that take turns at going first, and the least, median and largest ratio of single rounds (a commit
// a row makes single rounds depend on the file system's mood).
//
// Usage: fw_bench_dbisam_insert [rows]   (50,000 rows by default: every row commits on its own, so
// a run of both sides, five times each, takes about a minute)
#include "bench/benchSupport.h"
#include "core/definitions/zDatabaseSettings.h"
#include "db/drivers/dbisam4/zDBIsam4Driver.h"
#include "platform/dbisam/dbisamTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using fwbench::Seconds;

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void MakeTable(const std::string& folder) {
    fw::TDBISAMTable table;
    table.SetDatabaseName(folder);
    table.SetTableName("T");
    table.FieldDefs().Add("ID", "INTEGER", 0, true);
    table.FieldDefs().Add("NAME", "VARCHAR", 40);
    table.FieldDefs().Add("AMOUNT", "FLOAT");
    table.FieldDefs().Add("FLAG", "BOOLEAN");
    table.IndexDefs().Add("", "ID", fw::ixPrimary | fw::ixUnique);
    table.CreateTable();
}

double RunDriver(const std::string& folder, int rows) {
    MakeTable(folder);
    fw::TDBISAM4Connection conn;
    conn.Params.SetValue("DatabaseDirectory", folder);
    conn.SetDBID("dbisam4");
    conn.Connect();
    auto query = conn.CreateQuery();
    query->SetSQLText(
        "INSERT INTO \"T\" (\"ID\",\"NAME\",\"AMOUNT\",\"FLAG\") VALUES (:ID,:NAME,:AMOUNT,:FLAG)");
    query->PrepareParamTypes();
    const auto start = std::chrono::steady_clock::now();
    conn.StartTransaction();
    for (int i = 0; i < rows; ++i) {
        query->ClearParamValues();
        query->SetParamValueByName("ID", fw::TVariant(int64_t(i)));
        query->SetParamValueByName("NAME", fw::TVariant("name " + std::to_string(i)));
        query->SetParamValueByName("AMOUNT", fw::TVariant(i * 0.25));
        query->SetParamValueByName("FLAG", fw::TVariant((i & 1) != 0));
        query->ExecSQL();
    }
    conn.Commit();
    const double s = Seconds(start);
    if (conn.GetRecordCount("\"T\"") != rows) {
        std::fprintf(stderr, "the driver inserted a wrong number of rows\n");
        std::exit(1);
    }
    return s;
}

double RunBare(const std::string& folder, int rows) {
    MakeTable(folder);
    sqlite3* db = nullptr;
    Check(sqlite3_open((folder + "T.dat").c_str(), &db), db);
    // The engine does not force its writes to disk after each statement.
    Check(sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(
              db, "INSERT INTO \"T\" (\"ID\",\"NAME\",\"AMOUNT\",\"FLAG\") VALUES (?1, ?2, ?3, ?4)", -1, &st,
              nullptr),
          db);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i) {
        const std::string name = "name " + std::to_string(i);
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 3, i * 0.25);
        sqlite3_bind_int(st, 4, (i & 1) != 0);
        Check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    const double s = Seconds(start);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    return fwbench::CompareInserts(
        rows, 5, "DBISAM 4 driver", [rows](const std::string& folder, int) { return RunBare(folder, rows); },
        [rows](const std::string& folder, int) { return RunDriver(folder, rows); });
}
