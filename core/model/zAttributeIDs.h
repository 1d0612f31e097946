// A list of column IDs, held as decimal texts, bound to the table whose columns they name.
// Constraints and indexes keep their column lists in it.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <string>

namespace fw {

class TVORAttribute;
class TVOREntity;
class TVORNamedObjectsList;

class TVORAttributeIDs : public TStringList {
public:
    // The table whose columns the IDs name (not owned; may be nil).
    TVOREntity* Table = nullptr;

    void AddAttribute(const TVORAttribute* column);
    void RemoveAttribute(const TVORAttribute* column);
    bool ContainsAttribute(const TVORAttribute* column) const;
    // The table's column with the ID at the index; nil past the end or without such a column.
    TVORAttribute* GetAttribute(int index) const;
    // Clears the list, then adds the column of every ID (nil for an ID without a column).
    void GetAttributes(TVORNamedObjectsList& list) const;
    // Clears, then adds the name of every column found.
    void GetAttributeNames(TStringList& names) const;
    std::string GetAttributeNamesText() const;
    // Each name wrapped in the delimiters unless it starts with begin or ends with end; ", " between.
    std::string GetDelimitedAttributeNamesText(const std::string& begin, const std::string& end) const;
    // This list is not empty and both hold the same IDs in the same order.
    bool SameAs(const TVORAttributeIDs& other) const;
    // The element "ATTRIBUTEIDS" with one "ATTRIBUTEID" per ID.
    std::string SaveToXML() const;
    // Clears, then reads the "ATTRIBUTEID" elements in turn until one is absent or empty.
    void LoadFromXML(const std::string& text);
};

} // namespace fw
