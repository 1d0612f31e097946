/*
 * Exercises the data type catalogue and the expansion of its type templates, from the reading of a
 * definition line to the finished SQL text. Most catalogue tests load a fixture through Sample()
 * or build definitions line by line with Add and RebuildIndexes, then ask by name, synonym or id.
 * The PhysicalType tests mostly call the free template functions with a TPhysicalTypeValues, and
 * the last one joins both halves by expanding the templates of loaded types. Expected errors are
 * compared by message text, so a changed wording fails here too.
 */
#include "core/model/zSLDatatypes.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace fw;
using fwtest::Lines;

namespace {

// Turns a throw into a comparable string. An empty result means that f returned normally, so a
// missing exception shows up as a mismatch with the expected message. Something thrown that does
// not derive from std::exception passes through to the test framework.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

// Loads the fixture anew on each call and returns the result by value, so one test cannot disturb
// the types of another. Many tests depend on its order: NUMBER is at index 3 and MEMO, the last of
// 11, at index 10.
TSLDatatypes Sample() {
    TSLDatatypes types;
    types.LoadFromFile(fwtest::Fixture("definitions/sample.typ"));
    return types;
}

// Sets just the two values named here; the rest keep the defaults of TPhysicalTypeValues. A
// precision of 0 counts as not given when an optional section is judged.
TPhysicalTypeValues Values(const std::string& length, int precision = 0) {
    TPhysicalTypeValues v;
    v.Length = length;
    v.Precision = precision;
    return v;
}

} // namespace

// --- loading and saving -------------------------------------------------------------------------

TEST(Datatypes, LoadKeepsTheTypeLinesOnly) {
    const TSLDatatypes types = Sample();
    ASSERT_EQ(types.Count(), 11);
    EXPECT_EQ(types.GetDefinition(0).ListName, "VARCHAR");
    EXPECT_EQ(types.GetDefinition(10).ListName, "MEMO");
    EXPECT_EQ(Lines(types.ListNames),
              "VARCHAR|CHAR|INTEGER|NUMBER|DOUBLE|SERIAL|COUNTER|ENUM|BLOB|COMPUTED|MEMO|");
    // Eleven list names plus the synonyms of VARCHAR (3), CHAR (1), INTEGER (1), NUMBER (2),
    // DOUBLE (1) and COUNTER (1) make 20. The list is interleaved: the synonyms of a type follow
    // its list name directly, so VARCHAR's first synonym has index 1, before CHAR.
    EXPECT_EQ(types.NamesAndSynonyms.Count(), 11 + 3 + 1 + 1 + 2 + 1 + 1);
    EXPECT_EQ(types.NamesAndSynonyms[1], "CHARACTER VARYING");
    EXPECT_EQ(types.NamesAndSynonyms[3], " TEXT"); // items are not trimmed
    // The union gathers the bits of the single types: the sample is chosen so that each bit named
    // here comes from at least one of them, for instance dtcItems from ENUM and dtcSubType from
    // BLOB.
    EXPECT_EQ(types.CapabilityUnion, dtcLength | dtcPrecision | dtcZeroFill | dtcUnsigned | dtcSeed |
                                         dtcIncrement | dtcItems | dtcAutoNumber | dtcAllowZeroLength |
                                         dtcExpression | dtcCharacterSet | dtcSubType | dtcSegmentSize |
                                         dtcDTOptions | dtcArrayOptions | dtcCollation);
}

TEST(Datatypes, AFirstLineIsDroppedOnlyWhenItIsTheHeader) {
    // A file without header whose first type begins with "L" keeps that type.
    TSLDatatypes types;
    types.LoadFromFile(fwtest::Fixture("definitions/noheader.typ"));
    EXPECT_EQ(Lines(types.ListNames), "LONG|LONG RAW|");
    // A blank line before the header does not keep the header as a type.
    const std::string dir = fwtest::MakeTempDir("typ");
    fwtest::WriteFile(dir + "h.typ", std::string("\r\n") + DatatypesFileHeader + "\r\nX;X;;;String\r\n");
    types.LoadFromFile(dir + "h.typ");
    EXPECT_EQ(Lines(types.ListNames), "X|");
    // A file that cannot be opened raises an error carrying the full path instead of yielding an
    // empty catalogue.
    EXPECT_EQ(ErrorOf([&] { types.LoadFromFile(dir + "missing.typ"); }),
              "Cannot open file \"" + dir + "missing.typ\"");
}

TEST(Datatypes, ParseAndFormatDefinition) {
    // Malformed fields do not reject the line. "12abc" gives 12, "x" gives 0 and "no" gives false,
    // while "YES" counts as true and is written back as 1, so formatting normalises what was read
    // rather than reproducing it.
    const TDefRec d =
        TSLDatatypes::ParseDefinition("NUMBER;NUMBER[(%L[,%P])];;;Exact Numeric;12abc;x;no;YES;0;;38;"
                                      "DECIMAL,NUMERIC;14;0;0");
    EXPECT_EQ(d.ListName, "NUMBER");
    EXPECT_EQ(d.PhysName, "NUMBER[(%L[,%P])]");
    EXPECT_EQ(d.TypeGroup, "Exact Numeric");
    EXPECT_EQ(d.DefLength, 12); // leading digits
    EXPECT_EQ(d.DefPrecision, 0);
    EXPECT_FALSE(d.IsDefaultDataType);
    EXPECT_TRUE(d.EnableAutoNumber);
    EXPECT_EQ(d.MaxLength, 38);
    EXPECT_EQ(d.DefinitionID, 14);
    EXPECT_EQ(TSLDatatypes::FormatDefinition(d),
              "NUMBER;NUMBER[(%L[,%P])];;;Exact Numeric;12;0;0;1;0;;38;DECIMAL,NUMERIC;14;0;0");

    // A line may stop early: the fields after the second are filled with empty strings, zeros and
    // false. Formatting writes all 16 fields again, which is why "A;B" grows to the full row of
    // semicolons.
    const TDefRec shortLine = TSLDatatypes::ParseDefinition("A;B");
    EXPECT_EQ(TSLDatatypes::FormatDefinition(shortLine), "A;B;;;;0;0;0;0;0;;0;;0;0;0");
    EXPECT_EQ(TSLDatatypes::ParseDefinition("A;;;;;-7;+3;1;true;Y").DefLength, -7);
    // Signs are accepted in the numeric fields, so "+3" is read as 3. The flag fields take "1" and
    // "yes" in either case, but "true" and "Y" are false.
    const TDefRec flags = TSLDatatypes::ParseDefinition("A;;;;;-7;+3;1;true;Y;;0;;0;yes;1");
    EXPECT_EQ(flags.DefPrecision, 3);
    EXPECT_TRUE(flags.IsDefaultDataType);
    EXPECT_FALSE(flags.EnableAutoNumber); // only "1" and "YES" are true
    EXPECT_FALSE(flags.IsAutoNumber);
    EXPECT_TRUE(flags.ViewInDomainOnly);
    EXPECT_TRUE(flags.CreateAsType);
}

TEST(Datatypes, SaveWritesTheHeaderAndGroupsTheLines) {
    const TSLDatatypes types = Sample();
    const std::string dir = fwtest::MakeTempDir("save");
    types.SaveToFile(dir + "out.typ");
    const std::string text = fwtest::ReadFile(dir + "out.typ");
    // Lines keep their catalogue order and are not sorted by group. A blank line is put in
    // wherever the type group differs from that of the line before, so MEMO ends in a String block
    // of its own although VARCHAR opened one at the top. The text is compared byte for byte,
    // including the CRLF line ends and the space kept in " TEXT".
    const std::string expected =
        std::string(DatatypesFileHeader) +
        "\r\n"
        "\r\n"
        "VARCHAR;VARCHAR(%L);[ %CHARACTERSET][ %COLLATION];;String;50;0;1;0;0;;4000;"
        "CHARACTER VARYING,STRING, TEXT;2;0;0\r\n"
        "CHAR;CHAR(%L);;;String;1;0;0;0;0;;255;CHARACTER;1;0;0\r\n"
        "\r\n"
        "INTEGER;INTEGER;[ %UNSIGNED][ %ZEROFILL];[ IDENTITY(%S,%I)];Exact Numeric;0;0;0;1;"
        "0;;0;INT;11;0;0\r\n"
        "NUMBER;NUMBER[(%L[,%P])];;;Exact Numeric;12;0;0;1;0;;38;DECIMAL,NUMERIC;14;0;0\r\n"
        "\r\n"
        "DOUBLE;DOUBLE;;;Approximate Numeric;0;0;0;0;0;;0;FLOAT;15;0;0\r\n"
        "\r\n"
        "SERIAL;INTEGER;;;Autonumber;0;0;0;1;1;INTEGER;0;;50;0;0\r\n"
        "COUNTER;COUNTER;;[(%S,%I)];Autonumber;0;0;0;1;1;INTEGER;0;AUTOINCREMENT;51;0;0\r\n"
        "\r\n"
        "ENUM;ENUM(%ITEMS);;;Set;0;0;0;0;0;;0;;0;0;0\r\n"
        "\r\n"
        "BLOB;BLOB;[ SUB_TYPE %SUBTYPE][ %SEGMENTSIZE];;Binary;0;0;0;0;0;;0;;30;0;1\r\n"
        "\r\n"
        "COMPUTED;AS;%EXPRESSION;;Computed By;0;0;0;0;0;;0;;0;1;0\r\n"
        "\r\n"
        "MEMO;MEMO;%ALLOWZEROLENGTH%DTOPT%ARRAYOPTIONS;;String;0;0;0;0;0;;0;;5;0;0\r\n";
    EXPECT_EQ(text, expected);
    // What was saved loads back to the same types.
    TSLDatatypes again;
    again.LoadFromFile(dir + "out.typ");
    EXPECT_EQ(Lines(again.ListNames), Lines(types.ListNames));

    // An unknown type group does not stop the load; the error comes when saving, where the group
    // has to be understood.
    TSLDatatypes bad;
    bad.LoadFromFile(fwtest::Fixture("definitions/badgroup.typ"));
    EXPECT_EQ(ErrorOf([&] { bad.SaveToFile(dir + "bad.typ"); }),
              "Unknown string for typegroup in data types file.");
}

// --- lookups ------------------------------------------------------------------------------------

TEST(Datatypes, Lookups) {
    const TSLDatatypes types = Sample();
    // Lookups ignore case. IndexOfListName looks at list names alone, so DECIMAL, a synonym of
    // NUMBER, gives -1 here and 3 through IndexOfNameOrSynonym.
    EXPECT_EQ(types.IndexOfListName("number"), 3);
    EXPECT_EQ(types.IndexOfListName("DECIMAL"), -1);
    EXPECT_EQ(types.IndexOfNameOrSynonym("decimal"), 3);
    EXPECT_EQ(types.IndexOfNameOrSynonym("INTEGER"), 2); // a list name wins over an earlier synonym
    EXPECT_EQ(types.IndexOfNameOrSynonym("nothing"), -1);
    EXPECT_EQ(types.IndexOfDefinitionID(14), 3);
    EXPECT_EQ(types.IndexOfDefinitionID(99), -1);
    // This lookup goes from a synonym to its type, and a list name is not its own synonym:
    // "VARCHAR" therefore gives an empty string. Spaces count, because synonyms are stored
    // untrimmed.
    EXPECT_EQ(types.FindListNameBySynonym("string"), "VARCHAR");
    EXPECT_EQ(types.FindListNameBySynonym("TEXT"), ""); // written " TEXT" in the file
    EXPECT_EQ(types.FindListNameBySynonym(" TEXT"), "VARCHAR");
    EXPECT_EQ(types.FindListNameBySynonym("VARCHAR"), "");

    EXPECT_EQ(types.GetDefinitionByName("Counter").DefinitionID, 51);
    EXPECT_EQ(types.GetDefinitionByNameOrSynonym("autoincrement").ListName, "COUNTER");
    // The GetDefinition functions throw where the IndexOf functions return -1. INT is a synonym of
    // INTEGER, yet the lookup by list name still refuses it.
    EXPECT_EQ(ErrorOf([&] { types.GetDefinitionByName("INT"); }),
              "Data type with list name \"INT\" not found.");
    EXPECT_EQ(ErrorOf([&] { types.GetDefinitionByNameOrSynonym("Xyz"); }),
              "Data type with list name \"Xyz\" not found.");
    EXPECT_EQ(ErrorOf([&] { types.GetDefinition(11); }), "List index out of bounds (11).");
    EXPECT_EQ(ErrorOf([&] { types.GetDefinition(-1); }), "List index out of bounds (-1).");

    TDefRec def;
    EXPECT_TRUE(types.GetDefaultDefinition(def));
    EXPECT_EQ(def.ListName, "VARCHAR");
    EXPECT_EQ(types.GetAutoNumberTypeName(), "COUNTER"); // the last one flagged

    // GetListNames appends to the list it is given: the one item already there plus 11 names make
    // 12, and VARCHAR lands at index 1. A caller that wants only the names has to pass an empty
    // list.
    TStringList names({"x"});
    types.GetListNames(names);
    EXPECT_EQ(names.Count(), 12);
    EXPECT_EQ(names[1], "VARCHAR");
}

TEST(Datatypes, NoDefaultTypeGivesAnEmptyRecord) {
    TSLDatatypes types;
    types.LoadFromFile(fwtest::Fixture("definitions/noheader.typ"));
    TSLDatatypes none;
    TDefRec def;
    // The record is filled with leftovers first, to prove that a failed search resets it. Without
    // that, a caller ignoring the false result would go on with the values of an earlier type.
    def.ListName = "stale";
    def.DefLength = 9;
    EXPECT_FALSE(none.GetDefaultDefinition(def));
    EXPECT_EQ(def.ListName, "");
    EXPECT_EQ(def.DefLength, 0);
    EXPECT_TRUE(types.GetDefaultDefinition(def));
    EXPECT_EQ(def.ListName, "LONG RAW");
    EXPECT_EQ(none.GetAutoNumberTypeName(), "");
}

TEST(Datatypes, TypeQuestions) {
    const TSLDatatypes types = Sample();
    EXPECT_TRUE(types.IsNumericType("integer"));
    EXPECT_TRUE(types.IsNumericType("DOUBLE"));
    // The type group decides, not the physical type: SERIAL is stored as INTEGER but belongs to
    // the Autonumber group, so it is not numeric.
    EXPECT_FALSE(types.IsNumericType("SERIAL"));
    EXPECT_FALSE(types.IsNumericType("unknown"));
    EXPECT_TRUE(types.IsCreateAsType("BLOB"));
    EXPECT_FALSE(types.IsCreateAsType("CHAR"));
    EXPECT_FALSE(types.IsCreateAsType("unknown"));

    TSLDatatypes bad;
    bad.LoadFromFile(fwtest::Fixture("definitions/badgroup.typ"));
    // The group is checked per type asked for. A readable group answers normally even though
    // another line of the same file is bad, and only the question about B throws.
    EXPECT_FALSE(bad.IsNumericType("A"));
    EXPECT_EQ(ErrorOf([&] { bad.IsNumericType("B"); }), "Unknown string for typegroup in data types file.");
}

// A length is required when %L stands outside every optional section. In VARCHAR(%L) it cannot be
// left out, while in NUMBER[(%L[,%P])] the whole bracket can go. An unknown name answers false
// instead of throwing.
TEST(Datatypes, LengthRequiredLooksAtTheSections) {
    TSLDatatypes types;
    types.Add("VARCHAR;VARCHAR(%L);;;String");
    types.Add("NUMBER;NUMBER[(%L[,%P])];;;Exact Numeric");
    types.Add("DATETIME2;DATETIME2(0);;;Date and Time"); // a "0" of its own, and no length
    types.Add("ESC;X~[%l~];;;String");                   // escaped brackets open no section
    types.Add("PLAIN;DATE;;;Date and Time");
    // Add is used here without a file load, so the indexes are rebuilt once after the last line
    // and before the first lookup by name.
    types.RebuildIndexes();
    EXPECT_TRUE(types.LengthRequired("VARCHAR"));
    EXPECT_FALSE(types.LengthRequired("NUMBER"));
    EXPECT_FALSE(types.LengthRequired("DATETIME2"));
    EXPECT_TRUE(types.LengthRequired("ESC"));
    EXPECT_FALSE(types.LengthRequired("PLAIN"));
    EXPECT_FALSE(types.LengthRequired("unknown"));
}

// The length is passed in because it decides whether the outer section survives. With length 10
// and no precision NUMBER becomes NUMBER(10), so its precision is optional; DECIMAL(%L,%P) has no
// section to drop and needs one.
TEST(Datatypes, PrecisionRequired) {
    TSLDatatypes types;
    types.Add("NUMBER;NUMBER[(%L[,%P])];;;Exact Numeric");
    types.Add("DECIMAL;DECIMAL(%L,%P);;;Exact Numeric");
    types.Add("VARCHAR;VARCHAR(%L);;;String");
    types.RebuildIndexes();
    EXPECT_FALSE(types.PrecisionRequired("NUMBER", "10"));
    EXPECT_TRUE(types.PrecisionRequired("DECIMAL", "10"));
    EXPECT_FALSE(types.PrecisionRequired("VARCHAR", "10"));
    EXPECT_FALSE(types.PrecisionRequired("unknown", "10"));
}

// Capabilities follow from the placeholders in the templates of a type, matched as whole names:
// %SUBTYPE and %SEGMENTSIZE do not set dtcSeed, nor does %ITEMS set dtcIncrement. dtcAutoNumber
// comes from the flag instead, so NUMBER has it without any seed placeholder. An unknown name
// gives 0, the same as DOUBLE, which has no capabilities.
TEST(Datatypes, Capabilities) {
    const TSLDatatypes types = Sample();
    struct Case {
        const char* name;
        uint32_t bits;
    } cases[] = {
        {"VARCHAR", dtcLength | dtcCharacterSet | dtcCollation},
        {"INTEGER", dtcUnsigned | dtcZeroFill | dtcSeed | dtcIncrement | dtcAutoNumber},
        {"NUMBER", dtcLength | dtcPrecision | dtcAutoNumber},
        {"ENUM", dtcItems},
        {"BLOB", dtcSubType | dtcSegmentSize},
        {"COMPUTED", dtcExpression},
        {"MEMO", dtcAllowZeroLength | dtcDTOptions | dtcArrayOptions},
        {"DOUBLE", 0},
        {"unknown", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(types.GetCapabilities(c.name), c.bits) << c.name;
}

// --- resolving foreign types --------------------------------------------------------------------

TEST(Datatypes, ResolveDataType) {
    // The search goes from definition id to name or synonym, then to the first present member of
    // the type's family, and last to the default type. Id 0 means that no id is given: ENUM and
    // COMPUTED carry 0 in the sample, yet 0 with "Numeric" resolves to NUMBER.
    const TSLDatatypes types = Sample();
    struct Case {
        int id;
        const char* foreign;
        const char* want;
    } cases[] = {
        {14, "whatever", "NUMBER"}, // the definition id first
        {99, "char", "CHAR"},       // an unknown id falls through to the name
        {0, "Numeric", "NUMBER"},   // a synonym
        {0, "int4", "INTEGER"},     // the integer family, first member present
        {0, "BIT", "INTEGER"},      // the boolean family: BOOLEAN, BOOL, BIT absent, INTEGER present
        {0, "money", "NUMBER"},     // the numeric family: NUMERIC absent, DECIMAL absent, NUMBER present
        {0, "NVARCHAR", "VARCHAR"}, // the string family: VARCHAR2 absent, VARCHAR present
    };
    for (const Case& c : cases) {
        TDefRec def;
        // Starts with old text to show that a successful match clears the message. A non-empty
        // message is thus the sign that the default was used.
        std::string message = "old";
        types.ResolveDataType(c.id, c.foreign, def, message);
        EXPECT_EQ(def.ListName, c.want) << c.foreign;
        EXPECT_EQ(message, "") << c.foreign;
    }
    TDefRec def;
    std::string message;
    types.ResolveDataType(0, "GEOMETRY", def, message);
    EXPECT_EQ(def.ListName, "VARCHAR");
    EXPECT_EQ(message,
              "No exact match found for source data type \"GEOMETRY\". Overall default data type will "
              "be used:\"VARCHAR\".");

    TSLDatatypes noDefault;
    noDefault.LoadFromFile(fwtest::Fixture("definitions/badgroup.typ"));
    // With no default type the record is emptied and the message names an empty type. Nothing is
    // thrown, so the caller has to look at the message or the list name.
    def.ListName = "stale";
    noDefault.ResolveDataType(0, "GEOMETRY", def, message);
    EXPECT_EQ(def.ListName, "");
    EXPECT_EQ(message,
              "No exact match found for source data type \"GEOMETRY\". Overall default data type will "
              "be used:\"\".");
}

TEST(Datatypes, GetTypeFamily) {
    TStringList list;
    EXPECT_TRUE(GetTypeFamily("char", list)); // CHAR belongs to the string family, the first that holds it
    EXPECT_EQ(list[0], "VARCHAR2");
    EXPECT_EQ(list.Count(), 14);
    list.Clear();
    EXPECT_TRUE(GetTypeFamily("Long Raw", list));
    EXPECT_EQ(list[0], "BLOB");
    list.Clear();
    EXPECT_TRUE(GetTypeFamily("curdouble", list));
    EXPECT_EQ(list[0], "NUMERIC");
    // A miss returns false without emptying the list, so the 14 names of the numeric family found
    // just before are still there.
    EXPECT_FALSE(GetTypeFamily("GEOMETRY", list));
    EXPECT_EQ(list.Count(), 14);
}

// --- template expansion -------------------------------------------------------------------------

TEST(PhysicalType, Expansion) {
    // Each row starts from default values and sets only what matters to it. An optional section
    // stays when at least one placeholder in its own text, not counting inner sections, has a
    // value; a length of "0" or a number of 0 counts as none. Once it stays, its other
    // placeholders are filled as well, which is how an increment of 1 alone gives "(0,1)". Outside
    // sections placeholders are replaced regardless, so an unset precision prints as 0.
    struct Case {
        const char* templ;
        std::function<void(TPhysicalTypeValues&)> set;
        const char* want;
    } cases[] = {
        {"VARCHAR(%L)", [](TPhysicalTypeValues& v) { v.Length = "20"; }, "VARCHAR(20)"},
        {"NUMBER[(%L[,%P])]", [](TPhysicalTypeValues& v) { v.Length = "10"; }, "NUMBER(10)"},
        {"NUMBER[(%L[,%P])]", [](TPhysicalTypeValues&) {}, "NUMBER"},
        {"NUMBER[(%L[,%P])]", [](TPhysicalTypeValues& v) { v.Length = " 0 "; }, "NUMBER"},
        {"NUMBER[(%L[,%P])]",
         [](TPhysicalTypeValues& v) {
             // Both levels have a value: the outer section stays for %L and the inner one for %P,
             // giving "(10", ",2" and ")".
             v.Length = "10";
             v.Precision = 2;
         },
         "NUMBER(10,2)"},
        // The outer section has no value of its own: it goes with its kept inner section.
        {"NUMBER[(%L[,%P])]", [](TPhysicalTypeValues& v) { v.Precision = 2; }, "NUMBER"},
        {"[ SUB_TYPE %SUBTYPE]", [](TPhysicalTypeValues&) {}, ""},
        {"[ %SUBTYPE]", [](TPhysicalTypeValues& v) { v.SubType = "1"; }, " SUB_TYPE 1"},
        // "%S" is not present by virtue of "%SUBTYPE", nor "%I" by virtue of "%ITEMS".
        {"[%SUBTYPE]", [](TPhysicalTypeValues& v) { v.Seed = 5; }, ""},
        {"[%ITEMS]", [](TPhysicalTypeValues& v) { v.Increment = 5; }, ""},
        {"[(%S,%I)]", [](TPhysicalTypeValues& v) { v.Increment = 1; }, "(0,1)"},
        {"[(%S,%I)]", [](TPhysicalTypeValues&) {}, ""},
        {"%l/%p/%s/%i", [](TPhysicalTypeValues& v) { v.Length = "x"; }, "x/0/0/0"}, // any case
        {"[ %UNSIGNED][ %ZEROFILL]", [](TPhysicalTypeValues& v) { v.ZeroFill = true; }, " ZEROFILL"},
        {"%UNSIGNED %ZEROFILL %ALLOWZEROLENGTH", [](TPhysicalTypeValues&) {}, "UNSIGNED ZEROFILL True"},
        {"[ %CHARACTERSET][ %COLLATION]",
         [](TPhysicalTypeValues& v) {
             // Character set and collation bring their SQL keywords with them, while the space
             // before each comes from the template and disappears with its section.
             v.CharacterSet = "utf8";
             v.Collation = "c";
         },
         " CHARACTER SET utf8 COLLATE c"},
        {"%SEGMENTSIZE|%DTOPT|%ARRAYOPTIONS",
         [](TPhysicalTypeValues& v) {
             // Only the segment size gets a keyword; the other two go in bare. The brackets in
             // "[1:2]" belong to the value, so they are not read as a section.
             v.SegmentSize = "80";
             v.DTOptions = "o";
             v.ArrayOptions = "[1:2]";
         },
         "SEGMENT SIZE 80|o|[1:2]"},
        // Three levels: each section stands or falls by the placeholders of its own text.
        {"T[(%L[,%P[ %UNSIGNED]])]",
         [](TPhysicalTypeValues& v) {
             v.Length = "10";
             v.Precision = 2;
             v.Unsigned = true;
         },
         "T(10,2 UNSIGNED)"},
        {"T[(%L[,%P[ %UNSIGNED]])]",
         [](TPhysicalTypeValues& v) {
             // Precision is missing, so the middle section falls and takes the inner one with it,
             // although Unsigned is set. A kept inner section cannot save its parent.
             v.Length = "10";
             v.Unsigned = true;
         },
         "T(10)"},
        {"T[(%L[,%P[ %UNSIGNED]])]", [](TPhysicalTypeValues& v) { v.Unsigned = true; }, "T"},
        // Sections side by side, and an outer section whose own text holds no placeholder.
        {"[%L][,%P][x]", [](TPhysicalTypeValues& v) { v.Precision = 3; }, ",3"},
        {"[x[%L]]", [](TPhysicalTypeValues& v) { v.Length = "5"; }, ""},
        // Literal brackets right beside a section, and an escaped closing bracket that leaves the
        // section open (so the text is taken as it is).
        {"~[[%L]~]", [](TPhysicalTypeValues& v) { v.Length = "5"; }, "[5]"},
        {"~[[%L]~]", [](TPhysicalTypeValues&) {}, "[]"},
        {"[%L~][x]", [](TPhysicalTypeValues& v) { v.Length = "5"; }, "[5][x]"},
        // Literal brackets, also inside an optional section that is kept.
        {"CHAR~[%L~]", [](TPhysicalTypeValues& v) { v.Length = "5"; }, "CHAR[5]"},
        {"A[%L~[x~]]", [](TPhysicalTypeValues& v) { v.Length = "5"; }, "A5[x]"},
        {"A[%L~[x~]]", [](TPhysicalTypeValues&) {}, "A"},
        // Unbalanced brackets are text.
        {"A[%L", [](TPhysicalTypeValues& v) { v.Length = "5"; }, "A[5"},
        {"A]%L", [](TPhysicalTypeValues& v) { v.Length = "5"; }, "A]5"},
        {"", [](TPhysicalTypeValues& v) { v.Length = "5"; }, ""},
        // Values are put in as they are.
        {"ENUM(%ITEMS)", [](TPhysicalTypeValues& v) { v.Items = "'%L','[x]'"; }, "ENUM('%L','[x]')"},
        {"AS %EXPRESSION[ %COLLATION]", [](TPhysicalTypeValues& v) { v.Expression = "a[1] ~[b~]"; },
         "AS a[1] ~[b~]"},
    };
    for (const Case& c : cases) {
        TPhysicalTypeValues v;
        c.set(v);
        EXPECT_EQ(ExpandPhysicalType(c.templ, v), c.want) << c.templ;
    }
}

// Sections nested tens of thousands deep expand like shallow ones, without a copy per level.
TEST(PhysicalType, DeeplyNestedSectionsExpand) {
    // The text is 4 * n = 80000 characters long. Copying the remaining text at each level would
    // move about 800 million characters, so a return to that approach would show as a very slow
    // test.
    const size_t n = 20000;
    std::string nested;
    for (size_t i = 0; i < n; ++i)
        nested += "[%L";
    nested += std::string(n, ']');
    TPhysicalTypeValues v;
    EXPECT_EQ(ExpandPhysicalType(nested, v), "");
    v.Length = "7";
    EXPECT_EQ(ExpandPhysicalType(nested, v), std::string(n, '7'));
    // Without their closing brackets they are text.
    const std::string open = nested.substr(0, 3 * n);
    // The first 3 * n characters are just the repeated "[%L". No bracket is closed, so each one
    // stays as text, and the placeholder behind it is replaced as it would be outside a section.
    std::string want;
    for (size_t i = 0; i < n; ++i)
        want += "[7";
    EXPECT_EQ(ExpandPhysicalType(open, v), want);
    // An outer section without a placeholder of its own goes with everything inside it.
    EXPECT_EQ(ExpandPhysicalType("A[x" + nested + "]", v), "A");
    EXPECT_EQ(ExpandPhysicalType("A[%L" + nested + "]", v), "A7" + std::string(n, '7'));
}

TEST(PhysicalType, Helpers) {
    int start = -1, length = -1;
    // The outermost section comes back without its brackets, but the position describes it with
    // them: start counts from 1 and points at "[", and length 7 covers "[b[c]d]". The later
    // section "[f]" is left for another call.
    EXPECT_EQ(FindOptionalSection("a[b[c]d]e[f]", &start, &length), "b[c]d");
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 7);
    // With no section the whole input is returned, which looks like a result. Only start and
    // length, both 0, tell the two cases apart. Escaped brackets do not count as a section.
    EXPECT_EQ(FindOptionalSection("a~[b~]c", &start, &length), "a~[b~]c");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(FindOptionalSection("x[y"), "x[y");
    // The tilde is removed only in front of a bracket; the one at the end of the text stays.
    EXPECT_EQ(UnescapeBrackets("~[a~]~"), "[a]~");

    TPhysicalTypeValues v = Values("7");
    // The last argument chooses between the two uses. False replaces whatever is there, printing
    // the unset precision as 0. True, the rule for an optional section, gives an empty string
    // unless some placeholder in the text has a value.
    EXPECT_EQ(ReplaceTypePlaceholders("(%L,%P)", v, false), "(7,0)");
    EXPECT_EQ(ReplaceTypePlaceholders(",%P", v, true), "");
    EXPECT_EQ(ReplaceTypePlaceholders("plain", v, true), ""); // no placeholder has a value
    EXPECT_EQ(ReplaceTypePlaceholders("plain", v, false), "plain");
    EXPECT_EQ(ReplaceTypePlaceholders("~[%L~]", v, false), "~[7~]"); // no unescaping here
}

TEST(PhysicalType, PhysicalTexts) {
    const TSLDatatypes types = Sample();
    TPhysicalTypeValues v = Values("30");
    v.CharacterSet = "latin1";
    EXPECT_EQ(types.GetPhysicalText("varchar", false, v), "VARCHAR(30) CHARACTER SET latin1");
    // Starts over so that the length and character set of the previous check do not carry into the
    // next one.
    v = TPhysicalTypeValues();
    v.Seed = 1;
    v.Increment = 1;
    v.Unsigned = true;
    // The parts are joined in the order physical name, parameters, auto number text. " ZEROFILL"
    // is dropped as unset, and the IDENTITY part appears only when the flag is true, even though
    // seed and increment are set in both calls.
    EXPECT_EQ(types.GetPhysicalText("INTEGER", true, v), "INTEGER UNSIGNED IDENTITY(1,1)");
    EXPECT_EQ(types.GetPhysicalText("INTEGER", false, v), "INTEGER UNSIGNED");
    EXPECT_EQ(types.GetAutoNumberText("INTEGER", true, v), " IDENTITY(1,1)");
    EXPECT_EQ(types.GetAutoNumberText("INTEGER", false, v), "");
    // DOUBLE has no auto number template, so asking for one yields nothing, whatever the flag and
    // the values say.
    EXPECT_EQ(types.GetAutoNumberText("DOUBLE", true, v), "");
    EXPECT_EQ(types.GetPhysicalName("INTEGER", v), "INTEGER");
    // Seed, increment and Unsigned are still set from above, but COMPUTED has no placeholders for
    // them. Its template is %EXPRESSION without a leading space, so the value follows "AS"
    // directly.
    v.Expression = "a[0] + b";
    EXPECT_EQ(types.GetPhysicalText("COMPUTED", false, v), "ASa[0] + b"); // brackets of the value kept
    EXPECT_EQ(types.GetPhysicalName("COMPUTED", v), "COMPUTED");
    // Unknown names give empty text here, unlike GetDefinitionByName, which throws. A caller has
    // to check for the empty string before building a statement.
    EXPECT_EQ(types.GetPhysicalText("unknown", false, v), "");
    EXPECT_EQ(types.GetPhysicalName("unknown", v), "");
}
