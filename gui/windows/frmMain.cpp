#include "gui/windows/frmMain.h"

#include "core/text/zGlobals.h"
#include "core/model/zAttribute.h"
#include "core/text/zMiscUtils.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "gui/dialogs/frmSTDWelcome.h"
#include "gui/windows/frmFWProject.h"
#include "gui/windows/frmGenerateDataProgress.h"
#include "gui/windows/frmNamedGenerators.h"
#include "gui/windows/frmOptions.h"
#include "gui/windows/frmProjectSettings.h"
#include "gui/windows/zToolbarPictures.h"
#include "gui/framework/frmProject.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zMenuUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"
#include "platform/rtl/rtlFiles.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>
#include <memory>

namespace fw {

namespace {

// The colour of the client area behind the project windows.
const QColor ClientAreaColour(58, 132, 205);
// Toolbar buttons are at least this wide.
constexpr int ToolButtonMinWidth = 131;
// The side of a toolbar button's picture.
constexpr int ToolButtonPicture = 30;

} // namespace

QPixmap MainWindowPicture() {
    QPixmap picture(520, 120);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(255, 255, 255, 210));
    painter.drawText(QRect(24, 14, 496, 52), Qt::AlignLeft | Qt::AlignVCenter, QStr(ProductName));
    QFont line = title;
    line.setPixelSize(18);
    line.setBold(false);
    painter.setFont(line);
    painter.setPen(QColor(214, 229, 244, 210));
    painter.drawText(QRect(26, 68, 494, 28), Qt::AlignLeft | Qt::AlignVCenter,
                     QStr(ProductEdition + "  " + ProductVersion) + QStringLiteral("  \u2013  test data for your database"));
    return picture;
}

TFWNamedGenerator* AddNamedGeneratorFrom(TVORNamedObjectsList& library, TFWAttributeGenerator& generator) {
    auto named = std::make_unique<TFWNamedGenerator>(nullptr);
    named->AssignFrom(&generator);
    library.RecalcLastID();
    named->ID = library.GetNextID();
    named->Name = library.MakeUniqueNameMaxLen("Generator_", 30, true, nullptr);
    library.Add(named.get());
    return named.release();
}

bool LinkToNamedGenerator(TFWAttributeGenerator& generator, const TVORNamedObjectsList& library, int32_t id) {
    auto* named = dynamic_cast<TFWNamedGenerator*>(library.FindByID(id));
    if (!named || !generator.Column || !named->IsApplicable(generator.Column)) return false;
    generator.NamedGeneratorName = named->GetName();
    generator.NamedGeneratorCategory = named->Category;
    return true;
}

TFormMain::TFormMain(QWidget* owner) : TFormSTDMDIMain(owner) {
    setObjectName(QStringLiteral("FormMain"));
    Construct();
    CreateMenus();
    CreateToolBar();
    mnuManagedatabaseconnections()->setVisible(false);
    TFontInfo font = FromQFont(this->font());
    GetIconTitleFont(font);
    setFont(ToQFont(font));
    ClientArea()->setBackground(ClientAreaColour);
    ClientArea()->SetPicture(MainWindowPicture());
}

TFormMain::~TFormMain() {
    // The project windows borrow the library: they go first.
    DestroyProjectWindows();
    NamedGenerators.FreeAllObjects();
}

void TFormMain::CreateMenus() {
    auto item = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {}) {
        auto* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(shortcut);
        return a;
    };
    auto menu = [this](const char* name, const char* title) {
        auto* m = new QMenu(QString::fromLatin1(title), this);
        m->setObjectName(QString::fromLatin1(name));
        menuBar()->insertMenu(mnuTools()->menuAction(), m);
        return m;
    };
    mnuOpenproject()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
    mnuSave()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSaveall()->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    mnuClose()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    mnuCloseall()->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F4));

    mnuProject_ = menu("mnuProject", "&Project");
    Projectsettings1_ = item(mnuProject_, "Projectsettings1", "Project settings...");
    mnuProject_->addSeparator();
    mnuAddremovetables_ = item(mnuProject_, "mnuAddremovetables", "Add/remove tables...");
    mnuRefreshtables_ = item(mnuProject_, "mnuRefreshtables", "Refresh tables");
    mnuEmptytables_ = item(mnuProject_, "mnuEmptytables", "Empty tables...");
    Changeprocessingorderoftables1_ =
        item(mnuProject_, "Changeprocessingorderoftables1", "Change processing order of tables...");

    mnuGenerateData_ = menu("mnuGenerateData", "&Generate data");
    mnuChecksettings_ = item(mnuGenerateData_, "mnuChecksettings", "Check settings", QKeySequence(Qt::CTRL | Qt::Key_F9));
    mnuGenerateData_->addSeparator();
    mnuInsertdataintothedatabase_ = item(mnuGenerateData_, "mnuInsertdataintothedatabase",
                                         "Generate and insert data into the database", QKeySequence(Qt::Key_F9));
    mnuadddatatoSQLfile_ =
        item(mnuGenerateData_, "mnuadddatatoSQLfile", "Generate and add data to SQL file", QKeySequence(Qt::Key_F8));

    mnuNamedGenerators_ = menu("mnuNamedGenerators", "&Named generators");
    mnuEditnamedgenerators_ = item(mnuNamedGenerators_, "mnuEditnamedgenerators", "Edit named generators...");
    Makenamedgeneratorfromcurrentsettings1_ = item(mnuNamedGenerators_, "Makenamedgeneratorfromcurrentsettings1",
                                                   "Make named generator from current settings...");
    Automaticallyassociatenamedgenerators1_ = item(mnuNamedGenerators_, "Automaticallyassociatenamedgenerators1",
                                                   "Automatically associate named generators...");

    mnuTools()->addSeparator();
    mnuApplicationsettings_ = item(mnuTools(), "mnuApplicationsettings", "Application settings...");

    connect(Projectsettings1_, &QAction::triggered, this, Guard([this] { ProjectSettings(); }));
    auto onActive = [this](QAction* item, std::function<void(TFormFWProject*)> command) {
        connect(item, &QAction::triggered, this, Guard([this, command] {
                    if (TFormFWProject* window = GetActiveFWProjectWindow()) command(window);
                }));
    };
    onActive(mnuAddremovetables_, [](TFormFWProject* w) { w->SelectTables(false); });
    onActive(mnuRefreshtables_, [](TFormFWProject* w) { w->RefreshTables(); });
    onActive(mnuEmptytables_, [](TFormFWProject* w) { w->EditTablesToEmpty(); });
    onActive(Changeprocessingorderoftables1_, [](TFormFWProject* w) { w->ChangeProcessingOrder(); });
    onActive(mnuChecksettings_, [](TFormFWProject* w) { w->CheckSettings(); });
    onActive(mnuInsertdataintothedatabase_, [](TFormFWProject* w) { w->Generate(1); });
    onActive(mnuadddatatoSQLfile_, [](TFormFWProject* w) { w->Generate(2); });
    onActive(Automaticallyassociatenamedgenerators1_, [](TFormFWProject* w) { w->AssociateNamedGenerators(); });
    connect(Makenamedgeneratorfromcurrentsettings1_, &QAction::triggered, this,
            Guard([this] { MakeNamedGenerator(); }));
    connect(mnuEditnamedgenerators_, &QAction::triggered, this, Guard([this] { EditNamedGenerators(-1); }));
    connect(mnuApplicationsettings_, &QAction::triggered, this, Guard([this] { ApplicationSettings(); }));

    PopupMenuGenerateTestData_ = new QMenu(this);
    PopupMenuGenerateTestData_->setObjectName(QStringLiteral("PopupMenuGenerateTestData"));
    auto* insert = PopupMenuGenerateTestData_->addAction(QStringLiteral("Insert data into the database"));
    insert->setObjectName(QStringLiteral("Insertdataintothedatabase1"));
    connect(insert, &QAction::triggered, mnuInsertdataintothedatabase_, &QAction::trigger);
    auto* sql = PopupMenuGenerateTestData_->addAction(QStringLiteral("Add data to a SQL file"));
    sql->setObjectName(QStringLiteral("AdddatatoaSQLfile1"));
    connect(sql, &QAction::triggered, mnuadddatatoSQLfile_, &QAction::trigger);
}

void TFormMain::CreateToolBar() {
    QToolBar* bar = ToolBar();
    // Each button a picture above its caption.
    bar->setIconSize(QSize(ToolButtonPicture, ToolButtonPicture));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto button = [bar](const char* name, const char* caption, QAction* menuItem, const char* picture) {
        auto* a = bar->addAction(ToolbarPicture(QString::fromLatin1(picture)), QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (menuItem) connect(a, &QAction::triggered, menuItem, &QAction::trigger);
        bar->widgetForAction(a)->setObjectName(QString::fromLatin1(name));
        return a;
    };
    sbNewProject_ = button("sbNewProject", "New project", mnuNewproject(), "NEWPROJECT");
    sbOpenProject_ = button("sbOpenProject", "Open project", mnuOpenproject(), "OPENPROJECT");
    sbSaveProject_ = button("sbSaveProject", "Save project", mnuSave(), "SAVEPROJECT");
    bar->addSeparator();
    sbAddRemoveTables_ = button("sbAddRemoveTables", "Add/remove tables", mnuAddremovetables_, "ADDREMOVETABLES");
    sbRefresh_ = button("sbRefresh", "Refresh", mnuRefreshtables_, "REFRESH");
    bar->addSeparator();
    sbCheckSettings_ = button("sbCheckSettings", "Check settings", mnuChecksettings_, "CHECKSETTINGS");
    // Only drops its menu down.
    sbGenerateTestData_ = button("sbGenerateTestData", "Generate test data", nullptr, "GENERATETESTDATA");
    if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(sbGenerateTestData_))) {
        tool->setMenu(PopupMenuGenerateTestData_);
        tool->setPopupMode(QToolButton::InstantPopup);
    }
    bar->addSeparator();
    sbHelp_ = button("sbHelp", "Help", mnuHelpindex(), "HELP");
    FitToolButtons();
}

void TFormMain::FitToolButtons() {
    QToolBar* bar = ToolBar();
    // The buttons measure their captions anew in the current font.
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (QAction* a : ToolbarButtons()) {
        QWidget* w = bar->widgetForAction(a);
        w->setMinimumWidth(std::max(ToolButtonMinWidth, w->sizeHint().width()));
    }
}

void TFormMain::changeEvent(QEvent* event) {
    TFormSTDMDIMain::changeEvent(event);
    // A button never gets narrower than its caption: what does not fit goes behind the toolbar's
    // extension button.
    if (event->type() == QEvent::FontChange && sbHelp_) FitToolButtons();
}

QList<QAction*> TFormMain::ToolbarButtons() const {
    return {sbNewProject_,  sbOpenProject_,   sbSaveProject_,       sbAddRemoveTables_,
            sbRefresh_,     sbCheckSettings_, sbGenerateTestData_, sbHelp_};
}

void TFormMain::InitApplicationInfo() {
    InitProductGlobals();
    EditionLabelTop = 146;
    EditionLabelRight = 37;
    DefaultFilter = QStringLiteral("Vorlent Fillwright Project (*.fwp)|*.fwp|All files (*.*)|*.*");
    FileTypeName = QStringLiteral("Vorlent Fillwright Project");
    FileExtension = QStringLiteral("fwp");
    FileTypeIconName = QStringLiteral("fwp_filetype.ico");
}

void TFormMain::LoadSettings() {
    TFormSTDMDIMain::LoadSettings();
    ReadDataDirectory();
    ReloadNamedGenerators();
}

void TFormMain::SaveSettings() {
    TFormSTDMDIMain::SaveSettings();
    WriteDataDirectory();
}

void TFormMain::UpdateMenus() {
    SetMainMenuEnabled(menuBar(), false);
    SetSubItemsEnabled(PopupMenuGenerateTestData_, false);
    TFormSTDMDIMain::UpdateMenus();
    const bool project = GetActiveProjectWindow() != nullptr;
    if (project) {
        SetMainMenuEnabled(menuBar(), true);
        SetSubItemsEnabled(PopupMenuGenerateTestData_, true);
        for (QAction* a : ToolbarButtons())
            a->setEnabled(true);
        return;
    }
    for (QAction* a : {mnuOpenproject(), mnuNewproject(), mnuReopen()->menuAction(), mnuApplicationsettings_,
                       mnuEditnamedgenerators_, mnuHelpindex(), mnuAbout(), mnuExit()})
        a->setEnabled(true);
    if (RecentFiles) RecentFiles->EnableAll();
    for (QAction* a : ToolbarButtons())
        a->setEnabled(a == sbNewProject_ || a == sbOpenProject_ || a == sbHelp_);
}

void TFormMain::AfterShow() {
    if (startedUp_) return;
    startedUp_ = true;
    TFormSTDMDIMain::AfterShow();
    // A file that fails to open is shown, and the welcome dialog still comes (once the opening has
    // ended).
    RunGuarded([this] { HandleCommandLine(); });
    if (ProjectWindows().isEmpty()) ShowWelcome();
}

void TFormMain::HandleCommandLine() {
    if (Arguments.size() != 1) return;
    const std::string fileName = Dequote(AnsiStr(Arguments[0]));
    if (FileExists(fileName))
        OpenProjectFile(QStr(fileName), [this](bool opened) {
            if (!opened && ProjectWindows().isEmpty()) ShowWelcome();
        });
}

void TFormMain::ShowWelcome() {
    QString fileName;
    switch (fw::ShowWelcome(QStringLiteral("Welcome to %1.").arg(QStr(ProductName)),
                            QStringLiteral("New %1 project").arg(QStr(ProductName)), RecentFiles.get(), fileName)) {
    case wcNewProject:
        mnuNewproject()->trigger();
        break;
    case wcRecentFile:
        // As the Reopen menu opens it: a file that is gone is reported as such.
        RecentFiles->ClickFile(fileName);
        break;
    case wcOpenDialog:
        mnuOpenproject()->trigger();
        break;
    default:
        break;
    }
}

TFormProject* TFormMain::CreateProjectWindow() {
    return new TFormFWProject(nullptr, &NamedGenerators);
}

TFormFWProject* TFormMain::GetActiveFWProjectWindow() const {
    return qobject_cast<TFormFWProject*>(GetActiveProjectWindow());
}

QList<TFormFWProject*> TFormMain::FWProjectWindows() const {
    QList<TFormFWProject*> windows;
    for (TFormProject* window : ProjectWindows())
        if (auto* fw = qobject_cast<TFormFWProject*>(window)) windows << fw;
    return windows;
}

void TFormMain::WaitForProjectWindows() {
    for (TFormFWProject* window : FWProjectWindows())
        window->WaitForWork();
}

void TFormMain::ChangeLibrary(const std::function<void()>& change) {
    const QList<TFormFWProject*> windows = FWProjectWindows();
    // (each window's worker is back once its tree is let go of)
    for (TFormFWProject* window : windows)
        window->ClearTree();
    auto rebuild = [&] {
        for (TFormFWProject* window : windows) {
            // the trees rebuilt before this one make previews of their own windows only
            window->WaitForWork();
            window->FillValueFileList();
            window->GetProject()->ReapplyNamedGenerators();
            window->ReloadTree();
        }
    };
    try {
        change();
    } catch (...) {
        rebuild();
        throw;
    }
    rebuild();
}

void TFormMain::ReloadNamedGenerators(const std::function<void()>& then) {
    ChangeLibrary([this, &then] {
        ++libraryReads_;
        LoadNamedGenerators(NamedGenerators);
        if (then) then();
    });
}

void TFormMain::SaveNamedGenerators(const TVORNamedObjectsList& generators) {
    SaveNamedGeneratorFiles(DataDirectory, generators);
}

bool TFormMain::EditNamedGenerators(int32_t selectID, const std::function<void()>& withNewLibrary) {
    TVORNamedObjectsList copy;
    struct TFreeCopy {
        TVORNamedObjectsList& list;
        ~TFreeCopy() { list.FreeAllObjects(); }
    } freeCopy{copy};
    for (TVORNamedObject* entry : NamedGenerators) {
        auto generator = std::make_unique<TFWNamedGenerator>(nullptr);
        generator->AssignFrom(entry);
        copy.Add(generator.release());
    }
    TFormNamedGenerators editor(this, DataDirectory, &copy);
    editor.SelectID = selectID;
    if (editor.exec() != mrOk) return false;
    SaveNamedGenerators(copy);
    ReloadNamedGenerators(withNewLibrary);
    return true;
}

void TFormMain::ApplicationSettings() {
    if (EditApplicationSettings()) ReloadNamedGenerators();
}

void TFormMain::ProjectSettings() {
    if (TFormProject* window = GetActiveProjectWindow()) EditProjectSettings(window->Project->Settings.get());
}

void TFormMain::MakeNamedGenerator() {
    TFormFWProject* window = GetActiveFWProjectWindow();
    if (!window) return;
    // No worker reads a project or the library while they change.
    WaitForProjectWindows();
    TVORNamedObject* selected = window->SelectedObject();
    const std::string refusal = MakeNamedGeneratorRefusal(selected);
    if (!refusal.empty()) throw std::runtime_error(refusal);
    auto* generator = dynamic_cast<TFWAttributeGenerator*>(selected);
    if (!generator) generator = dynamic_cast<TFWAttributeGenerator*>(static_cast<TVORAttribute*>(selected)->Data);
    window->RememberSelection();
    TFWNamedGenerator* made = AddNamedGeneratorFrom(NamedGenerators, *generator);
    const int32_t id = made->ID;
    const int reads = libraryReads_;
    // Until the library is read back from its files the new generator is only in memory: a cancel
    // or a failure before that takes it out again.
    auto dropMade = [&] {
        if (libraryReads_ != reads) return;
        ChangeLibrary([&] {
            NamedGenerators.Remove(made);
            delete made;
        });
    };
    bool accepted = false;
    try {
        // The column follows the generator read back from its file before the projects take the new
        // library and their trees are rebuilt (with the previews that start then).
        accepted = EditNamedGenerators(id, [&] { LinkToNamedGenerator(*generator, NamedGenerators, id); });
    } catch (...) {
        dropMade();
        window->RestoreSelection();
        throw;
    }
    if (!accepted) dropMade();
    window->RestoreSelection();
}

void TFormMain::closeEvent(QCloseEvent* event) {
    if (!CloseQueryDuringGeneration()) {
        event->ignore();
        return;
    }
    TFormSTDMDIMain::closeEvent(event);
}

} // namespace fw
