// Row filling, one table's rows drawn straight from the row filler.
#include "generator/run/zFWRowFiller.h"

#include "generator/run/runTestSupport.h"
#include "support/fixedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fw;
using namespace fwtest;

// A row that failed keeps the values of a run of equal values and of a sequence that is no key for
// its first retry; once that retry failed too, those columns make new values, so a key made of
// kept values is not tried again and again.
TEST(RowFiller, AFailedRetryMakesNewValuesForTheColumnsThatKeptTheirs) {
    RunProject p;
    TVOREntity* table = p.Table("T", 10);
    TVORAttribute* key = p.Column(table, "K", "NUMBER", "10");
    key->SetPrimaryKey(true);
    TVORAttribute* list = p.Column(table, "L", "VARCHAR2", "5");
    TVORAttribute* sequence = p.Column(table, "S", "NUMBER", "10");
    p.Link();
    RunProject::Sequence(key, 1);
    RunProject::List(list, "a\r\nb\r\nc\r\nd\r\ne");
    RunProject::Gen(list)->UseSameValueFrom = 3;
    RunProject::Gen(list)->UseSameValueTo = 3;
    RunProject::Sequence(sequence, 10);
    TFunctionRandom random = LowestRandom();
    p.project->Random = &random;

    TFWRunSources sources;
    TFWRowFiller filler(*p.project, sources);
    filler.Prepare(table, nullptr, RunModeDatabase);
    struct Row {
        bool retry;
        std::string expected; // K L S
    };
    const Row rows[] = {
        {false, "1 a 10"},
        {false, "2 a 11"}, // the run of a goes on
        {true, "3 a 11"},  // the first retry keeps the run's value and the sequence's
        {true, "4 b 12"},  // that retry failed: new values
        {true, "5 c 13"},
        {false, "6 c 14"}, // a run starts again after a success
    };
    for (const Row& row : rows) {
        filler.FillRow(row.retry);
        std::string got;
        for (const TFWColumnState& c : filler.Columns)
            got += (got.empty() ? "" : " ") + c.LastValue.AsString();
        EXPECT_EQ(row.expected, got) << "retry " << row.retry;
    }
}
