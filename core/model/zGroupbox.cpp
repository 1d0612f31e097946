/*
 * Gives a group box its object kind and a caption that is copied, saved and loaded along with the
 * base object's data, each of these overrides calling the base class first.
 */
#include "core/model/zGroupbox.h"

#include "core/definitions/zERDTypes.h"
#include "core/text/zXMLUtils.h"

namespace fw {

TVORGroupbox::TVORGroupbox(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okGroupbox;
}

void TVORGroupbox::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORGroupbox*>(source);
    if (src && src != this) ObjectCaption = src->ObjectCaption;
}

std::string TVORGroupbox::SaveContent() const {
    return TVORDatabaseObject::SaveContent() + WriteElement("OBJECTCAPTION", ObjectCaption);
}

bool TVORGroupbox::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    // A text without the element empties the caption instead of keeping the old one.
    ObjectCaption = ReadOwnElement("OBJECTCAPTION", text, "");
    return result;
}

} // namespace fw
