// Tables with two foreign keys to one parent table against the same tables with one.
//
// For N tables (default 300) it makes, in a fresh emulated Oracle database, T0 .. T(N-1), each
// "ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), A_ID NUMBER(10), B_ID NUMBER(10)". In the schema
// "pairs" A_ID and B_ID of every table but T0 are two foreign keys to T(i-1) (ID); in the schema
// "single" only A_ID is one, and B_ID is a plain number. A new project is read from the database
// (a new project's defaults, R rows a table, default 200) and run into the database and into a SQL
// file. Each run takes place in a child process of its own; the rounds alternate which schema goes
// first and the best processor time (user and system) of each side counts.
//
// It prints the times and the ratio pairs / single per kind of run: the share that the second
// relationship adds, which should stay small (its parent rows are read once with the first
// relationship's, and only its cursor is its own).
//
// Usage: fw_bench_foreign_key_pairs [N [R [rounds]]]   (300 200 3 by default)
#include "bench/benchSupport.h"
#include "bench/generationProject.h"
#include "core/model/zDataDictionary.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWRowFiller.h"
#include "generator/zFWGlobals.h"

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace fwbench;
namespace fs = std::filesystem;

double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string TableStatement(int i, bool pairs) {
    std::string sql = "CREATE TABLE T" + std::to_string(i) + " (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), A_ID NUMBER(10)";
    const std::string parent = "T" + std::to_string(i - 1) + " (ID)";
    if (i > 0) sql += " REFERENCES " + parent;
    sql += ", B_ID NUMBER(10)";
    if (i > 0 && pairs) sql += " REFERENCES " + parent;
    return sql + ")";
}

// One run of the schema in a new folder: the processor seconds of the run alone. A run that stops
// or leaves a row unmade ends the benchmark.
double MeasureRun(const std::string& folder, int tables, int rows, bool pairs, int mode) {
    PrepareServer(folder);
    fw::TFWProject project;
    SetBenchOracleParams(*project.DBParams);
    {
        auto conn = fw::CreateDBConnection("oracle");
        conn->SetDBID("oracle9");
        conn->Params.Assign(*project.DBParams);
        conn->Connect();
        for (int i = 0; i < tables; ++i)
            conn->ExecuteSQL(TableStatement(i, pairs));
        conn->Disconnect();
    }
    project.Settings->SetValue("ROWSTOGENERATE", std::to_string(rows));
    project.RefreshFromDatabase();
    fw::TVORNamedObjectsList all;
    project.DataDictionary->GetEntities(all);
    project.IncludeTables(all);
    project.Settings->SetValue("RECORDSPERTRANSACTION", "1000");
    project.OutputFileName = folder + "out.sql";
    int64_t failed = 0;
    project.OnInsertFailure = [&](fw::TFWProject*) { ++failed; };
    const double start = CpuSeconds();
    if (!project.Generate(mode)) {
        std::fprintf(stderr, "the run stopped (%lld failed rows)\n", static_cast<long long>(failed));
        return -1;
    }
    const double seconds = CpuSeconds() - start;
    if (pairs && mode == fw::RunModeDatabase) {
        // How many children took one parent row for both keys (by chance about one in the
        // parent's row count).
        auto conn = fw::CreateDBConnection("oracle");
        conn->SetDBID("oracle9");
        conn->Params.Assign(*project.DBParams);
        conn->Connect();
        int64_t same = 0, all = 0;
        for (int i = 1; i < tables; ++i) {
            auto query = conn->CreateQuery();
            query->SetSQLText("SELECT COUNT(*), SUM(CASE WHEN A_ID = B_ID THEN 1 ELSE 0 END) FROM T" +
                              std::to_string(i));
            query->Open();
            all += std::atoll(query->GetFieldText(&query->GetFields()->Fields(0)).c_str());
            same += std::atoll(query->GetFieldText(&query->GetFields()->Fields(1)).c_str());
        }
        conn->Disconnect();
        std::printf("  pairs into the database: %lld of %lld rows take one parent row for both keys\n",
                    static_cast<long long>(same), static_cast<long long>(all));
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const int tables = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 200;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    fw::InitProductGlobals();
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    std::string tmpl = (fs::temp_directory_path() / "fwbench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    const std::string root = tmpl + "/";
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const std::string dir = root + "home/" + var;
        fs::create_directories(dir);
        ::setenv(var, dir.c_str(), 1);
    }
    ::setenv("HOME", (root + "home").c_str(), 1);

    std::printf("%d tables, %d rows a table, best of %d rounds; processor seconds of the run\n", tables, rows,
                rounds);
    std::printf("%-10s %10s %10s %8s\n", "run", "single", "pairs", "ratio");
    for (const int mode : {fw::RunModeDatabase, fw::RunModeSQLFile}) {
        double best[2] = {1e300, 1e300};
        for (int round = 0; round < rounds; ++round) {
            for (int k = 0; k < 2; ++k) {
                const bool pairs = (k + round) % 2 == 1;
                const std::string folder = root + (pairs ? "pairs" : "single") + std::to_string(round) + "/";
                fs::create_directories(folder);
                const double s = InChild([&] { return MeasureRun(folder, tables, rows, pairs, mode); }).first;
                best[pairs ? 1 : 0] = std::min(best[pairs ? 1 : 0], s);
                fs::remove_all(folder);
            }
        }
        std::printf("%-10s %10.3f %10.3f %8.3f\n", mode == fw::RunModeDatabase ? "database" : "SQL file", best[0],
                    best[1], best[1] / best[0]);
    }
    fs::remove_all(root);
    return 0;
}
