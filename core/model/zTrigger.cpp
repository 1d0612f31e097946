#include "core/model/zTrigger.h"

#include "core/model/zAttribute.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zEntity.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

TVORTrigger::TVORTrigger(TObject* owner) : TVORCodeObject(owner) {
    ObjectKind = okTrigger;
}

TVOREntity* TVORTrigger::GetEntity() const {
    return dynamic_cast<TVOREntity*>(Owner);
}

TVORAttribute* TVORTrigger::GetAttribute() const {
    TVOREntity* table = GetEntity();
    if (!table) return nullptr;
    for (TVORNamedObject* obj : table->Attributes) {
        auto* column = static_cast<TVORAttribute*>(obj);
        if (column->GetTriggerID() == ID) return column;
    }
    return nullptr;
}

TVORDatabaseObject* TVORTrigger::GetSequence() const {
    TVORAttribute* column = GetAttribute();
    return column ? column->GetSequence() : nullptr;
}

namespace {

int MaxTriggerNameLength(const TVORDatabaseObject* obj) {
    TVORDatabaseSettings* settings = obj->GetDatabaseSettings();
    return settings ? settings->MaxTriggerNameLength : 30;
}

} // namespace

void TVORTrigger::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORCodeObject::CheckPropertyValue(name, value);
    if (!SameText(name, "ObjectName")) return;
    TVOREntity* table = GetEntity();
    ValidateObjectName(value, "Trigger name", false, false, nullptr, MaxTriggerNameLength(this),
                       table ? &table->Triggers : nullptr);
}

bool TVORTrigger::CanDelete() {
    if (GetAttribute())
        throw std::runtime_error(Format("Unable to delete trigger \"%s\" because one or more attributes are "
                                        "associated with this trigger.",
                                        {GetName()}));
    return true;
}

bool TVORTrigger::Validate(uint8_t, const TVORMessageEvent& callback) {
    TVOREntity* table = GetEntity();
    ValidateObjectName(GetName(), "Trigger name", false, false, callback, MaxTriggerNameLength(this),
                       table ? &table->Triggers : nullptr);
    if (Trim(GetCode()).empty()) AddMessage(mlError, "Trigger contains no code.", callback);
    return true;
}

void TVORTrigger::FillListRow(TStringList& row) {
    row.Clear();
    row.Add(GetName());
}

} // namespace fw
