// The frame of project windows: numbering that never gives a number twice, opening (twice, or a file
// that fails to load), the recent files following saves, the new-project flow declined or failing,
// the caption, and closing the frame while a project window refuses.
#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "core/text/zGlobals.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "gui/framework/frmProject.h"
#include "gui/framework/frmSTDMDIMain.h"
#include "gui/framework/zMenuUtils.h"
#include "gui/framework/zQtText.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlStrings.h"

#include <QAction>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

namespace {

enum class TNewAnswer { Accept, Decline, Fail };

class TTestProjectWindow : public TFormProject {
public:
    explicit TTestProjectWindow(TNewAnswer answer) : answer_(answer) {
        FileFilter = QStringLiteral("Vorlent Fillwright Project (*.fwp)|*.fwp|All files (*.*)|*.*");
        DefaultExt = QStringLiteral("fwp");
        Construct();
    }
    std::unique_ptr<TVORBaseProject> CreateProject() override { return std::make_unique<TFWProject>(); }
    bool NewProject() override {
        if (answer_ == TNewAnswer::Fail) throw std::runtime_error("No database was chosen.");
        return answer_ == TNewAnswer::Accept && TFormProject::NewProject();
    }

private:
    TNewAnswer answer_;
};

class TTestMDIMain : public TFormSTDMDIMain {
public:
    TTestMDIMain() { Construct(); }
    void InitApplicationInfo() override {
        InitProductGlobals();
        DefaultFilter = QStringLiteral("Vorlent Fillwright Project (*.fwp)|*.fwp|All files (*.*)|*.*");
        FileExtension = QStringLiteral("fwp");
    }
    TFormProject* CreateProjectWindow() override { return new TTestProjectWindow(NewAnswer); }
    TNewAnswer NewAnswer = TNewAnswer::Accept;
};

// The recent files, newest first, joined by "|".
std::string RecentList(const TFormSTDMDIMain& form) {
    QStringList files;
    for (QAction* a : form.RecentFiles->Entries())
        files << a->data().toString();
    return files.join(QLatin1Char('|')).toStdString();
}

QList<int> WindowNumbers(const TFormSTDMDIMain& form) {
    QList<int> numbers;
    for (TFormProject* w : form.ProjectWindows())
        numbers << w->Project->WindowNumber;
    return numbers;
}

// Lets windows that were closed be freed.
void FreeClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class MDIMain : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        TRegistry options;
        ASSERT_TRUE(options.OpenKey(ProductRegistryKey + "\\Options", true));
        options.WriteInteger("splashdelay", 1);
        folder = fwtest::MakeTempDir("mdi");
    }
    // A project file that loads.
    QString ProjectFile(const char* name) {
        TFWProject project;
        project.SetFileName(folder + name);
        EXPECT_TRUE(project.SaveToFile()) << project.SaveError;
        return QStr(folder + name);
    }
    std::string folder;
    TScriptedServices services;
    TServicesScope scope{services};
};

} // namespace

// A cascaded window keeps its corner and is cut to what the client area holds from there.
TEST(MDICascade, WindowsAreCutToTheClientArea) {
    const QSize area(760, 318);
    const struct {
        QRect In, Out;
    } cases[] = {
        {{10, 20, 300, 200}, {10, 20, 300, 200}},  // fits: kept
        {{0, 0, 625, 552}, {0, 0, 625, 318}},      // too high
        {{20, 42, 900, 360}, {20, 42, 740, 276}},  // too wide and too high
        {{-5, -3, 100, 100}, {0, 0, 100, 100}},    // moved in
        {{800, 400, 100, 100}, {759, 317, 1, 1}},  // beyond the area: its last pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ(CascadedWindowRect(c.In, area), c.Out) << c.In.x() << "," << c.In.y();
    EXPECT_EQ(CascadedWindowRect(QRect(5, 5, 50, 50), QSize()), QRect(5, 5, 50, 50));
}

TEST_F(MDIMain, WindowNumbersAreNeverGivenTwice) {
    TTestMDIMain form;
    form.show();
    for (int i = 0; i < 3; ++i)
        form.NewProject();
    EXPECT_EQ(WindowNumbers(form), (QList<int>{1, 2, 3}));
    form.ClientArea()->subWindowList()[1]->close();
    FreeClosedWindows();
    form.ClientArea()->setActiveSubWindow(form.ClientArea()->subWindowList()[1]);
    form.CloseActiveProject();
    FreeClosedWindows();
    EXPECT_EQ(WindowNumbers(form), (QList<int>{1}));
    form.OpenProjectFile(ProjectFile("orders.fwp"));
    form.NewProject();
    EXPECT_EQ(WindowNumbers(form), (QList<int>{1, 4, 5}));
    EXPECT_EQ(form.ProjectWindowCount, 5);
    // Closing each window asked about its unsaved project; nothing else was shown.
    EXPECT_EQ(services.Calls.size(), 2u);
}

TEST_F(MDIMain, SameFileTwiceGivesTwoWindowsAndOneRecentEntry) {
    const QString orders = ProjectFile("orders.fwp");
    const QString stock = ProjectFile("stock.fwp");
    TTestMDIMain form;
    form.show();
    form.OpenProjectFile(orders);
    form.OpenProjectFile(stock);
    form.OpenProjectFile(orders);
    EXPECT_EQ(form.ProjectWindows().size(), 3);
    EXPECT_EQ(RecentList(form), AnsiStr(orders + '|' + stock));
    EXPECT_EQ(form.GetActiveProjectWindow()->windowTitle(), orders);
}

// The recent files follow a document to the file it was written to, and only once it was.
TEST_F(MDIMain, SaveAsReplacesTheRecentEntryOnlyWhenWritten) {
    const QString orders = ProjectFile("orders.fwp");
    struct Case {
        QString target;
        bool written;
    } cases[] = {
        {QStr(folder + "orders-2026.fwp"), true},
        {QStr(folder + "missing/orders-2026.fwp"), false}, // no such folder: the save fails
    };
    for (const Case& c : cases) {
        TRegistry().DeleteKey(ProductRegistryKey + "\\MRU"); // what the previous case stored
        TTestMDIMain form;
        form.show();
        form.OpenProjectFile(orders);
        services.FileAnswers.push_back(c.target);
        form.SaveActiveProjectAs();
        EXPECT_EQ(RecentList(form), AnsiStr(c.written ? c.target : orders));
        // A failed save as leaves the document with its file; saving as again, once it works,
        // brings the new name in after all.
        if (!c.written) {
            EXPECT_EQ(form.GetActiveProjectWindow()->Project->FileName, AnsiStr(orders));
            QDir().mkpath(QStr(folder + "missing"));
            services.FileAnswers.push_back(c.target);
            form.SaveActiveProjectAs();
            EXPECT_EQ(RecentList(form), AnsiStr(c.target));
        }
        services.DialogAnswers.push_back(mrNo);
        form.CloseAllProjects();
    }
}

TEST_F(MDIMain, FirstSaveOfANewProjectEntersTheRecentFiles) {
    TTestMDIMain form;
    form.show();
    form.NewProject();
    const QString file = QStr(folder + "new.fwp");
    services.FileAnswers.push_back(file);
    form.SaveActiveProject();
    EXPECT_EQ(RecentList(form), AnsiStr(file));
    form.SaveAllProjects();
    EXPECT_EQ(RecentList(form), AnsiStr(file));
}

// The document takes the file's name before loading can fail: that must not make the file a recent
// one, nor leave a window behind.
TEST_F(MDIMain, FailedOpenLeavesNoWindowAndNoEntry) {
    const QString good = ProjectFile("orders.fwp");
    std::string text = fwtest::ReadFile(AnsiStr(good));
    const struct {
        const char* name;
        std::string content;
        std::string message; // how the failure's message begins
    } cases[] = {
        {"plain.fwp", "just some text", "Unsupported file format."},
        {"cut.fwp", text.substr(0, text.size() - 20), "The project file \"" + folder + "cut.fwp\" is damaged"},
        {"cdata.fwp",
         StringReplace(text, "<PREGENERATIONSCRIPT></PREGENERATIONSCRIPT>", "<PREGENERATIONSCRIPT><![CDATA[DELETE FROM T"),
         "The project file \"" + folder + "cdata.fwp\" is damaged: the CDATA section begun on line "},
    };
    for (const auto& c : cases) {
        TTestMDIMain form;
        form.show();
        form.OpenProjectFile(good);
        const std::string file = folder + c.name;
        fwtest::WriteFile(file, c.content);
        services.Calls.clear();
        bool ended = false, opened = true;
        form.OpenProjectFile(QStr(file), [&](bool o) {
            ended = true;
            opened = o;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000)) << c.name;
        EXPECT_FALSE(opened) << c.name;
        ASSERT_EQ(services.Calls.size(), 1u) << c.name;
        EXPECT_EQ(services.Calls.front().left(int(c.message.size()) + 7), QStr("dialog:" + c.message));
        FreeClosedWindows();
        EXPECT_EQ(form.ProjectWindows().size(), 1) << c.name;
        EXPECT_EQ(RecentList(form), AnsiStr(good)) << c.name;
        EXPECT_EQ(form.GetActiveProjectWindow()->windowTitle(), good);
    }
}

TEST_F(MDIMain, NewProjectDeclinedOrFailing) {
    TTestMDIMain form;
    form.show();
    form.NewAnswer = TNewAnswer::Decline;
    form.NewProject();
    FreeClosedWindows();
    EXPECT_TRUE(form.ProjectWindows().isEmpty());
    EXPECT_TRUE(services.Calls.empty()); // closed without the save question

    form.NewAnswer = TNewAnswer::Fail;
    EXPECT_EQ(fwtest::ErrorOf([&] { form.NewProject(); }), "No database was chosen.");
    FreeClosedWindows();
    EXPECT_TRUE(form.ProjectWindows().isEmpty());
    EXPECT_EQ(form.ProjectWindowCount, 2);
}

TEST_F(MDIMain, MenusCaptionAndStoredRecentFiles) {
    const QString orders = ProjectFile("orders.fwp");
    {
        TTestMDIMain form;
        form.show();
        QTest::qWait(20);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorlent Fillwright for Oracle 6.1.0"));
        QStringList titles;
        for (QAction* a : form.menuBar()->actions())
            titles << a->text();
        EXPECT_EQ(titles, (QStringList{"&File", "&Windows", "&Tools", "&Help"}));
        QStringList file;
        for (QAction* a : form.mnuFile()->actions())
            file << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(file, (QStringList{"New project...", "Open project...", "Reopen", "-", "Save", "Save as...",
                                     "Save all", "Close", "Close all", "-", "Exit"}));
        services.FileAnswers.push_back(orders);
        form.mnuOpenproject()->trigger();
        EXPECT_EQ(services.LastFileRequest.DefaultExt, QStringLiteral("fwp"));
        EXPECT_EQ(form.ProjectWindows().size(), 1);
        form.mnuWindows()->popup(QPoint()); // lists the windows
        EXPECT_EQ(form.mnuWindows()->actions().last()->text(), QStringLiteral("&1 ") + orders);
        form.mnuWindows()->hide();
        services.DialogAnswers.push_back(mrNo);
        form.close();
    }
    TTestMDIMain again;
    EXPECT_EQ(RecentList(again), AnsiStr(orders));
    // A chosen entry opens its file.
    again.show();
    again.RecentFiles->Entries().first()->trigger();
    EXPECT_EQ(again.ProjectWindows().size(), 1);
}

// Closing the frame asks every project window first; one that stays keeps them all.
TEST_F(MDIMain, ClosingTheFrameAsksEveryWindowFirst) {
    const QString orders = ProjectFile("orders.fwp");
    const QString stock = ProjectFile("stock.fwp");
    TTestMDIMain form;
    form.show();
    form.OpenProjectFile(orders);
    form.OpenProjectFile(stock);
    // (only a changed project asks)
    for (TFormProject* window : form.ProjectWindows())
        window->Project->Settings->SetValue("PROJECTNAME", "changed");
    services.DialogAnswers = {mrNo, mrCancel};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(services.Calls.size(), 2u);
    FreeClosedWindows();
    EXPECT_EQ(form.ProjectWindows().size(), 2);
    services.DialogAnswers = {mrNo, mrNo};
    EXPECT_TRUE(form.close());
    FreeClosedWindows();
    EXPECT_TRUE(form.ProjectWindows().isEmpty());
    EXPECT_EQ(services.Calls.size(), 4u); // each asked once more, not twice
}
