#include "platform/dbisam/dbisamTable.h"

namespace fw {

TDBISAMTable::TDBISAMTable() {
    fieldDefs_.updater_ = [this] { ReadDefinitions(); };
    indexDefs_.updater_ = [this] { ReadDefinitions(); };
}

void TDBISAMTable::SetDatabaseName(const std::string& folder) {
    if (folder == databaseName_) return;
    Close();
    databaseName_ = folder;
}

void TDBISAMTable::SetTableName(const std::string& name) {
    if (name == tableName_) return;
    Close();
    tableName_ = name;
}

TDBISAMStore& TDBISAMTable::Store() {
    Engine().SetActive(true);
    store_.SetFolder(databaseName_);
    return store_;
}

bool TDBISAMTable::Exists() {
    return Store().TableExists(tableName_);
}

void TDBISAMTable::ReadDefinitions() {
    std::vector<TDBISAMFieldDef> fields;
    std::vector<TDBISAMIndexDef> indexes;
    std::string description;
    Store().ReadDefinitions(tableName_, fields, indexes, description);
    fieldDefs_.items_ = std::move(fields);
    indexDefs_.items_ = std::move(indexes);
    description_ = std::move(description);
}

void TDBISAMTable::Open() {
    if (active_) return;
    ReadDefinitions();
    active_ = true;
}

void TDBISAMTable::CreateTable() {
    Store().CreateTable(tableName_, fieldDefs_.items_, indexDefs_.items_, description_);
}

void TDBISAMTable::DeleteTable() {
    Close();
    Store().DeleteTable(tableName_);
}

void TDBISAMTable::RenameTable(const std::string& newName) {
    Close();
    Store().RenameTable(tableName_, newName);
    tableName_ = newName;
}

} // namespace fw
