#include "generator/run/zFWValidation.h"

#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "core/text/zGlobals.h"
#include "core/text/zStringUtils.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWRowFiller.h"
#include "generator/zFWGlobals.h"
#include "db/zLoadDD.h"
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fw;

namespace {

// A project of the test DBMS "fwval" whose log is kept as "level:text:object" lines.
class ValidationTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(fwtest::Fixture("validation/definitions/"));
        savedDataDirectory_ = DataDirectory;
        data_ = fwtest::MakeTempDir("data");
        DataDirectory = data_;
        project_->DataDictionary->SetDBID("fwval");
        project_->OnLog = [this](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
            log_.push_back(IntToStr(level) + ":" + text + ":" + (obj ? obj->GetName() : std::string("-")));
        };
    }
    void TearDown() override {
        DataDirectory = savedDataDirectory_;
        SetDefinitionsFolder(std::string());
    }

    TVOREntity* Table(const std::string& name, const std::string& rows) {
        auto* table = static_cast<TVOREntity*>(project_->DataDictionary->AddObject(ClassOf<TVOREntity>(), true));
        table->SetName(name);
        table->ExtendedProperties.SetValue("ep_RowsToGenerate", rows);
        table->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
        table->ExtendedProperties.SetValue("ep_VisibleInProject", "1");
        return table;
    }
    static TVORAttribute* Column(TVOREntity* table, const std::string& name, const std::string& type,
                                 const std::string& length = "0") {
        auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        column->SetName(name);
        column->DataType->SetListName(type);
        column->DataType->SetLength(length);
        return column;
    }
    static TFWAttributeGenerator& G(TVORAttribute* column) { return *dynamic_cast<TFWAttributeGenerator*>(column->Data); }
    bool Validate() {
        log_.clear();
        TVORNamedObjectsList tables;
        project_->GetVisibleTables(tables);
        return project_->ValidateTables(tables);
    }
    std::string Log() const {
        std::string text;
        for (const std::string& line : log_)
            text += line + "\n";
        return text;
    }

    std::unique_ptr<TFWProject> project_ = std::make_unique<TFWProject>();
    std::vector<std::string> log_;
    std::string data_;
    std::string savedDataDirectory_;
};

// One column C of table T (beside a numbered column N): its type, length, NOT NULL, the table's rows and
// the generator's settings.
struct ColumnCase {
    const char* name;
    const char* type;
    const char* length;
    bool notNull;
    const char* rows;
    std::function<void(TFWAttributeGenerator&)> set;
    const char* expected; // the log, one "level:text:object" line each
};

} // namespace

TEST_F(ValidationTest, MessagesOfOneColumn) {
    auto fill = [](TFillType type) { return [type](TFWAttributeGenerator& g) { g.FillType = type; }; };
    const ColumnCase cases[] = {
        {"valid integer range", "INTEGER", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillRandomInteger; g.IntRangeFrom = 1; g.IntRangeTo = 5; }, ""},
        {"zero rows", "INTEGER", "0", false, "0", fill(fillNone),
         "3:Number of rows to generate may not be zero or less than zero.:T\n"},
        {"rows that are a word", "INTEGER", "0", false, "abc", fill(fillNone),
         "3:Number of rows to generate (\"abc\") is not a whole number.:T\n"},
        {"rows in words", "INTEGER", "0", false, "fifty", fill(fillNone),
         "3:Number of rows to generate (\"fifty\") is not a whole number.:T\n"},
        {"rows with an exponent", "INTEGER", "0", false, "1e20", fill(fillNone),
         "3:Number of rows to generate (\"1e20\") is not a whole number.:T\n"},
        {"rows with a fraction", "INTEGER", "0", false, "5.5e3", fill(fillNone),
         "3:Number of rows to generate (\"5.5e3\") is not a whole number.:T\n"},
        {"no rows given", "INTEGER", "0", false, "", fill(fillNone),
         "3:Number of rows to generate may not be zero or less than zero.:T\n"},
        {"negative rows", "INTEGER", "0", false, "-5", fill(fillNone),
         "3:Number of rows to generate may not be zero or less than zero.:T\n"},
        {"the most rows", "INTEGER", "0", false, "2147483647", fill(fillNone), ""},
        {"one row more than the most", "INTEGER", "0", false, "2147483648", fill(fillNone),
         "3:Number of rows to generate (2147483648) exceeds max. number of rows to generate (2147483647).:T\n"},
        {"the largest 64-bit count", "INTEGER", "0", false, "9223372036854775807", fill(fillNone),
         "3:Number of rows to generate (9223372036854775807) exceeds max. number of rows to generate "
         "(2147483647).:T\n"},
        {"a count beyond 64 bits", "INTEGER", "0", false, "99999999999999999999", fill(fillNone),
         "3:Number of rows to generate (99999999999999999999) exceeds max. number of rows to generate "
         "(2147483647).:T\n"},
        {"unknown fill type", "INTEGER", "0", true, "10",
         [](TFWAttributeGenerator& g) { g.UnknownFillTypeName = "Bogus fill type"; },
         "3:Unknown fill type \"Bogus fill type\" for column \"T.C\".:C\n"},
        {"a fill type set over an unknown name", "INTEGER", "0", true, "10",
         [](TFWAttributeGenerator& g) { g.UnknownFillTypeName = "Bogus fill type"; g.SetPropertyValue("FillType", "Random integer"); },
         ""},
        {"run lengths", "INTEGER", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.UseSameValueFrom = 0; g.UseSameValueTo = -1; },
         "3:\"Generate new value from\" may not be less than 1.:C\n"
         "3:\"Generate new value to\" may not be less than 1.:C\n"
         "3:\"Generate new value from\" may not be larger than \"Generate new value to\".:C\n"},
        {"run lengths of a unique column are not checked", "INTEGER", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.UniqueValuesOnly = true; g.UseSameValueFrom = 0; }, ""},
        {"NULL fill factor", "INTEGER", "0", false, "10", [](TFWAttributeGenerator& g) { g.NullFillFactor = 101; },
         "3:Invalid NULL fill factor (101). Value must be a value between 0 and 100.:C\n"},
        {"NULL fill factor of a NOT NULL column", "INTEGER", "0", true, "10",
         [](TFWAttributeGenerator& g) { g.NullFillFactor = -1; }, ""},
        {"named generator missing", "INTEGER", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.NamedGeneratorName = "nothing"; },
         "3:Named generator \"nothing\" does not exist.:C\n"},
        {"named generator of another type", "INTEGER", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.NamedGeneratorName = "Words"; },
         "3:Named generator \"Words\" can not be used with this field/data type.:C\n"},
        {"named generator that applies", "VARCHAR", "20", false, "10",
         [](TFWAttributeGenerator& g) { g.NamedGeneratorName = "words"; }, ""},
        {"unique TINYINT", "TINYINT", "0", false, "128",
         [](TFWAttributeGenerator& g) { g.UniqueValuesOnly = true; },
         "3:Number of rows to generate (128) exceeds max. number of rows to generate (127). Reason: Column has a "
         "unique constraint in combination with a TINYINT data type.:C\n"},
        {"unique TINYINT at its limit", "TINYINT", "0", false, "127",
         [](TFWAttributeGenerator& g) { g.UniqueValuesOnly = true; }, ""},
        {"date range", "DATE", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillRandomDate; g.DateRangeFrom = "2020-02-01"; g.DateRangeTo = "2020-01-31"; },
         "3:Begin of range value (2020-02-01) may not be less than end of range value (2020-01-31).:C\n"},
        {"float range", "DOUBLE", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillRandomNumber; g.FloatRangeFrom = 2.5; g.FloatRangeTo = 1; },
         "3:Begin of range value (2.50) may not be less than end of range value (1.00).:C\n"},
        {"integer range", "INTEGER", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillRandomInteger; g.IntRangeFrom = 5; g.IntRangeTo = 4; },
         "3:Begin of range value (5) may not be less than end of range value (4).:C\n"},
        {"unique integers fit", "INTEGER", "0", true, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillRandomInteger; g.UniqueValuesOnly = true; g.IntRangeFrom = 1; g.IntRangeTo = 10; },
         ""},
        {"unique integers one short", "INTEGER", "0", true, "11",
         [](TFWAttributeGenerator& g) { g.FillType = fillRandomInteger; g.UniqueValuesOnly = true; g.IntRangeFrom = 1; g.IntRangeTo = 10; },
         "3:Range not large enough to generate 11 (rows to generate) unique values:C\n"},
        {"empty pick list", "VARCHAR", "10", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromList; g.PickListItems = ""; },
         "3:No items in pick list.:C\n"},
        {"pick list with a blank line", "VARCHAR", "10", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromList; g.PickListItems = "a\r\n\r\nb"; },
         "2:One or more empty lines/items in pick list.:C\n"},
        {"pick list too short for unique values", "VARCHAR", "10", false, "3",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromList; g.UniqueValuesOnly = true; g.PickListItems = "a\r\nb"; },
         "3:Number of items in pick list (2) not enough to generate 3 (rows to generate) unique values:C\n"},
        {"pick list item too long", "VARCHAR", "3", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromList; g.PickListItems = "abc\nabcd"; },
         "3:At least one item's size in the pick list is too large for target field.:C\n"},
        {"pick list of expressions skips counts and lengths", "VARCHAR", "3", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromList; g.UniqueValuesOnly = true; g.PickListItems = "(5)[A-Z]"; },
         ""},
        {"unique texts of length 2 fit", "VARCHAR", "2", true, "3906",
         [](TFWAttributeGenerator& g) { g.FillType = fillRandomText; g.UniqueValuesOnly = true; }, ""},
        {"unique texts of length 2 one short", "VARCHAR", "2", true, "3907",
         [](TFWAttributeGenerator& g) { g.FillType = fillRandomText; g.UniqueValuesOnly = true; },
         "3:Max. number of unique combinations (3.90600000000000E+003) not enough to generate 3907 (rows to "
         "generate) unique values:C\n"},
        {"sequence increment", "INTEGER", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillSequentialInteger; g.IntIncrementBy = 0; },
         "3:Increment by value may not be zero.:C\n"},
        {"date sequence increment", "DATE", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillSequentialDate; g.DateTimeSequenceInterval = 0; },
         "3:Increment by value may not be zero.:C\n"},
        {"number sequence increment", "DOUBLE", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillSequentialNumber; g.FloatIncrementBy = 0; },
         "3:Increment by value may not be zero.:C\n"},
        {"missing folder", "BLOB", "0", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillFileFromDirectory; g.RandomFileFolder = "/no/such/folder/"; },
         "3:Folder \"/no/such/folder/\" does not exist.:C\n"},
        {"value file required", "VARCHAR", "10", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromFile; g.ExternalFile = " "; },
         "3:External file is required.:C\n"},
        {"value file field required", "VARCHAR", "10", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromFile; g.ExternalFile = "cities.csv"; g.ExternalFileField = ""; },
         "3:Field in external file not selected.:C\n"},
        {"value file field", "VARCHAR", "10", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromFile; g.ExternalFile = "cities.csv"; g.ExternalFileField = "field 2"; },
         ""},
        {"value file field missing", "VARCHAR", "10", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromFile; g.ExternalFile = "cities.csv"; g.ExternalFileField = "Field 3"; },
         "3:External file field \"Field 3\" does not exist.:C\n"},
        {"value file outside the data directory", "VARCHAR", "10", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillValueFromFile; g.ExternalFile = "../secret.csv"; g.ExternalFileField = "Field 1"; },
         "3:Value file \"../secret.csv\" is not inside the data directory or the project's folder.:C\n"},
        {"expression", "VARCHAR", "10", false, "10",
         [](TFWAttributeGenerator& g) { g.FillType = fillExpression; g.Expression = "a^b"; },
         "3:Invalid character, \"^\", in expression.:C\n"},
    };
    fwtest::WriteFile(data_ + "/cities.csv", "Paris,France\r\nRome,Italy\r\n");
    TVORNamedObjectsList library;
    auto owned = std::make_unique<TFWNamedGenerator>(nullptr);
    auto* words = owned.get();
    words->SetName("Words");
    words->FillType = fillValueFromList;
    words->PickListItems = "alpha\r\nbeta";
    words->DataTypes.Add("VARCHAR");
    library.Add(words);
    project_->NamedGenerators = &library;

    for (const ColumnCase& c : cases) {
        project_ = std::make_unique<TFWProject>();
        project_->DataDictionary->SetDBID("fwval");
        project_->NamedGenerators = &library;
        project_->OnLog = [this](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
            log_.push_back(IntToStr(level) + ":" + text + ":" + (obj ? obj->GetName() : std::string("-")));
        };
        TVOREntity* table = Table("T", c.rows);
        TVORAttribute* column = Column(table, "C", c.type, c.length);
        column->SetNotNull(c.notNull);
        // (a numbered column gives the table a column to fill whatever C's fill type)
        TVORAttribute* numbered = Column(table, "N", "INTEGER");
        project_->LinkGenerators();
        G(numbered).FillType = fillSequentialInteger;
        G(numbered).IntIncrementBy = 1;
        TFWAttributeGenerator& g = G(column);
        g.FillType = fillNone;
        g.NamedGeneratorName.clear();
        g.UseSameValueFrom = g.UseSameValueTo = 1;
        g.NullFillFactor = 20;
        g.UniqueValuesOnly = g.SingleUnique = false;
        c.set(g);
        const bool ok = Validate();
        EXPECT_EQ(c.expected, Log()) << c.name;
        EXPECT_EQ(std::string(c.expected).find("3:") == std::string::npos, ok) << c.name;
    }
}

TEST_F(ValidationTest, SourceTablesAndColumns) {
    TVOREntity* parent = Table("P", "10");
    Column(parent, "ID", "INTEGER");
    Column(parent, "NAME", "VARCHAR", "40");
    Column(parent, "AUTO", "COUNTER");
    TVOREntity* child = Table("K", "10");
    TVORAttribute* c = Column(child, "C", "VARCHAR", "20");
    project_->LinkGenerators();
    struct Case {
        TFillType fill;
        const char* parentColumn;
        const char* table;
        const char* column;
        const char* type;
        const char* expected;
    } cases[] = {
        {fillParentField, "X.NAME", "", "", "VARCHAR", "3:Invalid table \"X\". Table not found.:C\n"},
        {fillParentField, "P.NONE", "", "", "VARCHAR", "3:Reference to invalid field \"NONE\". Field not found in table.:C\n"},
        {fillValueFromTable, "", "P", "ID", "VARCHAR", "3:Data type of source (INTEGER) and target (VARCHAR) column do not match.:C\n"},
        {fillValueFromTable, "", "P", "AUTO", "INTEGER", ""},
        {fillParentField, "P.NAME", "", "", "VARCHAR",
         "2:Source field (NAME) may contain values which do not fit in the target column. Length of source field is "
         "greater that the length of the target field.:C\n"},
    };
    for (const Case& k : cases) {
        c->DataType->SetListName(k.type);
        c->DataType->SetLength(std::string(k.type) == "VARCHAR" ? "20" : "0");
        TFWAttributeGenerator& g = G(c);
        g.FillType = k.fill;
        g.ParentColumn = k.parentColumn;
        g.DBTable = k.table;
        g.DBTableColumn = k.column;
        // The source is read from the database only in a run: a failing connection would end
        // validation, so the check of the names is done table by table.
        log_.clear();
        EXPECT_TRUE(project_->ValidateTable(child, nullptr) == (std::string(k.expected).find("3:") == std::string::npos))
            << k.expected;
        EXPECT_EQ(k.expected, Log());
    }
}

// EVR's EV_ID, its primary key, refers to EV: each row of EVR takes a row of EV of its own, so rows
// of EVR beyond those of EV fail; validation warns of them when EV is filled by the run too.
TEST_F(ValidationTest, RowsBeyondThoseOfTheParentOfAUniqueForeignKey) {
    TVOREntity* ev = Table("EV", "400");
    TVORAttribute* id = Column(ev, "ID", "INTEGER");
    id->SetPrimaryKey(true);
    TVOREntity* evr = Table("EVR", "400");
    TVORAttribute* evId = Column(evr, "EV_ID", "INTEGER");
    evId->SetPrimaryKey(true);
    evId->SetNotNull(true);
    TVORAttribute* rId = Column(evr, "R_ID", "INTEGER");
    rId->SetNotNull(true);
    for (TVORAttribute* column : {evId, rId}) {
        auto* relationship =
            static_cast<TVORRelationship*>(project_->DataDictionary->AddObject(ClassOf<TVORRelationship>(), true));
        relationship->ParentID = ev->ID;
        relationship->ChildID = evr->ID;
        relationship->AddPair(id->ID, column->ID);
    }
    project_->LinkGenerators();
    G(id).FillType = fillSequentialInteger;
    G(id).IntIncrementBy = 1;
    for (TVORAttribute* column : {evId, rId}) {
        G(column).FillType = fillParentField;
        G(column).ParentColumn = "EV.ID";
    }
    const struct {
        const char* name;
        const char* rowsOfEVR;
        const char* evInRun;
        const char* expected;
    } cases[] = {
        {"as many rows as the parent", "400", "Yes", ""},
        {"more rows than the parent", "800", "Yes",
         "2:Number of rows to generate (800) exceeds max. number of rows to generate (400). Reason: Foreign key to "
         "table \"EV\" is unique, so every row needs a row of that table of its own.:EVR\n"},
        {"more rows than a parent that the run does not fill", "800", "No", ""},
    };
    for (const auto& c : cases) {
        evr->ExtendedProperties.SetValue("ep_RowsToGenerate", c.rowsOfEVR);
        ev->ExtendedProperties.SetValue("ep_GenerateTestData", c.evInRun);
        log_.clear();
        EXPECT_TRUE(project_->ValidateTable(evr, nullptr)) << c.name;
        EXPECT_EQ(c.expected, Log()) << c.name;
    }
}

TEST_F(ValidationTest, TablesFromLastToFirstWithEvents) {
    TVOREntity* a = Table("A", "0");
    TVOREntity* b = Table("B", "-5");
    Column(a, "ID", "INTEGER");
    Column(b, "ID", "INTEGER");
    project_->LinkGenerators();
    std::string seen;
    project_->OnValidateTable = [&](TVOREntity* t) { seen += t->GetName() + " "; };
    project_->ErrorCount = 7;
    TVORNamedObjectsList tables;
    tables.Add(a);
    tables.Add(b);
    log_.clear();
    EXPECT_FALSE(project_->ValidateTables(tables));
    EXPECT_EQ("B A ", seen);
    EXPECT_EQ(2, project_->ErrorCount);
    EXPECT_EQ("3:Number of rows to generate may not be zero or less than zero.:B\n"
              "3:Number of rows to generate may not be zero or less than zero.:A\n",
              Log());
}

TEST_F(ValidationTest, FormulasOfATable) {
    TVOREntity* t = Table("T", "5");
    TVORAttribute* a = Column(t, "A", "INTEGER");
    TVORAttribute* b = Column(t, "B", "INTEGER");
    project_->LinkGenerators();
    G(a).FillType = fillFormula;
    G(a).Formula = "\"B\" * 2";
    G(b).FillType = fillFormula;
    G(b).Formula = "\"A\" + 1";
    EXPECT_FALSE(Validate());
    EXPECT_EQ("3:Circular formulas not allowed.:B\n", Log());
    G(b).FillType = fillRandomInteger;
    G(b).IntRangeFrom = 1;
    G(b).IntRangeTo = 2;
    EXPECT_TRUE(Validate()) << Log();
}

// A run into a SQL file cannot take the values of a parent key that the database numbers (here an
// Access counter, read back from the database): from an empty parent table it has none, from a
// filled one only those of the rows there before the file runs. Validation says so for such a run
// only, and the run itself never writes NULL where the field may not hold it.
TEST(ValidationOfASQLFileRun, ParentKeysThatTheDatabaseNumbers) {
    InitProductGlobals();
    const std::string path = fwtest::MakeTempDir("access") + "shop.mdb";
    TADOXCatalog catalog;
    catalog.Create(AccessEmuConnectionString(path, "2003", "", true));
    TADOConnection database;
    database.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
    RunAccessScript(database, "CREATE TABLE [P] ([ID] COUNTER CONSTRAINT [PK_P] PRIMARY KEY, [NAME] TEXT(20));"
                              "CREATE TABLE [Q] ([NO] LONG CONSTRAINT [PK_Q] PRIMARY KEY);"
                              "CREATE TABLE [K] ([ID] COUNTER, [PID] LONG, [QNO] LONG);"
                              "ALTER TABLE [K] ADD CONSTRAINT [KP] FOREIGN KEY ([PID]) REFERENCES [P] ([ID]);"
                              "ALTER TABLE [K] ADD CONSTRAINT [KQ] FOREIGN KEY ([QNO]) REFERENCES [Q] ([NO])");
    database.Close();

    TFWProject project;
    project.DataDictionary->SetDBID("msaccess2003");
    project.DBParams->SetValue("DatabaseFile", path);
    LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, {}, "", "");
    for (const char* name : {"P", "Q", "K"}) {
        TVOREntity* table = project.DataDictionary->FindEntity(name);
        ASSERT_TRUE(table) << name;
        table->ExtendedProperties.SetValue("ep_RowsToGenerate", "2");
        table->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
        table->ExtendedProperties.SetValue("ep_VisibleInProject", "1");
    }
    project.Settings->SetValue("NULLFILLFACTOR", "0");
    project.LinkGenerators();
    TVOREntity* child = project.DataDictionary->FindEntity("K");
    TVOREntity* plain = project.DataDictionary->FindEntity("Q");
    auto column = [](TVOREntity* table, const char* name) {
        return dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(name));
    };
    auto generator = [](TVORAttribute* c) { return dynamic_cast<TFWAttributeGenerator*>(c->Data); };
    TVORAttribute* pid = column(child, "PID");
    for (const char* name : {"PID", "QNO"}) {
        generator(column(child, name))->FillType = fillParentField;
        generator(column(child, name))->ParentColumn = std::string(name) == "PID" ? "P.ID" : "Q.NO";
    }
    generator(column(plain, "NO"))->FillType = fillSequentialInteger; // the run writes these keys
    ASSERT_EQ(generator(column(project.DataDictionary->FindEntity("P"), "ID"))->FillType, fillNone);

    std::vector<std::string> log;
    project.OnLog = [&](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
        log.push_back(IntToStr(level) + ":" + text + ":" + (obj ? obj->GetName() : std::string("-")));
    };
    const std::string empty = "Parent field \"P.ID\" is numbered by the database, so a SQL file has no values of it, "
                              "and no rows of table \"P\" are left to take them from: ";
    const std::string filled = "2:Parent field \"P.ID\" is numbered by the database, so a SQL file has no values of "
                               "it: this field will refer only to rows already in table \"P\", never to the rows "
                               "the file inserts.:PID";
    struct Case {
        const char* name;
        int mode;
        bool notNull, parentRow, parentInRun, parentEmptied;
        std::vector<std::string> expected;
    } cases[] = {
        {"empty parent, field required", RunModeSQLFile, true, false, true, false,
         {"3:" + empty + "this field may not be NULL.:PID"}},
        {"empty parent, field may be NULL", RunModeSQLFile, false, false, true, false,
         {"2:" + empty + "this field will be NULL in every row.:PID"}},
        {"filled parent that the run empties", RunModeSQLFile, true, true, true, true,
         {"3:" + empty + "this field may not be NULL.:PID"}},
        {"filled parent", RunModeSQLFile, true, true, true, false, {filled}},
        {"filled parent that the run leaves alone", RunModeSQLFile, true, true, false, false, {}},
        {"into the database", RunModeDatabase, true, false, true, true, {}},
    };
    TVOREntity* parent = project.DataDictionary->FindEntity("P");
    for (const Case& c : cases) {
        pid->SetNotNull(c.notNull);
        database.Open();
        database.Execute("DELETE FROM [P]");
        if (c.parentRow) database.Execute("INSERT INTO [P] ([NAME]) VALUES ('there')");
        database.Close();
        parent->ExtendedProperties.SetValue("ep_GenerateTestData", c.parentInRun ? "Yes" : "No");
        parent->ExtendedProperties.SetValue("ep_EmptyTable", c.parentEmptied ? "Yes" : "No");
        log.clear();
        TVORNamedObjectsList tables;
        project.GetGenerationOrder(tables);
        EXPECT_EQ(project.ValidateTables(tables, c.mode), c.expected.empty() || c.expected[0][0] != '3') << c.name;
        EXPECT_EQ(log, c.expected) << c.name;
    }
    parent->ExtendedProperties.SetValue("ep_EmptyTable", "No");

    // Run regardless, the file gets no row of K with NULL for PID: the run stops at K instead, and
    // a run that fails leaves no file behind.
    pid->SetNotNull(true);
    database.Open();
    database.Execute("DELETE FROM [P]");
    database.Close();
    parent->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
    project.OutputFileName = fwtest::MakeTempDir("file") + "out.sql";
    EXPECT_EQ(fwtest::ErrorOf([&] { project.Generate(RunModeSQLFile); }),
              "No values to take from \"P.ID\" for field \"PID\", which may not be NULL.");
    EXPECT_FALSE(fw::EntryExists(project.OutputFileName));
}

// Sequential keys start at their seed whatever the table holds: validation warns, once per table,
// when a table that the run keeps holds a key at or above the seed (in either kind of run).
TEST(ValidationOfSequentialKeys, SeedAtOrBelowTheLargestKeyATableKeeps) {
    InitProductGlobals();
    const std::string path = fwtest::MakeTempDir("access") + "keys.mdb";
    TADOXCatalog catalog;
    catalog.Create(AccessEmuConnectionString(path, "2003", "", true));
    TADOConnection database;
    database.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
    RunAccessScript(database, "CREATE TABLE [T] ([ID] LONG CONSTRAINT [PK_T] PRIMARY KEY, [N] LONG);"
                              "CREATE TABLE [U] ([A] LONG, [B] LONG, CONSTRAINT [PK_U] PRIMARY KEY ([A], [B]));"
                              "INSERT INTO [U] ([A], [B]) VALUES (7, 7)");
    database.Close();

    TFWProject project;
    project.DataDictionary->SetDBID("msaccess2003");
    project.DBParams->SetValue("DatabaseFile", path);
    LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, {}, "", "");
    for (const char* name : {"T", "U"}) {
        TVOREntity* table = project.DataDictionary->FindEntity(name);
        ASSERT_TRUE(table) << name;
        table->ExtendedProperties.SetValue("ep_RowsToGenerate", "2");
        table->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
        table->ExtendedProperties.SetValue("ep_VisibleInProject", "1");
        table->ExtendedProperties.SetValue("ep_EmptyTable", "No");
    }
    project.Settings->SetValue("NULLFILLFACTOR", "0");
    project.LinkGenerators();
    TVOREntity* t = project.DataDictionary->FindEntity("T");
    auto generator = [](TVOREntity* table, const char* name) {
        return dynamic_cast<TFWAttributeGenerator*>(table->Attributes.FindByName(name)->Data);
    };
    // A key of two columns, one of them a sequence from 1 below the 7 there: no warning.
    generator(project.DataDictionary->FindEntity("U"), "A")->FillType = fillSequentialInteger;
    ASSERT_EQ(fillSequentialInteger, generator(t, "ID")->FillType);

    std::vector<std::string> log;
    project.OnLog = [&](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
        log.push_back(IntToStr(level) + ":" + text + ":" + (obj ? obj->GetName() : std::string("-")));
    };
    auto warning = [](int seed) {
        return "2:Seed value (" + std::to_string(seed) +
               ") is not larger than the largest value (5) already in table \"T\": rows whose key is already "
               "taken will fail. Set a larger seed or empty the table.:ID";
    };
    struct Case {
        const char* name;
        int mode;
        bool rows, emptied;
        int seed;
        TFillType fillType;
        std::vector<std::string> expected;
    } cases[] = {
        {"seed below the rows", RunModeDatabase, true, false, 1, fillSequentialInteger, {warning(1)}},
        {"seed at the largest key", RunModeSQLFile, true, false, 5, fillSequentialInteger, {warning(5)}},
        {"seed above it", RunModeSQLFile, true, false, 6, fillSequentialInteger, {}},
        {"table emptied by the run", RunModeSQLFile, true, true, 1, fillSequentialInteger, {}},
        {"table without rows", RunModeDatabase, false, false, 1, fillSequentialInteger, {}},
        {"key of random integers", RunModeDatabase, true, false, 1, fillRandomInteger, {}},
    };
    for (const Case& c : cases) {
        database.Open();
        database.Execute("DELETE FROM [T]");
        if (c.rows) database.Execute("INSERT INTO [T] ([ID], [N]) VALUES (3, 9)");
        if (c.rows) database.Execute("INSERT INTO [T] ([ID], [N]) VALUES (5, 1)");
        database.Close();
        t->ExtendedProperties.SetValue("ep_EmptyTable", c.emptied ? "Yes" : "No");
        generator(t, "ID")->FillType = c.fillType;
        generator(t, "ID")->IntSeed = c.seed;
        generator(t, "ID")->IntRangeTo = 100000;
        log.clear();
        TVORNamedObjectsList tables;
        project.GetGenerationOrder(tables);
        EXPECT_TRUE(project.ValidateTables(tables, c.mode)) << c.name;
        EXPECT_EQ(log, c.expected) << c.name;
    }
}
