// INSERT, UPDATE and DELETE: the table written, the values brought into their columns' forms,
// RETURNING ... INTO and the row triggers that the server runs.
#include "platform/oracle/oraTranslator.h"

#include "platform/oracle/oraDecimal.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>

namespace fw::translator {

namespace {

// RETURNING col, ... INTO :p, ...: the columns and their parameters; the clause is cut from L.
std::map<std::string, TOraToken> ReturningClause(TOraTokens& L, size_t at) {
    std::map<std::string, TOraToken> out;
    // Callers pass the index of RETURNING, or the size of L when there is none; then the map is
    // empty and L stays whole.
    if (at >= L.size()) return out;
    size_t into = at + 1;
    while (into < L.size() && !L[into].Is("INTO"))
        ++into;
    if (into >= L.size()) throw OraNotSupported("RETURNING without INTO");
    const std::vector<TOraTokens> cols = SplitCommas(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                                                L.begin() + static_cast<std::ptrdiff_t>(into)));
    const std::vector<TOraTokens> params =
        SplitCommas(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(into) + 1, L.end()));
    if (cols.size() != params.size()) throw OraError(913, "too many values");
    for (size_t k = 0; k < cols.size(); ++k) {
        // Each item must be one token: a name on the left, a parameter on the right. The pairs go
        // by position, so RETURNING a, b INTO :x, :y gives a the parameter :x and b the parameter
        // :y.
        if (cols[k].size() != 1 || cols[k][0].Kind != TOraToken::Name || params[k].size() != 1 ||
            params[k][0].Kind != TOraToken::Param)
            throw OraNotSupported("RETURNING of an expression");
        out[cols[k][0].Parts.back().Ident()] = params[k][0];
    }
    // Cutting the clause off keeps it out of the tokens that the callers read next, such as the
    // WHERE of an UPDATE. Indexes below at stay valid.
    L.erase(L.begin() + static_cast<std::ptrdiff_t>(at), L.end());
    return out;
}

// The value that a LOB column named in RETURNING ... INTO receives: the parameter's value, an empty
// LOB when it has none.
TOraTokens ReturnedLob(const TOraTokens& value, const TOraToken& param, const std::string& column) {
    // The empty call is two tokens, a name and a group without kids. Callers use the result in
    // place of the value and put it through neither Level nor Wrapped, so it has to be finished
    // SQLite.
    if (value.size() == 2 && value[0].Kind == TOraToken::Name && value[1].Kind == TOraToken::Group &&
        value[1].Kids.empty() && (value[0].Is("EMPTY_BLOB") || value[0].Is("EMPTY_CLOB"))) {
        // For EMPTY_BLOB() with :p this gives coalesce(:p, X''), for EMPTY_CLOB() coalesce(:p,
        // ''), so a NULL parameter stores an empty LOB rather than NULL.
        TOraTokens args{param, MakeOp(","), value[0].Is("EMPTY_BLOB") ? MakeRaw("X''") : MakeString("")};
        return {MakeName("coalesce", false), MakeGroup(std::move(args))};
    }
    throw OraNotSupported("RETURNING " + column + " INTO a parameter for a value other than EMPTY_BLOB() or EMPTY_CLOB()");
}

// A number literal of more significant digits than the engine's reals hold, alone as a number
// column's value, goes to the column's conversion as its text: it is checked by its own digits.
void ExactLiteral(TOraTokens& value) {
    // The lexer gives a sign as a token of its own, so -1.5 is two tokens with the number at index
    // 1.
    const size_t at = value.size() == 2 && (value[0].IsOp("-") || value[0].IsOp("+")) ? 1 : 0;
    if (value.size() != at + 1 || value[at].Kind != TOraToken::Number) return;
    orafunc::TOraDecimal d;
    int64_t whole = 0;
    // Literals of up to 15 significant digits, and those that OraWholeDecimal takes as whole
    // numbers, stay numbers. 0.1234567890123456 has 16 digits and becomes the text
    // '0.1234567890123456'.
    if (!orafunc::OraReadDecimal(value[at].Text, d) || d.Digits.size() <= 15 || orafunc::OraWholeDecimal(d, whole)) return;
    value = {MakeString((value[0].IsOp("-") ? "-" : "") + value[at].Text)};
}

} // namespace

std::string Translator::WrittenTable(const TOraToken& name, std::string* owner, std::string* object) {
    std::string o, n;
    // DbName returns the name in the database and also fills in the owner and the object name,
    // which the privilege test and the callers need. Either out pointer may be null.
    const std::string db = DbName(name, &o, &n);
    // The objects of SYS (DUAL, the catalogue) are read by everyone and written by DBAs only.
    if (o == "SYS" && !s_.IsDba() && OraObjectExists(s_.Db(), o, n)) throw OraError(1031, "insufficient privileges");
    if (owner) *owner = o;
    if (object) *object = n;
    return db;
}

void Translator::NoWriteIntoView(const std::string& owner, const std::string& view, const std::string& construct) {
    // This never returns. It is called for objects that exist but have no table columns, and it
    // looks into the stored view text only to choose between Oracle's read-only error and the
    // general refusal.
    TOraStmt st(s_.Db(), "SELECT text FROM \"ora$views\" WHERE owner = ? AND view_name = ?");
    st.Bind(1, owner).Bind(2, view);
    if (st.Step()) {
        const TOraTokens L = OraLex(st.Text(0));
        // Looks at the top-level tokens of the view's text, three at a time; the bound keeps k + 2
        // inside the list.
        for (size_t k = 0; k + 2 < L.size(); ++k)
            if (L[k].Is("WITH") && L[k + 1].Is("READ") && L[k + 2].Is("ONLY"))
                throw OraError(42399, "cannot perform a DML operation on a read-only view");
    }
    throw OraNotSupported(construct);
}

// The value of the table's row key: ora_key(value, precision, message), whatever the value is.
TOraTokens Translator::KeyValue(const TOraColumnInfo& column, TOraTokens value) {
    // The value's tokens become the first argument in place: x with a precision of 10 ends as
    // ora_key(x, 10, message). The message is built from owner_, table_ and update_, so the
    // statement's method must set these before it wraps values.
    value.push_back(MakeOp(","));
    value.push_back(MakeRaw(std::to_string(column.KeyPrecision)));
    value.push_back(MakeOp(","));
    value.push_back(MakeString(OraNullMessage(owner_, table_, column.Name, update_)));
    return TOraTokens{MakeName("ora_key", false), MakeGroup(std::move(value))};
}

bool Translator::Plain(const TOraTokens& value, TOraPlainParam::TKind kind, int precision, const TOraNumberForm& form) {
    // Only a parameter standing alone qualifies; one inside an expression goes through the
    // conversion in both forms.
    if (value.size() != 1 || value[0].Kind != TOraToken::Param) return false;
    // Recorded in both modes, while the result depends on plain_. The normal translator thus
    // collects the candidates and still wraps them, and the plain one leaves them bare.
    PlainParams.push_back({value[0].Text, kind, precision, form});
    return plain_;
}

TOraTokens Translator::Wrapped(const TOraColumnInfo& column, TOraTokens value) {
    // Must come before the wrapping, since a literal is recognized only while it is the whole
    // value.
    if (column.KeyPrecision || column.DataType == "NUMBER" || column.DataType == "FLOAT") ExactLiteral(value);
    // The key is tested before the type, so a key column gets ora_key with its own message
    // whatever its DataType says.
    if (column.KeyPrecision) {
        if (Plain(value, TOraPlainParam::Key, column.KeyPrecision)) return value;
        return KeyValue(column, std::move(value));
    }
    const std::string& type = column.DataType;
    auto call = [&](const char* fn, TOraTokens extra) {
        // Moves value into the call, so a branch that uses this helper must return its result and
        // not touch value again.
        TOraTokens args = std::move(value);
        if (!extra.empty()) {
            args.push_back(MakeOp(","));
            args.insert(args.end(), extra.begin(), extra.end());
        }
        return TOraTokens{MakeName(fn, false), MakeGroup(std::move(args))};
    };
    if (type == "VARCHAR2" || type == "NVARCHAR2") {
        // A lone parameter (the value of every generated row) gets the same test as
        // nullif(:p, '') without a function call for every row; any other expression is
        // evaluated once, in ora_text, which also writes a number as Oracle's text of it.
        if (value.size() == 1 && value[0].Kind == TOraToken::Param) {
            if (Plain(value, TOraPlainParam::Text)) return value;
            const TOraToken param = value[0];
            // The parameter is written twice under one name, so it is still bound once.
            return TOraTokens{MakeRaw("CASE"), MakeRaw("WHEN"), param, MakeOp("="), MakeString(""), MakeRaw("THEN"),
                              MakeRaw("NULL"), MakeRaw("ELSE"), param, MakeRaw("END")};
        }
        return call("ora_text", {});
    }
    if (type == "CHAR" || type == "NCHAR") return call("ora_char", {MakeRaw(std::to_string(column.Length))});
    if (type == "DATE") {
        if (Plain(value, TOraPlainParam::Date)) return value;
        return call("ora_date", {});
    }
    if (StartsStr("TIMESTAMP", type)) {
        // TIMESTAMP(p) keeps p places of the seconds' fraction (6 without a precision).
        int digits = 6;
        const size_t open = type.find('(');
        // For TIMESTAMP(3) the parenthesis opens at 9 and closes at 11, so one character from 10
        // is read and digits is 3. A text that is not a number falls back to 6.
        if (open != std::string::npos) digits = StrToIntDef(type.substr(open + 1, type.find(')') - open - 1), 6);
        if (Plain(value, TOraPlainParam::Timestamp, digits)) return value;
        // With nine places or more the function is called without a precision argument.
        if (digits < 9) return call("ora_timestamp", {MakeRaw(std::to_string(digits))});
        return call("ora_timestamp", {});
    }
    if (type == "RAW" || type == "LONG RAW") return call("ora_raw", {});
    if (type == "NUMBER" || type == "FLOAT" || type == "BINARY_FLOAT" || type == "BINARY_DOUBLE") {
        const TOraNumberForm& form = column.Number;
        if (Plain(value, TOraPlainParam::Number, 0, form)) return value;
        // NUMBER(10,2) gives ora_number(v, 10, 2), a float form passes its precision to ora_float,
        // and a column without a limit gets ora_number(v).
        if (form.Kind == TOraNumberForm::Fixed)
            return call("ora_number", {MakeRaw(std::to_string(form.Precision)), MakeOp(","), MakeRaw(std::to_string(form.Scale))});
        if (form.Kind == TOraNumberForm::Float) return call("ora_float", {MakeRaw(std::to_string(form.Precision))});
        return call("ora_number", {});
    }
    // Columns of the remaining types take the translated value unchanged.
    return value;
}

TOraTriggeredRow Translator::TriggeredRow(const std::vector<TOraRowTrigger>& triggers,
                                          const std::vector<TOraColumnInfo>& columns,
                                          const std::vector<std::string>& written,
                                          const std::function<std::string(const std::string&)>& value,
                                          const std::string& from, bool inserting) {
    // Collects what OraTriggeredRow needs to build the row: names, the texts of the new and old
    // values, and ways to translate and convert expressions. The callbacks refer to this call's
    // locals and arguments, so they must not be used after it returns.
    TOraTriggerInput in;
    in.Session = &s_;
    ScopeTable scope; // the :NEW and :OLD values, by their names in the expressions
    for (const TOraColumnInfo& col : columns) {
        in.TableColumns.push_back(col.Name);
        // Both names get the column's type and number form, so a trigger's expressions are
        // translated with the same type knowledge as the column itself.
        for (const std::string& name : {OraTriggerNewName(col.Name), OraTriggerOldName(col.Name)})
            scope.Add(name, col.DataType, col.Number);
    }
    in.Written = written;
    in.New = [&](const std::string& column) {
        // Three cases: a written column gives the statement's own, already converted value; one an
        // UPDATE does not set keeps what the row holds; one an INSERT leaves out takes its
        // default. The value callback is asked for written names only, which its lookups rely on.
        if (std::find(written.begin(), written.end(), column) != written.end()) return value(column);
        if (!inserting) return OraDbQuote(column);
        // A column the INSERT leaves out holds its default.
        TOraStmt st(s_.Db(), "SELECT data_default FROM \"ora$columns\" WHERE owner = ? AND table_name = ? AND column_name = ?");
        st.Bind(1, owner_).Bind(2, table_).Bind(3, column);
        const std::string dflt = st.Step() ? Trim(st.OptText(0).value_or("")) : std::string();
        // A missing or blank default is NULL. The parentheses keep a default such as 1 + 2
        // together when it is put into a larger expression.
        return dflt.empty() ? std::string("NULL") : "(" + OraTranslateExpression(s_, OraLex(dflt)) + ")";
    };
    // An inserted row has no earlier state, so its old values are NULL; in an UPDATE the bare
    // column still reads the value before the change.
    in.Old = [&](const std::string& column) { return inserting ? std::string("NULL") : OraDbQuote(column); };
    in.Translate = [&](TOraTokens expression) {
        // The trigger names are in scope for this one expression and are removed again, so that
        // they do not hide names in the rest of the statement.
        scopes_.push_back({scope});
        Level(expression);
        scopes_.pop_back();
        return expression;
    };
    in.Convert = [&](const std::string& column, const std::string& v) {
        // What a trigger assigns gets the same conversion as a value written by the statement. A
        // name that is no column of the table passes through as it came.
        for (const TOraColumnInfo& col : columns)
            if (col.Name == column) return OraJoin(Wrapped(col, {MakeRaw(v)}));
        return v;
    };
    in.From = from;
    in.Inserting = inserting;
    TOraTriggeredRow row = OraTriggeredRow(triggers, in);
    // The SQL runs this program, so the shared pointer is handed on through Programs to whoever
    // holds the translation.
    Programs.push_back(row.Program);
    return row;
}

std::string Translator::Insert(TOraTokens& L) {
    if (L.size() < 3 || !L[1].Is("INTO")) throw OraNotSupported("this form of INSERT");
    std::string owner, table;
    const std::string db = WrittenTable(L[2], &owner, &table);
    const std::vector<TOraColumnInfo> columns = s_.TableColumns(owner, table);
    // Set before any value is handled: KeyValue takes its message from these members, and
    // TriggeredRow looks up defaults by them.
    owner_ = owner;
    table_ = table;
    update_ = false;
    // No path leads on from here: a missing object raises 942, and an existing one without table
    // columns ends in NoWriteIntoView.
    if (columns.empty()) {
        if (!OraObjectExists(s_.Db(), owner, table)) throw OraError(942, "table or view does not exist");
        NoWriteIntoView(owner, table, "INSERT into a view");
    }
    size_t i = 3;
    if (i < L.size() && L[i].Kind == TOraToken::Name && !IsOneOf(L[i], {"VALUES", "SELECT", "WITH"})) ++i; // alias
    std::vector<const TOraColumnInfo*> targets;
    std::vector<std::string> names;
    // A group after the table is the column list unless it begins with SELECT or WITH, in which
    // case it is the query and all columns are targets.
    if (i < L.size() && L[i].Kind == TOraToken::Group && !(L[i].Kids.size() && IsOneOf(L[i].Kids[0], {"SELECT", "WITH"}))) {
        for (const TOraTokens& c : SplitCommas(L[i].Kids)) {
            if (c.size() != 1 || c[0].Kind != TOraToken::Name) throw OraError(904, "invalid identifier");
            const std::string name = c[0].Parts.back().Ident();
            const TOraColumnInfo* found = nullptr;
            for (const TOraColumnInfo& col : columns)
                if (col.Name == name) found = &col;
            if (!found && !columns.empty()) throw OraError(904, "\"" + name + "\": invalid identifier");
            // targets and names run in parallel, one entry per value. targets points into columns,
            // which therefore must stay unchanged to the end of the method.
            targets.push_back(found);
            names.push_back(name);
        }
        ++i;
    } else {
        for (const TOraColumnInfo& col : columns) {
            targets.push_back(&col);
            names.push_back(col.Name);
        }
    }
    for (const TOraColumnInfo* target : targets)
        if (target && target->IdentityAlways) throw OraError(32795, "cannot insert into a generated always identity column");
    // The row key left out of the list: NULL goes into it (and fails, as the key has no default).
    const TOraColumnInfo* key = nullptr;
    for (const TOraColumnInfo& col : columns)
        if (col.KeyPrecision) key = &col;
    const bool keyLeftOut = key && std::find(targets.begin(), targets.end(), key) == targets.end();
    // The number of values the statement itself must supply, taken before the key is added. The
    // key goes last, so the positions of the given columns do not move.
    const size_t given = names.size();
    if (keyLeftOut) {
        targets.push_back(key);
        names.push_back(key->Name);
    }
    // Built for any column list because a trigger may change which columns are written; the
    // trigger paths call it again with row.Columns.
    auto into = [&](const std::vector<std::string>& cols) {
        std::string out = "INSERT INTO " + OraDbQuote(db);
        if (!cols.empty()) {
            out += " (";
            for (size_t k = 0; k < cols.size(); ++k)
                out += (k ? "," : "") + OraDbQuote(cols[k]);
            out += ")";
        }
        return out;
    };
    const std::string head = into(names);
    // The BEFORE ROW triggers that the server runs: the row is written as they leave it.
    const std::vector<TOraRowTrigger> triggers = OraRowTriggers(s_.Db(), owner, table, false, {});
    if (i < L.size() && L[i].Is("VALUES")) {
        if (i + 1 >= L.size() || L[i + 1].Kind != TOraToken::Group) throw OraError(926, "missing VALUES keyword");
        // Several rows, as Oracle 23 takes them: VALUES (...), (...) ...
        std::vector<size_t> rows{i + 1};
        // For INSERT INTO t VALUES (1), (2) the groups are tokens 4 and 6: rows becomes {4, 6} and
        // ret ends at 7, the size of L.
        size_t ret = i + 2;
        while (ret + 1 < L.size() && L[ret].IsOp(",") && L[ret + 1].Kind == TOraToken::Group) {
            rows.push_back(ret + 1);
            ret += 2;
        }
        if (ret < L.size() && !(L[ret].Is("RETURNING") || L[ret].Is("RETURN")))
            throw OraError(933, "SQL command not properly ended");
        if (ret < L.size() && rows.size() > 1) throw OraNotSupported("RETURNING of several rows");
        // Cuts L at ret, which lies behind all the groups, so the indexes in rows still hold.
        std::map<std::string, TOraToken> returning = ReturningClause(L, ret);
        std::string rowsText;
        std::vector<TOraTokens> single;
        for (size_t row = 0; row < rows.size(); ++row) {
            references_.clear(); // each row draws its own sequence values
            std::vector<TOraTokens> values = SplitCommas(L[rows[row]].Kids);
            if (values.size() != given)
                throw values.size() > given ? OraError(913, "too many values") : OraError(947, "not enough values");
            // Stands for the added key, so the counts of names and values agree again. Wrapped
            // turns it into an ora_key call on NULL, which carries the message for the missing
            // key.
            if (keyLeftOut) values.push_back(TOraTokens{MakeRaw("NULL")});
            for (size_t k = 0; k < values.size(); ++k) {
                auto r = returning.find(names[k]);
                if (r != returning.end()) {
                    values[k] = ReturnedLob(values[k], r->second, names[k]);
                    // Used entries are removed, so what is left after the loop names columns that
                    // this INSERT gives no value.
                    returning.erase(r);
                    continue;
                }
                // Translation comes before wrapping, because Wrapped adds names and calls that
                // already are SQLite.
                Level(values[k]);
                if (targets[k]) values[k] = Wrapped(*targets[k], std::move(values[k]));
            }
            if (!returning.empty()) {
                // A column of the table that is merely not written is reported as unsupported, any
                // other name as an invalid identifier.
                for (const TOraColumnInfo& col : columns)
                    if (col.Name == returning.begin()->first) throw OraNotSupported("RETURNING " + col.Name + " INTO");
                throw OraError(904, "\"" + returning.begin()->first + "\": invalid identifier");
            }
            rowsText += (row ? ", (" : "(") + OraJoin(JoinCommas(values)) + ")";
            // With a single row the trigger code picks values by column, so they are kept as
            // separate token lists besides the joined text.
            if (rows.size() == 1) single = std::move(values);
        }
        if (!triggers.empty()) {
            // One row needs no source to select from: each value's text goes straight into the
            // trigger's SELECT, and from stays empty.
            if (rows.size() == 1) {
                const TOraTriggeredRow row = TriggeredRow(
                    triggers, columns, names,
                    [&](const std::string& c) {
                        return OraJoin(single[std::find(names.begin(), names.end(), c) - names.begin()]);
                    },
                    "", true);
                return into(row.Columns) + " " + row.Select;
            }
            // several rows: each goes through the triggers as a row of a query would
            std::string cols;
            // The rows' columns are named c1, c2 and so on by position, so they cannot clash with
            // the table's own names; the callback below finds a column's position the same way.
            for (size_t k = 0; k < names.size(); ++k)
                cols += (k ? "," : "") + OraDbQuote("c" + std::to_string(k + 1));
            const TOraTriggeredRow row = TriggeredRow(
                triggers, columns, names,
                [&](const std::string& c) {
                    return OraDbQuote("c" + std::to_string(std::find(names.begin(), names.end(), c) - names.begin() + 1));
                },
                "\"ora$rows\"", true);
            return into(row.Columns) + " WITH \"ora$rows\"(" + cols + ") AS (VALUES " + rowsText + ") " + row.Select;
        }
        return head + " VALUES " + rowsText;
    }
    TOraTokens rest(L.begin() + static_cast<std::ptrdiff_t>(i), L.end());
    Unparenthesized(rest);
    if (rest.empty() || !(IsOneOf(rest[0], {"SELECT", "WITH"}) || QueryGroup(rest[0])))
        throw OraError(926, "missing VALUES keyword");
    // The query is translated as a whole first; the conversions are then put around its result
    // columns, not into its select list.
    Level(rest);
    // Numbers, dates, timestamps and texts: values that their columns check or convert.
    auto formed = [](const TOraColumnInfo* t) {
        return t && (t->Number.Kind != TOraNumberForm::Any || t->DataType == "NUMBER" || t->DataType == "FLOAT" ||
                     t->DataType == "DATE" || StartsStr("TIMESTAMP", t->DataType) || t->DataType == "VARCHAR2" ||
                     t->DataType == "NVARCHAR2" || t->DataType == "CHAR" || t->DataType == "NCHAR");
    };
    // With no key, no triggers and no column to convert, the query can feed the table directly.
    if (!key && triggers.empty() && std::none_of(targets.begin(), targets.end(), formed)) return head + " " + OraJoin(rest);
    // The query's rows, named by position, with the values of the row key, of numbers, of dates,
    // of timestamps and of texts brought into their form.
    std::string cols, select;
    std::vector<std::string> selected;
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string name = OraDbQuote("c" + std::to_string(k + 1));
        // The list must have as many names as the query has columns, so a key that was left out is
        // not named here and enters the outer SELECT as NULL.
        if (k < given) cols += (k ? "," : "") + name;
        TOraTokens value{k < given ? MakeName("c" + std::to_string(k + 1), true) : MakeRaw("NULL")};
        if (targets[k] == key) value = KeyValue(*key, std::move(value));
        else if (formed(targets[k])) value = Wrapped(*targets[k], std::move(value));
        selected.push_back(OraJoin(value));
        select += (k ? ", " : "") + selected.back();
    }
    // For a NUMBER and a CLOB column filled by SELECT x, y FROM s this gives WITH
    // "ora$rows"("c1","c2") AS (SELECT x, y FROM s), and the outer query selects ora_number(c1)
    // and c2 from it.
    const std::string with = " WITH \"ora$rows\"(" + cols + ") AS (" + OraJoin(rest) + ") ";
    if (!triggers.empty()) {
        const TOraTriggeredRow row = TriggeredRow(
            triggers, columns, names,
            [&](const std::string& c) { return selected[std::find(names.begin(), names.end(), c) - names.begin()]; },
            "\"ora$rows\"", true);
        return into(row.Columns) + with + row.Select;
    }
    return head + with + "SELECT " + select + " FROM \"ora$rows\"";
}

std::string Translator::Update(TOraTokens& L) {
    if (L.size() < 3) throw OraNotSupported("this form of UPDATE");
    std::string owner, table;
    const std::string db = WrittenTable(L[1], &owner, &table);
    const std::vector<TOraColumnInfo> columns = s_.TableColumns(owner, table);
    if (columns.empty() && OraObjectExists(s_.Db(), owner, table)) NoWriteIntoView(owner, table, "UPDATE of a view");
    // Set before the SET list is walked, since the key's message depends on them; update_ tells
    // that message which kind of statement it belongs to.
    owner_ = owner;
    table_ = table;
    update_ = true;
    size_t i = 2;
    std::string alias;
    if (L[i].Kind == TOraToken::Name && !L[i].Is("SET")) alias = OraTokenText(L[i++]);
    // Without an alias the table is named by its own name (in a subquery too).
    if (alias.empty()) alias = OraJoin({MakeName(L[1].Parts.back().Ident(), true)});
    if (i >= L.size() || !L[i].Is("SET")) throw OraError(971, "missing SET keyword");
    ++i;
    size_t end = i;
    // Only top-level tokens are compared, so a WHERE inside a subquery does not end the SET list.
    // In UPDATE t SET a = 1 WHERE b = 2 the list runs from 3 to 6.
    while (end < L.size() && !L[end].Is("WHERE") && !L[end].Is("RETURNING") && !L[end].Is("RETURN"))
        ++end;
    size_t ret = end;
    while (ret < L.size() && !L[ret].Is("RETURNING") && !L[ret].Is("RETURN"))
        ++ret;
    // ret is never below end, so cutting the clause leaves the SET list and the WHERE in place.
    std::map<std::string, TOraToken> returning = ReturningClause(L, ret);
    std::vector<TOraTokens> sets = SplitCommas(TOraTokens(L.begin() + static_cast<std::ptrdiff_t>(i),
                                                          L.begin() + static_cast<std::ptrdiff_t>(end)));
    for (TOraTokens& a : sets) {
        // Takes column = value alone; a list such as (a, b) = (SELECT ...) starts with a group and
        // is refused.
        if (a.size() < 3 || a[0].Kind != TOraToken::Name || !a[1].IsOp("="))
            throw OraNotSupported("this form of SET");
        const std::string name = a[0].Parts.back().Ident();
        // Copied out of the assignment, because a is rebuilt from scratch below.
        TOraTokens value(a.begin() + 2, a.end());
        auto r = returning.find(name);
        if (r != returning.end()) {
            value = ReturnedLob(value, r->second, name);
            returning.erase(r);
        } else {
            Level(value);
            for (const TOraColumnInfo& col : columns) {
                if (col.Name != name) continue;
                if (col.IdentityAlways) throw OraError(32796, "cannot update a generated always identity column");
                value = Wrapped(col, std::move(value));
            }
        }
        // The last part of the name alone is kept: SQLite takes no table or alias before a column
        // that SET assigns.
        a = TOraTokens{MakeName(name, true), MakeOp("=")};
        a.insert(a.end(), value.begin(), value.end());
    }
    // A returned column has to be one that this SET list writes, so anything left over is refused.
    if (!returning.empty()) throw OraNotSupported("RETURNING " + returning.begin()->first + " INTO");
    // The BEFORE ROW triggers that the server runs: the row is written as they leave it.
    std::vector<std::string> setNames;
    // Reads the names from the rebuilt assignments, where each has a single part. They decide
    // which triggers apply, and they line up with sets by index.
    for (const TOraTokens& a : sets)
        setNames.push_back(a[0].Parts[0].Text);
    const std::vector<TOraRowTrigger> triggers = OraRowTriggers(s_.Db(), owner, table, true, setNames);
    std::string assignments = OraJoin(JoinCommas(sets));
    if (!triggers.empty()) {
        const TOraTriggeredRow row = TriggeredRow(
            triggers, columns, setNames,
            [&](const std::string& c) {
                // The 2 skips the name and the "=", leaving the text of the value.
                return OraJoin(sets[std::find(setNames.begin(), setNames.end(), c) - setNames.begin()], 2);
            },
            "", false);
        // The trigger's row replaces the whole list by one row assignment, ("A", "B") = (SELECT
        // ...), as the triggers may change columns that SET did not name.
        assignments.clear();
        for (const std::string& c : row.Columns)
            assignments += (assignments.empty() ? "(" : ", ") + OraDbQuote(c);
        assignments += ") = (" + row.Select + ")";
    }
    // Begins at the WHERE token itself, so the word is part of the output; without a condition the
    // list is empty and nothing is added.
    TOraTokens where(L.begin() + static_cast<std::ptrdiff_t>(end), L.end());
    Level(where);
    std::string out = "UPDATE " + OraDbQuote(db) + (alias.empty() ? "" : " AS " + alias) + " SET " + assignments;
    if (!where.empty()) out += " " + OraJoin(where);
    return out;
}

std::string Translator::Delete(TOraTokens& L) {
    size_t i = 1;
    if (i < L.size() && L[i].Is("FROM")) ++i;
    if (i >= L.size()) throw OraError(903, "invalid table name");
    std::string owner, table;
    const std::string db = WrittenTable(L[i++], &owner, &table);
    // Only the view check is needed here: a DELETE writes no values, so the columns themselves go
    // unused.
    if (s_.TableColumns(owner, table).empty() && OraObjectExists(s_.Db(), owner, table))
        NoWriteIntoView(owner, table, "DELETE from a view");
    std::string alias;
    if (i < L.size() && L[i].Kind == TOraToken::Name && !L[i].Is("WHERE")) alias = OraTokenText(L[i++]);
    // No alias was read, so i - 1 is still the table. Its own name becomes the alias because the
    // name in the database may differ, and conditions such as t.id = 1 must still resolve.
    if (alias.empty()) alias = OraJoin({MakeName(L[i - 1].Parts.back().Ident(), true)});
    // Refused outright, since the words would otherwise be taken into the condition.
    if (FindWord(L, i, "RETURNING") < L.size() || FindWord(L, i, "RETURN") < L.size())
        throw OraNotSupported("DELETE ... RETURNING");
    TOraTokens where(L.begin() + static_cast<std::ptrdiff_t>(i), L.end());
    Level(where);
    std::string out = "DELETE FROM " + OraDbQuote(db) + (alias.empty() ? "" : " AS " + alias);
    if (!where.empty()) out += " " + OraJoin(where);
    return out;
}

} // namespace fw::translator
