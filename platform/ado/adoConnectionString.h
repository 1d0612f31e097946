// Connection strings of the OLE DB providers: "Key=Value" pairs separated by ";".
//
// A value may be enclosed in double or single quotes; inside, the enclosing quote is written twice
// for one. Blanks around keys and unquoted values do not count; keys are compared ignoring case and
// "==" in a key stands for one "=". A key given twice takes its last value.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fw {

class TConnectionProperties {
public:
    TConnectionProperties() = default;
    // Parses the text; a pair without "=" or a quoted value with text after its closing quote
    // raises "Format of the initialization string does not conform to the OLE DB standard.".
    explicit TConnectionProperties(const std::string& text);

    // Whether the key was given; its value ("" when absent).
    bool Has(const std::string& key) const;
    std::string Value(const std::string& key) const;
    // The keys in order of first appearance, each once.
    std::vector<std::string> Keys() const;
    // The pairs as given, later ones replacing earlier ones of the same key.
    const std::vector<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// The value as it is written into a connection string: unchanged when it holds nothing that the
// parser reads specially, otherwise in double quotes with every double quote doubled, so that a ";"
// or "=" in a path or password can never start a property of its own, and a blank or control
// character at either end is kept.
std::string QuoteConnectionValue(const std::string& value);

// The position (0-based) of text in the connection string outside every quoted value; npos when it
// does not occur there.
size_t FindOutsideQuotes(const std::string& connectionString, const std::string& text);

} // namespace fw
