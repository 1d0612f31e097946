// Shared frame of the benchmarks: a clock, and for the insert benchmarks a private folder, rounds
// in which the baseline and the subject take turns at going first (the best time of each side
// counts), and the printed ratio.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <exception>

namespace fwbench {

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Prints the least, the median and the largest of the values, so that a reader sees how far single
// rounds differ on the machine at hand.
inline void PrintSpread(const char* title, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    std::printf("%s: min %.3f, median %.3f, max %.3f (%zu rounds)\n", title, values.front(), median,
                values.back(), n);
}

// run(folder, round) measures one side in its own fresh folder and returns the seconds it took.
using TRunner = std::function<double(const std::string& folder, int round)>;

inline int CompareInserts(int rows, int rounds, const char* subjectName, const TRunner& bare,
                          const TRunner& subject) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "fwbench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    const fs::path dir(tmpl);
    double bareBest = 1e300, subjectBest = 1e300;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const std::string a = (dir / ("bare" + std::to_string(round))).string() + "/";
        const std::string b = (dir / ("subject" + std::to_string(round))).string() + "/";
        fs::create_directories(a);
        fs::create_directories(b);
        double bareTime = 0, subjectTime = 0;
        if (round % 2 == 0) {
            bareTime = bare(a, round);
            subjectTime = subject(b, round);
        } else {
            subjectTime = subject(b, round);
            bareTime = bare(a, round);
        }
        bareBest = std::min(bareBest, bareTime);
        subjectBest = std::min(subjectBest, subjectTime);
        ratios.push_back(bareTime / subjectTime);
        fs::remove_all(a);
        fs::remove_all(b);
    }
    fs::remove_all(dir);
    std::printf("rows:              %d\n", rows);
    std::printf("bare loop:         %.3f s  (%.0f rows/s)\n", bareBest, rows / bareBest);
    std::printf("%-18s %.3f s  (%.0f rows/s)\n", (std::string(subjectName) + ":").c_str(), subjectBest,
                rows / subjectBest);
    std::printf("ratio (%s / bare throughput): %.3f (best of each side over %d rounds)\n", subjectName,
                bareBest / subjectBest, rounds);
    PrintSpread("ratio of each round", ratios);
    return 0;
}

// Runs measure in a child process; answers its seconds (measured by the child) and its peak memory
// in KiB. A measurement that throws or answers a negative time ends the benchmark.
inline std::pair<double, long> InChild(const std::function<double()>& measure) {
    std::fflush(stdout);
    int pipefd[2];
    if (::pipe(pipefd) != 0) std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipefd[0]);
        double s = -1;
        try {
            s = measure();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        if (::write(pipefd[1], &s, sizeof s) != sizeof s) std::_Exit(1);
        std::fflush(nullptr);
        std::_Exit(s < 0 ? 1 : 0);
    }
    ::close(pipefd[1]);
    double s = 0;
    const bool got = ::read(pipefd[0], &s, sizeof s) == sizeof s;
    ::close(pipefd[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the measurement failed\n");
        std::exit(1);
    }
    return {s, usage.ru_maxrss};
}

// Runs a program as a whole process (argv[0] is its path; the standard input comes from inputFile
// when one is given, the output goes to /dev/null) and answers the wall-clock seconds from its start
// to its end and its peak memory in KiB. A program that fails ends the benchmark.
inline std::pair<double, long> RunProcess(const std::vector<std::string>& argv,
                                          const std::string& inputFile = "") {
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!inputFile.empty() && !std::freopen(inputFile.c_str(), "rb", stdin)) std::_Exit(127);
        if (!std::freopen("/dev/null", "wb", stdout)) std::_Exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

// Writes the text to the file, or ends the benchmark.
inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// The connection of the benchmarks' user BENCH to the emulated Oracle database EMU (the settings
// list of a project's database parameters).
template <class Settings>
void SetBenchOracleParams(Settings& params) {
    params.SetValue("DBID", "oracle9");
    params.SetValue("CONNECTIONTYPE", "Direct");
    params.SetValue("HOST", "localhost");
    params.SetValue("PORT", "1521");
    params.SetValue("DATABASENAME", "EMU");
    params.SetValue("USERNAME", "BENCH");
    params.SetValue("PASSWORD", "bench");
    params.SetValue("SCHEMANAME", "BENCH");
}

} // namespace fwbench
