// The reverse-engineering passes of the base connection.
#include "db/zDBDrivers.h"

namespace fw {

void TDBConnection::ReverseEngineer(TVORDataDictionary*) {
    BeforeReverseEngineer();
}

void TDBConnection::ReverseEngineerTables(TVORDataDictionary*) {}

void TDBConnection::ReverseEngineerColumns(TVOREntity*) {}

TVORAttribute* TDBConnection::AddColumnFromRow(TVOREntity*, TDBQuery*) {
    return nullptr;
}

void TDBConnection::ReverseEngineerIndexes(TVOREntity*) {}

void TDBConnection::ReverseEngineerPrimaryKey(TVOREntity*) {}

void TDBConnection::ReverseEngineerCheckConstraints(TVOREntity*) {}

void TDBConnection::ReverseEngineerUniqueConstraints(TVOREntity*) {}

void TDBConnection::ReverseEngineerTableTriggers(TVOREntity*) {}

void TDBConnection::SetDataType(TVORDatabaseObject*, const std::string&, const std::string&, int32_t,
                                const std::string&, bool, int32_t, int32_t) {}

void TDBConnection::SetDataTypeFromScript(TVORDatabaseObject*, const std::string&) {}

void TDBConnection::ReverseEngineerRelationships(TVORDataDictionary*) {}

void TDBConnection::ReverseEngineerDomains(TVORDataDictionary*) {}

void TDBConnection::ReverseEngineerSequences(TVORDataDictionary*) {}

void TDBConnection::ReverseEngineerTriggers(TVORDataDictionary*) {}

void TDBConnection::ReverseEngineerProcedures(TVORDataDictionary*) {}

void TDBConnection::ReverseEngineerFunctions(TVORDataDictionary*) {}

void TDBConnection::ReverseEngineerViews(TVORDataDictionary*) {}

void TDBConnection::ReverseEngineerRules(TVORDataDictionary*) {}

} // namespace fw
