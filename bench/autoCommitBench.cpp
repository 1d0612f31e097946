// A new project's run, which commits every row on its own (records per transaction 0), into the
// emulated Oracle server and into the emulated Access database, against a bare SQLite loop that
// commits every row of the same tables the way a database that does not wait for the disk at a
// commit does: write-ahead log, synchronous=NORMAL.
//
// Each side makes three tables afresh in a folder of its own (customers, orders referring to them,
// order lines referring to the orders; 1 : 3 : 10); the run's project is what the program makes of
// the database (its tables read back, the default generators of their columns), with the rows of
// each table set. Only the run, or the bare loop's inserts, are timed. The two sides take turns at
// going first; the ratio printed is the run's throughput over the bare loop's, of the best round of
// each side (0.5 is a run that takes twice as long as the bare loop), then the spread of the ratios
// of single rounds.
//
// Usage: fw_bench_auto_commit [rows] [oracle|access] [rounds]   (100,000 rows, both emulations, 3
// rounds by default)
#include "bench/benchSupport.h"
#include "bench/generationProject.h"
#include "core/model/zEntity.h"
#include "db/zLoadDD.h"
#include "generator/run/zFWGenerationRun.h"
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace fwbench;

const char* const kAccessSchema =
    "CREATE TABLE [CUSTOMERS] ([ID] COUNTER CONSTRAINT [PK_CUSTOMERS] PRIMARY KEY, [NAME] TEXT(40), "
    "[EMAIL] TEXT(60), [BIRTH_DATE] DATETIME, [ACTIVE] YESNO, [SCORE] DOUBLE);\n"
    "CREATE TABLE [ORDERS] ([ID] COUNTER CONSTRAINT [PK_ORDERS] PRIMARY KEY, [CUSTOMER_ID] LONG CONSTRAINT "
    "[FK_ORDERS_CUSTOMERS] REFERENCES [CUSTOMERS] ([ID]), [ORDERED_AT] DATETIME, [AMOUNT] CURRENCY, "
    "[STATUS] TEXT(10));\n"
    "CREATE TABLE [ORDER_LINES] ([ORDER_ID] LONG CONSTRAINT [FK_LINES_ORDERS] REFERENCES [ORDERS] ([ID]), "
    "[LINE_NO] LONG, [PRODUCT] TEXT(40), [QUANTITY] SHORT, [PRICE] DOUBLE)";

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A new project over the database of the parameters: its tables read back, each given its rows.
std::unique_ptr<fw::TFWProject> NewProject(const std::string& dbid, const Counts& counts,
                                           const std::function<void(fw::TVORSettingsList&)>& params) {
    auto project = std::make_unique<fw::TFWProject>();
    project->DataDictionary->SetDBID(dbid);
    project->DBParams->SetValue("DBID", dbid);
    params(*project->DBParams);
    fw::LoadDataDictionary(project->DataDictionary.get(), *project->DBParams, nullptr, nullptr, "", "");
    project->LinkGenerators();
    project->SetSingleUniqueFlags();
    fw::TVORNamedObjectsList tables;
    project->DataDictionary->GetEntities(tables);
    project->IncludeTables(tables);
    int found = 0;
    for (int i = 0; i < tables.Count(); ++i) {
        auto* t = static_cast<fw::TVOREntity*>(tables[i]);
        const std::string name = t->GetName();
        const int n = name == "CUSTOMERS" ? counts.customers
                      : name == "ORDERS"  ? counts.orders
                      : name == "ORDER_LINES" ? counts.lines
                                              : -1;
        if (n < 0) continue;
        t->ExtendedProperties.SetValue("ep_RowsToGenerate", std::to_string(n));
        ++found;
    }
    if (found != 3) {
        std::fprintf(stderr, "the project lacks a table\n");
        std::exit(1);
    }
    return project;
}

double RunProject(fw::TFWProject& project) {
    const auto start = std::chrono::steady_clock::now();
    if (!project.Generate(fw::RunModeDatabase)) {
        std::fprintf(stderr, "the run stopped\n");
        std::exit(1);
    }
    return Seconds(start);
}

double RunOracle(const std::string& folder, const Counts& counts) {
    PrepareServer(folder);
    {
        auto conn = fw::CreateDBConnection("oracle");
        conn->SetDBID("oracle9");
        SetBenchOracleParams(conn->Params);
        conn->Connect();
        conn->ExecuteSQL(Schema);
        conn->ExecuteSQL(Schema2);
        conn->ExecuteSQL(Schema3);
        conn->Disconnect();
    }
    auto project = NewProject("oracle9", counts, [](fw::TVORSettingsList& p) { SetBenchOracleParams(p); });
    return RunProject(*project);
}

double RunAccess(const std::string& folder, const Counts& counts) {
    const std::string file = folder + "bench.mdb";
    {
        fw::TADOXCatalog catalog;
        catalog.Create(fw::AccessEmuConnectionString(file, "2003", "", true));
        fw::TADOConnection connection;
        connection.SetConnectionString(fw::AccessEmuConnectionString(file, "2003", "", false));
        fw::RunAccessScript(connection, kAccessSchema);
    }
    auto project = NewProject("msaccess2003", counts, [&](fw::TVORSettingsList& p) { p.SetValue("DatabaseFile", file); });
    return RunProject(*project);
}

// The same tables in a plain SQLite file in write-ahead-log mode with synchronous=NORMAL, every row
// committed on its own.
double RunBare(const std::string& folder, const Counts& counts) {
    sqlite3* db = nullptr;
    Check(sqlite3_open((folder + "bare.db").c_str(), &db), db);
    Check(sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                       "CREATE TABLE CUSTOMERS (ID INTEGER PRIMARY KEY, NAME TEXT, EMAIL TEXT, BIRTH_DATE TEXT, "
                       "ACTIVE INTEGER, SCORE REAL);"
                       "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER_ID INTEGER REFERENCES CUSTOMERS (ID), "
                       "ORDERED_AT TEXT, AMOUNT NUMERIC, STATUS TEXT);"
                       "CREATE TABLE ORDER_LINES (ORDER_ID INTEGER REFERENCES ORDERS (ID), LINE_NO INTEGER, "
                       "PRODUCT TEXT, QUANTITY INTEGER, PRICE REAL);",
                       nullptr, nullptr, nullptr),
          db);
    const auto start = std::chrono::steady_clock::now();
    auto table = [&](const char* sql, int rows, const std::function<void(sqlite3_stmt*, int)>& bind) {
        sqlite3_stmt* st = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
        for (int i = 0; i < rows; ++i) {
            bind(st, i);
            Check(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    table("INSERT INTO CUSTOMERS VALUES (?1, ?2, ?3, ?4, ?5, ?6)", counts.customers, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int64(st, 1, i + 1);
        sqlite3_bind_text(st, 2, "Carla Diaz", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "carla@example.com", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "1970-05-17 10:20:00", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 5, i & 1);
        sqlite3_bind_double(st, 6, i * 0.25);
    });
    table("INSERT INTO ORDERS VALUES (?1, ?2, ?3, ?4, ?5)", counts.orders, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int64(st, 1, i + 1);
        sqlite3_bind_int64(st, 2, i / 3 + 1);
        sqlite3_bind_text(st, 3, "2024-01-01 08:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, i * 0.5);
        sqlite3_bind_text(st, 5, "shipped", -1, SQLITE_STATIC);
    });
    table("INSERT INTO ORDER_LINES VALUES (?1, ?2, ?3, ?4, ?5)", counts.lines, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int64(st, 1, i / 10 + 1);
        sqlite3_bind_int64(st, 2, i + 1);
        sqlite3_bind_text(st, 3, "Widget", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, i % 20 + 1);
        sqlite3_bind_double(st, 5, i * 0.1);
    });
    const double s = Seconds(start);
    sqlite3_close(db);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string only = argc > 2 ? argv[2] : "";
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    const Counts counts(rows);
    auto bare = [&](const std::string& folder, int) { return RunBare(folder, counts); };
    int status = 0;
    if (only.empty() || only == "oracle") {
        std::printf("new project's run into the emulated Oracle server, every row committed:\n");
        status |= CompareInserts(counts.Total(), rounds, "run", bare,
                                 [&](const std::string& folder, int) { return RunOracle(folder, counts); });
    }
    if (only.empty() || only == "access") {
        std::printf("new project's run into the emulated Access database, every row committed:\n");
        status |= CompareInserts(counts.Total(), rounds, "run", bare,
                                 [&](const std::string& folder, int) { return RunAccess(folder, counts); });
    }
    return status;
}
