#include "core/model/zProcedure.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace {

int MaxProcedureNameLength(const TVORDatabaseObject* obj) {
    TVORDatabaseSettings* settings = obj->GetDatabaseSettings();
    return settings ? settings->MaxProcedureNameLength : 30;
}

} // namespace

// --- procedure ----------------------------------------------------------------------------------

TVORProcedure::TVORProcedure(TObject* owner) : TVORCodeObject(owner) {
    ObjectKind = okProcedure;
}

uint8_t TVORProcedure::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORCodeObject::GetPropertyAccess(name);
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    if (SameText(name, "Comment") && settings && settings->EnableProcedureComments) return paEditable;
    return access;
}

void TVORProcedure::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORCodeObject::CheckPropertyValue(name, value);
    if (SameText(name, "ObjectName"))
        ValidateObjectName(value, "Procedure name", true, false, nullptr, MaxProcedureNameLength(this),
                           nullptr);
}

bool TVORProcedure::Validate(uint8_t, const TVORMessageEvent& callback) {
    ValidateQualifiedObjectName(GetNonQuotedQualifiedName(), "Procedure name", true, false, callback,
                                MaxProcedureNameLength(this), nullptr);
    return true;
}

// --- rule ---------------------------------------------------------------------------------------

TVORRule::TVORRule(TObject* owner) : TVORCodeObject(owner) {
    ObjectKind = okRule;
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    if (settings && settings->RuleTypes.Count() > 0) RuleType = settings->RuleTypes[0];
}

std::string TVORRule::GetPropertyValue(const std::string& name) {
    const std::string value = TVORCodeObject::GetPropertyValue(name);
    return SameText(name, "RuleType") ? RuleType : value;
}

void TVORRule::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORCodeObject::SetPropertyValue(name, value);
    if (SameText(name, "RuleType")) RuleType = value;
}

uint8_t TVORRule::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORCodeObject::GetPropertyAccess(name);
    return SameText(name, "Comment") ? paEditable : access;
}

void TVORRule::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORCodeObject::CheckPropertyValue(name, value);
    if (SameText(name, "ObjectName"))
        ValidateObjectName(value, "Rule name", true, false, nullptr, MaxProcedureNameLength(this), nullptr);
}

bool TVORRule::Validate(uint8_t, const TVORMessageEvent& callback) {
    ValidateQualifiedObjectName(GetNonQuotedQualifiedName(), "Rule name", true, false, callback,
                                MaxProcedureNameLength(this), nullptr);
    return true;
}

void TVORRule::AssignFrom(TObject* source, bool copyLinks) {
    TVORCodeObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORRule*>(source);
    if (src && src != this) RuleType = src->RuleType;
}

std::string TVORRule::SaveContent() const {
    return TVORCodeObject::SaveContent() + WriteElement("RULETYPE", RuleType);
}

bool TVORRule::LoadContent(const std::string& text) {
    const bool result = TVORCodeObject::LoadContent(text);
    RuleType = ReadOwnElement("RULETYPE", text, "");
    return result;
}

} // namespace fw
