#include "generator/project/zFWProject.h"
#include "generator/values/zFWGenerateValue.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "core/text/zGlobals.h"
#include "core/text/zMiscUtils.h"
#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/secret/secretProtect.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace fw;

namespace {

// The DBMS "fwproj" of tests/fixtures/project/definitions and the data directory of the fixtures.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(fwtest::Fixture("project/definitions/"));
        savedDataDirectory_ = DataDirectory;
        DataDirectory = fwtest::Fixture("project/");
        SetClock([] { return EncodeDateTime(2026, 3, 4, 12, 0, 0, 0); });
        dir_ = fwtest::MakeTempDir("project");
    }
    void TearDown() override {
        SetClock(nullptr);
        DataDirectory = savedDataDirectory_;
        SetDefinitionsFolder(std::string());
    }

    // Loads the file into a new project that records its log.
    std::unique_ptr<TFWProject> Load(const std::string& fileName) {
        auto project = std::make_unique<TFWProject>();
        project->OnLog = [this](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject*) {
            log_.push_back(IntToStr(level) + ":" + text);
        };
        project->LoadFromFile(fileName);
        return project;
    }
    std::string SaveAs(TFWProject& project, const std::string& name) {
        project.SetFileName(dir_ + name);
        EXPECT_TRUE(project.SaveToFile()) << project.SaveError;
        return fwtest::ReadFile(dir_ + name);
    }
    static TFWAttributeGenerator* GeneratorOf(TFWProject& project, const std::string& table, const std::string& column) {
        TVOREntity* entity = project.DataDictionary->FindEntity(table);
        if (!entity) return nullptr;
        for (TVORNamedObject* c : entity->Attributes)
            if (c->GetName() == column) return dynamic_cast<TFWAttributeGenerator*>(c->Data);
        return nullptr;
    }
    static std::string Names(const TVORNamedObjectsList& list) {
        std::string text;
        for (TVORNamedObject* obj : list)
            text += NonQuotedQualifiedNameOf(obj) + "|";
        return text;
    }

    std::string dir_;
    std::vector<std::string> log_;
    std::string savedDataDirectory_;
};

// A new project of the DBMS "fwproj" with the tables named, each with an INTEGER column ID (the
// primary key) and the generators linked.
struct TBuilt {
    std::unique_ptr<TFWProject> project = std::make_unique<TFWProject>();
    TVOREntity* Table(const std::string& name) {
        auto* table = static_cast<TVOREntity*>(project->DataDictionary->AddObject(ClassOf<TVOREntity>(), true));
        table->SetName(name);
        Column(table, "ID", "INTEGER")->SetPrimaryKey(true);
        return table;
    }
    TVORAttribute* Column(TVOREntity* table, const std::string& name, const std::string& type,
                          const std::string& length = "0", int precision = 0) {
        auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        column->SetName(name);
        column->DataType->SetListName(type);
        column->DataType->SetLength(length);
        column->DataType->SetPrecision(precision);
        return column;
    }
    TBuilt() { project->DataDictionary->SetDBID("fwproj"); }
};

} // namespace

// --- the file -------------------------------------------------------------------------------------

TEST_F(ProjectTest, RoundTripOverEveryFillType) {
    auto project = Load(fwtest::Fixture("project/everyfilltype.fwp"));
    EXPECT_EQ("Every fill type", project->Settings->GetValue("PROJECTNAME"));
    EXPECT_EQ("6.1.0", project->LoadedAppVersion);
    EXPECT_EQ("fwproj", project->DBParams->GetValue("DBID"));
    EXPECT_EQ(GetAppFolder() + "data", project->DBParams->GetValue("DATABASEDIRECTORY"));
    EXPECT_EQ("SHOP.ITEMS|NOSUCH|", fwtest::Lines(project->CustomProcessingOrder));
    // The generator of a column that no longer exists is dropped.
    EXPECT_EQ(2 + FillTypeCount, project->AttributeGenerators.Count());
    for (int i = 0; i < FillTypeCount; ++i) {
        const std::string column = (i < 10 ? "C0" : "C") + IntToStr(i);
        TFWAttributeGenerator* generator = GeneratorOf(*project, "SHOP.ITEMS", column);
        ASSERT_NE(nullptr, generator) << column;
        EXPECT_EQ(i, generator->FillType) << column;
        EXPECT_EQ(10, generator->NullFillFactor) << column;
        EXPECT_EQ(GeneratorOf(*project, "SHOP.ITEMS", column)->Column->GetName(), column);
    }
    EXPECT_EQ("[Mr|Mrs]A(3) & <N(2)>", GeneratorOf(*project, "SHOP.ITEMS", "C02")->Expression);
    EXPECT_EQ("SELECT ID, NAME FROM OWNERS WHERE ID < 10", GeneratorOf(*project, "SHOP.ITEMS", "C22")->DBQuery);
    EXPECT_EQ(-2.5, GeneratorOf(*project, "SHOP.ITEMS", "C03")->FloatRangeFrom);

    const std::string first = SaveAs(*project, "first.fwp");
    EXPECT_EQ(std::string::npos, first.find("GONE"));
    auto again = Load(dir_ + "first.fwp");
    EXPECT_EQ(first, SaveAs(*again, "second.fwp"));
    EXPECT_TRUE(log_.empty());
}

TEST_F(ProjectTest, TablesInGenerationOrder) {
    auto project = Load(fwtest::Fixture("project/everyfilltype.fwp"));
    TVORNamedObjectsList list;
    project->GetGenerationOrder(list);
    EXPECT_EQ("SHOP.ITEMS|SHOP.OWNERS|", Names(list));
    project->CustomProcessingOrder.Clear();
    project->GetGenerationOrder(list);
    EXPECT_EQ("SHOP.OWNERS|SHOP.ITEMS|", Names(list));
    project->GetTablesToEmpty(list);
    EXPECT_EQ("SHOP.OWNERS|", Names(list));
    EXPECT_EQ(1, project->CountTablesToEmpty());

    TVORNamedObjectsList owners;
    owners.Add(project->DataDictionary->FindEntity("SHOP.OWNERS"));
    project->ExcludeTables(owners);
    project->GetGenerationOrder(list);
    EXPECT_EQ("SHOP.ITEMS|", Names(list));
    list.Clear();
    project->GetVisibleTables(list);
    EXPECT_EQ("SHOP.ITEMS|", Names(list));
    EXPECT_EQ("SHOP.OWNERS", project->DataDictionary->FindEntity("SHOP.OWNERS")->GetNonQuotedQualifiedName());

    const std::string xml = project->GetTableGeneratorsXML(project->DataDictionary->FindEntity("SHOP.OWNERS"));
    EXPECT_EQ(2, CountOccurrences(xml, "<ATTRIBUTEGENERATOR>"));
    EXPECT_EQ(0u, xml.find("\r\n<ATTRIBUTEGENERATORS>"));
}

TEST_F(ProjectTest, NewProjectDefaults) {
    TFWProject project;
    const std::pair<const char*, const char*> settings[] = {
        {"PROJECTNAME", "Untitled project"}, {"NULLFILLFACTOR", "20"}, {"ROWSTOGENERATE", "1000"},
        {"RECORDSPERTRANSACTION", "0"},      {"DATEFORMAT", ""},       {"TIMEFORMAT", ""},
        {"PREGENERATIONSCRIPT", ""},         {"POSTGENERATIONSCRIPT", ""},
        {"DISABLETRIGGERS", "Yes"},          {"TIMEOUTSECONDS", "300"},
    };
    for (const auto& [key, value] : settings)
        EXPECT_EQ(value, project.Settings->GetValue(key)) << key;
    EXPECT_EQ(10, project.Settings->Count());
    EXPECT_EQ("50", project.FileFormatVersion);
    EXPECT_EQ(100, project.RowsPercentage);
    EXPECT_TRUE(project.RunScripts);
    EXPECT_EQ(".fwp", ExtractFileExt(project.GetDefaultFileName()));
}

TEST_F(ProjectTest, FileWithoutConnectionParametersTakesThemFromItsSettings) {
    fwtest::WriteFile(dir_ + "old.fwp",
                      "<fillwright>\r\n<FILEFORMATVERSION>50</FILEFORMATVERSION>\r\n<VERSION>\r\n<SETTINGS>"
                      "<PROJECTNAME>old</PROJECTNAME><HOST>db1</HOST><TIMEOUTSECONDS></TIMEOUTSECONDS></SETTINGS>"
                      "<DATADICT><DBID>fwproj</DBID></DATADICT>\r\n</VERSION>\r\n</fillwright>\r\n");
    auto project = Load(dir_ + "old.fwp");
    EXPECT_EQ("db1", project->DBParams->GetValue("HOST"));
    EXPECT_EQ("300", project->Settings->GetValue("TIMEOUTSECONDS"));
    EXPECT_EQ("1000", project->Settings->GetValue("ROWSTOGENERATE"));
}

// Texts that once changed on every save (found by the project loader's fuzz target): each loads and
// saves as it loaded, or is refused with a message that says why. A text is the content of VERSION.
TEST_F(ProjectTest, LoadSaveLoadSaveGivesTheSameText) {
    const std::string ent = "<ENTITIES><ENT><NAME>A</NAME><ID>2</ID></ENT><ENT><NAME>B</NAME><ID>2</ID></ENT></ENTITIES>";
    const struct {
        const char* what;
        std::string text;
        std::string refused; // the message of a refused text; empty: it loads
        const char* param;   // a connection parameter and the value it loads with
        std::string value;
    } cases[] = {
        {"two tables with one ID", "<DATADICT><DBID>fwproj</DBID>" + ent + "</DATADICT>",
         "The file is damaged: its data dictionary holds two objects of the kind \"Entity\" with the ID 2 "
         "(\"A\" and \"B\").",
         "", ""},
        {"two domains with one ID",
         "<DATADICT><DBID>fwproj</DBID><DOMAINS><DOMAIN><NAME>D1</NAME><ID>5</ID></DOMAIN>"
         "<DOMAIN><NAME>D2</NAME><ID>5</ID></DOMAIN></DOMAINS></DATADICT>",
         "The file is damaged: its data dictionary holds two objects of the kind \"Domain\" with the ID 5 "
         "(\"D1\" and \"D2\").",
         "", ""},
        {"a table and a domain of one ID",
         "<DATADICT><DBID>fwproj</DBID><DOMAINS><DOMAIN><NAME>D</NAME><ID>2</ID></DOMAIN></DOMAINS>"
         "<ENTITIES><ENT><NAME>A</NAME><ID>2</ID></ENT></ENTITIES></DATADICT>",
         "", "", ""},
        {"a stray setting that names the program folder, no connection parameters",
         "<SETTINGS><X><DIR>%APPDIR%db</DIR></X></SETTINGS><DATADICT><DBID>fwproj</DBID></DATADICT>", "",
         "DIR", GetAppFolder() + "db"},
        {"the program folder among the connection parameters",
         "<DBPARAMS><DATABASEDIRECTORY>%appdir%data</DATABASEDIRECTORY></DBPARAMS>"
         "<DATADICT><DBID>fwproj</DBID></DATADICT>",
         "", "DATABASEDIRECTORY", GetAppFolder() + "data"},
        {"the UTF-8 bytes of a Greek letter, which the file's encoding reads as two letters",
         "<DBPARAMS><DATABASEDIRECTORY>/srv/\xce\xa9/</DATABASEDIRECTORY></DBPARAMS>"
         "<DATADICT><DBID>fwproj</DBID></DATADICT>",
         "", "DATABASEDIRECTORY", "/srv/\xce\xa9/"},
        {"a path in Greek letters as character references",
         "<DBPARAMS><DATABASEDIRECTORY>/srv/&#937;/</DATABASEDIRECTORY></DBPARAMS>"
         "<DATADICT><DBID>fwproj</DBID></DATADICT>",
         "", "DATABASEDIRECTORY", "/srv/" + SystemToCoreText("\xce\xa9") + "/"},
    };
    for (const auto& c : cases) {
        TFWProject first;
        const std::string error = fwtest::ErrorOf([&] { first.ReadContent(c.text, false); });
        if (!c.refused.empty()) {
            EXPECT_EQ(error, c.refused) << c.what;
            continue;
        }
        ASSERT_EQ(error, "(no error)") << c.what;
        if (*c.param) {
            EXPECT_EQ(first.DBParams->GetValue(c.param), c.value) << c.what;
        }
        const std::string saved = first.BuildFileText();
        TFWProject again;
        again.ReadContent(saved, false);
        EXPECT_EQ(again.BuildFileText(), saved) << c.what;
        if (*c.param) {
            EXPECT_EQ(again.DBParams->GetValue(c.param), c.value) << c.what;
        }
        // The file declares a single-byte encoding: a Greek letter stands in it as a reference, never
        // as the bytes the core keeps it in.
        EXPECT_EQ(saved.find("\x81"), std::string::npos) << c.what;
    }
}

// A database file or folder written relative to the project names the one beside the project file,
// wherever the program was started: the loaded project holds it resolved against the file's folder;
// saved again it keeps the text as written, and saved into another folder it keeps naming the same
// database. A path written on Windows has "\" between its folders: it is read as folders and
// resolved as any relative path, and written back as it was written. Absolute paths (of Windows
// too, which name no file here) and other parameters stay as written.
TEST_F(ProjectTest, RelativeDatabasePathNamesTheDatabaseBesideTheProject) {
    const std::string folder = dir_ + "shop/";
    ASSERT_TRUE(ForceDirectories(folder));
    ASSERT_TRUE(ForceDirectories(dir_ + "copy"));
    const struct {
        const char* param;
        std::string written;
        std::string loaded;
    } cases[] = {
        {"DATABASEFILE", "shop.mdb", folder + "shop.mdb"},
        {"DatabaseFile", "../data/shop.mdb", folder + "../data/shop.mdb"},
        {"DATABASEDIRECTORY", "db/", folder + "db/"},
        {"DATABASEFILE", "/srv/shop.mdb", "/srv/shop.mdb"},
        {"DATABASEDIRECTORY", "", ""},
        {"HOST", "server", "server"},
        {"DATABASEFILE", ".\\shop.mdb", folder + "./shop.mdb"},
        {"DatabaseFile", "data\\shop.mdb", folder + "data/shop.mdb"},
        {"DATABASEFILE", "..\\data\\shop.mdb", folder + "../data/shop.mdb"},
        {"DATABASEDIRECTORY", "db\\", folder + "db/"},
        {"DATABASEFILE", "C:\\Data\\shop.mdb", "C:\\Data\\shop.mdb"},
        {"DATABASEFILE", "\\\\server\\share\\shop.mdb", "\\\\server\\share\\shop.mdb"},
        {"DATABASEDIRECTORY", "d:\\db\\", "d:\\db\\"},
        {"HOST", "a\\b", "a\\b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.param) + " " + c.written);
        TBuilt built;
        built.project->DBParams->SetValue("DBID", "fwproj");
        built.project->DBParams->SetValue(c.param, c.written);
        const std::string written = SaveAs(*built.project, "shop/p.fwp");

        auto project = Load(folder + "p.fwp");
        EXPECT_EQ(c.loaded, project->DBParams->GetValue(c.param));
        EXPECT_FALSE(project->IsModified());
        ASSERT_TRUE(project->SaveToFile()) << project->SaveError;
        EXPECT_EQ(written, fwtest::ReadFile(folder + "p.fwp"));

        SaveAs(*project, "copy/p.fwp");
        EXPECT_EQ(c.loaded, Load(dir_ + "copy/p.fwp")->DBParams->GetValue(c.param));
    }
}

TEST_F(ProjectTest, CustomProcessingOrderKeepsItsNamesOverSaves) {
    TBuilt built;
    built.Table("ITEMS");
    built.project->LinkGenerators();
    const std::vector<std::string> order{"SHOP.R&D", "SHOP.A<B>", "SHOP.&amp;", "Q\"T\""};
    for (const std::string& name : order)
        built.project->CustomProcessingOrder.Add(name);
    SaveAs(*built.project, "order.fwp");
    std::string saved;
    for (int round = 0; round < 3; ++round) {
        auto loaded = Load(dir_ + "order.fwp");
        EXPECT_EQ(order, loaded->CustomProcessingOrder.Items()) << round;
        const std::string again = SaveAs(*loaded, "order.fwp");
        EXPECT_TRUE(round == 0 || again == saved) << round;
        saved = again;
    }
}

TEST_F(ProjectTest, ColumnsOfTheSameNamesKeepTheirOwnGenerators) {
    struct Table {
        const char* name;
        std::vector<const char*> columns;
    };
    // Quoted names that differ in case only, and names that a hand-edited or damaged file gives twice
    // or leaves empty.
    const std::vector<std::vector<Table>> layouts = {
        {{"T", {"Code", "CODE"}}},
        {{"Orders", {"AMOUNT"}}, {"ORDERS", {"AMOUNT"}}},
        {{"ORDERS", {"AMOUNT"}}, {"ORDERS", {"AMOUNT", "amount"}}},
        {{"T", {"X", "X"}}},
        {{"", {"A"}}, {"T", {"B"}}},
    };
    for (const auto& layout : layouts) {
        TBuilt built;
        for (const Table& t : layout) {
            TVOREntity* table = built.Table(t.name);
            for (const char* column : t.columns)
                built.Column(table, column, "INTEGER");
        }
        built.project->LinkGenerators();
        // Every column's generator has a range of its own, in column order.
        TVORNamedObjectsList columns;
        built.project->DataDictionary->GetAttributes(columns);
        for (int i = 0; i < columns.Count(); ++i)
            static_cast<TFWAttributeGenerator*>(columns[i]->Data)->IntRangeTo = 100 + i;
        // A file saved while the fault left a second generator of a column behind: the first stays.
        auto* stray = new TFWAttributeGenerator(nullptr);
        stray->QualifiedEntityName = layout[0].name;
        stray->AttributeName = layout[0].columns[0];
        stray->IntRangeTo = 7;
        built.project->AttributeGenerators.Add(stray);
        SaveAs(*built.project, "same.fwp");

        const std::string label = std::string(layout[0].name) + "." + layout[0].columns[0];
        std::string saved;
        for (int round = 0; round < 3; ++round) {
            auto loaded = Load(dir_ + "same.fwp");
            TVORNamedObjectsList loadedColumns;
            loaded->DataDictionary->GetAttributes(loadedColumns);
            ASSERT_EQ(columns.Count(), loadedColumns.Count()) << label;
            EXPECT_EQ(columns.Count(), loaded->AttributeGenerators.Count()) << label << " " << round;
            for (int i = 0; i < loadedColumns.Count(); ++i) {
                auto* generator = dynamic_cast<TFWAttributeGenerator*>(loadedColumns[i]->Data);
                ASSERT_NE(nullptr, generator) << label;
                EXPECT_EQ(100 + i, generator->IntRangeTo) << label << " column " << i << " round " << round;
                EXPECT_EQ(loadedColumns[i], generator->Column) << label;
            }
            const std::string again = SaveAs(*loaded, "same.fwp");
            EXPECT_TRUE(round == 0 || again == saved) << label << " " << round;
            saved = again;
        }
    }
}

// Every name a user or a file gives to a setting, a connection parameter or an extended property
// becomes a tag inside the file's own elements; the tags of those elements are names like any other.
TEST_F(ProjectTest, NamesThatAreTagsOfTheFileLoseNothing) {
    for (const char* name : {"DATADICT", "ENT", "ATTRIBUTES", "ATTR", "DT", "NAME", "EXTRAPROPS", "SETTINGS",
                             "DBPARAMS", "VERSION", "ATTRIBUTEGENERATORS", "ATTRIBUTEGENERATOR",
                             "CUSTOMPROCESSINGORDER", "fillwright", "PASSWORD_"}) {
        TBuilt built;
        TVOREntity* table = built.Table("ORDERS");
        TVORAttribute* column = built.Column(table, "AMOUNT", "INTEGER");
        built.project->LinkGenerators();
        built.project->Settings->SetValue(name, "setting");
        built.project->DBParams->SetValue(name, "param");
        built.project->DBParams->SetValue("PASSWORD", "pw");
        table->ExtendedProperties.SetValue(name, "table");
        column->ExtendedProperties.SetValue(name, "column");
        GeneratorOf(*built.project, "ORDERS", "AMOUNT")->ExtendedProperties.SetValue(name, "generator");
        GeneratorOf(*built.project, "ORDERS", "AMOUNT")->FillType = fillRandomText;
        built.project->CustomProcessingOrder.Add("ORDERS");
        SaveAs(*built.project, "tags.fwp");

        auto loaded = Load(dir_ + "tags.fwp");
        const std::string saved = SaveAs(*loaded, "tags.fwp");
        loaded = Load(dir_ + "tags.fwp");
        EXPECT_EQ("setting", loaded->Settings->GetValue(name)) << name;
        EXPECT_EQ("Untitled project", loaded->Settings->GetValue("PROJECTNAME")) << name;
        EXPECT_EQ("param", loaded->DBParams->GetValue(name)) << name;
        EXPECT_EQ("pw", loaded->DBParams->GetValue("PASSWORD")) << name;
        TVOREntity* orders = loaded->DataDictionary->FindEntity("ORDERS");
        ASSERT_NE(nullptr, orders) << name;
        EXPECT_EQ("table", orders->ExtendedProperties.GetValue(name)) << name;
        ASSERT_EQ(2, orders->Attributes.Count()) << name;
        EXPECT_EQ("column", orders->Attributes[1]->ExtendedProperties.GetValue(name)) << name;
        TFWAttributeGenerator* generator = GeneratorOf(*loaded, "ORDERS", "AMOUNT");
        ASSERT_NE(nullptr, generator) << name;
        EXPECT_EQ(fillRandomText, generator->FillType) << name;
        EXPECT_EQ("generator", generator->ExtendedProperties.GetValue(name)) << name;
        EXPECT_EQ(2, loaded->AttributeGenerators.Count()) << name;
        EXPECT_EQ("ORDERS|", fwtest::Lines(loaded->CustomProcessingOrder)) << name;
        EXPECT_TRUE(saved == SaveAs(*loaded, "tags.fwp")) << name;
    }
    // A name that cannot be a tag is refused when it is set.
    TFWProject project;
    for (const std::string& bad : {std::string("a<b"), std::string("x\0y", 3), std::string("</DATADICT")}) {
        EXPECT_THROW(project.Settings->SetValue(bad, "v"), std::runtime_error);
        EXPECT_THROW(project.DBParams->SetValue(bad, "v"), std::runtime_error);
    }
    EXPECT_TRUE(log_.empty());
}

// --- the password ------------------------------------------------------------------------------------

TEST_F(ProjectTest, ProtectedPasswordNeverAppearsInTheFile) {
    auto project = Load(fwtest::Fixture("project/everyfilltype.fwp"));
    project->DBParams->SetValue("Password", "s3cret&<pw>");
    const std::string first = SaveAs(*project, "secret.fwp");
    EXPECT_EQ(std::string::npos, first.find("s3cret"));
    EXPECT_EQ(std::string::npos, first.find(EncodeXMLText("s3cret&<pw>")));
    EXPECT_NE(std::string::npos, first.find("<PASSWORD>fwsecret1:"));

    auto loaded = Load(dir_ + "secret.fwp");
    EXPECT_EQ("s3cret&<pw>", loaded->DBParams->GetValue("PASSWORD"));
    EXPECT_FALSE(loaded->PasswordUnreadable);
    // An unchanged password is written in the same form: saving again gives the same text.
    EXPECT_EQ(first, SaveAs(*loaded, "again.fwp"));
    // A changed one is protected anew.
    loaded->DBParams->SetValue("PASSWORD", "other");
    const std::string changed = SaveAs(*loaded, "changed.fwp");
    EXPECT_EQ(std::string::npos, changed.find("other"));
    EXPECT_EQ("other", Load(dir_ + "changed.fwp")->DBParams->GetValue("PASSWORD"));
    EXPECT_TRUE(log_.empty());
}

TEST_F(ProjectTest, OldClearPasswordLoadsAndIsProtectedAtTheNextSave) {
    // A current file with the password in clear, and an older one that kept it among its settings.
    const std::string files[] = {
        "<fillwright>\r\n<FILEFORMATVERSION>50</FILEFORMATVERSION>\r\n<VERSION>\r\n<SETTINGS></SETTINGS>"
        "<DBPARAMS><USERNAME>scott</USERNAME><PASSWORD>tiger</PASSWORD></DBPARAMS>"
        "<DATADICT><DBID>fwproj</DBID></DATADICT>\r\n</VERSION>\r\n</fillwright>\r\n",
        "<fillwright>\r\n<FILEFORMATVERSION>50</FILEFORMATVERSION>\r\n<VERSION>\r\n<SETTINGS>"
        "<USERNAME>scott</USERNAME><PassWord>tiger</PassWord></SETTINGS>"
        "<DATADICT><DBID>fwproj</DBID></DATADICT>\r\n</VERSION>\r\n</fillwright>\r\n",
    };
    for (const std::string& text : files) {
        fwtest::WriteFile(dir_ + "clear.fwp", text);
        auto project = Load(dir_ + "clear.fwp");
        EXPECT_EQ("tiger", project->DBParams->GetValue("PASSWORD"));
        EXPECT_EQ("", project->Settings->GetValue("PASSWORD"));
        const std::string saved = SaveAs(*project, "clear.fwp");
        EXPECT_EQ(std::string::npos, saved.find("tiger"));
        EXPECT_EQ("tiger", Load(dir_ + "clear.fwp")->DBParams->GetValue("PASSWORD"));
    }
    EXPECT_TRUE(log_.empty());
}

TEST_F(ProjectTest, PasswordOfAnotherUsersKeyLoadsEmptyWithOneMessage) {
    const std::string otherKey = fwtest::MakeTempDir("otheruser") + "secret.key";
    auto theirs = Load(fwtest::Fixture("project/everyfilltype.fwp"));
    theirs->PasswordProtection = TDataProtection(otherKey);
    theirs->DBParams->SetValue("PASSWORD", "theirs");
    const std::string written = SaveAs(*theirs, "copied.fwp");

    auto mine = Load(dir_ + "copied.fwp");
    EXPECT_TRUE(mine->PasswordUnreadable);
    EXPECT_EQ("", mine->DBParams->GetValue("PASSWORD"));
    ASSERT_EQ(1u, log_.size());
    EXPECT_EQ(std::string("2:") + PasswordUnreadableMessage, log_[0]);
    EXPECT_EQ(0, mine->ErrorCount);
    // Left empty, the password stays in the file as it was, so its owner can still read it.
    EXPECT_EQ(written, SaveAs(*mine, "copied.fwp"));
    auto back = std::make_unique<TFWProject>();
    back->PasswordProtection = TDataProtection(otherKey);
    back->LoadFromFile(dir_ + "copied.fwp");
    EXPECT_EQ("theirs", back->DBParams->GetValue("PASSWORD"));
}

// The user's key file, opened to others, is made private again when a project reads its password,
// and the project's log says so.
TEST_F(ProjectTest, KeyFileOpenToOthersIsMadePrivateWithAWarning) {
    auto project = Load(fwtest::Fixture("project/everyfilltype.fwp"));
    project->DBParams->SetValue("PASSWORD", "tiger");
    SaveAs(*project, "open.fwp");
    const std::string key = DefaultSecretKeyFileName();
    ASSERT_EQ(::chmod(key.c_str(), 0644), 0);
    log_.clear();
    auto back = Load(dir_ + "open.fwp");
    EXPECT_EQ("tiger", back->DBParams->GetValue("PASSWORD"));
    EXPECT_EQ(log_, std::vector<std::string>{"2:The key file \"" + key +
                                             "\" could be read by other users; its mode has been set back to 0600."});
    EXPECT_EQ(0, back->ErrorCount);
    struct stat st;
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ProjectTest, FailedSaveKeepsTheOldFileAndSaysWhy) {
    auto project = Load(fwtest::Fixture("project/everyfilltype.fwp"));
    const std::string old = SaveAs(*project, "keep.fwp");

    // No key can be had for a new password: the file is not written rather than hold it in clear.
    fwtest::WriteFile(dir_ + "notafolder", "x");
    project->PasswordProtection = TDataProtection(dir_ + "notafolder/secret.key");
    project->DBParams->SetValue("PASSWORD", "new");
    bool saveFired = false;
    project->OnSave = [&saveFired](TVORBaseProject*) { saveFired = true; };
    EXPECT_FALSE(project->SaveToFile());
    EXPECT_TRUE(saveFired);
    EXPECT_FALSE(project->SaveError.empty());
    EXPECT_EQ(old, fwtest::ReadFile(dir_ + "keep.fwp"));

    project->SetFileName(dir_ + "missing/folder/keep.fwp");
    project->PasswordProtection = TDataProtection();
    EXPECT_FALSE(project->SaveToFile());
    EXPECT_NE(std::string::npos, project->SaveError.find("Cannot create file")) << project->SaveError;

    project->SetFileName(dir_ + "keep.fwp");
    EXPECT_TRUE(project->SaveToFile());
    EXPECT_EQ("", project->SaveError);
    TStringList entries;
    for (const auto& entry : ListDirectory(dir_, "*"))
        entries.Add(entry.name);
    EXPECT_EQ("keep.fwp|notafolder|", fwtest::Lines(entries));
}

// --- version 10 --------------------------------------------------------------------------------------

TEST_F(ProjectTest, Version10FileLoadsConverted) {
    auto project = Load(fwtest::Fixture("project/version10.fwp"));
    EXPECT_EQ("10", project->LoadedFileFormatVersion);
    EXPECT_EQ("localhost", project->DBParams->GetValue("SERVER"));
    EXPECT_EQ("Shop & stock", project->Settings->GetValue("PROJECTNAME"));

    TVOREntity* customers = project->DataDictionary->FindEntity("SALES.CUSTOMERS");
    ASSERT_NE(nullptr, customers);
    EXPECT_TRUE(TFWProject::IsGenerated(customers));
    EXPECT_TRUE(TFWProject::IsVisible(customers));
    EXPECT_TRUE(TFWProject::IsEmptied(customers));
    EXPECT_EQ("40", customers->ExtendedProperties.GetValue("ep_RowsToGenerate"));
    EXPECT_FALSE(TFWProject::IsVisible(project->DataDictionary->FindEntity("ORDERS")));

    TFWAttributeGenerator* title = GeneratorOf(*project, "SALES.CUSTOMERS", "TITLE");
    EXPECT_EQ(fillValueFromList, title->FillType);
    EXPECT_EQ("Mr\r\nMrs &lt;Dr&gt;", title->PickListItems);
    TFWAttributeGenerator* city = GeneratorOf(*project, "SALES.CUSTOMERS", "CITY");
    EXPECT_EQ("cities.txt", city->ExternalFile);
    EXPECT_EQ("Field 1", city->ExternalFileField);
    TFWAttributeGenerator* id = GeneratorOf(*project, "SALES.CUSTOMERS", "ID");
    EXPECT_EQ(100, id->IntSeed);
    EXPECT_EQ(5, id->IntIncrementBy);
    EXPECT_EQ(100, GeneratorOf(*project, "ORDERS", "NOTE")->IntRangeTo); // absent: the reader's default
    EXPECT_EQ(fillNone, GeneratorOf(*project, "ORDERS", "NOTE")->FillType);
    EXPECT_EQ("[a<b|c&d]", GeneratorOf(*project, "ORDERS", "NOTE")->Expression);
    // The DBMS has schemas: the table source is named by its qualified name.
    EXPECT_EQ("SALES.CUSTOMERS", GeneratorOf(*project, "ORDERS", "CUSTOMER")->DBTable);

    const std::string saved = SaveAs(*project, "converted.fwp");
    EXPECT_NE(std::string::npos, saved.find("<FILEFORMATVERSION>50</FILEFORMATVERSION>"));
    EXPECT_EQ("50", Load(dir_ + "converted.fwp")->LoadedFileFormatVersion);
}

// --- tables and row counts ------------------------------------------------------------------------

TEST_F(ProjectTest, IncludedTablesTakeTheirRowCountFromTheSettings) {
    struct Case {
        const char* rows;
        bool uniqueTinyint;
        const char* expected;
    } cases[] = {
        {"1000", false, "1000"}, {"0", false, "100"}, {"20", false, "20"},
        {"10", true, "10"},      {"200", true, "127"}, {"abc", false, "100"},
    };
    for (const Case& c : cases) {
        TBuilt built;
        TVOREntity* table = built.Table("T");
        built.Column(table, "SMALL", "TINYINT");
        built.project->LinkGenerators();
        GeneratorOf(*built.project, "T", "SMALL")->UniqueValuesOnly = c.uniqueTinyint;
        built.project->Settings->SetValue("ROWSTOGENERATE", c.rows);
        TVORNamedObjectsList tables;
        tables.Add(table);
        built.project->IncludeTables(tables);
        EXPECT_EQ(c.expected, table->ExtendedProperties.GetValue("ep_RowsToGenerate")) << c.rows;
        EXPECT_EQ("Yes", table->ExtendedProperties.GetValue("ep_GenerateTestData"));
        EXPECT_EQ("1", table->ExtendedProperties.GetValue("ep_VisibleInProject"));
        EXPECT_EQ("No", table->ExtendedProperties.GetValue("ep_EmptyTable"));
    }
}

namespace {

// Tables T0 <- T1 <- ... (each child's column P takes its values from the parent's ID with run
// lengths from..to), all included; extra names (child, parent) pairs linked through the column Q.
struct TChain : TBuilt {
    std::vector<TVOREntity*> tables;
    TChain(int count, int from, int to, const std::vector<std::pair<int, int>>& extra = {}) {
        for (int i = 0; i < count; ++i) {
            TVOREntity* table = Table("T" + IntToStr(i));
            Column(table, "P", "INTEGER");
            Column(table, "Q", "INTEGER");
            tables.push_back(table);
        }
        project->LinkGenerators();
        TVORNamedObjectsList all;
        for (TVOREntity* table : tables)
            all.Add(table);
        project->IncludeTables(all);
        std::vector<std::pair<int, int>> links;
        for (int i = 1; i < count; ++i)
            links.push_back({i, i - 1});
        links.insert(links.end(), extra.begin(), extra.end());
        for (size_t k = 0; k < links.size(); ++k) {
            const auto [child, parent] = links[k];
            const int column = k < static_cast<size_t>(count - 1) ? 1 : 2;
            auto* generator = dynamic_cast<TFWAttributeGenerator*>(tables[child]->Attributes[column]->Data);
            generator->FillType = fillParentField;
            generator->ParentColumn = tables[parent]->GetName() + ".ID";
            generator->UseSameValueFrom = from;
            generator->UseSameValueTo = to;
        }
    }
    std::string Rows() {
        std::string text;
        for (TVOREntity* table : tables)
            text += table->ExtendedProperties.GetValue("ep_RowsToGenerate") + " ";
        return text;
    }
};

} // namespace

TEST_F(ProjectTest, RowCountsCompoundAlongParentFieldChains) {
    {
        TChain chain(3, 1, 3);
        chain.project->SetRowsToGenerate(chain.tables[0], 50, 100);
        EXPECT_EQ("100 200 400 ", chain.Rows());
    }
    {
        // Rows for all; no table has child tables, so none takes the second count.
        TChain chain(3, 1, 1);
        chain.project->SetRowsToGenerate(nullptr, 50, 70);
        EXPECT_EQ("50 50 50 ", chain.Rows());
    }
    {
        // A child that already has more rows keeps them.
        TChain chain(2, 2, 2);
        chain.tables[1]->ExtendedProperties.SetValue("ep_RowsToGenerate", "900");
        chain.project->SetRowsToGenerate(chain.tables[0], 0, 100);
        EXPECT_EQ("100 900 ", chain.Rows());
    }
}

TEST_F(ProjectTest, RowCountsSaturateAndStopAtLoops) {
    {
        // 40 levels of run length 10: the counts would leave 32 bits after a few levels.
        TChain chain(40, 10, 10);
        chain.project->SetRowsToGenerate(chain.tables[0], 0, 1000);
        EXPECT_EQ("10000", chain.tables[1]->ExtendedProperties.GetValue("ep_RowsToGenerate"));
        EXPECT_EQ("2147483647", chain.tables[39]->ExtendedProperties.GetValue("ep_RowsToGenerate"));
    }
    {
        // T0 <- T1 <- T2 and T2 feeding T1 again: the loop T1/T2 raises nothing; T1 still follows T0.
        TChain chain(3, 2, 2, {{1, 2}});
        chain.project->SetRowsToGenerate(chain.tables[0], 10, 500);
        EXPECT_EQ("500 1000 10 ", chain.Rows());
    }
    {
        // A table that is its own parent is no link at all.
        TChain chain(1, 3, 3, {{0, 0}});
        chain.project->SetRowsToGenerate(chain.tables[0], 0, 5);
        EXPECT_EQ("5 ", chain.Rows());
    }
}

// EV (ID) and EVR, whose EV_ID and R_ID both refer to EV.ID; R_ID's parent field repeats each value
// up to 3 times, which asks twice EV's rows of EVR. When EV_ID is a key of EVR that may not be NULL,
// each row of EVR takes a row of EV of its own: EVR gets no more rows than EV, in a new project
// (400 for the table with the most children, 200 for the others) and when EVR is added to the
// project after EV (which the user gave 50 rows); a key that may be NULL, or none, caps nothing.
TEST_F(ProjectTest, ATableWithAUniqueForeignKeyGetsNoMoreRowsThanItsParent) {
    enum Key { PrimaryKey, UniqueConstraint, UniqueIndex, NullableUniqueConstraint, NoKey };
    const struct {
        const char* name;
        Key key;
        const char* newProject; // rows of EV and EVR
        const char* addedLater; // rows of EVR added with 1000 rows after EV was set to 50
    } cases[] = {
        {"primary key", PrimaryKey, "400 400", "50"},
        {"unique constraint", UniqueConstraint, "400 400", "50"},
        {"unique index", UniqueIndex, "400 400", "50"},
        {"unique key that may be NULL", NullableUniqueConstraint, "400 800", "1000"},
        {"no key", NoKey, "400 800", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool newProject : {true, false}) {
            TBuilt built;
            TVOREntity* ev = built.Table("EV");
            built.Column(ev, "N", "VARCHAR", "20");
            auto* evr = static_cast<TVOREntity*>(built.project->DataDictionary->AddObject(ClassOf<TVOREntity>(), true));
            evr->SetName("EVR");
            TVORAttribute* evId = built.Column(evr, "EV_ID", "INTEGER");
            TVORAttribute* rId = built.Column(evr, "R_ID", "INTEGER");
            built.Column(evr, "X", "VARCHAR", "20");
            evId->SetNotNull(c.key != NullableUniqueConstraint);
            rId->SetNotNull(true);
            if (c.key == PrimaryKey) evId->SetPrimaryKey(true);
            if (c.key == UniqueConstraint || c.key == NullableUniqueConstraint)
                evr->AddConstraint(ctUnique, clTable)->AttributeIDs.AddAttribute(evId);
            if (c.key == UniqueIndex) {
                auto* index = static_cast<TVORIndex*>(evr->AddChild(ClassOf<TVORIndex>(), false));
                index->IndexType = "UNIQUE";
                index->AddColumn(evId, "");
            }
            auto* evKey = dynamic_cast<TVORAttribute*>(ev->Attributes.FindByName("ID"));
            for (TVORAttribute* column : {evId, rId}) {
                auto* relationship = static_cast<TVORRelationship*>(
                    built.project->DataDictionary->AddObject(ClassOf<TVORRelationship>(), true));
                relationship->ParentID = ev->ID;
                relationship->ChildID = evr->ID;
                relationship->AddPair(evKey->ID, column->ID);
            }
            built.project->LinkGenerators();
            built.project->SetSingleUniqueFlags();
            ASSERT_EQ(fillParentField, GeneratorOf(*built.project, "EVR", "R_ID")->FillType);
            ASSERT_EQ(3, GeneratorOf(*built.project, "EVR", "R_ID")->UseSameValueTo);
            TVORNamedObjectsList both, evOnly, evrOnly;
            both.Add(ev);
            both.Add(evr);
            evOnly.Add(ev);
            evrOnly.Add(evr);
            if (newProject) {
                built.project->Settings->SetValue("ROWSTOGENERATE", "1000");
                built.project->IncludeTables(both);
                built.project->SetRowsToGenerate(nullptr, 200, 400);
                EXPECT_EQ(c.newProject, ev->ExtendedProperties.GetValue("ep_RowsToGenerate") + " " +
                                            evr->ExtendedProperties.GetValue("ep_RowsToGenerate"));
            } else {
                built.project->Settings->SetValue("ROWSTOGENERATE", "1000");
                built.project->IncludeTables(evOnly);
                ev->ExtendedProperties.SetValue("ep_RowsToGenerate", "50");
                built.project->IncludeTables(evrOnly);
                EXPECT_EQ(c.addedLater, evr->ExtendedProperties.GetValue("ep_RowsToGenerate"));
            }
        }
    }
}

// --- column generators ---------------------------------------------------------------------------

TEST_F(ProjectTest, DefaultsOfNewColumns) {
    TBuilt built;
    built.project->Settings->SetValue("NULLFILLFACTOR", "35");
    TVOREntity* parent = built.Table("PARENT");
    // A key with digits after its point is still numbered.
    built.Column(parent, "CODE", "DECIMAL", "8", 2)->SetPrimaryKey(true);
    TVOREntity* table = built.Table("T");
    built.Column(table, "NAME", "VARCHAR", "40");
    built.Column(table, "QTY", "INTEGER");
    built.Column(table, "PRICE", "DECIMAL", "8", 2);
    built.Column(table, "BIG", "DECIMAL", "12", 0);
    built.Column(table, "RATE", "DECIMAL", "2", 2);
    built.Column(table, "RATIO", "DOUBLE");
    built.Column(table, "BORN", "DATE");
    built.Column(table, "OK", "BOOLEAN");
    built.Column(table, "SERIAL", "COUNTER");
    built.Column(table, "STATE", "ENUM")->DataType->SetItems("'a',\"b\",c");
    built.Column(table, "SMALL", "TINYINT");
    built.Column(table, "DOC", "XML");
    built.Column(table, "PHOTO", "BLOB");
    TVORAttribute* fk = built.Column(table, "PARENT_ID", "INTEGER");
    auto* relationship =
        static_cast<TVORRelationship*>(built.project->DataDictionary->AddObject(ClassOf<TVORRelationship>(), true));
    relationship->ParentID = parent->ID;
    relationship->ChildID = table->ID;
    relationship->AddPair(parent->Attributes[0]->ID, fk->ID);
    // The key column of T is also a foreign key: its run lengths are 1 to 1.
    auto* keyRelationship =
        static_cast<TVORRelationship*>(built.project->DataDictionary->AddObject(ClassOf<TVORRelationship>(), true));
    keyRelationship->ParentID = parent->ID;
    keyRelationship->ChildID = table->ID;
    keyRelationship->AddPair(parent->Attributes[0]->ID, table->Attributes[0]->ID);
    built.project->LinkGenerators();

    struct Case {
        const char* column;
        TFillType fillType;
        int32_t intTo;
        double floatTo;
    } cases[] = {
        {"ID", fillParentField, 1000000, 1000000}, {"NAME", fillRandomText, 0, 0},
        {"QTY", fillRandomInteger, 1000000, 1000000}, {"PRICE", fillRandomNumber, 999999, 999999},
        {"BIG", fillRandomInteger, 1000000, 1000000}, {"RATIO", fillRandomNumber, 1000000, 1000000},
        {"BORN", fillRandomDate, 0, 0},            {"OK", fillRandomBoolean, 0, 0},
        {"SERIAL", fillNone, 0, 0},                {"STATE", fillValueFromList, 0, 0},
        {"SMALL", fillRandomInteger, 127, 1000000}, {"DOC", fillFileFromDirectory, 0, 0},
        {"PHOTO", fillFileFromDirectory, 0, 0},    {"PARENT_ID", fillParentField, 1000000, 1000000},
    };
    for (const Case& c : cases) {
        TFWAttributeGenerator* g = GeneratorOf(*built.project, "T", c.column);
        ASSERT_NE(nullptr, g) << c.column;
        EXPECT_EQ(c.fillType, g->FillType) << c.column;
        EXPECT_EQ(35, g->NullFillFactor) << c.column;
        if (c.intTo) {
            EXPECT_EQ(c.intTo, g->IntRangeTo) << c.column;
            EXPECT_EQ(c.floatTo, g->FloatRangeTo) << c.column;
        }
        EXPECT_EQ("2000-01-01", g->DateRangeFrom);
        EXPECT_EQ("2026-03-04", g->DateRangeTo);
        EXPECT_EQ("2000-01-01 00:00:01", g->DateTimeSequenceSeed);
        EXPECT_EQ(iuDays, g->DateTimeSequenceIntervalType);
        EXPECT_EQ("Random", g->ListSelectMode);
    }
    // A scale as large as the precision: whole numbers 0 to 0, numbers 0 to 0.99 (a DECIMAL(2,2)
    // holds nothing from 1 on).
    const TFWAttributeGenerator* rate = GeneratorOf(*built.project, "T", "RATE");
    EXPECT_EQ(fillRandomNumber, rate->FillType);
    EXPECT_EQ(0, rate->IntRangeFrom);
    EXPECT_EQ(0, rate->IntRangeTo);
    EXPECT_EQ(0.0, rate->FloatRangeFrom);
    EXPECT_EQ(0.99, rate->FloatRangeTo);
    EXPECT_EQ("a\r\nb\r\nc", GeneratorOf(*built.project, "T", "STATE")->PickListItems);
    EXPECT_EQ(GetAppFolder() + "blobs/xml/", GeneratorOf(*built.project, "T", "DOC")->RandomFileFolder);
    EXPECT_EQ(GetAppFolder() + "blobs/", GeneratorOf(*built.project, "T", "PHOTO")->RandomFileFolder);
    TFWAttributeGenerator* child = GeneratorOf(*built.project, "T", "PARENT_ID");
    EXPECT_EQ("PARENT.ID", child->ParentColumn);
    EXPECT_EQ(1, child->UseSameValueFrom);
    EXPECT_EQ(3, child->UseSameValueTo);
    EXPECT_EQ(1, GeneratorOf(*built.project, "T", "ID")->UseSameValueTo);
    EXPECT_EQ(fillSequentialInteger, GeneratorOf(*built.project, "PARENT", "ID")->FillType);
    EXPECT_EQ(fillSequentialInteger, GeneratorOf(*built.project, "PARENT", "CODE")->FillType);
}

TEST_F(ProjectTest, SingleColumnUniqueness) {
    TBuilt built;
    TVOREntity* table = built.Table("T");
    table->PrimaryKey->SetNameTemplate("PK_T");
    TVORAttribute* code = built.Column(table, "CODE", "VARCHAR", "5");
    TVORAttribute* mail = built.Column(table, "MAIL", "VARCHAR", "50");
    TVORAttribute* pairA = built.Column(table, "A", "INTEGER");
    TVORAttribute* pairB = built.Column(table, "B", "INTEGER");
    auto* index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), false));
    index->SetNameTemplate("UX_CODE");
    index->IndexType = "unique";
    index->AddColumn(code, "");
    auto* constraint = table->AddConstraint(ctUnique, clTable);
    constraint->SetNameTemplate("UQ_MAIL");
    constraint->AttributeIDs.Add(IntToStr(mail->ID));
    auto* pair = table->AddConstraint(ctUnique, clTable);
    pair->SetNameTemplate("UQ_AB");
    pair->AttributeIDs.Add(IntToStr(pairA->ID));
    pair->AttributeIDs.Add(IntToStr(pairB->ID));
    built.project->LinkGenerators();
    built.project->SetSingleUniqueFlags();

    const std::pair<const char*, const char*> expected[] = {
        {"ID", "PK_T"}, {"CODE", "UX_CODE"}, {"MAIL", "UQ_MAIL"}, {"A", ""}, {"B", ""}};
    for (const auto& [column, name] : expected) {
        TFWAttributeGenerator* g = GeneratorOf(*built.project, "T", column);
        EXPECT_EQ(name[0] != 0, g->SingleUnique) << column;
        EXPECT_EQ(name, g->SingleUniqueConstraint) << column;
    }
}

TEST_F(ProjectTest, FillMethodByNameAndNamedGenerators) {
    const std::string data = fwtest::MakeTempDir("data");
    DataDirectory = data;
    TFWNamedGenerator names(nullptr);
    names.SetName("First names");
    names.Category = "Names";
    names.FillType = fillValueFromList;
    names.PickListItems = "Ann\r\nBob";
    names.FieldMatches.Add("*NAME(50)");
    names.SaveToFolder(data);
    TFWNamedGenerator codes(nullptr);
    codes.SetName("Codes");
    codes.FillType = fillExpression;
    codes.Expression = "A(3)";
    codes.SaveToFolder(data);
    fwtest::WriteFile(data + "broken.gen", "<NAMEDGENERATOR><INTRANGETO>x</INTRANGETO></NAMEDGENERATOR>");
    fwtest::WriteFile(data + "notes.txt", "not a generator");

    TVORNamedObjectsList library;
    LoadNamedGenerators(library);
    TStringList loaded;
    library.GetNames(loaded);
    EXPECT_EQ("Codes|First names|", fwtest::Lines(loaded));

    TBuilt built;
    built.project->NamedGenerators = &library;
    TVOREntity* table = built.Table("T");
    built.Column(table, "NAME", "VARCHAR", "40");
    built.project->LinkGenerators();
    // A new column is linked to the best matching named generator.
    TFWAttributeGenerator* g = GeneratorOf(*built.project, "T", "NAME");
    EXPECT_EQ("First names", g->NamedGeneratorName);
    EXPECT_EQ("Names", g->NamedGeneratorCategory);
    EXPECT_EQ("Ann\r\nBob", g->PickListItems);

    g->SetPropertyValue("FillMethod", "codes");
    EXPECT_EQ("Codes", g->NamedGeneratorName);
    EXPECT_EQ(fillExpression, g->FillType);
    EXPECT_EQ("A(3)", g->Expression);
    EXPECT_EQ("T", g->QualifiedEntityName);
    EXPECT_EQ("NAME", g->AttributeName);

    built.project->SetFillMethodByName(g, "random TEXT");
    EXPECT_EQ("", g->NamedGeneratorName);
    EXPECT_EQ("", g->NamedGeneratorCategory);
    EXPECT_EQ(fillRandomText, g->FillType);
    EXPECT_EQ("A(3)", g->Expression);

    g->NamedGeneratorName = "First names";
    built.project->SetFillMethodByName(g, "No such generator");
    EXPECT_EQ("", g->NamedGeneratorName);
    EXPECT_EQ(fillRandomText, g->FillType);

    // After the library changed, linked generators take the named generator's settings again.
    g->NamedGeneratorName = "Codes";
    static_cast<TFWNamedGenerator*>(library.FindByName("Codes"))->Expression = "N(4)";
    built.project->ReapplyNamedGenerators();
    EXPECT_EQ("N(4)", g->Expression);
    EXPECT_FALSE(g->NamedGeneratorMissing);

    // A library without the generator takes nothing away: the column keeps the name and the
    // settings, shows the generator as missing (choosing that again changes nothing), validation
    // reports it; back in the library, it is linked as before.
    TVORNamedObject* held = library.FindByName("Codes");
    library.Remove(held);
    g->Expression = "N(4)";
    built.project->ReapplyNamedGenerators();
    EXPECT_EQ("Codes", g->NamedGeneratorName);
    EXPECT_TRUE(g->NamedGeneratorMissing);
    EXPECT_EQ(fillExpression, g->FillType);
    EXPECT_EQ("N(4)", g->Expression);
    g->NamedGeneratorCategory = "Identifiers";
    EXPECT_EQ("Identifiers - Codes (missing)", g->GetPropertyValue("FillMethodEx"));
    g->SetPropertyValue("FillMethodEx", g->GetPropertyValue("FillMethodEx"));
    EXPECT_EQ("Codes", g->NamedGeneratorName);
    g->NamedGeneratorCategory.clear(); // as read from a file
    EXPECT_EQ("Codes (missing)", g->GetPropertyValue("FillMethodEx"));
    EXPECT_NE(built.project->BuildFileText().find("<NAMEDGENERATORNAME>Codes</NAMEDGENERATORNAME>"), std::string::npos);
    std::vector<std::string> errors;
    built.project->OnLog = [&](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject*) {
        if (level == mlError) errors.push_back(text);
    };
    EXPECT_FALSE(built.project->CheckNamedGenerator(g->Column));
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Named generator \"Codes\" does not exist."), errors.end());
    built.project->OnLog = nullptr;
    library.Add(held);
    built.project->ReapplyNamedGenerators();
    EXPECT_FALSE(g->NamedGeneratorMissing);
    EXPECT_EQ("Codes", g->GetPropertyValue("FillMethod"));

    LoadNamedGenerators(library);
    EXPECT_EQ(2, library.Count());
    built.project->NamedGenerators = nullptr;
    for (int i = library.Count() - 1; i >= 0; --i) {
        TVORNamedObject* obj = library[i];
        library.Delete(i);
        delete obj;
    }
}

TEST_F(ProjectTest, SourceColumnOfEachSourceFillType) {
    TFWAttributeGenerator g(nullptr);
    TFWProject project;
    const struct {
        TFillType fillType;
        const char* expected;
    } cases[] = {{fillParentField, "ID"}, {fillValueFromTable, "TC"}, {fillValueFromView, "VC"},
                 {fillValueFromQuery, "QC"}, {fillRandomText, ""}};
    g.ParentColumn = "SHOP.OWNERS.ID";
    g.DBTableColumn = "TC";
    g.DBViewColumn = "VC";
    g.DBQueryColumn = "QC";
    for (const auto& c : cases) {
        g.FillType = c.fillType;
        EXPECT_EQ(c.expected, project.GetSourceColumnName(&g)) << int(c.fillType);
    }
    // Without a chosen column the query's first field is read.
    g.FillType = fillValueFromQuery;
    g.DBQueryColumn.clear();
    EXPECT_EQ("", project.GetSourceColumnName(&g));
}

TEST_F(ProjectTest, GenerateValueOfALinkedColumn) {
    TBuilt built;
    TVOREntity* table = built.Table("T");
    built.project->LinkGenerators();
    TVORAttribute* id = static_cast<TVORAttribute*>(table->Attributes[0]);
    TFWAttributeGenerator* g = GeneratorOf(*built.project, "T", "ID");
    g->FillType = fillRandomInteger;
    g->IntRangeFrom = 7;
    g->IntRangeTo = 7;
    g->UniqueValuesOnly = true;
    std::string counter = TFWProject::InitialCounter(*g);
    TFWUsedValues used;
    EXPECT_EQ(7, built.project->GenerateValue(id, counter, &used).AsInteger());
    EXPECT_NE("(no error)", fwtest::ErrorOf([&] { built.project->GenerateValue(id, counter, &used); }));
    g->UniqueValuesOnly = false;
    EXPECT_EQ(7, built.project->GenerateValue(id, counter, &used).AsInteger());
}
