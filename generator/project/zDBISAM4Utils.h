// Preview tables: the DBISAM 4 tables into which a preview generates a few rows per table so that the
// project window can show them. A preview dictionary (database id "dbisam4") holds one preview table
// per source table; its columns take simple DBISAM types chosen from the source columns' type groups.
// The tables are created on disk through the DBISAM driver's restructure and their files deleted
// again afterwards.
//
// Names. A preview table is named by a prefix and the source table's non-quoted qualified name with
// every "." replaced by "_". The prefix of a window (PreviewTablePrefix) carries the process and the
// window number and ends in "_", so that two windows, or two programs sharing the per-user temporary
// folder, never name, delete or overwrite each other's preview files (window 1's prefix is no prefix
// of window 12's). Table names reach the file system only as DBISAM table files (SafeFileName) and
// are compared literally, never as file masks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

class TVORAttribute;
class TVORDataDictionary;
class TVOREntity;

// "vfw_" + the process id + "_" + the window number + "_".
std::string PreviewTablePrefix(int windowNumber);
std::string PreviewTablePrefix(int windowNumber, long processID);

// The prefix followed by the table's non-quoted qualified name with every "." replaced by "_".
std::string GetPreviewTableName(const TVOREntity* table, const std::string& prefix);

// Sets the preview type of a column from the source column's type group and length text:
//   1 exact numeric, 6 autonumber   VARCHAR(60)
//   2 approximate numeric           FLOAT, length and precision 0
//   3 string                        VARCHAR(length) for an integer length other than 0 and at most
//                                   512 (raised to 4 when below 4), else MEMO (length unchanged)
//   4 date and time                 TIMESTAMP
//   5 binary                        BLOB
//   8 boolean                       BOOLEAN
//   0, 7, 9, 10                     VARCHAR(150)
void MapToPreviewType(TVORAttribute* column, uint8_t typeGroup, const std::string& sourceLength);

// A new column of the preview table that copies the source column (name, ID, data type and settings),
// without domain, key, NOT NULL, check and default, in its preview type.
TVORAttribute* AddPreviewColumn(TVOREntity* previewTable, const TVORAttribute* sourceColumn);

// A new table of the preview dictionary named GetPreviewTableName, with one preview column per source
// column in column order.
TVOREntity* CreatePreviewTable(const TVOREntity* sourceTable, TVORDataDictionary& preview,
                               const std::string& prefix);

// Creates the files of every table of the preview dictionary in the folder: each table's old files are
// deleted first, then the tables are made through a DBISAM 4 connection on the folder, stopping at the
// first failing statement. A failure raises "Error while creating temporary tables." with two CR LF
// and the failure's message without the word "DBISAM"; tables made before it stay.
void CreatePreviewTables(const std::string& folder, TVORDataDictionary& preview);

// Deletes the files of the folder whose names are the table's file name (SafeFileName) followed by
// "." and an extension, the name compared ignoring case.
void DeleteTableFiles(const std::string& folder, const std::string& tableName);
// Deletes the files of the folder whose names begin with the prefix (ignoring case) and have an
// extension after it.
void DeletePreviewFiles(const std::string& folder, const std::string& prefix);

// The width in pixels of the preview grid's column for the column: the name's width, widened to a
// row of "W" characters of a length that fits the type group, at most 125. textWidth measures a text
// in the grid's font.
int GetPreviewColumnWidth(const TVORAttribute* column,
                          const std::function<int(const std::string&)>& textWidth);

} // namespace fw
