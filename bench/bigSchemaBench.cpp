// Schemas of many tables: how each step of the console side grows with the number of tables.
//
// For each size N it makes, in a fresh emulated Oracle database, the tables T0 .. T(N-1), each
// "ID NUMBER(10) PRIMARY KEY", eight VARCHAR2(40) columns and, for every table whose number is not a
// multiple of 3, "P_ID NUMBER(10) REFERENCES T(i-1) (ID)", then measures:
//   catalogue  reading the database into a new project (a new project's defaults, 10 rows a table)
//   save       saving that project
//   load+valid loading the saved project and validating it for a run into a SQL file
//   sql run    `fw -file big.fwp -ot SQL -of big.sql`, the whole program
//   db run     `fw -file big.fwp` into the database
//   peak MB    the peak memory of `fw` in the SQL-file run
// Every step but the two runs runs in a child process of its own (its peak memory is printed too).
// Times are processor time (user and system) of the process doing the step, which a machine shared
// with other work leaves nearly as it is (the database run's waits for the disk are not in it).
// It prints a line per size and, from the second size on, the growth of each step against the size
// before (the time's ratio; doubling N should at most about double the time).
//
// Usage: fw_bench_big_schema [N ...]   (or FW_BENCH_SIZES="250 500"; default 250 500 1000 2000 4000)
// With FW_BENCH_KEEP set, the folders (database, project, SQL file) are kept and named at the end.
#include "bench/benchSupport.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWRowFiller.h"
#include "generator/zFWGlobals.h"
#include "platform/oracle/oraEmuTool.h"
#include "platform/oracle/oraServer.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace fwbench;
namespace fs = std::filesystem;

// The schema of N tables as one script of the emulation's tool.
std::string SchemaScript(int n) {
    std::string sql;
    for (int i = 0; i < n; ++i) {
        sql += "CREATE TABLE T" + std::to_string(i) + " (ID NUMBER(10) PRIMARY KEY";
        for (int c = 1; c <= 8; ++c)
            sql += ", C" + std::to_string(c) + " VARCHAR2(40)";
        if (i % 3 != 0) sql += ", P_ID NUMBER(10) REFERENCES T" + std::to_string(i - 1) + " (ID)";
        sql += ");\n";
    }
    return sql;
}

// Runs measure in a child process; answers its seconds (measured by the child) and its peak memory
// in KiB.
// The processor time of this process so far, in seconds.
double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}


// Starts a program with the arguments (its output into the file, shown when it fails); answers its
// processor seconds and peak memory.
std::pair<double, long> RunProgram(const std::vector<std::string>& args, const std::string& output) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen(output.c_str(), "w", stdout)) std::_Exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    const double s = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        std::fprintf(stderr, "%s%s failed (status %d)\n", text.str().c_str(), args[0].c_str(), status);
        std::exit(1);
    }
    return {s, usage.ru_maxrss};
}

struct Figures {
    int n = 0;
    double catalogue = 0, save = 0, loadValidate = 0, sqlRun = 0, dbRun = 0;
    long fwPeakKb = 0, cataloguePeakKb = 0, loadPeakKb = 0;
};

Figures Measure(int n, const std::string& root) {
    Figures f;
    f.n = n;
    const std::string folder = root + "n" + std::to_string(n) + "/";
    fs::create_directories(folder);
    ::setenv("FW_ORACLE_FOLDER", folder.c_str(), 1);
    fw::OraSettings().Folder = folder;
    fw::OraSettings().DatabaseFile = folder + "emulated.db";
    const std::string db = fw::OraSettings().DatabaseFile;
    {
        std::ostringstream out, err;
        std::istringstream in;
        const auto tool = [&](const std::vector<std::string>& args) {
            if (fw::OraEmuTool(args, in, out, err) != 0) {
                std::fprintf(stderr, "%s", err.str().c_str());
                std::exit(1);
            }
        };
        tool({"create", "--folder", folder});
        tool({"add-user", "BENCH", "--password", "bench", "--dba", "--folder", folder});
        WriteText(folder + "schema.sql", SchemaScript(n));
        tool({"run", "BENCH", folder + "schema.sql", "--folder", folder});
    }
    const std::string projectFile = folder + "big.fwp";

    std::tie(f.catalogue, f.cataloguePeakKb) = InChild([&] {
        const double start = CpuSeconds();
        fw::TFWProject project;
        SetBenchOracleParams(*project.DBParams);
        project.Settings->SetValue("ROWSTOGENERATE", "10");
        project.RefreshFromDatabase();
        fw::TVORNamedObjectsList tables;
        project.DataDictionary->GetEntities(tables);
        project.IncludeTables(tables);
        const double s = CpuSeconds() - start;
        if (tables.Count() != n) {
            std::fprintf(stderr, "read %d tables of %d\n", tables.Count(), n);
            return -1.0;
        }
        project.SetFileName(projectFile);
        if (!project.SaveToFile()) return -1.0;
        return s;
    });
    f.save = InChild([&] {
                 fw::TFWProject project;
                 project.LoadFromFile(projectFile);
                 const double start = CpuSeconds();
                 project.SetFileName(folder + "saved.fwp");
                 if (!project.SaveToFile()) return -1.0;
                 return CpuSeconds() - start;
             }).first;
    std::tie(f.loadValidate, f.loadPeakKb) = InChild([&] {
        const double start = CpuSeconds();
        fw::TFWProject project;
        project.LoadFromFile(projectFile);
        fw::TVORNamedObjectsList tables;
        project.GetGenerationOrder(tables);
        project.ValidateTables(tables, fw::RunModeSQLFile);
        return CpuSeconds() - start;
    });
    std::tie(f.sqlRun, f.fwPeakKb) =
        RunProgram({FW_PROGRAM, "-file", projectFile, "-ot", "SQL", "-of", folder + "big.sql"}, folder + "fw.out");
    f.dbRun = RunProgram({FW_PROGRAM, "-file", projectFile}, folder + "fw.out").first;
    if (!std::getenv("FW_BENCH_KEEP")) fs::remove_all(folder);
    return f;
}

void PrintRow(const char* label, const Figures& f) {
    std::printf("%-8s %6d  %9.2f  %6.2f  %10.2f  %7.2f  %7.2f  %7.1f\n", label, f.n, f.catalogue, f.save,
                f.loadValidate, f.sqlRun, f.dbRun, f.fwPeakKb / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) {
        if (const char* env = std::getenv("FW_BENCH_SIZES")) {
            std::istringstream in(env);
            for (int n; in >> n;)
                sizes.push_back(n);
        }
    }
    if (sizes.empty()) sizes = {250, 500, 1000, 2000, 4000};
    fw::InitProductGlobals();
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);

    std::string tmpl = (fs::temp_directory_path() / "fwbench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    const std::string root = tmpl + "/";
    // The programs and the project keep their per-user files in the bench's own folder.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const std::string dir = root + "home/" + var;
        fs::create_directories(dir);
        ::setenv(var, dir.c_str(), 1);
    }
    ::setenv("HOME", (root + "home").c_str(), 1);

    std::printf("processor seconds; sql run and db run are `fw` itself, peak MB is its peak memory\n");
    std::printf("%-8s %6s  %9s  %6s  %10s  %7s  %7s  %7s\n", "", "tables", "catalogue", "save", "load+valid",
                "sql run", "db run", "peak MB");
    Figures before;
    for (int n : sizes) {
        const Figures f = Measure(n, root);
        PrintRow("time", f);
        if (before.n > 0) {
            Figures ratio;
            const auto r = [](double a, double b) { return b > 0 ? a / b : 0.0; };
            ratio.n = n;
            ratio.catalogue = r(f.catalogue, before.catalogue);
            ratio.save = r(f.save, before.save);
            ratio.loadValidate = r(f.loadValidate, before.loadValidate);
            ratio.sqlRun = r(f.sqlRun, before.sqlRun);
            ratio.dbRun = r(f.dbRun, before.dbRun);
            ratio.fwPeakKb = static_cast<long>(r(static_cast<double>(f.fwPeakKb), static_cast<double>(before.fwPeakKb)) * 1024);
            PrintRow("growth", ratio);
        }
        std::printf("%-8s %6d  catalogue child %.1f MB, load+valid child %.1f MB\n", "memory", n,
                    f.cataloguePeakKb / 1024.0, f.loadPeakKb / 1024.0);
        before = f;
    }
    if (std::getenv("FW_BENCH_KEEP"))
        std::printf("kept: %s\n", root.c_str());
    else
        fs::remove_all(root);
    return 0;
}
