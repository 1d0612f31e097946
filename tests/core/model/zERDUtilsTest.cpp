/*
 * Exercises the free functions that walk a data model: sorting tables so that parents precede
 * children, collecting descendants, looking up connections and orphans, finding owners and
 * splitting qualified names, plus the storage and copying of connections. Most tests build a small
 * in-memory dictionary, call one function and compare the result as a comma-joined string of
 * names, so both the content and the order of a list are checked. The sorting and descendant tests
 * are driven by rows holding a schema and the wanted names. Relationships refer to tables by ID,
 * so a test has to keep its IDs consistent with the ends it passes in.
 */
#include "core/model/zERDUtils.h"

#include "core/definitions/zERDTypes.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fakeSchemaRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace fw;
using fwtest::FakeDictionary;

namespace {

// A schema: tables by name (IDs 2, 3, ... in the order given) and relationships parent -> child.
struct Schema {
    std::vector<std::string> tables;
    std::vector<std::pair<std::string, std::string>> relationships;
};

// Turns a Schema into dictionary objects. Tables and relationships draw from one ID counter: three
// tables get 2, 3 and 4, and two relationships then get 5 and 6. Tables must be added first
// because a relationship needs the IDs of both its ends.
class SchemaDictionary : public FakeDictionary {
public:
    explicit SchemaDictionary(const Schema& schema) {
        int32_t id = 2;
        for (const auto& name : schema.tables)
            byName[name] = AddTable(name, id++);
        // The lookup uses at(), so a relationship that names a table absent from the schema throws
        // std::out_of_range instead of linking to a null entry.
        for (const auto& [parent, child] : schema.relationships)
            AddRelationship(byName.at(parent)->ID, byName.at(child)->ID, id++);
        // The counter stands one past the last ID handed out, so this records the highest ID in
        // use; an empty schema gives 1.
        LastID = id - 1;
    }
    std::map<std::string, TVOREntity*> byName;
};

// Joins with commas and no spaces, and gives "" for an empty list. It asks GetName() rather than
// reading Name, since a relationship's name comes from its template.
std::string NamesOf(const TVORNamedObjectsList& list) {
    std::string r;
    for (const TVORNamedObject* obj : list)
        r += (r.empty() ? "" : ",") + obj->GetName();
    return r;
}

} // namespace

TEST(ERDUtils, SortByDependencies) {
    // A row lists tables in dictionary order and, separately, in the order they are handed to the
    // sort, because ties follow the latter. A self reference must not hold a table back: with S->S
    // and S->X, input X,S gives S,X. Tables in or below a cycle come last in input order: with
    // X<->Y and Y->W, input W,X,Y,Z gives Z first, then W,X,Y, although W is a child of Y.
    struct Case {
        const char* what;
        Schema schema;
        std::vector<std::string> input; // the tables to sort, in this order
        const char* want;
    } cases[] = {
        {"chain", {{"A", "B", "C"}, {{"A", "C"}, {"C", "B"}}}, {"A", "B", "C"}, "A,C,B"},
        {"longer chain given backwards",
         {{"A", "B", "C", "D"}, {{"A", "B"}, {"B", "C"}, {"C", "D"}}},
         {"D", "C", "B", "A"},
         "A,B,C,D"},
        {"self reference", {{"S"}, {{"S", "S"}}}, {"S"}, "S"},
        {"self reference and a child", {{"X", "S"}, {{"S", "S"}, {"S", "X"}}}, {"X", "S"}, "S,X"},
        {"cycle of two and a free table",
         {{"X", "Y", "Z"}, {{"X", "Y"}, {"Y", "X"}}},
         {"X", "Y", "Z"},
         "Z,X,Y"},
        {"below a cycle",
         {{"W", "X", "Y", "Z"}, {{"X", "Y"}, {"Y", "X"}, {"Y", "W"}}},
         {"W", "X", "Y", "Z"},
         "Z,W,X,Y"},
        {"parent outside the set", {{"P", "C", "Q"}, {{"P", "C"}}}, {"C", "Q"}, "C,Q"},
        {"two relationships from one parent", {{"C", "P"}, {{"P", "C"}, {"P", "C"}}}, {"C", "P"}, "P,C"},
        {"ties keep the input order", {{"A", "B", "C"}, {}}, {"C", "A", "B"}, "C,A,B"},
        {"empty", {{}, {}}, {}, ""},
    };
    for (const auto& c : cases) {
        SchemaDictionary dict(c.schema);
        TVORNamedObjectsList tables;
        for (const auto& name : c.input)
            tables.Add(dict.byName.at(name));
        SortByDependencies(tables);
        EXPECT_EQ(NamesOf(tables), c.want) << c.what;
    }
}

// Relationship 5 names parent 4, the alias, whose AliasObjectID 3 leads to A. The input is B,A, so
// the result A,B needs the alias to be followed; without that the two tables would look unrelated
// and keep their input order.
TEST(ERDUtils, SortByDependenciesResolvesAliases) {
    // The relationship's parent is an alias object that stands for table A.
    FakeDictionary dict;
    TVOREntity* b = dict.AddTable("B", 2);
    TVOREntity* a = dict.AddTable("A", 3);
    auto* alias = new TVORDatabaseObject(&dict);
    alias->ID = 4;
    alias->AliasObjectID = 3;
    dict.Add(alias);
    TVORRelationship* rel = dict.AddRelationship(4, 2, 5);
    EXPECT_EQ(rel->GetParentEntity(), a);
    EXPECT_EQ(rel->GetChildEntity(), b);
    TVORNamedObjectsList tables;
    tables.Add(b);
    tables.Add(a);
    SortByDependencies(tables);
    EXPECT_EQ(NamesOf(tables), "A,B");
}

TEST(ERDUtils, MostDescendants) {
    // In the "deepest root" row D reaches A, B and C, which beats A with two and B with one. In
    // the cycle row A and B each reach both tables, so the tie goes to A as the first in the
    // dictionary.
    struct Case {
        const char* what;
        Schema schema;
        const char* want; // "" for none
    } cases[] = {
        {"one relationship", {{"A", "B"}, {{"A", "B"}, {"A", "B"}}}, "A"},
        {"no relationships", {{"A", "B"}, {}}, ""},
        {"deepest root", {{"A", "B", "C", "D"}, {{"A", "B"}, {"B", "C"}, {"D", "A"}}}, "D"},
        {"ties: first in dictionary order", {{"A", "B", "C", "D"}, {{"C", "D"}, {"A", "B"}}}, "A"},
        {"cycle reaches itself", {{"A", "B"}, {{"A", "B"}, {"B", "A"}}}, "A"},
    };
    for (const auto& c : cases) {
        SchemaDictionary dict(c.schema);
        TVOREntity* best = GetEntityWithMostDescendants(dict);
        // A null result, meaning that no table has descendants, is mapped to "" so that it can be
        // compared with the row's text.
        EXPECT_EQ(best ? best->GetName() : "", c.want) << c.what;
    }

    // The relationships form the loop A->B->D->A with C as a side branch. A->C is declared before
    // A->B, so C comes first in the results although B has the lower ID.
    SchemaDictionary dict({{"A", "B", "C", "D"}, {{"A", "C"}, {"A", "B"}, {"B", "D"}, {"D", "A"}}});
    TVORNamedObjectsList list;
    CollectDescendantTables(dict.byName["A"]->ID, dict, list);
    EXPECT_EQ(NamesOf(list), "C,B,D,A"); // depth first in relationship order; A reaches itself
    // The list is reused, so it is emptied by hand to make the next expectation cover one call's
    // result only.
    list.Clear();
    GetChildEntities(dict.byName["A"]->ID, dict, list);
    EXPECT_EQ(NamesOf(list), "C,B");
    list.Clear();
    GetParentEntities(dict.byName["A"]->ID, dict, list);
    EXPECT_EQ(NamesOf(list), "D");
}

// A long chain of tables: every table reaches all tables below it, the walk does not recurse once
// per level, and the order of the result follows the chain.
TEST(ERDUtils, DescendantsAndOrderOfALongChain) {
    const int n = 800;
    Schema schema;
    std::vector<std::string> input;
    for (int i = 0; i < n; ++i) {
        schema.tables.push_back("T" + IntToStr(i));
        if (i > 0) schema.relationships.emplace_back("T" + IntToStr(i - 1), "T" + IntToStr(i));
        // Inserting at the front yields T799 down to T0, so the sort has to reverse the whole
        // list.
        input.insert(input.begin(), "T" + IntToStr(i)); // children before parents
    }
    SchemaDictionary dict(schema);
    EXPECT_EQ(GetEntityWithMostDescendants(dict), dict.byName["T0"]);
    TVORNamedObjectsList below;
    CollectDescendantTables(dict.byName["T0"]->ID, dict, below);
    // T0 has the other 799 tables below it, at indexes 0 to 798. The count is asserted first
    // because the next lines index into the list.
    ASSERT_EQ(below.Count(), n - 1);
    EXPECT_EQ(below[0], dict.byName["T1"]);
    EXPECT_EQ(below[n - 2], dict.byName["T" + IntToStr(n - 1)]);
    TVORNamedObjectsList tables;
    for (const auto& name : input)
        tables.Add(dict.byName.at(name));
    SortByDependencies(tables);
    ASSERT_EQ(tables.Count(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(tables[i], dict.byName["T" + IntToStr(i)]) << i;
}

// The fixture is T (2), U (3), R1 from T to U, R2 from U to T, and S1 from T to ID 7. No object
// has ID 7, so finding S1 by child relies on the stored ID alone. Positions 0 and 1 of the
// dictionary are T and U.
TEST(ERDUtils, ConnectionLookups) {
    FakeDictionary dict;
    dict.AddTable("T", 2);
    dict.AddTable("U", 3);
    dict.AddRelationship(2, 3, 4)->NameTemplate = "R1"; // relationships are named by their template
    dict.AddRelationship(3, 2, 5)->NameTemplate = "R2";
    auto* sub = new TVORSubCategoryConnection(&dict);
    sub->Name = "S1";
    sub->ID = 6;
    sub->ParentID = 2;
    sub->ChildID = 7;
    dict.Add(sub);

    TVORNamedObjectsList out;
    out.Add(sub); // out lists are emptied first
    FindRelationshipsByParent(2, dict, out);
    EXPECT_EQ(NamesOf(out), "R1");
    FindRelationshipsByChild(2, dict, out);
    EXPECT_EQ(NamesOf(out), "R2");
    // The connection lookups also return sub-category links, which the relationship lookups leave
    // out: for parent 2 that adds S1 to R1.
    FindConnectionsByParent(2, dict, out);
    EXPECT_EQ(NamesOf(out), "R1,S1");
    FindConnectionsByChild(7, dict, out);
    EXPECT_EQ(NamesOf(out), "S1");
    // Matches either end: T is the parent in R1 and S1 and the child in R2. The result follows
    // dictionary order.
    FindConnectionsOf(2, dict, out);
    EXPECT_EQ(NamesOf(out), "R1,R2,S1");
    // A connection that is being deleted is skipped, so that a cascade never comes back to it.
    sub->Deleting = true;
    FindConnectionsOf(2, dict, out);
    EXPECT_EQ(NamesOf(out), "R1,R2");
    sub->Deleting = false;

    // Makes T an alias of U. The test does not reset this ID, so it still holds during the orphan
    // checks below.
    dict[0]->AliasObjectID = 3;
    FindAliasObjects(3, dict, out);
    EXPECT_EQ(NamesOf(out), "T");
    dict[0]->Deleting = true;
    FindAliasObjects(3, dict, out);
    EXPECT_EQ(NamesOf(out), "");
    dict[0]->Deleting = false;

    dict[0]->AutoDeleteAsParent = true; // T is parent of R1 and S1
    dict[1]->AutoDeleteAsChild = true;  // U is child of R1
    // A flagged table counts as an orphan only once it has no connection left in that role. T is
    // still a parent and U still a child, so both lists are empty.
    FindOrphansAsParent(dict, out);
    EXPECT_EQ(NamesOf(out), "");
    FindOrphansAsChild(dict, out);
    EXPECT_EQ(NamesOf(out), "");
    // The flag must be set before R2 is deleted. R2 is the last relationship with U as parent, so
    // its deletion takes U along, and U in turn takes R1.
    dict[1]->AutoDeleteAsParent = true;
    dict.DeleteObject(dict.FindByName("R2")); // U was parent of R2 only: deleted with it
    EXPECT_EQ(dict.FindByName("U"), nullptr);
    EXPECT_EQ(dict.FindByName("R1"), nullptr); // R1 went with U
    FindOrphansAsParent(dict, out);
    EXPECT_EQ(NamesOf(out), "");
}

// A and C share ID 5 on purpose, to pin down how the sort treats equal IDs. The relationship with
// ID 7 shows that collecting by class filters out other objects.
TEST(ERDUtils, ClassesIDsAndOwners) {
    FakeDictionary dict;
    TVOREntity* a = dict.AddTable("A", 5);
    TVOREntity* b = dict.AddTable("B", 3);
    TVOREntity* c = dict.AddTable("C", 5);
    dict.AddRelationship(5, 3, 7);
    TVORNamedObjectsList list;
    CollectObjectsOfClass(dict, ClassOf<TVOREntity>(), list);
    EXPECT_EQ(NamesOf(list), "A,B,C");
    SortEntitiesByID(list);
    // Of equal IDs the one found later comes first.
    EXPECT_EQ(list[0], b);
    EXPECT_EQ(list[1], c);
    EXPECT_EQ(list[2], a);

    // The owner chain is dataType, column, A, dictionary. The locals are destroyed in reverse
    // order, so each owned object goes before its owner.
    TVORDatabaseObject column(a);
    TVORDatabaseObject dataType(&column);
    EXPECT_EQ(GetRootOwner(&dataType), static_cast<TObject*>(&dict));
    EXPECT_EQ(GetRootOwner(a), static_cast<TObject*>(&dict));
    TVORDatabaseObject loose(nullptr);
    TVORDatabaseObject inLoose(&loose);
    // The chain ends at an object without an owner. The result is then null and not that last
    // object.
    EXPECT_EQ(GetRootOwner(&inLoose), nullptr);
    EXPECT_EQ(GetRootOwner(nullptr), nullptr);
}

TEST(ERDUtils, QualifiedNames) {
    EXPECT_EQ(StripQualifier("SALES.ORDERS"), "ORDERS");
    EXPECT_EQ(StripQualifier("ORDERS"), "ORDERS");
    EXPECT_EQ(StripQualifier("A.B.C"), "C");
    EXPECT_EQ(StripQualifier("A."), "");

    // With twoPart set, the qualifier goes to outer and middle stays empty; otherwise it goes to
    // middle and outer takes the part before it. Surplus leading parts are dropped:
    // DB.SALES.ORDERS loses DB with twoPart, and X.DB.SALES.ORDERS loses X without it.
    struct Case {
        const char* text;
        bool removeQuotes;
        bool twoPart;
        const char* outer;
        const char* middle;
        const char* name;
    } cases[] = {
        {"ORDERS", false, false, "", "", "ORDERS"},
        {"SALES.ORDERS", false, true, "SALES", "", "ORDERS"},
        {"SALES.ORDERS", false, false, "", "SALES", "ORDERS"},
        {"DB.SALES.ORDERS", false, false, "DB", "SALES", "ORDERS"},
        {"DB.SALES.ORDERS", false, true, "SALES", "", "ORDERS"},
        {"X.DB.SALES.ORDERS", false, false, "DB", "SALES", "ORDERS"},
        {"\"SALES\".\"ORDERS\"", true, true, "SALES", "", "ORDERS"},
        {"[SALES].[ORDERS]", false, true, "[SALES]", "", "[ORDERS]"},
    };
    for (const auto& c : cases) {
        // The outputs start as "x" so that a part the function fails to clear shows up as a
        // mismatch.
        std::string outer = "x", middle = "x", name = "x";
        SplitQualifiedName(c.text, c.removeQuotes, c.twoPart, outer, middle, name);
        EXPECT_EQ(outer, c.outer) << c.text;
        EXPECT_EQ(middle, c.middle) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
}

TEST(Connection, ObjectsElementsAndCopies) {
    FakeDictionary dict;
    TVOREntity* a = dict.AddTable("A", 2);
    // No object has ID 9, so the child end dangles: the relationship exists, but its child lookups
    // return null.
    TVORRelationship* rel = dict.AddRelationship(2, 9, 3);
    EXPECT_EQ(rel->ObjectKind, okRelationship);
    EXPECT_TRUE(rel->UseNameTemplate);
    EXPECT_EQ(rel->GetParentObject(), a);
    EXPECT_EQ(rel->GetChildObject(), nullptr);
    EXPECT_EQ(rel->GetChildEntity(), nullptr);
    TVORRelationship loose(nullptr);
    EXPECT_EQ(loose.ParentID, -1);
    EXPECT_EQ(loose.ChildID, -1);
    EXPECT_EQ(loose.GetParentObject(), nullptr);

    TVORSubCategoryConnection conn(nullptr);
    conn.Name = "C";
    conn.SetParentID(4);
    conn.SetChildID(5);
    const std::string text = conn.SaveContent();
    const std::string ids = "\r\n<PARENTOBJECTID>4</PARENTOBJECTID>\r\n<CHILDOBJECTID>5</CHILDOBJECTID>";
    // The two IDs are the last elements written, so only the tail is compared. The size check
    // keeps the subtraction below from wrapping around.
    ASSERT_GT(text.size(), ids.size());
    EXPECT_EQ(text.substr(text.size() - ids.size()), ids);
    TVORSubCategoryConnection back(nullptr);
    back.LoadContent(text);
    EXPECT_EQ(back.ParentID, 4);
    EXPECT_EQ(back.ChildID, 5);
    // Missing IDs link the objects with ID 1; a non-integer ends the load.
    back.LoadContent("<NAME>C</NAME>");
    // The object still held 4 and 5 from the load before, so the 1s show that a missing element
    // overwrites the old value instead of keeping it.
    EXPECT_EQ(back.ParentID, 1);
    EXPECT_EQ(back.ChildID, 1);
    EXPECT_THROW(back.LoadContent("<PARENTOBJECTID>x</PARENTOBJECTID>"), EConvertError);

    TVORSubCategoryConnection copy(nullptr);
    copy.AssignFrom(&conn);
    EXPECT_EQ(copy.ParentID, 4);
    EXPECT_EQ(copy.ChildID, 5);
    EXPECT_EQ(copy.ObjectKind, okSubCategoryConnection);
}
