// The program's main window: the frame of the project windows, owner of the named-generator library
// that every project window borrows, with the menus "Project", "Generate data" and "Named
// generators", a toolbar of text buttons, the enable rules of both, the command line and the welcome
// dialog.
//
// Start-up after the first show: the per-user folder and its samples, then a single command-line
// argument naming an existing file opens it as a project; when no project window is open then, the
// welcome dialog offers a new project, a recent file or the open dialog. This runs once, however
// often the window is shown again (restored from an icon, for instance).
#pragma once

#include "core/model/zNamedObject.h"
#include "gui/framework/frmSTDMDIMain.h"

#include <QPixmap>

#include <functional>

class QToolButton;

namespace fw {

class TFWAttributeGenerator;
class TFWNamedGenerator;
class TFormFWProject;

// --- making a named generator from a column, without a display --------------------------------------

// A new named generator with the column generator's settings, the library's next ID and the first
// free name "Generator_<n>" of at most 30 characters, appended to the library (which owns it).
TFWNamedGenerator* AddNamedGeneratorFrom(TVORNamedObjectsList& library, TFWAttributeGenerator& generator);
// Links the column generator to the library's generator with the ID (its name and category) when the
// library still holds one and it applies to the column; false, the column unchanged, otherwise.
bool LinkToNamedGenerator(TFWAttributeGenerator& generator, const TVORNamedObjectsList& library, int32_t id);

// The picture the main window shows at the top-left corner of its client area.
QPixmap MainWindowPicture();

class TFormMain : public TFormSTDMDIMain {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* owner = nullptr);
    ~TFormMain() override;

    // The library of named generators, read from the data directory; project windows borrow it.
    TVORNamedObjectsList NamedGenerators;

    // Menus and their items (object names as the tests find them).
    QMenu* mnuProject() const { return mnuProject_; }
    QMenu* mnuGenerateData() const { return mnuGenerateData_; }
    QMenu* mnuNamedGenerators() const { return mnuNamedGenerators_; }
    QMenu* PopupMenuGenerateTestData() const { return PopupMenuGenerateTestData_; }
    QAction* Projectsettings1() const { return Projectsettings1_; }
    QAction* mnuAddremovetables() const { return mnuAddremovetables_; }
    QAction* mnuRefreshtables() const { return mnuRefreshtables_; }
    QAction* mnuEmptytables() const { return mnuEmptytables_; }
    QAction* Changeprocessingorderoftables1() const { return Changeprocessingorderoftables1_; }
    QAction* mnuChecksettings() const { return mnuChecksettings_; }
    QAction* mnuInsertdataintothedatabase() const { return mnuInsertdataintothedatabase_; }
    QAction* mnuadddatatoSQLfile() const { return mnuadddatatoSQLfile_; }
    QAction* mnuEditnamedgenerators() const { return mnuEditnamedgenerators_; }
    QAction* Makenamedgeneratorfromcurrentsettings1() const { return Makenamedgeneratorfromcurrentsettings1_; }
    QAction* Automaticallyassociatenamedgenerators1() const { return Automaticallyassociatenamedgenerators1_; }
    QAction* mnuApplicationsettings() const { return mnuApplicationsettings_; }
    // The toolbar's buttons, left to right (separators left out).
    QList<QAction*> ToolbarButtons() const;

    // --- hooks of the bases ---
    void InitApplicationInfo() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void UpdateMenus() override;
    void AfterShow() override;
    // Exactly one argument that names an existing file (quotes removed) opens it as a project;
    // anything else is left alone.
    void HandleCommandLine() override;

    // A project window of the product, lent the library.
    TFormProject* CreateProjectWindow() override;
    // The active project window; null when there is none.
    TFormFWProject* GetActiveFWProjectWindow() const;
    QList<TFormFWProject*> FWProjectWindows() const;

    // --- the library ---
    // Empties the library and reads every "*.gen" file of the data directory into it. The project
    // windows let go of their trees first and are rebuilt from the new library afterwards (value
    // files, the columns' named generators, the tree), so none keeps a generator that is freed.
    // then, when given, runs once the new library is read, before the projects take it.
    void ReloadNamedGenerators(const std::function<void()>& then = {});
    // Writes one file per generator into the data directory and deletes the other ".gen" files
    // there; a failure leaves every file as it was.
    void SaveNamedGenerators(const TVORNamedObjectsList& generators);
    // The library editor on a copy of the library, the generator with the ID shown first (-1: the
    // first). On OK the copy is written to the data directory and the library read back from it;
    // true then (withNewLibrary, when given, runs as ReloadNamedGenerators's then). Cancel changes
    // nothing.
    bool EditNamedGenerators(int32_t selectID, const std::function<void()>& withNewLibrary = {});
    // The application settings; on OK the library is read again (the data directory may have
    // changed).
    void ApplicationSettings();
    // The settings of the active project window's project.
    void ProjectSettings();
    // A named generator from the column selected in the active project window, shown in the
    // library editor: on OK the column follows it (when it applies to the column), on Cancel it is
    // gone again. Refused, with nothing changed, when no column is selected, its generator already
    // follows a named generator, its fill type cannot be one of a named generator, or it is a
    // foreign key.
    void MakeNamedGenerator();

protected:
    void changeEvent(QEvent* event) override;
    // A generation run that is going on is stopped first, when the user agrees.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void FitToolButtons();
    // Runs the change of the library with every project window's tree let go of (and its worker
    // back) before and rebuilt after, whatever happens.
    void ChangeLibrary(const std::function<void()>& change);
    // Waits for the worker of every project window.
    void WaitForProjectWindows();
    void ShowWelcome();

    QMenu *mnuProject_ = nullptr, *mnuGenerateData_ = nullptr, *mnuNamedGenerators_ = nullptr;
    QMenu* PopupMenuGenerateTestData_ = nullptr;
    QAction *Projectsettings1_ = nullptr, *mnuAddremovetables_ = nullptr, *mnuRefreshtables_ = nullptr,
            *mnuEmptytables_ = nullptr, *Changeprocessingorderoftables1_ = nullptr, *mnuChecksettings_ = nullptr,
            *mnuInsertdataintothedatabase_ = nullptr, *mnuadddatatoSQLfile_ = nullptr,
            *mnuEditnamedgenerators_ = nullptr, *Makenamedgeneratorfromcurrentsettings1_ = nullptr,
            *Automaticallyassociatenamedgenerators1_ = nullptr, *mnuApplicationsettings_ = nullptr;
    QAction *sbNewProject_ = nullptr, *sbOpenProject_ = nullptr, *sbSaveProject_ = nullptr,
            *sbAddRemoveTables_ = nullptr, *sbRefresh_ = nullptr, *sbCheckSettings_ = nullptr,
            *sbGenerateTestData_ = nullptr, *sbHelp_ = nullptr;
    bool startedUp_ = false;
    // Counts the times the library was read from the data directory.
    int libraryReads_ = 0;
};

} // namespace fw
