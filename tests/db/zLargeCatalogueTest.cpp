// Catalogues of many tables: reading one into a dictionary grows with the number of tables, not with
// its square. Measured, for a chain of tables in the emulated Oracle database and for one twice as
// long, as the steps of the database engine under the catalogue's queries and as the reads of the
// dictionary's settings (one for each name the dictionary works out, among others).
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "db/support/oracleEmulation.h"
#include "platform/oracle/oraEmuTool.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>
#include <string>
#include <vector>

using namespace fw;
using namespace fwtest;

namespace {

// The engine's steps (operations of its virtual machine) of every statement run on a connection
// opened while counting.
long engineSteps = 0;

int CountSteps(unsigned, void*, void* statement, void*) {
    engineSteps += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
    return 0;
}

int TraceConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, CountSteps, nullptr);
    return SQLITE_OK;
}

void (*const traceConnection)() = reinterpret_cast<void (*)()>(&TraceConnection);

// A dictionary that counts the reads of its settings.
class CountingDictionary : public TVORDataDictionary {
public:
    TVORDatabaseSettings* GetDatabaseSettings() override {
        ++Reads;
        return TVORDataDictionary::GetDatabaseSettings();
    }
    long Reads = 0;
};

struct Work {
    long engineSteps = 0;         // the whole reading, relationships too
    long relationshipSteps = 0;   // what reading the relationships adds to it
    long settingsReads = 0;
};

// Tables T0 .. T(n-1) of the owner CHAIN, each ID (its key) and two texts and, for every table
// whose number is not a multiple of 3, P_ID referring to the table before, and a view of every
// table of an even number; read back into a dictionary, with the work that took.
Work ReadChain(int n) {
    const std::string folder = MakeTempDir("chain");
    OraSettings().Folder = folder;
    OraSettings().DatabaseFile = folder + "emulated.db";
    std::string script;
    for (int i = 0; i < n; ++i) {
        script += "CREATE TABLE T" + std::to_string(i) +
                  " (ID NUMBER(10) PRIMARY KEY, C1 VARCHAR2(40), C2 VARCHAR2(40)";
        if (i % 3 != 0) script += ", P_ID NUMBER(10) REFERENCES T" + std::to_string(i - 1) + " (ID)";
        script += ");\n";
        if (i % 2 == 0)
            script +=
                "CREATE VIEW V" + std::to_string(i) + " AS SELECT ID, C1 FROM T" + std::to_string(i) + ";\n";
    }
    WriteFile(folder + "chain.sql", script);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"create", "--folder", folder},
             {"add-user", "CHAIN", "--password", "chain", "--dba", "--folder", folder},
             {"run", "CHAIN", folder + "chain.sql", "--folder", folder}}) {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(OraEmuTool(args, in, out, err), 0) << args[0] << ": " << err.str();
    }

    Work work;
    // Read twice, without the relationships and with them: their query joins the constraint views
    // four ways, which without the constraint tables' indexes reads every constraint's columns for
    // each key column.
    for (const bool relationships : {false, true}) {
        CountingDictionary dictionary;
        dictionary.SetDBID("oracle9");
        engineSteps = 0;
        sqlite3_auto_extension(traceConnection);
        {
            auto conn = EmulatedOracle::Connect("CHAIN", "chain");
            conn->Params.SetValue("SCHEMANAME", "CHAIN");
            conn->REOptions.SetValue("RevEngRelationships", relationships ? "1" : "0");
            TStringList names;
            conn->GetTableNames(names, false);
            for (const std::string& name : names)
                conn->SelectedObjects.Add(name);
            dictionary.Reads = 0;
            EXPECT_TRUE(conn->ReverseEngineer(&dictionary));
            EXPECT_EQ(conn->REErrors.Count(), 0) << conn->REErrors[0];
            if (relationships) work.settingsReads = dictionary.Reads;
        }
        sqlite3_cancel_auto_extension(traceConnection);
        if (!relationships) {
            work.relationshipSteps = -engineSteps;
            continue;
        }
        work.engineSteps = engineSteps;
        work.relationshipSteps += engineSteps;
        TVORNamedObjectsList tables, relationshipList, views;
        dictionary.GetEntities(tables);
        dictionary.GetRelationships(relationshipList);
        dictionary.GetViews(views);
        EXPECT_EQ(tables.Count(), n);
        EXPECT_EQ(relationshipList.Count(), n - (n + 2) / 3);
        EXPECT_EQ(views.Count(), (n + 1) / 2);
    }
    return work;
}

} // namespace

TEST(LargeCatalogue, ReadingGrowsWithTheTablesNotTheirSquare) {
    const Work small = ReadChain(40);
    const Work large = ReadChain(80);
    EXPECT_GT(small.engineSteps, 0);
    EXPECT_LE(static_cast<double>(large.engineSteps), static_cast<double>(small.engineSteps) * 2.5)
        << small.engineSteps << " steps of the engine for 40 tables, " << large.engineSteps << " for 80";
    EXPECT_GT(small.relationshipSteps, 0);
    EXPECT_LE(static_cast<double>(large.relationshipSteps), static_cast<double>(small.relationshipSteps) * 2.5)
        << small.relationshipSteps << " steps of the engine for the relationships of 40 tables, "
        << large.relationshipSteps << " for 80";
    EXPECT_GT(small.settingsReads, 0);
    EXPECT_LE(static_cast<double>(large.settingsReads), static_cast<double>(small.settingsReads) * 2.5)
        << small.settingsReads << " reads of the settings for 40 tables, " << large.settingsReads
        << " for 80";
}
