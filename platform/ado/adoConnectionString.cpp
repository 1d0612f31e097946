#include "platform/ado/adoConnectionString.h"

#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"

namespace fw {

namespace {

[[noreturn]] void BadFormat() {
    throw EDatabaseError("Format of the initialization string does not conform to the OLE DB standard.", 0, 0,
                         TDBErrorCategory::Syntax);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

TConnectionProperties::TConnectionProperties(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        // The key runs to the first "=" that is not doubled.
        std::string key;
        bool sawEquals = false;
        while (i < s.size()) {
            if (s[i] == '=') {
                if (i + 1 < s.size() && s[i + 1] == '=') {
                    key += '=';
                    i += 2;
                    continue;
                }
                sawEquals = true;
                ++i;
                break;
            }
            if (s[i] == ';') break;
            key += s[i++];
        }
        key = Trim(key);
        if (!sawEquals) {
            if (!key.empty()) BadFormat();
            ++i; // an empty pair
            continue;
        }
        if (key.empty()) BadFormat();
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        std::string value;
        if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
            const char quote = s[i++];
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == quote) {
                    if (i + 1 < s.size() && s[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += s[i++];
            }
            if (!closed) BadFormat();
            while (i < s.size() && IsBlank(s[i]))
                ++i;
            if (i < s.size() && s[i] != ';') BadFormat();
        } else {
            while (i < s.size() && s[i] != ';')
                value += s[i++];
            value = Trim(value);
        }
        if (i < s.size()) ++i; // the ";"
        bool replaced = false;
        for (auto& pair : pairs_)
            if (SameText(pair.first, key)) {
                pair.second = value;
                replaced = true;
            }
        if (!replaced) pairs_.emplace_back(key, value);
    }
}

bool TConnectionProperties::Has(const std::string& key) const {
    for (const auto& pair : pairs_)
        if (SameText(pair.first, key)) return true;
    return false;
}

std::string TConnectionProperties::Value(const std::string& key) const {
    for (const auto& pair : pairs_)
        if (SameText(pair.first, key)) return pair.second;
    return std::string();
}

std::vector<std::string> TConnectionProperties::Keys() const {
    std::vector<std::string> keys;
    for (const auto& pair : pairs_)
        keys.push_back(pair.first);
    return keys;
}

std::string QuoteConnectionValue(const std::string& value) {
    // An unquoted value loses every control character and blank at its ends (Trim).
    const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    bool plain = value.empty() || (!trimmed(value.front()) && !trimmed(value.back()));
    for (char c : value)
        if (c == ';' || c == '=' || c == '"' || c == '\'') plain = false;
    if (plain) return value;
    return "\"" + StringReplace(value, "\"", "\"\"") + "\"";
}

size_t FindOutsideQuotes(const std::string& s, const std::string& text) {
    // A quote opens a value only where it is the first thing after the "=" of a pair.
    bool inKey = true;
    size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, text.size(), text) == 0) return i;
        const char c = s[i];
        if (inKey) {
            if (c == '=') {
                if (i + 1 < s.size() && s[i + 1] == '=') {
                    i += 2;
                    continue;
                }
                inKey = false;
                ++i;
                while (i < s.size() && IsBlank(s[i]))
                    ++i;
                if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                    const char quote = s[i++];
                    while (i < s.size()) {
                        if (s[i] == quote) {
                            if (i + 1 < s.size() && s[i + 1] == quote) {
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        ++i;
                    }
                }
                continue;
            }
            ++i;
        } else {
            if (c == ';') inKey = true;
            ++i;
        }
    }
    return std::string::npos;
}

} // namespace fw
