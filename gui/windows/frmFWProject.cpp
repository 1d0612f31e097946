#include "gui/windows/frmFWProject.h"

#include "ui_frmFWProject.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/text/zFileUtils.h"
#include "core/text/zGlobals.h"
#include "core/text/zStringUtils.h"
#include "generator/project/zDBISAM4Utils.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWNamedGeneratorAssociations.h"
#include "generator/project/zFWProject.h"
#include "generator/project/zFWUtils.h"
#include "generator/run/zFWGenerationRun.h"
#include "generator/run/zFWPreviewRun.h"
#include "generator/run/zFWWindowPreview.h"
#include "generator/zFWGlobals.h"
#include "gui/controls/zExDBGrid.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/controls/zItemDelegate.h"
#include "gui/controls/zOrderBox.h"
#include "gui/controls/zVerticalScrollArea.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/dialogs/frmBlobViewer.h"
#include "gui/dialogs/frmSelectDatabase.h"
#include "gui/dialogs/frmSelectQueryColumn.h"
#include "gui/dialogs/frmSelectTables.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zBackgroundWork.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"
#include "gui/windows/frmAssociateNamedGenerators.h"
#include "gui/windows/frmGenerateDataProgress.h"
#include "gui/windows/frmGenerateSQL.h"
#include "gui/windows/frmGenerateTestData.h"
#include "gui/windows/frmOrderItems.h"
#include "gui/windows/frmSelectAndFilterObjects.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace fw {

namespace {

const char* const kNewProjectInfo =
    "You are about to create a new Fillwright project."
    " The first thing you must do, is connecting to the database you want populate with test data."
    " You can do that in the next dialog. After that, you can make a selection of tables you want to "
    "populate.";
const char* const kNewProjectDone =
    "Congratulations. Your Fillwright project has been created."
    " An appropriate generator has been associated with a field now."
    " You can now generate test data directly and/or fine tune some or all settings."
    " Good luck...";
const char* const kDatabaseEdited =
    "Your database settings are edited. The tables in the project will be \"reloaded\" now."
    " This may take some time for larger databases.";
const char* const kLoadingPrefix = "Loading database (structure). ";

// Rows of a new project: every table, and the table with the most descendants.
constexpr int kNewProjectRows = 100;
constexpr int kNewProjectMostRows = 500;
// The busy box of a preview shows only when it takes longer than this.
constexpr int kPreviewBusyDelayMs = 400;

// The least height of a pane's caption band.
constexpr int kHeaderHeight = 30;
// The least height of the preview band.
constexpr int kPreviewBandHeight = 145;
const QColor kHeaderBack(214, 229, 244);
const QColor kHeaderText(49, 106, 197);
const QColor kLinkColour(7, 74, 229);
const QColor kPreviewTitle(242, 242, 242);
const QColor kPreviewHighlight(247, 236, 180);

void SetBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void StyleHeader(QWidget* panel, QLabel* caption) {
    SetBackground(panel, kHeaderBack);
    QFont f = caption->font();
    f.setBold(true);
    f.setPixelSize(std::max(15, QFontInfo(caption->font()).pixelSize()));
    caption->setFont(f);
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, kHeaderText);
    caption->setPalette(p);
    // 30 pixels, or what its buttons need in a larger font.
    panel->setMinimumHeight(std::max(kHeaderHeight, panel->minimumSizeHint().height()));
}

// The preview's cells: those of the highlighted column in yellow, the others white.
class TPreviewDelegate : public TExDBGridDelegate {
public:
    TPreviewDelegate(TVORExDBGrid* grid, const QString* highlighted)
        : TExDBGridDelegate(grid), grid_(grid), highlighted_(highlighted) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        TExDBGridDelegate::initStyleOption(option, index);
        option->backgroundBrush = PreviewCellColour(*grid_, *highlighted_, index.column());
    }

private:
    TVORExDBGrid* grid_;
    const QString* highlighted_;
};

// The messages a worker's project reports, handed on by the window's thread once the work is back.
struct TLogMessage {
    uint8_t Level;
    std::string Text;
    TVORNamedObject* Object;
};
using TLogMessages = std::vector<TLogMessage>;

// While a worker reads the project into itself, the project's events touch no widget: its progress
// goes to the work's busy box, its messages wait for the window's thread.
std::shared_ptr<TLogMessages> RouteEventsToWorker(TFWProject& project, TBackgroundWork& work) {
    auto messages = std::make_shared<TLogMessages>();
    auto mutex = std::make_shared<std::mutex>();
    project.OnObjectProgress = [&work](TVORBaseProject*, const std::string& name) { work.SetProgress(name); };
    project.OnLog = [messages, mutex](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
        std::lock_guard<std::mutex> lock(*mutex);
        messages->push_back({level, text, obj});
    };
    return messages;
}

// Once the work is back: the events go to the window again, and the messages kept meanwhile are
// shown. (They keep only their text: a refresh may have freed their objects.)
void RouteEventsToWindow(TFormFWProject& form, TFWProject& project, const TLogMessages& messages) {
    project.OnObjectProgress = [&form](TVORBaseProject*, const std::string& name) {
        ShowProgress(form.ProgressPrefix + QStr(name));
    };
    project.OnLog = [&form](TFWProject* p, uint8_t level, const std::string& text, TVORNamedObject* obj) {
        form.ProjectLogHandler(p, level, text, obj);
    };
    for (const TLogMessage& m : messages)
        form.ProjectLogHandler(&project, m.Level, m.Text, nullptr);
}

} // namespace

QColor PreviewCellColour(const TVORExDBGrid& grid, const QString& highlighted, int column) {
    TDataGridModel* model = grid.DataModel();
    if (!highlighted.isEmpty() && column >= 0 && column < model->columnCount() &&
        QStr(model->FieldName(column)).compare(highlighted, Qt::CaseInsensitive) == 0)
        return kPreviewHighlight;
    return Qt::white;
}

// --- construction --------------------------------------------------------------------------------

TFormFWProject::TFormFWProject(QWidget* owner, TVORNamedObjectsList* namedGenerators)
    : TFormProject(owner), ui_(std::make_unique<Ui::FormFWProject>()), namedGenerators_(namedGenerators),
      work_(new TBackgroundWork(this)) {
    setObjectName(QStringLiteral("FormFWProject"));
    Dialogs.SelectDatabaseToPopulate = &fw::SelectDatabaseToPopulate;
    Dialogs.SelectProjectTables = &fw::SelectProjectTables;
    Dialogs.SelectViewColumn = &fw::SelectViewColumn;
    Dialogs.SelectQueryColumn = &fw::SelectQueryColumn;
    content_ = new QWidget(pMain());
    ui_->setupUi(content_);
    auto* mainLayout = new QVBoxLayout(pMain());
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(content_);
    setWindowTitle(QString());
    FileFilter = QStringLiteral("Vorlent Fillwright Project (*.fwp)|*.fwp|All files (*.*)|*.*");
    DefaultExt = QStringLiteral("fwp");
    Construct();
    preview_ = std::make_unique<TFWWindowPreview>(*GetProject());
    GetProject()->NamedGenerators = namedGenerators_;
    GetProject()->OnLog = [this](TFWProject* p, uint8_t level, const std::string& text,
                                 TVORNamedObject* obj) { ProjectLogHandler(p, level, text, obj); };
    Grid()->GridModel()->SetProject(GetProject());

    // The look of the bands.
    StyleHeader(ui_->pTreeHeader, ui_->lTreeHeader);
    StyleHeader(ui_->pSettingsHeader, ui_->lSettingsHeader);
    StyleHeader(ui_->pPreviewHeader, ui_->lPreviewHeader);
    // The captions of the tree and the settings take the free width of their bands, and a second
    // line in a narrow pane.
    ui_->lTreeHeader->setWordWrap(true);
    ui_->lSettingsHeader->setWordWrap(true);
    ui_->layoutTreeHeader->setColumnStretch(0, 1);
    ui_->layoutSettingsHeader->setStretchFactor(ui_->lSettingsHeader, 1);
    // (a band as tall as its caption's lines: see eventFilter)
    ui_->pTreeHeader->installEventFilter(this);
    ui_->pSettingsHeader->installEventFilter(this);
    QPalette link = ui_->lDatabase->palette();
    link.setColor(QPalette::WindowText, kLinkColour);
    ui_->lDatabase->setPalette(link);
    ui_->imgDatabase->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    ui_->lDatabase->installEventFilter(this);
    SetBackground(ui_->pPreviewError, Qt::white);
    ui_->pRelatedTables->hide();
    ui_->pRelatedTables->installEventFilter(this);

    // Navigation: "<" and ">" and their shortcuts.
    abPrevious_ = new QAction(QStringLiteral("Previous"), this);
    abPrevious_->setObjectName(QStringLiteral("abPrevious"));
    abPrevious_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    abPrevious_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    abNext_ = new QAction(QStringLiteral("Next"), this);
    abNext_->setObjectName(QStringLiteral("abNext"));
    abNext_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    abNext_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(abPrevious_);
    addAction(abNext_);
    connect(abPrevious_, &QAction::triggered, this, [this] { ui_->sbPrevious->click(); });
    connect(abNext_, &QAction::triggered, this, [this] { ui_->sbNext->click(); });
    connect(ui_->sbPrevious, &QToolButton::clicked, this, Guard([this] { SelectPrevious(); }));
    connect(ui_->sbNext, &QToolButton::clicked, this, Guard([this] { SelectNext(); }));
    connect(ui_->Button1, &QPushButton::clicked, this, Guard([this] { CollapseAll(); }));
    connect(ui_->Button2, &QPushButton::clicked, this, Guard([this] { ExpandAll(); }));
    connect(ui_->SpeedButton1, &QPushButton::clicked, this,
            Guard([this] { ShowPreview(SelectedObject(), true); }));
    connect(Grid(), &TFWGrid::focusChanged, this,
            Guard([this](const TFWGridKey& key) { SelectionChanged(key); }));
    ui_->tvRelatedTables->setItemDelegate(new TItemDelegate(ui_->tvRelatedTables));
    connect(ui_->tvRelatedTables, &QTreeWidget::itemClicked, this,
            Guard([this](QTreeWidgetItem* item, int) { RelatedTableClicked(item); }));

    BuildPanes();

    // The settings scroll when the pane is shorter than they are; the pane stays as wide as they
    // need.
    auto* settingsScroll = new TVerticalScrollArea(ui_->pSettings);
    settingsScroll->setObjectName(QStringLiteral("SettingsScroll"));
    delete ui_->layoutSettings->replaceWidget(ui_->pSettingsContainer, settingsScroll);
    settingsScroll->SetContent(ui_->pSettingsContainer);

    // The preview grid: titles and column widths only, no border, read-only.
    previewGrid_ = new TVORExDBGrid(ui_->pPreviewBody);
    previewGrid_->setObjectName(QStringLiteral("PreviewGrid"));
    previewGrid_->setFrameShape(QFrame::NoFrame);
    previewGrid_->SetReadOnly(true);
    previewGrid_->setShowGrid(false);
    previewGrid_->verticalHeader()->hide();
    previewGrid_->setItemDelegate(new TPreviewDelegate(previewGrid_, &highlighted_));
    UseBlobViewer(previewGrid_);
    QPalette titles = previewGrid_->horizontalHeader()->palette();
    titles.setColor(QPalette::Button, kPreviewTitle);
    titles.setColor(QPalette::ButtonText, Qt::black);
    previewGrid_->horizontalHeader()->setPalette(titles);
    ui_->layoutPreviewBody->insertWidget(0, previewGrid_, 1);
    previewGrid_->hide();
    ui_->pPreviewError->hide();
    // In a small window the preview gives way to the tree, down to its caption band.
    previewGrid_->setMinimumHeight(1);
    ui_->pPreviewError->setMinimumHeight(1);

    ui_->splitterSettings->setStretchFactor(0, 1);
    ui_->splitterSettings->setStretchFactor(1, 0);
    ui_->splitterSettings->setSizes({488, 388});
    ui_->splitterPreview->setStretchFactor(0, 1);
    ui_->splitterPreview->setStretchFactor(1, 0);
    ui_->splitterPreview->setSizes({430, kPreviewBandHeight});
    FitPreviewBand();
    connect(ui_->splitterPreview, &QSplitter::splitterMoved, this, [this] { previewBandDragged_ = true; });
    ui_->splitterPreview->installEventFilter(this);

    SelectionChanged(TFWGridKey());
}

TFormFWProject::~TFormFWProject() {
    // A refresh or preview still running ends before the project goes; its end is not shown.
    work_->Abandon();
    RunGuarded([this] {
        // The run's temporary files of this window.
        const std::string prefix = BlobTempFilePrefix(GetTempFolder(), GetProject()->WindowNumber);
        const std::string folder = ExtractFilePath(prefix), start = ExtractFileName(prefix);
        for (const DirEntry& e : ListDirectory(folder))
            if (!e.isDirectory && e.name.compare(0, start.size(), start) == 0) DeleteFile(folder + e.name);
        ClearPreview();
        ClearTree();
    });
    if (TFWProject* project = GetProject()) project->OnLog = nullptr;
}

std::unique_ptr<TVORBaseProject> TFormFWProject::CreateProject() {
    return std::make_unique<TFWProject>();
}

TFWProject* TFormFWProject::GetProject() const {
    return static_cast<TFWProject*>(Project.get());
}

void TFormFWProject::BuildPanes() {
    TPropertiesEditor* table = TablePane();
    table->Adding = true;
    table->AddItem(1, 1, QString(), pkSpin, "ep_RowsToGenerate", QStringLiteral("Rows to generate"));
    table->AddItem(1, 3, QStringLiteral("Yes,No"), pkList, "ep_emptytable", QStringLiteral("Empty table"));
    table->Adding = false;

    TPropertiesEditor* c = ColumnPane();
    c->Adding = true;
    struct TRow {
        int Row;
        int Kind;
        const char* Name;
        const char* Caption;
        const char* Items;
    };
    static const TRow rows[] = {
        {1, pkList, "fillmethodex", "Fill type", ""},
        {2, pkEdit, "basedon", "Based on", ""},
        {3, pkSpin, "intrangefrom", "Value between", ""},
        {3, pkSpin, "intrangeto", "", ""},
        {4, pkDate, "daterangefrom", "Date between", ""},
        {4, pkDate, "daterangeto", "", ""},
        {5, pkEdit, "floatrangefrom", "Value between", ""},
        {5, pkEdit, "floatrangeto", "", ""},
        {6, pkEdit, "formula", "Formula", ""},
        {8, pkComboBox, "expression", "Expression", ""},
        {10, pkList, "dbtable", "Database table", ""},
        {11, pkList, "dbview", "Database view", ""},
        {12, pkMemo, "dbquery", "Custom query", ""},
        {14, pkList, "dbtablecolumn", "Table column", ""},
        {15, pkButtonEdit, "dbviewcolumn", "View column", ""},
        {16, pkButtonEdit, "dbquerycolumn", "Query column", ""},
        {17, pkMemo, "picklistitems", "Items", ""},
        {18, pkSpin, "IntSeed", "Seed", ""},
        {19, pkSpin, "IntIncrementBy", "Increment by", ""},
        {20, pkEdit, "FloatSeed", "Seed", ""},
        {21, pkEdit, "FloatIncrementBy", "Increment by", ""},
        {22, pkList, "parentcolumn", "Parent column", ""},
        {24, pkFolder, "fwrandomfile", "Random file", ""},
        {25, pkDateTime, "datetimesequenceseed", "Start date", ""},
        {26, pkSpin, "datetimesequenceinterval", "Interval", ""},
        {26, pkList, "datetimesequenceintervaltype", "Type",
         "Year(s),Month(s),Week(s),Day(s),Hour(s),Minute(s),Second(s)"},
        {30, pkList, "externalfile", "External file", ""},
        {31, pkList, "externalfilefield", "External file field", ""},
        {40, pkList, "ListSelectMode", "Select mode", "Random,Sequential"},
        {50, pkBlank, "", "", ""},
        {51, pkSpin, "UseSameValueFrom", "Repeat value for (x) rows", ""},
        {51, pkSpin, "UseSameValueTo", "", ""},
        {52, pkSpin, "NullFillFactor", "NULL fill factor (%)", ""},
        {54, pkList, "UniqueValuesOnly", "Generate unique values", "Yes,No"},
        {90, pkMemo, "fwnotes", "Notes", ""},
    };
    for (const TRow& r : rows)
        c->AddItem(1, r.Row, QString::fromLatin1(r.Items), r.Kind, r.Name, QString::fromLatin1(r.Caption));
    for (const char* name : {"UseSameValueFrom", "UseSameValueTo"})
        if (auto* spin = qobject_cast<QSpinBox*>(c->GetItemControl(name)))
            spin->setRange(1, std::numeric_limits<int32_t>::max());
    c->Adding = false;
    // The lists take the width of the pane, not that of their longest entry.
    for (TPropertiesEditor* pane : {table, c})
        for (QComboBox* combo : pane->findChildren<QComboBox*>()) {
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(8);
        }
    FillExpressionList();

    for (TPropertiesEditor* pane : {table, c}) {
        pane->hide();
        pane->OnLayout = [](TPropertiesEditor* p) {
            // The pane is as tall as its rows; the related tables take what is left.
            p->setFixedHeight(std::max(p->ContentHeight(), 1));
        };
    }
    table->OnAfterChange = [this](TPropertiesEditor*, TVORNamedObject*, const std::string&,
                                  const std::string&) { PaneChanged(); };
    c->OnAfterChange = [this](TPropertiesEditor*, TVORNamedObject*, const std::string&,
                              const std::string& name) {
        ColumnPropertyChanged(name);
        PaneChanged();
    };
    c->OnButtonClick = [this](TPropertiesEditor*, const std::string& name, TVORNamedObject*, const QString&) {
        PickQueryColumn(name);
    };
}

// --- controls ------------------------------------------------------------------------------------

TFWGrid* TFormFWProject::Grid() const {
    return ui_->Grid;
}
TPropertiesEditor* TFormFWProject::TablePane() const {
    return ui_->TablePane;
}
TPropertiesEditor* TFormFWProject::ColumnPane() const {
    return ui_->ColumnPane;
}
QTreeWidget* TFormFWProject::RelatedTables() const {
    return ui_->tvRelatedTables;
}
QWidget* TFormFWProject::RelatedTablesPanel() const {
    return ui_->pRelatedTables;
}
QLabel* TFormFWProject::lDatabase() const {
    return ui_->lDatabase;
}
QLabel* TFormFWProject::SettingsHeader() const {
    return ui_->lSettingsHeader;
}
QLabel* TFormFWProject::PreviewErrorPanel() const {
    return ui_->pPreviewError;
}
QCheckBox* TFormFWProject::AutoPreview() const {
    return ui_->chAutoPreview;
}
QPushButton* TFormFWProject::RegeneratePreviewButton() const {
    return ui_->SpeedButton1;
}
QToolButton* TFormFWProject::sbNext() const {
    return ui_->sbNext;
}
QToolButton* TFormFWProject::sbPrevious() const {
    return ui_->sbPrevious;
}
TVORExDBGrid* TFormFWProject::PreviewGrid() const {
    return previewGrid_;
}

QComboBox* TFormFWProject::ColumnPaneList(const std::string& property) const {
    return qobject_cast<QComboBox*>(ColumnPane()->GetItemControl(property));
}

QString TFormFWProject::LoadingText() {
    return QString::fromLatin1(kLoadingPrefix) +
           QStringLiteral("For large databases this may take a while. Please wait...");
}

// --- hooks ---------------------------------------------------------------------------------------

void TFormFWProject::UpdateCaption() {
    TFormProject::UpdateCaption();
    ui_->lDatabase->setText(QStr(GetProject()->GetConnectionDescription()));
}

void TFormFWProject::MessageDblClick() {
    const QList<int> path = MessageObjectPath(lbMessages()->currentRow());
    if (path.isEmpty()) return;
    // A table's message names the table; a column's its table and itself.
    TFWGridKey key{path[0], path.size() > 1 ? path[1] : -1};
    Grid()->SelectKey(key);
}

void TFormFWProject::OpenProject(const QString& fileName, TOpened done) {
    WaitForWork();
    // The objects of the tree and panes are freed by loading: let go of them first.
    ClearPreview();
    ClearTree();
    GetProject()->NamedGenerators = namedGenerators_;
    FillValueFileList();
    if (fileName.isEmpty()) {
        FinishOpening(ShowProject(), done);
        return;
    }
    LoadProject(AnsiStr(fileName), [this, done](std::exception_ptr failure) {
        // A file that was not read whole leaves the window empty: its opener closes it.
        if (!failure) failure = ShowProject();
        FinishOpening(failure, done);
    });
}

std::exception_ptr TFormFWProject::ShowProject() {
    try {
        // A file that did not match its own keys is told once; the project itself is not modified by it.
        if (!GetProject()->LoadAdjustments.empty()) {
            QStringList adjusted;
            for (const std::string& name : GetProject()->LoadAdjustments)
                adjusted << QStr(name);
            AddProjectMessage(mlInfo, nullptr,
                              QStringLiteral("The project file did not match the keys of its tables; loading brought "
                                             "%1 in line with them. Saving the project keeps this.")
                                  .arg(adjusted.join(QStringLiteral(", "))));
            ShowMessagesPanel();
        }
        ReloadTree();
        ExpandAll();
        SelectFirstRow();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void TFormFWProject::LoadProject(const std::string& fileName, TOpened done) {
    TFWProject* project = GetProject();
    const auto messages = RouteEventsToWorker(*project, *work_);
    // (the worker sets the file name: its event is handed on once the work is back)
    auto fileNameChange = std::make_shared<TVORBaseProject::TNotifyEvent>(std::move(project->OnFileNameChange));
    project->OnFileNameChange = nullptr;
    const std::string previousName = project->FileName;
    auto cancelled = std::make_shared<bool>(false);
    work_->BusyText = QStringLiteral("Opening project...");
    work_->ProgressPrefix.clear();
    work_->BusyDelayMs = 0;
    work_->OnCancel = [this, cancelled] {
        // Reading cannot stop halfway: the file is read to its end, and the window is not filled.
        *cancelled = true;
        work_->OnCancel = nullptr;
        ShowProgress(work_->BusyText);
    };
    // Paint, timers and the busy box's Cancel go on meanwhile; the other windows take no input, so
    // nothing touches the project until the work is back.
    work_->Start([project, fileName] { project->LoadFromFile(fileName); },
                 [this, project, messages, fileNameChange, previousName, cancelled,
                  done = std::move(done)](std::exception_ptr failure) {
                     project->OnFileNameChange = std::move(*fileNameChange);
                     RouteEventsToWindow(*this, *project, *messages);
                     if (project->FileName != previousName && project->OnFileNameChange)
                         RunGuarded([&] { project->OnFileNameChange(project); });
                     RunGuarded([this] { UpdateCaption(); });
                     if (!failure && *cancelled) failure = std::make_exception_ptr(EOpeningCancelled());
                     done(failure);
                 });
}

bool TFormFWProject::NewProject() {
    TFormProject::NewProject();
    content_->hide();
    bool asked = false;
    try {
        GetProject()->NamedGenerators = namedGenerators_;
        FillValueFileList();
        ShowInfo(QString::fromLatin1(kNewProjectInfo));
        asked = Dialogs.SelectDatabaseToPopulate && Dialogs.SelectDatabaseToPopulate(*GetProject()->DBParams);
    } catch (...) {
        content_->show();
        UpdateCaption();
        throw;
    }
    if (!asked) {
        content_->show();
        UpdateCaption();
        return false;
    }
    newProjectRunning_ = true;
    RefreshTables([this](bool ok) {
        if (!ok) {
            EndNewProject(false);
            return;
        }
        FinishNewProject();
    });
    return true;
}

void TFormFWProject::FinishNewProject() {
    bool created = false;
    RunGuarded([&] {
        if (!SelectTables(true)) return;
        ReloadTree();
        SelectFirstRow();
        content_->show();
        UpdateCaption();
        ShowInfo(QString::fromLatin1(kNewProjectDone));
        created = true;
    });
    EndNewProject(created);
}

void TFormFWProject::EndNewProject(bool created) {
    content_->show();
    UpdateCaption();
    newProjectRunning_ = false;
    emit newProjectFinished(created);
    if (!created) {
        // A cancelled or failed new project leaves nothing to save, and no frame.
        SkipCloseQuery = true;
        CloseWindow();
        return;
    }
    // the new project comes to the front, whichever window had it before the dialogs
    Activate();
}

// --- structure -----------------------------------------------------------------------------------

void TFormFWProject::RefreshTables(std::function<void(bool ok)> done) {
    WaitForWork();
    ClearPreview();
    ClearTree();
    TFWProject* project = GetProject();
    const auto messages = RouteEventsToWorker(*project, *work_);
    work_->BusyText = LoadingText();
    work_->ProgressPrefix = QString::fromLatin1(kLoadingPrefix);
    work_->BusyDelayMs = 0;
    work_->Start([project] { project->RefreshFromDatabase(); },
                 [this, project, messages, done = std::move(done)](std::exception_ptr failure) {
                     RouteEventsToWindow(*this, *project, *messages);
                     RunGuarded([this] { ReloadTree(); });
                     if (failure) RunGuarded([&] { std::rethrow_exception(failure); });
                     if (done) done(!failure);
                 });
}

bool TFormFWProject::SelectTables(bool newProject) {
    WaitForWork();
    TFWProject* project = GetProject();
    TVORNamedObjectsList all, visible;
    project->DataDictionary->GetEntities(all);
    project->GetVisibleTables(visible);
    const std::unordered_set<const TVORNamedObject*> shown(visible.begin(), visible.end());
    TStringList allNames, checked;
    for (TVORNamedObject* table : all) {
        allNames.Add(NonQuotedQualifiedNameOf(table));
        if (newProject || shown.count(table)) checked.Add(NonQuotedQualifiedNameOf(table));
    }
    if (!Dialogs.SelectProjectTables || !Dialogs.SelectProjectTables(allNames, checked)) return false;
    std::set<std::string> ticked;
    for (const std::string& name : checked)
        ticked.insert(AnsiUpperCase(name));
    TVORNamedObjectsList added, removed;
    for (TVORNamedObject* table : all) {
        const bool selected = ticked.count(AnsiUpperCase(NonQuotedQualifiedNameOf(table))) > 0;
        const bool wasVisible = shown.count(table) > 0;
        if (selected && (newProject || !wasVisible)) added.Add(table);
        if (!selected && wasVisible) removed.Add(table);
    }
    if (added.Count() > 0) project->IncludeTables(added);
    if (removed.Count() > 0) project->ExcludeTables(removed);
    // (before the tree, whose selection starts a preview that reads them on the worker)
    if (newProject) project->SetRowsToGenerate(nullptr, kNewProjectRows, kNewProjectMostRows);
    if (newProject || added.Count() > 0 || removed.Count() > 0) ReloadTree();
    return true;
}

void TFormFWProject::CommitOpenEdit() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    for (TPropertiesEditor* pane : {TablePane(), ColumnPane()}) {
        if (!pane->isAncestorOf(focus)) continue;
        for (const auto& item : pane->Items())
            if (item->Control && (item->Control == focus || item->Control->isAncestorOf(focus)))
                RunGuarded([&] { pane->CommitValue(item->Control); });
    }
}

void TFormFWProject::ClosePanes() {
    // An edit still open in a pane goes to its object before the object is let go of.
    CommitOpenEdit();
    QWidget* focus = QApplication::focusWidget();
    for (TPropertiesEditor* pane : {TablePane(), ColumnPane()}) {
        // Leaving the control stores it once more, into the same object.
        if (focus && pane->isAncestorOf(focus)) Grid()->setFocus();
        pane->SetObject(nullptr);
        pane->LayoutItems();
        pane->hide();
    }
}

void TFormFWProject::ClearTree() {
    // the objects behind the tree are about to change: no worker reads them any longer
    WaitForWork();
    ClosePanes();
    ui_->tvRelatedTables->clear();
    ui_->pRelatedTables->hide();
    Grid()->GridModel()->Clear();
    ui_->lSettingsHeader->setText(QStringLiteral("Tables and columns"));
}

void TFormFWProject::ReloadTree() {
    WaitForWork();
    ClearPreview();
    ClearTree();
    SelectionChanged(TFWGridKey());
    TFWProject* project = GetProject();
    TVORDatabaseObjectsList tables;
    project->GetVisibleTables(tables);
    std::vector<TVORNamedObject*> sorted(tables.begin(), tables.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](TVORNamedObject* a, TVORNamedObject* b) {
        return AnsiCompareText(NonQuotedQualifiedNameOf(a), NonQuotedQualifiedNameOf(b)) < 0;
    });
    tables.Clear();
    for (TVORNamedObject* t : sorted)
        tables.Add(t);
    SetListItems("dbtable", TableNameItems(*project->DataDictionary));
    SetListItems("dbview", ViewNameItems(*project->DataDictionary));
    Grid()->GridModel()->Rebuild(tables);
    Grid()->expandAll();
    if (Grid()->GridModel()->TableCount() > 0) Grid()->SelectKey(Grid()->GridModel()->Keys().front());
}

void TFormFWProject::RememberSelection() {
    remembered_ = TTreeSelection();
    TVORNamedObject* object = SelectedObject();
    if (auto* table = dynamic_cast<TVOREntity*>(object)) {
        remembered_.TableID = table->ID;
        remembered_.TableName = table->GetNonQuotedQualifiedName();
    } else if (auto* generator = dynamic_cast<TFWAttributeGenerator*>(object)) {
        if (TVORAttribute* column = generator->Column; column && column->GetTable()) {
            remembered_.TableID = column->GetTable()->ID;
            remembered_.ColumnID = column->ID;
            remembered_.TableName = column->GetTable()->GetNonQuotedQualifiedName();
            remembered_.ColumnName = column->GetName();
        }
    }
}

void TFormFWProject::RestoreSelection() {
    if (!remembered_.IsSet()) return;
    // By name: a refresh from the database numbers the tables anew.
    auto* table = dynamic_cast<TVOREntity*>(GetProject()->DataDictionary->FindEntity(remembered_.TableName));
    if (!table) return;
    TFWGridKey key{table->ID, -1};
    if (remembered_.ColumnID >= 0) {
        TVORNamedObject* column = table->Attributes.FindByName(remembered_.ColumnName);
        if (!column) return;
        key.ColumnID = column->ID;
    }
    Grid()->SelectKey(key);
}

// --- commands ------------------------------------------------------------------------------------

namespace {

// Hides the busy box however the work ends.
struct TBusyBox {
    explicit TBusyBox(const QString& text) { ShowProgress(text); }
    ~TBusyBox() { HideProgress(); }
    TBusyBox(const TBusyBox&) = delete;
    TBusyBox& operator=(const TBusyBox&) = delete;
};

QStringList QualifiedNames(const TVORNamedObjectsList& tables) {
    QStringList names;
    for (TVORNamedObject* table : tables)
        names << QStr(NonQuotedQualifiedNameOf(table));
    return names;
}

} // namespace

bool TFormFWProject::CheckSettings(int mode) {
    WaitForWork();
    CommitOpenEdit();
    TFWProject* project = GetProject();
    bool valid = true;
    {
        TBusyBox busy(QStringLiteral("Checking settings..."));
        // A preview that started meanwhile (an edit stored as the busy box took the focus) validates
        // on the worker: it ends first, so that only this check reports into the messages.
        WaitForWork();
        lbMessages()->clear();
        TFWProject::TLogEvent saved = project->OnLog;
        project->OnLog = [this](TFWProject* p, uint8_t level, const std::string& text, TVORNamedObject* obj) {
            ProjectLogHandler(p, level, text, obj);
        };
        struct TRestoreLog {
            TFWProject* project;
            TFWProject::TLogEvent saved;
            ~TRestoreLog() { project->OnLog = std::move(saved); }
        } restore{project, std::move(saved)};
        valid = project->ValidateProject(mode);
    }
    // Warnings and hints stay listed; only errors stop a run.
    if (lbMessages()->count() > 0) ShowMessagesPanel();
    return valid;
}

void TFormFWProject::EditTablesToEmpty() {
    WaitForWork();
    CommitOpenEdit();
    TFWProject* project = GetProject();
    TVORNamedObjectsList tables;
    project->GetVisibleTables(tables);
    const QStringList all = QualifiedNames(tables);
    QStringList ticked;
    for (int i = 0; i < tables.Count(); ++i)
        if (TFWProject::IsEmptied(static_cast<TVOREntity*>(tables[i]))) ticked << all[i];
    TFormSelectAndFilterObjects form(this, &ticked, all,
                                     QStringLiteral("Check/uncheck tables that must be emptied before data will be inserted."),
                                     QStringLiteral("Empty tables"));
    if (form.exec() != mrOk) return;
    // Only the names the filter showed at the end were there to tick or untick.
    const QStringList shown = form.lbObjects()->Lists().Shown();
    ClearTree();
    for (int i = 0; i < tables.Count(); ++i)
        if (shown.contains(all[i])) TFWProject::SetEmptied(static_cast<TVOREntity*>(tables[i]), ticked.contains(all[i]));
    ReloadTree();
}

void TFormFWProject::ChangeProcessingOrder() {
    WaitForWork();
    CommitOpenEdit();
    TFWProject* project = GetProject();
    TVORNamedObjectsList tables;
    project->GetVisibleTablesInProcessingOrder(tables);
    QStringList names = QualifiedNames(tables);
    auto logicalOrder = [project] {
        TVORNamedObjectsList sorted;
        project->GetVisibleTablesSorted(sorted);
        return QualifiedNames(sorted);
    };
    const bool ok = OrderItems(
        QStringLiteral("Change processing order of tables"),
        QStringLiteral("Here you can change the order in which the tables will be processed when generating data.") +
            QStringLiteral(" The default order, is the logical order that Vorlent Fillwright determines based on the "
                           "relationships between the tables."),
        [logicalOrder](TVOROrderBox* box) { box->SetItems(logicalOrder()); }, names,
        QStringLiteral("Logical order"));
    if (!ok) return;
    TStringList order;
    for (const QString& name : names)
        order.Add(AnsiStr(name));
    TStringList logical;
    for (const QString& name : logicalOrder())
        logical.Add(AnsiStr(name));
    if (SameStringLists(order, logical))
        project->CustomProcessingOrder.Clear();
    else
        project->CustomProcessingOrder = order;
    ReloadTree();
}

void TFormFWProject::AssociateNamedGenerators() {
    WaitForWork();
    CommitOpenEdit();
    TFWProject* project = GetProject();
    TVORNamedObjectsList proposals;
    struct TFreeProposals {
        TVORNamedObjectsList& list;
        ~TFreeProposals() { list.FreeAllObjects(); }
    } freeProposals{proposals};
    {
        TBusyBox busy(QStringLiteral("Collecting potential named generator associations. Please wait..."));
        CollectNamedGeneratorAssociations(proposals, *project);
    }
    if (proposals.Count() == 0) {
        ShowInfo(QStringLiteral("No potential named generator associations or dissociations found."));
        return;
    }
    RememberSelection();
    bool accepted = false;
    {
        TFormAssociateNamedGenerators form(MainForm(), &proposals);
        accepted = form.exec() == mrOk;
        if (accepted) form.hide();
    }
    // The panes let go of the generators before they change; the tree is rebuilt either way.
    ClearTree();
    int changed = 0;
    if (accepted) {
        QCoreApplication::processEvents();
        try {
            changed = ApplyNamedGeneratorAssociations(proposals, *project);
        } catch (...) {
            ReloadTree();
            RestoreSelection();
            throw;
        }
    }
    ReloadTree();
    RestoreSelection();
    if (accepted) ShowInfo(QStringLiteral("%1 generators changed.").arg(changed));
}

void TFormFWProject::Generate(int mode) {
    if (!CheckSettings(mode)) {
        ShowInfo(QStringLiteral("Unable generate test data because errors where found in your settings. Please correct "
                                "those errors first."));
        return;
    }
    TFWProject* project = GetProject();
    if (!ShowGenerateTestData(project)) return;
    if (mode == 1) {
        QString question = QStringLiteral("Data will be generated and inserted into the following database: %1.")
                               .arg(QStr(project->GetConnectionDescription()));
        if (const int count = project->CountTablesToEmpty(); count > 0)
            question += QStringLiteral(" %1 tables will be emptied before being filled again.").arg(count);
        question += QStringLiteral(" Continue?");
        if (!AskYesNo(question)) return;
    } else {
        TVORSettingsList& settings = *project->Settings;
        bool singleFile = true;
        QString fileName = QStr(settings.GetValue("SQLFILE"));
        QString folder = QStr(settings.GetValue("SQLDIRECTORY"));
        if (!SelectSQLOutput(singleFile, fileName, folder, ProjectDatabaseLocation(*project))) return;
        settings.SetValue("SQLFILE", AnsiStr(fileName));
        settings.SetValue("SQLDIRECTORY", AnsiStr(folder));
        settings.SetValue("SQLGENERATEMULTIPLEFILES", BoolToDigit(!singleFile));
        if (singleFile) {
            if (fileName.trimmed().isEmpty()) throw std::runtime_error("Invalid file name.");
            if (!ConfirmOverwriteFile(fileName)) return;
            const std::string name = AnsiStr(fileName);
            if (FileExists(name) && !DeleteFile(name))
                throw std::runtime_error("Unable to delete file \"" + name + "\".");
        } else {
            if (folder.trimmed().isEmpty()) throw std::runtime_error("Invalid directory name.");
            if (!ConfirmCreateDirectory(folder)) return;
        }
    }
    ShowGenerateDataProgress(mode, project);
}

// --- selection -----------------------------------------------------------------------------------

TVORNamedObject* TFormFWProject::SelectedObject() const {
    return Grid()->GetSelectedObject();
}

bool TFormFWProject::SelectObject(const TVORNamedObject* object) {
    return Grid()->SelectObject(object);
}

void TFormFWProject::SelectFirstRow() {
    const std::vector<TFWGridKey> keys = Grid()->GridModel()->Keys();
    if (!keys.empty() && !Grid()->FocusedKey().IsValid()) Grid()->SelectKey(keys.front());
    // The keyboard starts in the tree, on that row.
    Grid()->setFocus(Qt::OtherFocusReason);
}

void TFormFWProject::Navigate(int step) {
    const std::vector<TFWGridKey> keys = Grid()->GridModel()->Keys();
    if (keys.empty()) return;
    const TFWGridKey now = Grid()->FocusedKey();
    auto it = std::find(keys.begin(), keys.end(), now);
    if (it == keys.end()) {
        Grid()->SelectKey(step > 0 ? keys.front() : keys.back());
        return;
    }
    const long at = long(it - keys.begin()) + step;
    if (at >= 0 && at < long(keys.size())) Grid()->SelectKey(keys[size_t(at)]);
}

void TFormFWProject::SelectNext() {
    Navigate(1);
}

void TFormFWProject::SelectPrevious() {
    Navigate(-1);
}

void TFormFWProject::ExpandAll() {
    Grid()->expandAll();
}

void TFormFWProject::CollapseAll() {
    Grid()->collapseAll();
}

void TFormFWProject::SelectionChanged(const TFWGridKey& key) {
    TVORNamedObject* object = Grid()->GridModel()->ObjectOf(key);
    if (!object) {
        ClosePanes();
        ui_->pRelatedTables->hide();
        ui_->lSettingsHeader->setText(QStringLiteral("Tables and columns"));
        return;
    }
    if (auto* generator = dynamic_cast<TFWAttributeGenerator*>(object))
        ShowColumn(generator);
    else if (auto* table = dynamic_cast<TVOREntity*>(object))
        ShowTable(table);
    ShowPreview(object, false);
}

void TFormFWProject::ShowColumn(TFWAttributeGenerator* generator) {
    ClosePanes();
    ui_->pRelatedTables->hide();
    FillTableColumnList(generator);
    FillValueFileFieldList(generator);
    FillListSelectModes(generator);
    QStringList fillMethods = FillMethodItems(generator->Column, namedGenerators_);
    // A named generator the library lacks is still what the column follows, and shows as missing.
    if (generator->HasNamedGenerator() && generator->NamedGeneratorMissing)
        fillMethods << QStr(generator->GetPropertyValue("FillMethodEx"));
    SetListItems("fillmethodex", fillMethods);
    if (generator->Column && InFillTypes(GetAllowedFillTypes(generator->Column), fillParentField))
        SetListItems("parentcolumn", ParentColumnItems(generator->Column));
    ColumnPane()->SetObject(generator);
    ColumnPane()->show();
    ColumnPane()->LayoutItems();
    ui_->lSettingsHeader->setText(QStringLiteral("Settings for ") + QStr(generator->Column
                                                                             ? generator->Column->GetName()
                                                                             : generator->GetName()));
}

void TFormFWProject::ShowTable(TVOREntity* table) {
    ClosePanes();
    TablePane()->SetObject(table);
    TablePane()->show();
    TablePane()->LayoutItems();
    FillRelatedTables(table);
    ui_->pRelatedTables->show();
    ui_->lSettingsHeader->setText(QStringLiteral("Settings for ") +
                                  QStr(table->GetDMLNonQuotedQualifiedName()));
}

void TFormFWProject::FillRelatedTables(TVOREntity* table) {
    QTreeWidget* tree = ui_->tvRelatedTables;
    tree->clear();
    const TRelatedTableLines lines = RelatedTableLines(table, *GetProject()->DataDictionary);
    auto addRoot = [tree](const char* caption, const QStringList& children) {
        auto* root = new QTreeWidgetItem(tree, {QString::fromLatin1(caption)});
        root->setData(0, Qt::UserRole, true);
        for (const QString& line : children)
            new QTreeWidgetItem(root, {line});
    };
    addRoot(ParentTablesRoot, lines.Parents);
    addRoot(ChildTablesRoot, lines.Children);
    tree->expandAll();
}

void TFormFWProject::RelatedTableClicked(QTreeWidgetItem* item) {
    if (!item || item->data(0, Qt::UserRole).toBool()) return;
    const std::string name = AnsiStr(RelatedLineTableName(item->text(0)));
    auto* table = dynamic_cast<TVOREntity*>(GetProject()->DataDictionary->FindByQualifiedName(name));
    if (table) Grid()->SelectKey({table->ID, -1});
}

// --- the column pane's lists ---------------------------------------------------------------------

void TFormFWProject::SetListItems(const std::string& property, const QStringList& items) {
    QComboBox* combo = ColumnPaneList(property);
    if (!combo) return;
    const QString current = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    if (combo->isEditable())
        combo->setEditText(current);
    else
        combo->setCurrentIndex(combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TFormFWProject::FillTableColumnList(TFWAttributeGenerator* generator) {
    SetListItems("dbtablecolumn", TableColumnItems(generator, *GetProject()->DataDictionary));
}

void TFormFWProject::FillListSelectModes(TFWAttributeGenerator* generator) {
    SetListItems("ListSelectMode", ListSelectModeItems(generator->FillType));
}

void TFormFWProject::FillValueFileFieldList(TFWAttributeGenerator* generator) {
    QStringList items;
    const std::string file = Trim(generator->ExternalFile);
    if (generator->FillType == fillValueFromFile && !file.empty()) {
        TStringList fields;
        ListValueFileFields(IncludeTrailingPathDelimiter(DataDirectory) + file, fields);
        for (const std::string& f : fields)
            items << QStr(f);
    }
    SetListItems("externalfilefield", items);
}

void TFormFWProject::FillValueFileList() {
    TStringList files;
    if (!DataDirectory.empty()) ListValueFiles(IncludeTrailingPathDelimiter(DataDirectory), files);
    std::vector<std::string> names(files.begin(), files.end());
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
    QStringList items;
    for (const std::string& n : names)
        items << QStr(n);
    SetListItems("externalfile", items);
}

void TFormFWProject::FillExpressionList() {
    QComboBox* combo = ColumnPaneList("expression");
    if (!combo) return;
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& line : LoadPredefinedExpressions())
        combo->addItem(QStr(line));
}

void TFormFWProject::ColumnPropertyChanged(const std::string& property) {
    auto* generator = dynamic_cast<TFWAttributeGenerator*>(ColumnPane()->GetObject());
    if (!generator) return;
    if (SameText(property, "fillmethodex")) {
        FillListSelectModes(generator);
        // A mode the new fill type does not offer becomes the first one offered, so that the
        // pane shows what the generator holds.
        const QStringList modes = ListSelectModeItems(generator->FillType);
        if (!modes.contains(QStr(generator->GetPropertyValue("ListSelectMode"))))
            generator->SetPropertyValue("ListSelectMode", AnsiStr(modes.front()));
    }
    if (SameText(property, "dbtable")) FillTableColumnList(generator);
    if (SameText(property, "externalfile")) FillValueFileFieldList(generator);
}

void TFormFWProject::PaneChanged() {
    // The tree shows the fill type and the row count; the related tables the counts too.
    const TFWGridKey key = Grid()->FocusedKey();
    Grid()->GridModel()->RefreshRow(key);
    if (key.IsTable())
        if (auto* table = dynamic_cast<TVOREntity*>(SelectedObject())) FillRelatedTables(table);
    // With automatic previews the rows follow the settings at once, not only when the user moves on.
    if (AutoPreview()->isChecked()) ShowPreview(SelectedObject(), false);
}

void TFormFWProject::PickQueryColumn(const std::string& property) {
    TFWProject* project = GetProject();
    std::string source;
    const TProjectWindowDialogs::TColumnPicker* picker = nullptr;
    if (SameText(property, "dbviewcolumn")) {
        auto* view = qobject_cast<QComboBox*>(ColumnPane()->GetItemControl("dbview"));
        source = AnsiStr(view ? view->currentText().trimmed() : QString());
        if (source.empty()) throw std::runtime_error("No view selected.");
        picker = &Dialogs.SelectViewColumn;
    } else if (SameText(property, "dbquerycolumn")) {
        auto* query = qobject_cast<QPlainTextEdit*>(ColumnPane()->GetItemControl("dbquery"));
        source = AnsiStr(query ? query->toPlainText() : QString());
        if (source.empty()) throw std::runtime_error("No SQL query provided.");
        picker = &Dialogs.SelectQueryColumn;
    }
    auto* edit = qobject_cast<QLineEdit*>(ColumnPane()->GetItemControl(property));
    if (!edit || !picker || !*picker) return;
    const TVORDatabaseSettings* definition = project->GetDatabaseSettings();
    const std::string current = AnsiStr(edit->text());
    std::string column = current;
    (*picker)(source, project->DataDictionary->GetDBID(), definition ? definition->DriverName : std::string(),
              current, *project->DBParams, column);
    edit->setText(QStr(column));
    edit->setFocus();
    ColumnPane()->CommitValue(edit);
}

void TFormFWProject::DatabaseLabelClicked() {
    if (!Dialogs.SelectDatabaseToPopulate || !Dialogs.SelectDatabaseToPopulate(*GetProject()->DBParams))
        return;
    ShowInfo(QString::fromLatin1(kDatabaseEdited));
    RefreshTables([this](bool) { UpdateCaption(); });
}

// --- preview -------------------------------------------------------------------------------------

bool TFormFWProject::Busy() const {
    return work_->Running();
}

void TFormFWProject::WaitForWork() {
    // The end of a preview may start the one asked for meanwhile: that one is waited for too.
    while (work_->Running())
        work_->Wait();
}

QString TFormFWProject::ShownPreviewTable() const {
    return shownPreview_;
}

void TFormFWProject::ShowPreviewText(const QString& text) {
    previewGrid_->hide();
    ui_->pPreviewError->setText(text);
    ui_->pPreviewError->show();
}

void TFormFWProject::ShowPreview(TVORNamedObject* object, bool force) {
    if (work_->Running()) {
        // Made once the work is back, for the row selected then.
        previewPending_ = true;
        return;
    }
    TVOREntity* table = dynamic_cast<TVOREntity*>(object);
    QString column;
    if (auto* generator = dynamic_cast<TFWAttributeGenerator*>(object)) {
        table = generator->Column ? generator->Column->GetTable() : nullptr;
        if (generator->Column) column = QStr(generator->Column->GetName());
    }
    TFWPreviewRequest request;
    request.Force = force;
    request.AutoGenerate = AutoPreview()->isChecked();
    request.GridVisible = previewGrid_->isVisibleTo(this);
    request.ShownTable = AnsiStr(shownPreview_);
    const TFWPreviewStep step = preview_->Decide(table, request);
    switch (step) {
    case TFWPreviewStep::Nothing:
        return;
    case TFWPreviewStep::NoTable:
        ShowPreviewText(QString::fromLatin1(NoPreviewText));
        return;
    case TFWPreviewStep::Recolour:
        ColourPreviewColumns(column);
        return;
    default:
        break;
    }
    ui_->pPreviewError->hide();
    SavePreviewLayout();
    shownPreview_.clear();
    previewGrid_->DataModel()->Close();
    if (step == TFWPreviewStep::AutoOff) {
        ShowPreviewText(QString::fromLatin1(PreviewAutoOffMessage));
        return;
    }
    if (step == TFWPreviewStep::Open) {
        OpenPreview(table, column);
        return;
    }

    // Validate and make the rows on the worker; the first error of the validation is the one shown.
    TFWProject* project = GetProject();
    auto firstError = std::make_shared<std::string>();
    auto messages = std::make_shared<std::vector<TLogMessage>>();
    auto validating = std::make_shared<bool>(true);
    auto mutex = std::make_shared<std::mutex>();
    project->OnLog = [firstError, messages, validating,
                      mutex](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
        std::lock_guard<std::mutex> lock(*mutex);
        if (*validating) {
            if (level == mlError && firstError->empty())
                *firstError =
                    (dynamic_cast<TVORAttribute*>(obj) ? obj->GetDisplayName() + ": " : std::string()) + text;
        } else {
            messages->push_back({level, text, obj});
        }
    };
    TFWWindowPreview* preview = preview_.get();
    work_->BusyText = QStringLiteral("Generating preview data. Please wait...");
    work_->ProgressPrefix.clear();
    work_->BusyDelayMs = kPreviewBusyDelayMs;
    work_->Start(
        [project, preview, table, firstError, validating, mutex] {
            TVORNamedObjectsList one;
            one.Add(table);
            project->ValidateTables(one);
            {
                std::lock_guard<std::mutex> lock(*mutex);
                *validating = false;
                if (!firstError->empty()) throw std::runtime_error(*firstError);
            }
            if (!preview->Generate(table)) throw std::runtime_error(PreviewFailedText);
        },
        [this, project, messages, table, column](std::exception_ptr failure) {
            // Nothing frees a table while the work runs: every change of the tables waits for it.
            project->OnLog = [this](TFWProject* p, uint8_t level, const std::string& text,
                                    TVORNamedObject* obj) { ProjectLogHandler(p, level, text, obj); };
            for (const TLogMessage& m : *messages)
                ProjectLogHandler(project, m.Level, m.Text, m.Object);
            if (failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& e) {
                    PreviewFailed(table, QStr(e.what()));
                } catch (...) {
                    PreviewFailed(table, QStringLiteral("Unknown error"));
                }
            } else {
                OpenPreview(table, column);
            }
            if (previewPending_) {
                previewPending_ = false;
                RunGuarded([this] { ShowPreview(SelectedObject(), false); });
            }
        });
}

void TFormFWProject::OpenPreview(TVOREntity* table, const QString& column) {
    try {
        const std::string name = preview_->TableName(table);
        TDataGridModel* model = previewGrid_->DataModel();
        model->Open(preview_->Folder(), name);
        shownPreview_ = QStr(name);
        std::string layout;
        if (ReadFileBytes(preview_->LayoutFile(name), layout)) {
            previewGrid_->horizontalHeader()->restoreState(QByteArray(layout.data(), int(layout.size())));
        } else {
            const QFontMetrics fm(previewGrid_->font());
            // (The grid may still be hidden: its band has the width it will show in; a window
            // that has not shown yet has not laid its bands out, and they will span its width.)
            const int widest = std::max(200, isVisible() ? ui_->pPreviewBody->width() : width());
            for (int c = 0; c < model->columnCount(); ++c) {
                const auto* source =
                    dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(model->FieldName(c)));
                const int width = source ? GetPreviewColumnWidth(source,
                                                                 [&fm](const std::string& text) {
                                                                     return fm.horizontalAdvance(QStr(text));
                                                                 })
                                         : 100;
                // The title always shows whole, and so do the values shown unless they are wider
                // than the grid.
                const int values = static_cast<QAbstractItemView*>(previewGrid_)->sizeHintForColumn(c);
                previewGrid_->setColumnWidth(c, std::max({width, previewGrid_->horizontalHeader()->sectionSizeHint(c),
                                                          std::min(values, widest)}));
            }
        }
        ColourPreviewColumns(column);
        ui_->pPreviewError->hide();
        previewGrid_->show();
    } catch (const std::exception& e) {
        PreviewFailed(table, QStr(e.what()));
    }
}

void TFormFWProject::PreviewFailed(TVOREntity* table, const QString& message) {
    shownPreview_.clear();
    previewGrid_->DataModel()->Close();
    ShowPreviewText(QString::fromLatin1(PreviewErrorPrefix) + message);
    preview_->Forget(table);
}

void TFormFWProject::ColourPreviewColumns(const QString& column) {
    highlighted_ = column;
    previewGrid_->viewport()->update();
}

void TFormFWProject::SavePreviewLayout() {
    if (shownPreview_.isEmpty()) return;
    const QByteArray state = previewGrid_->horizontalHeader()->saveState();
    RunGuarded([&] {
        WriteFileAtomic(preview_->LayoutFile(AnsiStr(shownPreview_)),
                        std::string(state.constData(), size_t(state.size())));
    });
}

void TFormFWProject::ClearPreview() {
    WaitForWork();
    shownPreview_.clear();
    highlighted_.clear();
    previewGrid_->DataModel()->Close();
    previewGrid_->hide();
    // The settings and recorded values of this window's previews, and its files; other windows
    // keep theirs.
    preview_->Clear();
}

int TFormFWProject::PreviewBandHeight() const {
    QHeaderView* titles = previewGrid_->horizontalHeader();
    QStyleOptionHeader title;
    title.initFrom(titles);
    title.text = QStringLiteral("Xg");
    const int titleHeight = std::max(titles->sizeHint().height(),
                                     titles->style()->sizeFromContents(QStyle::CT_HeaderSection, &title, QSize(), titles).height());
    const int grid = 2 * previewGrid_->frameWidth() + titleHeight +
                     PreviewRows * previewGrid_->verticalHeader()->defaultSectionSize() +
                     previewGrid_->horizontalScrollBar()->sizeHint().height();
    const int band = std::max(ui_->pPreviewHeader->minimumHeight(), ui_->pPreviewHeader->minimumSizeHint().height());
    return std::max(kPreviewBandHeight, band + grid);
}

int TFormFWProject::TopHeightFor(int rows) const {
    TFWGrid* grid = Grid();
    const int tree = ui_->pTree->minimumSizeHint().height() - grid->minimumSizeHint().height() + grid->HeightForRows(rows);
    return std::max(tree, ui_->pSettings->minimumSizeHint().height());
}

int TFormFWProject::ContentLeastHeight() const {
    return TFormProject::ContentLeastHeight() + TopHeightFor(TFWGrid::LeastRows) -
           TopHeightFor(TFWGrid::SmallestRows);
}

void TFormFWProject::FitPreviewBand() {
    previewBandFitting_ = false;
    if (previewBandDragged_) return;
    QSplitter* splitter = ui_->splitterPreview;
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 0;
    const int wanted = PreviewBandHeight();
    if (total <= 0) {
        splitter->setSizes({430, wanted});
        return;
    }
    const int least = ui_->pPreview->minimumSizeHint().height();
    const int band = std::clamp(total - TopHeightFor(TFWGrid::LeastRows), least, std::max(least, wanted));
    if (sizes[1] != band) splitter->setSizes({total - band, band});
}

void TFormFWProject::FitPreviewBandLater() {
    if (previewBandFitting_ || previewBandDragged_) return;
    previewBandFitting_ = true;
    QMetaObject::invokeMethod(this, [this] { FitPreviewBand(); }, Qt::QueuedConnection);
}

void TFormFWProject::ArrangeTreeHeader() {
    QGridLayout* grid = ui_->layoutTreeHeader;
    const QMargins margins = grid->contentsMargins();
    const int spacing = std::max(0, grid->horizontalSpacing());
    const int buttonsWidth = ui_->Button2->sizeHint().width() + ui_->Button1->sizeHint().width() + 2 * spacing;
    const int buttonsHeight = std::max(ui_->Button2->sizeHint().height(), ui_->Button1->sizeHint().height());
    const int width = ui_->pTreeHeader->width() - margins.left() - margins.right();
    // The lower of the two: the caption wrapped beside the buttons, or on its own above them.
    const int beside = std::max(buttonsHeight, ui_->lTreeHeader->heightForWidth(std::max(1, width - buttonsWidth)));
    const int above = ui_->lTreeHeader->heightForWidth(std::max(1, width)) + std::max(0, grid->verticalSpacing()) +
                      buttonsHeight;
    const int row = above < beside ? 1 : 0;
    if (const int at = grid->indexOf(ui_->Button2); at >= 0) {
        int r = 0, c = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &r, &c, &rows, &columns);
        if (r == row) return;
    }
    for (QWidget* w : {static_cast<QWidget*>(ui_->lTreeHeader), static_cast<QWidget*>(ui_->Button2),
                       static_cast<QWidget*>(ui_->Button1)})
        grid->removeWidget(w);
    grid->addWidget(ui_->lTreeHeader, 0, 0, 1, row == 0 ? 1 : 3);
    grid->addWidget(ui_->Button2, row, 1);
    grid->addWidget(ui_->Button1, row, 2);
}

// --- events --------------------------------------------------------------------------------------

void TFormFWProject::changeEvent(QEvent* event) {
    TFormProject::changeEvent(event);
    // Rows in a larger font need a taller band.
    if (event->type() == QEvent::FontChange) FitPreviewBandLater();
}

bool TFormFWProject::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->lDatabase && event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && ui_->lDatabase->rect().contains(e->position().toPoint()))
            RunGuarded([this] { DatabaseLabelClicked(); });
    }
    // The label takes 40 percent of the related-tables panel, the tree the rest.
    // (Stretch factors in pixels, so that a narrower panel can still be had.)
    if (watched == ui_->pRelatedTables && event->type() == QEvent::Resize) {
        const int width = ui_->pRelatedTables->width(), label = RelatedTablesLabelWidth(width);
        ui_->layoutRelatedTables->setStretch(0, std::max(1, label));
        ui_->layoutRelatedTables->setStretch(1, std::max(1, width - label));
    }
    // A caption that takes a second line in a narrow pane makes its band taller, not the tree or
    // the settings below it shorter than they need.
    // (Before the window shows, its bands have no width of their own yet.)
    if ((watched == ui_->pTreeHeader || watched == ui_->pSettingsHeader) && event->type() == QEvent::Resize &&
        isVisible()) {
        auto* band = static_cast<QWidget*>(watched);
        if (band == ui_->pTreeHeader) ArrangeTreeHeader();
        QLayout* layout = band->layout();
        const int height = layout->hasHeightForWidth() ? layout->heightForWidth(band->width()) : 0;
        band->setMinimumHeight(std::max({kHeaderHeight, layout->minimumSize().height(), height}));
        // (the tree's rows start lower)
        FitPreviewBandLater();
    }
    if (watched == ui_->splitterPreview && event->type() == QEvent::Resize) FitPreviewBandLater();
    return TFormProject::eventFilter(watched, event);
}

} // namespace fw
