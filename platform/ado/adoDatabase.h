// The emulated Access database: an SQLite file that stands in for a Jet or ACE database file.
//
// The file holds the user's tables as SQLite tables whose declared column types are the Jet types
// as written (COUNTER, LONG, TEXT(50), YESNO...), followed by the word that gives SQLite's column the
// affinity keeping the values as Jet keeps them where the name alone would not (MEMO TEXT,
// DECIMAL TEXT(18,2), OLEOBJECT BLOB; see adoJetTypes.h); a counter that is its table's primary key
// is the row's id, INTEGER PRIMARY KEY AUTOINCREMENT. Two catalogue tables of its own keep what
// SQLite keeps nowhere: "MSysEmuProperties" (the database password as a salted hash, table and
// column descriptions, validation rules and texts, primary-key and check-constraint names, the
// highest number of each other counter, the table format) and "MSysEmuRelationships"
// (relationships with their columns and update and delete rules). Index names are kept per table,
// as Access does, in the form "<table>.<index>" inside SQLite. A counter never gives a number
// twice, as in Jet (whose compacting, which starts a counter again, is not emulated).
//
// Opening checks the provider, the file and the log-on like the Jet and ACE providers do, with their
// messages. Data statements ([bracketed] names, :parameters) run on SQLite with their operators and
// functions computed by Jet's rules (see DataStatement); texts compare, sort and take unique indexes
// ignoring case (collation JETTEXT). The data-definition statements of Jet SQL that the drivers send
// are carried out here. Jet-only syntax outside those forms fails with "... is not supported by the
// emulated database.". Values are kept as Jet keeps them in their column's type (currency and decimal
// rounded, dates in one spelling, numbers refusing texts, Yes/No as -1 or 0), by triggers of the
// tables. Every failure is an EDatabaseError in the provider's wording with the category of the
// underlying failure.
#pragma once

#include "platform/ado/adoConnectionString.h"
#include "platform/sqlite/sqliteConnection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class TSQLiteQuery;

// The schema rowsets the emulation answers (the ADO schema numbers).
enum TSchemaEnum {
    siColumns = 4,
    siCheckConstraints = 5,
    siIndexes = 12,
    siTables = 20,
    siForeignKeys = 27,
};

// The providers the emulation answers to.
enum class TAccessProvider { Jet4, ACE12 };

// The provider named by a connection string's "Provider" (ignoring case); raises
// "Provider cannot be found. It may not be properly installed." for any other.
TAccessProvider AccessProviderOf(const std::string& providerName);

// Whether the file begins with the signature of a real Jet or ACE database file.
bool IsJetDatabaseFile(const std::string& fileName);

// The application id of an emulated Access database file (SQLite header, "FWAC").
constexpr int32_t kAccessEmuApplicationId = 0x46574143;

class TAccessDatabase {
public:
    TAccessDatabase() = default;
    ~TAccessDatabase() { Close(); }
    TAccessDatabase(const TAccessDatabase&) = delete;
    TAccessDatabase& operator=(const TAccessDatabase&) = delete;

    // Opens the database that the connection string names (see the file comment for the checks).
    void Open(const TConnectionProperties& properties);
    // Closes the file, leaving it with its rollback journal (see LeaveWriteAheadLog).
    void Close();
    bool Active() const { return sqlite_.Connected(); }

    // Creates a new emulated database file at the connection string's "Data Source", with the
    // database password of "Jet OLEDB:Database Password" when given; an existing file raises
    // "Database already exists.". The new database is left open.
    void Create(const TConnectionProperties& properties);

    TAccessProvider Provider() const { return provider_; }
    // "Microsoft Jet database engine" or "Microsoft Office Access database engine".
    std::string EngineName() const;
    TSQLiteConnection& Connection() { return sqlite_; }

    // --- statements -------------------------------------------------------------------------------
    // True for a text whose first word is CREATE, DROP or ALTER.
    static bool IsDefinition(const std::string& statement);
    // Carries out one data-definition statement.
    void ExecuteDefinition(const std::string& statement);
    // The text a data statement runs as: its operators and functions computed with Jet's rules, Jet's
    // date literals (#2011-11-05 02:23:00#, #11/5/2011#) as the texts a date column keeps, True and
    // False as -1 and 0; names, parameters and clauses stay as written. Raises for Jet-only syntax the
    // emulation does not run, for a function Jet does not know ("Undefined function ..."), and for a
    // date literal that is no date.
    std::string DataStatement(const std::string& sql);
    // The error in the provider's wording: SQLite's messages reworded, the code and category kept.
    // sql is the statement that failed (for the statement kind of a syntax error).
    EDatabaseError MapError(const EDatabaseError& error, const std::string& sql) const;
    // Raises "'what' is not supported by the emulated database.".
    [[noreturn]] void NotSupported(const std::string& what) const;

    // --- catalogue --------------------------------------------------------------------------------
    // Fills target (an open SQLite connection, usually in memory) with the table "rowset" of the
    // schema rowset; restrictions follow the rowset's restriction columns, an empty text matching all.
    void FillSchemaRowset(TSchemaEnum schema, const std::vector<std::string>& restrictions,
                          TSQLiteConnection& target);
    // The user tables, in the order of their names.
    std::vector<std::string> TableNames();
    // The exact name of the table (the case it was created in); raises the engine's
    // "cannot find the input table or query" message when there is none.
    std::string TableName(const std::string& name);

    struct TColumnInfo {
        std::string Name;
        std::string DeclaredType; // as written, upper case: "TEXT(50)", "COUNTER"
        bool AutoIncrement = false;
    };
    std::vector<TColumnInfo> Columns(const std::string& table);

    // Properties of the catalogue objects (ADOX): "Description" of tables and columns,
    // "Jet OLEDB:Column Validation Rule" and "Jet OLEDB:Column Validation Text" of columns,
    // "Jet OLEDB:Table Validation Rule" and "Jet OLEDB:Table Validation Text" of tables. An empty
    // column name means the table itself. A missing object or property raises "Item cannot be found
    // in the collection corresponding to the requested name or ordinal.".
    std::string Property(const std::string& table, const std::string& column, const std::string& name);
    void SetProperty(const std::string& table, const std::string& column, const std::string& name,
                     const std::string& value);
    // Renames a table with its catalogue entries and indexes.
    void RenameTable(const std::string& oldName, const std::string& newName);

private:
    struct TJetColumn;
    struct TJetConstraint;
    struct TJetTable;
    class TParser;

    void CreateCatalogue();
    void CheckLogOn(const TConnectionProperties& properties);
    void Run(const std::string& sql);
    void InSavepoint(const std::string& name, const std::function<void()>& work);
    std::string CatalogueValue(const std::string& objectType, const std::string& table,
                               const std::string& object, const std::string& name, bool* found = nullptr);
    void SetCatalogueValue(const std::string& objectType, const std::string& table, const std::string& object,
                           const std::string& name, const std::string& value);
    void DeleteCatalogueValue(const std::string& objectType, const std::string& table, const std::string& object,
                              const std::string& name);
    // The catalogue's spelling of the table and of the column (empty for the table itself) that a
    // property names; raises "Item cannot be found ..." for a missing object or an unknown property.
    void FindPropertyOwner(const std::string& table, const std::string& column, const std::string& name,
                           std::string& tableName, std::string& columnName);

    // Data definition.
    TJetTable ReadTable(const std::string& name);
    std::string SQLiteTableDDL(const TJetTable& table, const std::string& sqliteName) const;
    // The CHECK clause of the table as SQLite runs it, computed with Jet's rules as DataStatement
    // computes a WHERE clause.
    std::string CheckCondition(const TJetTable& table, const std::string& clause) const;
    // A column's default as SQLite runs it, computed with Jet's rules; one that the translation
    // refuses (a function Jet does not know) stays as written and fails when a row takes it.
    std::string DefaultValue(const TJetTable& table, const std::string& expression) const;
    // An expression over the table's columns (a condition or a value) as SQLite runs it.
    std::string TableExpression(const TJetTable& table, const std::string& text, bool condition) const;
    // Keeps the defaults of the table's columns as written in the catalogue, which ReadTable reads.
    void KeepDefaults(const TJetTable& table);
    void CreateTable(TJetTable table);
    void RebuildTable(const TJetTable& table, const std::vector<std::string>& droppedColumns);
    // The triggers of a table: its counters (but the one kept as the row's id), and the checks of
    // the values its columns keep.
    void InstallTriggers(const std::string& table);
    // The highest number the counter column of the table has given (0 for none), and the same kept
    // for the column of that name of a table as now defined.
    int64_t CounterLast(const TJetTable& table, const TJetColumn& column);
    void SetCounterLast(const TJetTable& table, const std::string& column, int64_t last);
    // Brings the tables of a file written before the present table format up to it (see
    // kTableFormat): their columns declared as SQLiteTableDDL declares them, their counters never
    // giving a number twice, going on from the highest they hold.
    void UpgradeTables();
    void AddConstraint(const std::string& table, TJetConstraint constraint, bool rebuild);
    void DropConstraint(const std::string& table, const std::string& name);
    void CreateIndex(const std::string& table, const std::string& name, const std::vector<std::string>& columns,
                     const std::vector<bool>& descending, bool unique);
    void DropIndex(const std::string& table, const std::string& name);
    void DropTable(const std::string& table);
    bool HasIndex(const std::string& table, const std::string& name);
    bool HasRelationship(const std::string& name);
    [[noreturn]] void TableNotFound(const std::string& name) const;

    // Rowsets.
    void FillTables(const std::vector<std::string>& r, TSQLiteConnection& target);
    void FillColumns(const std::vector<std::string>& r, TSQLiteConnection& target);
    void FillChecks(const std::vector<std::string>& r, TSQLiteConnection& target);
    void FillIndexes(const std::vector<std::string>& r, TSQLiteConnection& target);
    void FillForeignKeys(const std::vector<std::string>& r, TSQLiteConnection& target);

    TSQLiteConnection sqlite_;
    TAccessProvider provider_ = TAccessProvider::Jet4;
};

// The hash a database password is kept as: "pbkdf2-sha256$<rounds>$<salt hex>$<hash hex>".
std::string HashDatabasePassword(const std::string& password);
bool CheckDatabasePassword(const std::string& password, const std::string& stored);

} // namespace fw
