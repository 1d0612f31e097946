// Every window and dialog of the program stays inside the screen's available area, its frame
// included: a small screen (1366 x 768) and a larger one (1600 x 1000), each at the normal font and
// at 16 points; the larger one also at a font DPI of 170 (16 points by a scale of 1.77, where a
// window's size in the screen's pixels is rounded). On each, the project window's tree keeps room
// for its rows. The offscreen platform takes its screen's size from a configuration file when the
// program starts, so each screen is tried in a child run of this test program.
#include "support/clipCheck.h"
#include "support/mainWindowOnSample.h"
#include "support/windowManagerRun.h"

#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/frmSTDAbout.h"
#include "gui/dialogs/frmSTDSplash.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/frmDialog.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/controls/zExDBGrid.h"
#include "gui/controls/zFWGrid.h"
#include "core/model/zDataDictionary.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

using namespace fw;
using namespace fwtest;

namespace {

struct TScreenCase {
    int Width, Height, Points, FontDpi;
};

std::string CaseName(const ::testing::TestParamInfo<TScreenCase>& info) {
    return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height) +
           (info.param.Points    ? "_Points" + std::to_string(info.param.Points)
            : info.param.FontDpi ? "_Dpi" + std::to_string(info.param.FontDpi)
                                 : std::string("_Normal"));
}

// Where a window stands, its frame included, against the available area of its screen in the
// screen's own pixels (the whole screen of the configuration: the offscreen platform has no
// panels); empty when it fits. Where the platform puts no frame around a window, the window keeps
// room for the style's title bar above it.
std::string OffScreen(QWidget* window, const char* what) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area(0, 0, qEnvironmentVariableIntValue("FW_SCREEN_FIT_WIDTH"),
                     qEnvironmentVariableIntValue("FW_SCREEN_FIT_HEIGHT"));
    QRect frame = window->frameGeometry();
    // (the frame a window manager draws, as the window system tells it now)
    if (QWindow* handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        frame = handle->frameGeometry();
    if (frame == window->geometry()) {
        QStyleOptionTitleBar option;
        option.initFrom(window);
        frame.setTop(frame.top() - window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window));
    }
    // as the platform places a window: its position and its size each rounded to whole pixels
    const qreal ratio = screen->devicePixelRatio();
    const QRect device(qRound(frame.x() * ratio), qRound(frame.y() * ratio), qRound(frame.width() * ratio),
                       qRound(frame.height() * ratio));
    if (area.contains(device)) return std::string();
    return std::string(what) + " (" + window->objectName().toStdString() + ") at " + std::to_string(device.x()) +
           "," + std::to_string(device.y()) + " " + std::to_string(device.width()) + "x" +
           std::to_string(device.height()) + " leaves " + std::to_string(area.width()) + "x" +
           std::to_string(area.height()) + "\n";
}

void Settle() {
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The windows as this run's screen and font show them.
class ScreenFitChild : public MainWindowOnSample {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("FW_SCREEN_FIT_POINTS"))
            GTEST_SKIP() << "run by ScreenFit on a screen of the size it tries";
        saved_ = QApplication::font();
        if (const int points = qEnvironmentVariableIntValue("FW_SCREEN_FIT_POINTS")) {
            QFont font = saved_;
            font.setPointSize(points);
            QApplication::setFont(font);
            // the main window takes the desktop's font unless the user chose one of their own
            InitProductGlobals();
            TRegistry key;
            ASSERT_TRUE(key.OpenKey(ProductRegistryKey, true));
            key.WriteBool("useappfont", true);
            key.WriteString("appfont", FontToText(FromQFont(font)));
        }
        MainWindowOnSample::SetUp();
    }
    void TearDown() override {
        if (!qEnvironmentVariableIsSet("FW_SCREEN_FIT_POINTS")) return;
        MainWindowOnSample::TearDown();
        QApplication::setFont(saved_);
    }
    // Runs the menu item and looks at every modal window it opens, closing each one.
    void Command(const char* item) {
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [this, item] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || qobject_cast<TFormProgress*>(modal)) return;
            Settle();
            found += OffScreen(modal, item);
            ++shown;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
        watch.start();
        const int before = shown;
        Run(item);
        EXPECT_GT(shown, before) << item << " showed no window";
    }
    // Shows a window of its own and looks at it.
    void Look(QWidget* window, const char* what) {
        window->show();
        Settle();
        found += OffScreen(window, what);
        window->hide();
    }

    QFont saved_;
    std::string found;
    int shown = 0;
};

TEST_F(ScreenFitChild, EveryWindowFitsTheAvailableArea) {
    Settle();
    if (qEnvironmentVariableIsSet("FW_SCREEN_FIT_WINDOW_MANAGER")) {
        // the manager frames the window a moment after it shows
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return form->windowHandle() && !form->windowHandle()->frameMargins().isNull(); }, 10000))
            << "no window manager framed the main window";
        QTest::qWait(300);
    }
    found += OffScreen(form.get(), "main window");
    Command("Projectsettings1");
    Command("mnuAddremovetables");
    Command("mnuEmptytables");
    Command("Changeprocessingorderoftables1");
    Command("mnuInsertdataintothedatabase");
    Command("mnuadddatatoSQLfile");
    Command("mnuEditnamedgenerators");
    Command("Automaticallyassociatenamedgenerators1");
    Command("mnuApplicationsettings");
    Command("mnuAbout");
    Command("mnuNewproject");
    {
        TFormSTDWelcome welcome(form.get());
        welcome.SetInfo(QStringLiteral("Welcome to Vorlent Fillwright."));
        welcome.rbNew()->setText(QStringLiteral("New Vorlent Fillwright project"));
        welcome.SetFiles({QStringLiteral("/home/user/projects/orders.fwp")});
        Look(&welcome, "welcome");
    }
    {
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("Row %1 of ORDERS broke the check constraint of STATUS.\n").arg(i + 1);
        TFormDialog message(form.get(), 3, text, QStringLiteral("+&OK"), QStringLiteral("mbOK"));
        Look(&message, "message");
    }
    {
        TFormSTDSplash splash(form.get(), QStringLiteral("6.1.0"), QStringLiteral("for Oracle"), QPixmap(), 146, 37);
        splash.Timer()->stop();
        Look(&splash, "splash");
    }
    ShowProgress(QStringLiteral("Opening project..."));
    found += OffScreen(ProgressForm(), "busy box");
    HideProgress();
    EXPECT_EQ(found, "");
}

// The project window's tree shows at least eight rows whole, its caption unclipped and inside the
// main window's client area: as the project opens, and with the message panel open (the settings
// pane, the preview and the message panel give way first).
TEST_F(ScreenFitChild, TheProjectTreeShowsEightRows) {
    TFWGrid* grid = window->Grid();
    auto look = [&](const std::string& when) {
        Settle();
        const int row = grid->visualRect(grid->GridModel()->index(0, TFWGridModel::colName)).height();
        ASSERT_GT(row, 0) << when;
        const int rows = grid->viewport()->height() / row;
        EXPECT_GE(rows, 8) << when << ": the tree shows " << grid->viewport()->height() << " pixels, rows of " << row;
        // all of it within the main window's client area
        QWidget* area = form->ClientArea()->viewport();
        const QRect shown(grid->viewport()->mapTo(area, QPoint(0, 0)), grid->viewport()->size());
        EXPECT_TRUE(area->rect().contains(shown))
            << when << ": the tree at " << shown.y() << ".." << shown.bottom() << " of " << area->height();
        // and the whole project window with it
        const QRect whole(window->mapTo(area, QPoint(0, 0)), window->size());
        EXPECT_TRUE(area->rect().contains(whole))
            << when << ": the project window at " << whole.y() << ".." << whole.bottom() << " of " << area->height();
        auto* caption = window->findChild<QLabel*>(QStringLiteral("lTreeHeader"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ("", clip::TextProblem(caption).toStdString()) << when << ": the tree's caption";
    };
    look("as the project opens");
    Run("mnuChecksettings");
    window->ShowMessagesPanel();
    ASSERT_TRUE(window->lbMessages()->isVisible());
    look("with the message panel open");
}

// The project window as the program opens it, in a maximized main window: run by
// PreviewRoomUnderAWindowManager on the screen it tries.
class ProjectWindowRoomChild : public ScreenFitChild {};

// Three rows of the preview's data show whole beside the tree's eight rows.
TEST_F(ProjectWindowRoomChild, ThePreviewShowsThreeRowsBesideTheTree) {
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return form->windowHandle() && !form->windowHandle()->frameMargins().isNull(); }, 10000));
    form->showMaximized();
    ASSERT_TRUE(window->SelectObject(window->GetProject()->DataDictionary->FindEntity("SAMPLE.ORDERS")));
    WaitIdle();
    Settle();
    ASSERT_FALSE(window->ShownPreviewTable().isEmpty());
    TVORExDBGrid* preview = window->PreviewGrid();
    ASSERT_TRUE(preview->isVisible());
    ASSERT_GE(preview->model()->rowCount(), TFormFWProject::PreviewRows);
    int whole = 0;
    for (int r = 0; r < preview->model()->rowCount(); ++r)
        if (preview->rowViewportPosition(r) >= 0 &&
            preview->rowViewportPosition(r) + preview->rowHeight(r) <= preview->viewport()->height())
            ++whole;
    EXPECT_GE(whole, TFormFWProject::PreviewRows)
        << "rows of " << preview->rowHeight(0) << " pixels in " << preview->viewport()->height();
    TFWGrid* grid = window->Grid();
    const int row = grid->visualRect(grid->GridModel()->index(0, TFWGridModel::colName)).height();
    ASSERT_GT(row, 0);
    EXPECT_GE(grid->viewport()->height() / row, TFWGrid::LeastRows)
        << "rows of " << row << " pixels in " << grid->viewport()->height();
}

class ScreenFit : public ::testing::TestWithParam<TScreenCase> {};

TEST_P(ScreenFit, EveryWindowFitsTheAvailableArea) {
    const TScreenCase c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                              "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(c.Width)
                   .arg(c.Height)
                   .toUtf8());
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("FW_SCREEN_FIT_POINTS"), QString::number(c.Points));
    env.insert(QStringLiteral("FW_SCREEN_FIT_WIDTH"), QString::number(c.Width));
    env.insert(QStringLiteral("FW_SCREEN_FIT_HEIGHT"), QString::number(c.Height));
    if (c.FontDpi)
        env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(c.FontDpi));
    else
        env.remove(QStringLiteral("QT_FONT_DPI"));
    // The child runs its one test whole, whichever share of the tests this process runs.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ScreenFitChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << output.toStdString();
}

// Under a window manager (openbox, on a virtual X server of 1366 x 768) the frame around the main
// window is the manager's, and its size is known only once the window shows: every window still
// fits, frame included, at the normal font. Needs Xvfb and openbox (skipped without them).
TEST(ScreenFitUnderAWindowManager, EveryWindowFitsTheAvailableArea) {
    if (!WindowManagerAvailable()) GTEST_SKIP() << "needs xvfb-run, Xvfb and openbox";
    const TChildRun run = RunUnderAWindowManager(
        QStringLiteral("ScreenFitChild.EveryWindowFitsTheAvailableArea"), QStringLiteral("1366x768"),
        {{QStringLiteral("FW_SCREEN_FIT_POINTS"), QStringLiteral("0")},
         {QStringLiteral("FW_SCREEN_FIT_WIDTH"), QStringLiteral("1366")},
         {QStringLiteral("FW_SCREEN_FIT_HEIGHT"), QStringLiteral("768")},
         {QStringLiteral("FW_SCREEN_FIT_WINDOW_MANAGER"), QStringLiteral("1")}});
    ASSERT_TRUE(run.Started);
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << run.Output.toStdString();
}

// Under a window manager, a 16-point font on a screen of 1366 x 768 or 1600 x 1000 (and the
// normal font) leaves the preview three rows of data beside the tree's eight rows. Needs Xvfb and
// openbox (skipped without them).
class PreviewRoomUnderAWindowManager : public ::testing::TestWithParam<TScreenCase> {};

TEST_P(PreviewRoomUnderAWindowManager, ThePreviewShowsThreeRowsBesideTheTree) {
    if (!WindowManagerAvailable()) GTEST_SKIP() << "needs xvfb-run, Xvfb and openbox";
    const TScreenCase c = GetParam();
    const TChildRun run = RunUnderAWindowManager(
        QStringLiteral("ProjectWindowRoomChild.*"), QStringLiteral("%1x%2").arg(c.Width).arg(c.Height),
        {{QStringLiteral("FW_SCREEN_FIT_POINTS"), QString::number(c.Points)},
         {QStringLiteral("FW_SCREEN_FIT_WIDTH"), QString::number(c.Width)},
         {QStringLiteral("FW_SCREEN_FIT_HEIGHT"), QString::number(c.Height)},
         {QStringLiteral("FW_SCREEN_FIT_WINDOW_MANAGER"), QStringLiteral("1")}});
    ASSERT_TRUE(run.Started);
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << run.Output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, PreviewRoomUnderAWindowManager,
                         ::testing::Values(TScreenCase{1366, 768, 16, 0}, TScreenCase{1600, 1000, 16, 0},
                                           TScreenCase{1366, 768, 0, 0}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit,
                         ::testing::Values(TScreenCase{1366, 768, 0, 0}, TScreenCase{1366, 768, 16, 0},
                                           TScreenCase{1600, 1000, 0, 0},
                                           TScreenCase{1600, 1000, 16, 0}, TScreenCase{1600, 1000, 0, 170},
                                           TScreenCase{1366, 768, 0, 170}),
                         CaseName);

} // namespace
