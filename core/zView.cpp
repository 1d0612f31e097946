/*
 * Builds views as code objects with their own object kind; the access to their properties is
 * decided by TVORCodeObject.
 */
#include "core/zView.h"

#include "core/zERDTypes.h"

namespace fw {

TVORView::TVORView(TObject* owner) : TVORCodeObject(owner) {
    ObjectKind = okView;
}

uint8_t TVORView::GetPropertyAccess(const std::string& name) {
    return TVORCodeObject::GetPropertyAccess(name);
}
void TVORView::CheckPropertyValue(const std::string&, const std::string&) {}
bool TVORView::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}

} // namespace fw
