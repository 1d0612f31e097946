#include "generator/run/zFWWindowPreview.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "generator/project/zDBISAM4Utils.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWPreviewRun.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace fw;

namespace {

// A parent table P (ID 1, 2, 3, ..., NAME from a list) and a child table C whose P_ID is a parent
// field on P.ID, both shown in the project, previewed into a folder of the test's own. The
// project's database is an empty DBISAM folder, so the child's parent field reads the values that
// previews recorded.
class WindowPreview : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(fwtest::Fixture("validation/definitions/"));
        folder_ = fwtest::MakeTempDir("windowpreview");
        project_.DataDictionary->SetDBID("fwval");
        project_.DBParams->SetValue("DATABASEDIRECTORY", fwtest::MakeTempDir("emptydb"));
        project_.WindowNumber = 1;
        parent_ = AddTable("P", {"ID", "NAME"});
        child_ = AddTable("C", {"ID", "P_ID"});
        project_.LinkGenerators();
        for (TVOREntity* table : {parent_, child_}) {
            Generator(table, "ID").FillType = fillSequentialInteger;
            Generator(table, "ID").IntSeed = 1;
            Generator(table, "ID").IntIncrementBy = 1;
        }
        Generator(parent_, "NAME").FillType = fillValueFromList;
        Generator(parent_, "NAME").PickListItems = "alpha\r\nbeta";
        Generator(child_, "P_ID").FillType = fillParentField;
        Generator(child_, "P_ID").ParentColumn = "P.ID";
        Generator(child_, "P_ID").ListSelectMode = ListSelectModeRandom;
    }
    void TearDown() override { SetDefinitionsFolder(std::string()); }

    TVOREntity* AddTable(const std::string& name, const std::vector<std::string>& columns,
                         const std::string& schema = std::string()) {
        auto* table =
            static_cast<TVOREntity*>(project_.DataDictionary->AddObject(ClassOf<TVOREntity>(), true));
        table->SetName(name);
        table->SchemaName = schema;
        table->ExtendedProperties.SetValue("ep_VisibleInProject", "1");
        table->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
        table->ExtendedProperties.SetValue("ep_RowsToGenerate", "10");
        for (const std::string& c : columns) {
            auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
            column->SetName(c);
            column->DataType->SetListName(c == "NAME" ? "VARCHAR" : "INTEGER");
            column->DataType->SetLength(c == "NAME" ? "20" : "0");
        }
        return table;
    }
    TFWAttributeGenerator& Generator(TVOREntity* table, const std::string& column) {
        auto* g = dynamic_cast<TFWAttributeGenerator*>(table->Attributes.FindByName(column)->Data);
        g->NullFillFactor = 0;
        return *g;
    }
    // The column's values in the table's preview, in row order ("NULL" for a NULL).
    std::vector<std::string> PreviewValues(TFWWindowPreview& preview, TVOREntity* table,
                                           const std::string& column) {
        auto connection = CreateDBConnection(GetDriverName("dbisam4"));
        connection->SetDBID("dbisam4");
        connection->Params.SetValue("DATABASEDIRECTORY", folder_);
        connection->Connect();
        auto query = connection->CreateQuery();
        query->SetSQLText("SELECT " + column + " FROM " + preview.TableName(table));
        query->Open();
        std::vector<std::string> values;
        for (; !query->Eof(); query->Next())
            values.push_back(query->FieldByName(column)->IsNull() ? "NULL"
                                                                  : query->GetFieldTextByName(column));
        query.reset();
        connection->Disconnect();
        return values;
    }

    TFWProject project_;
    TVOREntity* parent_ = nullptr;
    TVOREntity* child_ = nullptr;
    std::string folder_;
};

} // namespace

TEST_F(WindowPreview, AChildPreviewTakesTheParentValuesOfTheWindowsParentPreview) {
    TFWWindowPreview preview(project_, folder_);
    struct Case {
        int parentSeed; // 0: the parent is not previewed again
        bool clear;     // the window's previews are cleared first (tables reloaded)
        std::set<std::string> childValues;
    } cases[] = {
        {1, false, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        // Previewed again, the parent's new values replace the old ones.
        {101, false, {"101", "102", "103", "104", "105", "106", "107", "108", "109", "110"}},
        {0, false, {"101", "102", "103", "104", "105", "106", "107", "108", "109", "110"}},
        // Cleared, no parent values are left: the child's parent field is NULL.
        {0, true, {"NULL"}},
        {1, true, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentSeed);
        if (c.clear) preview.Clear();
        if (c.parentSeed) {
            Generator(parent_, "ID").IntSeed = c.parentSeed;
            ASSERT_TRUE(preview.Generate(parent_));
        }
        ASSERT_TRUE(preview.Generate(child_));
        const std::vector<std::string> values = PreviewValues(preview, child_, "P_ID");
        ASSERT_EQ(10u, values.size());
        for (const std::string& v : values)
            EXPECT_EQ(1u, c.childValues.count(v)) << v;
    }
    // Previews that do not share the window's recorded values have none.
    TFWWindowPreview otherPreview(project_, folder_);
    ASSERT_TRUE(otherPreview.Generate(child_));
    EXPECT_EQ(std::vector<std::string>(10, "NULL"), PreviewValues(otherPreview, child_, "P_ID"));
}

TEST_F(WindowPreview, FilesOfOneTableOrOneWindowAreDeletedAndNoneOfAnotherWindowOrProcess) {
    TFWWindowPreview first(project_, folder_);
    // Window 2 previews the same tables: its preview names differ only in the window number.
    project_.WindowNumber = 2;
    TFWWindowPreview second(project_, folder_);
    ASSERT_TRUE(second.Generate(parent_));
    ASSERT_TRUE(second.Generate(child_));
    const std::string secondLayout = second.LayoutFile(second.TableName(parent_));
    fwtest::WriteFile(secondLayout, "layout");
    const std::string secondParent = second.TableFile(parent_);
    const std::string secondChild = second.TableFile(child_);
    project_.WindowNumber = 1;

    EXPECT_FALSE(first.Exists(parent_));
    ASSERT_TRUE(first.Generate(parent_));
    ASSERT_TRUE(first.Generate(child_));
    const std::string layout = first.LayoutFile(first.TableName(parent_));
    fwtest::WriteFile(layout, "layout");
    // Another program's window 1, and window 12 of this one.
    const std::string otherProcess = folder_ + PreviewTablePrefix(1, ::getpid() + 1L) + "P.dat";
    const std::string window12 = folder_ + PreviewTablePrefix(12) + "P.dat";
    fwtest::WriteFile(otherProcess, "x");
    fwtest::WriteFile(window12, "x");

    EXPECT_EQ(folder_ + PreviewTablePrefix(1) + "P.dat", first.TableFile(parent_));
    EXPECT_EQ(folder_ + PreviewTablePrefix(1) + "P.fwcols", layout);
    EXPECT_TRUE(first.Exists(parent_));
    EXPECT_TRUE(first.Exists(child_));

    first.Delete(parent_);
    EXPECT_FALSE(first.Exists(parent_));
    EXPECT_FALSE(FileExists(layout));
    EXPECT_TRUE(first.Exists(child_));

    first.Clear();
    EXPECT_FALSE(first.Exists(child_));
    EXPECT_TRUE(first.Recorded().Empty());
    for (const std::string& kept : {secondParent, secondChild, secondLayout, otherProcess, window12})
        EXPECT_TRUE(FileExists(kept)) << kept;
}

// The steps of showing previews, in order, each after what the user did.
TEST_F(WindowPreview, DecideRegeneratesOnlyWhatIsOutOfDate) {
    TFWWindowPreview preview(project_, folder_);
    // Tables whose preview names are alike: S.Q and S_Q.
    TVOREntity* sq = AddTable("Q", {"ID"}, "S");
    TVOREntity* s_q = AddTable("S_Q", {"ID"});
    project_.LinkGenerators();
    for (TVOREntity* t : {sq, s_q})
        Generator(t, "ID").FillType = fillSequentialInteger;
    ASSERT_EQ(preview.TableName(sq), preview.TableName(s_q));
    const std::string p = preview.TableName(parent_);
    const std::string c = preview.TableName(child_);

    enum Do { Nothing, ChangeSettings, DeleteFile, Fail };
    struct Case {
        const char* what;
        Do before;
        TVOREntity* table;
        TFWPreviewRequest request; // force, auto, grid visible, shown table
        TFWPreviewStep step;
    };
    using S = TFWPreviewStep;
    const Case cases[] = {
        {"no table", Nothing, nullptr, {false, true, true, p}, S::NoTable},
        {"auto off, nothing shown", Nothing, parent_, {false, false, false, ""}, S::Nothing},
        {"first time", Nothing, parent_, {false, true, false, ""}, S::Generate},
        {"another column of the shown table", Nothing, parent_, {false, true, true, p}, S::Recolour},
        {"shown name in other case", Nothing, parent_, {false, true, true, UpperCase(p)}, S::Recolour},
        {"child first time", Nothing, child_, {false, true, true, p}, S::Generate},
        {"back to the parent: its file is up to date", Nothing, parent_, {false, true, true, c}, S::Open},
        {"auto off, grid visible, up to date", Nothing, parent_, {false, false, true, c}, S::Open},
        {"the button", Nothing, parent_, {true, false, true, p}, S::Generate},
        {"settings changed", ChangeSettings, parent_, {false, true, true, p}, S::Generate},
        {"settings changed, auto off", ChangeSettings, parent_, {false, false, true, p}, S::AutoOff},
        {"still out of date, other table shown", Nothing, parent_, {false, false, true, c}, S::AutoOff},
        {"the button after auto off", Nothing, parent_, {true, false, true, c}, S::Generate},
        {"file deleted outside", DeleteFile, parent_, {false, true, true, p}, S::Generate},
        {"file deleted outside, auto off", DeleteFile, parent_, {false, false, true, p}, S::AutoOff},
        {"made again", Nothing, parent_, {true, true, true, p}, S::Generate},
        {"making it failed", Fail, parent_, {false, true, true, p}, S::Generate},
        {"S.Q first time", Nothing, sq, {false, true, true, p}, S::Generate},
        {"S.Q again", Nothing, sq, {false, true, true, preview.TableName(sq)}, S::Recolour},
        {"S_Q shares the file", Nothing, s_q, {false, true, true, preview.TableName(sq)}, S::Generate},
        {"S.Q: file holds S_Q's rows", Nothing, sq, {false, true, true, preview.TableName(sq)}, S::Generate},
    };
    int seed = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        switch (k.before) {
        case ChangeSettings:
            Generator(k.table, "ID").IntSeed = ++seed;
            break;
        case DeleteFile:
            ASSERT_TRUE(fw::DeleteFile(preview.TableFile(k.table)));
            break;
        case Fail:
            preview.Forget(k.table);
            break;
        case Nothing:
            break;
        }
        const TFWPreviewStep step = preview.Decide(k.table, k.request);
        EXPECT_EQ(static_cast<int>(k.step), static_cast<int>(step));
        if (step == S::Generate) {
            ASSERT_TRUE(preview.Generate(k.table));
        }
    }
    // The settings text is the table's XML content and its generators'.
    EXPECT_EQ(parent_->SaveContent() + project_.GetTableGeneratorsXML(parent_),
              PreviewSettingsText(project_, parent_));
}
