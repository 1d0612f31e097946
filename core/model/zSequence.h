// Sequences (generators) whose next values number columns.
#pragma once

#include "core/model/zDatabaseObject.h"

#include <cstdint>
#include <string>

namespace fw {

class TVORSequence : public TVORDatabaseObject {
public:
    explicit TVORSequence(TObject* owner);

    int64_t Increment = 1;
    int64_t Seed = 0;
    std::string Max;
    std::string Min;
    std::string Cycle;
    std::string Cache;
    std::string CacheCode;
    std::string Order;
    std::string IntegerType;

    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    // With sequences enabled, raises when columns are numbered by the sequence.
    bool CanDelete() override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

} // namespace fw
