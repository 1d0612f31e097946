/*
 * Drives LoadDataDictionary from end to end without a real database and compares what it selects,
 * reads, reports and throws. A test builds a LoadSetup, gives its dictionary a DBID, and calls
 * Load; the definition of that DBID names a driver, whose factory makes a LoadingConnection. That
 * connection copies its settings into the Trace and writes tables straight into the setup's
 * dictionary, so both can be examined once the connection is gone. The DBID must be set before
 * Load, and the definitions folder and driver registrations are shared by setups that exist at the
 * same time.
 */
#include "db/zLoadDD.h"

#include "core/model/zDataDictionary.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zEntity.h"
#include "db/support/recordingDriver.h"
#include "db/zCreateDBConnection.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace fwtest {
namespace {

using fw::TVORDataDictionary;
using fw::TVORSettingsList;

// What the loading connection was given, kept after the connection is freed.
struct Trace {
    std::string DBID;
    std::string Params;
    std::vector<std::string> Selected;
    std::string Options;
    // Copied as reverse engineering begins, so calls made on the connection later do not appear
    // here.
    std::vector<std::string> Calls;
    // Raised by the connection's constructor and lowered by its destructor: 0 after a load means
    // that every connection made was freed, or that none was made.
    int Alive = 0;
};

// A connection whose database holds the tables CUSTOMER, CUST_TMP1, ORDERS and CUST_BAD. Reverse
// engineering adds a table for every selected name and logs an error for CUST_BAD (no object) and
// one for ORDERS (about the new table).
class LoadingConnection : public RecordingConnection {
public:
    LoadingConnection(TVORDataDictionary* target, Trace* trace) : target_(target), trace_(trace) {
        ++trace_->Alive;
        // The statement text is only a key: the table name query is set to it, and the rows added
        // under the same text are its answer. The two strings must stay equal.
        CatalogSQL[fw::CatalogTableNames] = "SELECT TABLE NAMES";
        AddRows("SELECT TABLE NAMES", {"RE_SCHEMANAME", "RE_TABLENAME"},
                {{"", "CUSTOMER"}, {"", "CUST_TMP1"}, {"", "ORDERS"}, {"", "CUST_BAD"}});
    }
    ~LoadingConnection() override { --trace_->Alive; }

    // Stands in for the whole reading. The names in SelectedObjects have already passed the
    // include and exclude filters, so recording them shows what the filters left.
    void BeforeReverseEngineer() override {
        trace_->DBID = DBID;
        trace_->Params = Params.AsText();
        trace_->Options = REOptions.AsText();
        trace_->Calls = Calls;
        for (const std::string& name : SelectedObjects) {
            // Recorded before the CUST_BAD check, so a table that cannot be read still counts as
            // selected.
            trace_->Selected.push_back(name);
            if (name == "CUST_BAD") {
                // With no object given, the message reaches the result without a name in front,
                // unlike the one logged for ORDERS.
                Log(fw::LogLevelError, nullptr, "Table CUST_BAD cannot be read.");
                continue;
            }
            auto* table =
                static_cast<fw::TVOREntity*>(target_->AddObject(fw::ClassOf<fw::TVOREntity>(), true));
            // The name has to be set before the object is announced, because the handler in Load
            // stores obj->Name at that moment.
            table->SetName(name);
            DoObjectReverseEngineered(table);
            if (name == "ORDERS") Log(fw::LogLevelError, table, "Column X has no data type.");
        }
    }
    // The tables come from BeforeReverseEngineer alone.
    void ReverseEngineerTables(TVORDataDictionary*) override {}

private:
    // Both pointers are borrowed from the LoadSetup, which must outlive the connection.
    TVORDataDictionary* target_;
    Trace* trace_;
};

// Definitions of "live" (driver "loadtest"), "ora" (driver "oracle") and "acc" (driver
// "msaccess2000"), and the test driver registered under all three names.
class LoadSetup {
public:
    LoadSetup() : folder(MakeTempDir("loaddefs")) {
        WriteFile(folder + "live.def", "[general]\r\ndbmsname=Live\r\ndrivername=loadtest\r\n");
        WriteFile(folder + "ora.def", "[general]\r\ndbmsname=Ora\r\ndrivername=oracle\r\n");
        WriteFile(folder + "acc.def", "[general]\r\ndbmsname=Acc\r\ndrivername=msaccess2000\r\n");
        fw::SetDefinitionsFolder(folder);
        // The factories capture this, so they write to this setup's dictionary and trace. Since
        // drivers is the last member, the registrations are destroyed before the members that
        // their factories use.
        for (const char* name : {"loadtest", "oracle", "msaccess2000"})
            drivers.push_back(std::make_unique<fw::TDBDriverRegistration>(
                name, [this] { return std::make_unique<LoadingConnection>(&dictionary, &trace); }));
    }
    ~LoadSetup() { fw::SetDefinitionsFolder(std::string()); }

    // Exclude comes before include here, the reverse of the order in the filter test's Case.
    fw::TLoadDDResult Load(const TVORSettingsList* options, const std::string& exclude,
                           const std::string& include) {
        TVORSettingsList params;
        params.SetValue("DATABASE", "sales");
        params.SetValue("USERNAME", "scott");
        return fw::LoadDataDictionary(
            &dictionary, params, options, [this](fw::TVORNamedObject* obj) { reported.push_back(obj->Name); },
            exclude, include);
    }

    std::vector<std::string> TableNames() const {
        std::vector<std::string> names;
        for (fw::TVORNamedObject* obj : dictionary)
            names.push_back(obj->Name);
        return names;
    }

    const std::string folder;
    TVORDataDictionary dictionary;
    Trace trace;
    std::vector<std::string> reported;
    std::vector<std::unique_ptr<fw::TDBDriverRegistration>> drivers;
};

TEST(LoadDataDictionary, IncludeAndExcludeFiltersChooseTheTables) {
    struct Case {
        const char* include;
        const char* exclude;
        std::vector<std::string> selected;
    };
    // The first row keeps the three CUST names and then drops CUST_TMP1. The others show that
    // masks are separated by semicolons, that case is ignored, that no include mask means every
    // table, and that exclusion wins when both match, as for ORDERS.
    const Case cases[] = {
        {"CUST*", "CUST_TMP*", {"CUSTOMER", "CUST_BAD"}},
        {"", "", {"CUSTOMER", "CUST_TMP1", "ORDERS", "CUST_BAD"}},
        {"cust*;ord*", "", {"CUSTOMER", "CUST_TMP1", "ORDERS", "CUST_BAD"}},
        {"", "*tmp*;*_BAD", {"CUSTOMER", "ORDERS"}},
        {"ORDERS", "ORD*", {}},
        {"NOTHING*", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.include) + " / " + c.exclude);
        LoadSetup setup;
        setup.dictionary.SetDBID("live");
        setup.Load(nullptr, c.exclude, c.include);
        EXPECT_EQ(setup.trace.Selected, c.selected);
        std::vector<std::string> read;
        for (const std::string& name : c.selected)
            if (name != "CUST_BAD") read.push_back(name);
        EXPECT_EQ(setup.TableNames(), read);
        EXPECT_EQ(setup.reported, read) << "the handler hears of every object read";
        EXPECT_EQ(setup.trace.Alive, 0) << "the connection is freed";
    }
}

TEST(LoadDataDictionary, PreparesTheConnectionOfTheDictionarysDriver) {
    LoadSetup setup;
    setup.dictionary.SetDBID("live");
    TVORSettingsList options;
    options.SetValue("RevEngViews", "1");
    options.SetValue("RevEngSequences", "0");
    setup.Load(&options, "", "");
    EXPECT_EQ(setup.trace.DBID, "live");
    EXPECT_EQ(setup.trace.Params, "DATABASE=sales;USERNAME=scott");
    EXPECT_EQ(setup.trace.Options, options.AsText());
    EXPECT_EQ(setup.trace.Calls, std::vector<std::string>{"Connect"});

    // Constructing a second setup points the definitions folder at its own files, so the first one
    // must not load again after this.
    LoadSetup withoutOptions;
    withoutOptions.dictionary.SetDBID("live");
    withoutOptions.Load(nullptr, "", "");
    EXPECT_EQ(withoutOptions.trace.Options, "");
}

// The errors met while reading reach the caller, though the connection and its log are gone.
TEST(LoadDataDictionary, ReportsTheErrorsMetWhileReading) {
    LoadSetup setup;
    setup.dictionary.SetDBID("live");
    fw::TLoadDDResult result = setup.Load(nullptr, "", "");
    EXPECT_EQ(result.ErrorCount, 2);
    // Asserted, since the lines below index both entries.
    ASSERT_EQ(result.Errors.Count(), 2);
    // Taken from the dictionary, so the test does not depend on how a display name is formed.
    const std::string orders = setup.dictionary.FindEntity("ORDERS")->GetDisplayName();
    EXPECT_EQ(result.Errors[0], orders + " : Column X has no data type.");
    EXPECT_EQ(result.Errors[1], "Table CUST_BAD cannot be read.");

    LoadSetup clean;
    clean.dictionary.SetDBID("live");
    // Leaves CUSTOMER and CUST_TMP1, neither of which logs an error.
    result = clean.Load(nullptr, "CUST_BAD;ORDERS", "");
    EXPECT_EQ(result.ErrorCount, 0);
    EXPECT_EQ(result.Errors.Count(), 0);
}

const char* const OracleHint =
    "Connection to the database is correct but no database objects were found. This is often caused by a "
    "\"typo\" in one of the connection parameters:\r\n\r\n* Case sensitive\r\nAll fields (database name, "
    "schema/owner etc) are case sensitive when connecting to an Oracle database. Please be sure you use the "
    "correct casing.\r\n\r\n* Owner/Schema name\r\nSuggestion, use an empty Owner/Schema name field to see "
    "which "
    "schemas can be imported with your user name/password.";

TEST(LoadDataDictionary, ChecksTheResultWhenAsked) {
    TVORSettingsList check;
    check.SetValue("CheckWhetherImportWasSuccessFul", "1");
    {
        LoadSetup setup;
        setup.dictionary.SetDBID("ora");
        EXPECT_EQ(ErrorOf([&] { setup.Load(&check, "", "NOTHING"); }), OracleHint);
        EXPECT_EQ(setup.trace.Alive, 0);
    }
    {
        LoadSetup setup;
        setup.dictionary.SetDBID("acc");
        // The same empty result passes silently, as this driver has no hint.
        EXPECT_EQ(ErrorOf([&] { setup.Load(&check, "", "NOTHING"); }), "(no error)");
    }
    {
        LoadSetup setup; // something found: no hint
        setup.dictionary.SetDBID("ora");
        EXPECT_EQ(ErrorOf([&] { setup.Load(&check, "", "CUSTOMER"); }), "(no error)");
    }
    // Only "1" turns the check on; even "true" leaves it off.
    for (const char* value : {"0", "true", ""}) {
        LoadSetup setup;
        setup.dictionary.SetDBID("ora");
        TVORSettingsList other;
        other.SetValue("CheckWhetherImportWasSuccessFul", value);
        EXPECT_EQ(ErrorOf([&] { setup.Load(&other, "", "NOTHING"); }), "(no error)") << value;
    }
}

TEST(LoadDataDictionary, PassesOnTheFailuresOfFactoryDefinitionAndConnect) {
    {
        LoadSetup setup;
        // The drivers are registered in lower case, so "Oracle" is not found: the lookup respects
        // case.
        WriteFile(setup.folder + "nodriver.def", "[general]\r\ndbmsname=None\r\ndrivername=Oracle\r\n");
        setup.dictionary.SetDBID("nodriver");
        EXPECT_EQ(ErrorOf([&] { setup.Load(nullptr, "", ""); }),
                  "Invalid database driver. Database driver \"Oracle\" not found.");
        EXPECT_EQ(setup.trace.Alive, 0);
    }
    {
        LoadSetup setup;
        setup.dictionary.SetDBID("live");
        // Removed after SetDBID has accepted the name, so that the failure arises inside Load.
        std::remove((setup.folder + "live.def").c_str());
        EXPECT_EQ(
            ErrorOf([&] { setup.Load(nullptr, "", ""); }),
            "Database definition file \"live.def\" not found. Project is based on a non existing target "
            "DBMS. Did you remove a definition (*.def) file?");
        EXPECT_EQ(setup.trace.Alive, 0);
    }
    {
        class FailingConnect : public LoadingConnection {
        public:
            using LoadingConnection::LoadingConnection;
            // The base constructor has already raised Alive by now, so the 0 expected below proves
            // that the connection is freed when connecting throws.
            void Connect() override { throw std::runtime_error("ORA-01017: invalid username/password"); }
        };
        LoadSetup setup;
        setup.dictionary.SetDBID("live");
        // Registered after the setup's own "loadtest" driver, and takes precedence over it.
        // Declared after setup, it is also destroyed first, while the captured reference is still
        // valid.
        fw::TDBDriverRegistration failing("loadtest", [&setup] {
            return std::make_unique<FailingConnect>(&setup.dictionary, &setup.trace);
        });
        EXPECT_EQ(ErrorOf([&] { setup.Load(nullptr, "", ""); }), "ORA-01017: invalid username/password");
        EXPECT_EQ(setup.trace.Alive, 0);
        EXPECT_TRUE(setup.TableNames().empty());
    }
}

TEST(CheckImportResult, HintsByDriver) {
    EXPECT_EQ(fw::ImportHint("oracle"), OracleHint);
    EXPECT_EQ(
        fw::ImportHint("mssqlserver"),
        "Connection to the database is correct but no database objects were found. This is often caused by "
        "a \"typo\" in one of the connection parameters:\r\n\r\n* Owner/Schema name\r\nSuggestion, use an "
        "empty Owner/Schema name field to see which schemas can be imported with your user name/password.");
    EXPECT_EQ(
        fw::ImportHint("postgresql"),
        "Connection to the database is correct but no database objects were found. Please try it again "
        "without an Owner/schema name.\r\n\r\n* Owner/Schema name\r\nSuggestion, use an empty Owner/Schema "
        "name field to see which schemas can be imported with your user name/password.");
    // Driver names are matched exactly: "Oracle" yields no hint although "oracle" does.
    for (const char* other : {"msaccess2000", "dbisam4", "Oracle", ""})
        EXPECT_EQ(fw::ImportHint(other), "") << other;
}

} // namespace
} // namespace fwtest
