#include "platform/rtl/rtlVariant.h"

#include "platform/rtl/rtlStrings.h"

#include <cmath>

namespace fw {

const std::string& TVariant::EmptyText() {
    static const std::string empty;
    return empty;
}

TVariant TVariant::FromBytes(const std::string& bytes) {
    TVariant v(bytes);
    v.type_ = TVarType::Bytes;
    return v;
}

TVariant TVariant::FromDateTime(TDateTime dt) {
    TVariant v(dt);
    v.type_ = TVarType::DateTime;
    return v;
}

bool TVariant::operator==(const TVariant& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
    case TVarType::Integer:
        return n_.i == other.n_.i;
    case TVarType::Float:
    case TVarType::DateTime:
        return n_.d == other.n_.d;
    case TVarType::Boolean:
        return n_.b == other.n_.b;
    case TVarType::String:
    case TVarType::Bytes:
        return s_ == other.s_;
    default:
        return true;
    }
}

int64_t TVariant::ConvertedInteger() const {
    switch (type_) {
    case TVarType::Integer:
        return n_.i;
    case TVarType::Float:
    case TVarType::DateTime:
        return static_cast<int64_t>(std::llround(n_.d));
    case TVarType::Boolean:
        return n_.b ? -1 : 0;
    case TVarType::String:
    case TVarType::Bytes:
        return StrToInt64(s_);
    default:
        return 0;
    }
}

double TVariant::ConvertedFloat() const {
    switch (type_) {
    case TVarType::Integer:
        return static_cast<double>(n_.i);
    case TVarType::Float:
    case TVarType::DateTime:
        return n_.d;
    case TVarType::Boolean:
        return n_.b ? -1.0 : 0.0;
    case TVarType::String:
    case TVarType::Bytes:
        return StrToFloat(s_);
    default:
        return 0.0;
    }
}

bool TVariant::AsBoolean() const {
    switch (type_) {
    case TVarType::Boolean:
        return n_.b;
    case TVarType::String:
    case TVarType::Bytes: {
        const std::string& s = s_;
        if (SameText(s, "True")) return true;
        if (SameText(s, "False")) return false;
        return AsFloat() != 0.0;
    }
    case TVarType::Empty:
    case TVarType::Null:
        return false;
    default:
        return AsFloat() != 0.0;
    }
}

TDateTime TVariant::AsDateTime() const {
    return AsFloat();
}

std::string TVariant::AsString() const {
    switch (type_) {
    case TVarType::Integer:
        return IntToStr(n_.i);
    case TVarType::Float:
        return FloatToStr(n_.d);
    case TVarType::DateTime: {
        const double dt = n_.d;
        return FormatDateTime(DecodeDateTime(dt).msec ? "yyyy-mm-dd hh:nn:ss.zzz" : "yyyy-mm-dd hh:nn:ss",
                              dt);
    }
    case TVarType::Boolean:
        return n_.b ? "True" : "False";
    case TVarType::String:
    case TVarType::Bytes:
        return s_;
    default:
        return std::string();
    }
}

} // namespace fw
