// Keys of more than one column in SQL-file runs against each database the system fills: the rows
// that would repeat a key fail with the very message the database gives, and the file loads; and
// the memory the keys take per row.
#include "generator/run/zFWUniqueKeys.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "db/support/oracleEmulation.h"
#include "core/text/zStringUtils.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zDBScript.h"
#include "db/zLoadDD.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWGenerationRun.h"
#include "generator/run/runTestSupport.h"
#include "generator/run/zFWRowFiller.h"
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <memory>
#include <string>

using namespace fw;

namespace {

struct KeyDatabase {
    const char* Name;
    const char* DBID;
    // Makes the database with the table K (A a whole number, B a text of 5, a unique key K_U over
    // both) holding the row (1, 'x') in the folder, and sets the project's parameters for it.
    std::function<void(const std::string& folder, TVORSettingsList& params)> Make;
    // The tries that repeat a key: texts compare with their case in DBISAM, without it in Access.
    int FailedRows;
};

const KeyDatabase kDatabases[] = {
    {"DBISAM", "dbisam4",
     [](const std::string& folder, TVORSettingsList& params) {
         params.SetValue("DATABASEDIRECTORY", folder);
         auto connection = CreateDBConnection(GetDriverName("dbisam4"));
         connection->SetDBID("dbisam4");
         connection->Params.Assign(params);
         connection->Connect();
         RunSQLScript(connection.get(), "CREATE TABLE K (A INTEGER, B VARCHAR(5));\r\n"
                                        "CREATE UNIQUE INDEX K_U ON K (A, B);\r\n"
                                        "INSERT INTO K (A, B) VALUES (1, 'x');\r\n");
         connection->Disconnect();
     },
     1},
    {"Access", "msaccess2003",
     [](const std::string& folder, TVORSettingsList& params) {
         const std::string file = folder + "k.mdb";
         params.SetValue("DatabaseFile", file);
         TADOXCatalog catalog;
         catalog.Create(AccessEmuConnectionString(file, "2003", "", true));
         TADOConnection connection;
         connection.SetConnectionString(AccessEmuConnectionString(file, "2003", "", false));
         RunAccessScript(connection, "CREATE TABLE [K] ([A] LONG, [B] TEXT(5), CONSTRAINT [K_U] UNIQUE ([A], [B]));"
                                     "INSERT INTO [K] ([A], [B]) VALUES (1, 'x')");
     },
     3},
};

void PrintTo(const KeyDatabase& database, std::ostream* out) {
    *out << database.Name;
}

class UniqueKeysOf : public ::testing::TestWithParam<KeyDatabase> {};

} // namespace

// The table keeps its row (1, x); the tries make (1,x) (2,X) (1,y) (2,x) (1,X) (2,y): the first
// repeats a key, and where texts compare without their case the 4th and the 5th do too; they fail
// with the message the database itself gives for a repeated key of the table; the file loads into
// the table.
TEST_P(UniqueKeysOf, ASqlFileRepeatsNoKeyAndFailsTheRowAsTheDatabaseDoes) {
    const KeyDatabase& database = GetParam();
    const std::string folder = fwtest::MakeTempDir("keys");
    TFWProject project;
    project.DataDictionary->SetDBID(database.DBID);
    project.DBParams->SetValue("DBID", database.DBID);
    database.Make(folder, *project.DBParams);
    auto connection = CreateDBConnection(project.GetDatabaseSettings()->DriverName);
    connection->SetDBID(database.DBID);
    connection->Params.Assign(*project.DBParams);
    connection->Connect();
    std::string refused;
    try {
        auto insert = connection->CreateQuery();
        insert->SetSQLText("INSERT INTO K (A, B) VALUES (1, 'x')");
        insert->ExecSQL();
    } catch (const std::exception& e) {
        refused = e.what();
    }
    ASSERT_FALSE(refused.empty());

    LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, nullptr, "", "");
    project.LinkGenerators();
    project.Settings->SetValue("ROWSTOGENERATE", "3");
    TVORNamedObjectsList tables;
    project.DataDictionary->GetEntities(tables);
    project.IncludeTables(tables);
    for (const auto& [column, items] : {std::pair<const char*, const char*>{"A", "1\r\n2"}, {"B", "x\r\nX\r\ny"}}) {
        auto* table = dynamic_cast<TVOREntity*>(tables[0]);
        ASSERT_NE(nullptr, table);
        auto* c = dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(column));
        ASSERT_NE(nullptr, c) << column;
        auto* g = dynamic_cast<TFWAttributeGenerator*>(c->Data);
        g->FillType = fillValueFromList;
        g->PickListItems = items;
        g->ListSelectMode = ListSelectModeSequential;
        g->NullFillFactor = 0;
        g->UseSameValueFrom = 1;
        g->UseSameValueTo = 1;
    }
    project.OutputFileName = folder + "k.sql";
    TFWRunResult result;
    ASSERT_TRUE(project.Generate(RunModeSQLFile, &result));
    ASSERT_EQ(1u, result.Tables.size());
    EXPECT_EQ(3, result.Tables[0].Rows);
    EXPECT_EQ(database.FailedRows, result.Tables[0].FailedRows);
    ASSERT_EQ(1u, result.Tables[0].Failures.size());
    EXPECT_EQ(refused, result.Tables[0].Failures[0].Message);

    RunSQLScript(connection.get(), fwtest::ReadFile(project.OutputFileName));
    EXPECT_EQ("4", fwtest::Scalar(*connection, "SELECT COUNT(*) FROM K"));
    connection->Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Databases, UniqueKeysOf, ::testing::ValuesIn(kDatabases),
                         [](const ::testing::TestParamInfo<KeyDatabase>& info) { return info.param.Name; });

// The keys of 100,000 rows of a key of two whole numbers of six digits, as the run keeps them: each
// row's key once, in at most 48 bytes a row; a row that repeats one is refused.
TEST(UniqueKeys, TheKeysOfARowTakeFewBytes) {
    fwtest::EmulatedOracle db{{{"SCOTT", "tiger"}}};
    auto connection = fwtest::EmulatedOracle::Connect("scott", "tiger");
    RunSQLScript(connection.get(), "CREATE TABLE K (A NUMBER(10), B NUMBER(10), CONSTRAINT K_U UNIQUE (A, B));\r\n");
    fwtest::RunProject p;
    TVOREntity* t = p.Table("K", 1);
    TVORAttribute* a = p.Column(t, "A", "NUMBER", "10");
    TVORAttribute* b = p.Column(t, "B", "NUMBER", "10");
    fwtest::RunProject::UniqueKey(t, "K_U", {a, b});
    p.Link();
    fwtest::RunProject::Sequence(a, 100000);
    fwtest::RunProject::Sequence(b, 900000, -1);
    TFWRunSources sources;
    TFWRowFiller filler(*p.project, sources);
    filler.Prepare(t, nullptr, RunModeSQLFile);
    auto query = connection->CreateQuery();
    TVORNamedObjectsList columns;
    columns.Add(a);
    columns.Add(b);
    std::string sql;
    query->BuildInsertSQL(t, columns, sql);
    query->SetSQLText(sql);
    query->PrepareParamTypes();
    filler.BindParams(*query);
    TFWUniqueKeys keys;
    keys.Prepare(filler, "oracle9", "SCOTT");
    keys.Bind(*query, "YYYY-MM-DD", "HH:MM:SS");
    ASSERT_FALSE(keys.Empty());
    const size_t rows = 100000;
    for (size_t i = 0; i < rows; ++i) {
        query->ClearParamValues();
        filler.FillRow(false);
        keys.Check();
        keys.Keep();
    }
    EXPECT_EQ(rows, keys.KeptRows(0));
    EXPECT_LE(keys.MemoryUsed(), rows * 48) << keys.MemoryUsed() / rows << " bytes a row";

    query->SetParamValue(filler.Columns[0].Param, TVariant(int64_t(100000)));
    query->SetParamValue(filler.Columns[1].Param, TVariant(int64_t(900000)));
    try {
        keys.Check();
        ADD_FAILURE() << "the repeated key passed";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ("ORA-00001: unique constraint (SCOTT.K_U) violated", std::string(e.what()));
        EXPECT_EQ(TDBErrorCategory::Constraint, e.Category());
    }
    filler.Free();
}

// A table the database does not hold, and tables of a database that cannot be reached (connected
// for the first only): the run says for each that it could not read its rows, with why, and its
// file still repeats none of the keys it writes.
TEST(UniqueKeys, ATableWhoseRowsCannotBeReadKeepsTheKeysOfTheRun) {
    fwtest::EmulatedOracle db{{{"SCOTT", "tiger"}}};
    for (const char* password : {"tiger", "wrong"}) {
        SCOPED_TRACE(password);
        fwtest::RunProject p;
        for (const char* name : {"K", "L"}) {
            TVOREntity* t = p.Table(name, 2);
            t->AddToPrimaryKey(p.Column(t, "A", "NUMBER", "10"));
            t->AddToPrimaryKey(p.Column(t, "B", "NUMBER", "10"));
        }
        p.Link();
        for (const char* name : {"K", "L"}) {
            auto* t = dynamic_cast<TVOREntity*>(p.project->DataDictionary->FindEntity(name));
            fwtest::RunProject::List(t->GetAttribute(0), "1");
            fwtest::RunProject::List(t->GetAttribute(1), "1\r\n1\r\n2");
        }
        fwtest::EmulatedOracle::LogOnParams(*p.project->DBParams, "scott", password);
        p.project->OutputFileName = fwtest::MakeTempDir("keys") + "k.sql";
        TFWRunResult result;
        ASSERT_TRUE(p.project->Generate(RunModeSQLFile, &result));
        ASSERT_EQ(2u, result.Tables.size());
        std::vector<std::string> reasons;
        for (const char* name : {"K", "L"}) {
            const std::string unread = Format(UnreadKeysMessage, {std::string(name)});
            for (const std::string& line : p.log)
                if (StartsStr(unread, line)) reasons.push_back(line.substr(unread.size()));
        }
        ASSERT_EQ(2u, reasons.size());
        EXPECT_FALSE(reasons[0].empty());
        if (std::string(password) == "wrong") {
            EXPECT_EQ(reasons[0], reasons[1]);
        }
        for (const TFWTableRunResult& table : result.Tables) {
            EXPECT_EQ(2, table.Rows) << table.Name;
            EXPECT_EQ(1, table.FailedRows) << table.Name;
        }
        const std::string file = fwtest::ReadFile(p.project->OutputFileName);
        for (const char* values : {"VALUES (1,1)", "VALUES (1,2)"})
            EXPECT_EQ(2, CountOccurrences(file, values)) << file;
    }
}
