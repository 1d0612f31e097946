// The desktop program's progress window against the console program on the same run: the project
// of bench/generationProject.h, saved as a ".fwp" file, written into a fresh SQL file once through
// TFormGenerateDataProgress in mode 2 (the run on its worker thread, the window showing its
// progress from the queued signals) and once as fw runs a project (TVORFWConsole::RunGeneration on
// the saved file, its progress lines going to a pipe that drops them). The window's time runs from
// the window's exec to its run's Finished; fw's is that of its Generate call. The two take turns at
// going first; the median rows per second of each and their ratio (window / fw) are printed, and
// the processor time of the process over each run (the window's thread included, and printed on its
// own) with its ratio, which the writing back of the file (the run's fsync) does not blur. The window
// should reach 0.9.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another, with HOME and the XDG
// folders in a private folder (the saved password's key lies there).
//
// Usage: fw_bench_progress_window [rows] [rounds]   (2,800,000 rows and 5 rounds by default, about
// half a minute in all)
#include "bench/benchSupport.h"
#include "bench/desktopBenchSupport.h"
#include "bench/generationProject.h"
#include "console/CRT.h"
#include "console/zFWConsole.h"
#include "generator/zFWGlobals.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zServices.h"
#include "gui/windows/frmGenerateDataProgress.h"
#include "platform/console/consoleTerminal.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace fwbench;

// The wall-clock seconds of a run and the processor seconds of the whole process meanwhile (the
// window's thread included); for the window also the processor seconds of its own thread and the
// changes it showed.
struct TTiming {
    double Wall = 0, Cpu = 0;
    double WindowThread = 0;
    int Changes = 0;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double CpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class TStopwatch {
public:
    TTiming Read() const { return {Seconds(wall_), CpuSeconds() - cpu_}; }

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double cpu_ = CpuSeconds();
};

// A fresh server with the tables in the folder, and the project saved there as "bench.fwp".
std::string PrepareRun(const std::string& folder, const Counts& counts) {
    PrepareServer(folder);
    auto project = MakeProject(counts);
    CreateTables(*project);
    project->FileName = folder + "bench.fwp";
    if (!project->SaveToFile()) Fail("saving the project failed: " + project->SaveError);
    // what earlier runs left to write back is not this run's to wait for
    ::sync();
    return project->FileName;
}

TTiming RunWindow(const std::string& folder, const Counts& counts) {
    fw::TFWProject project;
    project.LoadFromFile(PrepareRun(folder, counts));
    project.Settings->SetValue("SQLFILE", folder + "out.sql");
    project.Settings->SetValue("SQLGENERATEMULTIPLEFILES", "0");
    fw::TFormGenerateDataProgress form(nullptr, 2, &project);
    TTiming timing;
    std::optional<TStopwatch> watch;
    double threadStart = 0;
    int changes = 0;
    QObject::connect(&form.Run(), &fw::TGenerationProgress::Changed, &form, [&] { ++changes; });
    QObject::connect(&form.Run(), &fw::TGenerationProgress::Finished, &form, [&] {
        timing = watch->Read();
        timing.WindowThread = ThreadCpuSeconds() - threadStart;
        timing.Changes = changes;
        form.done(fw::mrCancel);
    });
    watch.emplace();
    threadStart = ThreadCpuSeconds();
    form.exec();
    if (form.Run().Failure() || !form.Run().Completed()) Fail("the window's run did not complete");
    return timing;
}

TTiming RunConsole(const std::string& folder, const Counts& counts) {
    fw::TVORFWConsole console;
    console.HandleSignals = false;
    console.GivenParameters.SetValue("file", PrepareRun(folder, counts));
    console.GivenParameters.SetValue("ot", "SQL");
    console.GivenParameters.SetValue("of", folder + "out.sql");
    TTiming timing;
    bool completed = false;
    console.Generate = [&](fw::TFWProject& project, int mode) {
        const TStopwatch watch;
        completed = project.Generate(mode, &console.RunResult);
        timing = watch.Read();
        return completed;
    };
    console.Project = std::make_unique<fw::TFWProject>();
    std::string failure;
    try {
        console.RunGeneration();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty() || !completed || console.ExitCode != 0) Fail("fw's run did not complete: " + failure);
    return timing;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 2800000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    namespace fs = std::filesystem;
    const std::string dir = MakePrivateHome();
    if (dir.empty()) return 1;
    // fw's progress lines as a pipe would take them, dropped
    fw::InstallConsoleDevice(std::make_shared<fw::TTerminalConsole>([](const std::string&) {}, false));
    fw::TFWApplication app(argc, argv);
    fw::InitProductGlobals();
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    TAnswerNo answers;
    fw::SetServices(&answers);

    const Counts counts(rows);
    std::printf("rows: %d (customers %d, orders %d, order lines %d), %d rounds\n", counts.Total(),
                counts.customers, counts.orders, counts.lines, rounds);
    std::vector<TTiming> window, console;
    for (int round = 0; round < rounds; ++round) {
        const std::string a = dir + "window" + std::to_string(round) + "/";
        const std::string b = dir + "fw" + std::to_string(round) + "/";
        fs::create_directories(a);
        fs::create_directories(b);
        if (round % 2 == 0) {
            window.push_back(RunWindow(a, counts));
            console.push_back(RunConsole(b, counts));
        } else {
            console.push_back(RunConsole(b, counts));
            window.push_back(RunWindow(a, counts));
        }
        const TTiming& w = window.back();
        const TTiming& c = console.back();
        std::printf("  round %d: window %.3f s (%.0f rows/s, processor %.3f s, of it %.3f s on the window's thread "
                    "for %d changes), fw %.3f s (%.0f rows/s, processor %.3f s)\n",
                    round + 1, w.Wall, counts.Total() / w.Wall, w.Cpu, w.WindowThread, w.Changes, c.Wall,
                    counts.Total() / c.Wall, c.Cpu);
        std::fflush(stdout);
        fs::remove_all(a);
        fs::remove_all(b);
    }
    fw::SetServices(nullptr);
    fs::remove_all(dir);
    auto median = [](const std::vector<TTiming>& timings, double TTiming::*part) {
        std::vector<double> values;
        for (const TTiming& t : timings)
            values.push_back(t.*part);
        return Median(values);
    };
    const double w = median(window, &TTiming::Wall), c = median(console, &TTiming::Wall);
    const double wCpu = median(window, &TTiming::Cpu), cCpu = median(console, &TTiming::Cpu);
    std::printf("window: %.3f s (%.0f rows/s), processor %.3f s\n", w, counts.Total() / w, wCpu);
    std::printf("fw:     %.3f s (%.0f rows/s), processor %.3f s\n", c, counts.Total() / c, cCpu);
    std::printf("ratio (window / fw rows per second): %.3f\n", c / w);
    std::printf("ratio (fw / window processor time):  %.3f\n", cCpu / wCpu);
    return 0;
}
