#include "db/zSQLUtils.h"

#include "platform/sqlite/sqliteParams.h"

#include "core/model/zAttribute.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zEntity.h"
#include "core/text/zStringUtils.h"
#include "db/zDBQuery.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrings.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {

const char* const NulRefusedMessage =
    "The value of column \"%s\" holds a NUL character, which a SQL file of this database cannot hold.";

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// [sign] digits [. digits] [e [sign] digits], with at least one digit before the exponent.
bool IsNumberLiteral(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < n && IsDigit(s[i])) {
            ++i;
            ++exponent;
        }
        if (exponent == 0) return false;
    }
    return i == n;
}

// Reads "d" digits at pos as a number; false when they are not all digits.
bool ReadDigits(const std::string& s, size_t pos, size_t count, int& out) {
    if (pos + count > s.size()) return false;
    out = 0;
    for (size_t k = pos; k < pos + count; ++k) {
        if (!IsDigit(s[k])) return false;
        out = out * 10 + (s[k] - '0');
    }
    return true;
}

// "hh:nn", "hh:nn:ss" or "hh:nn:ss.zzz" (one or two hour digits, 1 to 3 millisecond digits).
bool TryReadTime(const std::string& s, TDateTime& out) {
    size_t colon = s.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 2) return false;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (!ReadDigits(s, 0, colon, hour) || !ReadDigits(s, colon + 1, 2, minute)) return false;
    size_t i = colon + 3;
    if (i < s.size()) {
        if (s[i] != ':' || !ReadDigits(s, i + 1, 2, second)) return false;
        i += 3;
        if (i < s.size()) {
            const size_t count = s.size() - i - 1;
            if (s[i] != '.' || count < 1 || count > 3 || !ReadDigits(s, i + 1, count, msec)) return false;
            for (size_t k = count; k < 3; ++k)
                msec *= 10;
        }
    }
    return TryEncodeTime(hour, minute, second, msec, out);
}

// A date-time in the system's formats: "yyyy-mm-dd", that and a time, or a time alone.
bool TryReadDateTime(const std::string& text, TDateTime& out) {
    const std::string s = Trim(text);
    int year = 0, month = 0, day = 0;
    if (s.size() >= 10 && s[4] == '-' && s[7] == '-' && ReadDigits(s, 0, 4, year) &&
        ReadDigits(s, 5, 2, month) && ReadDigits(s, 8, 2, day)) {
        TDateTime date = 0;
        if (!TryEncodeDate(year, month, day, date)) return false;
        if (s.size() == 10) {
            out = date;
            return true;
        }
        if (s[10] != ' ' && s[10] != 'T') return false;
        TDateTime time = 0;
        if (!TryReadTime(Trim(s.substr(11)), time)) return false;
        out = DateAtTime(date, time);
        return true;
    }
    return TryReadTime(s, out);
}

// A format name ("YYYY-MM-DD", "HH:MM:SS PM", "HH:MM:SS.000") as the tokens of FormatDateTime.
std::string DateTimeFormatOf(const std::string& name) {
    std::string f = LowerCase(name);
    if (Pos("am/pm", f) == 0) f = StringReplace(f, "pm", "AM/PM", rfReplaceAll);
    return StringReplace(f, ".000", ".zzz", rfReplaceAll);
}

const TVORAttribute* FindColumnOfParam(const TVOREntity* table, const std::string& paramName) {
    for (const TVORNamedObject* obj : table->Attributes) {
        auto* column = dynamic_cast<const TVORAttribute*>(obj);
        if (column && AnsiSameText(TDBQuery::GetColumnParamName(column), paramName)) return column;
    }
    const std::string columnName = TDBQuery::DecodeParamName(paramName);
    if (auto* column = dynamic_cast<const TVORAttribute*>(table->Attributes.FindByName(columnName)))
        return column;
    if (columnName.size() >= 2)
        return dynamic_cast<const TVORAttribute*>(
            table->Attributes.FindByName(columnName.substr(1, columnName.size() - 2)));
    return nullptr;
}

TVORDatabaseSettings* SettingsOf(TDBQuery& query, const TVOREntity* table) {
    TVORDatabaseSettings* settings = table ? table->GetDatabaseSettings() : nullptr;
    return settings ? settings : query.GetDatabaseSettings();
}

} // namespace

const TVORAttribute* ParamColumn(TDBQuery& query, const TVOREntity* table, int index) {
    if (!table) return nullptr;
    std::string name;
    query.GetParamName(index, name);
    return FindColumnOfParam(table, name);
}

std::string ParamToSQLLiteral(TDBQuery& query, const TVOREntity* table, int index, bool quote,
                              const std::string& dateFormat, const std::string& timeFormat) {
    const TVORAttribute* column = ParamColumn(query, table, index);
    return ParamToSQLLiteral(query, table, column, ParamColumnTypeGroup(column), index, quote, dateFormat, timeFormat);
}

int ParamColumnTypeGroup(const TVORAttribute* column) {
    return column && column->DataType ? column->DataType->GetTypeGroup() : tgUnknown;
}

std::string ParamToSQLLiteral(TDBQuery& query, const TVOREntity* table, const TVORAttribute* column, int typeGroup,
                              int index, bool quote, const std::string& dateFormat, const std::string& timeFormat) {
    TVariant value;
    query.GetParamValueByIndex(index, value);
    std::string out;
    TSQLLiteralWriter(query, table, column, typeGroup, dateFormat, timeFormat).Append(value, quote, out);
    return out;
}

TSQLLiteralWriter::TSQLLiteralWriter(TDBQuery& query, const TVOREntity* table, const TVORAttribute* column,
                                     int typeGroup, const std::string& dateFormat,
                                     const std::string& timeFormat)
    : column_(column), group_(typeGroup) {
    if (column_ && group_ == tgDateAndTime)
        kind_ = KindDate;
    else if (!column_ || group_ == tgString || group_ == tgBinary || group_ == tgSet)
        kind_ = KindText;
    else
        kind_ = KindNumber;
    TVORDatabaseSettings* settings = SettingsOf(query, table);
    quote_ = settings && !settings->Quote.empty() ? settings->Quote[0] : '\'';
    nulAsChr_ = settings && settings->DBID.compare(0, 6, "oracle") == 0;
    if (column_ && group_ == tgDateAndTime && !dateFormat.empty()) {
        const std::string physName = column_->DataType ? column_->DataType->PhysName : std::string();
        const bool postgres = settings && settings->DBID.compare(0, 10, "postgresql") == 0;
        std::string format = dateFormat + " " + timeFormat;
        if (postgres && physName == "DATE")
            format = dateFormat;
        else if (postgres && physName == "TIME")
            format = timeFormat;
        hasDateFormat_ = true;
        dateFormat_ = TDateTimeFormat(DateTimeFormatOf(format));
    }
}

// The text, wrapped in the quote character with that character doubled inside when quote is set.
// Nothing of the text is removed.
void TSQLLiteralWriter::AppendText(const char* text, size_t size, bool quote, std::string& out) const {
    if (!quote) {
        out.append(text, size);
        return;
    }
    if (std::memchr(text, '\0', size)) {
        AppendTextWithNuls(text, size, out);
        return;
    }
    constexpr size_t ShortText = 62;
    if (size <= ShortText && !std::memchr(text, quote_, size)) {
        // with its quotes on the stack, appended at once
        char quoted[ShortText + 2];
        quoted[0] = quote_;
        std::memcpy(quoted + 1, text, size);
        quoted[size + 1] = quote_;
        out.append(quoted, size + 2);
        return;
    }
    out += quote_;
    const char* end = text + size;
    while (text < end) {
        const char* q = static_cast<const char*>(std::memchr(text, quote_, static_cast<size_t>(end - text)));
        if (!q) {
            out.append(text, end);
            break;
        }
        out.append(text, q + 1);
        out += quote_;
        text = q + 1;
    }
    out += quote_;
}

// A quoted text with NUL characters: the pieces between them quoted, and CHR(0) for each, joined by
// " || " (a NUL inside a quoted literal would end the statement for the database).
void TSQLLiteralWriter::AppendTextWithNuls(const char* text, size_t size, std::string& out) const {
    if (!nulAsChr_)
        throw EConvertError(Format(NulRefusedMessage, {column_ ? column_->GetName() : std::string()}));
    const char* end = text + size;
    bool first = true;
    auto join = [&] {
        if (!first) out += " || ";
        first = false;
    };
    while (text < end) {
        const char* nul = static_cast<const char*>(std::memchr(text, '\0', static_cast<size_t>(end - text)));
        if (!nul) nul = end;
        if (nul > text) {
            join();
            AppendText(text, static_cast<size_t>(nul - text), true, out);
        }
        if (nul < end) {
            join();
            out += "CHR(0)";
        }
        text = nul + (nul < end ? 1 : 0);
    }
}

void TSQLLiteralWriter::AppendDate(const TVariant& value, bool quote, std::string& out) const {
    const TVarType type = value.Type();
    const bool isText = type == TVarType::String || type == TVarType::Bytes;
    if (isText && value.StringRef().empty()) {
        out += "NULL";
        return;
    }
    if (!hasDateFormat_) {
        const std::string text = value.AsString();
        AppendText(text.data(), text.size(), quote, out);
        return;
    }
    TDateTime dt = 0;
    bool ok = false;
    if (type == TVarType::DateTime || type == TVarType::Float || type == TVarType::Integer) {
        dt = value.AsDateTime();
        ok = true;
    } else if (type == TVarType::String) {
        ok = TryReadDateTime(value.StringRef(), dt);
    }
    if (!ok)
        throw EConvertError(Format("'%s' is not a valid date and time value for column \"%s\"",
                                   {value.AsString(), column_->GetName()}));
    if (!quote) {
        dateFormat_.AppendTo(out, dt);
        return;
    }
    if (dateFormat_.Longest() <= TDateTimeFormat::ShortText) {
        // written with its quotes on the stack, appended at once
        char text[TDateTimeFormat::ShortText + 2];
        text[0] = quote_;
        char* end = dateFormat_.WriteTo(text + 1, dt);
        if (!std::memchr(text + 1, quote_, static_cast<size_t>(end - text - 1))) {
            *end++ = quote_;
            out.append(text, static_cast<size_t>(end - text));
            return;
        }
    }
    const size_t start = out.size();
    out += quote_;
    dateFormat_.AppendTo(out, dt);
    // The format's own text may hold the quote character.
    if (std::memchr(out.data() + start + 1, quote_, out.size() - start - 1)) {
        const std::string text = out.substr(start + 1);
        out.resize(start);
        AppendText(text.data(), text.size(), true, out);
        return;
    }
    out += quote_;
}

void TSQLLiteralWriter::Append(const TVariant& value, bool quote, std::string& out) const {
    const TVarType type = value.Type();
    if (type == TVarType::Null || type == TVarType::Empty) {
        out += "NULL";
        return;
    }
    if (kind_ == KindDate) {
        AppendDate(value, quote, out);
        return;
    }
    if (kind_ == KindText) {
        // The bytes of a binary column (a file's content) on Oracle: a quoted text would be read as
        // hexadecimal digits there, so they are written as such.
        if (type == TVarType::Bytes && group_ == tgBinary && nulAsChr_ && quote) {
            static const char digits[] = "0123456789ABCDEF";
            const std::string& bytes = value.StringRef();
            out += "HEXTORAW('";
            for (const char c : bytes) {
                out += digits[static_cast<unsigned char>(c) >> 4];
                out += digits[static_cast<unsigned char>(c) & 0x0F];
            }
            out += "')";
            return;
        }
        if (type == TVarType::String || type == TVarType::Bytes) {
            const std::string& text = value.StringRef();
            AppendText(text.data(), text.size(), quote, out);
        } else {
            const std::string text = value.AsString();
            AppendText(text.data(), text.size(), quote, out);
        }
        return;
    }
    // numbers and every other group: a number literal as it is
    if (type == TVarType::Integer) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, value.AsInteger());
        out.append(buf, static_cast<size_t>(r.ptr - buf));
        return;
    }
    if (type == TVarType::Float) {
        const double v = value.AsFloat();
        char text[FloatTextSize];
        const size_t size = static_cast<size_t>(WriteFloatToStr(text, v) - text);
        if (std::isfinite(v)) // always digits, a point and an exponent then
            out.append(text, size);
        else // NAN, INF
            AppendText(text, size, quote, out);
        return;
    }
    if (type == TVarType::String && IsNumberLiteral(value.StringRef())) {
        out += value.StringRef();
        return;
    }
    const std::string text = value.AsString();
    const std::string number = StringReplace(text, ",", ".", rfReplaceAll);
    if (IsNumberLiteral(number))
        out += number;
    else if (group_ == tgBoolean && (SameText(text, "TRUE") || SameText(text, "FALSE")))
        out += text;
    else
        AppendText(text.data(), text.size(), quote, out);
}

std::string ExpandQueryParams(TDBQuery& query, const TVOREntity* table, const std::string& dateFormat,
                              const std::string& timeFormat) {
    const std::string s = Trim(query.GetSQLText());
    TVORDatabaseSettings* settings = SettingsOf(query, table);
    std::string dateF = dateFormat;
    std::string timeF = timeFormat;
    if (dateF.empty())
        dateF = settings && !settings->DBDateFormat.empty() ? settings->DBDateFormat : "YYYY-MM-DD";
    if (timeF.empty())
        timeF = settings && !settings->DBTimeFormat.empty() ? settings->DBTimeFormat : "HH:MM:SS";

    const int count = query.ParamCount();
    std::vector<std::string> names(count);
    for (int k = 0; k < count; ++k)
        query.GetParamName(k, names[k]);
    std::vector<std::optional<std::string>> literals(count);
    auto literalOf = [&](const std::string& name) -> const std::string* {
        for (int k = 0; k < count; ++k) {
            if (!AnsiSameText(names[k], name)) continue;
            if (!literals[k]) literals[k] = ParamToSQLLiteral(query, table, k, true, dateF, timeF);
            return &*literals[k];
        }
        return nullptr;
    };

    std::string out;
    out.reserve(s.size() + 64);
    ScanSQLParams(s, [&](const TSQLPiece& piece) {
        if (piece.kind == TSQLPiece::Colon) {
            out += ':';
        } else if (const std::string* literal =
                       piece.kind == TSQLPiece::Param ? literalOf(piece.name) : nullptr) {
            out += *literal;
        } else {
            out.append(s, piece.begin, piece.end - piece.begin);
        }
    });
    return out;
}

std::string GetInsertTargetTable(const std::string& sql) {
    const int p = Pos("INTO ", UpperCase(sql));
    if (p == 0) return std::string();
    std::string collected;
    // A delimited name ("...", [...], `...`) is one token: nothing inside it ends the name.
    char closing = 0;
    for (size_t i = size_t(p) + 4; i < sql.size(); ++i) {
        const char c = sql[i];
        if (closing != 0) {
            collected += c;
            if (c == closing) closing = 0; // a doubled quote closes and opens again
            continue;
        }
        if (c == '(') break;
        collected += c;
        if (c == '"' || c == '`') {
            closing = c;
        } else if (c == '[') {
            closing = ']';
        } else if (EndsWithText(collected, " SELECT")) {
            collected.resize(collected.size() - 7);
            break;
        }
    }
    return Trim(collected);
}

std::string StripTrailingTerminator(const std::string& text, const std::string& terminator) {
    const std::string t =
        TrimSpacesAndBreaks(StringReplace(terminator, "#13#10", "", rfReplaceAll | rfIgnoreCase));
    const std::string r = TrimSpacesAndBreaks(text);
    if (!t.empty() && EndsWithText(r, t)) return r.substr(0, r.size() - t.size());
    return r;
}

std::string CommentLine(const std::string& text, const std::string& prefix, const std::string& suffix) {
    if (Trim(text).empty()) return std::string();
    return "\r\n" + prefix + " " + text + " " + suffix;
}

std::string BoxedComment(const std::string& text, const std::string& prefix, const std::string& suffix) {
    if (Trim(text).empty()) return std::string();
    const std::string rule = prefix + " " + std::string(70, '-') + " " + suffix;
    std::string out = "\r\n" + rule + "\r\n";
    TStringList lines;
    lines.SetText(text);
    for (const std::string& line : lines) {
        std::string padded = line;
        if (padded.size() < 70) padded.append(70 - padded.size(), ' ');
        out += prefix + " " + padded + " " + suffix + "\r\n";
    }
    return out + rule;
}

} // namespace fw
