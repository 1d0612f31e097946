// The table component of the table engine: one table of a folder with its field and index
// definitions.
#pragma once

#include "platform/dbisam/dbisamDefs.h"
#include "platform/dbisam/dbisamEngine.h"
#include "platform/dbisam/dbisamStore.h"

#include <string>

namespace fw {

class TDBISAMTable {
public:
    TDBISAMTable();
    TDBISAMTable(const TDBISAMTable&) = delete;
    TDBISAMTable& operator=(const TDBISAMTable&) = delete;

    // The folder of the tables and the table's name. Changing either closes the table.
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& folder);
    const std::string& TableName() const { return tableName_; }
    void SetTableName(const std::string& name);

    // True when the table's file exists (its name and extension compared ignoring case).
    bool Exists();
    // Opens the table: reads its field and index definitions and its description. A missing
    // table raises "Table \"%s\" does not exist".
    void Open();
    void Close() { active_ = false; }
    bool Active() const { return active_; }

    // The definitions; Update() reads them from the table's file again (also while the table is
    // closed). Editing them changes the table only through CreateTable.
    TDBISAMFieldDefs& FieldDefs() { return fieldDefs_; }
    TDBISAMIndexDefs& IndexDefs() { return indexDefs_; }
    // The table's description as it is stored in the file ("" when it has none).
    const std::string& Description() const { return description_; }
    void SetDescription(const std::string& text) { description_ = text; }

    // Creates the table from FieldDefs, IndexDefs and Description. An existing table raises
    // "Table \"%s\" already exists".
    void CreateTable();
    // Deletes the table's file; the table is closed first.
    void DeleteTable();
    // Renames the table (its file and its name inside it); TableName becomes the new name.
    void RenameTable(const std::string& newName);

private:
    void ReadDefinitions();
    TDBISAMStore& Store();

    std::string databaseName_;
    std::string tableName_;
    bool active_ = false;
    TDBISAMStore store_;
    TDBISAMFieldDefs fieldDefs_;
    TDBISAMIndexDefs indexDefs_;
    std::string description_;
};

} // namespace fw
