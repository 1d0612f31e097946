// The program's main window: the enable rules over every menu item and toolbar button, the hidden
// connection manager, the command line and the welcome dialog at start-up.
#include "support/applicationFont.h"
#include "support/clipCheck.h"
#include "support/mainWindowOnSample.h"
#include "support/sampleShop.h"
#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "core/text/zGlobals.h"
#include "generator/project/generatorSchema.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/frmSTDWelcome.h"
#include "gui/framework/frmProject.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zMenuUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/controls/zGrid.h"
#include "gui/dialogs/frmSelectDatabase.h"
#include "gui/dialogs/frmSelectTables.h"
#include "gui/controls/framLoadDatabase.h"
#include "gui/windows/frmFWProject.h"
#include "gui/windows/frmNamedGenerators.h"
#include "gui/windows/frmOptions.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zFWGrid.h"
#include "platform/rtl/rtlFiles.h"
#include "gui/windows/frmMain.h"
#include "platform/registry/regRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;
using fwtest::MainWindow;
using fwtest::MainWindowOnSample;
using fwtest::MainWindowWithData;
using fwtest::ShowAndStart;
using fwtest::TWelcomeAnswer;
using fwtest::Cancel;

namespace {

class TPlainProjectWindow : public TFormProject {
public:
    TPlainProjectWindow() { Construct(); }
    std::unique_ptr<TVORBaseProject> CreateProject() override { return std::make_unique<TFWProject>(); }
};

class TTestMain : public TFormMain {
public:
    TFormProject* CreateProjectWindow() override { return new TPlainProjectWindow; }
};

// Every item below the top level of the menu bar and of the main window's popup menus, by object
// name (recent-file entries left out), with whether it can run.
std::map<std::string, bool> MenuItems(const TFormMain& form) {
    std::map<std::string, bool> items;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || form.RecentFiles->Entries().contains(a)) continue;
            items[a->objectName().toStdString()] = a->isEnabled();
            if (a->menu()) walk(a->menu());
        }
    };
    for (QAction* top : form.menuBar()->actions())
        walk(top->menu());
    walk(form.PopupMenuGenerateTestData());
    for (QAction* a : form.ToolbarButtons())
        items[a->objectName().toStdString()] = a->isEnabled();
    return items;
}

} // namespace

// Without a project window only what needs none can run; with one, everything.
TEST_F(MainWindow, EnableRulesOverEveryMenuItemAndButton) {
    const std::map<std::string, bool> withoutWindow = {
        {"mnuNewproject", true},
        {"mnuOpenproject", true},
        {"mnuReopen", true},
        {"mnuSave", false},
        {"mnuSaveas", false},
        {"mnuSaveall", false},
        {"mnuClose", false},
        {"mnuCloseall", false},
        {"mnuExit", true},
        {"Cascade1", false},
        {"ile1", false},
        {"Arrangeicons1", false},
        {"Projectsettings1", false},
        {"mnuAddremovetables", false},
        {"mnuRefreshtables", false},
        {"mnuEmptytables", false},
        {"Changeprocessingorderoftables1", false},
        {"mnuChecksettings", false},
        {"mnuInsertdataintothedatabase", false},
        {"mnuadddatatoSQLfile", false},
        {"mnuEditnamedgenerators", true},
        {"Makenamedgeneratorfromcurrentsettings1", false},
        {"Automaticallyassociatenamedgenerators1", false},
        {"mnuApplicationsettings", true},
        {"mnuHelpindex", true},
        {"mnuCheckforupdates", true},
        {"mnuAbout", true},
        {"Insertdataintothedatabase1", false},
        {"AdddatatoaSQLfile1", false},
        {"sbNewProject", true},
        {"sbOpenProject", true},
        {"sbSaveProject", false},
        {"sbAddRemoveTables", false},
        {"sbRefresh", false},
        {"sbCheckSettings", false},
        {"sbGenerateTestData", false},
        {"sbHelp", true},
    };
    std::map<std::string, bool> withWindow = withoutWindow;
    for (auto& item : withWindow)
        item.second = true;

    const QString orders = ProjectFile("orders.fwp");
    TWelcomeAnswer welcome(Cancel);
    TTestMain form;
    ShowAndStart(form);
    EXPECT_EQ(MenuItems(form), withoutWindow);
    form.OpenProjectFile(orders);
    EXPECT_EQ(MenuItems(form), withWindow);
    for (QAction* entry : form.RecentFiles->Entries())
        EXPECT_TRUE(entry->isEnabled());
    services.DialogAnswers.push_back(mrNo);
    form.mnuClose()->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MenuItems(form), withoutWindow);
    for (QAction* entry : form.RecentFiles->Entries())
        EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(form.RecentFiles->Entries().size(), 1);
    // The drop-down button drops its menu; the popup's items run the menu items.
    auto* tool = qobject_cast<QToolButton*>(form.ToolBar()->widgetForAction(form.ToolbarButtons()[6]));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(tool->menu(), form.PopupMenuGenerateTestData());
}

TEST_F(MainWindow, ToolsNeverShowsTheConnectionManager) {
    TWelcomeAnswer welcome(Cancel);
    TTestMain form;
    auto toolsShown = [&] {
        QStringList shown;
        for (QAction* a : form.mnuTools()->actions())
            if (a->isVisible() && !a->isSeparator()) shown << a->text();
        return shown;
    };
    EXPECT_EQ(toolsShown(), QStringList{"Application settings..."});
    ShowAndStart(form);
    form.NewProject();
    form.UpdateMenus();
    EXPECT_EQ(toolsShown(), QStringList{"Application settings..."});
    EXPECT_FALSE(form.mnuManagedatabaseconnections()->isVisible());
}

// One argument naming an existing file opens it, and no welcome dialog shows; any other command line
// leaves the window empty and the welcome dialog shows. Either happens once, whenever the window is
// shown again.
TEST_F(MainWindow, CommandLineAndWelcome) {
    const QString orders = ProjectFile("orders.fwp");
    const QString stock = ProjectFile("stock.fwp");
    const struct {
        QStringList arguments;
        int windows, welcomes;
    } cases[] = {
        {{orders}, 1, 0},
        {{QLatin1Char('"') + orders + QLatin1Char('"')}, 1, 0},
        {{orders, stock}, 0, 1},
        {{QStr(folder + "missing.fwp")}, 0, 1},
        {{}, 0, 1},
    };
    for (const auto& c : cases) {
        TWelcomeAnswer welcome(Cancel);
        TTestMain form;
        form.Arguments = c.arguments;
        ShowAndStart(form);
        form.hide();
        ShowAndStart(form);
        const std::string args = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(form.ProjectWindows().size(), c.windows) << args;
        EXPECT_EQ(welcome.Shown, c.welcomes) << args;
        if (c.windows) {
            EXPECT_EQ(form.GetActiveProjectWindow()->windowTitle(), orders) << args;
        }
    }
}

// What the welcome dialog's answer does: a new project, a recent file, the open dialog, nothing.
TEST_F(MainWindow, WelcomeAnswers) {
    const QString orders = ProjectFile("orders.fwp");
    const QString stock = ProjectFile("stock.fwp");
    const struct {
        const char* name;
        std::function<void(TFormSTDWelcome*)> answer;
        QString window;  // the title of the window that opens; empty for none
        bool openDialog; // the open dialog was asked for
    } cases[] = {
        {"new", [](TFormSTDWelcome* w) { w->accept(); }, QStringLiteral("Untitled"), false},
        {"recent",
         [](TFormSTDWelcome* w) {
             w->rbSavedWork()->click();
             w->lbFiles()->setCurrentRow(2); // the older of the two
             w->accept();
         },
         orders, false},
        {"more files",
         [](TFormSTDWelcome* w) {
             w->rbSavedWork()->click();
             w->accept();
         },
         QString(), true},
        {"cancel", Cancel, QString(), false},
    };
    for (const auto& c : cases) {
        {
            TWelcomeAnswer none(Cancel);
            TTestMain earlier; // leaves the two files in the recent files
            ShowAndStart(earlier);
            earlier.OpenProjectFile(orders);
            earlier.OpenProjectFile(stock);
            services.DialogAnswers = {mrNo, mrNo};
            earlier.close();
            services.DialogAnswers.clear();
        }
        services.Calls.clear();
        TWelcomeAnswer welcome(c.answer);
        TTestMain form;
        ShowAndStart(form);
        EXPECT_EQ(welcome.Shown, 1) << c.name;
        const TFormProject* window = form.GetActiveProjectWindow();
        EXPECT_EQ(window ? window->windowTitle() : QString(), c.window) << c.name;
        EXPECT_EQ(std::count(services.Calls.begin(), services.Calls.end(), QStringLiteral("open:")), c.openDialog ? 1 : 0)
            << c.name;
    }
}

// The library editor over the library of the data directory: what it leaves there on OK, on Cancel
// and when a file cannot be written.
TEST_F(MainWindow, EditingTheLibraryKeepsOneFilePerGenerator) {
    using TEdit = std::function<void(TFormNamedGenerators*)>;
    auto rename = [](const char* from, QString to) {
        return TEdit([from, to](TFormNamedGenerators* editor) {
            TVORNamedObject* generator = editor->Grid()->RowList->FindByName(from);
            editor->Grid()->StoreValue(editor->Grid()->FindNode(generator), 0, to);
        });
    };
    const struct {
        const char* what;
        TEdit edit;
        bool ok;
        std::vector<std::string> files; // the ".gen" files afterwards
        bool unchanged;                  // every file kept its bytes
    } cases[] = {
        {"rename", rename("Cities", QStringLiteral("Towns")), true, {"Codes.gen", "Towns.gen"}, false},
        {"delete",
         [](TFormNamedGenerators* editor) {
             editor->Grid()->SelectObject(editor->Grid()->RowList->FindByName("Cities"));
             editor->DeleteGenerator();
         },
         true, {"Codes.gen"}, false},
        {"cancel", rename("Cities", QStringLiteral("Towns")), false, {"Cities.gen", "Codes.gen"}, true},
        {"a name no file can have", rename("Cities", QString(300, QLatin1Char('L'))), true,
         {"Cities.gen", "Codes.gen"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = fwtest::MakeTempDir("data");
        std::map<std::string, std::string> before;
        for (const auto& [name, category] : {std::pair{"Cities", "Places"}, std::pair{"Codes", "Identifiers"}}) {
            TFWNamedGenerator g(nullptr);
            g.SetName(name);
            g.FillType = fillValueFromList;
            g.Category = category;
            before[name + std::string(".gen")] = fwtest::ReadFile(g.SaveToFolder(data));
        }
        DataDirectory = data;
        TTestMain form;
        form.ReloadNamedGenerators();
        services.DialogAnswers = {mrYes};
        fwtest::WhenModalShows([&](QWidget* modal) {
            auto* editor = qobject_cast<TFormNamedGenerators*>(modal);
            ASSERT_NE(editor, nullptr);
            c.edit(editor);
            QTest::mouseClick(c.ok ? editor->bOK() : editor->bCancel(), Qt::LeftButton);
        });
        const std::string error = fwtest::ErrorOf([&] { form.EditNamedGenerators(-1); });
        std::vector<std::string> files;
        for (const DirEntry& entry : ListDirectory(data))
            files.push_back(entry.name);
        EXPECT_EQ(files, c.files);
        TStringList names;
        form.NamedGenerators.GetNames(names);
        std::vector<std::string> expectedNames;
        for (const std::string& f : c.files)
            expectedNames.push_back(ChangeFileExt(f, ""));
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), expectedNames);
        if (c.unchanged) {
            for (const auto& [file, bytes] : before)
                EXPECT_EQ(fwtest::ReadFile(data + file), bytes) << file;
        }
        EXPECT_EQ(error == "(no error)", std::string(c.what) != "a name no file can have") << error;
    }
}

// With the program's font at 16 points the toolbar buttons grow with their captions, also in a
// window too narrow for all of them.
TEST_F(MainWindow, ToolbarShowsItsCaptionsWholeAtALargeFont) {
    QFont large = QApplication::font();
    large.setPointSize(16);
    TRegistry key;
    ASSERT_TRUE(key.OpenKey(ProductRegistryKey, true));
    key.WriteBool("useappfont", true);
    key.WriteString("appfont", FontToText(FromQFont(large)));
    TWelcomeAnswer welcome(Cancel);
    TTestMain form;
    ShowAndStart(form);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.font().pointSize(), 16);
    // Buttons that do not fit go behind the toolbar's extension button; none is squeezed.
    EXPECT_EQ(fwtest::ClippedControls(form.ToolBar()), "");
    EXPECT_GE(form.ToolBar()->height(), 36);
}

// Each toolbar button shows a picture of its own, 30 x 30 pixels, above its caption.
TEST_F(MainWindow, ToolbarButtonsShowTheirPictureAboveTheirCaption) {
    TWelcomeAnswer welcome(Cancel);
    TTestMain form;
    ShowAndStart(form);
    QCoreApplication::processEvents();
    std::vector<QImage> pictures;
    for (QAction* a : form.ToolbarButtons()) {
        auto* tool = qobject_cast<QToolButton*>(form.ToolBar()->widgetForAction(a));
        ASSERT_NE(tool, nullptr) << a->objectName().toStdString();
        EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << a->objectName().toStdString();
        EXPECT_EQ(tool->iconSize(), QSize(30, 30)) << a->objectName().toStdString();
        ASSERT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        const QImage picture = a->icon().pixmap(QSize(30, 30), 1.0).toImage();
        EXPECT_EQ(picture.size(), QSize(30, 30)) << a->objectName().toStdString();
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << a->objectName().toStdString() << " looks like another button";
        pictures.push_back(picture);
    }
    EXPECT_EQ(fwtest::ClippedControls(form.ToolBar()), "");
}

// The generator made from a column: its settings, the next ID and a free name; linked back only when
// the library still holds it and it applies to the column.
TEST(MainWindowLogic, NamedGeneratorFromAColumn) {
    fwtest::GeneratorSchema s;
    TVOREntity* orders = s.Table("ORDERS");
    TVORAttribute* quantity = fwtest::GeneratorSchema::Column(orders, "QUANTITY", "INTEGER");
    TFWAttributeGenerator generator(nullptr);
    generator.Column = quantity;
    quantity->Data = &generator;
    generator.FillType = fillRandomInteger;
    generator.IntRangeFrom = 1;
    generator.IntRangeTo = 12;

    TVORNamedObjectsList library;
    for (const auto& [name, id] : {std::pair<const char*, int>{"Generator_1", 7}, {"Cities", 3}}) {
        auto* g = new TFWNamedGenerator(nullptr);
        g->Name = name;
        g->ID = id;
        g->FillType = fillRandomText;
        library.Add(g);
    }
    TFWNamedGenerator* made = AddNamedGeneratorFrom(library, generator);
    EXPECT_EQ(library.Count(), 3);
    EXPECT_EQ(made->GetName(), "Generator_2");
    EXPECT_EQ(made->ID, 8);
    EXPECT_EQ(made->FillType, fillRandomInteger);
    EXPECT_EQ(made->IntRangeTo, 12);
    made->Category = "Quantities";

    const struct {
        const char* what;
        int32_t id;
        TFillType madeFillType;
        bool linked;
    } cases[] = {
        {"gone from the library", 99, fillRandomInteger, false},
        {"no longer applies", 8, fillRandomDate, false},
        {"applies", 8, fillRandomInteger, true},
    };
    for (const auto& c : cases) {
        made->FillType = c.madeFillType;
        EXPECT_EQ(LinkToNamedGenerator(generator, library, c.id), c.linked) << c.what;
        EXPECT_EQ(generator.NamedGeneratorName, c.linked ? "Generator_2" : "") << c.what;
        EXPECT_EQ(generator.NamedGeneratorCategory, c.linked ? "Quantities" : "") << c.what;
    }
    library.FreeAllObjects();
}

// The four refusals of making a named generator from the selection, each shown with nothing changed.
TEST_F(MainWindowOnSample, MakingANamedGeneratorIsRefused) {
    TFWAttributeGenerator* city = Generator("CUSTOMERS", "CITY");
    TFWAttributeGenerator* customer = Generator("ORDERS", "CUSTOMER_ID");
    ASSERT_TRUE(city && customer);
    const struct {
        const char* what;
        std::function<TVORNamedObject*()> select;
        std::string message;
    } cases[] = {
        {"a table",
         [&] { return static_cast<TVORNamedObject*>(window->GetProject()->DataDictionary->FindEntity("SAMPLE.ORDERS")); },
         "No field has been selected in the main window."},
        {"already named",
         [&] {
             city->NamedGeneratorName = "Cities";
             return city;
         },
         "Selected generator is already a \"named generator\"."},
        {"formula",
         [&] {
             city->NamedGeneratorName.clear();
             city->FillType = fillFormula;
             return city;
         },
         "Fill type of selected generator can't be used for named generators."},
        {"foreign key",
         [&] {
             customer->FillType = fillRandomInteger;
             return customer;
         },
         "Unable to create a named generator when the field is a foreign key."},
    };
    const std::map<std::string, std::string> files = Library();
    const int count = form->NamedGenerators.Count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(window->SelectObject(c.select()));
        WaitIdle();
        services.Calls.clear();
        form->Makenamedgeneratorfromcurrentsettings1()->trigger();
        ASSERT_EQ(services.Calls.size(), 1u);
        EXPECT_EQ(services.Calls.front(), QStr("dialog:" + c.message));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(form->NamedGenerators.Count(), count);
        EXPECT_EQ(Library(), files);
    }
}

// Made from a column and shown in the editor: Cancel leaves library, files and column as they were;
// OK writes its file and links the column, whose fill-type list then offers it.
TEST_F(MainWindowOnSample, MakingANamedGeneratorThenCancelOrOK) {
    TFWAttributeGenerator* city = Generator("CUSTOMERS", "CITY");
    ASSERT_NE(city, nullptr);
    const std::string settings = city->SaveContent();
    const std::map<std::string, std::string> files = Library();
    const int count = form->NamedGenerators.Count();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ASSERT_TRUE(window->SelectObject(city));
        WaitIdle();
        QString shown;
        fwtest::WhenModalShows([&](QWidget* modal) {
            auto* editor = qobject_cast<TFormNamedGenerators*>(modal);
            ASSERT_NE(editor, nullptr);
            shown = QStr(editor->Shown() ? editor->Shown()->GetName() : "");
            if (editor->Shown()) editor->Shown()->Category = "Places";
            QTest::mouseClick(ok ? editor->bOK() : editor->bCancel(), Qt::LeftButton);
        });
        form->Makenamedgeneratorfromcurrentsettings1()->trigger();
        EXPECT_EQ(shown, QStringLiteral("Generator_1"));
        WaitIdle();
        EXPECT_EQ(window->SelectedObject(), city);
        if (!ok) {
            EXPECT_EQ(form->NamedGenerators.Count(), count);
            EXPECT_EQ(Library(), files);
            EXPECT_EQ(city->SaveContent(), settings);
            continue;
        }
        EXPECT_EQ(form->NamedGenerators.Count(), count + 1);
        EXPECT_EQ(Library().size(), files.size() + 1);
        EXPECT_TRUE(FileExists(data + "Generator_1.gen"));
        EXPECT_EQ(city->NamedGeneratorName, "Generator_1");
        EXPECT_EQ(city->NamedGeneratorCategory, "Places");
        QComboBox* fill = window->ColumnPaneList("fillmethodex");
        ASSERT_NE(fill, nullptr);
        EXPECT_NE(fill->findText(QStringLiteral("Places - Generator_1")), -1);
    }
    EXPECT_TRUE(services.Calls.empty()) << services.Calls.front().toStdString();
}

// The library of the data directory is what the projects' named generators copy their settings from:
// a folder that does not exist is refused (or made, on the user's word), and a library that lacks a
// generator takes no column's link away: the column keeps the name, shows it as missing, validation
// reports it, a save keeps it, and the right folder links it again.
TEST_F(MainWindowOnSample, ABadDataDirectoryLeavesTheNamedGeneratorsLinkedAndSaved) {
    TFWProject* project = window->GetProject();
    TFWAttributeGenerator* city = Generator("CUSTOMERS", "CITY");
    TFWAttributeGenerator* first = Generator("CUSTOMERS", "FIRST_NAME");
    ASSERT_TRUE(city && first);
    project->SetFillMethodByName(city, "Cities");
    project->SetFillMethodByName(first, "First names");
    ASSERT_EQ(city->NamedGeneratorName, "Cities");
    ASSERT_EQ(first->NamedGeneratorName, "First names");
    const std::string cityCategory = city->NamedGeneratorCategory;
    window->ReloadTree();
    WaitIdle();
    auto fillTypeShown = [&](TFWAttributeGenerator* g) {
        TFWGridModel* model = window->Grid()->GridModel();
        return model->data(model->IndexOf(model->KeyOfObject(g), TFWGridModel::colFillType)).toString();
    };
    auto setDataDirectory = [&](const std::string& dir, bool okStays) {
        bool stayed = false;
        fwtest::WhenFormShows<TFormOptions>([&](TFormOptions* options) {
            options->eDataDirectory()->setText(QStr(dir));
            options->bOK()->click();
            stayed = options->isVisible();
            if (stayed) options->bCancel()->click();
        });
        Run("mnuApplicationsettings");
        EXPECT_EQ(stayed, okStays) << dir;
    };

    // a folder that does not exist, not to be made: refused, nothing changes
    const std::string missing = folder + "nonexistent/dir";
    services.DialogAnswers = {mrNo};
    setDataDirectory(missing, true);
    EXPECT_TRUE(std::count(services.Calls.begin(), services.Calls.end(),
                           QStr("dialog:Data directory \"" + missing + "\" does not exist.")));
    EXPECT_EQ(DataDirectory, IncludeTrailingPathDelimiter(data));
    EXPECT_FALSE(DirectoryExists(missing));
    EXPECT_EQ(city->NamedGeneratorName, "Cities");
    EXPECT_FALSE(city->NamedGeneratorMissing);

    // made on the user's word: an empty library, and the columns keep their generators as missing
    services.DialogAnswers = {mrYes};
    setDataDirectory(missing, false);
    EXPECT_TRUE(DirectoryExists(missing));
    EXPECT_EQ(form->NamedGenerators.Count(), 0);
    for (TFWAttributeGenerator* g : {city, first}) {
        EXPECT_FALSE(g->NamedGeneratorName.empty());
        EXPECT_TRUE(g->NamedGeneratorMissing);
        EXPECT_EQ(g->FillType, fillValueFromFile);
    }
    EXPECT_EQ(fillTypeShown(city), QStr(cityCategory + " - Cities (missing)"));
    EXPECT_FALSE(window->CheckSettings());
    QStringList lines;
    for (int i = 0; i < window->lbMessages()->count(); ++i)
        lines << window->lbMessages()->item(i)->text();
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Named generator \"Cities\" does not exist.")))
        << lines.join('\n').toStdString();
    // the pane shows the missing generator, and showing it again changes nothing
    ASSERT_TRUE(window->SelectObject(city));
    WaitIdle();
    QComboBox* fill = window->ColumnPaneList("fillmethodex");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->currentText(), fillTypeShown(city));
    city->SetPropertyValue("FillMethodEx", AnsiStr(fillTypeShown(city)));
    EXPECT_EQ(city->NamedGeneratorName, "Cities");

    // saved under another name, the links are in the file
    const std::string savedAs = folder + "saved-as.fwp";
    services.FileAnswers = {QStr(savedAs)};
    Run("mnuSaveas");
    const std::string text = fwtest::ReadFile(savedAs);
    EXPECT_NE(text.find("<NAMEDGENERATORNAME>Cities</NAMEDGENERATORNAME>"), std::string::npos);
    EXPECT_NE(text.find("<NAMEDGENERATORNAME>First names</NAMEDGENERATORNAME>"), std::string::npos);

    // the right folder again: linked as before
    setDataDirectory(data, false);
    EXPECT_GT(form->NamedGenerators.Count(), 0);
    EXPECT_FALSE(city->NamedGeneratorMissing);
    EXPECT_EQ(city->NamedGeneratorCategory, cityCategory);
    EXPECT_EQ(fillTypeShown(city), QStr(cityCategory + " - Cities"));
    services.DialogAnswers.clear();
}

// A recent file is kept by its absolute path, also when it was opened by a relative name; one that is
// gone is reported alike from the welcome dialog and from File > Reopen.
TEST_F(MainWindow, AMissingRecentFileIsReportedAlikeFromTheWelcomeDialogAndTheReopenMenu) {
    const QString orders = ProjectFile("orders.fwp");
    const QString working = QDir::currentPath();
    {
        TWelcomeAnswer none(Cancel);
        TTestMain earlier;
        ShowAndStart(earlier);
        ASSERT_TRUE(QDir::setCurrent(QStr(folder)));
        earlier.OpenProjectFile(QStringLiteral("orders.fwp"));
        QDir::setCurrent(working);
        EXPECT_EQ(earlier.GetActiveProjectWindow()->windowTitle(), orders);
        QStringList files;
        earlier.RecentFiles->GetFiles(files);
        EXPECT_EQ(files.value(earlier.RecentFiles->FirstIndex()), orders);
        earlier.close();
    }
    ASSERT_TRUE(QFile::remove(orders));
    const QString gone = QStringLiteral("dialog:Cannot find file \"%1\".").arg(orders);
    services.Calls.clear();
    TWelcomeAnswer welcome([](TFormSTDWelcome* w) {
        w->rbSavedWork()->click();
        w->lbFiles()->setCurrentRow(1);
        w->accept();
    });
    TTestMain form;
    ShowAndStart(form);
    EXPECT_EQ(welcome.Shown, 1);
    EXPECT_EQ(form.ProjectWindows().size(), 0);
    EXPECT_EQ(std::count(services.Calls.begin(), services.Calls.end(), gone), 1);
    services.Calls.clear();
    ASSERT_FALSE(form.RecentFiles->Entries().isEmpty());
    form.RecentFiles->Entries().front()->trigger();
    EXPECT_EQ(std::count(services.Calls.begin(), services.Calls.end(), gone), 1);
}

// The shipped sample, opened and closed again, asks nothing and states nothing. A file that does not
// match its own keys (a relationship whose foreign key is part of the child's key, stored as not
// identifying) is brought in line on loading, which the message list states once; closing it still
// asks nothing.
TEST_F(MainWindowOnSample, TheSampleOpensAndClosesWithoutAQuestion) {
    auto lines = [this] {
        QStringList out;
        for (int i = 0; i < window->lbMessages()->count(); ++i)
            out << window->lbMessages()->item(i)->text();
        return out;
    };
    EXPECT_TRUE(lines().isEmpty()) << lines().join('\n').toStdString();
    EXPECT_FALSE(window->GetProject()->IsModified());
    services.Calls.clear();
    Run("mnuClose");
    EXPECT_TRUE(form->ProjectWindows().isEmpty());
    EXPECT_TRUE(services.Calls.empty()) << services.Calls.front().toStdString();

    std::string text = fwtest::ReadFile(project);
    const size_t rel = text.find("<NAME>FK_LINES_ORDERS</NAME>");
    const size_t type = text.find("<RELTYPE>0</RELTYPE>", rel);
    ASSERT_NE(type, std::string::npos);
    text.replace(type, 20, "<RELTYPE>1</RELTYPE>");
    const std::string inconsistent = folder + "inconsistent.fwp";
    fwtest::WriteFile(inconsistent, text);
    form->OpenProjectFile(QStr(inconsistent));
    window = form->GetActiveFWProjectWindow();
    ASSERT_NE(window, nullptr);
    WaitIdle();
    ASSERT_EQ(lines().size(), 1);
    EXPECT_TRUE(lines().front().contains(QStringLiteral("FK_LINES_ORDERS"))) << lines().front().toStdString();
    EXPECT_TRUE(window->pMessages()->height() > 25);
    Run("mnuClose");
    EXPECT_TRUE(form->ProjectWindows().isEmpty());
    EXPECT_TRUE(services.Calls.empty()) << services.Calls.front().toStdString();
}

// The busy box of an opening takes Escape while the file is read: the opening ends without a
// window, a recent entry or a message, and the window that was open keeps its project.
TEST_F(MainWindowOnSample, AnOpeningCancelledInTheBusyBoxLeavesNothingBehind) {
    const std::string copy = folder + "copy.fwp";
    ASSERT_TRUE(CopyFile(project, copy, false));
    QStringList recent, recentAfter;
    form->RecentFiles->GetFiles(recent);
    services.Calls.clear();
    QTimer escape;
    int pressed = 0;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        TFormProgress* box = ProgressForm();
        if (!box || !box->isVisible() || !box->bCancel()->isVisible()) return;
        QTest::keyClick(box, Qt::Key_Escape);
        ++pressed;
    });
    escape.start(0);
    bool ended = false, opened = true;
    form->OpenProjectFile(QStr(copy), [&](bool o) {
        ended = true;
        opened = o;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 60000));
    escape.stop();
    EXPECT_FALSE(opened);
    EXPECT_EQ(1, pressed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(1, form->ProjectWindows().size());
    EXPECT_EQ(window, form->GetActiveFWProjectWindow());
    EXPECT_EQ(project, window->GetProject()->FileName);
    form->RecentFiles->GetFiles(recentAfter);
    EXPECT_EQ(recent, recentAfter);
    EXPECT_TRUE(services.Calls.empty()) << services.Calls.front().toStdString();
    EXPECT_FALSE(ProgressForm()->isVisible());
}

namespace {

// Holds the previews' workers where they expand an expression, until Open; Released runs on the
// first worker let go, before it goes on.
class THeldPreviews {
public:
    std::string Expand() {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) return "Paris";
        std::unique_lock<std::mutex> lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        if (Released) {
            auto released = std::move(Released);
            Released = nullptr;
            released();
        }
        return "Paris";
    }
    int Entered() {
        std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Opens once the command has returned, or after a while (the command may be waiting for the
    // held worker then).
    void OpenLater(std::atomic<bool>& returned) {
        opener_ = std::thread([this, &returned] {
            for (int i = 0; i < 100 && !returned.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Open();
        });
    }
    ~THeldPreviews() {
        Open();
        if (opener_.joinable()) opener_.join();
    }
    std::function<void()> Released;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool open_ = false;
    std::thread opener_;
};

} // namespace

// A command that changes the library or the projects while a preview is being made waits for the
// preview's worker first: the worker sees the library and the column as they were when it started.
TEST_F(MainWindowOnSample, LibraryCommandsWaitForThePreviewBeingMade) {
    TFWAttributeGenerator* city = Generator("CUSTOMERS", "CITY");
    TFWAttributeGenerator* country = Generator("CUSTOMERS", "COUNTRY");
    ASSERT_TRUE(city && country);
    // the preview of the customers expands the country's expression (where the test holds it)
    country->FillType = fillExpression;
    country->Expression = "France";
    const struct {
        const char* name;
        std::function<void()> command;
        bool editor;
    } cases[] = {
        {"make a named generator", [&] { form->Makenamedgeneratorfromcurrentsettings1()->trigger(); }, true},
        // what a change of the library does first
        {"let go of the tree", [&] { window->ClearTree(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->ReloadTree();
        ASSERT_TRUE(window->SelectObject(city));
        WaitIdle();
        auto held = std::make_unique<THeldPreviews>();
        window->GetProject()->ExpressionExpander = [&held](const std::string&, int64_t) { return held->Expand(); };
        window->ShowPreview(city, true);
        ASSERT_TRUE(window->Busy());
        ASSERT_TRUE(QTest::qWaitFor([&] { return held->Entered() > 0; }, 60000));
        // what the worker reads: the library's generators, the column's link
        auto state = [&] {
            std::string text = city->NamedGeneratorName + "|";
            for (TVORNamedObject* g : form->NamedGenerators)
                text += g->GetName() + "@" + std::to_string(reinterpret_cast<uintptr_t>(g)) + ",";
            return text;
        };
        const std::string before = state();
        std::string seen;
        held->Released = [&] { seen = state(); };
        std::atomic<bool> returned{false};
        held->OpenLater(returned);
        // (the busy box of the held preview may show before it)
        bool editorWhileBusy = false;
        if (c.editor)
            fwtest::WhenFormShows<TFormNamedGenerators>([&](TFormNamedGenerators* editor) {
                if (editor->Shown()) editor->Shown()->Category = "Places";
                // The command waited for the preview before the editor showed. Where it did not, the
                // preview holds the input (OK would not close the editor): it is let go first.
                editorWhileBusy = window->Busy();
                if (editorWhileBusy) {
                    held->Open();
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Busy(); }, 60000));
                }
                editor->bOK()->click();
            });
        c.command();
        returned = true;
        EXPECT_FALSE(editorWhileBusy) << "the editor showed while the preview was being made";
        if (!c.editor) {
            EXPECT_FALSE(window->Busy());
        }
        held->Open();
        WaitIdle();
        EXPECT_EQ(seen, before);
        window->GetProject()->ExpressionExpander = nullptr;
        held.reset();
    }
    EXPECT_EQ(city->NamedGeneratorName, "Generator_1");
}

namespace {

// Answers the new-project flow's dialogs: the sample database (with the password given) and, when
// the structure is read, the tables dialog (OK or Cancel).
void AnswerNewProject(const char* password, bool tablesOK) {
    fwtest::WhenFormShows<TFormSelectDatabase>([password](TFormSelectDatabase* dialog) {
        TVORSettingsList params;
        fwtest::TSampleDatabase::Params(params);
        params.SetValue("DBID", "oracle9");
        params.SetValue("SCHEMANAME", "SAMPLE");
        params.SetValue("PASSWORD", password);
        dialog->Frame()->LoadParams(params);
        dialog->bOK()->click();
    });
    if (std::string(password) != "sample") return;
    fwtest::WhenFormShows<TFormSelectTables>([tablesOK](TFormSelectTables* dialog) {
        (tablesOK ? dialog->bOK() : dialog->bCancel())->click();
    });
}

// Lets the flow of a new project run to its end and the frames closed meanwhile go.
void WaitForNewProject(TFormMain& form, int windows) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            bool busy = false;
            for (TFormFWProject* w : form.FWProjectWindows())
                busy = busy || w->Busy() || !w->isVisibleTo(&form);
            return !busy && form.ClientArea()->subWindowList().size() == windows &&
                   !QApplication::activeModalWidget();
        },
        60000));
    QCoreApplication::processEvents();
}

} // namespace

// A new project whose tables dialog is cancelled, or whose database cannot be read, leaves no frame
// behind, and the menus are those of no open project.
TEST_F(MainWindowWithData, ANewProjectThatEndsEarlyLeavesNoFrame) {
    form = std::make_unique<TFormMain>();
    TWelcomeAnswer welcome(Cancel);
    ShowAndStart(*form);
    const struct {
        const char* name;
        const char* password;
    } cases[] = {{"tables dialog cancelled", "sample"}, {"structure not read", "wrong"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerNewProject(c.password, false);
        form->mnuNewproject()->trigger();
        WaitForNewProject(*form, 0);
        EXPECT_TRUE(form->ClientArea()->subWindowList().isEmpty());
        EXPECT_EQ(form->GetActiveProjectWindow(), nullptr);
        EXPECT_FALSE(form->mnuSave()->isEnabled());
        EXPECT_FALSE(form->mnuChecksettings()->isEnabled());
        EXPECT_FALSE(form->ToolbarButtons()[2]->isEnabled()); // "Save project"
        EXPECT_TRUE(form->mnuNewproject()->isEnabled());
    }
}

// A new project comes to the front of the one open before it; the Windows menu brings forward the
// window it names. Tiling keeps the windows inside the main window.
TEST_F(MainWindowOnSample, NewProjectsComeToTheFrontAndTheWindowsMenuActivatesItsWindow) {
    AnswerNewProject("sample", true);
    form->mnuNewproject()->trigger();
    WaitForNewProject(*form, 2);
    ASSERT_EQ(form->FWProjectWindows().size(), 2);
    TFormFWProject* created = form->FWProjectWindows()[1];
    EXPECT_EQ(form->GetActiveFWProjectWindow(), created);
    EXPECT_EQ(created->windowTitle(), QStringLiteral("Untitled"));

    auto chooseWindow = [&](const QString& title) {
        form->mnuWindows()->popup(QPoint());
        QAction* named = nullptr;
        for (QAction* a : form->mnuWindows()->actions())
            if (a->text().endsWith(QLatin1Char(' ') + title)) named = a;
        form->mnuWindows()->hide();
        ASSERT_NE(named, nullptr) << AnsiStr(title);
        named->trigger();
        QCoreApplication::processEvents();
    };
    chooseWindow(QStr(project));
    EXPECT_EQ(form->GetActiveFWProjectWindow(), window);
    chooseWindow(QStringLiteral("Untitled"));
    EXPECT_EQ(form->GetActiveFWProjectWindow(), created);

    const QSize size = form->size();
    form->ile1()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), size);
    for (QMdiSubWindow* sub : form->ClientArea()->subWindowList())
        EXPECT_TRUE(form->ClientArea()->viewport()->rect().contains(sub->geometry()))
            << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->geometry().width() << "x"
            << sub->geometry().height();
}

namespace {

// The main window on the sample project at the normal font or at 16 points.
class MainWindowFont : public MainWindowOnSample, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        font_.emplace(GetParam());
        MainWindowOnSample::SetUp();
    }
    void TearDown() override {
        MainWindowOnSample::TearDown();
        font_.reset();
    }
    std::optional<fwtest::ApplicationFontSize> font_;
};

} // namespace

// Cascading puts the project windows one below the other, each wholly inside the client area,
// however large their content would like to be: here in a main window as large as a 1366 x 768
// screen leaves at 16 points (a scale of 1.77).
TEST_P(MainWindowFont, CascadedWindowsStayInsideTheClientArea) {
    form->resize(760, 400);
    form->OpenProjectFile(QStr(project));
    form->OpenProjectFile(QStr(project));
    WaitIdle();
    ASSERT_EQ(form->ClientArea()->subWindowList().size(), 3);
    form->Cascade1()->trigger();
    QCoreApplication::processEvents();
    const QRect area = form->ClientArea()->viewport()->rect();
    int lastTop = -1;
    for (QMdiSubWindow* sub : form->ClientArea()->subWindowList()) {
        const QRect g = sub->geometry();
        EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " in "
                                      << area.width() << "x" << area.height();
        EXPECT_GT(g.y(), lastTop); // one below the other
        lastTop = g.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, MainWindowFont, ::testing::Values(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Points" + std::to_string(info.param) : std::string("Normal");
                         });
