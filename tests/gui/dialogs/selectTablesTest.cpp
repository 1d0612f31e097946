// The dialog that chooses the tables a project shows: names checked ignoring case, the counters,
// the include and exclude filters, and OK with nothing checked.
#include "support/focusChain.h"
#include "support/scriptedServices.h"

#include "gui/controls/zFilteredListBox.h"
#include "gui/dialogs/frmSelectTables.h"
#include "support/testSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using namespace fw;

namespace {

struct FilterCase {
    const char* Include;
    const char* Exclude;
    const char* Kept;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << "include " << c.Include << " exclude " << c.Exclude;
}

class TableFilter : public ::testing::TestWithParam<FilterCase> {};

// The check marks of the list: "NAME+" checked, "NAME-" not.
std::string Marks(TVORFilteredListBox* list) {
    QStringList marks;
    for (int i = 0; i < list->count(); ++i)
        marks << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return marks.join(QLatin1Char(' ')).toStdString();
}

class SelectTables : public ::testing::Test {
protected:
    // Runs the steps in the dialog; the dialog's answer.
    bool Run(TStringList& checked, std::function<void(TFormSelectTables&)> steps) {
        fwtest::WhenFormShows<TFormSelectTables>([&](TFormSelectTables* form) {
            QTest::qWait(20);
            steps(*form);
            if (form->isVisible()) form->bCancel()->click();
        });
        return SelectProjectTables(all, checked);
    }

    TStringList all{{"ORDERS", "CUSTOMERS", "ORDER_LINES", "ADDRESSES"}};
    fwtest::TScriptedServices services;
    fwtest::TServicesScope scope{services};
};

} // namespace

TEST_P(TableFilter, IncludeAndExcludeMasks) {
    const FilterCase& c = GetParam();
    const QStringList names{"ORDERS", "CUSTOMERS", "ORDER_LINES", "ADDRESSES", "Archive.Orders"};
    EXPECT_EQ(FilterTableNames(names, c.Include, c.Exclude).join(QLatin1Char(',')),
              QString::fromLatin1(c.Kept));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, TableFilter,
    ::testing::Values(FilterCase{"", "", "ORDERS,CUSTOMERS,ORDER_LINES,ADDRESSES,Archive.Orders"},
                      FilterCase{"order*", "", "ORDERS,ORDER_LINES"},
                      FilterCase{"ORDER*;*ES", "", "ORDERS,ORDER_LINES,ADDRESSES"},
                      FilterCase{"", "*LINES;archive.*", "ORDERS,CUSTOMERS,ADDRESSES"},
                      FilterCase{"*ORDER*", "*_LINES", "ORDERS,Archive.Orders"},
                      FilterCase{"NOTHING*", "", ""}));

TEST_F(SelectTables, NamesAreCheckedIgnoringCaseAndCounted) {
    TStringList checked({"orders", "Customers", "GONE"});
    EXPECT_TRUE(Run(checked, [](TFormSelectTables& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Add/remove tables"));
        EXPECT_FALSE(form.bHelp()->isVisible());
        EXPECT_EQ(Marks(form.lb()), "ADDRESSES- CUSTOMERS+ ORDERS+ ORDER_LINES-");
        EXPECT_EQ(form.lSelectedObjects()->text(), QStringLiteral("2 of 4 objects selected"));
        EXPECT_EQ(form.lFilter()->text(), QStringLiteral("0 objects excluded by filter."));
        form.lb()->item(0)->setCheckState(Qt::Checked);
        EXPECT_EQ(form.lSelectedObjects()->text(), QStringLiteral("3 of 4 objects selected"));
        form.bUncheckAll()->click();
        EXPECT_EQ(form.lSelectedObjects()->text(), QStringLiteral("0 of 4 objects selected"));
        form.bCheckAll()->click();
        EXPECT_EQ(form.lSelectedObjects()->text(), QStringLiteral("4 of 4 objects selected"));
        form.lb()->item(3)->setCheckState(Qt::Unchecked);
        // Tab runs through the content, then OK and Cancel (no Help).
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(fwtest::TabWalk(form.bCheckAll()),
                  "bUncheckAll lb cbIncludeFilter cbExcludeFilter bApplyFilter bOK bCancel");
        form.bOK()->click();
    }));
    EXPECT_EQ(fwtest::Lines(checked), "ADDRESSES|CUSTOMERS|ORDERS|");
}

// A filter refills the list with the names that pass, all checked; names filtered out are not
// returned, whatever their mark before; OK with nothing checked keeps the dialog open.
TEST_F(SelectTables, FiltersAndOkWithNothingChecked) {
    TStringList checked({"ADDRESSES", "ORDER_LINES"});
    EXPECT_TRUE(Run(checked, [&](TFormSelectTables& form) {
        form.cbIncludeFilter()->setEditText(QStringLiteral("ORDER*"));
        form.cbExcludeFilter()->setEditText(QStringLiteral("*_LINES"));
        form.bApplyFilter()->click();
        EXPECT_EQ(Marks(form.lb()), "ORDERS+");
        EXPECT_EQ(form.lFilter()->text(), QStringLiteral("3 of 4 objects excluded by filter."));
        EXPECT_EQ(form.lSelectedObjects()->text(), QStringLiteral("1 of 4 objects selected"));

        form.bUncheckAll()->click();
        form.bOK()->click();
        EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:At least one table must be selected."));
        EXPECT_TRUE(form.isVisible());

        form.cbExcludeFilter()->setEditText(QString());
        form.bApplyFilter()->click();
        EXPECT_EQ(Marks(form.lb()), "ORDERS+ ORDER_LINES+");
        EXPECT_EQ(form.lFilter()->text(), QStringLiteral("2 of 4 objects excluded by filter."));
        form.lb()->item(1)->setCheckState(Qt::Unchecked);
        form.bOK()->click();
    }));
    EXPECT_EQ(fwtest::Lines(checked), "ORDERS|");

    // Cancel leaves the list as it was.
    EXPECT_FALSE(Run(checked, [](TFormSelectTables& form) { form.bUncheckAll()->click(); }));
    EXPECT_EQ(fwtest::Lines(checked), "ORDERS|");
}
