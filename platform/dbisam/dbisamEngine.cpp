#include "platform/dbisam/dbisamEngine.h"

#include "platform/dbisam/dbisamStore.h"

namespace fw {

TDBISAMEngine& Engine() {
    static TDBISAMEngine engine;
    return engine;
}

TDBISAMSession& Session() {
    static TDBISAMSession session;
    return session;
}

void TDBISAMSession::GetTableNames(const std::string& databaseName, TStringList& list) const {
    list.Clear();
    for (const std::string& name : DBISAMTableNames(databaseName))
        list.Add(name);
}

} // namespace fw
