// What one project window keeps of its previews: the files of its preview tables, the settings from
// which each table's preview was made, and the values its previews record for the tables that read
// them.
//
// The window shows a table's preview as Decide says (see TFWPreviewStep): a preview is made again
// only when the table's settings text (its own XML content followed by its column generators' XML)
// changed since the last preview, when the preview file is gone, or when the user asks; moving
// between the columns of one table only moves the highlighted column. A preview whose settings
// changed while auto-generation is off is not shown, and stays out of date until it is made again.
//
// The previews share the values they record: a child table's preview takes its parent fields from
// the rows of the parent's last preview, as a run into a SQL file takes them from the rows made
// before. The recorded values name the project's columns, so Clear must run before the tables are
// reloaded (opening a project, refreshing the structure, rebuilding the tree) and when the window
// closes.
//
// The preview tables of a window are named with its prefix (PreviewTablePrefix: the process and the
// window number), so one window never finds, deletes or overwrites the previews of another window
// or of another program sharing the per-user temporary folder. Files are found by the preview
// table's file name, never through a file mask.
//
// One call at a time: a preview made on a worker thread ends before the window calls again.
#pragma once

#include "generator/run/zFWRecordedValues.h"

#include <map>
#include <string>

namespace fw {

class TFWProject;
class TVOREntity;

// "Auto-generation of preview data has been turned off.": shown instead of a preview that is out of
// date while auto-generation is off.
extern const char* const PreviewAutoOffMessage;

// What the window does to show the preview of the selected table.
enum class TFWPreviewStep {
    // No table: hide the grid and show "No preview data can be generated.".
    NoTable,
    // Nothing changes (not forced, auto-generation off and no preview shown).
    Nothing,
    // The table's preview is shown and up to date: only colour the grid for the highlighted column.
    Recolour,
    // The table's preview file is up to date: open it and show it; no rows are made.
    Open,
    // Validate the table, make its rows (Generate) and show them. On any failure from here to
    // showing them, call Forget.
    Generate,
    // The preview is out of date and auto-generation is off: hide the grid and show
    // PreviewAutoOffMessage.
    AutoOff,
};

// What the window is asked, and what it shows now.
struct TFWPreviewRequest {
    // The button "(Re)generate preview data" was pressed.
    bool Force = false;
    // The check box "Auto generate preview data" is ticked.
    bool AutoGenerate = true;
    // The preview grid is visible now.
    bool GridVisible = false;
    // The name of the preview table the grid shows now; empty when none is open.
    std::string ShownTable;
};

// The settings text of a table: its XML content followed by its column generators' XML
// (TFWProject::GetTableGeneratorsXML).
std::string PreviewSettingsText(TFWProject& project, TVOREntity* table);

class TFWWindowPreview {
public:
    // The previews of the project's window (its WindowNumber) in the folder (GetUserTempFolder()
    // when empty). The project must outlive this object.
    explicit TFWWindowPreview(TFWProject& project, std::string folder = std::string());

    // The folder of the preview tables, with a trailing "/".
    std::string Folder() const;
    // The name of the table's preview table (PreviewTableNameOf).
    std::string TableName(const TVOREntity* table) const;
    // The path of the preview table's file, as the DBISAM store names it.
    std::string TableFile(const TVOREntity* table) const;
    // The path of the saved grid layout of a preview table: its file name with ".fwcols".
    std::string LayoutFile(const std::string& previewTableName) const;
    // Whether the table's preview file exists.
    bool Exists(const TVOREntity* table) const;
    // Deletes the files of the table's preview (its table file and layout); the previews of the
    // window's other tables stay.
    void Delete(const TVOREntity* table);
    // Deletes every preview file of this window (tables and layouts); those of other windows and
    // processes stay.
    void DeleteAll();

    // The step that shows the table's preview (table nil: NoTable). A Generate step takes the
    // table's current settings as those of its preview; Forget undoes that when it fails.
    TFWPreviewStep Decide(TVOREntity* table, const TFWPreviewRequest& request);
    // Forgets the settings of the table's preview, so that the next Decide makes it again.
    void Forget(const TVOREntity* table);
    // Makes the table's preview rows (GeneratePreviewRows) into the folder, reading and recording
    // values through the window's recorded values; false when the preview timed out. Raises as
    // GeneratePreviewRows does.
    bool Generate(TVOREntity* table);
    // The values the window's previews recorded.
    TFWRecordedColumns& Recorded() { return recorded_; }

    // Forgets every table's settings and the recorded values, and deletes every preview file of the
    // window (DeleteAll).
    void Clear();

private:
    TFWProject& project_;
    std::string folder_;
    // By table (non-quoted qualified name): the settings text of its preview, trimmed.
    std::map<std::string, std::string> settings_;
    // By preview file name (upper case): the table whose rows the file holds. Tables whose names
    // differ only in "." and "_", in case or in characters that a file name cannot hold share a
    // preview file.
    std::map<std::string, std::string> fileOwners_;
    TFWRecordedColumns recorded_;
};

} // namespace fw
