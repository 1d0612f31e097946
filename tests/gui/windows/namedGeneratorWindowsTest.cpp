// The named-generator library editor (its OK checks, the panes that edit the shown generator, adding,
// deleting and sorting) and the association dialog over the sample project.
#include "support/applicationFont.h"
#include "support/clipCheck.h"
#include "support/sampleShop.h"
#include "support/scriptedServices.h"

#include "core/model/zAttribute.h"
#include "generator/project/zFWNamedGeneratorAssociations.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zGrid.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/windows/frmAssociateNamedGenerators.h"
#include "gui/windows/frmNamedGenerators.h"
#include "platform/rtl/rtlStrings.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <functional>
#include <map>

using namespace fw;

namespace {

class NamedGeneratorWindows : public ::testing::Test {
protected:
    void SetUp() override {
        main_.resize(900, 700);
        main_.show();
        SetMainForm(&main_);
    }
    void TearDown() override {
        SetMainForm(nullptr);
        list_.FreeAllObjects();
    }
    // Two generators that the editor accepts: "Cities" (a list) and "Codes" (an expression).
    void MakeLibrary() {
        const struct {
            const char* name;
            TFillType fill;
            const char* category;
        } generators[] = {{"Cities", fillValueFromList, "Places"}, {"Codes", fillExpression, "Identifiers"}};
        for (const auto& g : generators) {
            auto* generator = new TFWNamedGenerator(nullptr);
            generator->ID = list_.GetNextID();
            generator->SetName(g.name);
            generator->FillType = g.fill;
            generator->Category = g.category;
            generator->FieldMatches.Add("*city(50)");
            list_.Add(generator);
        }
    }
    TFWNamedGenerator* Gen(int index) const { return static_cast<TFWNamedGenerator*>(list_.Items(index)); }
    QStringList GridNames(TFormNamedGenerators& form) const {
        QStringList names;
        for (int i = 0; i < form.Grid()->topLevelItemCount(); ++i)
            names << form.Grid()->topLevelItem(i)->text(0);
        return names;
    }
    bool Shown(const std::string& message) const {
        return std::find(services_.Calls.begin(), services_.Calls.end(),
                         QStringLiteral("dialog:") + QStr(message)) != services_.Calls.end();
    }

    QMainWindow main_;
    TVORNamedObjectsList list_;
    fwtest::TScriptedServices services_;
    fwtest::TServicesScope scope_{services_};
};

} // namespace

// OK refuses the list with the first problem, the generator concerned selected and the window open;
// names that would reach a file name as another name are refused like the other problems.
TEST_F(NamedGeneratorWindows, OkChecksTheLibraryThroughTheWindow) {
    const struct {
        const char* what;
        std::function<void(TFWNamedGenerator&, TFWNamedGenerator&)> change;
        std::string message; // empty: accepted
        int failing;
    } cases[] = {
        {"as made", [](auto&, auto&) {}, "", -1},
        {"names alike but for case", [](auto&, auto& b) { b.SetName("CITIES"); },
         "Duplicate names for generators not allowed.", 1},
        {"slash", [](auto&, auto& b) { b.SetName("Codes/EU"); }, NamedGeneratorNameRefusal("Codes/EU"), 1},
        {"backslash", [](auto& a, auto&) { a.SetName("Cities\\EU"); },
         NamedGeneratorNameRefusal("Cities\\EU"), 0},
        {"dots", [](auto&, auto& b) { b.SetName("..codes"); }, NamedGeneratorNameRefusal("..codes"), 1},
        {"control character", [](auto&, auto& b) { b.SetName("Co\tdes"); },
         NamedGeneratorNameRefusal("Co\tdes"), 1},
        {"no fill type", [](auto&, auto& b) { b.FillType = fillNone; },
         "Fill type for generator \"Codes\" is required.", 1},
        {"no category", [](auto& a, auto&) { a.Category = " "; },
         "Category name for generator \"Cities\" is required.", 0},
        {"max below min",
         [](auto&, auto& b) {
             b.DTMinLength = 10;
             b.DTMaxLength = 5;
         },
         "Min. length may not be greater than max. length for generator \"Codes\".", 1},
        {"max 0 means none",
         [](auto&, auto& b) {
             b.DTMinLength = 10;
             b.DTMaxLength = 0;
         },
         "", -1},
        {"bracket in a type", [](auto& a, auto&) { a.DataTypes.Add("VARCHAR2(40)"); },
         "Invalid character \"(\" in list of data types for generator \"Cities\".", 0},
        {"pattern without score", [](auto&, auto& b) { b.FieldMatches.Add("^code"); },
         "Missing score \"MyFieldName(score)\" for matching fields for generator \"Codes\".", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list_.FreeAllObjects();
        services_.Calls.clear();
        MakeLibrary();
        c.change(*Gen(0), *Gen(1));
        TFormNamedGenerators form(&main_, "", &list_);
        form.show();
        EXPECT_EQ(form.Shown(), Gen(0));
        QTest::mouseClick(form.bOK(), Qt::LeftButton);
        if (c.message.empty()) {
            EXPECT_TRUE(services_.Calls.empty());
            EXPECT_EQ(form.result(), mrOk);
        } else {
            EXPECT_TRUE(Shown(c.message)) << c.message;
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.Shown(), Gen(c.failing));
            EXPECT_EQ(form.Grid()->GetSelectedObject(), Gen(c.failing));
            QTest::mouseClick(form.bCancel(), Qt::LeftButton);
        }
    }
}

// A name typed into the grid is checked before it is stored: a refused one keeps the old name.
TEST_F(NamedGeneratorWindows, GridRefusesANameThatWouldReachAFileName) {
    MakeLibrary();
    TFormNamedGenerators form(&main_, "", &list_);
    form.show();
    QTreeWidgetItem* row = form.Grid()->FindNode(Gen(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(fwtest::ErrorOf([&] { form.Grid()->StoreValue(row, 0, QStringLiteral("../Codes")); }),
              NamedGeneratorNameRefusal("../Codes"));
    EXPECT_EQ(Gen(1)->GetName(), "Codes");
    form.Grid()->StoreValue(row, 0, QStringLiteral("Order codes"));
    EXPECT_EQ(Gen(1)->GetName(), "Order codes");
}

TEST_F(NamedGeneratorWindows, PanesEditTheShownGenerator) {
    MakeLibrary();
    const std::string data = fwtest::MakeTempDir("data");
    fwtest::WriteFile(data + "streets.csv",
                      "Main Street,1000,Springfield\r\nHigh Street,2000,Shelbyville\r\n");
    TFormNamedGenerators form(&main_, data, &list_);
    form.SelectID = Gen(1)->ID;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Named generators"));
    EXPECT_EQ(form.Shown(), Gen(1));
    EXPECT_EQ(form.PageControl()->currentIndex(), 0);
    EXPECT_EQ(form.memFieldMatches()->toPlainText(), QStringLiteral("*city(50)"));

    // the other pages store into the shown generator as the user types
    form.memDescription()->setPlainText(QStringLiteral("Order codes\nof the shop"));
    form.memDataTypes()->setPlainText(QStringLiteral("VARCHAR2\nCHAR"));
    form.memFieldMatches()->setPlainText(QStringLiteral("$code(60)\n=order_no(90)"));
    form.eMinLength()->SetValue(6);
    form.eMaxLength()->SetValue(20);
    EXPECT_EQ(Gen(1)->GeneratorDesc, "Order codes\r\nof the shop");
    EXPECT_EQ(Gen(1)->GetPropertyValue("DataTypes"), "VARCHAR2\r\nCHAR");
    EXPECT_EQ(Gen(1)->FieldMatches.Count(), 2);
    EXPECT_EQ(Gen(1)->DTMinLength, 6);
    EXPECT_EQ(Gen(1)->DTMaxLength, 20);

    // a generator taking values from a file lists the file's fields
    auto* fill = qobject_cast<QComboBox*>(form.Editor()->GetItemControl("filltype"));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->findText(QStr(FillTypeName(fillRandomBoolean))), -1); // not a named generator's
    fill->setCurrentText(QStr(FillTypeName(fillValueFromFile)));
    form.Editor()->CommitValue(fill);
    auto* file = qobject_cast<QComboBox*>(form.Editor()->GetItemControl("externalfile"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isVisible());
    file->setCurrentText(QStringLiteral("streets.csv"));
    form.Editor()->CommitValue(file);
    auto* field = qobject_cast<QComboBox*>(form.Editor()->GetItemControl("externalfilefield"));
    ASSERT_NE(field, nullptr);
    QStringList fields;
    for (int i = 0; i < field->count(); ++i)
        fields << field->itemText(i);
    EXPECT_EQ(fields, (QStringList{"Field 1", "Field 2", "Field 3"}));

    // another generator shows its own texts
    form.SelectGenerator(Gen(0));
    EXPECT_EQ(form.memDescription()->toPlainText(), QString());
    EXPECT_EQ(form.eMinLength()->Value(), 0);
    EXPECT_EQ(Gen(1)->GeneratorDesc, "Order codes\r\nof the shop");
}

// A row of two entries reads as the project window's panes read it: the first entry's caption, and
// the second's only where it has one of its own.
TEST_F(NamedGeneratorWindows, TwoEntryRowsReadOneCaption) {
    MakeLibrary();
    TFormNamedGenerators form(&main_, fwtest::MakeTempDir("data"), &list_);
    form.show();
    const struct {
        TFillType fill;
        const char* first;
        const char* caption;
    } cases[] = {{fillRandomInteger, "intrangefrom", "Value between:"},
                 {fillRandomDate, "daterangefrom", "Date between:"},
                 {fillRandomNumber, "floatrangefrom", "Value between:"},
                 {fillSequentialDate, "datetimesequenceinterval", "Interval, type:"}};
    auto* fill = qobject_cast<QComboBox*>(form.Editor()->GetItemControl("filltype"));
    ASSERT_NE(fill, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        fill->setCurrentText(QStr(FillTypeName(c.fill)));
        form.Editor()->CommitValue(fill);
        ASSERT_EQ(form.Shown()->FillType, c.fill);
        QLabel* label = form.Editor()->GetItemLabel(c.first);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), QString::fromLatin1(c.caption));
    }
}

TEST_F(NamedGeneratorWindows, AddDeleteAndSort) {
    MakeLibrary();
    TFormNamedGenerators form(&main_, "", &list_);
    form.show();
    QTest::mouseClick(form.Grid()->Button(gbAdd1), Qt::LeftButton);
    ASSERT_EQ(list_.Count(), 3);
    EXPECT_EQ(Gen(2)->GetName(), "Generator_1");
    EXPECT_EQ(Gen(2)->ID, 4); // the list's next id after 2 and 3
    EXPECT_EQ(form.Shown(), Gen(2));

    // a header click sorts, a second one reverses
    form.Grid()->header()->sectionClicked(0);
    EXPECT_EQ(GridNames(form), (QStringList{"Cities", "Codes", "Generator_1"}));
    form.Grid()->header()->sectionClicked(0);
    EXPECT_EQ(GridNames(form), (QStringList{"Generator_1", "Codes", "Cities"}));

    // deleting asks; No keeps the generator, Yes removes it and shows the next one of the list
    form.SelectGenerator(Gen(0));
    services_.DialogAnswers = {mrNo, mrYes};
    QTest::mouseClick(form.Grid()->Button(gbDelete1), Qt::LeftButton);
    EXPECT_EQ(list_.Count(), 3);
    EXPECT_TRUE(Shown("Are you sure you want to delete named generator \"Cities\" from the list?"));
    QTest::mouseClick(form.Grid()->Button(gbDelete1), Qt::LeftButton);
    ASSERT_EQ(list_.Count(), 2);
    EXPECT_EQ(Gen(0)->GetName(), "Codes");
    EXPECT_EQ(form.Shown(), Gen(0));
    EXPECT_EQ(GridNames(form), (QStringList{"Generator_1", "Codes"})); // still in the chosen order
}

// Only the ticked proposals are carried out.
TEST_F(NamedGeneratorWindows, AssociationDialogAppliesOnlyTheTickedProposals) {
    fwtest::TSampleProject sample;
    TFWProject& project = *sample.Project;
    // two columns lose their named generators, so that there is something to propose
    for (const char* column : {"FIRST_NAME", "COUNTRY"})
        static_cast<TFWAttributeGenerator*>(
            static_cast<TVORAttribute*>(sample.Table("CUSTOMERS")->Attributes.FindByName(column))->Data)
            ->NamedGeneratorName.clear();
    TVORNamedObjectsList proposals;
    ASSERT_GE(CollectNamedGeneratorAssociations(proposals, project), 3);
    std::map<TVORAttribute*, std::string> before;
    for (TVORNamedObject* p : proposals) {
        auto* a = static_cast<TVORNamedGeneratorAssociation*>(p);
        before[a->Column] = static_cast<TFWAttributeGenerator*>(a->Column->Data)->NamedGeneratorName;
    }
    {
        TFormAssociateNamedGenerators form(&main_, &proposals);
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Associate named generators"));
        EXPECT_EQ(form.bOK()->text(), QStringLiteral("&Apply"));
        TVORExtendedGrid* grid = form.Grid();
        ASSERT_EQ(grid->topLevelItemCount(), proposals.Count());
        EXPECT_EQ(grid->headerItem()->text(1), QStringLiteral("Field"));
        // one row per proposal, in the proposals' order
        for (int i = 0; i < proposals.Count(); ++i)
            EXPECT_EQ(grid->topLevelItem(i)->text(1),
                      QStr(static_cast<TVORNamedGeneratorAssociation*>(proposals[i])->DisplayName));
        // all ticked and all unticked again, then the first and the third ticked with the mouse
        QTest::mouseClick(grid->CheckAllButton(), Qt::LeftButton);
        QTest::mouseClick(grid->UncheckAllButton(), Qt::LeftButton);
        for (int row : {0, 2}) {
            // a click on the row's check box
            QStyleOptionViewItem option;
            option.initFrom(grid->viewport());
            option.features = QStyleOptionViewItem::HasCheckIndicator;
            option.rect = QRect(
                grid->header()->sectionViewportPosition(0), grid->visualItemRect(grid->topLevelItem(row)).y(),
                grid->header()->sectionSize(0), grid->visualItemRect(grid->topLevelItem(row)).height());
            const QRect box =
                grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
        }
        QTest::mouseClick(form.bOK(), Qt::LeftButton);
        EXPECT_EQ(form.result(), mrOk);
    }
    EXPECT_EQ(proposals[0]->GetPropertyValue("Selected"), "Yes");
    EXPECT_EQ(proposals[1]->GetPropertyValue("Selected"), "No");
    EXPECT_EQ(proposals[2]->GetPropertyValue("Selected"), "Yes");
    EXPECT_EQ(ApplyNamedGeneratorAssociations(proposals, project), 2);
    for (int i = 0; i < proposals.Count(); ++i) {
        auto* a = static_cast<TVORNamedGeneratorAssociation*>(proposals[i]);
        const std::string now = static_cast<TFWAttributeGenerator*>(a->Column->Data)->NamedGeneratorName;
        EXPECT_EQ(now, i == 0 || i == 2 ? a->NamedGenerator : before[a->Column]) << a->DisplayName;
    }
    proposals.FreeAllObjects();
}

class NamedGeneratorWindowsFont : public NamedGeneratorWindows, public ::testing::WithParamInterface<int> {};

TEST_P(NamedGeneratorWindowsFont, TextsShowWholeAndTabEndsWithTheButtons) {
    const fwtest::ApplicationFontSize font(GetParam());
    MakeLibrary();
    {
        TFormNamedGenerators form(&main_, "", &list_);
        form.show();
        for (int page = 0; page < form.PageControl()->count(); ++page) {
            form.PageControl()->setCurrentIndex(page);
            QTest::qWait(20);
            EXPECT_EQ(fwtest::ClippedControls(&form), "") << "named generators, page " << page;
        }
        form.PageControl()->setCurrentIndex(1);
        EXPECT_EQ(fwtest::TabWalk(form.Grid()), "PageControl eMinLength eMaxLength memDataTypes bOK bCancel");
        // The length group takes the left half of the page, the type names the right half, also
        // after the window is made wider.
        for (int wider : {0, 300}) {
            form.resize(form.width() + wider, form.height());
            QTest::qWait(20);
            QWidget* page = form.PageControl()->currentWidget();
            QWidget* length = form.LengthGroup();
            const QRect names = form.memDataTypes()->parentWidget()->geometry();
            EXPECT_LE(std::abs(length->width() - names.width()), 1) << wider;
            EXPECT_LE(std::abs(length->geometry().center().x() - page->width() / 4), 8) << wider;
            EXPECT_LE(std::abs(names.center().x() - page->width() * 3 / 4), 8) << wider;
        }
        form.hide();
    }
    {
        fwtest::TSampleProject sample;
        TVORNamedObjectsList proposals;
        for (const char* column : {"FIRST_NAME", "COUNTRY"})
            static_cast<TFWAttributeGenerator*>(
                static_cast<TVORAttribute*>(sample.Table("CUSTOMERS")->Attributes.FindByName(column))->Data)
                ->NamedGeneratorName.clear();
        CollectNamedGeneratorAssociations(proposals, *sample.Project);
        {
            TFormAssociateNamedGenerators form(&main_, &proposals);
            form.show();
            QTest::qWait(20);
            EXPECT_EQ(fwtest::ClippedControls(&form), "") << "associate";
            form.hide();
        }
        proposals.FreeAllObjects();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, NamedGeneratorWindowsFont, ::testing::Values(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Points" + std::to_string(info.param)
                                               : std::string("Normal");
                         });
