// A definitions folder for the connection windows: the shipped definitions; "grouped.def", a DBMS
// whose parameters hold a choice group in which one key belongs to both choices, a file, a folder,
// a port and a database name that the server lists; and "logical.def", a database-independent one.
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "support/testSupport.h"

#include <filesystem>
#include <string>

namespace fwtest {

inline std::string MakeTestDefinitions() {
    const std::string folder = MakeTempDir("definitions");
    for (const auto& entry : std::filesystem::directory_iterator(Fixture("../../definitions/")))
        std::filesystem::copy_file(entry.path(), folder + entry.path().filename().string());
    WriteFile(folder + "grouped.def",
              "[general]\r\n"
              "dbmsname=Grouped test\r\n"
              "drivername=dbisam4\r\n"
              "[reverseengineering]\r\n"
              "getdatabasenamessupported=1\r\n"
              "redbparams=AUTHENTICATIONMODE=((Server|Windows)(SERVERNAME=;USERNAME=;PASSWORD=|SERVERNAME=));"
              "DATABASEFILE=;DATABASEDIRECTORY=;PORT=7;FILTERBYOWNER=1;DATABASENAME=\r\n"
              "refilefilter=Data files (*.dat)|*.dat\r\n"
              "reInfoText=Choose the server.#13#10Then the file.\r\n"
              "[forwardengineering]\r\n"
              "fedbparams=SQLDROPFILE=\r\n");
    WriteFile(folder + "logical.def", "[general]\r\ndbmsname=Logical model\r\ntargettype=Database Independent\r\n");
    return folder;
}

// Uses the folder for as long as it lives.
class TDefinitionsScope {
public:
    TDefinitionsScope() { fw::SetDefinitionsFolder(MakeTestDefinitions()); }
    ~TDefinitionsScope() { fw::SetDefinitionsFolder(std::string()); }
    TDefinitionsScope(const TDefinitionsScope&) = delete;
    TDefinitionsScope& operator=(const TDefinitionsScope&) = delete;
};

} // namespace fwtest
