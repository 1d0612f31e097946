/*
 * Builds triggers as code objects that find their table through their owner.
 */
#include "core/zTrigger.h"

#include "core/zERDTypes.h"
#include "core/zEntity.h"

namespace fw {

TVORTrigger::TVORTrigger(TObject* owner) : TVORCodeObject(owner) {
    ObjectKind = okTrigger;
}

TVOREntity* TVORTrigger::GetEntity() const {
    // The owner may be missing or something other than a table; the result is then nullptr and
    // callers must test for it.
    return dynamic_cast<TVOREntity*>(Owner);
}
TVORAttribute* TVORTrigger::GetAttribute() const {
    return nullptr;
}
TVORDatabaseObject* TVORTrigger::GetSequence() const {
    return nullptr;
}
void TVORTrigger::CheckPropertyValue(const std::string&, const std::string&) {}
bool TVORTrigger::CanDelete() {
    return true;
}
bool TVORTrigger::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}
void TVORTrigger::FillListRow(TStringList& row) {
    TVORCodeObject::FillListRow(row);
}

} // namespace fw
