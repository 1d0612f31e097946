// The project window over the sample shop schema in an emulated Oracle database: the tree of tables
// and columns, the panes, the fill-type list, navigation, related tables, adding, removing and
// refreshing tables, the preview and the new-project flow.
#include "support/clipCheck.h"
#include "support/sampleShop.h"
#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/text/zGlobals.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWPreviewRun.h"
#include "generator/zFWGlobals.h"
#include "gui/controls/framLoadDatabase.h"
#include "gui/controls/zExDBGrid.h"
#include "gui/controls/zFWGrid.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/frmSelectDatabase.h"
#include "gui/dialogs/frmSelectQueryColumn.h"
#include "gui/dialogs/frmSelectTables.h"
#include "gui/framework/zQtText.h"
#include "gui/windows/frmFWProject.h"
#include "platform/rtl/rtlFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <memory>
#include <string>

using namespace fw;
using fwtest::TSampleDatabase;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

namespace {

// The connection parameters of a project on the sample database.
void SampleParams(TVORSettingsList& params) {
    TSampleDatabase::Params(params);
    params.SetValue("DBID", "oracle9");
    params.SetValue("SCHEMANAME", "SAMPLE");
}

// Waits until the window's worker is back.
bool WaitIdle(TFormFWProject& form, int ms = 60000) {
    return QTest::qWaitFor([&] { return !form.Busy(); }, ms);
}

// "NAME|Data type|Fill type" of each row in tree order, a column row indented by two blanks.
std::string TreeText(TFormFWProject& form) {
    TFWGridModel* m = form.Grid()->GridModel();
    std::string out;
    auto row = [&](const QModelIndex& i, const char* indent) {
        out += indent;
        for (int c = TFWGridModel::colName; c < TFWGridModel::colCount; ++c)
            out += AnsiStr(m->index(i.row(), c, i.parent()).data().toString()) +
                   (c + 1 < TFWGridModel::colCount ? "|" : "\n");
    };
    for (int t = 0; t < m->rowCount(); ++t) {
        const QModelIndex table = m->index(t, 0);
        row(table, "");
        for (int c = 0; c < m->rowCount(table); ++c)
            row(m->index(c, 0, table), "  ");
    }
    return out;
}

TVOREntity* TableOf(TFWProject& project, const std::string& name) {
    return dynamic_cast<TVOREntity*>(project.DataDictionary->FindEntity("SAMPLE." + name));
}

[[maybe_unused]] TFWAttributeGenerator* GeneratorOf(TFWProject& project, const std::string& table,
                                                    const std::string& column) {
    TVOREntity* t = TableOf(project, table);
    TVORNamedObject* c = t ? t->Attributes.FindByName(column) : nullptr;
    return c ? dynamic_cast<TFWAttributeGenerator*>(c->Data) : nullptr;
}

[[maybe_unused]] QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; combo && i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The properties whose rows the column pane shows now, in declaration order.
[[maybe_unused]] std::string ShownRows(TPropertiesEditor* pane) {
    std::string out;
    for (const auto& item : pane->Items())
        if (item->Control && item->Control->isVisibleTo(pane) && item->Kind != pkBlank)
            out += item->Name + ",";
    return out;
}

class ProjectWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<TSampleDatabase>();
        savedDataDirectory_ = DataDirectory;
        DataDirectory = fwtest::MakeTempDir("data");
    }
    void TearDown() override {
        forms_.clear();
        FreeLibrary();
        DataDirectory = savedDataDirectory_;
    }

    // A window on the sample database with every table in it.
    TFormFWProject& Open(int windowNumber = 1) {
        forms_.push_back(std::make_unique<TFormFWProject>(nullptr, &library_));
        TFormFWProject& form = *forms_.back();
        form.GetProject()->WindowNumber = windowNumber;
        SampleParams(*form.GetProject()->DBParams);
        form.resize(1000, 700);
        form.RefreshTables();
        EXPECT_TRUE(WaitIdle(form));
        TVORNamedObjectsList tables;
        form.GetProject()->DataDictionary->GetEntities(tables);
        form.GetProject()->IncludeTables(tables);
        form.ReloadTree();
        EXPECT_TRUE(WaitIdle(form));
        return form;
    }

    void AddNamed(const std::string& name, const std::string& category, TFillType type) {
        auto* g = new TFWNamedGenerator(nullptr);
        g->Name = name;
        g->Category = category;
        g->FillType = type;
        g->ID = library_.Count() + 2;
        library_.Add(g);
    }
    void FreeLibrary() {
        for (int i = library_.Count() - 1; i >= 0; --i) {
            TVORNamedObject* g = library_[i];
            library_.Delete(i);
            delete g;
        }
    }

    std::unique_ptr<TSampleDatabase> db_;
    TVORNamedObjectsList library_;
    std::vector<std::unique_ptr<TFormFWProject>> forms_;
    TScriptedServices services_;
    TServicesScope scope_{services_};
    std::string savedDataDirectory_;
};

// A list as one text, its items joined by "|".
std::string Text(const QStringList& list) {
    return AnsiStr(list.join(QLatin1Char('|')));
}

// Chooses an entry of a list of the column pane as a user does, which stores it.
void Choose(TFormFWProject& form, const std::string& property, const QString& text) {
    QComboBox* combo = form.ColumnPaneList(property);
    ASSERT_NE(nullptr, combo) << property;
    const int at = combo->findText(text);
    ASSERT_GE(at, 0) << AnsiStr(text) << " not in " << AnsiStr(Items(combo).join(QLatin1Char('|')));
    combo->setCurrentIndex(at);
    emit combo->activated(at);
}

TEST_F(ProjectWindowTest, TreeShowsTablesBoldWithRowCountsAndColumnsWithKeys) {
    TFormFWProject& form = Open();
    EXPECT_EQ("SAMPLE.CUSTOMERS||1000 rows\n"
              "  CUSTOMER_ID|NUMBER(10)|Sequential integer\n"
              "  FIRST_NAME|VARCHAR2(40)|Random text\n"
              "  LAST_NAME|VARCHAR2(40)|Random text\n"
              "  EMAIL|VARCHAR2(80)|Random text\n"
              "  CITY|VARCHAR2(60)|Random text\n"
              "  COUNTRY|VARCHAR2(60)|Random text\n"
              "  CUSTOMER_CODE|VARCHAR2(20)|Random text\n"
              "  CREATED|DATE|Random date\n"
              "SAMPLE.ORDERS||1000 rows\n"
              "  ORDER_ID|NUMBER(10)|Sequential integer\n"
              "  CUSTOMER_ID|NUMBER(10)|Value from parent field\n"
              "  ORDER_NO|VARCHAR2(20)|Random text\n"
              "  ORDERED_ON|DATE|Random date\n"
              "  STATUS|VARCHAR2(10)|Random text\n"
              "SAMPLE.ORDER_LINES||1000 rows\n"
              "  ORDER_ID|NUMBER(10)|Value from parent field\n"
              "  LINE_NO|NUMBER(10)|Sequential integer\n"
              "  PRODUCT_ID|NUMBER(10)|Value from parent field\n"
              "  QUANTITY|NUMBER(5)|Random integer\n"
              "  UNIT_PRICE|NUMBER(10,2)|Random number\n"
              "  LINE_TOTAL|NUMBER(12,2)|Random number\n"
              "SAMPLE.PRODUCTS||1000 rows\n"
              "  PRODUCT_ID|NUMBER(10)|Sequential integer\n"
              "  NAME|VARCHAR2(80)|Random text\n"
              "  CATEGORY|VARCHAR2(20)|Random text\n"
              "  PRICE|NUMBER(10,2)|Random number\n"
              "  PICTURE|BLOB|File from directory\n",
              TreeText(form));

    TFWGridModel* m = form.Grid()->GridModel();
    TFWProject& project = *form.GetProject();
    const QModelIndex customers = m->index(0, TFWGridModel::colName);
    EXPECT_TRUE(customers.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->index(0, TFWGridModel::colName, customers).data(Qt::FontRole).value<QFont>().bold());
    // Columns 0 and 1 show no text; the check box stands on table rows only.
    EXPECT_EQ(QString(), m->index(0, TFWGridModel::colGenerate).data().toString());
    EXPECT_EQ(Qt::Checked, m->index(0, TFWGridModel::colGenerate).data(Qt::CheckStateRole).toInt());
    EXPECT_FALSE(m->index(0, TFWGridModel::colGenerate, customers).data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(m->flags(m->index(0, TFWGridModel::colGenerate, customers)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->flags(m->index(0, TFWGridModel::colName)) & Qt::ItemIsEditable);
    // Expanding the tree expands the tables; a column's row has nothing below it, so it is not kept
    // as expanded too (the view's set of expanded rows would hold ten times the rows, and each step
    // into it take longer the more it holds).
    const QModelIndex customersRow = m->index(0, 0);
    EXPECT_TRUE(form.Grid()->isExpanded(customersRow));
    for (int c = 0; c < m->rowCount(customersRow); ++c)
        EXPECT_FALSE(form.Grid()->isExpanded(m->index(c, 0, customersRow))) << c;

    // Key pictures: plain, primary key, foreign key, both.
    const struct {
        const char* Table;
        const char* Column;
        int Image;
    } keys[] = {{"CUSTOMERS", "FIRST_NAME", 0},   {"CUSTOMERS", "CUSTOMER_ID", 1},
                {"ORDERS", "CUSTOMER_ID", 2},     {"ORDER_LINES", "ORDER_ID", 3},
                {"ORDER_LINES", "PRODUCT_ID", 2}, {"ORDER_LINES", "LINE_NO", 1}};
    for (const auto& k : keys) {
        const QModelIndex at = m->IndexOf(m->KeyOfObject(GeneratorOf(project, k.Table, k.Column)));
        EXPECT_EQ(k.Image, at.data(TFWGridModel::KeyImageRole).toInt()) << k.Table << "." << k.Column;
    }

    // The check box says whether the table is generated; a click changes it and nothing else.
    const QModelIndex check = m->index(3, TFWGridModel::colGenerate);
    ASSERT_TRUE(m->setData(check, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ("No", TableOf(project, "PRODUCTS")->ExtendedProperties.GetValue("ep_GenerateTestData"));
    EXPECT_EQ("1", TableOf(project, "PRODUCTS")->ExtendedProperties.GetValue("ep_VisibleInProject"));
    EXPECT_EQ(Qt::Unchecked, check.data(Qt::CheckStateRole).toInt());
    ASSERT_TRUE(m->setData(check, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ("Yes", TableOf(project, "PRODUCTS")->ExtendedProperties.GetValue("ep_GenerateTestData"));

    // The fill type takes the width the other columns leave free, and never less than its texts.
    form.show();
    for (int width : {1400, 600}) {
        form.resize(width, 700);
        QTest::qWait(20);
        TFWGrid* grid = form.Grid();
        int columns = 0;
        for (int c = 0; c < TFWGridModel::colCount; ++c)
            columns += grid->columnWidth(c);
        EXPECT_GE(grid->columnWidth(TFWGridModel::colFillType),
                  static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(TFWGridModel::colFillType))
            << width;
        EXPECT_GE(columns, grid->viewport()->width()) << width;
    }
    form.hide();
}

TEST_F(ProjectWindowTest, ColumnPaneShowsTheRowsItsFillTypeAllows) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    const std::string common = "UseSameValueFrom,UseSameValueTo,";
    const struct {
        const char* Table;
        const char* Column;
        const char* FillType;
        std::string Rows;
    } cases[] = {
        {"CUSTOMERS", "CITY", "Random text",
         "fillmethodex," + common + "NullFillFactor,UniqueValuesOnly,fwnotes,"},
        {"CUSTOMERS", "CITY", "Value from list",
         "fillmethodex,picklistitems,ListSelectMode," + common + "NullFillFactor,UniqueValuesOnly,fwnotes,"},
        {"CUSTOMERS", "CITY", "Random value using expression",
         "fillmethodex,expression," + common + "NullFillFactor,UniqueValuesOnly,fwnotes,"},
        {"CUSTOMERS", "CITY", "Value from table",
         "fillmethodex,dbtable,dbtablecolumn,ListSelectMode," + common +
             "NullFillFactor,UniqueValuesOnly,fwnotes,"},
        {"CUSTOMERS", "CITY", "Value from query",
         "fillmethodex,dbquery,dbquerycolumn,ListSelectMode," + common +
             "NullFillFactor,UniqueValuesOnly,fwnotes,"},
        {"CUSTOMERS", "CITY", "Value from file",
         "fillmethodex,externalfile,externalfilefield,ListSelectMode," + common +
             "NullFillFactor,UniqueValuesOnly,fwnotes,"},
        {"CUSTOMERS", "CITY", "[ None ]", "fillmethodex,fwnotes,"},
        // NOT NULL columns have no NULL fill factor.
        {"ORDER_LINES", "QUANTITY", "Random integer",
         "fillmethodex,intrangefrom,intrangeto," + common + "UniqueValuesOnly,fwnotes,"},
        {"ORDER_LINES", "QUANTITY", "Sequential integer",
         "fillmethodex,IntSeed,IntIncrementBy," + common + "UniqueValuesOnly,fwnotes,"},
        {"ORDER_LINES", "QUANTITY", "Formula",
         "fillmethodex,formula," + common + "UniqueValuesOnly,fwnotes,"},
        {"CUSTOMERS", "CREATED", "Random date",
         "fillmethodex,daterangefrom,daterangeto," + common + "NullFillFactor,UniqueValuesOnly,fwnotes,"},
        {"CUSTOMERS", "CREATED", "Sequential date",
         "fillmethodex,datetimesequenceseed,datetimesequenceinterval,datetimesequenceintervaltype," + common +
             "NullFillFactor,UniqueValuesOnly,fwnotes,"},
        // A foreign key takes its parent's values; the parent's key column is unique on its own.
        {"ORDERS", "CUSTOMER_ID", "Value from parent field",
         "fillmethodex,parentcolumn,ListSelectMode," + common + "UniqueValuesOnly,fwnotes,"},
        {"CUSTOMERS", "CUSTOMER_ID", "Sequential integer", "fillmethodex,IntSeed,IntIncrementBy,fwnotes,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Table) + "." + c.Column + " " + c.FillType);
        ASSERT_TRUE(form.SelectObject(GeneratorOf(*form.GetProject(), c.Table, c.Column)));
        Choose(form, "fillmethodex", QString::fromLatin1(c.FillType));
        EXPECT_EQ(c.FillType, FillTypeName(GeneratorOf(*form.GetProject(), c.Table, c.Column)->FillType));
        EXPECT_EQ(c.Rows, ShownRows(form.ColumnPane()));
        EXPECT_EQ(QStringLiteral("Settings for ") + QString::fromLatin1(c.Column),
                  form.SettingsHeader()->text());
        EXPECT_TRUE(form.ColumnPane()->isVisibleTo(&form));
        EXPECT_FALSE(form.TablePane()->isVisibleTo(&form));
        EXPECT_FALSE(form.RelatedTablesPanel()->isVisibleTo(&form));
    }
}

} // namespace

TEST_F(ProjectWindowTest, FillTypeListOfAStringColumnEndsWithTheNamedGeneratorsThatApply) {
    AddNamed("Streets", "Address", fillValueFromList);
    AddNamed("First names", "Names", fillRandomText);
    AddNamed("Cities", "Address", fillValueFromFile);
    AddNamed("Ages", "People", fillRandomInteger); // not for a text column
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    ASSERT_TRUE(form.SelectObject(GeneratorOf(*form.GetProject(), "CUSTOMERS", "CITY")));
    EXPECT_EQ("Random text|Random value using expression|Value from file|Value from list|Value from "
              "query|Value from table|Value from view|[ None ]|*** Named generators ***|Address - "
              "Cities|Address - Streets|Names - First names",
              Text(Items(form.ColumnPaneList("fillmethodex"))));
    // A whole-number column: its own fill types, and only the generators that suit it.
    ASSERT_TRUE(form.SelectObject(GeneratorOf(*form.GetProject(), "ORDER_LINES", "QUANTITY")));
    const QStringList numbers = Items(form.ColumnPaneList("fillmethodex"));
    EXPECT_TRUE(numbers.contains("Sequential integer"));
    EXPECT_FALSE(numbers.contains("Random text"));
    EXPECT_EQ("*** Named generators ***|Address - Cities|Address - Streets|People - Ages",
              Text(numbers.mid(numbers.indexOf("*** Named generators ***"))));

    // Choosing a named generator links the column to it.
    ASSERT_TRUE(form.SelectObject(GeneratorOf(*form.GetProject(), "CUSTOMERS", "CITY")));
    Choose(form, "fillmethodex", QStringLiteral("Address - Streets"));
    TFWAttributeGenerator* city = GeneratorOf(*form.GetProject(), "CUSTOMERS", "CITY");
    EXPECT_EQ("Streets", city->NamedGeneratorName);
    EXPECT_EQ(fillValueFromList, city->FillType);
    EXPECT_EQ(QStringLiteral("Address - Streets"),
              form.Grid()->currentIndex().siblingAtColumn(TFWGridModel::colFillType).data().toString());
    EXPECT_EQ(QStringLiteral("Address - Streets"), form.ColumnPaneList("fillmethodex")->currentText());
}

TEST_F(ProjectWindowTest, PaneChangesReachTheProjectAndTheTree) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    TFWProject& project = *form.GetProject();
    TFWAttributeGenerator* quantity = GeneratorOf(project, "ORDER_LINES", "QUANTITY");
    ASSERT_TRUE(form.SelectObject(quantity));
    Choose(form, "fillmethodex", QStringLiteral("Sequential integer"));
    EXPECT_EQ(fillSequentialInteger, quantity->FillType);
    const QModelIndex row =
        form.Grid()->GridModel()->IndexOf(form.Grid()->FocusedKey(), TFWGridModel::colFillType);
    EXPECT_EQ(QStringLiteral("Sequential integer"), row.data().toString());

    Choose(form, "fillmethodex", QStringLiteral("Random integer"));
    auto* from = qobject_cast<QSpinBox*>(form.ColumnPane()->GetItemControl("intrangefrom"));
    auto* to = qobject_cast<QSpinBox*>(form.ColumnPane()->GetItemControl("intrangeto"));
    ASSERT_TRUE(from && to);
    from->setValue(5);
    form.ColumnPane()->CommitValue(from);
    to->setValue(50);
    form.ColumnPane()->CommitValue(to);
    EXPECT_EQ(5, quantity->IntRangeFrom);
    EXPECT_EQ(50, quantity->IntRangeTo);
    EXPECT_EQ(QStringLiteral("Random integer"), row.data().toString());

    // The table pane: rows to generate, shown in the tree at once.
    TVOREntity* lines = TableOf(project, "ORDER_LINES");
    ASSERT_TRUE(form.SelectObject(lines));
    EXPECT_EQ(QStringLiteral("Settings for SAMPLE.ORDER_LINES"), form.SettingsHeader()->text());
    EXPECT_TRUE(form.TablePane()->isVisibleTo(&form));
    EXPECT_FALSE(form.ColumnPane()->isVisibleTo(&form));
    auto* rows = qobject_cast<QSpinBox*>(form.TablePane()->GetItemControl("ep_RowsToGenerate"));
    ASSERT_NE(nullptr, rows);
    EXPECT_EQ(1000, rows->value());
    rows->setValue(250);
    form.TablePane()->CommitValue(rows);
    EXPECT_EQ("250", lines->ExtendedProperties.GetValue("ep_RowsToGenerate"));
    EXPECT_EQ(
        QStringLiteral("250 rows"),
        form.Grid()->GridModel()->IndexOf({lines->ID, -1}, TFWGridModel::colFillType).data().toString());
}

TEST_F(ProjectWindowTest, PreviousAndNextWalkTheTreeInOrder) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TFWProject& project = *form.GetProject();
    const std::vector<TFWGridKey> keys = form.Grid()->GridModel()->Keys();
    ASSERT_EQ(4u + 8 + 5 + 6 + 5, keys.size());
    EXPECT_EQ(keys.front(), form.Grid()->FocusedKey()); // the first row after loading

    form.sbNext()->click();
    EXPECT_EQ(GeneratorOf(project, "CUSTOMERS", "CUSTOMER_ID"), form.SelectedObject());
    EXPECT_EQ(QStringLiteral("Settings for CUSTOMER_ID"), form.SettingsHeader()->text());
    form.sbPrevious()->click();
    EXPECT_EQ(TableOf(project, "CUSTOMERS"), form.SelectedObject());
    form.sbPrevious()->click(); // nothing before the first row
    EXPECT_EQ(TableOf(project, "CUSTOMERS"), form.SelectedObject());

    // Alt+Right and Alt+Left, with the focus in the tree.
    form.Grid()->setFocus();
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(form.Grid(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(GeneratorOf(project, "CUSTOMERS", "CREATED"), form.SelectedObject());
    QTest::keyClick(form.Grid(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(TableOf(project, "ORDERS"), form.SelectedObject());
    QTest::keyClick(form.Grid(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(GeneratorOf(project, "CUSTOMERS", "CREATED"), form.SelectedObject());
    // A collapsed table's columns are walked too, and shown.
    form.CollapseAll();
    QTest::keyClick(form.Grid(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(GeneratorOf(project, "CUSTOMERS", "CUSTOMER_CODE"), form.SelectedObject());
    EXPECT_TRUE(form.Grid()->isExpanded(
        form.Grid()->GridModel()->IndexOf({TableOf(project, "CUSTOMERS")->ID, -1}, 0)));

    // Without a focused row ">" starts at the first row and "<" at the last.
    form.ClearTree();
    form.ReloadTree();
    form.Grid()->setCurrentIndex(QModelIndex());
    form.sbPrevious()->click();
    EXPECT_EQ(GeneratorOf(project, "PRODUCTS", "PICTURE"), form.SelectedObject());
}

class ProjectWindowFont : public ProjectWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ProjectWindowTest::SetUp();
        saved_ = QApplication::font();
        if (GetParam() > 0) {
            QFont font = saved_;
            font.setPointSize(GetParam());
            QApplication::setFont(font);
        }
    }
    void TearDown() override {
        ProjectWindowTest::TearDown();
        QApplication::setFont(saved_);
    }
    QFont saved_;
};

// The note of a key column runs over three lines, one of them long: its box shows every line,
// wrapped at the box's width, in a wide and a narrow window.
TEST_P(ProjectWindowFont, ColumnNoteShowsEveryLine) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    TFWAttributeGenerator* key = GeneratorOf(*form.GetProject(), "CUSTOMERS", "CUSTOMER_ID");
    ASSERT_GE(QStr(key->GetNotes()).count(QLatin1Char('\n')), 2);
    form.show();
    ASSERT_TRUE(form.SelectObject(key));
    auto* note = qobject_cast<QPlainTextEdit*>(form.ColumnPane()->GetItemControl("fwnotes"));
    ASSERT_NE(nullptr, note);
    for (int width : {1000, 640}) {
        SCOPED_TRACE(width);
        form.resize(width, 700);
        QTest::qWait(20);
        ASSERT_TRUE(note->isVisibleTo(&form));
        EXPECT_GE(note->document()->blockCount(), 3);
        EXPECT_EQ(0, note->verticalScrollBar()->maximum()) << AnsiStr(note->toPlainText());
        const qreal text = note->document()->size().height() * QFontMetricsF(note->font()).lineSpacing() +
                           2 * note->document()->documentMargin();
        EXPECT_LE(text, note->viewport()->height());
        EXPECT_GE(note->height(), 66);
        EXPECT_LE(note->geometry().bottom(), form.ColumnPane()->height());
    }
    form.hide();
}

// Nothing of the window is cut when it is as narrow as a main window on a small screen: the panes
// share the width so that every caption shows whole.
TEST_P(ProjectWindowFont, NothingIsCutInANarrowWindow) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    TFWProject& project = *form.GetProject();
    form.show();
    for (TVORNamedObject* object : {static_cast<TVORNamedObject*>(GeneratorOf(project, "CUSTOMERS", "EMAIL")),
                                    static_cast<TVORNamedObject*>(GeneratorOf(project, "ORDERS", "ORDERED_ON")),
                                    static_cast<TVORNamedObject*>(TableOf(project, "ORDERS"))}) {
        ASSERT_TRUE(form.SelectObject(object));
        for (const QSize size : {QSize(1180, 700), QSize(1080, 560), QSize(1600, 640), QSize(1366, 500)}) {
            SCOPED_TRACE(object->GetName() + " at " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            form.resize(size);
            QTest::qWait(20);
            EXPECT_EQ(size, form.size());
            EXPECT_EQ("", fwtest::ClippedControls(&form));
            // The settings scroll in a short window, never sideways.
            auto* scroll = form.findChild<QScrollArea*>(QStringLiteral("SettingsScroll"));
            ASSERT_NE(nullptr, scroll);
            QWidget* settings = scroll->widget();
            EXPECT_EQ("", fwtest::ClippedControls(settings));
            EXPECT_LE(settings->minimumSizeHint().width(), scroll->viewport()->width());
            EXPECT_GE(scroll->verticalScrollBar()->maximum(), settings->minimumSizeHint().height() - scroll->viewport()->height());
        }
    }
    // With room to spare the tree's caption stays on one line.
    form.resize(1600, 900);
    QTest::qWait(20);
    auto* caption = form.findChild<QLabel*>(QStringLiteral("lTreeHeader"));
    ASSERT_NE(nullptr, caption);
    EXPECT_LT(caption->heightForWidth(caption->width()), 2 * caption->fontMetrics().lineSpacing());
    form.hide();
}

// Rows of the view that show whole.
int WholeRows(const TVORExDBGrid* grid) {
    int rows = 0;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->rowViewportPosition(r) >= 0 &&
            grid->rowViewportPosition(r) + grid->rowHeight(r) <= grid->viewport()->height())
            ++rows;
    return rows;
}

// The tree keeps its eight rows and then the preview its three rows of data wherever the window
// has the room for them; a window too small for them keeps its size, the preview giving way to its
// caption band and the tree to fewer rows, rather than growing out of its frame.
TEST_P(ProjectWindowFont, TheTreeAndThenThePreviewKeepTheirRowsWhereTheWindowHasTheRoom) {
    TFormFWProject& form = Open();
    form.show();
    ASSERT_TRUE(form.SelectObject(TableOf(*form.GetProject(), "ORDERS")));
    form.resize(1366, 1000);
    QTest::qWait(20);
    ASSERT_TRUE(WaitIdle(form));
    QTest::qWait(20);
    TFWGrid* tree = form.Grid();
    const int row = tree->visualRect(tree->GridModel()->index(0, TFWGridModel::colName)).height();
    ASSERT_GT(row, 0);
    ASSERT_FALSE(form.ShownPreviewTable().isEmpty());
    EXPECT_GE(tree->viewport()->height() / row, TFWGrid::LeastRows);
    EXPECT_GE(WholeRows(form.PreviewGrid()), TFormFWProject::PreviewRows);

    // room for five rows of the tree beside the preview's caption band
    auto* band = form.findChild<QWidget*>(QStringLiteral("pPreview"));
    ASSERT_NE(band, nullptr);
    const int small = form.height() - (band->height() - band->minimumSizeHint().height()) -
                      (tree->viewport()->height() - 5 * row);
    form.resize(1366, small);
    QTest::qWait(20);
    EXPECT_EQ(small, form.height()) << "the window does not fit its frame";
    // (the preview's rows gave way first)
    EXPECT_GE(tree->viewport()->height() / row, 5);
    EXPECT_LE(tree->viewport()->mapTo(&form, QPoint(0, tree->viewport()->height())).y(), form.height());
    EXPECT_LE(form.lViewMessages()->mapTo(&form, QPoint(0, form.lViewMessages()->height())).y(), form.height());
    form.hide();
}

INSTANTIATE_TEST_SUITE_P(Fonts, ProjectWindowFont, ::testing::Values(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Points" + std::to_string(info.param) : std::string("Default");
                         });

TEST(ProjectWindowLogic, RelatedTablesLabelTakesFortyPercentOfItsPanel) {
    const std::pair<int, int> cases[] = {{388, 155}, {372, 149}, {100, 40}, {101, 40}, {5, 2}, {0, 0}};
    for (const auto& [panel, label] : cases)
        EXPECT_EQ(RelatedTablesLabelWidth(panel), label) << panel;
}

TEST_F(ProjectWindowTest, RelatedTablesListParentsFirstAndMarkTablesOutsideTheProject) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    TFWProject& project = *form.GetProject();
    auto lines = [&] {
        QStringList out;
        QTreeWidget* tree = form.RelatedTables();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            out << tree->topLevelItem(i)->text(0);
            for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k)
                out << QStringLiteral("- ") + tree->topLevelItem(i)->child(k)->text(0);
        }
        return out;
    };
    TableOf(project, "CUSTOMERS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "40");
    ASSERT_TRUE(form.SelectObject(TableOf(project, "ORDERS")));
    EXPECT_TRUE(form.RelatedTablesPanel()->isVisibleTo(&form));
    EXPECT_EQ("Parent tables|- SAMPLE.CUSTOMERS  (40)|Child tables|- SAMPLE.ORDER_LINES  (1000)",
              Text(lines()));
    // The label stands in the left 40 percent of the panel, the tree in the right 60 percent,
    // whatever the panel's width.
    form.show();
    for (int width : {1000, 1337}) {
        form.resize(width, 700);
        QTest::qWait(20);
        const int panel = form.RelatedTablesPanel()->width();
        EXPECT_EQ(form.RelatedTables()->x(), RelatedTablesLabelWidth(panel)) << width;
        EXPECT_EQ(form.RelatedTables()->width(), panel - RelatedTablesLabelWidth(panel)) << width;
    }
    form.hide();

    // A click on a related table selects it; a root or a table outside the project selects nothing.
    QTreeWidgetItem* child = form.RelatedTables()->topLevelItem(1)->child(0);
    emit form.RelatedTables()->itemClicked(child, 0);
    EXPECT_EQ(TableOf(project, "ORDER_LINES"), form.SelectedObject());
    EXPECT_EQ("Parent tables|- SAMPLE.PRODUCTS  (1000)|- SAMPLE.ORDERS  (1000)|Child tables", Text(lines()));

    TVORNamedObjectsList products;
    products.Add(TableOf(project, "PRODUCTS"));
    project.ExcludeTables(products);
    form.ReloadTree();
    ASSERT_TRUE(form.SelectObject(TableOf(project, "ORDER_LINES")));
    EXPECT_EQ("Parent tables|- SAMPLE.PRODUCTS  (-)|- SAMPLE.ORDERS  (1000)|Child tables", Text(lines()));
    emit form.RelatedTables()->itemClicked(form.RelatedTables()->topLevelItem(0)->child(0), 0);
    EXPECT_EQ(TableOf(project, "ORDER_LINES"), form.SelectedObject());
    emit form.RelatedTables()->itemClicked(form.RelatedTables()->topLevelItem(0), 0);
    EXPECT_EQ(TableOf(project, "ORDER_LINES"), form.SelectedObject());
}

TEST_F(ProjectWindowTest, RemovingATableHidesItAndAddingItBackGivesTheDefaultRows) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    TFWProject& project = *form.GetProject();
    QStringList offered, ticked;
    form.Dialogs.SelectProjectTables = [&](const TStringList& all, TStringList& checked) {
        offered.clear();
        ticked.clear();
        for (const std::string& n : all)
            offered << QStr(n);
        for (const std::string& n : checked)
            ticked << QStr(n);
        checked.Clear();
        for (const std::string& n : all)
            if (n != "SAMPLE.PRODUCTS") checked.Add(n);
        return true;
    };
    TableOf(project, "PRODUCTS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "7");
    ASSERT_TRUE(form.SelectTables(false));
    EXPECT_EQ(offered, ticked); // every table of the project is ticked
    TVOREntity* products = TableOf(project, "PRODUCTS");
    EXPECT_EQ("0", products->ExtendedProperties.GetValue("ep_VisibleInProject"));
    EXPECT_EQ("No", products->ExtendedProperties.GetValue("ep_GenerateTestData"));
    EXPECT_EQ(3, form.Grid()->GridModel()->TableCount());
    EXPECT_FALSE(form.Grid()->GridModel()->IndexOf({products->ID, -1}).isValid());

    // Ticked again, it comes back with the project's default row count.
    form.Dialogs.SelectProjectTables = [&](const TStringList& all, TStringList& checked) {
        EXPECT_EQ(3, checked.Count());
        checked.Clear();
        for (const std::string& n : all)
            checked.Add(n);
        return true;
    };
    ASSERT_TRUE(form.SelectTables(false));
    EXPECT_EQ("1", products->ExtendedProperties.GetValue("ep_VisibleInProject"));
    EXPECT_EQ("Yes", products->ExtendedProperties.GetValue("ep_GenerateTestData"));
    EXPECT_EQ("1000", products->ExtendedProperties.GetValue("ep_RowsToGenerate"));
    EXPECT_EQ(4, form.Grid()->GridModel()->TableCount());

    // Cancelled, nothing changes.
    form.Dialogs.SelectProjectTables = [](const TStringList&, TStringList& checked) {
        checked.Clear();
        return false;
    };
    EXPECT_FALSE(form.SelectTables(false));
    EXPECT_EQ(4, form.Grid()->GridModel()->TableCount());
}

TEST_F(ProjectWindowTest, RefreshReadsAGainedColumnAndDropsALostTable) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    TFWProject& project = *form.GetProject();
    TableOf(project, "CUSTOMERS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "77");
    GeneratorOf(project, "CUSTOMERS", "CITY")->FillType = fillValueFromList;
    GeneratorOf(project, "CUSTOMERS", "CITY")->PickListItems = "Lisbon";
    db_->RunScript("ALTER TABLE CUSTOMERS ADD (PHONE VARCHAR2(20));\nDROP TABLE ORDER_LINES;\n");

    form.RefreshTables();
    EXPECT_TRUE(form.Busy());
    EXPECT_EQ(0, form.Grid()->GridModel()->TableCount()); // nothing of the old tree shows meanwhile
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(nullptr, TableOf(project, "ORDER_LINES"));
    EXPECT_EQ(3, form.Grid()->GridModel()->TableCount());
    const std::string tree = TreeText(form);
    EXPECT_NE(std::string::npos, tree.find("SAMPLE.CUSTOMERS||77 rows\n")) << tree;
    EXPECT_NE(std::string::npos, tree.find("  PHONE|VARCHAR2(20)|Random text\n")) << tree;
    EXPECT_EQ(std::string::npos, tree.find("ORDER_LINES")) << tree;
    // Settings of the columns that stayed are kept.
    EXPECT_EQ("Lisbon", GeneratorOf(project, "CUSTOMERS", "CITY")->PickListItems);
    ASSERT_TRUE(form.SelectObject(GeneratorOf(project, "CUSTOMERS", "PHONE")));
    EXPECT_EQ(QStringLiteral("Settings for PHONE"), form.SettingsHeader()->text());
}

// --- what a refresh or a move leaves behind -----------------------------------------------------

TEST_F(ProjectWindowTest, AnEditOpenWhenARefreshStartsIsStoredAndThePanesLetGoBeforeTheWorkerReads) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TFWProject& project = *form.GetProject();
    ASSERT_TRUE(form.SelectObject(GeneratorOf(project, "CUSTOMERS", "CITY")));
    Choose(form, "fillmethodex", QStringLiteral("Value from list"));
    auto* items = qobject_cast<QPlainTextEdit*>(form.ColumnPane()->GetItemControl("picklistitems"));
    ASSERT_NE(nullptr, items);
    items->setFocus();
    QTest::keyClicks(items, "Porto");
    EXPECT_EQ("", GeneratorOf(project, "CUSTOMERS", "CITY")->PickListItems); // not left yet

    form.RefreshTables();
    // While the worker replaces the dictionary nothing of the window holds one of its objects.
    EXPECT_EQ(nullptr, form.ColumnPane()->GetObject());
    EXPECT_EQ(nullptr, form.TablePane()->GetObject());
    EXPECT_EQ(0, form.Grid()->GridModel()->TableCount());
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ("Porto", GeneratorOf(project, "CUSTOMERS", "CITY")->PickListItems);
}

TEST_F(ProjectWindowTest, AnEditOpenWhenMovingOnGoesToItsOwnColumn) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TFWProject& project = *form.GetProject();
    ASSERT_TRUE(form.SelectObject(GeneratorOf(project, "CUSTOMERS", "CITY")));
    Choose(form, "fillmethodex", QStringLiteral("Value from list"));
    auto* items = qobject_cast<QPlainTextEdit*>(form.ColumnPane()->GetItemControl("picklistitems"));
    ASSERT_NE(nullptr, items);
    items->setFocus();
    QTest::keyClicks(items, "Porto");
    QTest::keyClick(items, Qt::Key_Right, Qt::AltModifier); // on to COUNTRY, whose pane has no items row
    EXPECT_EQ(GeneratorOf(project, "CUSTOMERS", "COUNTRY"), form.SelectedObject());
    EXPECT_EQ("Porto", GeneratorOf(project, "CUSTOMERS", "CITY")->PickListItems);
    EXPECT_EQ("", GeneratorOf(project, "CUSTOMERS", "COUNTRY")->PickListItems);
}

TEST_F(ProjectWindowTest, RememberedSelectionFindsItsColumnAfterARefreshRenumberedTheTables) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    TFWProject& project = *form.GetProject();
    ASSERT_TRUE(form.SelectObject(GeneratorOf(project, "PRODUCTS", "PRICE")));
    form.RememberSelection();
    const int32_t before = TableOf(project, "PRODUCTS")->ID;
    db_->RunScript("DROP TABLE ORDER_LINES;\n");
    form.RefreshTables();
    ASSERT_TRUE(WaitIdle(form));
    ASSERT_NE(before, TableOf(project, "PRODUCTS")->ID); // the ids were given anew
    form.RestoreSelection();
    EXPECT_EQ(GeneratorOf(project, "PRODUCTS", "PRICE"), form.SelectedObject());

    // A table remembered: the table.
    ASSERT_TRUE(form.SelectObject(TableOf(project, "ORDERS")));
    form.RememberSelection();
    form.ReloadTree();
    form.RestoreSelection();
    EXPECT_EQ(TableOf(project, "ORDERS"), form.SelectedObject());
}

// --- preview ------------------------------------------------------------------------------------

std::string PreviewNameOf(TFormFWProject& form, const std::string& table) {
    return PreviewTableNameOf(*form.GetProject(), TableOf(*form.GetProject(), table));
}

std::string PreviewFileOf(TFormFWProject& form, const std::string& table) {
    return IncludeTrailingPathDelimiter(GetUserTempFolder()) + PreviewNameOf(form, table) + ".dat";
}

// The values of a field of the preview shown, joined by "|".
std::string PreviewColumn(TFormFWProject& form, const std::string& field) {
    TDataGridModel* m = form.PreviewGrid()->DataModel();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->FieldName(c) != field) continue;
        std::string out;
        for (int r = 0; r < m->rowCount(); ++r)
            out += (r ? "|" : "") + (m->Value(r, c).IsNull() ? std::string("~") : m->Value(r, c).AsString());
        return out;
    }
    return "(no field " + field + ")";
}

// Selects the object; whether that started a preview run (the worker is busy at once).
bool SelectStartsRun(TFormFWProject& form, TVORNamedObject* object) {
    EXPECT_TRUE(form.SelectObject(object));
    const bool started = form.Busy();
    EXPECT_TRUE(WaitIdle(form));
    return started;
}

TEST_F(ProjectWindowTest, PreviewIsMadeOnlyWhenTheSettingsChangedItsFileIsGoneOrTheUserAsks) {
    TFormFWProject& form = Open();
    TFWProject& project = *form.GetProject();
    const QString customers = QStr(PreviewNameOf(form, "CUSTOMERS"));
    // Loading selected the first table: its preview was made and shows, 25 rows of 1000.
    EXPECT_EQ(customers, form.ShownPreviewTable());
    EXPECT_TRUE(form.PreviewGrid()->isVisibleTo(&form));
    EXPECT_FALSE(form.PreviewErrorPanel()->isVisibleTo(&form));
    EXPECT_EQ(25, form.PreviewGrid()->DataModel()->rowCount());
    EXPECT_TRUE(FileExists(PreviewFileOf(form, "CUSTOMERS")));

    // Another row of the same table, same settings: only the highlighted column moves.
    const std::string before = PreviewColumn(form, "EMAIL");
    EXPECT_FALSE(SelectStartsRun(form, GeneratorOf(project, "CUSTOMERS", "EMAIL")));
    EXPECT_EQ(QStringLiteral("EMAIL"), form.HighlightedPreviewField());
    EXPECT_EQ(before, PreviewColumn(form, "EMAIL"));
    TDataGridModel* model = form.PreviewGrid()->DataModel();
    for (int c = 0; c < model->columnCount(); ++c)
        EXPECT_EQ(model->FieldName(c) == "EMAIL" ? QColor(247, 236, 180) : QColor(Qt::white),
                  PreviewCellColour(*form.PreviewGrid(), form.HighlightedPreviewField(), c))
            << model->FieldName(c);

    // Changed settings: made again when the next row is selected.
    TFWAttributeGenerator* city = GeneratorOf(project, "CUSTOMERS", "CITY");
    ASSERT_FALSE(SelectStartsRun(form, city));
    Choose(form, "fillmethodex", QStringLiteral("Value from list"));
    ASSERT_TRUE(WaitIdle(form)); // a change in the pane starts the preview at once
    city->SetPropertyValue("picklistitems", "Lisbon\r\nOslo");
    city->SetPropertyValue("NullFillFactor", "0");
    EXPECT_TRUE(SelectStartsRun(form, GeneratorOf(project, "CUSTOMERS", "EMAIL")));
    for (const QString& v : QStr(PreviewColumn(form, "CITY")).split(QLatin1Char('|')))
        EXPECT_TRUE(v == QStringLiteral("Lisbon") || v == QStringLiteral("Oslo")) << AnsiStr(v);

    // Automatic previews off: a changed table says so, and a hidden grid stays as it is.
    form.AutoPreview()->setChecked(false);
    city->SetPropertyValue("picklistitems", "Rome");
    EXPECT_FALSE(SelectStartsRun(form, city));
    EXPECT_EQ(QStringLiteral("Auto-generation of preview data has been turned off."),
              form.PreviewErrorPanel()->text());
    EXPECT_TRUE(form.PreviewErrorPanel()->isVisibleTo(&form));
    EXPECT_FALSE(form.PreviewGrid()->isVisibleTo(&form));
    EXPECT_FALSE(SelectStartsRun(form, TableOf(project, "ORDERS")));
    EXPECT_EQ(QStringLiteral("Auto-generation of preview data has been turned off."),
              form.PreviewErrorPanel()->text());
    EXPECT_EQ(QString(), form.ShownPreviewTable());

    // The button always makes it.
    form.RegeneratePreviewButton()->click();
    EXPECT_TRUE(form.Busy());
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(QStr(PreviewNameOf(form, "ORDERS")), form.ShownPreviewTable());
    EXPECT_TRUE(form.PreviewGrid()->isVisibleTo(&form));

    // A preview file deleted behind the window's back is made again.
    form.AutoPreview()->setChecked(true);
    ASSERT_TRUE(DeleteFile(PreviewFileOf(form, "ORDERS")));
    EXPECT_TRUE(SelectStartsRun(form, GeneratorOf(project, "ORDERS", "STATUS")));
    EXPECT_TRUE(FileExists(PreviewFileOf(form, "ORDERS")));
    EXPECT_EQ(QStr(PreviewNameOf(form, "ORDERS")), form.ShownPreviewTable());

    // Back to the table changed while previews were off: made now, with the new settings.
    EXPECT_TRUE(SelectStartsRun(form, GeneratorOf(project, "CUSTOMERS", "CREATED")));
    EXPECT_EQ(customers, form.ShownPreviewTable());
    EXPECT_EQ(QStringLiteral("CREATED"), form.HighlightedPreviewField());
    EXPECT_EQ(QStr(PreviewColumn(form, "CITY")).split(QLatin1Char('|')),
              QStringList(25, QStringLiteral("Rome")));
    // A table whose file is current is shown again without a run.
    EXPECT_FALSE(SelectStartsRun(form, TableOf(project, "ORDERS")));
    EXPECT_EQ(QStr(PreviewNameOf(form, "ORDERS")), form.ShownPreviewTable());

    // No object: the band says so.
    form.ShowPreview(nullptr, false);
    EXPECT_EQ(QStringLiteral("No preview data can be generated."), form.PreviewErrorPanel()->text());
    EXPECT_FALSE(form.PreviewGrid()->isVisibleTo(&form));
}

// With automatic previews a change in a pane shows in the preview at once, without moving on; with
// them off the pane changes nothing in the preview band.
TEST_F(ProjectWindowTest, PreviewFollowsAPaneChangeAtOnce) {
    TFormFWProject& form = Open();
    TFWProject& project = *form.GetProject();
    TFWAttributeGenerator* city = GeneratorOf(project, "CUSTOMERS", "CITY");
    ASSERT_FALSE(SelectStartsRun(form, city));
    city->SetPropertyValue("NullFillFactor", "0");
    Choose(form, "fillmethodex", QStringLiteral("Value from list"));
    ASSERT_TRUE(WaitIdle(form));
    auto typeItems = [&](const QString& text) {
        auto* items = qobject_cast<QPlainTextEdit*>(form.ColumnPane()->GetItemControl("picklistitems"));
        ASSERT_NE(items, nullptr);
        items->setPlainText(text);
        form.ColumnPane()->CommitValue(items);
    };
    typeItems(QStringLiteral("Lisbon"));
    EXPECT_TRUE(form.Busy());
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(form.SelectedObject(), city);
    EXPECT_EQ(QStr(PreviewColumn(form, "CITY")).split(QLatin1Char('|')), QStringList(25, QStringLiteral("Lisbon")));

    // the table pane's row count too
    ASSERT_FALSE(SelectStartsRun(form, TableOf(project, "CUSTOMERS")));
    auto* rows = qobject_cast<QSpinBox*>(form.TablePane()->GetItemControl("ep_RowsToGenerate"));
    ASSERT_NE(rows, nullptr);
    rows->setValue(7);
    form.TablePane()->CommitValue(rows);
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(form.PreviewGrid()->DataModel()->rowCount(), 7);

    form.AutoPreview()->setChecked(false);
    ASSERT_FALSE(SelectStartsRun(form, city));
    typeItems(QStringLiteral("Oslo"));
    EXPECT_FALSE(form.Busy());
    EXPECT_EQ(QStr(PreviewColumn(form, "CITY")).split(QLatin1Char('|')), QStringList(7, QStringLiteral("Lisbon")));
}

TEST_F(ProjectWindowTest, PreviewShowsTheFirstValidationErrorAndForgetsTheTable) {
    TFormFWProject& form = Open();
    TFWProject& project = *form.GetProject();
    TFWAttributeGenerator* quantity = GeneratorOf(project, "ORDER_LINES", "QUANTITY");
    quantity->FillType = fillRandomInteger;
    quantity->IntRangeFrom = 50;
    quantity->IntRangeTo = 5;
    EXPECT_TRUE(SelectStartsRun(form, quantity));
    EXPECT_EQ(QStringLiteral(
                  "Error while generating sample data. ORDER_LINES.QUANTITY: Begin of range value (50) may "
                  "not be less than end of range value (5)."),
              form.PreviewErrorPanel()->text());
    EXPECT_FALSE(form.PreviewGrid()->isVisibleTo(&form));
    EXPECT_EQ(0, form.lbMessages()->count()); // the preview's checks are not the project's messages

    // Mended, the next row of the table makes it.
    quantity->IntRangeTo = 60;
    EXPECT_TRUE(SelectStartsRun(form, GeneratorOf(project, "ORDER_LINES", "LINE_NO")));
    EXPECT_EQ(QStr(PreviewNameOf(form, "ORDER_LINES")), form.ShownPreviewTable());
    for (const QString& v : QStr(PreviewColumn(form, "QUANTITY")).split(QLatin1Char('|')))
        EXPECT_TRUE(v.toInt() >= 50 && v.toInt() <= 60) << AnsiStr(v);
}

TEST_F(ProjectWindowTest, PreviewKeepsTheColumnLayoutOfATableWhileTheWindowLives) {
    TFormFWProject& form = Open();
    TFWProject& project = *form.GetProject();
    ASSERT_EQ(QStr(PreviewNameOf(form, "CUSTOMERS")), form.ShownPreviewTable());
    form.PreviewGrid()->setColumnWidth(2, 222);
    EXPECT_TRUE(SelectStartsRun(form, TableOf(project, "PRODUCTS")));
    EXPECT_NE(222, form.PreviewGrid()->columnWidth(2));
    EXPECT_FALSE(SelectStartsRun(form, TableOf(project, "CUSTOMERS")));
    EXPECT_EQ(222, form.PreviewGrid()->columnWidth(2));
}

TEST_F(ProjectWindowTest, ClearingAPreviewLeavesTheFilesOfOtherWindows) {
    TFormFWProject& one = Open(1);
    TFormFWProject& two = Open(2);
    TFWProject& project2 = *two.GetProject();
    // Window 2 shows CUSTOMERS, then PRODUCTS: the layout of CUSTOMERS is kept in a file.
    EXPECT_TRUE(SelectStartsRun(two, TableOf(project2, "PRODUCTS")));
    const std::string layout2 =
        IncludeTrailingPathDelimiter(GetUserTempFolder()) + PreviewNameOf(two, "CUSTOMERS") + ".fwcols";
    ASSERT_TRUE(FileExists(layout2));
    ASSERT_TRUE(FileExists(PreviewFileOf(two, "PRODUCTS")));
    ASSERT_TRUE(FileExists(PreviewFileOf(one, "CUSTOMERS")));
    one.ClearPreview();
    EXPECT_FALSE(FileExists(PreviewFileOf(one, "CUSTOMERS")));
    EXPECT_TRUE(FileExists(layout2));
    EXPECT_TRUE(FileExists(PreviewFileOf(two, "PRODUCTS")));
}

TEST_F(ProjectWindowTest, AChildTablesPreviewTakesItsParentFieldsFromTheParentsPreview) {
    TFormFWProject& form = Open();
    TFWProject& project = *form.GetProject();
    TFWAttributeGenerator* id = GeneratorOf(project, "CUSTOMERS", "CUSTOMER_ID");
    id->IntSeed = 7000;
    id->IntIncrementBy = 3;
    EXPECT_TRUE(SelectStartsRun(form, GeneratorOf(project, "CUSTOMERS", "EMAIL")));
    const QStringList parents = QStr(PreviewColumn(form, "CUSTOMER_ID")).split(QLatin1Char('|'));
    ASSERT_EQ(25, parents.size());
    EXPECT_EQ(QStringLiteral("7000"), parents.front());

    EXPECT_TRUE(SelectStartsRun(form, GeneratorOf(project, "ORDERS", "CUSTOMER_ID")));
    ASSERT_EQ(QStr(PreviewNameOf(form, "ORDERS")), form.ShownPreviewTable())
        << AnsiStr(form.PreviewErrorPanel()->text());
    const QStringList children = QStr(PreviewColumn(form, "CUSTOMER_ID")).split(QLatin1Char('|'));
    EXPECT_EQ(25, children.size());
    for (const QString& v : children)
        EXPECT_TRUE(parents.contains(v)) << AnsiStr(v);
}

// --- a new project ------------------------------------------------------------------------------

class NewProjectTest : public ProjectWindowTest {
protected:
    TFormFWProject& NewForm() {
        forms_.push_back(std::make_unique<TFormFWProject>(nullptr, &library_));
        TFormFWProject& form = *forms_.back();
        form.GetProject()->WindowNumber = 1;
        form.resize(1000, 700);
        QObject::connect(&form, &TFormFWProject::newProjectFinished,
                         [this](bool created) { finished_ = created ? 1 : 0; });
        return form;
    }
    bool WaitFinished() {
        return QTest::qWaitFor([this] { return finished_ >= 0; }, 60000);
    }
    int finished_ = -1;
};

TEST_F(NewProjectTest, ChoosesTheDatabaseReadsItAndGivesTheChosenTablesTheirRows) {
    TFormFWProject& form = NewForm();
    // The user fills in the database dialog, then takes the tables as offered.
    bool askedDatabase = false;
    fwtest::WhenFormShows<TFormSelectDatabase>([&](TFormSelectDatabase* dialog) {
        askedDatabase = true;
        QTest::qWait(20);
        TVORSettingsList params;
        SampleParams(params);
        dialog->Frame()->LoadParams(params);
        dialog->bOK()->click();
    });
    QStringList offered;
    QString selected;
    fwtest::WhenFormShows<TFormSelectTables>([&](TFormSelectTables* dialog) {
        QTest::qWait(20);
        for (int i = 0; i < dialog->lb()->count(); ++i)
            offered << dialog->lb()->item(i)->text();
        selected = dialog->lSelectedObjects()->text();
        dialog->bOK()->click();
    });
    const QStringList tables = {"SAMPLE.CUSTOMERS", "SAMPLE.ORDERS", "SAMPLE.ORDER_LINES", "SAMPLE.PRODUCTS"};
    ASSERT_TRUE(form.NewProject());
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(1, finished_);
    EXPECT_TRUE(askedDatabase);
    EXPECT_EQ(Text(tables), Text(offered));
    // A new project starts with every table ticked.
    EXPECT_EQ(QStringLiteral("4 of 4 objects selected"), selected);
    EXPECT_EQ("oracle9", form.GetProject()->DBParams->GetValue("DBID"));
    ASSERT_EQ(2u, services_.Calls.size());
    EXPECT_EQ(QStringLiteral(
                  "dialog:You are about to create a new Fillwright project. The first thing you must do, "
                  "is connecting to the database you want populate with test data. You can do that in "
                  "the next dialog. After that, you can make a selection of tables you want to populate."),
              services_.Calls[0]);
    EXPECT_EQ(
        QStringLiteral("dialog:Congratulations. Your Fillwright project has been created. An appropriate "
                       "generator has been associated with a field now. You can now generate test data "
                       "directly and/or fine tune some or all settings. Good luck..."),
        services_.Calls[1]);

    // Every table 100 rows, the one with the most descendants 500, and its children as many as
    // their parent fields need.
    std::string counts;
    TFWGridModel* m = form.Grid()->GridModel();
    for (int t = 0; t < m->rowCount(); ++t)
        counts += AnsiStr(m->index(t, TFWGridModel::colName).data().toString()) + " " +
                  AnsiStr(m->index(t, TFWGridModel::colFillType).data().toString()) + "\n";
    EXPECT_EQ("SAMPLE.CUSTOMERS 500 rows\nSAMPLE.ORDERS 1000 rows\nSAMPLE.ORDER_LINES 1000 rows\n"
              "SAMPLE.PRODUCTS 100 rows\n",
              counts);
    EXPECT_TRUE(form.IsNew);
    EXPECT_EQ(QStringLiteral("Untitled"), form.windowTitle());
    EXPECT_EQ(QStr(form.GetProject()->GetConnectionDescription()), form.lDatabase()->text());
    EXPECT_FALSE(form.lDatabase()->text().isEmpty());
    EXPECT_EQ(TableOf(*form.GetProject(), "CUSTOMERS"), form.SelectedObject());
    EXPECT_TRUE(form.Grid()->isVisibleTo(&form));
}

// The tables of a new project get their rows before the tree shows them: the preview that the tree's
// first selection starts reads, on its worker, the rows the tables keep.
TEST_F(NewProjectTest, TheTablesHaveTheirRowsBeforeTheFirstPreviewStarts) {
    TFormFWProject& form = NewForm();
    fwtest::WhenFormShows<TFormSelectDatabase>([&](TFormSelectDatabase* dialog) {
        TVORSettingsList params;
        SampleParams(params);
        dialog->Frame()->LoadParams(params);
        dialog->bOK()->click();
    });
    fwtest::WhenFormShows<TFormSelectTables>([&](TFormSelectTables* dialog) { dialog->bOK()->click(); });
    auto rows = [&] {
        std::string text;
        TVORNamedObjectsList tables;
        form.GetProject()->DataDictionary->GetEntities(tables);
        for (TVORNamedObject* t : tables)
            text += t->GetName() + " " +
                    static_cast<TVOREntity*>(t)->ExtendedProperties.GetValue("ep_RowsToGenerate") + "|";
        return text;
    };
    // the rows as each preview starts (the window's own handler of the selection starts it first)
    std::vector<std::string> atPreview;
    QObject::connect(form.Grid(), &TFWGrid::focusChanged, [&](const TFWGridKey&) {
        if (form.Busy()) atPreview.push_back(rows());
    });
    ASSERT_TRUE(form.NewProject());
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(1, finished_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Busy(); }, 60000));
    ASSERT_FALSE(atPreview.empty());
    for (const std::string& seen : atPreview)
        EXPECT_EQ(seen, rows());
}

TEST_F(NewProjectTest, ACancelledDialogEndsTheNewProject) {
    {
        TFormFWProject& form = NewForm();
        form.Dialogs.SelectDatabaseToPopulate = [](TVORSettingsList&) { return false; };
        EXPECT_FALSE(form.NewProject());
        EXPECT_EQ(-1, finished_); // the base closes the window
        EXPECT_EQ(1u, services_.Calls.size());
    }
    finished_ = -1;
    services_.Calls.clear();
    TFormFWProject& form = NewForm();
    form.show();
    form.Dialogs.SelectDatabaseToPopulate = [](TVORSettingsList& params) {
        SampleParams(params);
        return true;
    };
    form.Dialogs.SelectProjectTables = [](const TStringList&, TStringList&) { return false; };
    ASSERT_TRUE(form.NewProject());
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(0, finished_);
    EXPECT_TRUE(form.SkipCloseQuery);
    EXPECT_FALSE(form.isVisible()); // closed without asking
    EXPECT_EQ(1u, services_.Calls.size());
}

TEST_F(NewProjectTest, AStructureThatCannotBeReadEndsTheNewProjectWithItsMessage) {
    TFormFWProject& form = NewForm();
    form.Dialogs.SelectDatabaseToPopulate = [](TVORSettingsList& params) {
        SampleParams(params);
        params.SetValue("PASSWORD", "wrong");
        return true;
    };
    form.Dialogs.SelectProjectTables = [](const TStringList&, TStringList&) {
        ADD_FAILURE() << "no tables to choose";
        return true;
    };
    ASSERT_TRUE(form.NewProject());
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(0, finished_);
    ASSERT_EQ(2u, services_.Calls.size());
    EXPECT_TRUE(services_.Calls[1].startsWith(QStringLiteral("dialog:ORA-01017")))
        << AnsiStr(services_.Calls[1]);
    EXPECT_EQ(3, services_.LastKind); // the error box
}

// --- long work ----------------------------------------------------------------------------------

// Counts the events of a kind an object receives, and keeps the wall-clock time of each.
class TEventCounter : public QObject {
public:
    TEventCounter(QObject* watched, QEvent::Type type) : type_(type) {
        watched->installEventFilter(this);
        clock_.start();
    }
    int Count = 0;
    // the times of the events, in milliseconds from Now()'s start
    std::vector<int64_t> At;
    int64_t Now() const { return int64_t(clock_.elapsed()); }
    // The longest time from `from` to the first event, between two events or from the last to `to`.
    int64_t LongestGap(int64_t from, int64_t to) const {
        int64_t longest = 0, last = from;
        for (const int64_t at : At)
            if (at > from && at <= to) {
                longest = std::max(longest, at - last);
                last = at;
            }
        return std::max(longest, to - last);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) {
            ++Count;
            At.push_back(Now());
        }
        return false;
    }

private:
    QEvent::Type type_;
    QElapsedTimer clock_;
};

TEST_F(ProjectWindowTest, AThousandTablesLoadWhileTheWindowRepaintsAndTakesNoInput) {
    std::string schema;
    for (int i = 1; i <= 1000; ++i) {
        const std::string n = std::to_string(i);
        schema += "CREATE TABLE T" + n +
                  " (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), AMOUNT NUMBER(10,2), "
                  "CREATED DATE);\n";
    }
    TSampleDatabase big(schema);
    TFormFWProject form(nullptr, &library_);
    form.GetProject()->WindowNumber = 1;
    SampleParams(*form.GetProject()->DBParams);
    form.resize(1000, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    TEventCounter paints(&form, QEvent::Paint);
    TEventCounter keys(form.Grid(), QEvent::KeyPress);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &form, [&] { form.update(); });
    repaint.start(20);
    QStringList busyTexts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ProgressForm() && ProgressForm()->isVisible()) busyTexts << ProgressForm()->Label1()->text();
        if (form.Busy()) QTest::keyClick(form.Grid(), Qt::Key_Down);
    });
    watch.start(30);

    const int64_t start = paints.Now();
    form.RefreshTables();
    ASSERT_TRUE(form.Busy());
    const int paintsBefore = paints.Count;
    ASSERT_TRUE(WaitIdle(form, 300000));
    const int64_t end = paints.Now();
    const int64_t longest = paints.LongestGap(start, end);
    std::printf("[ timing   ] a structure of 1000 tables read in %.2f s, %d repaints meanwhile, %lld ms at most "
                "between two\n",
                double(end - start) / 1000, paints.Count - paintsBefore, static_cast<long long>(longest));
    repaint.stop();
    watch.stop();

    // the window repaints as it is asked to all along (with room for a busy two-core machine)
    EXPECT_LT(longest, 2000) << "ms without a repaint while the structure loaded";
    EXPECT_EQ(0, keys.Count);
    ASSERT_FALSE(busyTexts.isEmpty());
    EXPECT_EQ(TFormFWProject::LoadingText(), busyTexts.front());
    EXPECT_TRUE(std::any_of(busyTexts.begin(), busyTexts.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("Loading database (structure). T"));
    })) << AnsiStr(busyTexts.join(QLatin1Char('\n')));
    EXPECT_FALSE(ProgressForm()->isVisible());
    TVORNamedObjectsList tables;
    form.GetProject()->DataDictionary->GetEntities(tables);
    EXPECT_EQ(1000, tables.Count());
    // Back from the worker, the window takes input again.
    form.GetProject()->IncludeTables(tables);
    form.AutoPreview()->setChecked(false);
    form.ReloadTree();
    EXPECT_EQ(1000, form.Grid()->GridModel()->TableCount());
    form.Grid()->setFocus();
    QTest::keyClick(form.Grid(), Qt::Key_Down);
    EXPECT_EQ(1, keys.Count);
}

// The tables T0..T(n-1) of a large schema: each a key, eight texts and, for a table whose number is
// not a multiple of 3, a reference to the table before it.
std::string ChainSchema(int tables) {
    std::string schema;
    for (int i = 0; i < tables; ++i) {
        const std::string n = std::to_string(i);
        schema += "CREATE TABLE T" + n + " (ID NUMBER(10) PRIMARY KEY";
        for (int c = 1; c <= 8; ++c)
            schema += ", C" + std::to_string(c) + " VARCHAR2(40)";
        if (i % 3 != 0) schema += ", P_ID NUMBER(10) REFERENCES T" + std::to_string(i - 1) + "(ID)";
        schema += ");\n";
    }
    return schema;
}

// A project of a few hundred tables answers as one of a few does: the window keeps answering while
// its file is read (its timers run, it repaints, the busy box's Cancel takes a key), its tree shows
// within seconds of the file being read, moving from table to table answers at once, and checking
// and saving it take seconds. (Limits as a user sees them, with room for a slow build on a busy
// machine; a step that does the work of the whole tree once per row takes many times as long.)
TEST_F(ProjectWindowTest, AProjectOfTwoHundredTablesShowsAndAnswersWithinSeconds) {
    constexpr int kTables = 200;
    TSampleDatabase big(ChainSchema(kTables));
    const std::string file = fwtest::MakeTempDir("big") + "big.fwp";
    {
        TFormFWProject maker(nullptr, &library_);
        maker.GetProject()->WindowNumber = 2;
        SampleParams(*maker.GetProject()->DBParams);
        maker.AutoPreview()->setChecked(false);
        maker.RefreshTables();
        ASSERT_TRUE(WaitIdle(maker, 300000));
        TVORNamedObjectsList tables;
        maker.GetProject()->DataDictionary->GetEntities(tables);
        ASSERT_EQ(kTables, tables.Count());
        maker.GetProject()->IncludeTables(tables);
        maker.GetProject()->SetRowsToGenerate(nullptr, 10, 10);
        maker.GetProject()->SetFileName(file);
        ASSERT_TRUE(maker.GetProject()->SaveToFile()) << maker.GetProject()->SaveError;
    }

    // Escape in the busy box cancels the opening: the window stays empty, and nothing is reported.
    {
        TFormFWProject cancelled(nullptr, &library_);
        cancelled.GetProject()->WindowNumber = 3;
        cancelled.show();
        QTimer escape;
        int pressed = 0;
        QObject::connect(&escape, &QTimer::timeout, [&] {
            TFormProgress* box = ProgressForm();
            if (!cancelled.Busy() || !box || !box->bCancel()->isVisible()) return;
            QTest::keyClick(box, Qt::Key_Escape);
            ++pressed;
        });
        escape.start(10);
        std::exception_ptr failure;
        bool ended = false;
        cancelled.OpenProject(QStr(file), [&](std::exception_ptr f) {
            ended = true;
            failure = f;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 300000));
        escape.stop();
        ASSERT_TRUE(failure);
        EXPECT_THROW(std::rethrow_exception(failure), EOpeningCancelled);
        EXPECT_EQ(1, pressed);
        EXPECT_FALSE(cancelled.Busy());
        EXPECT_EQ(0, cancelled.Grid()->GridModel()->TableCount());
        EXPECT_EQ(0, cancelled.lbMessages()->count());
        cancelled.SkipCloseQuery = true;
    }

    TFormFWProject form(nullptr, &library_);
    form.GetProject()->WindowNumber = 1;
    form.resize(1000, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // While the file is read, a timer of the window's thread runs and the window repaints.
    struct TPaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++Paints;
            return QObject::eventFilter(watched, event);
        }
    } painted;
    form.installEventFilter(&painted);
    QTimer ticking;
    int ticksWhileReading = 0, paintsWhileReading = 0;
    int64_t longestGap = 0;
    QElapsedTimer sinceTick;
    QObject::connect(&ticking, &QTimer::timeout, [&] {
        if (!form.Busy()) return;
        if (ticksWhileReading++ > 0) longestGap = std::max<int64_t>(longestGap, sinceTick.elapsed());
        sinceTick.restart();
        if (painted.Paints > 0) ++paintsWhileReading;
        painted.Paints = 0;
        form.update();
    });
    ticking.start(10);
    bool opened = false;
    form.OpenProject(QStr(file), [&](std::exception_ptr failure) { opened = !failure; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 300000));
    ticking.stop();
    form.removeEventFilter(&painted);
    ASSERT_EQ(kTables, form.Grid()->GridModel()->TableCount());
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_GE(ticksWhileReading, 2) << "the window's timers did not run while the file was read";
    EXPECT_GE(paintsWhileReading, 1) << "the window did not repaint while the file was read";
    EXPECT_LT(longestGap, 2000) << "ms the window did not answer while the file was read";
    // The tree as opening the project builds it once the file is read: every table with its
    // columns showing, painted.
    QElapsedTimer clock;
    clock.start();
    form.ReloadTree();
    form.ExpandAll();
    form.Grid()->repaint();
    const int64_t shown = clock.elapsed();
    EXPECT_TRUE(form.Grid()->isExpanded(form.Grid()->GridModel()->index(kTables - 1, 0)));
    ASSERT_TRUE(WaitIdle(form));

    int64_t slowestMove = 0;
    for (const int t : {1, 100, 199, 2, 101, 198}) {
        TVOREntity* table = TableOf(*form.GetProject(), "T" + std::to_string(t));
        ASSERT_NE(nullptr, table);
        clock.restart();
        ASSERT_TRUE(form.SelectObject(table));
        QCoreApplication::processEvents();
        slowestMove = std::max<int64_t>(slowestMove, clock.elapsed());
        EXPECT_EQ("Settings for SAMPLE.T" + std::to_string(t), AnsiStr(form.SettingsHeader()->text()));
    }
    ASSERT_TRUE(WaitIdle(form));

    clock.restart();
    form.CheckSettings();
    const int64_t checked = clock.elapsed();
    clock.restart();
    ASSERT_TRUE(form.SaveProject(false));
    const int64_t saved = clock.elapsed();
    std::printf("[ timing   ] %d tables: %d ticks while reading (longest gap %lld ms), tree shown in %lld ms, "
                "slowest move %lld ms, check %lld ms, save %lld ms\n",
                kTables, ticksWhileReading, static_cast<long long>(longestGap), static_cast<long long>(shown),
                static_cast<long long>(slowestMove),
                static_cast<long long>(checked), static_cast<long long>(saved));
    EXPECT_LT(shown, 5000) << "ms until the tree showed";
    EXPECT_LT(slowestMove, 2000) << "ms for the move to another table";
    EXPECT_LT(checked, 10000) << "ms to check the settings";
    EXPECT_LT(saved, 10000) << "ms to save";
    form.hide();
}

TEST_F(ProjectWindowTest, PreviewOfAThirtyColumnTable) {
    std::string columns;
    for (int i = 1; i <= 30; ++i) {
        const char* types[] = {"NUMBER(10)", "VARCHAR2(40)", "DATE", "NUMBER(10,2)", "VARCHAR2(200)"};
        columns += (i > 1 ? ", C" : "C") + std::to_string(i) + " " + types[i % 5];
    }
    db_->RunScript("CREATE TABLE WIDE (" + columns + ");\n");
    TFormFWProject& form = Open();
    TVOREntity* wide = TableOf(*form.GetProject(), "WIDE");
    ASSERT_NE(nullptr, wide);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(form.SelectObject(wide));
    ASSERT_TRUE(WaitIdle(form));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ timing   ] preview of a 30-column table shown in %.0f ms\n", ms);
    EXPECT_EQ(QStr(PreviewNameOf(form, "WIDE")), form.ShownPreviewTable())
        << AnsiStr(form.PreviewErrorPanel()->text());
    EXPECT_EQ(30, form.PreviewGrid()->DataModel()->columnCount());
    EXPECT_EQ(25, form.PreviewGrid()->DataModel()->rowCount());
    // Dates, numbers and texts show whole, unless they are wider than the grid.
    const int widest = form.PreviewGrid()->viewport()->width();
    for (int c = 0; c < 30; ++c)
        EXPECT_GE(form.PreviewGrid()->columnWidth(c),
                  std::min(widest, static_cast<QAbstractItemView*>(form.PreviewGrid())->sizeHintForColumn(c)))
            << form.PreviewGrid()->DataModel()->FieldName(c);
}

// A preview made before the window first shows sizes its columns for the width the window has, not
// for the few pixels its hidden band had.
TEST_F(ProjectWindowTest, APreviewMadeBeforeTheWindowShowsFitsItsValues) {
    TFormFWProject& form = Open();
    ASSERT_FALSE(form.isVisible());
    ASSERT_EQ(QStr(PreviewNameOf(form, "CUSTOMERS")), form.ShownPreviewTable())
        << AnsiStr(form.PreviewErrorPanel()->text());
    form.show();
    QTest::qWait(20);
    TVORExDBGrid* grid = form.PreviewGrid();
    const int widest = grid->viewport()->width();
    ASSERT_GT(widest, 600);
    for (int c = 0; c < grid->DataModel()->columnCount(); ++c)
        EXPECT_GE(grid->columnWidth(c), std::min(widest, static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c)))
            << grid->DataModel()->FieldName(c);
    form.hide();
}

// --- the column pane's lists and pickers --------------------------------------------------------

TEST_F(ProjectWindowTest, ColumnPaneListsFollowTheGeneratorsSources) {
    fw::WriteFileAtomic(DataDirectory + "cities.txt",
                        "Lisbon,Portugal,\"545,000\"\r\nOslo,Norway,700000\r\n");
    fw::WriteFileAtomic(DataDirectory + "codes.csv", "A\r\n");
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    form.FillValueFileList();
    TFWProject& project = *form.GetProject();
    TFWAttributeGenerator* city = GeneratorOf(project, "CUSTOMERS", "CITY");
    ASSERT_TRUE(form.SelectObject(city));

    EXPECT_EQ("SAMPLE.CUSTOMERS|SAMPLE.ORDERS|SAMPLE.ORDER_LINES|SAMPLE.PRODUCTS",
              Text(Items(form.ColumnPaneList("dbtable"))));
    EXPECT_EQ("", Text(Items(form.ColumnPaneList("dbview"))));
    std::vector<std::string> expressions = LoadPredefinedExpressions();
    ASSERT_FALSE(expressions.empty());
    EXPECT_EQ(QStr(expressions.front()), Items(form.ColumnPaneList("expression")).value(0));
    EXPECT_EQ(int(expressions.size()), form.ColumnPaneList("expression")->count());

    // A table's columns once the table is chosen; the synchronized mode for tables and views only.
    Choose(form, "fillmethodex", QStringLiteral("Value from table"));
    EXPECT_EQ("Random|Sequential|Synchronized selection", Text(Items(form.ColumnPaneList("ListSelectMode"))));
    Choose(form, "dbtable", QStringLiteral("SAMPLE.PRODUCTS"));
    EXPECT_EQ("SAMPLE.PRODUCTS", city->DBTable);
    EXPECT_EQ("PRODUCT_ID|NAME|CATEGORY|PRICE|PICTURE", Text(Items(form.ColumnPaneList("dbtablecolumn"))));
    Choose(form, "dbtablecolumn", QStringLiteral("NAME"));
    Choose(form, "ListSelectMode", QStringLiteral("Synchronized selection"));
    EXPECT_EQ("NAME", city->DBTableColumn);
    EXPECT_EQ(ListSelectModeSynchronized, city->ListSelectMode);

    Choose(form, "fillmethodex", QStringLiteral("Value from list"));
    EXPECT_EQ("Random|Sequential", Text(Items(form.ColumnPaneList("ListSelectMode"))));
    EXPECT_EQ(QStringLiteral("Random"), form.ColumnPaneList("ListSelectMode")->currentText());

    // A value file's fields once the file is chosen.
    Choose(form, "fillmethodex", QStringLiteral("Value from file"));
    EXPECT_EQ("cities.txt|codes.csv", Text(Items(form.ColumnPaneList("externalfile"))));
    EXPECT_EQ("", Text(Items(form.ColumnPaneList("externalfilefield"))));
    Choose(form, "externalfile", QStringLiteral("cities.txt"));
    EXPECT_EQ("Field 1|Field 2|Field 3", Text(Items(form.ColumnPaneList("externalfilefield"))));
    Choose(form, "externalfilefield", QStringLiteral("Field 2"));
    EXPECT_EQ("cities.txt", city->ExternalFile);
    EXPECT_EQ("Field 2", city->ExternalFileField);

    // A foreign key's parent columns.
    ASSERT_TRUE(form.SelectObject(GeneratorOf(project, "ORDER_LINES", "PRODUCT_ID")));
    EXPECT_EQ("SAMPLE.PRODUCTS.PRODUCT_ID", Text(Items(form.ColumnPaneList("parentcolumn"))));
    EXPECT_EQ(QStringLiteral("SAMPLE.PRODUCTS.PRODUCT_ID"),
              form.ColumnPaneList("parentcolumn")->currentText());
}

TEST_F(ProjectWindowTest, ViewAndQueryColumnsArePickedFromTheSourceTheUserGave) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    TFWProject& project = *form.GetProject();
    TFWAttributeGenerator* price = GeneratorOf(project, "ORDER_LINES", "UNIT_PRICE");
    ASSERT_TRUE(form.SelectObject(price));
    Choose(form, "fillmethodex", QStringLiteral("Value from query"));
    auto* button = form.ColumnPane()->findChild<QToolButton*>(QStringLiteral("btndbquerycolumn"));
    ASSERT_NE(nullptr, button);
    button->click();
    EXPECT_EQ(QStringLiteral("dialog:No SQL query provided."), services_.Calls.back());

    auto* query = qobject_cast<QPlainTextEdit*>(form.ColumnPane()->GetItemControl("dbquery"));
    query->setPlainText(QStringLiteral("SELECT NAME, PRICE FROM PRODUCTS"));
    form.ColumnPane()->CommitValue(query);
    // The picker reads the query's columns from the project's database; the user takes PRICE.
    QStringList offered;
    fwtest::WhenFormShows<TFormSelectColumn>([&](TFormSelectColumn* dialog) {
        QTest::qWait(20);
        for (int i = 0; i < dialog->ListBox()->count(); ++i)
            offered << dialog->ListBox()->item(i)->text();
        dialog->ListBox()->setCurrentRow(1);
        dialog->bOK()->click();
    });
    button->click();
    EXPECT_EQ("NAME|PRICE", Text(offered));
    EXPECT_EQ("PRICE", price->DBQueryColumn);
    EXPECT_EQ(QStringLiteral("PRICE"),
              qobject_cast<QLineEdit*>(form.ColumnPane()->GetItemControl("dbquerycolumn"))->text());

    // A view column needs a view.
    Choose(form, "fillmethodex", QStringLiteral("Value from view"));
    auto* viewButton = form.ColumnPane()->findChild<QToolButton*>(QStringLiteral("btndbviewcolumn"));
    ASSERT_NE(nullptr, viewButton);
    viewButton->click();
    EXPECT_EQ(QStringLiteral("dialog:No view selected."), services_.Calls.back());
}

TEST_F(ProjectWindowTest, DoubleClickingAMessageSelectsItsObject) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    TFWProject& project = *form.GetProject();
    TVORAttribute* email =
        static_cast<TFWAttributeGenerator*>(GeneratorOf(project, "CUSTOMERS", "EMAIL"))->Column;
    project.Log(&project, 2, "A column's message.", email);
    project.Log(&project, 3, "A table's message.", TableOf(project, "PRODUCTS"));
    project.Log(&project, 4, "No object.", nullptr);
    ASSERT_EQ(3, form.lbMessages()->count());
    form.lbMessages()->setCurrentRow(2);
    form.MessageDblClick();
    EXPECT_EQ(GeneratorOf(project, "CUSTOMERS", "EMAIL"), form.SelectedObject());
    form.lbMessages()->setCurrentRow(1);
    form.MessageDblClick();
    EXPECT_EQ(TableOf(project, "PRODUCTS"), form.SelectedObject());
    form.lbMessages()->setCurrentRow(0);
    form.MessageDblClick();
    EXPECT_EQ(TableOf(project, "PRODUCTS"), form.SelectedObject());
    // A message about a table the project no longer shows selects nothing.
    form.lbMessages()->setCurrentRow(1);
    TVORNamedObjectsList products;
    products.Add(TableOf(project, "PRODUCTS"));
    project.ExcludeTables(products);
    form.ReloadTree();
    form.MessageDblClick();
    EXPECT_EQ(TableOf(project, "CUSTOMERS"), form.SelectedObject());
}

TEST_F(ProjectWindowTest, TheDatabaseLabelChangesTheDatabaseAndReadsItAgain) {
    TFormFWProject& form = Open();
    form.AutoPreview()->setChecked(false);
    form.UpdateCaption();
    EXPECT_EQ(QStr(form.GetProject()->GetConnectionDescription()), form.lDatabase()->text());
    form.Dialogs.SelectDatabaseToPopulate = [](TVORSettingsList& params) {
        params.SetValue("INCLUDEFILTER", "SAMPLE.ORDER*");
        return true;
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.lDatabase(), Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("dialog:Your database settings are edited. The tables in the project will be "
                             "\"reloaded\" now. This may take some time for larger databases."),
              services_.Calls.back());
    ASSERT_TRUE(WaitIdle(form));
    TVORNamedObjectsList tables;
    form.GetProject()->DataDictionary->GetEntities(tables);
    EXPECT_EQ(2, tables.Count());
    EXPECT_EQ(2, form.Grid()->GridModel()->TableCount());

    // Unchanged settings read nothing.
    form.Dialogs.SelectDatabaseToPopulate = [](TVORSettingsList&) { return false; };
    const size_t calls = services_.Calls.size();
    QTest::mouseClick(form.lDatabase(), Qt::LeftButton);
    EXPECT_FALSE(form.Busy());
    EXPECT_EQ(calls, services_.Calls.size());
}

TEST_F(NewProjectTest, AWindowFreedWhileItsStructureIsReadWaitsForTheWorkerAndShowsNothingMore) {
    auto form = std::make_unique<TFormFWProject>(nullptr, &library_);
    form->Dialogs.SelectDatabaseToPopulate = [](TVORSettingsList& params) {
        SampleParams(params);
        return true;
    };
    bool asked = false;
    form->Dialogs.SelectProjectTables = [&](const TStringList&, TStringList&) { return asked = true; };
    ASSERT_TRUE(form->NewProject());
    ASSERT_TRUE(form->Busy());
    form.reset();
    QTest::qWait(50);
    EXPECT_FALSE(asked);
    EXPECT_EQ(1u, services_.Calls.size());
    EXPECT_FALSE(ProgressForm() && ProgressForm()->isVisible());
}

// Holds a worker in the project's load until it is let go.
class TLoadGate {
public:
    void Hold() {
        std::unique_lock<std::mutex> lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool Entered() {
        std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false, open_ = false;
};

// Opening returns at once, without a loop of events of its own waiting for the file: the file is
// read on the worker while no window takes input (so nothing reaches the window through another
// window meanwhile), and the window is filled once the worker is back.
TEST_F(ProjectWindowTest, OpeningReturnsAtOnceAndFillsTheWindowWhenTheFileIsRead) {
    const std::string file = fwtest::MakeTempDir("project") + "sample-shop.fwp";
    ASSERT_TRUE(fw::CopyFile(fwtest::SamplesDir() + "sample-shop.fwp", file, false));
    TFormFWProject form(nullptr, &library_);
    form.GetProject()->WindowNumber = 3;
    form.AutoPreview()->setChecked(false);
    form.resize(1000, 700);
    form.show();
    auto gate = std::make_shared<TLoadGate>();
    struct TLetGo {
        std::shared_ptr<TLoadGate> Gate;
        ~TLetGo() { Gate->Open(); }
    } letGo{gate};
    form.GetProject()->OnLoad = [gate](TVORBaseProject*) { gate->Hold(); };
    // another window of the program, whose button would work on the project
    QWidget other;
    auto* button = new QPushButton(QStringLiteral("Refresh"), &other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // A loop of events run inside the opening is noted, and lets the worker go so that it ends.
    const int level = QThread::currentThread()->loopLevel();
    bool opening = false, loopInside = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!opening || QThread::currentThread()->loopLevel() <= level) return;
        loopInside = true;
        gate->Open();
    });
    watch.start(0);
    int ended = 0;
    std::exception_ptr failure;
    opening = true;
    form.OpenProject(QStr(file), [&](std::exception_ptr f) {
        ++ended;
        failure = f;
    });
    opening = false;
    watch.stop();
    EXPECT_FALSE(loopInside) << "the opening waited for the file in a loop of its own";
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->Entered(); }, 60000));
    EXPECT_EQ(0, ended);
    EXPECT_TRUE(form.Busy());
    EXPECT_EQ(0, form.Grid()->GridModel()->TableCount());
    // as the window system delivers a click: it reaches no window while the file is read
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    EXPECT_EQ(0, clicks);

    gate->Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended > 0; }, 60000));
    EXPECT_EQ(1, ended);
    EXPECT_FALSE(failure);
    EXPECT_EQ(4, form.Grid()->GridModel()->TableCount());
    EXPECT_EQ(QStr(file), form.windowTitle());
    ASSERT_TRUE(WaitIdle(form));
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    EXPECT_EQ(1, clicks);
    form.SkipCloseQuery = true;
}

TEST_F(ProjectWindowTest, OpeningAProjectShowsItsTablesAndDatabase) {
    const std::string file = fwtest::MakeTempDir("project") + "sample-shop.fwp";
    ASSERT_TRUE(fw::CopyFile(fwtest::SamplesDir() + "sample-shop.fwp", file, false));
    TFormFWProject form(nullptr, &library_);
    form.GetProject()->WindowNumber = 3;
    form.AutoPreview()->setChecked(false);
    form.OpenProject(QStr(file));
    ASSERT_TRUE(WaitIdle(form));
    EXPECT_EQ(QStr(file), form.windowTitle());
    EXPECT_EQ(QStringLiteral("SAMPLE@EMU on localhost:1521:EMU:SAMPLE"), form.lDatabase()->text());
    TFWGridModel* m = form.Grid()->GridModel();
    std::string tables;
    for (int t = 0; t < m->rowCount(); ++t)
        tables += AnsiStr(m->index(t, TFWGridModel::colName).data().toString()) + " " +
                  AnsiStr(m->index(t, TFWGridModel::colFillType).data().toString()) + "\n";
    EXPECT_EQ("SAMPLE.CUSTOMERS 50 rows\nSAMPLE.ORDERS 100 rows\nSAMPLE.ORDER_LINES 250 "
              "rows\nSAMPLE.PRODUCTS 20 rows\n",
              tables);
    EXPECT_TRUE(form.Grid()->isExpanded(m->index(0, 0)));
    EXPECT_EQ(TableOf(*form.GetProject(), "CUSTOMERS"), form.SelectedObject());
    EXPECT_EQ(form.focusWidget(), form.Grid()) << "the keyboard starts in the tree";
    EXPECT_EQ(&library_, form.GetProject()->NamedGenerators);
}
