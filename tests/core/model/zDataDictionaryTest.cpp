#include "core/model/zDataDictionary.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zGroupbox.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "platform/rtl/rtlStrings.h"

#include "support/dictionaryFixtures.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace fw;
using fwtest::DictionaryDefinitions;

namespace {

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

std::string Names(const TVORNamedObjectsList& list) {
    std::string text;
    for (TVORNamedObject* obj : list)
        text += obj->GetName() + "|";
    return text;
}

std::string IDsAndNames(const TVORNamedObjectsList& list) {
    std::string text;
    for (TVORNamedObject* obj : list)
        text += std::to_string(obj->ID) + ":" + obj->GetName() + "|";
    return text;
}

std::string FixtureText(const std::string& name) {
    return fwtest::ReadFile(fwtest::Fixture("datadict/" + name));
}

// Replaces the one occurrence of from; fails the test when it is not there exactly once.
void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from;
    text.replace(at, from.size(), to);
}

template <class T>
T* Find(TVORDataDictionary& dict, const std::string& name) {
    return dynamic_cast<T*>(dict.FindByNameOfClass(ClassOf<T>(), name));
}

TVORAttribute* ColumnOf(TVOREntity* table, const std::string& name) {
    return static_cast<TVORAttribute*>(table->Attributes.FindByName(name));
}

} // namespace

// --- the object factory ---------------------------------------------------------------------------

TEST(DataDictionary, TheFactoryCreatesTheClassOfEveryKind) {
    TVORDataDictionary dict;
    for (int kind = 0; kind < ObjectKindCount; ++kind) {
        TVORNamedObjectClass cls = TVORDataDictionary::ClassOfKind(static_cast<TObjectKind>(kind));
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(StripQualifier(StringReplace(cls->ClassName(), "::", ".", rfReplaceAll)),
                  ObjectKindClassNames[kind])
            << kind;
    }
    EXPECT_EQ(TVORDataDictionary::ClassOfKind(ObjectKindCount), nullptr);
    // The top-level kinds: an object of the kind's class carries the kind and its element tag.
    for (TObjectKind kind : {okEntity, okTextArea, okSubCategory, okRelationship, okDomain, okGroupbox,
                             okSequence, okSubCategoryConnection, okStamp, okProcedure, okView, okRule}) {
        auto* obj =
            dynamic_cast<TVORDatabaseObject*>(dict.AddObject(TVORDataDictionary::ClassOfKind(kind), false));
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->ObjectKind, kind);
        EXPECT_EQ(obj->Owner, &dict);
        EXPECT_EQ(obj->ID, 0);
        EXPECT_EQ(obj->Name, "");
    }
}

TEST(DataDictionary, AddObjectWithDefaultsNamesNumbersAndPresetsByKind) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    dict.SetDBID("fwtest");
    auto* table = dict.AddObject(ClassOf<TVOREntity>(), true);
    EXPECT_EQ(table->Name, "Entity1");
    EXPECT_EQ(table->ID, 2);
    EXPECT_EQ(dict.AddObject(ClassOf<TVOREntity>(), true)->Name, "Entity2");
    EXPECT_EQ(dict.AddObject(ClassOf<TVORDomain>(), true)->Name, "Domain1");
    EXPECT_EQ(dict.AddObject(ClassOf<TVORRelationship>(), true)->Name, "Relationship1");
    auto* sequence = static_cast<TVORSequence*>(dict.AddObject(ClassOf<TVORSequence>(), true));
    EXPECT_EQ(sequence->Name, "Sequence1");
    EXPECT_EQ(sequence->Cycle + "|" + sequence->Order + "|" + sequence->CacheCode + "|" +
                  sequence->IntegerType,
              "NOCYCLE|NOORDER|NOCACHE|BIGINT");
    auto* view = static_cast<TVORView*>(dict.AddObject(ClassOf<TVORView>(), true));
    EXPECT_EQ(view->Name, "View1");
    EXPECT_EQ(view->Code, "CREATE VIEW %viewname% AS\r\n");
    auto* procedure = static_cast<TVORProcedure*>(dict.AddObject(ClassOf<TVORProcedure>(), true));
    EXPECT_EQ(procedure->Name, "Procedure1");
    EXPECT_EQ(procedure->Code, "CREATE PROCEDURE %procname%\r\n");
    EXPECT_EQ(procedure->ID, 8);
    EXPECT_EQ(dict.LastID, 8);
}

TEST(DataDictionary, PassesOnTheEventsOfItsObjectsAndTheirChildren) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    dict.SetDBID("fwtest");
    std::vector<std::string> events;
    dict.OnObjectAdded = [&](TVORNamedObject* obj) { events.push_back("added " + obj->ClassName()); };
    dict.OnObjectChanged = [&](TVORNamedObject* obj) { events.push_back("changed " + obj->GetName()); };
    dict.OnObjectNameChanged = [&](TVORNamedObject* obj) { events.push_back("renamed " + obj->GetName()); };
    dict.OnObjectDeleted = [&](TObject* sender, TVORNamedObject* obj) {
        EXPECT_EQ(sender, &dict);
        events.push_back("deleted " + obj->GetName());
    };
    auto* parent = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    auto* child = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    auto* rel = static_cast<TVORRelationship*>(dict.AddObject(ClassOf<TVORRelationship>(), true));
    rel->ParentID = parent->ID;
    rel->ChildID = child->ID;
    rel->NameTemplate = "FK_%parent%_%child%";
    events.clear();

    auto* column = parent->AddChild(ClassOf<TVORAttribute>(), false);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "added TVORAttribute");
    events.clear();
    // A renamed table renames the relationships made from its name.
    parent->SetName("Head");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "renamed Head");
    EXPECT_EQ(events[1], "renamed FK_Head_Entity2");
    EXPECT_EQ(events.back(), "changed Head");
    events.clear();
    column->SetName("gone");
    events.clear();
    parent->Attributes.DeleteObject(column);
    EXPECT_EQ(events, (std::vector<std::string>{"deleted gone", "changed Head"}));
    events.clear();
    dict.DeleteObject(child);
    // The relationship goes with its child table.
    EXPECT_EQ(events.front(), "deleted FK_Head_Entity2");
    EXPECT_EQ(events.back(), "deleted Entity2");
    EXPECT_EQ(dict.Count(), 1);
}

TEST(DataDictionary, DeletingARelationshipRemovesTheForeignKeyColumnsItMade) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    dict.SetDBID("fwtest");
    auto* parent = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    auto* child = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    auto* key = static_cast<TVORAttribute*>(parent->AddChild(ClassOf<TVORAttribute>(), true));
    key->SetPrimaryKey(true);
    child->AddChild(ClassOf<TVORAttribute>(), true)->SetName("own");
    auto* rel = static_cast<TVORRelationship*>(dict.AddObject(ClassOf<TVORRelationship>(), true));
    rel->ParentID = parent->ID;
    rel->ChildID = child->ID;
    rel->RelationshipType = rkNonIdentifying;
    rel->AddForeignKeyColumn(key);
    ASSERT_EQ(Names(child->Attributes), "own|Attribute_1|");
    std::vector<TVORNamedObject*> modified;
    dict.OnObjectModified = [&](TVORNamedObject* obj) { modified.push_back(obj); };
    dict.DeleteObject(rel);
    EXPECT_EQ(Names(child->Attributes), "own|");
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_EQ(modified[0], child);
}

// --- the target DBMS ---------------------------------------------------------------------------------

TEST(DataDictionary, SetDBIDLoadsTheDefinitionTypesAndPackagesOfTheID) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    EXPECT_EQ(dict.GetDBID(), "");
    EXPECT_EQ(dict.DataTypes.Count(), 0);
    dict.SetDBID("fwtest");
    EXPECT_EQ(dict.GetDBID(), "fwtest");
    EXPECT_EQ(dict.DatabaseSettings.DBMSName, "Fillwright Test DBMS");
    EXPECT_EQ(dict.DataTypes.Count(), 11);
    EXPECT_EQ(dict.Packages.DBID, "fwtest");
    EXPECT_EQ(dict.GetDatabaseSettings(), &dict.DatabaseSettings);
    EXPECT_EQ(dict.GetDataTypeList(), &dict.DataTypes);
}

// Nothing of the DBMS set before stays behind: not for the empty id, not for an id without a type
// file, not for an id without a definition, and not after Reset.
TEST(DataDictionary, SettingAnotherIDOrResettingForgetsTheDefinitionAndTypesBefore) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    const std::string missing =
        "Database definition file \"nosuch.def\" not found. Project is based on a non "
        "existing target DBMS. Did you remove a definition (*.def) file?";
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"empty id", [&] { dict.SetDBID(""); }},
        {"id without types", [&] { dict.SetDBID("notypes"); }},
        {"id without definition", [&] { EXPECT_EQ(ErrorOf([&] { dict.SetDBID("nosuch"); }), missing); }},
        {"reset", [&] { dict.Reset(); }},
    };
    for (const auto& [label, action] : cases) {
        dict.SetDBID("fwtest");
        dict.AddObject(ClassOf<TVOREntity>(), true);
        ASSERT_EQ(dict.DataTypes.Count(), 11);
        action();
        EXPECT_EQ(dict.DataTypes.Count(), 0) << label;
        EXPECT_EQ(dict.DataTypes.IndexOfListName("VARCHAR"), -1) << label;
        EXPECT_NE(dict.DatabaseSettings.DBMSName, "Fillwright Test DBMS") << label;
        EXPECT_EQ(dict.DatabaseSettings.SeqCycleCodes.Count(), 0) << label;
        EXPECT_NE(dict.Packages.DBID, "fwtest") << label;
    }
    EXPECT_EQ(dict.Count(), 0); // Reset deleted the tables
    dict.SetDBID("notypes");
    EXPECT_EQ(dict.DatabaseSettings.DBMSName, "No Types DBMS");
}

// --- DATADICT ----------------------------------------------------------------------------------------

TEST(DataDictionary, AnEmptyDictionaryWritesTheIDsAndAllTwelveGroups) {
    TVORDataDictionary dict;
    std::string expected = "\r\n<DBID></DBID>\r\n<LASTID>1</LASTID>";
    for (const char* group :
         {"DOMAINS", "ENTITIES", "SUBCATEGORIES", "TEXTAREAS", "GROUPBOXES", "STAMPS", "SEQUENCES",
          "PROCEDURES", "VIEWS", "RELATIONSHIPS", "SUBCATEGORYCONNECTIONS", "RULES"})
        expected += std::string("\r\n<") + group + ">\r\n</" + group + ">";
    EXPECT_EQ(dict.SaveToXML(), expected);
    EXPECT_EQ(dict.SaveElement(), "\r\n<DATADICT>" + expected + "\r\n</DATADICT>");
}

TEST(DataDictionary, ATextWithoutDBIDOrLastIDLoadsTheDefaults) {
    TVORDataDictionary dict; // the shipped definitions
    dict.LoadFromXML("");
    EXPECT_EQ(dict.GetDBID(), "oracle9");
    EXPECT_EQ(dict.LastID, -1);
    EXPECT_FALSE(dict.Loading);
    EXPECT_EQ(dict.AddObject(ClassOf<TVOREntity>(), true)->ID, 0);
}

TEST(DataDictionary, ALastIDThatIsNoIntegerEndsTheLoad) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    EXPECT_EQ(ErrorOf([&] { dict.LoadFromXML("<DBID>fwtest</DBID><LASTID>x</LASTID>"); }),
              "'x' is not a valid integer value");
    EXPECT_FALSE(dict.Loading);
}

TEST(DataDictionary, LoadingReportsEveryElementAndEveryObjectInKindOrder) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    const std::string text = FixtureText("idorder.xml");
    std::vector<int64_t> lengths;
    std::vector<std::string> loaded;
    dict.OnLoadProgress = [&](TObject* sender, int64_t length) {
        EXPECT_EQ(sender, &dict);
        lengths.push_back(length);
    };
    dict.OnObjectLoaded = [&](TObject*, TVORNamedObject* obj, const std::string& element) {
        EXPECT_TRUE(dict.Loading);
        EXPECT_NE(text.find("<ID>" + std::to_string(obj->ID) + "</ID>"), std::string::npos);
        EXPECT_EQ(static_cast<int64_t>(element.size()), lengths.back());
        loaded.push_back(obj->GetName());
    };
    dict.LoadFromXML(text);
    EXPECT_EQ(loaded, (std::vector<std::string>{"D_Late", "Beta", "Alpha", "S_Mid"}));
    EXPECT_FALSE(dict.Loading);
}

// Every kind of object, saved, loaded and saved again. The first load makes the changes listed
// here; after that the text stays the same.
TEST(DataDictionary, RoundTripOfEveryObjectKind) {
    DictionaryDefinitions definitions;
    const std::string fixture = FixtureText("full.xml");
    TVORDataDictionary first;
    first.LoadFromXML(fixture);

    std::string expected = fixture;
    // LASTID below the highest object ID is raised to it.
    ReplaceOnce(expected, "<LASTID>12</LASTID>", "<LASTID>18</LASTID>");
    // A group box without a caption takes its name as caption and a new name.
    ReplaceOnce(expected, "<NAME>Region North</NAME>", "<NAME>Groupbox2</NAME>");
    ReplaceOnce(expected,
                "<ID>18</ID>\r\n<POSNR>0</POSNR>\r\n<SCHEMA></SCHEMA>\r\n<DESC></DESC>\r\n<NOTE></NOTE>",
                "<ID>18</ID>\r\n<POSNR>0</POSNR>\r\n<SCHEMA></SCHEMA>\r\n<DESC></DESC>\r\n<NOTE></NOTE>\r\n"
                "<OBJECTCAPTION>Region North</OBJECTCAPTION>");
    const std::string saved = first.SaveToXML();
    EXPECT_EQ(saved, expected);

    TVORDataDictionary second;
    second.LoadFromXML(saved);
    EXPECT_EQ(second.SaveToXML(), saved);

    // The text is what the same schema built in code writes.
    TVORDataDictionary built;
    built.SetDBID("fwtest");
    fwtest::BuildFullDictionary(built);
    ReplaceOnce(expected, "<LASTID>18</LASTID>", "<LASTID>17</LASTID>");
    const size_t box = expected.find("\r\n<GROUPBOX>\r\n<NAME>Groupbox2</NAME>");
    ASSERT_NE(box, std::string::npos);
    expected.erase(box, expected.find("</GROUPBOX>", box) + 11 - box);
    EXPECT_EQ(built.SaveToXML(), expected);
}

TEST(DataDictionary, LoadingOrdersTheObjectsByID) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    dict.LoadFromXML(FixtureText("idorder.xml"));
    EXPECT_EQ(IDsAndNames(dict), "3:Alpha|4:S_Mid|5:Beta|6:D_Late|");
    EXPECT_EQ(dict.LastID, 6);
    const std::string saved = dict.SaveToXML();
    EXPECT_LT(saved.find("<NAME>Alpha</NAME>"), saved.find("<NAME>Beta</NAME>"));
}

TEST(DataDictionary, LoadingGivesColumnsThatShareAnIDNewIDsTheFirstKeepsIt) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    dict.LoadFromXML(FixtureText("dupcolumns.xml"));
    auto* pairs = dict.FindEntity("Pairs");
    auto* triples = dict.FindEntity("Triples");
    ASSERT_TRUE(pairs && triples);
    EXPECT_EQ(IDsAndNames(pairs->Attributes), "7:first|10:second|");
    EXPECT_EQ(pairs->Attributes.LastID, 10);
    // The stored last ID (3) lies below the highest column ID: new IDs start above 8.
    EXPECT_EQ(IDsAndNames(triples->Attributes), "5:one|10:two|8:eight|9:three|");
    // The column constraints follow their column's new ID.
    EXPECT_EQ(ColumnOf(triples, "two")->NotNullConstraint->AttributeIDs.Text(), "10\r\n");
    EXPECT_EQ(dict.LastID, 3);
}

// A relationship without one of its tables is dropped, and so is a pair without one of its columns;
// each with a warning. The columns of the child table stay: they are the table's data, and the
// broken link does not own them.
TEST(DataDictionary, LoadingDropsDanglingRelationshipsAndPairsButNeverColumns) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    std::vector<std::string> warnings;
    dict.OnMessage = [&](TVORNamedObject* sender, uint8_t level, const std::string& text,
                         TVORNamedObject* obj) {
        EXPECT_EQ(level, mlWarning);
        EXPECT_EQ(sender, obj);
        ASSERT_NE(obj, nullptr);
        EXPECT_NE(dynamic_cast<TVORRelationship*>(obj), nullptr);
        warnings.push_back(text);
    };
    std::vector<std::string> deleted;
    dict.OnObjectDeleted = [&](TObject*, TVORNamedObject* obj) { deleted.push_back(obj->GetName()); };
    dict.LoadFromXML(FixtureText("dangling.xml"));

    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "Relationship \"R_Columns\" (ID 6): column pair 2 -> 77 removed: its child column was "
                  "not found.",
                  "Relationship \"R_Columns\" (ID 6): column pair 50 -> 2 removed: its parent column was "
                  "not found.",
                  "Relationship \"R_NoChild\" (ID 5) removed: its child table (ID 98) was not found.",
                  "Relationship \"R_NoParent\" (ID 4) removed: its parent table (ID 99) was not found.",
              }));
    EXPECT_EQ(deleted, (std::vector<std::string>{"R_NoChild", "R_NoParent"}));
    EXPECT_EQ(IDsAndNames(dict), "2:Parent|3:Child|6:R_Columns|");
    EXPECT_EQ(IDsAndNames(dict.FindEntity("Child")->Attributes), "2:cid|3:pid|");
    auto* rel = dict.FindRelationship("R_Columns");
    ASSERT_NE(rel, nullptr);
    ASSERT_EQ(rel->Pairs.Count(), 1);
    EXPECT_EQ(static_cast<TVORPair*>(rel->Pairs[0])->KeyID, 2);
    EXPECT_EQ(static_cast<TVORPair*>(rel->Pairs[0])->ForeignKeyID, 3);
    EXPECT_FALSE(rel->KeyChanged);
}

TEST(DataDictionary, LoadingWithoutAMessageHandlerStillRepairs) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    dict.LoadFromXML(FixtureText("dangling.xml"));
    EXPECT_EQ(IDsAndNames(dict), "2:Parent|3:Child|6:R_Columns|");
    EXPECT_EQ(dict.FindEntity("Child")->Attributes.Count(), 2);
}

// --- lists and lookups ---------------------------------------------------------------------------------

class FullDictionary : public ::testing::Test {
protected:
    void SetUp() override { dict.LoadFromXML(FixtureText("full.xml")); }

    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
};

TEST_F(FullDictionary, ListsObjectsByKindInIDOrder) {
    const std::vector<std::pair<std::string, std::function<void(TVORNamedObjectsList&)>>> cases = {
        {"4:Customer|5:OrderHead|6:OrderLine|", [&](auto& l) { dict.GetEntities(l); }},
        {"7:FK_OrderHead_OrderLine|8:R_Customer_OrderHead|", [&](auto& l) { dict.GetRelationships(l); }},
        {"2:D_Amount|", [&](auto& l) { dict.GetDomains(l); }},
        {"9:V_Customers|", [&](auto& l) { dict.GetViews(l); }},
        {"10:P_Clean|", [&](auto& l) { dict.GetProcedures(l); }},
        {"11:R_Positive|", [&](auto& l) { dict.GetRules(l); }},
        {"3:SEQ_CUSTOMER|", [&](auto& l) { dict.GetSequences(l); }},
        {"2:Trg_Customer1|", [&](auto& l) { dict.GetTriggers(l); }},
        {"2:IX_Customer_name|", [&](auto& l) { dict.GetIndexes(l); }},
        {"9:V_Customers|10:P_Clean|11:R_Positive|2:Trg_Customer1|", [&](auto& l) { dict.GetCodeObjects(l); }},
        {"4:Customer|5:OrderHead|6:OrderLine|", [&](auto& l) { dict.GetEntitiesInDependencyOrder(l); }},
    };
    for (const auto& [expected, fill] : cases) {
        TVORNamedObjectsList list;
        fill(list);
        EXPECT_EQ(IDsAndNames(list), expected);
    }
    TVORNamedObjectsList columns;
    dict.GetAttributes(columns);
    EXPECT_EQ(columns.Count(), 10 + 3 + 3);
    EXPECT_EQ(columns[10]->GetName(), "order_no");
}

TEST_F(FullDictionary, ListsConstraintsAndAllObjects) {
    TVORNamedObjectsList constraints;
    dict.GetConstraints(constraints);
    // Customer, OrderHead (its foreign key), OrderLine (two NOT NULL, the primary key, the foreign
    // key); constraints without a name template have the empty name.
    EXPECT_EQ(Names(constraints), "NN_name||PK_Customer|CK_Customer_ratio|UQ_Customer_name||"
                                  "FK_OrderHead_cust|"
                                  "||||");
    TVORNamedObjectsList foreignKeys;
    foreignKeys.Add(dict[0]);
    EXPECT_TRUE(dict.GetForeignKeyConstraints(foreignKeys));
    ASSERT_EQ(foreignKeys.Count(), 2);
    EXPECT_EQ(foreignKeys[0], dict.FindRelationship("R_Customer_OrderHead")->FKConstraint);
    EXPECT_EQ(foreignKeys[1], dict.FindRelationship("FK_OrderHead_OrderLine")->FKConstraint);

    TVORNamedObjectsList all;
    dict.GetAllObjects(all);
    // Each table is followed by its columns, triggers, constraints and indexes.
    const int customer = all.IndexOf(dict.FindEntity("Customer"));
    EXPECT_EQ(all[customer + 1]->GetName(), "cust_id");
    EXPECT_EQ(all[customer + 11]->GetName(), "Trg_Customer1");
    EXPECT_EQ(all[customer + 12]->GetName(), "NN_name");
    EXPECT_EQ(all.Count(), dict.Count() + 10 + 1 + 6 + 1 + 3 + 2 + 3 + 3);
}

TEST_F(FullDictionary, FindsObjectsByName) {
    EXPECT_EQ(dict.FindEntity("\"orderhead\"")->ID, 5);
    EXPECT_EQ(dict.FindEntity("V_Customers"), nullptr);
    EXPECT_EQ(dict.FindRelationship("R_Customer_OrderHead")->ID, 8);
    EXPECT_EQ(dict.FindRelationship("Customer"), nullptr);
    EXPECT_EQ(dict.FindDomain("d_amount")->ID, 2);
    EXPECT_EQ(dict.FindDomain("Customer"), nullptr);
}

// The lookup by qualified name answers through an index: it follows objects added, removed,
// renamed and given another schema, also when a name is written straight into an object.
TEST_F(FullDictionary, FindsObjectsByNameAfterEveryChange) {
    TVOREntity* customer = dict.FindEntity("Customer");
    TVOREntity* orderHead = dict.FindEntity("OrderHead");
    ASSERT_NE(customer, nullptr);
    ASSERT_NE(orderHead, nullptr);
    TVORRelationship* relationship = dict.FindRelationship("R_Customer_OrderHead");
    ASSERT_NE(relationship, nullptr);

    auto* extra = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    extra->SetName("Extra");
    EXPECT_EQ(dict.FindEntity("EXTRA"), extra);

    customer->SetName("Client");
    EXPECT_EQ(dict.FindEntity("Customer"), nullptr);
    EXPECT_EQ(dict.FindEntity("client"), customer);

    // another schema, written straight into the field
    customer->SchemaName = "SHOP";
    EXPECT_EQ(dict.FindEntity("SHOP.Client"), customer);
    EXPECT_EQ(dict.FindEntity("Client"), nullptr);
    customer->SchemaName.clear();
    EXPECT_EQ(dict.FindEntity("Client"), customer);
    EXPECT_EQ(dict.FindEntity("SHOP.Client"), nullptr);

    // a name written straight into the field
    orderHead->Name = "Head";
    EXPECT_EQ(dict.FindEntity("Head"), orderHead);
    EXPECT_EQ(dict.FindEntity("OrderHead"), nullptr);

    // of two tables of one name, the first in the dictionary's order
    extra->SetName("Client");
    EXPECT_EQ(dict.FindEntity("Client"), customer);
    dict.Move(dict.IndexOf(extra), 0);
    EXPECT_EQ(dict.FindEntity("Client"), extra);

    dict.DeleteObject(extra);
    EXPECT_EQ(dict.FindEntity("Client"), customer);
    dict.ClearSchemaNames();
    EXPECT_EQ(dict.FindEntity("Extra"), nullptr);
    // (a relationship named from its tables' names follows their renames)
    EXPECT_EQ(dict.FindRelationship(relationship->GetName()), relationship);
}

// The desktop program reads a project from its window's thread and a worker's at once: lookups on
// several threads, each right after a change, all find their objects (the index is made once, under
// a lock, not by every thread at the same time into the same map).
TEST_F(FullDictionary, FindsObjectsByNameFromSeveralThreadsAtOnce) {
    std::vector<TVOREntity*> tables;
    for (int i = 0; i < 400; ++i) {
        auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
        table->SetName("T" + std::to_string(i));
        tables.push_back(table);
    }
    constexpr int threads = 4;
    for (int round = 0; round < 20; ++round) {
        dict.NoteChange();
        std::latch start(threads);
        std::atomic<int> wrong{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < threads; ++t)
            readers.emplace_back([&, t] {
                start.arrive_and_wait();
                for (size_t i = static_cast<size_t>(t); i < tables.size(); i += 7)
                    if (dict.FindEntity("t" + std::to_string(i)) != tables[i]) ++wrong;
            });
        for (std::thread& reader : readers)
            reader.join();
        ASSERT_EQ(wrong.load(), 0) << "round " << round;
    }
}

TEST_F(FullDictionary, FindsTheCounterpartOfAnObjectOfAnotherDictionary) {
    TVORDataDictionary other;
    other.LoadFromXML(FixtureText("full.xml"));
    TVOREntity* customer = other.FindEntity("Customer");
    TVORRelationship* lines = other.FindRelationship("FK_OrderHead_OrderLine");
    const std::vector<TVORNamedObject*> objects = {
        customer,
        ColumnOf(customer, "balance"),
        customer->Indexes[0],
        customer->Triggers[0],
        customer->PrimaryKey,
        customer->Constraints[1],
        ColumnOf(customer, "name")->NotNullConstraint,
        lines,
        lines->FKConstraint,
        lines->Pairs[1],
        other.FindDomain("D_Amount"),
    };
    // The constraint lists bind the constraints' columns on both sides.
    TVORNamedObjectsList constraints;
    other.GetConstraints(constraints);
    dict.GetConstraints(constraints);
    for (TVORNamedObject* obj : objects) {
        TVORNamedObject* match = dict.FindMatchingObject(obj);
        ASSERT_NE(match, nullptr) << obj->GetName();
        EXPECT_NE(match, obj);
        EXPECT_EQ(match->ID, obj->ID);
        EXPECT_EQ(match->ClassName(), obj->ClassName());
        EXPECT_EQ(match->SaveElement(""), obj->SaveElement("")) << obj->GetName();
    }
    EXPECT_EQ(dict.FindMatchingObject(nullptr), nullptr);
    other.FindEntity("Customer")->ID = 99;
    EXPECT_EQ(dict.FindMatchingObject(ColumnOf(customer, "balance")), nullptr);
}

TEST_F(FullDictionary, CopyFromMakesAnEqualDictionary) {
    TVORDataDictionary copy;
    copy.SetDBID("notypes");
    copy.AddObject(ClassOf<TVOREntity>(), true);
    copy.CopyFrom(dict);
    EXPECT_EQ(copy.SaveToXML(), dict.SaveToXML());
    EXPECT_EQ(copy.DataTypes.Count(), 11);
    for (TVORNamedObject* obj : copy) {
        EXPECT_EQ(obj->Owner, &copy);
        EXPECT_EQ(dict.IndexOf(obj), -1);
    }
}

TEST_F(FullDictionary, ResetsRestructureStatesAndSchemaNames) {
    TVORNamedObjectsList all;
    dict.GetAllObjects(all);
    for (TVORNamedObject* obj : all) {
        static_cast<TVORDatabaseObject*>(obj)->RestructureState = 3;
        static_cast<TVORDatabaseObject*>(obj)->CommentState = 2;
        static_cast<TVORDatabaseObject*>(obj)->SchemaName = "s";
    }
    dict.ResetRestructureState();
    dict.ClearSchemaNames();
    for (TVORNamedObject* obj : all) {
        auto* dbo = static_cast<TVORDatabaseObject*>(obj);
        EXPECT_EQ(dbo->RestructureState + dbo->CommentState, 0);
        // Only top-level objects lose their schema name.
        EXPECT_EQ(dbo->SchemaName, dict.IndexOf(obj) >= 0 ? "" : "s");
    }
}

// --- name case -----------------------------------------------------------------------------------------

TEST(DataDictionary, ChangeNameCaseReachesEveryNameAndTemplate) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    dict.SetDBID("fwtest");
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName("orders");
    table->PrimaryKey->SetNameTemplate("pk_%table%");
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    column->SetName("order_id");
    column->SetNotNull(true);
    column->NotNullConstraint->SetNameTemplate("nn_%column%");
    column->SetPrimaryKey(true);
    auto* index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), false));
    index->SetNameTemplate("ix_orders");
    auto* check = table->AddConstraint(ctCheck, clTable);
    check->SetNameTemplate("ck_orders");
    check->Value = "order_id > 0";
    auto* trigger = table->AddChild(ClassOf<TVORTrigger>(), false);
    trigger->SetName("trg_orders");
    auto* rel = static_cast<TVORRelationship*>(dict.AddObject(ClassOf<TVORRelationship>(), true));
    rel->FKConstraint->SetNameTemplate("fk_self");

    dict.ChangeNameCase(0);
    EXPECT_EQ(column->Name, "order_id");
    dict.ChangeNameCase(1);
    EXPECT_EQ(table->Name, "ORDERS");
    EXPECT_EQ(column->Name, "ORDER_ID");
    EXPECT_EQ(column->NotNullConstraint->NameTemplate, "NN_%COLUMN%");
    EXPECT_EQ(column->NotNullConstraint->GetName(), "NN_ORDER_ID");
    EXPECT_EQ(table->PrimaryKey->NameTemplate, "PK_%TABLE%");
    EXPECT_EQ(index->NameTemplate, "IX_ORDERS");
    EXPECT_EQ(check->NameTemplate, "CK_ORDERS");
    EXPECT_EQ(trigger->Name, "TRG_ORDERS");
    EXPECT_EQ(rel->Name, "RELATIONSHIP1");
    EXPECT_EQ(rel->FKConstraint->NameTemplate, "FK_SELF");
    dict.ChangeNameCase(2);
    EXPECT_EQ(column->Name, "order_id");
}

// --- data-type conversion ------------------------------------------------------------------------------

TEST(DataDictionary, ConvertDataTypesByRulesByTheSourceListAndByDefault) {
    DictionaryDefinitions definitions;
    TVORDataDictionary dict;
    dict.SetDBID("fwtest");
    auto* domain = static_cast<TVORDomain*>(dict.AddObject(ClassOf<TVORDomain>(), true));
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    auto addColumn = [&](const std::string& name, const std::string& type, const std::string& length) {
        auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        column->SetName(name);
        column->DataType->ListName = type;
        column->DataType->Length = length;
        return column;
    };
    domain->DataType->ListName = "NUMBER";
    domain->DataType->Length = "5";
    auto* text = addColumn("text", "VARCHAR2", "20");
    text->SetDefaultValue("SYSDATE");
    auto* big = addColumn("big", "NUMBER", "20");
    auto* serial = addColumn("serial", "SERIAL", "0");
    auto* odd = addColumn("odd", "WEIRD", "0");
    auto* counted = addColumn("counted", "NUMBER", "3");
    counted->DataType->AutoNumber = true;

    std::vector<std::string> messages;
    dict.OnConversionMessage = [&](TVORNamedObject* sender, uint8_t level, const std::string& message,
                                   TVORNamedObject* obj) {
        EXPECT_EQ(sender, obj);
        messages.push_back(IntToStr(level) + " " + obj->GetName() + ": " + message);
    };
    dict.ConvertDataTypes("srcdb");

    // NUMBER of length 1 to 9 converts by rule; the others resolve through the target's list.
    EXPECT_EQ(domain->DataType->ListName + "(" + domain->DataType->Length + ")", "INTEGER(0)");
    EXPECT_EQ(text->DataType->ListName, "VARCHAR"); // by DefinitionID 2
    EXPECT_EQ(text->GetDefaultValue(), "CURRENT_DATE");
    EXPECT_EQ(big->DataType->ListName, "DECIMAL"); // by DefinitionID 14
    EXPECT_EQ(serial->DataType->ListName, "INTEGER");
    EXPECT_TRUE(serial->DataType->AutoNumber); // the source type numbered itself
    EXPECT_EQ(odd->DataType->ListName, "VARCHAR");
    EXPECT_EQ(counted->DataType->ListName, "COUNTER"); // an autonumber column takes the target's type
    EXPECT_EQ(messages,
              (std::vector<std::string>{"2 odd: No exact match found for source data type \"WEIRD\". "
                                        "Overall default data type will be used:\"VARCHAR\"."}));
}

namespace {

// Loads each damaged text; every relationship of it is dropped with a warning.
void ExpectRelationshipsDropped(const std::vector<std::string>& texts) {
    DictionaryDefinitions definitions;
    for (const std::string& text : texts) {
        TVORDataDictionary dict;
        int warnings = 0;
        dict.OnMessage = [&](TVORNamedObject*, uint8_t, const std::string&, TVORNamedObject*) { ++warnings; };
        dict.LoadFromXML("<DBID>fwtest</DBID>" + text);
        EXPECT_EQ(dict.Count(), 0) << text;
        EXPECT_GT(warnings, 0) << text;
    }
}

} // namespace

// Two relationships whose IDs are each other's parent or child: deleting one must not come back to
// the other without end.
TEST(DataDictionary, RelationshipsThatReferToEachOtherAreDroppedOnLoad) {
    ExpectRelationshipsDropped({
        "<REL></REL><REL></REL>",
        "<REL><ID>2</ID><PARENTOBJECTID>2</PARENTOBJECTID><CHILDOBJECTID>2</CHILDOBJECTID></REL>",
        "<REL><ID>2</ID><PARENTOBJECTID>3</PARENTOBJECTID></REL>"
        "<REL><ID>3</ID><CHILDOBJECTID>2</CHILDOBJECTID></REL>",
    });
}

// Deleting one broken relationship takes another broken one with it; the repair must not read the
// one already gone.
TEST(DataDictionary, ARelationshipDeletedWithAnotherIsNotReadAgain) {
    ExpectRelationshipsDropped({
        "<REL><ID>3</ID><PARENTOBJECTID>5</PARENTOBJECTID></REL><REL><ID>5</ID></REL>",
        "<REL><ID>3</ID><CHILDOBJECTID>5</CHILDOBJECTID></REL>"
        "<REL><ID>5</ID><PARENTOBJECTID>3</PARENTOBJECTID></REL>"
        "<REL><ID>4</ID><CHILDOBJECTID>3</CHILDOBJECTID></REL>",
    });
}
