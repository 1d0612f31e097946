// A variant value as the data-access layer hands it around: unassigned, NULL, a whole number, a
// float, a text, raw bytes, a date-time or a boolean.
#pragma once

#include "platform/rtl/rtlDateTime.h"

#include <cstdint>
#include <string>
#include <utility>

namespace fw {

enum class TVarType : uint8_t { Empty, Null, Integer, Float, String, Bytes, DateTime, Boolean };

// A number (whole, float, date-time or boolean) is held beside the storage of a text, which a
// variant keeps while it holds something else: a variant set again and again on every row (a
// parameter, a column's last value) reuses it instead of allocating a text each time.
class TVariant {
public:
    TVariant() = default; // unassigned
    TVariant(int v) : type_(TVarType::Integer) { n_.i = v; }
    TVariant(int64_t v) : type_(TVarType::Integer) { n_.i = v; }
    TVariant(double v) : type_(TVarType::Float) { n_.d = v; }
    TVariant(bool v) : type_(TVarType::Boolean) { n_.b = v; }
    TVariant(const std::string& s) : type_(TVarType::String), s_(s) {}
    TVariant(std::string&& s) : type_(TVarType::String), s_(std::move(s)) {}
    TVariant(const char* s) : type_(TVarType::String), s_(s ? s : "") {}

    TVariant(const TVariant& other) : type_(other.type_), n_(other.n_) {
        if (other.HoldsText()) s_ = other.s_;
    }
    TVariant(TVariant&& other) noexcept : type_(other.type_), n_(other.n_) {
        if (other.HoldsText()) s_ = std::move(other.s_);
    }
    TVariant& operator=(const TVariant& other) {
        type_ = other.type_;
        n_ = other.n_;
        if (other.HoldsText()) s_ = other.s_;
        return *this;
    }
    TVariant& operator=(TVariant&& other) noexcept {
        type_ = other.type_;
        n_ = other.n_;
        if (other.HoldsText()) s_ = std::move(other.s_);
        return *this;
    }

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
    void Clear() { type_ = TVarType::Empty; }
    // Make this variant the value in place (a text reuses the storage the variant keeps).
    void SetText(const std::string& s) {
        s_ = s;
        type_ = TVarType::String;
    }
    void SetText(std::string&& s) {
        s_ = std::move(s);
        type_ = TVarType::String;
    }
    void SetNull() { type_ = TVarType::Null; }
    void SetInteger(int64_t v) {
        n_.i = v;
        type_ = TVarType::Integer;
    }
    void SetFloat(double v) {
        n_.d = v;
        type_ = TVarType::Float;
    }
    void SetDateTime(TDateTime v) {
        n_.d = v;
        type_ = TVarType::DateTime;
    }
    void SetBoolean(bool v) {
        n_.b = v;
        type_ = TVarType::Boolean;
    }

    // Conversions as the runtime makes them; a text that is no number raises the conversion
    // error, NULL and unassigned convert to 0, "" or false. Dates are written as
    // "yyyy-mm-dd hh:nn:ss" (with ".zzz" when the value has milliseconds).
    int64_t AsInteger() const {
        if (type_ == TVarType::Integer) return n_.i;
        return ConvertedInteger();
    }
    double AsFloat() const {
        if (type_ == TVarType::Float) return n_.d;
        return ConvertedFloat();
    }
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    std::string AsString() const;
    // The text or the bytes held by a String or Bytes variant, without a copy; the empty text for
    // every other kind.
    const std::string& StringRef() const { return HoldsText() ? s_ : EmptyText(); }

    bool operator==(const TVariant& other) const;

private:
    bool HoldsText() const { return type_ == TVarType::String || type_ == TVarType::Bytes; }
    static const std::string& EmptyText();
    int64_t ConvertedInteger() const;
    double ConvertedFloat() const;

    TVarType type_ = TVarType::Empty;
    union Number {
        int64_t i;
        double d; // Float and DateTime
        bool b;
    } n_{0};
    std::string s_; // the text of a String or Bytes variant; kept, unused, while it holds another kind
};

} // namespace fw
