/*
 * Checks the helpers that tidy a freshly read model and its code texts. The larger tests write a
 * small DBMS definition to a temporary folder, build a dictionary with single objects, run
 * CleanUpReverseEngineered over it and compare code, defaults and type sizes. The others call one
 * helper directly: key sorting, stripping of quotes and brackets, finding the code terminator,
 * replacing names, removing key indexes and collecting triggers. The definition files have to be
 * written and the folder set before the dictionary gets its id.
 */
#include "db/zDBUtils.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "db/support/recordingDriver.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fwtest {
namespace {

using fw::ClassOf;
using fw::TVORDataDictionary;
using fw::TVORSettingsList;

// A definitions folder with the DBMS "re" (statement terminator as given, quote "'", block comments
// "/*" "*/"), its data types and one function conversion rule that applies without a source DBMS.
class CleanUpDefinitions {
public:
    // The dictionary already exists when the body runs, but gets its id only in the last line,
    // once all three files are in place.
    explicit CleanUpDefinitions(const std::string& terminator) : folder(MakeTempDir("redefs")) {
        // The terminator is written as given, so a case with "#13#10/" puts the escape text into
        // the file and not a real line break.
        WriteFile(folder + "re.def", "[general]\r\ndbmsname=RE\r\ndrivername=oracle\r\n[scriptelements]\r\n"
                                     "QUOTE='\r\nBLOCKCOMMENTBEGIN=/*\r\nBLOCKCOMMENTEND=*/\r\nTERMINATOR=" +
                                         terminator + "\r\n");
        // The second field of each type decides what the clean-up keeps: %L stands for a length
        // and %P for a precision. INTEGER has neither, VARCHAR a length, DECIMAL both, and FLOAT a
        // length in square brackets, which is optional.
        WriteFile(folder + "re.typ",
                  "List Name;PhysName;PhysExtra;PhysAutoNumber;TypeGroup;DefLength;DefPrecision;Is Default "
                  "Data Type;EnableAutoNumber;IsAutoNumber;FKPhysName;MaxLength;Synonyms;DefinitionID;"
                  "ViewInDomainOnly;CreateAsType\r\n\r\n"
                  "VARCHAR;VARCHAR(%L);;;String;50;0;1;0;0;;4000;;2;0;0\r\n"
                  "INTEGER;INTEGER;;;Exact Numeric;0;0;0;0;0;;0;INT;11;0;0\r\n"
                  "DECIMAL;DECIMAL(%L,%P);;;Exact Numeric;10;2;0;0;0;;38;NUMERIC;14;0;0\r\n"
                  "FLOAT;FLOAT[(%L)];;;Approximate Numeric;0;0;0;0;0;;0;;7;0;0\r\n");
        // The source field is empty, so the rule turning NOW() into SYSDATE applies to a
        // dictionary for which no source DBMS is known.
        WriteFile(folder + "re.fcr", "SourceDBID;SourceFunction;DestinationFunction\r\n;NOW();SYSDATE\r\n");
        fw::SetDefinitionsFolder(folder);
        dictionary.SetDBID("re");
    }
    // Replaces the global folder setting, so the next case or test does not go on with the files
    // of this one.
    ~CleanUpDefinitions() { fw::SetDefinitionsFolder(std::string()); }

    const std::string folder;
    TVORDataDictionary dictionary;
};

// Creates an object of class T in the dictionary, which keeps it; the returned pointer is only
// borrowed. The unchecked cast is right because the class passed to AddObject is that of T.
template <class T>
T* Add(TVORDataDictionary& dictionary, const std::string& name) {
    auto* object = static_cast<T*>(dictionary.AddObject(ClassOf<T>(), true));
    object->SetName(name);
    return object;
}

// Returns the first table of the dictionary and creates T1 only if there is none, so callers can
// hang triggers or columns on it without caring who came first.
fw::TVOREntity* Table(TVORDataDictionary& dictionary) {
    for (fw::TVORNamedObject* obj : dictionary)
        if (auto* table = dynamic_cast<fw::TVOREntity*>(obj)) return table;
    return Add<fw::TVOREntity>(dictionary, "T1");
}

// Reverse-engineering options from name-value pairs.
using Pairs = std::vector<std::pair<std::string, std::string>>;
// A settings list that can be built in place from pairs and passed wherever the helpers take their
// options. An empty list of pairs leaves every option unset.
struct Options : TVORSettingsList {
    explicit Options(const Pairs& values) {
        for (const auto& [name, value] : values)
            SetValue(name, value);
    }
};

// Selects the class that the test below creates for a case.
enum class Kind { View, Procedure, Trigger, Rule };

struct CodeCase {
    const char* terminator; // as written in the definition
    Kind kind;
    const char* name;
    const char* code;
    bool keepNames; // "DoNotReplaceNamesByParams" = "1"
    const char* expected;
};

// The code of every kind of code object after the clean-up: trimmed (lines too), the terminator
// cut only where it stands free at the end, own names replaced by the name macros.
TEST(CleanUpReverseEngineered, CodeObjects) {
    // A name is replaced only where it is the one being created: V1 goes along with its schema or
    // quotes, but CREATE VIEW V2 is left alone, and so is every rule. A terminator has to stand
    // free: with GO, the end of CARGO stays while a "go" on its own line is cut. For "#13#10/" the
    // slash counts only on a line of its own, so "X := 4 /" keeps it. A semicolon is ordinary text
    // when the definition names another terminator.
    const CodeCase cases[] = {
        // own names
        {";", Kind::View, "V1", "create or replace view SALES.V1 as select 1 from dual;", false,
         "create or replace view %viewname% as select 1 from dual"},
        {";", Kind::View, "V1", "CREATE VIEW \"V1\" AS SELECT 1", false,
         "CREATE VIEW %viewname% AS SELECT 1"},
        {";", Kind::View, "V1", "CREATE VIEW V2 AS SELECT 1", false, "CREATE VIEW V2 AS SELECT 1"},
        {";", Kind::Procedure, "P1", "CREATE PROCEDURE P1(A INT) AS BEGIN NULL; END;", false,
         "CREATE PROCEDURE %procname%(A INT) AS BEGIN NULL; END"},
        {";", Kind::Procedure, "F1", "create or replace function s.f1 return int is begin return 1; end;",
         false, "create or replace function %procname% return int is begin return 1; end"},
        {";", Kind::Procedure, "P1", "CREATE PROCEDURE P1 (A INT)", false,
         "CREATE PROCEDURE %procname% (A INT)"},
        {";", Kind::Trigger, "TR1", "CREATE TRIGGER TR1\r\nBEFORE INSERT ON T1 FOR EACH ROW BEGIN END;",
         false, "CREATE TRIGGER %triggername%\r\nBEFORE INSERT ON T1 FOR EACH ROW BEGIN END"},
        {";", Kind::Trigger, "TR1", "CREATE OR REPLACE TRIGGER TR1 BEFORE INSERT ON T1", false,
         "CREATE OR REPLACE TRIGGER %triggername% BEFORE INSERT ON T1"},
        {";", Kind::Rule, "R1", "CREATE RULE R1 AS @v > 0;", false, "CREATE RULE R1 AS @v > 0"},
        // names kept, still trimmed and without the terminator
        {";", Kind::View, "V1", "  \r\n create view V1 as   \r\n select 1   \r\n;  \r\n", true,
         "create view V1 as\r\n select 1"},
        {";", Kind::Procedure, "P1", "CREATE PROCEDURE P1(A INT) AS BEGIN NULL; END;", true,
         "CREATE PROCEDURE P1(A INT) AS BEGIN NULL; END"},
        // terminators
        {";", Kind::View, "V1", "CREATE VIEW V1 AS SELECT 1 /* the end */", false,
         "CREATE VIEW %viewname% AS SELECT 1 /* the end */"},
        {"GO", Kind::View, "V1", "CREATE VIEW V1 AS SELECT A FROM CARGO", false,
         "CREATE VIEW %viewname% AS SELECT A FROM CARGO"},
        {"GO", Kind::View, "V1", "CREATE VIEW V1 AS SELECT A FROM CARGO\r\ngo", false,
         "CREATE VIEW %viewname% AS SELECT A FROM CARGO"},
        {"GO", Kind::View, "V1", "CREATE VIEW V1 AS SELECT A FROM T;", false,
         "CREATE VIEW %viewname% AS SELECT A FROM T;"},
        {"#13#10/", Kind::View, "V1", "CREATE VIEW V1 AS SELECT A FROM CARGO", false,
         "CREATE VIEW %viewname% AS SELECT A FROM CARGO"},
        {"#13#10/", Kind::Procedure, "P1", "CREATE PROCEDURE P1 AS BEGIN NULL; END;\r\n/", false,
         "CREATE PROCEDURE %procname% AS BEGIN NULL; END;"},
        {"#13#10/", Kind::Procedure, "P1", "CREATE PROCEDURE P1 AS BEGIN X := 4/2; END; /* done */", false,
         "CREATE PROCEDURE %procname% AS BEGIN X := 4/2; END; /* done */"},
        {"#13#10/", Kind::Procedure, "P1", "CREATE PROCEDURE P1 AS BEGIN X := 4 /", false,
         "CREATE PROCEDURE %procname% AS BEGIN X := 4 /"},
        {"^^", Kind::View, "V1", "CREATE VIEW V1 AS SELECT 1 ^^", false,
         "CREATE VIEW %viewname% AS SELECT 1"},
        {"^^", Kind::View, "V1", "CREATE VIEW V1 AS SELECT GO", false, "CREATE VIEW %viewname% AS SELECT GO"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(std::string(c.terminator) + " | " + c.code);
        // The terminator is part of the definition file, so each case needs files and a dictionary
        // of its own.
        CleanUpDefinitions defs(c.terminator);
        TVORDataDictionary& dictionary = defs.dictionary;
        // The common base class is enough from here on, since Code is the only member the test
        // sets and compares.
        fw::TVORCodeObject* object = nullptr;
        switch (c.kind) {
        case Kind::View:
            object = Add<fw::TVORView>(dictionary, c.name);
            break;
        case Kind::Procedure:
            object = Add<fw::TVORProcedure>(dictionary, c.name);
            break;
        case Kind::Rule:
            object = Add<fw::TVORRule>(dictionary, c.name);
            break;
        // A trigger belongs to a table and is added as its child; the other kinds are added to the
        // dictionary itself.
        case Kind::Trigger: {
            auto* trigger =
                static_cast<fw::TVORTrigger*>(Table(dictionary)->AddChild(ClassOf<fw::TVORTrigger>(), true));
            trigger->SetName(c.name);
            object = trigger;
            break;
        }
        }
        // Set after the object has its name, because the clean-up compares the name in the code
        // with that of the object.
        object->Code = c.code;
        fw::CleanUpReverseEngineered(&dictionary,
                                     Options(Pairs{{"DoNotReplaceNamesByParams", c.keepNames ? "1" : "0"}}));
        EXPECT_EQ(object->Code, c.expected);
    }
}

// One default with the results for a column and a domain. They differ only for a text of blanks,
// which the column puts in quotes and the domain leaves as it is.
struct DefaultCase {
    const char* value;
    const char* columnResult;
    const char* domainResult;
};

// Defaults, lengths and precisions of domains and columns after the clean-up.
TEST(CleanUpReverseEngineered, DefaultsLengthsAndPrecisions) {
    // Quotes go only when a single literal spans the whole value: "'abc'" becomes "abc", but "'a'
    // || 'b'" would turn into nonsense without its outer quotes and stays. Empty literals also
    // stay, since stripping them would make them look like no default at all. A doubled quote
    // inside remains doubled, and an opening quote without a closing one is left alone. NOW() is
    // rewritten by the conversion rule.
    const DefaultCase cases[] = {
        {"'abc'", "abc", "abc"},
        {"\"abc\"", "abc", "abc"},
        {"''", "''", "''"},
        {"\"\"", "\"\"", "\"\""},
        {"'it''s'", "it''s", "it''s"},
        {"'a' || 'b'", "'a' || 'b'", "'a' || 'b'"},
        {"\"a\" || \"b\"", "\"a\" || \"b\"", "\"a\" || \"b\""},
        {"'abc", "'abc", "'abc"},
        {"'", "'", "'"},
        {"   ", "'   '", "   "},
        {"(1)+(2)", "(1)+(2)", "(1)+(2)"},
        {"0", "0", "0"},
        {"", "", ""},
        {"NOW()", "SYSDATE", "SYSDATE"},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.value);
        CleanUpDefinitions defs(";");
        // Column and domain get the same type and the same default, so a difference in the results
        // can come only from how the two are treated.
        auto* domain = Add<fw::TVORDomain>(defs.dictionary, "D1");
        domain->DataType->SetListName("VARCHAR");
        domain->SetDefaultValue(c.value);
        auto* column = static_cast<fw::TVORAttribute*>(
            Table(defs.dictionary)->AddChild(ClassOf<fw::TVORAttribute>(), false));
        column->SetName("C1");
        column->DataType->SetListName("VARCHAR");
        column->SetDefaultValue(c.value);
        // An empty settings list: this clean-up needs no option to be switched on.
        fw::CleanUpReverseEngineered(&defs.dictionary, TVORSettingsList());
        EXPECT_EQ(column->GetDefaultValue(), c.columnResult);
        EXPECT_EQ(domain->GetDefaultValue(), c.domainResult);
    }

    // A type with the length and precision it was read with and those that should remain.
    struct TypeCase {
        const char* type;
        const char* length;
        int precision;
        const char* expectedLength;
        int expectedPrecision;
    };
    // What the type cannot take is set to zero: INTEGER with 10 and 2 ends with "0" and 0, and
    // VARCHAR with 80 and 2 keeps the 80 but loses the precision.
    const TypeCase types[] = {
        {"INTEGER", "10", 2, "0", 0},  // takes neither
        {"VARCHAR", "80", 2, "80", 0}, // takes a length only
        {"DECIMAL", "12", 3, "12", 3}, // takes both
        {"FLOAT", "8", 0, "8", 0},     // an optional length is a length it takes
    };
    for (const TypeCase& t : types) {
        SCOPED_TRACE(t.type);
        CleanUpDefinitions defs(";");
        auto* domain = Add<fw::TVORDomain>(defs.dictionary, "D1");
        auto* column = static_cast<fw::TVORAttribute*>(
            Table(defs.dictionary)->AddChild(ClassOf<fw::TVORAttribute>(), false));
        for (fw::TVORDataType* type : {domain->DataType, column->DataType}) {
            // The type comes first, so that nothing it may bring along can replace the length and
            // precision set after it.
            type->SetListName(t.type);
            type->SetLength(t.length);
            type->SetPrecision(t.precision);
        }
        fw::CleanUpReverseEngineered(&defs.dictionary, TVORSettingsList());
        for (fw::TVORDataType* type : {domain->DataType, column->DataType}) {
            EXPECT_EQ(type->Length, t.expectedLength);
            EXPECT_EQ(type->Precision, t.expectedPrecision);
        }
    }
}

// The key is built as C, A and must come out as A, C, the order of the table's columns; B is no
// key column and must not appear. Two tables are used to see that the whole dictionary is handled
// and not just its first table.
TEST(DBUtils, SortPrimaryKeyColumnsOfTablesPutsKeysInColumnOrder) {
    TVORDataDictionary dictionary;
    std::vector<fw::TVOREntity*> tables;
    for (const char* name : {"T1", "T2"}) {
        auto* table = Add<fw::TVOREntity>(dictionary, name);
        std::vector<fw::TVORAttribute*> columns;
        for (const char* columnName : {"A", "B", "C"}) {
            auto* column =
                static_cast<fw::TVORAttribute*>(table->AddChild(ClassOf<fw::TVORAttribute>(), false));
            column->SetName(columnName);
            columns.push_back(column);
        }
        // Adds the third column before the first, which is the wrong order on purpose.
        table->AddToPrimaryKey(columns[2]);
        table->AddToPrimaryKey(columns[0]);
        tables.push_back(table);
    }
    fw::SortPrimaryKeyColumnsOfTables(&dictionary);
    for (fw::TVOREntity* table : tables) {
        const fw::TVORAttributeIDs& key = table->PrimaryKey->GetAttributeIDs();
        ASSERT_EQ(key.Count(), 2) << table->Name;
        EXPECT_EQ(key.GetAttribute(0)->Name, "A") << table->Name;
        EXPECT_EQ(key.GetAttribute(1)->Name, "C") << table->Name;
    }
}

TEST(DBUtils, OuterQuotesAndBracketsGoOnlyAsOneMatchingPair) {
    // The first quote must find its partner at the very end. In "'a''" the last two characters are
    // a doubled quote, so the literal is never closed and nothing is removed; in "''a''" the first
    // literal already ends at the second character. "''''" is a literal holding one doubled quote
    // and gives "''".
    const std::pair<const char*, const char*> quotes[] = {
        {"'abc'", "abc"},     {"''", ""},     {"'a' || 'b'", "'a' || 'b'"},
        {"'it''s'", "it''s"}, {"''''", "''"}, {"'a''", "'a''"},
        {"'", "'"},           {"abc", "abc"}, {"'a' 'b'", "'a' 'b'"},
        {"''a''", "''a''"},
    };
    for (const auto& [in, out] : quotes)
        EXPECT_EQ(fw::StripOuterQuotes(in, '\''), out) << in;
    EXPECT_EQ(fw::StripOuterQuotes("\"x\"", '"'), "x");
    // Only the quote character passed in counts, so other quotes stay.
    EXPECT_EQ(fw::StripOuterQuotes("'x'", '"'), "'x'");

    // The opening bracket must be closed by the last character: in "(1)+(2)" it is closed at the
    // third one, and in "(1))" too early as well. Brackets within a literal are not counted, so
    // "(A = ')')" gives "A = ')'". One call removes one pair, so "((1))" becomes "(1)".
    const std::pair<const char*, const char*> brackets[] = {
        {"(1)", "1"},
        {"((1))", "(1)"},
        {"(1)+(2)", "(1)+(2)"},
        {"(A > 0) AND (B > 0)", "(A > 0) AND (B > 0)"},
        {"(A IN ('(', ')'))", "A IN ('(', ')')"},
        {"(A = ')')", "A = ')'"},
        {"(A = 'x''(')", "A = 'x''('"},
        {"(", "("},
        {"()", ""},
        {"(1))", "(1))"},
        {"1", "1"},
    };
    for (const auto& [in, out] : brackets)
        EXPECT_EQ(fw::StripOuterBrackets(in), out) << in;
}

// The result is the terminator without its line breaks and in upper case: "#13#10/" gives "/" and
// "go" gives "GO". An empty terminator gives an empty result.
TEST(DBUtils, CodeTerminatorOfTheDefinition) {
    const std::pair<const char*, const char*> cases[] = {
        {";", ";"}, {"GO", "GO"}, {"go", "GO"}, {"#13#10/", "/"}, {"#13#10GO", "GO"}, {"^^", "^^"}, {"", ""},
    };
    for (const auto& [terminator, expected] : cases) {
        fw::TVORDatabaseSettings settings;
        settings.Terminator = terminator; // as the definition writes it
        EXPECT_EQ(fw::CodeTerminator(settings), expected) << terminator;
        // The same terminator with real line breaks must give the same result, so it does not
        // matter whether the escapes have been resolved yet.
        settings.Terminator = fw::StringReplace(terminator, "#13#10", "\r\n", fw::rfReplaceAll);
        EXPECT_EQ(fw::CodeTerminator(settings), expected) << "with real line breaks: " << terminator;
    }
}

TEST(DBUtils, NameReplacementLeavesOtherObjectsAndStatementsAlone) {
    // The helpers need only the object's name here, so the objects are created without an owner.
    fw::TVORView view(nullptr);
    view.Name = "V1";
    EXPECT_EQ(fw::ReplaceViewName(&view, "SELECT 1"), "SELECT 1");
    // V10 begins with V1, so comparing only the beginning of the name would wrongly replace it.
    EXPECT_EQ(fw::ReplaceViewName(&view, "CREATE VIEW V10 AS SELECT 1"), "CREATE VIEW V10 AS SELECT 1");
    // The text ends where a name should follow; it comes back unchanged.
    EXPECT_EQ(fw::ReplaceViewName(&view, "CREATE VIEW "), "CREATE VIEW ");
    // Schema, dots and quotes disappear together with the name, and its case does not matter; the
    // line break after it is kept.
    EXPECT_EQ(fw::ReplaceViewName(&view, "create view \"S\".\"v1\"\nas select 1"),
              "create view %viewname%\nas select 1");
    fw::TVORProcedure procedure(nullptr);
    procedure.Name = "P1";
    EXPECT_EQ(fw::ReplaceProcName(&procedure, "CREATE PROCEDURE S.P1(A INT)"),
              "CREATE PROCEDURE %procname%(A INT)");
    // P1 occurs only as a parameter. The name right after CREATE PROCEDURE decides, and that is
    // P2.
    EXPECT_EQ(fw::ReplaceProcName(&procedure, "CREATE PROCEDURE P2(P1 INT)"), "CREATE PROCEDURE P2(P1 INT)");
    fw::TVORTrigger trigger(nullptr);
    trigger.Name = "TR1";
    // The name fits, but the statement creates a view, so the trigger helper leaves it alone.
    EXPECT_EQ(fw::ReplaceTriggerName(&trigger, "CREATE VIEW TR1 AS SELECT 1"), "CREATE VIEW TR1 AS SELECT 1");
}

TEST(DBUtils, RemoveKeyIndexesFollowsTheOptions) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> options;
        std::vector<std::string> remaining;
    };
    // An index kind is removed only if its option is exactly "0". A missing option, "1", "00" and
    // " 0" all keep it, so the value is compared as text and not as a number.
    const Case cases[] = {
        {{}, {"PKI", "FKI", "AKI"}},
        {{{"RevEngIndexesOnPK", "0"}}, {"FKI", "AKI"}},
        {{{"RevEngIndexesOnFK", "0"}}, {"PKI", "AKI"}},
        {{{"RevEngIndexesOnAK", "0"}}, {"PKI", "FKI"}},
        {{{"RevEngIndexesOnPK", "1"}, {"RevEngIndexesOnFK", "00"}, {"RevEngIndexesOnAK", " 0"}},
         {"PKI", "FKI", "AKI"}},
        {{{"RevEngIndexesOnPK", "0"}, {"RevEngIndexesOnFK", "0"}, {"RevEngIndexesOnAK", "0"}}, {}},
    };
    for (const Case& c : cases) {
        TVORDataDictionary dictionary;
        for (const char* tableName : {"T1", "T2"}) {
            auto* table = Add<fw::TVOREntity>(dictionary, tableName);
            const std::pair<const char*, uint8_t> indexes[] = {
                {"PKI", fw::aikPrimaryKey}, {"FKI", fw::aikForeignKey}, {"AKI", fw::aikAlternateKey}};
            for (const auto& [name, kind] : indexes) {
                auto* index = static_cast<fw::TVORIndex*>(table->AddChild(ClassOf<fw::TVORIndex>(), false));
                index->SetName(name);
                // The kind is set by hand; it alone decides which option applies, not the name of
                // the index.
                index->AutoIndexKind = kind;
            }
        }
        fw::RemoveKeyIndexes(&dictionary, Options(c.options));
        for (fw::TVORNamedObject* obj : dictionary) {
            // The cast is unchecked, which works because this dictionary was given nothing but
            // tables; their indexes are reached through the tables.
            std::vector<std::string> names;
            for (fw::TVORNamedObject* index : static_cast<fw::TVOREntity*>(obj)->Indexes)
                names.push_back(index->Name);
            EXPECT_EQ(names, c.remaining) << obj->Name;
        }
    }
}

// Reports just the trigger named OFF as disabled, which gives the test one to be left out between
// two enabled ones.
class DisablingConnection : public RecordingConnection {
public:
    bool IsTriggerDisabled(fw::TVORTrigger* trigger) override { return trigger->Name == "OFF"; }
};

TEST(DBUtils, CollectEnabledTriggersAppendsTheEnabledOnes) {
    TVORDataDictionary dictionary;
    auto* table = Add<fw::TVOREntity>(dictionary, "T1");
    for (const char* name : {"ON1", "OFF", "ON2"}) {
        auto* trigger = static_cast<fw::TVORTrigger*>(table->AddChild(ClassOf<fw::TVORTrigger>(), false));
        trigger->SetName(name);
    }
    fw::TVORNamedObjectsList list;
    // Filled beforehand, so the test can tell appending from replacing.
    list.Add(table);
    DisablingConnection connection;
    fw::CollectEnabledTriggers(table, &connection, list);
    // One entry from before and two enabled triggers, in the order in which they were added to the
    // table.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], table) << "the list is appended to";
    EXPECT_EQ(list[1]->Name, "ON1");
    EXPECT_EQ(list[2]->Name, "ON2");
}

} // namespace
} // namespace fwtest
