/*
 * Runs one complete read of a database into a dictionary and reports what went wrong. The
 * connection lives for a single call, so the outcome is copied into the result before it is freed.
 * Handlers, parameters, table selection and options are set on the connection before
 * ReverseEngineer, which does the reading. The optional check at the end turns an empty dictionary
 * into an exception whose text depends on the driver.
 */
#include "db/zLoadDD.h"

#include "core/model/zDataDictionary.h"
#include "core/text/zFilterUtils.h"
#include "core/model/zNamedObject.h"
#include "db/zCreateDBConnection.h"

#include <memory>
#include <stdexcept>

namespace fw {

TLoadDDResult LoadDataDictionary(TVORDataDictionary* dictionary, const TVORSettingsList& params,
                                 const TVORSettingsList* options, const TDBConnection::TObjectEvent& handler,
                                 const std::string& excludeFilter, const std::string& includeFilter) {
    TLoadDDResult result;
    const std::unique_ptr<TDBConnection> connection =
        CreateDBConnection(dictionary->DatabaseSettings.DriverName);
    connection->OnObject = handler;

    // Errors are collected as they are logged; a handler the driver set itself still gets them.
    const TVORLogger::TLogEvent driverLog = connection->OnLog;
    // result is captured by reference; it is declared before the connection and so outlives this
    // handler. driverLog is captured by value, because OnLog itself is overwritten here.
    connection->OnLog = [&result, driverLog](TVORLogger* sender, uint8_t level, TVORNamedObject* object,
                                             const std::string& text) {
        if (level == LogLevelError) {
            const std::string name = object ? object->GetDisplayName() : std::string();
            result.Errors.Add(name.empty() ? text : name + " : " + text);
        }
        if (driverLog) driverLog(sender, level, object, text);
    };

    connection->SetDBID(dictionary->GetDBID());
    connection->Params.Assign(params);
    connection->Connect();

    TStringList names;
    connection->GetTableNames(names, false);
    // The include filter runs first and the exclude filter on what is left, so a name that matches
    // both is dropped: "a*" without "*_old" keeps "a1" but not "a_old".
    FilterByMasks(names, includeFilter, false);
    FilterByMasks(names, excludeFilter, true);
    connection->SelectedObjects.Clear();
    for (const std::string& name : names)
        connection->SelectedObjects.Add(name);

    if (options != nullptr) connection->REOptions.Assign(*options);
    connection->ReverseEngineer(dictionary);
    result.ErrorCount = connection->ErrorCount;

    // When the check throws, the caller gets no result, and the collected errors are lost with it.
    if (options != nullptr && options->GetValue("CheckWhetherImportWasSuccessFul") == "1")
        CheckImportResult(dictionary);
    return result;
}

// Driver names are compared exactly, in lower case.
std::string ImportHint(const std::string& driverName) {
    const std::string L = "\r\n";
    const std::string P1 =
        "Connection to the database is correct but no database objects were found. This is "
        "often caused ";
    const std::string P2 = "by a \"typo\" in one of the connection parameters:";
    const std::string S1 = "* Case sensitive";
    const std::string S2 =
        "All fields (database name, schema/owner etc) are case sensitive when connecting to an "
        "Oracle database. Please be sure you use the correct casing.";
    const std::string O1 = "* Owner/Schema name";
    const std::string O2 = "Suggestion, use an empty Owner/Schema name field to see which schemas can be "
                           "imported with your user name/password.";
    if (driverName == "oracle") return P1 + P2 + L + L + S1 + L + S2 + L + L + O1 + L + O2;
    if (driverName == "mssqlserver") return P1 + P2 + L + L + O1 + L + O2;
    if (driverName == "postgresql")
        return "Connection to the database is correct but no database objects were found. Please try it "
               "again "
               "without an Owner/schema name." +
               L + L + O1 + L + O2;
    return std::string();
}

void CheckImportResult(TVORDataDictionary* dictionary) {
    // Counts whatever the dictionary holds, so objects that were there before the load also
    // satisfy the check.
    if (dictionary->Count() > 0) return;
    const std::string hint = ImportHint(dictionary->DatabaseSettings.DriverName);
    if (!hint.empty()) throw std::runtime_error(hint);
}

} // namespace fw
