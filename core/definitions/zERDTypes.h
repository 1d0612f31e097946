// Fixed name tables shared by the schema model, the definition files and the restructure: object
// kinds, data-type groups, relationship kinds, cardinalities and target kinds. Objects store the
// index (a byte); files store the texts where a format says so.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

// --- object kinds -------------------------------------------------------------------------------

using TObjectKind = uint8_t;

inline constexpr TObjectKind okNone = 0;
inline constexpr TObjectKind okEntity = 1;
inline constexpr TObjectKind okTextArea = 2;
inline constexpr TObjectKind okSubCategory = 3;
inline constexpr TObjectKind okRelationship = 4;
inline constexpr TObjectKind okDomain = 5;
inline constexpr TObjectKind okGroupbox = 6;
inline constexpr TObjectKind okTrigger = 7;
inline constexpr TObjectKind okSequence = 8;
inline constexpr TObjectKind okIndex = 9;
inline constexpr TObjectKind okAttribute = 10;
inline constexpr TObjectKind okSubCategoryConnection = 11;
inline constexpr TObjectKind okStamp = 12;
inline constexpr TObjectKind okDiagram = 13;
inline constexpr TObjectKind okProcedure = 14;
inline constexpr TObjectKind okView = 15;
inline constexpr TObjectKind okConstraint = 16;
inline constexpr TObjectKind okTableConstraint = 17;
inline constexpr TObjectKind okColumnConstraint = 18;
inline constexpr TObjectKind okRule = 19;

inline constexpr int ObjectKindCount = 20;

// The XML element key of an object of each kind.
extern const char* const ObjectKindTags[ObjectKindCount];
// The label, the base of default object names.
extern const char* const ObjectKindNames[ObjectKindCount];
// The lower-case description shown in messages and scripts.
extern const char* const ObjectKindLowerNames[ObjectKindCount];
// The name of the class the data dictionary creates for each kind.
extern const char* const ObjectKindClassNames[ObjectKindCount];

// A set of object kinds: bit (1 << kind).
using TObjectKindSet = uint32_t;

constexpr TObjectKindSet ObjectKindBit(TObjectKind kind) {
    return TObjectKindSet(1) << kind;
}
constexpr bool ObjectKindInSet(TObjectKindSet set, TObjectKind kind) {
    return (set & ObjectKindBit(kind)) != 0;
}

// --- data-type groups ---------------------------------------------------------------------------

using TTypeGroup = uint8_t;

inline constexpr TTypeGroup tgUnknown = 0;
inline constexpr TTypeGroup tgExactNumeric = 1;
inline constexpr TTypeGroup tgApproximateNumeric = 2;
inline constexpr TTypeGroup tgString = 3;
inline constexpr TTypeGroup tgDateAndTime = 4;
inline constexpr TTypeGroup tgBinary = 5;
inline constexpr TTypeGroup tgAutonumber = 6;
inline constexpr TTypeGroup tgSet = 7;
inline constexpr TTypeGroup tgBoolean = 8;
inline constexpr TTypeGroup tgOthers = 9;
inline constexpr TTypeGroup tgComputedBy = 10;

inline constexpr int TypeGroupCount = 11;

extern const char* const DataTypeGroupNames[TypeGroupCount];

// The group whose name equals the text exactly (case included); any other text raises
// "Unknown string for typegroup in data types file.".
TTypeGroup TypeGroupIndex(const std::string& name);

// --- relationship kinds and cardinalities -------------------------------------------------------

inline constexpr uint8_t rkIdentifying = 0;
inline constexpr uint8_t rkNonIdentifying = 1;
inline constexpr uint8_t rkSubCategory = 2;
inline constexpr uint8_t rkViewConnection = 3;

inline constexpr int RelationshipKindCount = 4;

extern const char* const RelationshipKindNames[RelationshipKindCount];

inline constexpr uint8_t cdZeroOrMore = 0;
inline constexpr uint8_t cdOneOrMore = 1;
inline constexpr uint8_t cdZeroOrOne = 2;
inline constexpr uint8_t cdExactlyOne = 3;
inline constexpr uint8_t cdManyToMany = 4;

inline constexpr int CardinalityCount = 5;

extern const char* const CardinalityNames[CardinalityCount];

// --- target kinds -------------------------------------------------------------------------------

using TTargetKind = uint8_t;

inline constexpr TTargetKind tkSQL = 0;
inline constexpr TTargetKind tkDBase = 1;
inline constexpr TTargetKind tkParadox = 2;
inline constexpr TTargetKind tkDBISAM3 = 3;
inline constexpr TTargetKind tkMSAccess97 = 4;
inline constexpr TTargetKind tkMSAccess2000 = 5;
inline constexpr TTargetKind tkMSAccess2003 = 6;
inline constexpr TTargetKind tkFoxPro = 7;
inline constexpr TTargetKind tkClipper = 8;
inline constexpr TTargetKind tkDBISAM4 = 9;
inline constexpr TTargetKind tkDatabaseIndependent = 10;

inline constexpr int TargetKindCount = 11;

extern const char* const TargetKindNames[TargetKindCount];

// The target kind of the name, ignoring case; 0 (SQL) for an unknown name.
TTargetKind TargetKindIndex(const std::string& name);

} // namespace fw
