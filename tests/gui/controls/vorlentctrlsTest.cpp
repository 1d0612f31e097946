#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zButtonEdit.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/controls/zOrderBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

TEST(LabeledControls, LabelFollowsItsControl) {
    QWidget form;
    auto* edit = new TVORLabeledEdit(&form);
    edit->SetLabelText("&Name:");
    edit->setGeometry(120, 50, 150, 21);
    form.show();
    TVORBoundLabel* label = edit->BoundLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->parentWidget(), &form);
    EXPECT_EQ(label->objectName(), "BoundLabel");
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(label->geometry().right() + 1 + 3, 120); // 3 pixels left of the edit
    edit->move(200, 100);
    EXPECT_EQ(label->geometry().right() + 1 + 3, 200);
    edit->SetLabelPosition(lpAbove);
    EXPECT_EQ(label->geometry().bottom() + 1 + 3, 100);
    EXPECT_EQ(label->x(), 200);
    edit->SetLabelPosition(lpLeft);
    edit->SetCaptionWidth(100);
    EXPECT_EQ(label->x(), 100);
    edit->hide();
    EXPECT_FALSE(label->isVisible());
    edit->show();
    EXPECT_TRUE(label->isVisible());
    // Alt + the accelerator focuses the edit
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(form.focusWidget(), edit);
    delete edit; // the label goes with its control
    EXPECT_TRUE(form.findChildren<TVORBoundLabel*>().isEmpty());
}

TEST(LabeledControls, FormFilePropertiesAndReadOnly) {
    QWidget form;
    auto* combo = new TVORLabeledComboBox(&form);
    combo->setGeometry(100, 10, 120, 22);
    combo->setProperty("labelText", "&Type:");
    combo->setProperty("labelPosition", int(lpBelow));
    EXPECT_EQ(combo->BoundLabel()->text(), "&Type:");
    EXPECT_EQ(combo->LabelPosition(), lpBelow);
    EXPECT_EQ(combo->BoundLabel()->y(), 10 + 22 + 3);
    combo->SetReadOnlyEx(true);
    EXPECT_FALSE(combo->isEnabled());

    auto* edit = new TVORLabeledEdit(&form);
    edit->SetReadOnlyEx(true);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Base), ToQColor(clBtnFace));
    edit->SetReadOnlyEx(false);
    EXPECT_EQ(edit->palette().color(QPalette::Base), ToQColor(clWindow));

    auto* number = new TVORLabeledIntegerEdit(&form);
    number->SetValue(-12);
    EXPECT_EQ(number->Value(), -12);
    number->SetReadOnlyEx(true);
    EXPECT_TRUE(number->ReadOnlyEx());
    EXPECT_TRUE(number->isReadOnly());

    auto* memo = new TVORLabeledMemo(&form);
    memo->SetLabelText("&Notes:");
    memo->SetReadOnlyEx(true);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->palette().color(QPalette::Base), ToQColor(clBtnFace));

    auto* bit = new TVORLabeledBitButton(&form);
    EXPECT_EQ(bit->Color(), 14805739);
    bit->SetReadOnlyEx(true);
    EXPECT_FALSE(bit->isEnabled());
}

TEST(IntegerEdit, TakesWholeNumbersOnly) {
    TVORIntegerEdit edit;
    edit.show();
    EXPECT_EQ(edit.text(), "0");
    edit.clear(); // an empty text is refused: the last accepted one comes back
    EXPECT_EQ(edit.text(), "0");
    edit.selectAll();
    QTest::keyClicks(&edit, "12a");
    EXPECT_EQ(edit.text(), "12");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "12");
    edit.setText("x1"); // as a paste from the context menu
    EXPECT_EQ(edit.text(), "12");
    edit.setText("-");
    EXPECT_EQ(edit.text(), "-"); // stays while typing
    EXPECT_THROW(edit.Value(), std::exception);
    QTest::keyClicks(&edit, "7");
    EXPECT_EQ(edit.Value(), -7);
    QApplication::clipboard()->setText("99");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier); // Ctrl+V is dropped
    EXPECT_EQ(edit.text(), "-7");
    EXPECT_TRUE(IntegerEditAcceptsChar(QChar(8)));
    EXPECT_FALSE(IntegerEditAcceptsChar('+'));
    EXPECT_FALSE(IntegerEditAcceptsText(" 5"));
}

TEST(Pickers, FileFolderAndColour) {
    TScriptedServices s;
    TServicesScope scope(s);
    QWidget form;
    auto* file = new TVORLabeledFilePicker(&form);
    file->Filter = "Vorlent Fillwright Project (*.fwp)|*.fwp|All files (*.*)|*.*";
    file->DefaultExt = "fwp";
    const std::string dir = fwtest::MakeTempDir("pick");
    fwtest::WriteFile(dir + "a.fwp", "x");
    file->setText(QString::fromStdString(dir + "a.fwp"));
    s.FileAnswers = {QString("/tmp/chosen.fwp")};
    QTest::mouseClick(file->BoundButton(), Qt::LeftButton);
    EXPECT_EQ(s.LastFileRequest.FileName, QString::fromStdString(dir + "a.fwp"));
    EXPECT_EQ(s.LastFileRequest.DefaultExt, "fwp");
    EXPECT_EQ(file->text(), "/tmp/chosen.fwp");
    file->setText(QString::fromStdString(dir + "missing.fwp"));
    QTest::mouseClick(file->BoundButton(), Qt::LeftButton); // cancelled
    EXPECT_EQ(s.LastFileRequest.InitialDir + "/", QString::fromStdString(dir));
    EXPECT_EQ(file->text(), QString::fromStdString(dir + "missing.fwp"));

    auto* folder = new TVORLabeledDirectoryPicker(&form);
    folder->setText("/var");
    s.FolderAnswers = {QString("/tmp/out")};
    QTest::mouseClick(folder->BoundButton(), Qt::LeftButton);
    EXPECT_EQ(s.LastFolderTitle, "Select Directory");
    EXPECT_EQ(s.LastFolderStart, "/var");
    EXPECT_EQ(folder->text(), "/tmp/out/");
    folder->setEnabled(false);
    EXPECT_FALSE(folder->BoundButton()->isEnabled());
    EXPECT_TRUE(folder->BoundLabel()->isEnabled());

    auto* colour = new TVORLabeledColorPicker(&form);
    QSignalSpy changes(colour, &TVORLabeledColorPicker::OnColorChange);
    s.ColorAnswers = {clRed, std::nullopt};
    colour->click();
    EXPECT_EQ(colour->Color(), clRed);
    colour->click(); // cancelled: the colour stays, the event still fires
    EXPECT_EQ(colour->Color(), clRed);
    EXPECT_EQ(changes.count(), 2);
}

TEST(Pickers, ButtonEditStandsBesideItsEdit) {
    QWidget form;
    auto* edit = new TVORLabeledButtonEdit(&form);
    form.show();
    edit->setGeometry(100, 10, 150, 21);
    EXPECT_EQ(edit->BoundButton()->geometry(), QRect(252, 10, 20, 21));
    EXPECT_EQ(edit->BoundButton()->text(), "...");
}

TEST(GroupBoxLayout, RowsInTabOrder) {
    QGroupBox box;
    auto* a = new TVORLabeledEdit(&box);
    auto* b = new TVORLabeledFilePicker(&box);
    auto* c = new QCheckBox("&Empty", &box);
    auto* hidden = new TVORLabeledEdit(&box);
    hidden->hide();
    QWidget::setTabOrder(b, a);
    QWidget::setTabOrder(a, c);
    EXPECT_EQ(CountVisibleControls(&box), 3);
    ArrangeGroupBox(&box, 400, 100, 24);
    EXPECT_EQ(b->geometry().topLeft(), QPoint(108, 18));
    EXPECT_EQ(a->geometry().topLeft(), QPoint(108, 42));
    EXPECT_EQ(a->width(), 282);
    EXPECT_EQ(b->width(), 282 - 22);
    EXPECT_EQ(c->geometry().topLeft(), QPoint(8, 68));
    EXPECT_EQ(box.size(), QSize(400, 100));
    EXPECT_EQ(a->CaptionWidth(), 100);
}

TEST(URLLabel, ClickOpensItsAddress) {
    TScriptedServices s;
    TServicesScope scope(s);
    TVORURLLabel label;
    label.URLType = utHttp;
    label.SetCaption("www.example.org");
    label.show();
    EXPECT_GT(label.width(), 50);
    QSignalSpy clicks(&label, &TVORURLLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(s.Calls.back(), "url:http://www.example.org");
    label.URLTypeAdd = false;
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(s.Calls.back(), "url:www.example.org");
    label.URLEnabled = false;
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(s.Calls.size(), 2u);
    label.SetCaption("");
    EXPECT_GT(label.height(), 0); // measured as one blank
}

TEST(URLLabel, AcceleratorFocusesItsControl) {
    QWidget form;
    auto* label = new TVORURLLabel(&form);
    auto* edit = new QLineEdit(&form);
    edit->move(0, 30);
    label->SetCaption("&Web address");
    label->FocusControl = edit;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(form.focusWidget(), edit);
}

TEST(InfoLabel, HeightFollowsTextAndPicture) {
    QWidget form;
    auto* info = new TVORInfoLabel(&form);
    form.show();
    info->resize(400, 10);
    QPixmap picture(32, 32);
    picture.fill(Qt::blue);
    info->SetBitmap(picture);
    info->SetCaption("Choose the tables to fill.");
    EXPECT_EQ(info->height(), 56);
    info->SetCaption(QString("Choose the tables to fill. ").repeated(10));
    const int wide = info->height();
    info->resize(200, info->height());
    EXPECT_GT(info->height(), wide); // narrower: more lines
}

TEST(FilteredListBox, ClicksFiltersAndHistory) {
    QWidget form;
    auto* list = new TVORFilteredListBox(&form);
    auto* selection = new QLabel(&form);
    auto* filterInfo = new QLabel(&form);
    list->SelectionInfoLabel = selection;
    list->FilterInfoLabel = filterInfo;
    list->Lists().Master = {"ORDERS", "ORDER_LINES", "CUSTOMERS"};
    list->SetFilterText("ORDER*");
    list->ApplyFilter();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(selection->text(), "2 of 3 items selected.");
    EXPECT_EQ(filterInfo->text(), "1 of 3 items excluded by filter.");
    ASSERT_EQ(list->item(0)->text(), "ORDERS");
    list->item(0)->setCheckState(Qt::Unchecked); // as a click on its box
    EXPECT_EQ(list->SelectedCount(), 1);

    auto* combo = new TVORLabeledFilterComboBox(&form);
    EXPECT_EQ(combo->BoundLabel()->text(), "Filter:");
    combo->ListBox = list;
    combo->SetHistory("ORDER*|CUST*");
    combo->ChooseFilter("[do not use a filter]");
    EXPECT_EQ(list->FilterText(), "");
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(filterInfo->text(), "No items excluded by filter.");
    combo->ChooseFilter("ORDER*");
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked); // still as the user left it
    EXPECT_EQ(list->GetCheckedItems(), QStringList{"ORDER_LINES"});
    combo->ChooseFilter("C*");
    EXPECT_EQ(combo->itemText(0), "C*");
    EXPECT_EQ(combo->History(), "C*|ORDER*|CUST*");
    list->CheckAll();
    EXPECT_EQ(list->SelectedCount(), 1);
    list->UncheckAll();
    EXPECT_EQ(selection->text(), "0 of 3 items selected.");
}

TEST(FilteredListBox, LockedNamesAreDisabled) {
    TVORFilteredListBox list;
    list.Lists().Master = {"A", "B"};
    list.Lists().Locked = {"B"};
    list.ApplyFilter();
    EXPECT_FALSE(list.item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.GetCheckedItems(), QStringList{"A"});
}

TEST(OrderBoxWidget, ButtonsMoveTheSelection) {
    TVOROrderBox box;
    box.resize(200, 120);
    box.SetItems({"A", "B", "C"});
    box.show();
    box.List()->item(2)->setSelected(true);
    QTest::mouseClick(box.UpButton(), Qt::LeftButton);
    EXPECT_EQ(box.Items(), (QStringList{"A", "C", "B"}));
    EXPECT_TRUE(box.List()->item(1)->isSelected());
    QTest::mouseClick(box.DownButton(), Qt::LeftButton);
    EXPECT_EQ(box.Items(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(box.UpButton()->x(), box.List()->geometry().right() + 1 + 4);
}

TEST(ButtonEdits, PickersWithoutLabelAndTheEditorButton) {
    TScriptedServices s;
    TServicesScope scope(s);
    QWidget form;
    auto* folder = new TVORDirectoryPicker(&form);
    form.show();
    folder->setGeometry(10, 10, 150, 21);
    EXPECT_EQ(folder->BoundButton()->geometry(), QRect(162, 10, 20, 21));
    EXPECT_TRUE(form.findChildren<TVORBoundLabel*>().isEmpty());
    s.FolderAnswers = {QString("/tmp")};
    QTest::mouseClick(folder->BoundButton(), Qt::LeftButton);
    EXPECT_EQ(folder->text(), "/tmp/");

    EXPECT_EQ(InnerButtonRect(QSize(100, 21), false), QRect(79, 0, 21, 21));
    EXPECT_EQ(InnerButtonRect(QSize(100, 21), true), QRect(80, 1, 19, 19));
    auto* edit = new TVORButtonEditEx(&form);
    edit->setGeometry(10, 40, 150, 21);
    edit->setText("first");
    QSignalSpy hook(edit, &TVORButtonEditEx::OnButtonClick);
    fwtest::WhenModalShows([](QWidget* w) {
        auto* memo = w->findChild<QPlainTextEdit*>("memText");
        memo->setPlainText("edited");
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(hook.count(), 1);
    EXPECT_EQ(edit->text(), "edited");
    edit->setEnabled(false);
    EXPECT_FALSE(edit->Button()->isEnabled());
}
