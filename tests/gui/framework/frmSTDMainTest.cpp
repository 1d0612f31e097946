// The main-window base started against a temporary registry: first run, stored placement with its
// corrections, values of the wrong type, a start-up that fails part-way, the command line.
#include "support/scriptedServices.h"

#include "core/text/zGlobals.h"
#include "db/zStoredDBConnection.h"
#include "generator/zFWGlobals.h"
#include "gui/framework/frmSTDMain.h"
#include "gui/framework/zServices.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "support/testSupport.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

namespace {

// The product's part as the program's main window has it: its identity, and the data directory as
// its own setting.
class TTestMainForm : public TFormSTDMain {
public:
    explicit TTestMainForm(bool failLoading = false) : failLoading_(failLoading) { Construct(); }
    void InitApplicationInfo() override {
        InitProductGlobals();
        FileExtension = QStringLiteral("fwp");
        FileTypeName = QStringLiteral("Vorlent Fillwright Project");
    }
    void LoadSettings() override {
        if (failLoading_) throw std::runtime_error("The data directory cannot be read.");
        ReadDataDirectory();
    }
    void SaveSettings() override { WriteDataDirectory(); }
    void AfterStartup() override { StartupFinished = true; }
    bool StartupFinished = false;

private:
    bool failLoading_;
};

void Write(const char* name, int value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductRegistryKey, true));
    reg.WriteInteger(name, value);
}
void WriteText(const std::string& key, const char* name, const std::string& value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString(name, value);
}
// The default size, 1053 x 755, or what of it the screen's available area holds beside the frame.
QSize DefaultSize(const QWidget& form) {
    const QSize frame = form.frameGeometry().size() - form.size();
    return QSize(1053, 755).boundedTo(form.screen()->availableGeometry().size() - frame);
}

std::string ReadText(const std::string& key, const char* name) {
    TRegistry reg;
    if (!reg.OpenKey(key, false) || reg.GetDataType(name) != rdString) return "<none>";
    return reg.ReadString(name);
}
int ReadInt(const char* name) {
    TRegistry reg;
    if (!reg.OpenKey(ProductRegistryKey, false) || reg.GetDataType(name) != rdInteger) return -999;
    return reg.ReadInteger(name);
}

class MainFormStartup : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        TRegistry reg;
        reg.DeleteKey(ProductRegistryKey);
        TRegistry options;
        ASSERT_TRUE(options.OpenKey(ProductRegistryKey + "\\Options", true));
        options.WriteInteger("splashdelay", 1);
    }
    void TearDown() override { InitProductGlobals(); }
    TScriptedServices services;
    TServicesScope scope{services};
};

} // namespace

TEST(MainFormPlacement, KeptOnAScreen) {
    const std::vector<QRect> monitors{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    struct Case {
        QRect in, out;
    } cases[] = {
        {{100, 150, 1053, 755}, {100, 150, 1053, 755}},
        {{3000, 100, 800, 600}, {3000, 100, 800, 600}},   // on the second monitor
        {{5000, 4000, 800, 600}, {100, 150, 800, 600}},   // off every screen
        {{3180, 1060, 800, 600}, {100, 150, 800, 600}},   // only a corner shows
        {{6000, 0, 2000, 1500}, {100, 150, 1180, 874}},   // shrunk to the first monitor
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepMainFormOnScreen(c.in, monitors), c.out);
}

TEST_F(MainFormStartup, FirstRunDefaultsAndWriteBack) {
    int defaultWidth = 0;
    {
        TTestMainForm form;
        EXPECT_EQ(ProductRegistryKey, "SOFTWARE\\Vorlent\\Vorlent Fillwright for Oracle V6");
        form.show();
        QTest::qWait(20);
        EXPECT_TRUE(RunningForTheFirstTime);
        EXPECT_FALSE(form.isMaximized());
        const QRect g = form.geometry();
        EXPECT_EQ(g.width(), DefaultSize(form).width());
        EXPECT_EQ(g.height(), DefaultSize(form).height());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Vorlent Fillwright for Oracle v6.1.0"));
        EXPECT_FALSE(form.StatusBar()->isVisible());
        EXPECT_TRUE(form.mnuCheckforupdates()->isVisible());
        EXPECT_EQ(form.ToolBar()->height(), 36);
        defaultWidth = g.width();
        form.close();
    }
    EXPECT_EQ(ReadText(ProductRegistryKey, "runningforthefirsttime"), "0");
    EXPECT_EQ(ReadInt("mainformwidth"), defaultWidth);
    EXPECT_EQ(ReadInt("mainformwindowstate"), 0);
    EXPECT_EQ(ReadInt("useappfont"), 0);
    EXPECT_NE(ReadText(ProductRegistryKey, "appfont"), "<none>");
    EXPECT_EQ(ReadText(ProductRegistryKey + "\\Options", "datadirectory"), DataDirectory);
    {
        TTestMainForm form;
        form.show();
        QTest::qWait(20);
        EXPECT_FALSE(RunningForTheFirstTime);
        form.close();
    }
}

// "Help index" opens the contents page; where nothing opens it, an error names the page.
TEST_F(MainFormStartup, HelpIndexThatCannotBeOpenedNamesItsPage) {
    TTestMainForm form;
    form.show();
    services.Calls.clear();
    form.mnuHelpindex()->trigger();
    EXPECT_EQ(services.Calls, (std::vector<QString>{QStringLiteral("help:")}));
    services.Calls.clear();
    services.HelpResult = false;
    form.mnuHelpindex()->trigger();
    EXPECT_EQ(services.Calls, (std::vector<QString>{QStringLiteral("help:"),
                                                    QStringLiteral("dialog:The file \"") + HelpPageFile(QString()) +
                                                        QStringLiteral("\" could not be opened: no program is "
                                                                       "set up to open it.")}));
    EXPECT_EQ(services.LastKind, 3);
    form.close();
}

TEST_F(MainFormStartup, StoredPlacementCorrectedAndOffScreenBroughtBack) {
    Write("mainformleft", -20);
    Write("mainformtop", 30);
    Write("mainformwidth", 250);
    Write("mainformheight", 250);
    TMainFormPlacement p = ReadMainFormPlacement(ProductRegistryKey);
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Top, 30);
    EXPECT_EQ(p.Width, 500);
    EXPECT_EQ(p.Height, 300);

    Write("mainformleft", 20000);
    Write("mainformtop", 15000);
    Write("mainformwidth", 700);
    Write("mainformheight", 500);
    {
        TTestMainForm form;
        form.show();
        QTest::qWait(20);
        const QRect screen = QGuiApplication::screens().front()->availableGeometry();
        EXPECT_TRUE(screen.intersects(form.geometry())) << form.x() << "," << form.y();
        EXPECT_EQ(form.width(), 700);
        form.close();
    }
    Write("mainformwindowstate", 2);
    {
        TTestMainForm form;
        form.show();
        QTest::qWait(20);
        EXPECT_TRUE(form.isMaximized());
        form.close();
    }
    EXPECT_EQ(ReadInt("mainformwindowstate"), 2);
}

TEST_F(MainFormStartup, WrongTypedValuesReadAsDefaults) {
    WriteText(ProductRegistryKey, "mainformleft", "far left");
    WriteText(ProductRegistryKey, "mainformwidth", "wide");
    Write("runningforthefirsttime", 0); // an integer where a text belongs
    WriteText(ProductRegistryKey, "useappfont", "yes");
    Write("appfont", 7);
    int defaultWidth = 0;
    {
        TTestMainForm form;
        form.show();
        QTest::qWait(20);
        EXPECT_TRUE(services.Calls.empty()) << services.Calls.front().toStdString(); // no error shown
        EXPECT_EQ(form.width(), DefaultSize(form).width());
        defaultWidth = form.width();
        EXPECT_TRUE(RunningForTheFirstTime);
        EXPECT_FALSE(UseAppFont);
        form.close();
    }
    // Closing writes the values back with their proper types.
    EXPECT_EQ(ReadInt("mainformwidth"), defaultWidth);
    EXPECT_EQ(ReadInt("useappfont"), 0);
    EXPECT_EQ(ReadText(ProductRegistryKey, "runningforthefirsttime"), "0");
}

TEST_F(MainFormStartup, FailedStartupWritesBackNothingItDidNotRead) {
    WriteText(ProductRegistryKey + "\\Options", "datadirectory", "/srv/fillwright/data/");
    DataDirectory.clear();
    {
        TTestMainForm form(true);
        form.show();
        QTest::qWait(20);
        ASSERT_FALSE(services.Calls.empty());
        EXPECT_EQ(services.Calls.front(), QStringLiteral("dialog:The data directory cannot be read."));
        EXPECT_TRUE(form.PlacementLoaded());
        EXPECT_FALSE(form.SettingsLoaded());
        form.close();
    }
    EXPECT_EQ(ReadText(ProductRegistryKey + "\\Options", "datadirectory"), "/srv/fillwright/data/");
}

// A damaged file of stored connections is reported and loads none of them; the start goes on.
TEST_F(MainFormStartup, DamagedStoredConnectionsAreReportedAndTheStartGoesOn) {
    const std::string file = DefaultDBConnectionsFileName();
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(ForceDirectories(ExtractFilePath(file)));
    const std::string text = "\r\n<DBCONNECTIONS>\r\n<DBCONNECTION>\r\n<NAME><![CDATA[Orders</NAME>\r\n"
                             "<DBID>dbisam4</DBID>\r\n</DBCONNECTION>\r\n</DBCONNECTIONS>\r\n";
    fwtest::WriteFile(file, text);
    {
        TTestMainForm form;
        form.show();
        QTest::qWait(20);
        EXPECT_EQ(services.Calls, (std::vector<QString>{QStringLiteral("dialog:The stored connections file \"") +
                                                        QString::fromStdString(file) +
                                                        QStringLiteral("\" is damaged: the CDATA section begun on "
                                                                       "line 4 is never closed.")}));
        EXPECT_TRUE(form.StartupFinished);
        EXPECT_EQ(form.DBConnections->Count(), 0);
        form.close();
    }
    EXPECT_EQ(fwtest::ReadFile(file), text);
    DeleteFile(file);
}

TEST_F(MainFormStartup, CommandLineSwitches) {
    TTestMainForm form;
    form.CommandLineSwitches.Add("-db");
    form.Arguments = {QStringLiteral("-x"), QStringLiteral("-DB"), QStringLiteral("\"sales\""), QStringLiteral("rest")};
    form.HandleCommandLine();
    EXPECT_EQ(form.CommandLineOptions.GetValue("DB"), "sales");
    EXPECT_EQ(form.CommandLineOptions.IndexOf("x"), -1);
    // One existing file is left to the product.
    TTestMainForm other;
    other.CommandLineSwitches.Add("-db");
    const std::string file = fwtest::MakeTempDir("cmd") + "orders.fwp";
    fwtest::WriteFile(file, "x");
    other.Arguments = {QString::fromStdString(file)};
    other.HandleCommandLine();
    EXPECT_EQ(other.CommandLineOptions.Count(), 0);
    EXPECT_EQ(other.PromptOpenFile(QString()), QString()); // cancelled
    EXPECT_EQ(services.LastFileRequest.DefaultExt, QStringLiteral("fwp"));
}
