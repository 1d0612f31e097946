// The settings dialogs of the product: project settings (the checks of its numbers, the scripts),
// application settings (the user's predefined expressions and the data directory), the order dialog
// and the selection dialog.
#include "support/applicationFont.h"
#include "support/clipCheck.h"
#include "support/scriptedServices.h"

#include "core/text/zGlobals.h"
#include "core/text/zSettingsList.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zCodePanel.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/controls/zOrderBox.h"
#include "gui/controls/zSettingsListInspector.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/windows/frmOptions.h"
#include "gui/windows/frmOrderItems.h"
#include "gui/windows/frmProjectSettings.h"
#include "gui/windows/frmSelectAndFilterObjects.h"
#include "platform/rtl/rtlFiles.h"
#include "support/testSupport.h"

#include <QDir>
#include <QAbstractSpinBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

using namespace fw;

namespace {

class SettingsDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        main_.resize(900, 700);
        main_.show();
        SetMainForm(&main_);
    }
    void TearDown() override { SetMainForm(nullptr); }
    bool Shown(const QString& message) const {
        return std::find(services_.Calls.begin(), services_.Calls.end(),
                         QStringLiteral("dialog:") + message) != services_.Calls.end();
    }

    QMainWindow main_;
    fwtest::TScriptedServices services_;
    fwtest::TServicesScope scope_{services_};
};

} // namespace

// A value that is not a whole number in its range is refused with the setting's message and the
// dialog stays open with nothing stored; an accepted value is stored as the number it is.
TEST_F(SettingsDialogs, ProjectSettingsCheckEachNumber) {
    const struct {
        const char* key;
        const char* text;
        const char* message; // empty: accepted
        const char* stored;
    } cases[] = {
        {"TIMEOUTSECONDS", "", "Time out after X seconds is required.", ""},
        {"TIMEOUTSECONDS", "abc", "Time out after X seconds must be 1 or more than 1.", ""},
        {"TIMEOUTSECONDS", "0", "Time out after X seconds must be 1 or more than 1.", ""},
        {"NULLFILLFACTOR", "101", "Default NULL fill factor must be a value between 0 and 100.", ""},
        {"NULLFILLFACTOR", "abc", "Default NULL fill factor must be a value between 0 and 100.", ""},
        {"NULLFILLFACTOR", "-1", "Default NULL fill factor must be a value between 0 and 100.", ""},
        {"NULLFILLFACTOR", " 25 ", "", "25"},
        {"ROWSTOGENERATE", "0", "Default number of rows to generate must be 1 or more than 1.", ""},
        {"ROWSTOGENERATE", "1e3", "Default number of rows to generate must be 1 or more than 1.", ""},
        {"RECORDSPERTRANSACTION", "-1", "Records per transaction must be greater than 0.", ""},
        {"RECORDSPERTRANSACTION", "0", "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " \"" + c.text + "\"");
        services_.Calls.clear();
        TFWProject project;
        const std::string before = project.Settings->GetValue(c.key);
        TFormProjectSettings form(&main_, project.Settings.get());
        form.show();
        form.Inspector()->SetSettingValue(QStr(c.key), QStr(c.text));
        QTest::mouseClick(form.bOK(), Qt::LeftButton);
        if (*c.message) {
            EXPECT_TRUE(Shown(QStr(c.message)));
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(project.Settings->GetValue(c.key), before);
            QTest::mouseClick(form.bCancel(), Qt::LeftButton);
        } else {
            EXPECT_TRUE(services_.Calls.empty());
            EXPECT_EQ(form.result(), mrOk);
            EXPECT_EQ(project.Settings->GetValue(c.key), c.stored);
        }
    }
}

TEST_F(SettingsDialogs, ProjectSettingsEditTheRowsAndScripts) {
    TFWProject project;
    project.Settings->SetValue("PREGENERATIONSCRIPT", "DELETE FROM AUDITS;");
    TFormProjectSettings form(&main_, project.Settings.get());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Project settings"));
    EXPECT_FALSE(form.bHelp()->isVisible());
    EXPECT_EQ(form.findChild<QTabWidget*>("PageControl")->currentWidget()->objectName(),
              QStringLiteral("tsGeneral"));
    QStringList captions;
    for (const TSettingRow& row : form.Inspector()->Rows())
        captions << row.Caption + QLatin1Char('=') + row.Value;
    EXPECT_EQ(captions, (QStringList{"Defaults=", "Default NULL fill factor=20",
                                     "Default number of rows to generate=1000",
                                     "Date & time formats=", "Date format=", "Time format=",
                                     "Data generation=", "Records per transaction (0 for auto-commit)=0",
                                     "Disable triggers=Yes", "Time out after X seconds=300"}));
    EXPECT_EQ(form.PreScript()->GetText(), QStringLiteral("DELETE FROM AUDITS;"));
    // the list rows take only their own items
    EXPECT_EQ(fwtest::ErrorOf([&] { form.Inspector()->SetSettingValue("DATEFORMAT", "DD/MM"); }),
              "Invalid value.");
    form.Inspector()->SetSettingValue("DATEFORMAT", "DD.MM.YYYY");
    form.Inspector()->SetSettingValue("DISABLETRIGGERS", "True");
    form.PostScript()->SetText(QStringLiteral("COMMIT;"));
    QTest::mouseClick(form.bOK(), Qt::LeftButton);
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_EQ(project.Settings->GetValue("DATEFORMAT"), "DD.MM.YYYY");
    EXPECT_EQ(project.Settings->GetValue("DISABLETRIGGERS"), "1");
    EXPECT_EQ(project.Settings->GetValue("POSTGENERATIONSCRIPT"), "COMMIT;");

    // Cancel stores nothing
    TFormProjectSettings again(&main_, project.Settings.get());
    again.show();
    again.Inspector()->SetSettingValue("ROWSTOGENERATE", "5");
    QTest::mouseClick(again.bCancel(), Qt::LeftButton);
    EXPECT_EQ(project.Settings->GetValue("ROWSTOGENERATE"), "1000");
}

// The user's expressions live in one file of the per-user folder: the dialog shows the shipped list
// until there is one, saves there only, and shows the saved list the next time.
TEST_F(SettingsDialogs, ApplicationSettingsKeepOneExpressionsFileAndTheDataDirectory) {
    InitUserDataFolder();
    const std::string dataDir = fwtest::MakeTempDir("data");
    DataDirectory = dataDir;
    DeleteFile(UserPredefinedExpressionsFile());
    QStringList shipped;
    for (const std::string& line : LoadPredefinedExpressions())
        shipped << QStr(line);
    {
        TFormOptions form(&main_);
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Application settings"));
        EXPECT_EQ(form.PageControl()->currentIndex(), 0);
        EXPECT_EQ(form.memPredefinedExpressions()->toPlainText(), shipped.join(QLatin1Char('\n')));
        EXPECT_EQ(form.eDataDirectory()->text(), QStr(dataDir));
        // an empty folder is refused
        form.eDataDirectory()->setText(QStringLiteral("  "));
        QTest::mouseClick(form.bOK(), Qt::LeftButton);
        EXPECT_TRUE(Shown(QStringLiteral("Data directory may not be empty.")));
        EXPECT_TRUE(form.isVisible());
        // a folder that does not exist is made only on the user's word
        form.eDataDirectory()->setText(QStr(dataDir) + QStringLiteral("values"));
        form.memPredefinedExpressions()->setPlainText(QStringLiteral("N(5)\n\n[ID-]N(8)"));
        services_.DialogAnswers = {mrNo};
        QTest::mouseClick(form.bOK(), Qt::LeftButton);
        EXPECT_TRUE(Shown(QStr("Directory \"" + dataDir + "values\" does not exist. Create this directory now?")));
        EXPECT_TRUE(Shown(QStr("Data directory \"" + dataDir + "values\" does not exist.")));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(DataDirectory, dataDir);
        services_.DialogAnswers = {mrYes};
        QTest::mouseClick(form.bOK(), Qt::LeftButton);
        EXPECT_EQ(form.result(), mrOk);
    }
    EXPECT_TRUE(DirectoryExists(dataDir + "values"));
    EXPECT_EQ(DataDirectory, dataDir + "values/");
    EXPECT_EQ(fwtest::ReadFile(UserPredefinedExpressionsFile()), "N(5)\r\n[ID-]N(8)\r\n");
    // no second copy under another spelling, none in the data directory
    QStringList copies;
    for (const std::string& root : {GetUserFolderPath(), dataDir}) {
        QDirIterator it(QStr(root), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (QFileInfo(it.next()).fileName().compare(QStringLiteral("predefinedexpressions.txt"),
                                                        Qt::CaseInsensitive) == 0)
                copies << it.filePath();
    }
    EXPECT_EQ(copies, QStringList{QStr(UserPredefinedExpressionsFile())});
    TFormOptions again(&main_);
    again.show();
    EXPECT_EQ(again.memPredefinedExpressions()->toPlainText(), QStringLiteral("N(5)\n[ID-]N(8)"));
    again.hide();
    DataDirectory.clear();
}

TEST_F(SettingsDialogs, OrderItemsMovesTablesAndRefillsTheLogicalOrder) {
    const QStringList logical{"SAMPLE.CUSTOMERS", "SAMPLE.PRODUCTS", "SAMPLE.ORDERS", "SAMPLE.ORDER_LINES"};
    QStringList names{"SAMPLE.PRODUCTS", "SAMPLE.CUSTOMERS", "SAMPLE.ORDERS", "SAMPLE.ORDER_LINES"};
    int refills = 0;
    const TOrderItemsCallback logicalOrder = [&](TVOROrderBox* box) {
        ++refills;
        box->SetItems(logical);
    };
    // the last table moved up twice, then OK
    fwtest::WhenModalShows([](QWidget* w) {
        auto* form = qobject_cast<TFormOrderItems*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Change processing order of tables"));
        EXPECT_TRUE(form->lInfo()->isVisible());
        EXPECT_TRUE(form->bAdditional()->isVisible());
        EXPECT_EQ(form->bAdditional()->text(), QStringLiteral("Logical order"));
        EXPECT_GE(form->bAdditional()->width(),
                  std::max(75, form->bAdditional()->fontMetrics().horizontalAdvance("Logical order") + 16));
        QListWidget* list = form->OrderBox()->List();
        list->item(3)->setSelected(true);
        QTest::mouseClick(form->OrderBox()->UpButton(), Qt::LeftButton);
        QTest::mouseClick(form->OrderBox()->UpButton(), Qt::LeftButton);
        QTest::mouseClick(form->bOK(), Qt::LeftButton);
    });
    ASSERT_TRUE(OrderItems(QStringLiteral("Change processing order of tables"),
                           QStringLiteral("The order of filling."), logicalOrder, names,
                           QStringLiteral("Logical order")));
    EXPECT_EQ(names,
              (QStringList{"SAMPLE.PRODUCTS", "SAMPLE.ORDER_LINES", "SAMPLE.CUSTOMERS", "SAMPLE.ORDERS"}));

    // the extra button refills the box; Cancel keeps the list as it was
    fwtest::WhenModalShows([](QWidget* w) {
        auto* form = qobject_cast<TFormOrderItems*>(w);
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->bAdditional(), Qt::LeftButton);
        EXPECT_EQ(form->OrderBox()->Items().first(), QStringLiteral("SAMPLE.CUSTOMERS"));
        QTest::mouseClick(form->bCancel(), Qt::LeftButton);
    });
    EXPECT_FALSE(
        OrderItems(QStringLiteral("Order"), QString(), logicalOrder, names, QStringLiteral("Logical order")));
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(names,
              (QStringList{"SAMPLE.PRODUCTS", "SAMPLE.ORDER_LINES", "SAMPLE.CUSTOMERS", "SAMPLE.ORDERS"}));

    // without info text and extra caption neither the label nor the band shows
    fwtest::WhenModalShows([](QWidget* w) {
        auto* form = qobject_cast<TFormOrderItems*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->lInfo()->isVisible());
        EXPECT_FALSE(form->pBottom()->isVisible());
        QTest::mouseClick(form->bOK(), Qt::LeftButton);
    });
    EXPECT_TRUE(OrderItems(QStringLiteral("Order"), QString(), nullptr, names, QString()));
}

TEST_F(SettingsDialogs, SelectionReturnsTheTickedNamesThatShow) {
    QStringList names{"SAMPLE.ORDERS", "SAMPLE.CUSTOMERS"};
    const QStringList all{"SAMPLE.CUSTOMERS", "SAMPLE.ORDERS", "SAMPLE.ORDER_LINES", "SAMPLE.PRODUCTS"};
    TFormSelectAndFilterObjects form(
        &main_, &names, all,
        QStringLiteral("Check/uncheck tables that must be emptied before data will be inserted."),
        QStringLiteral("Empty tables"));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Empty tables"));
    EXPECT_EQ(form.lSelected()->text(), QStringLiteral("2 of 4 items selected."));
    EXPECT_EQ(form.cbFilter()->currentText(), QStringLiteral("[do not use a filter]"));
    // ORDER_LINES ticked, then the filter hides CUSTOMERS: it is not returned although ticked
    form.lbObjects()->item(2)->setCheckState(Qt::Checked);
    form.cbFilter()->setEditText(QStringLiteral("SAMPLE.ORDER*"));
    QTest::mouseClick(form.bFilter(), Qt::LeftButton);
    EXPECT_EQ(form.lbObjects()->count(), 2);
    EXPECT_EQ(form.lFilter()->text(), QStringLiteral("2 of 4 items excluded by filter."));
    QTest::mouseClick(form.bOK(), Qt::LeftButton);
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_EQ(names, (QStringList{"SAMPLE.ORDERS", "SAMPLE.ORDER_LINES"}));

    // "Deselect all" unticks every shown name
    TFormSelectAndFilterObjects none(&main_, &names, all, QString(), QStringLiteral("Empty tables"));
    none.show();
    EXPECT_FALSE(none.lInfo()->isVisible());
    QTest::mouseClick(none.bDeselectAll(), Qt::LeftButton);
    QTest::mouseClick(none.bOK(), Qt::LeftButton);
    EXPECT_TRUE(names.isEmpty());
}

class SettingsDialogsFont : public SettingsDialogs, public ::testing::WithParamInterface<int> {};

TEST_P(SettingsDialogsFont, TextsShowWholeAndTabEndsWithTheButtons) {
    const fwtest::ApplicationFontSize font(GetParam());
    {
        TFWProject project;
        TFormProjectSettings settings(&main_, project.Settings.get());
        settings.show();
        QTest::qWait(20);
        EXPECT_EQ(fwtest::ClippedControls(&settings), "") << "project settings";
        // the values have room beside the captions
        const QFontMetrics metrics(settings.Inspector()->font());
        EXPECT_GE(settings.Inspector()->viewport()->width() - settings.Inspector()->columnWidth(0),
                  metrics.horizontalAdvance(QStringLiteral("DD-MMM-YYYY")));
        EXPECT_EQ(fwtest::TabWalk(settings.findChild<QTabWidget*>("PageControl")), "Inspector bOK bCancel");
        // the in-place editor of a number shows the number whole
        QTreeWidgetItem* timeout = settings.Inspector()->FindItem(QStringLiteral("TIMEOUTSECONDS"));
        ASSERT_NE(timeout, nullptr);
        settings.Inspector()->setCurrentItem(timeout, 1);
        settings.Inspector()->editItem(timeout, 1);
        QTest::qWait(20);
        auto* editor = settings.Inspector()->findChild<QAbstractSpinBox*>(QStringLiteral("InspectorEditor"));
        ASSERT_NE(editor, nullptr);
        auto* text = editor->findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("300"));
        EXPECT_GE(editor->height(), editor->minimumSizeHint().height());
        EXPECT_GE(text->height(), text->fontMetrics().height());
        EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(QStringLiteral("300")));
        settings.hide();

        TFormOptions options(&main_);
        options.show();
        options.PageControl()->setCurrentIndex(1);
        QTest::qWait(20);
        EXPECT_EQ(fwtest::ClippedControls(&options), "") << "application settings";
        EXPECT_EQ(fwtest::TabWalk(options.PageControl()), "eDataDirectory bOK bCancel");
        options.hide();

        TFormOrderItems order(
            &main_, QStringLiteral("Change processing order of tables"),
            QStringLiteral("Here you can change the order in which the tables will be processed."),
            {"SAMPLE.CUSTOMERS", "SAMPLE.ORDERS"}, QStringLiteral("Logical order"), nullptr);
        order.show();
        QTest::qWait(20);
        EXPECT_EQ(fwtest::ClippedControls(&order), "") << "order";
        order.hide();

        QStringList names;
        TFormSelectAndFilterObjects select(&main_, &names, {"SAMPLE.CUSTOMERS", "SAMPLE.ORDERS"},
                                           QStringLiteral("Check/uncheck tables that must be emptied."),
                                           QStringLiteral("Empty tables"));
        select.show();
        QTest::qWait(20);
        EXPECT_EQ(fwtest::ClippedControls(&select), "") << "selection";
        select.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SettingsDialogsFont, ::testing::Values(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Points" + std::to_string(info.param)
                                               : std::string("Normal");
                         });
