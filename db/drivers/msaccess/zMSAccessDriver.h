// The MS Access driver: Access database files through ADO with the Jet 4.0 provider (Access 97, 2000
// and 2003 files) or the ACE 12.0 provider (Access 2007 files). The schema is read through the
// provider's schema rowsets; database files, table renames, column descriptions and column
// validation rules go through the ADOX catalogue.
//
// Connection parameters (names ignoring case): "DatabaseFile", "UserName", "PassWord". Every value
// put into a connection string is quoted as the OLE DB rules ask, so that a ";" or "=" in a path or
// password cannot add a property of its own. The first log-on of a Jet form that fails is tried
// once more with the password as the database password.
#pragma once

#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zDBRestructure.h"
#include "platform/ado/adoComponents.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

// The type name of an ADO type number of the schema rowsets; "UNKNOWN [n]" for any other number. A
// "TEXT" without maximum length (0) is a "MEMO".
std::string AccessTypeName(int adoType, int maximumLength);
// The referential action of a rule text of the foreign-keys rowset: "CASCADE" 2, "SET NULL" 3,
// "SET DEFAULT" 4, anything else 0 (ignoring case).
uint8_t AccessRuleAction(const std::string& rule);

// Whether the UNIQUE field of an indexes-rowset row makes the index unique: a boolean that is true,
// or a number other than 0. A missing or NULL field is not unique.
bool AccessIndexIsUnique(const TSQLiteField* unique);

class TMSAccessConnection : public TDBConnection {
public:
    TMSAccessConnection();
    ~TMSAccessConnection() override;

    // The ADO connection: created without owner, with LoginPrompt off.
    std::unique_ptr<TADOConnection> ADOConnection;
    // Appended to the catalogue connection string; set by the version class.
    std::string EngineTypeSuffix;

    void GetConnectionCaption(std::string& caption) override;
    void ReverseEngineerTables(TVORDataDictionary* dictionary) override;
    void ReverseEngineerRelationships(TVORDataDictionary* dictionary) override;
    void StartTransaction() override;
    // Commits the open transaction; without one it does nothing.
    void Commit() override;
    // Rolls the open transaction back; without one it does nothing.
    void Rollback() override;
    std::unique_ptr<TDBQuery> CreateQuery() override;
    void Connect() override;
    void Disconnect() override;
    bool IsConnected() override;
    // The database file that the open connection reached.
    std::string GetDatabaseIdentity() override;
    // The database file that the open connection reached.
    std::string GetDatabaseLocation() override;
    // Replaces the list with the names of the rows of type "TABLE" of the tables rowset.
    void GetTableNames(TStringList& names, bool unqualified) override;

    virtual void GetCatalogConnectionString(std::string& text);
    virtual void GetConnectionString(std::string& text);

protected:
    std::string DatabaseFile() const;
    std::string UserName() const;
    std::string PassWord() const;

private:
    void ReadColumns(TVOREntity* table);
    void ReadColumnChecks(TVOREntity* table);
    void ReadIndexes(TVORDataDictionary* dictionary);
    void ReadPrimaryKeys(TVORDataDictionary* dictionary);
};

class TMSAccessConnection97 : public TMSAccessConnection {
public:
    TMSAccessConnection97();
};

class TMSAccessConnection2000 : public TMSAccessConnection {
public:
    TMSAccessConnection2000();
};

class TMSAccessConnection2003 : public TMSAccessConnection {
public:
    TMSAccessConnection2003() = default;
};

class TMSAccessConnection2007 : public TMSAccessConnection {
public:
    void GetCatalogConnectionString(std::string& text) override;
    void GetConnectionString(std::string& text) override;
};

class TMSAccessQuery : public TDBQuery {
public:
    using TDataSet = TDBDataSetOf<TADOQuery>;

    explicit TMSAccessQuery(TMSAccessConnection* connection);

    TADOQuery& Component() const;

    int64_t RowsAffected() override;
    void CreateDataSet() override;
    TStringList* GetSQL() override;
    TSQLiteParams* GetParams() override;
    void ExecSQL() override;
    TSQLiteParam* FindParam(const std::string& columnName) override;
    TSQLiteParam* GetParam(int index) override;
    void GetParamName(int index, std::string& name) override;
    void GetParamValue(TSQLiteParam* param, TVariant& value) override;
    void SetParamValue(TSQLiteParam* param, const TVariant& value) override;
    // Loads the whole file as a variable-length binary value, whatever the data type says.
    void LoadParamFromFile(TSQLiteParam* param, const std::string& fileName, TFieldType dataType) override;
    void ClearParams() override;
    void ClearParamValues() override;

private:
    TMSAccessConnection* owner_; // not owned
};

class TMSAccessRestructure : public TDBRestructure {
public:
    explicit TMSAccessRestructure(TMSAccessConnection* connection);

    void CollectConstraintsToDrop(TVORNamedObjectsList& list, const TCompareList& compareList) override;
    void CollectConstraintsToAdd(TVORNamedObjectsList& list, const TCompareList& compareList) override;
    bool CreateTable(TVOREntity* table) override;
    bool AddCheckConstraint(TVORConstraint* constraint) override;
    bool DropCheckConstraint(TVORConstraint* constraint) override;
    bool RenameTable(TVOREntity* table) override;
    bool CreateDatabaseFile() override;
    bool MustRecreateTable(TVOREntity* newTable, TVOREntity* oldTable) override;
    bool RecreateTable(TVOREntity* newTable, TVOREntity* oldTable) override;

private:
    // The ADOX catalogue on the connection's catalogue connection string.
    std::unique_ptr<TADOXCatalog> OpenCatalog();
    void SetColumnDescriptions(TVOREntity* table);
    bool SetValidationRule(TVORConstraint* constraint, const std::string& rule);

    TMSAccessConnection* owner_; // not owned
};

} // namespace fw
