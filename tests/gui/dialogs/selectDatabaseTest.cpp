// The dialog that chooses the database a project fills, over the emulated Oracle server: the DBMSs
// it offers, a new project, the settings' round trip, a connection through a TNS alias saved and
// opened again, and a refused connection.
#include "support/focusChain.h"
#include "support/scriptedServices.h"
#include "support/testDefinitions.h"

#include "core/text/zSettingsList.h"
#include "db/support/oracleEmulation.h"
#include "gui/controls/framLoadDatabase.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/frmSelectDatabase.h"
#include "gui/dialogs/zProgress.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace fw;

namespace {

const char* const kDirectSettings = "CONNECTIONTYPE=Direct;HOST=dbhost;PORT=1521;DATABASENAME=EMU;USERNAME=scott;"
                                    "PASSWORD=tiger;SCHEMANAME=;DBID=oracle9;INCLUDEFILTER=;EXCLUDEFILTER=";
const char* const kTnsSettings = "CONNECTIONTYPE=Tns name;TNSNAME=SALES_TNS;USERNAME=scott;PASSWORD=tiger;"
                                 "SCHEMANAME=SCOTT;DBID=oracle9;INCLUDEFILTER=;EXCLUDEFILTER=ORDERS_OLD";

class SelectDatabase : public ::testing::Test {
protected:
    void TearDown() override {
        FreeProgressForm();
        OraSettings() = saved;
    }
    // Opens the dialog on the settings, runs the steps in it and answers whether it changed them.
    bool Run(TVORSettingsList& settings, std::function<void(TFormSelectDatabase&)> steps) {
        bool ran = false;
        fwtest::WhenFormShows<TFormSelectDatabase>([&](TFormSelectDatabase* form) {
            ran = true;
            QTest::qWait(20);
            steps(*form);
            if (form->isVisible()) form->bCancel()->click();
        });
        const bool changed = SelectDatabaseToPopulate(settings);
        EXPECT_TRUE(ran);
        return changed;
    }
    static QLineEdit* Edit(TFormSelectDatabase& form, const char* key) {
        return qobject_cast<QLineEdit*>(form.Frame()->ParamControl(key));
    }
    static void Choose(QComboBox* box, const char* text) {
        box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
        emit box->activated(box->currentIndex());
    }

    TOraSettings saved = OraSettings();
    fwtest::TDefinitionsScope definitions;
    fwtest::EmulatedOracle oracle{{{"SCOTT", "tiger"}}};
    fwtest::TScriptedServices services;
    fwtest::TServicesScope scope{services};
};

} // namespace

TEST_F(SelectDatabase, ANewProjectStartsOnOracleWithItsDefaults) {
    TVORSettingsList settings;
    const bool changed = Run(settings, [&](TFormSelectDatabase& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select database to populate"));
        EXPECT_EQ(form.PageControl()->currentWidget()->objectName(), QStringLiteral("tsDatabase"));
        QStringList types;
        for (int i = 0; i < form.Frame()->cbDatabaseType()->count(); ++i)
            types << form.Frame()->cbDatabaseType()->itemText(i);
        types.sort();
        // Neither the database-independent definition nor the preview tables' DBISAM store.
        EXPECT_EQ(types.join(QLatin1Char(',')),
                  QStringLiteral("Grouped test,MS Access 2000,MS Access 2003,MS Access 2007,MS Access 97,Oracle 9i"));
        EXPECT_EQ(form.Frame()->cbDatabaseType()->currentText(), QStringLiteral("Oracle 9i"));
        EXPECT_FALSE(form.Frame()->ShowStoredConnections());
        EXPECT_FALSE(form.Frame()->InfoLabel()->isVisible());
        EXPECT_TRUE(form.Frame()->bTestConnection()->isVisible());
        EXPECT_EQ(form.Frame()->DatabaseID(), "oracle9");
        EXPECT_TRUE(Edit(form, "HOST")->isVisible());
        EXPECT_FALSE(Edit(form, "TNSNAME")->isVisible());
        Edit(form, "HOST")->setText(QStringLiteral("dbhost"));
        Edit(form, "DATABASENAME")->setText(QStringLiteral("EMU"));
        Edit(form, "USERNAME")->setText(QStringLiteral("scott"));
        Edit(form, "PASSWORD")->setText(QStringLiteral("tiger"));
        form.Frame()->bTestConnection()->click();
        EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:Connected successfully."));
        EXPECT_EQ(ProgressForm()->Label1()->text(),
                  QStringLiteral("Testing connection to scott@EMU on dbhost:1521:EMU."));
        EXPECT_FALSE(ProgressForm()->isVisible());
        form.bOK()->click();
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(settings.AsText(), kDirectSettings);
}

TEST_F(SelectDatabase, OkWithoutAChangeAnswersFalseAndAFilterChangeTrue) {
    TVORSettingsList settings;
    settings.AddFromText(kDirectSettings);
    EXPECT_FALSE(Run(settings, [](TFormSelectDatabase& form) {
        EXPECT_EQ(Edit(form, "DATABASENAME")->text(), QStringLiteral("EMU"));
        form.bOK()->click();
    }));
    EXPECT_EQ(settings.AsText(), kDirectSettings);

    EXPECT_TRUE(Run(settings, [](TFormSelectDatabase& form) {
        form.PageControl()->setCurrentIndex(1);
        form.cbIncludeFilter()->setEditText(QStringLiteral("SCOTT.*"));
        form.bOK()->click();
    }));
    EXPECT_EQ(settings.GetValue("INCLUDEFILTER"), "SCOTT.*");
    EXPECT_EQ(settings.GetValue("HOST"), "dbhost");
}

// A project saved with a connection through a TNS alias opens with the alias shown and the direct
// parameters hidden, and OK gives back exactly what was saved.
TEST_F(SelectDatabase, ATnsNameConnectionReopensUnchanged) {
    TVORSettingsList settings;
    settings.AddFromText(kTnsSettings);
    EXPECT_FALSE(Run(settings, [&](TFormSelectDatabase& form) {
        EXPECT_EQ(qobject_cast<QComboBox*>(form.Frame()->ParamControl("CONNECTIONTYPE"))->currentText(),
                  QStringLiteral("Tns name"));
        EXPECT_TRUE(Edit(form, "TNSNAME")->isVisible());
        EXPECT_EQ(Edit(form, "TNSNAME")->text(), QStringLiteral("SALES_TNS"));
        EXPECT_FALSE(Edit(form, "HOST")->isVisible());
        EXPECT_EQ(form.cbExcludeFilter()->currentText(), QStringLiteral("ORDERS_OLD"));
        form.Frame()->bTestConnection()->click();
        EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:Connected successfully."));
        form.bOK()->click();
    }));
    EXPECT_EQ(settings.AsText(), kTnsSettings);

    // Switching to a direct connection writes the direct parameters and drops the alias.
    EXPECT_TRUE(Run(settings, [](TFormSelectDatabase& form) {
        Choose(qobject_cast<QComboBox*>(form.Frame()->ParamControl("CONNECTIONTYPE")), "Direct");
        Edit(form, "HOST")->setText(QStringLiteral("dbhost"));
        Edit(form, "DATABASENAME")->setText(QStringLiteral("EMU"));
        form.bOK()->click();
    }));
    EXPECT_LT(settings.IndexOf("TNSNAME"), 0);
    EXPECT_EQ(settings.GetValue("HOST"), "dbhost");
}

TEST_F(SelectDatabase, ARefusedConnectionShowsTheServersMessageAndTheDialogStays) {
    TVORSettingsList settings;
    settings.AddFromText(kDirectSettings);
    settings.SetValue("PASSWORD", "wrong");
    EXPECT_FALSE(Run(settings, [&](TFormSelectDatabase& form) {
        form.Frame()->bTestConnection()->click();
        const QString message = services.Calls.back();
        EXPECT_TRUE(message.startsWith(QLatin1String("dialog:ORA-01017"))) << message.toStdString();
        EXPECT_EQ(services.LastKind, 3);
        EXPECT_FALSE(ProgressForm()->isVisible());
        EXPECT_TRUE(form.isVisible());

        // OK checks the shown parameters and keeps the dialog open.
        Edit(form, "DATABASENAME")->clear();
        form.bOK()->click();
        EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:Database name is required."));
        EXPECT_TRUE(form.isVisible());
        form.bCancel()->click();
    }));
    EXPECT_EQ(settings.GetValue("PASSWORD"), "wrong");
    EXPECT_EQ(settings.GetValue("DATABASENAME"), "EMU");
}

TEST_F(SelectDatabase, ASavedDatabaseWhoseDefinitionIsGone) {
    TVORSettingsList settings;
    settings.AddFromText("DATABASEFILE=/srv/old.xyz;DBID=removed");
    EXPECT_FALSE(Run(settings, [&](TFormSelectDatabase& form) {
        EXPECT_NE(services.Calls.back().indexOf(QLatin1String("\"removed.def\" not found")), -1);
        EXPECT_EQ(form.Frame()->cbDatabaseType()->currentIndex(), -1);
        form.bOK()->click();
        EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:Database type is required."));
        Choose(form.Frame()->cbDatabaseType(), "MS Access 2000");
        EXPECT_EQ(form.Frame()->DatabaseID(), "msaccess2000");
        form.bCancel()->click();
    }));
    EXPECT_EQ(settings.GetValue("DBID"), "removed");
}

// Tab runs through the page's controls (those of another DBMS too once it is chosen), then OK,
// Cancel and Help.
TEST_F(SelectDatabase, TabRunsThroughTheParametersThenTheButtons) {
    TVORSettingsList settings;
    settings.AddFromText(kDirectSettings);
    Run(settings, [](TFormSelectDatabase& form) {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        QComboBox* types = form.Frame()->cbDatabaseType();
        EXPECT_EQ(fwtest::TabWalk(types), "CONNECTIONTYPE HOST PORT DATABASENAME USERNAME PASSWORD SCHEMANAME "
                                          "bTestConnection bOK bCancel bHelp PageControl");
        Choose(types, "MS Access 2000");
        EXPECT_EQ(fwtest::TabWalk(types),
                  "DATABASEFILE USERNAME PASSWORD bTestConnection bOK bCancel bHelp PageControl");
    });
}
