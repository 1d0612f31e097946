// The windows of a generation run over the sample shop in an emulated Oracle database: the choice of
// a full or test run, the choice of one SQL file or one file per table, and the progress window that
// runs the project on a worker thread, shows its log, stops it on Cancel or Esc and saves the log.
#include "support/clipCheck.h"
#include "support/sampleShop.h"
#include "support/scriptedServices.h"

#include "core/model/zAttribute.h"
#include "core/model/zTrigger.h"
#include "generator/project/zFillColumns.h"
#include "generator/run/zFWGenerationRun.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/windows/frmGenerateDataProgress.h"
#include "gui/windows/frmGenerateSQL.h"
#include "gui/windows/frmGenerateTestData.h"
#include "platform/rtl/rtlFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// (the sanitizers' runtime; GCC ships no header for it)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace fw;
using fwtest::TSampleDatabase;
using fwtest::TSampleProject;

namespace {

class GenerationWindows : public ::testing::Test {
protected:
    void SetUp() override {
        main_.resize(900, 700);
        main_.show();
        SetMainForm(&main_);
    }
    void TearDown() override { SetMainForm(nullptr); }

    // Shows the progress window, lets it run to its end (calling duringRun once the first table has
    // started) and answers what it asks from the script.
    std::unique_ptr<TFormGenerateDataProgress>
    Run(int mode, TFWProject& project,
        const std::function<void(TFormGenerateDataProgress&)>& duringRun = {}) {
        auto form = std::make_unique<TFormGenerateDataProgress>(&main_, mode, &project);
        bool finished = false;
        QObject::connect(&form->Run(), &TGenerationProgress::Finished, [&] { finished = true; });
        form->show();
        if (duringRun) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return finished || !form->lTable()->text().isEmpty(); }, 60000));
            if (!finished) duringRun(*form);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 120000));
        QCoreApplication::processEvents();
        return form;
    }
    bool Asked(const QString& message) const {
        return std::find(services_.Calls.begin(), services_.Calls.end(),
                         QStringLiteral("dialog:") + message) != services_.Calls.end();
    }
    // Row counts whose hundredth still fills every table with rows (a test run at 1 percent).
    static void RowsForOnePercent(TSampleProject& sample) {
        for (const auto& [table, rows] : {std::pair<const char*, int>{"CUSTOMERS", 100},
                                          {"PRODUCTS", 100},
                                          {"ORDERS", 100},
                                          {"ORDER_LINES", 300}})
            sample.SetRows(table, rows);
    }
    // A run of the customers that goes on until it is stopped: their EMAIL column's generator, for
    // the test to make its values, without NULLs.
    static TFWAttributeGenerator* EndlessCustomersEmail(TSampleProject& sample, int rows) {
        sample.Project->Settings->SetValue("TIMEOUTSECONDS", "100000");
        sample.SetRows("CUSTOMERS", rows);
        TVORNamedObject* column = sample.Table("CUSTOMERS")->Attributes.FindByName("EMAIL");
        auto* email = column ? dynamic_cast<TFWAttributeGenerator*>(column->Data) : nullptr;
        if (email) email->NullFillFactor = 0;
        return email;
    }
    static QStringList Matching(const QStringList& lines, const QString& prefix) {
        QStringList out;
        for (const QString& line : lines)
            if (line.startsWith(prefix)) out << line;
        return out;
    }

    // What the user sees of a run, whatever the speed of the build, with margins for a busy
    // two-core machine: the window paints at least this often (ms) however fast rows fail, and a run
    // stops at most this long (ms) after the Cancel click.
    static constexpr int64_t MaxPaintGapMs = 2000;
    static constexpr int64_t MaxStopMs = 2000;

    QMainWindow main_;
    fwtest::TScriptedServices services_;
    fwtest::TServicesScope scope_{services_};
};

} // namespace

TEST(GenerationTimeLeft, KeepsTheProductsDivisorsAndWrapsAtADay) {
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {
        {3600000, "About 1 hours, 0 minutes and 3 seconds remaining."},
        {90000000, "About 1 hours, 1 minutes and 30 seconds remaining."}, // 25 hours wrap to 1
        {59940, "About 0 hours, 1 minutes and 0 seconds remaining."},
        {0, "About 0 hours, 0 minutes and 0 seconds remaining."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeftText(c.ms).toStdString(), c.text) << c.ms;
}

// On their way to the window, a line repeating the message before it (for failed rows: the same
// reason, whatever the statement) joins that line's count, and no more than the bound waits.
TEST(GenerationLogLines, RepeatsJoinTheirLineAndFewLinesWait) {
    const std::string failure = "ORA-02290: check constraint (SAMPLE.CK) violated";
    auto row = [&](int n) { return failure + FailedRowStatementSeparator + "INSERT INTO T VALUES (" + std::to_string(n) + ")"; };
    struct TStep {
        std::vector<std::string> add;
        std::string taken; // "group:text" per line, "|" between lines
    };
    const struct {
        const char* name;
        size_t bound;
        std::vector<TStep> steps;
    } cases[] = {
        {"failed rows of one reason", 200,
         {{{row(1), row(2), row(3)}, "1:(3 times) " + row(1)},
          // taken meanwhile: the same line (group) with its new count
          {{row(4)}, "1:(4 times) " + row(1)},
          {{"Finished", row(5)}, "2:Finished|3:" + row(5)}}},
        {"equal lines, and different ones between", 200,
         {{{"a", "a", "b", "a"}, "1:(2 times) a|2:b|3:a"}}},
        {"beyond the bound", 2,
         {{{"a", "b", "c", "d", "d", "e"}, "1:a|2:b|6:... 4 more lines left out here (\"Save log...\" saves them all)."},
          // after the left-out line a repeat stands on a line of its own
          {{"e", "f"}, "7:e|8:f"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLogCoalescer lines(c.bound);
        for (const TStep& step : c.steps) {
            for (const std::string& line : step.add)
                lines.Add(line);
            std::string taken;
            for (const TLogViewLine& line : lines.Take())
                taken += (taken.empty() ? "" : "|") + std::to_string(line.Group) + ":" + AnsiStr(LogViewText(line));
            EXPECT_EQ(taken, step.taken);
        }
        EXPECT_TRUE(lines.Take().empty());
    }
}

TEST_F(GenerationWindows, TestDataOptionsSetTheShareOfRowsAndTheScripts) {
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    const struct {
        const char* script;  // the pre-generation script
        const char* clicks;  // radio buttons clicked, in order
        bool untick;         // the scripts check box is clicked after the radio buttons
        bool shown, enabled; // the check box when OK is pressed
        int percentage;
        bool runScripts;
    } cases[] = {
        {"", "3", false, false, false, 10, true},                  // nothing to run: no check box
        {"DELETE FROM AUDITS", "", false, true, true, 100, false}, // as it opens: ticked and enabled
        {"DELETE FROM AUDITS", "4", true, true, true, 1, true},
        {"DELETE FROM AUDITS", "21", false, true, false, 100, false}, // full run: ticked and locked
        {"DELETE FROM AUDITS", "42", false, true, true, 50, false},   // a test run keeps the tick
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " / " + c.clicks);
        project.Settings->SetValue("PREGENERATIONSCRIPT", c.script);
        project.RowsPercentage = 7;
        project.RunScripts = false;
        TFormGenerateTestData form(&main_, &project);
        EXPECT_EQ(project.RowsPercentage, 100);
        EXPECT_TRUE(project.RunScripts);
        form.show();
        EXPECT_EQ(form.bOK()->text(), QStringLiteral("Go"));
        EXPECT_TRUE(form.ch1()->isChecked());
        EXPECT_TRUE(form.ch1()->font().bold());
        for (const char* k = c.clicks; *k; ++k) {
            QRadioButton* rb = *k == '1'   ? form.ch1()
                               : *k == '2' ? form.ch2()
                               : *k == '3' ? form.ch3()
                                           : form.ch4();
            QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
            const int checked = form.ch1()->isChecked() + form.ch2()->isChecked() + form.ch3()->isChecked() +
                                form.ch4()->isChecked();
            EXPECT_TRUE(rb->isChecked());
            EXPECT_EQ(checked, 1);
        }
        if (c.untick)
            QTest::mouseClick(form.chScripts(), Qt::LeftButton, {},
                              QPoint(6, form.chScripts()->height() / 2));
        EXPECT_EQ(form.chScripts()->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(form.chScripts()->isEnabled(), c.enabled);
        }
        QTest::mouseClick(form.bOK(), Qt::LeftButton);
        EXPECT_EQ(form.result(), mrOk);
        EXPECT_EQ(project.RowsPercentage, c.percentage);
        EXPECT_EQ(project.RunScripts, c.runScripts);
    }
}

TEST_F(GenerationWindows, SqlOutputChoosesOneFileOrAFolder) {
    // OK with the folder chosen: the folder comes back, the file stays as it came
    fwtest::WhenModalShows([](QWidget* w) {
        auto* form = qobject_cast<TFormGenerateSQL*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Generate SQL"));
        EXPECT_TRUE(form->rbSingleFile()->isChecked());
        EXPECT_TRUE(form->eFile()->isEnabled());
        EXPECT_FALSE(form->eDirectory()->isEnabled());
        EXPECT_EQ(form->eFile()->text(), QStringLiteral("/data/old.sql"));
        QTest::mouseClick(form->rbMultipleFiles(), Qt::LeftButton);
        EXPECT_FALSE(form->eFile()->isEnabled());
        EXPECT_TRUE(form->eDirectory()->isEnabled());
        EXPECT_EQ(form->focusWidget(), form->eDirectory());
        form->eDirectory()->setText(QStringLiteral("/data/tables/"));
        form->eFile()->setText(QStringLiteral("/data/ignored.sql"));
        QTest::mouseClick(form->bOK(), Qt::LeftButton);
    });
    bool single = true;
    QString file = QStringLiteral("/data/old.sql"), folder = QStringLiteral("/data/old/");
    ASSERT_TRUE(SelectSQLOutput(single, file, folder));
    EXPECT_FALSE(single);
    EXPECT_EQ(folder, QStringLiteral("/data/tables/"));
    EXPECT_EQ(file, QStringLiteral("/data/old.sql"));

    // the dialog opens with the single file whatever was chosen last; Cancel changes nothing
    fwtest::WhenModalShows([](QWidget* w) {
        auto* form = qobject_cast<TFormGenerateSQL*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->rbSingleFile()->isChecked());
        EXPECT_EQ(form->focusWidget(), form->eFile());
        form->eFile()->setText(QStringLiteral("/data/new.sql"));
        QTest::mouseClick(form->bCancel(), Qt::LeftButton);
    });
    EXPECT_FALSE(SelectSQLOutput(single, file, folder));
    EXPECT_FALSE(single);
    EXPECT_EQ(file, QStringLiteral("/data/old.sql"));
}

TEST_F(GenerationWindows, RunIntoTheDatabaseLogsEachTableAndFinishes) {
    TSampleDatabase db;
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    auto form = Run(1, project);
    const QStringList log = form->LogLines();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.mid(0, 3),
              (QStringList{QStringLiteral("Start data generation for database:"),
                           QStringLiteral("    ") + QStr(project.GetConnectionDescription()),
                           QStringLiteral("Data will be inserted in the database directly.")}));
    const QStringList tables = Matching(log, QStringLiteral("Start data generation for table")) +
                               Matching(log, QStringLiteral("Finished data generation"));
    EXPECT_EQ(
        tables,
        (QStringList{
            "Start data generation for table \"SAMPLE.CUSTOMERS\": 50 Rows to generate",
            "Start data generation for table \"SAMPLE.PRODUCTS\": 20 Rows to generate",
            "Start data generation for table \"SAMPLE.ORDERS\": 100 Rows to generate",
            "Start data generation for table \"SAMPLE.ORDER_LINES\": 250 Rows to generate",
            "Finished data generation for table \"SAMPLE.CUSTOMERS\": 50 Rows generated, 0 Insert failures",
            "Finished data generation for table \"SAMPLE.PRODUCTS\": 20 Rows generated, 0 Insert failures",
            "Finished data generation for table \"SAMPLE.ORDERS\": 100 Rows generated, 0 Insert failures",
            "Finished data generation for table \"SAMPLE.ORDER_LINES\": 250 Rows generated, 0 Insert "
            "failures",
            "Finished data generation without user interruption.",
        }));
    // each table's lines stand in the run's order, after the tables were emptied
    EXPECT_LT(log.indexOf("Delete all records in table \"SAMPLE.CUSTOMERS\"."),
              log.indexOf("Start data generation for table \"SAMPLE.CUSTOMERS\": 50 Rows to generate"));
    EXPECT_LT(
        log.indexOf(
            "Finished data generation for table \"SAMPLE.CUSTOMERS\": 50 Rows generated, 0 Insert failures"),
        log.indexOf("Start data generation for table \"SAMPLE.PRODUCTS\": 20 Rows to generate"));
    EXPECT_EQ(log.last(), QStringLiteral("Finished data generation without user interruption."));
    EXPECT_TRUE(Asked(QStringLiteral("Finished")));
    EXPECT_EQ(TSampleDatabase::Counts(), "CUSTOMERS 50|PRODUCTS 20|ORDERS 100|ORDER_LINES 250|");
    EXPECT_EQ(form->lOverall()->text(), QStringLiteral("Generate test data for 4 tables."));
    EXPECT_EQ(form->lTotal()->text(), QStringLiteral("420 rows inserted."));
    EXPECT_EQ(form->lTable()->text(),
              QStringLiteral("Generating data for table \"SAMPLE.ORDER_LINES\" (4 of 4)."));
    EXPECT_EQ(form->lTableTotal()->text(), QStringLiteral("250 rows inserted, 0 insert failures."));
    EXPECT_EQ(form->gaugeOverall()->value(), 100);
    EXPECT_EQ(form->gaugeitem()->value(), 100);
    EXPECT_EQ(form->bCancel()->text(), QStringLiteral("Close"));
    EXPECT_TRUE(form->bSave()->isEnabled());
    // the project's own events are back, none of the window's left behind
    EXPECT_FALSE(project.OnTableStart);
    EXPECT_FALSE(project.OnLog);
    QTest::mouseClick(form->bCancel(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

// Cancel and Esc stop the run between rows: the run still enables the triggers it disabled, and the
// window offers Close without a "Finished" message.
TEST_F(GenerationWindows, CancelOrEscStopsTheRunMidway) {
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        services_.Calls.clear();
        TSampleDatabase db;
        TSampleProject sample;
        TFWProject& project = *sample.Project;
        project.Settings->SetValue("DISABLETRIGGERS", "1");
        sample.SetRows("CUSTOMERS", 5000000);
        bool runningWhenStopped = false;
        auto form = Run(1, project, [&](TFormGenerateDataProgress& f) {
            EXPECT_FALSE(f.bSave()->isEnabled());
            // no other window takes input while the run lasts
            EXPECT_EQ(QApplication::activeModalWidget(), &f);
            runningWhenStopped = f.Run().Running();
            if (esc)
                QTest::keyClick(&f, Qt::Key_Escape);
            else
                QTest::mouseClick(f.bCancel(), Qt::LeftButton);
            EXPECT_TRUE(f.isVisible()); // Cancel stops the run, it does not close the window
        });
        EXPECT_TRUE(runningWhenStopped);
        const QStringList log = form->LogLines();
        EXPECT_TRUE(log.contains(QStringLiteral("User stopped the process of generating data.")));
        EXPECT_TRUE(log.contains(QStringLiteral("Disabling 1 triggers.")));
        EXPECT_FALSE(log.contains(QStringLiteral("Finished data generation without user interruption.")));
        EXPECT_TRUE(Matching(log, QStringLiteral("Finished data generation for table \"SAMPLE.CUSTOMERS\""))
                        .isEmpty());
        EXPECT_FALSE(Asked(QStringLiteral("Finished")));
        EXPECT_FALSE(form->Run().Completed());
        EXPECT_EQ(form->bCancel()->text(), QStringLiteral("Close"));
        EXPECT_TRUE(form->bSave()->isEnabled());
        auto connection = TSampleDatabase::Connect();
        auto* trigger = static_cast<TVORTrigger*>(sample.Table("ORDERS")->Triggers.Items(0));
        EXPECT_FALSE(connection->IsTriggerDisabled(trigger));
        connection->Disconnect();
        EXPECT_LT(std::stoll(TSampleDatabase::Scalar("SELECT COUNT(*) AS V FROM CUSTOMERS")), 5000000);
        EXPECT_EQ(TSampleDatabase::Scalar("SELECT COUNT(*) AS V FROM ORDERS"), "0");
        if (esc)
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(form->bCancel(), Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
    }
}

// Cancel while a long pre-generation script runs: the run stops before it empties a table, so every
// table keeps its rows; its closing steps run (the post-generation script marks it), and the log
// says that no table was emptied.
TEST_F(GenerationWindows, CancelBeforeTheEmptyingLeavesEveryTableAsItWas) {
    TSampleDatabase db;
    std::string ten;
    for (int n = 0; n < 10; ++n)
        ten += "INSERT INTO TEN (N) VALUES (" + std::to_string(n) + ");\n";
    db.RunScript("INSERT INTO PRODUCTS (PRODUCT_ID, NAME, CATEGORY, PRICE) VALUES (1, 'kept', 'Books', 1);\n"
                 "CREATE TABLE MARKS (N NUMBER(10));\n"
                 "CREATE TABLE TEN (N NUMBER(10));\n" +
                 ten +
                 "CREATE TABLE BIG (N NUMBER(10));\n"
                 "INSERT INTO BIG (N) SELECT A.N + 10 * B.N + 100 * C.N FROM TEN A, TEN B, TEN C;\n"
                 "COMMIT;\n");
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    for (const char* table : {"CUSTOMERS", "PRODUCTS", "ORDERS", "ORDER_LINES"})
        sample.Table(table)->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
    // (the pre-generation script commits statement by statement: its first statement shows when it runs)
    project.Settings->SetValue("RECORDSPERTRANSACTION", "0");
    project.Settings->SetValue("PREGENERATIONSCRIPT",
                               "INSERT INTO MARKS (N) VALUES (1);#13#10"
                               "INSERT INTO MARKS (N) SELECT COUNT(*) FROM BIG A, BIG B, BIG C WHERE C.N < 250;");
    project.Settings->SetValue("POSTGENERATIONSCRIPT", "INSERT INTO MARKS (N) VALUES (99);");
    auto form = std::make_unique<TFormGenerateDataProgress>(&main_, 1, &project);
    bool finished = false;
    QObject::connect(&form->Run(), &TGenerationProgress::Finished, [&] { finished = true; });
    form->show();
    const auto marked = [] {
        try {
            return TSampleDatabase::Scalar("SELECT COUNT(*) AS V FROM MARKS") == "1";
        } catch (const std::exception&) {
            return false; // the run holds the database for a moment
        }
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished || marked(); }, 60000));
    ASSERT_FALSE(finished);
    QTest::mouseClick(form->bCancel(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 120000));
    QCoreApplication::processEvents();
    const QStringList log = form->LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("User stopped the process of generating data.")));
    EXPECT_TRUE(log.contains(QString::fromLatin1(StoppedBeforeEmptyingMessage))) << log.join('\n').toStdString();
    EXPECT_TRUE(Matching(log, QStringLiteral("Tables emptied")).isEmpty());
    EXPECT_FALSE(form->Run().Completed());
    EXPECT_EQ(TSampleDatabase::Scalar("SELECT COUNT(*) AS V FROM PRODUCTS"), "1");
    EXPECT_EQ(TSampleDatabase::Scalar("SELECT COUNT(*) AS V FROM MARKS WHERE N = 99"), "1");
    QTest::mouseClick(form->bCancel(), Qt::LeftButton);
}

TEST_F(GenerationWindows, TestRunLogsItsShareOfTheRows) {
    TSampleDatabase db;
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    RowsForOnePercent(sample);
    project.RowsPercentage = 1;
    auto form = Run(1, project);
    const QStringList log = form->LogLines();
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log[2],
              QStringLiteral("This is a \"Test run\". Only 1 % of the number of records wil be generated."));
    EXPECT_EQ(log[3], QStringLiteral("Data will be inserted in the database directly."));
    // 300 order lines at 1 percent are 3; the log tells the rows that went in
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Finished data generation for table \"SAMPLE.ORDER_LINES\": 3 Rows generated, 0 Insert failures")));
    EXPECT_EQ(TSampleDatabase::Counts(), "CUSTOMERS 1|PRODUCTS 1|ORDERS 1|ORDER_LINES 3|");
}

TEST_F(GenerationWindows, SaveLogWritesTheLinesAndCloses) {
    TSampleDatabase db;
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    RowsForOnePercent(sample);
    project.RowsPercentage = 1;
    const std::string folder = fwtest::MakeTempDir("log");
    const struct {
        bool exists;
        int answer; // to the overwrite question
        bool saved;
    } cases[] = {{false, mrYes, true}, {true, mrYes, true}, {true, mrNo, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.exists) + " " + std::to_string(c.answer));
        const std::string file = folder + "run.txt";
        DeleteFile(file);
        if (c.exists) fwtest::WriteFile(file, "old");
        auto form = Run(1, project);
        services_.FileAnswers = {QStr(file)};
        services_.DialogAnswers = {c.answer};
        QTest::mouseClick(form->bSave(), Qt::LeftButton);
        EXPECT_EQ(services_.LastFileRequest.Filter,
                  QStringLiteral("Text file (*.txt)|*.txt|All files (*.*)|*.*"));
        EXPECT_FALSE(form->isVisible());
        const std::string expected =
            c.saved ? (form->LogLines().join(QStringLiteral("\r\n")) + "\r\n").toStdString()
                    : std::string(c.exists ? "old" : "");
        EXPECT_EQ(fwtest::ReadFile(file), expected);
    }
}

TEST_F(GenerationWindows, SqlIntoOneFileAndIntoOneFilePerTable) {
    TSampleDatabase db;
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    const std::string folder = fwtest::MakeTempDir("sql");
    // the order lines take their products and prices from the database
    Run(1, project);

    // one file: the run offers to open it
    const std::string single = folder + "shop.sql";
    project.Settings->SetValue("SQLFILE", single);
    project.Settings->SetValue("SQLGENERATEMULTIPLEFILES", "0");
    services_.DialogAnswers = {mrNo};
    auto form = Run(2, project);
    QStringList log = form->LogLines();
    EXPECT_EQ(log.mid(2, 2),
              (QStringList{QStringLiteral("Insert statements will be added to the the following file:"),
                           QStringLiteral("    ") + QStr(single)}));
    EXPECT_TRUE(Asked(QStringLiteral("Finished. Would you like to open the generated SQL file now?")));

    // one file per table, the folder holding files of an earlier run
    const std::string tablesFolder = folder + "tables/";
    ForceDirectories(tablesFolder);
    fwtest::WriteFile(tablesFolder + "00002_SAMPLE.PRODUCTS.sql", "INSERT INTO PRODUCTS VALUES (1);\r\n");
    project.Settings->SetValue("SQLDIRECTORY", tablesFolder);
    project.Settings->SetValue("SQLGENERATEMULTIPLEFILES", "1");
    form = Run(2, project);
    log = form->LogLines();
    EXPECT_EQ(log[2], QStringLiteral("Delete all records in table \"SAMPLE.ORDER_LINES\"."));
    EXPECT_TRUE(Asked(QStringLiteral("You can find the generated SQL files in the following directory: ") +
                      QStr(tablesFolder)));
    const QStringList files = QDir(QStr(tablesFolder)).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files,
              (QStringList{"00000_begin.sql", "00001_SAMPLE.CUSTOMERS.sql", "00002_SAMPLE.PRODUCTS.sql",
                           "00003_SAMPLE.ORDERS.sql", "00004_SAMPLE.ORDER_LINES.sql", "99999_end.sql"}));

    // the single file and the folder read in name order fill fresh databases alike
    const std::string expected = "CUSTOMERS 50|PRODUCTS 20|ORDERS 100|ORDER_LINES 250|";
    {
        TSampleDatabase fresh;
        fresh.RunScriptFile(single);
        EXPECT_EQ(TSampleDatabase::Counts(), expected);
    }
    {
        TSampleDatabase fresh;
        for (const QString& file : files)
            fresh.RunScriptFile(tablesFolder + AnsiStr(file));
        EXPECT_EQ(TSampleDatabase::Counts(), expected);
    }
}

// "Open the generated SQL file now?" answered Yes: where no program opens the file, an error names it.
TEST_F(GenerationWindows, SqlFileThatNoProgramOpensIsNamedInAnError) {
    TSampleDatabase db;
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    Run(1, project); // (the order lines take their products and prices from the database)
    const std::string single = fwtest::MakeTempDir("open") + "shop.sql";
    project.Settings->SetValue("SQLFILE", single);
    project.Settings->SetValue("SQLGENERATEMULTIPLEFILES", "0");
    services_.Calls.clear();
    services_.DialogAnswers = {mrYes};
    services_.OpenResult = false;
    Run(2, project);
    EXPECT_EQ(std::vector<QString>(services_.Calls.end() - std::min<size_t>(services_.Calls.size(), 3),
                                   services_.Calls.end()),
              (std::vector<QString>{
                  QStringLiteral("dialog:Finished. Would you like to open the generated SQL file now?"),
                  QStringLiteral("url:") + QStr(single),
                  QStringLiteral("dialog:The file \"") + QStr(single) +
                      QStringLiteral("\" could not be opened: no program is set up to open it.")}));
    EXPECT_EQ(services_.LastKind, 3);
}

// A run whose every row fails: the window keeps painting, the failures stand in the log view as one
// line with their count (the view stays short), Cancel stops the run within MaxStopMs, and "Save
// log..." still writes every failed row.
TEST_F(GenerationWindows, RowsThatKeepFailingShowOnceWithTheirCountAndCancelStopsAtOnce) {
    TSampleDatabase db;
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    // an e-mail address without "@" breaks the table's CHECK constraint on every row
    TFWAttributeGenerator* email = EndlessCustomersEmail(sample, 5000000);
    ASSERT_NE(email, nullptr);
    email->FillType = fillValueFromList;
    email->PickListItems = "nobody";
    const QString failure = QStringLiteral("ORA-02290: check constraint (SAMPLE.CK_CUSTOMERS_EMAIL) violated");
    auto failureLines = [&](const QStringList& lines) {
        QStringList found;
        for (const QString& line : lines)
            if (line.contains(failure)) found << line;
        return found;
    };

    auto form = std::make_unique<TFormGenerateDataProgress>(&main_, 1, &project);
    bool finished = false;
    QObject::connect(&form->Run(), &TGenerationProgress::Finished, [&] { finished = true; });
    struct TPaints : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++Count;
            return false;
        }
    } paints;
    form->lTableTotal()->installEventFilter(&paints);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished || form->Run().RunFailures() >= 300; }, 120000));
    ASSERT_FALSE(finished);
    QTest::qWait(150); // the window takes the last change
    EXPECT_GT(paints.Count, 0);
    QStringList shown = failureLines(form->LogLines());
    ASSERT_EQ(shown.size(), 1) << AnsiStr(shown.join(QLatin1Char('\n')));
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("("))) << AnsiStr(shown[0]);
    EXPECT_TRUE(shown[0].contains(QStringLiteral(" times) ") + failure)) << AnsiStr(shown[0]);
    EXPECT_LT(form->reMessages()->blockCount(), 20);

    QElapsedTimer sinceClick;
    sinceClick.start();
    QTest::mouseClick(form->bCancel(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 120000));
    EXPECT_LT(sinceClick.elapsed(), MaxStopMs) << "ms from the Cancel click to the run's stop";
    QCoreApplication::processEvents();
    const int64_t failed = form->Run().Result().FailedRows;
    const QStringList log = form->LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("User stopped the process of generating data.")));
    EXPECT_LT(log.size(), 20);

    const std::string file = fwtest::MakeTempDir("failing") + "run.txt";
    services_.FileAnswers = {QStr(file)};
    QTest::mouseClick(form->bSave(), Qt::LeftButton);
    const QStringList saved = QStr(fwtest::ReadFile(file)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(failureLines(saved).size(), failed);
    EXPECT_TRUE(saved.contains(QStringLiteral("User stopped the process of generating data.")));
    EXPECT_EQ(saved.mid(0, 3), log.mid(0, 3));
}

// The stop stands in the log where the run stopped: no failed row comes below it. Once the run is
// stopped, or over, no time is left to tell.
TEST_F(GenerationWindows, NoRowFailsBelowTheStopAndNoTimeIsLeftOnceTheRunIsOver) {
    const QString failure = QStringLiteral("ORA-02290: check constraint (SAMPLE.CK_CUSTOMERS_EMAIL) violated");
    const QString stopped = QStringLiteral("User stopped the process of generating data.");
    {
        SCOPED_TRACE("stopped while every row fails");
        TSampleDatabase db;
        TSampleProject sample;
        TFWAttributeGenerator* email = EndlessCustomersEmail(sample, 5000000);
        ASSERT_NE(email, nullptr);
        email->FillType = fillValueFromList;
        email->PickListItems = "nobody";
        auto form = std::make_unique<TFormGenerateDataProgress>(&main_, 1, sample.Project.get());
        bool finished = false;
        QObject::connect(&form->Run(), &TGenerationProgress::Finished, [&] { finished = true; });
        form->show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return finished ||
                       (form->Run().RunFailures() >= 300 && !form->lEstimatedTimeRemaining()->text().isEmpty());
            },
            120000));
        ASSERT_FALSE(finished);
        QTest::mouseClick(form->bCancel(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 120000));
        QCoreApplication::processEvents();
        const QStringList log = form->LogLines();
        const qsizetype at = log.indexOf(stopped);
        ASSERT_GE(at, 0) << AnsiStr(log.join(QLatin1Char('\n')));
        EXPECT_TRUE(log.first(at).join(QLatin1Char('\n')).contains(failure));
        for (const QString& line : log.mid(at + 1))
            EXPECT_FALSE(line.contains(failure)) << AnsiStr(log.join(QLatin1Char('\n')));
        EXPECT_EQ(form->lEstimatedTimeRemaining()->text(), QString());
    }
    {
        SCOPED_TRACE("run to its end, some rows failing on the way");
        TSampleDatabase db;
        TSampleProject sample;
        TVORNamedObject* column = sample.Table("CUSTOMERS")->Attributes.FindByName("EMAIL");
        auto* email = column ? dynamic_cast<TFWAttributeGenerator*>(column->Data) : nullptr;
        ASSERT_NE(email, nullptr);
        email->FillType = fillValueFromList;
        email->PickListItems = "nobody\r\nsomebody@example.org";
        auto form = Run(1, *sample.Project);
        EXPECT_GT(form->Run().RunFailures(), 0); // (each failed row tells the time left)
        EXPECT_EQ(form->LogLines().last(), QStringLiteral("Finished data generation without user interruption."));
        EXPECT_EQ(form->gaugeOverall()->value(), 100);
        EXPECT_EQ(form->lEstimatedTimeRemaining()->text(), QString());
    }
}

namespace {

// The memory the process's allocations hold now: under a sanitizer the bytes it has allocated, else
// the bytes the allocator has handed out and not had back, in every thread's arena. (Not the
// resident size: that keeps pages the allocator holds on to after a burst, more of them the more
// threads a fast build keeps busy, and the sanitizer's shadow and quarantine.)
size_t MemoryInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 allocator = mallinfo2();
    return allocator.uordblks + allocator.hblkhd;
#endif
}

// The count that a line of the log view stands for: "(<count> times) " in front, else 1.
int64_t ShownCount(const QString& line) {
    static const QRegularExpression times(QStringLiteral("^\\((\\d+) times\\) "));
    const QRegularExpressionMatch match = times.match(line);
    return match.hasMatch() ? match.captured(1).toLongLong() : 1;
}

// Rows that fail as fast as a worker can tell them. As the project's expression expander it is
// called on the run's worker where the run makes the first row's value; there it reports failed rows
// through the project's events as the run does for each (the row's progress, its log line, the
// failure, the estimate), up to the limit the test sets, until the run stops; then it raises, so
// that the row fails for real. When memory grows by more than MaxGrowth (what waits for the window),
// it gives up: the limit drops to what it reported.
class TFailingRows {
public:
    static constexpr const char* Reason = "The list of names is used up.";
    // (the run puts the column in front of the reason)
    static constexpr const char* Failure = "Field: EMAIL The list of names is used up.";
    static constexpr size_t MaxGrowth = 128 << 20;

    explicit TFailingRows(TFWProject& project) : project_(project) {}
    std::string Expand() {
        if (!reporting_) {
            reporting_ = true;
            Report();
        }
        throw std::runtime_error(Reason);
    }
    // Reports failures up to this number in all.
    void LimitTo(int64_t failures) { limit_.store(failures); }
    bool GaveUp() const { return gaveUp_.load(); }

private:
    void Report() {
        const std::string line = std::string(Failure) + FailedRowStatementSeparator +
                                 "INSERT INTO SAMPLE.CUSTOMERS (CUSTOMER_ID, EMAIL) VALUES (";
        const size_t start = MemoryInUse();
        int64_t row = 0;
        while (project_.Running) {
            if (row >= limit_.load()) {
                // (the events test the stop request)
                project_.OnOverallProgress(&project_, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ++row;
            project_.OnOverallProgress(&project_, 0);
            project_.OnTableProgress(&project_, 0, 0, 0);
            project_.Log(&project_, 4, line + std::to_string(row) + ", NULL)", nullptr);
            project_.OnInsertFailure(&project_);
            project_.OnEstimate(&project_, 3600000);
            if (row % 4096 == 0 && MemoryInUse() > start + MaxGrowth) {
                gaveUp_.store(true);
                limit_.store(row);
            }
        }
    }

    TFWProject& project_;
    bool reporting_ = false;
    std::atomic<int64_t> limit_{0};
    std::atomic<bool> gaveUp_{false};
};

} // namespace

// Rows that fail far faster than the window could take one event or one line per failure (here
// before they reach the database). What the user sees holds however fast the build makes them fail:
// while at least 200,000 rows fail and until the window has painted five times, it never goes
// MaxPaintGapMs without a paint (a window that froze under the failures would not paint five times:
// the wait ends at a wall-clock limit, and the time since its last paint counts as a gap), and the
// memory the failures leave behind and the lines of its log view stay small, however many failed;
// a Cancel that comes in behind whatever the window has yet to do stops the run within MaxStopMs
// while rows go on failing; the view shows the failures as one line with their count, and "Save
// log..." writes every one.
TEST_F(GenerationWindows, RowsFailingFasterThanTheWindowCouldShowThemKeepItPaintingAndCancelStopsThem) {
    TSampleDatabase db;
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    TFWAttributeGenerator* email = EndlessCustomersEmail(sample, 50000000);
    ASSERT_NE(email, nullptr);
    email->FillType = fillExpression;
    email->Expression = "[names]";
    TFailingRows rows(project);
    project.ExpressionExpander = [&rows](const std::string&, int64_t) { return rows.Expand(); };
    const QString failure = QString::fromLatin1(TFailingRows::Failure);
    // (the most rows that fail in each step, for the log file's sake)
    const int64_t mostFailures = 4000000;

    auto form = std::make_unique<TFormGenerateDataProgress>(&main_, 1, &project);
    bool finished = false;
    QObject::connect(&form->Run(), &TGenerationProgress::Finished, [&] { finished = true; });
    // the wall-clock time of each paint of the window
    QElapsedTimer clock;
    clock.start();
    struct TPaints : QObject {
        QElapsedTimer* Clock = nullptr;
        std::vector<int64_t> At;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) At.push_back(int64_t(Clock->elapsed()));
            return false;
        }
    } paints;
    paints.Clock = &clock;
    form->lTableTotal()->installEventFilter(&paints);
    rows.LimitTo(5000);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished || form->Run().RunFailures() >= 5000; }, 60000));
    ASSERT_FALSE(finished);
    QTest::qWait(int(3 * TGenerationProgress::ChangeInterval)); // the window takes them

    // rows fail at full speed: the memory they leave behind, the lines the view holds, the paints
    const size_t baseline = MemoryInUse();
    const int64_t from = form->Run().RunFailures();
    const size_t paintsBefore = paints.At.size();
    const int64_t failingFrom = int64_t(clock.elapsed());
    rows.LimitTo(from + mostFailures);
    size_t growth = 0;
    int viewLines = 0;
    // (a window that froze ends this wait late, or never: the gaps below tell; rows that gave up
    // for memory's sake stop failing, and the wait goes on)
    (void)QTest::qWaitFor(
        [&] {
            const size_t now = MemoryInUse();
            growth = std::max(growth, now > baseline ? now - baseline : 0);
            viewLines = std::max(viewLines, form->reMessages()->blockCount());
            const int64_t failed = form->Run().RunFailures() - from;
            return finished || failed >= mostFailures ||
                   (failed >= 200000 && paints.At.size() >= paintsBefore + 5);
        },
        int(5 * MaxPaintGapMs));
    ASSERT_FALSE(finished);
    // (the wait ends between two events of the window, so a freeze shows in the last gap too)
    const int64_t failingTo = int64_t(clock.elapsed());
    const int64_t reached = form->Run().RunFailures();
    int64_t longest = 0, last = failingFrom;
    for (size_t i = paintsBefore; i < paints.At.size(); ++i) {
        longest = std::max(longest, paints.At[i] - last);
        last = paints.At[i];
    }
    longest = std::max(longest, failingTo - last);
    std::printf("[ figures  ] %lld rows failed in %lld ms, %zu paints, the longest gap %lld ms, memory +%zu KB\n",
                static_cast<long long>(reached - from), static_cast<long long>(failingTo - failingFrom),
                paints.At.size() - paintsBefore, static_cast<long long>(longest), growth >> 10);
    EXPECT_LT(longest, MaxPaintGapMs) << "ms between two paints, " << paints.At.size() - paintsBefore
                                      << " paints while " << reached - from << " rows failed";
    EXPECT_FALSE(rows.GaveUp()) << "memory grew by more than " << (TFailingRows::MaxGrowth >> 20) << " MB";
    EXPECT_LT(growth, size_t(16) << 20) << "after " << reached - from << " failures";
    EXPECT_LT(viewLines, 20);

    // Cancel, coming in through the event queue as the user's click does, while rows go on failing
    // at full speed: the run stops at once
    const int64_t atClick = form->Run().RunFailures();
    rows.LimitTo(atClick + mostFailures);
    QElapsedTimer sinceClick;
    sinceClick.start();
    QMetaObject::invokeMethod(
        form->bCancel(), [&] { QTest::mouseClick(form->bCancel(), Qt::LeftButton); }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 120000));
    const int64_t stopMs = int64_t(sinceClick.elapsed());
    EXPECT_LT(stopMs, MaxStopMs) << "ms from the Cancel click to the run's stop";
    QCoreApplication::processEvents();
    const int64_t failed = form->Run().RunFailures();
    std::printf("[ figures  ] stopped %lld ms after the Cancel click, %lld rows failed meanwhile\n",
                static_cast<long long>(stopMs), static_cast<long long>(failed - atClick));

    // the view shows the failures as one line (or two, around the stop) with their count
    const QStringList log = form->LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("User stopped the process of generating data.")));
    EXPECT_LT(log.size(), 20);
    int64_t shown = 0;
    int failureLines = 0;
    for (const QString& line : log)
        if (line.contains(failure)) {
            ++failureLines;
            shown += ShownCount(line);
        }
    EXPECT_LE(failureLines, 2) << AnsiStr(log.join(QLatin1Char(10)));
    EXPECT_EQ(shown, failed);

    // "Save log..." writes every failed row
    const std::string file = fwtest::MakeTempDir("fast") + "run.txt";
    services_.FileAnswers = {QStr(file)};
    QTest::mouseClick(form->bSave(), Qt::LeftButton);
    const std::string saved = fwtest::ReadFile(file);
    const std::string line = std::string(TFailingRows::Failure) + FailedRowStatementSeparator;
    int64_t savedFailures = 0;
    for (size_t at = saved.find(line); at != std::string::npos; at = saved.find(line, at + line.size()))
        ++savedFailures;
    EXPECT_EQ(savedFailures, failed);
}

// The log view keeps its last lines; "Save log..." writes every line.
TEST_F(GenerationWindows, TheLogViewKeepsItsLastLinesAndSaveLogWritesThemAll) {
    TSampleProject sample;
    TFormGenerateDataProgress form(&main_, 1, sample.Project.get());
    const int lines = TFormGenerateDataProgress::MaxViewLines + 500;
    for (int i = 1; i <= lines; ++i)
        form.LogLine(QStringLiteral("line %1").arg(i));
    const QStringList shown = form.LogLines();
    EXPECT_EQ(shown.size(), TFormGenerateDataProgress::MaxViewLines);
    EXPECT_EQ(shown.last(), QStringLiteral("line %1").arg(lines));
    const std::string file = fwtest::MakeTempDir("log") + "all.txt";
    services_.FileAnswers = {QStr(file)};
    form.bSaveClick();
    const QStringList saved = QStr(fwtest::ReadFile(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(saved.size(), lines);
    EXPECT_EQ(saved.first(), QStringLiteral("line 1"));
}

// A run that ends by an exception closes the window; the exception reaches the caller.
TEST_F(GenerationWindows, FailedRunClosesTheWindowAndPassesTheErrorOn) {
    TSampleDatabase db;
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    project.DBParams->SetValue("PASSWORD", "wrong");
    const std::string error = fwtest::ErrorOf([&] { ShowGenerateDataProgress(1, &project); });
    EXPECT_NE(error.find("ORA-01017"), std::string::npos) << error;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(project.OnTableStart);
}

// The main window's close during a run asks first; Yes stops the run through its stop flag and
// closes the main window once the run has ended.
TEST_F(GenerationWindows, ClosingTheMainWindowDuringARunStopsItFirst) {
    EXPECT_TRUE(CloseQueryDuringGeneration()); // no run: nothing to ask
    TSampleDatabase db;
    TSampleProject sample;
    TFWProject& project = *sample.Project;
    sample.SetRows("CUSTOMERS", 5000000);
    bool askedWhileRunning = false, stillRunning = false;
    auto form = Run(1, project, [&](TFormGenerateDataProgress& f) {
        services_.DialogAnswers = {mrNo, mrYes};
        EXPECT_FALSE(CloseQueryDuringGeneration()); // No: the run goes on
        stillRunning = f.Run().Running() && !f.Run().StopRequested();
        EXPECT_FALSE(CloseQueryDuringGeneration()); // Yes: stopped, the close comes later
        askedWhileRunning = services_.Calls.size() == 2;
    });
    EXPECT_TRUE(stillRunning);
    EXPECT_TRUE(askedWhileRunning);
    EXPECT_TRUE(form->LogLines().contains(QStringLiteral("User stopped the process of generating data.")));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main_.isVisible(); }, 5000));
}

// Each window shows its texts whole at the normal font and at 16 points; Tab runs through the
// content, then OK, Cancel (and Help where it shows).
class GenerationWindowsFont : public GenerationWindows, public ::testing::WithParamInterface<int> {};

TEST_P(GenerationWindowsFont, TextsShowWholeAndTabEndsWithTheButtons) {
    const QFont saved = QApplication::font();
    if (GetParam() > 0) {
        QFont font = saved;
        font.setPointSize(GetParam());
        QApplication::setFont(font);
    }
    {
        TSampleProject sample;
        sample.Project->Settings->SetValue("POSTGENERATIONSCRIPT", "COMMIT");
        TFormGenerateTestData options(&main_, sample.Project.get());
        options.show();
        QTest::qWait(20);
        EXPECT_EQ(fwtest::ClippedControls(&options), "") << "generate test data";
        EXPECT_EQ(fwtest::TabWalk(options.ch1()), "chScripts bOK bCancel");
        options.hide();

        TFormGenerateSQL sql(&main_);
        sql.show();
        QTest::qWait(20);
        EXPECT_EQ(fwtest::ClippedControls(&sql), "") << "generate SQL";
        EXPECT_EQ(fwtest::TabWalk(sql.rbSingleFile()), "eFile bOK bCancel");
        sql.hide();

        TSampleDatabase db;
        RowsForOnePercent(sample);
        sample.Project->RowsPercentage = 1;
        auto progress = Run(1, *sample.Project);
        progress->lEstimatedTimeRemaining()->setText(TimeLeftText(3600000));
        QTest::qWait(20);
        EXPECT_EQ(fwtest::ClippedControls(progress.get()), "") << "progress";
    }
    QApplication::setFont(saved);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GenerationWindowsFont, ::testing::Values(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Points" + std::to_string(info.param)
                                               : std::string("Normal");
                         });
