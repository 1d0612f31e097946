/*
 * Builds sequences as database objects marked with their own kind. Property values, property
 * access, copying, loading and saving take the behaviour of TVORDatabaseObject unchanged.
 */
#include "core/zSequence.h"

#include "core/zERDTypes.h"

namespace fw {

TVORSequence::TVORSequence(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okSequence;
}

std::string TVORSequence::GetPropertyValue(const std::string& name) {
    // Naming the base class bypasses virtual dispatch, which would lead straight back into this
    // override.
    return TVORDatabaseObject::GetPropertyValue(name);
}
void TVORSequence::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
}
uint8_t TVORSequence::GetPropertyAccess(const std::string& name) {
    return TVORDatabaseObject::GetPropertyAccess(name);
}
void TVORSequence::CheckPropertyValue(const std::string&, const std::string&) {}
bool TVORSequence::CanDelete() {
    return true;
}
bool TVORSequence::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}
void TVORSequence::AssignFrom(TObject* source, bool copyLinks) {
    // The base class alone decides what is copied and how copyLinks is applied.
    TVORDatabaseObject::AssignFrom(source, copyLinks);
}
std::string TVORSequence::SaveContent() const {
    return TVORDatabaseObject::SaveContent();
}
bool TVORSequence::LoadContent(const std::string& text) {
    return TVORDatabaseObject::LoadContent(text);
}

} // namespace fw
