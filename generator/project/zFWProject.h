// The generator project: the document a user edits and runs. It holds the schema of one database
// (a data dictionary), the connection parameters of that database, one column generator per column,
// the per-table flags and row counts (extended properties of the tables), the project settings and
// an optional custom processing order, and reads and writes them as the content of a ".fwp" file.
//
// Content of the file inside VERSION, after SETTINGS:
//   DBPARAMS              the connection parameters; the password's value is stored protected
//                         (platform/secret), never in clear. A database file or folder written
//                         relative (IsDatabasePathParam) names the one beside the project file, also
//                         with "\" separators as written on Windows (DatabasePathAt): a loaded
//                         project holds it resolved against the file's folder, for every connection
//                         and check, and writes it back as it was written
//   DATADICT              the data dictionary
//   ATTRIBUTEGENERATORS   one ATTRIBUTEGENERATOR element per column generator, in list order
//   CUSTOMPROCESSINGORDER the qualified table names filled first, joined by ","
//
// Per-table extended properties: ep_GenerateTestData ("Yes"/"No"), ep_VisibleInProject ("1"/"0"),
// ep_EmptyTable ("Yes"/"No"), ep_RowsToGenerate, ep_EstimatedTimePerRecord, ep_EstimatedTimePerField.
//
// Column generators and columns are paired here: a column's Data points to its generator and the
// generator's Column back to the column (LinkGenerators).
#pragma once

#include "core/model/zDataDictionary.h"
#include "core/model/zNamedObject.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/zBaseProject.h"
#include "platform/rtl/rtlRandom.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlVariant.h"
#include "platform/secret/secretProtect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class TDBConnection;
class TFWUsedValues;
struct TFWRunResult;
class TVORAttribute;
class TVOREntity;
class TVORRelationship;

// The message the load logs (level 2) when the file's password was protected under a key that this
// user does not have; the password is then left empty.
extern const char* const PasswordUnreadableMessage;

class TFWProject : public TVORBaseProject {
public:
    // (the project, level, text, the object concerned or nil).
    using TLogEvent = std::function<void(TFWProject* sender, uint8_t level, const std::string& text, TVORNamedObject* obj)>;

    // Header, footer and format version of the ".fwp" file, the default settings, an empty dictionary,
    // RunScripts on and RowsPercentage 100.
    TFWProject();
    ~TFWProject() override;

    // --- the document ---
    std::unique_ptr<TVORDataDictionary> DataDictionary;
    std::unique_ptr<TVORSettingsList> DBParams;
    // One generator per column; owned (freed by the project).
    TVORNamedObjectsList AttributeGenerators;
    TStringList CustomProcessingOrder;
    // The named-generator library lent by the front end; not owned, may be nil.
    TVORNamedObjectsList* NamedGenerators = nullptr;

    // --- run settings ---
    std::string OutputFileName;
    // When not empty, a run into SQL files writes one file per table into this folder instead of
    // OutputFileName (see generator/run/zFWGenerationRun.h).
    std::string OutputFolder;
    int RowsPercentage = 100;
    bool RunScripts = true;
    bool Running = false;
    int ErrorCount = 0;

    // The random source of value generation (the process's source when nil).
    TRandomSource* Random = nullptr;
    // The protection of the stored password (the user's key by default).
    TDataProtection PasswordProtection;
    // Set by a load whose password could not be read back (see PasswordUnreadableMessage).
    bool PasswordUnreadable = false;
    // The tables and relationships (by name) that the last load changed or dropped after reading
    // them, because the file did not match their keys; a save stores them as they are now.
    std::vector<std::string> LoadAdjustments;

    TLogEvent OnLog;

    // --- events of a generation run (see generator/run/zFWGenerationRun.h) ---
    using TTableEvent = std::function<void(TFWProject* sender, const std::string& tableName, int number, int count)>;
    using TPercentEvent = std::function<void(TFWProject* sender, int percent)>;
    using TTableProgressEvent = std::function<void(TFWProject* sender, int percent, int64_t tableRows, int64_t runRows)>;
    using TNotifyEvent = std::function<void(TFWProject* sender)>;
    using TEstimateEvent = std::function<void(TFWProject* sender, int64_t millisecondsLeft)>;
    // (table name, number from 1, count) before a table is filled.
    TTableEvent OnTableStart;
    // (table name, index from 0, count) after a table, while the run goes on.
    TTableEvent OnTableEnd;
    TPercentEvent OnOverallProgress;
    TTableProgressEvent OnTableProgress;
    TNotifyEvent OnInsertFailure;
    TEstimateEvent OnEstimate;
    // Set by a run that stopped because rows kept failing longer than the time-out.
    bool TimedOut = false;
    // A run into a SQL file refuses a file that exists already instead of replacing it.
    bool RefuseExistingOutputFile = false;
    // The result of the run in progress, as far as it got (its tables, rows and failed rows); nil
    // outside a run.
    const TFWRunResult* CurrentRun = nullptr;

    // --- the generation run (generator/run/zFWGenerationRun.cpp) ---
    // Fills the tables: mode 1 into the database, mode 2 into the SQL file OutputFileName. True when
    // the run was neither cancelled nor timed out; a run that ends by an exception raises it after
    // its closing steps. The run's result (what its closing steps restored and could not restore)
    // goes to result when given, also when the run raises.
    bool Generate(int mode, TFWRunResult* result = nullptr);

    // --- validation (generator/run/zFWValidation.cpp) ---
    // Fired by validation for each table before it is checked.
    std::function<void(TVOREntity* table)> OnValidateTable;
    // ValidateTables over the tables of a run (GetGenerationOrder).
    bool ValidateProject(int mode = 1);
    // True when no error (level 3) was reported for the tables; mode is that of the run to come, as
    // Generate takes it (a run into a SQL file has more to check).
    bool ValidateTables(const TVORNamedObjectsList& tables, int mode = 1);
    // True when ErrorCount did not change.
    bool ValidateTable(TVOREntity* table, TDBConnection* connection);
    bool CheckNamedGenerator(TVORAttribute* column);

    // --- the preview run (generator/run/zFWPreviewRun.cpp) ---
    // Up to 25 rows of the table into its preview table in the per-user temporary folder; false
    // when the preview stopped on its time-out. Raises after the 11th failed row.
    bool GeneratePreview(TVOREntity* table);

    // --- settings ---
    // PROJECTNAME "Untitled project", NULLFILLFACTOR "20", ROWSTOGENERATE "1000",
    // RECORDSPERTRANSACTION "0", DATEFORMAT, TIMEFORMAT, PREGENERATIONSCRIPT, POSTGENERATIONSCRIPT
    // empty, DISABLETRIGGERS "Yes", TIMEOUTSECONDS "300".
    void SetDefaultSettings();
    TVORDatabaseSettings* GetDatabaseSettings();
    // The display text of the connection (the password never shows).
    std::string GetConnectionDescription();
    // Counts level-3 messages in ErrorCount and passes every message to OnLog.
    void Log(TFWProject* sender, uint8_t level, const std::string& text, TVORNamedObject* obj);
    TRandomSource& RandomSourceOf() { return Random ? *Random : RandomSource(); }

    // --- file ---
    std::string WriteContent() override;
    void AppendContent(std::string& text) override;
    void ReadContent(const std::string& text, bool converted) override;
    // Version "10" files are converted (see zFWVersion10.h); every other version is read unchanged.
    std::string ConvertFile(const std::string& fileName) override;
    std::string GetDefaultFileName() override;
    // The converted text of a version-10 file; empty when it cannot be converted.
    std::string ConvertVersion10(const std::string& fileName);
    // For a generator read from a version-10 file: a "Value from table" source is named by its
    // qualified name when the DBMS has schemas.
    void FixVersion10Generator(TFWAttributeGenerator* generator);

    // --- tables ---
    static bool IsGenerated(const TVOREntity* table);
    static bool IsVisible(const TVOREntity* table);
    static bool IsEmptied(const TVOREntity* table);
    static void SetEmptied(TVOREntity* table, bool emptied);
    // Appends the tables to generate (flagged to generate and visible), in dictionary order.
    void AddTablesToGenerate(TVORNamedObjectsList& list);
    void GetTablesToGenerateSorted(TVORNamedObjectsList& list);
    // The tables of a run: the custom order first (entries naming no table of the run skipped), then
    // the rest parents first.
    void GetGenerationOrder(TVORNamedObjectsList& list);
    void GetVisibleTables(TVORNamedObjectsList& list);
    void GetVisibleTablesSorted(TVORNamedObjectsList& list);
    void GetVisibleTablesInProcessingOrder(TVORNamedObjectsList& list);
    void GetTablesToEmpty(TVORNamedObjectsList& list);
    int CountTablesToEmpty();
    // Adds the tables to the project with ROWSTOGENERATE rows (100 when not above 0), capped for
    // unique-only columns of small integer types and at the rows of a unique foreign key's parent
    // in the project (UniqueForeignKeyParents).
    void IncludeTables(const TVORNamedObjectsList& tables);
    void ExcludeTables(const TVORNamedObjectsList& tables);
    // Row counts of a new project: every visible table gets rowsForAll (when above 0), the table (or
    // the one with the most descendants) rowsForTable, and children filled from a parent field are
    // raised to what their parents need. Counts saturate at the largest 32-bit number, and a chain
    // of parent fields that leads back to its own table raises nothing along that loop. A table
    // whose unique column is of a small type gets no more rows than the type has values, and a table
    // with a unique foreign key no more than the key's parent table gets, when that is visible
    // (UniqueForeignKeyParents).
    void SetRowsToGenerate(TVOREntity* table, int rowsForAll, int rowsForTable);
    // ATTRIBUTEGENERATORS of the table's columns, in column order.
    std::string GetTableGeneratorsXML(TVOREntity* table);

    // --- column generators ---
    // Pairs generators and columns: each generator takes the first column of its names that no
    // generator before it took (tables and columns of exactly its names before those that differ in
    // case only); generators left without a column are dropped, columns left without a generator
    // get one with defaults.
    void LinkGenerators();
    // The column of the generator's table and column names (an empty table name names a table
    // without a name), those of exactly its names first; nil when there is none.
    TVORAttribute* FindColumnOfGenerator(const TFWAttributeGenerator* generator);
    // A fill type's name selects that fill type and unlinks the named generator; a named
    // generator's name links it and copies its settings; any other name unlinks and keeps the
    // settings.
    void SetFillMethodByName(TFWAttributeGenerator* generator, const std::string& name);
    // Links every column that follows a named generator to the library's generator of that name
    // again (its category and settings); a column whose generator the library lacks keeps its link
    // and settings and is marked as missing it.
    void ReapplyNamedGenerators();
    void SetDefaultGenerator(TVORAttribute* column);
    void SetSingleUniqueFlags();
    // Reads the tables of the database named by DBParams again (triggers, views and relationships
    // too; no sequences or procedures), through the include and exclude filters of DBParams. Tables
    // the project already holds keep their extended properties (whether they are generated, shown
    // and emptied, their row counts); new tables come without them, so they stay hidden until
    // IncludeTables. Generators of vanished columns are dropped and new columns get defaults. Each
    // object read fires OnObjectProgress. When reading fails the dictionary stays as it was and the
    // exception passes on.
    void RefreshFromDatabase();
    // The name of the column a source column reads: the parent field's column, the table's or view's
    // column, or the query's column (empty when no query column is chosen, then the first field).
    std::string GetSourceColumnName(const TFWAttributeGenerator* generator) const;

    // --- values (generator/values/zFWGenerateValue.cpp) ---
    // Expands an expression of fill type 2 for a row number; without it fill type 2 raises.
    std::function<std::string(const std::string& expression, int64_t row)> ExpressionExpander;
    // The first counter of a column: "0" for fill types 2, 5, 24 and 28, the integer seed for 9, the
    // float seed as text for 26 and 27; empty for the others.
    static std::string InitialCounter(const TFWGeneratorSettings& generator);
    // One value of the column by its generator's fill type (see GenerateGeneratorValue). counter is
    // the column's counter; usedValues, the column's used values, counts only for a column that
    // requires unique values. Raises when no unique value can be made.
    TVariant GenerateValue(TVORAttribute* column, std::string& counter, TFWUsedValues* usedValues);


private:
    std::string ProtectedPassword(const std::string& clear);
    void ReadPassword();
    void FreeGenerators();

    // The stored (protected) form of the password last read or written, and its clear value: an
    // unchanged password is written in the same form again, so saving twice writes the same text,
    // and a password that could not be read back stays in the file while it is left empty.
    std::string storedPassword_;
    std::string storedPasswordClear_;
    bool hasStoredPassword_ = false;

    // Resolves the database files and folders of DBParams (DatabasePathAt) against the project
    // file's folder and remembers how they were written.
    void ResolveDatabasePaths();
    // The folder of the project file, absolute, with a trailing "/"; empty without a file.
    std::string FileFolder() const;
    // A database file or folder that the file wrote relative: the parameter, the text as written, the
    // path it was resolved to and the project folder it was resolved against. A save into that folder
    // writes the text again while the parameter still holds that path; a save elsewhere writes the
    // path, which still names the same database from there.
    struct TWrittenDatabasePath {
        std::string Name;
        std::string Written;
        std::string Resolved;
        std::string Folder;
    };
    std::vector<TWrittenDatabasePath> writtenDatabasePaths_;
};

// Fills the list with the named generators of every "*.gen" file of the data directory, in file-name
// order; a file that cannot be read is skipped. The list's previous objects are freed.
void LoadNamedGenerators(TVORNamedObjectsList& list);

// The parent tables of the table's foreign keys that each row of the table takes a row of its own
// from: foreign keys whose columns may not be NULL and hold every column of the table's primary key
// or of one of its unique keys (a unique constraint or a unique index). The table can hold no more
// rows than such a parent. Each parent once, in the order of the foreign keys; the table itself
// never.
std::vector<TVOREntity*> UniqueForeignKeyParents(TVOREntity* table);
// Those foreign keys themselves, in their order; with takingNull also those whose columns may be NULL
// (a row with a value in them still takes a parent row of its own).
std::vector<TVORRelationship*> UniqueForeignKeys(TVOREntity* table, bool takingNull = false);

} // namespace fw
