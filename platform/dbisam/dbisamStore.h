// The table files of one folder as one SQLite connection sees them.
//
// Every table is one SQLite database file "<folder>/<name>.dat" holding the table under its own
// name. The connection itself is an empty in-memory database; the files of the tables that a
// statement names are attached to it as databases of their own, so that the statement finds them
// by their bare names. Field definitions are the table's columns, whose declared types carry the
// engine's type name and size ("VARCHAR(60)", "MEMO TEXT", "DECIMAL(20,2)"; a second word only
// gives the database the right way to store the values). Index definitions are the table's
// indexes: the primary index is named "__primary", every other one "__index_" followed by its
// name; case-insensitive indexes collate NOCASE. A table's description, when it has one, lies in
// the table "__dbisam_table" of the same file.
//
// A name reaches the file system only through SafeFileName; table names are looked up ignoring
// the case of the name and of the ".dat" extension. A table whose name SafeFileName changes
// ("a/b" in "a_b.dat") keeps its own name inside the file: statements reach it by that name,
// while the folder lists it by its file's name. Every operation on an existing table checks that
// the table inside the file has the name it was asked for, so that a name never reaches the file
// of another table whose name SafeFileName makes alike.
#pragma once

#include "platform/dbisam/dbisamDefs.h"
#include "platform/dbisam/dbisamSQL.h"
#include "platform/sqlite/sqliteConnection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// The SQLite declared type of a field: the engine type name, a storage word where the name alone
// would let the database convert the values ("MEMO TEXT", "GUID TEXT", "BYTES BLOB", "GRAPHIC
// BLOB") and the size in parentheses.
std::string DBISAMDeclaredType(const TDBISAMFieldDef& field);
// Fills the type name, field type, size and scale of a field from its declared type.
void ParseDBISAMDeclaredType(const std::string& declType, TDBISAMFieldDef& field);
// The field type of a declared type of a table file (or, for a type the engine does not know,
// as the data-access layer reads it).
TFieldType DBISAMDeclaredFieldType(const std::string& declType);

// The path of a table's file in a folder: the folder (a "/" added when it has none), SafeFileName of
// the table's name and ".dat".
std::string DBISAMTableFileName(const std::string& folder, const std::string& table);

// The names of the tables in a folder: every file matching "*.dat" (the extension in any case)
// without folder and extension, sorted. A missing folder has none.
std::vector<std::string> DBISAMTableNames(const std::string& folder);

class TDBISAMStore {
public:
    TDBISAMStore() = default;
    ~TDBISAMStore();
    TDBISAMStore(const TDBISAMStore&) = delete;
    TDBISAMStore& operator=(const TDBISAMStore&) = delete;

    // The folder of the tables; a changed folder lets go of every attached file.
    void SetFolder(const std::string& folder);
    // The folder with a trailing "/" ("" when none was given).
    const std::string& Folder() const { return folder_; }
    // The connection, opened on first use.
    TSQLiteConnection& Connection();

    // The path of the table's file: the folder, SafeFileName of the name and ".dat".
    std::string TableFileName(const std::string& table) const;
    // The existing file of the table's name, found ignoring the case of its name and extension; ""
    // when there is none. The file may hold another table: see HoldsTable.
    std::string FindTableFile(const std::string& table) const;
    // The table's file name is taken (a new table of that name cannot be made).
    bool TableExists(const std::string& table) const { return !FindTableFile(table).empty(); }
    // The table's file exists and the table inside it has that name (ignoring case). Names that
    // SafeFileName makes alike ("../x" and "___x") share a file name, so only the name inside the
    // file tells whose file it is.
    bool HoldsTable(const std::string& table) { return !FindOwnTableFile(table).empty(); }

    // Makes the tables whose files exist reachable by their names, and lets go of every other
    // attached file. A file deleted or replaced since it was attached is attached afresh.
    void AttachOnly(const std::vector<std::string>& tables);

    // Carries out a data-definition statement.
    void Execute(const TDBISAMDDL& ddl);
    // Creates the table's file from field and index definitions (the primary index, when there
    // is one, among the indexes). An existing table raises "Table \"%s\" already exists".
    void CreateTable(const std::string& table, const std::vector<TDBISAMFieldDef>& fields,
                     const std::vector<TDBISAMIndexDef>& indexes, const std::string& description);
    // Deletes the table's file.
    void DeleteTable(const std::string& table);
    // Renames the table and its file.
    void RenameTable(const std::string& table, const std::string& newName);
    // Reads the table's definitions: fields in order, the primary index first, then the other
    // indexes in the order they were made.
    void ReadDefinitions(const std::string& table, std::vector<TDBISAMFieldDef>& fields,
                         std::vector<TDBISAMIndexDef>& indexes, std::string& description);

private:
    struct Attached {
        std::string alias; // the database name on the connection
        std::string path;
        uint64_t device = 0;
        uint64_t inode = 0;
        std::string table; // the table's name inside the file
    };

    Attached* FindAttached(const std::string& path);
    Attached& Attach(const std::string& path);
    void Detach(const std::string& path);
    // FindTableFile, when the table inside the file has the name; "" otherwise. A file that holds
    // no table that can be read answers to its own file name only.
    std::string FindOwnTableFile(const std::string& table);
    // The attached file of an existing table; raises "Table \"%s\" does not exist".
    Attached& Require(const std::string& table);
    void Run(const std::string& sql);
    void CreateIndex(const Attached& a, const std::vector<TDBISAMFieldDef>& fields,
                     const TDBISAMIndexDef& index, const std::vector<TDBISAMIndexDef>& existing);
    void AlterTable(const TDBISAMDDL& ddl);
    // Runs the work inside one transaction of the connection.
    template <class F>
    void InTransaction(F&& work);

    std::string folder_;
    TSQLiteConnection connection_;
    std::vector<Attached> attached_;
    uint64_t lastAlias_ = 0;
};

} // namespace fw
