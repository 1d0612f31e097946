// The sample shop of samples/ over an emulated Oracle database: the database made from
// samples/sample-schema.sql as the sample user, and the project samples/sample-shop.fwp loaded with
// the shipped definitions, named generators and value files.
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zEntity.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraClient.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/sqlite/sqliteConnection.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fwtest {

inline std::string SamplesDir() {
    return Fixture("../../samples/");
}

// An emulated Oracle database with the user SAMPLE (password "sample", a DBA) in a fresh folder, the
// process's emulation settings pointing at it while it lives.
class TSampleDatabase {
public:
    // With the sample schema.
    TSampleDatabase() : TSampleDatabase(ReadFile(SamplesDir() + "sample-schema.sql")) {}
    // With the tables of the script instead.
    explicit TSampleDatabase(const std::string& script)
        : Folder(MakeTempDir("oracle")), saved_(fw::OraSettings()) {
        fw::OraSettings().Folder = Folder;
        fw::OraSettings().DatabaseFile = Folder + "emulated.db";
        fw::OraSettings().LockWaitMs = 2000;
        fw::OraSettings().HashIterations = 100;
        fw::OraCreateDatabase(fw::OraSettings().DatabaseFile, "EMU", false);
        fw::TSQLiteConnection db;
        db.Open(fw::OraSettings().DatabaseFile, false);
        fw::OraAddUser(db, "SAMPLE", "sample", true);
        db.Close();
        RunScript(script);
    }
    ~TSampleDatabase() { fw::OraSettings() = saved_; }
    TSampleDatabase(const TSampleDatabase&) = delete;
    TSampleDatabase& operator=(const TSampleDatabase&) = delete;

    // Runs the statements of the text (of the file) as the sample user, as the emulation's tool does.
    void RunScript(const std::string& text) const {
        auto session = fw::TOraSession::OpenAs(fw::OraSettings().DatabaseFile, "SAMPLE");
        for (const fw::TUniScriptStatement& st : fw::OraSplitScript(text))
            session->Execute(st.SQL);
        if (session->InTransaction()) session->Commit();
    }
    void RunScriptFile(const std::string& fileName) const { RunScript(ReadFile(fileName)); }
    // The connection parameters of the sample project.
    static void Params(fw::TVORSettingsList& params) {
        params.SetValue("CONNECTIONTYPE", "Direct");
        params.SetValue("HOST", "localhost");
        params.SetValue("PORT", "1521");
        params.SetValue("DATABASENAME", "EMU");
        params.SetValue("USERNAME", "SAMPLE");
        params.SetValue("PASSWORD", "sample");
    }
    // The connection of the sample project, connected.
    static std::unique_ptr<fw::TDBConnection> Connect() {
        auto connection = fw::CreateDBConnection(fw::GetDriverName("oracle9"));
        connection->SetDBID("oracle9");
        Params(connection->Params);
        connection->Connect();
        return connection;
    }
    // The column V of the query's first row.
    static std::string Scalar(const std::string& sql) {
        auto connection = Connect();
        auto query = connection->CreateQuery();
        query->SetSQLText(sql);
        query->Open();
        const std::string value = query->GetFieldTextByName("V");
        query.reset();
        connection->Disconnect();
        return value;
    }
    // "CUSTOMERS 50|PRODUCTS 20|..." for the four tables.
    static std::string Counts() {
        std::string text;
        for (const char* table : {"CUSTOMERS", "PRODUCTS", "ORDERS", "ORDER_LINES"})
            text +=
                std::string(table) + " " + Scalar(std::string("SELECT COUNT(*) AS V FROM ") + table) + "|";
        return text;
    }

    std::string Folder;

private:
    fw::TOraSettings saved_;
};

// The sample project, with the named-generator library of the shipped data folder.
class TSampleProject {
public:
    TSampleProject() {
        fw::SetDefinitionsFolder(Fixture("../../definitions/"));
        fw::DataDirectory = Fixture("../../data/");
        fw::LoadNamedGenerators(Library);
        Project = std::make_unique<fw::TFWProject>();
        Project->NamedGenerators = &Library;
        Project->LoadFromFile(SamplesDir() + "sample-shop.fwp");
    }
    ~TSampleProject() {
        Project.reset();
        for (fw::TVORNamedObject* generator : Library)
            delete generator;
        Library.Clear();
        fw::SetDefinitionsFolder(std::string());
    }
    fw::TVOREntity* Table(const std::string& name) const {
        return Project->DataDictionary->FindEntity("SAMPLE." + name);
    }
    void SetRows(const std::string& table, int rows) const {
        Table(table)->ExtendedProperties.SetValue("ep_RowsToGenerate", std::to_string(rows));
    }

    fw::TVORNamedObjectsList Library;
    std::unique_ptr<fw::TFWProject> Project;
};

} // namespace fwtest
