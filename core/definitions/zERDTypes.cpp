#include "core/definitions/zERDTypes.h"

#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

const char* const ObjectKindTags[ObjectKindCount] = {
    "",                      // 0
    "ENT",                   // 1
    "TEXTAR",                // 2
    "SUBCAT",                // 3
    "REL",                   // 4
    "DOMAIN",                // 5
    "GROUPBOX",              // 6
    "TRIGGER",               // 7
    "SEQUENCE",              // 8
    "INDEX",                 // 9
    "ATTR",                  // 10
    "SUBCATEGORYCONNECTION", // 11
    "STAMP",                 // 12
    "DIAGRAM",               // 13
    "PROCEDURE",             // 14
    "VIEW",                  // 15
    "CONSTRAINT",            // 16
    "CONSTRAINT",            // 17
    "COLCON",                // 18
    "RULE",                  // 19
};

const char* const ObjectKindNames[ObjectKindCount] = {
    "",                      // 0
    "Entity",                // 1
    "Text Area",             // 2
    "SubCategory",           // 3
    "Relationship",          // 4
    "Domain",                // 5
    "Groupbox",              // 6
    "Trigger",               // 7
    "Sequence",              // 8
    "Index",                 // 9
    "Attribute",             // 10
    "SubCategoryConnection", // 11
    "Stamp",                 // 12
    "Diagram",               // 13
    "Procedure",             // 14
    "View",                  // 15
    "Constraint",            // 16
    "Table constraint",      // 17
    "Column constraint",     // 18
    "Rules",                 // 19
};

const char* const ObjectKindLowerNames[ObjectKindCount] = {
    "",                      // 0
    "table",                 // 1
    "text area",             // 2
    "SubCategory",           // 3
    "relationship",          // 4
    "domain",                // 5
    "groupbox",              // 6
    "trigger",               // 7
    "sequence/generator",    // 8
    "index",                 // 9
    "column",                // 10
    "SubCategoryConnection", // 11
    "stamp",                 // 12
    "diagram",               // 13
    "procedure",             // 14
    "view",                  // 15
    "constraint",            // 16
    "table constraint",      // 17
    "column constraint",     // 18
    "Rule",                  // 19
};

const char* const ObjectKindClassNames[ObjectKindCount] = {
    "TVOREntity",                // 0
    "TVOREntity",                // 1
    "TVORTextArea",              // 2
    "TVORSubCategory",           // 3
    "TVORRelationship",          // 4
    "TVORDomain",                // 5
    "TVORGroupbox",              // 6
    "TVORTrigger",               // 7
    "TVORSequence",              // 8
    "TVORIndex",                 // 9
    "TVORAttribute",             // 10
    "TVORSubCategoryConnection", // 11
    "TVORStamp",                 // 12
    "TVOREntity",                // 13
    "TVORProcedure",             // 14
    "TVORView",                  // 15
    "TVORConstraint",            // 16
    "TVORConstraint",            // 17
    "TVORConstraint",            // 18
    "TVORRule",                  // 19
};

const char* const DataTypeGroupNames[TypeGroupCount] = {
    "Unknown",             // 0
    "Exact Numeric",       // 1
    "Approximate Numeric", // 2
    "String",              // 3
    "Date and Time",       // 4
    "Binary",              // 5
    "Autonumber",          // 6
    "Set",                 // 7
    "Boolean",             // 8
    "Others",              // 9
    "Computed By",         // 10
};

const char* const RelationshipKindNames[RelationshipKindCount] = {"Identifying", "Non Identifying",
                                                                  "SubCategory", "ViewConnection"};

const char* const CardinalityNames[CardinalityCount] = {"Zero Or More", "One Or More", "Zero Or One",
                                                        "Exactly One", "Many To Many"};

const char* const TargetKindNames[TargetKindCount] = {
    "SQL",                  // 0
    "dBase",                // 1
    "Paradox",              // 2
    "DBISAM3",              // 3
    "MS Access 97",         // 4
    "MS Access 2000",       // 5
    "MS Access 2003",       // 6
    "FoxPro",               // 7
    "Clipper",              // 8
    "DBISAM4",              // 9
    "Database Independent", // 10
};

TTypeGroup TypeGroupIndex(const std::string& name) {
    for (int i = 0; i < TypeGroupCount; ++i)
        if (name == DataTypeGroupNames[i]) return static_cast<TTypeGroup>(i);
    throw std::runtime_error("Unknown string for typegroup in data types file.");
}

TTargetKind TargetKindIndex(const std::string& name) {
    for (int i = 0; i < TargetKindCount; ++i)
        if (SameText(name, TargetKindNames[i])) return static_cast<TTargetKind>(i);
    return tkSQL;
}

} // namespace fw
