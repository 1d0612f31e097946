// One data-type conversion rule (a line of a ".dcr" file) as a named object: its fields can be read
// and edited by name, and two rules compare so that the rules of one source type are ordered by
// their lower length bound (TSLDataTypeConversionRules::SortRules, core/zSLDatatypes.h).
#pragma once

#include "core/model/zNamedObject.h"

#include <cstdint>
#include <string>

namespace fw {

class TSLDatatypes; // core/zSLDatatypes.h

class TDCRLine : public TVORNamedObject {
public:
    explicit TDCRLine(TObject* owner);

    // The type list of the DBMS the rule converts from (not owned; may be nil). It decides whether
    // the length bounds can be edited.
    TSLDatatypes* DataTypes = nullptr;
    std::string SourceDBID;
    std::string SourceDataType;
    std::string SourceLengthRangeFrom;
    std::string SourceLengthRangeTo;
    std::string DestinationDataType;
    std::string DestinationLengthConversion;
    std::string DestinationPrecisionConversion;
    std::string DestinationDBID;

    // Fills the seven fields of a rule line (fields separated by ";", missing fields empty, each
    // trimmed); DestinationDBID is left as it is.
    void SetRuleLine(const std::string& line);

    // 1 when this rule sorts after the other, -1 when before, 0 when they are equal: first by
    // source type (ignoring case), then by lower bound, where an empty bound sorts last and a bound
    // that is not an integer just before the empty ones.
    int Compare(const TDCRLine& other) const;

    // Properties by name (ignoring case): the eight texts; "Source" (the source type with its
    // length range) and "Destination" (the destination type with its conversions), read only.
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    // "Source" and "Destination" are read only; so are the two bounds when the source type is a
    // type of DataTypes whose physical name takes no length.
    uint8_t GetPropertyAccess(const std::string& name) override;

    std::string GetSourceText() const;
    std::string GetDestinationText() const;
};

} // namespace fw
