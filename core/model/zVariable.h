// Name templates: relationships, indexes and constraints take their names from a template in which
// macros between percent signs ("%parent%", "%tablename%", "%counter%", ...) stand for names of the
// object and of the objects around it. The restructure expands configured texts for tables the same
// way.
//
// Each replacement finds its macro ignoring case and replaces every occurrence; nothing else (no
// sections, no escapes, no uniqueness) applies. A macro that the object's kind does not know, and
// the macros of a parent or child table that cannot be resolved, stay in the name unchanged.
//
// An object's own-name macros (a relationship's "%relname%" and its other name forms) in its own
// template would need the name being made: while an object's template is being expanded, a nested
// expansion for the same object leaves those macros as written, so they expand exactly once and the
// expansion always ends.
#pragma once

#include "platform/rtl/rtlObject.h"

#include <string>

namespace fw {

class TVORDatabaseObject;

// A short-lived worker that expands one template for one object.
class TVORNameTemplate : public TObject {
public:
    TVORDatabaseObject* Object = nullptr; // not owned
    std::string Template;

    // The template with the macros of the object's kind replaced.
    std::string Expand() const;
};

// The template expanded for the object; the empty template gives the empty text.
std::string ExpandNameTemplate(const TVORDatabaseObject* object, const std::string& templ);

} // namespace fw
