#include "generator/project/zFWGeneratorSettings.h"

#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "generator/project/generatorSchema.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace fw;
using fwtest::GeneratorSchema;

namespace {

// A named generator of the fill type with rules, data types and length bounds.
std::unique_ptr<TFWNamedGenerator> Named(const std::string& name, TFillType fillType,
                                         const std::string& rules, const std::string& dataTypes = "",
                                         int minLength = 0, int maxLength = 0) {
    auto g = std::make_unique<TFWNamedGenerator>(nullptr);
    g->SetName(name);
    g->FillType = fillType;
    g->FieldMatches.SetText(rules);
    g->DataTypes.SetText(dataTypes);
    g->DTMinLength = minLength;
    g->DTMaxLength = maxLength;
    return g;
}

// The owner of a library of named generators.
struct Library {
    ~Library() { list.FreeAllObjects(); }
    TFWNamedGenerator* Add(std::unique_ptr<TFWNamedGenerator> g) {
        list.Add(g.get());
        return g.release();
    }
    TVORNamedObjectsList list;
};

} // namespace

TEST(NamedGenerator, MatchScoreOverFieldNamesAndRules) {
    struct Case {
        const char* Rules;
        const char* Table;
        const char* Column;
        int Score;
    };
    const Case cases[] = {
        {"FNAME(80)\r\n^FIRST(60)", "PEOPLE", "FIRSTNAME", 60},
        {"FNAME(80)\r\n^FIRST(60)", "PEOPLE", "FNAME", 80},
        {"FNAME(80)\r\n^FIRST(60)", "PEOPLE", "fname", 80},
        {"FNAME(80)\r\n^FIRST(60)", "PEOPLE", "MYFNAME", 0},
        {"^FIRST(60)\r\n*NAME(70)", "PEOPLE", "FIRSTNAME", 70},
        {"CUSTOMERS.*NAME(50)", "CUSTOMERS", "NAME", 50},
        {"CUSTOMERS.*NAME(50)", "customers", "LASTNAME", 50},
        {"CUSTOMERS.*NAME(50)", "ORDERS", "NAME", 0},
        {"$_ID(40)", "T", "ORDER_ID", 40},
        {"$_ID(40)", "T", "ID", 0},
        {"=CITY(70)", "T", "city", 70},
        {"=CITY(70)", "T", "CITYNAME", 0},
        {"*MAIL(30)", "T", "E_MAIL_ADDRESS", 30},
        {" ^ZIP ( 90 )", "T", "ZIPCODE", 90},
        {"CITY", "T", "CITY", 0},
        {"CITY(0)", "T", "CITY", 0},
        {"CITY(-5)", "T", "CITY", 0},
        {"CITY(abc)", "T", "CITY", 0},
        {"(30)", "T", "CITY", 0},
        {"CITY(20", "T", "CITY", 0},
        {"", "T", "CITY", 0},
    };
    for (const Case& c : cases) {
        GeneratorSchema s;
        TVORAttribute* column = GeneratorSchema::Column(s.Table(c.Table), c.Column, "VARCHAR", "40");
        const auto g = Named("G", fillRandomText, c.Rules);
        EXPECT_EQ(g->MatchScore(column), c.Score) << c.Rules << " on " << c.Table << "." << c.Column;
    }
}

TEST(NamedGenerator, ApplicabilityByFillTypeLengthAndDataType) {
    struct Case {
        const char* Type;
        const char* Length;
        TFillType FillType;
        const char* DataTypes;
        int Min, Max;
        bool Applies;
    };
    const Case cases[] = {
        {"VARCHAR", "50", fillRandomText, "", 0, 20, false},
        {"VARCHAR", "10", fillRandomText, "", 0, 20, true},
        {"VARCHAR", "0", fillRandomText, "", 0, 20, true},
        {"VARCHAR", "3", fillRandomText, "", 5, 0, false},
        {"VARCHAR", "5", fillRandomText, "", 5, 5, true},
        {"VARCHAR", "abc", fillRandomText, "", 5, 0, true},
        {"INTEGER", "0", fillRandomInteger, "", 0, 20, false},
        {"INTEGER", "0", fillRandomInteger, "", 0, 0, true},
        {"FLOAT", "0", fillRandomNumber, "", 0, 20, true},
        {"VARCHAR", "40", fillRandomDate, "", 0, 0, false},
        {"DATE", "0", fillRandomDate, "", 0, 0, true},
        {"VARCHAR", "40", fillRandomText, "  \r\n\r\n", 0, 0, true},
        {"VARCHAR", "40", fillRandomText, "char", 0, 0, true},
        {"CHAR", "2", fillRandomText, " CHAR ", 0, 0, true},
        {"VARCHAR", "40", fillRandomText, "TEXT\r\nMEMO", 0, 0, false},
        {"VARCHAR", "40", fillValueFromList, "DATE\r\nVARCHAR", 0, 0, true},
        {"DECIMAL", "8", fillRandomInteger, "DECIMAL", 0, 0, true},
        {"DECIMAL", "8", fillRandomInteger, "8", 0, 0, false},
    };
    for (const Case& c : cases) {
        GeneratorSchema s;
        TVORAttribute* column = GeneratorSchema::Column(s.Table("T"), "C", c.Type, c.Length, 2);
        const auto g = Named("G", c.FillType, "^C(10)", c.DataTypes, c.Min, c.Max);
        EXPECT_EQ(g->IsApplicable(column), c.Applies)
            << c.Type << "(" << c.Length << ") " << FillTypeNames[c.FillType] << " [" << c.DataTypes << "] "
            << c.Min << ".." << c.Max;
        EXPECT_EQ(g->MatchScore(column), c.Applies ? 10 : 0);
    }
}

TEST(NamedGenerator, BestMatchLinksTheColumnGenerator) {
    GeneratorSchema s;
    TVOREntity* people = s.Table("PEOPLE");
    TVORAttribute* id = GeneratorSchema::Column(people, "ID", "INTEGER");
    TVORAttribute* first = GeneratorSchema::Column(people, "FIRST_NAME", "VARCHAR", "30");
    TVORAttribute* city = GeneratorSchema::Column(people, "CITY", "VARCHAR", "30");
    TVORAttribute* note = GeneratorSchema::Column(people, "NOTE", "VARCHAR", "30");
    TVOREntity* orders = s.Table("ORDERS");
    TVORAttribute* customer = GeneratorSchema::Column(orders, "CUSTOMER_NAME", "VARCHAR", "30");
    s.ForeignKey(first, customer);

    Library library;
    TFWNamedGenerator* names =
        library.Add(Named("First names", fillValueFromFile, "^FIRST(70)\r\n*NAME(40)"));
    names->Category = "Names";
    names->ExternalFile = "firstnames.txt";
    TFWNamedGenerator* towns = library.Add(Named("Towns", fillValueFromFile, "=CITY(70)"));
    TFWNamedGenerator* cities = library.Add(Named("Cities", fillValueFromFile, "*CITY(70)"));
    library.Add(Named("Numbers", fillRandomInteger, "*(99)\r\n^(99)"));
    (void)cities;

    TVORNamedObjectsList applicable;
    CollectApplicableNamedGenerators(city, library.list, applicable);
    ASSERT_EQ(applicable.Count(), 3);
    EXPECT_EQ(applicable[0], names);
    EXPECT_EQ(applicable[1], towns);
    CollectApplicableNamedGenerators(id, library.list, applicable);
    EXPECT_EQ(applicable.Count(), 7); // appended to what the list held

    std::vector<std::unique_ptr<TFWAttributeGenerator>> generators;
    for (TVORAttribute* column : {id, first, city, note, customer}) {
        generators.push_back(std::make_unique<TFWAttributeGenerator>(nullptr));
        generators.back()->Column = column;
        generators.back()->QualifiedEntityName = column->GetTable()->GetName();
        column->Data = generators.back().get();
    }

    EXPECT_TRUE(AssignBestNamedGenerator(first, library.list));
    auto* g = static_cast<TFWAttributeGenerator*>(first->Data);
    EXPECT_EQ(g->NamedGeneratorName, "First names");
    EXPECT_EQ(g->NamedGeneratorCategory, "Names");
    EXPECT_EQ(g->FillType, fillValueFromFile);
    EXPECT_EQ(g->ExternalFile, "firstnames.txt");
    EXPECT_EQ(g->QualifiedEntityName, "PEOPLE");
    EXPECT_EQ(g->GetPropertyValue("FillMethodEx"), "Names - First names");

    // Two generators score 70 for CITY: the first in the list wins.
    EXPECT_TRUE(AssignBestNamedGenerator(city, library.list));
    EXPECT_EQ(static_cast<TFWAttributeGenerator*>(city->Data)->NamedGeneratorName, "Towns");
    // An empty pattern after a marker matches every name: an integer column takes "Numbers".
    EXPECT_TRUE(AssignBestNamedGenerator(id, library.list));
    EXPECT_EQ(static_cast<TFWAttributeGenerator*>(id->Data)->NamedGeneratorName, "Numbers");
    // No rule matches NOTE.
    EXPECT_FALSE(AssignBestNamedGenerator(note, library.list));
    EXPECT_EQ(static_cast<TFWAttributeGenerator*>(note->Data)->NamedGeneratorName, "");
    // Foreign-key columns keep their parent's values.
    EXPECT_FALSE(AssignBestNamedGenerator(customer, library.list));
    EXPECT_EQ(static_cast<TFWAttributeGenerator*>(customer->Data)->NamedGeneratorName, "");
    // A column without a generator is left alone.
    note->Data = nullptr;
    EXPECT_FALSE(AssignBestNamedGenerator(note, library.list));
}

TEST(NamedGenerator, PropertiesAndCopy) {
    TFWNamedGenerator g(nullptr);
    g.SetPropertyValue("FieldMatches", "^FIRST(60)\r\nFNAME(80)");
    g.SetPropertyValue("DataTypes", "CHAR\nTEXT");
    g.SetPropertyValue("Category", "Names");
    g.SetPropertyValue("GeneratorDesc", "Given names");
    g.SetPropertyValue("Country", "International");
    g.SetPropertyValue("DTMinLength", "3");
    g.SetPropertyValue("DTMaxLength", "twelve");
    EXPECT_EQ(g.FieldMatches.Count(), 2);
    EXPECT_EQ(g.GetPropertyValue("FieldMatches"), "^FIRST(60)\r\nFNAME(80)");
    EXPECT_EQ(g.GetPropertyValue("DataTypes"), "CHAR\r\nTEXT");
    EXPECT_EQ(g.GetPropertyValue("Category"), "Names");
    EXPECT_EQ(g.GetPropertyValue("DTMinLength"), "3");
    EXPECT_EQ(g.DTMaxLength, 0);
    g.FillType = fillValueFromList;
    EXPECT_EQ(g.GetPropertyAccess("PickListItems"), paEditable);
    EXPECT_EQ(g.GetPropertyAccess("IntRangeTo"), paHidden);

    TFWNamedGenerator copy(nullptr);
    copy.AssignFrom(&g);
    EXPECT_EQ(copy.SaveContent(), g.SaveContent());
    g.FieldMatches.Clear();
    EXPECT_EQ(copy.FieldMatches.Count(), 2);
}

TEST(NamedGenerator, GenFileRoundTrip) {
    const std::string folder = fwtest::MakeTempDir("gen");
    TFWNamedGenerator g(nullptr);
    g.SetName("Cities");
    g.ID = 4;
    g.FillType = fillValueFromFile;
    g.ExternalFile = "cities.txt";
    g.ExternalFileField = "Field 1";
    g.ListSelectMode = "Random";
    g.Category = "Places & <towns>";
    g.GeneratorDesc = "City names";
    g.Country = "International";
    g.DTMinLength = 4;
    g.DTMaxLength = 0;
    g.DataTypes.SetText("CHAR\r\nTEXT");
    g.FieldMatches.SetText("*CITY(70)\r\nTOWN(60)\r\nADDR.<X>(5)");

    const std::string path = g.SaveToFolder(folder);
    EXPECT_EQ(path, folder + "Cities.gen");
    const std::string text = fwtest::ReadFile(path);
    EXPECT_EQ(text.substr(0, 32), "\r\n<NAMEDGENERATOR>\r\n<NAME>Cities");
    EXPECT_EQ(text.substr(text.size() - 21), "\r\n</NAMEDGENERATOR>\r\n");
    EXPECT_NE(
        text.find(
            "<CATEGORY>Places &amp; &lt;towns&gt;</CATEGORY>\r\n<GENERATORDESC>City names</GENERATORDESC>"
            "\r\n<COUNTRY>International</COUNTRY>\r\n<DTMINLENGTH>4</DTMINLENGTH>\r\n<DTMAXLENGTH>0"
            "</DTMAXLENGTH>\r\n<DATATYPES>CHAR\r\nTEXT\r\n\r\n</DATATYPES>\r\n<FIELDMATCHES>*CITY(70)"
            "\r\nTOWN(60)\r\nADDR.&lt;X&gt;(5)\r\n\r\n</FIELDMATCHES>\r\n</NAMEDGENERATOR>"),
        std::string::npos)
        << text;
    EXPECT_LT(text.find("<LISTSELECTMODE>"), text.find("<CATEGORY>"));

    const auto loaded = LoadNamedGeneratorFile(path);
    EXPECT_EQ(loaded->SaveContent(), g.SaveContent());
    EXPECT_EQ(loaded->FieldMatches[2], "ADDR.<X>(5)");

    // Reading the whole file text as the generator's content gives the same generator.
    TFWNamedGenerator fromText(nullptr);
    fromText.LoadContent(text);
    EXPECT_EQ(fromText.SaveContent(), g.SaveContent());

    // Empty lists stay empty.
    TFWNamedGenerator bare(nullptr);
    bare.SetName("Bare");
    const auto bareBack = LoadNamedGeneratorFile(bare.SaveToFolder(folder));
    EXPECT_EQ(bareBack->DataTypes.Count(), 0);
    EXPECT_EQ(bareBack->FieldMatches.Count(), 0);
}

TEST(NamedGenerator, LinesHoldingTagsCannotCutTheFileShort) {
    for (const std::string line : {"</FIELDMATCHES>", "<DATATYPES>", "</NAMEDGENERATOR>(9)", "<CATEGORY>x</CATEGORY>",
                                   "R&D(40)", "&amp;(3)", "\"Q\"(2)"}) {
        TFWNamedGenerator g(nullptr);
        g.SetName("Lines");
        g.Category = "Kept";
        g.DataTypes.SetText("CHAR\r\n" + line);
        g.FieldMatches.SetText(line + "\r\nNAME(50)");
        std::string text = g.GetFileText();
        for (int round = 0; round < 2; ++round) {
            TFWNamedGenerator loaded(nullptr);
            loaded.LoadContent(text);
            EXPECT_EQ(loaded.DataTypes.Items(), (std::vector<std::string>{"CHAR", line})) << line;
            EXPECT_EQ(loaded.FieldMatches.Items(), (std::vector<std::string>{line, "NAME(50)"})) << line;
            EXPECT_EQ(loaded.Category, "Kept") << line;
            loaded.Name = "Lines";
            EXPECT_EQ(loaded.GetFileText(), text) << line;
            text = loaded.GetFileText();
        }
    }
    // Empty lines at the ends of a list are the line breaks around it, which the element drops.
    TFWNamedGenerator ends(nullptr);
    ends.LoadContent("<FIELDMATCHES>\r\r\nA(1)\r\n\rB(2)\r\r\n\r</FIELDMATCHES>");
    EXPECT_EQ(ends.FieldMatches.Items(), (std::vector<std::string>{"A(1)", "", "B(2)"}));
    TFWNamedGenerator endsAgain(nullptr);
    endsAgain.LoadContent(ends.GetFileText());
    EXPECT_EQ(endsAgain.FieldMatches.Items(), ends.FieldMatches.Items());

    // Lines that older files wrote unescaped read as they were.
    TFWNamedGenerator old(nullptr);
    old.LoadContent("<DATATYPES>CHAR\r\n</DATATYPES><FIELDMATCHES>ADDR.<X>(5)\r\nR&D(4)\r\n</FIELDMATCHES>");
    EXPECT_EQ(old.FieldMatches.Items(), (std::vector<std::string>{"ADDR.<X>(5)", "R&D(4)"}));
}

TEST(NamedGenerator, FileNameGivesTheName) {
    const std::string folder = fwtest::MakeTempDir("gen");
    TFWNamedGenerator towns(nullptr);
    towns.SetName("Towns");
    towns.FillType = fillRandomText;
    fwtest::WriteFile(folder + "Cities.gen", towns.GetFileText());
    const auto loaded = LoadNamedGeneratorFile(folder + "Cities.gen");
    EXPECT_EQ(loaded->GetName(), "Cities");
    EXPECT_EQ(loaded->FillType, fillRandomText);

    fwtest::WriteFile(
        folder + "Lengths.gen",
        "\r\n<NAMEDGENERATOR>\r\n<DTMINLENGTH>x</DTMINLENGTH>\r\n<DTMAXLENGTH>7</DTMAXLENGTH>\r\n"
        "</NAMEDGENERATOR>\r\n");
    const auto lengths = LoadNamedGeneratorFile(folder + "Lengths.gen");
    EXPECT_EQ(lengths->DTMinLength, 0);
    EXPECT_EQ(lengths->DTMaxLength, 7);
    EXPECT_EQ(lengths->IntRangeTo, 100);

    fwtest::WriteFile(folder + "Broken.gen",
                      "<NAMEDGENERATOR><INTRANGETO>many</INTRANGETO></NAMEDGENERATOR>");
    EXPECT_EQ(fwtest::ErrorOf([&] { LoadNamedGeneratorFile(folder + "Broken.gen"); }),
              "'many' is not a valid integer value");
    EXPECT_NE(fwtest::ErrorOf([&] { LoadNamedGeneratorFile(folder + "Missing.gen"); }), "(no error)");
}

// A ".gen" file that is not well-formed is refused with a message naming it and the line, and the
// library loads without it; the lines of data types and field matches that older files wrote
// unescaped, tags included, still load.
TEST(NamedGenerator, DamagedFileIsRefusedAndLeftOutOfTheLibrary) {
    const std::string folder = fwtest::MakeTempDir("gen");
    TFWNamedGenerator cities(nullptr);
    cities.SetName("Cities");
    cities.Formula = "1";
    cities.SaveToFolder(folder);
    const std::string text = cities.GetFileText();
    auto lineOf = [&](const std::string& part) {
        return std::to_string(1 + std::count(text.begin(), text.begin() + text.find(part), '\n'));
    };
    const struct {
        const char* file;
        std::string text;
        std::string fault;
    } damaged[] = {
        {"Cdata.gen", StringReplace(text, "<FORMULA>1</FORMULA>", "<FORMULA><![CDATA[1"),
         "the CDATA section begun on line " + lineOf("<FORMULA>") + " is never closed"},
        {"Misspelt.gen", StringReplace(text, "</FORMULA>", "</FORMLA>"),
         "the end tag \"</FORMLA>\" on line " + lineOf("<FORMULA>") + " does not close the element \"FORMULA\" "
         "begun on line " + lineOf("<FORMULA>")},
        {"Cut.gen", text.substr(0, text.find("<CATEGORY>")),
         "the element \"NAMEDGENERATOR\" begun on line 2 is never closed"},
        {"Empty.gen", "", "it holds no element"},
    };
    for (const auto& d : damaged) {
        fwtest::WriteFile(folder + d.file, d.text);
        EXPECT_EQ(fwtest::ErrorOf([&] { LoadNamedGeneratorFile(folder + d.file); }),
                  "The named generator file \"" + folder + d.file + "\" is damaged: " + d.fault + ".");
    }
    fwtest::WriteFile(folder + "Older.gen", "\r\n<NAMEDGENERATOR>\r\n<FIELDMATCHES>\r\nADDR.<X>(5)\r\nR&D(4)\r\n"
                                            "</FIELDMATCHES>\r\n<DATATYPES><CHAR>\r\n</DATATYPES>\r\n</NAMEDGENERATOR>\r\n");
    EXPECT_EQ(LoadNamedGeneratorFile(folder + "Older.gen")->FieldMatches.Items(),
              (std::vector<std::string>{"ADDR.<X>(5)", "R&D(4)"}));

    const std::string savedDataDirectory = DataDirectory;
    DataDirectory = folder;
    TVORNamedObjectsList library;
    LoadNamedGenerators(library);
    DataDirectory = savedDataDirectory;
    std::string names;
    for (TVORNamedObject* g : library)
        names += g->GetName() + "|";
    library.FreeAllObjects();
    EXPECT_EQ(names, "Cities|Older|");
}

// A ".gen" file that another tool wrote (in UTF-8 with or without a byte-order mark, with
// character references or CDATA sections) reads as the generator it holds.
TEST(NamedGenerator, FileThatAnotherToolWroteLoads) {
    const std::string folder = fwtest::MakeTempDir("gen");
    const std::string body = "\r\n<NAMEDGENERATOR>\r\n<CATEGORY>%C</CATEGORY>\r\n<FIELDMATCHES>\r\n%F\r\n"
                             "</FIELDMATCHES>\r\n</NAMEDGENERATOR>\r\n";
    const auto file = [&](const std::string& category, const std::string& matches) {
        return StringReplace(StringReplace(body, "%C", category), "%F", matches);
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + file("Z\xC3\xBCrich", "Z\xC3\x9CRICH")},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + file("Z\xC3\xBCrich", "Z\xC3\x9CRICH")},
        {"references", file("Z&#252;rich", "Z&#xDC;RICH")},
        {"CDATA sections", file("<![CDATA[Z\xFCrich]]>", "<![CDATA[Z\xDCRICH]]>")},
    };
    for (const auto& c : cases) {
        fwtest::WriteFile(folder + "Cities.gen", c.bytes);
        std::unique_ptr<TFWNamedGenerator> loaded;
        EXPECT_EQ(fwtest::ErrorOf([&] { loaded = LoadNamedGeneratorFile(folder + "Cities.gen"); }), "(no error)")
            << c.what;
        if (!loaded) continue;
        EXPECT_EQ(loaded->Category, "Z\xFCrich") << c.what;
        EXPECT_EQ(loaded->FieldMatches.Items(), std::vector<std::string>{"Z\xDCRICH"}) << c.what;
    }
}

// A generator's name never leads its file out of the data directory.
TEST(NamedGenerator, NameIsMadeSafeForItsFile) {
    const std::string root = fwtest::MakeTempDir("gen");
    const std::string folder = root + "data/";
    ASSERT_TRUE(ForceDirectories(folder));
    EXPECT_EQ(NamedGeneratorFileName(folder, "../Evil"), folder + "___Evil.gen");
    EXPECT_EQ(NamedGeneratorFileName(folder, "a/b\\c"), folder + "a_b_c.gen");
    EXPECT_EQ(NamedGeneratorFileName(root + "data", "Cities"), folder + "Cities.gen");

    TFWNamedGenerator evil(nullptr);
    evil.SetName("../Evil");
    EXPECT_EQ(evil.SaveToFolder(folder), folder + "___Evil.gen");
    EXPECT_FALSE(FileExists(root + "Evil.gen"));
    EXPECT_TRUE(FileExists(folder + "___Evil.gen"));
}

// A ".gen" file is replaced as a whole: a link in the data directory is replaced, never written
// through to the file it points at.
TEST(NamedGenerator, GenFileIsReplacedNotWrittenThrough) {
    const std::string root = fwtest::MakeTempDir("gen");
    const std::string folder = root + "data/";
    ASSERT_TRUE(ForceDirectories(folder));
    fwtest::WriteFile(root + "elsewhere.txt", "keep me");
    ASSERT_EQ(symlink((root + "elsewhere.txt").c_str(), (folder + "Cities.gen").c_str()), 0);
    TFWNamedGenerator g(nullptr);
    g.SetName("Cities");
    g.SaveToFolder(folder);
    EXPECT_EQ(fwtest::ReadFile(root + "elsewhere.txt"), "keep me");
    EXPECT_EQ(fwtest::ReadFile(folder + "Cities.gen"), g.GetFileText());
}

TEST(NamedGenerator, SavingTheLibraryKeepsOneFilePerGenerator) {
    const std::string folder = fwtest::MakeTempDir("gen");
    for (const char* name : {"Old.gen", "cities.gen", "Towns.gen", "notes.txt"})
        fwtest::WriteFile(folder + name, "old");
    ASSERT_TRUE(ForceDirectories(folder + "sub.gen"));
    Library library;
    library.Add(Named("Cities", fillRandomText, "*CITY(70)"));
    library.Add(Named("Towns", fillRandomText, "*TOWN(70)"));
    library.Add(Named("a/b", fillRandomText, ""));
    SaveNamedGeneratorFiles(folder, library.list);
    std::vector<std::string> names;
    for (const DirEntry& entry : ListDirectory(folder))
        names.push_back(entry.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Cities.gen", "Towns.gen", "a_b.gen", "notes.txt", "sub.gen"}));
    EXPECT_EQ(LoadNamedGeneratorFile(folder + "Towns.gen")->FieldMatches[0], "*TOWN(70)");
}

// A file that cannot be written (its name is longer than the file system allows) after others that
// can: the library on disk must stay whole, old contents and old files alike.
TEST(NamedGenerator, SavingTheLibraryThatFailsHalfWayChangesNoFile) {
    const std::string folder = fwtest::MakeTempDir("gen");
    fwtest::WriteFile(folder + "Cities.gen", "old cities");
    fwtest::WriteFile(folder + "Towns.gen", "old towns");
    Library library;
    library.Add(Named("Cities", fillRandomText, "*CITY(70)"));
    library.Add(Named("Villages", fillRandomText, "*VILLAGE(70)")); // Towns renamed
    library.Add(Named(std::string(300, 'L'), fillRandomText, ""));
    EXPECT_NE(fwtest::ErrorOf([&] { SaveNamedGeneratorFiles(folder, library.list); }), "(no error)");
    std::vector<std::string> names;
    for (const DirEntry& entry : ListDirectory(folder))
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cities.gen", "Towns.gen"}));
    EXPECT_EQ(fwtest::ReadFile(folder + "Cities.gen"), "old cities");
}

// An empty data directory (a stored empty value) names no folder: nothing is written to the root
// folder, and no ".gen" file is deleted there.
TEST(NamedGenerator, SavingTheLibraryWithoutADataDirectoryIsRefused) {
    Library library;
    library.Add(Named("Towns", fillRandomText, "*TOWN(70)"));
    EXPECT_EQ(fwtest::ErrorOf([&] { SaveNamedGeneratorFiles("", library.list); }), "No data directory is set.");
    EXPECT_FALSE(FileExists("/Towns.gen"));
}
