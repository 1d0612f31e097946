/*
 * Gives a view its object kind and adapts the code-object rules for comment access and name
 * checks. Without database settings the name limit falls back to 30.
 */
#include "core/model/zView.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zERDUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

TVORView::TVORView(TObject* owner) : TVORCodeObject(owner) {
    ObjectKind = okView;
}

uint8_t TVORView::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORCodeObject::GetPropertyAccess(name);
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    // With view comments disabled, or no settings, the base class's answer stands.
    if (SameText(name, "Comment") && settings && settings->EnableViewComments) return paEditable;
    return access;
}

void TVORView::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORCodeObject::CheckPropertyValue(name, value);
    // Other properties need no more than the base check. The list passed below is null when the
    // root owner is not an object list.
    if (!SameText(name, "ObjectName")) return;
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    ValidateObjectName(value, "View name", false, false, nullptr, settings ? settings->MaxViewNameLength : 30,
                       dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this)));
}

bool TVORView::Validate(uint8_t, const TVORMessageEvent& callback) {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    // Takes the qualified name and hands over the callback, where CheckPropertyValue passes none.
    ValidateQualifiedObjectName(GetNonQuotedQualifiedName(), "View name", true, false, callback,
                                settings ? settings->MaxViewNameLength : 30, nullptr);
    return true;
}

} // namespace fw
