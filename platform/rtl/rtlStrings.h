// Runtime-library text functions over single-byte Windows-1252 strings.
//
// Positions are 1-based, a search that finds nothing gives 0. Two kinds of case folding exist:
// the ASCII fold (letters a to z only), used for tags, keys and identifiers, and the Windows-1252
// fold ("by the locale"), used where texts are compared as a user would read them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace fw {

// Conversion failures of the runtime library (invalid integers, floats, dates).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --- case folding -----------------------------------------------------------------------------

// The Windows-1252 fold tables: upper and lower case of every byte.
extern const unsigned char* const AnsiUpperTable;
extern const unsigned char* const AnsiLowerTable;

inline char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}
inline char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
inline char AnsiUpperChar(char c) {
    return char(AnsiUpperTable[static_cast<unsigned char>(c)]);
}
inline char AnsiLowerChar(char c) {
    return char(AnsiLowerTable[static_cast<unsigned char>(c)]);
}

std::string UpperCase(const std::string& s);     // a-z only
std::string LowerCase(const std::string& s);     // A-Z only
std::string AnsiUpperCase(const std::string& s); // Windows-1252 fold
std::string AnsiLowerCase(const std::string& s); // Windows-1252 fold

int CompareStr(const std::string& a, const std::string& b);      // byte order, <0, 0, >0
int CompareText(const std::string& a, const std::string& b);     // ASCII fold
int AnsiCompareText(const std::string& a, const std::string& b); // Windows-1252 fold
bool SameText(const std::string& a, const std::string& b);       // ASCII fold
bool AnsiSameText(const std::string& a, const std::string& b);   // Windows-1252 fold

// --- searching and cutting ----------------------------------------------------------------------

// 1-based position of sub in s at or after from (values below 1 count as 1); 0 when absent.
int Pos(const std::string& sub, const std::string& s, int from = 1);
// The same, ignoring case by the Windows-1252 fold.
int AnsiPosNoCase(const std::string& sub, std::string_view s, int from = 1);
// count characters from the 1-based index; out-of-range parts are clipped.
std::string Copy(const std::string& s, int index, int count);
// Removes count characters from the 1-based index (clipped).
void Delete(std::string& s, int index, int count);
// Inserts sub before the 1-based index (clipped to the ends).
void Insert(const std::string& sub, std::string& s, int index);

enum ReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
// Replaces the first (or every) occurrence of from by to, scanning left to right; replaced text is
// never rescanned. rfIgnoreCase folds by Windows-1252.
std::string StringReplace(const std::string& s, const std::string& from, const std::string& to,
                          unsigned flags = rfReplaceAll);

// Trims characters up to and including the blank (control characters too), as the runtime does.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// A text on one line: "\\" for a backslash, "\\r" for CR and "\\n" for LF; the unescaping reads
// any other backslash as it stands.
std::string EscapeLineBreaks(std::string_view text);
std::string UnescapeLineBreaks(std::string_view line);

bool StartsStr(const std::string& prefix, const std::string& s);
bool EndsStr(const std::string& suffix, const std::string& s);

// --- numbers ------------------------------------------------------------------------------------

std::string IntToStr(int64_t v);
// The same text written over out, reusing its storage (for counters moved on every row).
void AssignIntToStr(std::string& out, int64_t v);
// Standard integer conversion: leading blanks, an optional sign, decimal digits or "$"/"0x"
// hexadecimal, nothing after them; a value out of range (32 or 64 bits) fails.
bool TryStrToInt(const std::string& s, int& out);
bool TryStrToInt64(const std::string& s, int64_t& out);
int StrToInt(const std::string& s); // raises "'%s' is not a valid integer value"
int StrToIntDef(const std::string& s, int def);
int64_t StrToInt64(const std::string& s);
int64_t StrToInt64Def(const std::string& s, int64_t def);

// Standard float conversion with "." as the decimal mark (leading and trailing blanks allowed,
// an exponent allowed); no thousands separators.
bool TryStrToFloat(const std::string& s, double& out);
double StrToFloat(const std::string& s); // raises "'%s' is not a valid floating point value"
double StrToFloatDef(const std::string& s, double def);

// Float texts round the way the runtime does: ties go away from zero ("0.125" with two decimals
// is "0.13"), and a value that rounds to zero has no sign.
//
// The general float text: up to 15 significant digits, no trailing zeros, "." as decimal mark;
// scientific ("1.5E-7", "1E20") below 0.0001 or from 1E15 on.
std::string FloatToStr(double v);
// FloatToStr appended to the text, without a text of its own.
void AppendFloatToStr(std::string& out, double v);
// The most characters FloatToStr writes.
constexpr size_t FloatTextSize = 32;
// FloatToStr written at p, which has room for FloatTextSize characters; the end of the text.
char* WriteFloatToStr(char* p, double v);
// Fixed-point text with the given number of decimals.
std::string FloatToStrFixed(double v, int decimals);

// The numbers 0 to 99 in two digits each.
inline constexpr char TwoDigits[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
// Writes the last two digits of v (0 or more) at p; the place after them.
inline char* PutTwoDigits(char* p, int v) {
    const char* d = TwoDigits + 2 * (v % 100);
    p[0] = d[0];
    p[1] = d[1];
    return p + 2;
}

// --- Format ------------------------------------------------------------------------------------

// An argument of Format: a text, a whole number or a float.
class FormatArg {
public:
    FormatArg(const std::string& s) : v_(s) {}
    FormatArg(const char* s) : v_(std::string(s ? s : "")) {}
    FormatArg(int v) : v_(int64_t(v)) {}
    FormatArg(unsigned v) : v_(int64_t(v)) {}
    FormatArg(long v) : v_(int64_t(v)) {}
    FormatArg(long long v) : v_(int64_t(v)) {}
    FormatArg(unsigned long v) : v_(int64_t(v)) {}
    FormatArg(double v) : v_(v) {}
    const std::variant<std::string, int64_t, double>& value() const { return v_; }

private:
    std::variant<std::string, int64_t, double> v_;
};

// Runtime-library Format: directives "%" [index ":"] ["-"] [width] ["." precision] type with the
// types s, d, u, x, f, e, g, n and "%%". "%f" and "%n" default to 2 decimals ("%n" separates
// thousands with ","), "%e" to 15 significant digits with a signed exponent of at least three
// digits ("2.42234000000000E+005"), "%g" is the general float text.
// A directive whose argument is missing or of the wrong kind raises
// "Format '%s' invalid or incompatible with argument".
std::string Format(const std::string& fmt, std::initializer_list<FormatArg> args);

// --- text encodings (used only at the edges) ---------------------------------------------------

std::string Win1252ToUtf8(const std::string& s);
// Appends the UTF-8 bytes of one Unicode code point.
void AppendUtf8(std::string& out, char32_t cp);
// Characters that Windows-1252 cannot hold become "?".
std::string Utf8ToWin1252(const std::string& s);

// The one conversion between the system's texts (paths, arguments, environment variables, Qt's
// texts: UTF-8, or any bytes a file system holds) and core texts. Each character that Windows-1252
// has becomes its byte; every other byte of the system's text (of a character that Windows-1252
// lacks, such as Cyrillic, Greek or CJK, or of no well-formed UTF-8 at all) is kept behind the byte
// 0x81, which Windows-1252 leaves without a character. CoreTextToSystem gives back every system
// text byte for byte, and every text of Windows-1252 characters goes out as the UTF-8 of its
// characters and comes back as it was. Texts joined from both kinds (a folder in Cyrillic and a file
// name with an accented letter) come out whole.
std::string SystemToCoreText(const std::string& system);
std::string CoreTextToSystem(const std::string& text);

} // namespace fw
