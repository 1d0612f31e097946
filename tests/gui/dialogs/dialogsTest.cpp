#include "support/scriptedServices.h"

#include "core/text/zGlobals.h"
#include "core/text/zRegistryUtils.h"
#include "core/text/zStringUtils.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/frmSTDAbout.h"
#include "gui/dialogs/frmSTDSplash.h"
#include "gui/dialogs/frmSTDWelcome.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zMenuUtils.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

TEST(Splash, HtmlColours) {
    EXPECT_EQ(HtmlColorToColor("#FF0000"), 255);
    EXPECT_EQ(HtmlColorToColor("204288"), 0x884220);
    EXPECT_EQ(HtmlColorToColor("x#00ff80"), 0x80FF00);
    EXPECT_THROW(HtmlColorToColor("#GG0000"), std::exception);
    EXPECT_EQ(EditionFrame(402, 120, 10, 100, 18), QRect(402 - 10 - 108, 120, 108, 22));
}

namespace {

void SetSplashDelay(int ms) {
    TRegistry reg;
    OpenOrCreateKey(reg, AddTrailingBackslash(ProductRegistryKey) + "Options");
    reg.WriteInteger("splashdelay", ms);
}

} // namespace

TEST(Splash, ClosedByItsTimer) {
    EXPECT_EQ(SplashDelay(), 3000);
    SetSplashDelay(20);
    ShowSplash("6.1.0", "for Oracle", QPixmap(), 120, 10); // returns once the timer fired
    TFormSTDSplash splash(nullptr, "6.1.0", "", QPixmap(), 120, 10);
    EXPECT_EQ(splash.findChild<QLabel*>("lVersion")->text(), "Version 6.1.0");
    EXPECT_TRUE(splash.findChild<QLabel*>("lEdition")->isHidden()); // no edition, no label
    EXPECT_EQ(splash.Timer()->interval(), 20);
    SetSplashDelay(3000);
}

TEST(About, NameVersionAndHomePage) {
    TScriptedServices s;
    TServicesScope scope(s);
    TFormSTDAbout about;
    fwtest::WhenModalShows([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "About");
        EXPECT_EQ(w->findChild<QLabel*>("lApplication")->text(),
                  QString::fromStdString(ProductName + " " + ProductVersion));
        QTest::mouseClick(about.HomePage(), Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Return); // Close is the default button
    });
    about.exec();
    ASSERT_FALSE(s.Calls.empty());
    EXPECT_EQ(s.Calls[0], "url:http://www.vorlent.com");
}

TEST(WelcomeChoice, EveryState) {
    const QStringList files{"/p/a.fwp", "/p/b.fwp"};
    struct Case {
        bool Ok, New;
        int Selected;
        int Result;
        QString File;
    } cases[] = {
        {false, false, 1, wcNothing, ""}, {true, true, 1, wcNewProject, ""},
        {true, false, 0, wcOpenDialog, ""}, {true, false, 2, wcRecentFile, "/p/b.fwp"},
        {true, false, -1, wcNothing, ""}, // nothing selected
        {true, false, 3, wcNothing, ""},
    };
    for (const Case& c : cases) {
        QString file = "stale";
        EXPECT_EQ(WelcomeChoice(c.Ok, c.New, c.Selected, files, file), c.Result) << c.Selected;
        EXPECT_EQ(file, c.File);
    }
}

struct WelcomeTest : ::testing::Test {
    QMainWindow main;
    void SetUp() override { SetMainForm(&main); }
    void TearDown() override { SetMainForm(nullptr); }
};

TEST_F(WelcomeTest, NoRecentFilesOpenSavedWorkGivesTheOpenDialog) {
    QString file;
    fwtest::WhenModalShows([](QWidget* w) {
        auto* welcome = static_cast<TFormSTDWelcome*>(w);
        EXPECT_EQ(w->windowTitle(), "Welcome");
        EXPECT_EQ(welcome->rbNew()->text(), "New Vorlent Fillwright project");
        EXPECT_TRUE(welcome->rbNew()->isChecked());
        EXPECT_FALSE(welcome->lbFiles()->isEnabled());
        ASSERT_EQ(welcome->lbFiles()->count(), 1);
        EXPECT_EQ(welcome->lbFiles()->item(0)->text(), "More files...");
        QTest::mouseClick(welcome->rbSavedWork(), Qt::LeftButton, {}, QPoint(8, welcome->rbSavedWork()->height() / 2));
        EXPECT_FALSE(welcome->rbNew()->isChecked());
        EXPECT_TRUE(welcome->lbFiles()->isEnabled());
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(ShowWelcome("Welcome to Vorlent Fillwright.", "New Vorlent Fillwright project", nullptr, file),
              wcOpenDialog);
}

TEST_F(WelcomeTest, DoubleClickOnARecentFileGivesItsFullPath) {
    QMenu menu;
    TVORMRU mru(&menu, "SOFTWARE\\FillwrightTests\\welcome");
    const QString longPath = "/home/someone/projects/customers/2026/december/orders-and-invoices.fwp";
    mru.Add("/p/other.fwp");
    mru.Add(longPath);
    QString file;
    fwtest::WhenModalShows([](QWidget* w) {
        auto* welcome = static_cast<TFormSTDWelcome*>(w);
        ASSERT_EQ(welcome->lbFiles()->count(), 3);
        EXPECT_TRUE(welcome->lbFiles()->item(1)->text().contains("...")); // shown shortened
        welcome->rbSavedWork()->click();
        QListWidgetItem* item = welcome->lbFiles()->item(1);
        welcome->lbFiles()->setCurrentItem(item);
        emit welcome->lbFiles()->itemDoubleClicked(item);
    });
    EXPECT_EQ(ShowWelcome("Welcome.", "New project", &mru, file), wcRecentFile);
    EXPECT_EQ(file, longPath);
}

TEST_F(WelcomeTest, NothingSelectedIsNothingChosen) {
    QString file = "stale";
    fwtest::WhenModalShows([](QWidget* w) {
        auto* welcome = static_cast<TFormSTDWelcome*>(w);
        welcome->rbSavedWork()->click();
        welcome->lbFiles()->setCurrentRow(-1);
        QTest::mouseClick(welcome->bOK(), Qt::LeftButton);
    });
    EXPECT_EQ(ShowWelcome("Welcome.", "New project", nullptr, file), wcNothing);
    EXPECT_TRUE(file.isEmpty());
}

struct BusyBoxTest : ::testing::Test {
    QMainWindow main;
    void SetUp() override {
        main.resize(600, 400);
        main.show();
        SetMainForm(&main);
    }
    void TearDown() override {
        FreeProgressForm();
        SetMainForm(nullptr);
    }
};

TEST_F(BusyBoxTest, OneWindowShowsTheLatestText) {
    ShowProgress("Loading tables...");
    TFormProgress* first = ProgressForm();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->FAnimate()->Active());
    ShowProgress("Reading columns...");
    EXPECT_EQ(ProgressForm(), first);
    EXPECT_EQ(first->Label1()->text(), "Reading columns...");
    HideProgress();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->FAnimate()->Active());
    ShowProgress("Again");
    EXPECT_EQ(ProgressForm(), first);
}

// A main window whose font is not the application's (the user's own font, or the desktop's icon
// font) gives the busy box that font as it is made.
TEST_F(BusyBoxTest, MadeInTheMainWindowsFont) {
    QFont font = main.font();
    font.setPointSize(font.pointSize() + 7);
    main.setFont(font);
    ShowProgress("Opening project...");
    ASSERT_TRUE(ProgressForm());
    EXPECT_EQ(ProgressForm()->font().pointSize(), font.pointSize());
    EXPECT_GE(ProgressForm()->height(), ProgressForm()->Label1()->heightForWidth(ProgressForm()->Label1()->width()));
    HideProgress();
}

// The box is shared between showings; it still shows in the font of the main window it shows
// over: one made while there was no main window, and one made before the main window's font
// changed.
TEST_F(BusyBoxTest, ShowsAgainInTheMainWindowsFont) {
    for (const bool madeWithoutMainWindow : {true, false}) {
        SCOPED_TRACE(madeWithoutMainWindow ? "made without a main window" : "made before the font changed");
        FreeProgressForm();
        QFont font = QApplication::font();
        main.setFont(font);
        if (madeWithoutMainWindow) SetMainForm(nullptr);
        ShowProgress("Checking for updates...");
        HideProgress();
        SetMainForm(&main);
        font.setPointSize(font.pointSize() + 7);
        main.setFont(font);
        ShowProgress("Opening project...");
        ASSERT_TRUE(ProgressForm());
        EXPECT_EQ(ProgressForm()->font().pointSize(), font.pointSize());
        EXPECT_EQ(ProgressForm()->parentWidget(), &main);
        EXPECT_GE(ProgressForm()->height(), ProgressForm()->Label1()->heightForWidth(ProgressForm()->Label1()->width()));
        HideProgress();
    }
}

TEST_F(BusyBoxTest, OtherWindowsTakeNoInputWhileItShows) {
    auto* button = new QPushButton("&Close project", &main);
    auto* edit = new QLineEdit(&main);
    edit->move(0, 40);
    button->show();
    edit->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    edit->setFocus();
    // as the window system delivers them: to the main window, at the button / into the edit
    QWindow* window = main.windowHandle();
    const QPoint atButton = button->mapTo(&main, button->rect().center());
    ShowProgress("Loading the data dictionary...");
    QTest::mouseClick(window, Qt::LeftButton, {}, atButton);
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(edit->text(), "");
    HideProgress();
    QTest::mouseClick(window, Qt::LeftButton, {}, atButton);
    EXPECT_EQ(clicks, 1);
}
