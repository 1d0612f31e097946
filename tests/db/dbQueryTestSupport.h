// A query of the kind a driver builds (a parameter-collection query over the data-access layer's
// query component on a SQLite file), a connection that hands it a definition, and a dictionary with
// the data types of every type group, for the tests of queries and SQL texts.
#pragma once

#include "core/model/zAttribute.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "db/zDBQuery.h"
#include "platform/sqlite/sqliteConnection.h"
#include "platform/sqlite/sqliteQuery.h"
#include "support/fakeSchemaRoot.h"
#include "support/testSupport.h"

#include <memory>
#include <string>

namespace fwtest {

class FakeQueryConnection : public fw::IDBQueryConnection {
public:
    explicit FakeQueryConnection(fw::TVORDatabaseSettings* settings) : settings_(settings) {}
    fw::TVORDatabaseSettings* GetDatabaseSettings() override { return settings_; }

private:
    fw::TVORDatabaseSettings* settings_;
};

using TSQLiteDataSet = fw::TDBDataSetOf<fw::TSQLiteQuery>;

// A parameter-collection query over a TSQLiteQuery, built the way a driver builds its query.
class SQLiteTestQuery : public fw::TDBParamsQuery {
public:
    SQLiteTestQuery(fw::IDBQueryConnection* connection, fw::TSQLiteConnection* database)
        : TDBParamsQuery(connection), database_(database) {
        CreateDataSet();
    }

    fw::TSQLiteQuery& Component() { return static_cast<TSQLiteDataSet&>(*DataSet).Component; }

    void CreateDataSet() override { DataSet = std::make_unique<TSQLiteDataSet>(database_); }
    fw::TStringList* GetSQL() override { return &Component().SQL(); }
    fw::TSQLiteParams* GetParams() override { return &Component().Params(); }
    void ExecSQL() override {
        TDBParamsQuery::ExecSQL();
        Component().ExecSQL();
    }
    int64_t RowsAffected() override { return Component().RowsAffected(); }

private:
    fw::TSQLiteConnection* database_;
};

// VARCHAR, CLOB (String); INTEGER, DECIMAL (Exact Numeric); FLOAT (Approximate Numeric); DATE,
// TIME, TIMESTAMP (Date and Time); BLOB, IMAGE (Binary); COUNTER (Autonumber); ENUM (Set);
// BOOLEAN (Boolean); XMLTYPE (Others).
inline void UseAllTypeGroups(FakeDictionary& dict) {
    const char* lines[] = {
        "VARCHAR;VARCHAR(%L);;;String;50;0;1;0;0;;255;;1;0;0",
        "CLOB;CLOB;;;String;0;0;0;0;0;;0;;2;0;0",
        "INTEGER;INTEGER;;;Exact Numeric;0;0;0;1;0;;0;INT;3;0;0",
        "DECIMAL;DECIMAL(%L,%P);;;Exact Numeric;10;2;0;0;0;;38;NUMERIC;4;0;0",
        "FLOAT;FLOAT;;;Approximate Numeric;0;0;0;0;0;;0;;5;0;0",
        "DATE;DATE;;;Date and Time;0;0;0;0;0;;0;;6;0;0",
        "TIME;TIME;;;Date and Time;0;0;0;0;0;;0;;7;0;0",
        "TIMESTAMP;TIMESTAMP;;;Date and Time;0;0;0;0;0;;0;;8;0;0",
        "BLOB;BLOB;;;Binary;0;0;0;0;0;;0;;9;0;0",
        "IMAGE;IMAGE;;;Binary;0;0;0;0;0;;0;;10;0;0",
        "COUNTER;COUNTER;;;Autonumber;0;0;0;0;1;INTEGER;0;;11;0;0",
        "ENUM;ENUM(%ITEMS);;;Set;0;0;0;0;0;;0;;12;0;1",
        "BOOLEAN;BOOLEAN;;;Boolean;0;0;0;0;0;;0;;13;0;0",
        "XMLTYPE;XMLTYPE;;;Others;0;0;0;0;0;;0;;14;0;0",
    };
    dict.DataTypes.Clear();
    for (const char* line : lines)
        dict.DataTypes.Add(line);
    dict.DataTypes.RebuildIndexes();
    dict.UseDataTypes = true;
}

inline fw::TVORAttribute* AddColumn(fw::TVOREntity* table, const std::string& name, const std::string& type) {
    auto* column = static_cast<fw::TVORAttribute*>(table->AddChild(fw::ClassOf<fw::TVORAttribute>(), false));
    column->Name = name;
    column->DataType->SetPropertyValue("DataType", type);
    return column;
}

// A dictionary with every type group, a definition that quotes DML names in "[" and "]" and string
// literals in "'", a SQLite
// file and a query on it.
struct QueryFixture {
    FakeDictionary dict;
    FakeQueryConnection connection{&dict.Settings};
    fw::TSQLiteConnection database;
    std::unique_ptr<SQLiteTestQuery> query;

    QueryFixture() {
        UseAllTypeGroups(dict);
        dict.Settings.Quote = "'";
        database.Open(MakeTempDir("query") + "/test.db");
        query = std::make_unique<SQLiteTestQuery>(&connection, &database);
    }
};

// The message of the exception that f raises; "(no error)" when it raises none.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace fwtest
