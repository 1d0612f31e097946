// A variant value as the data-access layer hands it around: unassigned, NULL, a whole number, a
// float, a text, raw bytes, a date-time or a boolean.
#pragma once

#include "platform/rtl/rtlDateTime.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace fw {

enum class TVarType { Empty, Null, Integer, Float, String, Bytes, DateTime, Boolean };

class TVariant {
public:
    TVariant() = default; // unassigned
    TVariant(int v) : type_(TVarType::Integer), v_(int64_t(v)) {}
    TVariant(int64_t v) : type_(TVarType::Integer), v_(v) {}
    TVariant(double v) : type_(TVarType::Float), v_(v) {}
    TVariant(bool v) : type_(TVarType::Boolean), v_(v) {}
    TVariant(const std::string& s) : type_(TVarType::String), v_(s) {}
    TVariant(std::string&& s) : type_(TVarType::String), v_(std::move(s)) {}
    TVariant(const char* s) : type_(TVarType::String), v_(std::string(s ? s : "")) {}

    static TVariant Null() {
        TVariant v;
        v.type_ = TVarType::Null;
        return v;
    }
    static TVariant FromBytes(const std::string& bytes);
    static TVariant FromDateTime(TDateTime dt);

    TVarType Type() const { return type_; }
    bool IsNull() const { return type_ == TVarType::Null; }
    bool IsEmpty() const { return type_ == TVarType::Empty; }
    void Clear() { *this = TVariant(); }
    // Makes this variant the text, reusing the storage of a text it holds.
    void SetText(const std::string& s) {
        if (std::string* held = std::get_if<std::string>(&v_))
            *held = s;
        else
            v_ = s;
        type_ = TVarType::String;
    }
    // Makes this variant NULL in place.
    void SetNull() {
        if (v_.index() != 0) v_.emplace<0>();
        type_ = TVarType::Null;
    }

    // Conversions as the runtime makes them; a text that is no number raises the conversion
    // error, NULL and unassigned convert to 0, "" or false. Dates are written as
    // "yyyy-mm-dd hh:nn:ss" (with ".zzz" when the value has milliseconds).
    int64_t AsInteger() const {
        if (type_ == TVarType::Integer) return *std::get_if<int64_t>(&v_);
        return ConvertedInteger();
    }
    double AsFloat() const {
        if (type_ == TVarType::Float) return *std::get_if<double>(&v_);
        return ConvertedFloat();
    }
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    std::string AsString() const;
    // The text or the bytes held by a String or Bytes variant, without a copy; the empty text for
    // every other kind.
    const std::string& StringRef() const {
        const std::string* s = std::get_if<std::string>(&v_);
        return s ? *s : EmptyText();
    }

    bool operator==(const TVariant& other) const { return type_ == other.type_ && v_ == other.v_; }

private:
    static const std::string& EmptyText();
    int64_t ConvertedInteger() const;
    double ConvertedFloat() const;

    TVarType type_ = TVarType::Empty;
    std::variant<std::monostate, int64_t, double, bool, std::string> v_;
};

} // namespace fw
