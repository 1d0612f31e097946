// Reading a live database into a data dictionary: the one routine through which the system does it
// (the project's refresh from the database), and the hint raised when a connection found nothing.
#pragma once

#include "core/text/zSettingsList.h"
#include "db/zDBDrivers.h"
#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <string>

namespace fw {

class TVORDataDictionary;

// What went wrong while the database was read. Reverse engineering logs a failure and goes on with
// the next object; the connection's log is freed with the connection, so the errors are handed back
// here: their number and their texts, each after the display name of the object it concerns and
// " : " when there is one.
struct TLoadDDResult {
    int32_t ErrorCount = 0;
    TStringList Errors;
};

// Reverse-engineers the database named by the parameters into the dictionary:
// 1. a connection of the driver of the dictionary's DBMS definition (CreateDBConnection), with the
//    handler as its OnObject; the connection is freed at the end whatever happens;
// 2. SetDBID with the dictionary's DBMS id, the parameters copied into Params, Connect;
// 3. SelectedObjects := the qualified table names that match one of the ";"-separated masks of the
//    include filter (an empty filter keeps all), without those that match a mask of the exclude
//    filter (file-name wildcards, ignoring case);
// 4. the options, when given, copied into REOptions;
// 5. ReverseEngineer;
// 6. CheckImportResult when option "CheckWhetherImportWasSuccessFul" is "1".
// The exceptions of the factory, of SetDBID, of Connect and of the check pass on.
TLoadDDResult LoadDataDictionary(TVORDataDictionary* dictionary, const TVORSettingsList& params,
                                 const TVORSettingsList* options, const TDBConnection::TObjectEvent& handler,
                                 const std::string& excludeFilter, const std::string& includeFilter);

// The hint for a connection that found no objects, by the driver name ("oracle", "mssqlserver",
// "postgresql"); empty for any other driver.
std::string ImportHint(const std::string& driverName);

// Raises the hint of the dictionary's driver when the dictionary holds no object; nothing when it
// holds one or when the driver has no hint.
void CheckImportResult(TVORDataDictionary* dictionary);

} // namespace fw
