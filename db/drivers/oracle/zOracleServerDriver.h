// The Oracle driver: connection, query, script and restructure over the Oracle client components,
// and the reverse engineering of an Oracle schema from the catalogue views.
//
// Connection parameters (names compared ignoring case): "CONNECTIONTYPE" ("Tns name" in any case
// connects through the alias "TNSNAME"; anything else directly with "Host", "Port" and the service
// "DatabaseName"), "UserName", "Password", and "SCHEMANAME", the owner whose objects are read
// (empty: every owner but the system owners of OracleSystemSchemas).
//
// Large objects. An INSERT writes EMPTY_BLOB() or EMPTY_CLOB() into a BLOB, CLOB or NCLOB column and
// hands the value over through a RETURNING ... INTO parameter of the same name; a RAW column's value
// goes through RAWTOHEX. A BFILE column takes no value of ours (a file locator needs a directory
// object and a file name): its parameter stays in the text so that a run can set it like any other,
// and the query sends NULL for it.
//
// Reverse engineering: the base passes read tables, columns, views, procedures and foreign keys from
// the texts of GetCatalogSQL; primary keys, check and unique constraints, indexes, triggers and the
// table options are read for the whole schema in one query each after the tables, and sequences
// and the stored source of triggers, procedures and functions by queries of their own.
#pragma once

#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zDBRestructure.h"
#include "db/zDBScript.h"
#include "platform/oracle/oraClient.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

class TVORAttribute;
class TVOREntity;

// The owners whose objects are never read when no schema name is set (one text, in parentheses,
// as it follows NOT IN).
extern const char* const OracleSystemSchemas;

// The advice that follows the message of a failed log-on (with the two line breaks before it).
extern const char* const OracleLogOnAdvice;

// The column that a check of the form <column> IS NOT NULL makes required: the column is made
// not null and returned. Any other check (compound ones included) answers nullptr.
TVORAttribute* OracleNotNullCheck(TVOREntity* table, const std::string& checkText);

class TOracleConnection : public TDBConnection {
public:
    TOracleConnection();
    ~TOracleConnection() override;

    // The client connection component (provider "Oracle", no log-on prompt, Unicode on).
    std::unique_ptr<TUniConnection> Component;

    void GetConnectionCaption(std::string& caption) override;
    void GetCatalogSQL(int kind, std::string& sql) override;
    void ReverseEngineerTables(TVORDataDictionary* dictionary) override;
    TVORAttribute* AddColumnFromRow(TVOREntity* table, TDBQuery* query) override;
    void SetDataType(TVORDatabaseObject* object, const std::string& typeName, const std::string& length,
                     int32_t precision, const std::string& scale, bool autoNumber, int32_t seed,
                     int32_t increment) override;
    void ReverseEngineerSequences(TVORDataDictionary* dictionary) override;
    void ReverseEngineerProcedures(TVORDataDictionary* dictionary) override;
    void ReverseEngineerFunctions(TVORDataDictionary* dictionary) override;
    void ReverseEngineerViews(TVORDataDictionary* dictionary) override;
    void StartTransaction() override;
    // Commits the open transaction; nothing when none is open.
    void Commit() override;
    void Rollback() override;
    std::unique_ptr<TDBQuery> CreateQuery() override;
    std::unique_ptr<TDBScript> CreateScript() override;
    // Logs on; a failed log-on raises its message followed by OracleLogOnAdvice.
    void Connect() override;
    void Disconnect() override;
    bool IsConnected() override;
    // Whether the trigger's status in the catalogue is "DISABLED" (looked up by its name and the
    // owner of its table); false when the catalogue has no such trigger.
    bool IsTriggerDisabled(TVORTrigger* trigger) override;
    // The database file of the emulated server that the session reached.
    std::string GetDatabaseIdentity() override;
    // The database file of the emulated server that the session reached.
    std::string GetDatabaseLocation() override;

    // The stored source of an object (lines in order, LF made CR LF); a failure is logged and the
    // text keeps what was read.
    void GetSourceCode(const std::string& name, const std::string& owner, std::string& text,
                       const std::string& objectType);

    // The "SCHEMANAME" parameter.
    std::string SchemaName() const;

private:
    // The whole-schema passes that follow the tables.
    void ReadPrimaryKeys(TVORDataDictionary* dictionary);
    void ReadIdentityColumns(TVORDataDictionary* dictionary);
    void ReadCheckConstraints(TVORDataDictionary* dictionary);
    void ReadUniqueConstraints(TVORDataDictionary* dictionary);
    void ReadIndexes(TVORDataDictionary* dictionary);
    void ReadTriggers(TVORDataDictionary* dictionary);
    void ReadTableOptions(TVORDataDictionary* dictionary);
    // The text with every "%schemaname" replaced by the schema name (apostrophes doubled).
    std::string WithSchemaName(const std::string& sql) const;
    // Runs the pass's query and hands every row of a table of the dictionary to handle, with the
    // table; a failure while handling a row is logged with perTable (the table's name for "%s")
    // and the pass goes on, unless perTable is empty; any other failure is logged with overall and
    // ends the pass.
    void ForEachTableRow(TVORDataDictionary* dictionary, const std::string& sql, const std::string& perTable,
                         const std::string& overall,
                         const std::function<void(TDBQuery& query, TVOREntity* table)>& handle);
};

class TOracleQuery : public TDBParamsQuery {
public:
    using TDataSet = TDBDataSetOf<TUniQuery>;

    explicit TOracleQuery(TOracleConnection* connection);

    // The query component of the dataset.
    TUniQuery& Component() const;

    int64_t RowsAffected() override;
    void SetUniDirectional(bool flag) override;
    void SetFetchAll(bool flag) override;
    void SetFetchRows(int count) override;
    void CreateDataSet() override;
    TStringList* GetSQL() override;
    TSQLiteParams* GetParams() override;
    // Runs the statement; the parameters of BFILE columns of a text this query built are sent as
    // NULL.
    void ExecSQL() override;
    void LoadParamFromFile(TSQLiteParam* param, const std::string& fileName, TFieldType dataType) override;
    TFieldType GetBlobFieldType(const TVORAttribute* column) override;
    void GetParamExpression(const TVORAttribute* column, std::string& text) override;
    void BuildInsertSQL(const TVOREntity* table, const TVORNamedObjectsList& columns, std::string& sql) override;
    void BuildUpdateSQL(const TVOREntity* table, const TVORNamedObjectsList& setColumns,
                        const TVORNamedObjectsList& keyColumns, const TVORNamedObjectsList& nullKeyColumns,
                        std::string& sql) override;
    void BuildDeleteSQL(const TVOREntity* table, const TVORNamedObjectsList& keyColumns,
                        const TVORNamedObjectsList& nullKeyColumns, std::string& sql) override;

private:
    // Appends " RETURNING <LOB columns> INTO <their parameters> " when the columns hold a LOB.
    void AppendReturning(const TVORNamedObjectsList& columns, std::string& sql);
    // Notes the BFILE columns of a built text.
    void NoteBFileParams(const TVORNamedObjectsList& columns, const std::string& sql);

    TOracleConnection* owner_; // not owned
    std::string builtSQL_;     // the text the BFILE parameters belong to
    std::vector<std::string> builtLines_; // and its lines
    std::vector<std::string> bfileParams_;
};

class TOracleScript : public TDBScript {
public:
    explicit TOracleScript(TOracleConnection* connection) : TDBScript(connection) {}

    // The statements as the client's Oracle script parser splits them.
    void ParseStatements() override;
    // Removes "--" and "/* */" comments and, between statements, the lines that begin with REM,
    // REMARK or PROMPT.
    void StripComments() override;
    // REM, REMARK or PROMPT (any case) as the first word of a line between statements, so that an
    // apostrophe in such a line opens no literal.
    bool IsRemarkAt(const std::string& text, size_t lineStart, size_t i) const override;
};

class TOracleRestructure : public TDBRestructure {
public:
    explicit TOracleRestructure(TOracleConnection* connection) : TDBRestructure(connection) {}

    // An unnamed not-null constraint counts as dropped.
    bool DropNotNullConstraint(TVORConstraint* constraint) override;
    // True when a column of the old table has a counterpart of another type name and its old type
    // is a binary one.
    bool MustRecreateTable(TVOREntity* newTable, TVOREntity* oldTable) override;
};

} // namespace fw
