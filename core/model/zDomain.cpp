#include "core/model/zDomain.h"

#include "core/model/zConstraint.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zERDUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

namespace {

TVORConstraint* NewDomainConstraint(TVORDomain* owner, uint8_t type) {
    auto* constraint = new TVORConstraint(owner);
    constraint->ConstraintType = type;
    constraint->Level = clColumn;
    return constraint;
}

} // namespace

TVORDomain::TVORDomain(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okDomain;
    DataType = new TVORDataType(this);
    CheckConstraint = NewDomainConstraint(this, ctCheck);
    DefaultConstraint = NewDomainConstraint(this, ctDefault);
}

TVORDomain::~TVORDomain() {
    delete DefaultConstraint;
    delete CheckConstraint;
    delete DataType;
}

std::string TVORDomain::GetDefaultValue() const {
    return DefaultConstraint->Value;
}

void TVORDomain::SetDefaultValue(const std::string& value) {
    DefaultConstraint->Value = value;
}

std::string TVORDomain::GetCheckConstraint() const {
    return CheckConstraint->Value;
}

void TVORDomain::SetCheckConstraint(const std::string& value) {
    CheckConstraint->Value = value;
}

bool TVORDomain::IsCreateAsType() const {
    TSLDatatypes* types = GetDataTypeList();
    return types && types->IsCreateAsType(DataType->ListName);
}

std::string TVORDomain::GetPropertyValue(const std::string& name) {
    std::string value = TVORDatabaseObject::GetPropertyValue(name);
    if (value.empty()) value = DataType->GetPropertyValue(name);
    if (SameText(name, "CheckConstraint")) value = GetCheckConstraint();
    if (SameText(name, "DefaultValue")) value = GetDefaultValue();
    if (SameText(name, "Collate")) value = Collate;
    return value;
}

void TVORDomain::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
    DataType->SetPropertyValue(name, value);
    if (SameText(name, "CheckConstraint"))
        SetCheckConstraint(value);
    else if (SameText(name, "DefaultValue"))
        SetDefaultValue(value);
    else if (SameText(name, "Collate"))
        Collate = value;
}

uint8_t TVORDomain::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORDatabaseObject::GetPropertyAccess(name);
    if (SameText(name, "CheckConstraint") || SameText(name, "DefaultValue")) return access;
    if (SameText(name, "Comment")) return paHidden;
    if (SameText(name, "Collate") && !SettingsOf(this).EnableColumnCollate) return paHidden;
    if (SameText(name, "Collate")) return access;
    return access != paEditable ? access : DataType->GetPropertyAccess(name);
}

void TVORDomain::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::CheckPropertyValue(name, value);
    if (SameText(name, "ObjectName"))
        ValidateObjectName(value, "Domain name", false, false, nullptr, SettingsOf(this).MaxDomainNameLength,
                           dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this)));
}

bool TVORDomain::CanDelete() {
    auto* root = dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this));
    if (root && IsDomainUsed(ID, *root))
        throw std::runtime_error(Format(
            "Unable to delete domain \"%s\" because one or more attributes use this domain.", {GetName()}));
    return true;
}

bool TVORDomain::Validate(uint8_t option, const TVORMessageEvent& callback) {
    const TVORDatabaseSettings& settings = SettingsOf(this);
    if (settings.EnableDomains)
        ValidateObjectName(GetName(), "Domain name", true, false, callback, settings.MaxDomainNameLength,
                           nullptr);
    if (DataType->GetTypeGroup() == tgBinary && !GetDefaultValue().empty())
        AddMessage(mlError,
                   Format("Binary data type \"%s\" does not allow a default value.", {DataType->ListName}),
                   callback);
    DataType->Validate(option, callback);
    auto* root = dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this));
    if (!root || !IsDomainUsed(ID, *root)) AddMessage(mlWarning, "Domain declared but never used.", callback);
    return true;
}

void TVORDomain::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORDomain*>(source);
    if (!src || src == this) return;
    DataType->AssignFrom(src->DataType, copyLinks);
    Collate = src->Collate;
    CheckConstraint->AssignFrom(src->CheckConstraint, copyLinks);
    DefaultConstraint->AssignFrom(src->DefaultConstraint, copyLinks);
}

std::string TVORDomain::SaveContent() const {
    std::string text = TVORDatabaseObject::SaveContent();
    text += DataType->SaveElement("DT");
    if (!Collate.empty()) text += WriteElement("COLLATE", Collate);
    if (!Trim(GetCheckConstraint()).empty()) text += CheckConstraint->SaveElement("CCON");
    if (!Trim(GetDefaultValue()).empty()) text += DefaultConstraint->SaveElement("DEFCON");
    return text;
}

bool TVORDomain::LoadContent(const std::string& text) {
    bool result = TVORDatabaseObject::LoadContent(text);
    if (result) result = DataType->LoadContent(ReadOwnElementRaw("DT", text, ""));
    Collate = ReadOwnElement("COLLATE", text, "");
    CheckConstraint->LoadContent(ReadOwnElementRaw("CCON", text, ""));
    DefaultConstraint->LoadContent(ReadOwnElementRaw("DEFCON", text, ""));
    CheckConstraint->ConstraintType = ctCheck;
    DefaultConstraint->ConstraintType = ctDefault;
    return result;
}

} // namespace fw
