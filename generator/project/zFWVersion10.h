// Project files of file-format version "10" in the current layout.
//
// Version-10 files kept a table's flags (rows to generate, generate, visible, empty) as elements of
// their own inside the table, kept each column's generator inside the column (numeric fill types,
// older element names) and had no DBPARAMS element. The conversion rewrites the text in memory: the
// flags become the table's extended properties and the column generators a list of their own; the
// file itself is left as it is, and FILEFORMATVERSION still reads "10" in the result.
#pragma once

#include <string>

namespace fw {

// The fill-type name of an old numeric fill-type code ("0" to "14", compared as texts); the empty
// text for any other code.
std::string Version10FillTypeName(const std::string& oldCode);

// The text of a version-10 file (its lines joined with CR LF) in the current layout. Value files of
// old "data tables" are looked for in dataDirectory. The empty text when the file text has no
// "<SETTINGS>" or no "</VERSION>" (exact case): the caller then reads the text unchanged.
//
// Every value taken over from the old elements keeps its encoded form, so a value is decoded
// exactly once when the result is read.
std::string ConvertVersion10Text(const std::string& fileText, const std::string& dataDirectory);

} // namespace fw
