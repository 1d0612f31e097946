/*
 * Holds one data-type conversion rule as eight texts, filled from a rule line or set by property
 * name, and gives the rule an order and a display form. The length bounds stay text, as a bound
 * may be empty or no integer, and are turned into numbers when two rules are compared. Texts set
 * by name are stored untrimmed, so comparing, blank tests and the type lookup trim them first. The
 * display texts are built from the stored fields at each call, so nothing has to be refreshed
 * after an edit.
 */
#include "core/model/zDCR.h"

#include "core/model/zSLDatatypes.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace {

// The sort value of a lower bound: empty bounds last, bounds that are no integer just before them.
int BoundSortValue(const std::string& from) {
    const std::string bound = Trim(from);
    // Real bounds sort before both special values as long as they are below 2147483646.
    if (bound.empty()) return 2147483647;
    int value = 0;
    if (!TryStrToInt(bound, value)) return 2147483646;
    return value;
}

bool IsBlank(const std::string& text) {
    return Trim(text).empty();
}

} // namespace

TDCRLine::TDCRLine(TObject* owner) : TVORNamedObject(owner) {}

void TDCRLine::SetRuleLine(const std::string& line) {
    // Missing fields overwrite old values with empty ones, and fields past the seventh are
    // ignored: "A;CHAR;1;255;VARCHAR" empties both conversions.
    TStringList fields;
    SplitString(line, fields, ";");
    auto field = [&fields](int index) {
        return index < fields.Count() ? Trim(fields[index]) : std::string();
    };
    SourceDBID = field(0);
    SourceDataType = field(1);
    SourceLengthRangeFrom = field(2);
    SourceLengthRangeTo = field(3);
    DestinationDataType = field(4);
    DestinationLengthConversion = field(5);
    DestinationPrecisionConversion = field(6);
}

int TDCRLine::Compare(const TDCRLine& other) const {
    // The types are compared ignoring case, as the rules are looked up ignoring case: the rules of
    // one type differing only in case must stay together, ordered by their bounds.
    const int byType = CompareText(Trim(SourceDataType), Trim(other.SourceDataType));
    if (byType > 0) return 1;
    if (byType < 0) return -1;
    // The bounds are compared, not subtracted: 2147483647 minus a negative bound would overflow an
    // int.
    const int mine = BoundSortValue(SourceLengthRangeFrom);
    const int theirs = BoundSortValue(other.SourceLengthRangeFrom);
    if (mine > theirs) return 1;
    if (mine < theirs) return -1;
    return 0;
}

std::string TDCRLine::GetSourceText() const {
    std::string text = SourceDataType;
    // Gives "CHAR", "CHAR (>255)" or "CHAR (1-255)"; an upper bound without a lower one is not
    // shown.
    if (IsBlank(SourceLengthRangeFrom)) return text;
    if (IsBlank(SourceLengthRangeTo)) return text + " (>" + SourceLengthRangeFrom + ")";
    return text + " (" + SourceLengthRangeFrom + "-" + SourceLengthRangeTo + ")";
}

std::string TDCRLine::GetDestinationText() const {
    const bool hasLength = !IsBlank(DestinationLengthConversion);
    const bool hasPrecision = !IsBlank(DestinationPrecisionConversion);
    std::string text = DestinationDataType;
    // A length of 10 and a precision of 2 give "NUMBER (10,2)"; a precision alone gives "NUMBER
    // (2)", without a comma.
    if (!hasLength && !hasPrecision) return text;
    text += " (";
    if (hasLength) text += DestinationLengthConversion;
    if (hasLength && hasPrecision) text += ",";
    if (hasPrecision) text += DestinationPrecisionConversion;
    return text + ")";
}

std::string TDCRLine::GetPropertyValue(const std::string& name) {
    std::string value = TVORNamedObject::GetPropertyValue(name);
    if (SameText(name, "SourceDBID")) return SourceDBID;
    if (SameText(name, "SourceDataType")) return SourceDataType;
    if (SameText(name, "SourceLengthRangeFrom")) return SourceLengthRangeFrom;
    if (SameText(name, "SourceLengthRangeTo")) return SourceLengthRangeTo;
    if (SameText(name, "DestinationDataType")) return DestinationDataType;
    if (SameText(name, "DestinationLengthConversion")) return DestinationLengthConversion;
    if (SameText(name, "DestinationPrecisionConversion")) return DestinationPrecisionConversion;
    if (SameText(name, "DestinationDBID")) return DestinationDBID;
    if (SameText(name, "Source")) return GetSourceText();
    if (SameText(name, "Destination")) return GetDestinationText();
    return value;
}

void TDCRLine::SetPropertyValue(const std::string& name, const std::string& value) {
    // The base class sees every name first, also those handled here. "Source" and "Destination"
    // match no branch below, as they are derived texts without a field.
    TVORNamedObject::SetPropertyValue(name, value);
    if (SameText(name, "SourceDBID")) {
        SourceDBID = value;
    } else if (SameText(name, "SourceDataType")) {
        SourceDataType = value;
    } else if (SameText(name, "SourceLengthRangeFrom")) {
        SourceLengthRangeFrom = value;
    } else if (SameText(name, "SourceLengthRangeTo")) {
        SourceLengthRangeTo = value;
    } else if (SameText(name, "DestinationDataType")) {
        DestinationDataType = value;
    } else if (SameText(name, "DestinationLengthConversion")) {
        DestinationLengthConversion = value;
    } else if (SameText(name, "DestinationPrecisionConversion")) {
        DestinationPrecisionConversion = value;
    } else if (SameText(name, "DestinationDBID")) {
        DestinationDBID = value;
    }
}

uint8_t TDCRLine::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORNamedObject::GetPropertyAccess(name);
    // Both are made from other properties: an edit of them would be lost.
    if (SameText(name, "Source") || SameText(name, "Destination")) return paReadOnly;
    // Without a type list, or for a source type the list lacks, the bounds keep the inherited
    // access. A physical name without "%L" has no place for a length, so a range would have no
    // meaning there.
    if ((SameText(name, "SourceLengthRangeFrom") || SameText(name, "SourceLengthRangeTo")) && DataTypes) {
        const int index = DataTypes->IndexOfListName(Trim(SourceDataType));
        if (index >= 0 && AnsiPosNoCase("%L", DataTypes->GetDefinition(index).PhysName) == 0)
            return paReadOnly;
    }
    return access;
}

} // namespace fw
