#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "gui/framework/frmDialog.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zQtServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

TEST(MessageDialogLayout, ButtonsFromTheTwoLists) {
    auto buttons = ParseDialogButtons("mbYes,mbBogus,mbNo,mbHelp", "+&Yes,skipped,&No,&Help");
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].Caption, "&Yes");
    EXPECT_TRUE(buttons[0].Default);
    EXPECT_EQ(buttons[0].ModalResult, mrYes);
    EXPECT_EQ(buttons[1].Id, "mbNo");
    EXPECT_EQ(buttons[1].Caption, "&No");
    EXPECT_FALSE(buttons[1].Default);
    EXPECT_EQ(buttons[2].ModalResult, 0); // Help closes nothing
    EXPECT_TRUE(ParseDialogButtons("", "").empty());
    EXPECT_EQ(ModalResultOfId("mbok"), -1); // identities compare exactly
    EXPECT_EQ(ModalResultOfId("mbYesToAll"), mrYesToAll);
}

TEST(MessageDialogLayout, WidthsRowAndHeight) {
    EXPECT_EQ(DialogButtonWidth(30), 75);
    EXPECT_EQ(DialogButtonWidth(50), 75);
    EXPECT_EQ(DialogButtonWidth(51), 71);
    EXPECT_EQ(DialogButtonWidth(120), 140);
    // 75 + 75 + 5 in 520: (520 - 155) / 2 = 182.5 rounds to the even 182.
    EXPECT_EQ(CenteredButtonLefts(520, {75, 75}), (std::vector<int>{182, 262}));
    // 75 x 3 + 10 = 235: 142.5 -> 142; 236: 142.
    EXPECT_EQ(CenteredButtonLefts(520, {75, 75, 75}), (std::vector<int>{142, 222, 302}));
    EXPECT_EQ(CenteredButtonLefts(521, {75, 75, 75}), (std::vector<int>{143, 223, 303}));
    EXPECT_EQ(GetPanelFrameWidth(10, 1, false, false), 10);
    EXPECT_EQ(GetPanelFrameWidth(1, 2, true, true), 5);
    EXPECT_EQ(DialogClientHeight(1, 13, 10, 32, 0, 1), 88);   // the minimum
    EXPECT_EQ(DialogClientHeight(20, 13, 10, 32, 0, 1), 312); // every line shows
}

TEST(MessageDialog, ThreeButtonsEnterPressesTheDefault) {
    TFormDialog dialog(nullptr, 2, "Save changes?", "+&Yes,&No,&Cancel", "mbYes,mbNo,mbCancel");
    ASSERT_EQ(dialog.Buttons().size(), 3u);
    int result = -1;
    fwtest::WhenModalShows([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    result = dialog.exec();
    EXPECT_EQ(result, mrYes);
    auto* no = dialog.findChild<QPushButton*>("mbNo");
    ASSERT_TRUE(no);
    EXPECT_EQ(no->text(), "&No");
    EXPECT_EQ(dialog.Buttons()[0]->y(), 2);
    // centred row: equal space left of the first and right of the last button
    const int left = dialog.Buttons()[0]->x();
    const int right = dialog.width() - dialog.Buttons()[2]->geometry().right() - 1;
    EXPECT_LE(std::abs(left - right), 1);
}

TEST(MessageDialog, EscapeDoesNothingAndHelpClosesNothing) {
    TFormDialog dialog(nullptr, 1, "Info", "&Help,+&OK", "mbHelp,mbOK");
    fwtest::WhenModalShows([](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::mouseClick(w->findChild<QPushButton*>("mbHelp"), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(w->findChild<QPushButton*>("mbOK"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), mrOk);
}

// Where the question offers Cancel, Escape and a close request are Cancel; a Yes/No question still
// takes neither.
TEST(MessageDialog, EscapeIsCancelWhereThereIsACancelButton) {
    // (a dialog that Escape leaves open is closed with No, so that the question ends either way)
    const auto orNo = [](QWidget* w) {
        if (w->isVisible()) w->findChild<QPushButton*>("mbNo")->click();
    };
    TFormDialog yesNoCancel(nullptr, 2, "Save changes?", "+&Yes,&No,&Cancel", "mbYes,mbNo,mbCancel");
    fwtest::WhenModalShows([&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        orNo(w);
    });
    EXPECT_EQ(yesNoCancel.exec(), mrCancel);
    TFormDialog closed(nullptr, 2, "Save changes?", "+&Yes,&No,&Cancel", "mbYes,mbNo,mbCancel");
    fwtest::WhenModalShows([&](QWidget* w) {
        static_cast<QDialog*>(w)->reject();
        orNo(w);
    });
    EXPECT_EQ(closed.exec(), mrCancel);
    TFormDialog yesNo(nullptr, 2, "Really?", "+&Yes,&No", "mbYes,mbNo");
    fwtest::WhenModalShows([](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        static_cast<QDialog*>(w)->reject();
        EXPECT_TRUE(w->isVisible());
        QTest::mouseClick(w->findChild<QPushButton*>("mbNo"), Qt::LeftButton);
    });
    EXPECT_EQ(yesNo.exec(), mrNo);
}

TEST(MessageDialog, LongMessagesGrowTheWindow) {
    TFormDialog one(nullptr, 3, "One line", "+&OK", "mbOK");
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    TFormDialog twenty(nullptr, 3, lines.join('\n'), "+&OK", "mbOK");
    one.show();
    twenty.show();
    const int lineHeight = QFontMetrics(twenty.Memo()->font()).lineSpacing();
    EXPECT_GE(twenty.height(), 20 * lineHeight + 52);
    EXPECT_LT(one.height(), 20 * lineHeight);
    // every line fits: the memo needs no scrolling
    EXPECT_EQ(twenty.Memo()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(twenty.width(), 520);
}

TEST(MessageDialog, WideCaptionsWidenTheirButton) {
    TFormDialog dialog(nullptr, 2, "Q", "+&Save the project now,&No", "mbYes,mbNo");
    const int textWidth = QFontMetrics(dialog.font()).horizontalAdvance("&Save the project now");
    EXPECT_EQ(dialog.Buttons()[0]->width(), textWidth + 20);
    EXPECT_EQ(dialog.Buttons()[1]->width(), 75);
}

TEST(MessageDialog, DesktopServicesRunTheSystemDialog) {
    TQtDesktopServices services;
    TServicesScope scope(services);
    fwtest::WhenModalShows([](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("mbNo"), Qt::LeftButton); });
    EXPECT_FALSE(AskYesNo("Really?"));
}

TEST(Dialogs, RoutinesAskWithTheirButtons) {
    TScriptedServices s;
    TServicesScope scope(s);
    ShowInfo("Done.");
    EXPECT_EQ(s.LastIds, "mbOK");
    EXPECT_EQ(s.LastCaptions, "+&OK");
    EXPECT_EQ(s.LastKind, 1);
    ShowError("Bad.");
    EXPECT_EQ(s.LastKind, 3);
    s.DialogAnswers = {mrYes, mrNo};
    EXPECT_TRUE(AskYesNo("Q1"));
    EXPECT_EQ(s.LastCaptions, "+&Yes,&No");
    EXPECT_FALSE(AskYesNo("Q2"));
    s.DialogAnswers = {mrCancel};
    EXPECT_EQ(AskYesNoCancel("Q3"), mrCancel);
    EXPECT_EQ(s.LastIds, "mbYes,mbNo,mbCancel");
}

TEST(Dialogs, ConfirmCreateDirectory) {
    TScriptedServices s;
    TServicesScope scope(s);
    const QString base = QString::fromStdString(fwtest::MakeTempDir("mk"));
    EXPECT_TRUE(ConfirmCreateDirectory(""));
    EXPECT_TRUE(ConfirmCreateDirectory(base));
    EXPECT_TRUE(s.Calls.empty());

    const QString dir = base + "a/b";
    s.DialogAnswers = {mrNo};
    EXPECT_FALSE(ConfirmCreateDirectory(dir));
    EXPECT_EQ(s.Calls.back(), "dialog:Directory \"" + dir + "\" does not exist. Create this directory now?");
    EXPECT_FALSE(QFileInfo::exists(dir));
    s.DialogAnswers = {mrYes};
    EXPECT_TRUE(ConfirmCreateDirectory(dir));
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST(Dialogs, ConfirmCreateDirectoryReportsAFolderThatCannotBeMade) {
    TScriptedServices s;
    TServicesScope scope(s);
    const QString base = QString::fromStdString(fwtest::MakeTempDir("ro"));
    fwtest::WriteFile((base + "file").toStdString(), "x"); // a file where a folder should go
    s.DialogAnswers = {mrYes};
    EXPECT_FALSE(ConfirmCreateDirectory(base + "file/sub"));
}

TEST(Dialogs, ConfirmOverwriteFile) {
    TScriptedServices s;
    TServicesScope scope(s);
    const QString base = QString::fromStdString(fwtest::MakeTempDir("ow"));
    EXPECT_TRUE(ConfirmOverwriteFile(base + "new.sql"));
    EXPECT_TRUE(s.Calls.empty());
    fwtest::WriteFile((base + "old.sql").toStdString(), "x");
    s.DialogAnswers = {mrNo};
    EXPECT_FALSE(ConfirmOverwriteFile(base + "old.sql"));
    EXPECT_EQ(s.Calls.back(), "dialog:File \"" + base + "old.sql\" already exists. Overwrite?");
}

TEST(SlotGuard, ShowsTheFailureAndGoesOn) {
    TScriptedServices s;
    TServicesScope scope(s);
    QPushButton button;
    int after = 0;
    QObject::connect(&button, &QPushButton::clicked, &button,
                     Guard([] { throw std::runtime_error("Cannot find file \"x.fwp\"."); }));
    QObject::connect(&button, &QPushButton::clicked, &button, Guard([&](bool) { ++after; }));
    button.click();
    ASSERT_EQ(s.Calls.size(), 1u);
    EXPECT_EQ(s.Calls[0], "dialog:Cannot find file \"x.fwp\".");
    EXPECT_EQ(s.LastKind, 3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(RunGuarded([] { throw 42; }));
    EXPECT_EQ(s.Calls.size(), 2u);
}

namespace {
class Throwing : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("boom");
        return QObject::event(e);
    }
};
} // namespace

TEST(ApplicationObject, ShowsAnExceptionOfAnEventHandler) {
    TScriptedServices s;
    TServicesScope scope(s);
    Throwing target;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
    ASSERT_EQ(s.Calls.size(), 1u);
    EXPECT_EQ(s.Calls[0], "dialog:boom");
}
