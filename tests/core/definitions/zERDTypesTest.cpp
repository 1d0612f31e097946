/*
 * Pins the name tables and lookups for object kinds, data type groups, relationship kinds,
 * cardinalities and target kinds. The tables are indexed directly by enum value, so a test on a
 * name also fixes its position. The lookups run the other way, from text to index, and differ in
 * strictness: TypeGroupIndex throws on text it does not know, while TargetKindIndex ignores case
 * and falls back to tkSQL.
 */
#include "core/definitions/zERDTypes.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace fw;

TEST(ERDTypes, ObjectKindTables) {
    // Each row carries its own kind, so rows need no fixed position. Tags are not unique:
    // okConstraint and okTableConstraint share "CONSTRAINT", so a tag alone cannot tell them
    // apart.
    struct Row {
        TObjectKind kind;
        const char *tag, *name, *lower, *cls;
    } rows[] = {
        {okNone, "", "", "", "TVOREntity"},
        {okEntity, "ENT", "Entity", "table", "TVOREntity"},
        {okSubCategory, "SUBCAT", "SubCategory", "SubCategory", "TVORSubCategory"},
        {okSequence, "SEQUENCE", "Sequence", "sequence/generator", "TVORSequence"},
        {okAttribute, "ATTR", "Attribute", "column", "TVORAttribute"},
        {okSubCategoryConnection, "SUBCATEGORYCONNECTION", "SubCategoryConnection", "SubCategoryConnection",
         "TVORSubCategoryConnection"},
        {okDiagram, "DIAGRAM", "Diagram", "diagram", "TVOREntity"},
        {okConstraint, "CONSTRAINT", "Constraint", "constraint", "TVORConstraint"},
        {okTableConstraint, "CONSTRAINT", "Table constraint", "table constraint", "TVORConstraint"},
        {okColumnConstraint, "COLCON", "Column constraint", "column constraint", "TVORConstraint"},
        {okRule, "RULE", "Rules", "Rule", "TVORRule"},
    };
    for (const auto& r : rows) {
        EXPECT_STREQ(ObjectKindTags[r.kind], r.tag) << int(r.kind);
        EXPECT_STREQ(ObjectKindNames[r.kind], r.name) << int(r.kind);
        EXPECT_STREQ(ObjectKindLowerNames[r.kind], r.lower) << int(r.kind);
        EXPECT_STREQ(ObjectKindClassNames[r.kind], r.cls) << int(r.kind);
    }
    // okRule has to stay the last kind; one added after it fails here until the tables are
    // extended.
    EXPECT_EQ(okRule + 1, ObjectKindCount);
}

TEST(ERDTypes, ObjectKindSet) {
    TObjectKindSet set = ObjectKindBit(okEntity) | ObjectKindBit(okView);
    // A set holds one bit per kind at the position of its enum value: okEntity is 1 and okView is
    // 15, giving 2 + 32768 = 32770.
    EXPECT_EQ(set, (1u << 1) | (1u << 15));
    EXPECT_TRUE(ObjectKindInSet(set, okView));
    EXPECT_FALSE(ObjectKindInSet(set, okTrigger));
    EXPECT_EQ(ObjectKindBit(okRule), 1u << 19);
}

TEST(ERDTypes, TypeGroupIndexIsExact) {
    // The round trip also fails if two groups share a name, since the lookup can return only one
    // index for it.
    for (int i = 0; i < TypeGroupCount; ++i)
        EXPECT_EQ(TypeGroupIndex(DataTypeGroupNames[i]), i);
    EXPECT_EQ(TypeGroupIndex("Date and Time"), tgDateAndTime);
    EXPECT_EQ(TypeGroupIndex("Computed By"), tgComputedBy);
    // Nothing is trimmed or defaulted: even a trailing space or an empty string throws.
    for (const char* bad : {"exact numeric", "String ", "", "Numeric"}) {
        try {
            TypeGroupIndex(bad);
            FAIL() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unknown string for typegroup in data types file.");
        }
    }
}

TEST(ERDTypes, RelationshipKindsAndCardinalities) {
    EXPECT_STREQ(RelationshipKindNames[rkIdentifying], "Identifying");
    EXPECT_STREQ(RelationshipKindNames[rkNonIdentifying], "Non Identifying");
    EXPECT_STREQ(RelationshipKindNames[rkSubCategory], "SubCategory");
    EXPECT_STREQ(RelationshipKindNames[rkViewConnection], "ViewConnection");
    EXPECT_STREQ(CardinalityNames[cdZeroOrMore], "Zero Or More");
    EXPECT_STREQ(CardinalityNames[cdOneOrMore], "One Or More");
    EXPECT_STREQ(CardinalityNames[cdZeroOrOne], "Zero Or One");
    EXPECT_STREQ(CardinalityNames[cdExactlyOne], "Exactly One");
    EXPECT_STREQ(CardinalityNames[cdManyToMany], "Many To Many");
}

TEST(ERDTypes, TargetKindIndexIgnoresCase) {
    // Unknown text, an empty string and a name with a trailing space all give tkSQL, so a caller
    // cannot tell a bad name from "SQL".
    struct Case {
        const char* name;
        TTargetKind want;
    } cases[] = {
        {"ms access 2000", tkMSAccess2000},
        {"Oracle", tkSQL},
        {"", tkSQL},
        {"SQL", tkSQL},
        {"DBASE", tkDBase},
        {"dbisam4", tkDBISAM4},
        {"MS Access 97", tkMSAccess97},
        {"ms access 2003", tkMSAccess2003},
        {"database independent", tkDatabaseIndependent},
        {"MS Access 2000 ", tkSQL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TargetKindIndex(c.name), c.want) << c.name;
    // This holds only while the target names differ by more than case.
    for (int i = 0; i < TargetKindCount; ++i)
        EXPECT_EQ(TargetKindIndex(TargetKindNames[i]), i);
}
