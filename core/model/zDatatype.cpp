#include "core/model/zDatatype.h"

#include "core/definitions/zERDTypes.h"
#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

namespace {

// The capability that backs a property; 0 for a property without one.
uint32_t CapabilityOfProperty(const std::string& name) {
    static const struct {
        const char* name;
        uint32_t bit;
    } table[] = {
        {"Length", dtcLength},
        {"Precision", dtcPrecision},
        {"Items", dtcItems},
        {"Expression", dtcExpression},
        {"CharacterSet", dtcCharacterSet},
        {"Collation", dtcCollation},
        {"SubType", dtcSubType},
        {"SegmentSize", dtcSegmentSize},
        {"DTOptions", dtcDTOptions},
        {"ArrayOptions", dtcArrayOptions},
        {"Increment", dtcIncrement},
        {"Seed", dtcSeed},
        {"Unsigned", dtcUnsigned},
        {"ZeroFill", dtcZeroFill},
        {"AutoNumber", dtcAutoNumber},
    };
    for (const auto& entry : table)
        if (SameText(name, entry.name)) return entry.bit;
    return 0;
}

bool IsDigitRun(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

uint8_t GroupOf(const TDefRec& def) {
    try {
        return TypeGroupIndex(def.TypeGroup);
    } catch (const std::exception&) {
        return tgUnknown;
    }
}

template <class T>
void StoreIfDifferent(T& field, const T& value, TVORDataType& type) {
    if (field == value) return;
    field = value;
    type.DoChange();
}

} // namespace

TVORDataType::TVORDataType(TObject* owner) : TVORDatabaseObject(owner) {
    TSLDatatypes* list = GetDataTypeList();
    if (!list) return;
    TDefRec def;
    if (list->GetDefaultDefinition(def)) {
        ListName = def.ListName;
        Length = IntToStr(def.DefLength);
        Precision = def.DefPrecision;
    }
    TVORDataType::DoChange();
}

// --- setters ------------------------------------------------------------------------------------

void TVORDataType::SetListName(const std::string& value) {
    std::string name = value;
    if (TSLDatatypes* list = GetDataTypeList()) {
        const int i = list->IndexOfNameOrSynonym(value);
        if (i >= 0) name = list->GetDefinition(i).ListName;
    }
    StoreIfDifferent(ListName, name, *this);
}

void TVORDataType::SetLength(const std::string& value) {
    StoreIfDifferent(Length, value, *this);
}
void TVORDataType::SetPrecision(int32_t value) {
    StoreIfDifferent(Precision, value, *this);
}
void TVORDataType::SetSeed(int32_t value) {
    StoreIfDifferent(Seed, value, *this);
}
void TVORDataType::SetIncrement(int32_t value) {
    StoreIfDifferent(Increment, value, *this);
}
void TVORDataType::SetUnsigned(bool value) {
    StoreIfDifferent(Unsigned, value, *this);
}
void TVORDataType::SetZeroFill(bool value) {
    StoreIfDifferent(ZeroFill, value, *this);
}
void TVORDataType::SetAllowZeroLength(bool value) {
    StoreIfDifferent(AllowZeroLength, value, *this);
}
void TVORDataType::SetAutoNumber(bool value) {
    StoreIfDifferent(AutoNumber, value, *this);
}
void TVORDataType::SetItems(const std::string& value) {
    StoreIfDifferent(Items, value, *this);
}
void TVORDataType::SetExpression(const std::string& value) {
    StoreIfDifferent(Expression, value, *this);
}
void TVORDataType::SetCharacterSet(const std::string& value) {
    StoreIfDifferent(CharacterSet, value, *this);
}
void TVORDataType::SetCollation(const std::string& value) {
    StoreIfDifferent(Collation, value, *this);
}
void TVORDataType::SetSubType(const std::string& value) {
    StoreIfDifferent(SubType, value, *this);
}
void TVORDataType::SetSegmentSize(const std::string& value) {
    StoreIfDifferent(SegmentSize, value, *this);
}
void TVORDataType::SetDTOptions(const std::string& value) {
    StoreIfDifferent(DTOptions, value, *this);
}
void TVORDataType::SetArrayOptions(const std::string& value) {
    StoreIfDifferent(ArrayOptions, value, *this);
}

// --- type information ---------------------------------------------------------------------------

void TVORDataType::ApplyTypeDefaults() {
    TSLDatatypes* list = GetDataTypeList();
    if (!list) return;
    TDefRec def;
    if (GetTypeDefinition(def)) {
        Length = IntToStr(def.DefLength);
        Precision = def.DefPrecision;
    }
    Seed = 1;
    Increment = 1;
    Unsigned = false;
    ZeroFill = false;
    AllowZeroLength = false;
    AutoNumber = false;
    Items.clear();
    Expression.clear();
    CharacterSet.clear();
    Collation.clear();
    SubType.clear();
    SegmentSize.clear();
    DTOptions.clear();
    ArrayOptions.clear();
    // The cached texts follow the new values.
    DoChange();
}

bool TVORDataType::GetTypeDefinition(TDefRec& def) const {
    TSLDatatypes* list = GetDataTypeList();
    if (!list) return false;
    const int i = list->IndexOfListName(ListName);
    if (i < 0 || i >= list->Count()) return false;
    def = list->GetDefinition(i);
    return true;
}

uint8_t TVORDataType::GetTypeGroup() const {
    TDefRec def;
    return GetTypeDefinition(def) ? GroupOf(def) : tgUnknown;
}

bool TVORDataType::IsLengthRequired() const {
    TSLDatatypes* list = GetDataTypeList();
    return list && list->LengthRequired(ListName);
}

bool TVORDataType::IsPrecisionRequired() const {
    TSLDatatypes* list = GetDataTypeList();
    return list && list->PrecisionRequired(ListName, Length);
}

TPhysicalTypeValues TVORDataType::GetTypeValues() const {
    TPhysicalTypeValues v;
    v.Length = Length;
    v.Precision = Precision;
    v.Seed = Seed;
    v.Increment = Increment;
    v.Unsigned = Unsigned;
    v.ZeroFill = ZeroFill;
    v.AllowZeroLength = AllowZeroLength;
    v.Items = Items;
    v.Expression = Expression;
    v.CharacterSet = CharacterSet;
    v.Collation = Collation;
    v.SubType = SubType;
    v.SegmentSize = SegmentSize;
    v.DTOptions = DTOptions;
    v.ArrayOptions = ArrayOptions;
    return v;
}

std::string TVORDataType::GetPhysicalText() const {
    TSLDatatypes* list = GetDataTypeList();
    return list ? list->GetPhysicalText(ListName, AutoNumber, GetTypeValues()) : std::string();
}

std::string TVORDataType::GetAutoNumberText() const {
    TSLDatatypes* list = GetDataTypeList();
    return list ? list->GetAutoNumberText(ListName, AutoNumber, GetTypeValues()) : std::string();
}

std::string TVORDataType::GetPhysicalName() const {
    TSLDatatypes* list = GetDataTypeList();
    return list ? list->GetPhysicalName(ListName, GetTypeValues()) : std::string();
}

// --- overrides ----------------------------------------------------------------------------------

void TVORDataType::AddMessage(uint8_t level, const std::string& text, const TVORMessageEvent& callback) {
    if (callback) {
        auto* owner = dynamic_cast<TVORNamedObject*>(Owner);
        callback(owner, level, text, owner);
        return;
    }
    if (level == mlError) throw std::runtime_error(text);
}

void TVORDataType::DoChange() {
    if (!GetDataTypeList()) return;
    TDefRec def;
    if (!GetTypeDefinition(def)) {
        PhysName.clear();
        PhysExtra.clear();
        PhysAutoNumber.clear();
        return;
    }
    const TPhysicalTypeValues values = GetTypeValues();
    PhysName = ExpandPhysicalType(def.PhysName, values);
    PhysExtra = ExpandPhysicalType(def.PhysExtra, values);
    PhysAutoNumber = ExpandPhysicalType(def.PhysAutoNumber, values);
}

std::string TVORDataType::GetPropertyValue(const std::string& name) {
    if (SameText(name, "DataType")) return ListName;
    if (SameText(name, "Length")) return Length;
    if (SameText(name, "Precision")) return IntToStr(Precision);
    if (SameText(name, "Seed")) return IntToStr(Seed);
    if (SameText(name, "Increment")) return IntToStr(Increment);
    if (SameText(name, "Unsigned")) return BoolToYesNo(Unsigned);
    if (SameText(name, "ZeroFill")) return BoolToYesNo(ZeroFill);
    if (SameText(name, "AutoNumber")) return BoolToYesNo(AutoNumber);
    if (SameText(name, "Items")) return Items;
    if (SameText(name, "Expression")) return Expression;
    if (SameText(name, "CharacterSet")) return CharacterSet;
    if (SameText(name, "Collation")) return Collation;
    if (SameText(name, "SubType")) return SubType;
    if (SameText(name, "SegmentSize")) return SegmentSize;
    if (SameText(name, "DTOptions")) return DTOptions;
    if (SameText(name, "ArrayOptions")) return ArrayOptions;
    if (SameText(name, "PhysName")) return PhysName;
    return std::string();
}

void TVORDataType::SetPropertyValue(const std::string& name, const std::string& value) {
    if (SameText(name, "DataType")) {
        if (value != ListName) {
            SetListName(value);
            ApplyTypeDefaults();
        }
    } else if (SameText(name, "Length")) {
        SetLength(value);
    } else if (SameText(name, "Precision")) {
        SetPrecision(StrToInt(value));
    } else if (SameText(name, "Seed")) {
        SetSeed(StrToInt(value));
    } else if (SameText(name, "Increment")) {
        SetIncrement(StrToInt(value));
    } else if (SameText(name, "AutoNumber")) {
        SetAutoNumber(YesNoToBool(value));
    } else if (SameText(name, "Unsigned")) {
        SetUnsigned(YesNoToBool(value));
    } else if (SameText(name, "ZeroFill")) {
        SetZeroFill(YesNoToBool(value));
    } else if (SameText(name, "Items")) {
        SetItems(value);
    } else if (SameText(name, "Expression")) {
        SetExpression(value);
    } else if (SameText(name, "CharacterSet")) {
        SetCharacterSet(value);
    } else if (SameText(name, "Collation")) {
        SetCollation(value);
    } else if (SameText(name, "SubType")) {
        SetSubType(value);
    } else if (SameText(name, "SegmentSize")) {
        SetSegmentSize(value);
    } else if (SameText(name, "DTOptions")) {
        SetDTOptions(value);
    } else if (SameText(name, "ArrayOptions")) {
        SetArrayOptions(value);
    }
}

uint8_t TVORDataType::GetPropertyAccess(const std::string& name) {
    const uint32_t bit = CapabilityOfProperty(name);
    TSLDatatypes* list = GetDataTypeList();
    if (bit == 0 || !list) return paEditable;
    if ((list->CapabilityUnion & bit) == 0) return paHidden;
    if ((list->GetCapabilities(ListName) & bit) == 0) return paReadOnly;
    return paEditable;
}

void TVORDataType::CheckPropertyValue(const std::string& name, const std::string& value) {
    TSLDatatypes* list = GetDataTypeList();
    if (!list) return;
    const uint32_t caps = list->GetCapabilities(ListName);
    TDefRec def;
    const bool listed = GetTypeDefinition(def);
    auto fail = [&](const char* message, const std::string& arg) {
        AddMessage(mlError, Format(message, {arg}), nullptr);
    };
    if (SameText(name, "Length")) {
        if ((caps & dtcLength) == 0 || !IsDigitRun(value)) return;
        int64_t length = 0;
        const bool fits = TryStrToInt64(value, length);
        if (listed && def.MaxLength > 0 && (!fits || length > def.MaxLength))
            fail("Length for data type \"%s\" exceeds max length.", ListName);
        else if (fits && length == 0 && IsLengthRequired())
            fail("Length is required for data type \"%s\".", ListName);
    } else if (SameText(name, "Precision")) {
        int precision = 0;
        if ((caps & dtcPrecision) == 0 || !TryStrToInt(value, precision)) return;
        if (precision < 0)
            fail("Precision may not be less than zero.", ListName);
        else if (precision == 0 && IsPrecisionRequired())
            fail("Precision is required for data type \"%s\".", ListName);
    } else if (SameText(name, "Items")) {
        if ((caps & dtcItems) != 0 && listed && GroupOf(def) == tgSet && Trim(value).empty())
            fail("At least one item is required for data type \"%s\".", ListName);
    } else if (SameText(name, "Increment")) {
        int increment = 0;
        if ((caps & dtcIncrement) != 0 && TryStrToInt(value, increment) && increment == 0)
            fail("Increment can not be zero for data type \"%s\".", ListName);
    } else if (SameText(name, "DataType")) {
        if (list->IndexOfListName(value) < 0)
            fail("Data type \"%s\" does not exist in list of data types.", value);
    }
}

bool TVORDataType::Validate(uint8_t, const TVORMessageEvent& callback) {
    TSLDatatypes* list = GetDataTypeList();
    if (!list) return true;
    if (list->IndexOfListName(ListName) < 0) {
        TDefRec resolved;
        std::string message;
        list->ResolveDataType(0, ListName, resolved, message);
        ListName = resolved.ListName;
        if (!message.empty()) AddMessage(mlWarning, message, callback);
    }
    TDefRec def;
    if (!GetTypeDefinition(def)) {
        if (list->Count() == 0)
            throw std::runtime_error(
                "Cannot validate datatype(s). Please ensure that the database type file(*.typ) "
                "located in the definitions folder of your installation folder is valid.");
        def = list->GetDefinition(0);
    }
    const uint32_t caps = list->GetCapabilities(def.ListName);
    const int length = StrToIntDef(Length, 0);
    auto report = [&](const char* message) { AddMessage(mlError, Format(message, {ListName}), callback); };

    if ((caps & dtcItems) != 0 && GroupOf(def) == tgSet && Trim(Items).empty())
        report("At least one item is required for data type \"%s\".");
    if (length > 0 && (caps & dtcLength) != 0 && def.MaxLength > 0 && def.MaxLength < length)
        report("Length for data type \"%s\" exceeds max length.");
    if (length < 0 && (caps & dtcLength) != 0) report("Length may not be less than zero.");
    if ((caps & dtcPrecision) != 0 && Precision < 0) report("Precision may not be less than zero.");
    if ((caps & dtcIncrement) != 0 && AutoNumber && Increment == 0)
        report("Increment can not be zero for data type \"%s\".");
    if ((caps & dtcUnsigned) == 0 && Unsigned) {
        report("Unsigned not allowed for data type \"%s\". Unsigned set to false.");
        Unsigned = false;
    }
    if ((caps & dtcZeroFill) == 0 && ZeroFill) {
        report("Zerofill not allowed for data type \"%s\". Zerofill set to false.");
        ZeroFill = false;
    }
    if ((caps & dtcAutoNumber) == 0 && AutoNumber) {
        report("Identity not allowed for data type \"%s\". Identity set to false.");
        AutoNumber = false;
    }
    if ((caps & dtcLength) == 0 && Length != "0") {
        report("No length allowed for data type \"%s\". Length set to zero.");
        Length = "0";
    }
    if ((caps & dtcPrecision) == 0 && Precision != 0) {
        report("No precision allowed for data type \"%s\". Precision set to zero.");
        Precision = 0;
    }
    if ((caps & dtcItems) == 0 && !Items.empty()) {
        report("No items allowed for data type \"%s\". Items deleted.");
        Items.clear();
    }
    if (Length == "0" && (caps & dtcLength) != 0) {
        const std::string physName = UpperCase(def.PhysName);
        if (Pos("[(%L", physName) == 0 && Pos("[%L", physName) == 0)
            report("Length is required for data type \"%s\".");
    }
    return true;
}

void TVORDataType::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORDataType*>(source);
    if (!src || src == this) return;
    ListName = src->ListName;
    Length = src->Length;
    Precision = src->Precision;
    Seed = src->Seed;
    Increment = src->Increment;
    Unsigned = src->Unsigned;
    ZeroFill = src->ZeroFill;
    AllowZeroLength = src->AllowZeroLength;
    AutoNumber = src->AutoNumber;
    Items = src->Items;
    Expression = src->Expression;
    CharacterSet = src->CharacterSet;
    Collation = src->Collation;
    SubType = src->SubType;
    SegmentSize = src->SegmentSize;
    DTOptions = src->DTOptions;
    ArrayOptions = src->ArrayOptions;
    PhysName = src->PhysName;
    PhysExtra = src->PhysExtra;
    PhysAutoNumber = src->PhysAutoNumber;
}

std::string TVORDataType::SaveElement(const std::string&) const {
    return WrapElement("DT", SaveContent());
}

std::string TVORDataType::SaveContent() const {
    std::string text = WriteElement("DTLISTNAME", ListName);
    if (Length != "0") text += WriteElement("LE", Length);
    if (Precision != 0) text += WriteElement("PR", IntToStr(Precision));
    text += WriteElement("SD", IntToStr(Seed));
    text += WriteElement("INC", IntToStr(Increment));
    if (Unsigned) text += WriteElement("UNS", "1");
    if (ZeroFill) text += WriteElement("ZF", "1");
    if (AllowZeroLength) text += WriteElement("AZL", "1");
    if (!Items.empty()) text += WriteElement("ITMS", Items);
    if (AutoNumber) text += WriteElement("AN", "1");
    const std::pair<const char*, const std::string*> texts[] = {
        {"EXPR", &Expression},    {"CHARSET", &CharacterSet}, {"COLLATION", &Collation},
        {"SUBTYPE", &SubType},    {"SGSIZE", &SegmentSize},   {"DTOPT", &DTOptions},
        {"AROPT", &ArrayOptions},
    };
    for (const auto& [tag, value] : texts)
        if (!value->empty()) text += WriteElement(tag, *value);
    return text;
}

bool TVORDataType::LoadContent(const std::string& text) {
    ListName = ReadOwnElement("DTLISTNAME", text, "");
    Length = ReadOwnElement("LE", text, "0");
    Precision = StrToIntDef(ReadOwnElement("PR", text, "0"), 0);
    Seed = StrToIntDef(ReadOwnElement("SD", text, "1"), 0);
    Increment = StrToIntDef(ReadOwnElement("INC", text, "1"), 0);
    Unsigned = TextToBool(ReadOwnElement("UNS", text, ""));
    ZeroFill = TextToBool(ReadOwnElement("ZF", text, ""));
    AllowZeroLength = TextToBool(ReadOwnElement("AZL", text, ""));
    Items = ReadOwnElement("ITMS", text, "");
    AutoNumber = TextToBool(ReadOwnElement("AN", text, ""));
    Expression = ReadOwnElement("EXPR", text, "");
    CharacterSet = ReadOwnElement("CHARSET", text, "");
    Collation = ReadOwnElement("COLLATION", text, "");
    SubType = ReadOwnElement("SUBTYPE", text, "");
    SegmentSize = ReadOwnElement("SGSIZE", text, "");
    DTOptions = ReadOwnElement("DTOPT", text, "");
    ArrayOptions = ReadOwnElement("AROPT", text, "");
    DoChange();
    return true;
}

} // namespace fw
