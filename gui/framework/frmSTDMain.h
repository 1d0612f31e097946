// The base of the program's main window: start-up and shut-down, the window's placement and font,
// the first-run flag, the stored connection profiles, the framework's menu commands (help index,
// update check, about, connection manager) and the hooks through which the product adds its own
// settings, menus, caption and command-line handling.
//
// Registry values directly under ProductRegistryKey: "mainformleft", "mainformtop",
// "mainformwidth", "mainformheight", "mainformwindowstate" (0 normal, 1 minimised, 2 maximised),
// "useappfont" (integers), "appfont" (font text), "runningforthefirsttime" ("1" until the first
// clean close). A value of the wrong type reads as its default. Only what start-up read is written
// back at close: a start-up that failed part-way leaves the rest of the registry as it was.
#pragma once

#include "core/text/zSettingsList.h"
#include "gui/framework/zGraphicUtils.h"
#include "platform/rtl/rtlStringList.h"

#include <QMainWindow>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class FormSTDMain;
}

namespace fw {

class TVORDBConnectionsList;

struct TMainFormPlacement {
    int Left = 100, Top = 150, Width = 1053, Height = 755;
    int WindowState = 0;
};

// The stored placement with its defaults and corrections (left and top at least 0, a width below
// 300 becomes 500, a height below 300 becomes 300). Nothing is read when the key is empty.
TMainFormPlacement ReadMainFormPlacement(const std::string& key);
void WriteMainFormPlacement(const std::string& key, const TMainFormPlacement& placement);
// Bounds that show on one of the monitors: bounds of which less than 50 x 50 pixels lie on any
// monitor move to the first monitor at the default offset (100, 150), shrunk to fit it.
QRect KeepMainFormOnScreen(const QRect& bounds, const std::vector<QRect>& monitors);

// The first-run flag: "runningforthefirsttime" is absent, not a string, or "1".
bool ReadFirstRunFlag(const std::string& key);

// Global state of the main window.
extern TFontInfo AppFont;
extern bool UseAppFont;
extern bool RunningForTheFirstTime;

class TFormSTDMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormSTDMain(QWidget* owner = nullptr);
    ~TFormSTDMain() override;

    bool ShowStatusBar = false;
    QString FileExtension;
    QString FileTypeName;
    QString DefaultFilter;
    QString FileTypeIconName;
    int EditionLabelTop = 0;
    int EditionLabelRight = 0;
    TStringList CommandLineSwitches;
    TVORSettingsList CommandLineOptions;
    std::unique_ptr<TVORDBConnectionsList> DBConnections;
    bool FirstShowPending = true;
    // The program's arguments (without the program itself); the application's unless set.
    QStringList Arguments;

    QMenu* mnuTools() const;
    QMenu* mnuHelp() const;
    QAction* mnuManagedatabaseconnections() const;
    QAction* mnuHelpindex() const;
    QAction* mnuCheckforupdates() const;
    QAction* mnuAbout() const;
    QToolBar* ToolBar() const;
    QStatusBar* StatusBar() const;

    // Hooks.
    virtual void RegisterDocumentType();
    virtual void InitApplicationInfo();
    virtual void AfterShow();
    virtual void BeforeCommandLine() {}
    virtual void AfterCommandLine() {}
    virtual void HandleCommandLine();
    virtual void AfterStartup() {}
    virtual void LoadSettings() {}
    virtual void SaveSettings() {}
    virtual void UpdateMenus();
    virtual void UpdateCaption();

    // The first-show sequence; raises the first failure (the steps after it do not run).
    void Startup();
    // The close sequence: writes back what start-up read.
    void DoClose();
    void ParseOptions();
    // The chosen file, or empty when the dialog was cancelled.
    QString PromptOpenFile(const QString& fileName);
    void ManageConnections();
    void ApplyAppFont();

    // Which parts start-up has read.
    bool PlacementLoaded() const { return placementLoaded_; }
    bool SettingsLoaded() const { return settingsLoaded_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void LoadWindowPlacement();
    void SaveWindowPlacement();
    void LoadFontSettings();
    void SaveFontSettings();
    // A constructor of a subclass calls this once its own identity is set.
    void Construct();

private:
    std::unique_ptr<Ui::FormSTDMain> ui_;
    bool placementLoaded_ = false, fontLoaded_ = false, firstRunLoaded_ = false, settingsLoaded_ = false;
    bool closed_ = false;
    // The window was fitted to the screen with the frame the window system draws around it (a fit
    // before the window showed could only guess that frame).
    bool fittedToFrame_ = false;
};

} // namespace fw
