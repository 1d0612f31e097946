// The project-window base with a generator project as its document: the close question, saving
// (first save, save as, a refused overwrite, a failed write), opening with the busy box, the
// message list and its panel.
#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "generator/project/zFWProject.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/frmProject.h"
#include "gui/framework/zQtText.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

namespace {

// What the busy box showed while the document reported an object.
struct TBusyBoxSeen {
    bool Visible = false;
    Qt::WindowModality Modality = Qt::NonModal;
    QString Text;
};

// A generator project that reports one object while it reads its content, as a refresh from the
// database does.
class TReportingProject : public TFWProject {
public:
    explicit TReportingProject(TBusyBoxSeen* seen) : seen_(seen) {}
    void ReadContent(const std::string& text, bool converted) override {
        TFWProject::ReadContent(text, converted);
        if (OnObjectProgress) OnObjectProgress(this, "SAMPLE.ORDERS");
        if (TFormProgress* box = ProgressForm()) {
            seen_->Visible = box->isVisible();
            seen_->Modality = box->windowModality();
            seen_->Text = box->Label1()->text();
        }
    }

private:
    TBusyBoxSeen* seen_;
};

class TTestProjectForm : public TFormProject {
public:
    using TFactory = std::function<std::unique_ptr<TVORBaseProject>()>;
    explicit TTestProjectForm(TFactory factory = [] { return std::make_unique<TFWProject>(); })
        : factory_(std::move(factory)) {
        FileFilter = QStringLiteral("Vorlent Fillwright Project (*.fwp)|*.fwp|All files (*.*)|*.*");
        DefaultExt = QStringLiteral("fwp");
        Construct();
        OnFileNameChange = [this](TFormProject*) { ++FileNameChanges; };
        OnCaptionChange = [this](TFormProject*) { ++CaptionChanges; };
    }
    std::unique_ptr<TVORBaseProject> CreateProject() override { return factory_(); }
    int FileNameChanges = 0;
    int CaptionChanges = 0;

private:
    TFactory factory_;
};

bool BusyBoxShows() {
    return ProgressForm() && ProgressForm()->isVisible();
}

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void WriteAll(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ProjectWindow : public ::testing::Test {
protected:
    void TearDown() override { FreeProgressForm(); }
    QString File(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Saves the window's new project to the file through the save dialog.
    void SaveNew(TTestProjectForm& form, const QString& file) {
        form.NewProject();
        services.FileAnswers.push_back(file);
        ASSERT_TRUE(form.SaveProject(false));
        ASSERT_TRUE(QFile::exists(file));
    }
    QTemporaryDir dir;
    TScriptedServices services;
    TServicesScope scope{services};
};

} // namespace

TEST(ProjectWindowLogic, CloseQuestion) {
    const QString file = QStringLiteral("/home/user/orders.fwp");
    struct Case {
        bool skip, modified, isNew;
        TProjectCloseQuestion::TKind kind;
        QString text;
    } cases[] = {
        {true, true, true, TProjectCloseQuestion::None, {}},
        {false, false, false, TProjectCloseQuestion::None, {}},
        {false, false, true, TProjectCloseQuestion::YesNo,
         QStringLiteral("This is a new project. Do you want to save this project?")},
        {false, true, true, TProjectCloseQuestion::YesNo,
         QStringLiteral("This is a new project. Do you want to save this project?")},
        {false, true, false, TProjectCloseQuestion::YesNoCancel,
         QStringLiteral("Save changes to project \"/home/user/orders.fwp\" ?")},
    };
    for (const Case& c : cases) {
        const TProjectCloseQuestion q = ProjectCloseQuestion(c.skip, c.modified, c.isNew, file);
        EXPECT_EQ(q.Kind, c.kind) << c.skip << c.modified << c.isNew;
        EXPECT_EQ(q.Text, c.text);
    }
}

TEST(ProjectWindowLogic, MessageLinesAndTheirObjects) {
    TVOREntity table(nullptr);
    table.Name = "ORDERS";
    table.ID = 4;
    auto* column = new TVORAttribute(&table);
    column->Name = "ORDER_DATE";
    column->ID = 7;
    table.Attributes.Add(column);
    struct Case {
        uint8_t kind;
        const TVORNamedObject* object;
        const char* text;
        QString line;
        QList<int> ids;
    } cases[] = {
        {3, &table, "No parent rows.", QStringLiteral("[Error]      ORDERS     : No parent rows."), {4}},
        {4, nullptr, "Validation finished.", QStringLiteral("[Info]     : Validation finished."), {}},
        {2,
         column,
         "Dates repeat.",
         QStringLiteral("[Warning]      ORDERS.ORDER_DATE     : Dates repeat."),
         {4, 7}},
        {0, nullptr, "x", QStringLiteral("[Found]     : x"), {}},
        {1, nullptr, "x", QStringLiteral("[Hint]     : x"), {}},
        {9, nullptr, "x", QStringLiteral("[9]     : x"), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProjectMessageLine(c.kind, c.object, QString::fromLatin1(c.text)), c.line);
        EXPECT_EQ(NamedObjectIdPath(c.object), c.ids) << c.text;
    }
}

TEST(ProjectWindowLogic, PanelToggleHeights) {
    struct Case {
        int current, collapsed, toggled;
    } cases[] = {
        {25, 25, 175}, {175, 25, 25}, {120, 25, 25}, {26, 25, 25}, {28, 28, 175}, {25, 28, 28},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToggledMessagesPanelHeight(c.current, c.collapsed), c.toggled)
            << c.current << " " << c.collapsed;
}

// A cancelled (or refused) first save must leave the new document without a name: its file name,
// and the recent files that follow it, change only once a file is chosen and confirmed.
TEST_F(ProjectWindow, FirstSaveOffersTheDefaultNameWithoutTakingIt) {
    TTestProjectForm form;
    form.NewProject();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Untitled"));
    const QString offered = QStr(form.Project->GetDefaultFileName());

    EXPECT_FALSE(form.SaveProject(false)); // the dialog is cancelled
    EXPECT_EQ(services.LastFileRequest.FileName, offered);
    EXPECT_EQ(services.LastFileRequest.Filter, form.FileFilter);
    EXPECT_EQ(services.LastFileRequest.DefaultExt, QStringLiteral("fwp"));
    EXPECT_EQ(form.Project->FileName, "");
    EXPECT_EQ(form.FileNameChanges, 0);
    EXPECT_TRUE(form.IsNew);

    const QString existing = File("existing.fwp");
    WriteAll(existing, "kept");
    services.FileAnswers.push_back(existing);
    services.DialogAnswers.push_back(mrNo); // do not overwrite
    EXPECT_FALSE(form.SaveProject(false));
    EXPECT_EQ(services.Calls.back(),
              QStringLiteral("dialog:File \"%1\" already exists. Overwrite?").arg(existing));
    EXPECT_EQ(form.Project->FileName, "");
    EXPECT_EQ(form.FileNameChanges, 0);
    EXPECT_EQ(ReadAll(existing), "kept");

    const QString chosen = File("orders.fwp");
    services.FileAnswers.push_back(chosen);
    EXPECT_TRUE(form.SaveProject(false));
    EXPECT_EQ(QStr(form.Project->FileName), chosen);
    EXPECT_EQ(form.FileNameChanges, 1);
    EXPECT_FALSE(form.IsNew);
    EXPECT_EQ(form.windowTitle(), chosen);
    EXPECT_TRUE(ReadAll(chosen).startsWith("<?xml"));
    EXPECT_FALSE(BusyBoxShows());
}

TEST_F(ProjectWindow, ClosingANewProjectAsksYesOrNo) {
    TTestProjectForm form;
    form.NewProject();
    form.show();
    services.DialogAnswers = {mrYes}; // ... and the save dialog is cancelled
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(services.Calls.front(),
              QStringLiteral("dialog:This is a new project. Do you want to save this project?"));
    EXPECT_EQ(services.LastIds, QStringLiteral("mbYes,mbNo"));
    EXPECT_EQ(services.Calls.back(), QStringLiteral("save:"));
    EXPECT_EQ(form.Project->FileName, "");

    services.Calls.clear();
    services.DialogAnswers = {mrNo};
    EXPECT_TRUE(form.close());
    EXPECT_EQ(services.Calls.size(), 1u); // no save dialog
}

TEST_F(ProjectWindow, ClosingASavedProjectAsksYesNoOrCancel) {
    struct Case {
        int answer;
        bool closes, saves;
    } cases[] = {{mrCancel, false, false}, {mrNo, true, false}, {mrYes, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TTestProjectForm form;
        const QString file = File("saved.fwp");
        SaveNew(form, file);
        ASSERT_TRUE(QFile::remove(file));
        form.Project->Settings->SetValue("PROJECTNAME", "Changed after the save");
        form.show();
        services.Calls.clear();
        services.DialogAnswers = {c.answer};
        EXPECT_EQ(form.close(), c.closes);
        EXPECT_EQ(services.Calls.front(),
                  QStringLiteral("dialog:Save changes to project \"%1\" ?").arg(file));
        EXPECT_EQ(services.LastIds, QStringLiteral("mbYes,mbNo,mbCancel"));
        EXPECT_EQ(services.Calls.size(), 1u); // a saved project saves without a dialog
        EXPECT_EQ(QFile::exists(file), c.saves);
        EXPECT_EQ(form.isVisible(), !c.closes);
    }
}

TEST_F(ProjectWindow, SkippedCloseQueryClosesWithoutAsking) {
    TTestProjectForm form;
    form.NewProject();
    form.show();
    form.SkipCloseQuery = true;
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(services.Calls.empty());
}

TEST_F(ProjectWindow, SaveAsRefusedAtTheOverwriteQuestionKeepsTheOldName) {
    TTestProjectForm form;
    const QString old = File("old.fwp"), other = File("other.fwp");
    SaveNew(form, old);
    const int changes = form.FileNameChanges;
    WriteAll(other, "someone else's");

    services.FileAnswers.push_back(other);
    services.DialogAnswers.push_back(mrNo);
    EXPECT_FALSE(form.SaveProject(true));
    EXPECT_EQ(services.LastFileRequest.FileName, old); // offered its own name
    EXPECT_EQ(QStr(form.Project->FileName), old);
    EXPECT_EQ(form.FileNameChanges, changes);
    EXPECT_EQ(ReadAll(other), "someone else's");

    // A later plain save writes the old file, without a dialog.
    ASSERT_TRUE(QFile::remove(old));
    services.Calls.clear();
    EXPECT_TRUE(form.SaveProject(false));
    EXPECT_TRUE(services.Calls.empty());
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_EQ(form.windowTitle(), old);

    // Confirmed, save as takes the new name.
    services.FileAnswers.push_back(other);
    services.DialogAnswers.push_back(mrYes);
    EXPECT_TRUE(form.SaveProject(true));
    EXPECT_EQ(QStr(form.Project->FileName), other);
    EXPECT_EQ(form.FileNameChanges, changes + 1);
    EXPECT_TRUE(ReadAll(other).startsWith("<?xml"));
}

TEST_F(ProjectWindow, FailedSaveIsReportedAndKeepsTheWindowOpen) {
    TTestProjectForm form;
    form.NewProject();
    form.show();
    const QString unwritable = File("missing-folder/orders.fwp");
    services.FileAnswers.push_back(unwritable);
    EXPECT_FALSE(form.SaveProject(false));
    // the error box says why, as the system words it; the window keeps the name it had
    const QString said = QStringLiteral("dialog:\"%1\" not saved.\n\n").arg(unwritable);
    EXPECT_TRUE(services.Calls.back().startsWith(said)) << services.Calls.back().toStdString();
    EXPECT_GT(services.Calls.back().size(), said.size());
    EXPECT_EQ(services.LastIds, QStringLiteral("mbOK"));
    EXPECT_EQ(services.LastKind, 3);
    EXPECT_TRUE(form.IsNew);
    EXPECT_EQ(form.Project->FileName, "");
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Untitled"));
    EXPECT_FALSE(BusyBoxShows());

    services.Calls.clear();
    services.DialogAnswers = {mrYes};
    services.FileAnswers.push_back(unwritable);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(services.Calls.back().startsWith(said));

    // a project saved before keeps its file's name when a save as fails
    const QString kept = File("kept.fwp");
    services.FileAnswers.push_back(kept);
    ASSERT_TRUE(form.SaveProject(false));
    services.FileAnswers.push_back(unwritable);
    EXPECT_FALSE(form.SaveProject(true));
    EXPECT_EQ(QStr(form.Project->FileName), kept);
    EXPECT_EQ(form.windowTitle(), kept);
}

// Opening a project and closing it again asks nothing; a change made since the load or the last save
// is offered for saving.
TEST_F(ProjectWindow, AnUnchangedProjectClosesWithoutAQuestion) {
    const QString file = File("opened.fwp");
    {
        TFWProject saved;
        saved.SetFileName(AnsiStr(file));
        ASSERT_TRUE(saved.SaveToFile());
    }
    {
        TTestProjectForm form;
        form.OpenProject(file);
        form.show();
        EXPECT_TRUE(form.close());
        EXPECT_TRUE(services.Calls.empty());
    }
    TTestProjectForm form;
    form.OpenProject(file);
    form.show();
    form.Project->Settings->SetValue("ROWSTOGENERATE", "5");
    services.DialogAnswers = {mrCancel};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(services.Calls.back(), QStringLiteral("dialog:Save changes to project \"%1\" ?").arg(file));
    form.Project->Settings->SetValue("ROWSTOGENERATE", "1000");
    EXPECT_TRUE(form.close());
}

TEST_F(ProjectWindow, OpeningShowsTheObjectsInTheModalBusyBoxAndFollowsTheFileName) {
    const QString file = File("sample.fwp");
    {
        TFWProject saved;
        saved.SetFileName(AnsiStr(file));
        ASSERT_TRUE(saved.SaveToFile());
    }
    TBusyBoxSeen seen;
    TTestProjectForm form([&seen] { return std::make_unique<TReportingProject>(&seen); });
    form.ProgressPrefix = QStringLiteral("Reading ");
    form.OpenProject(file);
    EXPECT_TRUE(seen.Visible);
    EXPECT_EQ(seen.Modality, Qt::ApplicationModal);
    EXPECT_EQ(seen.Text, QStringLiteral("Reading SAMPLE.ORDERS"));
    EXPECT_FALSE(BusyBoxShows());
    EXPECT_EQ(form.windowTitle(), file);
    EXPECT_EQ(form.FileNameChanges, 1);
    EXPECT_GE(form.CaptionChanges, 1);
    EXPECT_FALSE(form.IsNew);

    // A file the document cannot read: the opening ends with the failure, the caption shows the
    // file anyway; without a caller to hand it to, the failure is shown.
    const QString junk = File("junk.fwp");
    WriteAll(junk, "not a project");
    std::string failure;
    int ended = 0;
    form.OpenProject(junk, [&](std::exception_ptr f) {
        ++ended;
        failure = fwtest::ErrorOf([&] {
            if (f) std::rethrow_exception(f);
        });
    });
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(failure, "Unsupported file format.");
    EXPECT_EQ(form.windowTitle(), junk);
    EXPECT_FALSE(BusyBoxShows());
    services.Calls.clear();
    form.OpenProject(junk);
    EXPECT_EQ(services.Calls, std::vector<QString>{QStringLiteral("dialog:Unsupported file format.")});
    EXPECT_FALSE(BusyBoxShows());

    form.OpenProject(QString()); // nothing to load
    EXPECT_EQ(form.windowTitle(), junk);
    EXPECT_FALSE(BusyBoxShows());
}

TEST_F(ProjectWindow, MessagesNewestFirstWithTheirObjects) {
    TTestProjectForm form;
    auto* project = static_cast<TFWProject*>(form.Project.get());
    project->OnLog = [&form](TFWProject* p, uint8_t level, const std::string& text, TVORNamedObject* obj) {
        form.ProjectLogHandler(p, level, text, obj);
    };
    TVOREntity table(nullptr);
    table.Name = "ORDERS";
    table.ID = 4;
    project->Log(project, 4, "Checking 1 table.", nullptr);
    project->Log(project, 3, "The table has no columns.", &table);
    QListWidget* list = form.lbMessages();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("[Error]      ORDERS     : The table has no columns."));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("[Info]     : Checking 1 table."));
    EXPECT_EQ(form.MessageObjectPath(0), QList<int>{4});
    EXPECT_TRUE(form.MessageObjectPath(1).isEmpty());
    EXPECT_TRUE(form.MessageObjectPath(2).isEmpty());
}

TEST_F(ProjectWindow, MessagePanelTogglesAndCollapsesAfterADrag) {
    TTestProjectForm form;
    form.resize(876, 654);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QLabel* label = form.lViewMessages();
    auto click = [&] {
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::qWait(1);
    };
    auto state = [&] {
        return std::make_tuple(form.MessagesPanelHeight(), form.pMessages()->height(), label->text(),
                               form.lbMessages()->isVisible());
    };
    EXPECT_EQ(state(), std::make_tuple(25, 25, QStringLiteral("View messages"), false));
    click();
    EXPECT_EQ(state(), std::make_tuple(175, 175, QStringLiteral("Hide messages"), true));
    click();
    EXPECT_EQ(state(), std::make_tuple(25, 25, QStringLiteral("View messages"), false));
    click();

    // The user drags the splitter 40 pixels up: the next click collapses the panel.
    QWidget* splitter = form.Splitter1();
    auto send = [&](QEvent::Type type, int globalY, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local(10, 1);
        const QPointF global(splitter->mapToGlobal(QPoint(10, 0)).x(), globalY);
        QMouseEvent e(type, local, global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &e);
    };
    const int y = splitter->mapToGlobal(QPoint(0, 1)).y();
    send(QEvent::MouseButtonPress, y, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, y - 40, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, y - 40, Qt::LeftButton, Qt::NoButton);
    QTest::qWait(1);
    EXPECT_EQ(form.MessagesPanelHeight(), 215);
    EXPECT_EQ(form.pMessages()->height(), 215);
    click();
    EXPECT_EQ(state(), std::make_tuple(25, 25, QStringLiteral("View messages"), false));

    // Dragged far beyond the window, the panel leaves the content area its share.
    click();
    send(QEvent::MouseButtonPress, y, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, y - 5000, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, y - 5000, Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(form.MessagesPanelHeight(), 654);
    EXPECT_GT(form.MessagesPanelHeight(), 175);
}

TEST_F(ProjectWindow, CollapsedPanelKeepsTheLabelWholeAtALargeFont) {
    TTestProjectForm form;
    QFont large = form.font();
    large.setPointSize(24);
    form.setFont(large);
    const int row = form.lViewMessages()->sizeHint().height();
    const int collapsed = form.MessagesPanelHeight();
    EXPECT_GE(collapsed, std::max(25, row));
    form.lViewMessagesClick();
    EXPECT_EQ(form.MessagesPanelHeight(), 175);
    form.lViewMessagesClick();
    EXPECT_EQ(form.MessagesPanelHeight(), collapsed);
    EXPECT_EQ(form.lViewMessages()->text(), QStringLiteral("View messages"));
}
