#include "gui/framework/frmSTDMDIMain.h"

#include "core/text/zGlobals.h"
#include "core/text/zStringUtils.h"
#include "generator/zBaseProject.h"
#include "gui/framework/frmProject.h"
#include "gui/framework/zMenuUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zSlotGuard.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace fw {

namespace {

// The file a project window's document last opened from or saved to, as the recent files know it.
constexpr char RecentNameProperty[] = "recentFileName";

QMdiSubWindow* FrameOf(const TFormProject* window) {
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

} // namespace

TMDIClientArea::TMDIClientArea(QWidget* parent) : QMdiArea(parent) {
    setObjectName(QStringLiteral("ClientArea"));
}

void TMDIClientArea::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    viewport()->update();
}

void TMDIClientArea::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    if (picture_.isNull()) return;
    QPainter painter(viewport());
    painter.drawPixmap(0, 0, picture_);
}

// --- window -------------------------------------------------------------------------------------

TFormSTDMDIMain::TFormSTDMDIMain(QWidget* owner) : TFormSTDMain(owner) {
    clientArea_ = new TMDIClientArea(this);
    setCentralWidget(clientArea_);
    CreateMenus();
    connect(clientArea_, &QMdiArea::subWindowActivated, this, Guard([this] { ProjectWindowActivated(); }));
}

TFormSTDMDIMain::~TFormSTDMDIMain() {
    DestroyProjectWindows();
    RecentFiles.reset();
}

void TFormSTDMDIMain::DestroyProjectWindows() {
    // No window calls back into this one from here on.
    destroying_ = true;
    qDeleteAll(clientArea_->findChildren<QMdiSubWindow*>());
}

void TFormSTDMDIMain::Construct() {
    TFormSTDMain::Construct();
    RecentFiles = std::make_unique<TVORMRU>(mnuReopen_, AddTrailingBackslash(ProductRegistryKey) + "MRU");
    connect(RecentFiles.get(), &TVORMRU::OnFileClick, this,
            Guard([this](QObject*, const QString& fileName) { RecentFileClicked(fileName); }));
}

void TFormSTDMDIMain::CreateMenus() {
    auto action = [this](QMenu* menu, const char* name, const char* caption, std::function<void()> handler) {
        auto* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, Guard(std::move(handler)));
        return a;
    };
    mnuFile_ = new QMenu(QStringLiteral("&File"), this);
    mnuFile_->setObjectName(QStringLiteral("mnuFile"));
    mnuNewproject_ = action(mnuFile_, "mnuNewproject", "New project...", [this] { NewProject(); });
    mnuOpenproject_ = action(mnuFile_, "mnuOpenproject", "Open project...", [this] { OpenProjectPrompt(); });
    mnuReopen_ = mnuFile_->addMenu(QStringLiteral("Reopen"));
    mnuReopen_->setObjectName(QStringLiteral("mnuReopen"));
    mnuReopen_->menuAction()->setObjectName(QStringLiteral("mnuReopen"));
    mnuFile_->addSeparator();
    mnuSave_ = action(mnuFile_, "mnuSave", "Save", [this] { SaveActiveProject(false); });
    mnuSaveas_ = action(mnuFile_, "mnuSaveas", "Save as...", [this] { SaveActiveProjectAs(); });
    mnuSaveall_ = action(mnuFile_, "mnuSaveall", "Save all", [this] { SaveAllProjects(); });
    mnuClose_ = action(mnuFile_, "mnuClose", "Close", [this] { CloseActiveProject(); });
    mnuCloseall_ = action(mnuFile_, "mnuCloseall", "Close all", [this] { CloseAllProjects(); });
    mnuFile_->addSeparator();
    mnuExit_ = mnuFile_->addAction(QStringLiteral("Exit"));
    mnuExit_->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit_, &QAction::triggered, this, &QWidget::close);

    mnuWindows_ = new QMenu(QStringLiteral("&Windows"), this);
    mnuWindows_->setObjectName(QStringLiteral("mnuWindows"));
    Cascade1_ = mnuWindows_->addAction(QStringLiteral("Cascade"));
    Cascade1_->setObjectName(QStringLiteral("Cascade1"));
    connect(Cascade1_, &QAction::triggered, this, [this] { CascadeWindows(); });
    ile1_ = mnuWindows_->addAction(QStringLiteral("Tile"));
    ile1_->setObjectName(QStringLiteral("ile1"));
    connect(ile1_, &QAction::triggered, this, [this] { TileWindows(); });
    Arrangeicons1_ = mnuWindows_->addAction(QStringLiteral("Arrange icons"));
    Arrangeicons1_->setObjectName(QStringLiteral("Arrangeicons1"));
    connect(Arrangeicons1_, &QAction::triggered, this, [this] { ArrangeIcons(); });
    windowListSeparator_ = mnuWindows_->addSeparator();
    connect(mnuWindows_, &QMenu::aboutToShow, this, [this] { FillWindowList(); });

    QMenuBar* bar = menuBar();
    bar->insertMenu(mnuTools()->menuAction(), mnuFile_);
    bar->insertMenu(mnuTools()->menuAction(), mnuWindows_);
}

// The list of project windows below the arrangement commands; the current one is checked.
void TFormSTDMDIMain::FillWindowList() {
    const QList<QAction*> all = mnuWindows_->actions();
    for (qsizetype i = all.indexOf(windowListSeparator_) + 1; i < all.size(); ++i) {
        mnuWindows_->removeAction(all[i]);
        delete all[i];
    }
    const QList<QMdiSubWindow*> subs = clientArea_->subWindowList();
    windowListSeparator_->setVisible(!subs.isEmpty());
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        auto* a = mnuWindows_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(MenuTextOfPath(sub->windowTitle())));
        a->setCheckable(true);
        a->setChecked(sub == clientArea_->currentSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (auto* window = qobject_cast<TFormProject*>(target->widget()))
                window->Activate();
            else
                clientArea_->setActiveSubWindow(target);
        });
    }
}

// The project windows side by side in rows that fill the client area, each as large as its share
// of the area, however large its content would like to be: the main window keeps its size.
void TFormSTDMDIMain::TileWindows() {
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : clientArea_->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) subs << sub;
    const QRect area = clientArea_->viewport()->rect();
    for (const TTile& tile : TileWindowRects(int(subs.size()), area.width(), area.height())) {
        QMdiSubWindow* sub = subs[tile.Index];
        if (sub->isMaximized()) sub->showNormal();
        sub->setGeometry(tile.Left, tile.Top, tile.Width, tile.Height);
    }
}

// The project windows one below the other, each as large as its content would like to be where
// the client area holds that, else cut to the area: the main window keeps its size.
void TFormSTDMDIMain::CascadeWindows() {
    clientArea_->cascadeSubWindows();
    const QSize area = clientArea_->viewport()->size();
    for (QMdiSubWindow* sub : clientArea_->subWindowList()) {
        if (!sub->isVisible() || sub->isMinimized() || sub->isMaximized()) continue;
        const QRect fitted = CascadedWindowRect(sub->geometry(), area);
        if (fitted != sub->geometry()) sub->setGeometry(fitted);
    }
}

QRect CascadedWindowRect(const QRect& rect, const QSize& area) {
    if (area.isEmpty()) return rect;
    const int left = std::clamp(rect.x(), 0, area.width() - 1);
    const int top = std::clamp(rect.y(), 0, area.height() - 1);
    return QRect(left, top, std::min(rect.width(), area.width() - left), std::min(rect.height(), area.height() - top));
}

std::vector<TTile> TileWindowRects(int count, int width, int height) {
    std::vector<TTile> tiles;
    if (count <= 0 || width <= 0 || height <= 0) return tiles;
    int columns = 1;
    while (columns * columns < count)
        ++columns;
    const int rows = (count + columns - 1) / columns;
    for (int row = 0, index = 0; row < rows; ++row) {
        // the last row shares the width among the windows left
        const int inRow = std::min(columns, count - index);
        const int top = height * row / rows, bottom = height * (row + 1) / rows;
        for (int column = 0; column < inRow; ++column, ++index) {
            const int left = width * column / inRow, right = width * (column + 1) / inRow;
            tiles.push_back(TTile{index, left, top, right - left, bottom - top});
        }
    }
    return tiles;
}

// Minimised windows lined up along the bottom of the client area.
void TFormSTDMDIMain::ArrangeIcons() {
    int x = 0;
    for (QMdiSubWindow* sub : clientArea_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        const QSize size = sub->size();
        sub->move(x, clientArea_->viewport()->height() - size.height());
        x += size.width();
    }
}

TFormProject* TFormSTDMDIMain::NewProjectWindow() {
    TFormProject* window = CreateProjectWindow();
    if (!window) throw std::logic_error("The main window makes no project windows.");
    ++ProjectWindowCount;
    window->Project->WindowNumber = ProjectWindowCount;
    window->OnCaptionChange = [this](TFormProject* sender) { ProjectCaptionChanged(sender); };
    // The recent files follow a document's file only once it has been written there.
    auto saved = std::move(window->Project->OnSave);
    window->Project->OnSave = [this, window, saved](TVORBaseProject* sender) {
        if (saved) saved(sender);
        ProjectSaved(window);
    };
    QMdiSubWindow* sub = clientArea_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon)); // a document, not the toolkit's logo
    connect(sub, &QObject::destroyed, this, [this] {
        if (!destroying_) RunGuarded([this] { UpdateMenus(); });
    });
    sub->showMaximized();
    return window;
}

void TFormSTDMDIMain::FreeProjectWindow(TFormProject* window) {
    if (QMdiSubWindow* sub = FrameOf(window))
        delete sub;
    else
        delete window;
    UpdateMenus();
}

void TFormSTDMDIMain::NewProject() {
    TFormProject* window = NewProjectWindow();
    try {
        if (!window->NewProject()) {
            window->SkipCloseQuery = true;
            FrameOf(window)->close();
        } else {
            window->Activate();
        }
    } catch (const std::exception& e) {
        const std::string message = e.what();
        FreeProjectWindow(window);
        throw std::runtime_error(message);
    }
    UpdateMenus();
}

void TFormSTDMDIMain::OpenProjectPrompt() {
    const QString fileName = PromptOpenFile(QString());
    if (!fileName.isEmpty()) OpenProjectFile(fileName);
}

void TFormSTDMDIMain::OpenProjectFile(const QString& name, std::function<void(bool opened)> done) {
    // A name relative to the working folder (from the command line) is made absolute, so that the
    // window and the recent files name the file wherever the program starts next.
    const QString fileName = name.isEmpty() ? name : QFileInfo(name).absoluteFilePath();
    TFormProject* made = NewProjectWindow();
    QPointer<TFormProject> window(made);
    auto opened = [this, window, fileName, done](std::exception_ptr failure) {
        if (!window || destroying_) return;
        if (!failure) {
            window->setProperty(RecentNameProperty, fileName);
            RecentFiles->Add(fileName);
            window->Activate();
            UpdateMenus();
            if (done) done(true);
            return;
        }
        // The window is let go of once the opening's end is handed on: nothing of the file shows
        // meanwhile. A failure is shown then (a cancel is not).
        if (QMdiSubWindow* sub = FrameOf(window)) sub->hide();
        QMetaObject::invokeMethod(
            this,
            [this, window, failure, done] {
                if (window) FreeProjectWindow(window);
                FailedOpening(failure);
                if (done) done(false);
            },
            Qt::QueuedConnection);
    };
    try {
        made->OpenProject(fileName, opened);
    } catch (...) {
        opened(std::current_exception());
    }
}

void TFormSTDMDIMain::FailedOpening(std::exception_ptr failure) {
    RunGuarded([&] {
        try {
            std::rethrow_exception(failure);
        } catch (const EOpeningCancelled&) {
        }
    });
}

void TFormSTDMDIMain::SaveActiveProject(bool saveAs) {
    if (TFormProject* window = GetActiveProjectWindow()) window->SaveProject(saveAs);
}

void TFormSTDMDIMain::SaveAllProjects() {
    for (TFormProject* window : ProjectWindows())
        window->SaveProject(false);
}

void TFormSTDMDIMain::CloseActiveProject() {
    if (QMdiSubWindow* sub = FrameOf(GetActiveProjectWindow())) sub->close();
}

void TFormSTDMDIMain::CloseAllProjects() {
    QList<QPointer<QMdiSubWindow>> subs;
    for (QMdiSubWindow* sub : clientArea_->subWindowList())
        subs << sub;
    for (const QPointer<QMdiSubWindow>& sub : subs)
        if (sub) sub->close();
}

TFormProject* TFormSTDMDIMain::GetActiveProjectWindow() const {
    // The current window also when the program is not the active application (as under a test).
    QMdiSubWindow* sub = clientArea_->currentSubWindow();
    if (!sub || destroying_) return nullptr;
    return qobject_cast<TFormProject*>(sub->widget());
}

QList<TFormProject*> TFormSTDMDIMain::ProjectWindows() const {
    QList<TFormProject*> windows;
    for (QMdiSubWindow* sub : clientArea_->subWindowList())
        if (auto* window = qobject_cast<TFormProject*>(sub->widget())) windows << window;
    return windows;
}

void TFormSTDMDIMain::UpdateMenus() {
    TFormSTDMain::UpdateMenus();
    if (RecentFiles) RecentFiles->EnableAll();
}

void TFormSTDMDIMain::UpdateCaption() {
    TFormSTDMain::UpdateCaption();
    setWindowTitle(QStr(ProductName + " " + ProductEdition + " " + ProductVersion));
    QCoreApplication::setApplicationName(QStr(ProductName));
}

void TFormSTDMDIMain::ProjectWindowActivated() {
    if (!destroying_) UpdateMenus();
}

void TFormSTDMDIMain::ProjectCaptionChanged(TFormProject*) {
    if (!destroying_) UpdateMenus();
}

void TFormSTDMDIMain::ProjectSaved(TFormProject* window) {
    if (destroying_ || !window->Project->SaveError.empty() || !RecentFiles) return;
    const QString fileName = QStr(window->Project->FileName);
    const QString previous = window->property(RecentNameProperty).toString();
    if (fileName == previous) return;
    if (!previous.isEmpty()) RecentFiles->Remove(previous);
    RecentFiles->Add(fileName);
    window->setProperty(RecentNameProperty, fileName);
}

void TFormSTDMDIMain::RecentFileClicked(const QString& fileName) {
    OpenProjectFile(fileName);
}

void TFormSTDMDIMain::closeEvent(QCloseEvent* event) {
    const QList<TFormProject*> windows = ProjectWindows();
    for (TFormProject* window : windows) {
        bool mayClose = false;
        RunGuarded([&] { mayClose = window->CloseQuery(); });
        if (!mayClose) {
            event->ignore();
            return;
        }
    }
    for (TFormProject* window : windows)
        window->SkipCloseQuery = true;
    clientArea_->closeAllSubWindows();
    TFormSTDMain::closeEvent(event);
}

} // namespace fw
