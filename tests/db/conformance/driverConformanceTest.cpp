// The driver conformance suite (see driverConformance.h): what every driver does alike.
#include "db/conformance/driverConformance.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBRestructure.h"
#include "db/zDBScript.h"
#include "db/zQueryColumns.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace fwtest::conformance {
namespace {

using namespace fw;
using Names = std::vector<std::string>;

TVORAttribute* AddColumn(TVOREntity* table, const std::string& name, const TColumnType& type,
                         bool notNull = false) {
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    column->SetName(name);
    column->DataType->SetListName(type.ListName);
    if (!type.Length.empty()) column->DataType->SetLength(type.Length);
    if (notNull) column->SetNotNull(true);
    return column;
}

TVOREntity* AddTable(TVORDataDictionary& dict, const std::string& name) {
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName(name);
    return table;
}

TVORIndex* AddIndex(TVOREntity* table, const std::string& name, const std::vector<TVORAttribute*>& columns,
                    const std::string& type) {
    auto* index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), false));
    index->SetNameTemplate(name);
    index->IndexType = type;
    index->IndexSortOption = "ASC";
    for (TVORAttribute* column : columns)
        index->AddColumn(column, "");
    return index;
}

// ITEMS: a key, a name with a blank, an amount, notes, a time and a picture, with two indexes;
// PAIRS: two nullable key columns and a value, without primary key.
struct TestSchema {
    explicit TestSchema(TDriverContext& context) {
        dict.SetDBID(context.DBID());
        items = AddTable(dict, "ITEMS");
        id = AddColumn(items, "ID", context.TypeOf(TColumnKind::Integer), true);
        id->SetPrimaryKey(true);
        name = AddColumn(items, "ITEM NAME", context.TypeOf(TColumnKind::Text));
        amount = AddColumn(items, "AMOUNT", context.TypeOf(TColumnKind::Float));
        notes = AddColumn(items, "NOTES", context.TypeOf(TColumnKind::LongText));
        created = AddColumn(items, "CREATED", context.TypeOf(TColumnKind::DateTime));
        picture = AddColumn(items, "PICTURE", context.TypeOf(TColumnKind::Blob));
        AddIndex(items, "IX_ITEMS_NAME", {name}, "UNIQUE");
        AddIndex(items, "IX_ITEMS_AMOUNT", {amount, created}, "");
        pairs = AddTable(dict, "PAIRS");
        k1 = AddColumn(pairs, "K1", context.TypeOf(TColumnKind::Integer));
        k2 = AddColumn(pairs, "K2", context.TypeOf(TColumnKind::Integer));
        value = AddColumn(pairs, "V", context.TypeOf(TColumnKind::Text));
    }

    // Creates the tables through the connection's restructure object, which ends by closing the
    // connection; it is opened again.
    void Create(TDBConnection& conn) {
        ASSERT_TRUE(conn.Restructure->CreateDatabase(&dict, false)) << Lines(conn.Restructure->Messages);
        conn.Connect();
    }

    // A query of the connection holding the table's INSERT, its parameters typed.
    static std::unique_ptr<TDBQuery> InsertQuery(TDBConnection& conn, TVOREntity* table) {
        auto query = conn.CreateQuery();
        std::string sql;
        query->BuildInsertSQL(table, table->Attributes, sql);
        query->SetSQLText(sql);
        query->PrepareParamTypes();
        return query;
    }

    TVORDataDictionary dict;
    TVOREntity *items, *pairs;
    TVORAttribute *id, *name, *amount, *notes, *created, *picture, *k1, *k2, *value;
};

// Fills the (non-owning) list with the columns.
void Fill(TVORNamedObjectsList& list, const std::vector<TVORAttribute*>& columns) {
    for (TVORAttribute* column : columns)
        list.Add(column);
}

TVariant FieldValue(TDBQuery& query, const std::string& name) {
    TVariant value;
    TSQLiteField* field = query.FieldByName(name);
    EXPECT_NE(field, nullptr) << name;
    if (field) query.GetFieldValue(field, value);
    return value;
}

const TDateTime kBase = EncodeDateTime(2024, 3, 5, 14, 7, 30, 0);

std::string NotesOf(int row) {
    return "Line one\r\nline " + IntToStr(row);
}

// The names of the index's columns, joined with ",".
std::string ColumnNamesOf(const TVORIndex* index) {
    std::string text;
    for (const TVORNamedObject* column : index->Columns)
        text += (text.empty() ? "" : ",") + static_cast<const TVORIndexColumn*>(column)->GetName();
    return text;
}

// Whether the large-object field holds what a NULL written into it reads back as.
bool IsNullLargeObject(TDBQuery& query, const std::string& name, const TDriverContext& context) {
    TSQLiteField* field = query.FieldByName(name);
    if (!field) return false;
    if (query.IsFieldNull(field)) return true;
    return !context.KeepsNullLargeObjects() && field->Value().AsString().empty();
}

// The name of a table of the tests as its statements write it.
std::string Quoted(const TVOREntity* table) {
    return table->GetDMLQuotedQualifiedName();
}

} // namespace

// The connection comes from the driver factory under the driver name of the context's definition.
TEST_P(DriverConformance, ConnectionThroughTheFactory) {
    auto conn = Context->Connect();
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn->DBID, Context->DBID());
    EXPECT_TRUE(IsDBDriverRegistered(conn->DatabaseSettings.DriverName)) << conn->DatabaseSettings.DriverName;
    auto other = CreateDBConnection(conn->DatabaseSettings.DriverName);
    EXPECT_EQ(typeid(*other), typeid(*conn));
    ASSERT_NE(conn->DefaultQuery, nullptr);
    ASSERT_NE(conn->Restructure, nullptr);
    EXPECT_NE(conn->CreateQuery(), nullptr);
    EXPECT_NE(conn->CreateScript(), nullptr);
}

// The database that a connection reached has one identity and one location, whichever connection
// asks; another database of the driver has others. (A generation run keeps its journal of disabled
// triggers by the identity, and its lock beside the database: the location is the database's file,
// or its folder with a trailing "/".)
TEST_P(DriverConformance, DatabaseIdentityAndLocationTellDatabasesApart) {
    auto one = Context->Connect();
    auto two = Context->Connect();
    const std::string identity = one->GetDatabaseIdentity();
    EXPECT_FALSE(identity.empty());
    EXPECT_EQ(identity, two->GetDatabaseIdentity());
    const std::string location = one->GetDatabaseLocation();
    ASSERT_FALSE(location.empty());
    EXPECT_TRUE(location.back() == '/' ? DirectoryExists(location) : FileExists(location)) << location;
    EXPECT_EQ(location, two->GetDatabaseLocation());
    std::unique_ptr<TDriverContext> other = GetParam().Make();
    auto three = other->Connect();
    EXPECT_FALSE(three->GetDatabaseIdentity().empty());
    EXPECT_NE(identity, three->GetDatabaseIdentity());
    EXPECT_EQ(identity, one->GetDatabaseIdentity());
    EXPECT_FALSE(three->GetDatabaseLocation().empty());
    EXPECT_NE(location, three->GetDatabaseLocation());
}

// Parameters of the INSERT text: found by column name in any case, a blank in a name encoded,
// values given back as set, cleared to NULL, and an unknown column refused.
TEST_P(DriverConformance, ParametersOfTheInsertText) {
    auto conn = Context->Connect();
    TestSchema schema(*Context);
    schema.Create(*conn);
    auto query = TestSchema::InsertQuery(*conn, schema.items);

    for (const char* column : {"ID", "id", "ITEM NAME", "Item Name", "AMOUNT", "NOTES", "CREATED", "PICTURE"})
        EXPECT_NE(query->FindParam(column), nullptr) << column;
    EXPECT_EQ(query->FindParam("MISSING"), nullptr);
    EXPECT_EQ(ErrorOf([&] { query->SetParamValueByName("MISSING", TVariant(1)); }),
              "Parameter 'MISSING' not found");
    EXPECT_EQ(ErrorOf([&] { query->LoadParamFromFileByName("MISSING", "x", ftBlob); }),
              "Parameter 'MISSING' not found");

    const std::vector<std::pair<std::string, TVariant>> values = {
        {"ID", TVariant(7)},
        {"ITEM NAME", TVariant("seven")},
        {"AMOUNT", TVariant(7.25)},
        {"CREATED", TVariant::FromDateTime(kBase)},
    };
    for (const auto& [column, v] : values) {
        query->SetParamValueByName(column, v);
        TVariant back;
        query->GetParamValue(query->FindParam(column), back);
        EXPECT_EQ(back, v) << column;
    }
    query->ClearParamValues();
    for (const auto& [column, v] : values) {
        TVariant back;
        query->GetParamValue(query->FindParam(column), back);
        EXPECT_TRUE(back.IsNull() || back.IsEmpty()) << column;
    }
    // Every parameter is reachable by index and named.
    ASSERT_GE(query->ParamCount(), 6);
    for (int i = 0; i < query->ParamCount(); ++i) {
        std::string paramName;
        query->GetParamName(i, paramName);
        EXPECT_FALSE(paramName.empty()) << i;
    }
}

// Rows inserted through the built INSERT, one row affected each, read back value for value; NULLs
// stay NULL.
TEST_P(DriverConformance, InsertedRowsReadBack) {
    auto conn = Context->Connect();
    TestSchema schema(*Context);
    schema.Create(*conn);
    auto query = TestSchema::InsertQuery(*conn, schema.items);
    const int rows = 12;
    for (int row = 0; row < rows; ++row) {
        query->ClearParamValues();
        query->SetParamValueByName("ID", TVariant(row + 1));
        if (row == 1) {
            for (const char* column : {"ITEM NAME", "AMOUNT", "NOTES", "CREATED", "PICTURE"})
                query->SetParamValueByName(column, TVariant::Null());
        } else {
            query->SetParamValueByName("ITEM NAME", TVariant(row == 0 ? std::string() : "Item " + IntToStr(row)));
            query->SetParamValueByName("AMOUNT", TVariant(row * 1.25));
            query->SetParamValueByName("NOTES", TVariant(NotesOf(row)));
            query->SetParamValueByName("CREATED", TVariant::FromDateTime(kBase + row));
            query->SetParamValueByName("PICTURE", TVariant::Null());
        }
        query->ExecSQL();
        ASSERT_EQ(query->RowsAffected(), 1) << row;
    }
    EXPECT_EQ(conn->GetRecordCount(Quoted(schema.items)), rows);

    query->SetSQLText("SELECT * FROM " + Quoted(schema.items) + " ORDER BY " +
                      schema.id->GetDMLQuotedQualifiedName());
    query->Open();
    int seen = 0;
    for (; !query->Eof(); query->Next(), ++seen) {
        const int row = int(FieldValue(*query, "ID").AsInteger()) - 1;
        SCOPED_TRACE(row);
        EXPECT_EQ(row, seen);
        if (row == 1) {
            for (const char* column : {"ITEM NAME", "AMOUNT", "CREATED"})
                EXPECT_TRUE(query->IsFieldNull(query->FieldByName(column))) << column;
            for (const char* column : {"NOTES", "PICTURE"})
                EXPECT_TRUE(IsNullLargeObject(*query, column, *Context)) << column;
            continue;
        }
        if (row == 0 && !Context->KeepsEmptyTexts())
            EXPECT_TRUE(query->IsFieldNull(query->FieldByName("ITEM NAME")));
        else
            EXPECT_EQ(FieldValue(*query, "ITEM NAME").AsString(), row == 0 ? "" : "Item " + IntToStr(row));
        EXPECT_DOUBLE_EQ(FieldValue(*query, "AMOUNT").AsFloat(), row * 1.25);
        EXPECT_EQ(FieldValue(*query, "NOTES").AsString(), NotesOf(row));
        EXPECT_NEAR(FieldValue(*query, "CREATED").AsDateTime(), kBase + row, 0.1 / 86400);
        EXPECT_TRUE(IsNullLargeObject(*query, "PICTURE", *Context));
    }
    EXPECT_EQ(seen, rows);
    query->Close();
}

// Large objects loaded from files with the field type the query names for their column read back
// byte for byte.
TEST_P(DriverConformance, LargeObjectsFromFiles) {
    const std::string folder = MakeTempDir("lobs");
    std::string picture(std::string("\x89PNG\r\n\x1a\n\x00\x00", 10));
    for (int i = 0; i < 70000; ++i)
        picture += char(i * 7 % 256);
    std::string notes;
    for (int i = 0; i < 3000; ++i)
        notes += "Line " + IntToStr(i) + " of the notes\r\n";
    WriteFile(folder + "picture.bin", picture);
    WriteFile(folder + "notes.txt", notes);

    auto conn = Context->Connect();
    TestSchema schema(*Context);
    schema.Create(*conn);
    auto query = TestSchema::InsertQuery(*conn, schema.items);
    for (int row = 1; row <= 2; ++row) {
        query->ClearParamValues();
        query->SetParamValueByName("ID", TVariant(row));
        query->SetParamValueByName("ITEM NAME", TVariant("Item " + IntToStr(row)));
        if (row == 1) {
            query->LoadParamFromFileByName("PICTURE", folder + "picture.bin",
                                           query->GetBlobFieldType(schema.picture));
            query->LoadParamFromFileByName("NOTES", folder + "notes.txt", query->GetBlobFieldType(schema.notes));
        }
        query->ExecSQL();
        EXPECT_EQ(query->RowsAffected(), 1);
    }
    query->LoadParamFromFile(nullptr, folder + "picture.bin", ftBlob); // nothing

    query->SetSQLText("SELECT * FROM " + Quoted(schema.items) + " ORDER BY " +
                      schema.id->GetDMLQuotedQualifiedName());
    query->Open();
    ASSERT_FALSE(query->Eof());
    EXPECT_TRUE(query->FieldByName("PICTURE")->IsBlob());
    const TVariant stored = FieldValue(*query, "PICTURE");
    EXPECT_EQ(stored.StringRef().size(), picture.size());
    EXPECT_TRUE(stored.StringRef() == picture);
    EXPECT_TRUE(FieldValue(*query, "NOTES").AsString() == notes);
    // The picture saved to a file gives the file again.
    query->SaveFieldToFile(query->FieldByName("PICTURE"), folder + "back.bin");
    EXPECT_TRUE(ReadFile(folder + "back.bin") == picture);
    query->Next();
    ASSERT_FALSE(query->Eof());
    EXPECT_TRUE(IsNullLargeObject(*query, "PICTURE", *Context));
    EXPECT_TRUE(IsNullLargeObject(*query, "NOTES", *Context));
}

// The UPDATE and DELETE texts run: one row changed by its key; a DELETE whose key column is NULL
// removes exactly the row with the NULL.
TEST_P(DriverConformance, UpdateAndDeleteTexts) {
    auto conn = Context->Connect();
    TestSchema schema(*Context);
    schema.Create(*conn);
    auto insert = TestSchema::InsertQuery(*conn, schema.pairs);
    const std::vector<std::vector<TVariant>> rows = {
        {TVariant(1), TVariant(10), TVariant("a")},
        {TVariant(1), TVariant::Null(), TVariant("b")},
        {TVariant(2), TVariant(20), TVariant("c")},
        {TVariant(2), TVariant::Null(), TVariant("d")},
    };
    for (const auto& row : rows) {
        insert->ClearParamValues();
        insert->SetParamValueByName("K1", row[0]);
        insert->SetParamValueByName("K2", row[1]);
        insert->SetParamValueByName("V", row[2]);
        insert->ExecSQL();
        ASSERT_EQ(insert->RowsAffected(), 1);
    }

    TVORNamedObjectsList none, keys, nullK2, setColumns;
    Fill(keys, {schema.k1, schema.k2});
    Fill(nullK2, {schema.k2});
    Fill(setColumns, {schema.value});
    std::string sql;
    auto update = conn->CreateQuery();
    update->BuildUpdateSQL(schema.pairs, setColumns, keys, none, sql);
    update->SetSQLText(sql);
    update->SetParamValueByName("V", TVariant("changed"));
    update->SetParamValueByName("K1", TVariant(2));
    update->SetParamValueByName("K2", TVariant(20));
    update->ExecSQL();
    EXPECT_EQ(update->RowsAffected(), 1);

    auto remove = conn->CreateQuery();
    remove->BuildDeleteSQL(schema.pairs, keys, nullK2, sql);
    remove->SetSQLText(sql);
    remove->SetParamValueByName("K1", TVariant(1));
    remove->ExecSQL();
    EXPECT_EQ(remove->RowsAffected(), 1);
    remove->BuildDeleteSQL(schema.pairs, keys, none, sql);
    remove->SetSQLText(sql);
    remove->SetParamValueByName("K1", TVariant(9));
    remove->SetParamValueByName("K2", TVariant(9));
    remove->ExecSQL();
    EXPECT_EQ(remove->RowsAffected(), 0);

    auto read = conn->CreateQuery();
    read->SetSQLText("SELECT * FROM " + Quoted(schema.pairs) + " ORDER BY " +
                     schema.value->GetDMLQuotedQualifiedName());
    read->Open();
    Names left;
    for (; !read->Eof(); read->Next())
        left.push_back(read->GetFieldTextByName("K1") + "/" + read->GetFieldTextByName("K2") + "/" +
                       read->GetFieldTextByName("V"));
    EXPECT_EQ(left, (Names{"1/10/a", "2/20/changed", "2//d"}));
    read->Close();

    conn->DeleteAllRecords(Quoted(schema.pairs));
    EXPECT_EQ(conn->GetRecordCount(Quoted(schema.pairs)), 0);
}

// Transactions: where the database has them, rows stay unseen by another connection until Commit;
// a second Commit does nothing. Without them, StartTransaction and Commit change nothing.
TEST_P(DriverConformance, Transactions) {
    auto conn = Context->Connect();
    TestSchema schema(*Context);
    schema.Create(*conn);
    auto other = Context->Connect();
    const std::string table = Quoted(schema.pairs);
    conn->StartTransaction();
    conn->ExecuteSQL("INSERT INTO " + table + " (" + schema.k1->GetDMLQuotedQualifiedName() + ") VALUES (1)");
    EXPECT_EQ(conn->GetRecordCount(table), 1);
    EXPECT_EQ(other->GetRecordCount(table), Context->HasTransactions() ? 0 : 1);
    conn->Commit();
    EXPECT_EQ(other->GetRecordCount(table), 1);
    EXPECT_NO_THROW(conn->Commit());
    EXPECT_EQ(other->GetRecordCount(table), 1);
}

// Rollback ends an open transaction without its rows, where the database has transactions; the
// connection then works on without one, and a Rollback with nothing open does nothing. Without
// transactions the row was written at once and stays.
TEST_P(DriverConformance, Rollback) {
    auto conn = Context->Connect();
    TestSchema schema(*Context);
    schema.Create(*conn);
    auto other = Context->Connect();
    const std::string table = Quoted(schema.pairs);
    const std::string insert = "INSERT INTO " + table + " (" + schema.k1->GetDMLQuotedQualifiedName() + ") VALUES ";
    conn->StartTransaction();
    conn->ExecuteSQL(insert + "(1)");
    conn->Rollback();
    const int kept = Context->HasTransactions() ? 0 : 1;
    EXPECT_EQ(conn->GetRecordCount(table), kept);
    EXPECT_EQ(other->GetRecordCount(table), kept);
    EXPECT_NO_THROW(conn->Rollback());
    conn->ExecuteSQL(insert + "(2)");
    EXPECT_EQ(other->GetRecordCount(table), kept + 1);
}

// The restructure makes the tables of a dictionary; reverse engineering reads the same tables,
// columns, keys and indexes back.
TEST_P(DriverConformance, RestructureAndReverseEngineering) {
    auto conn = Context->Connect();
    TestSchema schema(*Context);
    schema.Create(*conn);
    TStringList names;
    conn->GetTableNames(names, true);
    for (const char* table : {"ITEMS", "PAIRS"})
        EXPECT_GE(names.IndexOf(table), 0) << table << ": " << Lines(names);

    auto reader = Context->Connect();
    reader->SelectedObjects.Add(Context->SelectionName("ITEMS"));
    reader->SelectedObjects.Add(Context->SelectionName("PAIRS"));
    TVORDataDictionary back;
    back.SetDBID(Context->DBID());
    ASSERT_TRUE(reader->ReverseEngineer(&back));
    EXPECT_EQ(reader->REErrors.Count(), 0) << Lines(reader->REErrors);

    for (const TVOREntity* made : {schema.items, schema.pairs}) {
        SCOPED_TRACE(made->Name);
        const auto* read = static_cast<const TVOREntity*>(back.FindByNameOfClass(ClassOf<TVOREntity>(), made->Name));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->Attributes.Count(), made->Attributes.Count());
        for (int i = 0; i < made->Attributes.Count(); ++i) {
            const TVORAttribute* a = made->GetAttribute(i);
            const TVORAttribute* b = read->GetAttribute(i);
            EXPECT_EQ(b->Name, a->Name);
            std::string physical = a->GetPhysicalTypeName();
            for (TColumnKind kind : {TColumnKind::Integer, TColumnKind::Text, TColumnKind::Float,
                                     TColumnKind::LongText, TColumnKind::DateTime, TColumnKind::Blob}) {
                const TColumnType type = Context->TypeOf(kind);
                if (type.ListName == a->DataType->ListName && !type.PhysicalAfterReading.empty())
                    physical = type.PhysicalAfterReading;
            }
            EXPECT_EQ(b->GetPhysicalTypeName(), physical) << a->Name;
            EXPECT_EQ(b->IsNotNull(), a->IsNotNull()) << a->Name;
            EXPECT_EQ(b->IsPrimaryKey(), a->IsPrimaryKey()) << a->Name;
        }
        for (int i = 0; i < made->Indexes.Count(); ++i) {
            const TVORIndex* index = made->GetIndex(i);
            const auto* found = dynamic_cast<const TVORIndex*>(read->Indexes.FindByName(index->GetName()));
            ASSERT_NE(found, nullptr) << index->GetName();
            EXPECT_EQ(found->IndexType, index->IndexType);
            EXPECT_EQ(ColumnNamesOf(found), ColumnNamesOf(index));
        }
    }

    // A dropped table is gone from the table names.
    ASSERT_TRUE(conn->Restructure->DropTable(schema.pairs)) << Lines(conn->Restructure->Messages);
    TStringList after;
    conn->GetTableNames(after, true);
    EXPECT_LT(after.IndexOf("PAIRS"), 0);
    EXPECT_GE(after.IndexOf("ITEMS"), 0);
}

// The columns of a query's result are read with the query as a subquery that gives no row, which
// every database takes; a statement that would change data is refused unrun.
TEST_P(DriverConformance, QueryColumnsWithoutRows) {
    auto conn = Context->Connect();
    TestSchema schema(*Context);
    schema.Create(*conn);
    auto insert = TestSchema::InsertQuery(*conn, schema.pairs);
    insert->SetParamValueByName("K1", TVariant(1));
    insert->SetParamValueByName("K2", TVariant(2));
    insert->SetParamValueByName("V", TVariant("a"));
    insert->ExecSQL();

    const std::string query = "SELECT " + schema.value->GetDMLQuotedQualifiedName() + ", " +
                              schema.k1->GetDMLQuotedQualifiedName() + " FROM " + Quoted(schema.pairs);
    auto wrapped = conn->CreateQuery();
    wrapped->SetSQLText(NoRowsQuery(query));
    wrapped->Open();
    EXPECT_TRUE(wrapped->Eof());
    ASSERT_EQ(wrapped->GetFields()->FieldCount(), 2);
    EXPECT_EQ(wrapped->GetFields()->Fields(0).FieldName(), "V");
    wrapped->Close();

    TStringList columns;
    ReadQueryColumns(*conn, query + ";", columns);
    EXPECT_EQ(Lines(columns), "V|K1|");
    columns.Clear();
    ReadViewColumns(*conn, schema.pairs->GetQualifiedName(), columns);
    EXPECT_EQ(Lines(columns), "K1|K2|V|");

    EXPECT_THROW(ReadQueryColumns(*conn, "DELETE FROM " + Quoted(schema.pairs), columns), std::runtime_error);
    EXPECT_EQ(conn->GetRecordCount(Quoted(schema.pairs)), 1);
}

} // namespace fwtest::conformance
