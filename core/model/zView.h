// Views of the data dictionary.
#pragma once

#include "core/model/zDatabaseObject.h"

namespace fw {

// A code object of the view kind that refines access to its comment, the check of a new name and
// its validation.
class TVORView : public TVORCodeObject {
public:
    explicit TVORView(TObject* owner);

    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
};

} // namespace fw
