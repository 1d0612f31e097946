// The cost of the keys that a SQL-file run keeps: one table K (ID a sequence, A_ID a random whole
// number, both NUMBER(10)), emptied by the file, written with no key, with UNIQUE (ID, A_ID) and with
// PRIMARY KEY (ID). No key ever repeats, so every row is written once; the ratio of each keyed run to
// the run without a key is printed. The time is the processor time the run takes (user and system),
// which a busy machine changes less than the time on the clock.
//
// Usage: fw_bench_unique_keys [rows] [rounds]   (1000000 rows and 3 rounds by default; the best time
// of each run counts, and the runs take turns at going first)
#include "bench/generationProject.h"
#include "core/model/zConstraint.h"
#include "generator/run/zFWGenerationRun.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using fwbench::Column;
using fwbench::Gen;

enum class KeyKind { None, TwoColumns, PrimaryKey };

double ProcessorSeconds() {
    struct rusage self {};
    getrusage(RUSAGE_SELF, &self);
    return static_cast<double>(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
           static_cast<double>(self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
}

double RunTable(const std::string& folder, int rows, KeyKind kind) {
    auto project = std::make_unique<fw::TFWProject>();
    project->DataDictionary->SetDBID("oracle9");
    auto* t = static_cast<fw::TVOREntity*>(project->DataDictionary->AddObject(fw::ClassOf<fw::TVOREntity>(), true));
    t->SetName("K");
    t->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
    t->ExtendedProperties.SetValue("ep_VisibleInProject", "1");
    t->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
    t->ExtendedProperties.SetValue("ep_RowsToGenerate", std::to_string(rows));
    fw::TVORAttribute* id = Column(t, "ID", "NUMBER", "10");
    fw::TVORAttribute* parent = Column(t, "A_ID", "NUMBER", "10");
    if (kind == KeyKind::PrimaryKey) id->SetPrimaryKey(true);
    if (kind == KeyKind::TwoColumns) {
        fw::TVORConstraint* key = t->AddConstraint(fw::ctUnique, fw::clTable);
        key->SetNameTemplate("K_U");
        key->AttributeIDs.AddAttribute(id);
        key->AttributeIDs.AddAttribute(parent);
    }
    project->LinkGenerators();
    auto* g = Gen(id, fw::fillSequentialInteger);
    g->IntSeed = 1;
    g->IntIncrementBy = 1;
    g = Gen(parent, fw::fillRandomInteger);
    g->IntRangeFrom = 1;
    g->IntRangeTo = 999999;
    project->Settings->SetValue("RECORDSPERTRANSACTION", "10000");
    project->OutputFileName = folder + "out.sql";
    const double start = ProcessorSeconds();
    if (!project->Generate(fw::RunModeSQLFile)) {
        std::fprintf(stderr, "the run stopped\n");
        std::exit(1);
    }
    return ProcessorSeconds() - start;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "fwbench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    const std::string dir = tmpl + "/";
    const KeyKind kinds[] = {KeyKind::None, KeyKind::TwoColumns, KeyKind::PrimaryKey};
    const char* names[] = {"no key", "UNIQUE (ID, A_ID)", "PRIMARY KEY (ID)"};
    std::vector<double> best(3, 1e300);
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < 3; ++k) {
            const int i = (k + round) % 3;
            const std::string folder = dir + std::to_string(round) + "-" + std::to_string(i) + "/";
            fs::create_directories(folder);
            best[static_cast<size_t>(i)] = std::min(best[static_cast<size_t>(i)], RunTable(folder, rows, kinds[i]));
            fs::remove_all(folder);
        }
    std::printf("rows: %d\n", rows);
    for (int i = 0; i < 3; ++i)
        std::printf("  %-18s %.3f s  ratio to no key %.2f\n", names[i], best[static_cast<size_t>(i)],
                    best[static_cast<size_t>(i)] / best[0]);
    fs::remove_all(dir);
    return 0;
}
