#include "platform/dbisam/dbisamSQL.h"

#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"

#include <cstring>

namespace fw {

bool TDBISAMToken::IsKeyword(const char* keyword) const {
    return kind == TDBISAMTokenKind::Word && SameText(text, keyword);
}

namespace {

bool IsWordChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#' || c >= 0x80;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Reads a quoted text from s[i] (the opening quote) to its closing quote; a doubled closing quote
// stands for one. Returns the position after the closing quote (the end of s when it is missing).
size_t ReadQuoted(const std::string& s, size_t i, char close, std::string& out) {
    ++i;
    while (i < s.size()) {
        if (s[i] == close) {
            if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                out += close;
                i += 2;
                continue;
            }
            return i + 1;
        }
        out += s[i++];
    }
    return i;
}

} // namespace

std::vector<TDBISAMToken> TokenizeDBISAMSQL(const std::string& s) {
    std::vector<TDBISAMToken> out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c <= ' ') {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n' && s[i] != '\r')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 2;
            continue;
        }
        TDBISAMToken t;
        t.start = i;
        if (c == '\'') {
            t.kind = TDBISAMTokenKind::String;
            i = ReadQuoted(s, i, '\'', t.text);
        } else if (c == '"' || c == '`') {
            t.kind = TDBISAMTokenKind::Name;
            i = ReadQuoted(s, i, static_cast<char>(c), t.text);
        } else if (c == '[') {
            t.kind = TDBISAMTokenKind::Name;
            i = ReadQuoted(s, i, ']', t.text);
        } else if (IsDigit(c) ||
                   (c == '.' && i + 1 < s.size() && IsDigit(static_cast<unsigned char>(s[i + 1])))) {
            t.kind = TDBISAMTokenKind::Number;
            while (i < s.size() && (IsDigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < s.size() && IsDigit(static_cast<unsigned char>(s[j]))) {
                    i = j;
                    while (i < s.size() && IsDigit(static_cast<unsigned char>(s[i])))
                        ++i;
                }
            }
            t.text = s.substr(t.start, i - t.start);
        } else if (IsWordChar(c)) {
            t.kind = TDBISAMTokenKind::Word;
            while (i < s.size() && IsWordChar(static_cast<unsigned char>(s[i])))
                ++i;
            t.text = s.substr(t.start, i - t.start);
        } else {
            t.kind = TDBISAMTokenKind::Symbol;
            t.text = std::string(1, static_cast<char>(c));
            ++i;
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<TDBISAMStatement> SplitDBISAMStatements(const std::string& sql) {
    std::vector<TDBISAMStatement> out;
    const std::vector<TDBISAMToken> tokens = TokenizeDBISAMSQL(sql);
    size_t first = 0;
    for (size_t k = 0; k <= tokens.size(); ++k) {
        if (k < tokens.size() && !tokens[k].IsSymbol(';')) continue;
        if (k > first) {
            TDBISAMStatement st;
            const size_t start = tokens[first].start;
            const size_t end = tokens[k - 1].end;
            st.text = sql.substr(start, end - start);
            for (size_t j = first; j < k; ++j) {
                TDBISAMToken t = tokens[j];
                t.start -= start;
                t.end -= start;
                st.tokens.push_back(std::move(t));
            }
            out.push_back(std::move(st));
        }
        first = k + 1;
    }
    return out;
}

bool IsDBISAMDefinitionStatement(const TDBISAMStatement& statement) {
    if (statement.tokens.empty()) return false;
    const TDBISAMToken& t = statement.tokens.front();
    return t.IsKeyword("CREATE") || t.IsKeyword("DROP") || t.IsKeyword("ALTER");
}

std::string QuoteSQLName(const std::string& name) {
    std::string out(1, '"');
    out += StringReplace(name, "\"", "\"\"", rfReplaceAll);
    out += '"';
    return out;
}

// --- data-definition statements -----------------------------------------------------------------

namespace {

class DDLParser {
public:
    explicit DDLParser(const TDBISAMStatement& st) : st_(st), t_(st.tokens) {}

    TDBISAMDDL Parse() {
        TDBISAMDDL d;
        if (Accept("CREATE")) {
            if (Accept("TABLE")) {
                d.kind = TDBISAMDDLKind::CreateTable;
                d.ifExists = IfNotExists();
                d.table = Name();
                CreateTableBody(d);
            } else {
                d.kind = TDBISAMDDLKind::CreateIndex;
                unsigned options = 0;
                for (;;) {
                    if (Accept("UNIQUE"))
                        options |= ixUnique;
                    else if (Accept("NOCASE"))
                        options |= ixCaseInsensitive;
                    else
                        break;
                }
                Expect("INDEX");
                d.ifExists = IfNotExists();
                d.index.Name = Name();
                Expect("ON");
                d.table = Name();
                IndexFields(d.index);
                d.index.Options |= options;
                Compression();
            }
        } else if (Accept("DROP")) {
            if (Accept("TABLE")) {
                d.kind = TDBISAMDDLKind::DropTable;
                d.ifExists = IfExists();
                d.table = Name();
            } else {
                Expect("INDEX");
                d.kind = TDBISAMDDLKind::DropIndex;
                d.ifExists = IfExists();
                d.table = Name();
                ExpectSymbol('.');
                d.index.Name = Name();
            }
        } else {
            Expect("ALTER");
            Expect("TABLE");
            d.kind = TDBISAMDDLKind::AlterTable;
            d.table = Name();
            do {
                d.actions.push_back(AlterAction());
            } while (AcceptSymbol(','));
        }
        if (pos_ < t_.size()) SyntaxError();
        return d;
    }

private:
    [[noreturn]] void SyntaxError() const {
        if (pos_ >= t_.size()) throw EDatabaseError("Syntax error: unexpected end of statement");
        const TDBISAMToken& t = t_[pos_];
        throw EDatabaseError("Syntax error near \"" + st_.text.substr(t.start, t.end - t.start) + "\"");
    }

    bool AtKeyword(const char* keyword, size_t ahead = 0) const {
        return pos_ + ahead < t_.size() && t_[pos_ + ahead].IsKeyword(keyword);
    }
    bool AtSymbol(char c) const { return pos_ < t_.size() && t_[pos_].IsSymbol(c); }
    bool Accept(const char* keyword) {
        if (!AtKeyword(keyword)) return false;
        ++pos_;
        return true;
    }
    bool AcceptSymbol(char c) {
        if (!AtSymbol(c)) return false;
        ++pos_;
        return true;
    }
    void Expect(const char* keyword) {
        if (!Accept(keyword)) SyntaxError();
    }
    void ExpectSymbol(char c) {
        if (!AcceptSymbol(c)) SyntaxError();
    }
    std::string Name() {
        if (pos_ >= t_.size() || !t_[pos_].IsName() || t_[pos_].text.empty()) SyntaxError();
        return t_[pos_++].text;
    }
    int Integer() {
        int v = 0;
        if (pos_ >= t_.size() || t_[pos_].kind != TDBISAMTokenKind::Number ||
            !TryStrToInt(t_[pos_].text, v) || v < 0)
            SyntaxError();
        ++pos_;
        return v;
    }
    std::string StringLiteral() {
        if (pos_ >= t_.size() || t_[pos_].kind != TDBISAMTokenKind::String) SyntaxError();
        return t_[pos_++].text;
    }
    bool IfNotExists() {
        if (!AtKeyword("IF")) return false;
        ++pos_;
        Expect("NOT");
        Expect("EXISTS");
        return true;
    }
    bool IfExists() {
        if (!AtKeyword("IF")) return false;
        ++pos_;
        Expect("EXISTS");
        return true;
    }
    void Compression() {
        if (Accept("COMPRESS")) Name();
    }
    bool AtPrimaryKey() const {
        if (AtKeyword("CONSTRAINT")) return true;
        return AtKeyword("PRIMARY") && AtKeyword("KEY", 1);
    }
    void PrimaryKey(TDBISAMIndexDef& index) {
        if (Accept("CONSTRAINT")) Name(); // the primary index has no name of its own
        Expect("PRIMARY");
        Expect("KEY");
        IndexFields(index);
        index.Options |= ixPrimary | ixUnique;
        Compression();
    }

    // "(" field [ASC|ASCENDING|DESC|DESCENDING], ... ")"
    void IndexFields(TDBISAMIndexDef& index) {
        ExpectSymbol('(');
        std::vector<std::string> names, desc;
        do {
            names.push_back(Name());
            if (Accept("DESC") || Accept("DESCENDING"))
                desc.push_back(names.back());
            else if (!Accept("ASC"))
                Accept("ASCENDING");
        } while (AcceptSymbol(','));
        ExpectSymbol(')');
        std::string fields;
        for (const std::string& n : names)
            fields += (fields.empty() ? "" : ";") + n;
        index.Fields = fields;
        if (!desc.empty() && desc.size() == names.size()) {
            index.Options |= ixDescending;
        } else {
            for (const std::string& n : desc)
                index.DescFields += (index.DescFields.empty() ? "" : ";") + n;
        }
    }

    TDBISAMFieldDef Field() {
        TDBISAMFieldDef f;
        f.Name = Name();
        if (pos_ >= t_.size() || t_[pos_].kind != TDBISAMTokenKind::Word) SyntaxError();
        std::string typeText = t_[pos_].text;
        const size_t typeStart = pos_++;
        if (AtKeyword("VARYING")) typeText += " " + t_[pos_++].text;
        f.TypeName = DBISAMCanonicalTypeName(typeText);
        if (f.TypeName.empty()) {
            const TDBISAMToken& t = t_[typeStart];
            throw EDatabaseError("Invalid data type \"" +
                                 st_.text.substr(t.start, t_[pos_ - 1].end - t.start) + "\"");
        }
        f.DataType = DBISAMFieldType(f.TypeName);
        if (AcceptSymbol('(')) {
            f.Size = Integer();
            if (AcceptSymbol(',')) f.Scale = Integer();
            ExpectSymbol(')');
        } else if (DBISAMTypeNeedsSize(f.TypeName)) {
            throw EDatabaseError("Size required for field \"" + f.Name + "\"");
        }
        for (;;) {
            if (Accept("NOT")) {
                Expect("NULL");
                f.Required = true;
            } else if (Accept("NULL") || Accept("NULLABLE")) {
                f.Required = false;
            } else if (Accept("DEFAULT")) {
                f.DefaultValue = DefaultExpression();
            } else if (Accept("DESCRIPTION")) {
                StringLiteral();
            } else {
                break;
            }
        }
        return f;
    }

    // The default's tokens up to the "," or ")" that ends the field or the next field option.
    std::string DefaultExpression() {
        const size_t first = pos_;
        int depth = 0;
        while (pos_ < t_.size()) {
            const TDBISAMToken& t = t_[pos_];
            if (depth == 0 && pos_ > first &&
                (t.IsSymbol(',') || t.IsSymbol(')') || t.IsKeyword("NOT") || t.IsKeyword("NULLABLE") ||
                 t.IsKeyword("DESCRIPTION") || t.IsKeyword("DEFAULT")))
                break;
            if (t.IsSymbol('(')) ++depth;
            if (t.IsSymbol(')')) {
                if (depth == 0) break;
                --depth;
            }
            ++pos_;
        }
        if (pos_ == first) SyntaxError();
        return st_.text.substr(t_[first].start, t_[pos_ - 1].end - t_[first].start);
    }

    void CreateTableBody(TDBISAMDDL& d) {
        ExpectSymbol('(');
        do {
            if (AtPrimaryKey()) {
                if (!d.primary.Fields.empty()) SyntaxError();
                PrimaryKey(d.primary);
            } else {
                d.fields.push_back(Field());
            }
        } while (AcceptSymbol(','));
        ExpectSymbol(')');
        if (Accept("DESCRIPTION")) d.description = StringLiteral();
    }

    TDBISAMAlterAction AlterAction() {
        TDBISAMAlterAction a;
        if (Accept("ADD")) {
            if (AtPrimaryKey()) {
                a.kind = TDBISAMAlterAction::AddPrimaryKey;
                PrimaryKey(a.index);
            } else {
                a.kind = TDBISAMAlterAction::AddField;
                Accept("COLUMN");
                a.ifExists = IfNotExists();
                a.field = Field();
            }
        } else {
            Expect("DROP");
            if (AtKeyword("PRIMARY") && AtKeyword("KEY", 1)) {
                pos_ += 2;
                a.kind = TDBISAMAlterAction::DropPrimaryKey;
            } else {
                a.kind = TDBISAMAlterAction::DropField;
                Accept("COLUMN");
                a.ifExists = IfExists();
                a.fieldName = Name();
            }
        }
        return a;
    }

    const TDBISAMStatement& st_;
    const std::vector<TDBISAMToken>& t_;
    size_t pos_ = 0;
};

} // namespace

TDBISAMDDL ParseDBISAMDDL(const TDBISAMStatement& statement) {
    return DDLParser(statement).Parse();
}

// --- table references ---------------------------------------------------------------------------

std::vector<std::string> FindTableReferences(const TDBISAMStatement& statement) {
    static const char* const kListEnds[] = {"WHERE",  "GROUP",     "ORDER",     "HAVING", "LIMIT", "UNION",
                                            "EXCEPT", "INTERSECT", "ON",        "USING",  "SET",   "VALUES",
                                            "SELECT", "WINDOW",    "RETURNING", "OFFSET", "JOIN"};
    std::vector<std::string> out;
    const std::vector<TDBISAMToken>& t = statement.tokens;
    auto add = [&out](const std::string& name) {
        for (const std::string& n : out)
            if (AnsiSameText(n, name)) return;
        out.push_back(name);
    };
    // Per parenthesis depth: whether a FROM list is open there.
    std::vector<bool> fromList(1, false);
    for (size_t i = 0; i < t.size(); ++i) {
        const TDBISAMToken& tok = t[i];
        const bool next = i + 1 < t.size() && t[i + 1].IsName();
        if (tok.IsSymbol('(')) {
            fromList.push_back(false);
            continue;
        }
        if (tok.IsSymbol(')')) {
            if (fromList.size() > 1) fromList.pop_back();
            continue;
        }
        if (tok.IsSymbol(',')) {
            if (fromList.back() && next) add(t[i + 1].text);
            continue;
        }
        if (tok.kind != TDBISAMTokenKind::Word) continue;
        for (const char* end : kListEnds)
            if (tok.IsKeyword(end)) fromList.back() = false;
        if (tok.IsKeyword("FROM")) fromList.back() = true;
        if (next && (tok.IsKeyword("FROM") || tok.IsKeyword("JOIN") || tok.IsKeyword("INTO") ||
                     tok.IsKeyword("UPDATE") || tok.IsKeyword("TABLE")))
            add(t[i + 1].text);
    }
    return out;
}

} // namespace fw
