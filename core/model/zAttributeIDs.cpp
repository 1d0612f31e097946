/*
 * Holds columns as ID texts and turns them into columns only when asked, by looking each ID up in
 * Table. Adding, removing and searching compare ID texts alone and work without a table. Every
 * name query runs through GetAttribute, so it yields nothing until Table is set.
 */
#include "core/model/zAttributeIDs.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

void TVORAttributeIDs::AddAttribute(const TVORAttribute* column) {
    if (column) Add(IntToStr(column->ID));
}

void TVORAttributeIDs::RemoveAttribute(const TVORAttribute* column) {
    if (!column) return;
    // One matching entry is deleted per call, so an ID that was added twice is still contained
    // afterwards.
    const int i = IndexOf(IntToStr(column->ID));
    if (i >= 0) Delete(i);
}

bool TVORAttributeIDs::ContainsAttribute(const TVORAttribute* column) const {
    return column && IndexOf(IntToStr(column->ID)) >= 0;
}

TVORAttribute* TVORAttributeIDs::GetAttribute(int index) const {
    if (!Table || index < 0 || index >= Count()) return nullptr;
    int id = 0;
    if (!TryStrToInt(Strings(index), id)) return nullptr;
    return Table->FindAttributeByID(id);
}

void TVORAttributeIDs::GetAttributes(TVORNamedObjectsList& list) const {
    list.Clear();
    // A column that is not found still takes its place, so position i here matches ID i;
    // GetAttributeNames skips such IDs and its positions can shift.
    for (int i = 0; i < Count(); ++i)
        list.Add(GetAttribute(i));
}

void TVORAttributeIDs::GetAttributeNames(TStringList& names) const {
    names.Clear();
    for (int i = 0; i < Count(); ++i)
        if (TVORAttribute* column = GetAttribute(i)) names.Add(column->GetName());
}

std::string TVORAttributeIDs::GetAttributeNamesText() const {
    return GetDelimitedAttributeNamesText("", "");
}

std::string TVORAttributeIDs::GetDelimitedAttributeNamesText(const std::string& begin,
                                                             const std::string& end) const {
    TStringList names;
    GetAttributeNames(names);
    std::string text;
    for (int i = 0; i < names.Count(); ++i) {
        std::string name = names[i];
        // With "[" and "]", ID becomes [ID] while [ID] stays as it is. An empty delimiter is left
        // out of the test because every name starts and ends with an empty text.
        const bool quoted = (!begin.empty() && name.compare(0, begin.size(), begin) == 0) ||
                            (!end.empty() && name.size() >= end.size() &&
                             name.compare(name.size() - end.size(), end.size(), end) == 0);
        if (!quoted) name = begin + name + end;
        if (i > 0) text += ", ";
        text += name;
    }
    return text;
}

bool TVORAttributeIDs::SameAs(const TVORAttributeIDs& other) const {
    // Order counts and Table does not: 1, 2 differs from 2, 1.
    return Count() > 0 && Items() == other.Items();
}

std::string TVORAttributeIDs::SaveToXML() const {
    std::string inner;
    for (const std::string& id : *this)
        inner += WriteElement("ATTRIBUTEID", id);
    return WrapElement("ATTRIBUTEIDS", inner);
}

void TVORAttributeIDs::LoadFromXML(const std::string& text) {
    Clear();
    int position = 1;
    std::string id;
    while (ReadElementIfPresent("ATTRIBUTEID", position, text, id))
        Add(DecodeXMLText(id));
}

} // namespace fw
