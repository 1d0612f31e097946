// Schemas of many tables: the work of the run, of validation, of a table's preview and of saving grows
// with the number of tables, not with its square or its cube. Measured as the reads of the tables'
// names and of the relationships' child tables (types of the test count them), for a chain of tables
// and for one twice as long; the memory a loaded project holds, as the bytes the heap holds for it.
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "core/text/zFileUtils.h"
#include "db/support/oracleEmulation.h"
#include "generator/run/zFWPreviewRun.h"
#include "generator/run/zFWRowFiller.h"
#include "runTestSupport.h"
#include "support/dictionaryFixtures.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// (the sanitizers' allocator keeps its own account; the C library's is empty then)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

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
                AddRelationship<CountingRelationship>(dictionary, before, child);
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

// The bytes the heap holds for the program now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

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
        {"saving the project", 2.5,
         [](Chain& c) {
             c.project->SetFileName(c.project->OutputFileName + ".fwp");
             ASSERT_TRUE(c.project->SaveToFile()) << c.project->SaveError;
         }},
        {"telling whether the project changed", 2.5,
         [](Chain& c) {
             c.project->MarkUnmodified();
             EXPECT_FALSE(c.project->IsModified());
         }},
    };
    for (const auto& s : steps) {
        const long small = NameReads(60, s.run);
        const long large = NameReads(120, s.run);
        EXPECT_LE(static_cast<double>(large), static_cast<double>(small) * s.growth)
            << s.step << ": " << small << " reads for 60 tables, " << large << " for 120";
    }
}

TEST(LargeSchema, ALoadedProjectHoldsItsSchemaNotItsText) {
    // A project loaded from its file holds what the same content read without a file holds (its
    // dictionary, generators and settings), not a copy of the file's text, whose size is about that
    // of the dictionary; what it holds grows with its tables; and the load makes no copies of the
    // whole text on the way.
    const auto measure = [](int n, size_t& fileSize) {
        Chain chain(n);
        const std::string file = chain.project->OutputFileName + ".fwp";
        chain.project->SetFileName(file);
        EXPECT_TRUE(chain.project->SaveToFile()) << chain.project->SaveError;
        const std::string text = ReadTextFile(file);
        fileSize = text.size();
        const auto held = [](const std::function<void(TFWProject&)>& read) {
            const size_t before = HeapInUse();
            auto project = std::make_unique<TFWProject>();
            read(*project);
            return HeapInUse() - before;
        };
        const auto readContent = [&](TFWProject& p) { p.ReadContent(text, false); };
        held(readContent); // (what is made once for the first project of a kind is made by now)
        const size_t content = held(readContent);
        const size_t loaded = held([&](TFWProject& p) {
            p.LoadFromFile(file);
            EXPECT_FALSE(p.IsModified());
        });
        EXPECT_LT(loaded, content + fileSize / 4)
            << n << " tables: " << loaded << " bytes held after the load, " << content
            << " after reading its content, a file of " << fileSize << " bytes";
        // While the dictionary is read, the file's text lies beside it, and no other copy of the
        // text (its content, the dictionary's part of it, the part of its tables, their texts as read).
        size_t peak = 0;
        const size_t before = HeapInUse();
        {
            TFWProject project;
            project.DataDictionary->OnLoadProgress = [&](TObject*, int64_t) {
                peak = std::max(peak, HeapInUse() - before);
            };
            project.LoadFromFile(file);
        }
        EXPECT_LT(peak, content + fileSize * 5 / 4)
            << n << " tables: " << peak << " bytes held while the dictionary was read, " << content
            << " after reading the content, a file of " << fileSize << " bytes";
        return loaded;
    };
    size_t smallFile = 0, largeFile = 0;
    const size_t small = measure(100, smallFile);
    const size_t large = measure(200, largeFile);
    EXPECT_LE(static_cast<double>(large), static_cast<double>(small) * 2.3)
        << small << " bytes held for 100 tables, " << large << " for 200";
}
