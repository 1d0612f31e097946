#include "platform/sqlite/sqliteQuery.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace fw {

namespace {

bool IsAscii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII without a NUL byte: a text whose UTF-8 form is itself and that may go as NUL-terminated.
// Read eight bytes at a time: a byte of 0x80 or more has its top bit set, and so has a NUL byte
// less one (no byte below the first NUL borrows).
bool IsPlainText(const std::string& s) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kTops = 0x8080808080808080ULL;
    const char* at = s.data();
    size_t left = s.size();
    for (; left >= 8; at += 8, left -= 8) {
        uint64_t w;
        std::memcpy(&w, at, 8);
        if ((w | (w - kOnes)) & kTops) return false;
    }
    for (; left > 0; ++at, --left)
        if (static_cast<unsigned char>(*at - 1) >= 0x7F) return false;
    return true;
}

// Nothing but blanks, ";" and comments from pos on.
bool IsBlankSQL(const std::string& s, size_t pos) {
    while (pos < s.size()) {
        const char c = s[pos];
        if (c == ';' || static_cast<unsigned char>(c) <= ' ') {
            ++pos;
        } else if (c == '-' && pos + 1 < s.size() && s[pos + 1] == '-') {
            pos = s.find('\n', pos);
            if (pos == std::string::npos) return true;
        } else if (c == '/' && pos + 1 < s.size() && s[pos + 1] == '*') {
            pos = s.find("*/", pos + 2);
            if (pos == std::string::npos) return true;
            pos += 2;
        } else {
            return false;
        }
    }
    return true;
}

// The end of the statement that starts at pos: after the first ";" that completes it (a trigger
// body holds several), or the end of the text.
size_t StatementEnd(const std::string& s, size_t pos) {
    for (size_t semi = s.find(';', pos); semi != std::string::npos; semi = s.find(';', semi + 1))
        if (sqlite3_complete(s.substr(pos, semi + 1 - pos).c_str())) return semi + 1;
    return s.size();
}

int Digits(const std::string& s, size_t& i, size_t count, int& out) {
    out = 0;
    size_t k = 0;
    for (; k < count && i < s.size() && s[i] >= '0' && s[i] <= '9'; ++k, ++i)
        out = out * 10 + (s[i] - '0');
    return static_cast<int>(k);
}

bool ParseIsoTime(const std::string& s, size_t& i, TDateTime& out) {
    int h = 0, n = 0, sec = 0, ms = 0;
    if (Digits(s, i, 2, h) != 2 || i >= s.size() || s[i++] != ':' || Digits(s, i, 2, n) != 2) return false;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (Digits(s, i, 2, sec) != 2) return false;
        if (i < s.size() && s[i] == '.') {
            ++i;
            int frac = 0;
            const int got = Digits(s, i, 3, frac);
            if (got == 0) return false;
            ms = frac * (got == 1 ? 100 : got == 2 ? 10 : 1);
            while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                ++i;
        }
    }
    return TryEncodeTime(h, n, sec, ms, out);
}

std::string TimeText(TDateTime dt) {
    return FormatDateTime(DecodeDateTime(dt).msec ? "hh:nn:ss.zzz" : "hh:nn:ss", dt);
}

// Writes the last width digits of v at at; answers the place after them.
char* PutDigits(char* at, int v, int width) {
    for (int k = width - 1; k >= 0; --k, v /= 10)
        at[k] = static_cast<char>('0' + v % 10);
    return at + width;
}

// The ISO text a date-time is stored as, written into out (its room kept from row to row): the
// date alone for ftDate, the time alone for ftTime, both otherwise; ".zzz" follows the time when
// it has milliseconds. The same text as FormatDateTime gives with "yyyy-mm-dd hh:nn:ss[.zzz]"
// (a value outside the calendar has every part 0), without reading a format for every row.
void DateTimeText(TDateTime dt, TFieldType type, std::string& out) {
    const DateTimeParts p = DecodeDateTime(dt);
    char text[24];
    char* at = text;
    if (type != ftTime) {
        at = PutTwoDigits(at, p.year / 100);
        at = PutTwoDigits(at, p.year);
        *at++ = '-';
        at = PutTwoDigits(at, p.month);
        *at++ = '-';
        at = PutTwoDigits(at, p.day);
    }
    if (type != ftDate) {
        if (type != ftTime) *at++ = ' ';
        at = PutTwoDigits(at, p.hour);
        *at++ = ':';
        at = PutTwoDigits(at, p.minute);
        *at++ = ':';
        at = PutTwoDigits(at, p.second);
        if (p.msec) {
            *at++ = '.';
            at = PutDigits(at, p.msec, 3);
        }
    }
    out.assign(text, static_cast<size_t>(at - text));
}

// A text without NUL bytes is handed over as NUL-terminated (its length found by the database):
// the database then never copies it only to terminate it, as it does for every value that
// length() or a function reads as text (the length check of every text column, every row).
int BindText(sqlite3_stmt* st, int n, const std::string& s, sqlite3_destructor_type dest) {
    if (s.size() < 0x7fffffff && std::memchr(s.data(), 0, s.size()) == nullptr)
        return sqlite3_bind_text(st, n, s.c_str(), -1, dest);
    return sqlite3_bind_text64(st, n, s.data(), s.size(), dest, SQLITE_UTF8);
}

int BindBlob(sqlite3_stmt* st, int n, const std::string& s, sqlite3_destructor_type dest) {
    return sqlite3_bind_blob64(st, n, s.data(), s.size(), dest);
}

} // namespace

bool ParseIsoDateTime(const std::string& text, TDateTime& out) {
    const std::string s = Trim(text);
    size_t i = 0;
    TDateTime time = 0;
    if (s.size() >= 5 && s[2] == ':') {
        if (!ParseIsoTime(s, i, time) || i != s.size()) return false;
        out = time;
        return true;
    }
    int y = 0, m = 0, d = 0;
    if (Digits(s, i, 4, y) != 4 || i >= s.size() || s[i++] != '-' || Digits(s, i, 2, m) != 2 ||
        i >= s.size() || s[i++] != '-' || Digits(s, i, 2, d) != 2)
        return false;
    TDateTime date = 0;
    if (!TryEncodeDate(y, m, d, date)) return false;
    if (i < s.size()) {
        if (s[i] != ' ' && s[i] != 'T') return false;
        ++i;
        if (!ParseIsoTime(s, i, time) || i != s.size()) return false;
    }
    out = DateAtTime(date, time);
    return true;
}

// --- fields ---------------------------------------------------------------------------------------

bool TSQLiteField::IsNull() const {
    sqlite3_stmt* st = query_->RowStatement();
    return !st || sqlite3_column_type(st, index_) == SQLITE_NULL;
}

TVariant TSQLiteField::Value() const {
    sqlite3_stmt* st = query_->RowStatement();
    if (!st) return TVariant::Null();
    const TFieldType t = dataType_;
    // The storage class is read first and the value then fetched in that class, so that the
    // database never converts it behind our back.
    switch (sqlite3_column_type(st, index_)) {
    case SQLITE_INTEGER: {
        const int64_t i = sqlite3_column_int64(st, index_);
        if (t == ftBoolean) return TVariant(i != 0);
        if (IsDateTimeFieldType(t)) return TVariant::FromDateTime(static_cast<double>(i));
        if (IsFloatFieldType(t)) return TVariant(static_cast<double>(i));
        if (IsTextFieldType(t)) return TVariant(IntToStr(i));
        return TVariant(i);
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, index_);
        if (t == ftBoolean) return TVariant(d != 0.0);
        if (IsDateTimeFieldType(t)) return TVariant::FromDateTime(d);
        if (IsTextFieldType(t)) return TVariant(FloatToStr(d));
        return TVariant(d);
    }
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, index_));
        const int len = sqlite3_column_bytes(st, index_);
        std::string s = Utf8ToWin1252(std::string(p ? p : "", static_cast<size_t>(len)));
        if (IsDateTimeFieldType(t)) {
            TDateTime dt;
            if (ParseIsoDateTime(s, dt)) return TVariant::FromDateTime(dt);
        } else if (t == ftBoolean) {
            if (SameText(s, "True") || s == "1") return TVariant(true);
            if (SameText(s, "False") || s == "0") return TVariant(false);
        }
        return TVariant(std::move(s));
    }
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, index_));
        const int len = sqlite3_column_bytes(st, index_);
        return TVariant::FromBytes(std::string(p ? p : "", static_cast<size_t>(len)));
    }
    default:
        return TVariant::Null();
    }
}

std::string TSQLiteField::AsString() const {
    const TVariant v = Value();
    if (v.Type() == TVarType::DateTime) {
        if (dataType_ == ftDate) return FormatDateTime("yyyy-mm-dd", v.AsDateTime());
        if (dataType_ == ftTime) return TimeText(v.AsDateTime());
    }
    return v.AsString();
}

void TSQLiteField::SaveToFile(const std::string& fileName) const {
    WriteFileAtomic(fileName, AsString());
}

// --- query: text and parameters ---------------------------------------------------------------

TSQLiteQuery::TSQLiteQuery(TSQLiteConnection* connection) : connection_(connection) {}

TSQLiteQuery::~TSQLiteQuery() {
    FinalizeStatements();
}

void TSQLiteQuery::SetConnection(TSQLiteConnection* connection) {
    if (connection == connection_) return;
    Close();
    FinalizeStatements();
    connection_ = connection;
}

void TSQLiteQuery::SetSQLText(const std::string& text) {
    if (text == rawText_ && sql_.SameLines(rawLines_, rawStamp_)) return;
    sql_.SetText(text);
    rawText_ = text;
    rawLines_ = sql_.Items();
    rawStamp_ = sql_.ChangeStamp();
    ++textVersion_;
}

std::string TSQLiteQuery::SQLText() const {
    return sql_.SameLines(rawLines_, rawStamp_) ? rawText_ : sql_.Text();
}

TSQLiteParams& TSQLiteQuery::Params() {
    SyncText();
    return params_;
}

void TSQLiteQuery::ParseText() {
    Close();
    FinalizeStatements();
    parsed_ = ParseSQLParams(SQLText(), paramCheck_);
    std::vector<std::unique_ptr<TSQLiteParam>> old = std::move(params_.items_);
    params_.items_.clear();
    for (size_t k = 0; k < parsed_.names.size(); ++k) {
        auto p = std::make_unique<TSQLiteParam>(parsed_.names[k], static_cast<int>(k) + 1);
        for (auto& o : old) {
            if (o && AnsiSameText(o->name_, p->name_)) {
                p->SetDataType(o->dataType_);
                p->paramType_ = o->paramType_;
                p->value_ = std::move(o->value_);
                o.reset();
                break;
            }
        }
        params_.items_.push_back(std::move(p));
    }
    parsedLines_ = sql_.Items();
    parsedStamp_ = sql_.ChangeStamp();
    parsedVersion_ = textVersion_;
    parsedParamCheck_ = paramCheck_;
    parsedValid_ = true;
}

// --- query: preparing and running -------------------------------------------------------------

void TSQLiteQuery::FinalizeStatements() {
    for (Statement& s : stmts_)
        sqlite3_finalize(s.stmt);
    stmts_.clear();
    allPrepared_ = false;
}

sqlite3* TSQLiteQuery::RenewHandle() {
    if (!connection_) throw EDatabaseError("Not connected to a database");
    sqlite3* db = connection_->CheckedHandle();
    if (generation_ != connection_->Generation()) {
        Close();
        FinalizeStatements();
        generation_ = connection_->Generation();
    }
    return db;
}

bool TSQLiteQuery::PrepareNext(sqlite3* db) {
    const std::string& text = parsed_.text;
    size_t pos = stmts_.empty() ? 0 : stmts_.back().end;
    while (pos < text.size()) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        // The length counts the terminating NUL: the database then needs no copy of the text.
        const int rc = sqlite3_prepare_v3(db, text.c_str() + pos, static_cast<int>(text.size() - pos + 1), 0,
                                          &st, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            Fail(db, rc, stmts_.size(), pos, std::string::npos);
        }
        const size_t next = tail ? static_cast<size_t>(tail - text.c_str()) : text.size();
        if (singleStatement_ && text.find_first_not_of(" \t\r\n", next) != std::string::npos) {
            sqlite3_finalize(st);
            throw EDatabaseError(kMoreThanOneStatement, SQLITE_ERROR);
        }
        if (st) {
            ++prepareCount_;
            Statement made;
            made.stmt = st;
            made.start = pos;
            made.end = next;
            stmts_.push_back(std::move(made));
            return true;
        }
        if (next <= pos) break;
        pos = next;
    }
    allPrepared_ = true;
    return false;
}

void TSQLiteQuery::Prepare() {
    SyncText();
    sqlite3* db = ReadyHandle();
    // Statements after one that changes the schema may not prepare before it has run: those
    // wait for the run.
    while (!allPrepared_) {
        if (!stmts_.empty() && !sqlite3_stmt_readonly(stmts_.back().stmt)) break;
        if (!PrepareNext(db)) break;
    }
}

bool TSQLiteQuery::IsLastStatement(size_t index) const {
    if (index + 1 < stmts_.size()) return false;
    return allPrepared_ || IsBlankSQL(parsed_.text, stmts_[index].end);
}

void TSQLiteQuery::Fail(sqlite3* db, int rc, size_t index, size_t start, size_t end) {
    std::string message = SQLiteErrorMessage(db, rc);
    const int extended = sqlite3_extended_errcode(db);
    if (index < stmts_.size()) sqlite3_reset(stmts_[index].stmt);
    Close();
    const std::string& text = parsed_.text;
    if (end == std::string::npos) end = StatementEnd(text, start);
    if (index > 0 || !IsBlankSQL(text, end)) {
        const size_t from = parsed_.sourcePos[start];
        const size_t to = parsed_.sourcePos[std::min(end, text.size())];
        const std::string source = SQLText();
        message +=
            " (statement " + std::to_string(index + 1) + ": " + Trim(source.substr(from, to - from)) + ")";
    }
    throw SQLiteError(message, rc, extended);
}

void TSQLiteQuery::Bind(Statement& statement, bool copyTexts) {
    sqlite3_stmt* st = statement.stmt;
    if (statement.paramCount < 0) {
        statement.paramCount = sqlite3_bind_parameter_count(st);
        statement.bound.assign(static_cast<size_t>(statement.paramCount), Bound());
    }
    const int count = statement.paramCount;
    if (count == 0) return;
    const TSQLiteParams& params = paramSource_ ? paramSource_->params_ : params_;
    if (params.items_.size() != parsed_.names.size()) {
        sqlite3_clear_bindings(st);
        statement.bound.assign(statement.bound.size(), Bound());
    }
    const sqlite3_destructor_type dest = copyTexts ? SQLITE_TRANSIENT : SQLITE_STATIC;
    // A failed bind leaves the placeholder's value unknown.
    auto check = [st](int rc, Bound& was) {
        if (rc == SQLITE_OK) return;
        was = Bound();
        RaiseSQLiteError(sqlite3_db_handle(st), rc);
    };
    for (const auto& item : params.items_) {
        TSQLiteParam& p = *item;
        const int n = p.number_;
        if (n > count) continue;
        const TVariant& v = p.value_;
        Bound& was = statement.bound[static_cast<size_t>(n - 1)];
        switch (v.Type()) {
        case TVarType::Integer:
        case TVarType::Boolean: {
            const int64_t i = v.Type() == TVarType::Integer ? v.AsInteger() : v.AsBoolean() ? boundTrue_ : 0;
            if (was.kind == Bound::Integer && was.bits == static_cast<uint64_t>(i)) break;
            check(sqlite3_bind_int64(st, n, i), was);
            was = {Bound::Integer, static_cast<uint64_t>(i)};
            break;
        }
        case TVarType::Float: {
            const double d = v.AsFloat();
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof d);
            if (was.kind == Bound::Float && was.bits == bits) break;
            check(sqlite3_bind_double(st, n, d), was);
            was = {Bound::Float, bits};
            break;
        }
        case TVarType::DateTime:
            // The text holds digits and separators only: it goes as NUL-terminated.
            DateTimeText(v.AsDateTime(), p.dataType_, p.bindBuffer_);
            was.kind = Bound::None;
            check(sqlite3_bind_text(st, n, p.bindBuffer_.c_str(), -1, dest), was);
            break;
        case TVarType::String:
        case TVarType::Bytes: {
            const std::string& s = v.StringRef();
            if (s.empty() && emptyTextNull_ && v.Type() == TVarType::String && !p.textAsBlob_) {
                if (was.kind == Bound::Null) break;
                check(sqlite3_bind_null(st, n), was);
                was.kind = Bound::Null;
                break;
            }
            was.kind = Bound::None;
            if (v.Type() == TVarType::Bytes ? p.bytesAsBlob_ : p.textAsBlob_) {
                check(BindBlob(st, n, s, dest), was);
            } else if (IsPlainText(s)) {
                check(sqlite3_bind_text(st, n, s.c_str(), -1, dest), was);
            } else if (IsAscii(s)) {
                check(BindText(st, n, s, dest), was);
            } else {
                p.bindBuffer_ = Win1252ToUtf8(s);
                check(BindText(st, n, p.bindBuffer_, dest), was);
            }
            break;
        }
        default:
            if (was.kind == Bound::Null) break;
            check(sqlite3_bind_null(st, n), was);
            was.kind = Bound::Null;
            break;
        }
    }
}

void TSQLiteQuery::Run(bool openLast) {
    SyncText();
    sqlite3* db = ReadyHandle();
    if (active_) Close(); // a closed query has nothing to let go
    rowsAffected_ = 0;
    for (size_t i = 0;; ++i) {
        if (i == stmts_.size() && (allPrepared_ || !PrepareNext(db))) break;
        Statement& s = stmts_[i];
        // Every run, Close and Fail reset what they stepped: only a statement left part-way
        // needs it here.
        if (sqlite3_stmt_busy(s.stmt)) sqlite3_reset(s.stmt);
        if (openLast && IsLastStatement(i)) {
            Bind(s, true);
            cursor_ = i;
            active_ = true;
            rowNo_ = 0;
            StepCursor();
            BuildFields();
            return;
        }
        // Texts are bound without a copy: the statement is stepped to its end and reset before
        // the parameters can change.
        Bind(s, false);
        const int64_t before = sqlite3_total_changes64(db);
        int rc;
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) Fail(db, rc, i, s.start, s.end);
        if (sqlite3_total_changes64(db) != before) rowsAffected_ += sqlite3_changes64(db);
        sqlite3_reset(s.stmt);
    }
    if (openLast) throw EDatabaseError("No SQL statement");
}

void TSQLiteQuery::ExecSQL() {
    Run(false);
}

// --- query: dataset ---------------------------------------------------------------------------

void TSQLiteQuery::Open() {
    SyncText(); // a changed text closes the query
    if (active_) return;
    Run(true);
}

void TSQLiteQuery::Close() {
    if (active_ && cursor_ < stmts_.size()) sqlite3_reset(stmts_[cursor_].stmt);
    active_ = false;
    eof_ = true;
    onRow_ = false;
    fields_.clear();
}

void TSQLiteQuery::StepCursor() {
    Statement& s = stmts_[cursor_];
    const int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW) {
        onRow_ = true;
        eof_ = false;
        return;
    }
    onRow_ = false;
    eof_ = true;
    sqlite3_reset(s.stmt); // lets go of the read lock
    if (rc != SQLITE_DONE) Fail(sqlite3_db_handle(s.stmt), rc, cursor_, s.start, s.end);
}

void TSQLiteQuery::BuildFields() {
    sqlite3_stmt* st = stmts_[cursor_].stmt;
    const int count = sqlite3_column_count(st);
    fields_.clear();
    fields_.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        std::unique_ptr<TSQLiteField> f(new TSQLiteField(this, c));
        const char* name = sqlite3_column_name(st, c);
        const char* decl = sqlite3_column_decltype(st, c);
        f->name_ = ColumnFieldName(Utf8ToWin1252(name ? name : ""));
        f->declType_ = Utf8ToWin1252(decl ? decl : "");
        f->dataType_ = ColumnFieldType(st, c, f->declType_);
        if (f->dataType_ == ftUnknown)
            f->dataType_ = FieldTypeFromStorageClass(onRow_ ? sqlite3_column_type(st, c) : SQLITE_NULL);
        fields_.push_back(std::move(f));
    }
}

TFieldType TSQLiteQuery::DeclaredFieldType(const std::string& declType) const {
    return FieldTypeFromDeclType(declType);
}

TFieldType TSQLiteQuery::ColumnFieldType(sqlite3_stmt*, int, const std::string& declType) const {
    return DeclaredFieldType(declType);
}

void TSQLiteQuery::CheckActive() const {
    if (!active_) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TSQLiteQuery::First() {
    CheckActive();
    if (onRow_ && rowNo_ == 0) return;
    sqlite3_reset(stmts_[cursor_].stmt);
    rowNo_ = 0;
    StepCursor();
}

void TSQLiteQuery::Next() {
    CheckActive();
    if (!onRow_) return;
    ++rowNo_;
    StepCursor();
}

TSQLiteField& TSQLiteQuery::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return *fields_[static_cast<size_t>(index)];
}

TSQLiteField* TSQLiteQuery::FindField(const std::string& name) const {
    for (const auto& f : fields_)
        if (AnsiSameText(f->name_, name)) return f.get();
    return nullptr;
}

TSQLiteField& TSQLiteQuery::FieldByName(const std::string& name) const {
    TSQLiteField* f = FindField(name);
    if (!f) throw EDatabaseError("Field '" + name + "' not found");
    return *f;
}

} // namespace fw
