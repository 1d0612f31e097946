// Inserting rows through the MS Access driver's query into the emulated Access database against a
// bare prepared-statement loop on SQLite.
//
// The driver side does what a generation run does: the emulated database is made in a fresh folder
// with a table that a counter numbers, the INSERT text is set once, and every row clears the
// parameter values, sets each column's value through the query and executes, all in one
// transaction. The bare side writes the same rows into a plain SQLite table of the same columns with
// one prepared statement in one transaction. Prints the rows per second of both and their ratio
// (driver / bare).
//
// Usage: fw_bench_access_insert [rows]   (200,000 rows by default)
#include "bench/benchSupport.h"
#include "core/definitions/zDatabaseSettings.h"
#include "db/drivers/msaccess/zMSAccessDriver.h"
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using fwbench::Seconds;

const char* const kTable = "CREATE TABLE [T] ([ID] COUNTER CONSTRAINT [PK_T] PRIMARY KEY, [NAME] TEXT(40), "
                           "[NOTES] MEMO, [AMOUNT] DOUBLE, [FLAG] YESNO)";

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

double RunDriver(const std::string& folder, int rows) {
    const std::string file = folder + "bench.mdb";
    {
        fw::TADOXCatalog catalog;
        catalog.Create(fw::AccessEmuConnectionString(file, "2003", "", true));
        fw::TADOConnection connection;
        connection.SetConnectionString(fw::AccessEmuConnectionString(file, "2003", "", false));
        fw::RunAccessScript(connection, kTable);
    }
    fw::TMSAccessConnection2003 conn;
    conn.SetDBID("msaccess2003");
    conn.Params.SetValue("DatabaseFile", file);
    conn.Connect();
    auto query = conn.CreateQuery();
    query->SetSQLText("INSERT INTO [T] ([NAME],[NOTES],[AMOUNT],[FLAG]) VALUES (:NAME,:NOTES,:AMOUNT,:FLAG)");
    const auto start = std::chrono::steady_clock::now();
    conn.StartTransaction();
    for (int i = 0; i < rows; ++i) {
        query->ClearParamValues();
        query->SetParamValueByName("NAME", fw::TVariant("name " + std::to_string(i)));
        query->SetParamValueByName("NOTES", fw::TVariant("note " + std::to_string(i * 7)));
        query->SetParamValueByName("AMOUNT", fw::TVariant(i * 0.25));
        query->SetParamValueByName("FLAG", fw::TVariant((i & 1) != 0));
        query->ExecSQL();
    }
    conn.Commit();
    const double s = Seconds(start);
    if (conn.GetRecordCount("[T]") != rows) {
        std::fprintf(stderr, "the driver inserted a wrong number of rows\n");
        std::exit(1);
    }
    return s;
}

double RunBare(const std::string& folder, int rows) {
    sqlite3* db = nullptr;
    Check(sqlite3_open((folder + "bare.db").c_str(), &db), db);
    Check(sqlite3_exec(db,
                       "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT, NOTES TEXT, AMOUNT REAL, FLAG INTEGER)",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO T (NAME, NOTES, AMOUNT, FLAG) VALUES (?1, ?2, ?3, ?4)", -1, &st,
                             nullptr),
          db);
    const auto start = std::chrono::steady_clock::now();
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (int i = 0; i < rows; ++i) {
        const std::string name = "name " + std::to_string(i);
        const std::string notes = "note " + std::to_string(i * 7);
        sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, notes.data(), static_cast<int>(notes.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 3, i * 0.25);
        sqlite3_bind_int(st, 4, (i & 1) != 0 ? -1 : 0);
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
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    return fwbench::CompareInserts(
        rows, 4, "MS Access driver", [rows](const std::string& folder, int) { return RunBare(folder, rows); },
        [rows](const std::string& folder, int) { return RunDriver(folder, rows); });
}
