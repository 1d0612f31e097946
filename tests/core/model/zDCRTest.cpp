/*
 * Checks a conversion rule that maps a source column type, with an optional length range, to a
 * destination type. A rule gets its data either from one semicolon-separated line, through the
 * helper Rule, or from fields and named properties set directly. The tests then read the same
 * state back three ways: as fields, as properties by name, and as the Source and Destination texts
 * worked out from them. Access to the length bounds depends on the type list in DataTypes as well,
 * and Compare needs two filled rules.
 */
#include "core/model/zDCR.h"

#include "core/model/zSLDatatypes.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace fw;

namespace {

// Parses one rule line into a rule without a parent; the caller owns the result. DataTypes is not
// set here, so these rules have no type list.
std::unique_ptr<TDCRLine> Rule(const std::string& line) {
    auto rule = std::make_unique<TDCRLine>(nullptr);
    rule->SetRuleLine(line);
    return rule;
}

} // namespace

TEST(DCRLine, IsCreatedThroughItsClassReference) {
    // Create hands back a base class pointer that the unique_ptr takes over; the cast then proves
    // that the class reference made the right type.
    std::unique_ptr<TVORNamedObject> obj(ClassOf<TDCRLine>()->Create(nullptr));
    auto* rule = dynamic_cast<TDCRLine*>(obj.get());
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->DataTypes, nullptr);
    EXPECT_EQ(rule->SourceDataType, "");
    EXPECT_EQ(rule->GetPropertyValue("Source"), "");
}

TEST(DCRLine, ReadsTheSevenFieldsOfARuleLineTrimmed) {
    auto rule = Rule(" oracle9 ; VARCHAR2 ; 1 ; 2000 ; VARCHAR ; +2 ; -1 ;extra");
    EXPECT_EQ(rule->SourceDBID, "oracle9");
    EXPECT_EQ(rule->SourceDataType, "VARCHAR2");
    EXPECT_EQ(rule->SourceLengthRangeFrom, "1");
    EXPECT_EQ(rule->SourceLengthRangeTo, "2000");
    EXPECT_EQ(rule->DestinationDataType, "VARCHAR");
    EXPECT_EQ(rule->DestinationLengthConversion, "+2");
    EXPECT_EQ(rule->DestinationPrecisionConversion, "-1");
    // The line has an eighth field, "extra", but parsing stops after seven, so DestinationDBID
    // stays empty and can be set only by other means.
    EXPECT_EQ(rule->DestinationDBID, "");

    // Fields missing at the end of a line read as empty text rather than making the line invalid.
    auto shortLine = Rule("oracle9;RAW");
    EXPECT_EQ(shortLine->SourceDataType, "RAW");
    EXPECT_EQ(shortLine->SourceLengthRangeFrom, "");
    EXPECT_EQ(shortLine->DestinationPrecisionConversion, "");
}

TEST(DCRLine, PropertiesByNameIgnoreTheCaseOfTheName) {
    TDCRLine rule(nullptr);
    const char* const names[] = {"SourceDBID",
                                 "SourceDataType",
                                 "SourceLengthRangeFrom",
                                 "SourceLengthRangeTo",
                                 "DestinationDataType",
                                 "DestinationLengthConversion",
                                 "DestinationPrecisionConversion",
                                 "DestinationDBID"};
    for (const char* name : names) {
        const std::string value = std::string("v-") + name;
        // Writing under the upper-case name and reading under the lower-case one shows that both
        // calls ignore case; a value of its own for each name exposes mixed-up fields.
        rule.SetPropertyValue(UpperCase(name), value);
        EXPECT_EQ(rule.GetPropertyValue(LowerCase(name)), value) << name;
    }
    EXPECT_EQ(rule.SourceDataType, "v-SourceDataType");
    EXPECT_EQ(rule.DestinationDBID, "v-DestinationDBID");

    // The inherited properties still answer.
    rule.SetPropertyValue("ObjectName", "r1");
    EXPECT_EQ(rule.GetPropertyValue("objectname"), "r1");
    EXPECT_EQ(rule.GetPropertyValue("Unknown"), "");
}

TEST(DCRLine, SourceAndDestinationTexts) {
    struct Case {
        const char* line;
        const char* source;
        const char* destination;
    };
    // The lower bound decides the source text: with both bounds it is "(1-2000)", with only the
    // lower one "(>2001)", and an upper bound alone, as in the RAW case, adds nothing. The
    // destination joins length and precision with a comma only when both are there.
    const Case cases[] = {
        {"x;VARCHAR;1;2000;VARCHAR2;;", "VARCHAR (1-2000)", "VARCHAR2"},
        {"x;VARCHAR;2001;;MEMO;;", "VARCHAR (>2001)", "MEMO"},
        {"x;LONG;MAX;;MEMO;255;", "LONG (>MAX)", "MEMO (255)"},
        {"x;RAW;;100;BLOB", "RAW", "BLOB"},
        {"x;NUMBER;;;NUMBER;;2", "NUMBER", "NUMBER (2)"},
        {"x;NUMBER;1;9;DECIMAL;+PREC;-1", "NUMBER (1-9)", "DECIMAL (+PREC,-1)"},
    };
    for (const Case& c : cases) {
        auto rule = Rule(c.line);
        EXPECT_EQ(rule->GetPropertyValue("Source"), c.source) << c.line;
        EXPECT_EQ(rule->GetPropertyValue("destination"), c.destination) << c.line;
    }

    // A blank bound or conversion counts as absent.
    TDCRLine rule(nullptr);
    rule.SourceDataType = "CHAR";
    rule.SourceLengthRangeFrom = "  ";
    rule.DestinationDataType = "TEXT";
    rule.DestinationPrecisionConversion = " ";
    EXPECT_EQ(rule.GetPropertyValue("Source"), "CHAR");
    EXPECT_EQ(rule.GetPropertyValue("Destination"), "TEXT");
}

TEST(DCRLine, SourceAndDestinationAreReadOnlyAndIgnoreWrites) {
    auto rule = Rule("x;VARCHAR;1;10;TEXT");
    EXPECT_EQ(rule->GetPropertyAccess("Source"), paReadOnly);
    EXPECT_EQ(rule->GetPropertyAccess("DESTINATION"), paReadOnly);
    // Both texts are derived, so a write has nowhere to go: it is dropped without an error and the
    // fields behind the text keep their values.
    rule->SetPropertyValue("Source", "CLOB");
    rule->SetPropertyValue("Destination", "CLOB");
    EXPECT_EQ(rule->GetPropertyValue("Source"), "VARCHAR (1-10)");
    EXPECT_EQ(rule->GetPropertyValue("Destination"), "TEXT");
    EXPECT_EQ(rule->GetPropertyAccess("DestinationDataType"), paEditable);
}

TEST(DCRLine, BoundsAreReadOnlyForASourceTypeWithoutLength) {
    TSLDatatypes types;
    types.LoadFromFile(fwtest::Fixture("definitions/sample.typ"));
    struct Case {
        const char* type;
        bool withTypes;
        uint8_t access;
    };
    const Case cases[] = {
        {"INTEGER", true, paReadOnly},   // PhysName INTEGER
        {" integer ", true, paReadOnly}, // list names ignore case and blanks around
        {"VARCHAR", true, paEditable},   // PhysName VARCHAR(%L)
        {"NUMBER", true, paEditable},    // "%L" inside an optional section still takes a length
        {"UNKNOWN", true, paEditable},   // not a type of the list
        {"INTEGER", false, paEditable},  // no type list
    };
    for (const Case& c : cases) {
        TDCRLine rule(nullptr);
        rule.DataTypes = c.withTypes ? &types : nullptr;
        rule.SourceDataType = c.type;
        EXPECT_EQ(rule.GetPropertyAccess("SourceLengthRangeFrom"), c.access) << c.type;
        EXPECT_EQ(rule.GetPropertyAccess("sourcelengthrangeto"), c.access) << c.type;
        EXPECT_EQ(rule.GetPropertyAccess("SourceDataType"), paEditable) << c.type;
    }
}

// Results are exactly -1, 0 or 1. The upper bound takes no part: " 7 ;10" and "7;20" compare
// equal, which also shows that the lower bound is trimmed before it is read as a number.
TEST(DCRLine, CompareOrdersByTypeThenByLowerBound) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"x;VARCHAR;2001", "x;VARCHAR;1", 1},
        {"x;VARCHAR;1", "x;VARCHAR;2001", -1},
        {"x;VARCHAR; 7 ;10", "x;VARCHAR;7;20", 0},
        {"x;VARCHAR;", "x;VARCHAR;MAX", 1},      // empty bounds after non-integer ones
        {"x;VARCHAR;MAX", "x;VARCHAR;99999", 1}, // non-integer bounds after every integer
        {"x;VARCHAR;", "x;VARCHAR", 0},
        {"x;VARCHAR;-5", "x;VARCHAR;0", -1},
        {"x;CHAR;9", "x;VARCHAR;1", -1},
        {"x;VARCHAR;1", "x;CHAR;9", 1},
        // Types that differ only in case belong together: their bounds decide.
        {"x;varchar;1", "x;VARCHAR;2001", -1},
        {"x;VARCHAR;2001", "x;varchar;1", 1},
    };
    for (const Case& c : cases) {
        auto a = Rule(c.a);
        auto b = Rule(c.b);
        EXPECT_EQ(a->Compare(*b), c.result) << c.a << " / " << c.b;
    }
}
