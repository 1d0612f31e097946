// The base of every document window: it owns one project document, shows its file name as caption,
// opens, creates and saves it with the busy box and the message boxes, asks before closing when the
// document may hold unsaved work, and keeps a collapsible list of messages (validation and run
// messages) below the content panel pMain that subclasses fill.
//
// The document's file name changes only when a file has been chosen and confirmed: a cancelled
// first save leaves a new document without a name (the default name is only offered in the dialog).
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QListWidget;

namespace Ui {
class FormProject;
}

namespace fw {

class TFWProject;
class TVORBaseProject;
class TVORNamedObject;

// --- what the window decides, without a display --------------------------------------------------

// The caption of a project window: the file name, or "Untitled" while there is none.
QString ProjectCaption(const std::string& fileName);

// The question closing a project window asks first (None: it closes without asking).
struct TProjectCloseQuestion {
    enum TKind { None, YesNo, YesNoCancel } Kind = None;
    QString Text;
};
TProjectCloseQuestion ProjectCloseQuestion(bool skipCloseQuery, bool modified, bool isNew,
                                           const QString& fileName);
// What the answer to that question does: Yes saves (the window closes when the save succeeds),
// No closes, anything else keeps the window.
enum class TProjectCloseAction { Save, Close, Stay };
TProjectCloseAction ProjectCloseAction(int modalResult);

// One line of the message list: "[<kind>]" and three blanks; with an object three blanks, its
// display name and three blanks; then "  : " and the text. Kinds 0 to 4 are the logger's level
// names ("Found", "Hint", "Warning", "Error", "Info"); any other kind shows its number.
QString ProjectMessageLine(uint8_t kind, const TVORNamedObject* object, const QString& text);
// The message's object named by ids, the outermost named owner first (a column: its table's id,
// then its own), so that a document reloaded under the list leaves no freed object in it. Empty
// without an object.
QList<int> NamedObjectIdPath(const TVORNamedObject* object);

// Heights of the message panel: collapsed only the label row shows.
constexpr int MessagesPanelCollapsedHeight = 25;
constexpr int MessagesPanelExpandedHeight = 175;
// The height a click on the messages label gives the panel: expanded when it is exactly the
// collapsed height, collapsed otherwise (also after the splitter was dragged).
int ToggledMessagesPanelHeight(int current, int collapsed = MessagesPanelCollapsedHeight);

// Raised by OpenProject when the user cancelled the opening: nothing went wrong, nothing is shown.
class EOpeningCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Opening the project was cancelled."; }
};

// --- the window ----------------------------------------------------------------------------------

class TFormProject : public QWidget {
    Q_OBJECT
public:
    explicit TFormProject(QWidget* owner = nullptr);
    ~TFormProject() override;

    using TWindowEvent = std::function<void(TFormProject* sender)>;

    // The document, made by CreateProject (see Construct); owned.
    std::unique_ptr<TVORBaseProject> Project;
    // Made by NewProject and not saved yet.
    bool IsNew = false;
    // Set: the window closes without asking.
    bool SkipCloseQuery = false;
    // Filter ("Description (*.ext)|*.ext|...") and default extension of the save dialog.
    QString FileFilter;
    QString DefaultExt;
    // Shown before each object name in the busy box while the document reports object progress.
    QString ProgressPrefix;
    // Fired whenever the document's file name changes.
    TWindowEvent OnFileNameChange;
    // Fired at the end of UpdateCaption.
    TWindowEvent OnCaptionChange;

    QWidget* pMain() const;
    QWidget* pMessages() const;
    QWidget* Splitter1() const;
    QLabel* lViewMessages() const;
    QListWidget* lbMessages() const;

    // Hooks.
    // Caption := the file name, or "Untitled"; then OnCaptionChange.
    virtual void UpdateCaption();
    // Runs once the window is on screen (after every show).
    virtual void AfterShow() {}
    // A message of the list was double-clicked; the base does nothing with it.
    virtual void MessageDblClick();
    // The document of the window; called once, by Construct.
    virtual std::unique_ptr<TVORBaseProject> CreateProject() = 0;
    // How an opening ended: null when the file is open, EOpeningCancelled when the user cancelled
    // it, otherwise the failure of loading.
    using TOpened = std::function<void(std::exception_ptr failure)>;
    // Loads the file into the document with the busy box showing; the caption follows the file
    // name whether or not loading succeeds. done gets how it ended, once it has: at once in this
    // base, which loads on the window's thread; a window that reads the file on a worker returns
    // at once and calls done when the worker is back. Without done a failure is shown (a cancel is
    // not). An empty name loads nothing.
    virtual void OpenProject(const QString& fileName, TOpened done = {});
    // Marks the document new; true.
    virtual bool NewProject();
    // Saves the document, asking for a file (and before overwriting one) when it is new or save
    // as is asked for. False when the user cancels or refuses the overwrite (the document keeps its
    // file name) or when the file could not be written (reported: "<file>" not saved.).
    virtual bool SaveProject(bool saveAs);
    // Whether the window may close: asks whether to save (see ProjectCloseQuestion).
    virtual bool CloseQuery();

    // Closes the window: its frame when it stands in one (a project window of the main window), so
    // that no empty frame stays behind; otherwise the window itself.
    void CloseWindow();
    // Makes the window the active one among the main window's project windows, in front of the
    // others and with the focus.
    void Activate();

    // The document's log event: shows the message in the list.
    void ProjectLogHandler(TFWProject* project, uint8_t kind, const std::string& text,
                           TVORNamedObject* object);
    // Puts the message's line at the top of the list, with the message's object attached.
    void AddProjectMessage(uint8_t kind, TVORNamedObject* object, const QString& text);
    // The ids of the object attached to a message (see NamedObjectIdPath).
    QList<int> MessageObjectPath(int row) const;

    void ShowMessagesPanel();
    void HideMessagesPanel();
    void lViewMessagesClick();
    // The message panel's height (the label row alone when collapsed).
    int MessagesPanelHeight() const { return messagesHeight_; }
    // The collapsed height: 25, or the label row's when the font needs more.
    int CollapsedMessagesPanelHeight() const;

protected:
    // A subclass's constructor calls this once: it makes the document (CreateProject) and hooks
    // the document's events to the window.
    void Construct();
    // The height the content panel keeps before the message panel takes any: its least height,
    // or more where the content wants more whenever the window has the room.
    virtual int ContentLeastHeight() const;
    // Hands the end of an opening to done; without done a failure but a cancel is shown.
    static void FinishOpening(std::exception_ptr failure, const TOpened& done);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetMessagesPanelHeight(int height);
    // The panel takes the height it was given where the content above keeps what it needs at
    // least; in a smaller window it gives way (to its label row at the least).
    void FitMessagesPanel();
    void FitMaximizedFrame();
    // The most the panel may take of the window's present height.
    int MessagesPanelRoom() const;

    std::unique_ptr<Ui::FormProject> ui_;
    int messagesHeight_ = MessagesPanelCollapsedHeight;
    bool dragging_ = false;
    int dragStartY_ = 0, dragStartHeight_ = 0;
};

} // namespace fw
