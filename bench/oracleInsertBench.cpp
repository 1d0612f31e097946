// Inserting rows through the Oracle driver's query into the emulated Oracle server against a bare
// SQLite prepared-statement loop.
//
// The driver side does what a generation run does: a table of six columns in a fresh emulated
// database, the INSERT built once by the query (BuildInsertSQL) and set once, and per row the
// parameter values cleared, each column's value set through its parameter (found once before the
// rows, as the run's per-row path does), and the statement executed, all
// rows in one transaction committed at the end. The bare side writes the same rows into a table of
// the same layout in a plain SQLite file with one prepared statement, likewise in one transaction;
// that file has the emulated database's settings (write-ahead log, synchronous=NORMAL, page cache
// size), so that both sides pay the same for the log and its checkpoint at the commit. The bare
// side only binds and steps: its texts (the names and the dates in the form the emulation stores)
// are made before its clock starts. The driver is given the names made beforehand too, and its
// dates as date-times: the conversion to the stored text is the driver's own work.
// Prints the rows per second of both and their ratio (driver / bare); the target is at least 0.5.
#include "bench/benchSupport.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "db/drivers/oracle/zOracleServerDriver.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlDateTime.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

const fw::TDateTime kBase = fw::EncodeDateTime(2024, 1, 1, 8, 0, 0, 0);

std::string NameOf(int i) {
    return "name " + std::to_string(i);
}

std::vector<std::string> Names(int rows) {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        names.push_back(NameOf(i));
    return names;
}

double RunDriver(const std::string& folder, int rows) {
    fw::OraSettings().Folder = folder;
    fw::OraSettings().DatabaseFile = folder + "emulated.db";
    fw::OraCreateDatabase(fw::OraSettings().DatabaseFile, "EMU", true);
    {
        fw::TSQLiteConnection db;
        db.Open(fw::OraSettings().DatabaseFile, false);
        fw::OraAddUser(db, "BENCH", "bench", false);
    }
    fw::TOracleConnection conn;
    conn.SetDBID("oracle9");
    conn.Params.SetValue("CONNECTIONTYPE", "Direct");
    conn.Params.SetValue("HOST", "localhost");
    conn.Params.SetValue("PORT", "1521");
    conn.Params.SetValue("DATABASENAME", "EMU");
    conn.Params.SetValue("USERNAME", "bench");
    conn.Params.SetValue("PASSWORD", "bench");
    conn.Connect();
    conn.ExecuteSQL("CREATE TABLE T (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), AMOUNT BINARY_DOUBLE, "
                    "CREATED DATE, FLAG NUMBER(1), NOTE VARCHAR2(100))");

    fw::TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    auto* table = static_cast<fw::TVOREntity*>(dict.AddObject(fw::ClassOf<fw::TVOREntity>(), true));
    table->SetName("T");
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"ID", "NUMBER"}, {"NAME", "VARCHAR2"}, {"AMOUNT", "BINARY_DOUBLE"}, {"CREATED", "DATE"},
             {"FLAG", "NUMBER"}, {"NOTE", "VARCHAR2"}}) {
        auto* column = static_cast<fw::TVORAttribute*>(table->AddChild(fw::ClassOf<fw::TVORAttribute>(), false));
        column->SetName(name);
        column->DataType->SetListName(type);
    }
    auto query = conn.CreateQuery();
    std::string sql;
    query->BuildInsertSQL(table, table->Attributes, sql);
    query->SetSQLText(sql);
    query->PrepareParamTypes();

    // As a run does: the parameters are found once per table, not by name per row.
    std::vector<fw::TSQLiteParam*> params;
    for (const char* name : {"ID", "NAME", "AMOUNT", "CREATED", "FLAG", "NOTE"})
        params.push_back(query->FindParam(name));
    const std::vector<std::string> names = Names(rows);

    const auto start = std::chrono::steady_clock::now();
    conn.StartTransaction();
    for (int i = 0; i < rows; ++i) {
        query->ClearParamValues();
        query->SetParamValue(params[0], fw::TVariant(int64_t(i)));
        query->SetParamValue(params[1], fw::TVariant(names[static_cast<size_t>(i)]));
        query->SetParamValue(params[2], fw::TVariant(i * 0.25));
        query->SetParamValue(params[3], fw::TVariant::FromDateTime(kBase + i / 1440.0));
        query->SetParamValue(params[4], fw::TVariant(int64_t(i & 1)));
        query->SetParamValue(params[5], (i % 10 == 0) ? fw::TVariant::Null() : fw::TVariant("note"));
        query->ExecSQL();
    }
    conn.Commit();
    const double s = Seconds(start);
    if (conn.GetRecordCount("T") != rows) {
        std::fprintf(stderr, "the driver inserted a wrong number of rows\n");
        std::exit(1);
    }
    conn.Disconnect();
    return s;
}

double RunBare(const std::string& folder, int rows) {
    sqlite3* db = nullptr;
    Check(sqlite3_open((folder + "bare.db").c_str(), &db), db);
    // The emulated database's file settings: 8 KiB pages, a write-ahead log whose commits do not wait
    // for the disk and the same page cache.
    Check(sqlite3_exec(db,
                       "PRAGMA page_size=8192; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                       "PRAGMA cache_size=-16384",
                       nullptr, nullptr, nullptr),
          db);
    Check(sqlite3_exec(db,
                       "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT, AMOUNT REAL, CREATED TEXT, FLAG "
                       "INTEGER, NOTE TEXT)",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO T (ID, NAME, AMOUNT, CREATED, FLAG, NOTE) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                             -1, &st, nullptr),
          db);
    const std::vector<std::string> names = Names(rows);
    std::vector<std::string> dates;
    dates.reserve(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        dates.push_back(fw::FormatDateTime("yyyy-mm-dd hh:nn:ss", kBase + i / 1440.0));
    const auto start = std::chrono::steady_clock::now();
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (int i = 0; i < rows; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        const std::string& created = dates[static_cast<size_t>(i)];
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 3, i * 0.25);
        sqlite3_bind_text(st, 4, created.data(), static_cast<int>(created.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 5, i & 1);
        if (i % 10 == 0)
            sqlite3_bind_null(st, 6);
        else
            sqlite3_bind_text(st, 6, "note", 4, SQLITE_STATIC);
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
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    return fwbench::CompareInserts(
        rows, 2, "Oracle driver", [rows](const std::string& folder, int) { return RunBare(folder, rows); },
        [rows](const std::string& folder, int) { return RunDriver(folder, rows); });
}
