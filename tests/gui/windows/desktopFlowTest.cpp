// The desktop program from start to a saved project, as a user goes through it on the sample schema
// in the emulated Oracle server (a BLOB column among its columns): a new project, its database and tables, rows and a fill type
// changed in the panes, the preview, the settings checked, data generated into the database and
// into a SQL file, the project saved, closed and opened again from the recent files, and the saved
// project run by the console program.
#include "support/mainWindowOnSample.h"

#include "console/fwProgramSupport.h"
#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "core/text/zMiscUtils.h"
#include "gui/controls/framLoadDatabase.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/controls/zExDBGrid.h"
#include "gui/controls/zFWGrid.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/dialogs/frmSelectDatabase.h"
#include "gui/dialogs/frmSelectTables.h"
#include "gui/framework/zMenuUtils.h"
#include "gui/windows/frmGenerateDataProgress.h"
#include "gui/windows/frmGenerateSQL.h"
#include "gui/windows/frmGenerateTestData.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace fw;
using fwtest::TSampleDatabase;
using fwtest::WhenFormShows;

namespace {

class DesktopFlow : public fwtest::MainWindowWithData {
protected:
    static TFWAttributeGenerator* Generator(TFormFWProject& window, const char* table, const char* column) {
        TVOREntity* t = window.GetProject()->DataDictionary->FindEntity(std::string("SAMPLE.") + table);
        TVORNamedObject* c = t ? t->Attributes.FindByName(column) : nullptr;
        return c ? dynamic_cast<TFWAttributeGenerator*>(c->Data) : nullptr;
    }
    // The values of a column of the preview grid.
    static std::vector<std::string> PreviewValues(TFormFWProject& window, const std::string& field) {
        std::vector<std::string> values;
        TDataGridModel* m = window.PreviewGrid()->DataModel();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->FieldName(c) == field)
                for (int r = 0; r < m->rowCount(); ++r)
                    values.push_back(m->Value(r, c).IsNull() ? std::string("~") : m->Value(r, c).AsString());
        return values;
    }
    static void ChooseFillType(TFormFWProject& window, TFWAttributeGenerator* generator, const QString& type) {
        ASSERT_TRUE(window.SelectObject(generator));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }, 60000));
        QComboBox* fillTypes = window.ColumnPaneList("fillmethodex");
        ASSERT_NE(fillTypes, nullptr);
        const int at = fillTypes->findText(type);
        ASSERT_GE(at, 0) << AnsiStr(type);
        fillTypes->setCurrentIndex(at);
        emit fillTypes->activated(at);
        ASSERT_EQ(generator->FillType, FillTypeIndex(AnsiStr(type)));
        // (the preview the change starts reads the column on its worker: the test changes it after)
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }, 60000));
    }
    // "CUSTOMERS 40|...", with the smallest and largest quantity of the order lines, and whether the
    // products' pictures (a BLOB column on its defaults) came from the files of the folder "blobs/"
    // beside the program: some pictures, each as long as one of those files (a NULL of the NULL fill
    // factor is an empty BLOB in the database, a NULL in a SQL file: no picture either way).
    static std::string Counts() {
        std::string sizes;
        for (const DirEntry& e : ListDirectory(GetAppFolder() + "blobs/", "*.*"))
            if (!e.isDirectory) sizes += (sizes.empty() ? "" : ",") + IntToStr(FileSize(GetAppFolder() + "blobs/" + e.name));
        const std::string picture = "FROM PRODUCTS WHERE PICTURE IS NOT NULL AND LENGTH(PICTURE) > 0";
        const std::string pictures = TSampleDatabase::Scalar("SELECT COUNT(*) AS V " + picture);
        const std::string others = TSampleDatabase::Scalar("SELECT COUNT(*) AS V " + picture +
                                                           " AND LENGTH(PICTURE) NOT IN (" +
                                                           (sizes.empty() ? std::string("-1") : sizes) + ")");
        return TSampleDatabase::Counts() + "QUANTITY " +
               TSampleDatabase::Scalar("SELECT MIN(QUANTITY) || '..' || MAX(QUANTITY) AS V FROM ORDER_LINES") +
               "|PICTURES " + (pictures != "0" && others == "0" ? "from blobs/" : pictures + " with " + others + " others");
    }
};

} // namespace

TEST_F(DesktopFlow, FromANewProjectToTheSavedProjectRunByTheConsoleProgram) {
    const std::string projectFile = folder + "shop.fwp";
    const std::string sqlFile = folder + "shop.sql";
    form = std::make_unique<TFormMain>();

    // Started: the welcome dialog's "new project", then the database and the tables.
    fwtest::TWelcomeAnswer welcome([](TFormSTDWelcome* w) { w->accept(); });
    WhenFormShows<TFormSelectDatabase>([](TFormSelectDatabase* dialog) {
        TVORSettingsList params;
        TSampleDatabase::Params(params);
        params.SetValue("DBID", "oracle9");
        params.SetValue("SCHEMANAME", "SAMPLE");
        dialog->Frame()->LoadParams(params);
        dialog->bOK()->click();
    });
    QStringList offered;
    WhenFormShows<TFormSelectTables>([&](TFormSelectTables* dialog) {
        for (int i = 0; i < dialog->lb()->count(); ++i)
            offered << dialog->lb()->item(i)->text();
        dialog->bOK()->click();
    });
    fwtest::ShowAndStart(*form);
    ASSERT_EQ(welcome.Shown, 1);
    TFormFWProject* window = form->GetActiveFWProjectWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Grid()->GridModel()->TableCount() == 4; }, 60000));
    WaitIdle();
    EXPECT_EQ(offered.size(), 4);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled"));

    // Rows of a table in the table pane.
    TVOREntity* customers = window->GetProject()->DataDictionary->FindEntity("SAMPLE.CUSTOMERS");
    ASSERT_TRUE(window->SelectObject(customers));
    WaitIdle();
    auto* rows = qobject_cast<QSpinBox*>(window->TablePane()->GetItemControl("ep_RowsToGenerate"));
    ASSERT_NE(rows, nullptr);
    rows->setValue(40);
    window->TablePane()->CommitValue(rows);

    // Fill types chosen in the column pane where the schema's checks allow only some values.
    const struct {
        const char* table;
        const char* column;
        const char* items;
    } lists[] = {{"PRODUCTS", "CATEGORY", "Books\r\nGames\r\nTools"}, {"ORDERS", "STATUS", "NEW\r\nPAID"}};
    for (const auto& l : lists) {
        TFWAttributeGenerator* generator = Generator(*window, l.table, l.column);
        ASSERT_NE(generator, nullptr) << l.column;
        ChooseFillType(*window, generator, QStringLiteral("Value from list"));
        generator->SetPropertyValue("picklistitems", l.items);
    }
    // A column's fill type and range, and its preview.
    TFWAttributeGenerator* quantity = Generator(*window, "ORDER_LINES", "QUANTITY");
    ChooseFillType(*window, quantity, QStringLiteral("Random integer"));
    auto* from = qobject_cast<QSpinBox*>(window->ColumnPane()->GetItemControl("intrangefrom"));
    auto* to = qobject_cast<QSpinBox*>(window->ColumnPane()->GetItemControl("intrangeto"));
    ASSERT_TRUE(from && to);
    from->setValue(5);
    window->ColumnPane()->CommitValue(from);
    WaitIdle();
    to->setValue(7);
    window->ColumnPane()->CommitValue(to);
    WaitIdle();
    quantity->NullFillFactor = 0;
    window->RegeneratePreviewButton()->click();
    WaitIdle();
    const std::vector<std::string> previewed = PreviewValues(*window, "QUANTITY");
    ASSERT_FALSE(previewed.empty());
    for (const std::string& v : previewed)
        EXPECT_TRUE(v == "5" || v == "6" || v == "7") << v;

    // A run whose rows keep failing gives up soon.
    window->GetProject()->Settings->SetValue("TIMEOUTSECONDS", "15");
    // Settings checked, then generated into the database.
    Run("mnuChecksettings");
    EXPECT_EQ(window->lbMessages()->count(), 0);
    WhenFormShows<TFormGenerateTestData>([](TFormGenerateTestData* d) { d->bOK()->click(); });
    services.DialogAnswers = {mrYes};
    std::string inserted;
    {
        fwtest::TCloseProgressWhenDone progress;
        Run("mnuInsertdataintothedatabase");
        EXPECT_TRUE(progress.Log.contains(QStringLiteral("Finished data generation without user interruption.")))
            << AnsiStr(progress.Log.join(QLatin1Char('\n')));
    }
    inserted = Counts();
    EXPECT_EQ(inserted.substr(0, 13), "CUSTOMERS 40|");
    EXPECT_NE(inserted.find("QUANTITY 5..7"), std::string::npos) << inserted;
    EXPECT_NE(inserted.find("PICTURES from blobs/"), std::string::npos) << inserted;

    // The database now holds those rows: a file that keeps them would repeat the keys numbered from
    // 1, which the check tells for each such table; the file empties the tables first.
    Run("mnuChecksettings");
    ASSERT_EQ(window->lbMessages()->count(), 3);
    for (int i = 0; i < window->lbMessages()->count(); ++i)
        EXPECT_TRUE(window->lbMessages()->item(i)->text().contains(QStringLiteral("Seed value (1) is not larger than")))
            << AnsiStr(window->lbMessages()->item(i)->text());
    {
        TVORNamedObjectsList tables;
        window->GetProject()->GetVisibleTables(tables);
        for (TVORNamedObject* table : tables) TFWProject::SetEmptied(static_cast<TVOREntity*>(table), true);
    }
    Run("mnuChecksettings");
    EXPECT_EQ(window->lbMessages()->count(), 0);

    // Into a SQL file, loaded into a fresh database: the same rows.
    WhenFormShows<TFormGenerateTestData>([](TFormGenerateTestData* d) { d->bOK()->click(); });
    WhenFormShows<TFormGenerateSQL>([&](TFormGenerateSQL* d) {
        d->rbSingleFile()->click();
        d->eFile()->setText(QStr(sqlFile));
        d->bOK()->click();
    });
    services.DialogAnswers = {mrNo}; // do not open the file
    {
        fwtest::TCloseProgressWhenDone progress;
        Run("mnuadddatatoSQLfile");
    }
    ASSERT_TRUE(FileExists(sqlFile));
    {
        TSampleDatabase fresh;
        fresh.RunScriptFile(sqlFile);
        EXPECT_EQ(Counts(), inserted);
    }

    // Saved, closed, and opened again from the recent files.
    services.FileAnswers = {QStr(projectFile)};
    Run("mnuSave");
    ASSERT_TRUE(FileExists(projectFile));
    EXPECT_EQ(AnsiStr(window->windowTitle()), projectFile);
    services.DialogAnswers = {mrNo}; // nothing more to save
    Run("mnuClose");
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ProjectWindows().isEmpty(); }, 5000));
    ASSERT_FALSE(form->RecentFiles->Entries().isEmpty());
    form->RecentFiles->Entries().first()->trigger();
    WaitIdle();
    window = form->GetActiveFWProjectWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(QStr(window->GetProject()->FileName), QStr(projectFile));
    EXPECT_EQ(window->GetProject()->DataDictionary->FindEntity("SAMPLE.CUSTOMERS")->ExtendedProperties.GetValue(
                  "ep_RowsToGenerate"),
              "40");
    TFWAttributeGenerator* reopened = Generator(*window, "ORDER_LINES", "QUANTITY");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->FillType, fillRandomInteger);
    EXPECT_EQ(reopened->IntRangeTo, 7);
    for (TFormProject* w : form->ProjectWindows())
        w->SkipCloseQuery = true;
    form.reset();

    // The saved project run by the console program into another fresh database.
    TSampleDatabase other;
    fwtest::EnvGuard folderEnv("FW_ORACLE_FOLDER", other.Folder);
    fwtest::EnvGuard databaseEnv("FW_ORACLE_DATABASE", other.Folder + "emulated.db");
    const fwtest::ProgramResult run = fwtest::RunFw({"-file", projectFile});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Counts(), inserted);
}
