// What the project window decides, without a display: the lists its column pane offers, the lines
// of the related tables, the remembered selection, and whether a preview is made again, reopened
// or only coloured.
#pragma once

#include "generator/project/zFillColumns.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <string>

namespace fw {

class TFWAttributeGenerator;
class TVORAttribute;
class TVORDataDictionary;
class TVOREntity;
class TVORNamedObjectsList;

// --- the column pane's lists ---------------------------------------------------------------------

// The line that heads the named generators in the fill-type list.
extern const char* const NamedGeneratorsHeading;

// The fill types the column allows, by name and sorted; then, when named generators of the library
// apply to the column, the heading and "<category> - <name>" of each, sorted.
QStringList FillMethodItems(const TVORAttribute* column, const TVORNamedObjectsList* library);
// One line per parent column of the column: the parent table's non-quoted qualified name, "." and
// the parent column's name.
QStringList ParentColumnItems(const TVORAttribute* column);
// "Random" and "Sequential", and "Synchronized selection" for "Value from table" and "Value from
// view".
QStringList ListSelectModeItems(TFillType fillType);
// For "Value from table": the columns of the table the generator names (trimmed), in column order;
// empty for another fill type or a table the dictionary does not hold.
QStringList TableColumnItems(const TFWAttributeGenerator* generator, const TVORDataDictionary& dictionary);
// The non-quoted qualified names of the dictionary's tables or views, sorted ignoring case.
QStringList TableNameItems(const TVORDataDictionary& dictionary);
QStringList ViewNameItems(const TVORDataDictionary& dictionary);

// --- related tables ------------------------------------------------------------------------------

extern const char* const ParentTablesRoot; // "Parent tables"
extern const char* const ChildTablesRoot;  // "Child tables"

// The lines under the two roots: each related table's non-quoted qualified name, then
// "  (<rows to generate>)" when the table is in the project's tree, else "  (-)".
struct TRelatedTableLines {
    QStringList Parents;
    QStringList Children;
};
TRelatedTableLines RelatedTableLines(const TVOREntity* table, const TVORDataDictionary& dictionary);
// The table a line names: its text up to "  (".
QString RelatedLineTableName(const QString& line);

// --- remembered selection ------------------------------------------------------------------------

// A row of the tree by ids: a table (column ID -1) or a column of it. Names are kept beside the ids,
// because a refresh from the database numbers the tables anew.
struct TTreeSelection {
    int32_t TableID = -1;
    int32_t ColumnID = -1;
    std::string TableName;  // non-quoted qualified name
    std::string ColumnName; // empty for a table
    bool IsSet() const { return TableID >= 0; }
};

// --- preview -------------------------------------------------------------------------------------

// The settings text of a table at its last preview, by the table's non-quoted qualified name.
class TPreviewCache {
public:
    // Stores the table's current settings text and answers whether its preview must be made again:
    // always for a table not seen before and for changed settings (compared trimmed); otherwise
    // only when forced or when the preview's file is gone.
    bool Update(const std::string& table, const std::string& settings, bool force, bool fileExists);
    void Remove(const std::string& table);
    void Clear() { entries_.clear(); }
    bool Contains(const std::string& table) const;
    size_t Size() const { return entries_.size(); }

private:
    std::map<std::string, std::string> entries_; // by the name in upper case
};

enum class TPreviewStep {
    Recolour,   // the preview shown is the table's: only the highlighted column moves
    Open,       // the table's preview file is current: show it
    AutoOff,    // "Auto-generation of preview data has been turned off."
    Generate    // make the preview again, then show it
};

// Whether a preview request changes anything: without an object the band says so; otherwise only
// when forced, with automatic previews on, or while a preview shows.
bool PreviewRequestGoesOn(bool hasObject, bool force, bool autoGenerate, bool gridVisible);
// What a request that goes on does. shownTable is the preview table the grid shows now (empty for
// none); regenerate is TPreviewCache::Update's answer.
TPreviewStep PreviewStep(bool regenerate, bool force, bool autoGenerate, const QString& shownTable,
                         const QString& previewTable);

// The texts of the preview band.
extern const char* const NoPreviewText;       // "No preview data can be generated."
extern const char* const AutoPreviewOffText;  // "Auto-generation of preview data has been turned off."
extern const char* const PreviewErrorPrefix;  // "Error while generating sample data. "
extern const char* const PreviewFailedText;   // "Please change your field settings."

} // namespace fw
