#include "core/model/zDatabaseObject.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zERDUtils.h"
#include "core/model/zSelectionOrder.h"
#include "core/text/zNamingUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <map>
#include <vector>

namespace fw {

namespace {

// Line breaks of any form (CR LF, LF, CR) as CR LF.
std::string CrLfLineBreaks(const std::string& text) {
    std::string r;
    r.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            r += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            r += "\r\n";
        } else {
            r += c;
        }
    }
    return r;
}

} // namespace

// --- database object ----------------------------------------------------------------------------

TVORDatabaseObject::TVORDatabaseObject(TObject* owner) : TVORNamedObject(owner) {}

TVORSchemaRoot* TVORDatabaseObject::GetSchemaRoot() const {
    return dynamic_cast<TVORSchemaRoot*>(GetRootOwner(this));
}

TVORDatabaseSettings* TVORDatabaseObject::GetDatabaseSettings() const {
    TVORSchemaRoot* root = GetSchemaRoot();
    return root ? root->GetDatabaseSettings() : nullptr;
}

TSLDatatypes* TVORDatabaseObject::GetDataTypeList() const {
    TVORSchemaRoot* root = GetSchemaRoot();
    return root ? root->GetDataTypeList() : nullptr;
}

bool TVORDatabaseObject::IsReservedName(const std::string& text) const {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    return settings && IsReservedWord(text, settings->ReservedWords);
}

std::string TVORDatabaseObject::GetQualifiedName() const {
    const std::string name = GetName();
    return SchemaName.empty() ? name : SchemaName + "." + name;
}

std::string TVORDatabaseObject::GetQuotedQualifiedName() const {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    return settings ? settings->QuoteDDLName(GetQualifiedName()) : GetQualifiedName();
}

std::string TVORDatabaseObject::GetQuotedSimpleName() const {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    return settings ? settings->QuoteDDLName(GetName()) : GetName();
}

std::string TVORDatabaseObject::GetNonQuotedSimpleName() const {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    return settings ? settings->UnquoteDDLName(GetName()) : RemoveQuoteChars(GetName());
}

std::string TVORDatabaseObject::GetNonQuotedQualifiedName() const {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    return settings ? settings->UnquoteDDLName(GetQualifiedName()) : RemoveQuoteChars(GetQualifiedName());
}

std::string TVORDatabaseObject::GetDMLQuotedQualifiedName() const {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    return settings ? settings->QuoteDMLName(GetQualifiedName()) : GetQualifiedName();
}

std::string TVORDatabaseObject::GetDMLNonQuotedQualifiedName() const {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    return settings ? settings->UnquoteDMLName(GetQualifiedName()) : RemoveQuoteChars(GetQualifiedName());
}

void TVORDatabaseObject::CheckName(const std::string& name, const std::string& label, bool allowEmpty,
                                   const TVORMessageEvent& callback, int maxLength, bool notUnique) {
    const bool empty = Trim(name).empty();
    if (allowEmpty && empty) return;
    if (empty) AddMessage(mlError, Format("%s may not be empty.", {label}), callback);
    if (notUnique) AddMessage(mlError, Format("%s \"%s\" is not unique.", {label, name}), callback);
    if (maxLength >= 0 && static_cast<int>(StripQualifier(name).size()) > maxLength)
        AddMessage(mlError, Format("%s \"%s\" is too long. Max length is %d.", {label, name, maxLength}),
                   callback);
    if (IsReservedName(name))
        AddMessage(mlError, Format("%s \"%s\" contains a reserved word.", {label, name}), callback);
}

void TVORDatabaseObject::ValidateObjectName(const std::string& name, const std::string& label,
                                            bool skipUniqueness, bool allowEmpty,
                                            const TVORMessageEvent& callback, int maxLength,
                                            const TVORNamedObjectsList* list) {
    if (allowEmpty && Trim(name).empty()) return;
    const bool notUnique = list && !skipUniqueness && !list->IsNameUnique(name, this);
    CheckName(name, label, allowEmpty, callback, maxLength, notUnique);
}

void TVORDatabaseObject::ValidateQualifiedObjectName(const std::string& name, const std::string& label,
                                                     bool skipUniqueness, bool allowEmpty,
                                                     const TVORMessageEvent& callback, int maxLength,
                                                     const TVORDatabaseObjectsList* list) {
    if (allowEmpty && Trim(name).empty()) return;
    const bool notUnique = list && !skipUniqueness && !list->IsQualifiedNameUnique(name, this);
    CheckName(name, label, allowEmpty, callback, maxLength, notUnique);
}

std::string TVORDatabaseObject::GetPropertyValue(const std::string& name) {
    std::string value = TVORNamedObject::GetPropertyValue(name);
    if (SameText(name, "OwnerName")) {
        auto* owner = dynamic_cast<TVORDatabaseObject*>(Owner);
        value = owner ? owner->GetName() : std::string();
    } else if (SameText(name, "SchemaName")) {
        value = SchemaName;
    } else if (SameText(name, "Comment")) {
        value = Comment;
    } else if (SameText(name, "Note")) {
        value = Note;
    } else if (SameText(name, "Pos")) {
        auto* list = dynamic_cast<TVORNamedObjectsList*>(Owner);
        value = list ? IntToStr(list->IndexOf(this)) : std::string("0");
    } else if (SameText(name, "PhysObjectDesc")) {
        value = ObjectKind < ObjectKindCount ? ObjectKindLowerNames[ObjectKind] : "";
    } else if (SameText(name, "GetNonQuotedQualifiedName")) {
        value = GetNonQuotedQualifiedName();
    }
    return value;
}

void TVORDatabaseObject::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORNamedObject::SetPropertyValue(name, value);
    if (SameText(name, "SchemaName")) {
        SchemaName = value;
    } else if (SameText(name, "Comment")) {
        Comment = value;
    } else if (SameText(name, "Note")) {
        Note = value;
    } else if (SameText(name, "Pos")) {
        auto* list = dynamic_cast<TVORNamedObjectsList*>(Owner);
        if (!list) return;
        const int current = list->IndexOf(this);
        if (current < 0) return;
        int target = StrToInt(value);
        if (target < 0) target = 0;
        if (target > list->Count() - 1) target = list->Count() - 1;
        list->Move(current, target);
    }
}

uint8_t TVORDatabaseObject::GetPropertyAccess(const std::string& name) {
    uint8_t access = TVORNamedObject::GetPropertyAccess(name);
    if (SameText(name, "SchemaName")) {
        TVORDatabaseSettings* settings = GetDatabaseSettings();
        access = settings && settings->EnableSchemas ? paEditable : paHidden;
    }
    return access;
}

void TVORDatabaseObject::AssignFrom(TObject* source, bool copyLinks) {
    TVORNamedObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORDatabaseObject*>(source);
    if (!src || src == this) return;
    SchemaName = src->SchemaName;
    ObjectKind = src->ObjectKind;
    RestructureState = src->RestructureState;
    Comment = src->Comment;
    CommentState = src->CommentState;
    Note = src->Note;
    DateModified = src->DateModified;
}

bool TVORDatabaseObject::Validate(uint8_t option, const TVORMessageEvent& callback) {
    const bool result = TVORNamedObject::Validate(option, callback);
    const std::string name = GetName();
    if (IsReservedName(name))
        AddMessage(mlWarning, Format("Name \"%s\" contains a reserved word.", {name}), callback);
    return result;
}

std::string TVORDatabaseObject::SaveElement(const std::string& tag) const {
    if (!tag.empty()) return TVORNamedObject::SaveElement(tag);
    return TVORNamedObject::SaveElement(ObjectKind < ObjectKindCount ? ObjectKindTags[ObjectKind] : "");
}

std::string TVORDatabaseObject::SaveContent() const {
    std::string text = TVORNamedObject::SaveContent();
    text += WriteElement("SCHEMA", SchemaName);
    text += WriteElement("DESC", Comment);
    text += WriteElement("NOTE", Note);
    if (!DateModified.empty()) text += WriteElement("DATEMOD", DateModified);
    return text;
}

bool TVORDatabaseObject::LoadContent(const std::string& text) {
    const bool result = TVORNamedObject::LoadContent(text);
    SchemaName = ReadOwnElement("SCHEMA", text, "");
    Comment = ReadOwnElement("DESC", text, "");
    Note = ReadOwnElement("NOTE", text, "");
    DateModified = ReadOwnElement("DATEMOD", text, "");
    return result;
}

const TVORDatabaseSettings& SettingsOf(const TVORDatabaseObject* obj) {
    static const TVORDatabaseSettings defaults;
    const TVORDatabaseSettings* settings = obj->GetDatabaseSettings();
    return settings ? *settings : defaults;
}

// --- code object --------------------------------------------------------------------------------

std::string TVORCodeObject::GetCode() const {
    return Code;
}

std::string TVORCodeObject::GetPropertyValue(const std::string& name) {
    std::string value = TVORDatabaseObject::GetPropertyValue(name);
    if (SameText(name, "Code")) value = GetCode();
    return value;
}

void TVORCodeObject::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
    if (SameText(name, "Code")) Code = value;
}

uint8_t TVORCodeObject::GetPropertyAccess(const std::string& name) {
    uint8_t access = TVORDatabaseObject::GetPropertyAccess(name);
    if (SameText(name, "Comment")) access = paHidden;
    return access;
}

void TVORCodeObject::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORCodeObject*>(source);
    if (src && src != this) Code = src->GetCode();
}

std::string TVORCodeObject::SaveContent() const {
    return TVORDatabaseObject::SaveContent() + WriteElement("CODE", GetCode());
}

bool TVORCodeObject::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    Code = CrLfLineBreaks(ReadOwnElement("CODE", text, ""));
    return result;
}

// --- list ---------------------------------------------------------------------------------------

std::string NonQuotedQualifiedNameOf(const TVORNamedObject* obj) {
    if (auto* dbo = dynamic_cast<const TVORDatabaseObject*>(obj)) return dbo->GetNonQuotedQualifiedName();
    return obj ? obj->GetName() : std::string();
}

bool TVORDatabaseObjectsList::IsNameUnique(const std::string& name, const TVORNamedObject* except) const {
    return TVORNamedObjectsList::IsNameUnique(name, except);
}

TVORNamedObject* TVORDatabaseObjectsList::FindMatchingObject(const TVORNamedObject* obj) const {
    if (!obj) return nullptr;
    for (TVORNamedObject* item : *this)
        if (item->ID == obj->ID && SameClass(item, obj)) return item;
    return nullptr;
}

bool TVORDatabaseObjectsList::IsQualifiedNameUnique(const std::string& name,
                                                    const TVORNamedObject* except) const {
    for (const TVORNamedObject* obj : *this)
        if (obj != except && AnsiSameText(NonQuotedQualifiedNameOf(obj), name)) return false;
    return true;
}

TVORNamedObject* TVORDatabaseObjectsList::FindByQualifiedName(const std::string& text) const {
    const std::string wanted = RemoveQuoteChars(text);
    for (TVORNamedObject* obj : *this)
        if (AnsiSameText(NonQuotedQualifiedNameOf(obj), wanted)) return obj;
    return nullptr;
}

void TVORDatabaseObjectsList::SortByQualifiedName() {
    // Of equal names the last one found is taken.
    const std::vector<TVORNamedObject*> items = Objects();
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const TVORNamedObject* obj : items)
        keys.push_back(NonQuotedQualifiedNameOf(obj));
    const std::vector<size_t> order = SelectionOrder(
        items.size(), [&](size_t a, size_t b) { return AnsiCompareText(keys[a], keys[b]) < 0; }, true);
    Clear();
    for (size_t index : order)
        Add(items[index]);
}

void TVORDatabaseObjectsList::GetQualifiedNames(TStringList& names) const {
    for (const TVORNamedObject* obj : *this)
        names.Add(NonQuotedQualifiedNameOf(obj));
}

void TVORDatabaseObjectsList::ReportDuplicateQualifiedNames(const std::string& label,
                                                            const TVORMessageEvent& callback) const {
    struct Seen {
        TVORNamedObject* first;
        bool reported;
    };
    std::map<std::string, Seen> seen;
    for (TVORNamedObject* obj : *this) {
        const std::string name = NonQuotedQualifiedNameOf(obj);
        if (Trim(name).empty()) continue;
        const std::string key = AnsiUpperCase(name);
        auto it = seen.find(key);
        if (it == seen.end()) {
            seen.emplace(key, Seen{obj, false});
            continue;
        }
        const std::string message = Format("%s \"%s\" is not unique.", {label, name});
        if (!it->second.reported) {
            it->second.reported = true;
            it->second.first->AddMessage(mlError, message, callback);
        }
        obj->AddMessage(mlError, message, callback);
    }
}

} // namespace fw
