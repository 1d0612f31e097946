#include "platform/oracle/oraClient.h"

#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraFunctions.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/oracle/oraTypes.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool IsNameChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$' ||
           u == '#' || u >= 0x80;
}

[[noreturn]] void NotConnected() {
    throw OraError(3114, "not connected to ORACLE");
}

} // namespace

// --- options --------------------------------------------------------------------------------------

bool TUniSpecificOptions::IsTrue(const std::string& name) const {
    return SameText(Trim(items_.Values(name)), "TRUE");
}

// --- connection -----------------------------------------------------------------------------------

TUniConnection::TUniConnection() = default;
TUniConnection::~TUniConnection() = default;

bool TUniConnection::Connected() const {
    return session_ != nullptr;
}

void TUniConnection::SetConnected(bool connected) {
    if (!connected) {
        session_.reset();
        return;
    }
    if (session_) return;
    session_ = TOraSession::LogOn(Server, SpecificOptions.IsTrue("Direct"), Username, Password);
}

void TUniConnection::StartTransaction() {
    if (!session_) NotConnected();
    session_->StartTransaction();
}

void TUniConnection::Commit() {
    if (!session_) NotConnected();
    session_->Commit();
}

void TUniConnection::Rollback() {
    if (!session_) NotConnected();
    session_->Rollback();
}

bool TUniConnection::InTransaction() const {
    return session_ && session_->InTransaction();
}

// --- query ----------------------------------------------------------------------------------------

// The engine's side of a query: one statement of the translator's, never more. Oracle has no
// empty text: a parameter's empty text is NULL wherever the statement reads it.
class TUniQuery::Rows : public TSQLiteQuery {
public:
    Rows() {
        SetSingleStatement(true);
        SetEmptyTextNull(true);
    }

protected:
    TFieldType DeclaredFieldType(const std::string& declType) const override { return OraFieldType(declType); }
    TFieldType ColumnFieldType(sqlite3_stmt* stmt, int column, const std::string& declType) const override {
        return OraColumnFieldType(stmt, column, declType);
    }
    std::string ColumnFieldName(const std::string& name) const override { return OraOracleName(name); }
};

TUniQuery::TUniQuery(TUniConnection* connection)
    : connection_(connection), rows_(std::make_unique<Rows>()), plainRows_(std::make_unique<Rows>()) {
    plainRows_->SetParamSource(rows_.get());
}

TUniQuery::~TUniQuery() = default;

void TUniQuery::SetConnection(TUniConnection* connection) {
    if (connection == connection_) return;
    Close();
    connection_ = connection;
}

void TUniQuery::SetSQLText(const std::string& text) {
    if (text == rawText_ && sql_.SameLines(rawLines_, rawStamp_)) return;
    sql_.SetText(text);
    rawText_ = text;
    rawLines_ = sql_.Items();
    rawStamp_ = sql_.ChangeStamp();
}

std::string TUniQuery::SQLText() const {
    return sql_.SameLines(rawLines_, rawStamp_) ? rawText_ : sql_.Text();
}

TOraSession& TUniQuery::CheckedSession() const {
    if (!connection_ || !connection_->Session()) NotConnected();
    return *connection_->Session();
}

// Whether the translation is that of the text as it stands, made for the session logged on now
// and its catalogue as it is: pointers and counters only, without comparing lines (the row of
// every run comes this way).
bool TUniQuery::Synced() const {
    const TOraSession* session = syncedSession_;
    return session && connection_ && connection_->Session() == session && (translation_ || translationError_) &&
           syncedCatalog_ == session->CatalogVersion() && sql_.ChangeStamp() == syncedStamp_;
}

void TUniQuery::Sync() {
    if (!Synced()) Resync();
}

void TUniQuery::Resync() {
    params_ = nullptr;
    TOraSession* session = connection_ ? connection_->Session() : nullptr;
    if (!session) {
        // Not logged on: the parameters are those of the text as it stands.
        if (translation_ || translationError_ || syncedSession_ ||
            !sql_.SameLines(syncedLines_, syncedStamp_)) {
            Close();
            translation_.reset();
            translationError_.reset();
            syncedSession_ = nullptr;
            syncedLines_ = sql_.Items();
            syncedStamp_ = sql_.ChangeStamp();
            rows_->SetConnection(nullptr);
            rows_->SetSQLText(SQLText());
            SyncPlainForm();
        }
        return;
    }
    if ((translation_ || translationError_) && syncedSession_ == session &&
        syncedCatalog_ == session->CatalogVersion() && sql_.SameLines(syncedLines_, syncedStamp_))
        return;
    Close();
    const std::string text = SQLText();
    translation_.reset();
    translationError_.reset();
    try {
        translation_ = session->Translate(text);
    } catch (const EDatabaseError& e) {
        translationError_ = std::make_unique<EDatabaseError>(OraMapError(e, *session));
    }
    syncedSession_ = session;
    syncedCatalog_ = session->CatalogVersion();
    syncedLines_ = sql_.Items();
    syncedStamp_ = sql_.ChangeStamp();
    rows_->SetConnection(&session->Db());
    if (translationError_) rows_->SetSQLText(text);
    else if (translation_->Kind == TOraTranslation::Sql) rows_->SetSQLText(translation_->Text);
    SyncPlainForm();
}

void TUniQuery::SyncPlainForm() {
    plainForm_ = false;
    plainChecks_.clear();
    if (!translation_ || translation_->Kind != TOraTranslation::Sql || translation_->PlainText.empty()) {
        plainRows_->SetConnection(nullptr);
        return;
    }
    plainRows_->SetConnection(rows_->Connection());
    plainRows_->SetSQLText(translation_->PlainText);
    // The second form binds rows_'s parameters by number: both texts must have the same ones.
    const TUniParams& params = rows_->Params();
    const TUniParams& own = plainRows_->Params();
    if (own.Count() != params.Count()) return;
    for (int k = 0; k < own.Count(); ++k)
        if (own.Items(k).Name() != params.Items(k).Name()) return;
    for (const TOraPlainParam& param : translation_->PlainParams) {
        int index = 0;
        while (index < params.Count() && !AnsiSameText(params.Items(index).Name(), param.Name))
            ++index;
        if (index == params.Count()) return;
        plainChecks_.push_back(PlainCheckOf(index, param));
    }
    plainParamCount_ = params.Count();
    plainForm_ = true;
}

namespace {

constexpr unsigned TypeBit(TVarType type) {
    return 1u << static_cast<unsigned>(type);
}

} // namespace

// The types of values that fit a parameter of the plain form, and those that may (see
// PlainFormFits).
TUniQuery::PlainCheck TUniQuery::PlainCheckOf(int index, const TOraPlainParam& param) {
    PlainCheck check{index, param.Kind, 0, 0, 0, param.Form, param.Kind == TOraPlainParam::Timestamp ? param.Precision : 9};
    const unsigned none = TypeBit(TVarType::Null) | TypeBit(TVarType::Empty);
    const unsigned numbers = TypeBit(TVarType::Integer) | TypeBit(TVarType::Float) | TypeBit(TVarType::Boolean);
    switch (param.Kind) {
    case TOraPlainParam::Number:
        // A column of a precision, a scale or significant digits keeps only the numbers that are
        // within them as they are.
        if (param.Form.Kind == TOraNumberForm::Any) {
            check.fit = none | numbers;
        } else {
            check.fit = none;
            check.maybe = numbers;
        }
        break;
    case TOraPlainParam::Key:
        check.maybe = TypeBit(TVarType::Integer);
        check.keyLimit = OraKeyLimit(param.Precision);
        break;
    case TOraPlainParam::Text:
        check.fit = none | numbers | TypeBit(TVarType::DateTime);
        check.maybe = TypeBit(TVarType::String);
        break;
    case TOraPlainParam::Date:
    case TOraPlainParam::Timestamp:
        check.fit = none;
        check.maybe = TypeBit(TVarType::String) | TypeBit(TVarType::DateTime);
        break;
    }
    return check;
}

// Whether every parameter of the plain form holds a value that its column takes as it is, bound
// as TSQLiteQuery::Bind binds it:
// - a number: an integer, a real, a boolean or nothing (what ora_number hands back unchanged; a
//   real that is no number is bound as NULL either way); in a column of a precision or scale
//   only a number within them (OraNumberFits);
// - the row key: an integer within the key's precision (ora_key refuses nothing and more digits,
//   and rounds reals);
// - VARCHAR2: nothing, a number, a date-time or a non-empty text bound as a text (the test for ''
//   turns only an empty text into NULL);
// - DATE, TIMESTAMP: nothing, or a text that already is the stored form (OraDateStoredAsIs).
bool TUniQuery::PlainFormFits() {
    if (!plainForm_) return false;
    // Sync has found rows_'s parameters: its text changes only there.
    const TUniParams& params = rows_->FoundParams();
    if (params.Count() != plainParamCount_) return false; // the parameters were cleared
    const auto items = params.begin();
    for (const PlainCheck& check : plainChecks_) {
        const TUniParam& p = *items[check.index];
        const TVariant& v = p.Value();
        const unsigned type = 1u << static_cast<unsigned>(v.Type());
        if (check.fit & type) continue;
        if (!(check.maybe & type)) return false;
        switch (check.kind) {
        case TOraPlainParam::Number:
            if (v.Type() == TVarType::Float ? !OraNumberFits(v.AsFloat(), check.number)
                                            : !OraNumberFits(v.AsInteger(), check.number))
                return false;
            break;
        case TOraPlainParam::Key:
            if (!OraKeyFits(v.AsInteger(), check.keyLimit)) return false;
            break;
        case TOraPlainParam::Text:
            if (v.StringRef().empty() || IsBinaryFieldType(p.DataType())) return false;
            break;
        case TOraPlainParam::Date:
        case TOraPlainParam::Timestamp:
            if (!PlainDate(p, check.kind == TOraPlainParam::Timestamp, check.digits)) return false;
            break;
        }
    }
    return true;
}

// Whether a DATE (TIMESTAMP) parameter's value, not NULL, is bound as a text in the stored form.
// A date-time is bound as DateTimeText writes it: "YYYY-MM-DD HH:MM:SS" for a parameter of neither
// ftDate nor ftTime, with ".zzz" for milliseconds; that is the stored form within the calendar
// (but for its last day, whose time may round up into a year of five digits) when there are no
// milliseconds, or for a TIMESTAMP of at least three places when their last digit is not 0.
bool TUniQuery::PlainDate(const TUniParam& p, bool timestamp, int digits) {
    const TVariant& v = p.Value();
    if (v.Type() == TVarType::String) {
        if (IsBinaryFieldType(p.DataType())) return false; // bound as bytes
        const std::string& s = v.StringRef();
        return OraDateStoredAsIs(s.data(), s.size(), timestamp, digits);
    }
    if (v.Type() != TVarType::DateTime || p.DataType() == ftDate || p.DataType() == ftTime) return false;
    const TDateTime dt = v.AsDateTime();
    if (!InCalendar(dt) || dt >= 2958465.0) return false;
    const int msec = MilliSecondOf(dt);
    return msec == 0 || (timestamp && msec % 10 != 0 && digits >= 3);
}

TUniParams& TUniQuery::Params() {
    if (params_ && Synced()) return *params_;
    Resync();
    params_ = translation_ && translation_->Kind != TOraTranslation::Sql ? &emptyParams_ : &rows_->Params();
    return *params_;
}

void TUniQuery::Prepare() {
    CheckedSession();
    Sync();
    if (translationError_) throw *translationError_;
    if (translation_->Kind == TOraTranslation::Sql) {
        try {
            TOraSession::TUserStatement user(CheckedSession());
            rows_->Prepare();
        } catch (const EDatabaseError& e) {
            throw OraMapError(e, CheckedSession());
        }
    }
}

void TUniQuery::Run(bool open) {
    TOraSession& session = CheckedSession();
    Sync();
    if (Active()) Close(); // a closed query is in the closed state already
    rowsAffected_ = 0;
    if (translationError_) throw *translationError_;
    const TOraTranslation& t = *translation_;
    try {
        switch (t.Kind) {
        case TOraTranslation::Sql: {
            TOraSession::TUserStatement user(session);
            if (open && t.ReturnsRows) {
                rows_->Open();
            } else if (PlainFormFits()) {
                plainRows_->ExecSQL();
                rowsAffected_ = plainRows_->RowsAffected();
            } else {
                rows_->ExecSQL();
                rowsAffected_ = rows_->RowsAffected();
            }
            break;
        }
        default:
            rowsAffected_ = session.ExecuteServerStatement(t);
            break;
        }
    } catch (const EDatabaseError& e) {
        throw OraMapError(e, session, t.Text);
    } catch (const std::exception& e) {
        throw OraInternalError(e);
    }
}

int TUniQuery::PrepareCount() const {
    return rows_->PrepareCount() + plainRows_->PrepareCount();
}

void TUniQuery::ExecSQL() {
    Run(false);
}

void TUniQuery::Open() {
    if (Active()) {
        Sync(); // a changed text closes the query
        if (Active()) return;
    }
    Run(true);
}

void TUniQuery::Close() {
    rows_->Close();
}

bool TUniQuery::Active() const {
    return rows_->Active();
}

// Moves through the rows as the user's statement (a move may run the statement again).
void TUniQuery::Move(bool first) {
    TOraSession* session = connection_ ? connection_->Session() : nullptr;
    if (!session) {
        first ? rows_->First() : rows_->Next();
        return;
    }
    try {
        TOraSession::TUserStatement user(*session);
        first ? rows_->First() : rows_->Next();
    } catch (const EDatabaseError& e) {
        throw OraMapError(e, *session);
    }
}

void TUniQuery::First() {
    Move(true);
}

void TUniQuery::Next() {
    Move(false);
}

bool TUniQuery::Eof() const {
    return rows_->Eof();
}

int TUniQuery::FieldCount() const {
    return rows_->FieldCount();
}

TSQLiteField& TUniQuery::Fields(int index) const {
    return rows_->Fields(index);
}

TSQLiteField* TUniQuery::FindField(const std::string& name) const {
    return rows_->FindField(name);
}

TSQLiteField& TUniQuery::FieldByName(const std::string& name) const {
    return rows_->FieldByName(name);
}

// --- script ---------------------------------------------------------------------------------------

namespace {

struct ScriptScanner {
    const std::string& s;
    size_t i = 0;

    bool AtLineStart(size_t pos) const {
        size_t k = pos;
        while (k > 0 && (s[k - 1] == ' ' || s[k - 1] == '\t'))
            --k;
        return k == 0 || s[k - 1] == '\n' || s[k - 1] == '\r';
    }
    size_t LineEnd(size_t pos) const {
        while (pos < s.size() && s[pos] != '\n' && s[pos] != '\r')
            ++pos;
        return pos;
    }
    size_t NextLine(size_t pos) const {
        pos = LineEnd(pos);
        if (pos < s.size() && s[pos] == '\r') ++pos;
        if (pos < s.size() && s[pos] == '\n') ++pos;
        return pos;
    }
    // A line holding only the mark (blanks around it allowed) starts at pos.
    bool MarkLine(size_t pos, char mark) const {
        if (!AtLineStart(pos)) return false;
        size_t k = pos;
        while (k < s.size() && (s[k] == ' ' || s[k] == '\t'))
            ++k;
        if (k >= s.size() || s[k] != mark) return false;
        ++k;
        while (k < s.size() && (s[k] == ' ' || s[k] == '\t'))
            ++k;
        return k >= s.size() || s[k] == '\n' || s[k] == '\r';
    }
    // A line holding only "/" starts at pos.
    bool SlashLine(size_t pos) const { return MarkLine(pos, '/'); }
    // A line holding only "." starts at pos.
    bool DotLine(size_t pos) const { return MarkLine(pos, '.'); }
    // Whether the word (any case) stands at pos, followed by a blank or the text's end (or, with
    // semicolon set, a ";": the client takes its commands with or without one).
    bool WordAt(size_t pos, const char* word, bool semicolon = false) const {
        const size_t n = std::char_traits<char>::length(word);
        return pos + n <= s.size() && SameText(s.substr(pos, n), word) &&
               (pos + n == s.size() || IsBlank(s[pos + n]) || (semicolon && s[pos + n] == ';'));
    }
    // A command of the client itself at pos, a line start: a remark, a message, a setting, a file
    // to run (@file), a log-on, the end of the session and the like. None of them is SQL.
    bool CommandLine(size_t pos) const {
        if (!AtLineStart(pos) || pos >= s.size()) return false;
        if (s[pos] == '@') return true;
        static const char* const kCommands[] = {
            "REMARK", "REM", "PROMPT", "PRO", "DEFINE", "DEF", "UNDEFINE", "UNDEF", "SPOOL", "SPO", "WHENEVER",
            "CONNECT", "CONN", "DISCONNECT", "DISC", "EXIT", "QUIT", "SHOW", "SHO", "COLUMN", "COL", "TTITLE",
            "BTITLE", "REPHEADER", "REPFOOTER", "BREAK", "COMPUTE", "CLEAR", "PAUSE", "ACCEPT", "ACC",
            "VARIABLE", "VAR", "PRINT", "HOST", "START", "DESCRIBE", "DESC", "TIMING", "STORE", "PASSWORD"};
        for (const char* word : kCommands)
            if (WordAt(pos, word, true)) return true;
        // SET TRANSACTION, SET ROLE and SET CONSTRAINTS are SQL; any other SET is a setting.
        if (!WordAt(pos, "SET", true)) return false;
        const std::vector<std::string> w = Words(pos, 2);
        return w.size() < 2 || !(w[1] == "TRANSACTION" || w[1] == "ROLE" || w[1] == "CONSTRAINT" || w[1] == "CONSTRAINTS");
    }
    // EXEC or EXECUTE at pos, a line start: a call that the client sends as a block of its own.
    bool ExecuteLine(size_t pos) const {
        return AtLineStart(pos) && (WordAt(pos, "EXECUTE") || WordAt(pos, "EXEC"));
    }
    // The end of a client command's line: a line ending in "-" goes on in the next one.
    size_t CommandEnd(size_t pos) const {
        size_t end = LineEnd(pos);
        while (true) {
            size_t k = end;
            while (k > pos && IsBlank(s[k - 1]))
                --k;
            if (k == pos || s[k - 1] != '-' || end >= s.size()) return end;
            end = LineEnd(NextLine(end));
        }
    }
    // Skips a comment or quoted text at pos; false when there is none.
    bool SkipQuotedOrComment(size_t& pos) const {
        const char c = s[pos];
        if (c == '-' && pos + 1 < s.size() && s[pos + 1] == '-') {
            pos = LineEnd(pos);
            return true;
        }
        if (c == '/' && pos + 1 < s.size() && s[pos + 1] == '*') {
            const size_t e = s.find("*/", pos + 2);
            pos = e == std::string::npos ? s.size() : e + 2;
            return true;
        }
        if (c == '\'' || c == '"') {
            size_t k = pos + 1;
            while (k < s.size()) {
                if (s[k] == c) {
                    if (c == '\'' && k + 1 < s.size() && s[k + 1] == '\'') {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            pos = k < s.size() ? k + 1 : s.size();
            return true;
        }
        return false;
    }
    // The upper-cased words at pos (skipping blanks and comments), at most count of them.
    std::vector<std::string> Words(size_t pos, size_t count) const {
        std::vector<std::string> out;
        while (pos < s.size() && out.size() < count) {
            if (IsBlank(s[pos])) {
                ++pos;
                continue;
            }
            const size_t before = pos;
            if (s[pos] != '\'' && s[pos] != '"' && SkipQuotedOrComment(pos)) continue;
            pos = before;
            if (!IsNameChar(s[pos])) break;
            const size_t b = pos;
            while (pos < s.size() && IsNameChar(s[pos]))
                ++pos;
            out.push_back(UpperCase(s.substr(b, pos - b)));
        }
        return out;
    }
    bool IsBlockStart(size_t pos) const {
        const std::vector<std::string> w = Words(pos, 6);
        if (w.empty()) return false;
        if (w[0] == "DECLARE" || w[0] == "BEGIN") return true;
        if (w[0] != "CREATE") return false;
        size_t k = 1;
        if (k + 1 < w.size() && w[k] == "OR" && w[k + 1] == "REPLACE") k += 2;
        if (k < w.size() && (w[k] == "EDITIONABLE" || w[k] == "NONEDITIONABLE")) ++k;
        if (k >= w.size()) return false;
        return w[k] == "TRIGGER" || w[k] == "PROCEDURE" || w[k] == "FUNCTION" || w[k] == "PACKAGE" ||
               w[k] == "TYPE";
    }
};

std::string TrimmedRight(const std::string& s, size_t from, size_t& to) {
    while (to > from && IsBlank(s[to - 1]))
        --to;
    return s.substr(from, to - from);
}

} // namespace

std::vector<TUniScriptStatement> OraSplitScript(const std::string& text, bool sqlPlus) {
    std::vector<TUniScriptStatement> out;
    ScriptScanner sc{text};
    size_t pos = 0;
    const size_t n = text.size();
    auto add = [&](size_t from, size_t to) {
        const std::string stmt = TrimmedRight(text, from, to);
        if (!stmt.empty()) out.push_back({stmt, static_cast<int>(from), static_cast<int>(to)});
    };
    // The statement that a "." line ended: SQL*Plus keeps it in its buffer, and a "/" line after
    // it runs it.
    size_t buffered = std::string::npos;
    while (pos < n) {
        // Between statements: blanks, comments, SQL*Plus comment lines and stray "/" (or ".") lines.
        if (IsBlank(text[pos])) {
            ++pos;
            continue;
        }
        if (sc.SlashLine(pos) || (sqlPlus && sc.DotLine(pos))) {
            if (sc.SlashLine(pos)) {
                if (buffered < out.size()) out[buffered].Discarded = false;
                buffered = std::string::npos;
            }
            pos = sc.NextLine(pos);
            continue;
        }
        if (sc.CommandLine(pos)) {
            const size_t end = sc.CommandEnd(pos);
            if (sqlPlus && sc.WordAt(pos, "WHENEVER")) {
                add(pos, end);
                out.back().Whenever = true;
            }
            if (sqlPlus && (sc.WordAt(pos, "CONNECT", true) || sc.WordAt(pos, "CONN", true))) {
                add(pos, end);
                out.back().Connect = true;
            }
            pos = sc.NextLine(end);
            continue;
        }
        if (sc.ExecuteLine(pos)) {
            const size_t end = sc.CommandEnd(pos);
            size_t to = end;
            while (to > pos && (IsBlank(text[to - 1]) || text[to - 1] == ';'))
                --to;
            add(pos, to);
            pos = sc.NextLine(end);
            continue;
        }
        if ((text[pos] == '-' || text[pos] == '/') && sc.SkipQuotedOrComment(pos)) continue;
        if (text[pos] == ';') {
            ++pos;
            continue;
        }
        // A statement starts here.
        buffered = std::string::npos;
        const size_t start = pos;
        const bool block = sc.IsBlockStart(pos);
        size_t end = n;
        size_t next = n;
        bool discarded = false;
        while (pos < n) {
            if (sc.SlashLine(pos)) {
                end = pos;
                next = sc.NextLine(pos);
                break;
            }
            // SQL*Plus ends the entry of a statement or block at a "." line without running it.
            if (sqlPlus && sc.DotLine(pos)) {
                end = pos;
                next = sc.NextLine(pos);
                discarded = true;
                break;
            }
            if (sc.SkipQuotedOrComment(pos)) continue;
            if (!block && text[pos] == ';') {
                end = pos;
                next = pos + 1;
                break;
            }
            ++pos;
        }
        add(start, end);
        if (discarded && !out.empty() && out.back().StartPos == static_cast<int>(start)) {
            out.back().Discarded = true;
            buffered = out.size() - 1;
        }
        pos = next;
    }
    return out;
}

const std::vector<TUniScriptStatement>& TUniScript::Statements() {
    statements_ = OraSplitScript(sql_.Text());
    return statements_;
}

void TUniScript::Execute() {
    if (!connection_) NotConnected();
    for (const TUniScriptStatement& st : Statements()) {
        TUniQuery query(connection_);
        query.SetSQLText(st.SQL);
        query.ExecSQL();
    }
}

} // namespace fw
