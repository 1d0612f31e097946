// The abstract connection that every driver derives from.
//
// A connection holds the DBMS id with its own copy of that DBMS's definition, the connection
// parameters, the reverse-engineering options and the names of the objects to read. It opens and
// closes the connection, runs transactions, hands out queries and scripts, lists object names from
// the DBMS's catalogue, counts and deletes rows, gives the statements that surround filling a table
// with an auto-number column, and reads a live schema into a data dictionary.
//
// Life of a connection: made per operation by the driver factory; SetDBID; the parameters copied
// into Params; Connect when the work needs an open connection; the work; Disconnect; freed by the
// code that asked for it. Queries and scripts it hands out belong to the caller and are freed
// before the connection.
//
// Construction: a driver's constructor makes its component, then sets DefaultQuery := CreateQuery()
// and makes its restructure object (C++ does not dispatch virtual calls from the base constructor,
// so the base leaves both empty). A driver's destructor frees DefaultQuery and Restructure (reset)
// before it frees its component, since both may still reach the component.
//
// Catalogue queries. GetCatalogSQL answers one SQL text per catalogue kind (0-14); its result
// columns carry fixed aliases beginning "RE_". An empty text means the driver has no such query.
// Texts run per table have "%schemaobject" replaced by the table's schema and are then formatted
// with the table's name (FormatCatalogSQL); every other text, those of the name lists included, is
// formatted without arguments, so a "%" meant literally is written "%%". A driver that puts a name of its own
// into a catalogue text (a schema name of the connection parameters) does so with CatalogName, so that a "%"
// or an apostrophe in the name stays plain text.
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "core/text/zSettingsList.h"
#include "db/zDBQuery.h"
#include "db/zLogger.h"
#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace fw {

class TDBRestructure; // db/zDBRestructure.h
class TDBScript;      // db/zDBScript.h
class TVORAttribute;
class TVORClassInfo;
class TVORDatabaseObject;
class TVORDataDictionary;
class TVOREntity;
class TVORNamedObject;
class TVORTrigger;

// Catalogue kinds (argument of GetCatalogSQL).
constexpr int CatalogTableNames = 0;
constexpr int CatalogTables = 1;
constexpr int CatalogColumns = 2;
constexpr int CatalogPrimaryKeys = 3;
constexpr int CatalogUniqueConstraints = 4;
constexpr int CatalogCheckConstraints = 5;
constexpr int CatalogTriggers = 6;
constexpr int CatalogIndexes = 7;
constexpr int CatalogViews = 8;
constexpr int CatalogProcedures = 9;
constexpr int CatalogFunctions = 10;
constexpr int CatalogDomains = 11;
constexpr int CatalogSequences = 12;
constexpr int CatalogRelationships = 13;
constexpr int CatalogRules = 14;

class TDBConnection : public TVORLogger, public IDBQueryConnection {
public:
    using TObjectEvent = std::function<void(TVORNamedObject* object)>;

    TDBConnection();
    ~TDBConnection() override;

    // id of the target DBMS (the base name of its ".def" file, e.g. "oracle9")
    std::string DBID;
    // connection parameters, named as the DBMS definition lists them
    TVORSettingsList Params;
    // schema-qualified names ("SCHEMA.TABLE", the bare name without schema) of the tables that
    // reverse engineering reads; compared ignoring case
    TStringList SelectedObjects;
    // further ";"-separated name masks joined to IncludeMask and ExcludeMask
    std::string ExtraIncludeMask;
    std::string ExtraExcludeMask;
    // the connection's own copy of the definition of DBID
    TVORDatabaseSettings DatabaseSettings;
    // reverse-engineering options
    TVORSettingsList REOptions;
    // the query that ExecuteSQL uses; made by the driver's constructor
    std::unique_ptr<TDBQuery> DefaultQuery;
    // the DDL builder of this connection; made by the driver's constructor
    std::shared_ptr<TDBRestructure> Restructure;
    // fired once for each object that reverse engineering adds
    TObjectEvent OnObject;
    // ";"-separated name masks that IsObjectIncluded applies
    std::string IncludeMask;
    std::string ExcludeMask;

    TVORDatabaseSettings* GetDatabaseSettings() override { return &DatabaseSettings; }

    // --- virtual operations, in the order of the drivers' table ---------------------------------
    // First step of ReverseEngineer; nothing in the base.
    virtual void BeforeReverseEngineer();
    // True when the qualified name passes the include masks and not the exclude masks; true when
    // no mask is set.
    virtual bool IsObjectIncluded(const std::string& name);
    virtual void GetConnectionCaption(std::string& caption); // empty
    virtual void GetExtraText(std::string& text);            // empty
    // The catalogue query of the kind (see the file comment); empty in the base.
    virtual void GetCatalogSQL(int kind, std::string& sql);
    // True when the driver handles the domain itself; false in the base.
    virtual bool IsDomainHandled(TVORDataDictionary* dictionary, const std::string& domainName,
                                 const std::string& checkText, const std::string& schema);
    // The reverse-engineering passes.
    virtual void ReverseEngineerTables(TVORDataDictionary* dictionary);
    virtual void ReverseEngineerColumns(TVOREntity* table);
    // Adds the column of the query's current row to the table; the new column.
    virtual TVORAttribute* AddColumnFromRow(TVOREntity* table, TDBQuery* query);
    virtual void HandleComputedColumn(TVORAttribute* column); // nothing
    virtual void ReverseEngineerIndexes(TVOREntity* table);
    virtual void ReverseEngineerPrimaryKey(TVOREntity* table);
    virtual void ReverseEngineerCheckConstraints(TVOREntity* table);
    virtual void ReverseEngineerUniqueConstraints(TVOREntity* table);
    virtual void ReverseEngineerTableTriggers(TVOREntity* table);
    // Gives a column or a domain its data type; any other object is left alone.
    virtual void SetDataType(TVORDatabaseObject* object, const std::string& typeName,
                             const std::string& length, int32_t precision, const std::string& scale,
                             bool autoNumber, int32_t seed, int32_t increment);
    virtual void SetDataTypeFromScript(TVORDatabaseObject* object, const std::string& typeText);
    virtual void ReverseEngineerRelationships(TVORDataDictionary* dictionary);
    virtual void ReverseEngineerDomains(TVORDataDictionary* dictionary);
    virtual void ReverseEngineerSequences(TVORDataDictionary* dictionary); // nothing
    virtual void ReverseEngineerTriggers(TVORDataDictionary* dictionary);  // nothing
    virtual void ReverseEngineerProcedures(TVORDataDictionary* dictionary);
    virtual void ReverseEngineerFunctions(TVORDataDictionary* dictionary);
    virtual void ReverseEngineerViews(TVORDataDictionary* dictionary);
    virtual void ReverseEngineerRules(TVORDataDictionary* dictionary);
    // "RESTRICT" 1, "CASCADE" 2, "SET NULL"/"SET_NULL" 3, "SET DEFAULT"/"SET_DEFAULT" 4, else 0
    // (ignoring case).
    virtual uint8_t GetReferentialActionCode(const std::string& rule);
    // The text in upper case.
    virtual void GetSortOptionText(const std::string& text, std::string& result);
    virtual void StartTransaction(); // nothing
    virtual void Commit();           // nothing
    // Ends an open transaction without keeping its changes; nothing in the base (a driver without
    // transactions has nothing to undo).
    virtual void Rollback();
    // A new query owned by the caller; nullptr in the base.
    virtual std::unique_ptr<TDBQuery> CreateQuery();
    // A new script bound to this connection, owned by the caller.
    virtual std::unique_ptr<TDBScript> CreateScript();
    virtual int32_t GetExtraNumber(int32_t argument); // 0
    virtual void Connect();                           // nothing
    // Appends the names of the server's databases; nothing in the base.
    virtual void GetDatabaseNames(TStringList& names);
    virtual void Disconnect();  // nothing
    virtual bool IsConnected(); // true
    // The catalogue name lists: appended to the list, which is not cleared (see the .cpp).
    virtual void GetSchemaNames(TStringList& names);
    virtual void GetTableNames(TStringList& names, bool unqualified);
    virtual void GetViewNames(TStringList& names, bool unqualified);
    virtual void GetProcedureNames(TStringList& names, bool unqualified);
    virtual void GetSequenceNames(TStringList& names, bool unqualified);
    virtual void GetRelationshipNames(TStringList& names, bool unqualified);
    virtual void GetDomainNames(TStringList& names, bool unqualified);
    // "SELECT COUNT(*) FROM <name>": the first field of the first row.
    virtual int64_t GetRecordCount(const std::string& tableName);
    // "DELETE FROM <name>" (the caller passes the DML-quoted qualified name).
    virtual void DeleteAllRecords(const std::string& tableName);
    // The statement run before / after the rows of a table with an auto-number column; empty in
    // the base.
    virtual void GetBeforeIdentityInsertSQL(const std::string& tableName, std::string& sql);
    virtual void ExecuteBeforeIdentityInsert(const std::string& tableName);
    virtual void GetAfterIdentityInsertSQL(const std::string& tableName, std::string& sql);
    virtual void ExecuteAfterIdentityInsert(const std::string& tableName);
    virtual bool IsTriggerDisabled(TVORTrigger* trigger); // false
    // What identifies the database that the open connection reached, so that work which must not
    // overlap on one database (a generation run) or must come back to the same one (the journal of
    // the triggers a run disabled) can tell databases apart: two connections that reach one
    // database answer the same text, whatever their parameters look like, and connections to two
    // databases answer different texts. Empty when the driver cannot tell.
    virtual std::string GetDatabaseIdentity(); // empty
    // Where the database that the open connection reached lies (before the connection is open,
    // the one its parameters name): the file that holds it, or the folder of a database of many
    // files (with a trailing path delimiter), links resolved. Files that everyone who uses the
    // database must see (the lock of a generation run) are kept there. Empty when the database is
    // no file or folder of this machine, or the driver cannot tell.
    virtual std::string GetDatabaseLocation(); // empty

    // --- non-virtual operations ----------------------------------------------------------------
    // Sets DBID and loads its definition into DatabaseSettings. The id it already has does nothing;
    // the empty id keeps the loaded definition. DBID takes the new id only once its definition has
    // loaded: a failed load raises the loader's message and leaves DBID and DatabaseSettings as they
    // were.
    void SetDBID(const std::string& id);
    // Runs the text on DefaultQuery (closed, SQL replaced, executed).
    void ExecuteSQL(const std::string& text);
    // Fires OnObject for a schema object (nothing for nullptr or without a handler).
    void DoObjectReverseEngineered(TVORNamedObject* object);
    // Reads the live schema into the dictionary (see zDBReverseEng.cpp); false for no dictionary.
    // Raises "Please set DBID first before calling this procedure." without DBID. Every other
    // failure is logged at level 3, kept in REErrors and the run goes on.
    bool ReverseEngineer(TVORDataDictionary* dictionary);

    // The texts of the errors the last ReverseEngineer met (cleared when it starts), so that the
    // code that frees the connection can hand them on; their number is REErrors.Count().
    TStringList REErrors;

    // A per-table catalogue text: every "%schemaobject" (exact case) replaced by the schema, then
    // every "%s" by the table name, both with each apostrophe doubled; "%%" gives one "%" and any
    // other "%" stays as written. A "%" in either name is plain text.
    static std::string FormatCatalogSQL(const std::string& sql, const std::string& schema,
                                        const std::string& table);
    // A catalogue text without per-table names, formatted without arguments: "%%" gives "%", any
    // other "%" stays as written.
    static std::string FormatCatalogSQL(const std::string& sql);
    // The text with every occurrence of placeholder (exact case) replaced by the name written for a
    // catalogue text: apostrophes doubled, and "%" doubled so that formatting gives it back as is.
    static std::string CatalogName(const std::string& sql, const std::string& placeholder,
                                   const std::string& name);
    // The identity of a database that is a file or a folder: the kind, ":" and ResolvedPath.
    static std::string PathIdentity(const std::string& kind, const std::string& path);
    // The file or folder that the system reaches for the path (RealFileName): absolute, with the
    // links of its existing part resolved, without a trailing path delimiter.
    static std::string ResolvedPath(const std::string& path);

protected:
    // Runs the catalogue query of the kind and calls row for each row; nothing when the driver has
    // no query of that kind.
    void ForEachCatalogRow(int kind, const std::function<void(TDBQuery& query)>& row);
    // Logs a failure of reverse engineering at level 3 without object and keeps it in REErrors.
    void LogREError(const std::string& text);
    // Whether the reverse-engineering option is on: off only when its value is exactly "0".
    bool REOptionOn(const std::string& name) const;
    // Runs the per-table catalogue query of the kind for the table, calling row per row; a failure
    // is logged with the message (the table's name for "%s") and ends the pass.
    void ForEachTableRow(int kind, TVOREntity* table, const std::string& passMessage,
                         const std::function<void(TDBQuery& query)>& row);
    // ForEachCatalogRow with a failure logged with the message, which ends the pass.
    void ForEachSchemaRow(int kind, const std::string& passMessage,
                          const std::function<void(TDBQuery& query)>& row);
    // The procedure, function and view passes: one object of the class per qualified name, the
    // bodies of further rows of that name appended to its code.
    void ReadCodeObjects(TVORDataDictionary* dictionary, int kind, const TVORClassInfo* cls,
                         const std::string& nameColumn, const std::string& addMessage,
                         const std::string& objectMessage, const std::string& passMessage);
};

} // namespace fw
