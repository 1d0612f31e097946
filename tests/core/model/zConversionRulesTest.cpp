#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zSLDatatypes.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace fw;
using fwtest::Lines;

namespace {

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

class DefinitionsFolderGuard {
public:
    DefinitionsFolderGuard() { SetDefinitionsFolder(fwtest::Fixture("definitions/")); }
    ~DefinitionsFolderGuard() { SetDefinitionsFolder(std::string()); }
};

TSLDataTypeConversionRules OracleTypeRules() {
    TSLDataTypeConversionRules rules;
    rules.LoadRules(fwtest::Fixture("definitions/convtarget.dcr"), "oracle9");
    return rules;
}

TSLFunctionConversionRules OracleFunctionRules() {
    TSLFunctionConversionRules rules;
    rules.LoadRules(fwtest::Fixture("definitions/convtarget.fcr"), "oracle9");
    return rules;
}

} // namespace

// --- data-type rules --------------------------------------------------------------------------------

TEST(DataTypeConversionRules, LoadKeepsTheRulesOfTheSourceSortedByTypeAndLowerBound) {
    const TSLDataTypeConversionRules rules = OracleTypeRules();
    // Header, blank lines and the rules of other sources are gone; the source id is compared
    // trimmed and ignoring case. VARCHAR2 2001.. came before 1..2000 in the file.
    EXPECT_EQ(Lines(rules), "oracle9;LONG;MAX;;MEMO|"
                            "oracle9;NUMBER;1;9;INTEGER;0;0|"
                            "oracle9;NUMBER;10;38;DECIMAL;+PREC;-1|"
                            " ORACLE9 ; NUMBER ; ; ; DOUBLE|"
                            "oracle9;RAW;;;;;|"
                            "oracle9;RAW;;;BLOB|"
                            "oracle9;VARCHAR2;1;2000;VARCHAR;;|"
                            "oracle9;VARCHAR2;2001;;MEMO;;|");

    TSLDataTypeConversionRules access;
    access.LoadRules(fwtest::Fixture("definitions/convtarget.dcr"), "MSACCESS2000");
    EXPECT_EQ(Lines(access), "msaccess2000;TEXT;1;255;VARCHAR2;;|");

    TSLDataTypeConversionRules none;
    none.LoadRules(fwtest::Fixture("definitions/convtarget.dcr"), "");
    EXPECT_EQ(none.Count(), 0);
}

TEST(DataTypeConversionRules, SortKeepsTheOrderOfEqualRulesAndTypesOfAnyCase) {
    TSLDataTypeConversionRules rules;
    rules.Add("x;VARCHAR;;;A");
    rules.Add("x;VARCHAR;2001;;B");
    rules.Add("x;CHAR;MAX;;C");
    rules.Add("x;varchar;1;2000;D");
    rules.Add("x;CHAR;;;E");
    rules.Add("x;VARCHAR;;;F");
    rules.Add("x;CHAR;5;;G");
    rules.SortRules();
    EXPECT_EQ(Lines(rules), "x;CHAR;5;;G|x;CHAR;MAX;;C|x;CHAR;;;E|"
                            "x;varchar;1;2000;D|x;VARCHAR;2001;;B|x;VARCHAR;;;A|x;VARCHAR;;;F|");

    // A catch-all rule written in one case never hides a range rule of the type written in
    // another case.
    std::string type, length;
    int precision = 0;
    EXPECT_TRUE(rules.ConvertDataType("Varchar", "100", 0, type, length, precision));
    EXPECT_EQ(type, "D");
}

TEST(DataTypeConversionRules, DefinitionRulesAreFoundInTheDefinitionsFolder) {
    DefinitionsFolderGuard guard;
    TSLDataTypeConversionRules rules;
    EXPECT_TRUE(rules.LoadDefinitionRules("convtarget", "oracle9"));
    EXPECT_EQ(rules.Count(), 8);
    EXPECT_EQ(rules[0], "oracle9;LONG;MAX;;MEMO");

    // No file, or an id that may not name a file: no rules (earlier ones are dropped).
    EXPECT_FALSE(rules.LoadDefinitionRules("minimal", "oracle9"));
    EXPECT_EQ(rules.Count(), 0);
    rules.Add("x;A;;;B");
    EXPECT_FALSE(rules.LoadDefinitionRules("../definitions/convtarget", "oracle9"));
    EXPECT_EQ(rules.Count(), 0);
    EXPECT_FALSE(rules.LoadDefinitionRules("", "oracle9"));

    TSLFunctionConversionRules functions;
    EXPECT_TRUE(functions.LoadDefinitionRules("convtarget", "oracle9"));
    EXPECT_EQ(functions.Count(), 9);
    EXPECT_FALSE(functions.LoadDefinitionRules("minimal", "oracle9"));
    EXPECT_EQ(functions.Count(), 0);
    EXPECT_FALSE(functions.LoadDefinitionRules("a/b", "oracle9"));
}

TEST(DataTypeConversionRules, AMissingFileRaises) {
    const std::string missing = fwtest::MakeTempDir() + "none.dcr";
    TSLDataTypeConversionRules types;
    EXPECT_EQ(ErrorOf([&] { types.LoadRules(missing, "oracle9"); }), "Cannot open file \"" + missing + "\"");
    TSLFunctionConversionRules functions;
    EXPECT_EQ(ErrorOf([&] { functions.LoadRules(missing, "oracle9"); }),
              "Cannot open file \"" + missing + "\"");
}

TEST(DataTypeConversionRules, GetRuleGivesTheFieldsAndTheBoundsAsIntegers) {
    TSLDataTypeConversionRules rules;
    rules.Add(" ora ; VARCHAR ; 12 ; 2000 ; TEXT ; +2 ; -1 ");
    rules.Add("ora;LONG;MAX;12abc;MEMO");
    rules.Add("ora;RAW;;");
    rules.Add("ora;BLOB");
    rules.Add("ora;CLOB;99999999999;-7");

    const TDataTypeConversionRule r0 = rules.GetRule(0);
    EXPECT_EQ(r0.SourceDBID, "ora");
    EXPECT_EQ(r0.SourceDataType, "VARCHAR");
    EXPECT_EQ(r0.LengthRangeFrom, "12");
    EXPECT_EQ(r0.LengthRangeFromText, " 12 ");
    EXPECT_EQ(r0.LengthRangeTo, "2000");
    EXPECT_EQ(r0.DestinationDataType, "TEXT");
    EXPECT_EQ(r0.LengthConversion, "+2");
    EXPECT_EQ(r0.PrecisionConversion, "-1");
    EXPECT_EQ(r0.RangeFrom, 12);
    EXPECT_EQ(r0.RangeTo, 2000);

    struct Case {
        int index;
        int from;
        int to;
    };
    const Case cases[] = {
        {1, 0, 12},          // no digits; leading digits
        {2, 0, 0},           // empty bounds
        {3, -1, -1},         // missing fields
        {4, 2147483647, -7}, // too many digits; a valid negative integer
    };
    for (const Case& c : cases) {
        const TDataTypeConversionRule rule = rules.GetRule(c.index);
        EXPECT_EQ(rule.RangeFrom, c.from) << c.index;
        EXPECT_EQ(rule.RangeTo, c.to) << c.index;
    }
    EXPECT_EQ(rules.GetRule(3).DestinationDataType, "");

    EXPECT_EQ(ErrorOf([&] { rules.GetRule(5); }), "List index out of bounds (5)");
    EXPECT_EQ(ErrorOf([&] { rules.GetRule(-1); }), "List index out of bounds (-1)");
}

TEST(DataTypeConversionRules, FindRuleLooksForTheTypeIgnoringCase) {
    const TSLDataTypeConversionRules rules = OracleTypeRules();
    EXPECT_EQ(rules.FindRule("number", 0), 1);
    EXPECT_EQ(rules.FindRule("NUMBER", 2), 2);
    EXPECT_EQ(rules.FindRule("Number", 3), 3); // the field is trimmed
    EXPECT_EQ(rules.FindRule("NUMBER", 4), -1);
    EXPECT_EQ(rules.FindRule("VARCHAR2", -3), 6);
    EXPECT_EQ(rules.FindRule("VARCHAR2", 99), -1);
    EXPECT_EQ(rules.FindRule("TEXT", 0), -1); // a rule of another source
}

TEST(DataTypeConversionRules, ConvertDataTypeTakesTheFirstRuleWhoseRangeFits) {
    const TSLDataTypeConversionRules rules = OracleTypeRules();
    struct Case {
        const char* type;
        const char* length;
        int precision;
        bool applied;
        const char* newType;
        const char* newLength;
        int newPrecision;
    };
    const Case cases[] = {
        {"VARCHAR2", "100", 0, true, "VARCHAR", "100", 0},
        {"varchar2", "2000", 0, true, "VARCHAR", "2000", 0},
        {"VARCHAR2", "2001", 0, true, "MEMO", "2001", 0},
        {"VARCHAR2", "4000", 0, true, "MEMO", "4000", 0}, // an empty upper bound is open
        {"VARCHAR2", "0", 0, false, "VARCHAR2", "0", 0},  // no rule has an empty lower bound
        {"NUMBER", "5", 2, true, "INTEGER", "0", 0},
        {"NUMBER", "12", 3, true, "DECIMAL", "14", 2}, // the length takes the new precision
        {"NUMBER", "50", 4, true, "DOUBLE", "50", 4},  // the rule without bounds takes the rest
        {"NUMBER", "", 4, true, "DOUBLE", "", 4},      // no length: a rule without lower bound
        {"NUMBER", "-3", 0, true, "DOUBLE", "-3", 0},
        {"LONG", "max", 0, true, "MEMO", "max", 0},  // a text length matches a text bound
        {"LONG", "100", 0, false, "LONG", "100", 0}, // a text bound never takes a number
        {"LONG", "", 0, false, "LONG", "", 0},
        {"RAW", "16", 1, true, "BLOB", "16", 1}, // a rule without destination is skipped
        {"CLOB", "10", 1, false, "CLOB", "10", 1},
    };
    for (const Case& c : cases) {
        std::string type = "?", length = "?";
        int precision = -99;
        EXPECT_EQ(rules.ConvertDataType(c.type, c.length, c.precision, type, length, precision), c.applied)
            << c.type << " " << c.length;
        EXPECT_EQ(type, c.newType) << c.type << " " << c.length;
        EXPECT_EQ(length, c.newLength) << c.type << " " << c.length;
        EXPECT_EQ(precision, c.newPrecision) << c.type << " " << c.length;
    }
}

TEST(DataTypeConversionRules, BoundsOfEveryKind) {
    TSLDataTypeConversionRules rules;
    rules.Add("x;A;;100;TO100"); // lower bound 0
    rules.Add("x;B;;;ANY");      // both bounds open
    rules.Add("x;C;10;5;NEVER"); // an empty range
    rules.Add("x;C;1;;FROM1");
    rules.Add("x;D;5;abc;FROM5"); // an upper bound without digits is open
    rules.Add("x;E; 7 ;9;SEVEN"); // blanks around a bound
    rules.Add("x;F;-5;;NEG");     // a lower bound that is not all digits takes no number
    struct Case {
        const char* type;
        const char* length;
        bool applied;
        const char* newType;
    };
    const Case cases[] = {
        {"A", "100", true, "TO100"}, {"A", "101", false, "A"},  {"B", "1", true, "ANY"},
        {"B", "99999", true, "ANY"}, {"B", "x", true, "ANY"},   {"C", "7", true, "FROM1"},
        {"D", "4", false, "D"},      {"D", "5", true, "FROM5"}, {"D", "500", true, "FROM5"},
        {"E", "8", true, "SEVEN"},   {"E", "6", false, "E"},    {"F", "3", false, "F"},
        {"F", "-5", true, "NEG"},
    };
    for (const Case& c : cases) {
        std::string type, length;
        int precision = 0;
        EXPECT_EQ(rules.ConvertDataType(c.type, c.length, 0, type, length, precision), c.applied)
            << c.type << " " << c.length;
        EXPECT_EQ(type, c.newType) << c.type << " " << c.length;
    }
}

TEST(DataTypeConversionRules, ConvertLength) {
    struct Case {
        const char* length;
        const char* conversion;
        int precision;
        const char* result;
    };
    const Case cases[] = {
        {"10", "+2", 0, "12"},
        {"10", "-PREC", 2, "8"},
        {"10", "+prec", 2, "12"},
        {"10", "255", 0, "255"},
        {"10", "+x", 0, "+x"},
        {"10", "", 5, "10"},
        {"10", "-3", 0, "7"},
        {"2", "-3", 0, "-1"},
        {"max", "+2", 0, "+2"}, // a length that is no integer
        {"10", "+", 0, "+"},
        {"9223372036854775807", "+1", 0, "+1"}, // out of range: the conversion text
        {"2147483647", "+1", 0, "2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSLDataTypeConversionRules::ConvertLength(c.length, c.conversion, c.precision), c.result)
            << c.length << " " << c.conversion;
}

TEST(DataTypeConversionRules, ConvertPrecision) {
    struct Case {
        int precision;
        const char* conversion;
        int result;
    };
    const Case cases[] = {
        {2, "-3", -1}, // the sign is an operation
        {2, "5", 5},   {2, "abc", 2}, {2, "", 2},  {2, "+3", 5},
        {2, "+x", 2},  {2, "-", 2},   {2, "0", 0}, {2, "99999999999", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSLDataTypeConversionRules::ConvertPrecision(c.precision, c.conversion), c.result)
            << c.precision << " " << c.conversion;
}

// --- function rules ---------------------------------------------------------------------------------

TEST(FunctionConversionRules, LoadKeepsTheRulesOfTheSourceInFileOrder) {
    const TSLFunctionConversionRules rules = OracleFunctionRules();
    EXPECT_EQ(Lines(rules), "oracle9;sysdate;CURRENT_DATE|oracle9;substr;SUBSTRING()|oracle9;getdate;NOW()|"
                            "oracle9;nvl();COALESCE|oracle9; to_char [] ; FORMAT[]|"
                            "oracle9;datediff;DATE_DIFF|oracle9;date;CURRENT_DATE|oracle9;userenv;|"
                            "oracle9;;NOWHERE|");
    const TFunctionConversionRule rule = rules.GetRule(4);
    EXPECT_EQ(rule.SourceDBID, "oracle9");
    EXPECT_EQ(rule.SourceFunction, "to_char []");
    EXPECT_EQ(rule.DestinationFunction, "FORMAT[]");
    EXPECT_EQ(ErrorOf([&] { rules.GetRule(9); }), "List index out of bounds (9)");

    // The rules without a source DBMS (the clean-up after reverse engineering uses them).
    TSLFunctionConversionRules own;
    own.LoadRules(fwtest::Fixture("definitions/convtarget.fcr"), "");
    EXPECT_EQ(Lines(own), "; getdate ; NOW()|");
    std::string converted;
    EXPECT_TRUE(own.ConvertFunction("getdate()", converted));
    EXPECT_EQ(converted, "NOW()");
}

TEST(FunctionConversionRules, ConvertFunction) {
    const TSLFunctionConversionRules rules = OracleFunctionRules();
    struct Case {
        const char* text;
        bool applied;
        const char* converted;
    };
    const Case cases[] = {
        {"sysdate", true, "CURRENT_DATE"},
        {"SysDate", true, "CURRENT_DATE"},
        {"sysdate()", true, "CURRENT_DATE"},
        {"sysdate + 1", true, "CURRENT_DATE + 1"},
        {"  sysdate", true, "CURRENT_DATE"},
        {"substr(a,1,2)", true, "SUBSTRING(a,1,2)"},
        {"substr", true, "SUBSTRING()"},
        {"substr()", true, "SUBSTRING()"},
        {"getdate()", true, "NOW()"},
        {"getdate", true, "NOW()"},
        {"nvl(a, 0)", true, "COALESCE(a, 0)"}, // a source written with "()" keeps the arguments
        {"nvl()", true, "COALESCE"},
        {"to_char(d, 'x')", true, "FORMAT(d, 'x')"},
        {"to_char", true, "FORMAT[]"},
        {"userenv('LANG')", true, ""}, // an empty destination drops the text
        {"date", true, "CURRENT_DATE"},
        {"date()", true, "CURRENT_DATE"},
        {"datediff(d, a, b)", true, "DATE_DIFF(d, a, b)"},
        {"foo(1)", false, "foo(1)"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string converted = "?";
        EXPECT_EQ(rules.ConvertFunction(c.text, converted), c.applied) << c.text;
        EXPECT_EQ(converted, c.converted) << c.text;
    }
}

TEST(FunctionConversionRules, APrefixRuleNeedsTheWholeName) {
    // A rule for "date" must not rewrite another function whose name begins with "date": that
    // would give "CURRENT_DATEadd(...)". The later "date" rule does not replace the "datediff"
    // rule either.
    const TSLFunctionConversionRules rules = OracleFunctionRules();
    std::string converted;
    EXPECT_FALSE(rules.ConvertFunction("dateadd(d, 1, x)", converted));
    EXPECT_EQ(converted, "dateadd(d, 1, x)");
    EXPECT_FALSE(rules.ConvertFunction("sysdate2", converted));
    EXPECT_FALSE(rules.ConvertFunction("substr_x(a)", converted));
    EXPECT_EQ(rules.FindRule("datediff(d, a, b)", 0), 5);
    EXPECT_EQ(rules.FindRule("date(x)", 0), 6);
    EXPECT_EQ(rules.FindRule("date-1", 0), 6);
    // The rule without a function name (index 8) never applies.
    EXPECT_EQ(rules.FindRule("dateadd(x)", 0), -1);
    EXPECT_EQ(rules.FindRule("", 0), -1);
}

TEST(FunctionConversionRules, FindRulePrefersTheExactNameElseTheLastPrefix) {
    TSLFunctionConversionRules rules;
    rules.Add("x;pkg;A");
    rules.Add("x;pkg.fn;B");
    rules.Add("x;pkg.fn();C");
    rules.Add("x;PKG;D");
    EXPECT_EQ(rules.FindRule("pkg.fn", 0), 1);      // the first exact match at once
    EXPECT_EQ(rules.FindRule("pkg . fn ()", 0), 1); // blanks and a trailing pair do not count
    EXPECT_EQ(rules.FindRule("pkg.fn", 2), 2);
    // Otherwise the last rule whose name begins the text, even a shorter one.
    EXPECT_EQ(rules.FindRule("pkg.fn(1)", 0), 3);
    EXPECT_EQ(rules.FindRule("pkg.other(1)", 1), 3);
    EXPECT_EQ(rules.FindRule("pkg.other(1)", 4), -1);

    std::string converted;
    EXPECT_TRUE(rules.ConvertFunction("pkg.other(1)", converted));
    EXPECT_EQ(converted, "D.other(1)");
}
