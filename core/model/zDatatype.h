// The physical data type of one column or domain: the list name of a type of the target DBMS's
// data-type list with its length, precision, seed, increment, flags and option texts. It keeps the
// expanded physical-type texts cached, checks itself against what its type can take, tells the
// property editors which of its properties apply, and reads and writes its element "DT" inside its
// owner's element. Its owner is the column or domain that owns it; it reaches the type list through
// the schema root at the end of its owner chain (no list outside a dictionary).
#pragma once

#include "core/model/zDatabaseObject.h"
#include "core/model/zSLDatatypes.h"

#include <cstdint>
#include <string>

namespace fw {

class TVORDataType : public TVORDatabaseObject {
public:
    // Takes the list's default type and its default length and precision (nothing without a list).
    explicit TVORDataType(TObject* owner);

    std::string ListName;
    std::string Length = "0"; // "0" means no length
    int32_t Precision = 0;
    int32_t Seed = 1;
    int32_t Increment = 1;
    bool Unsigned = false;
    bool ZeroFill = false;
    bool AllowZeroLength = false;
    bool AutoNumber = false;
    std::string Items;
    std::string Expression;
    std::string CharacterSet;
    std::string Collation;
    std::string SubType;
    std::string SegmentSize;
    std::string DTOptions;
    std::string ArrayOptions;
    // Caches of the type's templates expanded with these values; DoChange refreshes them.
    std::string PhysName;
    std::string PhysExtra;
    std::string PhysAutoNumber;

    // --- setters: store a differing value (texts compared with case), then DoChange ---
    // A list name or synonym of the type list (ignoring case) is stored as the list's own list name.
    void SetListName(const std::string& value);
    void SetLength(const std::string& value);
    void SetPrecision(int32_t value);
    void SetSeed(int32_t value);
    void SetIncrement(int32_t value);
    void SetUnsigned(bool value);
    void SetZeroFill(bool value);
    void SetAllowZeroLength(bool value);
    void SetAutoNumber(bool value);
    void SetItems(const std::string& value);
    void SetExpression(const std::string& value);
    void SetCharacterSet(const std::string& value);
    void SetCollation(const std::string& value);
    void SetSubType(const std::string& value);
    void SetSegmentSize(const std::string& value);
    void SetDTOptions(const std::string& value);
    void SetArrayOptions(const std::string& value);

    // Length and precision from the type's defaults (when listed), every other value reset.
    void ApplyTypeDefaults();
    // The definition of ListName; false without a list or for an unlisted name.
    bool GetTypeDefinition(TDefRec& def) const;
    // The type group of ListName; 0 without a list or for an unlisted name.
    uint8_t GetTypeGroup() const;
    bool IsLengthRequired() const;
    bool IsPrecisionRequired() const;
    // The values the physical-type templates take.
    TPhysicalTypeValues GetTypeValues() const;
    // The full type text, the autonumber part alone, the type name alone (empty without a list).
    std::string GetPhysicalText() const;
    std::string GetAutoNumberText() const;
    std::string GetPhysicalName() const;

    // --- overrides ---
    // Reports with the owner (the column or domain) as sender and object.
    void AddMessage(uint8_t level, const std::string& text, const TVORMessageEvent& callback) override;
    // Refreshes the caches; fires no event.
    void DoChange() override;
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    // The element "DT" (the tag argument is ignored); no named-object elements.
    std::string SaveElement(const std::string& tag) const override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

} // namespace fw
