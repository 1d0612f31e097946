// The project window's commands, run from the main window's menus on the sample shop project over
// the sample database: checking the settings, the tables to empty, the processing order, the
// automatic association of named generators, and generating into the database and into SQL.
#include "support/mainWindowOnSample.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "generator/project/zFWNamedGeneratorAssociations.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zGrid.h"
#include "gui/controls/zFWGrid.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/controls/zOrderBox.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/windows/frmAssociateNamedGenerators.h"
#include "gui/windows/frmGenerateDataProgress.h"
#include "gui/windows/frmGenerateSQL.h"
#include "gui/windows/frmGenerateTestData.h"
#include "gui/windows/frmOrderItems.h"
#include "gui/windows/frmSelectAndFilterObjects.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <algorithm>

using namespace fw;
using fwtest::MainWindowOnSample;
using fwtest::WhenFormShows;

namespace {

// Notes whether a modal window of the class shows while it lives, and closes it.
template <class T>
class TShowsNot {
public:
    TShowsNot() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible()) return;
            Shown = true;
            form->reject();
        });
        timer_.start();
    }
    bool Shown = false;

private:
    QTimer timer_;
};

class ProjectCommands : public MainWindowOnSample {
protected:
    TFWProject& Project() const { return *window->GetProject(); }
    TVOREntity* Table(const std::string& name) const {
        return Project().DataDictionary->FindEntity("SAMPLE." + name);
    }
    // "CUSTOMERS=Yes|ORDERS=No|..." over the four tables.
    std::string EmptyFlags() const {
        std::string text;
        for (const char* t : {"CUSTOMERS", "ORDERS", "ORDER_LINES", "PRODUCTS"})
            text += std::string(t) + "=" + (TFWProject::IsEmptied(Table(t)) ? "Yes" : "No") + "|";
        return text;
    }
    void SetEmptied(const char* table, bool emptied) {
        TFWProject::SetEmptied(Table(table), emptied);
    }
    std::string ProcessingOrder() const {
        TVORNamedObjectsList tables;
        Project().GetVisibleTablesInProcessingOrder(tables);
        std::string text;
        for (TVORNamedObject* t : tables)
            text += NonQuotedQualifiedNameOf(t) + "|";
        return text;
    }
    bool Asked(const QString& message) const {
        return std::find(services.Calls.begin(), services.Calls.end(), QStringLiteral("dialog:") + message) !=
               services.Calls.end();
    }
    std::string LastDialog() const {
        for (auto it = services.Calls.rbegin(); it != services.Calls.rend(); ++it)
            if (it->startsWith(QStringLiteral("dialog:"))) return AnsiStr(it->mid(7));
        return std::string();
    }
    QStringList MessageLines() const {
        QStringList lines;
        for (int i = 0; i < window->lbMessages()->count(); ++i)
            lines << window->lbMessages()->item(i)->text();
        return lines;
    }
    // Answers "Generate test data" with a full run.
    static void Go() {
        WhenFormShows<TFormGenerateTestData>([](TFormGenerateTestData* d) { d->bOK()->click(); });
    }
    // Answers "Generate SQL" with a single file or a folder.
    static void SqlOutput(bool singleFile, const QString& target) {
        WhenFormShows<TFormGenerateSQL>([singleFile, target](TFormGenerateSQL* d) {
            (singleFile ? d->rbSingleFile() : d->rbMultipleFiles())->click();
            if (singleFile)
                d->eFile()->setText(target);
            else
                d->eDirectory()->setText(target);
            d->bOK()->click();
        });
    }
    std::string Setting(const char* key) const { return Project().Settings->GetValue(key); }
    static const char* SampleCounts() { return "CUSTOMERS 50|PRODUCTS 20|ORDERS 100|ORDER_LINES 250|"; }
    static const char* NoRows() { return "CUSTOMERS 0|PRODUCTS 0|ORDERS 0|ORDER_LINES 0|"; }
};

} // namespace

// Without problems the panel stays closed and the old lines are gone; with problems it opens with
// one line per message, the newest on top.
TEST_F(ProjectCommands, CheckSettingsListsTheMessagesNewestFirst) {
    window->AddProjectMessage(2, nullptr, QStringLiteral("an old line"));
    Run("mnuChecksettings");
    EXPECT_TRUE(MessageLines().isEmpty());
    EXPECT_TRUE(window->lbMessages()->isHidden());
    EXPECT_TRUE(window->CheckSettings());

    Table("CUSTOMERS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "0");
    Table("ORDERS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "-3");
    // what validation reports, in its order
    QStringList logged;
    {
        TFWProject::TLogEvent saved = Project().OnLog;
        Project().OnLog = [&](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
            logged.prepend(ProjectMessageLine(level, obj, QStr(text)));
        };
        Project().ValidateProject();
        Project().OnLog = saved;
    }
    ASSERT_GE(logged.size(), 2);
    EXPECT_FALSE(window->CheckSettings());
    EXPECT_EQ(MessageLines(), logged);
    EXPECT_FALSE(window->lbMessages()->isHidden());
    // the project's log goes where it went before
    EXPECT_TRUE(Project().OnLog != nullptr);
}

// A formula still being edited when the check starts: its message stands once (the preview that the
// stored edit starts reports nothing into the list), and a different message stands beside it.
TEST_F(ProjectCommands, CheckSettingsListsEachMessageOnce) {
    TFWAttributeGenerator* price = Generator("PRODUCTS", "PRICE");
    ASSERT_NE(price, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(window->SelectObject(price));
    WaitIdle();
    QComboBox* fill = window->ColumnPaneList("fillmethodex");
    ASSERT_NE(fill, nullptr);
    fill->setCurrentIndex(fill->findText(QStringLiteral("Formula")));
    emit fill->activated(fill->currentIndex());
    WaitIdle();
    auto* formula = qobject_cast<QLineEdit*>(window->ColumnPane()->GetItemControl("formula"));
    ASSERT_NE(formula, nullptr);
    formula->setFocus();
    ASSERT_TRUE(formula->hasFocus());
    formula->setText(QStringLiteral("\"NOPE\" * 2")); // still being edited when the check starts
    Table("ORDERS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "0");
    Run("mnuChecksettings");
    EXPECT_EQ(price->Formula, "\"NOPE\" * 2");
    const QStringList lines = MessageLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size()) << AnsiStr(lines.join('\n'));
    EXPECT_EQ(lines.filter(QStringLiteral("PRODUCTS.PRICE")).size(), 1) << AnsiStr(lines.join('\n'));
    EXPECT_EQ(lines.filter(QStringLiteral("Number of rows to generate may not be zero")).size(), 1)
        << AnsiStr(lines.join('\n'));
}

// A warning stays listed with the panel open, and the run goes on; an error stops it.
TEST_F(ProjectCommands, OnlyErrorsStopARunWarningsStayListed) {
    TFWAttributeGenerator* city = Generator("CUSTOMERS", "CITY");
    ASSERT_NE(city, nullptr);
    city->FillType = fillValueFromList;
    city->PickListItems = "Berlin\r\n\r\nParis";
    EXPECT_TRUE(window->CheckSettings());
    const QStringList lines = MessageLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[Warning]"))) << AnsiStr(lines[0]);
    EXPECT_FALSE(window->lbMessages()->isHidden());

    TShowsNot<TFormGenerateTestData> dialog; // the run goes on to its options (cancelled there)
    Run("mnuInsertdataintothedatabase");
    EXPECT_TRUE(dialog.Shown);
    EXPECT_FALSE(Asked(QStringLiteral("Unable generate test data because errors where found in your settings. "
                                      "Please correct those errors first.")));
    EXPECT_EQ(MessageLines(), lines);

    Table("ORDERS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "0");
    EXPECT_FALSE(window->CheckSettings());
}

// The dialog ticks the tables marked to be emptied; on OK the shown tables take their ticks. A filter
// never ticks a table the user did not tick, and tables it hides keep their mark.
TEST_F(ProjectCommands, TablesToEmptyTakeOnlyWhatTheUserTicked) {
    const struct {
        const char* name;
        const char* filter; // nullptr: none
        std::function<void(TFormSelectAndFilterObjects*)> edit;
        bool ok;
        const char* flags;
    } cases[] = {
        {"tick without a filter", nullptr,
         [](TFormSelectAndFilterObjects* d) {
             d->lbObjects()->findItems(QStringLiteral("SAMPLE.PRODUCTS"), Qt::MatchExactly)[0]->setCheckState(Qt::Checked);
         },
         true, "CUSTOMERS=Yes|ORDERS=Yes|ORDER_LINES=No|PRODUCTS=Yes|"},
        {"filter, untick one", "SAMPLE.ORDER*",
         [](TFormSelectAndFilterObjects* d) {
             d->lbObjects()->findItems(QStringLiteral("SAMPLE.ORDERS"), Qt::MatchExactly)[0]->setCheckState(Qt::Unchecked);
         },
         true, "CUSTOMERS=Yes|ORDERS=No|ORDER_LINES=No|PRODUCTS=No|"},
        {"filter, select all shown", "SAMPLE.ORDER*", [](TFormSelectAndFilterObjects* d) { d->bSelectAll()->click(); },
         true, "CUSTOMERS=Yes|ORDERS=Yes|ORDER_LINES=Yes|PRODUCTS=No|"},
        {"filter, deselect all shown", "SAMPLE.ORDER*",
         [](TFormSelectAndFilterObjects* d) { d->bDeselectAll()->click(); }, true,
         "CUSTOMERS=Yes|ORDERS=No|ORDER_LINES=No|PRODUCTS=No|"},
        {"deselect all, cancel", nullptr, [](TFormSelectAndFilterObjects* d) { d->bDeselectAll()->click(); }, false,
         "CUSTOMERS=Yes|ORDERS=Yes|ORDER_LINES=No|PRODUCTS=No|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"CUSTOMERS", "ORDERS"})
            SetEmptied(t, true);
        for (const char* t : {"ORDER_LINES", "PRODUCTS"})
            SetEmptied(t, false);
        QStringList tickedAtStart;
        QString title, info;
        WhenFormShows<TFormSelectAndFilterObjects>([&](TFormSelectAndFilterObjects* d) {
            title = d->windowTitle();
            info = d->lInfo()->Caption();
            tickedAtStart = d->lbObjects()->GetCheckedItems();
            if (c.filter) d->cbFilter()->ChooseFilter(QString::fromLatin1(c.filter));
            c.edit(d);
            (c.ok ? d->bOK() : d->bCancel())->click();
        });
        Run("mnuEmptytables");
        EXPECT_EQ(title, QStringLiteral("Empty tables"));
        EXPECT_EQ(info, QStringLiteral("Check/uncheck tables that must be emptied before data will be inserted."));
        EXPECT_EQ(tickedAtStart, (QStringList{QStringLiteral("SAMPLE.CUSTOMERS"), QStringLiteral("SAMPLE.ORDERS")}));
        EXPECT_EQ(EmptyFlags(), c.flags);
        EXPECT_EQ(window->Grid()->GridModel()->TableCount(), 4);
    }
}

// The dialog starts with the processing order; the logical order (the extra button) leaves the project
// without an order of its own, a changed one becomes it, and Cancel keeps what there was.
TEST_F(ProjectCommands, ProcessingOrderIsKeptOnlyWhenItDiffersFromTheLogicalOne) {
    // the sample comes with an order of its own
    ASSERT_EQ(Project().CustomProcessingOrder.Count(), 4);
    const std::string custom = ProcessingOrder();
    TVORNamedObjectsList sorted;
    Project().GetVisibleTablesSorted(sorted);
    std::string logical;
    for (TVORNamedObject* t : sorted)
        logical += NonQuotedQualifiedNameOf(t) + "|";
    ASSERT_NE(custom, logical);

    QString title;
    QStringList shown, afterButton;
    WhenFormShows<TFormOrderItems>([&](TFormOrderItems* d) {
        title = d->windowTitle();
        shown = d->OrderBox()->Items();
        d->bAdditional()->click();
        afterButton = d->OrderBox()->Items();
        d->bOK()->click();
    });
    Run("Changeprocessingorderoftables1");
    EXPECT_EQ(title, QStringLiteral("Change processing order of tables"));
    EXPECT_EQ(AnsiStr(shown.join(QLatin1Char('|'))) + "|", custom);
    EXPECT_EQ(AnsiStr(afterButton.join(QLatin1Char('|'))) + "|", logical);
    EXPECT_EQ(Project().CustomProcessingOrder.Count(), 0);
    EXPECT_EQ(ProcessingOrder(), logical);

    // the last table moved up one place
    WhenFormShows<TFormOrderItems>([](TFormOrderItems* d) {
        d->OrderBox()->List()->setCurrentRow(d->OrderBox()->List()->count() - 1);
        d->OrderBox()->MoveUp();
        d->bOK()->click();
    });
    Run("Changeprocessingorderoftables1");
    ASSERT_EQ(Project().CustomProcessingOrder.Count(), 4);
    EXPECT_EQ(Project().CustomProcessingOrder[2], NonQuotedQualifiedNameOf(sorted[3]));
    const std::string moved = ProcessingOrder();
    EXPECT_NE(moved, logical);

    // moved again, then cancelled
    WhenFormShows<TFormOrderItems>([](TFormOrderItems* d) {
        d->OrderBox()->List()->setCurrentRow(0);
        d->OrderBox()->MoveDown();
        d->bCancel()->click();
    });
    Run("Changeprocessingorderoftables1");
    EXPECT_EQ(ProcessingOrder(), moved);
}

// Proposals are applied only on Apply; Cancel changes nothing but still rebuilds the tree; with
// nothing to propose the user is told so.
TEST_F(ProjectCommands, AssociatingNamedGeneratorsAppliesTheTickedProposals) {
    // what there is to propose: the first proposal's column and generator
    TVORAttribute* column = nullptr;
    std::string proposed;
    {
        TVORNamedObjectsList proposals;
        ASSERT_GE(CollectNamedGeneratorAssociations(proposals, Project()), 1);
        auto* first = static_cast<TVORNamedGeneratorAssociation*>(proposals[0]);
        column = first->Column;
        proposed = first->NamedGenerator;
        proposals.FreeAllObjects();
    }
    auto* generator = dynamic_cast<TFWAttributeGenerator*>(column->Data);
    ASSERT_NE(generator, nullptr);
    const std::string before = generator->NamedGeneratorName;
    ASSERT_NE(before, proposed);
    ASSERT_TRUE(window->SelectObject(generator));
    // changed behind the tree's back: the tree shows it once rebuilt
    Table("PRODUCTS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "77");

    int rows = 0;
    WhenFormShows<TFormAssociateNamedGenerators>([&](TFormAssociateNamedGenerators* d) {
        rows = d->Grid()->topLevelItemCount();
        d->bCancel()->click();
    });
    Run("Automaticallyassociatenamedgenerators1");
    EXPECT_GE(rows, 1);
    EXPECT_EQ(generator->NamedGeneratorName, before);
    EXPECT_EQ(window->SelectedObject(), generator);
    bool rebuilt = false;
    TFWGridModel* model = window->Grid()->GridModel();
    for (int t = 0; t < model->rowCount(); ++t)
        for (int c = 0; c < model->columnCount(); ++c)
            rebuilt = rebuilt || model->index(t, c).data().toString().contains(QStringLiteral("77"));
    EXPECT_TRUE(rebuilt);

    WhenFormShows<TFormAssociateNamedGenerators>([&](TFormAssociateNamedGenerators* d) {
        rows = d->Grid()->topLevelItemCount();
        QTest::mouseClick(d->Grid()->CheckAllButton(), Qt::LeftButton);
        d->bOK()->click();
    });
    Run("Automaticallyassociatenamedgenerators1");
    EXPECT_EQ(LastDialog(), std::to_string(rows) + " generators changed.");
    EXPECT_EQ(generator->NamedGeneratorName, proposed);

    TShowsNot<TFormAssociateNamedGenerators> none;
    Run("Automaticallyassociatenamedgenerators1");
    EXPECT_FALSE(none.Shown);
    EXPECT_EQ(LastDialog(), "No potential named generator associations or dissociations found.");
}

// Settings with errors stop before any dialog; "Generate test data" cancelled stops; into the
// database the question names the database and the tables to empty, and No stops.
TEST_F(ProjectCommands, GenerateStopsOnErrorsOnCancelAndOnNo) {
    const std::string before = fwtest::TSampleDatabase::Counts();
    {
        Table("ORDERS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "0");
        TShowsNot<TFormGenerateTestData> dialog;
        Run("mnuInsertdataintothedatabase");
        EXPECT_FALSE(dialog.Shown);
        EXPECT_EQ(LastDialog(), "Unable generate test data because errors where found in your settings. Please "
                                "correct those errors first.");
        EXPECT_FALSE(window->lbMessages()->isHidden());
        Table("ORDERS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "100");
    }
    {
        TShowsNot<TFormGenerateTestData> cancelled;
        const size_t calls = services.Calls.size();
        Run("mnuInsertdataintothedatabase");
        EXPECT_TRUE(cancelled.Shown);
        EXPECT_EQ(services.Calls.size(), calls); // nothing asked
    }
    for (const char* t : {"CUSTOMERS", "PRODUCTS"})
        SetEmptied(t, false);
    for (const char* t : {"ORDERS", "ORDER_LINES"})
        SetEmptied(t, true);
    Go();
    services.DialogAnswers = {mrNo};
    Run("mnuInsertdataintothedatabase");
    const std::string database = Project().GetConnectionDescription();
    EXPECT_EQ(LastDialog(), "Data will be generated and inserted into the following database: " + database +
                                ". 2 tables will be emptied before being filled again. Continue?");
    SetEmptied("ORDERS", false);
    SetEmptied("ORDER_LINES", false);
    Go();
    services.DialogAnswers = {mrNo};
    Run("mnuInsertdataintothedatabase");
    EXPECT_EQ(LastDialog(), "Data will be generated and inserted into the following database: " + database +
                                ". Continue?");
    EXPECT_EQ(fwtest::TSampleDatabase::Counts(), before);
}

// Yes runs the project through the progress window into the database.
TEST_F(ProjectCommands, GenerateIntoTheDatabaseRunsThroughTheProgressWindow) {
    ASSERT_EQ(fwtest::TSampleDatabase::Counts(), NoRows());
    Go();
    services.DialogAnswers = {mrYes};
    fwtest::TCloseProgressWhenDone progress;
    Run("mnuInsertdataintothedatabase");
    EXPECT_TRUE(progress.Shown);
    EXPECT_TRUE(progress.Log.contains(QStringLiteral("Finished data generation without user interruption.")));
    EXPECT_EQ(fwtest::TSampleDatabase::Counts(), SampleCounts());
}

// A name that cannot be written, or that is a file of the project's database, is refused while
// "Generate SQL" still shows it, so that the user corrects it there; a file that exists is replaced
// only when the user agrees; a missing folder is made when the user agrees.
TEST_F(ProjectCommands, GenerateSQLStoresItsChoicesAndChecksTheTarget) {
    const std::string noFolder = folder + "missing/out.sql";
    const std::string database = OraSettings().DatabaseFile;
    const struct {
        const char* name;
        bool singleFile;
        std::string target;
        std::string error;
    } refused[] = {
        {"blank file", true, "  ", "Invalid file name."},
        {"a folder for a file", true, folder, "Invalid file name."},
        {"a file in no folder", true, noFolder, "Invalid file name."},
        {"the project's database", true, database, "File \"" + database + "\" is a file of the project's database."},
        {"the database's write-ahead log", true, database + "-wal",
         "File \"" + database + "-wal\" is a file of the project's database."},
        {"blank folder", false, " ", "Invalid directory name."},
    };
    const std::string out = folder + "refused.sql";
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Go();
        bool stayedOpen = false;
        WhenFormShows<TFormGenerateSQL>([&](TFormGenerateSQL* d) {
            (c.singleFile ? d->rbSingleFile() : d->rbMultipleFiles())->click();
            (c.singleFile ? static_cast<TVORLabeledButtonEdit*>(d->eFile()) : d->eDirectory())->setText(QStr(c.target));
            d->bOK()->click();
            stayedOpen = d->isVisible();
            EXPECT_EQ(LastDialog(), c.error);
            // corrected in the dialog, the run goes on
            d->rbSingleFile()->click();
            d->eFile()->setText(QStr(out));
            d->bOK()->click();
        });
        fwtest::TCloseProgressWhenDone progress;
        Run("mnuadddatatoSQLfile");
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(progress.Shown);
        EXPECT_EQ(Setting("SQLFILE"), out);
        EXPECT_EQ(Setting("SQLGENERATEMULTIPLEFILES"), "0");
        DeleteFile(out);
    }
    // the database is as it was: it answers, without rows
    EXPECT_EQ(fwtest::TSampleDatabase::Counts(), NoRows());

    const std::string file = folder + "out.sql";
    fwtest::WriteFile(file, "kept");
    Go();
    SqlOutput(true, QStr(file));
    services.DialogAnswers = {mrNo};
    {
        TShowsNot<TFormGenerateDataProgress> progress;
        Run("mnuadddatatoSQLfile");
        EXPECT_FALSE(progress.Shown);
    }
    EXPECT_TRUE(Asked(QStringLiteral("File \"%1\" already exists. Overwrite?").arg(QStr(file))));
    EXPECT_EQ(fwtest::ReadFile(file), "kept");

    Go();
    SqlOutput(true, QStr(file));
    services.DialogAnswers = {mrYes, mrNo};
    {
        fwtest::TCloseProgressWhenDone progress;
        Run("mnuadddatatoSQLfile");
        EXPECT_TRUE(progress.Shown);
    }
    const std::string sql = fwtest::ReadFile(file);
    EXPECT_EQ(sql.find("kept"), std::string::npos);
    EXPECT_NE(sql.find("INSERT INTO"), std::string::npos);

    const std::string perTable = folder + "per-table/sql";
    Go();
    SqlOutput(false, QStr(perTable));
    services.DialogAnswers = {mrYes, mrNo};
    {
        fwtest::TCloseProgressWhenDone progress;
        Run("mnuadddatatoSQLfile");
        EXPECT_TRUE(progress.Shown);
    }
    EXPECT_TRUE(Asked(QStringLiteral("Directory \"%1\" does not exist. Create this directory now?").arg(QStr(perTable))));
    std::vector<std::string> names;
    for (const DirEntry& entry : ListDirectory(perTable, "*.sql"))
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"00000_begin.sql", "00001_SAMPLE.CUSTOMERS.sql",
                                               "00002_SAMPLE.PRODUCTS.sql", "00003_SAMPLE.ORDERS.sql",
                                               "00004_SAMPLE.ORDER_LINES.sql", "99999_end.sql"}));
    EXPECT_EQ(fwtest::TSampleDatabase::Counts(), NoRows());
}
