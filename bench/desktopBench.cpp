// The desktop program's project window on schemas of N tables: T0..T(N-1), each
// "ID NUMBER(10) PRIMARY KEY", eight VARCHAR2(40) columns and, for a table whose number is not a
// multiple of 3, "P_ID NUMBER(10) REFERENCES T(i-1)(ID)", read from an emulated Oracle database into
// a project with a new project's defaults and 10 rows a table, saved as a ".fwp" file. For each N
// the steps a user meets, each timed on the window's thread as the user waits for it:
//   load file the project's file read into a project without a window (the part of opening that
//             is not the window's)
//   open      opening the saved project until its tree of tables is painted (the file is read on a
//             worker meanwhile, the window answering)
//   tree      the window's part of that: the tree built again, expanded and painted
//   select    moving to another table, and to another column (the mean of 20 moves each, the
//             automatic preview off)
//   preview   the preview of a table in the middle (made on the worker) until it shows
//   check     "Check settings" for a run into the database
//   save      saving the project
// then each step's growth between successive sizes (the time at 2N over the time at N; the goal is
// at most 2.3). Reading the catalogue into the project is the setup, timed but not a desktop step.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another, with HOME and the XDG
// folders in a private folder.
//
// Usage: fw_bench_desktop [N ...]   (250 500 1000 2000 4000 by default)
#include "bench/benchSupport.h"
#include "bench/desktopBenchSupport.h"
#include "bench/generationProject.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "gui/controls/zFWGrid.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/windows/frmFWProject.h"
#include "platform/oracle/oraClient.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace fwbench;
using Clock = std::chrono::steady_clock;

const char* const kSteps[] = {"setup",         "load file", "open",  "tree", "select table",
                              "select column", "preview",   "check", "save"};
constexpr int kStepCount = int(sizeof(kSteps) / sizeof(kSteps[0]));
constexpr int kMoves = 20;

void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void WaitIdle(fw::TFormFWProject& form) {
    while (form.Busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Settle();
}

// The schema in a fresh database in the folder and the project read from it, saved there.
std::string Prepare(const std::string& folder, int tables) {
    PrepareServer(folder);
    {
        auto session = fw::TOraSession::OpenAs(fw::OraSettings().DatabaseFile, "BENCH");
        for (int i = 0; i < tables; ++i) {
            std::string sql = "CREATE TABLE T" + std::to_string(i) + " (ID NUMBER(10) PRIMARY KEY";
            for (int c = 1; c <= 8; ++c)
                sql += ", C" + std::to_string(c) + " VARCHAR2(40)";
            if (i % 3 != 0) sql += ", P_ID NUMBER(10) REFERENCES T" + std::to_string(i - 1) + "(ID)";
            session->Execute(sql + ")");
        }
        if (session->InTransaction()) session->Commit();
    }
    fw::TFWProject project;
    SetBenchOracleParams(*project.DBParams);
    project.RefreshFromDatabase();
    fw::TVORNamedObjectsList all;
    project.DataDictionary->GetEntities(all);
    if (all.Count() != tables) Fail("the catalogue gave " + std::to_string(all.Count()) + " tables");
    project.IncludeTables(all);
    project.SetRowsToGenerate(nullptr, 10, 10);
    project.SetFileName(folder + "big.fwp");
    if (!project.SaveToFile()) Fail("saving the project failed: " + project.SaveError);
    return project.FileName;
}

fw::TVOREntity* Table(fw::TFormFWProject& form, int i) {
    return form.GetProject()->DataDictionary->FindEntity("BENCH.T" + std::to_string(i));
}

std::vector<double> Measure(const std::string& folder, int tables) {
    std::vector<double> t(kStepCount, 0.0);
    auto start = Clock::now();
    const std::string file = Prepare(folder, tables);
    t[0] = Seconds(start);

    {
        fw::TFWProject project;
        start = Clock::now();
        project.LoadFromFile(file);
        t[1] = Seconds(start);
    }

    fw::TVORNamedObjectsList library;
    fw::TFormFWProject form(nullptr, &library);
    form.GetProject()->WindowNumber = 1;
    form.resize(1000, 700);
    form.show();
    Settle();
    start = Clock::now();
    bool opened = false;
    form.OpenProject(fw::QStr(file), [&opened](std::exception_ptr failure) {
        if (failure) Fail("the project did not open");
        opened = true;
    });
    while (!opened)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    form.Grid()->repaint();
    t[2] = Seconds(start);
    if (form.Grid()->GridModel()->TableCount() != tables) Fail("the tree does not show every table");
    WaitIdle(form);
    start = Clock::now();
    form.ReloadTree();
    form.ExpandAll();
    form.Grid()->repaint();
    t[3] = Seconds(start);
    WaitIdle(form);

    form.AutoPreview()->setChecked(false);
    start = Clock::now();
    for (int m = 0; m < kMoves; ++m) {
        form.SelectObject(Table(form, (m * 7919 + 1) % tables));
        Settle();
    }
    t[4] = Seconds(start) / kMoves;
    start = Clock::now();
    for (int m = 0; m < kMoves; ++m) {
        fw::TVOREntity* table = Table(form, (m * 7919 + 2) % tables);
        fw::TVORNamedObject* column = table->Attributes.FindByName(m % 2 ? "P_ID" : "C3");
        if (!column) column = table->Attributes.FindByName("C3");
        form.SelectObject(static_cast<fw::TFWAttributeGenerator*>(column->Data));
        Settle();
    }
    t[5] = Seconds(start) / kMoves;

    form.AutoPreview()->setChecked(true);
    fw::TVOREntity* middle = Table(form, tables / 2 + (tables / 2 % 3 == 0 ? 1 : 0));
    start = Clock::now();
    form.SelectObject(middle);
    WaitIdle(form);
    t[6] = Seconds(start);
    if (form.ShownPreviewTable().isEmpty()) Fail("no preview: " + fw::AnsiStr(form.PreviewErrorPanel()->text()));

    start = Clock::now();
    form.CheckSettings(1);
    Settle();
    t[7] = Seconds(start);

    start = Clock::now();
    if (!form.SaveProject(false)) Fail("saving from the window failed");
    t[8] = Seconds(start);
    form.SkipCloseQuery = true;
    form.ClearPreview();
    return t;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (const int n = std::atoi(argv[i]); n > 0) sizes.push_back(n);
    if (sizes.empty()) sizes = {250, 500, 1000, 2000, 4000};
    namespace fs = std::filesystem;
    const std::string dir = MakePrivateHome();
    if (dir.empty()) return 1;
    fw::TFWApplication app(argc, argv);
    fw::InitProductGlobals();
    fw::SetDefinitionsFolder(FW_DEFINITIONS_DIR);
    TAnswerNo answers;
    fw::SetServices(&answers);

    std::vector<std::vector<double>> results;
    for (const int n : sizes) {
        const std::string folder = dir + "n" + std::to_string(n) + "/";
        fs::create_directories(folder);
        results.push_back(Measure(folder, n));
        std::printf("%5d tables:", n);
        for (int s = 0; s < kStepCount; ++s)
            std::printf("  %s %.3f s", kSteps[s], results.back()[size_t(s)]);
        std::printf("\n");
        std::fflush(stdout);
        fs::remove_all(folder);
    }
    std::printf("\n%-14s", "step");
    for (const int n : sizes)
        std::printf("%10d", n);
    std::printf("   growth for each doubling\n");
    for (int s = 0; s < kStepCount; ++s) {
        std::printf("%-14s", kSteps[s]);
        for (const auto& r : results)
            std::printf("%9.3fs", r[size_t(s)]);
        std::printf("  ");
        for (size_t i = 1; i < results.size(); ++i)
            std::printf(" %.2fx", results[i][size_t(s)] / std::max(1e-6, results[i - 1][size_t(s)]));
        std::printf("\n");
    }
    fw::SetServices(nullptr);
    fs::remove_all(dir);
    return 0;
}
