// Values that their columns cannot hold, in SQL-file runs against the databases that refuse them:
// the run fails the rows that the database would fail, with the database's own message, and the
// file loads; and the digits of a number at a column's scale.
#include "generator/run/zFWColumnLimits.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "db/support/oracleEmulation.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zDBScript.h"
#include "db/zLoadDD.h"
#include "generator/project/zFWProject.h"
#include "generator/run/runTestSupport.h"
#include "generator/run/zFWGenerationRun.h"
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace fw;

namespace {

struct LimitsDatabase {
    const char* Name;
    const char* DBID;
    // Makes the database with the empty table L (T a text of 3, N a number of 4 digits, 2 of them
    // after the point) and sets the project's parameters for it.
    std::function<void(const std::string& folder, TVORSettingsList& params)> Make;
};

const LimitsDatabase kDatabases[] = {
    {"Oracle", "oracle9",
     [](const std::string&, TVORSettingsList& params) {
         fwtest::EmulatedOracle::LogOnParams(params, "scott", "tiger");
         auto connection = fwtest::EmulatedOracle::Connect("scott", "tiger");
         RunSQLScript(connection.get(), "CREATE TABLE L (T VARCHAR2(3), N NUMBER(4,2));\r\n");
     }},
    {"Access", "msaccess2003",
     [](const std::string& folder, TVORSettingsList& params) {
         const std::string file = folder + "l.mdb";
         params.SetValue("DatabaseFile", file);
         TADOXCatalog catalog;
         catalog.Create(AccessEmuConnectionString(file, "2003", "", true));
         TADOConnection connection;
         connection.SetConnectionString(AccessEmuConnectionString(file, "2003", "", false));
         RunAccessScript(connection, "CREATE TABLE [L] ([T] TEXT(3), [N] DECIMAL(4, 2))");
     }},
};

void PrintTo(const LimitsDatabase& database, std::ostream* out) {
    *out << database.Name;
}

class ColumnLimitsOf : public ::testing::TestWithParam<LimitsDatabase> {};

} // namespace

// The tries of four rows, T and N from lists in turn: (ab, 1.5) (abcd, 2.25) (xyz, 99.995)
// (q, -99.99) (ab, 123.4) (abcd, 1.5) (xyz, 2.25) (q, 99.995) (ab, -99.99). A text of four
// characters is too long for Oracle (Access takes it); 99.995 rounds to 100.00 and 123.4 has three
// digits before the point, one more than the number's precision and scale leave. The SQL file
// fails the very tries that a run into the database fails, with the same messages, and loads.
TEST_P(ColumnLimitsOf, ASqlFileFailsTheValuesTheDatabaseRefuses) {
    const LimitsDatabase& database = GetParam();
    fwtest::EmulatedOracle oracle{{{"SCOTT", "tiger"}}};
    const std::string folder = fwtest::MakeTempDir("limits");
    TFWProject project;
    project.DataDictionary->SetDBID(database.DBID);
    project.DBParams->SetValue("DBID", database.DBID);
    database.Make(folder, *project.DBParams);
    LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, nullptr, "", "");
    project.LinkGenerators();
    project.Settings->SetValue("ROWSTOGENERATE", "4");
    TVORNamedObjectsList tables;
    project.DataDictionary->GetEntities(tables);
    project.IncludeTables(tables);
    auto* table = dynamic_cast<TVOREntity*>(tables[0]);
    ASSERT_NE(nullptr, table);
    for (const auto& [column, items] :
         {std::pair<const char*, const char*>{"T", "ab\r\nabcd\r\nxyz\r\nq"}, {"N", "1.5\r\n2.25\r\n99.995\r\n-99.99\r\n123.4"}}) {
        auto* c = dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(column));
        ASSERT_NE(nullptr, c) << column;
        fwtest::RunProject::List(c, items);
        auto* g = fwtest::RunProject::Gen(c);
        g->NullFillFactor = 0;
        g->UseSameValueFrom = 1;
        g->UseSameValueTo = 1;
    }

    project.OutputFileName = folder + "l.sql";
    TFWRunResult file;
    ASSERT_TRUE(project.Generate(RunModeSQLFile, &file));
    TFWRunResult direct;
    ASSERT_TRUE(project.Generate(RunModeDatabase, &direct));
    ASSERT_EQ(1u, file.Tables.size());
    ASSERT_EQ(1u, direct.Tables.size());
    EXPECT_EQ(4, file.Tables[0].Rows);
    EXPECT_EQ(direct.Tables[0].FailedRows, file.Tables[0].FailedRows);
    ASSERT_EQ(direct.Tables[0].Failures.size(), file.Tables[0].Failures.size());
    ASSERT_FALSE(file.Tables[0].Failures.empty());
    for (size_t i = 0; i < file.Tables[0].Failures.size(); ++i) {
        EXPECT_EQ(direct.Tables[0].Failures[i].Message, file.Tables[0].Failures[i].Message) << i;
        EXPECT_EQ(direct.Tables[0].Failures[i].Count, file.Tables[0].Failures[i].Count) << i;
    }

    auto connection = CreateDBConnection(project.GetDatabaseSettings()->DriverName);
    connection->SetDBID(database.DBID);
    connection->Params.Assign(*project.DBParams);
    connection->Connect();
    RunSQLScript(connection.get(), fwtest::ReadFile(project.OutputFileName));
    EXPECT_EQ("8", fwtest::Scalar(*connection, "SELECT COUNT(*) FROM L"));
    connection->Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Databases, ColumnLimitsOf, ::testing::ValuesIn(kDatabases),
                         [](const ::testing::TestParamInfo<LimitsDatabase>& info) { return info.param.Name; });

TEST(ColumnLimits, TheDigitsOfANumberAtAScale) {
    const struct {
        const char* Text;
        int Scale;
        int Digits;
    } cases[] = {
        {"0", 0, 0},         {"-0.4", 0, 0},       {"0.5", 0, 1},        {"99.995", 2, 3},     {"99.994", 2, 2},
        {"-99.995", 2, 3},   {"123.4", 2, 3},      {"1.2345E3", 0, 4},   {"9.9994E2", 1, 3},   {"9.99995E2", 2, 4},
        {"5E-1", 0, 1},      {"4.9E-1", 0, 0},     {"0.000", 2, 0},      {"007", 0, 1},        {" 12 ", 0, 2},
        {"1e", 0, -1},       {"abc", 0, -1},       {"", 0, -1},          {"1.2.3", 0, -1},     {"+15.", 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Digits, WholeDigitsAtScale(c.Text, c.Scale)) << c.Text << " at " << c.Scale;
}
