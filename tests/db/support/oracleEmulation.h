// An emulated Oracle database for the driver's tests: a fresh folder with the database file, a
// tnsnames.ora whose alias SALES_TNS names the service EMU, and the users the test asks for; and
// connections of the Oracle driver to it.
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/sqlite/sqliteConnection.h"
#include "support/testSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fwtest {

class EmulatedOracle {
public:
    // users: name and password of each user to add (none of them a DBA); folder: the emulation's
    // folder (with a trailing "/"; made when missing), a fresh one when empty.
    explicit EmulatedOracle(const std::vector<std::pair<std::string, std::string>>& users,
                            const std::string& folder = std::string()) {
        Folder = folder.empty() ? MakeTempDir("oracle") : folder;
        fw::ForceDirectories(Folder);
        fw::OraSettings().Folder = Folder;
        fw::OraSettings().DatabaseFile = Folder + "emulated.db";
        fw::OraSettings().LockWaitMs = 2000;
        fw::OraCreateDatabase(fw::OraSettings().DatabaseFile, "EMU", false);
        fw::TSQLiteConnection db;
        db.Open(fw::OraSettings().DatabaseFile, false);
        for (const auto& [user, password] : users)
            fw::OraAddUser(db, user, password, false);
        WriteFile(fw::ToOsPath(Folder + "tnsnames.ora"),
                  "# aliases of the tests\r\n"
                  "SALES_TNS =\r\n"
                  "  (DESCRIPTION =\r\n"
                  "    (ADDRESS = (PROTOCOL = TCP)(HOST = dbhost)(PORT = 1521))\r\n"
                  "    (CONNECT_DATA = (SERVICE_NAME = EMU)))\r\n");
    }

    // A connection of the driver of "oracle9" with the parameters of a direct log-on (or of the TNS
    // alias), not yet connected.
    static std::unique_ptr<fw::TDBConnection> Prepare(const std::string& user, const std::string& password,
                                                      bool tns = false) {
        auto conn = fw::CreateDBConnection(fw::GetDriverName("oracle9"));
        conn->SetDBID("oracle9");
        LogOnParams(conn->Params, user, password);
        if (tns) {
            conn->Params.SetValue("CONNECTIONTYPE", "Tns name");
            conn->Params.SetValue("TNSNAME", "SALES_TNS");
        }
        return conn;
    }

    // The connection parameters of a direct log-on to the emulated server, as a project keeps them.
    static void LogOnParams(fw::TVORSettingsList& params, const std::string& user, const std::string& password) {
        params.SetValue("CONNECTIONTYPE", "Direct");
        params.SetValue("HOST", "dbhost");
        params.SetValue("PORT", "1521");
        params.SetValue("DATABASENAME", "EMU");
        params.SetValue("USERNAME", user);
        params.SetValue("PASSWORD", password);
    }

    // The same, connected.
    static std::unique_ptr<fw::TDBConnection> Connect(const std::string& user, const std::string& password,
                                                      bool tns = false) {
        auto conn = Prepare(user, password, tns);
        conn->Connect();
        return conn;
    }

    std::string Folder;
};

} // namespace fwtest
