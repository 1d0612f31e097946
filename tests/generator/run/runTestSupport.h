// Projects for the tests of the generation run: a project of the DBMS "oracle9" with tables and
// columns made in code, and a clock that the test moves.
#pragma once

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "core/model/zTrigger.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWGenerationRun.h"

#include <memory>
#include <string>
#include <vector>

namespace fwtest {

// The first field of the first row of the query's result, as text.
inline std::string Scalar(fw::TDBConnection& connection, const std::string& sql) {
    auto query = connection.CreateQuery();
    query->SetSQLText(sql);
    query->Open();
    return query->GetFieldText(&query->GetFields()->Fields(0));
}

// A clock that moves by Step milliseconds every time it is read.
class SteppingClock : public fw::TFWRunClock {
public:
    uint64_t Milliseconds() override {
        Now += Step;
        return Now;
    }
    uint64_t Now = 1000000;
    uint64_t Step = 0;
};

struct RunProject {
    std::unique_ptr<fw::TFWProject> project = std::make_unique<fw::TFWProject>();
    std::vector<std::string> log;

    RunProject() {
        project->DataDictionary->SetDBID("oracle9");
        project->Settings->SetValue("NULLFILLFACTOR", "0");
        project->OnLog = [this](fw::TFWProject*, uint8_t, const std::string& text, fw::TVORNamedObject*) {
            log.push_back(text);
        };
    }

    fw::TVOREntity* Table(const std::string& name, int rows) {
        auto* table = static_cast<fw::TVOREntity*>(project->DataDictionary->AddObject(fw::ClassOf<fw::TVOREntity>(), true));
        table->SetName(name);
        table->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
        table->ExtendedProperties.SetValue("ep_VisibleInProject", "1");
        table->ExtendedProperties.SetValue("ep_EmptyTable", "No");
        table->ExtendedProperties.SetValue("ep_RowsToGenerate", std::to_string(rows));
        return table;
    }
    fw::TVORAttribute* Column(fw::TVOREntity* table, const std::string& name, const std::string& type,
                              const std::string& length = "0", int precision = 0) {
        auto* column = static_cast<fw::TVORAttribute*>(table->AddChild(fw::ClassOf<fw::TVORAttribute>(), false));
        column->SetName(name);
        column->DataType->SetListName(type);
        column->DataType->SetLength(length);
        column->DataType->SetPrecision(precision);
        return column;
    }
    fw::TVORTrigger* Trigger(fw::TVOREntity* table, const std::string& name) {
        auto* trigger = static_cast<fw::TVORTrigger*>(table->AddChild(fw::ClassOf<fw::TVORTrigger>(), false));
        trigger->SetName(name);
        return trigger;
    }
    void ForeignKey(fw::TVORAttribute* parent, fw::TVORAttribute* child) {
        auto* relationship = static_cast<fw::TVORRelationship*>(
            project->DataDictionary->AddObject(fw::ClassOf<fw::TVORRelationship>(), true));
        relationship->ParentID = parent->GetTable()->ID;
        relationship->ChildID = child->GetTable()->ID;
        relationship->AddPair(parent->ID, child->ID);
    }
    // A unique constraint of the table over the columns, in their order.
    static fw::TVORConstraint* UniqueKey(fw::TVOREntity* table, const std::string& name,
                                         const std::vector<fw::TVORAttribute*>& columns) {
        fw::TVORConstraint* key = table->AddConstraint(fw::ctUnique, fw::clTable);
        key->SetNameTemplate(name);
        for (fw::TVORAttribute* column : columns) key->AttributeIDs.AddAttribute(column);
        return key;
    }
    // Links a generator to every column; each starts without fill type, NULLs and repetition.
    void Link() {
        project->LinkGenerators();
        fw::TVORNamedObjectsList columns;
        project->DataDictionary->GetAttributes(columns);
        for (fw::TVORNamedObject* obj : columns) {
            auto* g = dynamic_cast<fw::TFWAttributeGenerator*>(obj->Data);
            g->FillType = fw::fillNone;
            g->NullFillFactor = 0;
            g->UseSameValueFrom = 1;
            g->UseSameValueTo = 1;
            g->UniqueValuesOnly = false;
            g->SingleUnique = false;
        }
    }
    static fw::TFWAttributeGenerator* Gen(fw::TVORAttribute* column) {
        return dynamic_cast<fw::TFWAttributeGenerator*>(column->Data);
    }
    static void Sequence(fw::TVORAttribute* column, int seed, int step = 1) {
        auto* g = Gen(column);
        g->FillType = fw::fillSequentialInteger;
        g->IntSeed = seed;
        g->IntIncrementBy = step;
    }
    static void List(fw::TVORAttribute* column, const std::string& items) {
        auto* g = Gen(column);
        g->FillType = fw::fillValueFromList;
        g->PickListItems = items;
        g->ListSelectMode = fw::ListSelectModeSequential;
    }
    static void Parent(fw::TVORAttribute* column, const std::string& parentColumn) {
        auto* g = Gen(column);
        g->FillType = fw::fillParentField;
        g->ParentColumn = parentColumn;
        g->ListSelectMode = fw::ListSelectModeSequential;
    }
};

} // namespace fwtest
