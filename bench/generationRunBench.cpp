// A whole generation run over a reference schema, into the emulated Oracle server and into a SQL
// file, against a bare SQLite prepared-insert loop of the same rows and a bare write of the same
// bytes with the fsync that the run's file gets too.
//
// The project is that of bench/generationProject.h. Each measurement runs in a child process of its
// own, so that the peak memory printed is that of the one run (for the SQL file the peak before the
// bare write reads the file back is printed too); the sizes are the given row count and a tenth of
// it, to show whether memory stays flat in the row count.
//
// Usage: fw_bench_generation_run [rows] [db|file|profile-file|profile-db]   (1400000 rows by
// default; both measurements unless one is named; profile-file and profile-db run only the SQL-file
// run or the database run of that many rows, in this process with a fixed random seed, for
// profilers that do not follow a child process and for comparing the results of runs; they keep
// their out.sql or emulated.db in the folder given after them)
#include "bench/benchSupport.h"
#include "bench/generationProject.h"
#include "generator/run/zFWGenerationRun.h"
#include "platform/rtl/rtlFiles.h"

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
#include <utility>

namespace {

using namespace fwbench;

double RunProject(const std::string& folder, const Counts& counts, int mode, fw::TRandomSource* random = nullptr) {
    PrepareServer(folder);
    auto project = MakeProject(counts);
    project->Random = random;
    CreateTables(*project);
    project->OutputFileName = folder + "out.sql";
    // what earlier steps left to write back is not the run's to wait for
    ::sync();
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

// Writes the bytes of the run's SQL file again, in 64 KB pieces, and makes them durable as the run
// does its file's before putting it in place (fsync); the seconds of the write and of the sync.
std::pair<double, double> RunBareWrite(const std::string& folder, const std::string& bytes) {
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen((folder + "bare.sql").c_str(), "wb");
    if (!f) std::exit(1);
    for (size_t at = 0; at < bytes.size(); at += 65536)
        std::fwrite(bytes.data() + at, 1, std::min<size_t>(65536, bytes.size() - at), f);
    std::fflush(f);
    const double written = Seconds(start);
    if (::fsync(fileno(f)) != 0) std::exit(1);
    std::fclose(f);
    return {written, Seconds(start) - written};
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
            const auto [written, synced] = RunBareWrite(b, bytes);
            std::printf("  bare write %.3f s + fsync %.3f s, run %.3f s (%.1f MB), ratio %.3f\n", written, synced,
                        run, bytes.size() / 1048576.0, (written + synced) / run);
            fs::remove_all(b);
        });
    }
    fs::remove_all(dir);
    return 0;
}
