// A small data dictionary for the schema-model tests (core tests only): it owns its objects and answers the definition
// questions with fixed delimiters and a reserved-word list.
#pragma once

#include "core/zDatabaseObject.h"
#include "core/zEntity.h"
#include "core/zNamingUtils.h"
#include "core/zRelationship.h"
#include "platform/rtl/rtlStringList.h"

#include <string>

namespace fwtest {

class FakeDictionary : public fw::TVORDatabaseObjectsList, public fw::TVORSchemaRoot {
public:
    FakeDictionary() { ReservedWords.CaseSensitive = false; }
    ~FakeDictionary() override { FreeAllObjects(); }

    fw::TStringList ReservedWords;
    bool Schemas = false;

    fw::TVORDatabaseSettings* GetDatabaseSettings() override { return nullptr; }
    fw::TSLDatatypes* GetDataTypeList() override { return nullptr; }
    std::string QuoteDDLName(const std::string& name) override { return fw::QuoteName(name, "\"", "\""); }
    std::string QuoteDMLName(const std::string& name) override { return fw::QuoteName(name, "[", "]"); }
    bool IsReservedName(const std::string& text) override { return ReservedWords.IndexOf(text) >= 0; }
    bool SchemasEnabled() override { return Schemas; }

    fw::TVOREntity* AddTable(const std::string& name, int32_t id) {
        auto* table = new fw::TVOREntity(this);
        table->Name = name;
        table->ID = id;
        Add(table);
        return table;
    }
    fw::TVORRelationship* AddRelationship(int32_t parentID, int32_t childID, int32_t id) {
        auto* rel = new fw::TVORRelationship(this);
        rel->ParentID = parentID;
        rel->ChildID = childID;
        rel->ID = id;
        Add(rel);
        return rel;
    }
};

} // namespace fwtest
