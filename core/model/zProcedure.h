// Stored procedures (or functions) and rules of the data dictionary.
#pragma once

#include "core/model/zDatabaseObject.h"

#include <string>

namespace fw {

class TVORProcedure : public TVORCodeObject {
public:
    explicit TVORProcedure(TObject* owner);

    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
};

class TVORRule : public TVORCodeObject {
public:
    // RuleType starts as the first entry of the DBMS's "ruletypes" list.
    explicit TVORRule(TObject* owner);

    std::string RuleType;

    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

} // namespace fw
