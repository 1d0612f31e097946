/*
 * Builds procedures and rules as code objects that differ in their object kind. What a rule does
 * for property values, copying, loading and saving comes from TVORCodeObject, as does the property
 * access of both classes.
 */
#include "core/zProcedure.h"

#include "core/zERDTypes.h"

namespace fw {

TVORProcedure::TVORProcedure(TObject* owner) : TVORCodeObject(owner) {
    ObjectKind = okProcedure;
}

uint8_t TVORProcedure::GetPropertyAccess(const std::string& name) {
    // The class-qualified call runs the base version directly; without the qualifier the override
    // would call itself endlessly.
    return TVORCodeObject::GetPropertyAccess(name);
}
void TVORProcedure::CheckPropertyValue(const std::string&, const std::string&) {}
bool TVORProcedure::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}

TVORRule::TVORRule(TObject* owner) : TVORCodeObject(owner) {
    // Set after the base constructor has run, so this value replaces whatever kind the base left.
    ObjectKind = okRule;
}

std::string TVORRule::GetPropertyValue(const std::string& name) {
    return TVORCodeObject::GetPropertyValue(name);
}
void TVORRule::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORCodeObject::SetPropertyValue(name, value);
}
uint8_t TVORRule::GetPropertyAccess(const std::string& name) {
    return TVORCodeObject::GetPropertyAccess(name);
}
void TVORRule::CheckPropertyValue(const std::string&, const std::string&) {}
bool TVORRule::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}
void TVORRule::AssignFrom(TObject* source, bool copyLinks) {
    TVORCodeObject::AssignFrom(source, copyLinks);
}
std::string TVORRule::SaveContent() const {
    return TVORCodeObject::SaveContent();
}
bool TVORRule::LoadContent(const std::string& text) {
    return TVORCodeObject::LoadContent(text);
}

} // namespace fw
