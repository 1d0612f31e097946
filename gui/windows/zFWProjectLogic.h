// What the project window decides, without a display: the lists its column pane offers, the lines
// of the related tables and the remembered selection.
#pragma once

#include "generator/project/zFillColumns.h"

#include <QString>
#include <QStringList>

#include <cstdint>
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
// The width of the label "Related tables:" in its panel: the panel's width less the rounded 12/20
// of it, which the tree takes.
int RelatedTablesLabelWidth(int panelWidth);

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

// The texts of the preview band (see also PreviewAutoOffMessage).
extern const char* const NoPreviewText;      // "No preview data can be generated."
extern const char* const PreviewErrorPrefix; // "Error while generating sample data. "
extern const char* const PreviewFailedText;  // "Please change your field settings."

} // namespace fw
