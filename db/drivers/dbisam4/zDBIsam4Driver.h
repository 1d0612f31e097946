// The DBISAM 4 driver: a folder of DBISAM table files reached through the table engine.
//
// The connection's parameter "DatabaseDirectory" names the folder (with a trailing path separator);
// nothing is held open, every table and query opens the folder by itself. The engine has no
// transactions, so StartTransaction and Commit keep the base's "do nothing", and there are no
// catalogue texts: reverse engineering reads the tables, columns, primary keys and indexes from the
// field and index definitions of the table files.
//
// Empty texts. The engine's parameters write an empty text as EmptyTextMarker, and reading a
// parameter back turns the marker into the empty text again. A field whose value is the marker or
// the one character "`" reads as the empty text, so rows read back show the empty texts written.
#pragma once

#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zDBRestructure.h"
#include "platform/dbisam/dbisamEngine.h"
#include "platform/dbisam/dbisamQuery.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

// The engine's type name of a field type of the table definitions; "VARCHAR" for a type without
// a name of its own.
std::string DBISAMTypeName(TFieldType type);

class TDBISAM4Connection : public TDBConnection {
public:
    TDBISAM4Connection();
    ~TDBISAM4Connection() override;

    // The database component: created without owner, nothing is set on it.
    std::unique_ptr<TDBISAMDatabase> Database;
    // Copied into every query the connection creates.
    std::string EmptyTextMarker = DefaultEmptyTextMarker;

    // The "DatabaseDirectory" parameter (its name compared ignoring case), unchanged.
    std::string DatabaseDirectory() const;

    void GetConnectionCaption(std::string& caption) override;
    void ReverseEngineerTables(TVORDataDictionary* dictionary) override;
    void ReverseEngineerColumns(TVOREntity* table) override;
    void ReverseEngineerIndexes(TVOREntity* table) override;
    std::unique_ptr<TDBQuery> CreateQuery() override;
    // Turns the engine's large-file support on when the engine is not active yet; nothing opens.
    void Connect() override;
    void Disconnect() override;
    // True when the folder holds at least one table file.
    bool IsConnected() override;
    // The folder of the tables.
    std::string GetDatabaseIdentity() override;
    // The folder of the tables, with a trailing path delimiter.
    std::string GetDatabaseLocation() override;
    // Appends the names of the folder's table files (without folder and extension, the extension
    // in any case); the unqualified flag plays no part.
    void GetTableNames(TStringList& names, bool unqualified) override;
};

class TDBISAM4Query : public TDBQuery {
public:
    using TDataSet = TDBDataSetOf<TDBISAMQuery>;

    explicit TDBISAM4Query(TDBISAM4Connection* connection);

    // The query component of the dataset.
    TDBISAMQuery& Component() const;

    int64_t RowsAffected() override;
    void CreateDataSet() override;
    TStringList* GetSQL() override;
    TSQLiteParams* GetParams() override;
    void Open() override;
    void ExecSQL() override;
    void GetFieldValue(TSQLiteField* field, TVariant& value) override;
    bool IsFieldNull(TSQLiteField* field) override;
    TSQLiteParam* FindParam(const std::string& columnName) override;
    TSQLiteParam* GetParam(int index) override;
    void GetParamName(int index, std::string& name) override;
    void GetParamValue(TSQLiteParam* param, TVariant& value) override;
    void SetParamValue(TSQLiteParam* param, const TVariant& value) override;
    // Loads the whole file as a binary BLOB, whatever the data type says.
    void LoadParamFromFile(TSQLiteParam* param, const std::string& fileName, TFieldType dataType) override;
    void ClearParams() override;
    void ClearParamValues() override;
    // Gives the parameters of an INSERT the field types of the target table's fields.
    void PrepareParamTypes() override;

private:
    TDBISAM4Connection* owner_; // not owned
};

class TDBISAM4Restructure : public TDBRestructure {
public:
    explicit TDBISAM4Restructure(TDBISAM4Connection* connection);

    bool CreateTable(TVOREntity* table) override;
    // The alterations of an existing table change nothing in its file (the system creates its
    // DBISAM tables fresh): they answer false, so that no caller takes a change for made.
    bool AddColumn(TVORAttribute* column) override;
    bool CreateIndex(TVORIndex* index) override;
    bool DropIndex(TVORIndex* index) override;
    bool DropColumn(TVORAttribute* column) override;
    bool ModifyTableComment(TVOREntity* table) override;
    // Renames the table's counterpart of the old dictionary to the table's name.
    bool RenameTable(TVOREntity* table) override;
    bool RenameColumn(TVORAttribute* column) override;

private:
    TDBISAM4Connection* owner_; // not owned
};

} // namespace fw
