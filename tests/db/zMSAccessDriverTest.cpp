// The MS Access driver of the four file versions against emulated Access databases: connection
// strings and the database-password retry, reverse engineering of a database made from a script,
// rows written and read back, transactions, and the restructure's catalogue work.
#include "db/drivers/msaccess/zMSAccessDriver.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "db/zCreateDBConnection.h"
#include "db/zLoadDD.h"
#include "platform/ado/adoScript.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;

namespace {

struct AccessVersion {
    const char* Driver;  // driver name and DBMS id
    const char* Version; // for the emulation's tool
};

const AccessVersion kVersions[] = {{"msaccess97", "97"}, {"msaccess2000", "2000"}, {"msaccess2003", "2003"},
                                   {"msaccess2007", "2007"}};

// A new emulated database of the version made from the script, with the database password.
std::string MakeDatabase(const AccessVersion& v, const std::string& script, const std::string& password = "",
                         const std::string& fileName = "db.mdb") {
    const std::string path = fwtest::MakeTempDir("access") + fileName;
    TADOXCatalog catalog;
    catalog.Create(AccessEmuConnectionString(path, v.Version, password, true));
    TADOConnection connection;
    connection.SetConnectionString(AccessEmuConnectionString(path, v.Version, password, false));
    connection.Open();
    RunAccessScript(connection, script);
    return path;
}

std::unique_ptr<TMSAccessConnection> Open(const AccessVersion& v, const std::string& path,
                                          const std::string& password = "", const std::string& user = "Admin") {
    std::unique_ptr<TDBConnection> base = CreateDBConnection(v.Driver);
    auto connection = std::unique_ptr<TMSAccessConnection>(static_cast<TMSAccessConnection*>(base.release()));
    connection->SetDBID(v.Driver);
    connection->Params.SetValue("DatabaseFile", path);
    connection->Params.SetValue("UserName", user);
    connection->Params.SetValue("PassWord", password);
    return connection;
}

std::string ConnectionString(TMSAccessConnection& c) {
    std::string text;
    c.GetConnectionString(text);
    return text;
}

std::string CatalogString(TMSAccessConnection& c) {
    std::string text;
    c.GetCatalogConnectionString(text);
    return text;
}

std::string OrdersScript() {
    return fwtest::ReadFile(fwtest::Fixture("access/orders.sql"));
}

class AccessVersions : public ::testing::TestWithParam<AccessVersion> {};

INSTANTIATE_TEST_SUITE_P(MSAccess, AccessVersions, ::testing::ValuesIn(kVersions),
                         [](const ::testing::TestParamInfo<AccessVersion>& info) {
                             return std::string("Access") + info.param.Version;
                         });

} // namespace

// --- connection strings -----------------------------------------------------------------------------

TEST(MSAccessDriver, FactoryMakesTheVersionClassOfEachDriverName) {
    EXPECT_NE(dynamic_cast<TMSAccessConnection97*>(CreateDBConnection("msaccess97").get()), nullptr);
    EXPECT_NE(dynamic_cast<TMSAccessConnection2000*>(CreateDBConnection("msaccess2000").get()), nullptr);
    EXPECT_NE(dynamic_cast<TMSAccessConnection2003*>(CreateDBConnection("msaccess2003").get()), nullptr);
    EXPECT_NE(dynamic_cast<TMSAccessConnection2007*>(CreateDBConnection("msaccess2007").get()), nullptr);
    EXPECT_EQ(ErrorOf([] { CreateDBConnection("MSAccess97"); }),
              "Invalid database driver. Database driver \"MSAccess97\" not found.");
}

TEST(MSAccessDriver, ConnectionAndCatalogueStringsOfEachVersion) {
    struct Case {
        const char* driver;
        const char* connection;
        const char* catalogue;
    } cases[] = {
        {"msaccess97",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;User ID=Admin;Password=pw;Extended "
         "Properties=\"\";Persist Security Info=False",
         "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Password=pw;Extended Properties=\"\";Data "
         "Source=/d/a.mdb;Jet OLEDB:Engine Type=4"},
        {"msaccess2000",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;User ID=Admin;Password=pw;Extended "
         "Properties=\"\";Persist Security Info=False",
         "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Password=pw;Extended Properties=\"\";Data "
         "Source=/d/a.mdb;Jet OLEDB:Engine Type=5"},
        {"msaccess2003",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;User ID=Admin;Password=pw;Extended "
         "Properties=\"\";Persist Security Info=False",
         "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Password=pw;Extended Properties=\"\";Data "
         "Source=/d/a.mdb"},
        {"msaccess2007",
         "Provider=Microsoft.ACE.OLEDB.12.0;User ID=Admin;Password=\"\";Data Source=/d/a.mdb;Persist Security "
         "Info=False;Jet OLEDB:Database Password=pw",
         "Provider=Microsoft Office 12.0 Access Database Engine OLE DB Provider;User ID=Admin;Password=pw;Extended "
         "Properties=\"\";Data Source=/d/a.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        auto connection = Open({c.driver, ""}, "/d/a.mdb", "pw");
        EXPECT_EQ(ConnectionString(*connection), c.connection);
        EXPECT_EQ(CatalogString(*connection), c.catalogue);
        std::string caption;
        connection->GetConnectionCaption(caption);
        EXPECT_EQ(caption, "/d/a.mdb");
    }
}

TEST(MSAccessDriver, ValuesWithSeparatorsAreQuotedInTheConnectionString) {
    auto connection = Open(kVersions[2], "/d/a;Mode=Read.mdb", "p\"w;x=1");
    EXPECT_EQ(ConnectionString(*connection),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/d/a;Mode=Read.mdb\";User ID=Admin;"
              "Password=\"p\"\"w;x=1\";Extended Properties=\"\";Persist Security Info=False");
    const TConnectionProperties parsed(ConnectionString(*connection));
    EXPECT_EQ(parsed.Value("Data Source"), "/d/a;Mode=Read.mdb");
    EXPECT_EQ(parsed.Value("Password"), "p\"w;x=1");
    EXPECT_FALSE(parsed.Has("Mode"));
    EXPECT_FALSE(parsed.Has("x"));
}

TEST_P(AccessVersions, APathAndPasswordWithSeparatorsStillConnect) {
    const std::string path = MakeDatabase(GetParam(), "CREATE TABLE [T] ([A] LONG)", "se;cr=et", "a;b=c.mdb");
    auto connection = Open(GetParam(), path, "se;cr=et");
    connection->Connect();
    EXPECT_TRUE(connection->IsConnected());
}

// --- log-on --------------------------------------------------------------------------------------------

TEST_P(AccessVersions, APasswordProtectedDatabaseConnectsWithThePassword) {
    const std::string path = MakeDatabase(GetParam(), "CREATE TABLE [T] ([A] LONG)", "secret");
    auto connection = Open(GetParam(), path, "secret");
    connection->Connect();
    ASSERT_TRUE(connection->IsConnected());
    // Connected, the ADO connection no longer tells the password.
    EXPECT_EQ(connection->ADOConnection->ConnectionString().find("secret"), std::string::npos);
    TStringList names;
    connection->GetTableNames(names, false);
    EXPECT_EQ(fwtest::Lines(names), "T|");
    connection->Disconnect();
    EXPECT_FALSE(connection->IsConnected());
}

TEST(MSAccessDriver, TheJetFormsConnectAtTheSecondTryWithTheDatabasePassword) {
    for (const AccessVersion& v : {kVersions[0], kVersions[1], kVersions[2]}) {
        SCOPED_TRACE(v.Driver);
        const std::string path = MakeDatabase(v, "CREATE TABLE [T] ([A] LONG)", "secret");
        // The first form logs on as Admin with "secret" as the user's password: refused.
        TADOConnection first;
        auto connection = Open(v, path, "secret");
        first.SetConnectionString(ConnectionString(*connection));
        EXPECT_EQ(ErrorOf([&] { first.Open(); }), "Not a valid account name or password.");
        connection->Connect();
        EXPECT_EQ(connection->ADOConnection->ConnectionString(),
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Persist Security Info=False");
    }
}

TEST(MSAccessDriver, TheRetryStringIsTheDatabasePasswordForm) {
    // A database that does not exist fails both tries: the second string stays on the connection.
    for (const AccessVersion& v : {kVersions[0], kVersions[1], kVersions[2]}) {
        auto connection = Open(v, "/nowhere/a.mdb", "p;w");
        EXPECT_EQ(ErrorOf([&] { connection->Connect(); }), "Could not find file '/nowhere/a.mdb'.") << v.Driver;
        EXPECT_EQ(connection->ADOConnection->ConnectionString(),
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nowhere/a.mdb;Persist Security Info=False;"
                  "Jet OLEDB:Database Password=\"p;w\"")
            << v.Driver;
    }
    // The 2007 form is not tried again.
    auto ace = Open(kVersions[3], "/nowhere/a.accdb", "pw");
    EXPECT_EQ(ErrorOf([&] { ace->Connect(); }), "Could not find file '/nowhere/a.accdb'.");
    EXPECT_EQ(ace->ADOConnection->ConnectionString(), ConnectionString(*ace));
}

TEST_P(AccessVersions, AWrongPasswordFailsWithTheProvidersMessage) {
    const std::string path = MakeDatabase(GetParam(), "CREATE TABLE [T] ([A] LONG)", "secret");
    for (const char* wrong : {"Secret", "", "secret "}) {
        auto connection = Open(GetParam(), path, wrong);
        EXPECT_EQ(ErrorOf([&] { connection->Connect(); }), "Not a valid password.") << wrong;
        EXPECT_FALSE(connection->IsConnected());
    }
}

TEST_P(AccessVersions, ARealAccessFileIsRefused) {
    for (const char* fixture : {"access/signature.mdb", "access/signature.accdb"}) {
        auto connection = Open(GetParam(), fwtest::Fixture(fixture));
        const std::string error = ErrorOf([&] { connection->Connect(); });
        EXPECT_NE(error.find("is a Microsoft Access database file"), std::string::npos) << error;
        EXPECT_NE(error.find("cannot be opened on this platform"), std::string::npos) << error;
    }
    // Any other file is no database of the provider.
    const std::string other = fwtest::MakeTempDir() + "notes.mdb";
    fwtest::WriteFile(other, "just some text");
    auto connection = Open(GetParam(), other);
    EXPECT_EQ(ErrorOf([&] { connection->Connect(); }), "Unrecognized database format '" + other + "'.");
}

// --- reverse engineering ----------------------------------------------------------------------------

namespace {

std::string ColumnNames(const TVOREntity* table, TVORAttributeIDs& ids) {
    std::string text;
    for (int i = 0; i < ids.Count(); ++i) {
        auto* column = table->FindAttributeByID(StrToInt(ids[i]));
        text += (i ? "," : "") + (column ? column->GetName() : std::string("?"));
    }
    return text;
}

// The dictionary as lines of text: tables with their columns, key, indexes; then relationships.
std::string Describe(TVORDataDictionary& dictionary) {
    std::string out;
    TVORNamedObjectsList tables;
    dictionary.GetEntities(tables);
    for (TVORNamedObject* object : tables) {
        auto* table = static_cast<TVOREntity*>(object);
        out += "TABLE " + table->GetName() + " '" + table->Comment + "'\n";
        for (TVORNamedObject* c : table->Attributes) {
            auto* column = static_cast<TVORAttribute*>(c);
            out += "  " + column->GetName() + " " + column->DataType->ListName + "(" + column->DataType->Length + "," +
                   IntToStr(column->DataType->Precision) + ")";
            if (column->IsNotNull()) out += " NOT NULL";
            if (!column->GetDefaultValue().empty()) out += " DEFAULT " + column->GetDefaultValue();
            if (!column->CheckConstraint->Value.empty()) out += " CHECK " + column->CheckConstraint->Value;
            if (!column->Comment.empty()) out += " '" + column->Comment + "'";
            out += "\n";
        }
        out += "  PK " + table->PrimaryKey->GetName() + " (" +
               ColumnNames(table, table->PrimaryKey->GetAttributeIDs()) + ")\n";
        for (TVORNamedObject* i : table->Indexes) {
            auto* index = static_cast<TVORIndex*>(i);
            out += "  INDEX " + index->GetName() + " " + index->IndexType + " (" + index->GetColumnsText("", "") + ")\n";
        }
    }
    TVORNamedObjectsList relationships;
    dictionary.GetRelationships(relationships);
    for (TVORNamedObject* object : relationships) {
        auto* r = static_cast<TVORRelationship*>(object);
        out += "REL " + r->GetName() + " " + r->GetParentEntity()->GetName() + " -> " + r->GetChildEntity()->GetName() +
               " (";
        for (int i = 0; i < r->Pairs.Count(); ++i) {
            auto* pair = static_cast<TVORPair*>(r->Pairs[i]);
            out += (i ? "," : "") + r->GetParentEntity()->FindAttributeByID(pair->KeyID)->GetName() + "=" +
                   r->GetChildEntity()->FindAttributeByID(pair->ForeignKeyID)->GetName();
        }
        out += ") update " + IntToStr(r->UpdateRule) + " delete " + IntToStr(r->DeleteRule) + "\n";
    }
    return out;
}

std::string ReverseEngineered(const AccessVersion& v, const std::string& path, const std::string& password = "",
                              TLoadDDResult* result = nullptr) {
    TVORDataDictionary dictionary;
    dictionary.SetDBID(v.Driver);
    TVORSettingsList params;
    params.SetValue("DatabaseFile", path);
    params.SetValue("UserName", "Admin");
    params.SetValue("PassWord", password);
    TLoadDDResult r = LoadDataDictionary(&dictionary, params, nullptr, {}, "", "");
    if (result) {
        result->ErrorCount = r.ErrorCount;
        result->Errors = r.Errors;
    }
    return Describe(dictionary);
}

} // namespace

TEST_P(AccessVersions, ReverseEngineeringGivesTheDictionaryOfTheScript) {
    const std::string path = MakeDatabase(GetParam(), OrdersScript(), "pw");
    // Access 97 has no DECIMAL type: its type list gives the column its nearest type.
    const std::string rate = std::string(GetParam().Version) == "97" ? "DOUBLE(0,0)" : "DECIMAL(12,4)";
    TLoadDDResult result;
    EXPECT_EQ(ReverseEngineered(GetParam(), path, "pw", &result),
              "TABLE Customers 'Who orders'\n"
              "  Region TEXT(10,0) NOT NULL\n"
              "  CustNo INTEGER(0,0) NOT NULL\n"
              "  Name TEXT(50,0) NOT NULL 'Full name'\n"
              "  Notes MEMO(0,0)\n"
              "  PK PK_Customers (Region,CustNo)\n"
              "TABLE Orders 'What was ordered'\n"
              "  OrderID COUNTER(0,0) NOT NULL\n"
              "  Region TEXT(10,0)\n"
              "  CustNo INTEGER(0,0)\n"
              "  Qty SMALLINT(0,0) DEFAULT 1 CHECK >0 'How many'\n"
              "  Flags BYTE(0,0)\n"
              "  Weight SINGLE(0,0)\n"
              "  Distance DOUBLE(0,0)\n"
              "  Price CURRENCY(0,0) CHECK >=0\n"
              "  Ordered DATETIME(0,0)\n"
              "  Paid YESNO(0,0) NOT NULL\n"
              "  Picture OLEOBJECT(0,0)\n"
              "  Ref GUID(0,0)\n"
              "  Rate " + rate + "\n"
              "  PK PK_Orders (OrderID)\n"
              "  INDEX IX_Orders_Ordered  (Ordered, Qty)\n"
              "  INDEX IX_Orders_Ref UNIQUE (Ref)\n"
              "REL CustomersOrders Customers -> Orders (Region=Region,CustNo=CustNo) update 2 delete 2\n");
    EXPECT_EQ(result.ErrorCount, 0) << fwtest::Lines(result.Errors);
}

TEST(MSAccessDriver, TypeNamesOfTheAdoTypeNumbers) {
    struct Case {
        int type, length;
        const char* name;
    } cases[] = {{2, 0, "SMALLINT"},  {3, 0, "INTEGER"},  {4, 0, "REAL"},     {5, 0, "FLOAT"},
                 {6, 0, "MONEY"},     {7, 0, "DATETIME"}, {11, 0, "BOOLEAN"}, {12, 10, "TEXT"},
                 {14, 0, "DECIMAL"},  {17, 0, "TINYINT"}, {20, 0, "INTEGER"}, {72, 0, "UNIQUEIDENTIFIER"},
                 {128, 0, "BINARY"},  {129, 5, "VARCHAR"}, {130, 50, "TEXT"}, {130, 0, "MEMO"},
                 {131, 0, "DECIMAL"}, {135, 0, "DATETIME"}, {200, 0, "MEMO"}, {201, 0, "MEMO"},
                 {202, 9, "TEXT"},    {203, 0, "MEMO"},   {204, 0, "BINARY"}, {205, 0, "BINARY"},
                 {99, 0, "UNKNOWN [99]"}};
    for (const Case& c : cases)
        EXPECT_EQ(AccessTypeName(c.type, c.length), c.name) << c.type << "/" << c.length;
}

TEST(MSAccessDriver, RuleTextsGiveTheReferentialActions) {
    EXPECT_EQ(AccessRuleAction("CASCADE"), 2);
    EXPECT_EQ(AccessRuleAction("cascade"), 2);
    EXPECT_EQ(AccessRuleAction("SET NULL"), 3);
    EXPECT_EQ(AccessRuleAction("SET DEFAULT"), 4);
    EXPECT_EQ(AccessRuleAction("NO ACTION"), 0);
    EXPECT_EQ(AccessRuleAction(""), 0);
}

TEST(MSAccessDriver, AnIndexIsUniqueOnlyWhenTheRowsetSaysTrue) {
    TSQLiteConnection memory;
    memory.Open(":memory:");
    TSQLiteQuery q(&memory);
    q.SetSQLText("SELECT CAST(1 AS BOOLEAN) AS b1, CAST(0 AS BOOLEAN) AS b0, 0 AS i0, 1 AS i1, -1 AS im, "
                 "NULL AS n");
    q.Open();
    EXPECT_TRUE(AccessIndexIsUnique(q.FindField("b1")));
    EXPECT_FALSE(AccessIndexIsUnique(q.FindField("b0")));
    EXPECT_FALSE(AccessIndexIsUnique(q.FindField("i0")));
    EXPECT_TRUE(AccessIndexIsUnique(q.FindField("i1")));
    EXPECT_TRUE(AccessIndexIsUnique(q.FindField("im")));
    EXPECT_FALSE(AccessIndexIsUnique(q.FindField("n")));
    EXPECT_FALSE(AccessIndexIsUnique(nullptr));
}

TEST_P(AccessVersions, SetNullAndSetDefaultRulesAreReadAsSuch) {
    const std::string path = MakeDatabase(GetParam(),
                                          "CREATE TABLE [P] ([ID] LONG CONSTRAINT [PK_P] PRIMARY KEY);"
                                          "CREATE TABLE [C] ([ID] LONG, [PID] LONG DEFAULT 0);"
                                          "ALTER TABLE [C] ADD CONSTRAINT [PC] FOREIGN KEY ([PID]) REFERENCES [P] "
                                          "([ID]) ON UPDATE SET DEFAULT ON DELETE SET NULL");
    EXPECT_NE(ReverseEngineered(GetParam(), path).find("REL PC P -> C (ID=PID) update 4 delete 3\n"),
              std::string::npos);
}

TEST_P(AccessVersions, TablesListAndReadingLeaveOutEverythingButTables) {
    const std::string path = MakeDatabase(GetParam(), "CREATE TABLE [B] ([X] LONG); CREATE TABLE [A] ([Y] TEXT(5))");
    auto connection = Open(GetParam(), path);
    connection->Connect();
    TStringList names;
    names.Add("left over");
    connection->GetTableNames(names, false);
    EXPECT_EQ(fwtest::Lines(names), "A|B|");
    // Only the selected tables are read.
    TVORDataDictionary dictionary;
    dictionary.SetDBID(GetParam().Driver);
    connection->SelectedObjects.Add("b");
    connection->ReverseEngineer(&dictionary);
    EXPECT_EQ(Describe(dictionary), "TABLE B ''\n  X INTEGER(0,0)\n  PK  ()\n");
}

// --- rows ------------------------------------------------------------------------------------------------

TEST_P(AccessVersions, RowsWrittenThroughTheDriverReadBack) {
    const std::string path = MakeDatabase(GetParam(), OrdersScript());
    TVORDataDictionary dictionary;
    dictionary.SetDBID(GetParam().Driver);
    TVORSettingsList params;
    params.SetValue("DatabaseFile", path);
    LoadDataDictionary(&dictionary, params, nullptr, {}, "", "");
    auto* customers = dictionary.FindEntity("Customers");
    auto* orders = dictionary.FindEntity("Orders");
    ASSERT_TRUE(customers && orders);

    auto connection = Open(GetParam(), path);
    connection->Connect();
    std::unique_ptr<TDBQuery> query = connection->CreateQuery();
    std::string sql;
    query->BuildInsertSQL(customers, customers->Attributes, sql);
    EXPECT_EQ(sql, "INSERT INTO [Customers] ([Region],[CustNo],[Name],[Notes]) VALUES (:Region,:CustNo,:Name,:Notes)");
    query->SetSQLText(sql);
    query->SetParamValueByName("Region", TVariant("North"));
    query->SetParamValueByName("CustNo", TVariant(7));
    query->SetParamValueByName("Name", TVariant("Smith & Sons"));
    query->SetParamValueByName("Notes", TVariant::Null());
    query->ExecSQL();
    EXPECT_EQ(query->RowsAffected(), 1);

    TVORNamedObjectsList columns; // every column but the counter
    for (TVORNamedObject* c : orders->Attributes)
        if (c->GetName() != "OrderID") columns.Add(c);
    query->BuildInsertSQL(orders, columns, sql);
    query->SetSQLText(sql);
    const std::string picture = fwtest::MakeTempDir() + "picture.bin";
    fwtest::WriteFile(picture, std::string("\x89PNG\0\x01\xff", 7));
    TDateTime ordered = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 2, 29, ordered));
    ordered += 13.5 / 24;
    for (int row = 0; row < 2; ++row) {
        query->ClearParamValues();
        query->SetParamValueByName("Region", TVariant("North"));
        query->SetParamValueByName("CustNo", TVariant(7));
        query->SetParamValueByName("Qty", row ? TVariant::Null() : TVariant(3));
        query->SetParamValueByName("Price", TVariant(12.34));
        query->SetParamValueByName("Ordered", TVariant::FromDateTime(ordered));
        query->SetParamValueByName("Paid", TVariant(row == 0));
        query->SetParamValueByName("Ref", TVariant(row ? "{B}" : "{A}"));
        query->SetParamValueByName("Rate", TVariant(0.125));
        if (row == 0) query->LoadParamFromFileByName("Picture", picture, ftBlob);
        query->ExecSQL();
        EXPECT_EQ(query->RowsAffected(), 1);
    }

    query->SetSQLText("SELECT * FROM [Orders] ORDER BY [OrderID]");
    query->Open();
    std::vector<std::string> rows;
    for (query->First(); !query->Eof(); query->Next()) {
        TDBDataSet* fields = query->GetFields();
        std::string line;
        for (int i = 0; i < fields->FieldCount(); ++i) {
            TVariant value;
            query->GetFieldValue(&fields->Fields(i), value);
            line += (i ? "|" : "") + (value.IsNull() ? std::string("NULL") : value.AsString());
        }
        rows.push_back(line);
    }
    query->Close();
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "1|North|7|3|NULL|NULL|NULL|12.34|2024-02-29 13:30:00|True|" + std::string("\x89PNG\0\x01\xff", 7) +
                            "|{A}|0.125",
                        "2|North|7|NULL|NULL|NULL|NULL|12.34|2024-02-29 13:30:00|False|NULL|{B}|0.125"}));
    // The field types follow the Jet types.
    query->Open();
    EXPECT_EQ(query->FieldByName("Paid")->DataType(), ftBoolean);
    EXPECT_EQ(query->FieldByName("Ordered")->DataType(), ftDateTime);
    EXPECT_EQ(query->FieldByName("Price")->DataType(), ftCurrency);
    EXPECT_EQ(query->FieldByName("Picture")->DataType(), ftBlob);
    EXPECT_EQ(query->FieldByName("CustNo")->DataType(), ftInteger);
    query->Close();
}

TEST_P(AccessVersions, UpdateAndDeleteMatchANullKeyWithIsNull) {
    const std::string path = MakeDatabase(GetParam(), "CREATE TABLE [T] ([K] LONG, [V] TEXT(5));"
                                                      "INSERT INTO [T] VALUES (NULL, 'a');"
                                                      "INSERT INTO [T] VALUES (1, 'b')");
    TVORDataDictionary dictionary;
    dictionary.SetDBID(GetParam().Driver);
    TVORSettingsList params;
    params.SetValue("DatabaseFile", path);
    LoadDataDictionary(&dictionary, params, nullptr, {}, "", "");
    auto* table = dictionary.FindEntity("T");
    ASSERT_TRUE(table);
    TVORNamedObjectsList keys, values, nulls;
    keys.Add(table->Attributes.FindByName("K"));
    values.Add(table->Attributes.FindByName("V"));
    nulls.Add(table->Attributes.FindByName("K"));
    auto connection = Open(GetParam(), path);
    connection->Connect();
    std::unique_ptr<TDBQuery> query = connection->CreateQuery();
    std::string sql;
    query->BuildUpdateSQL(table, values, keys, nulls, sql);
    EXPECT_EQ(sql, "UPDATE [T] SET [V] = :V WHERE [K] IS NULL");
    query->SetSQLText(sql);
    query->SetParamValueByName("V", TVariant("z"));
    query->ExecSQL();
    EXPECT_EQ(query->RowsAffected(), 1);
    query->BuildDeleteSQL(table, keys, TVORNamedObjectsList(), sql);
    EXPECT_EQ(sql, "DELETE FROM [T] WHERE [K] = :K");
    query->SetSQLText(sql);
    query->SetParamValueByName("K", TVariant(1));
    query->ExecSQL();
    EXPECT_EQ(query->RowsAffected(), 1);
    EXPECT_EQ(connection->GetRecordCount("[T]"), 1);
}

// --- transactions --------------------------------------------------------------------------------------

TEST_P(AccessVersions, TransactionsCommitAndCommitWithoutOneDoesNothing) {
    const std::string path = MakeDatabase(GetParam(), "CREATE TABLE [T] ([A] LONG)");
    auto connection = Open(GetParam(), path);
    connection->Connect();
    EXPECT_EQ(ErrorOf([&] { connection->Commit(); }), "(no error)");
    connection->StartTransaction();
    connection->ExecuteSQL("INSERT INTO [T] VALUES (1)");
    connection->Commit();
    EXPECT_EQ(ErrorOf([&] { connection->Commit(); }), "(no error)");
    connection->StartTransaction();
    connection->ExecuteSQL("INSERT INTO [T] VALUES (2)");
    connection->Disconnect(); // an open transaction is rolled back
    connection->Connect();
    EXPECT_EQ(connection->GetRecordCount("[T]"), 1);
}

// --- errors -----------------------------------------------------------------------------------------------

TEST_P(AccessVersions, DatabaseErrorsComeInTheProvidersWordsWithTheirCategory) {
    const std::string path = MakeDatabase(GetParam(), "CREATE TABLE [T] ([A] LONG NOT NULL, CONSTRAINT [PK] PRIMARY KEY ([A]))");
    auto connection = Open(GetParam(), path);
    connection->Connect();
    connection->ExecuteSQL("INSERT INTO [T] VALUES (1)");
    struct Case {
        const char* sql;
        const char* start;
        TDBErrorCategory category;
    } cases[] = {
        {"INSERT INTO [T] VALUES (1)", "The changes you requested to the table were not successful",
         TDBErrorCategory::Constraint},
        {"INSERT INTO [T] VALUES (NULL)", "The field 'T.A' cannot contain a Null value", TDBErrorCategory::Constraint},
        {"INSERT INTO [T] VALUS (2)", "Syntax error in INSERT INTO statement.", TDBErrorCategory::Syntax},
        {"SELECT TOP 1 * FROM [T]", "'TOP' is not supported by the emulated database.", TDBErrorCategory::Syntax},
        {"SELECT * FROM [T] WHERE [A] > #2020-13-01#", "Syntax error in date in query expression '#2020-13-01#'.",
         TDBErrorCategory::Syntax},
        {"CREATE VIEW [V] AS SELECT * FROM [T]", "'CREATE VIEW' is not supported by the emulated database.",
         TDBErrorCategory::Syntax},
        {"DELETE FROM [Nothing]", "cannot find the input table or query 'Nothing'", TDBErrorCategory::Syntax},
    };
    for (const Case& c : cases) {
        try {
            connection->ExecuteSQL(c.sql);
            ADD_FAILURE() << c.sql << " ran";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.start), std::string::npos) << c.sql << ": " << e.what();
            EXPECT_EQ(e.Category(), c.category) << c.sql;
        }
    }
}

// --- restructure -------------------------------------------------------------------------------------------

TEST_P(AccessVersions, RestructureCreatesTheFileAndTablesWithDescriptionsAndValidationRules) {
    const std::string path = fwtest::MakeTempDir("restructure") + "new.mdb";
    auto connection = Open(GetParam(), path);
    EXPECT_TRUE(connection->Restructure->CreateDatabaseFile());
    connection->Connect();

    TVORDataDictionary dictionary;
    dictionary.SetDBID(GetParam().Driver);
    auto* table = static_cast<TVOREntity*>(dictionary.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName("Items");
    auto* id = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), true));
    id->SetName("ID");
    id->DataType->SetListName("INTEGER");
    id->SetNotNull(true);
    table->AddToPrimaryKey(id);
    auto* name = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), true));
    name->SetName("Label");
    name->DataType->SetListName("TEXT");
    name->DataType->SetLength("20");
    name->Comment = "What it is called";
    connection->Restructure->Dictionary = &dictionary;
    ASSERT_TRUE(connection->Restructure->CreateTable(table)) << fwtest::Lines(connection->Restructure->Messages);

    id->CheckConstraint->Value = ">0";
    id->CheckConstraint->Level = clColumn;
    EXPECT_TRUE(connection->Restructure->AddCheckConstraint(id->CheckConstraint));
    EXPECT_EQ(id->CheckConstraint->RestructureState, 2);

    const std::string described = ReverseEngineered(GetParam(), path);
    EXPECT_EQ(described, "TABLE Items ''\n"
                         "  ID INTEGER(0,0) NOT NULL CHECK >0\n"
                         "  Label TEXT(20,0) 'What it is called'\n"
                         "  PK PrimaryKey (ID)\n");

    EXPECT_TRUE(connection->Restructure->DropCheckConstraint(id->CheckConstraint));
    EXPECT_EQ(ReverseEngineered(GetParam(), path).find("CHECK"), std::string::npos);
}
