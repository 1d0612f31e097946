// Triggers of a table.
#pragma once

#include "core/model/zDatabaseObject.h"

#include <string>

namespace fw {

class TVORAttribute; // core/zAttribute.h
class TVOREntity;    // core/zEntity.h

class TVORTrigger : public TVORCodeObject {
public:
    explicit TVORTrigger(TObject* owner);

    // The owning table; nil when the owner is no table.
    TVOREntity* GetEntity() const;
    // The first column of the table whose trigger ID is this trigger's ID; nil when none.
    TVORAttribute* GetAttribute() const;
    // That column's sequence; nil without column or sequence.
    TVORDatabaseObject* GetSequence() const;

    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    // Raises when a column uses the trigger as its autonumber trigger.
    bool CanDelete() override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void FillListRow(TStringList& row) override;
};

} // namespace fw
