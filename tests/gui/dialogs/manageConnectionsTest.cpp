// The stored-connection manager: adding and deleting profiles, the masked password, and the test
// button against the emulated Oracle server and the DBISAM store.
#include "support/focusChain.h"
#include "support/scriptedServices.h"

#include "core/definitions/zDatabaseSettings.h"
#include "db/zStoredDBConnection.h"
#include "gui/controls/zGrid.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/dialogs/frmManageDBConnections.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraServer.h"
#include "platform/sqlite/sqliteConnection.h"
#include "support/testSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

namespace {

class ManageConnections : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefinitionsFolder(fwtest::Fixture("../../definitions/"));
        dir = fwtest::MakeTempDir("conn");
        list = std::make_unique<TVORDBConnectionsList>();
        list->FileName = dir + "dbconnections.xml";
        list->Protection = TDataProtection(dir + "user.key");
    }
    void TearDown() override {
        list.reset();
        SetDefinitionsFolder(std::string());
        OraSettings() = saved;
    }
    // Sets a property through its control, as the user does.
    static void Type(TFormManageDBConnections& form, const char* name, const QString& text) {
        QWidget* control = form.Editor()->GetItemControl(name);
        ASSERT_NE(control, nullptr) << name;
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            combo->setCurrentIndex(combo->findText(text));
            emit combo->activated(combo->currentIndex());
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(text);
            form.Editor()->CommitValue(edit);
        }
    }
    void EmulatedOracle() {
        saved = OraSettings();
        const std::string folder = fwtest::MakeTempDir("oracle");
        OraSettings().Folder = folder;
        OraSettings().DatabaseFile = folder + "emulated.db";
        OraSettings().HashIterations = 100;
        OraCreateDatabase(OraSettings().DatabaseFile, "EMU", false);
        TSQLiteConnection db;
        db.Open(OraSettings().DatabaseFile, false);
        OraAddUser(db, "SCOTT", "tiger", false);
    }

    std::string dir;
    std::unique_ptr<TVORDBConnectionsList> list;
    TOraSettings saved = OraSettings();
    TScriptedServices services;
    TServicesScope scope{services};
};

} // namespace

TEST_F(ManageConnections, AddDeleteAndNoSelection) {
    TFormManageDBConnections form(nullptr, list.get());
    form.show();
    QTest::qWait(20);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Manage database connections"));
    EXPECT_EQ(form.GeneralPageText(), QStringLiteral("No database connection selected."));
    EXPECT_EQ(form.PageControl()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(form.bTestConnection()->text(), QStringLiteral("&Test connection"));
    EXPECT_EQ(form.Grid()->headerItem()->text(0), QStringLiteral("Database connection name"));
    EXPECT_EQ(form.Grid()->Button(gbAdd1)->toolTip(), QStringLiteral("Add database connection (CTRL-Insert)"));

    form.bTestConnection()->click();
    EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:No active connection."));

    form.Grid()->Button(gbAdd1)->click();
    form.Grid()->Button(gbAdd1)->click();
    ASSERT_EQ(list->Count(), 2);
    const std::string a = list->Items(0)->GetName(), b = list->Items(1)->GetName();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind("Database Connection", 0), 0u);
    EXPECT_EQ(b.rfind("Database Connection", 0), 0u);
    EXPECT_EQ(form.Selected(), list->Items(1));
    EXPECT_TRUE(form.GeneralPageText().isEmpty());

    services.DialogAnswers = {mrNo, mrYes};
    form.Grid()->SelectObject(list->Items(0));
    form.Grid()->Button(gbDelete1)->click(); // No: kept
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(services.Calls.back(),
              QStringLiteral("dialog:Are you sure you want to delete database connection \"%1\" from the list?")
                  .arg(QString::fromStdString(a)));
    form.Grid()->Button(gbDelete1)->click();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(form.Selected(), list->Items(0));
}

TEST_F(ManageConnections, TestValidatesFirstAndMasksThePassword) {
    EmulatedOracle();
    TFormManageDBConnections form(nullptr, list.get());
    form.show();
    QTest::qWait(20);
    form.AddConnection();

    // No database type: the parameters are checked before any driver is asked for.
    form.bTestConnection()->click();
    EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:Database type is required."));

    Type(form, "databasetype", "Oracle 9i");
    EXPECT_EQ(static_cast<TVORStoredDBConnection*>(list->Items(0))->DBID, "oracle9");
    EXPECT_TRUE(form.Editor()->GetItemControl("HOST")->isVisible());
    EXPECT_FALSE(form.Editor()->GetItemControl("SERVERNAME")->isVisible()); // no such parameter
    auto* fileButton = form.findChild<QToolButton*>(QStringLiteral("btnDATABASEFILE"));
    ASSERT_NE(fileButton, nullptr);
    EXPECT_TRUE(fileButton->isHidden()); // goes with its hidden edit
    Type(form, "HOST", "dbhost");
    Type(form, "DATABASENAME", "EMU");
    Type(form, "USERNAME", "scott");
    Type(form, "PASSWORD", "wrong-pass");

    auto* password = qobject_cast<QLineEdit*>(form.Editor()->GetItemControl("PASSWORD"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(password->displayText().contains(QLatin1String("wrong")));
    EXPECT_EQ(password->displayText().size(), QStringLiteral("wrong-pass").size());

    form.bTestConnection()->click();
    const QString failure = services.Calls.back();
    EXPECT_TRUE(failure.contains(QLatin1String("ORA-01017"))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QLatin1String("wrong-pass")));

    Type(form, "PASSWORD", "tiger");
    form.bTestConnection()->click();
    EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:Connection test was successful."));
    // Nothing in the window shows the password in clear.
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_FALSE(l->text().contains(QLatin1String("tiger")));
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            EXPECT_FALSE(e->displayText().contains(QLatin1String("tiger")));
        }
    }
    for (const QString& call : services.Calls)
        EXPECT_FALSE(call.contains(QLatin1String("tiger"))) << call.toStdString();
}

TEST_F(ManageConnections, DbisamStoreAndOkSavesCancelDiscards) {
    TFormManageDBConnections form(nullptr, list.get());
    form.show();
    QTest::qWait(20);
    form.AddConnection();
    Type(form, "databasetype", "DBISAM 4");
    const std::string store = fwtest::MakeTempDir("store");
    Type(form, "DATABASEDIRECTORY", QString::fromStdString(store));
    form.bTestConnection()->click();
    EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:Connection test was successful."));
    form.bOK()->click();
    list->SaveConnections();

    // Cancel discards: ManageConnections saves only on OK.
    fwtest::WhenModalShows([](QWidget* w) {
        if (auto* f = qobject_cast<TFormManageDBConnections*>(w)) {
            f->AddConnection();
            f->bCancel()->click();
        }
    });
    EXPECT_FALSE(fw::ManageConnections(list->FileName));
    TVORDBConnectionsList again;
    again.FileName = list->FileName;
    again.Protection = TDataProtection(dir + "user.key");
    again.LoadConnections();
    EXPECT_EQ(again.Count(), 1);
}

// The user selects a profile, presses Ctrl+Del and answers Yes while the name cell's editor is open:
// the profile goes, and nothing is written into it afterwards.
TEST_F(ManageConnections, CtrlDelWithTheNameEditorOpen) {
    for (const char* name : {"Sales", "Stock", "Preview"}) {
        auto* profile = new TVORStoredDBConnection(list.get());
        profile->ID = list->GetNextID();
        profile->SetName(name);
        list->Add(profile);
    }
    TFormManageDBConnections form(nullptr, list.get());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TVORGrid* grid = form.Grid();
    QTreeWidgetItem* row = grid->FindNode(list->Items(1));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(row).center());
    QTest::qWait(20);
    ASSERT_EQ(form.Selected(), list->Items(1));
    QWidget* editor = grid->indexWidget(grid->currentIndex());
    ASSERT_NE(editor, nullptr); // the name cell is being edited
    services.DialogAnswers = {mrYes};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::qWait(20);
    EXPECT_EQ(services.Calls.back(),
              QStringLiteral("dialog:Are you sure you want to delete database connection \"Stock\" from the list?"));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(0)->GetName(), "Sales");
    EXPECT_EQ(list->Items(1)->GetName(), "Preview");
    EXPECT_EQ(form.Selected(), list->Items(1));
    EXPECT_EQ(grid->topLevelItemCount(), 2);
}

// Tab runs from the grid through the page and its properties to the test button, then to OK,
// Cancel and Help; Shift+Tab the other way round.
TEST_F(ManageConnections, TabReachesEveryControl) {
    auto* profile = new TVORStoredDBConnection(list.get());
    profile->ID = list->GetNextID();
    profile->SetName("Sales");
    profile->SetPropertyValue("DatabaseType", "Oracle 9i");
    list->Add(profile);
    TFormManageDBConnections form(nullptr, list.get());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(fwtest::TabWalk(form.Grid()), "PageControl databasetype connectiontype HOST DATABASENAME PORT TNSNAME "
                                            "USERNAME PASSWORD bTestConnection bOK bCancel bHelp");
    EXPECT_EQ(fwtest::TabWalk(form.Grid(), false), "bHelp bCancel bOK bTestConnection PASSWORD USERNAME TNSNAME PORT "
                                                   "DATABASENAME HOST connectiontype databasetype PageControl");
}

// The test checks the parameters the profile's connection uses, as the load-database frame does:
// those of the group choice not taken are not asked for.
TEST_F(ManageConnections, TheTestChecksTheParametersOfTheChosenConnectionType) {
    const struct {
        const char* Type;
        const char* Values; // KEY=value;...
        const char* Message;
    } cases[] = {
        {"Oracle 9i", "HOST=db;DATABASENAME=EMU", "(no error)"},
        {"Oracle 9i", "HOST=db;DATABASENAME=", "Database name is required."},
        {"Oracle 9i", "DATABASENAME=EMU;PORT=x", "Port must be a number."},
        {"Oracle 9i", "CONNECTIONTYPE=Tns name;TNSNAME=", "TNS name is required."},
        {"Oracle 9i", "CONNECTIONTYPE=Tns name;TNSNAME=SALES_TNS;DATABASENAME=;PORT=x", "(no error)"},
        {"MS Access 2000", "DATABASEFILE= ", "Database file is required."},
        {"DBISAM 4", "DATABASEDIRECTORY=", "Database directory is required."},
    };
    for (const auto& c : cases) {
        TVORStoredDBConnection profile(list.get());
        profile.SetPropertyValue("DatabaseType", c.Type);
        TVORSettingsList values;
        values.AddFromText(c.Values);
        for (int i = 0; i < values.Count(); ++i)
            profile.SetPropertyValue(values.GetName(i), values.GetValue(values.GetName(i)));
        EXPECT_EQ(fwtest::ErrorOf([&] { ValidateConnectionTest(&profile); }), c.Message) << c.Type << " " << c.Values;
    }
}
