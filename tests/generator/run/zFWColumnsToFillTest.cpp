// Tables of an MS Access database whose columns the database fills by itself: a counter, and a GUID
// that a new project fills with unique identifiers. A table left with no column to fill is named by
// validation, and neither a run nor a preview makes a statement without columns for it.
#include "generator/run/zFWGenerationRun.h"
#include "generator/run/zFWPreviewRun.h"
#include "generator/run/zFWRowFiller.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "core/text/zGlobals.h"
#include "db/zLoadDD.h"
#include "generator/project/zFWProject.h"
#include "generator/run/runTestSupport.h"
#include "generator/zFWGlobals.h"
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace fw;

namespace {

// A new project, as the program makes one, over an Access 2003 database with the tables G (a counter
// and a GUID) and H (a counter alone), 10 rows each; its log kept as "level:text:object" lines.
struct AccessCounters {
    std::string folder = fwtest::MakeTempDir("counters");
    std::string path = folder + "counters.mdb";
    TFWProject project;
    std::vector<std::string> log;

    AccessCounters() {
        InitProductGlobals();
        TADOXCatalog catalog;
        catalog.Create(AccessEmuConnectionString(path, "2003", "", true));
        TADOConnection connection;
        connection.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
        RunAccessScript(connection, "CREATE TABLE [G] ([ID] COUNTER PRIMARY KEY, [V] GUID);"
                                    "CREATE TABLE [H] ([ID] COUNTER PRIMARY KEY)");
        connection.Close();
        project.DataDictionary->SetDBID("msaccess2003");
        project.DBParams->SetValue("DBID", "msaccess2003");
        project.DBParams->SetValue("DatabaseFile", path);
        LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, nullptr, "", "");
        project.LinkGenerators();
        project.SetSingleUniqueFlags();
        project.Settings->SetValue("ROWSTOGENERATE", "10");
        TVORNamedObjectsList tables;
        project.DataDictionary->GetEntities(tables);
        project.IncludeTables(tables);
        project.OnLog = [this](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
            log.push_back(IntToStr(level) + ":" + text + ":" + (obj ? obj->GetName() : std::string("-")));
        };
    }
    TVOREntity* Table(const std::string& name) { return project.DataDictionary->FindEntity(name); }
    // G's GUID column's generator.
    TFWAttributeGenerator& V() {
        return *dynamic_cast<TFWAttributeGenerator*>(Table("G")->Attributes.FindByName("V")->Data);
    }
    // The values of the column in the database, each once.
    std::set<std::string> Values(const std::string& sql) {
        TADOConnection connection;
        connection.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
        connection.Open();
        TADOQuery query(&connection);
        query.SetSQLText(sql);
        query.Open();
        std::set<std::string> values;
        for (; !query.Eof(); query.Next())
            values.insert(query.Fields(0).AsString());
        return values;
    }
    // The validation of the tables of a run: whether it passed.
    bool Validate() {
        log.clear();
        return project.ValidateProject();
    }
};

} // namespace

// A GUID column of a new project takes unique identifiers (as Oracle's RAW does), which the
// database and the SQL file both take.
TEST(ColumnsToFill, ANewProjectFillsAnAccessGuidWithUniqueIdentifiers) {
    AccessCounters access;
    access.Table("H")->ExtendedProperties.SetValue("ep_GenerateTestData", "No");
    EXPECT_EQ("Random unique identifier", FillTypeName(access.V().FillType));
    EXPECT_TRUE(access.Validate());
    EXPECT_EQ(std::vector<std::string>{}, access.log);
    access.V().NullFillFactor = 0; // (every row gets one)

    TFWRunResult direct;
    ASSERT_TRUE(access.project.Generate(RunModeDatabase, &direct));
    EXPECT_EQ(0, direct.FailedRows);
    EXPECT_EQ(10u, access.Values("SELECT [V] FROM [G]").size());

    access.project.OutputFileName = access.folder + "g.sql";
    TFWRunResult file;
    ASSERT_TRUE(access.project.Generate(RunModeSQLFile, &file));
    EXPECT_EQ(0, file.FailedRows);
    EXPECT_EQ(10, file.Tables.at(0).Rows);
    const std::string text = fwtest::ReadFile(access.project.OutputFileName);
    TADOConnection connection;
    connection.SetConnectionString(AccessEmuConnectionString(access.path, "2003", "", false));
    RunAccessScript(connection, text);
    connection.Close();
    EXPECT_EQ(20u, access.Values("SELECT [V] FROM [G]").size());
}

// H has only its counter, and G's GUID set back to no fill type leaves it with its counter only:
// validation names the table as an error, a run makes no row of it (and tries none) and goes on
// with the other table, and its preview says why it has no rows.
TEST(ColumnsToFill, ATableWithNoColumnToFillIsNamedAndNeverWritten) {
    const struct {
        const char* name;
        const char* table;
    } cases[] = {
        {"a counter alone", "H"},
        {"a GUID without fill type", "G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccessCounters access;
        if (std::string(c.table) == "G") {
            access.V().FillType = fillNone;
            // (H, with its counter alone, stays out of these runs)
            access.Table("H")->ExtendedProperties.SetValue("ep_GenerateTestData", "No");
        }
        const std::string message = Format(NoColumnToFillMessage, {std::string(c.table)});
        EXPECT_FALSE(access.Validate());
        EXPECT_EQ(std::vector<std::string>{"3:" + message + " " + NoColumnToFillAdvice + ":" + c.table}, access.log);

        // (a row that failed would be tried again until the time-out, one second a try)
        fwtest::SteppingClock clock;
        clock.Step = 1000;
        for (const int mode : {RunModeDatabase, RunModeSQLFile}) {
            SCOPED_TRACE(mode);
            access.log.clear();
            access.project.OutputFileName = access.folder + "run" + IntToStr(mode) + ".sql";
            TFWGenerationRun run(access.project);
            run.Clock = &clock;
            EXPECT_TRUE(run.Execute(mode));
            EXPECT_EQ(0, run.Result.FailedRows);
            EXPECT_EQ(std::vector<std::string>{c.table}, run.Result.TablesShort);
            EXPECT_EQ(1, std::count(access.log.begin(), access.log.end(), "2:" + message + ":-"));
            if (mode == RunModeSQLFile) {
                const std::string text = fwtest::ReadFile(access.project.OutputFileName);
                EXPECT_EQ(std::string::npos, text.find("INSERT INTO [" + std::string(c.table) + "]")) << text;
            }
        }
        EXPECT_EQ(std::set<std::string>{}, access.Values(std::string("SELECT [ID] FROM [") + c.table + "]"));

        TFWPreviewOptions preview;
        preview.Folder = access.folder;
        EXPECT_EQ(message, fwtest::ErrorOf([&] { GeneratePreviewRows(access.project, access.Table(c.table), preview); }));
    }
}
