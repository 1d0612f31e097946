// The driver factory: the one place where a concrete driver class is chosen.
//
// Connections are made by the driver name of a DBMS definition ("drivername" of the section
// "general"), never by the DBMS id, since several ids can share one driver. Each driver's unit
// registers a creator under its names ("dbisam4", "oracle", "msaccess97", "msaccess2000",
// "msaccess2003", "msaccess2007"); the names are compared exactly, case included.
//
// The caller prepares the connection it gets, always in this order: SetDBID with the DBMS id, the
// connection parameters copied into Params, then Connect when it needs an open connection.
#pragma once

#include "db/zDBDrivers.h"

#include <functional>
#include <memory>
#include <string>

namespace fw {

// Makes a new, unprepared connection of one driver.
using TDBConnectionCreator = std::function<std::unique_ptr<TDBConnection>()>;

// A new connection of the driver, owned by the caller; every call makes a new object. An unknown or
// empty name raises "Invalid database driver. Database driver \"<name>\" not found.".
std::unique_ptr<TDBConnection> CreateDBConnection(const std::string& driverName);

// Whether the connection parameter names the database by its file or its folder: "DATABASEFILE" (MS
// Access) and "DATABASEDIRECTORY" (DBISAM 4), ignoring case. A relative value of such a parameter
// stored in a file is relative to the folder of that file.
bool IsDatabasePathParam(const std::string& name);
// The database file or folder that the value of such a parameter names here, the value being read
// from a file in the folder (absolute, with a trailing "/"; empty: relative paths stay relative to
// the current folder). "\" is a folder separator, as in a file written on Windows (".\shop.mdb",
// "data\shop.mdb"), and a relative path is relative to the folder. An absolute path of Windows
// (IsWindowsAbsolutePath: "C:\Data\shop.mdb") names no file here and stays as written, for the
// driver to refuse by its name, and so does an empty value.
std::string DatabasePathAt(const std::string& value, const std::string& folder);

// Registers (or replaces) the creator of a driver name. An empty creator removes the name.
void RegisterDBDriver(const std::string& driverName, TDBConnectionCreator creator);
// Removes the name; an unknown name does nothing.
void UnregisterDBDriver(const std::string& driverName);
// Whether a creator is registered under the name (exact case).
bool IsDBDriverRegistered(const std::string& driverName);

// Registers a creator for as long as the object lives, then restores what was registered under the
// name before (nothing, or the earlier creator).
class TDBDriverRegistration {
public:
    TDBDriverRegistration(const std::string& driverName, TDBConnectionCreator creator);
    ~TDBDriverRegistration();
    TDBDriverRegistration(const TDBDriverRegistration&) = delete;
    TDBDriverRegistration& operator=(const TDBDriverRegistration&) = delete;

private:
    std::string name_;
    TDBConnectionCreator previous_;
};

} // namespace fw
