#include "platform/sqlite/sqliteParams.h"

#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

namespace {

bool IsNameChar(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c == '_' || c == '$' || c == '#') return true;
    // The letters of Windows-1252: those that have another case, and the sharp s.
    return c >= 0x80 && (AnsiUpperChar(ch) != ch || AnsiLowerChar(ch) != ch || c == 0xDF);
}

class Writer {
public:
    explicit Writer(TParsedSQL& out) : out_(out) {}

    // Copies source bytes [from, to), converted to UTF-8.
    void Copy(const std::string& s, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const char ch = s[i];
            if (static_cast<unsigned char>(ch) < 0x80) {
                Put(ch, i);
            } else {
                for (char u : Win1252ToUtf8(std::string(1, ch)))
                    Put(u, i);
            }
        }
    }
    void Put(char ch, size_t source) {
        out_.text += ch;
        out_.sourcePos.push_back(static_cast<uint32_t>(source));
    }
    void Put(const std::string& s, size_t source) {
        for (char ch : s)
            Put(ch, source);
    }

private:
    TParsedSQL& out_;
};

// The end (exclusive) of a quoted part that starts at i with the quote character open and ends
// with close; a doubled close character stands for itself. An unclosed part runs to the end.
size_t SkipQuoted(const std::string& s, size_t i, char close, bool* closed = nullptr) {
    for (size_t j = i + 1; j < s.size(); ++j) {
        if (s[j] != close) continue;
        if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
            ++j;
            continue;
        }
        if (closed) *closed = true;
        return j + 1;
    }
    if (closed) *closed = false;
    return s.size();
}

int ParamNumber(TParsedSQL& out, const std::string& name) {
    for (size_t k = 0; k < out.names.size(); ++k)
        if (AnsiSameText(out.names[k], name)) return static_cast<int>(k) + 1;
    out.names.push_back(name);
    return static_cast<int>(out.names.size());
}

} // namespace

void ScanSQLParams(const std::string& s, const std::function<void(const TSQLPiece&)>& visit) {
    const size_t n = s.size();
    size_t i = 0;
    TSQLPiece piece;
    auto emit = [&](TSQLPiece::Kind kind, size_t end, std::string name = std::string()) {
        piece.kind = kind;
        piece.begin = i;
        piece.end = end;
        piece.name = std::move(name);
        visit(piece);
        i = end;
    };
    while (i < n) {
        const char c = s[i];
        const char next = i + 1 < n ? s[i + 1] : '\0';
        size_t end = i + 1;
        if (c == '\'' || c == '"' || c == '`') {
            end = SkipQuoted(s, i, c);
        } else if (c == '[') {
            end = SkipQuoted(s, i, ']');
        } else if (c == '-' && next == '-') {
            end = s.find_first_of("\r\n", i);
            if (end == std::string::npos) end = n;
        } else if (c == '/' && next == '*') {
            end = s.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
        } else if (c == ':' && next == ':') {
            emit(TSQLPiece::Colon, i + 2);
            continue;
        } else if (c == ':' && next == '"') {
            bool closed = false;
            end = SkipQuoted(s, i + 1, '"', &closed);
            if (closed && end - i > 3) { // ":\"\"" and an unclosed name are no parameters
                emit(TSQLPiece::Param, end, StringReplace(s.substr(i + 2, end - i - 3), "\"\"", "\""));
                continue;
            }
        } else if (c == ':' && IsNameChar(next)) {
            end = i + 1;
            while (end < n && IsNameChar(s[end]))
                ++end;
            emit(TSQLPiece::Param, end, s.substr(i + 1, end - i - 1));
            continue;
        }
        emit(TSQLPiece::Text, end);
    }
}

TParsedSQL ParseSQLParams(const std::string& s, bool paramCheck) {
    TParsedSQL out;
    out.text.reserve(s.size() + 8);
    out.sourcePos.reserve(s.size() + 9);
    Writer w(out);
    const size_t n = s.size();
    if (!paramCheck) {
        w.Copy(s, 0, n);
    } else {
        ScanSQLParams(s, [&](const TSQLPiece& piece) {
            switch (piece.kind) {
            case TSQLPiece::Colon:
                w.Put(':', piece.begin);
                break;
            case TSQLPiece::Param:
                w.Put('?', piece.begin);
                w.Put(std::to_string(ParamNumber(out, piece.name)), piece.begin);
                // "?1" followed by a digit would read as another number.
                if (piece.end < n && IsNameChar(s[piece.end])) w.Put(' ', piece.end);
                break;
            default:
                w.Copy(s, piece.begin, piece.end);
                break;
            }
        });
    }
    out.sourcePos.push_back(static_cast<uint32_t>(n));
    return out;
}

void TSQLiteParam::SetDataType(TFieldType type) {
    dataType_ = type;
    textAsBlob_ = IsBinaryFieldType(type);
    bytesAsBlob_ = !IsTextFieldType(type);
}

void TSQLiteParam::LoadFromFile(const std::string& fileName, TFieldType blobType) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    if (blobType != ftUnknown) SetDataType(blobType);
    if (dataType_ == ftUnknown) SetDataType(ftBlob);
    value_ = IsTextFieldType(dataType_) ? TVariant(std::move(bytes)) : TVariant::FromBytes(bytes);
}

TSQLiteParam& TSQLiteParams::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    return *items_[static_cast<size_t>(index)];
}

TSQLiteParam* TSQLiteParams::FindParam(const std::string& name) const {
    for (const auto& p : items_)
        if (p->Name().size() == name.size() && AnsiSameText(p->Name(), name)) return p.get();
    return nullptr;
}

TSQLiteParam& TSQLiteParams::ParamByName(const std::string& name) const {
    TSQLiteParam* p = FindParam(name);
    if (!p) throw std::runtime_error("Parameter '" + name + "' not found");
    return *p;
}

void TSQLiteParams::ClearValues() {
    for (const auto& p : items_)
        p->SetNull();
}

} // namespace fw
