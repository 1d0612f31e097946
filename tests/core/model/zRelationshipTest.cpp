/*
 * Exercises relationships between tables, that is foreign keys, on an in-memory dictionary. Most
 * tests take the Schema fixture, change a column, key or flag, call one method and compare names,
 * pairs and reported events. Pairs and primary keys store column IDs rather than pointers, so a
 * pair can outlive its column, and propagation has to clean up after that. Key changes reach a
 * relationship in two steps: the parent table records them while TrackKeyChanges is on, then
 * PropagateKey turns them into child columns and pairs. Loading, saving, copying, data types and
 * validation are tested around that core.
 */
#include "core/model/zRelationship.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/text/zXMLUtils.h"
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

// Adds the column straight to the list with an ID chosen by the test. The last ID must then be
// recalculated, because columns generated later take the number after it.
TVORAttribute* AddColumn(TVOREntity* table, const std::string& name, int32_t id, bool notNull = false) {
    auto* column = new TVORAttribute(table);
    column->Name = name;
    column->SetID(id);
    column->SetNotNull(notNull);
    table->Attributes.Add(column);
    table->Attributes.RecalcLastID();
    return column;
}

// A null entry appears as "nil", so a wrong list shows up as a readable difference and not as a
// crash.
std::vector<std::string> Names(const TVORNamedObjectsList& list) {
    std::vector<std::string> names;
    for (TVORNamedObject* obj : list)
        names.push_back(obj ? obj->GetName() : "nil");
    return names;
}

// Writes each pair as parent column ID, ">", child column ID, in list order. "2>3" in the Schema
// fixture links ORDERS.ID to ITEMS.ORDER_ID.
std::vector<std::string> PairTexts(const TVORRelationship* rel) {
    std::vector<std::string> texts;
    for (TVORNamedObject* obj : rel->Pairs) {
        auto* pair = static_cast<TVORPair*>(obj);
        texts.push_back(IntToStr(pair->KeyID) + ">" + IntToStr(pair->ForeignKeyID));
    }
    return texts;
}

// Takes what lies between the first opening tag and the last closing tag, so leading line breaks
// are cut off and nested elements stay whole. The tag must occur in the element.
std::string Inner(const std::string& element, const std::string& tag) {
    const std::string open = "<" + tag + ">";
    const size_t begin = element.find(open) + open.size();
    return element.substr(begin, element.rfind("</" + tag + ">") - begin);
}

// ORDERS (ID, REV, NAME; key ID, REV) and ITEMS (ITEM_ID, ORDER_ID, ORDER_REV; key ITEM_ID), with
// the relationship FK_ITEMS from ORDERS to ITEMS pairing ID with ORDER_ID and REV with ORDER_REV.
struct Schema {
    // The members initialise one another in the order they are declared: the dictionary first,
    // then the tables, their columns and last the relationship. Moving one above something it uses
    // would read an uninitialised pointer.
    FakeDictionary dict;
    TVOREntity* orders = dict.AddTable("ORDERS", 2);
    TVOREntity* items = dict.AddTable("ITEMS", 3);
    // Column IDs count per table. ID 2 is ORDERS.ID as well as ITEMS.ITEM_ID, so an ID means
    // something only together with its table.
    TVORAttribute* id = AddColumn(orders, "ID", 2, true);
    TVORAttribute* rev = AddColumn(orders, "REV", 3, true);
    TVORAttribute* name = AddColumn(orders, "NAME", 4);
    TVORAttribute* itemID = AddColumn(items, "ITEM_ID", 2, true);
    TVORAttribute* orderID = AddColumn(items, "ORDER_ID", 3, true);
    TVORAttribute* orderRev = AddColumn(items, "ORDER_REV", 4, true);
    TVORRelationship* rel = dict.AddRelationship(2, 3, 4);

    Schema() {
        // Key lists hold column IDs as text, in key order: here ID and then REV.
        orders->PrimaryKey->AttributeIDs.Add("2");
        orders->PrimaryKey->AttributeIDs.Add("3");
        items->PrimaryKey->AttributeIDs.Add("2");
        rel->NameTemplate = "FK_ITEMS";
        // The parent's column ID comes first, the child's second.
        rel->AddPair(2, 3);
        rel->AddPair(3, 4);
    }
};

} // namespace

TEST(Relationship, Defaults) {
    // With no dictionary as owner, the lookups answer with null or empty text instead of failing.
    TVORRelationship rel(nullptr);
    EXPECT_EQ(rel.ObjectKind, okRelationship);
    EXPECT_TRUE(rel.UseNameTemplate);
    // -1 means that no table is set. Loading a text without the ID elements gives 1 instead.
    EXPECT_EQ(rel.ParentID, -1);
    EXPECT_EQ(rel.ChildID, -1);
    EXPECT_EQ(rel.FKConstraint->Owner, &rel);
    EXPECT_EQ(rel.FKConstraint->ID, 1);
    EXPECT_EQ(rel.FKConstraint->Level, clTable);
    EXPECT_EQ(rel.FKConstraint->ConstraintType, ctForeignKey);
    EXPECT_EQ(rel.GetParentEntity(), nullptr);
    EXPECT_EQ(rel.GetParentColumnsText(false), "");
    // The position in this array is the number stored in UpdateRule and DeleteRule, so 3 is "Set
    // Null" in the tests below.
    EXPECT_EQ(std::string(RuleActionNames[3]), "Set Null");
}

TEST(Relationship, ColumnsAndProperties) {
    Schema s;
    // The delimiters show up only when the column text is asked for with true.
    s.dict.Settings.DelimiterDDLBegin = "[";
    s.dict.Settings.DelimiterDDLEnd = "]";
    TVORRelationship* rel = s.rel;
    EXPECT_EQ(rel->GetParentColumnsText(false), "ID,REV");
    EXPECT_EQ(rel->GetParentColumnsText(true), "[ID],[REV]");
    EXPECT_EQ(rel->GetChildColumnsText(), "ORDER_ID,ORDER_REV");
    // The search goes by parent column ID. 3 is found in the second pair, 3>4, while 4 occurs
    // there only as the child column and so finds nothing.
    EXPECT_EQ(rel->FindPairByKey(3), rel->Pairs[1]);
    EXPECT_EQ(rel->FindPairByKey(4), nullptr);
    // The lookup searches the whole parent table, not just the paired columns: NAME has ID 4 but
    // belongs to no pair. The same ID in the child table is ORDER_REV.
    EXPECT_EQ(rel->GetParentAttribute(4), s.name);
    EXPECT_EQ(rel->GetChildAttribute(4), s.orderRev);
    EXPECT_EQ(rel->GetChildAttribute(9), nullptr);

    rel->Cardinality = cdExactlyOne;
    rel->RelationshipType = rkNonIdentifying;
    // The numbers read back as names in the table below: 2 is "Cascade" and 4 is "Set Default".
    rel->UpdateRule = 2;
    rel->DeleteRule = 4;
    rel->FKConstraint->NameTemplate = "FK_%parent%";
    // Property names are matched ignoring case, which is why some are written in lower case here.
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"Parent", "ORDERS"},
        {"child", "ITEMS"},
        {"ParentColumns", "ID,REV"},
        {"ChildColumns", "ORDER_ID,ORDER_REV"},
        {"ParentWithColumns", "ORDERS (ID,REV)"},
        {"childwithcolumns", "ITEMS (ORDER_ID,ORDER_REV)"},
        {"Cardinality", "Exactly One"},
        {"RelationshipType", "Non Identifying"},
        {"UpdateRule", "Cascade"},
        {"deleterule", "Set Default"},
        {"FKConstraintName", "FK_ORDERS"},
        {"NameTemplate", "FK_ITEMS"},
        {"ObjectName", "FK_ITEMS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rel->GetPropertyValue(c.name), c.value) << c.name;

    // Blanks around the value are trimmed before it becomes the template.
    rel->SetPropertyValue("NameTemplate", " FK_NEW ");
    EXPECT_EQ(rel->GetName(), "FK_NEW");
    // Cardinality can be read as text, but setting it this way changes nothing: the value from
    // above remains.
    rel->SetPropertyValue("Cardinality", "Zero Or One");
    EXPECT_EQ(rel->Cardinality, cdExactlyOne);

    // A pair whose column is missing is left out of the column lists.
    rel->AddPair(9, 9);
    // The pair 9>9 exists in the list but matches no column on either side, so both results keep
    // their two entries and stay aligned.
    TVORNamedObjectsList parents;
    rel->GetParentAttributes(parents);
    EXPECT_EQ(Names(parents), (std::vector<std::string>{"ID", "REV"}));
    TVORNamedObjectsList children;
    rel->GetChildAttributes(children);
    EXPECT_EQ(Names(children), (std::vector<std::string>{"ORDER_ID", "ORDER_REV"}));

    // Without a parent table: no columns, empty names.
    rel->ParentID = 77;
    EXPECT_EQ(rel->GetPropertyValue("Parent"), "");
    // The layout "name (columns)" is put together even when both parts are empty.
    EXPECT_EQ(rel->GetPropertyValue("ParentWithColumns"), " ()");
}

TEST(Relationship, NameTemplates) {
    Schema s;
    // The abbreviations are set because some of the macros below read them.
    s.orders->Abbreviation = "ORD";
    s.items->Abbreviation = "ITM";
    TVORRelationship* rel = s.rel;
    // Macros are matched ignoring case, and text that is no known macro is left as it stands, as
    // with %table% and %parentabb%. The column macros use the first pair only: two pairs exist,
    // yet the result is "ID/ORDER_ID".
    struct Case {
        const char* templ;
        const char* name;
    } cases[] = {
        {"FK_ITEMS", "FK_ITEMS"},
        {"fk_%PARENT%_%child%", "fk_ORDERS_ITEMS"},
        {"%parenttablename%-%ChildTableName%", "ORDERS-ITEMS"},
        {"%parentquotedsimpletablename%", "\"ORDERS\""},
        {"%parenttableabbreviation%_%parentabb%", "ORD_%parentabb%"},
        {"%childabb%", "ITM"},
        {"%parentcolumn%/%childcolumn%", "ID/ORDER_ID"},
        {"%table%", "%table%"},
        {"FK%counter%", "FK1"},
    };
    for (const Case& c : cases) {
        rel->NameTemplate = c.templ;
        EXPECT_EQ(rel->GetName(), c.name) << c.templ;
    }

    // Two foreign keys into the same child number 1 and 2 in dictionary order.
    TVOREntity* other = s.dict.AddTable("CUSTOMERS", 5);
    // This one has ITEMS as its child too and was added after the first, so its counter is 2.
    TVORRelationship* second = s.dict.AddRelationship(5, 3, 6);
    second->NameTemplate = "FK%counter%";
    EXPECT_EQ(second->GetName(), "FK2");
    // Here the child is CUSTOMERS. The counter runs separately for each child table and starts
    // again at 1.
    TVORRelationship* third = s.dict.AddRelationship(3, 5, 7);
    third->NameTemplate = "FK%counter%";
    EXPECT_EQ(third->GetName(), "FK1");
    (void)other;

    // Macros of a table that cannot be resolved stay.
    rel->ParentID = 99;
    rel->NameTemplate = "%parent%_%child%";
    EXPECT_EQ(rel->GetName(), "%parent%_ITEMS");
}

// A relationship template that names the relationship itself expands its own-name macros once and
// ends; so does the template of its constraint.
TEST(Relationship, OwnNameMacrosExpandOnce) {
    Schema s;
    TVORRelationship* rel = s.rel;
    rel->NameTemplate = "R_%RelName%";
    // The macro is replaced by the raw template, "R_%RelName%", and that inserted text is not
    // expanded again. Expanding it further would never end.
    EXPECT_EQ(rel->GetName(), "R_R_%RelName%");
    rel->NameTemplate = "%relationshipname%/%nonquotedsimplerelname%";
    // Each of the two macros brings in the whole template, so the template appears twice with a
    // slash between.
    EXPECT_EQ(rel->GetName(), "%relationshipname%/%nonquotedsimplerelname%/%relationshipname%/"
                              "%nonquotedsimplerelname%");
    rel->NameTemplate = "R_%relname%";
    rel->FKConstraint->NameTemplate = "C_%relname%_%child%";
    // The constraint inserts the relationship's finished name, "R_R_%relname%", and the macro left
    // in it stays. %child% still resolves because it belongs to the constraint's own template.
    EXPECT_EQ(rel->FKConstraint->GetName(), "C_R_R_%relname%_ITEMS");
    // NAME is saved in its expanded form.
    EXPECT_NE(rel->SaveContent().find("<NAME>R_R_%relname%</NAME>"), std::string::npos);
    EXPECT_EQ(rel->GetPropertyValue("FKConstraintName"), "C_R_R_%relname%_ITEMS");
}

TEST(Relationship, LoadDefaultsPairsAndConstraint) {
    FakeDictionary dict;
    auto* rel = new TVORRelationship(&dict);
    dict.Add(rel);
    // The text leaves out the table IDs, cardinality and rules on purpose, to show what values
    // missing elements get.
    const std::string text =
        WriteElement("NAME", "FK_A") + WriteElement("NAMETEMPLATE", "FK_A") + WriteElement("ID", "5") +
        WriteElement("MANDATORYPARENT", "yes") + WriteElement("PARENTPHRASE", "has & holds") +
        WrapElement("CONSTRAINT", WriteElement("NAME", "CON") + WriteElement("NAMETEMPLATE", "CON_T") +
                                      WriteElement("ID", "1") + WriteElement("CONLEVEL", "1") +
                                      WriteElement("CONTYPE", "2")) +
        WrapElement("PAIRS",
                    WrapElement("PAIR", WriteElement("KEYID", "2") + WriteElement("FOREIGNKEYID", "7")) +
                        WrapElement("PAIR", WriteElement("FOREIGNKEYID", "8")) +
                        WrapElement("PAIR", WriteElement("KEYID", "3") + WriteElement("FOREIGNKEYID", "z")) +
                        WrapElement("PAIR", WriteElement("KEYID", "4") + WriteElement("FOREIGNKEYID", "9")));
    rel->LoadContent(text);
    // Missing table IDs load as 1, not as the -1 of a new object.
    EXPECT_EQ(rel->ParentID, 1);
    EXPECT_EQ(rel->ChildID, 1);
    EXPECT_EQ(rel->ID, 5);
    EXPECT_EQ(rel->NameTemplate, "FK_A");
    EXPECT_TRUE(rel->MandatoryParent);
    EXPECT_EQ(rel->ParentPhrase, "has & holds");
    EXPECT_EQ(rel->Cardinality, 0);
    EXPECT_EQ(rel->UpdateRule, 0);
    // The second pair has no KEYID and the third a FOREIGNKEYID that is no number. Both are
    // dropped without an error, and the pairs around them survive.
    EXPECT_EQ(PairTexts(rel), (std::vector<std::string>{"2>7", "4>9"}));
    // Loaded pairs belong to the relationship that read them.
    for (TVORNamedObject* pair : rel->Pairs)
        EXPECT_EQ(pair->Owner, rel);
    EXPECT_EQ(rel->FKConstraint->ConstraintType, ctForeignKey);
    EXPECT_EQ(rel->FKConstraint->Level, clTable);
    EXPECT_EQ(rel->FKConstraint->NameTemplate, "CON_T");

    // Loading again replaces the pairs; a file without the constraint leaves it empty.
    rel->LoadContent(WrapElement(
        "PAIRS", WrapElement("PAIR", WriteElement("KEYID", "1") + WriteElement("FOREIGNKEYID", "1"))));
    EXPECT_EQ(PairTexts(rel), (std::vector<std::string>{"1>1"}));
    // The old constraint template is cleared rather than kept, while the constraint type remains a
    // foreign key.
    EXPECT_EQ(rel->FKConstraint->NameTemplate, "");
    EXPECT_EQ(rel->FKConstraint->ConstraintType, ctForeignKey);
    // A flag missing from the text falls back to false, even though the earlier load had set it.
    EXPECT_FALSE(rel->MandatoryParent);

    // Outside the pairs a bad number is not tolerated: each of these elements raises an error.
    for (const char* element : {"CARDINALITY", "RELTYPE", "UPDATERULE", "DELETERULE", "PARENTOBJECTID"})
        EXPECT_EQ(ErrorOf([&] { rel->LoadContent(WriteElement(element, "x")); }),
                  "'x' is not a valid integer value")
            << element;
}

TEST(Relationship, SaveAndLoadRoundTrip) {
    Schema s;
    TVORRelationship* rel = s.rel;
    rel->Cardinality = cdOneOrMore;
    rel->RelationshipType = rkNonIdentifying;
    rel->MandatoryParent = true;
    // Quotes, angle brackets and an ampersand check that escaping on save and unescaping on load
    // match each other.
    rel->ParentPhrase = "owns <\"all\"> & more";
    rel->UpdateRule = 1;
    rel->DeleteRule = 2;
    rel->Comment = "c";
    rel->FKConstraint->NameTemplate = "FK_CON";
    rel->FKConstraint->Options = "DEFERRABLE";
    const std::string text = rel->SaveElement("");
    ASSERT_EQ(text.find("\r\n<REL>"), 0u);
    // A phrase that is empty is not written at all.
    EXPECT_EQ(text.find("<CHILDPHRASE>"), std::string::npos);
    EXPECT_NE(text.find("<MANDATORYPARENT>1</MANDATORYPARENT>"), std::string::npos);
    // The order of the elements is fixed: the rules, then the constraint, then the pairs.
    EXPECT_LT(text.find("<DELETERULE>"), text.find("<CONSTRAINT>"));
    EXPECT_LT(text.find("</CONSTRAINT>"), text.find("<PAIRS>"));

    // The second object goes into the same dictionary, so its table IDs 2 and 3 lead to the same
    // tables as the original's.
    auto* loaded = new TVORRelationship(&s.dict);
    s.dict.Add(loaded);
    loaded->LoadContent(Inner(text, "REL"));
    EXPECT_EQ(loaded->ParentID, 2);
    EXPECT_EQ(loaded->ChildID, 3);
    EXPECT_EQ(loaded->ParentPhrase, rel->ParentPhrase);
    EXPECT_EQ(loaded->Cardinality, cdOneOrMore);
    EXPECT_EQ(loaded->RelationshipType, rkNonIdentifying);
    EXPECT_EQ(loaded->UpdateRule, 1);
    EXPECT_EQ(loaded->DeleteRule, 2);
    EXPECT_EQ(PairTexts(loaded), (std::vector<std::string>{"2>3", "3>4"}));
    EXPECT_EQ(loaded->FKConstraint->Options, "DEFERRABLE");
    // Comparing the complete text also covers the fields that are not checked one by one above.
    EXPECT_EQ(loaded->SaveElement(""), text);

    // A sub-category connection writes the common content and both IDs only.
    TVORSubCategoryConnection connection(&s.dict);
    connection.ParentID = 8;
    connection.ChildID = 9;
    const std::string connectionText = connection.SaveElement("");
    EXPECT_EQ(connectionText.find("\r\n<SUBCATEGORYCONNECTION>"), 0u);
    EXPECT_NE(connectionText.find("<CHILDOBJECTID>9</CHILDOBJECTID>"), std::string::npos);
    // The type element belongs to full relationships and must not appear in this shorter form.
    EXPECT_EQ(connectionText.find("<RELTYPE>"), std::string::npos);
}

TEST(Relationship, AssignFrom) {
    Schema s;
    TVORRelationship* src = s.rel;
    src->KeyChanged = true;
    src->RelationshipType = rkSubCategory;
    src->ChildPhrase = "belongs";
    src->DeleteRule = 3;
    src->FKConstraint->Options = "X";
    TVORRelationship copy(&s.dict);
    // A pair present before the copy shows that AssignFrom appends to the list and does not
    // replace it.
    copy.AddPair(7, 7);
    copy.AssignFrom(src);
    EXPECT_EQ(copy.ParentID, 2);
    EXPECT_TRUE(copy.KeyChanged);
    EXPECT_EQ(copy.RelationshipType, rkSubCategory);
    EXPECT_EQ(copy.ChildPhrase, "belongs");
    EXPECT_EQ(copy.DeleteRule, 3);
    EXPECT_EQ(PairTexts(&copy), (std::vector<std::string>{"7>7", "2>3", "3>4"}));
    // The source's first pair arrives at index 1 as a new object owned by the copy, so the two
    // relationships do not share pairs.
    EXPECT_EQ(copy.Pairs[1]->Owner, &copy);
    EXPECT_NE(copy.Pairs[1], src->Pairs[0]);
    EXPECT_EQ(copy.FKConstraint->Options, "X");
    // The constraint's values are copied, but the constraint object keeps its own owner.
    EXPECT_EQ(copy.FKConstraint->Owner, &copy);
}

TEST(Relationship, IsIdentifying) {
    Schema s;
    TVORRelationship* rel = s.rel;
    // Four conditions must hold together: a mandatory parent, every child column in the child's
    // key, every parent column in the parent's key, and two different tables. The steps below
    // break them one at a time.
    s.rel->MandatoryParent = true;
    EXPECT_FALSE(rel->IsIdentifying()); // the child columns are not in the child's key
    // Only ORDER_ID is in the key now. One of two columns is not enough.
    s.items->PrimaryKey->AttributeIDs.Add("3");
    EXPECT_FALSE(rel->IsIdentifying());
    s.items->PrimaryKey->AttributeIDs.Add("4");
    EXPECT_TRUE(rel->IsIdentifying());
    rel->MandatoryParent = false;
    EXPECT_FALSE(rel->IsIdentifying());
    rel->MandatoryParent = true;
    // ITEM_ID, the child side of this pair, is in its key, so the parent side alone decides the
    // result.
    rel->AddPair(4, 2); // NAME is not in the parent's key
    EXPECT_FALSE(rel->IsIdentifying());

    // A self reference is never identifying.
    TVORRelationship* self = s.dict.AddRelationship(3, 3, 9);
    self->MandatoryParent = true;
    // The column is in the key on both sides and the parent is mandatory, which leaves the self
    // reference as the only reason for false.
    self->AddPair(2, 2);
    s.items->PrimaryKey->AttributeIDs.Clear();
    s.items->PrimaryKey->AttributeIDs.Add("2");
    EXPECT_FALSE(self->IsIdentifying());
}

TEST(Relationship, PropagationRecomputesTypeAndMandatoryParent) {
    Schema s;
    TVORRelationship* rel = s.rel;
    std::vector<std::string> events;
    rel->OnObjectModified = [&](TVORNamedObject*, TVORNamedObject* obj) { events.push_back(obj->GetName()); };
    TVORNamedObjectsList changed;

    // Non-identifying with every foreign-key column NOT NULL: mandatory, whatever the file said.
    rel->RelationshipType = rkViewConnection;
    // The result tells whether pairs changed, not whether anything changed: the type is corrected
    // here and the answer is still false.
    EXPECT_FALSE(rel->PropagateKey(changed));
    EXPECT_EQ(rel->RelationshipType, rkNonIdentifying);
    EXPECT_TRUE(rel->MandatoryParent);
    EXPECT_EQ(events, (std::vector<std::string>{"FK_ITEMS"}));
    EXPECT_EQ(changed.Count(), 0);

    // Mandatory and both columns in the child's key: identifying on the next pass.
    s.items->PrimaryKey->AttributeIDs.Add("3");
    s.items->PrimaryKey->AttributeIDs.Add("4");
    rel->PropagateKey(changed);
    EXPECT_EQ(rel->RelationshipType, rkIdentifying);

    // One nullable column makes a non-identifying relationship optional.
    s.items->PrimaryKey->AttributeIDs.Delete(2);
    s.orderRev->SetNotNull(false);
    events.clear();
    rel->PropagateKey(changed);
    EXPECT_EQ(rel->RelationshipType, rkNonIdentifying);
    EXPECT_FALSE(rel->MandatoryParent);
    EXPECT_EQ(events, (std::vector<std::string>{"FK_ITEMS", "FK_ITEMS"}));

    // A sub-category relationship keeps its type.
    rel->RelationshipType = rkSubCategory;
    rel->PropagateKey(changed);
    EXPECT_EQ(rel->RelationshipType, rkSubCategory);

    // Without its child table nothing happens.
    rel->ChildID = 42;
    rel->RelationshipType = rkViewConnection;
    EXPECT_FALSE(rel->PropagateKey(changed));
    EXPECT_EQ(rel->RelationshipType, rkViewConnection);
}

// A pair whose child column was deleted is dropped without touching any column.
TEST(Relationship, PropagationDropsPairsOfDeletedChildColumns) {
    Schema s;
    TVORRelationship* rel = s.rel;
    // The pair 3>4 now points to a child column that is gone, while its parent column REV still
    // exists.
    s.items->Attributes.DeleteObject(s.orderRev);
    std::vector<std::string> events;
    rel->OnObjectModified = [&](TVORNamedObject*, TVORNamedObject* obj) { events.push_back(obj->GetName()); };
    TVORNamedObjectsList changed;
    EXPECT_TRUE(rel->PropagateKey(changed));
    EXPECT_EQ(PairTexts(rel), (std::vector<std::string>{"2>3"}));
    // The flag is set here because a pair was lost while the parent's key stayed the same. When
    // the parent column is the one deleted, it stays false.
    EXPECT_TRUE(rel->KeyChanged);
    EXPECT_EQ(Names(changed), (std::vector<std::string>{"ITEMS", "ORDERS"}));
    // ITEMS lost one column through the deletion above, and propagation removes no more. ORDERS
    // keeps all three.
    EXPECT_EQ(s.items->Attributes.Count(), 2);
    EXPECT_EQ(s.orders->Attributes.Count(), 3);
    EXPECT_EQ(events.front(), "FK_ITEMS");
}

// A pair whose parent column was deleted takes its child column along, unless that column is in
// the child's key or refers to another parent column too.
TEST(Relationship, PropagationRemovesPairsOfDeletedParentColumns) {
    Schema s;
    TVORRelationship* rel = s.rel;
    // The three handlers write to one log, so the order across different callbacks can be checked.
    std::vector<std::string> events;
    rel->OnObjectModified = [&](TVORNamedObject*, TVORNamedObject* obj) {
        events.push_back("modified " + obj->GetName());
    };
    rel->OnBeforeDeleteAttribute = [&](TVORNamedObject*, TVORNamedObject* obj) {
        // The column count recorded in the text shows when the callback runs: 3 means the column
        // is still in the table.
        events.push_back("delete from " + obj->GetName() + " " +
                         IntToStr(static_cast<TVOREntity*>(obj)->Attributes.Count()));
    };
    s.items->OnChildDeleted = [&](TObject*, TVORNamedObject* child) {
        events.push_back("deleted " + child->GetName());
    };

    // Removes the parent side of 3>4. ORDER_REV is not in the child's key and refers to nothing
    // else, so it goes too.
    s.orders->Attributes.DeleteObject(s.rev);
    TVORNamedObjectsList changed;
    EXPECT_TRUE(rel->PropagateKey(changed));
    EXPECT_EQ(PairTexts(rel), (std::vector<std::string>{"2>3"}));
    EXPECT_FALSE(rel->KeyChanged);
    EXPECT_EQ(Names(s.items->Attributes), (std::vector<std::string>{"ITEM_ID", "ORDER_ID"}));
    EXPECT_EQ(Names(changed), (std::vector<std::string>{"ITEMS", "ORDERS"}));
    // The removal of the pair is reported for the relationship and both tables first. Then comes
    // the announcement, the deletion itself, and a last report for the relationship.
    EXPECT_EQ(events,
              (std::vector<std::string>{"modified FK_ITEMS", "modified ITEMS", "modified ORDERS",
                                        "delete from ITEMS 3", "deleted ORDER_REV", "modified FK_ITEMS"}));

    // A child column in the child's key stays.
    s.items->PrimaryKey->AttributeIDs.Add("3");
    s.orders->Attributes.DeleteObject(s.id);
    events.clear();
    changed.Clear();
    // A pair was removed, so the answer is true, but no column went and the list of changed tables
    // stays empty.
    EXPECT_TRUE(rel->PropagateKey(changed));
    EXPECT_EQ(rel->Pairs.Count(), 0);
    EXPECT_EQ(Names(s.items->Attributes), (std::vector<std::string>{"ITEM_ID", "ORDER_ID"}));
    EXPECT_EQ(changed.Count(), 0);
}

TEST(Relationship, ColumnReferringToTwoParentsIsKept) {
    Schema s;
    TVORRelationship* rel = s.rel;
    // A second relationship between the same two tables gives ORDER_REV another parent column.
    TVORRelationship* second = s.dict.AddRelationship(2, 3, 5);
    second->AddPair(4, 4); // ORDER_REV also refers to NAME
    // Being free to go takes both: the column must be outside the child's key and have no
    // reference to a different parent column, in this relationship or another.
    EXPECT_FALSE(rel->CanRemoveForeignKeyColumn(s.orderRev));
    EXPECT_TRUE(rel->CanRemoveForeignKeyColumn(s.orderID));
    EXPECT_FALSE(rel->CanRemoveForeignKeyColumn(s.itemID)); // in the child's key
    // Both pairs go, but of their columns only ORDER_ID is deleted.
    rel->RemoveAllPairs();
    EXPECT_EQ(rel->Pairs.Count(), 0);
    EXPECT_EQ(Names(s.items->Attributes), (std::vector<std::string>{"ITEM_ID", "ORDER_REV"}));
}

TEST(Relationship, RemoveAllPairsDeletesForeignKeyColumns) {
    Schema s;
    TVORRelationship* rel = s.rel;
    // With ORDER_REV in the key, only ORDER_ID can be deleted with its pair.
    s.items->PrimaryKey->AttributeIDs.Add("4");
    int changes = 0;
    rel->OnChange = [&](TVORNamedObject*) { ++changes; };
    std::vector<std::string> events;
    rel->OnBeforeDeleteAttribute = [&](TVORNamedObject*, TVORNamedObject* obj) {
        events.push_back(obj->GetName());
    };
    rel->RemoveAllPairs();
    EXPECT_EQ(rel->Pairs.Count(), 0);
    // OnChange fires once for each removed pair, whether or not a column goes with it.
    EXPECT_EQ(changes, 2);
    // The callback before a deletion passes the table and not the column. It comes once, since
    // only one column is deleted.
    EXPECT_EQ(events, (std::vector<std::string>{"ITEMS"}));
    EXPECT_EQ(Names(s.items->Attributes), (std::vector<std::string>{"ITEM_ID", "ORDER_REV"}));
}

// Columns that join the parent's key get a foreign-key column in the child (by name when the child
// has one), which joins the child's key unless the relationship is non-identifying; columns that
// leave it lose their pair.
TEST(Relationship, KeyPropagationAddsAndRemovesPairs) {
    Schema s;
    TVORRelationship* rel = s.rel;
    rel->RelationshipType = rkIdentifying;
    rel->MandatoryParent = true;
    // Both foreign-key columns are in the child's key from the start, so the relationship counts
    // as identifying and still does after the pass.
    s.items->PrimaryKey->AttributeIDs.Add("3");
    s.items->PrimaryKey->AttributeIDs.Add("4");
    // Tracking has to be on before the key changes, because PropagateKey works from the recorded
    // list. It is switched on for the child as well, to see the change passed along.
    s.orders->TrackKeyChanges = true;
    s.items->TrackKeyChanges = true;
    // ID 5 follows the parent's columns 2 to 4. The length of 12 is there to be recognised in the
    // child's copy.
    TVORAttribute* code = AddColumn(s.orders, "CODE", 5);
    code->DataType->Length = "12";
    s.orders->AddToPrimaryKey(code);
    std::vector<std::string> events;
    rel->OnObjectModified = [&](TVORNamedObject*, TVORNamedObject* obj) { events.push_back(obj->GetName()); };

    TVORNamedObjectsList changed;
    EXPECT_TRUE(rel->PropagateKey(changed));
    // Stops the test if the column was not added, since the next line reads index 3.
    ASSERT_EQ(s.items->Attributes.Count(), 4);
    auto* fk = static_cast<TVORAttribute*>(s.items->Attributes[3]);
    EXPECT_EQ(fk->GetName(), "CODE");
    // The new column takes the next ID of its own table: ITEMS had 2 to 4, so it is 5. That this
    // equals the parent column's ID is chance.
    EXPECT_EQ(fk->ID, 5);
    EXPECT_EQ(fk->DataType->Length, "12");
    EXPECT_TRUE(fk->IsNotNull());
    EXPECT_TRUE(s.items->PrimaryKey->AttributeIDs.ContainsAttribute(fk));
    // The child records its own key change, so relationships in which ITEMS is the parent can
    // carry it further.
    EXPECT_EQ(s.items->KeyChangeList.IndexOf(fk), 0);
    EXPECT_EQ(PairTexts(rel), (std::vector<std::string>{"2>3", "3>4", "5>5"}));
    EXPECT_EQ(Names(changed), (std::vector<std::string>{"ITEMS"}));
    EXPECT_EQ(events, (std::vector<std::string>{"FK_ITEMS", "ITEMS"}));
    EXPECT_EQ(rel->RelationshipType, rkIdentifying);

    // Leaving the parent's key removes the pair; the column stays, being in the child's key.
    s.orders->RemoveFromPrimaryKey(code);
    EXPECT_TRUE(rel->PropagateKey(changed));
    EXPECT_EQ(PairTexts(rel), (std::vector<std::string>{"2>3", "3>4"}));
    EXPECT_EQ(s.items->Attributes.Count(), 4);
}

TEST(Relationship, ForeignKeyColumnNames) {
    Schema s;
    TVORRelationship* rel = s.rel;
    rel->RelationshipType = rkNonIdentifying;
    // A child column of the parent column's name (in any case) is taken as it is.
    AddColumn(s.items, "name", 6);
    // The existing column is paired and returned, so the table stays at four columns: the three of
    // the fixture and "name".
    EXPECT_EQ(rel->AddForeignKeyColumn(s.name)->ID, 6);
    EXPECT_EQ(s.items->Attributes.Count(), 4);
    EXPECT_EQ(PairTexts(rel).back(), "4>6");
    // In a non-identifying relationship the foreign-key column does not join the child's key.
    EXPECT_EQ(s.items->PrimaryKey->AttributeIDs.Count(), 1);

    // The template is a global and is cleared directly after the call, so it cannot affect the
    // names created below.
    ForeignKeyColumnNameTemplate = "%PARENT%_%ColumnName%";
    TVORAttribute* named = rel->AddForeignKeyColumn(s.id);
    ForeignKeyColumnNameTemplate.clear();
    EXPECT_EQ(named->GetName(), "ORDERS_ID");

    // In a self reference the new column gets the first free number.
    TVORRelationship* self = s.dict.AddRelationship(2, 2, 8);
    // Parent and child are one table, so ID is already there as the referenced column itself.
    // Reusing it would pair the column with itself, and a new one is made instead.
    TVORAttribute* copy = self->AddForeignKeyColumn(s.id);
    EXPECT_EQ(copy->GetName(), "ID1");
    EXPECT_EQ(copy->Owner, s.orders);
}

TEST(Relationship, CopyForeignKeyDataType) {
    Schema s;
    // Each row starts with the list name. The AUTOINC row names INTEGER as the type for a
    // referring column, and the SERIAL row names one that is not in the list.
    s.dict.DataTypes.Add("INTEGER;INTEGER;;;Exact Numeric;0;0;1;1;0;;0;;1;0;0");
    s.dict.DataTypes.Add("AUTOINC;AUTOINC;;;Autonumber;0;0;0;1;1;INTEGER;0;;2;0;0");
    s.dict.DataTypes.Add("SERIAL;SERIAL;;;Autonumber;0;0;0;1;1;NOSUCH;0;;3;0;0");
    s.dict.DataTypes.Add("VARCHAR;VARCHAR(%L);;;String;50;0;0;0;0;;4000;;4;0;0");
    // The rows were added by hand, so the indexes must be rebuilt before types are looked up.
    s.dict.DataTypes.RebuildIndexes();
    s.dict.UseDataTypes = true;
    TVORRelationship* rel = s.rel;
    TVORDataType* parentType = s.id->DataType;
    TVORDataType* childType = s.orderID->DataType;

    // The parent is an autonumber with seed 5, the child an unrelated type, so each copied or
    // reset field is visible.
    parentType->ListName = "AUTOINC";
    parentType->AutoNumber = true;
    parentType->Seed = 5;
    childType->ListName = "VARCHAR";
    childType->Length = "20";
    EXPECT_TRUE(rel->CopyForeignKeyDataType(s.id, s.orderID));
    // A foreign key must not count up by itself. The child takes INTEGER, loses the autonumber
    // flag and has its seed at 1 instead of 5.
    EXPECT_EQ(childType->ListName, "INTEGER");
    EXPECT_FALSE(childType->AutoNumber);
    EXPECT_EQ(childType->Seed, 1);
    // The second call finds nothing left to change and says so.
    EXPECT_FALSE(rel->CopyForeignKeyDataType(s.id, s.orderID));

    parentType->ListName = "SERIAL";
    rel->CopyForeignKeyDataType(s.id, s.orderID);
    // Since NOSUCH cannot be found, the parent's type is taken unchanged, including the autonumber
    // flag and the seed.
    EXPECT_EQ(childType->ListName, "SERIAL");
    EXPECT_TRUE(childType->AutoNumber);
    EXPECT_EQ(childType->Seed, 5);

    parentType->ListName = "VARCHAR";
    parentType->Length = "30";
    rel->CopyForeignKeyDataType(s.id, s.orderID);
    EXPECT_EQ(childType->ListName, "VARCHAR");
    EXPECT_EQ(childType->Length, "30");
    // The parent's flag is still true from the first step, yet it is not copied for a type that is
    // not an autonumber.
    EXPECT_FALSE(childType->AutoNumber);

    // A parent column that follows a domain: the child leaves any domain and takes the types.
    TVORDomain* domain = s.dict.AddDomain("D_ID", 20);
    domain->DataType->ListName = "AUTOINC";
    s.id->DomainID = 20;
    s.orderID->DomainID = 20;
    rel->CopyForeignKeyDataType(s.id, s.orderID);
    // The child does not follow the parent's domain. It is detached with -1 and holds the
    // resulting type itself.
    EXPECT_EQ(s.orderID->DomainID, -1);
    EXPECT_EQ(childType->ListName, "INTEGER");
    domain->DataType->ListName = "VARCHAR";
    rel->CopyForeignKeyDataType(s.id, s.orderID);
    EXPECT_EQ(childType->ListName, "VARCHAR");
    EXPECT_EQ(childType->Length, "30");
}

TEST(Relationship, ValidateMissingObjects) {
    Schema s;
    TVORRelationship* rel = s.rel;
    // The collector puts the level number in front of each text, so the expected strings check
    // both together.
    Collector messages;
    rel->ParentID = 99;
    rel->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts, (std::vector<std::string>{
                                  "3 Unable to find parent object with id \"99\". Connection removed."}));

    messages.texts.clear();
    // The parent is restored first, so the message can come only from the child side.
    rel->ParentID = 2;
    rel->ChildID = 98;
    rel->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts, (std::vector<std::string>{
                                  "3 Unable to find child object with id \"98\". Connection removed."}));

    messages.texts.clear();
    // Here an object with the ID is found but is not a table, which gives a different message from
    // an ID that matches nothing.
    s.dict.AddDomain("NOT_A_TABLE", 97);
    rel->ParentID = 97;
    rel->ChildID = 3;
    rel->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"3 Unable to find parent entity. Relationship removed."}));

    messages.texts.clear();
    rel->ParentID = 2;
    rel->ChildID = 97;
    rel->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"3 Unable to find child entity. Relationship removed."}));
}

TEST(Relationship, ValidateColumnsAndRules) {
    Schema s;
    TVORRelationship* rel = s.rel;
    Collector messages;
    // ORDER_REV becomes nullable, which clashes with the mandatory parent set below. ORDER_ID
    // stays NOT NULL and clashes with the delete rule 3, "Set Null".
    s.orderRev->SetNotNull(false);
    s.id->DataType->Length = "10";
    s.orderID->DataType->Length = "9";
    // The second pair has a child longer than its parent, 5 against 0, and must stay silent. Only
    // a shorter child, such as 9 against 10, is reported.
    s.rev->DataType->Length = "0";
    s.orderRev->DataType->Length = "5";
    rel->MandatoryParent = true;
    rel->DeleteRule = 3;
    rel->UpdateRule = 2;
    rel->Validate(0, messages.Callback());
    EXPECT_EQ(
        messages.texts,
        (std::vector<std::string>{
            "2 Relationship has a cardinality of exactly one, yet foreign key \"ORDER_REV\" allows null "
            "values.",
            "3 Delete rule is \"set null\" but foreign key \"ORDER_ID\" is required (not null).",
            "2 Child attribute \"ORDER_ID\" data type length is lower than parent attribute \"ID\" data type "
            "length.",
            "3 Update rule action not supported. Set to default."}));
    // A rule the DBMS does not support is reset to 0. The delete rule is supported, so it is
    // reported for its clash and keeps its value.
    EXPECT_EQ(rel->UpdateRule, 0);
    EXPECT_EQ(rel->DeleteRule, 3);

    messages.texts.clear();
    rel->MandatoryParent = false;
    rel->DeleteRule = 4;
    // A default of blanks counts as none, so ORDER_ID is reported for the rule "Set Default" while
    // ORDER_REV with "1" is not.
    s.orderID->SetDefaultValue(" ");
    s.orderRev->SetDefaultValue("1");
    // Each bit stands for the rule of that number. 0x7 has bits 0 to 2 set, so rule 4 is
    // unsupported and is reset to 0.
    s.dict.Settings.RefIntOnDelete = 0x7; // none, restrict, cascade
    rel->Validate(0, messages.Callback());
    EXPECT_EQ(
        messages.texts,
        (std::vector<std::string>{
            "3 Delete rule is \"set default\" but foreign key \"ORDER_ID\" has no default specified.",
            "2 Child attribute \"ORDER_ID\" data type length is lower than parent attribute \"ID\" data type "
            "length.",
            "3 Delete rule action not supported. Set to default."}));
    EXPECT_EQ(rel->DeleteRule, 0);

    // Without referential integrity both rules go with a warning each.
    messages.texts.clear();
    // Matching lengths remove the earlier warning, which leaves only the messages about the rules.
    s.id->DataType->Length = "9";
    s.dict.Settings.EnableRefInt = false;
    rel->UpdateRule = 1;
    rel->DeleteRule = 2;
    rel->FKConstraint->NameTemplate = "FK_CON";
    s.dict.Settings.EnableFKConstraintNames = false;
    rel->Validate(0, messages.Callback());
    const std::string removed =
        "2 Referential integrity is not supported by the target DBMS. Update/delete rule will be removed.";
    EXPECT_EQ(messages.texts, (std::vector<std::string>{removed, removed}));
    EXPECT_EQ(rel->UpdateRule, 0);
    EXPECT_EQ(rel->DeleteRule, 0);
    // A DBMS without names for foreign-key constraints has the template cleared, and no message
    // tells of it.
    EXPECT_EQ(rel->FKConstraint->NameTemplate, "");

    // Foreign keys that must refer to the primary key.
    messages.texts.clear();
    s.dict.Settings.FKOnlyToPK = true;
    rel->Validate(0, messages.Callback());
    EXPECT_TRUE(messages.texts.empty());
    // The key now reads REV, ID while the pairs still run ID, REV. The same columns in another
    // order are enough for the error.
    s.orders->PrimaryKey->AttributeIDs.Exchange(0, 1);
    rel->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"3 The parent attributes of a relationship do not correspond "
                                        "to the primary key of the parent."}));
}

TEST(Relationship, ValidateNameTypesAndPairs) {
    Schema s;
    s.dict.DataTypes.Add("INTEGER;INTEGER;;;Exact Numeric;0;0;1;1;0;;0;;1;0;0");
    s.dict.DataTypes.Add("AUTOINC;AUTOINC;;;Autonumber;0;0;0;1;1;INTEGER;0;;2;0;0");
    s.dict.DataTypes.Add("VARCHAR;VARCHAR(%L);;;String;50;0;0;0;0;;4000;;4;0;0");
    s.dict.DataTypes.RebuildIndexes();
    s.dict.UseDataTypes = true;
    // "ORDER" becomes a reserved word so that it can be used as the relationship's name below.
    s.dict.Settings.ReservedWords.Add("ORDER");
    TVORRelationship* rel = s.rel;
    s.id->DataType->ListName = "INTEGER";
    s.orderID->DataType->ListName = "VARCHAR";
    // REV and ORDER_REV differ in type as well, but the expected messages name only the pair of ID
    // and ORDER_ID.
    s.rev->DataType->ListName = "AUTOINC";
    s.orderRev->DataType->ListName = "VARCHAR";
    Collector messages;
    rel->NameTemplate = "ORDER";
    rel->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"3 Relationship name \"ORDER\" contains a reserved word.",
                                        "2 Child attribute \"ORDER_ID\" data type not consistent with parent "
                                        "attribute \"ID\" data type."}));

    messages.texts.clear();
    rel->NameTemplate = "";
    // Removing the pairs deletes both child columns too, so no type message can follow and only
    // the missing name and missing pairs are reported.
    rel->RemoveAllPairs();
    rel->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"3 Relationship name may not be empty.",
                                                        "2 Relationship has no linked attributes."}));
}

// Deleting a table deletes its relationships first; deleting the relationship frees its pairs and
// its constraint.
TEST(Relationship, DeletedWithItsTable) {
    Schema s;
    std::vector<std::string> deleted;
    s.dict.OnObjectDeleted = [&](TObject*, TVORNamedObject* obj) { deleted.push_back(obj->GetName()); };
    // The relationship is reported while its name can still be built, ahead of its table. Neither
    // s.orders nor s.rel may be used after this call.
    s.dict.DeleteObject(s.orders);
    EXPECT_EQ(deleted, (std::vector<std::string>{"FK_ITEMS", "ORDERS"}));
    EXPECT_EQ(s.dict.Count(), 1);
}

// A self reference whose key columns both leave the key: removing the pair of the first deletes the
// foreign-key column, which was itself on the key-change list; propagation goes on without it.
TEST(Relationship, KeyPropagationSurvivesDeletedKeyChangeColumns) {
    FakeDictionary dict;
    TVOREntity* tree = dict.AddTable("TREE", 2);
    TVORAttribute* node = AddColumn(tree, "NODE", 2, true);
    TVORAttribute* up = AddColumn(tree, "UP", 3);
    tree->AddToPrimaryKey(node);
    tree->AddToPrimaryKey(up);
    TVORRelationship* rel = dict.AddRelationship(2, 2, 4);
    // UP refers to NODE in the same table, so UP is a foreign-key column and a key column at once.
    rel->AddPair(2, 3);
    // Tracking starts after the key was filled, so the list holds just the two removals, NODE and
    // then UP.
    tree->TrackKeyChanges = true;
    tree->RemoveFromPrimaryKey(node);
    tree->RemoveFromPrimaryKey(up);
    ASSERT_EQ(tree->KeyChangeList.Count(), 2);

    TVORNamedObjectsList changed;
    // Handling NODE removes the pair 2>3 and deletes UP, which is outside the key by now and has
    // no other reference. UP was the next entry to handle, so the pass must not touch it again.
    EXPECT_TRUE(rel->PropagateKey(changed));
    EXPECT_EQ(rel->Pairs.Count(), 0);
    EXPECT_EQ(Names(tree->Attributes), (std::vector<std::string>{"NODE"}));
    EXPECT_EQ(Names(changed), (std::vector<std::string>{"TREE"}));
}
