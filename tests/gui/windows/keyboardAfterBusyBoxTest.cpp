// The keyboard after a busy box: the window that was active before it takes the keys again, in the
// control that had them, whether the box came up for work on the window's thread (checking the
// settings) or for a worker (reading the structure again). Once on Qt's offscreen platform, where
// keys go to the window the program holds active; once under a window manager on a virtual X server,
// with keys pressed on the server's keyboard as a user presses them.
#include "support/mainWindowOnSample.h"
#include "support/windowManagerRun.h"
#include "support/xKeyboard.h"

#include "gui/controls/zFWGrid.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/windows/frmGenerateTestData.h"

#include <QFile>
#include <QTimer>
#include <QWindow>

using namespace fw;
using namespace fwtest;

namespace {

QString WindowName(const QWindow* window) {
    return window ? window->objectName() : QStringLiteral("no window");
}

// Where the keyboard is before a command, and where it is to be afterwards.
enum class TPlace { Tree, Pane };

struct TBusyCase {
    const char* Item;
    TPlace Before, After;
};

class KeyboardAfterBusyBox : public MainWindowOnSample, public ::testing::WithParamInterface<TBusyCase> {
protected:
    QWidget* Control(TPlace place) const {
        if (place == TPlace::Tree) return window->Grid();
        return window->TablePane()->GetItemControl("ep_RowsToGenerate");
    }
};

TEST_P(KeyboardAfterBusyBox, TheActiveWindowAndItsControlGetTheKeysBack) {
    const TBusyCase c = GetParam();
    QWindow* main = form->windowHandle();
    ASSERT_NE(main, nullptr);
    main->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([main] { return QGuiApplication::focusWindow() == main; }, 10000));
    ASSERT_TRUE(window->SelectObject(window->GetProject()->DataDictionary->FindEntity("SAMPLE.CUSTOMERS")));
    WaitIdle();
    QWidget* before = Control(c.Before);
    ASSERT_TRUE(before && before->isVisible());
    before->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), before);

    Run(c.Item);
    EXPECT_TRUE(QTest::qWaitFor([main] { return QGuiApplication::focusWindow() == main; }, 10000))
        << c.Item << ": the keys go to " << WindowName(QGuiApplication::focusWindow()).toStdString();
    EXPECT_EQ(QApplication::focusWidget(), Control(c.After)) << c.Item;
    if (c.After != TPlace::Tree) return;
    // as the window system delivers a key: to the window the program holds active
    const QModelIndex row = window->Grid()->currentIndex();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down);
    EXPECT_NE(window->Grid()->currentIndex(), row) << c.Item << ": Down did not reach the tree";
}

INSTANTIATE_TEST_SUITE_P(Commands, KeyboardAfterBusyBox,
                         ::testing::Values(
                             // the check's busy box, on the window's thread
                             TBusyCase{"mnuChecksettings", TPlace::Tree, TPlace::Tree},
                             TBusyCase{"mnuChecksettings", TPlace::Pane, TPlace::Pane},
                             // a worker's busy box; the panes close as the structure is read again
                             TBusyCase{"mnuRefreshtables", TPlace::Tree, TPlace::Tree},
                             TBusyCase{"mnuRefreshtables", TPlace::Pane, TPlace::Tree}),
                         [](const ::testing::TestParamInfo<TBusyCase>& info) {
                             return std::string(info.param.Item) +
                                    (info.param.Before == TPlace::Tree ? "_FromTheTree" : "_FromThePane");
                         });

// Notes that the busy box (made already) shows.
class TBusyBoxShown : public QObject {
public:
    TBusyBoxShown() { ProgressForm()->installEventFilter(this); }
    bool Shown = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) Shown = true;
        return false;
    }
};

// Run by KeyboardUnderAWindowManager on the X server it starts.
class KeyboardUnderAWindowManagerChild : public MainWindowOnSample {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("FW_KEYBOARD_CHILD")) GTEST_SKIP() << "run by KeyboardUnderAWindowManager";
        MainWindowOnSample::SetUp();
    }
    void TearDown() override {
        if (qEnvironmentVariableIsSet("FW_KEYBOARD_CHILD")) MainWindowOnSample::TearDown();
    }
    // Presses the keys, once the server's keyboard is at the main window, and waits until what they
    // do is done. (The server sends a key to the window that has its keyboard: after a busy box the
    // window manager gives it back to the main window in its own time, as a user sees before typing
    // on; a key pressed before would go to whichever window had it then.)
    void Press(std::initializer_list<unsigned long> keys, const char* what, const std::function<bool()>& done) {
        EXPECT_TRUE(QTest::qWaitFor([this] { return x.FocusWindow() == form->internalWinId(); }, 10000))
            << what << ": the keyboard did not come back to the main window";
        x.Press(keys);
        EXPECT_TRUE(QTest::qWaitFor(done, 10000)) << what;
        WaitIdle();
    }
    TXKeyboard x;
};

TEST_F(KeyboardUnderAWindowManagerChild, KeysReachTheProjectWindowAfterTheCheck) {
    ASSERT_TRUE(x.Ready()) << "no X display";
    // the window manager frames the main window and gives it the keyboard
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return form->windowHandle() && !form->windowHandle()->frameMargins().isNull(); }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 10000));
    // the project opened with the keyboard in its tree
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == window->Grid(); }, 10000));
    window->Grid()->setFocus();
    auto row = [this] { return QPersistentModelIndex(window->Grid()->currentIndex()); };
    QPersistentModelIndex before = row();
    Press({xkey::Down}, "Down before the check", [&] { return row() != before; });

    // "Check settings" from the keyboard; the busy box shows and goes
    ASSERT_NE(ProgressForm(), nullptr);
    TBusyBoxShown busy;
    // (and the window manager has given the main window the server's keyboard again)
    Press({xkey::Control, xkey::F9}, "Ctrl+F9", [&] {
        return busy.Shown && !ProgressForm()->isVisible() && x.FocusWindow() == form->internalWinId();
    });

    before = row();
    Press({xkey::Down}, "Down after the check", [&] { return row() != before; });
    before = row();
    Press({xkey::Alt, xkey::Right}, "Alt+Right after the check", [&] { return row() != before; });
    Press({xkey::Tab}, "Tab after the check", [&] {
        return QApplication::focusWidget() && QApplication::focusWidget() != window->Grid();
    });
    ASSERT_TRUE(QFile::remove(QStr(project)));
    Press({xkey::Control, xkey::S}, "Ctrl+S after the check", [&] { return QFile::exists(QStr(project)); });
    // F9 and F8 check the settings again and ask how to run; Escape closes that dialog once it has
    // the keyboard
    for (unsigned long key : {xkey::F9, xkey::F8}) {
        bool closed = false;
        QTimer escape;
        QObject::connect(&escape, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TFormGenerateTestData*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow() ||
                x.FocusWindow() != dialog->internalWinId())
                return;
            escape.stop();
            x.Press({xkey::Escape});
            closed = QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 10000);
        });
        escape.start(20);
        Press({key}, key == xkey::F9 ? "F9, then Escape" : "F8, then Escape", [&] { return closed; });
    }
    before = row();
    window->Grid()->setFocus();
    Press({xkey::Down}, "Down at the end", [&] { return row() != before; });
}

// Under a window manager (openbox, on a virtual X server of 1366 x 768) a project opened from the
// main window has the keyboard in its tree; the busy box of "Check settings" takes the keyboard as
// it shows and the window manager gives it back to the main window as it goes: keys pressed
// afterwards reach the project window. Needs Xvfb and openbox (skipped without them).
TEST(KeyboardUnderAWindowManager, KeysReachTheProjectWindowAfterTheCheck) {
    if (!WindowManagerAvailable()) GTEST_SKIP() << "needs xvfb-run, Xvfb and openbox";
    const TChildRun run =
        RunUnderAWindowManager(QStringLiteral("KeyboardUnderAWindowManagerChild.*"), QStringLiteral("1366x768"),
                               {{QStringLiteral("FW_KEYBOARD_CHILD"), QStringLiteral("1")}});
    ASSERT_TRUE(run.Started);
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << run.Output.toStdString();
}

} // namespace
