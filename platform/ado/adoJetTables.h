// What the source files of the emulated Access database share: the catalogue tables it keeps
// beside the user's, the Jet tables as read back from SQLite, the user indexes, and the helpers
// its statements are written with.
#pragma once

#include "platform/ado/adoDatabase.h"
#include "platform/ado/adoJetTypes.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace fw {

namespace jet {

inline const char* const kPropertiesTable = "MSysEmuProperties";
inline const char* const kRelationshipsTable = "MSysEmuRelationships";
inline const char* const kRebuildTable = "MSysEmuRebuild";

// The catalogue value ("Database", "", "", kTableFormatName) that tells how the file keeps its
// tables; files without it keep them as they were kept before counters were numbered by
// AUTOINCREMENT and memos declared with text affinity, files of format "2" keep texts compared with
// case and numbers and counters unchecked; either is brought up to date when opened.
inline const char* const kTableFormatName = "Table Format";
inline const char* const kTableFormat = "3";
// The catalogue value ("Column", table, column, kCounterName) of a counter that is not the row's id:
// the highest number it has given.
inline const char* const kCounterName = "Counter";

// Raises the provider's message as an EDatabaseError.
[[noreturn]] void Fail(const std::string& message, TDBErrorCategory category = TDBErrorCategory::Other,
                       int code = SQLITE_ERROR);
// A name quoted for SQLite, and a text as an SQL literal.
std::string Q(const std::string& name);
std::string Lit(const std::string& text);

// Referential actions as the rowsets write them.
std::string RuleText(const std::string& rule);

// The emulation's own tables and SQLite's.
bool IsSystemTable(const std::string& name);

// The definition of a user index as SQLite keeps it, to make it again.
struct TIndexDef {
    std::string name; // the Access name
    bool unique = false;
    std::vector<std::string> columns;
    std::vector<bool> descending;
};

// The user indexes of the table (those SQLite keeps for constraints left out), by name.
std::vector<TIndexDef> ReadIndexes(TSQLiteConnection& db, const std::string& table);

} // namespace jet

// --- Jet definitions --------------------------------------------------------------------------------

struct TAccessDatabase::TJetColumn {
    std::string name;
    jet::TJetType type;
    bool notNull = false;
    std::string defaultText; // as written, "" for none
    std::string sqliteType;  // of a table read back: the type SQLite keeps the column under
};

struct TAccessDatabase::TJetConstraint {
    enum Kind { PrimaryKey, Unique, ForeignKey, Check } kind = PrimaryKey;
    std::string name;
    std::vector<std::string> columns;
    std::string refTable;
    std::vector<std::string> refColumns;
    std::string updateRule, deleteRule; // "", "CASCADE", "SET NULL", "SET DEFAULT"
    std::string clause;                 // CHECK
};

struct TAccessDatabase::TJetTable {
    std::string name;
    std::vector<TJetColumn> columns;
    std::vector<TJetConstraint> constraints;

    TJetColumn* Find(const std::string& column) {
        for (TJetColumn& c : columns)
            if (AnsiSameText(c.name, column)) return &c;
        return nullptr;
    }
    TJetConstraint* PrimaryKey() {
        for (TJetConstraint& c : constraints)
            if (c.kind == TJetConstraint::PrimaryKey) return &c;
        return nullptr;
    }
    // The counter that is the whole primary key: SQLite keeps it as the row's id, numbered by
    // AUTOINCREMENT. nullptr when the table has none; its other counters are numbered by triggers.
    const TJetColumn* RowidCounter() const {
        for (const TJetConstraint& c : constraints)
            if (c.kind == TJetConstraint::PrimaryKey && c.columns.size() == 1)
                for (const TJetColumn& col : columns)
                    if (AnsiSameText(col.name, c.columns[0]) && col.type.kind == jet::TJetKind::Counter) return &col;
        return nullptr;
    }
};

} // namespace fw
