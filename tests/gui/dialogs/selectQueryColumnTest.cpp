// The column picker over views and queries of the emulated Oracle server: the columns in order,
// the current one preselected, Cancel, failures that leave the column as it was, view names that
// need quoting, and a statement that is not a query refused unrun.
#include "support/scriptedServices.h"

#include "db/support/oracleEmulation.h"
#include "db/zDBScript.h"
#include "db/zQueryColumns.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/frmSelectQueryColumn.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/zSlotGuard.h"
#include "support/testDefinitions.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace fw;

namespace {

struct ColumnCase {
    bool View;
    const char* Text;
    const char* Current;
    // What the user does: nullptr Cancel, "" OK, a name: selects it and presses OK, "*" and a
    // name: double-clicks it.
    const char* Pick;
    const char* Listed; // the items, the selected one in brackets; "-" when the dialog never shows
    const char* Column;
    const char* Error; // the start of the message shown; "" for none
};

void PrintTo(const ColumnCase& c, std::ostream* os) {
    *os << (c.View ? "view " : "query ") << c.Text;
}

class ColumnPicker : public ::testing::TestWithParam<ColumnCase> {
protected:
    void SetUp() override {
        auto conn = fwtest::EmulatedOracle::Connect("scott", "tiger");
        RunSQLScript(conn.get(),
                     "CREATE TABLE CUSTOMERS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20), CITY VARCHAR2(20));\r\n"
                     "INSERT INTO CUSTOMERS VALUES (1, 'Ann', 'Graz');\r\n"
                     "INSERT INTO CUSTOMERS VALUES (2, 'Bob', 'Linz');\r\n"
                     "CREATE VIEW V_NAMES AS SELECT ID, NAME FROM CUSTOMERS;\r\n"
                     "CREATE VIEW \"O'BRIEN V\" AS SELECT NAME, ID FROM CUSTOMERS;\r\n"
                     "COMMIT;\r\n");
        fwtest::EmulatedOracle::LogOnParams(params, "scott", "tiger");
    }
    void TearDown() override {
        FreeProgressForm();
        OraSettings() = saved;
    }
    int64_t Customers() {
        auto conn = fwtest::EmulatedOracle::Connect("scott", "tiger");
        return conn->GetRecordCount("CUSTOMERS");
    }

    TOraSettings saved = OraSettings();
    fwtest::TDefinitionsScope definitions;
    fwtest::EmulatedOracle oracle{{{"SCOTT", "tiger"}}};
    TVORSettingsList params;
    fwtest::TScriptedServices services;
    fwtest::TServicesScope scope{services};
};

} // namespace

TEST_P(ColumnPicker, PicksAColumnOfTheResult) {
    const ColumnCase& c = GetParam();
    QString listed = QStringLiteral("-");
    bool busyHidden = false;
    QPointer<QTimer> waiting = fwtest::WhenFormShows<TFormSelectColumn>([&](TFormSelectColumn* form) {
        QTest::qWait(20);
        // The title names what the list holds: a view's columns or a query's.
        EXPECT_EQ(form->windowTitle(), c.View ? QStringLiteral("Select view column") : QStringLiteral("Select query column"));
        busyHidden = !ProgressForm()->isVisible();
        QListWidget* list = form->ListBox();
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << (list->item(i)->isSelected() ? "[" + list->item(i)->text() + "]" : list->item(i)->text());
        listed = items.join(QLatin1Char(' '));
        if (!c.Pick) {
            form->bCancel()->click();
            return;
        }
        const QString pick = QString::fromLatin1(c.Pick);
        if (pick.startsWith(QLatin1Char('*'))) {
            QListWidgetItem* item = list->findItems(pick.mid(1), Qt::MatchExactly).value(0);
            ASSERT_NE(item, nullptr);
            const QPoint at = list->visualItemRect(item).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::qWait(20);
            EXPECT_FALSE(form->isVisible());
            if (form->isVisible()) form->bCancel()->click();
            return;
        }
        if (!pick.isEmpty()) list->setCurrentItem(list->findItems(pick, Qt::MatchExactly).value(0));
        form->bOK()->click();
    });
    std::string column = "unset";
    const size_t calls = services.Calls.size();
    RunGuarded([&] {
        if (c.View)
            SelectViewColumn(c.Text, "oracle9", "oracle", c.Current, params, column);
        else
            fw::SelectQueryColumn(c.Text, "oracle9", "oracle", c.Current, params, column);
    });
    delete waiting.data(); // the dialog did not show
    EXPECT_EQ(listed.toStdString(), c.Listed);
    EXPECT_EQ(column, c.Column);
    if (*c.Error) {
        ASSERT_EQ(services.Calls.size(), calls + 1);
        EXPECT_TRUE(services.Calls.back().startsWith(QLatin1String("dialog:") + QLatin1String(c.Error)))
            << services.Calls.back().toStdString();
    } else {
        EXPECT_EQ(services.Calls.size(), calls) << services.Calls.back().toStdString();
        EXPECT_TRUE(busyHidden);
    }
    if (ProgressForm()) {
        EXPECT_FALSE(ProgressForm()->isVisible());
    }
    EXPECT_EQ(Customers(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnPicker,
    ::testing::Values(
        ColumnCase{true, "V_NAMES", "NAME", "", "ID [NAME]", "NAME", ""},
        ColumnCase{true, "SCOTT.V_NAMES", "", "ID", "ID NAME", "ID", ""},
        ColumnCase{true, "O'BRIEN V", "ID", nullptr, "NAME [ID]", "ID", ""},
        ColumnCase{true, "NO_SUCH_VIEW", "X", "", "-", "X", "ORA-00942"},
        ColumnCase{false, "SELECT CITY, NAME FROM CUSTOMERS ORDER BY NAME", "CITY", "*NAME", "[CITY] NAME", "NAME", ""},
        ColumnCase{false, "-- people\r\nSELECT NAME, CITY FROM CUSTOMERS WHERE CITY <> 'a;b'; -- all", "GONE", "",
                   "NAME CITY", "GONE", ""},
        // No row is read: one that could not be would not stop the columns.
        ColumnCase{false, "SELECT ID, TO_NUMBER(NAME) AS N FROM CUSTOMERS", "N", "", "ID [N]", "N", ""},
        ColumnCase{false, "SELECT NOPE FROM CUSTOMERS", "CITY", "", "-", "CITY", "ORA-00904"},
        ColumnCase{false, "DELETE FROM CUSTOMERS", "CITY", "", "-", "CITY", NotAQueryMessage},
        ColumnCase{false, "SELECT ID FROM CUSTOMERS; DELETE FROM CUSTOMERS", "ID", "", "-", "ID", NotAQueryMessage}));

TEST_F(ColumnPicker, ARefusedLogOnLeavesTheColumn) {
    params.SetValue("PASSWORD", "wrong");
    std::string column;
    RunGuarded([&] { SelectViewColumn("V_NAMES", "oracle9", "oracle", "NAME", params, column); });
    EXPECT_EQ(column, "NAME");
    EXPECT_TRUE(services.Calls.back().startsWith(QLatin1String("dialog:ORA-01017")));
    EXPECT_EQ(ProgressForm()->Label1()->text(), QStringLiteral("Connecting to database. Please wait..."));
    EXPECT_FALSE(ProgressForm()->isVisible());
}
