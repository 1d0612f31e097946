// A small schema for the generator tests: a dictionary whose DBMS id, view flag and data types a test
// sets, with tables and columns made in code.
#pragma once

#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "support/fakeSchemaRoot.h"

#include <string>

namespace fwtest {

// Types of every group, and string types that some DBMS families treat as types of their own (their
// physical names in the case the DBMS writes them).
inline void UseGeneratorDataTypes(FakeDictionary& dict) {
    struct Type {
        const char* Name;
        const char* Phys;
        const char* Group;
    };
    const Type types[] = {
        {"VARCHAR", "VARCHAR(%L)", "String"},
        {"CHAR", "CHAR(%L)", "String"},
        {"INTEGER", "INTEGER", "Exact Numeric"},
        {"DECIMAL", "DECIMAL(%L,%P)", "Exact Numeric"},
        {"FLOAT", "FLOAT", "Approximate Numeric"},
        {"DATE", "DATE", "Date and Time"},
        {"TIMESTAMP", "TIMESTAMP", "Date and Time"},
        {"BLOB", "BLOB", "Binary"},
        {"COUNTER", "COUNTER", "Autonumber"},
        {"ENUM", "ENUM(%ITEMS)", "Set"},
        {"BOOLEAN", "BOOLEAN", "Boolean"},
        {"GEO", "GEO", "Others"},
        {"COMPUTEDFIELD", "COMPUTEDFIELD", "Computed By"},
        {"ROWID", "ROWID", "String"},
        {"UNIQUEIDENTIFIER", "UNIQUEIDENTIFIER", "String"},
        {"GEOMETRY", "GEOMETRY", "String"},
        {"GEOMETRY_LC", "geometry", "String"},
        {"GEOGRAPHY", "GEOGRAPHY", "String"},
        {"HIERARCHYID", "HIERARCHYID", "String"},
        {"UUID", "UUID", "String"},
        {"BIT VARYING", "BIT VARYING", "String"},
        {"BIT", "BIT(%L)", "String"},
        {"POINT", "POINT", "String"},
        {"INET", "INET", "String"},
        {"MACADDR", "MACADDR", "String"},
        {"INTERVAL", "INTERVAL", "String"},
        {"INTERVAL_LC", "interval", "String"},
        {"MONEY", "MONEY", "String"},
        {"MONEY_LC", "money", "String"},
        {"XML", "XML", "Binary"},
        {"CURRENCY", "CURRENCY", "Exact Numeric"},
    };
    dict.DataTypes.Clear();
    int id = 1;
    for (const Type& t : types) {
        dict.DataTypes.Add(std::string(t.Name) + ";" + t.Phys + ";;;" + t.Group + ";0;0;" +
                           (id == 1 ? "1" : "0") + ";1;" +
                           (std::string(t.Group) == "Autonumber" ? "1;INTEGER" : "0;") + ";0;;" +
                           std::to_string(id) + ";0;0");
        ++id;
    }
    dict.DataTypes.RebuildIndexes();
    dict.UseDataTypes = true;
}

// A dictionary of the DBMS id with the generator types.
struct GeneratorSchema {
    explicit GeneratorSchema(const std::string& dbid = "fwtest", bool enableViews = true) {
        UseGeneratorDataTypes(dict);
        dict.Settings.DBID = dbid;
        dict.Settings.EnableViews = enableViews;
    }

    fw::TVOREntity* Table(const std::string& name) { return dict.AddTable(name, dict.GetNextID()); }
    static fw::TVORAttribute* Column(fw::TVOREntity* table, const std::string& name, const std::string& type,
                                     const std::string& length = "0", int precision = 0) {
        auto* column =
            static_cast<fw::TVORAttribute*>(table->AddChild(fw::ClassOf<fw::TVORAttribute>(), false));
        column->Name = name;
        column->DataType->SetListName(type);
        column->DataType->SetLength(length);
        column->DataType->SetPrecision(precision);
        return column;
    }
    // Makes the child column a foreign-key column of the parent column.
    void ForeignKey(fw::TVORAttribute* parent, fw::TVORAttribute* child) {
        fw::TVORRelationship* rel =
            dict.AddRelationship(parent->GetTable()->ID, child->GetTable()->ID, dict.GetNextID());
        rel->AddPair(parent->ID, child->ID);
    }

    FakeDictionary dict;
};

} // namespace fwtest
