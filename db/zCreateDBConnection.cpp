/*
 * Looks up connection makers by driver name in one table shared by the whole process, and reads
 * database paths from connection parameters. A lookup copies the creator while the table is locked
 * and runs it after the lock is released. Registration writes to the same table under the same
 * lock, and a scoped registration keeps the earlier creator so that it can put it back.
 */
#include "db/zCreateDBConnection.h"

#include "db/drivers/dbisam4/zDBIsam4Driver.h"
#include "db/drivers/msaccess/zMSAccessDriver.h"
#include "db/drivers/oracle/zOracleServerDriver.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace fw {

namespace {

// The drivers built into the programs are known from the start, by the driver name their
// definitions give.
struct TDriverTable {
    TDriverTable() {
        creators["dbisam4"] = [] { return std::unique_ptr<TDBConnection>(new TDBISAM4Connection()); };
        creators["msaccess97"] = [] { return std::unique_ptr<TDBConnection>(new TMSAccessConnection97()); };
        creators["msaccess2000"] = [] { return std::unique_ptr<TDBConnection>(new TMSAccessConnection2000()); };
        creators["msaccess2003"] = [] { return std::unique_ptr<TDBConnection>(new TMSAccessConnection2003()); };
        creators["msaccess2007"] = [] { return std::unique_ptr<TDBConnection>(new TMSAccessConnection2007()); };
        creators["oracle"] = [] { return std::unique_ptr<TDBConnection>(new TOracleConnection()); };
    }
    std::mutex lock;
    std::map<std::string, TDBConnectionCreator> creators; // keyed by the exact name
};

// Built on the first call, so a registration object that is a global of another unit finds the
// table ready, whatever the order in which units are initialised.
TDriverTable& Drivers() {
    static TDriverTable table;
    return table;
}

// Answers a copy, since the lock ends with this call. The mutex is not recursive: a creator run
// under it could not register or look up a driver itself.
TDBConnectionCreator FindCreator(const std::string& driverName) {
    TDriverTable& table = Drivers();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.creators.find(driverName);
    return it == table.creators.end() ? TDBConnectionCreator() : it->second;
}

} // namespace

std::unique_ptr<TDBConnection> CreateDBConnection(const std::string& driverName) {
    const TDBConnectionCreator creator = FindCreator(driverName);
    std::unique_ptr<TDBConnection> connection;
    if (creator) connection = creator();
    // Reached for an unknown name and also for a registered creator that answered nullptr.
    if (!connection)
        throw std::runtime_error("Invalid database driver. Database driver \"" + driverName +
                                 "\" not found.");
    return connection;
}

bool IsDatabasePathParam(const std::string& name) {
    return SameText(name, "DATABASEFILE") || SameText(name, "DATABASEDIRECTORY");
}

std::string DatabasePathAt(const std::string& value, const std::string& folder) {
    const std::string path = Trim(value);
    if (path.empty() || IsWindowsAbsolutePath(path)) return value;
    const std::string local = NativePath(value);
    // The parts are joined without adding a separator: "/srv/app/" and "data\shop.mdb" give
    // "/srv/app/data/shop.mdb".
    return path[0] == '/' || folder.empty() ? local : folder + local;
}

void RegisterDBDriver(const std::string& driverName, TDBConnectionCreator creator) {
    TDriverTable& table = Drivers();
    std::lock_guard<std::mutex> guard(table.lock);
    if (creator)
        table.creators[driverName] = std::move(creator);
    else
        table.creators.erase(driverName);
}

void UnregisterDBDriver(const std::string& driverName) {
    RegisterDBDriver(driverName, {});
}

bool IsDBDriverRegistered(const std::string& driverName) {
    return static_cast<bool>(FindCreator(driverName));
}

// The earlier creator is read before the body replaces it. Nested registrations of one name must
// end in reverse order, or the last one to end brings back a creator whose own registration is
// over.
TDBDriverRegistration::TDBDriverRegistration(const std::string& driverName, TDBConnectionCreator creator)
    : name_(driverName), previous_(FindCreator(driverName)) {
    RegisterDBDriver(driverName, std::move(creator));
}

TDBDriverRegistration::~TDBDriverRegistration() {
    // When the name was free before, previous_ is empty and this call removes the name.
    RegisterDBDriver(name_, std::move(previous_));
}

} // namespace fw
