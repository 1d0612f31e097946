// A small data dictionary for the schema-model tests (core tests only): it owns its objects and a
// definition with the default settings, which a test adjusts (delimiters, reserved words, flags).
#pragma once

#include "core/zDatabaseObject.h"
#include "core/zDatabaseSettings.h"
#include "core/zEntity.h"
#include "core/zRelationship.h"

#include <string>

namespace fwtest {

class FakeDictionary : public fw::TVORDatabaseObjectsList, public fw::TVORSchemaRoot {
public:
    FakeDictionary() {
        Settings.DelimiterDDLBegin = "\"";
        Settings.DelimiterDDLEnd = "\"";
        Settings.DelimiterDMLBegin = "[";
        Settings.DelimiterDMLEnd = "]";
    }
    ~FakeDictionary() override { FreeAllObjects(); }

    fw::TVORDatabaseSettings Settings;

    fw::TVORDatabaseSettings* GetDatabaseSettings() override { return &Settings; }
    fw::TSLDatatypes* GetDataTypeList() override { return nullptr; }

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
