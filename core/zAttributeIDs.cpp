/*
 * Answers questions about a set of columns with neutral results: false, null or the empty text.
 * The two methods that fill a caller's list clear it first.
 */
#include "core/zAttributeIDs.h"

#include "core/zNamedObject.h"

namespace fw {

void TVORAttributeIDs::AddAttribute(const TVORAttribute*) {}
void TVORAttributeIDs::RemoveAttribute(const TVORAttribute*) {}
bool TVORAttributeIDs::ContainsAttribute(const TVORAttribute*) const {
    return false;
}
TVORAttribute* TVORAttributeIDs::GetAttribute(int) const {
    return nullptr;
}
// Entries the caller already had in the list are dropped, so a list meant to gather several sets
// cannot be passed here directly.
void TVORAttributeIDs::GetAttributes(TVORNamedObjectsList& list) const {
    list.Clear();
}
void TVORAttributeIDs::GetAttributeNames(TStringList& names) const {
    names.Clear();
}
std::string TVORAttributeIDs::GetAttributeNamesText() const {
    return std::string();
}
std::string TVORAttributeIDs::GetDelimitedAttributeNamesText(const std::string&, const std::string&) const {
    return std::string();
}
bool TVORAttributeIDs::SameAs(const TVORAttributeIDs&) const {
    return false;
}
std::string TVORAttributeIDs::SaveToXML() const {
    return std::string();
}
void TVORAttributeIDs::LoadFromXML(const std::string&) {
    Clear();
}

} // namespace fw
