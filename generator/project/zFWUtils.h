// Copying a value of a source data set (a parent table, a table, a view or a query) into a parameter
// of the INSERT statement of the column that takes it.
#pragma once

#include <string>

namespace fw {

class TDBQuery;
class TVariant;
class TVORAttribute;
class TVOREntity;

// Puts the value of the source query's field at the index into the INSERT query's parameter of the
// column (by the column's name):
// - a NULL field gives NULL;
// - a text that begins with the empty-text marker stands for the empty text (the marker alone) or
//   for as many blanks as the number behind it says (the empty text when the rest is no number);
// - a binary column takes the field's text when its type is XML, else the field's bytes through the
//   file prefix + the column's name, "_" and the table's name (made safe as one file name), loaded
//   into the parameter with the query's large-object type for the column;
// - any other value is copied as it is.
void CopySourceFieldToParam(const TVORAttribute* column, int fieldIndex, const TVOREntity* table,
                            const std::string& tempFilePrefix, TDBQuery& insertQuery, TDBQuery& sourceQuery);
// The same for a value read from such a field before (blobField: the field is a binary one).
void CopySourceValueToParam(const TVORAttribute* column, const TVariant& value, bool blobField,
                            const TVOREntity* table, const std::string& tempFilePrefix, TDBQuery& insertQuery);

// True when the text is the empty-text marker alone or followed by the number of blanks it stands
// for: the forms in which a preview table holds an empty text (or blanks). A text that merely
// begins with the marker is a text of its own.
bool IsEmptyTextMarker(const std::string& text);

// The file prefix of the large-object values of a window's run: the folder, "vfwtempfileforblobs",
// the process id, "_", the window number and "_", so that two windows or programs sharing the folder
// never write to each other's files.
std::string BlobTempFilePrefix(const std::string& folder, int windowNumber);

} // namespace fw
