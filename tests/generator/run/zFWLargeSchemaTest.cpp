// Schemas of many tables: the work of the run, of validation and of a table's preview grows with the
// number of tables, not with its square or its cube. Measured as the reads of the tables' names and of the relationships'
// child tables (types of the test count them), for a chain of tables and for one twice as long.
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "db/support/oracleEmulation.h"
#include "generator/run/zFWPreviewRun.h"
#include "generator/run/zFWRowFiller.h"
#include "runTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace fw;
using namespace fwtest;

namespace {

// A table that counts the reads of its name.
class CountingTable : public TVOREntity {
public:
    using TVOREntity::TVOREntity;
    std::string GetName() const override {
        ++Reads;
        return TVOREntity::GetName();
    }
    static inline long Reads = 0;
};

// A relationship that counts the reads of its child table.
class CountingRelationship : public TVORRelationship {
public:
    using TVORRelationship::TVORRelationship;
    TVORNamedObject* GetChildObject() const override {
        ++CountingTable::Reads;
        return TVORRelationship::GetChildObject();
    }
};

// A chain of tables T0 .. T(n-1) of the schema people fill: ID, two texts and, for every table whose
// number is not a multiple of 3, P_ID from the table before; one row each.
struct Chain : RunProject {
    EmulatedOracle db{{{"SCOTT", "tiger"}}};

    explicit Chain(int n) {
        TVORDataDictionary& dictionary = *project->DataDictionary;
        TVORAttribute* before = nullptr;
        for (int i = 0; i < n; ++i) {
            auto* table = new CountingTable(&dictionary);
            table->SetID(dictionary.GetNextID());
            dictionary.Add(table);
            table->SetName("T" + std::to_string(i));
            table->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
            table->ExtendedProperties.SetValue("ep_VisibleInProject", "1");
            table->ExtendedProperties.SetValue("ep_EmptyTable", "No");
            table->ExtendedProperties.SetValue("ep_RowsToGenerate", "1");
            TVORAttribute* id = Column(table, "ID", "NUMBER", "10");
            id->SetPrimaryKey(true);
            Column(table, "C1", "VARCHAR2", "40");
            Column(table, "C2", "VARCHAR2", "40");
            if (i % 3 != 0) {
                TVORAttribute* child = Column(table, "P_ID", "NUMBER", "10");
                auto* relationship = new CountingRelationship(&dictionary);
                relationship->SetID(dictionary.GetNextID());
                dictionary.Add(relationship);
                relationship->SetParentID(before->GetTable()->ID);
                relationship->SetChildID(table->ID);
                relationship->AddPair(before->ID, child->ID);
            }
            before = id;
        }
        Link();
        for (int i = 0; i < n; ++i) {
            auto* table = project->DataDictionary->FindEntity("T" + std::to_string(i));
            Sequence(static_cast<TVORAttribute*>(table->Attributes.FindByName("ID")), 1);
            List(static_cast<TVORAttribute*>(table->Attributes.FindByName("C1")), "a\nb");
            List(static_cast<TVORAttribute*>(table->Attributes.FindByName("C2")), "c\nd");
            if (auto* p = static_cast<TVORAttribute*>(table->Attributes.FindByName("P_ID")))
                Parent(p, "T" + std::to_string(i - 1) + ".ID");
        }
        project->OutputFileName = MakeTempDir("chain") + "out.sql";
        EmulatedOracle::LogOnParams(*project->DBParams, "scott", "tiger");
    }
};

// How many times the step reads table names on a chain of n tables.
long NameReads(int n, const std::function<void(Chain&)>& step) {
    Chain chain(n);
    CountingTable::Reads = 0;
    step(chain);
    return CountingTable::Reads;
}

} // namespace

TEST(LargeSchema, NameReadsGrowWithTheTablesNotTheirSquare) {
    // (growth: the most that twice the tables may multiply the reads by)
    const struct {
        const char* step;
        double growth;
        std::function<void(Chain&)> run;
    } steps[] = {
        // Each table's keys ask for its own relationships, not for every relationship's child table.
        {"run into a SQL file", 2.5, [](Chain& c) { ASSERT_TRUE(c.project->Generate(RunModeSQLFile)); }},
        {"validation for a SQL file", 2.5,
         [](Chain& c) {
             TVORNamedObjectsList tables;
             c.project->GetGenerationOrder(tables);
             EXPECT_TRUE(c.project->ValidateTables(tables, RunModeSQLFile));
         }},
        {"check of the settings for a run into the database", 2.5,
         [](Chain& c) { EXPECT_TRUE(c.project->ValidateProject(RunModeDatabase)); }},
        {"preview of one table", 2.5,
         [](Chain& c) {
             TFWPreviewOptions options;
             options.Folder = MakeTempDir("preview");
             EXPECT_TRUE(GeneratePreviewRows(*c.project, c.project->DataDictionary->FindEntity("T31"), options));
         }},
        // Each relationship deleted asks for the parents of its columns.
        {"deleting every object", 2.5, [](Chain& c) { c.project->DataDictionary->DeleteAllObjects(); }},
        {"generation order", 2.5,
         [](Chain& c) {
             TVORNamedObjectsList tables;
             c.project->GetGenerationOrder(tables);
         }},
    };
    for (const auto& s : steps) {
        const long small = NameReads(60, s.run);
        const long large = NameReads(120, s.run);
        EXPECT_LE(static_cast<double>(large), static_cast<double>(small) * s.growth)
            << s.step << ": " << small << " reads for 60 tables, " << large << " for 120";
    }
}
