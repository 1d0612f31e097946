// The main window as a frame of project windows: the "File" and "Windows" menus, the recent files
// under "File > Reopen", the numbering of project windows, and making, opening, saving and closing
// them. The kind of project window comes from CreateProjectWindow, which the product's main window
// overrides.
//
// Project windows are numbered from 1 in the order they are made; a number is never given twice
// while the main window lives (it keeps their preview tables and temporary files apart). A file
// enters the recent files only once it has been opened or saved: a file that fails to load leaves
// neither a window nor an entry, and a save that fails leaves the entry of the file last saved.
#pragma once

#include "gui/framework/frmSTDMain.h"

#include <QColor>
#include <QMdiArea>
#include <QPixmap>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QMdiSubWindow;

namespace fw {

class TFormProject;
class TVORMRU;

// Where "Tile" puts each of count windows in a client area of width x height: rows of at most as
// many windows as the smallest square of count has columns, the last row's windows sharing its
// width; the tiles cover the area without overlapping.
struct TTile {
    int Index, Left, Top, Width, Height;
};
std::vector<TTile> TileWindowRects(int count, int width, int height);

// Where "Cascade" leaves a window that it placed at rect, in a client area of the size: its top-left
// corner kept (moved in where it lies outside), its width and height cut to what the area holds
// from there.
QRect CascadedWindowRect(const QRect& rect, const QSize& area);

// The client area of the frame: its colour, with a picture at its top-left corner.
class TMDIClientArea : public QMdiArea {
    Q_OBJECT
public:
    explicit TMDIClientArea(QWidget* parent = nullptr);
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

class TFormSTDMDIMain : public TFormSTDMain {
    Q_OBJECT
public:
    explicit TFormSTDMDIMain(QWidget* owner = nullptr);
    ~TFormSTDMDIMain() override;

    // Project windows made so far.
    int ProjectWindowCount = 0;
    // The recent files, entries of "Reopen"; written back to the registry when the window goes.
    std::unique_ptr<TVORMRU> RecentFiles;

    TMDIClientArea* ClientArea() const { return clientArea_; }
    QMenu* mnuFile() const { return mnuFile_; }
    QMenu* mnuWindows() const { return mnuWindows_; }
    QMenu* mnuReopen() const { return mnuReopen_; }
    QAction* mnuNewproject() const { return mnuNewproject_; }
    QAction* mnuOpenproject() const { return mnuOpenproject_; }
    QAction* mnuSave() const { return mnuSave_; }
    QAction* mnuSaveas() const { return mnuSaveas_; }
    QAction* mnuSaveall() const { return mnuSaveall_; }
    QAction* mnuClose() const { return mnuClose_; }
    QAction* mnuCloseall() const { return mnuCloseall_; }
    QAction* mnuExit() const { return mnuExit_; }
    QAction* Cascade1() const { return Cascade1_; }
    QAction* ile1() const { return ile1_; }
    QAction* Arrangeicons1() const { return Arrangeicons1_; }

    // The project window of the product; the base makes none.
    virtual TFormProject* CreateProjectWindow() { return nullptr; }

    // Makes a project window with the next number and puts it into the frame.
    TFormProject* NewProjectWindow();
    // A new window runs its new-project flow; a flow that is declined closes the window without a
    // question, one that fails frees it and raises its message.
    void NewProject();
    // The open dialog; a chosen file is opened.
    void OpenProjectPrompt();
    // A new window loads the file (a relative name made absolute); once it is open, the file goes
    // to the top of the recent files. A window that reads the file on a worker returns at once and
    // the opening goes on when the worker is back. A file that fails to load frees the window and
    // shows the failure's message; the recent files stay. A cancelled opening frees the window and
    // shows nothing. done, when given, gets whether the file is open, once the opening has ended.
    void OpenProjectFile(const QString& fileName, std::function<void(bool opened)> done = {});
    void SaveActiveProject(bool saveAs = false);
    void SaveActiveProjectAs() { SaveActiveProject(true); }
    void SaveAllProjects();
    void CloseActiveProject();
    void CloseAllProjects();
    // The current project window; null when there is none.
    TFormProject* GetActiveProjectWindow() const;
    // Every project window, in the order of the frame's children.
    QList<TFormProject*> ProjectWindows() const;

    void UpdateMenus() override;
    // The inherited caption, then product, edition and version separated by single blanks.
    void UpdateCaption() override;

    // Callbacks of the project windows and of the recent files.
    void ProjectWindowActivated();
    void ProjectCaptionChanged(TFormProject* window);
    // The window's document was saved: when it went to another file, that file takes the place of
    // the window's previous one among the recent files.
    void ProjectSaved(TFormProject* window);
    void RecentFileClicked(const QString& fileName);

protected:
    // A subclass's constructor calls this once its identity is set: the base's start-up, then the
    // recent files under the application key.
    void Construct();
    // Asks every project window whether it may close (each may save); only when all agree are they
    // closed and the main window with them.
    void closeEvent(QCloseEvent* event) override;
    // Frees every project window at once, closed ones waiting to be freed among them, without
    // asking; a window that is being destroyed does so before what its project windows borrow.
    void DestroyProjectWindows();

private:
    void CreateMenus();
    void FreeProjectWindow(TFormProject* window);
    // Shows why an opening failed (nothing for a cancel).
    static void FailedOpening(std::exception_ptr failure);
    void FillWindowList();
    void TileWindows();
    void CascadeWindows();
    void ArrangeIcons();

    TMDIClientArea* clientArea_ = nullptr;
    QMenu *mnuFile_ = nullptr, *mnuWindows_ = nullptr, *mnuReopen_ = nullptr;
    QAction *mnuNewproject_ = nullptr, *mnuOpenproject_ = nullptr, *mnuSave_ = nullptr, *mnuSaveas_ = nullptr,
            *mnuSaveall_ = nullptr, *mnuClose_ = nullptr, *mnuCloseall_ = nullptr, *mnuExit_ = nullptr;
    QAction *Cascade1_ = nullptr, *ile1_ = nullptr, *Arrangeicons1_ = nullptr;
    QAction* windowListSeparator_ = nullptr;
    bool destroying_ = false;
};

} // namespace fw
