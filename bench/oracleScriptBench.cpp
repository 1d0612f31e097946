// Loading SQL files of INSERTs with `fw-oracle-emu run` against the sqlite3 shell loading the same
// INSERTs.
//
// Two files: the one a generation run writes for the reference project of bench/generationProject.h
// (CUSTOMERS, ORDERS, ORDER_LINES with their foreign keys, written once before the rounds), and one
// of a wide table of twenty columns with six indexes besides its key. The emulation loads each into
// a fresh emulated database whose tables are made beforehand, with the tool `fw-oracle-emu run` as a
// process of its own (its peak memory is printed too, for the file and for a tenth of it). The shell
// loads the same statements, ";" in place of the "/" lines and BEGIN in place of SET TRANSACTION,
// into a plain SQLite file of the same tables with the emulated database's settings (8 KiB pages, a
// write-ahead log with commits that do not wait for the disk, foreign keys on, the same page
// cache), likewise as one transaction. Both sides are
// timed alike, from the start of their process to its end, in five rounds that take turns at going
// first. Prints the rows per second of both, their ratio (emulation / shell) from the best time of
// each side, and the least, median and largest ratio of single rounds, for each file.
//
// Usage: fw_bench_oracle_script [rows]   (200000 by default, for each file)
#include "bench/benchSupport.h"
#include "bench/generationProject.h"
#include "generator/run/zFWGenerationRun.h"
#include "platform/oracle/oraEmuTool.h"
#include "platform/rtl/rtlFiles.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace fwbench;

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The statements of a file as the shell reads them: each "/" line becomes a ";" at the end of
// its statement, SET TRANSACTION becomes BEGIN.
std::string ForTheShell(const std::string& script) {
    std::string out;
    out.reserve(script.size());
    size_t at = 0;
    while (at < script.size()) {
        size_t end = script.find('\n', at);
        end = end == std::string::npos ? script.size() : end + 1;
        std::string line = script.substr(at, end - at);
        at = end;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line == "/") {
            while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
                out.pop_back();
            out += ";\n";
        } else if (line.rfind("SET TRANSACTION", 0) == 0) {
            out += "BEGIN";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

struct Case {
    std::string title;
    std::vector<std::string> oracleTables; // run through the emulation before the clock starts
    std::string sqliteTables;              // run through the shell before the clock starts
    std::string script;                    // the file that is loaded
    int rows = 0;
};


long lastPeakKb = 0;

// Both sides run as whole processes, timed from their start to their end: the emulation's tool on a
// fresh emulated database whose tables are made beforehand, the shell on a plain SQLite file.
double RunEmulation(const Case& c, const std::string& folder, const std::string& file) {
    PrepareServer(folder);
    const std::string db = fw::OraSettings().DatabaseFile;
    for (const std::string& sql : c.oracleTables) {
        const std::string path = folder + "tables.sql";
        WriteText(path, sql + ";\n");
        std::ostringstream out, err;
        std::istringstream in;
        if (fw::OraEmuTool({"run", "BENCH", path, "--database", db}, in, out, err) != 0) {
            std::fprintf(stderr, "%s", err.str().c_str());
            std::exit(1);
        }
    }
    const auto [seconds, peak] = RunProcess({FW_ORACLE_TOOL, "run", "BENCH", file, "--folder", folder,
                                             "--database", db});
    lastPeakKb = peak;
    return seconds;
}

double RunShell(const Case& c, const std::string& folder, const std::string& file) {
    const std::string db = folder + "bare.db";
    WriteText(folder + "tables.sql",
              "PRAGMA page_size=8192;\nPRAGMA journal_mode=WAL;\n" + c.sqliteTables + "\n");
    RunProcess({"sqlite3", db}, folder + "tables.sql");
    return RunProcess({"sqlite3", "-bail", db}, file).first;
}

void Compare(Case c, const std::string& dir) {
    std::printf("== %s\n", c.title.c_str());
    const std::string oracleFile = dir + "load.sql";
    const std::string shellFile = dir + "load-shell.sql";
    WriteText(oracleFile, c.script);
    WriteText(shellFile, "PRAGMA foreign_keys=ON;\nPRAGMA cache_size=-16384;\nPRAGMA synchronous=NORMAL;\n" +
                             ForTheShell(c.script));
    // A child starts with the pages of this process, which count towards its peak: the file's text
    // is let go first.
    std::string().swap(c.script);
    ::malloc_trim(0);
    CompareInserts(
        c.rows, 5, "emulation", [&](const std::string& folder, int) { return RunShell(c, folder, shellFile); },
        [&](const std::string& folder, int) { return RunEmulation(c, folder, oracleFile); });
    std::printf("peak memory of the emulation: %ld KiB\n", lastPeakKb);
}

// The generation run's SQL file of the reference project, about rows rows in all.
Case Shop(const std::string& dir, int rows) {
    Case c;
    c.title = "the reference project's SQL file";
    c.oracleTables = {Schema, Schema2, Schema3};
    c.sqliteTables = "CREATE TABLE CUSTOMERS (ID INTEGER PRIMARY KEY, NAME TEXT, EMAIL TEXT, BIRTH_DATE TEXT, "
                     "ACTIVE INTEGER, SCORE NUMERIC);\n"
                     "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER_ID INTEGER REFERENCES CUSTOMERS (ID), "
                     "ORDERED_AT TEXT, AMOUNT NUMERIC, STATUS TEXT);\n"
                     "CREATE TABLE ORDER_LINES (ORDER_ID INTEGER REFERENCES ORDERS (ID), LINE_NO INTEGER, "
                     "PRODUCT TEXT, QUANTITY INTEGER, PRICE NUMERIC);";
    const std::string folder = dir + "project/";
    std::filesystem::create_directories(folder);
    const Counts counts(rows);
    PrepareServer(folder);
    auto project = MakeProject(counts);
    SeededRandom random;
    project->Random = &random;
    CreateTables(*project);
    project->OutputFileName = folder + "out.sql";
    if (!project->Generate(fw::RunModeSQLFile)) {
        std::fprintf(stderr, "the run stopped\n");
        std::exit(1);
    }
    c.script = ReadText(project->OutputFileName);
    c.rows = counts.Total();
    std::filesystem::remove_all(folder);
    return c;
}

// A table of twenty columns, six of them indexed, in one transaction as a run writes it.
Case Wide(int rows) {
    Case c;
    c.title = "a wide table with six indexes";
    std::string oracle = "CREATE TABLE WIDE (ID NUMBER(10) PRIMARY KEY";
    std::string sqlite = "CREATE TABLE WIDE (ID INTEGER PRIMARY KEY";
    std::string columns = "ID";
    for (int k = 1; k < 20; ++k) {
        const std::string name = "C" + std::to_string(k);
        const int kind = k % 4;
        oracle += ", " + name + (kind == 0 ? " NUMBER(12,2)" : kind == 1 ? " VARCHAR2(40)" : kind == 2 ? " DATE" : " NUMBER(10)");
        sqlite += ", " + name + (kind == 0 ? " NUMERIC" : kind == 1 ? " TEXT" : kind == 2 ? " TEXT" : " INTEGER");
        columns += ", " + name;
    }
    oracle += ")";
    sqlite += ");\n";
    c.oracleTables.push_back(oracle);
    for (int k = 1; k <= 6; ++k) {
        const std::string index = "CREATE INDEX WIDE_I" + std::to_string(k) + " ON WIDE (C" + std::to_string(k) + ")";
        c.oracleTables.push_back(index);
        sqlite += index + ";\n";
    }
    c.sqliteTables = sqlite;
    std::string& s = c.script;
    s = "SET TRANSACTION READ WRITE\r\n/\r\n";
    char buf[64];
    for (int i = 0; i < rows; ++i) {
        s += "INSERT INTO WIDE (" + columns + ") VALUES (" + std::to_string(i + 1);
        for (int k = 1; k < 20; ++k) {
            const int kind = k % 4;
            const unsigned v = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(k) * 40503u;
            if (kind == 0) std::snprintf(buf, sizeof buf, ", %u.%02u", v % 100000, v % 100);
            else if (kind == 1) std::snprintf(buf, sizeof buf, ", 'O''Brien %u'", v % 100000);
            else if (kind == 2) std::snprintf(buf, sizeof buf, ", '20%02u-%02u-%02u 10:11:12'", v % 30, v % 12 + 1, v % 28 + 1);
            else std::snprintf(buf, sizeof buf, ", %d", static_cast<int>(v % 2000000) - 1000000);
            s += buf;
        }
        s += ")\r\n/\r\n";
    }
    s += "COMMIT\r\n/\r\n";
    c.rows = rows;
    return c;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "fwscript-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    const std::string dir = tmpl + "/";
    for (const int n : {rows, rows / 10}) {
        std::printf("-- %d rows\n", n);
        Compare(Shop(dir, n), dir);
        Compare(Wide(n), dir);
    }
    fs::remove_all(dir);
    return 0;
}
