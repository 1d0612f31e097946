// Named generators inside expressions: every fill type a named generator may use makes its values
// there, in runs into the database, SQL files and previews; a named generator that an expression
// names and that is missing, or cannot make its values, is an error of validation naming it.
#include "generator/run/zFWGenerationRun.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "db/support/oracleEmulation.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zDBScript.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/project/zFillColumns.h"
#include "generator/run/runTestSupport.h"
#include "generator/run/zFWPreviewRun.h"
#include "generator/run/zFWRowFiller.h"
#include "generator/values/zFWExpressions.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fixedRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fw;
using namespace fwtest;

namespace {

std::string ShippedDataFolder() {
    return IncludeTrailingPathDelimiter(ExpandFileName(Fixture("../../data")));
}

// Sets the data directory for the test's life.
struct DataDirectoryScope {
    explicit DataDirectoryScope(const std::string& folder) : saved(DataDirectory) { DataDirectory = folder; }
    ~DataDirectoryScope() { DataDirectory = saved; }
    std::string saved;
};

// The values of the column (NULL for a NULL) in the order of ID.
std::vector<std::string> ColumnValues(TDBConnection& connection, const std::string& sql) {
    auto query = connection.CreateQuery();
    query->SetSQLText(sql);
    query->Open();
    std::vector<std::string> values;
    for (; !query->Eof(); query->Next()) {
        TSQLiteField* field = &query->GetFields()->Fields(0);
        values.push_back(field->IsNull() ? std::string("NULL") : query->GetFieldText(field));
    }
    return values;
}

// A new project of the emulated database's table T (ID, V), V filled with the expression.
struct ExpressionProject {
    TFWProject project;
    TVORNamedObjectsList library;
    TKeptSeedRandom random{4711};
    std::string folder = MakeTempDir("namedexpr");

    explicit ExpressionProject(const std::string& expression) {
        InitProductGlobals();
        LoadNamedGenerators(library);
        project.NamedGenerators = &library;
        EmulatedOracle::LogOnParams(*project.DBParams, "scott", "tiger");
        project.DBParams->SetValue("DBID", "oracle9");
        project.DataDictionary->SetDBID("oracle9");
        project.RefreshFromDatabase();
        TVORNamedObjectsList tables;
        project.DataDictionary->GetEntities(tables);
        project.IncludeTables(tables);
        project.Random = &random;
        project.OutputFileName = folder + "out.sql";
        TVOREntity* t = Table();
        t->ExtendedProperties.SetValue("ep_RowsToGenerate", "12");
        auto* g = dynamic_cast<TFWAttributeGenerator*>(t->Attributes.FindByName("V")->Data);
        g->FillType = fillExpression;
        g->NamedGeneratorName.clear();
        g->Expression = expression;
        g->NullFillFactor = 0;
    }
    ~ExpressionProject() { library.FreeAllObjects(); }
    TVOREntity* Table() { return project.DataDictionary->FindEntity("SCOTT.T"); }
};

const char* const kSchema = "CREATE TABLE T (ID NUMBER(10) PRIMARY KEY, V VARCHAR2(400));\r\n";

void ExpectNoNull(const std::vector<std::string>& values, size_t rows) {
    EXPECT_EQ(rows, values.size());
    for (const std::string& v : values) EXPECT_NE("NULL", v);
}

} // namespace

// Each shipped named generator, named in an expression, gives a value in every row: in a run into
// the database, in a SQL file and in the preview.
TEST(NamedGeneratorsInExpressions, EveryShippedGeneratorGivesValuesInRunsAndThePreview) {
    DataDirectoryScope data(ShippedDataFolder());
    for (const DirEntry& file : ListDirectory(ShippedDataFolder(), "*.gen")) {
        const std::string name = ChangeFileExt(file.name, "");
        SCOPED_TRACE(name);
        EmulatedOracle db{{{"SCOTT", "tiger"}}};
        auto check = EmulatedOracle::Connect("scott", "tiger");
        RunSQLScript(check.get(), kSchema);
        ExpressionProject p("\"" + name + "\"");
        TVORNamedObjectsList tables;
        tables.Add(p.Table());
        ASSERT_TRUE(p.project.ValidateTables(tables));

        TFWGenerationRun run(p.project);
        ASSERT_TRUE(run.Execute(RunModeDatabase)) << run.Result.FailureMessage;
        ExpectNoNull(ColumnValues(*check, "SELECT V FROM T ORDER BY ID"), 12);

        RunSQLScript(check.get(), "DELETE FROM T;\r\n");
        TFWGenerationRun file(p.project);
        ASSERT_TRUE(file.Execute(RunModeSQLFile)) << file.Result.FailureMessage;
        RunSQLScript(check.get(), ReadFile(p.project.OutputFileName));
        ExpectNoNull(ColumnValues(*check, "SELECT V FROM T ORDER BY ID"), 12);

        TFWPreviewOptions options;
        options.Folder = MakeTempDir("namedexprpreview");
        ASSERT_TRUE(GeneratePreviewRows(p.project, p.Table(), options));
        auto preview = CreateDBConnection(GetDriverName("dbisam4"));
        preview->SetDBID("dbisam4");
        preview->Params.SetValue("DATABASEDIRECTORY", options.Folder);
        preview->Connect();
        ExpectNoNull(ColumnValues(*preview, "SELECT V FROM " + PreviewTableNameOf(p.project, p.Table())), 12);
        preview->Disconnect();
    }
}

// A named generator of values from a list or a file, inside an expression: its list is split and
// its file read once, its cursor moves by its list mode, and an item that looks like an expression
// is expanded with the generator's own counter.
TEST(NamedGeneratorsInExpressions, ListsAndFilesKeepTheirCursorAndReadTheFileOnce) {
    const std::string folder = MakeTempDir("namedfiles");
    DataDirectoryScope data(folder);
    WriteFile(folder + "pairs.csv", "a,1\r\nb,2\r\nc,I(5)\r\n");
    TVORNamedObjectsList library;
    auto add = [&](const std::string& name, TFillType fillType) {
        auto* g = new TFWNamedGenerator(nullptr);
        g->Name = name;
        g->FillType = fillType;
        g->ListSelectMode = ListSelectModeSequential;
        library.Add(g);
        return g;
    };
    TFWNamedGenerator* letters = add("Letters", fillValueFromFile);
    letters->ExternalFile = "pairs.csv";
    letters->ExternalFileField = "Field 1";
    TFWNamedGenerator* numbers = add("Numbers", fillValueFromFile);
    numbers->ExternalFile = "pairs.csv";
    numbers->ExternalFileField = "Field 2";
    add("Words", fillValueFromList)->PickListItems = "x\r\nN(2)\r\ny";

    TFWRunSources sources;
    TFWNamedGeneratorLibrary named(&library);
    named.ValueFiles = [&](const std::string& name) { return &sources.ValueFile(name, std::string()); };
    auto random = LowestRandom();
    TFWExpressions expander(random, &named);
    std::vector<std::string> values;
    for (int row = 0; row < 4; ++row)
        values.push_back(expander.Expand("\"Letters\")[-]\"Numbers\")[-]\"Words\")", row));
    EXPECT_EQ((std::vector<std::string>{"a-1-x", "b-2-00", "c-5-y", "a-1-x"}), values);
    EXPECT_EQ(1, sources.FileReads());
    library.FreeAllObjects();
}

// A named generator of each fill type a named generator may use gives a value inside an expression.
TEST(NamedGeneratorsInExpressions, EveryFillTypeOfANamedGeneratorGivesValues) {
    struct Case {
        TFillType fillType;
        std::function<void(TFWNamedGenerator&)> set;
    };
    const Case cases[] = {
        {fillRandomDate, [](TFWNamedGenerator& g) { g.DateRangeFrom = "2020-01-01"; g.DateRangeTo = "2020-12-31"; }},
        {fillExpression, [](TFWNamedGenerator& g) { g.Expression = "A(3)"; }},
        {fillRandomNumber, [](TFWNamedGenerator& g) { g.FloatRangeFrom = 1; g.FloatRangeTo = 100; }},
        {fillRandomInteger, [](TFWNamedGenerator& g) { g.IntRangeFrom = 1; g.IntRangeTo = 100; }},
        {fillValueFromList, [](TFWNamedGenerator& g) { g.PickListItems = "p\r\nq"; }},
        {fillRandomText, [](TFWNamedGenerator&) {}},
        {fillSequentialInteger, [](TFWNamedGenerator& g) { g.IntSeed = 1; g.IntIncrementBy = 1; }},
        {fillRandomMoney, [](TFWNamedGenerator&) {}},
        {fillSequentialDate,
         [](TFWNamedGenerator& g) {
             g.DateTimeSequenceSeed = "2000-01-31 00:00:00";
             g.DateTimeSequenceIntervalType = 3;
             g.DateTimeSequenceInterval = 1;
         }},
        {fillSequentialNumber, [](TFWNamedGenerator& g) { g.FloatSeed = 1.5; g.FloatIncrementBy = 0.5; }},
        {fillSequentialMoney, [](TFWNamedGenerator& g) { g.FloatSeed = 10; g.FloatIncrementBy = 1; }},
        {fillValueFromFile, [](TFWNamedGenerator& g) { g.ExternalFile = "cities.txt"; g.ExternalFileField = "Field 1"; }},
    };
    DataDirectoryScope data(ShippedDataFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(FillTypeName(c.fillType));
        EXPECT_TRUE(InFillTypes(NamedGeneratorFillTypes, c.fillType));
        TVORNamedObjectsList library;
        auto* g = new TFWNamedGenerator(nullptr);
        g->Name = "G";
        g->FillType = c.fillType;
        c.set(*g);
        library.Add(g);
        TFWRunSources sources;
        TFWNamedGeneratorLibrary named(&library);
        named.ValueFiles = [&](const std::string& name) { return &sources.ValueFile(name, std::string()); };
        TKeptSeedRandom random{99};
        TFWExpressions expander(random, &named);
        for (int row = 0; row < 3; ++row) EXPECT_NE("", expander.Expand("\"G\"", row)) << row;
        library.FreeAllObjects();
    }
}

// Validation names a named generator that an expression names and that the library lacks (none of
// that name, or its file is damaged and was not loaded), and one whose value file or field is
// missing; a generator named inside another's expression too.
TEST(NamedGeneratorsInExpressions, ValidationNamesAMissingOrDamagedGenerator) {
    struct Case {
        const char* name;
        const char* expression;
        const char* expected; // the errors, one per line
    };
    const Case cases[] = {
        {"the shipped generator", "\"Cities\"", ""},
        {"no such generator", "A(2)\"Towns\")", "Named generator \"Towns\" does not exist.\n"},
        {"a damaged file", "\"Broken\"", "Named generator \"Broken\" does not exist.\n"},
        {"a value file that is missing", "\"Lost\"",
         "Named generator \"Lost\" cannot make its values: External file \"<data>lost.txt\" does not exist.\n"},
        {"a field the file lacks", "\"Second\"",
         "Named generator \"Second\" cannot make its values: External file field \"Field 2\" does not exist.\n"},
        {"inside another generator's expression", "\"Nested\"", "Named generator \"Towns\" does not exist.\n"},
    };
    const std::string folder = MakeTempDir("nameddata");
    DataDirectoryScope data(folder);
    for (const char* file : {"Cities.gen", "cities.txt"})
        WriteFile(folder + file, ReadFile(ShippedDataFolder() + file));
    const std::string cities = ReadFile(ShippedDataFolder() + "Cities.gen");
    WriteFile(folder + "Broken.gen", cities.substr(0, cities.size() / 2));
    {
        TFWNamedGenerator lost(nullptr);
        lost.SetName("Lost");
        lost.FillType = fillValueFromFile;
        lost.ExternalFile = "lost.txt";
        lost.ExternalFileField = "Field 1";
        lost.SaveToFolder(folder);
        TFWNamedGenerator second(nullptr);
        second.SetName("Second");
        second.FillType = fillValueFromFile;
        second.ExternalFile = "cities.txt";
        second.ExternalFileField = "Field 2";
        second.SaveToFolder(folder);
        TFWNamedGenerator nested(nullptr);
        nested.SetName("Nested");
        nested.FillType = fillExpression;
        nested.Expression = "[x]\"Towns\")";
        nested.SaveToFolder(folder);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunProject p;
        TVORNamedObjectsList library;
        LoadNamedGenerators(library);
        p.project->NamedGenerators = &library;
        TVOREntity* t = p.Table("T", 10);
        TVORAttribute* id = p.Column(t, "ID", "NUMBER", "10");
        TVORAttribute* v = p.Column(t, "V", "VARCHAR2", "200");
        p.Link();
        p.Sequence(id, 1);
        p.Gen(v)->FillType = fillExpression;
        p.Gen(v)->Expression = c.expression;
        std::vector<std::string> errors;
        p.project->OnLog = [&](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
            if (level == 3) errors.push_back(text + (obj == v ? "" : " (not the column)"));
        };
        TVORNamedObjectsList tables;
        tables.Add(t);
        const bool valid = p.project->ValidateTables(tables);
        std::string text;
        for (const std::string& e : errors) text += e + "\n";
        EXPECT_EQ(StringReplace(c.expected, "<data>", folder), text);
        EXPECT_EQ(std::string(c.expected).empty(), valid);
        library.FreeAllObjects();
    }
}
