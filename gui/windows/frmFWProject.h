// The project window: one generator project, shown as a tree of its visible tables and their columns
// (TFWGrid), the settings of the selected table or column in a pane, the tables related to the
// selected table, and a preview of generated rows of the selected table. It carries out the main
// window's project commands that work on the tables: a new project, opening one, refreshing the
// structure from the database and adding or removing tables.
//
// Reading the structure from the database, reading the project's file and making a preview run on a
// worker thread, and the window goes on once the worker is back: it keeps painting meanwhile, and
// no window takes input until the work is back (see TBackgroundWork) but the busy box's Cancel
// while the file is read; nothing waits for the worker in a loop of its own. The
// tree's rows, the remembered selection and the panes name their objects by ids, and the panes are
// emptied (their open edits committed) before a refresh or a reload frees the objects behind them.
#pragma once

#include "gui/controls/zFWGrid.h"
#include "gui/framework/frmProject.h"
#include "gui/windows/zFWProjectLogic.h"

#include <QColor>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class FormFWProject;
}

namespace fw {

class TBackgroundWork;
class TFWProject;
class TFWWindowPreview;
class TPropertiesEditor;
class TVORExDBGrid;
class TVOREntity;
class TVORNamedObjectsList;
class TVORSettingsList;
class TStringList;

// The dialogs the window runs: the program's own (SelectDatabaseToPopulate, SelectProjectTables,
// SelectViewColumn, SelectQueryColumn) unless another is set.
struct TProjectWindowDialogs {
    // The database to populate, edited in the project's connection parameters; true when they
    // changed.
    std::function<bool(TVORSettingsList& params)> SelectDatabaseToPopulate;
    // The tables of the project: all names, the ticked ones in and out; true on OK.
    std::function<bool(const TStringList& allNames, TStringList& checked)> SelectProjectTables;
    // A column of a view's or a query's result (the view or query, database id, driver name, the
    // current column, parameters, out the column chosen: the current one unless the user chose).
    using TColumnPicker =
        std::function<void(const std::string& source, const std::string& dbid, const std::string& driver,
                           const std::string& current, const TVORSettingsList& params, std::string& column)>;
    TColumnPicker SelectViewColumn;
    TColumnPicker SelectQueryColumn;
};

// The colour of a preview cell in the column: yellow in the highlighted field (compared ignoring
// case), white elsewhere.
QColor PreviewCellColour(const TVORExDBGrid& grid, const QString& highlighted, int column);

class TFormFWProject : public TFormProject {
    Q_OBJECT
public:
    // The library of named generators is the main window's (not owned).
    explicit TFormFWProject(QWidget* owner, TVORNamedObjectsList* namedGenerators);
    ~TFormFWProject() override;

    TProjectWindowDialogs Dialogs;

    // --- hooks of the base ---
    std::unique_ptr<TVORBaseProject> CreateProject() override;
    // Asks for the database at once; reading its structure, choosing the tables and the row counts
    // follow once the structure is read (newProjectFinished tells how it ended). False when the
    // database dialog was cancelled. A later cancel or failure closes the window without asking.
    bool NewProject() override;
    // Empties the window and returns; the file is read on a worker while the window keeps painting
    // and only the busy box's Cancel takes input, and the tree is filled once the worker is back.
    // done then gets the failure to read as it was raised, or EOpeningCancelled for a cancel (the
    // reading goes on to its end), the window left empty in both cases.
    void OpenProject(const QString& fileName, TOpened done = {}) override;
    void UpdateCaption() override;
    void MessageDblClick() override;

    TFWProject* GetProject() const;

    // --- commands of the main window ---
    // Reads the database's structure again on a worker thread; the tree is rebuilt when it is back
    // (also after a failure, which is shown). done, when given, gets whether reading succeeded.
    void RefreshTables(std::function<void(bool ok)> done = {});
    // The "Add/remove tables" dialog; as part of a new project every table starts ticked.
    bool SelectTables(bool newProject);
    void ReloadTree();
    // Waits for the worker, then empties the tree and the panes (their open edits committed first).
    void ClearTree();
    void RememberSelection();
    void RestoreSelection();
    const TTreeSelection& RememberedSelection() const { return remembered_; }
    // The value files of the data directory in the column pane, the selection kept by its text.
    void FillValueFileList();

    // --- commands of the menus "Project", "Generate data" and "Named generators" ---
    // Validates the project for a run of the mode (1 into the database, 2 into SQL) with the busy box
    // showing; the message list is emptied first and gets one line per message, newest on top, and
    // the message panel opens when there is one. True when no message was an error.
    bool CheckSettings(int mode = 1);
    // The tables to empty before they are filled, ticked in the filtered check list. Tables the
    // dialog's filter hides when the user leaves it keep what they had.
    void EditTablesToEmpty();
    // The processing order of the tables in the order dialog; an order equal to the logical one
    // clears the project's own order.
    void ChangeProcessingOrder();
    // Proposes named generators for the columns and applies the ones the user ticks.
    void AssociateNamedGenerators();
    // Checks the settings, asks how to run and runs the project in the progress window: mode 1
    // inserts into the database, mode 2 writes SQL into a file or into one file per table.
    void Generate(int mode);

    // --- the tree ---
    // The table or column generator of the focused row; null when none.
    TVORNamedObject* SelectedObject() const;
    // Focuses the row of the table or column generator; false when the tree does not hold it.
    bool SelectObject(const TVORNamedObject* object);
    void SelectFirstRow();
    void SelectNext();
    void SelectPrevious();
    void ExpandAll();
    void CollapseAll();

    // --- preview ---
    // The preview of the object's table (a table, a column generator or null); see the unit text.
    void ShowPreview(TVORNamedObject* object, bool force);
    // Closes the preview, empties the cache and deletes this window's preview files.
    void ClearPreview();
    // Whether a worker is busy for the window (a refresh or a preview).
    bool Busy() const;
    // Waits for the worker and hands its end on at once.
    void WaitForWork();
    // The preview table the grid shows; empty for none.
    QString ShownPreviewTable() const;
    // The field of the highlighted preview column (empty for none).
    QString HighlightedPreviewField() const { return highlighted_; }
    TFWWindowPreview& WindowPreview() const { return *preview_; }
    // Rows of data the preview band shows whole where the window has the room, beside the tree's
    // least rows (the band gives way only in a window too small for both).
    static constexpr int PreviewRows = 3;
    // The height the preview band takes: its caption band, the grid's titles, PreviewRows rows and
    // a scroll bar, in the window's font; 145 pixels at the least.
    int PreviewBandHeight() const;

    // --- controls ---
    TFWGrid* Grid() const;
    TPropertiesEditor* TablePane() const;
    TPropertiesEditor* ColumnPane() const;
    QTreeWidget* RelatedTables() const;
    QWidget* RelatedTablesPanel() const;
    QLabel* lDatabase() const;
    QLabel* SettingsHeader() const;
    QLabel* PreviewErrorPanel() const;
    QCheckBox* AutoPreview() const;
    QPushButton* RegeneratePreviewButton() const;
    QToolButton* sbNext() const;
    QToolButton* sbPrevious() const;
    QAction* abNext() const { return abNext_; }
    QAction* abPrevious() const { return abPrevious_; }
    TVORExDBGrid* PreviewGrid() const;
    // The column pane's list of the property (a fixed or editable list); null for other rows.
    QComboBox* ColumnPaneList(const std::string& property) const;

    // The busy box's text while the structure is read.
    static QString LoadingText();

signals:
    // The new-project flow has ended: created or not (the window then closes).
    void newProjectFinished(bool created);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // With the tree's LeastRows rows.
    int ContentLeastHeight() const override;

private:
    void BuildPanes();
    void SelectionChanged(const TFWGridKey& key);
    void ShowColumn(class TFWAttributeGenerator* generator);
    void ShowTable(TVOREntity* table);
    void FillRelatedTables(TVOREntity* table);
    void RelatedTableClicked(QTreeWidgetItem* item);
    void FillTableColumnList(TFWAttributeGenerator* generator);
    void FillListSelectModes(TFWAttributeGenerator* generator);
    void FillValueFileFieldList(TFWAttributeGenerator* generator);
    void FillExpressionList();
    void SetListItems(const std::string& property, const QStringList& items);
    void ColumnPropertyChanged(const std::string& property);
    void PaneChanged();
    void PickQueryColumn(const std::string& property);
    void DatabaseLabelClicked();
    void ClosePanes();
    // Stores the value of a pane's control that has the focus into its object.
    void CommitOpenEdit();
    void Navigate(int step);
    // Reads the file into the project on the worker, the window answering meanwhile; done gets how
    // it ended once the worker is back: see OpenProject.
    void LoadProject(const std::string& fileName, TOpened done);
    // Fills the window from the project just read; the failure of doing so, or null.
    std::exception_ptr ShowProject();
    void FinishNewProject();
    void EndNewProject(bool created);

    // Preview.
    void OpenPreview(TVOREntity* table, const QString& column);
    void PreviewFailed(TVOREntity* table, const QString& message);
    void ColourPreviewColumns(const QString& column);
    void SavePreviewLayout();
    void ShowPreviewText(const QString& text);
    // Shares the height of the tree and settings and of the preview band, until the user drags the
    // splitter between them: the tree keeps its LeastRows rows first, then the preview band its
    // PreviewBandHeight, and the tree takes the rest; in a smaller window the band gives way down to
    // its caption, then the tree down to its SmallestRows.
    void FitPreviewBand();
    // After the window's layout has settled.
    void FitPreviewBandLater();
    // The height of the tree and the settings with the tree showing the rows.
    int TopHeightFor(int rows) const;
    // The tree's caption beside its buttons where the band has the width for it in one line;
    // otherwise the buttons go to a row of their own below it.
    void ArrangeTreeHeader();
    // The settings pane is as wide as its settings need, with room for their scroll bar.

    std::unique_ptr<Ui::FormFWProject> ui_;
    QWidget* content_ = nullptr;
    TVORExDBGrid* previewGrid_ = nullptr;
    QAction* abNext_ = nullptr;
    QAction* abPrevious_ = nullptr;
    TVORNamedObjectsList* namedGenerators_;
    TBackgroundWork* work_;
    TTreeSelection remembered_;
    std::unique_ptr<TFWWindowPreview> preview_;
    QString highlighted_;
    QString shownPreview_;
    // A preview asked for while a worker was busy: made once it is back.
    bool previewPending_ = false;
    bool newProjectRunning_ = false;
    bool previewBandDragged_ = false;
    bool previewBandFitting_ = false;
};

} // namespace fw
