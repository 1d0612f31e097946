#include "gui/framework/frmSTDMain.h"

#include "ui_frmSTDMain.h"

#include "core/text/zFileUtils.h"
#include "core/text/zMiscUtils.h"
#include "core/text/zGlobals.h"
#include "core/text/zRegistryUtils.h"
#include "core/text/zStringUtils.h"
#include "db/zStoredDBConnection.h"
#include "gui/dialogs/frmManageDBConnections.h"
#include "gui/dialogs/frmSTDAbout.h"
#include "gui/dialogs/frmSTDSplash.h"
#include "gui/dialogs/zProgress.h"
#include "gui/dialogs/zUpdateCheck.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"
#include "platform/rtl/rtlFiles.h"

#include <QCloseEvent>
#include <QWindow>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <QFileInfo>

namespace fw {

TFontInfo AppFont;
bool UseAppFont = false;
bool RunningForTheFirstTime = false;

namespace {

bool OpenMainKey(TRegistry& reg, const std::string& key) {
    return !key.empty() && reg.OpenKey(key, true);
}

} // namespace

TMainFormPlacement ReadMainFormPlacement(const std::string& key) {
    TMainFormPlacement p;
    TRegistry reg;
    if (!OpenMainKey(reg, key)) return p;
    p.Left = std::max(0, ReadRegInteger(reg, "mainformleft", 100));
    p.Top = std::max(0, ReadRegInteger(reg, "mainformtop", 150));
    p.Width = ReadRegInteger(reg, "mainformwidth", 1053);
    if (p.Width < 300) p.Width = 500;
    p.Height = ReadRegInteger(reg, "mainformheight", 755);
    if (p.Height < 300) p.Height = 300;
    p.WindowState = ReadRegInteger(reg, "mainformwindowstate", 0);
    if (p.WindowState < 0 || p.WindowState > 2) p.WindowState = 0;
    return p;
}

void WriteMainFormPlacement(const std::string& key, const TMainFormPlacement& p) {
    TRegistry reg;
    if (!OpenMainKey(reg, key)) return;
    reg.WriteInteger("mainformleft", p.Left);
    reg.WriteInteger("mainformtop", p.Top);
    reg.WriteInteger("mainformwidth", p.Width);
    reg.WriteInteger("mainformheight", p.Height);
    reg.WriteInteger("mainformwindowstate", p.WindowState);
}

QRect KeepMainFormOnScreen(const QRect& bounds, const std::vector<QRect>& monitors) {
    for (const QRect& m : monitors) {
        const QRect common = m.intersected(bounds);
        if (common.width() >= 50 && common.height() >= 50) return bounds;
    }
    if (monitors.empty()) return bounds;
    const QRect& m = monitors.front();
    const int width = std::min(bounds.width(), std::max(1, m.width() - 100));
    const int height = std::min(bounds.height(), std::max(1, m.height() - 150));
    return QRect(m.x() + 100, m.y() + 150, width, height);
}

bool ReadFirstRunFlag(const std::string& key) {
    TRegistry reg;
    if (!OpenMainKey(reg, key)) return true;
    return ReadRegString(reg, "runningforthefirsttime", "1") == "1";
}

// --- window -------------------------------------------------------------------------------------

TFormSTDMain::TFormSTDMain(QWidget* owner) : QMainWindow(owner), ui_(std::make_unique<Ui::FormSTDMain>()) {
    ui_->setupUi(this);
    ui_->mnuCheckforupdates->setVisible(true);
    RunningForTheFirstTime = false;
    FirstShowPending = true;
    DBConnections = std::make_unique<TVORDBConnectionsList>();
    ProductRegistryKey = "SOFTWARE\\Vorlent\\TestApp";
    ShowStatusBar = false;
    for (const QString& a : QCoreApplication::arguments().mid(1))
        Arguments << a;
    connect(ui_->mnuHelpindex, &QAction::triggered, this, Guard([] { ShowHelpTopic(QString()); }));
    connect(ui_->mnuAbout, &QAction::triggered, this, Guard([] { ShowAbout(); }));
    connect(ui_->mnuCheckforupdates, &QAction::triggered, this, Guard([] { CheckForUpdates(true); }));
    connect(ui_->mnuManagedatabaseconnections, &QAction::triggered, this, Guard([this] { ManageConnections(); }));
    SetMainForm(this);
}

TFormSTDMain::~TFormSTDMain() {
    FreeProgressForm();
    if (MainForm() == this) SetMainForm(nullptr);
}

void TFormSTDMain::Construct() {
    InitApplicationInfo();
    ShowSplash(QStr(ProductVersion), QStr(ProductEdition), QPixmap(), EditionLabelTop, EditionLabelRight);
}

QMenu* TFormSTDMain::mnuTools() const { return ui_->mnuTools; }
QMenu* TFormSTDMain::mnuHelp() const { return ui_->mnuHelp; }
QAction* TFormSTDMain::mnuManagedatabaseconnections() const { return ui_->mnuManagedatabaseconnections; }
QAction* TFormSTDMain::mnuHelpindex() const { return ui_->mnuHelpindex; }
QAction* TFormSTDMain::mnuCheckforupdates() const { return ui_->mnuCheckforupdates; }
QAction* TFormSTDMain::mnuAbout() const { return ui_->mnuAbout; }
QToolBar* TFormSTDMain::ToolBar() const { return ui_->ToolBar; }
QStatusBar* TFormSTDMain::StatusBar() const { return ui_->StatusBar; }

void TFormSTDMain::InitApplicationInfo() {
    ProductName.clear();
    ProductVersion = "1.0.0";
    ProductEdition.clear();
    EditionLabelTop = 0;
    EditionLabelRight = 0;
}

void TFormSTDMain::RegisterDocumentType() {
    if (FileExtension.isEmpty() || FileTypeName.isEmpty()) return;
    try {
        RegisterFileType("." + AnsiStr(FileExtension), AnsiStr(FileTypeName));
    } catch (...) {
    }
    if (FileTypeIconName.isEmpty()) return;
    const std::string icon = GetExeFolder() + AnsiStr(FileTypeIconName);
    if (!FileExists(icon)) return;
    try {
        SetFileTypeIcon(AnsiStr(FileTypeName), icon, 0);
    } catch (...) {
    }
}

void TFormSTDMain::AfterShow() {
    InitUserDataFolder();
    CopySampleFiles();
}

void TFormSTDMain::HandleCommandLine() {
    if (Arguments.isEmpty()) return;
    if (Arguments.size() == 1 && FileExists(Dequote(AnsiStr(Arguments[0])))) return;
    BeforeCommandLine();
    ParseOptions();
    AfterCommandLine();
}

void TFormSTDMain::ParseOptions() {
    for (int i = 0; i < Arguments.size(); ++i) {
        const std::string arg = AnsiStr(Arguments[i]);
        if (arg.empty() || arg[0] != '-' || CommandLineSwitches.IndexOf(arg) < 0) continue;
        std::string value;
        if (i + 1 < Arguments.size()) {
            value = AnsiStr(Arguments[i + 1]);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        }
        CommandLineOptions.SetValue(arg.substr(1), value);
    }
}

void TFormSTDMain::UpdateMenus() {
    ui_->mnuHelpindex->setEnabled(true);
    ui_->mnuAbout->setEnabled(true);
    ui_->mnuCheckforupdates->setVisible(true);
    ui_->mnuCheckforupdates->setEnabled(true);
}

void TFormSTDMain::UpdateCaption() {
    const QString caption = ProductEdition.empty()
                                ? QStr(ProductName) + QStringLiteral(" v") + QStr(ProductVersion)
                                : QStr(ProductName) + QLatin1Char(' ') + QStr(ProductEdition) + QStringLiteral(" v") +
                                      QStr(ProductVersion);
    setWindowTitle(caption);
    QCoreApplication::setApplicationName(QStr(ProductName));
}

void TFormSTDMain::LoadWindowPlacement() {
    const TMainFormPlacement p = ReadMainFormPlacement(ProductRegistryKey);
    placementLoaded_ = true;
    if (p.WindowState == 2) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    std::vector<QRect> monitors;
    for (QScreen* s : QGuiApplication::screens())
        monitors.push_back(s->availableGeometry());
    setGeometry(KeepMainFormOnScreen(QRect(p.Left, p.Top, p.Width, p.Height), monitors));
    FitWindowToScreen(this);
    if (p.WindowState == 1) setWindowState(Qt::WindowMinimized);
}

void TFormSTDMain::SaveWindowPlacement() {
    TMainFormPlacement p;
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    p.Left = r.x();
    p.Top = r.y();
    p.Width = r.width();
    p.Height = r.height();
    p.WindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    WriteMainFormPlacement(ProductRegistryKey, p);
}

void TFormSTDMain::LoadFontSettings() {
    TRegistry reg;
    if (!OpenMainKey(reg, ProductRegistryKey)) return;
    UseAppFont = ReadRegBool(reg, "useappfont", false);
    try {
        AppFont = FromQFont(font());
        TextToFont(ReadRegString(reg, "appfont", FontToText(AppFont)), AppFont);
    } catch (...) { // an unreadable font keeps the window's own
    }
    fontLoaded_ = true;
}

void TFormSTDMain::SaveFontSettings() {
    TRegistry reg;
    if (!OpenMainKey(reg, ProductRegistryKey)) return;
    reg.WriteBool("useappfont", UseAppFont);
    try {
        reg.WriteString("appfont", FontToText(AppFont));
    } catch (...) {
    }
}

void TFormSTDMain::ApplyAppFont() {
    if (UseAppFont) {
        setFont(ToQFont(AppFont));
    } else {
        TFontInfo f = FromQFont(font());
        GetIconTitleFont(f);
        setFont(ToQFont(f));
    }
    ApplyMainFormFont(this);
}

void TFormSTDMain::Startup() {
    RegisterDocumentType();
    LoadWindowPlacement();
    LoadFontSettings();
    RunningForTheFirstTime = ReadFirstRunFlag(ProductRegistryKey);
    firstRunLoaded_ = true;
    ApplyAppFont();
    ui_->ToolBar->setMinimumHeight(36); // taller when its font needs it
    LoadSettings();
    settingsLoaded_ = true;
    ui_->StatusBar->setVisible(ShowStatusBar);
    const std::string file = DefaultDBConnectionsFileName();
    if (!file.empty() && FileExists(file)) {
        DBConnections->FileName = file;
        // A damaged file is reported; the program starts without the stored connections.
        RunGuarded([this] { DBConnections->LoadConnections(); });
    }
    UpdateMenus();
    UpdateCaption();
    QCoreApplication::processEvents();
    AfterStartup();
}

void TFormSTDMain::showEvent(QShowEvent* event) {
    if (FirstShowPending) {
        FirstShowPending = false;
        RunGuarded([this] { Startup(); });
    }
    QMainWindow::showEvent(event);
    QMetaObject::invokeMethod(this, [this] { RunGuarded([this] { AfterShow(); }); }, Qt::QueuedConnection);
}

bool TFormSTDMain::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // A window manager frames the window after it shows, and tells the frame's size only then: the
    // first time it is known, the window fits into the screen with it.
    const QEvent::Type type = event->type();
    if (!fittedToFrame_ && placementLoaded_ && isVisible() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint ||
         type == QEvent::WindowActivate) &&
        windowHandle() && !windowHandle()->frameMargins().isNull()) {
        fittedToFrame_ = true;
        FitWindowToScreen(this);
    }
    return handled;
}

void TFormSTDMain::DoClose() {
    if (closed_) return;
    closed_ = true;
    if (settingsLoaded_) RunGuarded([this] { SaveSettings(); });
    if (firstRunLoaded_)
        RunGuarded([this] {
            TRegistry reg;
            if (OpenMainKey(reg, ProductRegistryKey)) reg.WriteString("runningforthefirsttime", "0");
        });
    if (fontLoaded_) RunGuarded([this] { SaveFontSettings(); });
    if (placementLoaded_) RunGuarded([this] { SaveWindowPlacement(); });
}

void TFormSTDMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) DoClose();
}

QString TFormSTDMain::PromptOpenFile(const QString& fileName) {
    TFileDialogRequest r;
    r.Filter = DefaultFilter;
    r.DefaultExt = FileExtension;
    r.FileName = fileName;
    return Services().OpenFileDialog(r) ? r.FileName : QString();
}

void TFormSTDMain::ManageConnections() {
    if (fw::ManageConnections(DefaultDBConnectionsFileName())) {
        DBConnections->FileName = DefaultDBConnectionsFileName();
        DBConnections->LoadConnections();
    }
}

} // namespace fw
