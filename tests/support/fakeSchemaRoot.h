// A small data dictionary for the schema-model tests (core tests only): it owns its objects, a
// definition with the default settings, which a test adjusts (delimiters, reserved words, flags),
// and a data-type list that it offers only once a test sets UseDataTypes (fill DataTypes with
// lines and call RebuildIndexes).
#pragma once

#include "core/model/zDatabaseObject.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDomain.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "core/model/zSLDatatypes.h"
#include "core/model/zSequence.h"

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
    fw::TSLDatatypes DataTypes;
    bool UseDataTypes = false;

    fw::TVORDatabaseSettings* GetDatabaseSettings() override { return &Settings; }
    fw::TSLDatatypes* GetDataTypeList() override { return UseDataTypes ? &DataTypes : nullptr; }

    fw::TVOREntity* AddTable(const std::string& name, int32_t id) {
        auto* table = new fw::TVOREntity(this);
        table->Name = name;
        table->ID = id;
        Add(table);
        return table;
    }
    fw::TVORDomain* AddDomain(const std::string& name, int32_t id) {
        auto* domain = new fw::TVORDomain(this);
        domain->Name = name;
        domain->ID = id;
        Add(domain);
        return domain;
    }
    fw::TVORSequence* AddSequence(const std::string& name, int32_t id) {
        auto* sequence = new fw::TVORSequence(this);
        sequence->Name = name;
        sequence->ID = id;
        Add(sequence);
        return sequence;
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
