// Domains: user-defined data types with an optional check and default that columns can follow.
#pragma once

#include "core/model/zDatabaseObject.h"

#include <string>

namespace fw {

class TVORConstraint; // core/zConstraint.h
class TVORDataType;   // core/zDatatype.h

class TVORDomain : public TVORDatabaseObject {
public:
    explicit TVORDomain(TObject* owner);
    ~TVORDomain() override;

    TVORDataType* DataType = nullptr;            // owned
    TVORConstraint* CheckConstraint = nullptr;   // owned: type 1, level 1
    TVORConstraint* DefaultConstraint = nullptr; // owned: type 6, level 1
    std::string Collate;

    std::string GetDefaultValue() const;
    void SetDefaultValue(const std::string& value);
    std::string GetCheckConstraint() const;
    void SetCheckConstraint(const std::string& value);
    // The type list marks the domain's data type "CreateAsType".
    bool IsCreateAsType() const;

    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    // Raises when a column follows the domain.
    bool CanDelete() override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

} // namespace fw
