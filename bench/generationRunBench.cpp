// A whole generation run over a reference schema, into the emulated Oracle server and into a SQL
// file, against a bare SQLite prepared-insert loop of the same rows and a bare write of the same
// bytes.
//
// Schema: CUSTOMERS (ID, NAME, EMAIL, BIRTH_DATE, ACTIVE, SCORE NUMBER(10,2)), ORDERS (ID,
// CUSTOMER_ID from the parent, ORDERED_AT, AMOUNT, STATUS from a list) and ORDER_LINES (ORDER_ID
// from the parent, LINE_NO, PRODUCT, QUANTITY, PRICE), 1 : 3 : 10. Each measurement runs in a child
// process of its own, so that the peak memory printed is that of the one run (for the SQL file the
// peak before the bare write reads the file back is printed too); the sizes are the
// given row count and a tenth of it, to show whether memory stays flat in the row count.
//
// Usage: fw_bench_generation_run [rows] [db|file|profile-file|profile-db]   (1400000 rows by
// default; both measurements unless one is named; profile-file and profile-db run only the SQL-file
// run or the database run of that many rows, in this process with a fixed random seed, for
// profilers that do not follow a child process and for comparing the results of runs; they keep
// their out.sql or emulated.db in the folder given after them)
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "db/zCreateDBConnection.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWGenerationRun.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlRandom.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/sqlite/sqliteConnection.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

const char* const Schema =
    "CREATE TABLE CUSTOMERS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), EMAIL VARCHAR2(60), "
    "BIRTH_DATE DATE, ACTIVE NUMBER(1), SCORE NUMBER(10,2))";
const char* const Schema2 =
    "CREATE TABLE ORDERS (ID NUMBER(10) PRIMARY KEY, CUSTOMER_ID NUMBER(10) REFERENCES CUSTOMERS (ID), "
    "ORDERED_AT DATE, AMOUNT NUMBER(10,2), STATUS VARCHAR2(10))";
const char* const Schema3 =
    "CREATE TABLE ORDER_LINES (ORDER_ID NUMBER(10) REFERENCES ORDERS (ID), LINE_NO NUMBER(10), "
    "PRODUCT VARCHAR2(40), QUANTITY NUMBER(5), PRICE NUMBER(10,2))";

struct Counts {
    int customers, orders, lines;
    explicit Counts(int rows) : customers(rows / 14), orders(rows / 14 * 3), lines(rows / 14 * 10) {}
    int Total() const { return customers + orders + lines; }
};

void PrepareServer(const std::string& folder) {
    fw::OraSettings().Folder = folder;
    fw::OraSettings().DatabaseFile = folder + "emulated.db";
    fw::OraCreateDatabase(fw::OraSettings().DatabaseFile, "EMU", true);
    {
        fw::TSQLiteConnection db;
        db.Open(fw::OraSettings().DatabaseFile, false);
        fw::OraAddUser(db, "BENCH", "bench", false);
    }
}

fw::TVORAttribute* Column(fw::TVOREntity* table, const std::string& name, const std::string& type,
                          const std::string& length = "0", int precision = 0) {
    auto* column = static_cast<fw::TVORAttribute*>(table->AddChild(fw::ClassOf<fw::TVORAttribute>(), false));
    column->SetName(name);
    column->DataType->SetListName(type);
    column->DataType->SetLength(length);
    column->DataType->SetPrecision(precision);
    return column;
}

fw::TFWAttributeGenerator* Gen(fw::TVORAttribute* column, fw::TFillType type) {
    auto* g = dynamic_cast<fw::TFWAttributeGenerator*>(column->Data);
    g->FillType = type;
    g->NullFillFactor = 0;
    g->UseSameValueFrom = 1;
    g->UseSameValueTo = 1;
    g->UniqueValuesOnly = false;
    g->SingleUnique = false;
    return g;
}

std::unique_ptr<fw::TFWProject> MakeProject(const Counts& counts) {
    auto project = std::make_unique<fw::TFWProject>();
    project->DataDictionary->SetDBID("oracle9");
    auto table = [&](const std::string& name, int rows) {
        auto* t = static_cast<fw::TVOREntity*>(project->DataDictionary->AddObject(fw::ClassOf<fw::TVOREntity>(), true));
        t->SetName(name);
        t->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
        t->ExtendedProperties.SetValue("ep_VisibleInProject", "1");
        t->ExtendedProperties.SetValue("ep_EmptyTable", "No");
        t->ExtendedProperties.SetValue("ep_RowsToGenerate", std::to_string(rows));
        return t;
    };
    fw::TVOREntity* customers = table("CUSTOMERS", counts.customers);
    fw::TVOREntity* orders = table("ORDERS", counts.orders);
    fw::TVOREntity* lines = table("ORDER_LINES", counts.lines);
    fw::TVORAttribute* cid = Column(customers, "ID", "NUMBER", "10");
    cid->SetPrimaryKey(true);
    fw::TVORAttribute* name = Column(customers, "NAME", "VARCHAR2", "40");
    fw::TVORAttribute* email = Column(customers, "EMAIL", "VARCHAR2", "60");
    fw::TVORAttribute* born = Column(customers, "BIRTH_DATE", "DATE");
    fw::TVORAttribute* active = Column(customers, "ACTIVE", "NUMBER", "1");
    fw::TVORAttribute* score = Column(customers, "SCORE", "NUMBER", "10", 2);
    fw::TVORAttribute* oid = Column(orders, "ID", "NUMBER", "10");
    oid->SetPrimaryKey(true);
    fw::TVORAttribute* ocust = Column(orders, "CUSTOMER_ID", "NUMBER", "10");
    fw::TVORAttribute* at = Column(orders, "ORDERED_AT", "DATE");
    fw::TVORAttribute* amount = Column(orders, "AMOUNT", "NUMBER", "10", 2);
    fw::TVORAttribute* status = Column(orders, "STATUS", "VARCHAR2", "10");
    fw::TVORAttribute* lorder = Column(lines, "ORDER_ID", "NUMBER", "10");
    fw::TVORAttribute* lno = Column(lines, "LINE_NO", "NUMBER", "10");
    fw::TVORAttribute* product = Column(lines, "PRODUCT", "VARCHAR2", "40");
    fw::TVORAttribute* qty = Column(lines, "QUANTITY", "NUMBER", "5");
    fw::TVORAttribute* price = Column(lines, "PRICE", "NUMBER", "10", 2);
    auto relate = [&](fw::TVORAttribute* parent, fw::TVORAttribute* child) {
        auto* r = static_cast<fw::TVORRelationship*>(project->DataDictionary->AddObject(fw::ClassOf<fw::TVORRelationship>(), true));
        r->ParentID = parent->GetTable()->ID;
        r->ChildID = child->GetTable()->ID;
        r->AddPair(parent->ID, child->ID);
    };
    relate(cid, ocust);
    relate(oid, lorder);
    project->LinkGenerators();

    auto seq = [](fw::TVORAttribute* c) {
        auto* g = Gen(c, fw::fillSequentialInteger);
        g->IntSeed = 1;
        g->IntIncrementBy = 1;
    };
    auto list = [](fw::TVORAttribute* c, const std::string& items) {
        auto* g = Gen(c, fw::fillValueFromList);
        g->PickListItems = items;
        g->ListSelectMode = fw::ListSelectModeRandom;
    };
    auto number = [](fw::TVORAttribute* c, double from, double to) {
        auto* g = Gen(c, fw::fillRandomNumber);
        g->FloatRangeFrom = from;
        g->FloatRangeTo = to;
    };
    auto parent = [](fw::TVORAttribute* c, const std::string& source, int run) {
        auto* g = Gen(c, fw::fillParentField);
        g->ParentColumn = source;
        g->ListSelectMode = fw::ListSelectModeSequential;
        g->UseSameValueFrom = run;
        g->UseSameValueTo = run;
    };
    seq(cid);
    list(name, "Ann Lee\nBob Stone\nCarla Diaz\nDan Brown\nEve Adams");
    list(email, "ann@example.com\nbob@example.com\ncarla@example.com\ndan@example.com");
    auto* g = Gen(born, fw::fillRandomDate);
    g->DateRangeFrom = "1950-01-01";
    g->DateRangeTo = "2000-12-31";
    g = Gen(active, fw::fillRandomInteger);
    g->IntRangeFrom = 0;
    g->IntRangeTo = 1;
    number(score, 0, 1000);
    seq(oid);
    parent(ocust, "CUSTOMERS.ID", 3);
    g = Gen(at, fw::fillSequentialDate);
    g->DateTimeSequenceSeed = "2024-01-01 08:00:00";
    g->DateTimeSequenceInterval = 1;
    g->DateTimeSequenceIntervalType = fw::iuMinutes;
    number(amount, 1, 5000);
    list(status, "new\nshipped\npaid");
    parent(lorder, "ORDERS.ID", 10);
    seq(lno);
    list(product, "Widget\nGadget\nGizmo\nDoohickey");
    g = Gen(qty, fw::fillRandomInteger);
    g->IntRangeFrom = 1;
    g->IntRangeTo = 20;
    number(price, 1, 500);

    project->Settings->SetValue("RECORDSPERTRANSACTION", "10000");
    project->Settings->SetValue("NULLFILLFACTOR", "0");
    fw::TVORSettingsList& p = *project->DBParams;
    p.SetValue("CONNECTIONTYPE", "Direct");
    p.SetValue("HOST", "localhost");
    p.SetValue("PORT", "1521");
    p.SetValue("DATABASENAME", "EMU");
    p.SetValue("USERNAME", "bench");
    p.SetValue("PASSWORD", "bench");
    return project;
}

void CreateTables(fw::TFWProject& project) {
    auto conn = fw::CreateDBConnection("oracle");
    conn->SetDBID("oracle9");
    conn->Params.Assign(*project.DBParams);
    conn->Connect();
    conn->ExecuteSQL(Schema);
    conn->ExecuteSQL(Schema2);
    conn->ExecuteSQL(Schema3);
    conn->Disconnect();
}

// A random source with a fixed seed that Randomize keeps, so that runs can be compared byte for byte.
class SeededRandom : public fw::TRandomSource {
public:
    int64_t Below(int64_t n) override { return random_.Below(n); }

private:
    fw::TDefaultRandom random_{7};
};

double RunProject(const std::string& folder, const Counts& counts, int mode, fw::TRandomSource* random = nullptr) {
    PrepareServer(folder);
    auto project = MakeProject(counts);
    project->Random = random;
    CreateTables(*project);
    project->OutputFileName = folder + "out.sql";
    const auto start = std::chrono::steady_clock::now();
    if (!project->Generate(mode)) {
        std::fprintf(stderr, "the run stopped\n");
        std::exit(1);
    }
    return Seconds(start);
}

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The same rows through three prepared statements of a plain SQLite file, 10000 rows a transaction.
double RunBareLoop(const std::string& folder, const Counts& counts) {
    sqlite3* db = nullptr;
    Check(sqlite3_open((folder + "bare.db").c_str(), &db), db);
    Check(sqlite3_exec(db,
                       "CREATE TABLE CUSTOMERS (ID INTEGER PRIMARY KEY, NAME TEXT, EMAIL TEXT, BIRTH_DATE TEXT, "
                       "ACTIVE INTEGER, SCORE NUMERIC);"
                       "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER_ID INTEGER REFERENCES CUSTOMERS (ID), "
                       "ORDERED_AT TEXT, AMOUNT NUMERIC, STATUS TEXT);"
                       "CREATE TABLE ORDER_LINES (ORDER_ID INTEGER REFERENCES ORDERS (ID), LINE_NO INTEGER, "
                       "PRODUCT TEXT, QUANTITY INTEGER, PRICE NUMERIC);",
                       nullptr, nullptr, nullptr),
          db);
    std::mt19937 random(7);
    const char* names[] = {"Ann Lee", "Bob Stone", "Carla Diaz", "Dan Brown", "Eve Adams"};
    const auto start = std::chrono::steady_clock::now();
    auto table = [&](const char* sql, int rows, const std::function<void(sqlite3_stmt*, int)>& bind) {
        sqlite3_stmt* st = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int i = 0; i < rows; ++i) {
            bind(st, i);
            Check(sqlite3_step(st), db);
            sqlite3_reset(st);
            if ((i + 1) % 10000 == 0) {
                Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
                Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
            }
        }
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_finalize(st);
    };
    table("INSERT INTO CUSTOMERS VALUES (?1, ?2, ?3, ?4, ?5, ?6)", counts.customers, [&](sqlite3_stmt* st, int i) {
        sqlite3_bind_int64(st, 1, i + 1);
        sqlite3_bind_text(st, 2, names[random() % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "ann@example.com", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "1970-05-17 10:20:00", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 5, static_cast<int>(random() % 2));
        sqlite3_bind_double(st, 6, (random() % 100000) / 100.0);
    });
    table("INSERT INTO ORDERS VALUES (?1, ?2, ?3, ?4, ?5)", counts.orders, [&](sqlite3_stmt* st, int i) {
        sqlite3_bind_int64(st, 1, i + 1);
        sqlite3_bind_int64(st, 2, i / 3 + 1);
        sqlite3_bind_text(st, 3, "2024-01-01 08:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, (random() % 500000) / 100.0);
        sqlite3_bind_text(st, 5, "shipped", -1, SQLITE_STATIC);
    });
    table("INSERT INTO ORDER_LINES VALUES (?1, ?2, ?3, ?4, ?5)", counts.lines, [&](sqlite3_stmt* st, int i) {
        sqlite3_bind_int64(st, 1, i / 10 + 1);
        sqlite3_bind_int64(st, 2, i + 1);
        sqlite3_bind_text(st, 3, "Widget", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, static_cast<int>(random() % 20 + 1));
        sqlite3_bind_double(st, 5, (random() % 50000) / 100.0);
    });
    const double s = Seconds(start);
    sqlite3_close(db);
    return s;
}

// Writes the bytes of the run's SQL file again, in 64 KB pieces.
double RunBareWrite(const std::string& folder, const std::string& bytes) {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen((folder + "bare.sql").c_str(), "wb");
    if (!f) std::exit(1);
    for (size_t at = 0; at < bytes.size(); at += 65536)
        std::fwrite(bytes.data() + at, 1, std::min<size_t>(65536, bytes.size() - at), f);
    std::fclose(f);
    return Seconds(start);
}

// Runs the measurement in a child process; prints its lines and the child's peak memory.
void InChild(const std::string& title, const std::function<void()>& measure) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        measure();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    std::printf("  %-34s peak memory %.1f MB\n", title.c_str(), usage.ru_maxrss / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1400000;
    const std::string only = argc > 2 ? argv[2] : "";
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "fwbench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    const std::string dir = tmpl + "/";
    if (only == "profile-file" || only == "profile-db") {
        const Counts counts(rows);
        const std::string keep = argc > 3 ? std::string(argv[3]) + "/" : dir + "file/";
        fs::create_directories(keep);
        SeededRandom random;
        const bool file = only == "profile-file";
        std::printf("%s run %.3f s\n", file ? "SQL file" : "database",
                    RunProject(keep, counts, file ? fw::RunModeSQLFile : fw::RunModeDatabase, &random));
        fs::remove_all(dir);
        return 0;
    }
    for (int size : {rows / 10, rows}) {
        if (!only.empty() && size != rows) continue;
        const Counts counts(size);
        std::printf("rows: %d (customers %d, orders %d, order lines %d)\n", counts.Total(), counts.customers,
                    counts.orders, counts.lines);
        if (only != "file") InChild("into the emulated Oracle server:", [&] {
            const std::string a = dir + "bare/", b = dir + "run/";
            fs::create_directories(a);
            fs::create_directories(b);
            const double bare = RunBareLoop(a, counts);
            const double run = RunProject(b, counts, fw::RunModeDatabase);
            std::printf("  bare SQLite loop %.3f s, run %.3f s (%.0f rows/s), ratio %.3f\n", bare, run,
                        counts.Total() / run, bare / run);
            fs::remove_all(a);
            fs::remove_all(b);
        });
        if (only != "db") InChild("into a SQL file:", [&] {
            const std::string b = dir + "file/";
            fs::create_directories(b);
            const double run = RunProject(b, counts, fw::RunModeSQLFile);
            struct rusage self {};
            getrusage(RUSAGE_SELF, &self);
            std::printf("  peak memory of the run alone %.1f MB\n", self.ru_maxrss / 1024.0);
            std::string bytes;
            fw::ReadFileBytes(b + "out.sql", bytes);
            const double bare = RunBareWrite(b, bytes);
            std::printf("  bare write %.3f s, run %.3f s (%.1f MB), ratio %.3f\n", bare, run, bytes.size() / 1048576.0,
                        bare / run);
            fs::remove_all(b);
        });
    }
    fs::remove_all(dir);
    return 0;
}
