#include "generator/run/zFWPreviewRun.h"

#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/text/zGlobals.h"
#include "generator/zFWGlobals.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zLoadDD.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace fw;

namespace {

class PreviewRun : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(fwtest::Fixture("validation/definitions/"));
        folder_ = fwtest::MakeTempDir("preview");
        project_.DataDictionary->SetDBID("fwval");
        project_.OnLog = [this](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject*) {
            log_.push_back(IntToStr(level) + ":" + text);
        };
        table_ = static_cast<TVOREntity*>(project_.DataDictionary->AddObject(ClassOf<TVOREntity>(), true));
        table_->SetName("T");
        for (const char* name : {"ID", "NAME"}) {
            auto* c = static_cast<TVORAttribute*>(table_->AddChild(ClassOf<TVORAttribute>(), false));
            c->SetName(name);
            c->DataType->SetListName(std::string(name) == "ID" ? "INTEGER" : "VARCHAR");
            c->DataType->SetLength(std::string(name) == "ID" ? "0" : "20");
        }
        project_.LinkGenerators();
        Generator("ID").FillType = fillSequentialInteger;
        Generator("ID").NullFillFactor = 0;
        Generator("NAME").FillType = fillValueFromList;
        Generator("NAME").PickListItems = "alpha\r\nbeta";
        Generator("NAME").NullFillFactor = 0;
    }
    void TearDown() override { SetDefinitionsFolder(std::string()); }

    TFWAttributeGenerator& Generator(const std::string& column) {
        return *dynamic_cast<TFWAttributeGenerator*>(table_->Attributes.FindByName(column)->Data);
    }
    // The rows of the table's preview table.
    std::string PreviewCount() {
        auto connection = CreateDBConnection(GetDriverName("dbisam4"));
        connection->SetDBID("dbisam4");
        connection->Params.SetValue("DATABASEDIRECTORY", folder_);
        connection->Connect();
        auto query = connection->CreateQuery();
        query->SetSQLText("SELECT COUNT(*) AS N FROM " + PreviewTableNameOf(project_, table_));
        query->Open();
        const std::string count = query->GetFieldTextByName("N");
        query.reset();
        connection->Disconnect();
        return count;
    }

    TFWProject project_;
    TVOREntity* table_ = nullptr;
    std::string folder_;
    std::vector<std::string> log_;
};

} // namespace

TEST_F(PreviewRun, AtMost25Rows) {
    const std::pair<const char*, const char*> cases[] = {{"1000", "25"}, {"7", "7"}, {"abc", "25"}};
    for (const auto& [rows, expected] : cases) {
        table_->ExtendedProperties.SetValue("ep_RowsToGenerate", rows);
        EXPECT_TRUE(GeneratePreviewRows(project_, table_, {folder_, nullptr})) << rows;
        EXPECT_EQ(expected, PreviewCount()) << rows;
    }
}

TEST_F(PreviewRun, FailingRowsEndThePreview) {
    table_->ExtendedProperties.SetValue("ep_RowsToGenerate", "10");
    // An expression whose count is no number: every row fails.
    Generator("NAME").FillType = fillExpression;
    Generator("NAME").Expression = "(x)[A-Z]";
    uint64_t now = 0;
    EXPECT_ANY_THROW(GeneratePreviewRows(project_, table_, {folder_, [&] { return now; }}));
    EXPECT_TRUE(log_.empty());

    // Failing for more than 6 seconds stops it first, with the time-out message.
    EXPECT_FALSE(GeneratePreviewRows(project_, table_, {folder_, [&] { return now += 3500; }}));
    EXPECT_EQ(std::vector<std::string>{"4:Timing out due to no successful generation for 6 seconds."}, log_);
    EXPECT_EQ("0", PreviewCount());
}

TEST_F(PreviewRun, ExpressionColumnsAreExpanded) {
    table_->ExtendedProperties.SetValue("ep_RowsToGenerate", "3");
    Generator("NAME").FillType = fillExpression;
    Generator("NAME").Expression = "[X-]N(3)";
    EXPECT_TRUE(GeneratePreviewRows(project_, table_, {folder_, nullptr}));
    EXPECT_EQ("3", PreviewCount());
    EXPECT_FALSE(project_.ExpressionExpander); // the project's own expander is left as it was
    auto connection = CreateDBConnection(GetDriverName("dbisam4"));
    connection->SetDBID("dbisam4");
    connection->Params.SetValue("DATABASEDIRECTORY", folder_);
    connection->Connect();
    auto query = connection->CreateQuery();
    query->SetSQLText("SELECT NAME FROM " + PreviewTableNameOf(project_, table_));
    query->Open();
    for (int rows = 0; rows < 3; ++rows, query->Next()) {
        const std::string name = query->GetFieldTextByName("NAME");
        EXPECT_EQ(5u, name.size()) << name;
        EXPECT_EQ("X-", name.substr(0, 2)) << name;
    }
    query.reset();
    connection->Disconnect();
}

TEST_F(PreviewRun, WindowsPreviewIntoTablesOfTheirOwn) {
    project_.WindowNumber = 1;
    const std::string first = PreviewTableNameOf(project_, table_);
    project_.WindowNumber = 2;
    EXPECT_NE(first, PreviewTableNameOf(project_, table_));
}

// A table of a DBISAM folder keyed by an AUTOINC column: with the project's defaults the key is left
// to the database, so the preview shows it numbered 1..N as the database would, afresh each preview;
// a key the user fills keeps the user's values.
TEST_F(PreviewRun, AutoIncKeysAreNumberedFromOne) {
    const std::string db = folder_ + "db";
    ASSERT_TRUE(ForceDirectories(db));
    {
        auto connection = CreateDBConnection(GetDriverName("dbisam4"));
        connection->SetDBID("dbisam4");
        connection->Params.SetValue("DATABASEDIRECTORY", db);
        connection->Connect();
        auto query = connection->CreateQuery();
        query->SetSQLText("CREATE TABLE ITEMS (ID AUTOINC NOT NULL, NAME VARCHAR(20), PRIMARY KEY (ID))");
        query->ExecSQL();
        query.reset();
        connection->Disconnect();
    }
    TFWProject project;
    project.DataDictionary->SetDBID("dbisam4");
    project.DBParams->SetValue("DBID", "dbisam4");
    project.DBParams->SetValue("DATABASEDIRECTORY", db);
    LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, nullptr, "", "");
    project.LinkGenerators();
    TVOREntity* items = static_cast<TVOREntity*>(project.DataDictionary->FindByName("ITEMS"));
    ASSERT_TRUE(items);
    auto& id = *dynamic_cast<TFWAttributeGenerator*>(items->Attributes.FindByName("ID")->Data);
    EXPECT_EQ(fillNone, id.FillType); // the project leaves the key to the database

    const struct {
        const char* rows;
        bool userFilled; // the key filled by "Sequential integer" from 10
        int first, last;
    } cases[] = {{"7", false, 1, 7}, {"1000", false, 1, 25}, {"3", true, 10, 12}, {"4", false, 1, 4}};
    for (const auto& c : cases) {
        items->ExtendedProperties.SetValue("ep_RowsToGenerate", c.rows);
        id.FillType = c.userFilled ? fillSequentialInteger : fillNone;
        id.IntSeed = 10;
        id.IntIncrementBy = 1;
        id.NullFillFactor = 0;
        ASSERT_TRUE(GeneratePreviewRows(project, items, {folder_, nullptr})) << c.rows;
        auto connection = CreateDBConnection(GetDriverName("dbisam4"));
        connection->SetDBID("dbisam4");
        connection->Params.SetValue("DATABASEDIRECTORY", folder_);
        connection->Connect();
        auto query = connection->CreateQuery();
        query->SetSQLText("SELECT ID FROM " + PreviewTableNameOf(project, items));
        query->Open();
        std::vector<std::string> keys;
        for (; !query->Eof(); query->Next())
            keys.push_back(query->FieldByName("ID")->IsNull() ? "NULL" : query->GetFieldTextByName("ID"));
        query.reset();
        connection->Disconnect();
        std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        std::vector<std::string> expected;
        for (int key = c.first; key <= c.last; ++key) expected.push_back(IntToStr(key));
        EXPECT_EQ(expected, keys) << c.rows;
    }
}
