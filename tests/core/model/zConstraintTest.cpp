/*
 * Checks how a constraint of a table, a column or a relationship behaves: access by property name,
 * naming, SQL text, validation, saving and loading, copying and lookup. Most tests build a fake
 * dictionary, add tables, columns and constraints to it, change fields directly and compare what
 * the methods then return. A constraint reaches its columns through AttributeIDs, which holds
 * column IDs as decimal text. Names and expression texts also depend on the dictionary's shared
 * Settings, so a test that changes a setting affects the calls after it.
 */
#include "core/model/zConstraint.h"

#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fakeSchemaRoot.h"

#include "support/messageCollector.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;
using fwtest::Collector;
using fwtest::FakeDictionary;

namespace {

// The column gets the table as its parent and is also added to the table's Attributes. The caller
// chooses the ID, and constraints refer to the column by that number as text, so ID 2 becomes "2"
// in AttributeIDs.
TVORAttribute* AddColumn(TVOREntity* table, const std::string& name, int32_t id) {
    auto* column = new TVORAttribute(table);
    column->Name = name;
    column->ID = id;
    table->Attributes.Add(column);
    return column;
}

// The level is fixed to clTable and no column is linked. A test that needs a linked constraint
// must add to AttributeIDs itself, and one that needs column level must change Level or use a
// column's own constraint.
TVORConstraint* AddTableConstraint(TVOREntity* table, uint8_t type, int32_t id, const std::string& templ) {
    auto* constraint = new TVORConstraint(table);
    constraint->ConstraintType = type;
    constraint->Level = clTable;
    constraint->ID = id;
    constraint->NameTemplate = templ;
    table->Constraints.Add(constraint);
    return constraint;
}

} // namespace

TEST(Constraint, PropertiesByName) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("ORDERS", 2);
    TVORConstraint* c = AddTableConstraint(table, ctPrimaryKey, 5, "PK_X");

    EXPECT_EQ(c->GetPropertyValue("type"), "Primary Key");
    EXPECT_EQ(c->GetPropertyValue("LEVEL"), "Table Constraint");
    EXPECT_EQ(c->GetPropertyValue("PKNameTemplate"), "PK_X");

    // The type is moved away from primary key first, so that the next check can only pass if the
    // text "primary KEY" was really matched, whatever its case.
    c->ConstraintType = ctCheck;
    c->SetPropertyValue("Type", "primary KEY");
    EXPECT_EQ(c->ConstraintType, ctPrimaryKey);
    c->SetPropertyValue("Type", "Primary");
    EXPECT_EQ(c->ConstraintType, ctPrimaryKey);
    c->SetPropertyValue("Level", "column constraint");
    EXPECT_EQ(c->Level, clColumn);

    // The type is ctPrimaryKey again at this point, so the name with the PK prefix reaches
    // Options. The name without a prefix reads the same field.
    c->SetPropertyValue("PKConstraintOptions", "USING INDEX");
    EXPECT_EQ(c->Options, "USING INDEX");
    EXPECT_EQ(c->GetPropertyValue("ConstraintOptions"), "USING INDEX");

    // Names of another type do nothing beyond the base properties.
    c->ConstraintType = ctCheck;
    // Value is filled directly, so that an ignored write can be told from a successful one: "7"
    // sent under the default constraint's name must leave "A > 0" in place.
    c->Value = "A > 0";
    c->SetPropertyValue("DefaultConstraintValue", "7");
    EXPECT_EQ(c->Value, "A > 0");
    EXPECT_EQ(c->GetPropertyValue("DefaultConstraintValue"), "");
    c->SetPropertyValue("CheckConstraintValue", "A > 1");
    EXPECT_EQ(c->Value, "A > 1");
    // Changing the type changes which names reach the shared Value and NameTemplate fields. The
    // name that was ignored above now writes "7".
    c->ConstraintType = ctDefault;
    c->SetPropertyValue("DefaultConstraintValue", "7");
    EXPECT_EQ(c->Value, "7");
    c->SetPropertyValue("DefaultConstraintNameTemplate", "DF_1");
    EXPECT_EQ(c->NameTemplate, "DF_1");
    EXPECT_EQ(c->GetPropertyValue("Constraint"), "DEFAULT 7");
    // The type is still ctDefault here, yet "CheckConstraint" and "PKClustering" can be written
    // and read back. Unlike "CheckConstraintValue", these two names are not tied to the matching
    // type.
    c->SetPropertyValue("CheckConstraint", "B < 2");
    EXPECT_EQ(c->GetPropertyValue("CheckConstraint"), "B < 2");
    c->SetPropertyValue("PKClustering", "CLUSTERED");
    EXPECT_EQ(c->GetPropertyValue("PKClustering"), "CLUSTERED");

    // Type and Level report read-only although SetPropertyValue changed both above, so callers
    // should not expect the setter to refuse such a property.
    EXPECT_EQ(c->GetPropertyAccess("Type"), paReadOnly);
    EXPECT_EQ(c->GetPropertyAccess("Level"), paReadOnly);
    EXPECT_EQ(c->GetPropertyAccess("ObjectName"), paReadOnly);
    EXPECT_EQ(c->GetPropertyAccess("CheckConstraint"), paEditable);
    EXPECT_EQ(c->GetPropertyAccess("Comment"), paEditable);
}

// Each of the check, default, unique and foreign-key types answers its own three names only.
TEST(Constraint, TypePropertyNames) {
    // The stem is the prefix that the type answers to. The other stem belongs to a different type
    // in the table and must be ignored.
    const struct {
        uint8_t type;
        const char* stem;
        const char* other;
    } cases[] = {{ctCheck, "CheckConstraint", "UniqueConstraint"},
                 {ctDefault, "DefaultConstraint", "FKConstraint"},
                 {ctUnique, "UniqueConstraint", "CheckConstraint"},
                 {ctForeignKey, "FKConstraint", "DefaultConstraint"}};
    for (const auto& c : cases) {
        // A null parent is enough here, because reading and writing these properties needs neither
        // a table nor a dictionary.
        TVORConstraint constraint(nullptr);
        constraint.ConstraintType = c.type;
        const std::string stem = c.stem;
        constraint.SetPropertyValue(stem + "NameTemplate", "N_1");
        constraint.SetPropertyValue(stem + "Value", "V");
        constraint.SetPropertyValue(stem + "Options", "O");
        EXPECT_EQ(constraint.NameTemplate, "N_1") << stem;
        EXPECT_EQ(constraint.Value, "V") << stem;
        EXPECT_EQ(constraint.Options, "O") << stem;
        EXPECT_EQ(constraint.GetPropertyValue(stem + "nametemplate"), "N_1") << stem;
        EXPECT_EQ(constraint.GetPropertyValue(stem + "VALUE"), "V") << stem;
        EXPECT_EQ(constraint.GetPropertyValue(stem + "Options"), "O") << stem;
        const std::string other = c.other;
        // Value already holds "V" and Options holds "O", so a leak between types would show up as
        // "W" in the first check or "O" in the second.
        constraint.SetPropertyValue(other + "Value", "W");
        EXPECT_EQ(constraint.Value, "V") << stem;
        EXPECT_EQ(constraint.GetPropertyValue(other + "Options"), "") << stem;
    }
}

TEST(Constraint, NamesFollowTheDefinition) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("ORDERS", 2);
    TVORConstraint* unique = AddTableConstraint(table, ctUnique, 2, "UQ_%table%");
    EXPECT_EQ(unique->GetName(), "UQ_ORDERS");
    // The switch is looked up when the name is asked for, not when the constraint is created: the
    // same object that just answered "UQ_ORDERS" now has an empty name.
    dict.Settings.EnableUniqueConstraintNames = false;
    EXPECT_EQ(unique->GetName(), "");
    // A constraint of unknown type has no name even though its template is "X".
    TVORConstraint* unknown = AddTableConstraint(table, ctUnknown, 3, "X");
    EXPECT_EQ(unknown->GetName(), "");
    // A check at table level follows the table-check switch, at column level the column-check one.
    TVORConstraint* check = AddTableConstraint(table, ctCheck, 4, "CK");
    // The column switch goes off first and alone. If both were turned off together, the empty name
    // would not show which of them a table-level check obeys.
    dict.Settings.EnableCheckColumnConstraintNames = false;
    EXPECT_EQ(check->GetName(), "CK");
    dict.Settings.EnableCheckTableConstraintNames = false;
    EXPECT_EQ(check->GetName(), "");
}

TEST(Constraint, InUse) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* column = AddColumn(table, "A", 2);
    // The ids field says how many times column ID "2" is linked. The rows show what makes each
    // type count as used: not-null needs the value "1" and "Yes" is not enough, a primary key
    // needs a linked column, a column check or a default needs a text, and "0" is such a text. A
    // table check or a unique constraint counts even when empty, and an unknown type does not
    // count even with a value and a column.
    struct Case {
        uint8_t type;
        uint8_t level;
        const char* value;
        int ids;
        bool inUse;
    } cases[] = {
        {ctNotNull, clColumn, "1", 0, true},   {ctNotNull, clColumn, "Yes", 0, false},
        {ctCheck, clTable, "", 0, true},       {ctCheck, clColumn, "", 0, false},
        {ctCheck, clColumn, "A > 0", 0, true}, {ctUnique, clTable, "", 0, true},
        {ctPrimaryKey, clTable, "", 0, false}, {ctPrimaryKey, clTable, "", 1, true},
        {ctForeignKey, clTable, "", 1, true},  {ctDefault, clColumn, "", 0, false},
        {ctDefault, clColumn, "0", 0, true},   {ctUnknown, clTable, "1", 1, false},
    };
    for (const Case& c : cases) {
        TVORConstraint constraint(table);
        constraint.ConstraintType = c.type;
        constraint.Level = c.level;
        constraint.Value = c.value;
        for (int i = 0; i < c.ids; ++i)
            constraint.AttributeIDs.Add("2");
        EXPECT_EQ(constraint.IsInUse(), c.inUse) << int(c.type) << " " << c.value;
    }

    // A column's default gives way to the default of the domain the column follows.
    column->DefaultConstraint->Value = "5";
    EXPECT_TRUE(column->DefaultConstraint->IsInUse());
    TVORDomain* domain = dict.AddDomain("D", 9);
    // Following a domain is not enough to switch off the column's default. The domain's own
    // default is still empty here, so "5" stays in use until the domain gets "6".
    column->DomainID = 9;
    EXPECT_TRUE(column->DefaultConstraint->IsInUse());
    domain->DefaultConstraint->Value = "6";
    EXPECT_FALSE(column->DefaultConstraint->IsInUse());
}

TEST(Constraint, CheckExpressionOfAColumn) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* column = AddColumn(table, "PRICE", 2);
    // Only the free-standing word VALUE, in any case, stands for the column, so the first and the
    // last but one occurrence become PRICE. VALUE_X and XVALUE are longer words, and the quoted
    // "VALUE" and 'VALUE' are an identifier and a literal.
    column->CheckConstraint->Value =
        "value > 0 AND VALUE_X = 1 AND XVALUE = 2 AND \"VALUE\" = 3 AND Value <> 'VALUE'";

    dict.Settings.Quote = "'";
    EXPECT_EQ(column->CheckConstraint->GetExpressionText(),
              "PRICE > 0 AND VALUE_X = 1 AND XVALUE = 2 AND \"VALUE\" = 3 AND PRICE <> 'VALUE'");
    // The expression is built anew from the stored Value on each call, so the second result
    // differs from the first only in the delimiters of the literal.
    dict.Settings.Quote = "\"";
    EXPECT_EQ(column->CheckConstraint->GetExpressionText(),
              "PRICE > 0 AND VALUE_X = 1 AND XVALUE = 2 AND \"VALUE\" = 3 AND PRICE <> \"VALUE\"");
}

// Quoted identifiers stay identifiers: with the single quote as the string quote nothing is
// swapped; with another quote only the delimiters of single-quoted literals change.
TEST(Constraint, CheckExpressionKeepsQuotedIdentifiers) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORConstraint* check = AddTableConstraint(table, ctCheck, 2, "");
    struct Case {
        const char* quote;
        const char* value;
        const char* expected;
    } cases[] = {
        {"'", "\"QTY\" > 0", "\"QTY\" > 0"},
        {"'", "\"QTY\" > 0 AND N <> 'a'", "\"QTY\" > 0 AND N <> 'a'"},
        {"", "\"QTY\" > 0", "\"QTY\" > 0"},
        {"\"", "\"QTY\" > 0 AND N <> 'a'", "\"QTY\" > 0 AND N <> \"a\""},
        {"\"", "N = 'it''s' OR N = 'say \"hi\"'", "N = \"it's\" OR N = \"say \"\"hi\"\"\""},
        {"#", "N = 'x' AND M = 'open", "N = #x# AND M = 'open"},
    };
    // An empty quote setting changes nothing, like the single quote. When delimiters do change,
    // the content is escaped again: the doubled quote in 'it''s' shrinks to one, while the double
    // quotes around hi are doubled because they now match the delimiter. A literal that is never
    // closed, such as 'open, is left as it stands.
    for (const Case& c : cases) {
        dict.Settings.Quote = c.quote;
        check->Value = c.value;
        EXPECT_EQ(check->GetExpressionText(), c.expected) << c.quote << " " << c.value;
    }
}

TEST(Constraint, DefaultExpression) {
    FakeDictionary dict;
    dict.Settings.Quote = "'";
    dict.DataTypes.Add("VARCHAR;VARCHAR(%L);;;String;50;0;1;0;0;;4000;;1;0;0");
    dict.DataTypes.Add("DATE;DATE;;;Date and Time;0;0;0;0;0;;0;;2;0;0");
    dict.DataTypes.Add("BLOB;BLOB;;;Binary;0;0;0;0;0;;0;;3;0;0");
    dict.DataTypes.RebuildIndexes();
    dict.UseDataTypes = true;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* column = AddColumn(table, "D", 2);
    TVORConstraint* def = column->DefaultConstraint;

    // The text of a default depends on the column's data type. For DATE the brackets around
    // [CURRENT_DATE] are removed and the rest stays unquoted, while for VARCHAR the plain abc is
    // wrapped in the quote from Settings.
    column->DataType->ListName = "DATE";
    def->Value = "[CURRENT_DATE]";
    EXPECT_EQ(def->GetExpressionText(), "CURRENT_DATE");
    column->DataType->ListName = "VARCHAR";
    def->Value = "abc";
    EXPECT_EQ(def->GetExpressionText(), "'abc'");
    // Value is still "abc" from the step before. Only the type has changed, and for BLOB the text
    // comes out without quotes.
    column->DataType->ListName = "BLOB";
    EXPECT_EQ(def->GetExpressionText(), "abc");
}

// A column named ID is not found inside VALID nor inside a string literal; names match whole words
// in any case, also inside quoted identifiers.
TEST(Constraint, FindReferencedColumns) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    AddColumn(table, "ID", 2);
    AddColumn(table, "QTY", 3);
    AddColumn(table, "Note", 4);
    AddColumn(table, "VAL", 5);
    TVORConstraint* check = AddTableConstraint(table, ctCheck, 2, "");

    TVORAttributeIDs ids;
    // Here "qty" finds QTY with ID 3 and NOTE finds Note with ID 4. VALID matches neither ID nor
    // VAL, because both are only parts of it.
    EXPECT_TRUE(check->FindReferencedColumns("VALID = 1 AND \"qty\" > 0 AND NOTE <> 'ID'", ids));
    EXPECT_EQ(ids.Items(), (std::vector<std::string>{"3", "4"}));
    // The list still holds "3" and "4" from the call before. A check constraint starts the list
    // afresh, so finding nothing leaves it empty.
    EXPECT_FALSE(check->FindReferencedColumns("VALID = 'ID' AND XQTY_ > 0", ids));
    EXPECT_EQ(ids.Count(), 0);
    // An operator ends a word just as a blank does, so ID is found in "ID>0".
    EXPECT_TRUE(check->FindReferencedColumns("ID>0", ids));
    EXPECT_EQ(ids.Items(), (std::vector<std::string>{"2"}));

    // Other constraints leave the list alone.
    TVORConstraint* unique = AddTableConstraint(table, ctUnique, 3, "");
    // A false result does not promise an empty list. The "2" seen below comes from the previous
    // call, so callers should look at the result before they use the IDs.
    EXPECT_FALSE(unique->FindReferencedColumns("QTY", ids));
    EXPECT_EQ(ids.Items(), (std::vector<std::string>{"2"}));
}

TEST(Constraint, Validate) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    AddColumn(table, "A", 2);
    Collector messages;

    TVORConstraint* unique = AddTableConstraint(table, ctUnique, 2, "UQ");
    unique->Options = "X";
    // Validate does more than report: it also changes the constraint, and the option "X" is gone
    // afterwards.
    unique->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"3 Unique constraint not linked to an attribute."}));
    EXPECT_EQ(unique->Options, "");

    messages.texts.clear();
    TVORConstraint* check = AddTableConstraint(table, ctCheck, 3, "");
    // An empty check at table level counts as in use, so it is validated and gets both messages,
    // the missing column before the missing text.
    check->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"3 Check constraint not linked to an attribute.",
                                                        "3 Check constraint has no check."}));

    messages.texts.clear();
    dict.Settings.MaxConstraintNameLength = 4;
    TVORConstraint* pk = table->PrimaryKey;
    pk->NameTemplate = "PK_LONG";
    // The linked column puts the primary key in use and avoids the message about a missing
    // attribute. What remains is the name, whose 7 characters exceed the limit of 4.
    pk->AttributeIDs.Add("2");
    pk->PKClustering = "NOWHERE";
    pk->Options = "KEEP";
    pk->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"3 Constraint name \"PK_LONG\" is too long. Max length is 4."}));
    // The clustering text "NOWHERE" was dropped without a message, while the options of the same
    // constraint were kept.
    EXPECT_EQ(pk->PKClustering, "");
    EXPECT_EQ(pk->Options, "KEEP");

    // A constraint not in use is not checked.
    messages.texts.clear();
    // With no linked column this primary key is not in use. Its name of 13 characters therefore
    // raises no message, although the limit of 4 still applies.
    TVORConstraint unused(table);
    unused.ConstraintType = ctPrimaryKey;
    unused.Level = clTable;
    unused.NameTemplate = "TOO_LONG_NAME";
    unused.Validate(0, messages.Callback());
    EXPECT_TRUE(messages.texts.empty());
}

TEST(Constraint, CheckObjectName) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    AddColumn(table, "A", 2);
    TVORConstraint* first = AddTableConstraint(table, ctUnique, 2, "UQ_ONE");
    first->AttributeIDs.Add("2");
    TVORConstraint* second = AddTableConstraint(table, ctUnique, 3, "UQ_TWO");
    second->AttributeIDs.Add("2");
    // Names are compared without regard to case, and the message repeats the name as it was typed.
    EXPECT_EQ(ErrorOf([&] { second->CheckPropertyValue("ObjectName", "uq_one"); }),
              "Constraint name \"uq_one\" is not unique.");
    // A name made of blanks counts as empty.
    EXPECT_EQ(ErrorOf([&] { second->CheckPropertyValue("ObjectName", " "); }),
              "Constraint name may not be empty.");
    EXPECT_EQ(ErrorOf([&] { second->CheckPropertyValue("ObjectName", "UQ_THREE"); }), "(no error)");
}

TEST(Constraint, SaveAndLoad) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    // The angle brackets here, and the quotes and ampersand in Value, would break the tagged text
    // if written as they are. They must come back unchanged after loading.
    TVORConstraint* c = AddTableConstraint(table, ctCheck, 4, "CK_<1>");
    c->Value = "A > 0 AND B <> \"&\"";
    c->Options = "NOVALIDATE";
    c->PKClustering = "CL";
    c->AttributeIDs.Add("2");
    c->AttributeIDs.Add("3");
    const std::string text = c->SaveElement("");
    EXPECT_NE(text.find("<CONSTRAINT>"), std::string::npos);
    EXPECT_NE(text.find("<CONLEVEL>2</CONLEVEL>"), std::string::npos);

    TVORConstraint loaded(table);
    // LoadContent expects what stands between the outer tags, so both are cut off. The 12 is the
    // length of "<CONSTRAINT>".
    const std::string inner = text.substr(text.find("<CONSTRAINT>") + 12);
    loaded.LoadContent(inner.substr(0, inner.rfind("</CONSTRAINT>")));
    EXPECT_EQ(loaded.NameTemplate, "CK_<1>");
    EXPECT_EQ(loaded.ID, 4);
    EXPECT_EQ(loaded.Value, c->Value);
    EXPECT_EQ(loaded.Options, "NOVALIDATE");
    EXPECT_EQ(loaded.PKClustering, "CL");
    EXPECT_EQ(loaded.Level, clTable);
    EXPECT_EQ(loaded.ConstraintType, ctCheck);
    EXPECT_EQ(loaded.AttributeIDs.Items(), (std::vector<std::string>{"2", "3"}));

    // Empty texts are not written; absent elements read as empty and 0.
    TVORConstraint bare(table);
    const std::string bareText = bare.SaveContent();
    EXPECT_EQ(bareText.find("<VALUE>"), std::string::npos);
    EXPECT_EQ(bareText.find("<CONOPT>"), std::string::npos);
    EXPECT_NE(bareText.find("<ATTRIBUTEIDS>"), std::string::npos);
    // The object still holds everything from the first load, so the empty results show that
    // loading replaces the old state and does not merge into it.
    loaded.LoadContent("<NAME>X</NAME>");
    EXPECT_EQ(loaded.Value, "");
    EXPECT_EQ(loaded.ConstraintType, ctUnknown);
    EXPECT_EQ(loaded.AttributeIDs.Count(), 0);

    // An absent number reads as 0, but one that is present and not an integer raises an error.
    EXPECT_EQ(ErrorOf([&] { loaded.LoadContent("<CONTYPE>x</CONTYPE>"); }),
              "'x' is not a valid integer value");
}

TEST(Constraint, AssignFrom) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORConstraint* src = AddTableConstraint(table, ctUnique, 4, "UQ");
    src->AttributeIDs.Add("7");
    src->Value = "v";
    src->Options = "o";
    src->PKClustering = "p";
    TVORConstraint copy(table);
    // This ID is there to be overwritten: after AssignFrom only "7" may remain, so the list is
    // replaced and not extended.
    copy.AttributeIDs.Add("1");
    copy.AssignFrom(src);
    EXPECT_EQ(copy.AttributeIDs.Items(), (std::vector<std::string>{"7"}));
    EXPECT_EQ(copy.ConstraintType, ctUnique);
    EXPECT_EQ(copy.Level, clTable);
    EXPECT_EQ(copy.Value, "v");
    EXPECT_EQ(copy.Options, "o");
    EXPECT_EQ(copy.PKClustering, "p");
    EXPECT_EQ(copy.NameTemplate, "UQ");
}

TEST(Constraint, ListNamesAndMatching) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORConstraint* a = AddTableConstraint(table, ctUnique, 2, "");
    TVORConstraint* b = AddTableConstraint(table, ctUnique, 3, "");
    // Both constraints have an empty name at this point, and that does not count as a clash.
    EXPECT_TRUE(table->Constraints.IsNameUnique("", a));
    b->NameTemplate = "UQ";
    EXPECT_FALSE(table->Constraints.IsNameUnique("uq", a));

    FakeDictionary other;
    TVOREntity* otherTable = other.AddTable("T", 2);
    TVORConstraint probe(otherTable);
    probe.ConstraintType = ctUnique;
    probe.Level = clTable;
    probe.ID = 3;
    // The probe belongs to another dictionary and has no name. It finds b, which has the same
    // type, level and ID 3, and not a, whose ID is 2. Once the probe's type differs, the equal ID
    // no longer suffices.
    EXPECT_EQ(table->Constraints.FindMatchingObject(&probe), b);
    probe.ConstraintType = ctCheck;
    EXPECT_EQ(table->Constraints.FindMatchingObject(&probe), nullptr);
}

TEST(Constraint, TextsOfATableAndARelationship) {
    FakeDictionary dict;
    dict.Settings.DelimiterDDLBegin = "[";
    dict.Settings.DelimiterDDLEnd = "]";
    TVOREntity* parent = dict.AddTable("ORDERS", 2);
    TVOREntity* child = dict.AddTable("ITEMS", 3);
    AddColumn(parent, "ID", 2);
    AddColumn(parent, "REV", 3);
    AddColumn(child, "ORDER_ID", 2);
    AddColumn(child, "[ORDER_REV]", 3);
    TVORRelationship* rel = dict.AddRelationship(2, 3, 4);
    rel->AddPair(2, 2);
    rel->AddPair(3, 3);
    TVORConstraint* fk = rel->FKConstraint;
    // These IDs are looked up in the child table, where "2" is ORDER_ID and "3" is [ORDER_REV].
    // The same numbers mean ID and REV in the parent, since column IDs are given per table.
    fk->AttributeIDs.Add("2");
    fk->AttributeIDs.Add("3");
    fk->NameTemplate = "FK_%child%";

    EXPECT_EQ(fk->GetEntity(), child);
    // The definition puts a blank after the comma in the child's columns only, and one before the
    // parent's list. The description leaves out both, so the two texts cannot be compared with
    // each other.
    EXPECT_EQ(fk->GetDefinitionText(), "FOREIGN KEY (ORDER_ID, [ORDER_REV]) REFERENCES ORDERS (ID,REV)");
    EXPECT_EQ(fk->GetDescription(), "FOREIGN KEY (ORDER_ID,[ORDER_REV]) REFERENCES ORDERS(ID,REV)");
    // Delimiters are added to ORDER_ID, but a name already stored with them, such as [ORDER_REV],
    // does not get a second pair.
    EXPECT_EQ(fk->GetQuotedColumnsText(), "[ORDER_ID], [ORDER_REV]");
    EXPECT_EQ(fk->GetDisplayName(), "ITEMS.FK_ITEMS");

    TVORConstraint* pk = parent->PrimaryKey;
    pk->AttributeIDs.Add("2");
    pk->NameTemplate = "PK_%table%_%counter%";
    EXPECT_EQ(pk->GetName(), "PK_ORDERS_0");
    EXPECT_EQ(pk->GetDefinitionText(), "PRIMARY KEY (ID)");
    EXPECT_EQ(pk->GetDescription(), "PRIMARY KEY (ID)");
    EXPECT_EQ(pk->GetDisplayName(), "ORDERS.PK_ORDERS_0");

    TStringList row;
    pk->FillListRow(row);
    EXPECT_EQ(row.Items(), (std::vector<std::string>{"1", "Primary Key", "PK_ORDERS_0", "PRIMARY KEY (ID)"}));

    // A unique constraint names its one column; over two columns "%column%" stays.
    TVORConstraint* uq = AddTableConstraint(parent, ctUnique, 2, "UQ_%counter%_%COLUMN%");
    uq->AttributeIDs.Add("3");
    EXPECT_EQ(uq->GetName(), "UQ_1_REV");
    uq->AttributeIDs.Add("2");
    EXPECT_EQ(uq->GetName(), "UQ_1_%COLUMN%");

    dict.Settings.SQLAddPKConstraint = "ALTER TABLE %tablename% ADD PRIMARY KEY";
    // The template comes back with %tablename% still in it, so filling in the table is left to the
    // caller.
    EXPECT_EQ(pk->GetAddTemplate(), "ALTER TABLE %tablename% ADD PRIMARY KEY");
}
