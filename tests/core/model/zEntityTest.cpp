/*
 * Exercises a table entity together with its columns, indexes, triggers and constraints. The tests
 * cover creating children, the change events they raise, primary key order, the cleanup after a
 * column is deleted, the rebuilt constraint list, properties, validation messages, saving and
 * loading as text, and copying. Most of them start from a fixture with one table of three columns,
 * attach callbacks that record events, act, and compare the recorded sequence, so the order of
 * notifications is part of what is checked. Column references inside keys and constraints are
 * stored as ID text, which is why expectations convert IDs to strings.
 */
#include "core/model/zEntity.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDatatype.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "core/model/zTrigger.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fakeSchemaRoot.h"
#include "support/testDataTypes.h"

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

// The cast relies on AddChild creating an object of the class it is given. The type is set through
// the property interface by name, so the dictionary should have its data types registered
// beforehand.
TVORAttribute* AddColumn(TVOREntity* table, const std::string& name, const std::string& type = "INTEGER") {
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    column->Name = name;
    column->DataType->SetPropertyValue("DataType", type);
    return column;
}

// A dictionary with the test types and a table ORDERS (ID 2) with columns A, B and C.
struct Schema {
    // The raw pointers are shortcuts to objects that live in the table. They go stale when a test
    // deletes or reloads the columns.
    FakeDictionary dict;
    TVOREntity* table;
    TVORAttribute* a;
    TVORAttribute* b;
    TVORAttribute* c;
    // The test types are registered before the first column is added, because AddColumn sets a
    // type by name. The columns get IDs 2, 3 and 4 in this order, which the key and constraint
    // expectations build on.
    Schema() {
        fwtest::UseTestDataTypes(dict);
        table = dict.AddTable("ORDERS", 2);
        a = AddColumn(table, "A");
        b = AddColumn(table, "B");
        c = AddColumn(table, "C", "VARCHAR");
    }
};

} // namespace

TEST(Entity, AddChildHandsOutIDsAndNames) {
    FakeDictionary dict;
    // The code lists are replaced by single known entries because a new index takes its sort
    // option and type from them, which the expectations on the index below rely on.
    dict.Settings.IdxOrderCodes.Clear();
    dict.Settings.IdxOrderCodes.Add("ASC");
    dict.Settings.IdxTypeCodes.Clear();
    dict.Settings.IdxTypeCodes.Add("UNIQUE");
    TVOREntity* table = dict.AddTable("T", 2);
    std::vector<std::string> events;
    table->OnChildAdded = [&](TObject*, TVORNamedObject* child) {
        events.push_back("added " + child->GetName());
    };
    table->OnChange = [&](TVORNamedObject*) { events.push_back("changed"); };

    TVORNamedObject* first = table->AddChild(ClassOf<TVORAttribute>(), true);
    TVORNamedObject* second = table->AddChild(ClassOf<TVORAttribute>(), true);
    // IDs start at 2 and are counted per kind of child: the two attributes get 2 and 3, and the
    // first index and the first constraint each get 2 again.
    EXPECT_EQ(first->ID, 2);
    EXPECT_EQ(second->ID, 3);
    EXPECT_EQ(first->Name, "Attribute_1");
    EXPECT_EQ(second->Name, "Attribute_2");
    // For each new child the table reports its own change before it announces the child, and the
    // child already has its generated name by then.
    EXPECT_EQ(events,
              (std::vector<std::string>{"changed", "added Attribute_1", "changed", "added Attribute_2"}));
    // A column's own not-null constraint already refers to that column, by its ID written as text.
    EXPECT_EQ(static_cast<TVORAttribute*>(second)->NotNullConstraint->AttributeIDs[0], "3");

    auto* index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), true));
    EXPECT_EQ(index->ID, 2);
    EXPECT_EQ(index->IndexSortOption, "ASC");
    EXPECT_EQ(index->IndexType, "UNIQUE");
    auto* trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), true));
    // The trigger name includes the table's name T followed by a number, unlike the attribute and
    // constraint names, which use a fixed prefix.
    EXPECT_EQ(trigger->Name, "Trg_T1");
    EXPECT_EQ(trigger->Code, "CREATE TRIGGER %triggername%\r\n");
    TVORConstraint* constraint = table->AddConstraint(ctUnique, clTable);
    EXPECT_EQ(constraint->Name, "TabCon_1");
    EXPECT_EQ(constraint->ID, 2);
    EXPECT_EQ(constraint->ConstraintType, ctUnique);
    EXPECT_EQ(table->GetTableConstraint(0), constraint);
    EXPECT_EQ(table->GetTrigger(0), trigger);
    EXPECT_EQ(table->GetIndex(0), index);
    EXPECT_EQ(table->GetAttribute(1), second);

    // A child's change and name change reach the table.
    events.clear();
    // This handler is attached only now, so the names given during creation are not in the
    // recorded events.
    table->OnNameChange = [&](TVORNamedObject* sender) { events.push_back("name " + sender->GetName()); };
    // Renaming a child raises two events on the table, the name change first and then the general
    // change; both pass through the table's handlers although the child was edited directly.
    first->SetName("X");
    EXPECT_EQ(events, (std::vector<std::string>{"name X", "changed"}));
    // A table cannot be a child of a table, so an unsupported class is refused with an exception.
    EXPECT_THROW(table->AddChild(ClassOf<TVOREntity>(), true), std::runtime_error);
}

TEST(Entity, PrimaryKeyOrderAndIndexes) {
    Schema s;
    // The columns are added as C, then A, yet the key stores A, C: the order in the table decides,
    // not the order of the calls.
    s.table->AddToPrimaryKey(s.c);
    s.table->AddToPrimaryKey(s.a);
    EXPECT_EQ(s.table->PrimaryKey->AttributeIDs.Items(),
              (std::vector<std::string>{IntToStr(s.a->ID), IntToStr(s.c->ID)})); // column order
    // "On top" means that the key columns are the first columns without a gap. A and C leave B in
    // between, so this is false; A alone and then A with B qualify.
    EXPECT_FALSE(s.table->IsPrimaryKeyOnTop());
    s.table->RemoveFromPrimaryKey(s.c);
    EXPECT_TRUE(s.table->IsPrimaryKeyOnTop());
    s.table->AddToPrimaryKey(s.b);
    EXPECT_TRUE(s.table->IsPrimaryKeyOnTop());
    TVORNamedObjectsList key;
    s.table->GetPrimaryKeyAttributes(key);
    EXPECT_EQ(key.Objects(), (std::vector<TVORNamedObject*>{s.a, s.b}));

    auto* ab = static_cast<TVORIndex*>(s.table->AddChild(ClassOf<TVORIndex>(), false));
    ab->AddColumn(s.a, "");
    ab->AddColumn(s.b, "");
    auto* expr = static_cast<TVORIndex*>(s.table->AddChild(ClassOf<TVORIndex>(), false));
    // This index holds an expression and no column, so the search by columns must pass over it
    // while the search by kind still finds it.
    expr->AddColumn(nullptr, "UPPER(C)");
    expr->AutoIndexKind = aikAlternateKey;
    TVORNamedObjectsList found;
    s.table->FindIndexesOnColumns(key, found);
    EXPECT_EQ(found.Objects(), std::vector<TVORNamedObject*>{ab});
    // Column order matters for a match: the index covers A, B, so asking for B, A finds nothing.
    TVORNamedObjectsList ba;
    ba.Add(s.b);
    ba.Add(s.a);
    EXPECT_FALSE(s.table->HasIndexOnColumns(ba));
    TVORNamedObjectsList byKind;
    s.table->GetIndexesByAutoType(aikAlternateKey, byKind);
    EXPECT_EQ(byKind.Objects(), std::vector<TVORNamedObject*>{expr});

    // The answer depends on the columns' data types: switching C to COUNTER, one of the test
    // types, turns it from false to true.
    EXPECT_FALSE(s.table->HasAutoNumberColumn());
    s.c->DataType->SetPropertyValue("DataType", "COUNTER");
    EXPECT_TRUE(s.table->HasAutoNumberColumn());
}

// Deleting column A has to clear its traces from the index, the primary key and the constraints. A
// table-level constraint that still has another column survives without A, one left without
// columns is deleted, and a column-level constraint on A is deleted even though it also lists C.
TEST(Entity, DeletingAColumnCleansUpInOrder) {
    Schema s;
    s.table->AddToPrimaryKey(s.a);
    s.table->AddToPrimaryKey(s.b);
    auto* index = static_cast<TVORIndex*>(s.table->AddChild(ClassOf<TVORIndex>(), false));
    index->AddColumn(s.a, "");
    index->AddColumn(s.b, "");
    index->AddColumn(s.a, ""); // the same column twice: both references go
    TVORConstraint* onlyA = s.table->AddConstraint(ctUnique, clTable);
    onlyA->AttributeIDs.AddAttribute(s.a);
    TVORConstraint* aAndB = s.table->AddConstraint(ctUnique, clTable);
    aAndB->AttributeIDs.AddAttribute(s.a);
    aAndB->AttributeIDs.AddAttribute(s.b);
    TVORConstraint* columnLevel = s.table->AddConstraint(ctCheck, clColumn);
    columnLevel->AttributeIDs.AddAttribute(s.a);
    columnLevel->AttributeIDs.AddAttribute(s.c);
    TVORConstraint* other = s.table->AddConstraint(ctUnique, clTable);
    other->AttributeIDs.AddAttribute(s.c);
    // Fills AllConstraints with pointers to constraints that are about to be deleted. The later
    // check for a count of 0 proves that the deletion empties this list, so no dangling pointers
    // stay behind.
    s.table->GetConstraints(); // the work list points at A's constraints until the deletion

    std::vector<std::string> events;
    s.table->Constraints.OnObjectDeleted = [&](TObject*, TVORNamedObject* obj) {
        events.push_back("constraint " + obj->Name);
    };
    s.table->OnChildDeleted = [&](TObject* sender, TVORNamedObject* child) {
        EXPECT_EQ(sender, s.table);
        events.push_back("child " + child->Name);
    };
    s.table->OnChange = [&](TVORNamedObject*) { events.push_back("changed"); };
    // These values are copied before the deletion, because the two constraints no longer exist
    // when the events are compared.
    const std::string bID = IntToStr(s.b->ID);
    const std::string columnLevelName = columnLevel->Name;
    const std::string onlyAName = onlyA->Name;

    s.table->Attributes.DeleteObject(s.a);
    // The constraints go before the column is reported as deleted, and the table reports a single
    // change at the very end. The column-level constraint goes first although onlyA was created
    // earlier.
    EXPECT_EQ(events, (std::vector<std::string>{"constraint " + columnLevelName, "constraint " + onlyAName,
                                                "child A", "changed"}));
    // The index had A, B, A. Both references to A are gone, so one entry is left, and it refers to
    // B.
    ASSERT_EQ(index->Columns.Count(), 1);
    EXPECT_EQ(static_cast<TVORIndexColumn*>(index->Columns[0])->AttributeID, s.b->ID);
    EXPECT_EQ(s.table->PrimaryKey->AttributeIDs.Items(), std::vector<std::string>{bID});
    EXPECT_EQ(s.table->Constraints.Objects(), (std::vector<TVORNamedObject*>{aAndB, other}));
    EXPECT_EQ(aAndB->AttributeIDs.Items(), std::vector<std::string>{bID});
    EXPECT_EQ(s.table->AllConstraints.Count(), 0);
    // B was never set to not null, so its constraint object exists but does not belong in the
    // rebuilt list.
    EXPECT_EQ(s.table->GetConstraints().IndexOf(s.b->NotNullConstraint), -1);
}

TEST(Entity, GetConstraintsIsRebuiltOnEveryCall) {
    Schema s;
    TVOREntity* lines = s.dict.AddTable("LINES", 3);
    TVORAttribute* orderA = AddColumn(lines, "ORDER_A");
    TVORRelationship* rel = s.dict.AddRelationship(2, 3, 4);
    // The pair links ORDERS.A to LINES.ORDER_A. A foreign key constraint belongs to the child
    // table, so it shows up for LINES and not for ORDERS.
    rel->AddPair(s.a->ID, orderA->ID);
    s.dict.AddRelationship(2, 3, 5); // no pairs: no constraint

    // A column's constraint objects enter the list only once they have something to say: A becomes
    // not null, B gets a default and C gets a check expression.
    s.a->SetNotNull(true);
    s.b->SetDefaultValue("1");
    s.c->CheckConstraint->Value = "VALUE <> ''";
    s.c->CheckConstraint->NameTemplate = "b_check";
    s.table->AddToPrimaryKey(s.a);
    TVORConstraint* unique = s.table->AddConstraint(ctUnique, clTable);
    unique->NameTemplate = "A_UNIQUE";
    unique->AttributeIDs.AddAttribute(s.b);
    TVORConstraint* check = s.table->AddConstraint(ctCheck, clTable);
    check->NameTemplate = "C_CHECK";
    check->Value = "A > B";

    TVORConstraintsList& all = s.table->GetConstraints();
    // The wanted order goes by kind: not null, default, primary key, unique, check. Of the two
    // checks, b_check comes before C_CHECK, although a capital C sorts before a small b in byte
    // order.
    EXPECT_EQ(all.Objects(),
              (std::vector<TVORNamedObject*>{s.a->NotNullConstraint, s.b->DefaultConstraint,
                                             s.table->PrimaryKey, unique, s.c->CheckConstraint, check}));
    // Nobody added columns to this check. Its IDs for A and B are derived from the expression "A >
    // B".
    EXPECT_EQ(check->AttributeIDs.Items(), (std::vector<std::string>{IntToStr(s.a->ID), IntToStr(s.b->ID)}));
    EXPECT_EQ(s.b->DefaultConstraint->AttributeIDs.Items(), std::vector<std::string>{IntToStr(s.b->ID)});

    TVORConstraintsList& fks = lines->GetForeignKeyConstraints();
    EXPECT_EQ(fks.Objects(), std::vector<TVORNamedObject*>{rel->FKConstraint});
    // The constraint holds the ID of the child's column, ORDER_A, and not that of the parent's
    // column A.
    EXPECT_EQ(rel->FKConstraint->AttributeIDs.Items(), std::vector<std::string>{IntToStr(orderA->ID)});
    EXPECT_EQ(lines->GetConstraints().Objects(), std::vector<TVORNamedObject*>{rel->FKConstraint});

    // Deleting the relationship takes its foreign key constraint along, so the next call returns
    // an empty list instead of a pointer to it.
    s.dict.DeleteObject(rel);
    EXPECT_EQ(lines->GetConstraints().Count(), 0);
    s.table->Attributes.DeleteObject(s.b);
    EXPECT_EQ(s.table->GetConstraints().IndexOf(unique), -1); // its only column went, and so did it
}

TEST(Entity, Properties) {
    Schema s;
    s.table->SchemaName = "SALES";
    EXPECT_EQ(s.table->GetPropertyValue("ObjectName"), "SALES.ORDERS");
    EXPECT_EQ(s.table->GetPropertyValue("NumAttributes"), "3");
    s.table->PrimaryKey->NameTemplate = "PK_ORDERS";
    // The key's name is reported only when the key has columns. The template is already set here,
    // but the property stays empty until B is added.
    EXPECT_EQ(s.table->GetPropertyValue("PKConstraintName"), "");
    s.table->AddToPrimaryKey(s.b);
    s.table->AddToPrimaryKey(s.a);
    EXPECT_EQ(s.table->GetPropertyValue("PKConstraintName"), "PK_ORDERS");
    // B was added first, but the text lists the key columns in table order.
    EXPECT_EQ(s.table->GetPropertyValue("PKAttributes"), "A, B");
    // Each property gets a value containing its own name, so two properties that shared storage by
    // mistake would be noticed at least for the later write.
    for (const char* name : {"TableOptions", "BeginTableScript", "EndTableScript", "PKConstraintOptions"}) {
        s.table->SetPropertyValue(name, std::string("v ") + name);
        EXPECT_EQ(s.table->GetPropertyValue(name), std::string("v ") + name);
    }
    EXPECT_EQ(s.table->PrimaryKey->Options, "v PKConstraintOptions");
    EXPECT_EQ(s.table->GetPropertyAccess("Comment"), paEditable);
    EXPECT_EQ(s.table->GetPropertyAccess("RowsToGenerate"), paEditable);
    EXPECT_EQ(s.table->GetPropertyAccess("SchemaName"), paHidden);

    EXPECT_EQ(ErrorOf([&] { s.table->CheckPropertyValue("RowsToGenerate", "-5"); }),
              "\"Rows to generate\" may not be less than zero");
    // Zero is the lowest accepted value; the check refuses only numbers below it.
    EXPECT_EQ(ErrorOf([&] { s.table->CheckPropertyValue("RowsToGenerate", "0"); }), "(no error)");

    std::vector<std::string> names;
    s.table->OnNameChange = [&](TVORNamedObject* sender) { names.push_back(sender->GetName()); };
    s.table->SetAbbreviation("ORD");
    // Setting the same abbreviation again raises no event, so one entry is recorded. The event is
    // a name change although the table's name stays ORDERS.
    s.table->SetAbbreviation("ORD");
    EXPECT_EQ(names, std::vector<std::string>{"ORDERS"});
}

TEST(Entity, ValidateMessages) {
    Schema s;
    // Each setting and edit up to the Validate call provokes a particular message. B as the only
    // key column breaks the key-on-top rule, "a" collides with "A" because case is ignored, and
    // the unique constraint DUP repeats both the name and the single column of the primary key.
    s.dict.Settings.PKOnTop = true;
    s.dict.Settings.EnableTableOptions = false;
    s.dict.Settings.EnableBeginEndTableScripts = false;
    s.table->AddToPrimaryKey(s.b);
    s.table->PrimaryKey->NameTemplate = "DUP";
    TVORConstraint* unique = s.table->AddConstraint(ctUnique, clTable);
    unique->NameTemplate = "DUP";
    unique->AttributeIDs.AddAttribute(s.b);
    s.table->TableOptions = "x";
    s.table->BeginTableScript = "b";
    s.table->EndTableScript = "e";
    s.a->DataType->SetAutoNumber(true);
    s.b->DataType->SetAutoNumber(true);
    s.b->SetNotNull(true);
    s.c->Name = "a";
    s.table->AddChild(ClassOf<TVORTrigger>(), true);

    Collector got;
    // Validation returns true here even though it reports problems, so the result alone does not
    // tell a caller that there was nothing to report.
    EXPECT_TRUE(s.table->Validate(0, got.Callback()));
    EXPECT_EQ(got.texts,
              (std::vector<std::string>{
                  "3 Attribute name \"a\" is not unique.", // both name the later column
                  "3 Attribute name \"a\" is not unique.",
                  "3 Entity's primary key attributes not on top.",
                  "2 Table options are not supported by the target DBMS. Table options made empty.",
                  "2 Pre table scripts are not supported by the target DBMS. Pre table scripts made empty.",
                  "2 Post table scripts are not supported by the target DBMS. Post table scripts made empty.",
                  "3 Primary Key constraint name \"DUP\" is not unique.",
                  "3 Unique constraint \"DUP\" not allowed because the constraint's attribute is the only "
                  "attribute in "
                  "the primary key. Primary key is already unique.",
                  "3 Entity has more than one identity attribute.",
                  "3 Target DBMS does not support triggers. Trigger will be removed.",
              }));
    // Validate also edits the table: what the target DBMS does not support is cleared or removed,
    // not just reported.
    EXPECT_EQ(s.table->TableOptions, "");
    EXPECT_EQ(s.table->BeginTableScript, "");
    EXPECT_EQ(s.table->Triggers.Count(), 0);

    // A table without columns or a key gets just these two messages, which shows that the other
    // checks stay silent when they have nothing to look at.
    FakeDictionary empty;
    TVOREntity* bare = empty.AddTable("BARE", 2);
    Collector none;
    bare->Validate(0, none.Callback());
    EXPECT_EQ(none.texts,
              (std::vector<std::string>{"2 Entity has no primary key.", "2 Entity has no attributes."}));
}

// A table named by a reserved word gets the name check's error and the schema object's own warning.
TEST(Entity, ValidateReportsAReservedTableName) {
    // The reserved word is registered in lower case and the table is named in upper case, so the
    // match ignores case.
    FakeDictionary dict;
    dict.Settings.ReservedWords.Add("order");
    TVOREntity* table = dict.AddTable("ORDER", 2);
    Collector got;
    table->Validate(0, got.Callback());
    EXPECT_EQ(got.texts,
              (std::vector<std::string>{"2 Name \"ORDER\" contains a reserved word.",
                                        "3 Entity name \"ORDER\" contains a reserved word.",
                                        "2 Entity has no primary key.", "2 Entity has no attributes."}));
}

TEST(EntityXML, LayoutAndRoundTrip) {
    Schema s;
    s.table->SetAbbreviation("ORD");
    s.table->EndTableScript = "END";
    s.table->AddToPrimaryKey(s.a);
    s.b->Name = "NAME"; // a child's NAME never leaks into the table's
    auto* index = static_cast<TVORIndex*>(s.table->AddChild(ClassOf<TVORIndex>(), false));
    index->NameTemplate = "IX";
    index->AddColumn(s.c, "");
    // Reading drops the line breaks at the ends of an element's text, so the code of a new trigger
    // would lose its last CR LF.
    s.table->AddChild(ClassOf<TVORTrigger>(), true)->SetPropertyValue("Code", "BEGIN END");
    TVORConstraint* unique = s.table->AddConstraint(ctUnique, clTable);
    unique->AttributeIDs.AddAttribute(s.b);

    // Only the part up to the primary key element is compared literally. The last IDs follow from
    // the setup: three columns end at 4, while one index, one trigger and one constraint each end
    // at 2. SCHEMA, DESC and NOTE are written even when empty.
    const std::string text = s.table->SaveContent();
    const std::string head =
        "\r\n<NAME>ORDERS</NAME>\r\n<ID>2</ID>\r\n<POSNR>0</POSNR>\r\n<SCHEMA></SCHEMA>"
        "\r\n<DESC></DESC>\r\n<NOTE></NOTE>\r\n<ABBR>ORD</ABBR>\r\n<ENDTABLESCR>END</ENDTABLESCR>"
        "\r\n<ATTRLASTID>4</ATTRLASTID>\r\n<IDXLASTID>2</IDXLASTID>\r\n<TRGLASTID>2</TRGLASTID>"
        "\r\n<CONLASTID>2</CONLASTID>\r\n<PKCON>";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const size_t attributes = text.find("\r\n<ATTRIBUTES>\r\n<ATTR>");
    const size_t indexes = text.find("\r\n<INDEXES>\r\n<INDEX>");
    const size_t triggers = text.find("\r\n<TRIGGERS>\r\n<TRIGGER>");
    const size_t constraints = text.find("\r\n<CONSTRAINTS>\r\n<CONSTRAINT>");
    // A failed find returns npos, the largest value, so a missing earlier section already breaks
    // the chain of comparisons. Only the last section needs its own test.
    EXPECT_TRUE(attributes < indexes && indexes < triggers && triggers < constraints &&
                constraints != std::string::npos);

    // The text is loaded into a second dictionary, which needs the same test types because the
    // columns refer to them. The name "" and ID 0 are placeholders that the load overwrites.
    FakeDictionary other;
    fwtest::UseTestDataTypes(other);
    TVOREntity* copy = other.AddTable("", 0);
    std::vector<std::string> added;
    copy->OnChildAdded = [&](TObject*, TVORNamedObject* child) { added.push_back(child->ClassName()); };
    EXPECT_TRUE(copy->LoadContent(text));
    EXPECT_EQ(copy->SaveContent(), text);
    EXPECT_EQ(copy->Name, "ORDERS");
    EXPECT_EQ(copy->GetAttribute(1)->Name, "NAME");
    EXPECT_EQ(copy->PrimaryKey->ConstraintType, ctPrimaryKey);
    // Children are created in a different order from the one in the text: triggers, then indexes,
    // then attributes, then constraints. A handler must not expect the columns to exist when an
    // index is announced.
    EXPECT_EQ(added, (std::vector<std::string>{"TVORTrigger", "TVORIndex", "TVORAttribute", "TVORAttribute",
                                               "TVORAttribute", "TVORConstraint"}));

    // Without the last-ID elements the lists recompute them from what they loaded.
    TVOREntity* plain = other.AddTable("", 0);
    plain->LoadContent(
        "\r\n<NAME>P</NAME>\r\n<ID>5</ID>\r\n<ATTRIBUTES>\r\n<ATTR>\r\n<NAME>X</NAME>\r\n<ID>7</ID>"
        "\r\n</ATTR>\r\n</ATTRIBUTES>");
    // The only attribute has ID 7, so that becomes the last ID. A list that loaded nothing falls
    // back to 1, which makes 2 the next ID.
    EXPECT_EQ(plain->Attributes.LastID, 7);
    EXPECT_EQ(plain->Indexes.LastID, 1);
    EXPECT_EQ(plain->GetAttribute(0)->ID, 7);
    EXPECT_EQ(ErrorOf([&] { plain->LoadContent("\r\n<ATTRLASTID>x</ATTRLASTID>"); }),
              "'x' is not a valid integer value");
}

// Loading text equal to the current content must leave the table alone: no change event, and the
// same column objects, so pointers to them stay valid.
TEST(EntityXML, LoadFromTextKeepsTheChildrenOfTheSameContent) {
    Schema s;
    const std::string text = s.table->SaveContent();
    int changes = 0;
    s.table->OnChange = [&](TVORNamedObject*) { ++changes; };
    s.table->LoadFromText(text);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(s.table->GetAttribute(0), s.a);

    std::vector<std::string> deleted;
    s.table->OnChildDeleted = [&](TObject*, TVORNamedObject* child) { deleted.push_back(child->Name); };
    // The name is changed only long enough to produce a differing text and then put back, so that
    // the load below meets a table that does not match it.
    s.c->Name = "CHANGED";
    const std::string changed = s.table->SaveContent();
    s.c->Name = "C";
    s.table->LoadFromText(changed);
    // One differing column is enough to replace the whole set, and the old columns go in reverse
    // order. After this load s.a, s.b and s.c point to deleted columns.
    EXPECT_EQ(deleted, (std::vector<std::string>{"C", "B", "A"}));
    ASSERT_EQ(s.table->Attributes.Count(), 3);
    EXPECT_EQ(s.table->GetAttribute(2)->Name, "CHANGED");
}

TEST(Entity, AssignFromCopiesTheChildren) {
    Schema s;
    s.table->AddToPrimaryKey(s.a);
    s.table->TableOptions = "opt";
    s.table->AddConstraint(ctUnique, clTable)->AttributeIDs.AddAttribute(s.b);
    auto* index = static_cast<TVORIndex*>(s.table->AddChild(ClassOf<TVORIndex>(), false));
    index->AddColumn(s.a, "");
    // The target starts with a column of its own, OLD, to show that assigning replaces the
    // children instead of adding to them: the count afterwards is 3, not 4.
    TVOREntity* copy = s.dict.AddTable("", 0);
    AddColumn(copy, "OLD");
    copy->AssignFrom(s.table);
    // Equal text means that the table's own name and ID are copied as well, so both tables in this
    // dictionary now carry ID 2.
    EXPECT_EQ(copy->SaveContent(), s.table->SaveContent());
    ASSERT_EQ(copy->Attributes.Count(), 3);
    // The columns are new objects owned by the copy but keep their IDs, so the key, index and
    // constraint references copied along still match. The source keeps its three columns.
    EXPECT_NE(copy->GetAttribute(0), s.a);
    EXPECT_EQ(copy->GetAttribute(0)->Owner, copy);
    EXPECT_EQ(copy->GetAttribute(0)->ID, s.a->ID);
    EXPECT_EQ(s.table->Attributes.Count(), 3);
}
