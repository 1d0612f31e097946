/*
 * Keeps the parts of a data type, such as length, precision, character set and flags, as separate
 * fields for the column or domain that owns it. Each setter stores its value as given and touches
 * no other field, so keeping the combination sensible is up to the caller. Messages and assignment
 * pass on to TVORDatabaseObject, while property access and content are answered here without the
 * base class.
 */
#include "core/zDatatype.h"

namespace fw {

// Only passes the owner on. Unlike the constructors of columns, constraints, domains and tables,
// it assigns no ObjectKind, so the base class's value stays.
TVORDataType::TVORDataType(TObject* owner) : TVORDatabaseObject(owner) {}

void TVORDataType::SetListName(const std::string& value) {
    ListName = value;
}
// The length is text while the precision is a number, so an empty length stays distinct from "0",
// and nothing is parsed: "010" is kept as "010".
void TVORDataType::SetLength(const std::string& value) {
    Length = value;
}
void TVORDataType::SetPrecision(int32_t value) {
    Precision = value;
}
void TVORDataType::SetSeed(int32_t value) {
    Seed = value;
}
// No range is enforced: zero and negative steps are stored like any other, and the same goes for
// the seed.
void TVORDataType::SetIncrement(int32_t value) {
    Increment = value;
}
void TVORDataType::SetUnsigned(bool value) {
    Unsigned = value;
}
// The flags are independent: setting this one to true leaves Unsigned as it was, so a caller who
// wants both must set both.
void TVORDataType::SetZeroFill(bool value) {
    ZeroFill = value;
}
void TVORDataType::SetAllowZeroLength(bool value) {
    AllowZeroLength = value;
}
void TVORDataType::SetAutoNumber(bool value) {
    AutoNumber = value;
}
// The whole list is held as one text; it is not split or checked here.
void TVORDataType::SetItems(const std::string& value) {
    Items = value;
}
void TVORDataType::SetExpression(const std::string& value) {
    Expression = value;
}
void TVORDataType::SetCharacterSet(const std::string& value) {
    CharacterSet = value;
}
void TVORDataType::SetCollation(const std::string& value) {
    Collation = value;
}
void TVORDataType::SetSubType(const std::string& value) {
    SubType = value;
}
void TVORDataType::SetSegmentSize(const std::string& value) {
    SegmentSize = value;
}
void TVORDataType::SetDTOptions(const std::string& value) {
    DTOptions = value;
}
void TVORDataType::SetArrayOptions(const std::string& value) {
    ArrayOptions = value;
}
void TVORDataType::ApplyTypeDefaults() {}
bool TVORDataType::GetTypeDefinition(TDefRec&) const {
    return false;
}
uint8_t TVORDataType::GetTypeGroup() const {
    return 0;
}
bool TVORDataType::IsLengthRequired() const {
    return false;
}
bool TVORDataType::IsPrecisionRequired() const {
    return false;
}
TPhysicalTypeValues TVORDataType::GetTypeValues() const {
    return {};
}
std::string TVORDataType::GetPhysicalText() const {
    return std::string();
}
std::string TVORDataType::GetAutoNumberText() const {
    return std::string();
}
std::string TVORDataType::GetPhysicalName() const {
    return std::string();
}
void TVORDataType::AddMessage(uint8_t level, const std::string& text, const TVORMessageEvent& callback) {
    TVORDatabaseObject::AddMessage(level, text, callback);
}
void TVORDataType::DoChange() {}
std::string TVORDataType::GetPropertyValue(const std::string&) {
    return std::string();
}
void TVORDataType::SetPropertyValue(const std::string&, const std::string&) {}
// The name is not looked at, so an unknown property is reported as editable too.
uint8_t TVORDataType::GetPropertyAccess(const std::string&) {
    return paEditable;
}
void TVORDataType::CheckPropertyValue(const std::string&, const std::string&) {}
bool TVORDataType::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}
void TVORDataType::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
}
std::string TVORDataType::SaveElement(const std::string&) const {
    return std::string();
}
std::string TVORDataType::SaveContent() const {
    return std::string();
}
bool TVORDataType::LoadContent(const std::string&) {
    return true;
}

} // namespace fw
