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

int64_t TVariant::ConvertedInteger() const {
    switch (type_) {
    case TVarType::Integer:
        return std::get<int64_t>(v_);
    case TVarType::Float:
    case TVarType::DateTime:
        return static_cast<int64_t>(std::llround(std::get<double>(v_)));
    case TVarType::Boolean:
        return std::get<bool>(v_) ? -1 : 0;
    case TVarType::String:
    case TVarType::Bytes:
        return StrToInt64(std::get<std::string>(v_));
    default:
        return 0;
    }
}

double TVariant::ConvertedFloat() const {
    switch (type_) {
    case TVarType::Integer:
        return static_cast<double>(std::get<int64_t>(v_));
    case TVarType::Float:
    case TVarType::DateTime:
        return std::get<double>(v_);
    case TVarType::Boolean:
        return std::get<bool>(v_) ? -1.0 : 0.0;
    case TVarType::String:
    case TVarType::Bytes:
        return StrToFloat(std::get<std::string>(v_));
    default:
        return 0.0;
    }
}

bool TVariant::AsBoolean() const {
    switch (type_) {
    case TVarType::Boolean:
        return std::get<bool>(v_);
    case TVarType::String:
    case TVarType::Bytes: {
        const std::string& s = std::get<std::string>(v_);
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
        return IntToStr(std::get<int64_t>(v_));
    case TVarType::Float:
        return FloatToStr(std::get<double>(v_));
    case TVarType::DateTime: {
        const double dt = std::get<double>(v_);
        return FormatDateTime(DecodeDateTime(dt).msec ? "yyyy-mm-dd hh:nn:ss.zzz" : "yyyy-mm-dd hh:nn:ss",
                              dt);
    }
    case TVarType::Boolean:
        return std::get<bool>(v_) ? "True" : "False";
    case TVarType::String:
    case TVarType::Bytes:
        return std::get<std::string>(v_);
    default:
        return std::string();
    }
}

} // namespace fw
