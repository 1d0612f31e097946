// Shared frame of the benchmarks: a clock, and for the insert benchmarks a private folder, rounds
// in which the baseline and the subject take turns at going first (the best time of each side
// counts), and the printed ratio.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace fwbench {

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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
    for (int round = 0; round < rounds; ++round) {
        const std::string a = (dir / ("bare" + std::to_string(round))).string() + "/";
        const std::string b = (dir / ("subject" + std::to_string(round))).string() + "/";
        fs::create_directories(a);
        fs::create_directories(b);
        if (round % 2 == 0) {
            bareBest = std::min(bareBest, bare(a, round));
            subjectBest = std::min(subjectBest, subject(b, round));
        } else {
            subjectBest = std::min(subjectBest, subject(b, round));
            bareBest = std::min(bareBest, bare(a, round));
        }
        fs::remove_all(a);
        fs::remove_all(b);
    }
    fs::remove_all(dir);
    std::printf("rows:              %d\n", rows);
    std::printf("bare SQLite loop:  %.3f s  (%.0f rows/s)\n", bareBest, rows / bareBest);
    std::printf("%-18s %.3f s  (%.0f rows/s)\n", (std::string(subjectName) + ":").c_str(), subjectBest,
                rows / subjectBest);
    std::printf("ratio (%s / bare throughput): %.3f\n", subjectName, bareBest / subjectBest);
    return 0;
}

} // namespace fwbench
