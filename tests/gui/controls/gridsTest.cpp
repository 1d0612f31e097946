// Object grids, the properties editor and the settings inspector, driven with Qt Test on model
// objects whose properties are read and written by name.
#include "support/focusChain.h"
#include "support/scriptedServices.h"

#include "core/model/zNamedObject.h"
#include "core/text/zGlobals.h"
#include "core/text/zRegistryUtils.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlStrings.h"
#include "gui/controls/zGrid.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/controls/zSettingsListInspector.h"
#include "gui/dialogs/frmPickList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

namespace {

// A table-like object: a name that may not be empty, a whole number of rows, a flag, a read-only
// kind, a note shown only for tables with rows, and a hidden secret.
class TTestTable : public TVORNamedObject {
public:
    explicit TTestTable(TObject* owner) : TVORNamedObject(owner) {}
    std::string Rows = "10";
    bool Active = false;
    std::string Note, Memo, Flag = "0";

    std::string GetPropertyValue(const std::string& name) override {
        std::string v = TVORNamedObject::GetPropertyValue(name);
        if (SameText(name, "Rows")) return Rows;
        if (SameText(name, "Active")) return Active ? "Yes" : "No";
        if (SameText(name, "Kind")) return "Table";
        if (SameText(name, "Note")) return Note;
        if (SameText(name, "Memo")) return Memo;
        if (SameText(name, "Flag")) return Flag;
        if (SameText(name, "Tags")) return "alpha,beta,gamma";
        return v;
    }
    void SetPropertyValue(const std::string& name, const std::string& value) override {
        if (SameText(name, "Rows")) {
            int n = 0;
            if (!TryStrToInt(value, n)) throw std::runtime_error("'" + value + "' is not a valid integer value");
            Rows = value;
            return;
        }
        TVORNamedObject::SetPropertyValue(name, value);
        if (SameText(name, "Active")) Active = SameText(value, "Yes");
        if (SameText(name, "Note")) Note = value;
        if (SameText(name, "Memo")) Memo = value;
        if (SameText(name, "Flag")) Flag = value;
    }
    uint8_t GetPropertyAccess(const std::string& name) override {
        if (SameText(name, "Kind")) return paReadOnly;
        if (SameText(name, "Secret")) return paHidden;
        if (SameText(name, "Note")) return Rows == "0" ? paHidden : paEditable;
        return TVORNamedObject::GetPropertyAccess(name);
    }
    void CheckPropertyValue(const std::string& name, const std::string& value) override {
        if (SameText(name, "ObjectName") && Trim(value).empty()) AddMessage(mlError, "A table needs a name.", nullptr);
    }
};

class Grids : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"CUSTOMERS", "ORDERS", "PRODUCTS"}) {
            auto* t = new TTestTable(nullptr);
            t->SetName(name);
            t->ID = list.GetNextID();
            list.Add(t);
        }
    }
    void TearDown() override { list.FreeAllObjects(); }
    TTestTable* Table(int i) { return static_cast<TTestTable*>(list.Items(i)); }

    TVORNamedObjectsList list;
    TScriptedServices services;
    TServicesScope scope{services};
};

} // namespace

TEST(GridLayout, SideButtonsAndTags) {
    // add 1, delete 1, up and down: a column from the top, 28 pixels apart, in the fixed order
    const int mask = (1 << gbUp) | (1 << gbDown) | (1 << gbAdd1) | (1 << gbDelete1);
    const auto r = GridButtonRects(QSize(300, 200), mask);
    EXPECT_EQ(r[gbAdd1], QRect(279, 8, 20, 20));
    EXPECT_EQ(r[gbDelete1], QRect(279, 36, 20, 20));
    EXPECT_EQ(r[gbUp], QRect(279, 64, 20, 20));
    EXPECT_EQ(r[gbDown], QRect(279, 92, 20, 20));
    EXPECT_TRUE(r[gbAdd2].isEmpty());
    const auto tags = CheckListTagRects({"a", "bb", "ccc"}, [](const QString& s) { return int(s.size()) * 10; }, 5, 2, 16);
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0], QRect(5, 2, 14, 16));
    EXPECT_EQ(tags[1], QRect(25, 2, 24, 16));
    EXPECT_EQ(tags[2], QRect(55, 2, 34, 16));
}

TEST_F(Grids, EditingACellChangesThePropertyAndARefusedValueStays) {
    TVORGrid grid;
    grid.AddColumn("Name", "ObjectName", "", "", gkEdit, 150);
    grid.AddColumn("Rows", "Rows", "", "", gkInteger, 80);
    grid.AddColumn("Kind", "Kind", "", "", gkEdit, 80);
    grid.AddColumn("Active", "Active", "", "", gkCheckBox, 60);
    grid.AddColumn("Secret", "Secret", "", "", gkEdit, 60);
    grid.RowList = &list;
    int changes = 0;
    grid.OnChange = [&](TVORGrid*) { ++changes; };
    grid.OnBeforeChange = [](TVORGrid*, TVORNamedObject* o, const std::string& v, const std::string& p) {
        o->CheckPropertyValue(p, v);
    };
    grid.resize(500, 200);
    grid.show();
    grid.Rebuild();
    ASSERT_EQ(grid.topLevelItemCount(), 3);
    EXPECT_EQ(grid.topLevelItem(1)->text(0), QStringLiteral("ORDERS"));
    EXPECT_EQ(grid.topLevelItem(1)->text(3), QString()); // a check box shows no text

    // Read-only and hidden properties open no editor.
    EXPECT_TRUE(grid.IsReadOnly(grid.topLevelItem(0), 2));
    EXPECT_TRUE(grid.IsReadOnly(grid.topLevelItem(0), 4));
    EXPECT_FALSE(grid.IsReadOnly(grid.topLevelItem(0), 0));

    grid.setFocus();
    grid.setCurrentItem(grid.topLevelItem(0), 0);
    QTest::qWait(20);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "CLIENTS");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(Table(0)->GetName(), "CLIENTS");
    EXPECT_EQ(grid.topLevelItem(0)->text(0), QStringLiteral("CLIENTS"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(grid.currentItem(), grid.topLevelItem(1)); // Enter moved one row down

    // An empty name is refused by the object's check: the message shows, the name stays.
    grid.setCurrentItem(grid.topLevelItem(1), 0);
    QTest::qWait(20);
    editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(Table(1)->GetName(), "ORDERS");
    EXPECT_EQ(grid.topLevelItem(1)->text(0), QStringLiteral("ORDERS"));
    ASSERT_FALSE(services.Calls.empty());
    EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:A table needs a name."));
    EXPECT_EQ(changes, 1);

    // A value the property itself refuses.
    EXPECT_THROW(grid.StoreValue(grid.topLevelItem(2), 1, QStringLiteral("many")), std::runtime_error);
    EXPECT_EQ(Table(2)->Rows, "10");
    grid.StoreValue(grid.topLevelItem(2), 1, QStringLiteral("250"));
    EXPECT_EQ(Table(2)->Rows, "250");

    // A check-box cell toggles Yes/No.
    EXPECT_TRUE(grid.ToggleCheckBox(grid.topLevelItem(2), 3));
    EXPECT_TRUE(Table(2)->Active);
    EXPECT_TRUE(grid.ToggleCheckBox(grid.topLevelItem(2), 3));
    EXPECT_FALSE(Table(2)->Active);
    EXPECT_FALSE(grid.ToggleCheckBox(grid.topLevelItem(2), 2)); // not a check box
}

// With more rows than the grid shows, the side buttons stay clear of the vertical scroll bar.
TEST_F(Grids, SideButtonsStandLeftOfTheScrollBar) {
    for (int i = 0; i < 40; ++i) {
        auto* t = new TTestTable(nullptr);
        t->SetName("TABLE_" + std::to_string(i));
        t->ID = list.GetNextID();
        list.Add(t);
    }
    TVORGrid grid;
    grid.AddColumn("Name", "ObjectName", "", "", gkEdit, 150);
    grid.RowList = &list;
    grid.SetButtons((1 << gbAdd1) | (1 << gbDelete1));
    grid.resize(300, 150);
    grid.show();
    grid.Rebuild();
    // A busy machine may take a while to lay the grid out and show its scroll bar.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.verticalScrollBar()->isVisible(); }, 2000));
    const QRect bar(grid.verticalScrollBar()->mapTo(&grid, QPoint(0, 0)), grid.verticalScrollBar()->size());
    for (int b : {gbAdd1, gbDelete1}) {
        EXPECT_FALSE(grid.Button(b)->geometry().intersects(bar)) << b;
        EXPECT_GE(grid.Button(b)->geometry().left(), grid.viewport()->geometry().right()) << b;
    }
}

TEST_F(Grids, SideButtonsMoveRowsAndMirrorInThePopup) {
    TVORGrid grid;
    grid.AddColumn("Name", "ObjectName", "", "", gkEdit, 150);
    grid.RowList = &list;
    int added = 0;
    grid.OnButtonClick = [&](TVORGrid*, int b) { added += b == gbAdd1; };
    grid.SetAddHint("Add a table");
    grid.SetDeleteHint("Delete the table");
    grid.SetButtons((1 << gbUp) | (1 << gbDown) | (1 << gbAdd1) | (1 << gbDelete1));
    grid.resize(300, 200);
    grid.show();
    grid.Rebuild();
    EXPECT_TRUE(grid.Button(gbAdd1)->isVisible());
    EXPECT_FALSE(grid.Button(gbAdd2)->isVisible());
    EXPECT_EQ(grid.Button(gbAdd1)->property("picture").toString(), QStringLiteral("GRID_ADDROW"));
    EXPECT_EQ(grid.Button(gbAdd2)->property("picture").toString(), QStringLiteral("GRID_ADDROW"));
    EXPECT_EQ(grid.viewport()->width() + 25, grid.width() - 2 * grid.frameWidth());
    EXPECT_EQ(grid.contextMenuPolicy(), Qt::CustomContextMenu);
    QStringList visible;
    for (QAction* a : grid.PopupMenu()->actions())
        if (a->isVisible()) visible << a->text();
    EXPECT_EQ(visible, (QStringList{"Add a table", "Delete the table"}));

    grid.SelectObject(Table(0));
    grid.Button(gbUp)->click(); // first row up: nothing
    EXPECT_EQ(list.Items(0)->GetName(), "CUSTOMERS");
    grid.Button(gbDown)->click();
    EXPECT_EQ(list.Items(1)->GetName(), "CUSTOMERS");
    EXPECT_EQ(grid.topLevelItem(1)->text(0), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(grid.GetSelectedObject(), Table(1));
    grid.SelectObject(list.Items(2));
    grid.Button(gbDown)->click(); // last row down: nothing
    EXPECT_EQ(list.Items(2)->GetName(), "PRODUCTS");
    grid.Button(gbAdd1)->click();
    EXPECT_EQ(added, 1);

    // Column widths through the registry.
    const std::string key = ProductRegistryKey + "\\Grids\\gridtest";
    grid.setColumnWidth(0, 177);
    grid.SaveColumnWidths(key);
    grid.setColumnWidth(0, 50);
    grid.LoadColumnWidths(key);
    EXPECT_EQ(grid.columnWidth(0), 177);
}

TEST_F(Grids, ExtendedGridChecksFollowSelected) {
    TVORExtendedGrid grid;
    grid.AddColumn("Name", "ObjectName", "", "", gkEdit, 150);
    grid.RowList = &list;
    Table(1)->Selected = true;
    grid.show();
    grid.Rebuild();
    EXPECT_EQ(grid.topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(grid.topLevelItem(0)->checkState(0), Qt::Unchecked);
    grid.topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Table(0)->Selected);
    // Sorting: a whole-number column by number, others by text ignoring case.
    grid.AddColumn("Rows", "Rows", "", "", gkInteger, 60);
    Table(0)->Rows = "100";
    Table(1)->Rows = "9";
    Table(2)->Rows = "25";
    grid.Rebuild();
    grid.sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(grid.topLevelItem(0)->text(1), QStringLiteral("9"));
    EXPECT_EQ(grid.topLevelItem(2)->text(1), QStringLiteral("100"));
    Table(1)->SetName("orders");
    grid.Rebuild();
    grid.sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(grid.topLevelItem(0)->text(0), QStringLiteral("PRODUCTS"));
    EXPECT_EQ(grid.topLevelItem(1)->text(0), QStringLiteral("orders"));
    grid.UncheckAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Table(i)->Selected);
    grid.ShowCheckButtons(true);
    grid.CheckAllButton()->click();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Table(i)->Selected);
}

TEST(PropertiesEditorLayout, ColumnsAndEntries) {
    int cw = 0, e = 0;
    PropertyColumnWidths(408, 1, cw, e);
    EXPECT_EQ(cw, 408);
    EXPECT_EQ(e, 245); // 244.8
    PropertyColumnWidths(808, 2, cw, e);
    EXPECT_EQ(cw, 400);
    EXPECT_EQ(e, 240);
    PropertyColumnWidths(420, 1, cw, e);
    EXPECT_EQ(e, 252);
    PropertyColumnWidths(410, 1, cw, e); // 246 exactly
    EXPECT_EQ(e, 246);
    // A wide caption takes room from the editors as far as they keep theirs.
    const struct {
        int width, captionRoom, editorRoom, editor;
    } captions[] = {
        {408, 150, 200, 245}, // the caption fits its share
        {590, 276, 300, 314}, // the editors give 40 pixels
        {500, 276, 280, 280}, // they give only what they can spare
        {500, 276, 320, 300}, // and never grow for it
    };
    for (const auto& c : captions) {
        PropertyColumnWidths(c.width, 1, cw, e, c.captionRoom, c.editorRoom);
        EXPECT_EQ(e, c.editor) << c.width << " " << c.captionRoom;
    }
    struct Case {
        int width, columns, column, k, n, kind;
        TPropertyRowPlace place;
    } cases[] = {
        {408, 1, 1, 0, 1, pkEdit, {0, 163, 245}},
        {408, 1, 1, 0, 1, pkFile, {0, 163, 221}},
        {408, 1, 1, 1, 2, pkEdit, {0, 285, 122}},
        {408, 1, 1, 0, 1, pkCheckBox, {0, 0, 245}},
        {808, 2, 2, 0, 1, pkEdit, {408, 568, 240}},
    };
    for (const Case& c : cases) {
        const TPropertyRowPlace p = PlacePropertyEntry(c.width, c.columns, c.column, c.k, c.n, c.kind);
        EXPECT_EQ(p.LabelX, c.place.LabelX);
        EXPECT_EQ(p.ControlX, c.place.ControlX);
        EXPECT_EQ(p.ControlWidth, c.place.ControlWidth);
    }
}

TEST_F(Grids, PropertiesEditorEditsByNameAndLaysOutByAccess) {
    TPropertiesEditor editor;
    editor.resize(408, 300);
    editor.Adding = true;
    editor.AddItem(1, 1, "", pkEdit, "ObjectName", "Name");
    editor.AddItem(1, 2, "", pkSpin, "Rows", "Rows");
    editor.AddItem(1, 2, "", pkEdit, "Kind", "Kind");
    editor.AddItem(1, 3, "", pkEdit, "Note", "Note");
    editor.AddItem(1, 4, "", pkMemo, "Memo", "Memo");
    editor.AddItem(1, 5, "", pkCheckBox, "Flag", "Flagged");
    editor.AddItem(1, 6, "", pkEdit, "Secret", "Secret");
    editor.Adding = false;
    editor.OnBeforeChange = [](TPropertiesEditor*, TVORNamedObject* o, const std::string& v, const std::string& n) {
        o->CheckPropertyValue(n, v);
    };
    editor.show();
    editor.LayoutItems();
    EXPECT_EQ(editor.Caption(), QStringLiteral("No object selected."));
    EXPECT_FALSE(editor.GetItemControl("ObjectName")->isVisible());

    TTestTable* t = Table(0);
    editor.SetObject(t);
    editor.LayoutItems();
    EXPECT_TRUE(editor.Caption().isEmpty());
    auto* name = qobject_cast<QLineEdit*>(editor.GetItemControl("objectname"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(editor.GetItemLabel("Rows")->text(), QStringLiteral("Rows, kind:")); // two entries share the row
    EXPECT_FALSE(editor.GetItemControl("Kind")->isEnabled());                      // read-only
    EXPECT_EQ(editor.GetItemControl("Kind")->width(), 122);
    EXPECT_FALSE(editor.GetItemControl("Secret")->isVisible());                    // hidden
    auto* check = qobject_cast<QCheckBox*>(editor.GetItemControl("Flag"));
    EXPECT_EQ(check->text(), QStringLiteral("Flagged"));
    EXPECT_FALSE(editor.GetItemLabel("Flag")->isVisible());
    EXPECT_EQ(check->x(), 0);
    const int memoHeight = editor.GetItemControl("Memo")->height();
    EXPECT_EQ(editor.ContentHeight(), 24 * 3 + memoHeight + 2 + 24);
    const int memoTop = editor.GetItemControl("Memo")->y();
    EXPECT_EQ(memoTop, 72);

    // A typed name is stored when the edit is left.
    name->setFocus();
    name->setText(QStringLiteral("CLIENTS"));
    editor.CommitValue(name);
    EXPECT_EQ(t->GetName(), "CLIENTS");

    // A refused value keeps the object's value and the typed text for correction.
    name->setText(QString());
    EXPECT_THROW(editor.CommitValue(name), std::runtime_error);
    EXPECT_EQ(t->GetName(), "CLIENTS");
    EXPECT_EQ(name->text(), QString());
    name->setText(QStringLiteral("CLIENTS"));

    // Rows 0 hides the note: the rows below move up at once.
    auto* rows = qobject_cast<QAbstractSpinBox*>(editor.GetItemControl("Rows"));
    rows->findChild<QLineEdit*>()->setText(QStringLiteral("0"));
    editor.CommitValue(rows);
    EXPECT_EQ(t->Rows, "0");
    EXPECT_FALSE(editor.GetItemControl("Note")->isVisible());
    EXPECT_EQ(editor.GetItemControl("Memo")->y(), memoTop - 24);
    // A spin text that is no number is handed over as it is; the object refuses it.
    rows->findChild<QLineEdit*>()->setText(QStringLiteral("lots"));
    EXPECT_THROW(editor.CommitValue(rows), std::runtime_error);
    EXPECT_EQ(t->Rows, "0");

    check->click(); // the box stores "1" at once
    EXPECT_EQ(t->Flag, "1");
}

TEST(SettingsInspector, CategoriesValuesAndRefusedValues) {
    TScriptedServices services;
    TServicesScope scope(services);
    TVORSettingsListInspector inspector;
    inspector.AddSetting("Output", "", bkNone, "", bsNone, esNone, "");
    inspector.AddSetting("Date format", "dateformat", bkNone, "YYYY-MM-DD,DD.MM.YYYY", bsPickList, esText, "YYYY-MM-DD");
    inspector.AddSetting("Empty tables", "emptytables", bkNone, "", bsNone, esCheckBox, "");
    inspector.AddSetting("Rows", "rows", bkNone, "", bsUpDown, esText, "5");
    inspector.AddSetting("Hidden", "", bkNone, "", bsNone, esNone, "");
    inspector.AddSetting("Internal", "internal", bkNone, "", bsNone, esText, "x");
    inspector.AddSetting("Look", "", bkNone, "", bsNone, esNone, "");
    inspector.AddSetting("Highlight", "highlight", bkColor, "", bsDialog, esText, "clRed");
    QStringList changes;
    inspector.OnSettingChange = [&](TVORSettingsListInspector*, const QString& key) { changes << key; };
    inspector.OnFilterSetting = [](TVORSettingsListInspector*, const QString& key, bool& accept) {
        accept = key != QLatin1String("internal");
    };
    inspector.resize(400, 300);
    inspector.show();
    inspector.Rebuild();
    ASSERT_EQ(inspector.topLevelItemCount(), 2); // "Hidden" has no accepted setting
    EXPECT_EQ(inspector.topLevelItem(0)->text(0), QStringLiteral("Output"));
    EXPECT_EQ(inspector.topLevelItem(1)->text(0), QStringLiteral("Look"));
    EXPECT_TRUE(inspector.topLevelItem(0)->isExpanded());
    EXPECT_EQ(inspector.topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(inspector.FindItem("emptytables")->text(1), QStringLiteral("False"));

    // Check-box values: "false" stores "0" without a change event from empty.
    inspector.SetSettingValue("emptytables", "false");
    EXPECT_EQ(inspector.GetSettingValue("emptytables"), QStringLiteral("0"));
    EXPECT_TRUE(changes.isEmpty());
    inspector.SetSettingValue("emptytables", "TRUE");
    EXPECT_EQ(inspector.GetSettingValue("emptytables"), QStringLiteral("1"));
    EXPECT_EQ(inspector.FindItem("emptytables")->text(1), QStringLiteral("True"));
    EXPECT_EQ(changes, QStringList{"emptytables"});

    inspector.StepSetting("rows", 1);
    EXPECT_EQ(inspector.GetSettingValue("rows"), QStringLiteral("6"));

    // Edited in place: a value outside the pick list is refused and the old value stays.
    inspector.setFocus();
    QTreeWidgetItem* date = inspector.FindItem("dateformat");
    inspector.setCurrentItem(date, 1);
    QTest::qWait(20);
    auto* combo = qobject_cast<QComboBox*>(inspector.indexWidget(inspector.currentIndex()));
    ASSERT_NE(combo, nullptr);
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "MM/DD/YY");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(inspector.GetSettingValue("dateformat"), QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(date->text(1), QStringLiteral("YYYY-MM-DD"));
    ASSERT_FALSE(services.Calls.empty());
    EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:Invalid value."));
    // Any letter case of an item is taken.
    inspector.closePersistentEditor(date, 1);
    inspector.setCurrentItem(inspector.FindItem("rows"), 1);
    QTest::qWait(20);
    inspector.SetSettingValue("dateformat", "dd.mm.yyyy");
    EXPECT_EQ(inspector.GetSettingValue("dateformat"), QStringLiteral("dd.mm.yyyy"));

    // Shown as check boxes, a check-box setting is set by ticking it.
    inspector.CheckBoxes = true;
    inspector.Rebuild();
    QTreeWidgetItem* empty = inspector.FindItem("emptytables");
    EXPECT_EQ(empty->checkState(1), Qt::Checked);
    EXPECT_TRUE(empty->text(1).isEmpty());
    empty->setCheckState(1, Qt::Unchecked);
    EXPECT_EQ(inspector.GetSettingValue("emptytables"), QStringLiteral("0"));

    // The colour dialog of a colour setting.
    services.ColorAnswers.push_back(clBlue);
    inspector.SettingButtonClick("highlight");
    EXPECT_EQ(inspector.GetSettingValue("highlight"), QStringLiteral("clBlue"));
    EXPECT_EQ(services.Calls.back(), QStringLiteral("color:%1").arg(clRed));
}

TEST(PickList, TypingSelectsTheFirstMatch) {
    const QStringList sorted{"ALPHA", "Abacus", "abbey", "BETA"};
    EXPECT_EQ(PickListMatch(sorted, "ab"), 1);
    EXPECT_EQ(PickListMatch(sorted, "ABB"), 2);
    EXPECT_EQ(PickListMatch(sorted, "x"), -1);

    TFormPickList form(nullptr, QString(), {"SALES", "HR", "ACCOUNTS", "SALESARCHIVE"});
    form.show();
    QTest::qWait(20);
    EXPECT_EQ(form.ListBox()->item(0)->text(), QStringLiteral("ACCOUNTS")); // sorted
    EXPECT_EQ(form.eText()->text(), QStringLiteral("ACCOUNTS"));
    form.eText()->clear();
    QTest::keyClicks(form.eText(), "sa");
    EXPECT_EQ(form.SelectedText(), QStringLiteral("SALES"));
    QTest::keyClick(form.eText(), Qt::Key_Down);
    EXPECT_EQ(form.eText()->text(), QStringLiteral("SALESARCHIVE"));
    form.eText()->clear();
    QTest::keyClicks(form.eText(), "zz");
    EXPECT_EQ(form.SelectedText(), QString());
    EXPECT_FALSE(form.bHelp()->isVisible());
}

// A row names its object by ID: once the object has left the list (and is freed), an editor still
// open on its row writes nowhere, whether the owner commits it or the grid is rebuilt.
TEST_F(Grids, AnEditorOnAFreedObjectWritesNowhere) {
    for (bool commitFirst : {true, false}) {
        TVORGrid grid;
        grid.AddColumn("Name", "ObjectName", "", "", gkEdit, 150);
        grid.RowList = &list;
        grid.show();
        grid.Rebuild();
        grid.setFocus();
        grid.SelectObject(Table(1));
        QTest::qWait(20);
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->setText("SHIPMENTS");
        TVORNamedObject* gone = list.Items(1);
        const int goneID = gone->ID;
        list.Remove(gone);
        delete gone;
        if (commitFirst) grid.EndEditing(true);
        grid.Rebuild();
        EXPECT_EQ(grid.topLevelItemCount(), 2);
        EXPECT_EQ(list.FindByID(goneID), nullptr);
        EXPECT_EQ(Table(0)->GetName(), "CUSTOMERS");
        EXPECT_EQ(Table(1)->GetName(), "PRODUCTS");
        // The fixture's list keeps three tables for the next round.
        auto* t = new TTestTable(nullptr);
        t->SetName("ORDERS");
        t->ID = list.GetNextID();
        list.Insert(1, t);
    }
}

// Tab leaves the edit for the list, the buttons and back, and a key typed in the list still brings
// its text to the edit.
TEST(PickList, TabLeavesTheEdit) {
    TFormPickList form(nullptr, QStringLiteral("dialogs"), {"SALES", "HR", "ACCOUNTS"});
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(fwtest::TabWalk(form.eText()), "ListBox bOK bCancel bHelp");
    EXPECT_EQ(fwtest::TabWalk(form.eText(), false), "bHelp bCancel bOK ListBox");
    form.ListBox()->setFocus();
    QTest::keyClick(form.ListBox(), Qt::Key_End);
    EXPECT_EQ(form.eText()->text(), QStringLiteral("SALES"));
    EXPECT_EQ(QApplication::focusWidget(), form.eText());
}
