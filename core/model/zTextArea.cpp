#include "core/model/zTextArea.h"

#include "core/definitions/zERDTypes.h"
#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

// --- text area ----------------------------------------------------------------------------------

TVORTextArea::TVORTextArea(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okTextArea;
}

std::string TVORTextArea::GetPropertyValue(const std::string& name) {
    std::string value = TVORDatabaseObject::GetPropertyValue(name);
    if (SameText(name, "Text")) value = Text;
    return value;
}

void TVORTextArea::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
    if (SameText(name, "Text")) Text = value;
}

void TVORTextArea::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORTextArea*>(source);
    if (src && src != this) Text = src->Text;
}

std::string TVORTextArea::SaveContent() const {
    return TVORDatabaseObject::SaveContent() + WriteElement("TEXT", Text);
}

bool TVORTextArea::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    Text = ReadOwnElement("TEXT", text, "");
    return result;
}

// --- stamp --------------------------------------------------------------------------------------

TVORStamp::TVORStamp(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okStamp;
}

void TVORStamp::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORStamp*>(source);
    if (!src || src == this) return;
    Properties.Clear();
    Properties.Append(src->Properties);
    ProjectName = src->ProjectName;
    Created = src->Created;
    Modified = src->Modified;
    Author = src->Author;
    Copyright = src->Copyright;
    DBMSName = src->DBMSName;
}

std::string TVORStamp::SaveContent() const {
    std::string text = TVORDatabaseObject::SaveContent();
    text += WriteElement("PROPERTIES", JoinStrings(Properties, ";"));
    text += WriteElement("PROJECTNAME", ProjectName);
    text += WriteElement("CREATED", Created);
    text += WriteElement("MODIFIED", Modified);
    text += WriteElement("AUTHOR", Author);
    text += WriteElement("COPYRIGHT", Copyright);
    text += WriteElement("DBMSNAME", DBMSName);
    return text;
}

bool TVORStamp::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    Properties.Clear();
    const std::string properties = ReadOwnElement("PROPERTIES", text, "");
    if (!properties.empty()) SplitString(properties, Properties, ";");
    ProjectName = ReadOwnElement("PROJECTNAME", text, "");
    Created = ReadOwnElement("CREATED", text, "");
    Modified = ReadOwnElement("MODIFIED", text, "");
    Author = ReadOwnElement("AUTHOR", text, "");
    Copyright = ReadOwnElement("COPYRIGHT", text, "");
    DBMSName = ReadOwnElement("DBMSNAME", text, "");
    return result;
}

} // namespace fw
