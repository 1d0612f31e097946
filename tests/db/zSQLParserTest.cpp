#include "db/zSQLParser.h"

#include "core/text/zImporterUtils.h"
#include "platform/rtl/rtlStrings.h"
#include "support/dictionaryFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fw;

namespace {

std::string ParserDefinitions() {
    return fwtest::Fixture("sqlparser/definitions/");
}

std::string ShippedDefinitions() {
    return std::string(FW_FIXTURES_DIR) + "/../../definitions/";
}

// A dictionary of one DBMS with table T, its column C, domain D_Amount and a parser bound to it.
class ParserDictionary {
public:
    ParserDictionary(const std::string& folder, const std::string& dbid) : parser(&dict) {
        SetDefinitionsFolder(folder);
        dict.SetDBID(dbid);
        table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
        table->SetName("T");
        column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        column->SetName("C");
        amount = static_cast<TVORDomain*>(dict.AddObject(ClassOf<TVORDomain>(), true));
        amount->SetName("D_Amount");
        amount->DataType->SetListName("NUMERIC");
        amount->DataType->SetLength("12");
        amount->DataType->SetPrecision(2);
    }
    ~ParserDictionary() { SetDefinitionsFolder(std::string()); }
    ParserDictionary(const ParserDictionary&) = delete;
    ParserDictionary& operator=(const ParserDictionary&) = delete;

    // The column's type after parsing the text.
    TVORDataType& Parse(const std::string& text) {
        parser.ParseColumnTypeText(column, text, nullptr);
        return *column->DataType;
    }

    TVORDataDictionary dict;
    TVORSQLParser parser;
    TVOREntity* table = nullptr;
    TVORAttribute* column = nullptr;
    TVORDomain* amount = nullptr;
};

class SQLParser : public ::testing::Test {
protected:
    ParserDictionary fx{ParserDefinitions(), "parsertest"};
};

// What a type text must give; the defaults are those of a type without any option.
struct TypeCase {
    const char* text;
    const char* listName;
    const char* length = "0";
    int precision = 0;
    const char* items = "";
    const char* arrayOptions = "";
};

void ExpectType(const TVORDataType& type, const TypeCase& c) {
    EXPECT_EQ(type.ListName, c.listName);
    EXPECT_EQ(type.Length, c.length);
    EXPECT_EQ(type.Precision, c.precision);
    EXPECT_EQ(type.Items, c.items);
    EXPECT_EQ(type.ArrayOptions, c.arrayOptions);
}

TEST_F(SQLParser, NamesLengthsAndPrecisions) {
    const std::vector<TypeCase> cases = {
        {"VARCHAR(20)", "VARCHAR", "20"},
        {"NUMERIC(10, 2)", "NUMERIC", "10", 2},
        {"NUMERIC(10,-2)", "NUMERIC", "10", -2},
        {"varchar ( 20 )", "VARCHAR", "20"},
        {"VARCHAR(MAX)", "VARCHAR", "MAX"},
        // synonyms, of one word and of several, are stored as the list name
        {"DECIMAL(8,3)", "NUMERIC", "8", 3},
        {"INT", "INTEGER"},
        {"CHARACTER(5)", "CHAR", "5"},
        {"CHARACTER VARYING(30)", "VARCHAR", "30"},
        {"CHAR VARYING (30) NOT NULL", "VARCHAR", "30"},
        {"DOUBLE PRECISION", "DOUBLE PRECISION"},
        {"DOUBLE PRECISION NOT NULL", "DOUBLE PRECISION"},
        {"INT NOT NULL", "INTEGER"},
        // names of more than two words, also around a length
        {"TIMESTAMP WITH TIME ZONE", "TIMESTAMP WITH TIME ZONE"},
        {"TIMESTAMP(6) WITH TIME ZONE", "TIMESTAMP WITH TIME ZONE", "6"},
        {"TIMESTAMP(6) WITH TIME ZONE NOT NULL", "TIMESTAMP WITH TIME ZONE", "6"},
        {"TIMESTAMP(3)", "TIMESTAMP", "3"},
        {"TIMESTAMP(3) NOT NULL", "TIMESTAMP", "3"},
        {"INTERVAL DAY(2) TO SECOND(6)", "INTERVAL DAY TO SECOND", "2", 6},
        // delimiters and line breaks
        {"\"VARCHAR\"(10)", "VARCHAR", "10"},
        {"[INTEGER]", "INTEGER"},
        {"`INT` NOT NULL", "INTEGER"},
        {"  INTEGER", "INTEGER"},
        {"NUMERIC\r\n(10,\r\n2)", "NUMERIC", "10", 2},
        // an unknown type keeps its name
        {"GEOMETRY", "GEOMETRY"},
        {"GEOMETRY(4326)", "GEOMETRY", "4326"},
        // malformed texts
        {"NUMERIC(10,2", "NUMERIC", "10", 2},
        {"VARCHAR(20", "VARCHAR", "20"},
        {"NUMERIC 10,2)", "NUMERIC"},
        {"VARCHAR()", "VARCHAR"},
        {"VARCHAR(", "VARCHAR"},
        {"VARCHAR(,5)", "VARCHAR", "0", 5},
        {"VARCHAR)(", "VARCHAR"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectType(fx.Parse(c.text), c);
        EXPECT_FALSE(fx.column->DataType->AutoNumber);
        EXPECT_EQ(fx.column->DomainID, -1);
    }
    EXPECT_EQ(fx.parser.Messages.Count(), 0);
}

TEST_F(SQLParser, AnEmptyOrBlankTextChangesNothing) {
    fx.column->DataType->SetListName("CHAR");
    fx.column->DataType->SetLength("5");
    for (const char* text : {"", " ", "  \r\n "}) {
        SCOPED_TRACE(text);
        ExpectType(fx.Parse(text), {"", "CHAR", "5"});
    }
    // A start index past the last token, or on the trailing empty items, changes nothing either.
    TStringList tokens;
    SplitSQLTokens("INTEGER", tokens);
    fx.parser.ParseColumnType(tokens.Count(), fx.column, tokens, nullptr);
    fx.parser.ParseColumnType(1, fx.column, tokens, nullptr);
    EXPECT_EQ(fx.column->DataType->ListName, "CHAR");
}

TEST_F(SQLParser, ParsesFromTheStartIndex) {
    TStringList tokens;
    SplitSQLTokens("amount NUMERIC(10,2) IDENTITY", tokens);
    ASSERT_EQ(tokens[0], "amount");
    fx.parser.ParseColumnType(1, fx.column, tokens, nullptr);
    ExpectType(*fx.column->DataType, {"", "NUMERIC", "10", 2});
    EXPECT_TRUE(fx.column->DataType->AutoNumber);
}

TEST_F(SQLParser, APrecisionThatIsNoIntegerIsReported) {
    std::vector<std::string> events;
    fx.parser.OnMessage = [&](TVORSQLParser* sender, uint8_t level, const std::string& text,
                              TVORNamedObject* obj) {
        EXPECT_EQ(sender, &fx.parser);
        EXPECT_EQ(obj, nullptr);
        events.push_back(IntToStr(level) + " " + text);
    };
    ExpectType(fx.Parse("NUMERIC(10,x)"), {"", "NUMERIC", "10", 0});
    ExpectType(fx.Parse("decimal(10,)"), {"", "NUMERIC", "10", 0});
    ExpectType(fx.Parse("NUMERIC(10,"), {"", "NUMERIC", "10", 0});
    const std::string numeric = "Precision expected but no valid value found for data type \"NUMERIC\".";
    const std::string decimal = "Precision expected but no valid value found for data type \"DECIMAL\".";
    EXPECT_EQ(events, (std::vector<std::string>{"3 " + numeric, "3 " + decimal, "3 " + numeric}));
    ASSERT_EQ(fx.parser.Messages.Count(), 3);
    EXPECT_EQ(fx.parser.Messages[0], "Error : " + numeric);
    EXPECT_EQ(fx.parser.Messages[1], "Error : " + decimal);
}

TEST_F(SQLParser, EnumAndSetItems) {
    const std::vector<TypeCase> cases = {
        {"ENUM('a','b')", "ENUM", "0", 0, "'a','b'"},
        {"enum ( 'a' , 'b' ) NOT NULL", "ENUM", "0", 0, "'a','b'"},
        // quoted commas, blanks, parentheses and doubled quotes stay inside their item
        {"ENUM('a,b', 'c d')", "ENUM", "0", 0, "'a,b','c d'"},
        {"SET('x', ')', '(', 'it''s')", "SET", "0", 0, "'x',')','(','it''s'"},
        {"SET('a'", "SET", "0", 0, "'a'"},
        {"ENUM()", "ENUM"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectType(fx.Parse(c.text), c);
    }
}

TEST_F(SQLParser, TokensWithoutMaskedLiteralsGiveTheSameSimpleItems) {
    TStringList tokens;
    SplitSQLTokens("ENUM('a','b')", tokens);
    fx.parser.ParseColumnType(0, fx.column, tokens, nullptr);
    EXPECT_EQ(fx.column->DataType->Items, "'a','b'");
}

TEST(SQLParserMySQL, DoubledQuotesBecomeBackslashQuotes) {
    ParserDictionary fx(ParserDefinitions(), "mysqltest");
    EXPECT_EQ(fx.Parse("ENUM('it''s','''','','ab')").Items, "'it\\'s','\\'','','ab'");
    fx.parser.Literals.Clear();
    fx.parser.Literals.Add("a''b");
    EXPECT_EQ(fx.parser.ExpandMarkers("%s0%"), "a\\'b");
    // Other DBMSs keep the doubled quotes.
    ParserDictionary other(ParserDefinitions(), "parsertest");
    EXPECT_EQ(other.Parse("ENUM('it''s','''')").Items, "'it''s',''''");
}

TEST_F(SQLParser, AutoNumber) {
    struct Case {
        const char* text;
        bool autoNumber;
        int seed;
        int increment;
    };
    const Case cases[] = {
        {"INT IDENTITY(100, 5)", true, 100, 5}, {"INT IDENTITY (1,1) NOT NULL", true, 1, 1},
        {"INT IDENTITY", true, 0, 1},           {"INT IDENTITY(7)", true, 7, 1},
        {"INT IDENTITY(x, 2)", true, 0, 2},     {"INT AUTO_INCREMENT", true, 0, 1},
        {"integer autoincrement", true, 0, 1},  {"INT AUTO_INCREMENT IDENTITY(5,5)", true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fx.column->DataType->SetSeed(33);
        fx.column->DataType->SetIncrement(33);
        TVORDataType& type = fx.Parse(c.text);
        EXPECT_EQ(type.ListName, "INTEGER");
        EXPECT_EQ(type.AutoNumber, c.autoNumber);
        EXPECT_EQ(type.Seed, c.seed);
        EXPECT_EQ(type.Increment, c.increment);
    }
    // Without auto-number the seed and increment stay as they were.
    fx.column->DataType->SetSeed(33);
    fx.column->DataType->SetIncrement(33);
    TVORDataType& type = fx.Parse("INT");
    EXPECT_FALSE(type.AutoNumber);
    EXPECT_EQ(type.Seed, 33);
    EXPECT_EQ(type.Increment, 33);
}

TEST_F(SQLParser, FlagsAndCharacterSet) {
    TVORDataType& type = fx.Parse("INT(11) UNSIGNED ZEROFILL");
    EXPECT_EQ(type.Length, "11");
    EXPECT_TRUE(type.Unsigned);
    EXPECT_TRUE(type.ZeroFill);
    EXPECT_EQ(type.CharacterSet, "");

    fx.Parse("VARCHAR(10) CHARACTER SET utf8 COLLATE utf8_bin");
    EXPECT_FALSE(type.Unsigned);
    EXPECT_FALSE(type.ZeroFill);
    EXPECT_EQ(type.CharacterSet, "utf8");

    // CHARACTER as a type name is not taken for the character set.
    ExpectType(fx.Parse("CHARACTER VARYING(10) CHARACTER SET latin1"), {"", "VARCHAR", "10"});
    EXPECT_EQ(type.CharacterSet, "latin1");
    fx.Parse("CHARACTER(10)");
    EXPECT_EQ(type.CharacterSet, "");
    fx.Parse("CHAR(10) CHARACTER SET");
    EXPECT_EQ(type.CharacterSet, "");
}

TEST_F(SQLParser, ArrayOptions) {
    const std::vector<TypeCase> cases = {
        {"INTEGER[]", "INTEGER", "0", 0, "", "[]"},
        {"integer[3][4]", "INTEGER", "0", 0, "", "[3][4]"},
        {"INTEGER[] NOT NULL", "INTEGER", "0", 0, "", "[]"},
        {"INTEGER [5]", "INTEGER", "0", 0, "", "[5]"},
        {"NUMERIC(10,2)[]", "NUMERIC", "10", 2, "", "[]"},
        {"VARCHAR(20) [4] NOT NULL", "VARCHAR", "20", 0, "", "[4]"},
        // a string literal that holds brackets is no array option
        {"VARCHAR(10) DEFAULT '[x]'", "VARCHAR", "10"},
        {"VARCHAR(10) CHECK (v <> '[')", "VARCHAR", "10"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectType(fx.Parse(c.text), c);
    }
    // Raw tokens: the options are cut from their token.
    TStringList tokens;
    SplitSQLTokens("INTEGER[] NOT NULL", tokens);
    fx.parser.Literals.Clear();
    fx.parser.ParseColumnType(0, fx.column, tokens, nullptr);
    EXPECT_EQ(fx.column->DataType->ArrayOptions, "[]");
    EXPECT_EQ(tokens[0], "INTEGER");
}

TEST_F(SQLParser, ComputedAndXMLExpressions) {
    struct Case {
        const char* text;
        const char* listName;
        const char* expression;
    };
    const Case cases[] = {
        {"AS (price * qty)", "COMPUTEDFIELD", "(price * qty)"},
        {"AS (CASE WHEN a > 0 THEN 'x y' ELSE b END) PERSISTED", "COMPUTEDFIELD",
         "(CASE WHEN a > 0 THEN 'x y' ELSE b END)"},
        {"as (f(a, g(b)) + 1)", "COMPUTEDFIELD", "(f(a, g(b)) + 1)"},
        {"AS (a\r\n+ b)", "COMPUTEDFIELD", "(a\r\n+ b)"},
        {"AS (a + b", "COMPUTEDFIELD", "(a + b"},
        {"XML(CONTENT dbo.Orders)", "XML", "CONTENT dbo.Orders"},
        {"XML (DOCUMENT s(1)) NOT NULL", "XML", "DOCUMENT s(1)"},
        {"XML", "XML", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TVORDataType& type = fx.Parse(c.text);
        EXPECT_EQ(type.ListName, c.listName);
        EXPECT_EQ(type.Expression, c.expression);
        EXPECT_EQ(type.Length, "0");
    }
}

TEST_F(SQLParser, ADomainNameLinksTheColumn) {
    for (const char* text : {"D_Amount", "d_amount NOT NULL", "dbo.D_Amount", "\"D_Amount\""}) {
        SCOPED_TRACE(text);
        fx.column->SetDomainID(-1);
        fx.column->DataType->SetListName("VARCHAR");
        TVORDataType& type = fx.Parse(text);
        EXPECT_EQ(fx.column->DomainID, fx.amount->ID);
        ExpectType(type, {"", "NUMERIC", "12", 2});
    }
}

TEST_F(SQLParser, ParsesADomainsType) {
    auto* domain = static_cast<TVORDomain*>(fx.dict.AddObject(ClassOf<TVORDomain>(), true));
    fx.parser.ParseColumnTypeText(nullptr, "NUMERIC(12,2) UNSIGNED IDENTITY(10,2)", domain);
    TVORDataType& type = *domain->DataType;
    ExpectType(type, {"", "NUMERIC", "12", 2});
    EXPECT_TRUE(type.Unsigned);
    EXPECT_TRUE(type.AutoNumber);
    EXPECT_EQ(type.Seed, 10);
    EXPECT_EQ(type.Increment, 2);

    fx.parser.ParseColumnTypeText(nullptr, "ENUM('a','b')", domain);
    ExpectType(type, {"", "ENUM", "0", 0, "'a','b'"});
    fx.parser.ParseColumnTypeText(nullptr, "INTEGER[]", domain);
    ExpectType(type, {"", "INTEGER", "0", 0, "", "[]"});
    // A domain named like a type of another domain is no link: the name is its type name.
    fx.parser.ParseColumnTypeText(nullptr, "D_Amount", domain);
    EXPECT_EQ(type.ListName, "D_AMOUNT");

    // The column and the domain are both given their type.
    fx.parser.ParseColumnTypeText(fx.column, "VARCHAR(9)", domain);
    EXPECT_EQ(type.Length, "9");
    EXPECT_EQ(fx.column->DataType->Length, "9");
}

TEST(SQLParserTypeList, TwoWordsAreOneTypeOnlyWhenTheListHoldsThem) {
    fwtest::DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    dict.SetDBID("fwtest");
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    TVORSQLParser parser(&dict);
    parser.ParseColumnTypeText(column, "DOUBLE PRECISION", nullptr);
    EXPECT_EQ(column->DataType->ListName, "DOUBLE");

    // Without a dictionary every name is one word, kept as written in upper case.
    TVORSQLParser bare;
    bare.ParseColumnTypeText(column, "double precision", nullptr);
    EXPECT_EQ(column->DataType->ListName, "DOUBLE");
    bare.ParseColumnTypeText(column, "gizmo(5,1)", nullptr);
    ExpectType(*column->DataType, {"", "GIZMO", "5", 1});
}

TEST(SQLParserShipped, TypeTextsOfTheShippedDBMSs) {
    struct Case {
        const char* dbid;
        TypeCase type;
        bool autoNumber = false;
    };
    const std::vector<Case> cases = {
        {"oracle9", {"NUMBER(10,2)", "NUMBER", "10", 2}},
        {"oracle9", {"NUMBER", "NUMBER"}},
        {"oracle9", {"INTEGER", "NUMBER"}},
        {"oracle9", {"VARCHAR2(30 CHAR)", "VARCHAR2", "30"}},
        {"oracle9", {"VARCHAR2(30 BYTE)", "VARCHAR2", "30"}},
        {"oracle9", {"CHAR VARYING(10)", "VARCHAR2", "10"}},
        {"oracle9", {"NATIONAL CHARACTER VARYING(20)", "NVARCHAR2", "20"}},
        {"oracle9", {"DOUBLE PRECISION", "FLOAT"}},
        {"oracle9", {"FLOAT(126)", "FLOAT", "126"}},
        {"oracle9", {"LONG RAW", "LONG RAW"}},
        {"oracle9", {"LONG", "LONG"}},
        {"oracle9", {"TIMESTAMP(6)", "TIMESTAMP", "6"}},
        {"oracle9", {"TIMESTAMP(6) WITH TIME ZONE", "TIMESTAMP WITH TIME ZONE", "6"}},
        {"oracle9", {"TIMESTAMP(9) WITH LOCAL TIME ZONE", "TIMESTAMP WITH LOCAL TIME ZONE", "9"}},
        {"oracle9", {"INTERVAL YEAR(2) TO MONTH", "INTERVAL YEAR TO MONTH", "2"}},
        {"oracle9", {"INTERVAL DAY(2) TO SECOND(6)", "INTERVAL DAY TO SECOND", "2", 6}},
        {"msaccess2000", {"VARCHAR(50)", "TEXT", "50"}},
        {"msaccess2000", {"LONG INTEGER", "LONG"}},
        {"msaccess2000", {"DOUBLE PRECISION", "DOUBLE"}},
        {"msaccess2000", {"DECIMAL(18,4)", "DECIMAL", "18", 4}},
        {"msaccess2000", {"AUTOINCREMENT", "COUNTER"}, true},
        {"dbisam4", {"DOUBLE", "FLOAT"}},
        {"dbisam4", {"CHAR VARYING(20)", "VARCHAR", "20"}},
        {"dbisam4", {"NUMERIC(12,2)", "DECIMAL", "12", 2}},
        {"dbisam4", {"AUTOINC", "AUTOINC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dbid) + ": " + c.type.text);
        ParserDictionary fx(ShippedDefinitions(), c.dbid);
        ExpectType(fx.Parse(c.type.text), c.type);
        EXPECT_EQ(fx.column->DataType->AutoNumber, c.autoNumber);
        EXPECT_EQ(fx.parser.Messages.Count(), 0);
    }
}

TEST_F(SQLParser, ExpandMarkers) {
    fx.parser.Literals.Clear();
    fx.parser.Literals.Add("'a'");
    fx.parser.Literals.Add("'line#13#10two'");
    EXPECT_EQ(fx.parser.ExpandMarkers("%s0%"), "'a'");
    EXPECT_EQ(fx.parser.ExpandMarkers("x%S0%y%s1%"), "x'a'y'line\r\ntwo'");
    EXPECT_EQ(fx.parser.ExpandMarkers("a%s2%b%sx%c%s-1%d"), "abcd");
    EXPECT_EQ(fx.parser.ExpandMarkers("100%"), "100%");
    // An entry is put in once, never expanded again.
    fx.parser.Literals.Add("%s0%");
    EXPECT_EQ(fx.parser.ExpandMarkers("%s2%"), "%s0%");
}

TEST(SQLParserText, StripDelimiters) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"Name\"", "Name"}, {"\"a\"b\"", "ab"}, {"'x'", "x"},     {"`y`", "y"},
        {"[z]", "z"},         {"[a[b]c]", "abc"}, {"\"'q'\"", "q"}, {"\"`[w]`\"", "w"},
        {"a\"", "a\""},       {"\"a", "\"a"},     {"[a", "[a"},     {"\"\"", ""},
        {"\"", ""},           {"", ""},           {"a[1]", "a[1]"}, {"'a'b", "'a'b"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TVORSQLParser::StripDelimiters(text), expected) << text;
}

TEST_F(SQLParser, ReportMessage) {
    int fired = 0;
    fx.parser.OnMessage = [&](TVORSQLParser*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
        ++fired;
        EXPECT_EQ(level, 2);
        EXPECT_EQ(text, "two\r\nlines");
        EXPECT_EQ(obj, fx.column);
    };
    fx.parser.ReportMessage(2, "two\r\nlines", fx.column);
    fx.parser.OnMessage = nullptr;
    fx.parser.ReportMessage(3, "bad", fx.column);
    fx.parser.ReportMessage(4, "plain", nullptr);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(fwtest::Lines(fx.parser.Messages), "T.C : two\r\nlines||Error : T.C : bad|plain|");
}

} // namespace
