#include "gui/framework/frmProject.h"

#include "ui_frmProject.h"

#include "core/model/zNamedObject.h"
#include "db/zLogger.h"
#include "generator/zBaseProject.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace fw {

namespace {

// Lets paint and timer events run while the busy box shows; input stays with the busy box, so
// nothing can close the window or touch its document meanwhile.
void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The content panel keeps at least this much when the splitter is dragged up.
constexpr int MinContentHeight = 30;

} // namespace

QString ProjectCaption(const std::string& fileName) {
    return fileName.empty() ? QStringLiteral("Untitled") : QStr(fileName);
}

TProjectCloseQuestion ProjectCloseQuestion(bool skipCloseQuery, bool modified, bool isNew,
                                           const QString& fileName) {
    TProjectCloseQuestion q;
    if (skipCloseQuery || (!modified && !isNew)) return q;
    if (isNew) {
        q.Kind = TProjectCloseQuestion::YesNo;
        q.Text = QStringLiteral("This is a new project. Do you want to save this project?");
    } else {
        q.Kind = TProjectCloseQuestion::YesNoCancel;
        q.Text = QStringLiteral("Save changes to project \"%1\" ?").arg(fileName);
    }
    return q;
}

TProjectCloseAction ProjectCloseAction(int modalResult) {
    switch (modalResult) {
    case mrYes:
        return TProjectCloseAction::Save;
    case mrNo:
        return TProjectCloseAction::Close;
    default:
        return TProjectCloseAction::Stay;
    }
}

QString ProjectMessageLine(uint8_t kind, const TVORNamedObject* object, const QString& text) {
    const QString kindName =
        kind < std::size(LogLevelNames) ? QString::fromLatin1(LogLevelNames[kind]) : QString::number(kind);
    QString line = QLatin1Char('[') + kindName + QStringLiteral("]   ");
    if (object) line += QStringLiteral("   ") + QStr(object->GetDisplayName()) + QStringLiteral("   ");
    return line + QStringLiteral("  : ") + text;
}

QList<int> NamedObjectIdPath(const TVORNamedObject* object) {
    QList<int> path;
    for (const TObject* o = object; o;) {
        const auto* named = dynamic_cast<const TVORNamedObject*>(o);
        if (!named) break;
        path.prepend(named->ID);
        o = named->Owner;
    }
    return path;
}

int ToggledMessagesPanelHeight(int current, int collapsed) {
    return current == collapsed ? MessagesPanelExpandedHeight : collapsed;
}

// --- window -------------------------------------------------------------------------------------

TFormProject::TFormProject(QWidget* owner) : QWidget(owner), ui_(std::make_unique<Ui::FormProject>()) {
    ui_->setupUi(this);
    // The label's colour goes through its palette: a style sheet would keep it from following the
    // window's font.
    QPalette palette = ui_->lViewMessages->palette();
    palette.setColor(QPalette::WindowText, ToQColor(0xE54A07));
    ui_->lViewMessages->setPalette(palette);
    ApplyMainFormFont(this);
    connect(ui_->lbMessages, &QListWidget::itemDoubleClicked, this, Guard([this] { MessageDblClick(); }));
    ui_->lViewMessages->installEventFilter(this);
    ui_->Splitter1->installEventFilter(this);
    ui_->pForm->installEventFilter(this);
    HideMessagesPanel();
}

TFormProject::~TFormProject() {
    ui_->lViewMessages->removeEventFilter(this);
    ui_->Splitter1->removeEventFilter(this);
    ui_->pForm->removeEventFilter(this);
    if (Project) {
        Project->OnFileNameChange = nullptr;
        Project->OnObjectProgress = nullptr;
    }
    Project.reset();
}

void TFormProject::Construct() {
    Project = CreateProject();
    if (!Project) throw std::logic_error("The project window has no document.");
    Project->OnFileNameChange = [this](TVORBaseProject*) {
        if (OnFileNameChange) OnFileNameChange(this);
    };
    // The busy box is application-modal and processes no input while it shows the object.
    Project->OnObjectProgress = [this](TVORBaseProject*, const std::string& objectName) {
        ShowProgress(ProgressPrefix + QStr(objectName));
    };
}

QWidget* TFormProject::pMain() const {
    return ui_->pMain;
}
QWidget* TFormProject::pMessages() const {
    return ui_->pMessages;
}
QWidget* TFormProject::Splitter1() const {
    return ui_->Splitter1;
}
QLabel* TFormProject::lViewMessages() const {
    return ui_->lViewMessages;
}
QListWidget* TFormProject::lbMessages() const {
    return ui_->lbMessages;
}

void TFormProject::UpdateCaption() {
    setWindowTitle(ProjectCaption(Project->FileName));
    if (OnCaptionChange) OnCaptionChange(this);
}

void TFormProject::MessageDblClick() {
    (void)ui_->lbMessages->currentRow();
}

void TFormProject::OpenProject(const QString& fileName, TOpened done) {
    std::exception_ptr failure;
    ShowProgress(QStringLiteral("Opening project..."));
    if (!fileName.isEmpty()) {
        try {
            Project->LoadFromFile(AnsiStr(fileName));
        } catch (...) {
            failure = std::current_exception();
        }
        RunGuarded([this] { UpdateCaption(); });
        ProcessPendingEvents();
        if (!failure) ProcessPendingEvents();
    }
    HideProgress();
    FinishOpening(failure, done);
}

void TFormProject::FinishOpening(std::exception_ptr failure, const TOpened& done) {
    if (done) {
        done(failure);
        return;
    }
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const EOpeningCancelled&) {
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowUnknownException();
    }
}

bool TFormProject::NewProject() {
    IsNew = true;
    UpdateCaption();
    return true;
}

bool TFormProject::SaveProject(bool saveAs) {
    const std::string savedName = Project->FileName;
    if (saveAs || IsNew) {
        TFileDialogRequest request;
        request.Filter = FileFilter;
        request.DefaultExt = DefaultExt;
        // A new document is only offered its default name: its own name (and with it the recent
        // files) changes once a file is chosen and confirmed.
        request.FileName = QStr(IsNew ? Project->GetDefaultFileName() : Project->FileName);
        if (!Services().SaveFileDialog(request)) return false;
        if (!ConfirmOverwriteFile(request.FileName)) return false;
        Project->SetFileName(AnsiStr(request.FileName));
    }
    ShowProgress(QStringLiteral("Saving project..."));
    bool saved = false;
    try {
        saved = Project->SaveToFile();
    } catch (...) {
        HideProgress();
        UpdateCaption();
        throw;
    }
    HideProgress();
    if (saved) {
        IsNew = false;
    } else {
        // Why it failed, as the system says it; the window keeps the name of the file it last had.
        const QString failed = QStr(Project->FileName);
        Project->SetFileName(savedName);
        ShowError(QStringLiteral("\"%1\" not saved.").arg(failed) +
                  (Project->SaveError.empty() ? QString() : QStringLiteral("\n\n") + QStr(Project->SaveError)));
    }
    UpdateCaption();
    return saved;
}

bool TFormProject::CloseQuery() {
    const TProjectCloseQuestion q =
        ProjectCloseQuestion(SkipCloseQuery, Project->IsModified(), IsNew, QStr(Project->FileName));
    int answer = mrNo;
    switch (q.Kind) {
    case TProjectCloseQuestion::None:
        return true;
    case TProjectCloseQuestion::YesNo:
        answer = AskYesNo(q.Text) ? mrYes : mrNo;
        break;
    case TProjectCloseQuestion::YesNoCancel:
        answer = AskYesNoCancel(q.Text);
        break;
    }
    switch (ProjectCloseAction(answer)) {
    case TProjectCloseAction::Save:
        return SaveProject(false);
    case TProjectCloseAction::Close:
        return true;
    case TProjectCloseAction::Stay:
        break;
    }
    return false;
}

void TFormProject::ProjectLogHandler(TFWProject*, uint8_t kind, const std::string& text,
                                     TVORNamedObject* object) {
    AddProjectMessage(kind, object, QStr(text));
}

void TFormProject::AddProjectMessage(uint8_t kind, TVORNamedObject* object, const QString& text) {
    auto* item = new QListWidgetItem(ProjectMessageLine(kind, object, text));
    item->setData(Qt::UserRole, QVariant::fromValue(NamedObjectIdPath(object)));
    ui_->lbMessages->insertItem(0, item);
}

QList<int> TFormProject::MessageObjectPath(int row) const {
    const QListWidgetItem* item = ui_->lbMessages->item(row);
    return item ? item->data(Qt::UserRole).value<QList<int>>() : QList<int>();
}

int TFormProject::CollapsedMessagesPanelHeight() const {
    return std::max(MessagesPanelCollapsedHeight, ui_->lViewMessages->sizeHint().height());
}

void TFormProject::SetMessagesPanelHeight(int height) {
    const bool expanded = height > CollapsedMessagesPanelHeight();
    messagesHeight_ = height;
    ui_->lViewMessages->setText(expanded ? QStringLiteral("Hide messages") : QStringLiteral("View messages"));
    FitMessagesPanel();
}

int TFormProject::ContentLeastHeight() const {
    return ui_->pMain->minimumSizeHint().height();
}

int TFormProject::MessagesPanelRoom() const {
    return ui_->pForm->height() - ui_->Splitter1->height() - std::max(MinContentHeight, ContentLeastHeight());
}

void TFormProject::FitMessagesPanel() {
    const int collapsed = CollapsedMessagesPanelHeight();
    // (a window not shown yet has no height to share: the panel takes its label row, so that it
    // does not make the window taller than the room it is given)
    const int height = messagesHeight_ <= collapsed || !isVisible()
                           ? collapsed
                           : std::max(collapsed, std::min(messagesHeight_, MessagesPanelRoom()));
    ui_->pMessages->setFixedHeight(height);
    ui_->lbMessages->setHidden(height <= collapsed);
}

void TFormProject::FitMaximizedFrame() {
    // The client area gives a maximized window its size, but never less than the window needs at
    // least, and does not size it again when that least size falls: a window that needed more for
    // a moment (its panes filling) takes the area again.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame && frame->isMaximized() ? frame->mdiArea() : nullptr;
    if (!area) return;
    const QSize room = area->viewport()->size();
    if (frame->size() != room && frame->minimumSizeHint().height() <= room.height() &&
        frame->minimumSizeHint().width() <= room.width())
        frame->setGeometry(QRect(QPoint(0, 0), room));
}

void TFormProject::ShowMessagesPanel() {
    SetMessagesPanelHeight(std::max(MessagesPanelExpandedHeight, CollapsedMessagesPanelHeight() + 1));
}

void TFormProject::HideMessagesPanel() {
    SetMessagesPanelHeight(CollapsedMessagesPanelHeight());
}

void TFormProject::lViewMessagesClick() {
    const int collapsed = CollapsedMessagesPanelHeight();
    if (ToggledMessagesPanelHeight(messagesHeight_, collapsed) == collapsed)
        HideMessagesPanel();
    else
        ShowMessagesPanel();
}

void TFormProject::CloseWindow() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void TFormProject::Activate() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (QMdiArea* area = frame ? frame->mdiArea() : nullptr) {
        area->setActiveSubWindow(frame);
        frame->raise();
    }
    // the focus goes into the window, so that the frame does not give the front back to the window
    // that held the focus before: to the control of the window that had it last (as the window
    // was filled, while another window was active), else to its first control
    if (!isAncestorOf(QApplication::focusWidget())) {
        if (QWidget* own = focusWidget(); own && isAncestorOf(own) && own->isVisible() && own->isEnabled()) {
            own->setFocus(Qt::OtherFocusReason);
            return;
        }
        QWidget* first = nextInFocusChain();
        while (first && first != this && (!isAncestorOf(first) || !first->isVisible() ||
                                         !(first->focusPolicy() & Qt::TabFocus)))
            first = first->nextInFocusChain();
        if (first && first != this) first->setFocus(Qt::OtherFocusReason);
    }
}

void TFormProject::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitMessagesPanel();
    QMetaObject::invokeMethod(
        this, [this] { RunGuarded([this] { AfterShow(); }); }, Qt::QueuedConnection);
}

void TFormProject::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    RunGuarded([&] { mayClose = CloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TFormProject::changeEvent(QEvent* event) {
    // A larger font needs a taller label row: a collapsed panel follows it.
    if (event->type() == QEvent::FontChange && ui_->lbMessages->isHidden()) HideMessagesPanel();
    QWidget::changeEvent(event);
}

bool TFormProject::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A smaller window, or content that needs more (a larger font), shrinks the panel; a larger
    // window gives it back the height it was given.
    if (watched == ui_->pForm && (type == QEvent::Resize || type == QEvent::LayoutRequest)) {
        FitMessagesPanel();
        FitMaximizedFrame();
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto* e = static_cast<QMouseEvent*>(event);
    if (watched == ui_->lViewMessages) {
        if (type == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton &&
            ui_->lViewMessages->rect().contains(e->position().toPoint()))
            RunGuarded([this] { lViewMessagesClick(); });
    } else if (watched == ui_->Splitter1) {
        // The splitter gives the message panel what the drag takes from the content above it.
        const int y = qRound(e->globalPosition().y());
        if (type == QEvent::MouseButtonPress && e->button() == Qt::LeftButton) {
            dragging_ = true;
            dragStartY_ = y;
            dragStartHeight_ = messagesHeight_;
        } else if (type == QEvent::MouseMove && dragging_) {
            const int collapsed = CollapsedMessagesPanelHeight();
            const int highest = std::max(collapsed, MessagesPanelRoom());
            SetMessagesPanelHeight(std::clamp(dragStartHeight_ + dragStartY_ - y, collapsed, highest));
        } else if (type == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) {
            dragging_ = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fw
