// A fresh emulated Oracle database per test: folder, tnsnames.ora, users SCOTT (password
// "tiger") and HR (password "hr#Pass1"), ADMIN (a DBA, password "admin").
#pragma once

#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraClient.h"
#include "platform/oracle/oraServer.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fwtest {

class OracleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = fw::OraSettings();
        folder = MakeTempDir("oracle");
        fw::OraSettings().Folder = folder;
        fw::OraSettings().DatabaseFile = folder + "emulated.db";
        fw::OraSettings().LockWaitMs = 2000;
        fw::OraSettings().HashIterations = 100;
        fw::OraCreateDatabase(fw::OraSettings().DatabaseFile, "EMU", false);
        {
            fw::TSQLiteConnection db;
            db.Open(fw::OraSettings().DatabaseFile, false);
            fw::OraAddUser(db, "SCOTT", "tiger", false);
            fw::OraAddUser(db, "HR", "hr#Pass1", false);
            fw::OraAddUser(db, "ADMIN", "admin", true);
        }
        WriteFile(folder + "tnsnames.ora", "# aliases of the emulated server\n"
                                           "EMU, EMU.WORLD =\n  (DESCRIPTION =\n"
                                           "    (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))\n"
                                           "    (CONNECT_DATA = (SERVICE_NAME = EMU)))\n"
                                           "OTHER = (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = h)(PORT = 1521))"
                                           "(CONNECT_DATA = (SERVICE_NAME = ORCL)))\n");
    }
    void TearDown() override { fw::OraSettings() = saved_; }

    // A logged-on connection.
    std::unique_ptr<fw::TUniConnection> Connect(const std::string& user = "scott", const std::string& password = "tiger") {
        auto c = std::make_unique<fw::TUniConnection>();
        c->ProviderName = "Oracle";
        c->LoginPrompt = false;
        c->SpecificOptions.SetValue("Direct", "TRUE");
        c->Server = "localhost:1521:sn=EMU";
        c->Username = user;
        c->Password = password;
        c->SetConnected(true);
        return c;
    }

    // Runs statements, each on its own.
    static void Exec(fw::TUniConnection& c, const std::vector<std::string>& statements) {
        for (const std::string& st : statements) {
            fw::TUniQuery q(&c);
            q.SetSQLText(st);
            q.ExecSQL();
        }
    }

    // The rows of a query: fields joined by "|", rows by "\n"; NULL reads as "~".
    static std::string Rows(fw::TUniConnection& c, const std::string& sql) {
        fw::TUniQuery q(&c);
        q.SetSQLText(sql);
        q.Open();
        std::string out;
        while (!q.Eof()) {
            for (int k = 0; k < q.FieldCount(); ++k) {
                if (k) out += "|";
                out += q.Fields(k).IsNull() ? "~" : q.Fields(k).AsString();
            }
            out += "\n";
            q.Next();
        }
        return out;
    }

    std::string folder;

private:
    fw::TOraSettings saved_;
};

} // namespace fwtest
