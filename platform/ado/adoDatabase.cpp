#include "platform/ado/adoDatabase.h"

#include "platform/dbisam/dbisamSQL.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>

namespace fw {

namespace {

const char* const kPropertiesTable = "MSysEmuProperties";
const char* const kRelationshipsTable = "MSysEmuRelationships";
const char* const kRebuildTable = "MSysEmuRebuild";
const char* const kYesNoDefault = "0";
const char* const kItemNotFound =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";

[[noreturn]] void Fail(const std::string& message, TDBErrorCategory category = TDBErrorCategory::Other,
                       int code = SQLITE_ERROR) {
    throw EDatabaseError(message, code & 0xFF, code, category);
}

std::string Q(const std::string& name) {
    return QuoteSQLName(name);
}

std::string Lit(const std::string& text) {
    return "'" + StringReplace(text, "'", "''") + "'";
}

// --- Jet types -------------------------------------------------------------------------------------

enum class TJetKind { Text, Memo, Byte, Short, Long, Counter, Single, Double, Currency, DateTime, YesNo, Binary,
                      OleObject, Guid, Decimal };

struct TJetType {
    TJetKind kind = TJetKind::Text;
    int size = -1;  // TEXT and BINARY length, DECIMAL precision
    int scale = -1; // DECIMAL scale
};

struct TTypeName {
    const char* name;
    TJetKind kind;
};

const TTypeName kTypeNames[] = {
    {"TEXT", TJetKind::Text},          {"VARCHAR", TJetKind::Text},        {"CHAR", TJetKind::Text},
    {"CHARACTER", TJetKind::Text},     {"STRING", TJetKind::Text},         {"ALPHANUMERIC", TJetKind::Text},
    {"NVARCHAR", TJetKind::Text},      {"NCHAR", TJetKind::Text},          {"MEMO", TJetKind::Memo},
    {"LONGTEXT", TJetKind::Memo},      {"LONGCHAR", TJetKind::Memo},       {"NOTE", TJetKind::Memo},
    {"NTEXT", TJetKind::Memo},         {"BYTE", TJetKind::Byte},           {"TINYINT", TJetKind::Byte},
    {"INTEGER1", TJetKind::Byte},      {"SHORT", TJetKind::Short},         {"SMALLINT", TJetKind::Short},
    {"INTEGER2", TJetKind::Short},     {"LONG", TJetKind::Long},           {"INTEGER", TJetKind::Long},
    {"INT", TJetKind::Long},           {"INTEGER4", TJetKind::Long},       {"COUNTER", TJetKind::Counter},
    {"AUTOINCREMENT", TJetKind::Counter}, {"SINGLE", TJetKind::Single},    {"REAL", TJetKind::Single},
    {"FLOAT4", TJetKind::Single},      {"IEEESINGLE", TJetKind::Single},   {"DOUBLE", TJetKind::Double},
    {"FLOAT", TJetKind::Double},       {"FLOAT8", TJetKind::Double},       {"IEEEDOUBLE", TJetKind::Double},
    {"NUMBER", TJetKind::Double},      {"CURRENCY", TJetKind::Currency},   {"MONEY", TJetKind::Currency},
    {"DATETIME", TJetKind::DateTime},  {"DATE", TJetKind::DateTime},       {"TIME", TJetKind::DateTime},
    {"TIMESTAMP", TJetKind::DateTime}, {"YESNO", TJetKind::YesNo},         {"BIT", TJetKind::YesNo},
    {"BOOLEAN", TJetKind::YesNo},      {"LOGICAL", TJetKind::YesNo},       {"LOGICAL1", TJetKind::YesNo},
    {"BINARY", TJetKind::Binary},      {"VARBINARY", TJetKind::Binary},    {"OLEOBJECT", TJetKind::OleObject},
    {"LONGBINARY", TJetKind::OleObject}, {"GENERAL", TJetKind::OleObject}, {"IMAGE", TJetKind::OleObject},
    {"GUID", TJetKind::Guid},          {"UNIQUEIDENTIFIER", TJetKind::Guid}, {"DECIMAL", TJetKind::Decimal},
    {"NUMERIC", TJetKind::Decimal},    {"DEC", TJetKind::Decimal},
};

bool LookUpType(const std::string& word, TJetKind& kind) {
    const std::string upper = UpperCase(word);
    for (const TTypeName& t : kTypeNames)
        if (upper == t.name) {
            kind = t.kind;
            return true;
        }
    return false;
}

// The declared type the column is kept under in SQLite: the Jet type's own name.
std::string DeclaredType(const TJetType& t) {
    switch (t.kind) {
    case TJetKind::Text:
        return "TEXT(" + IntToStr(t.size) + ")";
    case TJetKind::Memo:
        return "MEMO";
    case TJetKind::Byte:
        return "BYTE";
    case TJetKind::Short:
        return "SHORT";
    case TJetKind::Long:
        return "LONG";
    case TJetKind::Counter:
        return "COUNTER";
    case TJetKind::Single:
        return "SINGLE";
    case TJetKind::Double:
        return "DOUBLE";
    case TJetKind::Currency:
        return "CURRENCY";
    case TJetKind::DateTime:
        return "DATETIME";
    case TJetKind::YesNo:
        return "YESNO";
    case TJetKind::Binary:
        return "BINARY(" + IntToStr(t.size) + ")";
    case TJetKind::OleObject:
        return "OLEOBJECT";
    case TJetKind::Guid:
        return "GUID";
    case TJetKind::Decimal:
        return "DECIMAL(" + IntToStr(t.size) + "," + IntToStr(t.scale) + ")";
    }
    return "TEXT(255)";
}

// The declared type a column has inside SQLite: the Jet type's own name, with the word TEXT after
// the name of a currency or decimal type, so that the database keeps their exact texts as given
// (a number would be cut to a double's digits) and compares them as numbers (collation JETNUMBER).
std::string SQLiteColumnType(const TJetType& t) {
    if (t.kind == TJetKind::Currency) return "CURRENCY TEXT";
    if (t.kind == TJetKind::Decimal) return "DECIMAL TEXT(" + IntToStr(t.size) + "," + IntToStr(t.scale) + ")";
    return DeclaredType(t);
}

// The Jet type of a declared type inside SQLite (see SQLiteColumnType).
std::string JetTypeOfSQLiteType(const std::string& declared) {
    const std::string upper = UpperCase(declared);
    for (const char* name : {"CURRENCY TEXT", "DECIMAL TEXT"})
        if (StartsStr(name, upper)) return declared.substr(0, std::string(name).size() - 5) + declared.substr(std::string(name).size());
    return declared;
}

// The ADO type number of a Jet type and what the columns rowset tells of it.
struct TAdoTypeInfo {
    int dataType;
    int maxLength;    // -1: NULL
    int precision;    // -1: NULL
    int scale;        // -1: NULL
};

TAdoTypeInfo AdoTypeInfo(const TJetType& t) {
    switch (t.kind) {
    case TJetKind::Text:
        return {130, t.size, -1, -1};
    case TJetKind::Memo:
        return {130, 0, -1, -1};
    case TJetKind::Byte:
        return {17, -1, 3, -1};
    case TJetKind::Short:
        return {2, -1, 5, -1};
    case TJetKind::Long:
    case TJetKind::Counter:
        return {3, -1, 10, -1};
    case TJetKind::Single:
        return {4, -1, 7, -1};
    case TJetKind::Double:
        return {5, -1, 15, -1};
    case TJetKind::Currency:
        return {6, -1, 19, -1};
    case TJetKind::DateTime:
        return {7, -1, -1, -1};
    case TJetKind::YesNo:
        return {11, -1, -1, -1};
    case TJetKind::Binary:
        return {128, t.size, -1, -1};
    case TJetKind::OleObject:
        return {128, 0, -1, -1};
    case TJetKind::Guid:
        return {72, -1, -1, -1};
    case TJetKind::Decimal:
        return {131, -1, t.size, t.scale};
    }
    return {130, 255, -1, -1};
}

// Referential actions as the rowsets write them.
std::string RuleText(const std::string& rule) {
    return rule.empty() ? "NO ACTION" : rule;
}

std::string Hex(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

constexpr int kHashRounds = 100000;

std::string Pbkdf2(const std::string& password, const std::string& salt, int rounds) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), rounds,
                          EVP_sha256(), sizeof out, out) != 1)
        Fail("Cannot derive the database password hash.");
    return Hex(out, sizeof out);
}

// Now() of Jet SQL, for defaults such as DEFAULT Now().
void SqlNow(sqlite3_context* context, int, sqlite3_value**) {
    const std::string text = FormatDateTime("yyyy-mm-dd hh:nn:ss", Now());
    sqlite3_result_text(context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// --- the values Jet keeps in a column ----------------------------------------------------------------
//
// Jet keeps a value in its column's type or refuses it: a currency is rounded to four decimals and a
// decimal to its scale, and either refuses a value whose whole part its digits cannot hold; a byte,
// short or long integer is rounded to a whole number and refused beyond its range; a text refuses
// more characters than its size; a date column takes dates only; a Yes/No column holds -1 or 0 and
// never NULL. The tables carry triggers (InstallTriggers) that hand every such value to JETVALUE,
// which answers the value as Jet keeps it, or fails with one of the texts below as a constraint
// failure; MapError words them as the provider does.

enum TValueCheck { vcNone, vcCurrency, vcDecimal, vcDateTime, vcYesNo, vcByte, vcShort, vcLong, vcText };

TValueCheck ValueCheckOf(const TJetType& t) {
    switch (t.kind) {
    case TJetKind::Text:
        return vcText;
    case TJetKind::Byte:
        return vcByte;
    case TJetKind::Short:
        return vcShort;
    case TJetKind::Long:
        return vcLong;
    case TJetKind::Currency:
        return vcCurrency;
    case TJetKind::Decimal:
        return vcDecimal;
    case TJetKind::DateTime:
        return vcDateTime;
    case TJetKind::YesNo:
        return vcYesNo;
    default:
        return vcNone;
    }
}

struct TValueRefusal {
    const char* reason;   // what JETVALUE fails with
    const char* provider; // the provider's text
};

const TValueRefusal kValueOverflow = {"JETVALUE: overflow", "Numeric field overflow."};
const TValueRefusal kDecimalOverflow = {
    "JETVALUE: decimal precision",
    "The decimal field's precision is too small to accept the numeric you attempted to add."};
const TValueRefusal kValueMismatch = {"JETVALUE: type mismatch", "Data type mismatch in criteria expression."};
const TValueRefusal kYesNoNull = {"JETVALUE: null",
                                  "You tried to assign the Null value to a variable that is not a Variant data type."};
const TValueRefusal kTextTooLong = {
    "JETVALUE: text size",
    "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data."};
const TValueRefusal* const kValueRefusals[] = {&kValueOverflow, &kDecimalOverflow, &kValueMismatch,
                                               &kYesNoNull, &kTextTooLong};

// The number a text spells (blanks around it allowed); false for any other text.
bool ReadNumber(const std::string& text, double& out) {
    const std::string t = Trim(text);
    const char* first = t.data();
    const char* last = first + t.size();
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, out);
    return first != last && r.ec == std::errc() && r.ptr == last && std::isfinite(out);
}

// An exact decimal number: its sign, the digits of its whole part without leading zeros and the
// digits after the point without trailing zeros. Currency and decimal columns keep their values
// as the text of such a number, and compare and sort them by it (collation JETNUMBER).
struct TExactNumber {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

// The exact number a text spells: an optional sign, digits with at most one point, and an
// optional exponent; blanks around it allowed. False for any other text.
bool ReadExactNumber(const std::string& text, TExactNumber& out) {
    const std::string t = Trim(text);
    size_t i = 0;
    out = TExactNumber();
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) out.negative = t[i++] == '-';
    std::string digits;
    long point = -1;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digits += t[i];
        else if (t[i] == '.' && point < 0)
            point = static_cast<long>(digits.size());
        else
            break;
    }
    if (digits.empty()) return false;
    if (point < 0) point = static_cast<long>(digits.size());
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
        long exponent = 0;
        const size_t firstDigit = i;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            if ((exponent = exponent * 10 + (t[i] - '0')) > 400) return false; // far beyond any column
        if (i == firstDigit) return false;
        point += negativeExponent ? -exponent : exponent;
    }
    if (i != t.size()) return false;
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    if (point > static_cast<long>(digits.size())) digits.append(static_cast<size_t>(point) - digits.size(), '0');
    out.whole = digits.substr(0, static_cast<size_t>(point));
    out.fraction = digits.substr(static_cast<size_t>(point));
    out.whole.erase(0, std::min(out.whole.find_first_not_of('0'), out.whole.size()));
    out.fraction.erase(out.fraction.find_last_not_of('0') + 1);
    if (out.whole.empty() && out.fraction.empty()) out.negative = false;
    return true;
}

// Rounds to the places after the point, a half to the even digit as Jet rounds.
void RoundExactNumber(TExactNumber& n, int places) {
    const size_t keep = static_cast<size_t>(std::max(places, 0));
    if (n.fraction.size() <= keep) return;
    const char next = n.fraction[keep];
    const bool beyond = n.fraction.find_first_not_of('0', keep + 1) != std::string::npos;
    std::string digits = n.whole + n.fraction.substr(0, keep);
    const bool odd = !digits.empty() && (digits.back() - '0') % 2 == 1;
    if (next > '5' || (next == '5' && (beyond || odd))) {
        size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9')
            digits[--k] = '0';
        if (k == 0)
            digits.insert(0, 1, '1');
        else
            ++digits[k - 1];
    }
    n.whole = digits.substr(0, digits.size() - keep);
    n.fraction = digits.substr(digits.size() - keep);
    n.whole.erase(0, std::min(n.whole.find_first_not_of('0'), n.whole.size()));
    n.fraction.erase(n.fraction.find_last_not_of('0') + 1);
    if (n.whole.empty() && n.fraction.empty()) n.negative = false;
}

std::string ExactNumberText(const TExactNumber& n) {
    return (n.negative ? "-" : "") + (n.whole.empty() ? std::string("0") : n.whole) +
           (n.fraction.empty() ? std::string() : "." + n.fraction);
}

// -1, 0 or 1 as a is below, equal to or above b.
int CompareExactNumbers(const TExactNumber& a, const TExactNumber& b) {
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    int c = 0;
    if (a.whole.size() != b.whole.size())
        c = a.whole.size() < b.whole.size() ? -1 : 1;
    else if (int w = a.whole.compare(b.whole))
        c = w < 0 ? -1 : 1;
    else if (int f = a.fraction.compare(b.fraction))
        c = f < 0 ? -1 : 1;
    return a.negative ? -c : c;
}

// The currency limits: a 64-bit count of ten-thousandths.
const TExactNumber kCurrencyMost = {false, "922337203685477", "5807"};
const TExactNumber kCurrencyLeast = {true, "922337203685477", "5808"};

// Collation JETNUMBER: numbers by their value, below every text that is no number, which compare
// as bytes.
int CompareNumberTexts(void*, int sizeA, const void* a, int sizeB, const void* b) {
    const std::string textA(static_cast<const char*>(a), static_cast<size_t>(sizeA));
    const std::string textB(static_cast<const char*>(b), static_cast<size_t>(sizeB));
    TExactNumber numberA, numberB;
    const bool isA = ReadExactNumber(textA, numberA);
    const bool isB = ReadExactNumber(textB, numberB);
    if (isA && isB) return CompareExactNumbers(numberA, numberB);
    if (isA != isB) return isA ? -1 : 1;
    const int c = textA.compare(textB);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The shortest text that reads back as the double.
std::string ShortestText(double value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// JETVALUE(value, check, precision, scale): the value as a column of the check's type keeps it.
void SqlJetValue(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_value* value = argv[0];
    const int check = sqlite3_value_int(argv[1]);
    const int precision = sqlite3_value_int(argv[2]);
    const int scale = sqlite3_value_int(argv[3]);
    auto refuse = [context](const TValueRefusal& refusal) {
        sqlite3_result_error(context, refusal.reason, -1);
        sqlite3_result_error_code(context, SQLITE_CONSTRAINT_FUNCTION);
    };
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        if (check == vcYesNo)
            refuse(kYesNoNull);
        else
            sqlite3_result_null(context);
        return;
    }
    if (type == SQLITE_BLOB) return refuse(kValueMismatch);
    std::string text;
    if (type == SQLITE_TEXT)
        text.assign(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                    static_cast<size_t>(sqlite3_value_bytes(value)));
    double number = 0;
    switch (check) {
    case vcDateTime: {
        TDateTime date;
        if (type == SQLITE_TEXT && !ParseIsoDateTime(text, date)) return refuse(kValueMismatch);
        sqlite3_result_value(context, value);
        return;
    }
    case vcYesNo:
        if (type != SQLITE_TEXT)
            number = sqlite3_value_double(value);
        else if (SameText(Trim(text), "True"))
            number = 1;
        else if (!SameText(Trim(text), "False") && !ReadNumber(text, number))
            return refuse(kValueMismatch);
        sqlite3_result_int(context, number != 0 ? -1 : 0);
        return;
    case vcCurrency:
    case vcDecimal: {
        // Worked out on the exact decimal text of the value: a currency is a 64-bit count of
        // ten-thousandths, a decimal holds at most its precision in digits.
        const TValueRefusal& overflow = check == vcCurrency ? kValueOverflow : kDecimalOverflow;
        if (type == SQLITE_INTEGER) {
            text = IntToStr(sqlite3_value_int64(value));
        } else if (type == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(value);
            if (!std::isfinite(d)) return refuse(overflow);
            text = ShortestText(d);
        }
        TExactNumber n;
        if (!ReadExactNumber(text, n)) return refuse(kValueMismatch);
        RoundExactNumber(n, check == vcCurrency ? 4 : scale);
        if (check == vcCurrency ? CompareExactNumbers(n, kCurrencyMost) > 0 ||
                                      CompareExactNumbers(n, kCurrencyLeast) < 0
                                : static_cast<int>(n.whole.size()) > precision - scale)
            return refuse(overflow);
        const std::string kept = ExactNumberText(n);
        sqlite3_result_text(context, kept.c_str(), static_cast<int>(kept.size()), SQLITE_TRANSIENT);
        return;
    }
    case vcByte:
    case vcShort:
    case vcLong: {
        // The column's affinity has made a number of any text that spells one; a number with a
        // fraction is kept rounded, a half to the even whole number, and refused beyond the range.
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) break;
        const double least = check == vcByte ? 0 : check == vcShort ? -32768.0 : -2147483648.0;
        const double most = check == vcByte ? 255 : check == vcShort ? 32767.0 : 2147483647.0;
        const double whole = type == SQLITE_INTEGER ? static_cast<double>(sqlite3_value_int64(value))
                                                    : std::nearbyint(sqlite3_value_double(value));
        if (!(whole >= least && whole <= most)) return refuse(kValueOverflow);
        if (type == SQLITE_FLOAT) return sqlite3_result_int64(context, static_cast<sqlite3_int64>(whole));
        break;
    }
    case vcText: {
        // The size counts characters: the bytes of the UTF-8 text that start one.
        if (type != SQLITE_TEXT) break;
        int characters = 0;
        for (const char c : text)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (characters > precision) return refuse(kTextTooLong);
        break;
    }
    default:
        break;
    }
    sqlite3_result_value(context, value);
}

// The functions of Jet SQL and of the emulation on a connection to the database.
void RegisterFunctions(sqlite3* db) {
    sqlite3_create_function(db, "NOW", 0, SQLITE_UTF8, nullptr, SqlNow, nullptr, nullptr);
    sqlite3_create_function(db, "JETVALUE", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlJetValue, nullptr,
                            nullptr);
    sqlite3_create_collation(db, "JETNUMBER", SQLITE_UTF8, nullptr, CompareNumberTexts);
}

// Jet's date literal, the text between "#" and "#": "yyyy-mm-dd[ hh:nn[:ss]]", "hh:nn[:ss]" or the
// US form "m/d/yyyy[ h:nn[:ss][ AM|PM]]".
bool ReadJetDate(const std::string& text, TDateTime& out) {
    const std::string s = Trim(text);
    if (ParseIsoDateTime(s, out)) return true;
    size_t i = 0;
    auto number = [&](size_t most, int& v) {
        size_t n = 0;
        for (v = 0; n < most && i < s.size() && s[i] >= '0' && s[i] <= '9'; ++n, ++i)
            v = v * 10 + (s[i] - '0');
        return n;
    };
    auto symbol = [&](char c) { return i < s.size() && s[i] == c ? (++i, true) : false; };
    int month = 0, day = 0, year = 0;
    if (!number(2, month) || !symbol('/') || !number(2, day) || !symbol('/') || number(4, year) != 4) return false;
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date)) return false;
    if (i < s.size()) {
        if (!symbol(' ')) return false;
        int hour = 0, minute = 0, second = 0;
        if (!number(2, hour) || !symbol(':') || number(2, minute) != 2) return false;
        if (symbol(':') && number(2, second) != 2) return false;
        const std::string half = UpperCase(Trim(s.substr(i)));
        if (half == "AM" || half == "PM") {
            if (hour < 1 || hour > 12) return false;
            hour = hour % 12 + (half == "PM" ? 12 : 0);
        } else if (!half.empty()) {
            return false;
        }
        if (!TryEncodeTime(hour, minute, second, 0, time)) return false;
    }
    out = DateAtTime(date, time);
    return true;
}

const std::vector<std::string> kConnectionKeys = {
    "Provider",  "Data Source", "User ID", "Password", "Extended Properties", "Persist Security Info",
    "Jet OLEDB:Database Password", "Jet OLEDB:Engine Type", "Mode"};

void CheckConnectionKeys(const TConnectionProperties& properties) {
    for (const std::string& key : properties.Keys()) {
        bool known = false;
        for (const std::string& k : kConnectionKeys)
            known = known || SameText(k, key);
        if (!known) Fail("Could not find installable ISAM.");
    }
    if (!properties.Value("Extended Properties").empty()) Fail("Could not find installable ISAM.");
}

bool StartsWithFileSignature(const std::string& fileName, const std::string& signature, size_t offset) {
    std::ifstream in(ToOsPath(fileName), std::ios::binary);
    if (!in) return false;
    std::string head(offset + signature.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in.gcount() == static_cast<std::streamsize>(head.size()) && head.compare(offset, signature.size(), signature) == 0;
}

// Rows of a schema rowset written into the table "rowset" of the target connection.
class TRowsetWriter {
public:
    TRowsetWriter(TSQLiteConnection& target, const std::vector<std::pair<std::string, std::string>>& columns)
        : insert_(&target), count_(columns.size()) {
        target.ExecuteDirect("DROP TABLE IF EXISTS rowset");
        std::string create = "CREATE TABLE rowset (";
        std::string insert = "INSERT INTO rowset VALUES (";
        for (size_t i = 0; i < columns.size(); ++i) {
            create += (i ? ", " : "") + Q(columns[i].first) + " " + columns[i].second;
            insert += (i ? ", :p" : ":p") + IntToStr(static_cast<int64_t>(i));
        }
        target.ExecuteDirect(create + ")");
        insert_.SetSQLText(insert + ")");
    }
    void Add(const std::vector<TVariant>& values) {
        for (size_t i = 0; i < count_; ++i)
            insert_.Params().Items(static_cast<int>(i)).SetValue(i < values.size() ? values[i] : TVariant::Null());
        insert_.ExecSQL();
    }

private:
    TSQLiteQuery insert_;
    size_t count_;
};

TVariant IntOrNull(int value) {
    return value < 0 ? TVariant::Null() : TVariant(value);
}

TVariant TextOrNull(const std::string& text) {
    return text.empty() ? TVariant::Null() : TVariant(text);
}

bool Matches(const std::vector<std::string>& restrictions, size_t index, const std::string& value) {
    return index >= restrictions.size() || restrictions[index].empty() || AnsiSameText(restrictions[index], value);
}

bool IsSystemTable(const std::string& name) {
    return StartsStr("MSysEmu", name) || StartsStr("sqlite_", name);
}

} // namespace

// --- Jet definitions --------------------------------------------------------------------------------

struct TAccessDatabase::TJetColumn {
    std::string name;
    TJetType type;
    bool notNull = false;
    std::string defaultText; // as written, "" for none
};

struct TAccessDatabase::TJetConstraint {
    enum Kind { PrimaryKey, Unique, ForeignKey, Check } kind = PrimaryKey;
    std::string name;
    std::vector<std::string> columns;
    std::string refTable;
    std::vector<std::string> refColumns;
    std::string updateRule, deleteRule; // "", "CASCADE", "SET NULL", "SET DEFAULT"
    std::string clause;                 // CHECK
};

struct TAccessDatabase::TJetTable {
    std::string name;
    std::vector<TJetColumn> columns;
    std::vector<TJetConstraint> constraints;

    TJetColumn* Find(const std::string& column) {
        for (TJetColumn& c : columns)
            if (AnsiSameText(c.name, column)) return &c;
        return nullptr;
    }
    TJetConstraint* PrimaryKey() {
        for (TJetConstraint& c : constraints)
            if (c.kind == TJetConstraint::PrimaryKey) return &c;
        return nullptr;
    }
};

// The data-definition statements of Jet SQL (see the header); names in [brackets], double quotes
// or bare.
class TAccessDatabase::TParser {
public:
    TParser(const TAccessDatabase& db, const std::string& text)
        : db_(db), text_(text), t_(TokenizeDBISAMSQL(text)) {}

    bool AtEnd() const { return pos_ >= t_.size(); }
    bool Is(const char* keyword, size_t ahead = 0) const {
        return pos_ + ahead < t_.size() && t_[pos_ + ahead].IsKeyword(keyword);
    }
    bool IsSymbol(char c) const { return pos_ < t_.size() && t_[pos_].IsSymbol(c); }
    bool Accept(const char* keyword) {
        if (!Is(keyword)) return false;
        ++pos_;
        return true;
    }
    bool AcceptSymbol(char c) {
        if (!IsSymbol(c)) return false;
        ++pos_;
        return true;
    }
    void Expect(const char* keyword) {
        if (!Accept(keyword)) SyntaxError();
    }
    void ExpectSymbol(char c) {
        if (!AcceptSymbol(c)) SyntaxError();
    }
    void ExpectEnd() {
        AcceptSymbol(';');
        if (!AtEnd()) SyntaxError();
    }
    std::string Name() {
        if (AtEnd() || !t_[pos_].IsName()) SyntaxError();
        return t_[pos_++].text;
    }
    const TDBISAMToken& Peek() const { return t_[pos_]; }
    std::string Word() const { return AtEnd() ? std::string() : t_[pos_].text; }

    [[noreturn]] void SyntaxError() const {
        std::string kind = "CREATE TABLE";
        if (!t_.empty()) {
            kind = UpperCase(t_[0].text);
            if (t_.size() > 1 && t_[1].kind == TDBISAMTokenKind::Word) {
                const std::string second = UpperCase(t_[1].text);
                if (second == "UNIQUE") kind += " INDEX";
                else kind += " " + second;
            }
        }
        Fail("Syntax error in " + kind + " statement.", TDBErrorCategory::Syntax);
    }

    std::vector<std::string> NameList() {
        ExpectSymbol('(');
        std::vector<std::string> names;
        do
            names.push_back(Name());
        while (AcceptSymbol(','));
        ExpectSymbol(')');
        return names;
    }

    TJetType Type() {
        if (AtEnd() || t_[pos_].kind != TDBISAMTokenKind::Word) SyntaxError();
        Accept("NATIONAL");
        const std::string word = Word();
        TJetKind kind;
        if (!LookUpType(word, kind)) Fail("Syntax error in field definition.", TDBErrorCategory::Syntax);
        ++pos_;
        const std::string upper = UpperCase(word);
        if (upper == "CHAR" || upper == "CHARACTER") Accept("VARYING");
        if (upper == "DOUBLE") Accept("PRECISION");
        TJetType type{kind, -1, -1};
        std::vector<int> numbers;
        if (AcceptSymbol('(')) {
            do {
                if (AtEnd() || t_[pos_].kind != TDBISAMTokenKind::Number) SyntaxError();
                numbers.push_back(StrToIntDef(t_[pos_++].text, -1));
            } while (AcceptSymbol(','));
            ExpectSymbol(')');
        }
        switch (kind) {
        case TJetKind::Text:
            if (numbers.empty()) {
                // A TEXT without size is a memo; CHAR and VARCHAR default to 255.
                if (upper == "TEXT") type.kind = TJetKind::Memo;
                else type.size = 255;
            } else {
                type.size = numbers[0];
            }
            if (type.kind == TJetKind::Text && (type.size < 1 || type.size > 255))
                Fail("Size of field is too long.", TDBErrorCategory::Syntax);
            break;
        case TJetKind::Binary:
            type.size = numbers.empty() ? 510 : numbers[0];
            break;
        case TJetKind::Decimal:
            type.size = numbers.empty() ? 18 : numbers[0];
            type.scale = numbers.size() > 1 ? numbers[1] : 0;
            if (type.size < 1 || type.size > 28 || type.scale < 0 || type.scale > type.size)
                Fail("Syntax error in field definition.", TDBErrorCategory::Syntax);
            break;
        default:
            break; // COUNTER(seed, increment) and the like: the numbers do not change the type
        }
        return type;
    }

    // An expression up to the first of the stop words or a "," or ")" outside parentheses; its
    // text as written.
    std::string Expression(std::initializer_list<const char*> stops) {
        const size_t first = pos_;
        int depth = 0;
        while (!AtEnd()) {
            const TDBISAMToken& t = t_[pos_];
            if (depth == 0 && (t.IsSymbol(',') || t.IsSymbol(')') || t.IsSymbol(';'))) break;
            bool stop = false;
            for (const char* s : stops)
                stop = stop || (depth == 0 && t.IsKeyword(s));
            if (stop) break;
            if (t.IsSymbol('(')) ++depth;
            if (t.IsSymbol(')')) --depth;
            ++pos_;
        }
        if (pos_ == first) SyntaxError();
        return Trim(text_.substr(t_[first].start, t_[pos_ - 1].end - t_[first].start));
    }

    std::string Action() {
        if (Accept("CASCADE")) return "CASCADE";
        if (Accept("SET")) {
            if (Accept("NULL")) return "SET NULL";
            Expect("DEFAULT");
            return "SET DEFAULT";
        }
        Expect("NO");
        Expect("ACTION");
        return "";
    }

    // REFERENCES t [(c, ...)] [ON UPDATE a] [ON DELETE a]
    void References(TJetConstraint& c) {
        Expect("REFERENCES");
        c.kind = TJetConstraint::ForeignKey;
        c.refTable = Name();
        if (IsSymbol('(')) c.refColumns = NameList();
        while (Accept("ON")) {
            if (Accept("UPDATE")) c.updateRule = Action();
            else {
                Expect("DELETE");
                c.deleteRule = Action();
            }
        }
    }

    // A table constraint after its optional CONSTRAINT name.
    TJetConstraint TableConstraint(const std::string& name) {
        TJetConstraint c;
        c.name = name;
        if (Accept("PRIMARY")) {
            Expect("KEY");
            c.kind = TJetConstraint::PrimaryKey;
            c.columns = NameList();
        } else if (Accept("UNIQUE")) {
            c.kind = TJetConstraint::Unique;
            c.columns = NameList();
        } else if (Accept("FOREIGN")) {
            Expect("KEY");
            c.columns = NameList();
            References(c);
        } else if (Accept("CHECK")) {
            c.kind = TJetConstraint::Check;
            ExpectSymbol('(');
            c.clause = Expression({});
            ExpectSymbol(')');
        } else {
            SyntaxError();
        }
        if (Is("WITH")) db_.NotSupported("WITH");
        return c;
    }

    bool AtTableConstraint() const {
        return Is("CONSTRAINT") || (Is("PRIMARY") && Is("KEY", 1)) || (Is("FOREIGN") && Is("KEY", 1)) ||
               (Is("UNIQUE") && pos_ + 1 < t_.size() && t_[pos_ + 1].IsSymbol('(')) ||
               (Is("CHECK") && pos_ + 1 < t_.size() && t_[pos_ + 1].IsSymbol('('));
    }

    // A column definition; its own constraints are added to the table's.
    TJetColumn Column(std::vector<TJetConstraint>& constraints) {
        TJetColumn col;
        col.name = Name();
        col.type = Type();
        while (!AtEnd() && !IsSymbol(',') && !IsSymbol(')') && !IsSymbol(';')) {
            if (Accept("NOT")) {
                Expect("NULL");
                col.notNull = true;
            } else if (Accept("NULL")) {
                col.notNull = false;
            } else if (Accept("DEFAULT")) {
                col.defaultText = Expression({"NOT", "NULL", "CONSTRAINT", "PRIMARY", "UNIQUE", "REFERENCES", "CHECK"});
            } else if (Is("WITH")) {
                db_.NotSupported("WITH COMPRESSION");
            } else {
                std::string name;
                if (Accept("CONSTRAINT")) name = Name();
                TJetConstraint c;
                c.name = name;
                if (Accept("PRIMARY")) {
                    Expect("KEY");
                    c.kind = TJetConstraint::PrimaryKey;
                } else if (Accept("UNIQUE")) {
                    c.kind = TJetConstraint::Unique;
                } else if (Is("REFERENCES")) {
                    References(c);
                } else if (Accept("CHECK")) {
                    c.kind = TJetConstraint::Check;
                    ExpectSymbol('(');
                    c.clause = Expression({});
                    ExpectSymbol(')');
                } else {
                    SyntaxError();
                }
                c.columns = {col.name};
                constraints.push_back(c);
            }
        }
        return col;
    }

    TJetTable CreateTable() {
        TJetTable table;
        table.name = Name();
        ExpectSymbol('(');
        do {
            if (AtTableConstraint()) {
                std::string name;
                if (Accept("CONSTRAINT")) name = Name();
                table.constraints.push_back(TableConstraint(name));
            } else {
                table.columns.push_back(Column(table.constraints));
            }
        } while (AcceptSymbol(','));
        ExpectSymbol(')');
        ExpectEnd();
        return table;
    }

private:
    const TAccessDatabase& db_;
    const std::string& text_;
    std::vector<TDBISAMToken> t_;
    size_t pos_ = 0;
};

// --- free functions ---------------------------------------------------------------------------------

TAccessProvider AccessProviderOf(const std::string& providerName) {
    const std::string name = Trim(providerName);
    if (SameText(name, "Microsoft.Jet.OLEDB.4.0")) return TAccessProvider::Jet4;
    if (SameText(name, "Microsoft.ACE.OLEDB.12.0") ||
        SameText(name, "Microsoft Office 12.0 Access Database Engine OLE DB Provider"))
        return TAccessProvider::ACE12;
    Fail("Provider cannot be found. It may not be properly installed.");
}

bool IsJetDatabaseFile(const std::string& fileName) {
    return StartsWithFileSignature(fileName, "Standard Jet DB", 4) ||
           StartsWithFileSignature(fileName, "Standard ACE DB", 4);
}

std::string HashDatabasePassword(const std::string& password) {
    unsigned char salt[16];
    if (RAND_bytes(salt, sizeof salt) != 1) Fail("Cannot make a random salt.");
    const std::string saltHex = Hex(salt, sizeof salt);
    return "pbkdf2-sha256$" + IntToStr(kHashRounds) + "$" + saltHex + "$" + Pbkdf2(password, saltHex, kHashRounds);
}

bool CheckDatabasePassword(const std::string& password, const std::string& stored) {
    const std::vector<std::string> parts = [&] {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t p = stored.find('$'); p != std::string::npos; p = stored.find('$', start)) {
            out.push_back(stored.substr(start, p - start));
            start = p + 1;
        }
        out.push_back(stored.substr(start));
        return out;
    }();
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
    const int rounds = StrToIntDef(parts[1], 0);
    if (rounds < 1) return false;
    const std::string hash = Pbkdf2(password, parts[2], rounds);
    return hash.size() == parts[3].size() && CRYPTO_memcmp(hash.data(), parts[3].data(), hash.size()) == 0;
}

// --- opening --------------------------------------------------------------------------------------------

std::string TAccessDatabase::EngineName() const {
    return provider_ == TAccessProvider::ACE12 ? "Microsoft Office Access database engine"
                                               : "Microsoft Jet database engine";
}

void TAccessDatabase::Open(const TConnectionProperties& properties) {
    Close();
    provider_ = AccessProviderOf(properties.Value("Provider"));
    CheckConnectionKeys(properties);
    const std::string path = properties.Value("Data Source");
    if (path.empty() || !FileExists(path))
        Fail("Could not find file '" + path + "'.", TDBErrorCategory::IO, SQLITE_CANTOPEN);
    if (IsJetDatabaseFile(path))
        Fail("The file '" + path +
                 "' is a Microsoft Access database file. Such files cannot be opened on this platform: only "
                 "emulated Access databases can be used.",
             TDBErrorCategory::IO, SQLITE_NOTADB);
    const std::string unrecognized = "Unrecognized database format '" + path + "'.";
    if (!StartsWithFileSignature(path, std::string("SQLite format 3\0", 16), 0))
        Fail(unrecognized, TDBErrorCategory::IO, SQLITE_NOTADB);
    try {
        sqlite_.Open(path, false);
        TSQLiteQuery id(&sqlite_);
        id.SetSQLText("PRAGMA application_id");
        id.Open();
        const bool ours = !id.Eof() && id.Fields(0).Value().AsInteger() == kAccessEmuApplicationId;
        id.Close();
        if (!ours) Fail(unrecognized, TDBErrorCategory::IO, SQLITE_NOTADB);
        RegisterFunctions(sqlite_.Handle());
        CheckLogOn(properties);
    } catch (const EDatabaseError& e) {
        Close();
        if (e.Code() == SQLITE_NOTADB || e.Code() == SQLITE_CORRUPT)
            Fail(unrecognized, TDBErrorCategory::IO, SQLITE_NOTADB);
        throw;
    }
}

void TAccessDatabase::CheckLogOn(const TConnectionProperties& properties) {
    std::string user = properties.Value("User ID");
    if (user.empty()) user = "Admin";
    // Without a workgroup information file the only account is Admin, without a password.
    if (!SameText(user, "Admin") || !properties.Value("Password").empty())
        Fail("Not a valid account name or password.");
    bool protectedFile = false;
    const std::string stored = CatalogueValue("Database", "", "", "Password", &protectedFile);
    if (protectedFile && (!properties.Has("Jet OLEDB:Database Password") ||
                          !CheckDatabasePassword(properties.Value("Jet OLEDB:Database Password"), stored)))
        Fail("Not a valid password.");
}

void TAccessDatabase::Close() {
    sqlite_.Close();
}

void TAccessDatabase::Create(const TConnectionProperties& properties) {
    Close();
    provider_ = AccessProviderOf(properties.Value("Provider"));
    CheckConnectionKeys(properties);
    const std::string path = properties.Value("Data Source");
    if (path.empty()) Fail("Could not find file ''.", TDBErrorCategory::IO, SQLITE_CANTOPEN);
    if (EntryExists(path)) Fail("Database already exists.");
    std::string user = properties.Value("User ID");
    if ((!user.empty() && !SameText(user, "Admin")) || !properties.Value("Password").empty())
        Fail("Not a valid account name or password.");
    sqlite_.Open(path, true);
    try {
        Run("PRAGMA application_id = " + IntToStr(kAccessEmuApplicationId));
        CreateCatalogue();
        const std::string engine = properties.Value("Jet OLEDB:Engine Type");
        SetCatalogueValue("Database", "", "", "Engine Type",
                          !engine.empty() ? engine : provider_ == TAccessProvider::ACE12 ? "6" : "5");
        const std::string password = properties.Value("Jet OLEDB:Database Password");
        if (!password.empty()) SetCatalogueValue("Database", "", "", "Password", HashDatabasePassword(password));
        RegisterFunctions(sqlite_.Handle());
    } catch (...) {
        Close();
        DeleteFile(path);
        throw;
    }
}

void TAccessDatabase::CreateCatalogue() {
    Run(std::string("CREATE TABLE ") + Q(kPropertiesTable) +
        " (ObjectType TEXT NOT NULL, TableName TEXT NOT NULL COLLATE NOCASE, ObjectName TEXT NOT NULL COLLATE "
        "NOCASE, Name TEXT NOT NULL COLLATE NOCASE, Value TEXT, PRIMARY KEY (ObjectType, TableName, ObjectName, "
        "Name))");
    Run(std::string("CREATE TABLE ") + Q(kRelationshipsTable) +
        " (Name TEXT NOT NULL COLLATE NOCASE, FKTable TEXT NOT NULL COLLATE NOCASE, PKTable TEXT NOT NULL COLLATE "
        "NOCASE, Ordinal INTEGER NOT NULL, FKColumn TEXT NOT NULL, PKColumn TEXT NOT NULL, UpdateRule TEXT NOT "
        "NULL, DeleteRule TEXT NOT NULL, PRIMARY KEY (Name, Ordinal))");
}

void TAccessDatabase::Run(const std::string& sql) {
    try {
        sqlite_.ExecuteDirect(sql);
    } catch (const EDatabaseError& e) {
        throw MapError(e, sql);
    }
}

// --- catalogue values ---------------------------------------------------------------------------------

std::string TAccessDatabase::CatalogueValue(const std::string& objectType, const std::string& table,
                                            const std::string& object, const std::string& name, bool* found) {
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("SELECT Value FROM ") + Q(kPropertiesTable) +
                 " WHERE ObjectType = :t AND TableName = :tb AND ObjectName = :o AND Name = :n");
    q.ParamByName("t").SetValue(objectType);
    q.ParamByName("tb").SetValue(table);
    q.ParamByName("o").SetValue(object);
    q.ParamByName("n").SetValue(name);
    q.Open();
    if (found) *found = !q.Eof();
    return q.Eof() ? std::string() : q.Fields(0).AsString();
}

void TAccessDatabase::SetCatalogueValue(const std::string& objectType, const std::string& table,
                                        const std::string& object, const std::string& name, const std::string& value) {
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("INSERT OR REPLACE INTO ") + Q(kPropertiesTable) + " VALUES (:t, :tb, :o, :n, :v)");
    q.ParamByName("t").SetValue(objectType);
    q.ParamByName("tb").SetValue(table);
    q.ParamByName("o").SetValue(object);
    q.ParamByName("n").SetValue(name);
    q.ParamByName("v").SetValue(value);
    q.ExecSQL();
}

void TAccessDatabase::DeleteCatalogueValue(const std::string& objectType, const std::string& table,
                                           const std::string& object, const std::string& name) {
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("DELETE FROM ") + Q(kPropertiesTable) +
                 " WHERE ObjectType = :t AND TableName = :tb AND (:o = '*' OR ObjectName = :o) AND (:n = '*' OR "
                 "Name = :n)");
    q.ParamByName("t").SetValue(objectType);
    q.ParamByName("tb").SetValue(table);
    q.ParamByName("o").SetValue(object);
    q.ParamByName("n").SetValue(name);
    q.ExecSQL();
}

std::vector<std::string> TAccessDatabase::TableNames() {
    std::vector<std::string> names;
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE");
    for (q.Open(); !q.Eof(); q.Next()) {
        const std::string name = q.Fields(0).AsString();
        if (!IsSystemTable(name)) names.push_back(name);
    }
    return names;
}

void TAccessDatabase::TableNotFound(const std::string& name) const {
    Fail("The " + EngineName() + " cannot find the input table or query '" + name +
         "'. Make sure it exists and that its name is spelled correctly.");
}

std::string TAccessDatabase::TableName(const std::string& name) {
    for (const std::string& t : TableNames())
        if (AnsiSameText(t, name)) return t;
    TableNotFound(name);
}

std::vector<TAccessDatabase::TColumnInfo> TAccessDatabase::Columns(const std::string& table) {
    std::vector<TColumnInfo> out;
    for (const TJetColumn& c : ReadTable(table).columns)
        out.push_back({c.name, DeclaredType(c.type), c.type.kind == TJetKind::Counter});
    return out;
}

namespace {

bool IsKnownProperty(const std::string& name, bool column) {
    if (SameText(name, "Description")) return true;
    if (column)
        return SameText(name, "Jet OLEDB:Column Validation Rule") || SameText(name, "Jet OLEDB:Column Validation Text");
    return SameText(name, "Jet OLEDB:Table Validation Rule") || SameText(name, "Jet OLEDB:Table Validation Text");
}

// The stored key of a property: its name as the catalogue spells it.
std::string PropertyKey(const std::string& name) {
    for (const char* k : {"Description", "Jet OLEDB:Column Validation Rule", "Jet OLEDB:Column Validation Text",
                          "Jet OLEDB:Table Validation Rule", "Jet OLEDB:Table Validation Text"})
        if (SameText(name, k)) return k;
    return name;
}

} // namespace

void TAccessDatabase::FindPropertyOwner(const std::string& table, const std::string& column,
                                        const std::string& name, std::string& tableName,
                                        std::string& columnName) {
    try {
        tableName = TableName(table);
    } catch (const EDatabaseError&) {
        Fail(kItemNotFound);
    }
    if (!IsKnownProperty(name, !column.empty())) Fail(kItemNotFound);
    if (!column.empty()) {
        TJetTable def = ReadTable(tableName);
        TJetColumn* col = def.Find(column);
        if (!col) Fail(kItemNotFound);
        columnName = col->name;
    }
}

std::string TAccessDatabase::Property(const std::string& table, const std::string& column, const std::string& name) {
    std::string t, c;
    FindPropertyOwner(table, column, name, t, c);
    return CatalogueValue(column.empty() ? "Table" : "Column", t, c, PropertyKey(name));
}

void TAccessDatabase::SetProperty(const std::string& table, const std::string& column, const std::string& name,
                                  const std::string& value) {
    std::string t, c;
    FindPropertyOwner(table, column, name, t, c);
    const std::string objectType = column.empty() ? "Table" : "Column";
    if (value.empty())
        DeleteCatalogueValue(objectType, t, c, PropertyKey(name));
    else
        SetCatalogueValue(objectType, t, c, PropertyKey(name), value);
}

// --- statements ---------------------------------------------------------------------------------------

bool TAccessDatabase::IsDefinition(const std::string& statement) {
    const std::vector<TDBISAMToken> t = TokenizeDBISAMSQL(statement);
    return !t.empty() && (t[0].IsKeyword("CREATE") || t[0].IsKeyword("DROP") || t[0].IsKeyword("ALTER"));
}

void TAccessDatabase::NotSupported(const std::string& what) const {
    Fail("'" + what + "' is not supported by the emulated database.", TDBErrorCategory::Syntax);
}

std::string TAccessDatabase::DataStatement(const std::string& sql) const {
    const std::vector<TDBISAMToken> t = TokenizeDBISAMSQL(sql);
    static const char* const kJetOnly[] = {"TOP",   "DISTINCTROW", "TRANSFORM", "PIVOT",  "PARAMETERS", "IIF",
                                           "NZ",    "OWNERACCESS", "EXECUTE",   "EXEC",   "PROCEDURE",  "GRANT",
                                           "REVOKE", "DLOOKUP",    "SWITCH",    "FORMAT"};
    bool select = false, from = false;
    std::string out;
    size_t copied = 0; // the text up to here is in out
    for (size_t k = 0; k < t.size(); ++k) {
        const TDBISAMToken& tok = t[k];
        if (tok.kind == TDBISAMTokenKind::Word && !tok.text.empty() && tok.text[0] == '#') {
            // A date literal runs to the next "#", whatever the words between.
            const size_t close = sql.find('#', tok.start + 1);
            const std::string literal = sql.substr(tok.start, close == std::string::npos ? close : close + 1 - tok.start);
            TDateTime date = 0;
            if (close == std::string::npos || !ReadJetDate(sql.substr(tok.start + 1, close - tok.start - 1), date))
                Fail("Syntax error in date in query expression '" + literal + "'.", TDBErrorCategory::Syntax);
            out += sql.substr(copied, tok.start - copied) + Lit(FormatDateTime("yyyy-mm-dd hh:nn:ss", date));
            copied = close + 1;
            while (k + 1 < t.size() && t[k + 1].start < copied)
                ++k;
            continue;
        }
        if (tok.kind == TDBISAMTokenKind::Number) {
            // A number with more digits than a double holds goes as its text, so that a currency
            // or decimal column keeps it exactly (a sign before it goes with it).
            TExactNumber n;
            if (ReadExactNumber(tok.text, n) && n.whole.size() + n.fraction.size() > 15) {
                size_t from = tok.start;
                if (k > 0 && (t[k - 1].IsSymbol('-') || t[k - 1].IsSymbol('+')) && t[k - 1].start >= copied &&
                    (k == 1 || (t[k - 2].kind == TDBISAMTokenKind::Symbol && !t[k - 2].IsSymbol(')')) ||
                     t[k - 2].IsKeyword("SELECT") || t[k - 2].IsKeyword("AND") || t[k - 2].IsKeyword("OR") ||
                     t[k - 2].IsKeyword("BETWEEN") || t[k - 2].IsKeyword("WHEN") || t[k - 2].IsKeyword("THEN") ||
                     t[k - 2].IsKeyword("ELSE")))
                    from = t[k - 1].start;
                out += sql.substr(copied, from - copied) + Lit(sql.substr(from, tok.end - from));
                copied = tok.end;
                continue;
            }
        }
        for (const char* word : kJetOnly)
            if (tok.IsKeyword(word)) NotSupported(UpperCase(tok.text));
        if (tok.IsKeyword("SELECT")) select = true;
        if (tok.IsKeyword("FROM")) from = true;
        if (select && !from && tok.IsKeyword("INTO")) NotSupported("SELECT ... INTO");
    }
    return copied == 0 ? sql : out + sql.substr(copied);
}

EDatabaseError TAccessDatabase::MapError(const EDatabaseError& error, const std::string& sql) const {
    std::string message = error.what();
    const size_t suffix = message.find(" (statement ");
    if (suffix != std::string::npos) message.erase(suffix);
    const int code = error.ExtendedCode() ? error.ExtendedCode() : error.Code();
    const TDBErrorCategory category = error.Category();
    auto after = [&](const char* prefix) { return Trim(message.substr(std::string(prefix).size())); };
    std::string text = message;
    const bool syntax = message.find("syntax error") != std::string::npos ||
                        message.find("incomplete input") != std::string::npos ||
                        message.find("unrecognized token") != std::string::npos;
    const TValueRefusal* refusal = nullptr;
    for (const TValueRefusal* r : kValueRefusals)
        if (message == r->reason) refusal = r;
    if (refusal) {
        text = refusal->provider;
    } else if (StartsStr("UNIQUE constraint failed", message) || StartsStr("PRIMARY KEY must be unique", message)) {
        text = "The changes you requested to the table were not successful because they would create duplicate "
               "values in the index, primary key, or relationship. Change the data in the field or fields that "
               "contain duplicate data, remove the index, or redefine the index to permit duplicate entries and "
               "try again.";
    } else if (StartsStr("NOT NULL constraint failed:", message)) {
        text = "The field '" + after("NOT NULL constraint failed:") +
               "' cannot contain a Null value because the Required property for this field is set to True. Enter "
               "a value in this field.";
    } else if (StartsStr("CHECK constraint failed:", message)) {
        text = "One or more values are prohibited by the validation rule '" + after("CHECK constraint failed:") +
               "'. Enter a value that the expression for this field can accept.";
    } else if (StartsStr("no such table:", message)) {
        text = "The " + EngineName() + " cannot find the input table or query '" + after("no such table:") +
               "'. Make sure it exists and that its name is spelled correctly.";
    } else if (StartsStr("no such column:", message)) {
        text = "No value given for one or more required parameters.";
    } else if (StartsStr("table ", message) && message.find(" already exists") != std::string::npos) {
        text = "Table '" + Trim(message.substr(6, message.find(" already exists") - 6)) + "' already exists.";
    } else if (StartsStr("datatype mismatch", message)) {
        text = "Data type mismatch in criteria expression.";
    } else if (StartsStr("cannot start a transaction within a transaction", message)) {
        text = "Cannot start a transaction within a transaction.";
    } else if (StartsStr("cannot commit - no transaction is active", message) ||
               StartsStr("cannot rollback - no transaction is active", message)) {
        text = "You tried to commit or rollback a transaction without first beginning a transaction.";
    } else if (category == TDBErrorCategory::Constraint) {
        text = "The record cannot be added or changed: it breaks a rule of the table.";
    } else if (category == TDBErrorCategory::Busy) {
        text = "Could not update; currently locked.";
    } else if (IsDatabaseNotWritable(error)) {
        // The journal beside the file cannot be made (a read-only folder), or the file is read-only.
        text = "Cannot update. Database or object is read-only. The database file '" + sqlite_.FileName() +
               "' cannot be written.";
    } else if (category == TDBErrorCategory::IO) {
        text = "Disk or network error.";
    } else if (category == TDBErrorCategory::Interrupted) {
        text = "Operation canceled by user.";
    } else if (syntax) {
        const std::vector<TDBISAMToken> t = TokenizeDBISAMSQL(sql);
        std::string kind = t.empty() ? std::string("SQL") : UpperCase(t[0].text);
        if (kind == "INSERT") kind = "INSERT INTO";
        text = kind == "SELECT" ? std::string("Syntax error in query expression.") : "Syntax error in " + kind + " statement.";
    }
    return EDatabaseError(text, error.Code(), code, category);
}

// --- data definition ------------------------------------------------------------------------------

TAccessDatabase::TJetTable TAccessDatabase::ReadTable(const std::string& name) {
    TJetTable table;
    table.name = TableName(name);
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(:t) ORDER BY cid");
    q.ParamByName("t").SetValue(table.name);
    std::vector<std::pair<int, std::string>> keys;
    for (q.Open(); !q.Eof(); q.Next()) {
        TJetColumn c;
        c.name = q.Fields(0).AsString();
        TParser p(*this, JetTypeOfSQLiteType(q.Fields(1).AsString()));
        c.type = p.Type();
        c.notNull = q.Fields(2).Value().AsInteger() != 0;
        c.defaultText = q.Fields(3).AsString();
        if (c.defaultText.size() >= 2 && c.defaultText.front() == '(' && c.defaultText.back() == ')')
            c.defaultText = c.defaultText.substr(1, c.defaultText.size() - 2);
        else if (c.type.kind == TJetKind::YesNo && c.defaultText == kYesNoDefault)
            c.defaultText.clear(); // Jet's own No, not a default of the table's
        const int pk = static_cast<int>(q.Fields(4).Value().AsInteger());
        if (pk > 0) keys.emplace_back(pk, c.name);
        table.columns.push_back(c);
    }
    q.Close();
    if (!keys.empty()) {
        std::sort(keys.begin(), keys.end());
        TJetConstraint pk;
        pk.kind = TJetConstraint::PrimaryKey;
        pk.name = CatalogueValue("PrimaryKey", table.name, "", "Name");
        for (const auto& k : keys)
            pk.columns.push_back(k.second);
        table.constraints.push_back(pk);
    }
    TSQLiteQuery checks(&sqlite_);
    checks.SetSQLText(std::string("SELECT ObjectName, Value FROM ") + Q(kPropertiesTable) +
                      " WHERE ObjectType = 'Check' AND TableName = :t ORDER BY rowid");
    checks.ParamByName("t").SetValue(table.name);
    for (checks.Open(); !checks.Eof(); checks.Next()) {
        TJetConstraint c;
        c.kind = TJetConstraint::Check;
        c.name = checks.Fields(0).AsString();
        c.clause = checks.Fields(1).AsString();
        table.constraints.push_back(c);
    }
    return table;
}

std::string TAccessDatabase::SQLiteTableDDL(const TJetTable& table, const std::string& sqliteName) const {
    std::string sql = "CREATE TABLE " + Q(sqliteName) + " (";
    bool first = true;
    for (const TJetColumn& c : table.columns) {
        sql += (first ? "" : ", ") + Q(c.name) + " " + SQLiteColumnType(c.type);
        if (c.type.kind == TJetKind::Currency || c.type.kind == TJetKind::Decimal) sql += " COLLATE JETNUMBER";
        // A counter is filled by its trigger after the row is in, so it may not refuse NULL before.
        if (c.notNull && c.type.kind != TJetKind::Counter) sql += " NOT NULL";
        if (!c.defaultText.empty()) sql += " DEFAULT (" + c.defaultText + ")";
        // A Yes/No value that the row does not give is No, as in Jet; written without the
        // parentheses of a default of the table's own (see ReadTable).
        else if (c.type.kind == TJetKind::YesNo) sql += " DEFAULT " + std::string(kYesNoDefault);
        first = false;
    }
    for (const TJetConstraint& c : table.constraints) {
        if (c.kind == TJetConstraint::PrimaryKey) {
            sql += ", PRIMARY KEY (";
            for (size_t i = 0; i < c.columns.size(); ++i)
                sql += (i ? ", " : "") + Q(c.columns[i]);
            sql += ")";
        } else if (c.kind == TJetConstraint::Check) {
            sql += ", CONSTRAINT " + Q(c.name) + " CHECK (" + c.clause + ")";
        }
    }
    return sql + ")";
}

void TAccessDatabase::InstallTriggers(const std::string& table) {
    std::vector<std::string> triggers;
    {
        TSQLiteQuery q(&sqlite_);
        q.SetSQLText("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = :t");
        q.ParamByName("t").SetValue(table);
        for (q.Open(); !q.Eof(); q.Next())
            triggers.push_back(q.Fields(0).AsString());
    }
    for (const std::string& t : triggers)
        Run("DROP TRIGGER " + Q(t));
    // Each value that Jet would keep otherwise than it came is set to what JETVALUE answers (which
    // fails for a value Jet refuses), once the row is in.
    std::string changed, set, columns;
    for (const TJetColumn& c : ReadTable(table).columns) {
        if (c.type.kind == TJetKind::Counter)
            Run("CREATE TRIGGER " + Q(table + "." + c.name + ".counter") + " AFTER INSERT ON " + Q(table) +
                " FOR EACH ROW WHEN NEW." + Q(c.name) + " IS NULL BEGIN UPDATE " + Q(table) + " SET " + Q(c.name) +
                " = (SELECT IFNULL(MAX(" + Q(c.name) + "), 0) + 1 FROM " + Q(table) + ") WHERE rowid = NEW.rowid; END");
        const TValueCheck check = ValueCheckOf(c.type);
        if (check == vcNone) continue;
        auto kept = [&](const std::string& value) {
            return "JETVALUE(" + value + ", " + IntToStr(check) + ", " + IntToStr(c.type.size) + ", " +
                   IntToStr(c.type.scale) + ")";
        };
        // Compared as bytes: an exact number is kept in one spelling only.
        changed += (changed.empty() ? "" : " OR ") + ("NEW." + Q(c.name)) + " IS NOT (" + kept("NEW." + Q(c.name)) +
                   " COLLATE BINARY)";
        set += (set.empty() ? "" : ", ") + Q(c.name) + " = " + kept(Q(c.name));
        columns += (columns.empty() ? "" : ", ") + Q(c.name);
    }
    if (changed.empty()) return;
    const std::string body = " FOR EACH ROW WHEN " + changed + " BEGIN UPDATE " + Q(table) + " SET " + set +
                             " WHERE rowid = NEW.rowid; END";
    Run("CREATE TRIGGER " + Q(table + ".values.insert") + " AFTER INSERT ON " + Q(table) + body);
    Run("CREATE TRIGGER " + Q(table + ".values.update") + " AFTER UPDATE OF " + columns + " ON " + Q(table) + body);
}

namespace {

// The definition of a user index as SQLite keeps it, to make it again.
struct TIndexDef {
    std::string name; // the Access name
    bool unique = false;
    std::vector<std::string> columns;
    std::vector<bool> descending;
};

std::vector<TIndexDef> ReadIndexes(TSQLiteConnection& db, const std::string& table) {
    std::vector<TIndexDef> out;
    TSQLiteQuery list(&db);
    list.SetSQLText("SELECT name, \"unique\" FROM pragma_index_list(:t) WHERE origin = 'c' ORDER BY name");
    list.ParamByName("t").SetValue(table);
    std::vector<std::pair<std::string, bool>> names;
    for (list.Open(); !list.Eof(); list.Next())
        names.emplace_back(list.Fields(0).AsString(), list.Fields(1).Value().AsInteger() != 0);
    list.Close();
    for (const auto& [sqliteName, unique] : names) {
        TIndexDef def;
        const size_t dot = sqliteName.find('.');
        def.name = dot == std::string::npos ? sqliteName : sqliteName.substr(dot + 1);
        def.unique = unique;
        TSQLiteQuery cols(&db);
        cols.SetSQLText("SELECT name, \"desc\" FROM pragma_index_xinfo(:i) WHERE key = 1 ORDER BY seqno");
        cols.ParamByName("i").SetValue(sqliteName);
        for (cols.Open(); !cols.Eof(); cols.Next()) {
            def.columns.push_back(cols.Fields(0).AsString());
            def.descending.push_back(cols.Fields(1).Value().AsInteger() != 0);
        }
        out.push_back(def);
    }
    return out;
}

} // namespace

bool TAccessDatabase::HasIndex(const std::string& table, const std::string& name) {
    for (const TIndexDef& d : ReadIndexes(sqlite_, table))
        if (AnsiSameText(d.name, name)) return true;
    TJetTable def = ReadTable(table);
    TJetConstraint* pk = def.PrimaryKey();
    return pk && AnsiSameText(pk->name, name);
}

bool TAccessDatabase::HasRelationship(const std::string& name) {
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("SELECT 1 FROM ") + Q(kRelationshipsTable) + " WHERE Name = :n");
    q.ParamByName("n").SetValue(name);
    q.Open();
    return !q.Eof();
}

void TAccessDatabase::CreateIndex(const std::string& table, const std::string& name,
                                  const std::vector<std::string>& columns, const std::vector<bool>& descending,
                                  bool unique) {
    if (HasIndex(table, name)) Fail("Index '" + name + "' already exists.");
    std::string sql = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + Q(table + "." + name) + " ON " +
                      Q(table) + " (";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + Q(columns[i]) + (i < descending.size() && descending[i] ? " DESC" : "");
    Run(sql + ")");
}

void TAccessDatabase::DropIndex(const std::string& table, const std::string& name) {
    for (const TIndexDef& d : ReadIndexes(sqlite_, table))
        if (AnsiSameText(d.name, name)) {
            Run("DROP INDEX " + Q(table + "." + d.name));
            return;
        }
    TJetTable def = ReadTable(table);
    TJetConstraint* pk = def.PrimaryKey();
    if (pk && AnsiSameText(pk->name, name)) {
        def.constraints.erase(def.constraints.begin() + (pk - def.constraints.data()));
        RebuildTable(def, {});
        return;
    }
    Fail("Cannot find the index or constraint '" + name + "' on table '" + table + "'.");
}

// Runs work inside a savepoint: released when it succeeds, rolled back (and the error passed on)
// when it fails.
void TAccessDatabase::InSavepoint(const std::string& name, const std::function<void()>& work) {
    Run("SAVEPOINT " + name);
    try {
        work();
        Run("RELEASE " + name);
    } catch (...) {
        try {
            sqlite_.ExecuteDirect("ROLLBACK TO " + name);
            sqlite_.ExecuteDirect("RELEASE " + name);
        } catch (const EDatabaseError&) {
        }
        throw;
    }
}

void TAccessDatabase::RebuildTable(const TJetTable& table, const std::vector<std::string>& droppedColumns) {
    std::vector<TIndexDef> indexes = ReadIndexes(sqlite_, table.name);
    std::vector<std::string> oldColumns;
    for (const TJetColumn& c : ReadTable(table.name).columns)
        oldColumns.push_back(c.name);
    std::string common;
    for (const TJetColumn& c : table.columns)
        for (const std::string& old : oldColumns)
            if (AnsiSameText(old, c.name)) common += (common.empty() ? "" : ", ") + Q(c.name);
    InSavepoint("rebuild", [&] {
        Run("DROP TABLE IF EXISTS " + Q(kRebuildTable));
        Run(SQLiteTableDDL(table, kRebuildTable));
        if (!common.empty())
            Run("INSERT INTO " + Q(kRebuildTable) + " (" + common + ") SELECT " + common + " FROM " + Q(table.name));
        Run("DROP TABLE " + Q(table.name));
        Run("ALTER TABLE " + Q(kRebuildTable) + " RENAME TO " + Q(table.name));
        for (const TIndexDef& d : indexes) {
            bool keep = true;
            for (const std::string& c : d.columns)
                for (const std::string& dropped : droppedColumns)
                    keep = keep && !AnsiSameText(c, dropped);
            if (keep) CreateIndex(table.name, d.name, d.columns, d.descending, d.unique);
        }
        DeleteCatalogueValue("PrimaryKey", table.name, "*", "*");
        DeleteCatalogueValue("Check", table.name, "*", "*");
        for (const TJetConstraint& c : table.constraints) {
            if (c.kind == TJetConstraint::PrimaryKey) SetCatalogueValue("PrimaryKey", table.name, "", "Name", c.name);
            if (c.kind == TJetConstraint::Check) SetCatalogueValue("Check", table.name, c.name, "Clause", c.clause);
        }
        InstallTriggers(table.name);
    });
}

void TAccessDatabase::CreateTable(TJetTable table) {
    for (const std::string& existing : TableNames())
        if (AnsiSameText(existing, table.name)) Fail("Table '" + table.name + "' already exists.");
    int primaryKeys = 0, unnamed = 0;
    for (TJetConstraint& c : table.constraints) {
        if (c.kind == TJetConstraint::PrimaryKey) {
            ++primaryKeys;
            if (c.name.empty()) c.name = "PrimaryKey";
        } else if (c.name.empty()) {
            c.name = c.kind == TJetConstraint::ForeignKey ? c.refTable + table.name
                                                          : "Index_" + table.name + "_" + IntToStr(++unnamed);
        }
        for (const std::string& col : c.columns)
            if (!table.Find(col)) Fail("Invalid field definition '" + col + "' in definition of index or relationship.");
        if (c.kind == TJetConstraint::PrimaryKey)
            for (const std::string& col : c.columns)
                table.Find(col)->notNull = true;
    }
    if (primaryKeys > 1) Fail("Primary key already exists.");
    InSavepoint("createtable", [&] {
        Run(SQLiteTableDDL(table, table.name));
        for (const TJetConstraint& c : table.constraints) {
            if (c.kind == TJetConstraint::PrimaryKey) SetCatalogueValue("PrimaryKey", table.name, "", "Name", c.name);
            if (c.kind == TJetConstraint::Check) SetCatalogueValue("Check", table.name, c.name, "Clause", c.clause);
        }
        for (const TJetConstraint& c : table.constraints)
            if (c.kind == TJetConstraint::Unique || c.kind == TJetConstraint::ForeignKey)
                AddConstraint(table.name, c, false);
        InstallTriggers(table.name);
    });
}

void TAccessDatabase::AddConstraint(const std::string& tableName, TJetConstraint c, bool rebuild) {
    TJetTable table = ReadTable(tableName);
    for (const std::string& col : c.columns)
        if (!table.Find(col)) Fail("Invalid field definition '" + col + "' in definition of index or relationship.");
    switch (c.kind) {
    case TJetConstraint::Unique:
        if (c.name.empty()) c.name = "Index_" + table.name;
        CreateIndex(table.name, c.name, c.columns, {}, true);
        return;
    case TJetConstraint::ForeignKey: {
        const std::string parent = TableName(c.refTable);
        TJetTable parentDef = ReadTable(parent);
        if (c.refColumns.empty()) {
            TJetConstraint* pk = parentDef.PrimaryKey();
            if (!pk) Fail("No unique index found for the referenced field of the primary table.");
            c.refColumns = pk->columns;
        }
        if (c.refColumns.size() != c.columns.size())
            Fail("Number of fields in the relationship does not match.", TDBErrorCategory::Syntax);
        for (const std::string& col : c.refColumns)
            if (!parentDef.Find(col)) Fail("Invalid field definition '" + col + "' in definition of index or relationship.");
        if (c.name.empty()) c.name = parent + table.name;
        if (HasRelationship(c.name)) Fail("Relationship '" + c.name + "' already exists.");
        for (size_t i = 0; i < c.columns.size(); ++i) {
            TSQLiteQuery q(&sqlite_);
            q.SetSQLText(std::string("INSERT INTO ") + Q(kRelationshipsTable) +
                         " VALUES (:n, :fkt, :pkt, :o, :fkc, :pkc, :u, :d)");
            q.ParamByName("n").SetValue(c.name);
            q.ParamByName("fkt").SetValue(table.name);
            q.ParamByName("pkt").SetValue(parent);
            q.ParamByName("o").SetValue(static_cast<int>(i + 1));
            q.ParamByName("fkc").SetValue(table.Find(c.columns[i])->name);
            q.ParamByName("pkc").SetValue(parentDef.Find(c.refColumns[i])->name);
            q.ParamByName("u").SetValue(RuleText(c.updateRule));
            q.ParamByName("d").SetValue(RuleText(c.deleteRule));
            q.ExecSQL();
        }
        // Access keeps an index named like the relationship on the foreign key's columns.
        CreateIndex(table.name, c.name, c.columns, {}, false);
        return;
    }
    case TJetConstraint::PrimaryKey:
        if (table.PrimaryKey()) Fail("Primary key already exists.");
        if (c.name.empty()) c.name = "PrimaryKey";
        for (const std::string& col : c.columns)
            table.Find(col)->notNull = true;
        table.constraints.push_back(c);
        break;
    case TJetConstraint::Check:
        if (c.name.empty()) c.name = "Check_" + table.name;
        table.constraints.push_back(c);
        break;
    }
    if (rebuild) RebuildTable(table, {});
}

void TAccessDatabase::DropConstraint(const std::string& tableName, const std::string& name) {
    TJetTable table = ReadTable(tableName);
    for (size_t i = 0; i < table.constraints.size(); ++i)
        if (AnsiSameText(table.constraints[i].name, name)) {
            table.constraints.erase(table.constraints.begin() + static_cast<std::ptrdiff_t>(i));
            RebuildTable(table, {});
            return;
        }
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("SELECT Name FROM ") + Q(kRelationshipsTable) + " WHERE Name = :n AND FKTable = :t");
    q.ParamByName("n").SetValue(name);
    q.ParamByName("t").SetValue(table.name);
    q.Open();
    if (!q.Eof()) {
        const std::string exact = q.Fields(0).AsString();
        q.Close();
        Run(std::string("DELETE FROM ") + Q(kRelationshipsTable) + " WHERE Name = " + Lit(exact));
        for (const TIndexDef& d : ReadIndexes(sqlite_, table.name))
            if (AnsiSameText(d.name, exact)) Run("DROP INDEX " + Q(table.name + "." + d.name));
        return;
    }
    q.Close();
    DropIndex(table.name, name);
}

void TAccessDatabase::DropTable(const std::string& name) {
    const std::string table = TableName(name);
    Run("DROP TABLE " + Q(table));
    Run(std::string("DELETE FROM ") + Q(kPropertiesTable) + " WHERE TableName = " + Lit(table));
    Run(std::string("DELETE FROM ") + Q(kRelationshipsTable) + " WHERE FKTable = " + Lit(table) +
        " OR PKTable = " + Lit(table));
}

void TAccessDatabase::RenameTable(const std::string& oldName, const std::string& newName) {
    const std::string table = TableName(oldName);
    for (const std::string& existing : TableNames())
        if (AnsiSameText(existing, newName) && !AnsiSameText(existing, table))
            Fail("Table '" + newName + "' already exists.");
    const std::vector<TIndexDef> indexes = ReadIndexes(sqlite_, table);
    InSavepoint("renametable", [&] {
        for (const TIndexDef& d : indexes)
            Run("DROP INDEX " + Q(table + "." + d.name));
        Run("ALTER TABLE " + Q(table) + " RENAME TO " + Q(newName));
        for (const TIndexDef& d : indexes)
            CreateIndex(newName, d.name, d.columns, d.descending, d.unique);
        Run(std::string("UPDATE ") + Q(kPropertiesTable) + " SET TableName = " + Lit(newName) +
            " WHERE TableName = " + Lit(table));
        Run(std::string("UPDATE ") + Q(kRelationshipsTable) + " SET FKTable = " + Lit(newName) +
            " WHERE FKTable = " + Lit(table));
        Run(std::string("UPDATE ") + Q(kRelationshipsTable) + " SET PKTable = " + Lit(newName) +
            " WHERE PKTable = " + Lit(table));
        InstallTriggers(newName);
    });
}

void TAccessDatabase::ExecuteDefinition(const std::string& statement) {
    TParser p(*this, statement);
    if (p.Accept("CREATE")) {
        if (p.Accept("TABLE")) {
            CreateTable(p.CreateTable());
            return;
        }
        const bool unique = p.Accept("UNIQUE");
        if (p.Accept("INDEX")) {
            const std::string name = p.Name();
            p.Expect("ON");
            const std::string table = TableName(p.Name());
            p.ExpectSymbol('(');
            std::vector<std::string> columns;
            std::vector<bool> descending;
            do {
                columns.push_back(p.Name());
                bool desc = false;
                if (p.Accept("DESC")) desc = true;
                else p.Accept("ASC");
                descending.push_back(desc);
            } while (p.AcceptSymbol(','));
            p.ExpectSymbol(')');
            if (p.Is("WITH")) NotSupported("WITH");
            p.ExpectEnd();
            CreateIndex(table, name, columns, descending, unique);
            return;
        }
        if (unique) p.SyntaxError();
        NotSupported("CREATE " + UpperCase(p.Word()));
    }
    if (p.Accept("DROP")) {
        if (p.Accept("TABLE")) {
            const std::string table = p.Name();
            p.ExpectEnd();
            DropTable(table);
            return;
        }
        if (p.Accept("INDEX")) {
            const std::string name = p.Name();
            p.Expect("ON");
            const std::string table = TableName(p.Name());
            p.ExpectEnd();
            DropIndex(table, name);
            return;
        }
        NotSupported("DROP " + UpperCase(p.Word()));
    }
    if (p.Accept("ALTER")) {
        if (!p.Accept("TABLE")) NotSupported("ALTER " + UpperCase(p.Word()));
        const std::string tableName = TableName(p.Name());
        if (p.Accept("ADD")) {
            if (p.AtTableConstraint()) {
                std::string name;
                if (p.Accept("CONSTRAINT")) name = p.Name();
                TJetConstraint c = p.TableConstraint(name);
                p.ExpectEnd();
                AddConstraint(tableName, c, true);
                return;
            }
            p.Accept("COLUMN");
            std::vector<TJetConstraint> constraints;
            TJetColumn column = p.Column(constraints);
            p.ExpectEnd();
            TJetTable table = ReadTable(tableName);
            if (table.Find(column.name)) Fail("Field '" + column.name + "' already exists in table '" + tableName + "'.");
            table.columns.push_back(column);
            RebuildTable(table, {});
            for (const TJetConstraint& c : constraints)
                AddConstraint(tableName, c, true);
            return;
        }
        if (p.Accept("DROP")) {
            if (p.Accept("CONSTRAINT")) {
                const std::string name = p.Name();
                p.ExpectEnd();
                DropConstraint(tableName, name);
                return;
            }
            p.Accept("COLUMN");
            const std::string name = p.Name();
            p.ExpectEnd();
            TJetTable table = ReadTable(tableName);
            TJetColumn* column = table.Find(name);
            if (!column) Fail("Field '" + name + "' does not exist in table '" + tableName + "'.");
            const std::string exact = column->name;
            table.columns.erase(table.columns.begin() + (column - table.columns.data()));
            TJetConstraint* pk = table.PrimaryKey();
            if (pk)
                for (const std::string& c : pk->columns)
                    if (AnsiSameText(c, exact)) {
                        table.constraints.erase(table.constraints.begin() + (pk - table.constraints.data()));
                        break;
                    }
            RebuildTable(table, {exact});
            Run(std::string("DELETE FROM ") + Q(kPropertiesTable) + " WHERE ObjectType = 'Column' AND TableName = " +
                Lit(tableName) + " AND ObjectName = " + Lit(exact));
            Run(std::string("DELETE FROM ") + Q(kRelationshipsTable) + " WHERE (FKTable = " + Lit(tableName) +
                " AND FKColumn = " + Lit(exact) + ") OR (PKTable = " + Lit(tableName) + " AND PKColumn = " + Lit(exact) + ")");
            return;
        }
        if (p.Accept("ALTER")) {
            p.Accept("COLUMN");
            std::vector<TJetConstraint> constraints;
            TJetColumn column = p.Column(constraints);
            p.ExpectEnd();
            TJetTable table = ReadTable(tableName);
            TJetColumn* existing = table.Find(column.name);
            if (!existing) Fail("Field '" + column.name + "' does not exist in table '" + tableName + "'.");
            column.name = existing->name;
            *existing = column;
            RebuildTable(table, {});
            for (const TJetConstraint& c : constraints)
                AddConstraint(tableName, c, true);
            return;
        }
        p.SyntaxError();
    }
    p.SyntaxError();
}

// --- schema rowsets ---------------------------------------------------------------------------------

void TAccessDatabase::FillSchemaRowset(TSchemaEnum schema, const std::vector<std::string>& restrictions,
                                       TSQLiteConnection& target) {
    switch (schema) {
    case siTables:
        FillTables(restrictions, target);
        return;
    case siColumns:
        FillColumns(restrictions, target);
        return;
    case siCheckConstraints:
        FillChecks(restrictions, target);
        return;
    case siIndexes:
        FillIndexes(restrictions, target);
        return;
    case siForeignKeys:
        FillForeignKeys(restrictions, target);
        return;
    }
    Fail("Object or provider is not capable of performing requested operation.");
}

void TAccessDatabase::FillTables(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"TABLE_CATALOG", "VARCHAR(255)"},
                             {"TABLE_SCHEMA", "VARCHAR(255)"},
                             {"TABLE_NAME", "VARCHAR(255)"},
                             {"TABLE_TYPE", "VARCHAR(255)"},
                             {"TABLE_GUID", "GUID"},
                             {"DESCRIPTION", "VARCHAR(255)"},
                             {"TABLE_PROPID", "INTEGER"},
                             {"DATE_CREATED", "DATETIME"},
                             {"DATE_MODIFIED", "DATETIME"}});
    std::vector<std::pair<std::string, std::string>> rows;
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                 "ORDER BY name COLLATE NOCASE");
    for (q.Open(); !q.Eof(); q.Next()) {
        const std::string name = q.Fields(0).AsString();
        if (name == kRebuildTable) continue;
        rows.emplace_back(name, IsSystemTable(name) ? "SYSTEM TABLE" : "TABLE");
    }
    q.Close();
    for (const auto& [name, type] : rows) {
        if (!Matches(r, 2, name) || !Matches(r, 3, type)) continue;
        const std::string description = type == "TABLE" ? CatalogueValue("Table", name, "", "Description") : "";
        w.Add({TVariant::Null(), TVariant::Null(), name, type, TVariant::Null(), TextOrNull(description)});
    }
}

void TAccessDatabase::FillColumns(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"TABLE_CATALOG", "VARCHAR(255)"},
                             {"TABLE_SCHEMA", "VARCHAR(255)"},
                             {"TABLE_NAME", "VARCHAR(255)"},
                             {"COLUMN_NAME", "VARCHAR(255)"},
                             {"COLUMN_GUID", "GUID"},
                             {"COLUMN_PROPID", "INTEGER"},
                             {"ORDINAL_POSITION", "INTEGER"},
                             {"COLUMN_HASDEFAULT", "BOOLEAN"},
                             {"COLUMN_DEFAULT", "VARCHAR(255)"},
                             {"COLUMN_FLAGS", "INTEGER"},
                             {"IS_NULLABLE", "BOOLEAN"},
                             {"DATA_TYPE", "INTEGER"},
                             {"TYPE_GUID", "GUID"},
                             {"CHARACTER_MAXIMUM_LENGTH", "INTEGER"},
                             {"CHARACTER_OCTET_LENGTH", "INTEGER"},
                             {"NUMERIC_PRECISION", "INTEGER"},
                             {"NUMERIC_SCALE", "INTEGER"},
                             {"DATETIME_PRECISION", "INTEGER"},
                             {"CHARACTER_SET_CATALOG", "VARCHAR(255)"},
                             {"CHARACTER_SET_SCHEMA", "VARCHAR(255)"},
                             {"CHARACTER_SET_NAME", "VARCHAR(255)"},
                             {"COLLATION_CATALOG", "VARCHAR(255)"},
                             {"COLLATION_SCHEMA", "VARCHAR(255)"},
                             {"COLLATION_NAME", "VARCHAR(255)"},
                             {"DOMAIN_CATALOG", "VARCHAR(255)"},
                             {"DOMAIN_SCHEMA", "VARCHAR(255)"},
                             {"DOMAIN_NAME", "VARCHAR(255)"},
                             {"DESCRIPTION", "VARCHAR(255)"}});
    for (const std::string& tableName : TableNames()) {
        if (!Matches(r, 2, tableName)) continue;
        TJetTable table = ReadTable(tableName);
        std::vector<std::string> keyColumns;
        if (TJetConstraint* pk = table.PrimaryKey()) keyColumns = pk->columns;
        int ordinal = 0;
        for (const TJetColumn& c : table.columns) {
            ++ordinal;
            if (!Matches(r, 3, c.name)) continue;
            bool key = false;
            for (const std::string& k : keyColumns)
                key = key || AnsiSameText(k, c.name);
            const TAdoTypeInfo info = AdoTypeInfo(c.type);
            // A Yes/No column never holds NULL (a row that leaves it out has No).
            const bool nullable =
                !(c.notNull || key || c.type.kind == TJetKind::Counter || c.type.kind == TJetKind::YesNo);
            const bool isLong = info.maxLength == 0;
            int flags = (nullable ? 0x20 | 0x40 : 0) | (isLong ? 0x80 : 0) |
                        (info.dataType == 130 && !isLong ? 0 : 0x10);
            const TVariant octets = info.dataType == 130 && info.maxLength > 0 ? TVariant(info.maxLength * 2)
                                                                                 : IntOrNull(info.maxLength);
            w.Add({TVariant::Null(), TVariant::Null(), table.name, c.name, TVariant::Null(), TVariant::Null(),
                   TVariant(ordinal), TVariant(!c.defaultText.empty()), TextOrNull(c.defaultText), TVariant(flags),
                   TVariant(nullable), TVariant(info.dataType), TVariant::Null(), IntOrNull(info.maxLength), octets,
                   IntOrNull(info.precision), IntOrNull(info.scale), TVariant::Null(), TVariant::Null(),
                   TVariant::Null(), TVariant::Null(), TVariant::Null(), TVariant::Null(), TVariant::Null(),
                   TVariant::Null(), TVariant::Null(), TVariant::Null(),
                   TextOrNull(CatalogueValue("Column", table.name, c.name, "Description"))});
        }
    }
}

void TAccessDatabase::FillChecks(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"CONSTRAINT_CATALOG", "VARCHAR(255)"},
                             {"CONSTRAINT_SCHEMA", "VARCHAR(255)"},
                             {"CONSTRAINT_NAME", "VARCHAR(255)"},
                             {"CHECK_CLAUSE", "VARCHAR(255)"},
                             {"DESCRIPTION", "VARCHAR(255)"}});
    auto add = [&](const std::string& name, const std::string& clause, const std::string& description) {
        if (Matches(r, 2, name)) w.Add({TVariant::Null(), TVariant::Null(), name, clause, TextOrNull(description)});
    };
    for (const std::string& tableName : TableNames()) {
        TJetTable table = ReadTable(tableName);
        for (const TJetConstraint& c : table.constraints)
            if (c.kind == TJetConstraint::Check) add(c.name, c.clause, "");
        const std::string tableRule = CatalogueValue("Table", table.name, "", "Jet OLEDB:Table Validation Rule");
        if (!tableRule.empty())
            add("[" + table.name + "].ValidationRule", tableRule,
                CatalogueValue("Table", table.name, "", "Jet OLEDB:Table Validation Text"));
        for (const TJetColumn& c : table.columns) {
            const std::string rule = CatalogueValue("Column", table.name, c.name, "Jet OLEDB:Column Validation Rule");
            if (!rule.empty())
                add("[" + table.name + "].[" + c.name + "].ValidationRule", rule,
                    CatalogueValue("Column", table.name, c.name, "Jet OLEDB:Column Validation Text"));
        }
    }
}

void TAccessDatabase::FillIndexes(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"TABLE_CATALOG", "VARCHAR(255)"},
                             {"TABLE_SCHEMA", "VARCHAR(255)"},
                             {"TABLE_NAME", "VARCHAR(255)"},
                             {"INDEX_CATALOG", "VARCHAR(255)"},
                             {"INDEX_SCHEMA", "VARCHAR(255)"},
                             {"INDEX_NAME", "VARCHAR(255)"},
                             {"PRIMARY_KEY", "BOOLEAN"},
                             {"UNIQUE", "BOOLEAN"},
                             {"CLUSTERED", "BOOLEAN"},
                             {"TYPE", "INTEGER"},
                             {"FILL_FACTOR", "INTEGER"},
                             {"INITIAL_SIZE", "INTEGER"},
                             {"NULLS", "INTEGER"},
                             {"SORT_BOOKMARKS", "BOOLEAN"},
                             {"AUTO_UPDATE", "BOOLEAN"},
                             {"NULL_COLLATION", "INTEGER"},
                             {"ORDINAL_POSITION", "INTEGER"},
                             {"COLUMN_NAME", "VARCHAR(255)"},
                             {"COLUMN_GUID", "GUID"},
                             {"COLUMN_PROPID", "INTEGER"},
                             {"COLLATION", "INTEGER"},
                             {"CARDINALITY", "INTEGER"},
                             {"PAGES", "INTEGER"},
                             {"FILTER_CONDITION", "VARCHAR(255)"},
                             {"INTEGRATED", "BOOLEAN"}});
    for (const std::string& tableName : TableNames()) {
        if (!Matches(r, 4, tableName)) continue;
        TJetTable table = ReadTable(tableName);
        std::vector<TIndexDef> indexes = ReadIndexes(sqlite_, table.name);
        if (TJetConstraint* pk = table.PrimaryKey()) {
            TIndexDef def;
            def.name = pk->name;
            def.unique = true;
            def.columns = pk->columns;
            def.descending.assign(pk->columns.size(), false);
            indexes.insert(indexes.begin(), def);
        }
        for (size_t k = 0; k < indexes.size(); ++k) {
            const TIndexDef& d = indexes[k];
            const bool primary = k == 0 && table.PrimaryKey();
            if (!Matches(r, 2, d.name)) continue;
            for (size_t i = 0; i < d.columns.size(); ++i)
                w.Add({TVariant::Null(), TVariant::Null(), table.name, TVariant::Null(), TVariant::Null(), d.name,
                       TVariant(primary), TVariant(d.unique), TVariant(false), TVariant(1), TVariant(100),
                       TVariant(4096), TVariant(primary ? 1 : 0), TVariant(false), TVariant(true), TVariant(4),
                       TVariant(static_cast<int>(i + 1)), d.columns[i], TVariant::Null(), TVariant::Null(),
                       TVariant(d.descending[i] ? 2 : 1), TVariant::Null(), TVariant::Null(), TVariant::Null(),
                       TVariant(false)});
        }
    }
}

void TAccessDatabase::FillForeignKeys(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"PK_TABLE_CATALOG", "VARCHAR(255)"},
                             {"PK_TABLE_SCHEMA", "VARCHAR(255)"},
                             {"PK_TABLE_NAME", "VARCHAR(255)"},
                             {"PK_COLUMN_NAME", "VARCHAR(255)"},
                             {"PK_COLUMN_GUID", "GUID"},
                             {"PK_COLUMN_PROPID", "INTEGER"},
                             {"FK_TABLE_CATALOG", "VARCHAR(255)"},
                             {"FK_TABLE_SCHEMA", "VARCHAR(255)"},
                             {"FK_TABLE_NAME", "VARCHAR(255)"},
                             {"FK_COLUMN_NAME", "VARCHAR(255)"},
                             {"FK_COLUMN_GUID", "GUID"},
                             {"FK_COLUMN_PROPID", "INTEGER"},
                             {"ORDINAL", "INTEGER"},
                             {"UPDATE_RULE", "VARCHAR(255)"},
                             {"DELETE_RULE", "VARCHAR(255)"},
                             {"PK_NAME", "VARCHAR(255)"},
                             {"FK_NAME", "VARCHAR(255)"},
                             {"DEFERRABILITY", "INTEGER"}});
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("SELECT Name, FKTable, PKTable, Ordinal, FKColumn, PKColumn, UpdateRule, DeleteRule FROM ") +
                 Q(kRelationshipsTable) + " ORDER BY FKTable COLLATE NOCASE, Name COLLATE NOCASE, Ordinal");
    struct Row {
        std::string name, fkTable, pkTable;
        int ordinal;
        std::string fkColumn, pkColumn, update, del;
    };
    std::vector<Row> rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                        static_cast<int>(q.Fields(3).Value().AsInteger()), q.Fields(4).AsString(),
                        q.Fields(5).AsString(), q.Fields(6).AsString(), q.Fields(7).AsString()});
    q.Close();
    for (const Row& row : rows) {
        if (!Matches(r, 2, row.pkTable) || !Matches(r, 5, row.fkTable)) continue;
        w.Add({TVariant::Null(), TVariant::Null(), row.pkTable, row.pkColumn, TVariant::Null(), TVariant::Null(),
               TVariant::Null(), TVariant::Null(), row.fkTable, row.fkColumn, TVariant::Null(), TVariant::Null(),
               TVariant(row.ordinal), row.update, row.del,
               TextOrNull(CatalogueValue("PrimaryKey", row.pkTable, "", "Name")), row.name, TVariant(3)});
    }
}

} // namespace fw
