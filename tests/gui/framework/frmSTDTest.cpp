#include "support/focusChain.h"
#include "support/scriptedServices.h"

#include "core/text/zGlobals.h"
#include "core/text/zRegistryUtils.h"
#include "gui/framework/frmMemoDialog.h"
#include "gui/framework/frmSTD.h"
#include "gui/framework/frmSTDDialog.h"
#include "gui/framework/frmSimple.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zFormPlacement.h"

#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

TEST(FormPlacement, ButtonRowRightAlignedHiddenHelpLeavesNoGap) {
    // Help, Cancel, OK in child order, then a button of a subclass.
    std::vector<TPanelButton> b(4);
    for (auto& x : b)
        x.Geometry = QRect(0, 0, 75, 25);
    b[3].Standard = false;
    b[3].Geometry = QRect(8, 0, 90, 23);
    ArrangePanelButtons(508, 41, b);
    EXPECT_EQ(b[0].Geometry, QRect(425, 6, 75, 25));
    EXPECT_EQ(b[1].Geometry, QRect(345, 6, 75, 25));
    EXPECT_EQ(b[2].Geometry, QRect(265, 6, 75, 25));
    EXPECT_EQ(b[3].Geometry, QRect(8, 7, 90, 23)); // keeps its left, centred vertically
    b[0].Visible = false;
    ArrangePanelButtons(508, 41, b);
    EXPECT_EQ(b[1].Geometry.x(), 425);
    EXPECT_EQ(b[2].Geometry.x(), 345);
}

TEST(FormPlacement, KeptOnAVisibleScreen) {
    const std::vector<QRect> monitors = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QRect main(100, 50, 800, 600);
    const QSize size(300, 200);
    struct Case {
        QPoint In, Out;
    } cases[] = {
        {{0, 0}, {350, 250}},         // nothing stored: centred on the main window
        {{400, 300}, {400, 300}},     // inside
        {{3200, 1080}, {3200, 1080}}, // on the far corner: bounds included
        {{3000, 1050}, {3000, 1050}}, // in the gap below the smaller monitor: kept
        {{3201, 10}, {350, 250}},     // beyond the monitors
        {{10, -1}, {350, 250}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnsureOnScreenPos(c.In, size, monitors, main), c.Out) << c.In.x() << "," << c.In.y();
    // a monitor left of the primary one widens the box
    EXPECT_EQ(EnsureOnScreenPos({-500, 10}, size, {QRect(-1024, 0, 1024, 768), monitors[0]}, main),
              QPoint(-500, 10));
}

// A window larger than the screen's available area takes the area's size; one that sticks out
// moves in; one that fits stays.
TEST(FormPlacement, FittedIntoTheAvailableArea) {
    const QRect area(0, 32, 1366, 736); // a panel above
    struct Case {
        QRect In, Out;
    } cases[] = {
        {{100, 150, 1053, 755}, {100, 32, 1053, 736}},   // the default main window on a small screen
        {{-119, -119, 1240, 1240}, {0, 32, 1240, 736}},  // above and left of the screen, too tall
        {{98, 148, 1865, 1337}, {0, 32, 1366, 736}},     // too large both ways
        {{1000, 600, 500, 300}, {866, 468, 500, 300}},   // out at the right and the bottom
        {{200, 100, 400, 300}, {200, 100, 400, 300}},    // inside
        {{0, 32, 1366, 736}, {0, 32, 1366, 736}},        // the whole area
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitIntoArea(c.In, area), c.Out) << c.In.x() << "," << c.In.y() << " " << c.In.width() << "x"
                                                  << c.In.height();
    // on a second monitor the area's own origin counts
    EXPECT_EQ(FitIntoArea(QRect(1300, -20, 700, 400), QRect(1366, 0, 1600, 1000)), QRect(1366, 0, 700, 400));
    // no area known: nothing changes
    EXPECT_EQ(FitIntoArea(QRect(5, 5, 50, 50), QRect()), QRect(5, 5, 50, 50));
}

TEST(FormPlacement, RegistryKeyAndValues) {
    EXPECT_EQ(FormPlacementKey("FormSelectDatabase"), ProductRegistryKey + "\\Forms\\FormSelectDatabase");
    WriteFormPlacement("FormFixed", false, QRect(10, 20, 300, 200));
    WriteFormPlacement("FormSized", true, QRect(30, 40, 500, 400));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(FormPlacementKey("FormFixed"), false));
    EXPECT_FALSE(reg.ValueExists("Width"));
    EXPECT_EQ(ReadFormPlacement("FormFixed", false, QRect(0, 0, 77, 88)), QRect(10, 20, 77, 88));
    EXPECT_EQ(ReadFormPlacement("FormSized", true, QRect(0, 0, 77, 88)), QRect(30, 40, 500, 400));
    EXPECT_EQ(ReadFormPlacement("FormNever", true, QRect(5, 5, 77, 88)), QRect(0, 0, 77, 88));
}

namespace {

class TestForm : public TFormSTD {
public:
    explicit TestForm(QWidget* owner) : TFormSTD(owner) { setObjectName("FormTestSTD"); }
    int Loads = 0, Applies = 0, AfterShows = 0;
    bool FailApply = false;
    void LoadControls() override { ++Loads; }
    void ApplyChanges() override {
        ++Applies;
        if (FailApply) throw std::runtime_error("Enter a name.");
    }
    void AfterShow() override { ++AfterShows; }
};

struct MainWindowFixture : ::testing::Test {
    QMainWindow main;
    TScriptedServices services;
    TServicesScope scope{services};
    void SetUp() override {
        main.setGeometry(100, 100, 800, 600);
        main.show();
        SetMainForm(&main);
        TRegistry reg;
        reg.DeleteKey("\\" + ProductRegistryKey + "\\Forms");
    }
    void TearDown() override { SetMainForm(nullptr); }
};

} // namespace

using FormSTD = MainWindowFixture;

TEST_F(FormSTD, FirstShownCentredOnTheMainWindowThenWhereItWasLeft) {
    const QPoint mainPos = main.pos();
    {
        TestForm form(&main);
        form.resize(300, 200);
        form.show();
        EXPECT_EQ(form.pos(), mainPos + QPoint((main.frameGeometry().width() - 300) / 2,
                                               (main.frameGeometry().height() - 200) / 2));
        form.move(150, 160);
    }
    TestForm again(&main);
    again.show();
    EXPECT_EQ(again.pos(), QPoint(150, 160));
    EXPECT_EQ(again.size(), QSize(300, 200)); // resizable: its size is kept too
}

TEST_F(FormSTD, HooksRunAndAFailingApplyKeepsTheWindowOpen) {
    TestForm form(&main);
    form.FailApply = true;
    fwtest::WhenModalShows([&](QWidget*) {
        QTest::keyClick(&form, Qt::Key_Return); // OK is the default button
        EXPECT_TRUE(form.isVisible());
        form.FailApply = false;
        QTest::mouseClick(form.bOK(), Qt::LeftButton);
    });
    EXPECT_EQ(form.exec(), mrOk);
    EXPECT_EQ(form.Loads, 1);
    EXPECT_EQ(form.Applies, 2);
    ASSERT_EQ(services.Calls.size(), 1u);
    EXPECT_EQ(services.Calls[0], "dialog:Enter a name.");
    QCoreApplication::processEvents();
    EXPECT_EQ(form.AfterShows, 1);
}

TEST_F(FormSTD, EscapeCancelsWithoutApplying) {
    TestForm form(&main);
    fwtest::WhenModalShows([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(form.exec(), mrCancel);
    EXPECT_EQ(form.Applies, 0);
}

TEST_F(FormSTD, HelpButtonOnlyWithHelpAndOpensItsPage) {
    TestForm plain(&main);
    plain.show();
    EXPECT_FALSE(plain.bHelp()->isVisible());
    EXPECT_EQ(plain.bOK()->x() + 75 + 5, plain.bCancel()->x());
    EXPECT_EQ(plain.bCancel()->geometry().right() + 1, plain.ButtonPanel()->width() - 8);

    TestForm topic(&main);
    topic.HelpTopic = "codeeditor";
    topic.show();
    ASSERT_TRUE(topic.bHelp()->isVisible());
    QTest::mouseClick(topic.bHelp(), Qt::LeftButton);
    EXPECT_EQ(services.Calls.back(), "help:codeeditor");

    TestForm url(&main);
    url.HelpUrl = "page.html";
    url.show();
    QTest::mouseClick(url.bHelp(), Qt::LeftButton);
    EXPECT_EQ(services.Calls.back(), "url:" + QString::fromStdString(HelpBaseURL) + "page.html");
}

// A file or help page that no program of the desktop opens is named in an error message; one that
// opens says nothing more.
TEST_F(FormSTD, WhatTheDesktopCannotOpenIsNamedInAnError) {
    TestForm topic(&main);
    topic.HelpTopic = "codeeditor";
    topic.show();
    const struct {
        const char* name;
        std::function<void()> open;
        QString path;
    } cases[] = {
        {"a file", [] { ShellOpen(QStringLiteral("/work/out"), QStringLiteral("shop.sql")); },
         QStringLiteral("/work/out/shop.sql")},
        {"a file with its folder", [] { ShellOpen(QStringLiteral("/elsewhere"), QStringLiteral("/work/shop.sql")); },
         QStringLiteral("/work/shop.sql")},
        {"the help button", [&] { QTest::mouseClick(topic.bHelp(), Qt::LeftButton); },
         HelpPageFile(QStringLiteral("codeeditor"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool opens : {true, false}) {
            services.Calls.clear();
            services.OpenResult = services.HelpResult = opens;
            c.open();
            ASSERT_FALSE(services.Calls.empty());
            if (opens) {
                EXPECT_EQ(services.Calls.size(), 1u) << services.Calls.back().toStdString();
            } else {
                EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:The file \"") + c.path +
                                                     QStringLiteral("\" could not be opened: no program is set up "
                                                                    "to open it."));
                EXPECT_EQ(services.LastKind, 3);
            }
        }
    }
}

TEST_F(FormSTD, WithoutStoreFormPositionTheRegistryIsUntouched) {
    {
        TestForm form(&main);
        form.StoreFormPosition = false;
        form.show();
        form.move(200, 210);
    }
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists("\\" + FormPlacementKey("FormTestSTD")));
}

TEST_F(FormSTD, FixedDialogKeepsNoSize) {
    {
        TFormSTDDialog form(&main);
        form.show();
        form.move(120, 130);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(FormPlacementKey("FormSTDDialog"), false));
    EXPECT_EQ(reg.ReadInteger("Left"), 120);
    EXPECT_FALSE(reg.ValueExists("Width"));
}

TEST_F(FormSTD, MaximisedWindowKeepsItsStoredPlacement) {
    WriteFormPlacement("FormTestSTD", true, QRect(111, 112, 400, 300));
    {
        TestForm form(&main);
        form.show();
        form.showMaximized();
    }
    EXPECT_EQ(ReadFormPlacement("FormTestSTD", true, QRect()), QRect(111, 112, 400, 300));
}

TEST_F(FormSTD, MemoEditorReturnsTheEditedTextOnlyWithOK) {
    fwtest::WhenModalShows([](QWidget* w) {
        auto* memo = w->findChild<QPlainTextEdit*>("memText");
        EXPECT_EQ(w->focusWidget(), memo);
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, " more");
        QTest::mouseClick(static_cast<TFormSTD*>(w)->bOK(), Qt::LeftButton);
    });
    EXPECT_EQ(EditTextInMemo("text"), "text more");
    fwtest::WhenModalShows([](QWidget* w) {
        QTest::keyClicks(w->findChild<QPlainTextEdit*>("memText"), "zzz");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(EditTextInMemo("text"), "text");
}

TEST_F(FormSTD, SimpleFormLaysOutItsButtons) {
    TFormSimple form(&main);
    form.setObjectName("FormPickList");
    form.show();
    EXPECT_EQ(form.bHelp()->text(), "&Help");
    EXPECT_EQ(form.bHelp()->geometry().right() + 1, form.ButtonPanel()->width() - 8);
    EXPECT_EQ(form.bCancel()->geometry().right() + 1 + 5, form.bHelp()->x());
    EXPECT_EQ(form.bOK()->y(), 6);
}

// Tab runs through the content first, then OK, Cancel and Help; Shift+Tab the other way round.
TEST_F(FormSTD, TabRunsThroughTheContentThenTheButtons) {
    TestForm std(&main);
    std.HelpTopic = "codeeditor";
    TFormSimple simple(&main);
    simple.setObjectName("FormPickList");
    simple.bHelp()->show();
    for (QDialog* form : std::initializer_list<QDialog*>{&std, &simple}) {
        QWidget* panel = form->findChild<QWidget*>("Panel1");
        for (const char* name : {"eName", "eRows"}) {
            auto* edit = new QLineEdit(panel);
            edit->setObjectName(name);
            panel->layout()->addWidget(edit);
        }
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QWidget* first = form->findChild<QWidget*>("eName");
        EXPECT_EQ(fwtest::TabWalk(first), "eRows bOK bCancel bHelp") << form->objectName().toStdString();
        EXPECT_EQ(fwtest::TabWalk(first, false), "bHelp bCancel bOK eRows");
        form->close();
        QTest::qWait(20); // the window system takes the activation back
    }
}

TEST(HelpPages, ShippedBesideTheProgram) {
    const QString page = HelpPageFile("Storeddatabaseconnections");
    EXPECT_TRUE(page.endsWith("/help/storeddatabaseconnections.html")) << page.toStdString();
    EXPECT_TRUE(QFileInfo::exists(page));
    EXPECT_TRUE(QFileInfo::exists(HelpPageFile("codeeditor")));
    EXPECT_TRUE(HelpPageFile("no such topic").endsWith("/help/index.html"));
    EXPECT_TRUE(QFileInfo::exists(HelpPageFile("")));
}
