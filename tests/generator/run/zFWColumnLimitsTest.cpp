// Values that their columns cannot hold, in SQL-file runs against the databases that refuse them:
// the run fails the rows that the database would fail, with the database's own message, and the
// file loads; the digits of a number at a column's scale, and the range of an MS Access currency.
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
#include "platform/rtl/rtlStrings.h"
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
// characters is too long for either database; 99.995 rounds to 100.00 and 123.4 has three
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

// The range of an MS Access currency, a 64-bit count of ten-thousandths: a number rounded to four
// decimals, halves to the even digit, each as the emulated database answers when it is inserted.
TEST(ColumnLimits, TheRangeOfAnAccessCurrency) {
    const std::string folder = fwtest::MakeTempDir("currency");
    const std::string file = folder + "c.mdb";
    TADOXCatalog catalog;
    catalog.Create(AccessEmuConnectionString(file, "2003", "", true));
    TADOConnection connection;
    connection.SetConnectionString(AccessEmuConnectionString(file, "2003", "", false));
    RunAccessScript(connection, "CREATE TABLE [C] ([M] CURRENCY)");
    const struct {
        const char* Text;
        bool Holds;
    } cases[] = {
        {"922337203685477.5807", true},     {"922337203685477.5808", false},
        {"-922337203685477.5808", true},    {"-922337203685477.5809", false},
        {"922337203685477.58074", true},    {"922337203685477.58075", false}, // rounds up to .5808
        {"922337203685477.58065", true},    {"-922337203685477.58085", true}, // halves to the even digit
        {"-922337203685477.58095", false},  {"922337203685477", true},
        {"922337203685478", false},         {"-922337203685478", false},
        {"9.223372036854775807E14", true},  {"9.2233720368547758075e+14", false},
        {"92233720368547758e-2", true},     {"1E19", false},
        {"99999999999999999999", false},    {"+0922337203685477.58070", true},
        {"0.00005", true},                  {"-0.00015", true},
        {"1e-30", true},                    {" 12.5 ", true},
        {"0E30", true},                     {"-0.00006", true},
        {"abc", true},                      {"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Holds, CurrencyHolds(c.Text)) << c.Text;
        if (!*c.Text || c.Text[0] == 'a') continue; // (refused as no number, which the run does not check)
        TADOQuery insert(&connection);
        insert.SetSQLText("INSERT INTO [C] ([M]) VALUES (:P)");
        insert.Parameters().ParamByName("P").SetValue(TVariant(c.Text));
        const std::string answer = fwtest::ErrorOf([&] { insert.ExecSQL(); });
        EXPECT_EQ(c.Holds ? "(no error)" : "Numeric field overflow.", answer) << c.Text;
        connection.Execute("DELETE FROM [C]");
    }
}

// Numbers at and beyond the edges of MS Access's number types, and texts at and beyond their
// column's size, each the first try of a one-row run whose next try takes 0: a SQL-file run fails
// the very values that the emulated database refuses when they are inserted, with its message, as
// the database run is told, and takes every value that the database takes. A value comes as a text
// (a list), a float (a table's DOUBLE) or a whole number (a query's sum, which may be beyond any
// whole-number column).
TEST(ColumnLimits, AnAccessSqlFileFailsTheNumbersTheDatabaseRefuses) {
    const std::string folder = fwtest::MakeTempDir("access-limits");
    TFWProject project;
    project.DataDictionary->SetDBID("msaccess2003");
    project.DBParams->SetValue("DBID", "msaccess2003");
    const std::string database = folder + "a.mdb";
    project.DBParams->SetValue("DatabaseFile", database);
    TADOXCatalog catalog;
    catalog.Create(AccessEmuConnectionString(database, "2003", "", true));
    TADOConnection connection;
    connection.SetConnectionString(AccessEmuConnectionString(database, "2003", "", false));
    RunAccessScript(connection,
                    "CREATE TABLE [A] ([M] CURRENCY, [B] BYTE, [S] SMALLINT, [I] INTEGER, [L] LONG, "
                    "[X] TEXT(3));\n"
                    "CREATE TABLE [SOURCE] ([D] DOUBLE, [W] TEXT(30))");
    LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, nullptr, "", "");
    project.LinkGenerators();
    project.Settings->SetValue("ROWSTOGENERATE", "1");
    project.Settings->SetValue("TIMEOUTSECONDS", "30");
    auto* table = project.DataDictionary->FindEntity("A");
    ASSERT_NE(nullptr, table);
    TVORNamedObjectsList tables;
    tables.Add(table);
    project.IncludeTables(tables);
    project.OutputFileName = folder + "a.sql";

    enum From { Text, Float, Whole };
    const std::string overflow = "Numeric field overflow.";
    const std::string tooLong =
        "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data.";
    const struct {
        const char* Column;
        From Source;
        const char* Value;
        std::string Refusal; // the database's message, or empty
    } cases[] = {
        {"M", Text, "922337203685477.5807", ""},
        {"M", Text, "922337203685477.5808", overflow},
        {"M", Text, "-922337203685477.5808", ""},
        {"M", Text, "-922337203685477.5809", overflow},
        {"M", Text, "-922337203685477.58085", ""}, // a half to the even digit
        {"M", Text, "922337203685477.58075", overflow},
        {"M", Text, "1e16", overflow},
        {"M", Float, "922337203685477", ""},
        {"M", Float, "-922337203685477", ""},
        {"M", Float, "922337203685477.5", overflow}, // taken at 15 digits: 922337203685478
        {"M", Float, "-922337203685477.5", overflow},
        {"M", Float, "1e300", overflow},
        {"M", Float, "0.00005", ""},
        {"M", Whole, "922337203685477", ""},
        {"M", Whole, "922337203685478", overflow},
        {"M", Whole, "-922337203685477", ""},
        {"M", Whole, "-922337203685478", overflow},
        // whole numbers, rounded to the even one before their range is checked
        {"B", Text, "255", ""},
        {"B", Whole, "255", ""},
        {"B", Whole, "256", overflow},
        {"B", Whole, "0", ""},
        {"B", Whole, "-1", overflow},
        {"B", Text, "255.4", ""},
        {"B", Text, "255.5", overflow},
        {"B", Text, "254.5", ""},
        {"B", Text, "-0.5", ""},
        {"B", Text, "-0.51", overflow},
        {"B", Float, "255.49", ""},
        {"B", Float, "255.5", overflow},
        {"S", Text, "-32768", ""},
        {"S", Whole, "32767", ""},
        {"S", Whole, "32768", overflow},
        {"S", Whole, "-32769", overflow},
        {"S", Text, "32767.5", overflow},
        {"S", Text, "-32768.5", ""},
        {"S", Float, "-32768.6", overflow},
        {"I", Whole, "2147483647", ""},
        {"I", Whole, "2147483648", overflow},
        {"I", Whole, "-2147483648", ""},
        {"I", Text, "-2147483649", overflow},
        {"I", Text, "2147483646.5", ""},
        {"I", Text, "2147483647.5", overflow},
        {"I", Float, "2147483647.5", overflow},
        {"I", Float, "-2147483648.4", ""},
        {"I", Float, "1e300", overflow},
        {"L", Whole, "-2147483649", overflow},
        {"L", Text, "2147483647", ""},
        // texts of the column's size and one more character
        {"X", Text, "abc", ""},
        {"X", Text, "abcd", tooLong},
        {"X", Text, "\xC9\x92\xE9", ""},
        {"X", Text, "\xC9\x92\xE9\x80", tooLong},
        {"X", Whole, "123", ""},
        {"X", Whole, "1234", tooLong},
        {"X", Float, "-1.5", tooLong},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.Column) + " " + c.Value;
        // what the database answers
        TVariant value = c.Source == Text ? TVariant(c.Value)
                         : c.Source == Float ? TVariant(StrToFloat(c.Value))
                                             : TVariant(StrToInt64(c.Value));
        TADOQuery insert(&connection);
        insert.SetSQLText(std::string("INSERT INTO [A] ([") + c.Column + "]) VALUES (:P)");
        insert.Parameters().ParamByName("P").SetValue(value);
        const std::string answer = fwtest::ErrorOf([&] { insert.ExecSQL(); });
        EXPECT_EQ(c.Refusal.empty() ? "(no error)" : c.Refusal, answer) << label;
        connection.Execute("DELETE FROM [A]");

        // the runs
        for (TVORNamedObject* obj : table->Attributes) {
            auto* g = fwtest::RunProject::Gen(dynamic_cast<TVORAttribute*>(obj));
            g->FillType = fillNone;
        }
        auto* column = dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(c.Column));
        ASSERT_NE(nullptr, column) << label;
        auto* g = fwtest::RunProject::Gen(column);
        g->NullFillFactor = 0;
        g->UseSameValueFrom = 1;
        g->UseSameValueTo = 1;
        if (c.Source == Text) {
            fwtest::RunProject::List(column, std::string(c.Value) + "\r\n0");
        } else {
            const char* source = c.Source == Float ? "D" : "W";
            // (a sequential draw takes the second row first)
            connection.Execute("DELETE FROM [SOURCE]");
            connection.Execute(std::string("INSERT INTO [SOURCE] ([") + source + "]) VALUES (0)");
            TADOQuery fill(&connection);
            fill.SetSQLText(std::string("INSERT INTO [SOURCE] ([") + source + "]) VALUES (:P)");
            fill.Parameters().ParamByName("P").SetValue(c.Source == Float ? value : TVariant(c.Value));
            fill.ExecSQL();
            if (c.Source == Float) {
                g->FillType = fillValueFromTable;
                g->DBTable = "SOURCE";
                g->DBTableColumn = source;
            } else {
                g->FillType = fillValueFromQuery;
                g->DBQuery = "SELECT [W] + 0 AS [V] FROM [SOURCE]";
                g->DBQueryColumn = "V";
            }
            g->ListSelectMode = ListSelectModeSequential;
        }
        TFWRunResult file;
        ASSERT_TRUE(project.Generate(RunModeSQLFile, &file)) << label;
        TFWRunResult direct;
        ASSERT_TRUE(project.Generate(RunModeDatabase, &direct)) << label;
        for (const TFWRunResult* run : {&file, &direct}) {
            ASSERT_EQ(1u, run->Tables.size()) << label;
            EXPECT_EQ(1, run->Tables[0].Rows) << label;
            const std::string why = label + (run == &file ? " (file)" : " (database)");
            EXPECT_EQ(c.Refusal.empty() ? 0 : 1, run->Tables[0].FailedRows) << why;
            const auto& failures = run->Tables[0].Failures;
            EXPECT_GE(1u, failures.size()) << why;
            EXPECT_EQ(c.Refusal, failures.empty() ? "" : failures[0].Message) << why;
        }
        connection.Execute("DELETE FROM [A]");
        EXPECT_NO_THROW(RunAccessScript(connection, fwtest::ReadFile(project.OutputFileName))) << label;
        TADOQuery count(&connection);
        count.SetSQLText("SELECT COUNT(*) FROM [A]");
        count.Open();
        EXPECT_EQ("1", count.Fields(0).AsString()) << label;
        count.Close();
        connection.Execute("DELETE FROM [A]");
    }
}

// A new project's defaults fill MS Access's whole-number and text columns with values that fit, a
// BYTE key too (its table gets no more rows than a byte has numbers): neither run fails a try, and
// the SQL file loads.
TEST(ColumnLimits, ANewProjectFillsAccessColumnsWithValuesThatFit) {
    const std::string folder = fwtest::MakeTempDir("access-defaults");
    TFWProject project;
    project.DataDictionary->SetDBID("msaccess2003");
    project.DBParams->SetValue("DBID", "msaccess2003");
    const std::string database = folder + "d.mdb";
    project.DBParams->SetValue("DatabaseFile", database);
    TADOXCatalog catalog;
    catalog.Create(AccessEmuConnectionString(database, "2003", "", true));
    TADOConnection connection;
    connection.SetConnectionString(AccessEmuConnectionString(database, "2003", "", false));
    RunAccessScript(connection, "CREATE TABLE [K] ([ID] BYTE PRIMARY KEY);\n"
                                "CREATE TABLE [V] ([B] BYTE, [S] SMALLINT, [I] INTEGER, [L] LONG, "
                                "[T1] TEXT(1), [T3] TEXT(3), [T255] TEXT(255))");
    project.RefreshFromDatabase();
    project.Settings->SetValue("TIMEOUTSECONDS", "30");
    TVORNamedObjectsList tables;
    project.DataDictionary->GetEntities(tables);
    project.IncludeTables(tables);
    project.SetRowsToGenerate(nullptr, 300, 300);
    project.OutputFileName = folder + "d.sql";

    TFWRunResult file;
    EXPECT_TRUE(project.Generate(RunModeSQLFile, &file)) << file.FailureMessage;
    TFWRunResult direct;
    EXPECT_TRUE(project.Generate(RunModeDatabase, &direct)) << direct.FailureMessage;
    for (const TFWRunResult* run : {&file, &direct}) {
        const std::string mode = run == &file ? "file" : "database";
        EXPECT_FALSE(run->TimedOut) << mode;
        ASSERT_EQ(2u, run->Tables.size()) << mode;
        for (const TFWTableRunResult& t : run->Tables) {
            EXPECT_EQ(0, t.FailedRows) << mode << " " << t.Name << ": " << t.LastFailure;
            EXPECT_EQ(t.Name == "K" ? 255 : 300, t.Rows) << mode << " " << t.Name;
        }
    }
    connection.Execute("DELETE FROM [K]");
    connection.Execute("DELETE FROM [V]");
    EXPECT_NO_THROW(RunAccessScript(connection, fwtest::ReadFile(project.OutputFileName)));
    TADOQuery count(&connection);
    count.SetSQLText("SELECT COUNT(*) FROM [V]");
    count.Open();
    EXPECT_EQ("300", count.Fields(0).AsString());
}
