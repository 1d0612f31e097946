// Every framework window at the normal font and at 16 points, as a user with a large desktop font
// sees it: each text shows whole (buttons, labels, edits, headers), no control sticks out of its
// window, none stands on another.
#include "support/applicationFont.h"
#include "support/clipCheck.h"
#include "support/scriptedServices.h"

#include "core/model/zNamedObject.h"
#include "core/text/zGlobals.h"
#include "db/zStoredDBConnection.h"
#include "gui/controls/framLoadDatabase.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/controls/zSettingsListInspector.h"
#include "gui/dialogs/frmCheckForUpdates.h"
#include "gui/dialogs/frmManageDBConnections.h"
#include "gui/dialogs/frmPickList.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/frmSelectDatabase.h"
#include "gui/dialogs/frmSelectQueryColumn.h"
#include "gui/dialogs/frmSelectTables.h"
#include "gui/dialogs/frmSTDAbout.h"
#include "gui/dialogs/frmSTDSplash.h"
#include "gui/dialogs/frmSTDWelcome.h"
#include "gui/dialogs/zProgress.h"
#include "gui/dialogs/zUpdateCheck.h"
#include "gui/framework/frmDialog.h"
#include "gui/framework/frmSTDDialog.h"
#include "gui/framework/zApplication.h"
#include "support/testSupport.h"

#include "core/definitions/zDatabaseSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace fw;

namespace {

// An object whose properties are kept by name, for the properties editor.
class TNamedValues : public TVORNamedObject {
public:
    explicit TNamedValues(TObject* owner) : TVORNamedObject(owner) {}
    std::string GetPropertyValue(const std::string& name) override {
        const std::string v = TVORNamedObject::GetPropertyValue(name);
        return values_.IndexOf(name) >= 0 ? values_.GetValue(name) : v;
    }
    void SetPropertyValue(const std::string& name, const std::string& value) override {
        TVORNamedObject::SetPropertyValue(name, value);
        values_.SetValue(name, value);
    }

private:
    TVORSettingsList values_;
};

class LargeFont : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        font_.emplace(GetParam());
        // The main window opens at the application's font, as the program's does.
        main_ = std::make_unique<QMainWindow>();
        main_->resize(900, 700);
        main_->show();
        SetMainForm(main_.get());
        SetDefinitionsFolder(fwtest::Fixture("../../definitions/"));
        InitUserDataFolder();
    }
    void TearDown() override {
        FreeProgressForm();
        SetMainForm(nullptr);
        main_.reset();
        SetDefinitionsFolder(std::string());
        font_.reset();
    }
    // Shows the window as the user opens it and lists what does not show whole.
    static std::string Clipped(QWidget* window) {
        window->show();
        QTest::qWait(20);
        std::string found = fwtest::ClippedControls(window);
        window->hide();
        return found;
    }

    std::optional<fwtest::ApplicationFontSize> font_;
    std::unique_ptr<QMainWindow> main_;
    fwtest::TScriptedServices services_;
    fwtest::TServicesScope scope_{services_};
};

} // namespace

TEST_P(LargeFont, FrameworkWindowsShowTheirTextsWhole) {
    {
        TFormDialog message(main_.get(), 2, QStringLiteral("The project has been changed.\nSave the changes?"),
                            QStringLiteral("+&Yes,&No,&Cancel"), QStringLiteral("mbYes,mbNo,mbCancel"));
        EXPECT_EQ(Clipped(&message), "") << "message";
    }
    {
        TFormSTDSplash splash(main_.get(), QStringLiteral("6.1.0"), QStringLiteral("for Oracle"), QPixmap(), 150, 20);
        splash.Timer()->stop();
        EXPECT_EQ(Clipped(&splash), "") << "splash";
    }
    {
        TFormSTDAbout about(main_.get());
        EXPECT_EQ(Clipped(&about), "") << "about";
    }
    {
        TFormSTDWelcome welcome(main_.get());
        welcome.SetInfo(QStringLiteral("Welcome to Vorlent Fillwright."));
        welcome.rbNew()->setText(QStringLiteral("New Vorlent Fillwright project"));
        welcome.SetFiles({QStringLiteral("/home/user/projects/orders.fwp")});
        EXPECT_EQ(Clipped(&welcome), "") << "welcome";
    }
    {
        TFormPickList pick(main_.get(), QStringLiteral("dialogs"), {"SALES", "HR"});
        EXPECT_EQ(Clipped(&pick), "") << "pick list";
    }
    {
        TVORDBConnectionsList list;
        auto* profile = new TVORStoredDBConnection(&list);
        profile->ID = list.GetNextID();
        profile->SetName("Sales on the test server");
        profile->SetPropertyValue("DatabaseType", "Oracle 9i");
        list.Add(profile);
        TFormManageDBConnections manager(main_.get(), &list);
        EXPECT_EQ(Clipped(&manager), "") << "connection manager";
    }
    {
        QFile page(UpdatePageFile());
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<p>Version 6.2.0 is available.</p>");
        page.close();
        TFormCheckForUpdates updates(main_.get());
        EXPECT_EQ(Clipped(&updates), "") << "update check";
    }
    {
        ShowProgress(QStringLiteral("Checking for updates. Please wait..."), [] {});
        EXPECT_EQ(Clipped(ProgressForm()), "") << "busy box";
        HideProgress();
    }
}

// The windows that choose a project's database, its tables and a view's or query's column.
TEST_P(LargeFont, DatabaseWindowsShowTheirTextsWhole) {
    {
        TVORSettingsList settings;
        settings.AddFromText("CONNECTIONTYPE=Direct;HOST=dbhost;DATABASENAME=EMU;USERNAME=scott;DBID=oracle9");
        TFormSelectDatabase form(main_.get(), &settings);
        EXPECT_EQ(Clipped(&form), "") << "select database, direct";
        form.show();
        auto* type = qobject_cast<QComboBox*>(form.Frame()->ParamControl("CONNECTIONTYPE"));
        ASSERT_NE(type, nullptr);
        type->setCurrentIndex(type->findText(QStringLiteral("Tns name")));
        emit type->activated(type->currentIndex());
        EXPECT_EQ(Clipped(&form), "") << "select database, TNS name";
        form.PageControl()->setCurrentIndex(1);
        EXPECT_EQ(Clipped(&form), "") << "select database, filters";
    }
    {
        TFormSelectTables form(main_.get(), {"CUSTOMERS", "ORDERS", "ORDER_LINES", "PRODUCT_GROUPS_OF_SUPPLIERS"},
                               {"ORDERS"});
        EXPECT_EQ(Clipped(&form), "") << "select tables";
    }
    {
        TFormSelectColumn form(main_.get());
        form.SetColumns(TStringList({"ID", "NAME", "CITY"}));
        EXPECT_EQ(Clipped(&form), "") << "select column";
    }
}

// The controls other windows are built of: labeled controls in a group box, the properties editor
// and the settings inspector.
TEST_P(LargeFont, ControlLibraryShowsItsTextsWhole) {
    {
        TFormSTDDialog form(main_.get());
        form.setObjectName(QStringLiteral("FormExampleSettings"));
        auto* layout = new QVBoxLayout(form.pMain());
        auto* box = new QGroupBox(QStringLiteral("Output"), form.pMain());
        auto* name = new TVORLabeledEdit(box);
        name->SetLabelText(QStringLiteral("&Name:"));
        auto* rows = new TVORLabeledIntegerEdit(box);
        rows->SetLabelText(QStringLiteral("&Transaction size:"));
        auto* format = new TVORLabeledComboBox(box);
        format->SetLabelText(QStringLiteral("&Date format:"));
        format->addItems({QStringLiteral("YYYY-MM-DD")});
        auto* file = new TVORLabeledFilePicker(box);
        file->SetLabelText(QStringLiteral("&SQL file:"));
        auto* check = new QCheckBox(QStringLiteral("&Empty tables first"), box);
        check->adjustSize();
        ArrangeGroupBox(box, 440, 130, 30);
        layout->addWidget(box);
        EXPECT_EQ(Clipped(&form), "") << "labeled controls";
    }
    {
        TFormSTDDialog form(main_.get());
        form.setObjectName(QStringLiteral("FormExampleColumn"));
        auto* layout = new QVBoxLayout(form.pMain());
        auto* editor = new TPropertiesEditor(form.pMain());
        editor->Adding = true;
        editor->AddItem(1, 1, "", pkEdit, "ObjectName", "Name");
        editor->AddItem(1, 2, "Date,Whole number,Text", pkList, "FillType", "Fill type");
        editor->AddItem(1, 3, "", pkDate, "MinDate", "From");
        editor->AddItem(1, 3, "", pkDate, "MaxDate", "To");
        editor->AddItem(1, 4, "", pkSpin, "NullFactor", "NULL fill factor");
        editor->AddItem(1, 5, "", pkButtonEdit, "Generator", "Named generator");
        editor->AddItem(1, 6, "", pkCheckBox, "Unique", "Unique values");
        editor->Adding = false;
        TNamedValues column(nullptr);
        column.SetPropertyValue("ObjectName", "ORDER_DATE");
        column.SetPropertyValue("FillType", "Date");
        column.SetPropertyValue("NullFactor", "5");
        editor->SetObject(&column);
        layout->addWidget(editor);
        form.resize(450, 300);
        EXPECT_EQ(Clipped(&form), "") << "properties editor";
    }
    {
        TVORSettingsListInspector inspector;
        inspector.SetSplitter(100);
        inspector.AddSetting("Output", "", bkNone, "", bsNone, esNone, "");
        inspector.AddSetting("Transaction size", "transactionsize", bkNone, "", bsUpDown, esText, "500");
        inspector.AddSetting("Empty tables first", "emptytablesfirst", bkNone, "", bsNone, esCheckBox, "1");
        inspector.Rebuild();
        inspector.resize(400, 300);
        inspector.show();
        QTest::qWait(20);
        // The caption column holds each caption beside its indentation, with the cell's margins.
        const QFontMetrics metrics(inspector.font());
        const int margin = inspector.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &inspector) + 1;
        for (const char* caption : {"Transaction size", "Empty tables first"}) {
            const QTreeWidgetItem* item = inspector.FindItem(QString::fromLatin1(caption).toLower().remove(QLatin1Char(' ')));
            ASSERT_NE(item, nullptr) << caption;
            const int room = inspector.columnWidth(0) - inspector.visualItemRect(item).x() - 2 * margin;
            EXPECT_GE(room, metrics.horizontalAdvance(QString::fromLatin1(caption))) << caption;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, LargeFont, ::testing::Values(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Points" + std::to_string(info.param) : std::string("Normal");
                         });
