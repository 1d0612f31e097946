// Dictionaries of many tables: deleting every object and listing each table's constraints grow with
// the number of objects, not with its square. Measured as the questions asked of the connections
// (which objects they link) for a chain of tables and for one twice as long.
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "support/dictionaryFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fw;

namespace {

// A relationship that counts the questions for the objects it links.
class CountingRelationship : public TVORRelationship {
public:
    using TVORRelationship::TVORRelationship;
    bool GetConnectedIDs(int32_t& parentID, int32_t& childID) const override {
        ++Questions;
        return TVORRelationship::GetConnectedIDs(parentID, childID);
    }
    TVORNamedObject* GetChildObject() const override {
        ++Questions;
        return TVORRelationship::GetChildObject();
    }
    static inline long Questions = 0;
};

// Tables T0 .. T(n-1), each with ID (its key) and, for every table whose number is not a multiple of
// 3, P_ID paired with the ID of the table before by a relationship.
void MakeChain(TVORDataDictionary& dictionary, int n) {
    dictionary.SetDBID("oracle9");
    TVORAttribute* before = nullptr;
    for (int i = 0; i < n; ++i) {
        auto* table = static_cast<TVOREntity*>(dictionary.AddObject(ClassOf<TVOREntity>(), true));
        table->SetName("T" + std::to_string(i));
        auto* id = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), true));
        id->SetName("ID");
        id->SetPrimaryKey(true);
        if (i % 3 != 0) {
            auto* child = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), true));
            child->SetName("P_ID");
            fwtest::AddRelationship<CountingRelationship>(dictionary, before, child);
        }
        before = id;
    }
}

// How many questions the step asks of the relationships of a chain of n tables.
long Questions(int n, const std::function<void(TVORDataDictionary&)>& step) {
    TVORDataDictionary dictionary;
    MakeChain(dictionary, n);
    CountingRelationship::Questions = 0;
    step(dictionary);
    const long questions = CountingRelationship::Questions;
    dictionary.DeleteAllObjects();
    return questions;
}

} // namespace

TEST(LargeDictionary, QuestionsToTheConnectionsGrowWithTheTablesNotTheirSquare) {
    const struct {
        const char* step;
        std::function<void(TVORDataDictionary&)> run;
    } steps[] = {
        // Each object deleted looks for its connections, aliases and orphans.
        {"deleting every object", [](TVORDataDictionary& d) { d.DeleteAllObjects(); }},
        // Each table's constraints end with the foreign keys of the relationships whose child it is.
        {"the constraints of every table",
         [](TVORDataDictionary& d) {
             TVORNamedObjectsList tables;
             d.GetEntities(tables);
             for (TVORNamedObject* table : tables)
                 static_cast<TVOREntity*>(table)->GetConstraints();
         }},
    };
    for (const auto& s : steps) {
        const long small = Questions(60, s.run);
        const long large = Questions(120, s.run);
        EXPECT_GT(small, 0) << s.step;
        EXPECT_LE(static_cast<double>(large), static_cast<double>(small) * 2.5)
            << s.step << ": " << small << " questions for 60 tables, " << large << " for 120";
    }
}

TEST(LargeDictionary, DeletingEveryObjectDeletesInTheOrderOfOneByOne) {
    // Deleting every object at once (through the index it holds) deletes the same objects in the
    // same order as deleting the last object one at a time: relationships before the tables they
    // link, aliases after what they stand for, each relationship's foreign-key column with it.
    const auto deletions = [](bool atOnce) {
        TVORDataDictionary dictionary;
        MakeChain(dictionary, 7);
        // An alias of T2 and a relationship of T4 with itself, added at the end.
        auto* alias = static_cast<TVOREntity*>(dictionary.AddObject(ClassOf<TVOREntity>(), true));
        alias->SetName("T2_ALIAS");
        alias->AliasObjectID = dictionary.FindEntity("T2")->ID;
        auto* self = new CountingRelationship(&dictionary);
        self->SetID(dictionary.GetNextID());
        dictionary.Add(self);
        self->SetParentID(dictionary.FindEntity("T4")->ID);
        self->SetChildID(dictionary.FindEntity("T4")->ID);
        dictionary.Add(CreateNamedObject(ClassOf<TVOREntity>(), &dictionary));
        dictionary.Items(dictionary.Count() - 1)->SetName("LAST");
        dictionary.Items(dictionary.Count() - 1)->SetID(dictionary.GetNextID());
        std::vector<std::string> deleted;
        dictionary.OnObjectDeleted = [&](TObject*, TVORNamedObject* obj) {
            deleted.push_back(obj->GetName() + "#" + std::to_string(obj->ID));
        };
        if (atOnce)
            dictionary.DeleteAllObjects();
        else
            while (dictionary.Count() > 0)
                dictionary.DeleteObject(dictionary.Items(dictionary.Count() - 1));
        EXPECT_EQ(dictionary.Count(), 0);
        return deleted;
    };
    const std::vector<std::string> oneByOne = deletions(false);
    // tables, relationships, foreign-key columns, the alias and LAST
    EXPECT_EQ(oneByOne.size(), 7u + 5u + 4u + 2u);
    EXPECT_EQ(deletions(true), oneByOne);
}
