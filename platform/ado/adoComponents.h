// ADO and ADOX as the drivers call them, over the emulated Access database (adoDatabase.h).
//
// TADOConnection opens the database named by its connection string; TADOQuery runs one SQL text
// with ":name" parameters on it; TADODataSet holds a schema rowset; TADOTable reads a table's field
// definitions; TADOXCatalog creates database files, renames tables and keeps the catalogue
// properties of tables and columns. Every failure raises EDatabaseError in the provider's wording.
#pragma once

#include "platform/ado/adoDatabase.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/sqlite/sqliteQuery.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class TADOConnection {
public:
    TADOConnection() = default;
    ~TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;

    // The connection string. Set, it closes an open connection. Read back after a successful open
    // without "Persist Security Info=True", it no longer holds the passwords.
    const std::string& ConnectionString() const { return connectionString_; }
    void SetConnectionString(const std::string& text);
    // Kept for the callers: the emulation never asks for a log-on.
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool on) { loginPrompt_ = on; }

    bool Connected() const { return database_.Active(); }
    void SetConnected(bool on);
    void Open();
    void Close();

    // Transactions: one level. Committing or rolling back without one raises the provider's message.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // Runs one statement without parameters; the rows affected.
    int64_t Execute(const std::string& sql);

    // The database behind the connection; raises "Operation is not allowed when the object is
    // closed." when it is not open.
    TAccessDatabase& Database();
    // The same, opening the connection first when it is closed and has a connection string (as a
    // dataset that is opened on a closed connection does).
    TAccessDatabase& OpenDatabase();

private:
    std::string connectionString_;
    std::string fullString_; // the string as set, passwords included
    bool loginPrompt_ = true;
    TAccessDatabase database_;
};

// A dataset of rows made in memory: the schema rowsets.
class TADODataSet {
public:
    TADODataSet();
    ~TADODataSet();
    TADODataSet(const TADODataSet&) = delete;
    TADODataSet& operator=(const TADODataSet&) = delete;

    // Fills the dataset with the rowset and opens it on its first row.
    void OpenSchema(TADOConnection& connection, TSchemaEnum schema, const std::vector<std::string>& restrictions);
    void Open();
    void Close();
    bool Active() const { return rows_.Active(); }
    void First() { rows_.First(); }
    void Next() { rows_.Next(); }
    bool Eof() const { return rows_.Eof(); }
    int FieldCount() const { return rows_.FieldCount(); }
    TSQLiteField& Fields(int index) const { return rows_.Fields(index); }
    TSQLiteField* FindField(const std::string& name) const { return rows_.FindField(name); }
    TSQLiteField& FieldByName(const std::string& name) const { return rows_.FieldByName(name); }

private:
    TSQLiteConnection memory_;
    mutable TSQLiteQuery rows_;
};

// The query component: one SQL text with ":name" parameters.
class TADOQuery {
public:
    explicit TADOQuery(TADOConnection* connection = nullptr);
    ~TADOQuery();
    TADOQuery(const TADOQuery&) = delete;
    TADOQuery& operator=(const TADOQuery&) = delete;

    TADOConnection* Connection() const { return connection_; }
    void SetConnection(TADOConnection* connection);

    TStringList& SQL() { return query_.SQL(); }
    void SetSQLText(const std::string& text) { query_.SetSQLText(text); }
    std::string SQLText() const { return query_.SQLText(); }
    TSQLiteParams& Parameters() { return query_.Params(); }

    // Runs the text: data statements as they stand, data-definition statements through the
    // emulated engine. Statements are separated by ";".
    void ExecSQL();
    int64_t RowsAffected() const { return rowsAffected_; }

    void Open();
    void Close();
    bool Active() const { return Rows().Active(); }
    void First() { Rows().First(); }
    void Next() { Rows().Next(); }
    bool Eof() const { return Rows().Eof(); }
    int FieldCount() const { return Rows().FieldCount(); }
    TSQLiteField& Fields(int index) const { return Rows().Fields(index); }
    TSQLiteField* FindField(const std::string& name) const { return Rows().FindField(name); }
    TSQLiteField& FieldByName(const std::string& name) const { return Rows().FieldByName(name); }

private:
    class JetQuery : public TSQLiteQuery {
    public:
        // A true boolean is bound as Jet's True, -1.
        explicit JetQuery(TSQLiteConnection* connection = nullptr) : TSQLiteQuery(connection) { SetBoundTrue(-1); }

    protected:
        TFieldType DeclaredFieldType(const std::string& declType) const override;
    };

    void Run(bool open);
    void Bind();
    // The query that runs the text: query_ itself, or written_ when the text had to be written
    // otherwise for the database.
    JetQuery& Rows() const { return rewritten_ ? written_ : query_; }

    TADOConnection* connection_;
    mutable JetQuery query_;
    // query_'s text as the database runs it (Jet's date literals as quoted texts), with query_'s
    // parameters; used when rewritten_.
    mutable JetQuery written_;
    bool rewritten_ = false;
    int64_t rowsAffected_ = 0;
    std::string checkedText_; // the last text found free of Jet-only syntax
};

// A field definition of a table.
struct TADOFieldDef {
    std::string Name;
    std::string DeclaredType;
    TFieldType DataType = ftUnknown;
    bool AutoIncrement = false;
};

class TADOTable {
public:
    explicit TADOTable(TADOConnection* connection = nullptr) : connection_(connection) {}
    void SetConnection(TADOConnection* connection) { connection_ = connection; }
    // The table's name, in the command text form "[name]" or bare.
    void SetTableName(const std::string& name) { tableName_ = name; }
    const std::string& TableName() const { return tableName_; }
    // Opens the table: reads its field definitions.
    void Open();
    const std::vector<TADOFieldDef>& FieldDefs() const { return fieldDefs_; }
    // The field definition of that name (ignoring case), nullptr when there is none.
    const TADOFieldDef* FindFieldDef(const std::string& name) const;

private:
    TADOConnection* connection_;
    std::string tableName_;
    std::vector<TADOFieldDef> fieldDefs_;
};

// The ADOX catalogue on its own connection.
class TADOXCatalog {
public:
    // Opens the catalogue's connection on the text.
    void SetActiveConnection(const std::string& connectionString);
    // Creates a new database file from the text (see TAccessDatabase::Create) and keeps it open.
    void Create(const std::string& connectionString);
    // Tables(old).Name := new.
    void RenameTable(const std::string& oldName, const std::string& newName);
    // Tables(table).Columns(column).Properties(name).Value, and Tables(table).Properties(name).Value
    // with an empty column.
    std::string Property(const std::string& table, const std::string& column, const std::string& name);
    void SetProperty(const std::string& table, const std::string& column, const std::string& name,
                     const std::string& value);

private:
    TAccessDatabase& Database();
    TAccessDatabase database_;
};

} // namespace fw
