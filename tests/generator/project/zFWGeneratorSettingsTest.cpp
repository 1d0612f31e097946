/*
 * Checks how generator settings are set by name, saved to XML elements, loaded back, copied and
 * shown or hidden as properties. Most tests build a settings object, pass it through SaveContent,
 * LoadContent, SetPropertyValue or AssignFrom, and compare fields, text or access values with
 * literals. The fill type steers much of this, so one table indexed by it supplies the parameters
 * for the full round trip. Later tests link a generator to a schema column, because some
 * properties and access rules depend on that column. Three sets of starting values are kept apart:
 * a bare object, an empty load and a new column's generator.
 */
#include "generator/project/zFWGeneratorSettings.h"

#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/text/zMiscUtils.h"
#include "core/text/zXMLUtils.h"
#include "generator/project/generatorSchema.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;
using fwtest::GeneratorSchema;

namespace {

using Properties = std::vector<std::pair<std::string, std::string>>;

// Each fill type with the parameters it uses, set to values that differ from every default.
struct FillTypeParameters {
    TFillType FillType;
    Properties Parameters;
};

// Builds the table once, on the first call, and returns the same one afterwards. A position in the
// table is the numeric value of the fill type. An entry that gets no parameters below keeps an
// empty list, and the round trip test then expects its parameter properties to be hidden.
const std::vector<FillTypeParameters>& ParametersOfEveryFillType() {
    static const std::vector<FillTypeParameters> table = [] {
        // Two parameter sets are shared: the range serves entries 3 and 20, the sequence entries
        // 26 and 27.
        const Properties floatRange = {{"FloatRangeFrom", "-2.5"}, {"FloatRangeTo", "1234.75"}};
        const Properties floatSequence = {{"FloatSeed", "0.25"}, {"FloatIncrementBy", "1.5"}};
        std::vector<FillTypeParameters> t(FillTypeCount);
        // Every entry gets its fill type from its index, so the assignments below may skip
        // positions without leaving an entry unidentified. Renumbering the enum would attach
        // parameters to the wrong types.
        for (int i = 0; i < FillTypeCount; ++i)
            t[i].FillType = static_cast<TFillType>(i);
        t[1].Parameters = {{"DateRangeFrom", "2001-02-03"}, {"DateRangeTo", "2009-10-11"}};
        // The angle brackets, ampersand and quotes make this value depend on escaping when saved
        // and unescaping when loaded.
        t[2].Parameters = {{"Expression", "[A-Z]{3}<x> & \"q\""}};
        t[3].Parameters = floatRange;
        t[4].Parameters = {{"IntRangeFrom", "-7"}, {"IntRangeTo", "99"}};
        // The line break between the two items has to survive the round trip as well as the markup
        // characters.
        t[5].Parameters = {{"PickListItems", "red\r\ngreen & <blue>"}, {"ListSelectMode", "Sequential"}};
        t[8].Parameters = {{"ParentColumn", "SALES.CUSTOMERS.ID"}, {"ListSelectMode", "Sequential"}};
        // These names are in lower case on purpose of the lookup: properties are found without
        // regard to case, and the test upper-cases names before comparing them with the list
        // below.
        t[9].Parameters = {{"intseed", "10"}, {"intincrementby", "5"}};
        t[10].Parameters = {
            {"DBTable", "SALES.CUSTOMERS"}, {"DBTableColumn", "NAME"}, {"ListSelectMode", "Sequential"}};
        t[20].Parameters = floatRange;
        t[21].Parameters = {
            {"DBView", "V_NAMES"}, {"DBViewColumn", "NAME"}, {"ListSelectMode", "Sequential"}};
        t[22].Parameters = {{"DBQuery", "SELECT NAME FROM T WHERE A < 3"},
                            {"DBQueryColumn", "NAME"},
                            {"ListSelectMode", "Sequential"}};
        t[23].Parameters = {{"FWRandomFile", "/srv/blobs/"}};
        // The interval type is set by its display text, while the saved element holds a number, so
        // this entry also covers the conversion in both directions.
        t[24].Parameters = {{"DateTimeSequenceSeed", "2001-01-01 10:00:00"},
                            {"DateTimeSequenceInterval", "15"},
                            {"DateTimeSequenceIntervalType", "Minute(s)"}};
        t[25].Parameters = {{"Formula", "[A] * 2"}};
        t[26].Parameters = floatSequence;
        t[27].Parameters = floatSequence;
        t[28].Parameters = {{"ExternalFile", "names.csv"},
                            {"ExternalFileField", "Field 2"},
                            {"ListSelectMode", "Sequential"}};
        return t;
    }();
    return table;
}

// Every parameter property that some fill type shows.
const std::vector<std::string> kParameterProperties = {"IntRangeFrom",
                                                       "IntRangeTo",
                                                       "FloatRangeFrom",
                                                       "FloatRangeTo",
                                                       "FloatSeed",
                                                       "FloatIncrementBy",
                                                       "DateRangeFrom",
                                                       "DateRangeTo",
                                                       "DateTimeSequenceSeed",
                                                       "DateTimeSequenceIntervalType",
                                                       "DateTimeSequenceInterval",
                                                       "Expression",
                                                       "Formula",
                                                       "PickList",
                                                       "PickListItems",
                                                       "FWRandomFile",
                                                       "ExternalFile",
                                                       "ExternalFileField",
                                                       "DBTable",
                                                       "DBTableColumn",
                                                       "DBView",
                                                       "DBViewColumn",
                                                       "DBQuery",
                                                       "DBQueryColumn",
                                                       "IntSeed",
                                                       "IntIncrementBy",
                                                       "ParentColumn",
                                                       "ListSelectMode"};

// Builds text in the layout SaveContent uses, with a line break before each element and none at
// the end. Values are inserted as given, so a caller must escape them itself: a stored "a<b" has
// to be passed as "a&lt;b". An empty value still gives an opening and a closing tag.
std::string Elements(const std::vector<std::pair<const char*, const char*>>& elements) {
    std::string text;
    for (const auto& [tag, value] : elements)
        text += std::string("\r\n<") + tag + ">" + value + "</" + tag + ">";
    return text;
}

} // namespace

// Each fill type's parameters travel through the element and are shown; every other parameter is
// hidden for it.
TEST(GeneratorSettings, EveryFillTypeRoundTripsThroughItsElement) {
    for (const FillTypeParameters& f : ParametersOfEveryFillType()) {
        // Adds the fill type's name to failure messages, since the same checks run for every table
        // entry.
        SCOPED_TRACE(FillTypeNames[f.FillType]);
        TFWAttributeGenerator original(nullptr);
        original.SetName("gen");
        original.ID = 12;
        // The type is selected by its display name, which also checks the name table against the
        // enum. A mismatch ends the whole test here, as the parameter checks would otherwise
        // describe another type.
        original.SetPropertyValue("FillType", FillTypeNames[f.FillType]);
        ASSERT_EQ(original.FillType, f.FillType);
        for (const auto& [name, value] : f.Parameters)
            original.SetPropertyValue(name, value);
        // These values differ from the load defaults of 50, 1 and 1, so an element that was not
        // saved or not read would show up as a difference.
        original.NullFillFactor = 30;
        original.UseSameValueFrom = 2;
        original.UseSameValueTo = 4;
        original.UniqueValuesOnly = true;
        original.SingleUnique = true;
        original.SingleUniqueConstraint = "UQ_A";
        original.QualifiedEntityName = "SALES.ORDERS";
        original.AttributeName = "CODE";
        original.NamedGeneratorName = "Codes";

        const std::string element = original.SaveElement("ATTRIBUTEGENERATOR");
        TFWAttributeGenerator loaded(nullptr);
        // LoadContent expects the inner elements rather than the enclosing tag, so the content of
        // ATTRIBUTEGENERATOR is taken out first.
        loaded.LoadContent(ReadOwnElementRaw("ATTRIBUTEGENERATOR", element, ""));
        // Equal content alone is not enough: a property missing from the saved text would be
        // missing on both sides. The field checks that follow catch that case.
        EXPECT_EQ(loaded.SaveContent(), original.SaveContent());
        EXPECT_EQ(loaded.FillType, f.FillType);
        EXPECT_EQ(loaded.GetName(), "gen");
        for (const auto& [name, value] : f.Parameters)
            EXPECT_EQ(loaded.GetPropertyValue(name), value) << name;
        EXPECT_EQ(loaded.NullFillFactor, 30);
        EXPECT_EQ(loaded.UseSameValueTo, 4);
        EXPECT_TRUE(loaded.UniqueValuesOnly);
        EXPECT_TRUE(loaded.SingleUnique);
        EXPECT_EQ(loaded.SingleUniqueConstraint, "UQ_A");
        EXPECT_EQ(loaded.QualifiedEntityName, "SALES.ORDERS");
        EXPECT_EQ(loaded.AttributeName, "CODE");
        EXPECT_EQ(loaded.NamedGeneratorName, "Codes");

        // A fresh object with nothing but the fill type set shows that access follows from the
        // type and not from parameter values.
        TFWGeneratorSettings access(nullptr);
        access.FillType = f.FillType;
        // Names are kept in upper case because the table and the property list spell some of them
        // differently, for example "intseed" and "IntSeed".
        std::set<std::string> shown;
        for (const auto& p : f.Parameters)
            shown.insert(UpperCase(p.first));
        // PickList has no value of its own in the table, but it must be editable wherever
        // PickListItems is.
        if (shown.count("PICKLISTITEMS")) shown.insert("PICKLIST");
        // Walks the complete list rather than just the type's own parameters, so a property shown
        // for the wrong type fails too.
        for (const std::string& name : kParameterProperties)
            EXPECT_EQ(access.GetPropertyAccess(name), shown.count(UpperCase(name)) ? paEditable : paHidden)
                << name;
        EXPECT_EQ(access.GetPropertyAccess("FillType"), paEditable);
        EXPECT_EQ(access.UsesValueSource(), InFillTypes(ValueSourceFillTypes, f.FillType));
    }
}

// Pins the saved format as one exact string, including element order, line breaks and empty
// elements.
TEST(GeneratorSettings, ElementsInTheirOrder) {
    TFWGeneratorSettings g(nullptr);
    g.SetName("G");
    g.ID = 3;
    g.FillType = fillRandomNumber;
    // The upper bound is assigned before the lower one here, but the saved order is fixed by
    // SaveContent and not by assignment. 214748 must come out without a decimal part, and 0.5 with
    // a point.
    g.FloatRangeTo = 214748;
    g.FloatRangeFrom = 0.5;
    g.PickListItems = "a<b";
    // The interval unit is written as its enum number, so iuWeeks appears as "2" below. Reordering
    // that enum would change the meaning of saved data.
    g.DateTimeSequenceIntervalType = iuWeeks;
    // Values that were not set are written as zero or as empty elements instead of being left out.
    // LISTSELECTMODE therefore stays empty here, although reading the property by name would give
    // "Random".
    EXPECT_EQ(g.SaveContent(), Elements({{"NAME", "G"},
                                         {"ID", "3"},
                                         {"POSNR", "0"},
                                         {"FILLTYPE", "Random number"},
                                         {"DPEXPRESSION", ""},
                                         {"FORMULA", ""},
                                         {"PICKLISTITEMS", "a&lt;b"},
                                         {"FWRANDOMFILE", ""},
                                         {"EXTERNALFILE", ""},
                                         {"EXTERNALFILEFIELD", ""},
                                         {"DBTABLE", ""},
                                         {"DBTABLECOLUMN", ""},
                                         {"DBVIEW", ""},
                                         {"DBVIEWCOLUMN", ""},
                                         {"DBQUERY", ""},
                                         {"DBQUERYCOLUMN", ""},
                                         {"INTRANGETO", "0"},
                                         {"INTRANGEFROM", "0"},
                                         {"FLOATRANGETO", "214748"},
                                         {"FLOATRANGEFROM", "0.5"},
                                         {"FLOATSEED", "0"},
                                         {"FLOATINCREMENTBY", "0"},
                                         {"DATERANGETO", ""},
                                         {"DATERANGEFROM", ""},
                                         {"INTSEED", "0"},
                                         {"INTINCREMENTBY", "0"},
                                         {"PARENTCOLUMN", ""},
                                         {"DATETIMESEQUENCESEED", ""},
                                         {"DATETIMESEQUENCEINTERVALTYPE", "2"},
                                         {"DATETIMESEQUENCEINTERVAL", "0"},
                                         {"LISTSELECTMODE", ""}}));

    // A column generator appends its own elements after the common settings. Only this tail is
    // compared, and its flags are written as 1 and 0.
    TFWAttributeGenerator a(nullptr);
    a.NullFillFactor = 10;
    a.SingleUnique = true;
    const std::string text = a.SaveContent();
    const std::string tail = Elements({{"NULLFILLFACTOR", "10"},
                                       {"SINGLEUNIQUE", "1"},
                                       {"SINGLEUNIQUECONSTRAINT", ""},
                                       {"USESAMEVALUEFROM", "0"},
                                       {"USESAMEVALUETO", "0"},
                                       {"QUALIFIEDENTITYNAME", ""},
                                       {"ATTRIBUTENAME", ""},
                                       {"NAMEDGENERATORNAME", ""},
                                       {"UNIQUEVALUESONLY", "0"}});
    // Without this guard the unsigned subtraction below could wrap around on a short text, and
    // substr would then throw instead of giving a readable failure.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// A random-file folder kept under "%APPDIR%" (as the shipped samples keep it) is read as a folder of
// the program's folder; other folders are read as they are.
TEST(GeneratorSettings, LoadPutsTheProgramFolderForAppDir) {
    // The placeholder matches in any of the two spellings tried, and the program folder takes its
    // place with no separator added. An empty folder stays empty rather than becoming the program
    // folder.
    const std::pair<std::string, std::string> cases[] = {
        {"%APPDIR%blobs/", GetAppFolder() + "blobs/"},
        {"%appdir%blobs/xml/", GetAppFolder() + "blobs/xml/"},
        {"/data/blobs/", "/data/blobs/"},
        {"", ""},
    };
    for (const auto& [stored, folder] : cases) {
        TFWAttributeGenerator g(nullptr);
        g.LoadContent(Elements({{"FWRANDOMFILE", stored.c_str()}}));
        EXPECT_EQ(g.RandomFileFolder, folder) << stored;
    }
}

// Absent elements take the load defaults, which are not those of a new column's generator.
TEST(GeneratorSettings, LoadDefaultsOfAGeneratorWithoutElements) {
    TFWAttributeGenerator g(nullptr);
    // Loading empty text is not a no-op: it assigns defaults. An integer range ends up as 1 to
    // 100, whereas a bare settings object has an upper bound of 0.
    g.LoadContent("");
    EXPECT_EQ(g.FillType, fillNone);
    EXPECT_EQ(g.IntRangeTo, 100);
    EXPECT_EQ(g.IntRangeFrom, 1);
    EXPECT_EQ(g.FloatRangeTo, 100.0);
    EXPECT_EQ(g.FloatRangeFrom, 1.0);
    EXPECT_EQ(g.DateRangeTo, "");
    EXPECT_EQ(g.DateRangeFrom, "");
    EXPECT_EQ(g.DateTimeSequenceSeed, "");
    EXPECT_EQ(g.DateTimeSequenceInterval, 1);
    EXPECT_EQ(g.DateTimeSequenceIntervalType, iuDays);
    EXPECT_EQ(g.IntSeed, 1);
    EXPECT_EQ(g.IntIncrementBy, 1);
    EXPECT_EQ(g.FloatSeed, 1.0);
    EXPECT_EQ(g.FloatIncrementBy, 1.0);
    EXPECT_EQ(g.ListSelectMode, "Random");
    EXPECT_EQ(g.RandomFileFolder, "");
    EXPECT_EQ(g.PickListItems, "");
    EXPECT_EQ(g.UseSameValueFrom, 1);
    EXPECT_EQ(g.UseSameValueTo, 1);
    EXPECT_FALSE(g.UniqueValuesOnly);
    EXPECT_FALSE(g.SingleUnique);
    // A missing element means 50 here, while a new column's generator starts with 0. Data without
    // this element would change behaviour if the two were merged.
    EXPECT_EQ(g.NullFillFactor, 50);
    EXPECT_EQ(g.NamedGeneratorName, "");

    // Before a load the fields hold zero and empty text. Reading ListSelectMode by name
    // substitutes "Random" for the empty text but leaves the field itself empty.
    TFWGeneratorSettings bare(nullptr);
    EXPECT_EQ(bare.IntRangeTo, 0);
    EXPECT_EQ(bare.ListSelectMode, "");
    EXPECT_EQ(bare.GetPropertyValue("ListSelectMode"), "Random");
}

TEST(GeneratorSettings, DefaultGeneratorOfANewColumn) {
    GeneratorSchema s;
    TVORAttribute* column = GeneratorSchema::Column(s.Table("T"), "PRICE", "FLOAT");
    // Set to a distinct number so the check below can tell that the generator takes its ID from
    // the column.
    column->ID = 9;
    // The upper date bound is the current day, so the clock is fixed while the generator is
    // created. From 4 March 2026, 17:05 only the date "2026-03-04" is kept.
    SetClock([] { return EncodeDateTime(2026, 3, 4, 17, 5, 0, 0); });
    const auto g = CreateDefaultAttributeGenerator(column);
    // Resets the clock before the checks, so a failing one cannot leave the fixed time behind for
    // later tests.
    SetClock(nullptr);
    EXPECT_EQ(g->Owner, nullptr);
    EXPECT_EQ(g->GetName(), "PRICE");
    EXPECT_EQ(g->ID, 9);
    EXPECT_EQ(g->FillType, fillNone);
    EXPECT_EQ(g->IntRangeTo, 65000);
    EXPECT_EQ(g->IntRangeFrom, 1);
    EXPECT_EQ(g->FloatRangeTo, 214748.0);
    EXPECT_EQ(g->FloatRangeFrom, 1.0);
    EXPECT_EQ(g->DateRangeTo, "2026-03-04");
    EXPECT_EQ(g->DateRangeFrom, "2000-01-01");
    EXPECT_EQ(g->DateTimeSequenceSeed, "2000-01-01 00:00:01");
    EXPECT_EQ(g->DateTimeSequenceInterval, 1);
    EXPECT_EQ(g->DateTimeSequenceIntervalType, iuDays);
    EXPECT_EQ(g->IntSeed, 1);
    EXPECT_EQ(g->IntIncrementBy, 1);
    EXPECT_EQ(g->FloatSeed, 1.0);
    EXPECT_EQ(g->FloatIncrementBy, 1.0);
    EXPECT_EQ(g->ListSelectMode, "Random");
    EXPECT_EQ(g->RandomFileFolder, GetAppFolder() + "blobs/");
    EXPECT_EQ(g->UseSameValueFrom, 1);
    EXPECT_EQ(g->UseSameValueTo, 1);
    EXPECT_EQ(g->NullFillFactor, 0);
    // The name and ID come from the column, but no link is made: Owner and Column stay null and
    // the entity name stays empty. A caller that needs the column's properties has to set the link
    // itself.
    EXPECT_EQ(g->Column, nullptr);
    EXPECT_EQ(g->QualifiedEntityName, "");
}

// Covers how stored text becomes field values, and which malformed values make the load fail
// instead of falling back to a default.
TEST(GeneratorSettings, LoadConversions) {
    struct Case {
        const char* Elements;
        // Left empty in the cases that expect an error, because no property is read after a failed
        // load.
        const char* Property;
        const char* Expected; // "!" followed by the error for a failed load
    };
    // Fill type names match without regard to case, and an unknown one reads as "[ None ]". A
    // comma or a point may mark decimals, so "1,5" gives 1.5. Numbers that cannot be parsed raise
    // an error. Flags accept "yes" in any case tried here, but "true" counts as No. An empty list
    // mode reads as "Random".
    const Case cases[] = {
        {"<FILLTYPE>random integer</FILLTYPE>", "FillType", "Random integer"},
        {"<FILLTYPE>Random dates</FILLTYPE>", "FillType", "[ None ]"},
        {"<FLOATRANGETO>1,5</FLOATRANGETO>", "FloatRangeTo", "1.5"},
        {"<FLOATSEED>2.25</FLOATSEED>", "FloatSeed", "2.25"},
        {"<FLOATRANGEFROM>abc</FLOATRANGEFROM>", "", "!'abc' is not a valid floating point value"},
        {"<INTRANGETO>12x</INTRANGETO>", "", "!'12x' is not a valid integer value"},
        {"<NULLFILLFACTOR>x</NULLFILLFACTOR>", "", "!'x' is not a valid integer value"},
        {"<DATETIMESEQUENCEINTERVALTYPE>5</DATETIMESEQUENCEINTERVALTYPE>", "DateTimeSequenceIntervalType",
         "Minute(s)"},
        {"<UNIQUEVALUESONLY>yes</UNIQUEVALUESONLY>", "UniqueValuesOnly", "Yes"},
        {"<UNIQUEVALUESONLY>true</UNIQUEVALUESONLY>", "UniqueValuesOnly", "No"},
        {"<SINGLEUNIQUE>YES</SINGLEUNIQUE><UNIQUEVALUESONLY>0</UNIQUEVALUESONLY>", "UniqueValuesOnly", "No"},
        {"<DPEXPRESSION>a &amp; &lt;b&gt;</DPEXPRESSION>", "Expression", "a & <b>"},
        {"<LISTSELECTMODE></LISTSELECTMODE>", "ListSelectMode", "Random"},
    };
    for (const Case& c : cases) {
        TFWAttributeGenerator g(nullptr);
        // ErrorOf turns an exception into its message and gives "(no error)" when none is thrown,
        // so both kinds of case share one call.
        const std::string error = ErrorOf([&] { g.LoadContent(c.Elements); });
        if (c.Expected[0] == '!') {
            // The prefix is added back to match the table. A load that wrongly succeeds yields
            // "!(no error)" and still fails the comparison.
            EXPECT_EQ("!" + error, c.Expected) << c.Elements;
        } else {
            EXPECT_EQ(error, "(no error)") << c.Elements;
            EXPECT_EQ(g.GetPropertyValue(c.Property), c.Expected) << c.Elements;
        }
    }
    TFWAttributeGenerator g(nullptr);
    // Uniqueness is required although UNIQUEVALUESONLY is absent and so defaults to false:
    // SingleUnique is enough by itself.
    g.LoadContent("<SINGLEUNIQUE>Yes</SINGLEUNIQUE>");
    EXPECT_TRUE(g.SingleUnique);
    EXPECT_TRUE(g.IsUniqueRequired());
}

// Setting by name is more lenient for floating point values than loading is, while integers stay
// strict.
TEST(GeneratorSettings, PropertiesByName) {
    TFWGeneratorSettings g(nullptr);
    g.SetPropertyValue("FloatRangeTo", "1,5");
    EXPECT_EQ(g.FloatRangeTo, 1.5);
    // With both separators present the point groups thousands and the comma marks decimals, so
    // "1.234,5" becomes 1234.5.
    g.SetPropertyValue("floatrangeto", "1.234,5");
    EXPECT_EQ(g.FloatRangeTo, 1234.5);
    // The same text makes a load fail, but here it sets the value to 0 without an error, replacing
    // the earlier 1234.5.
    g.SetPropertyValue("FloatRangeTo", "abc");
    EXPECT_EQ(g.FloatRangeTo, 0.0);
    g.SetPropertyValue("FloatSeed", "0.5");
    EXPECT_EQ(g.GetPropertyValue("FloatSeed"), "0.5");
    // Integer text is not rounded or cut off: a decimal part raises an error.
    EXPECT_EQ(ErrorOf([&] { g.SetPropertyValue("IntRangeTo", "1.5"); }),
              "'1.5' is not a valid integer value");
    g.SetPropertyValue("INTSEED", "-3");
    EXPECT_EQ(g.IntSeed, -3);
    g.SetPropertyValue("FillType", "value FROM list");
    EXPECT_EQ(g.FillType, fillValueFromList);
    EXPECT_EQ(g.GetPropertyValue("FillType"), "Value from list");
    // An unknown name does not leave the previous choice in place; it resets the type to fillNone.
    // The interval type below behaves alike and falls back to days.
    g.SetPropertyValue("FillType", "nothing of the kind");
    EXPECT_EQ(g.FillType, fillNone);
    g.SetPropertyValue("DateTimeSequenceIntervalType", "Hour(s)");
    EXPECT_EQ(g.DateTimeSequenceIntervalType, iuHours);
    g.SetPropertyValue("DateTimeSequenceIntervalType", "ages");
    EXPECT_EQ(g.GetPropertyValue("DateTimeSequenceIntervalType"), "Day(s)");
    g.SetPropertyValue("ListSelectMode", "Sequential");
    EXPECT_EQ(g.GetPropertyValue("ListSelectMode"), "Sequential");
    g.SetPropertyValue("ObjectName", "Named");
    EXPECT_EQ(g.GetName(), "Named");
    // Reading an unknown property gives empty text rather than an error, so a misspelt name goes
    // unnoticed by the caller.
    EXPECT_EQ(g.GetPropertyValue("NoSuchProperty"), "");

    TFWGeneratorSettings copy(nullptr);
    // Changed after the copy was constructed but before AssignFrom, so the comparison of saved
    // text covers this value too.
    g.Formula = "[X]+1";
    copy.AssignFrom(&g);
    EXPECT_EQ(copy.SaveContent(), g.SaveContent());
}

namespace {

// A column generator linked to a column of a table T.
struct LinkedGenerator {
    // Links both directions, the generator to its column and the column's Data back to the
    // generator. The handler captures this object's address, so a LinkedGenerator must not be
    // copied or moved.
    LinkedGenerator() {
        table = s.Table("T");
        column = GeneratorSchema::Column(table, "CODE", "INTEGER");
        generator.Column = column;
        column->Data = &generator;
        // Records the requested fill method without applying it. The generator's FillType
        // therefore stays unchanged when a test sets FillMethod or FillMethodEx.
        generator.OnSetFillMethod = [this](TFWAttributeGenerator*, const std::string& text) {
            fillMethods.push_back(text);
        };
    }
    GeneratorSchema s;
    TVOREntity* table;
    TVORAttribute* column;
    TFWAttributeGenerator generator{nullptr};
    std::vector<std::string> fillMethods;
};

} // namespace

TEST(GeneratorSettings, ColumnGeneratorProperties) {
    LinkedGenerator l;
    TFWAttributeGenerator& g = l.generator;
    g.FillType = fillRandomInteger;
    // Without a named generator the three properties agree, as they all come down to the fill
    // type's name.
    EXPECT_EQ(g.GetPropertyValue("FillMethodEx"), "Random integer");
    EXPECT_EQ(g.GetPropertyValue("FillMethod"), "Random integer");
    EXPECT_EQ(g.GetPropertyValue("BasedOn"), "Random integer");
    // The generator was given no name of its own, so this value comes from the linked column, as
    // do the data type and the NotNull and PK flags.
    EXPECT_EQ(g.GetPropertyValue("ObjectName"), "CODE");
    EXPECT_EQ(g.GetPropertyValue("GetDisplayDataType"), "INTEGER");
    EXPECT_EQ(g.GetPropertyValue("NotNull"), "No");
    EXPECT_EQ(g.GetPropertyValue("PK"), "No");
    // The flag is read from the column at each request, so a later change to the column is visible
    // at once.
    l.column->SetPrimaryKey(true);
    EXPECT_EQ(g.GetPropertyValue("PK"), "Yes");

    // The category before " - " is dropped, so the handler receives "First names". Text without a
    // category is passed on as it is.
    g.SetPropertyValue("FillMethodEx", "Names - First names");
    g.SetPropertyValue("FillMethodEx", "Sequential integer");
    g.SetPropertyValue("FillMethod", "Last names");
    EXPECT_EQ(l.fillMethods, (std::vector<std::string>{"First names", "Sequential integer", "Last names"}));

    // A named generator changes what the fill method properties return: FillMethodEx joins
    // category and name, FillMethod gives the name alone. BasedOn still reports the underlying
    // fill type.
    g.NamedGeneratorName = "Codes";
    g.NamedGeneratorCategory = "Business";
    EXPECT_EQ(g.GetPropertyValue("FillMethodEx"), "Business - Codes");
    EXPECT_EQ(g.GetPropertyValue("FillMethod"), "Codes");
    EXPECT_EQ(g.GetPropertyValue("BasedOn"), "Random integer");

    g.SetPropertyValue("UniqueValuesOnly", "YES");
    EXPECT_TRUE(g.UniqueValuesOnly);
    EXPECT_EQ(g.GetPropertyValue("UniqueValuesOnly"), "Yes");
    g.SetPropertyValue("NullFillFactor", "20");
    EXPECT_EQ(g.NullFillFactor, 20);
    EXPECT_EQ(ErrorOf([&] { g.SetPropertyValue("UseSameValueTo", "many"); }),
              "'many' is not a valid integer value");
}

// Changes one condition at a time, because access depends on the fill type, uniqueness, the
// column's NOT NULL flag and the named generator together.
TEST(GeneratorSettings, ColumnGeneratorAccess) {
    LinkedGenerator l;
    TFWAttributeGenerator& g = l.generator;
    g.FillType = fillRandomInteger;
    EXPECT_EQ(g.GetPropertyAccess("IntRangeFrom"), paEditable);
    EXPECT_EQ(g.GetPropertyAccess("FloatRangeFrom"), paHidden);
    EXPECT_EQ(g.GetPropertyAccess("BasedOn"), paHidden);
    EXPECT_EQ(g.GetPropertyAccess("FillMethod"), paEditable);
    for (const char* name : {"UseSameValueFrom", "UseSameValueTo", "UniqueValuesOnly", "NullFillFactor"})
        EXPECT_EQ(g.GetPropertyAccess(name), paEditable) << name;
    EXPECT_EQ(g.GetPropertyAccess("fwNotes"), paReadOnly);
    EXPECT_EQ(g.GetPropertyAccess("ObjectName"), paEditable);

    // A column that must be unique by itself hides the settings for repeated and unique values,
    // while the share of nulls remains editable.
    g.SingleUnique = true;
    for (const char* name : {"UseSameValueFrom", "UseSameValueTo", "UniqueValuesOnly"})
        EXPECT_EQ(g.GetPropertyAccess(name), paHidden) << name;
    EXPECT_EQ(g.GetPropertyAccess("NullFillFactor"), paEditable);
    // NOT NULL hides the null share even though the fill type would allow it.
    l.column->SetNotNull(true);
    EXPECT_EQ(g.GetPropertyAccess("NullFillFactor"), paHidden);
    // Both earlier conditions are undone first, so fillNone alone accounts for the four hidden
    // properties.
    l.column->SetNotNull(false);
    g.SingleUnique = false;
    g.FillType = fillNone;
    for (const char* name : {"UseSameValueFrom", "UseSameValueTo", "UniqueValuesOnly", "NullFillFactor"})
        EXPECT_EQ(g.GetPropertyAccess(name), paHidden) << name;

    // With a named generator the generator's own settings are read only, never shown when hidden.
    g.FillType = fillRandomInteger;
    // Naming a generator turns the fill type's parameters and FillMethod read only and makes
    // BasedOn visible. FillMethodEx and the null share stay editable, since they are still chosen
    // per column.
    g.NamedGeneratorName = "Codes";
    EXPECT_EQ(g.GetPropertyAccess("IntRangeFrom"), paReadOnly);
    EXPECT_EQ(g.GetPropertyAccess("FloatRangeFrom"), paHidden);
    EXPECT_EQ(g.GetPropertyAccess("FillMethod"), paReadOnly);
    EXPECT_EQ(g.GetPropertyAccess("FillMethodEx"), paEditable);
    EXPECT_EQ(g.GetPropertyAccess("BasedOn"), paReadOnly);
    EXPECT_EQ(g.GetPropertyAccess("NullFillFactor"), paEditable);
    // Hidden takes precedence over read only: the integer range does not apply to random text, so
    // it disappears instead of being shown as locked.
    g.FillType = fillRandomText;
    EXPECT_EQ(g.GetPropertyAccess("IntRangeFrom"), paHidden);
}

// The notes are assembled from the column and from the generator's constraint name, and are empty
// when neither has anything to report.
TEST(GeneratorSettings, NotesOfAColumn) {
    LinkedGenerator l;
    TFWAttributeGenerator& g = l.generator;
    EXPECT_EQ(g.GetPropertyValue("fwNotes"), "");
    l.column->DataType->SetAutoNumber(true);
    l.column->SetDefaultValue("42");
    g.SingleUnique = true;
    g.SingleUniqueConstraint = "PK_T";
    // The order is auto number, default value, constraints. The first two parts end with a blank
    // line and the constraint part starts with its own line break, so two blank lines precede it.
    EXPECT_EQ(g.GetPropertyValue("fwNotes"),
              "Field is a auto increment/auto number/identity field\r\n\r\n"
              "Default value for this field: 42\r\n\r\n"
              "\r\nField is part of the following unique constraints/indexes:\r\nPK_T");
}

// A fill type name that names none loads as "[ None ]" but is kept: a save writes it back as read,
// and only setting a fill type replaces it.
TEST(GeneratorSettings, UnknownFillTypeNameIsKeptThroughASave) {
    struct Case {
        const char* Element;
        const char* Unknown; // what UnknownFillTypeName holds after the load
        const char* Saved;   // the FILLTYPE element a save writes
    };
    // The unknown name is held unescaped and escaped again on saving, so "a & b" returns as "a
    // &amp; b". An empty, absent or "[ None ]" element is not unknown and saves as "[ None ]". A
    // known name in another case is saved in its standard spelling.
    const Case cases[] = {
        {"<FILLTYPE>Bogus fill type</FILLTYPE>", "Bogus fill type", "<FILLTYPE>Bogus fill type</FILLTYPE>"},
        {"<FILLTYPE>a &amp; b</FILLTYPE>", "a & b", "<FILLTYPE>a &amp; b</FILLTYPE>"},
        {"<FILLTYPE>[ None ]</FILLTYPE>", "", "<FILLTYPE>[ None ]</FILLTYPE>"},
        {"<FILLTYPE></FILLTYPE>", "", "<FILLTYPE>[ None ]</FILLTYPE>"},
        {"", "", "<FILLTYPE>[ None ]</FILLTYPE>"},
        {"<FILLTYPE>random text</FILLTYPE>", "", "<FILLTYPE>Random text</FILLTYPE>"},
    };
    for (const Case& c : cases) {
        TFWAttributeGenerator g(nullptr);
        g.LoadContent(c.Element);
        EXPECT_EQ(g.UnknownFillTypeName, c.Unknown) << c.Element;
        EXPECT_NE(g.SaveContent().find(c.Saved), std::string::npos) << c.Element;
        // Copying must carry the unknown name along, or saving the copy would replace it with "[
        // None ]".
        TFWAttributeGenerator copy(nullptr);
        copy.AssignFrom(&g);
        EXPECT_NE(copy.SaveContent().find(c.Saved), std::string::npos) << c.Element;
    }
    TFWAttributeGenerator g(nullptr);
    g.LoadContent("<FILLTYPE>Bogus fill type</FILLTYPE>");
    // The type is already fillNone after the load, yet setting it explicitly must still clear the
    // kept name. A shortcut that skips equal values would break this.
    g.SetPropertyValue("FillType", "[ None ]");
    EXPECT_EQ(g.UnknownFillTypeName, "");
    EXPECT_NE(g.SaveContent().find("<FILLTYPE>[ None ]</FILLTYPE>"), std::string::npos);
}
