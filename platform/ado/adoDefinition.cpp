// The data definitions of the emulated Access database: Jet SQL's CREATE, DROP and ALTER
// statements carried out on the SQLite tables that hold the Jet tables, and those tables read back.
#include "platform/ado/adoDatabase.h"

#include "platform/ado/adoJetTables.h"
#include "platform/ado/adoJetValues.h"
#include "platform/dbisam/dbisamSQL.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"

#include <algorithm>

namespace fw {

using namespace jet;

namespace {

// Parses Jet SQL's CREATE, DROP and ALTER statements and carries them out on the SQLite tables,
// indexes, triggers and catalogue rows that together hold a Jet table. ExecuteDefinition drives
// TParser over the statement and calls the method for it; where a change touches columns, the
// primary key or checks, that method reads the table with ReadTable, edits the definition in
// memory and has RebuildTable make the table again. ReadTable and SQLiteTableDDL are therefore two
// halves of one format: what one writes, or leaves to the catalogue, the other must find again.
// Unique constraints live on as indexes and foreign keys as relationship rows, so neither appears
// in a definition that was read back. Triggers are installed last, after rows and catalogue
// entries are in place, because their text holds the table's name and relies on the counter
// numbers kept there.
const char* const kYesNoDefault = "0";

} // namespace

// The data-definition statements of Jet SQL (see the header); names in [brackets], double quotes
// or bare.
class TAccessDatabase::TParser {
public:
    // The text is split into tokens once, here; the other methods only move pos_ over them. No
    // method moves back, so a choice that needs more than the current token looks ahead through
    // Is.
    TParser(const TAccessDatabase& db, const std::string& text)
        : db_(db), text_(text), t_(TokenizeDBISAMSQL(text)) {}

    bool AtEnd() const { return pos_ >= t_.size(); }
    // ahead counts tokens from the current one, so Is("KEY", 1) tests the next token without
    // consuming anything. Past the end of the statement the answer is false, not an error.
    bool Is(const char* keyword, size_t ahead = 0) const {
        return pos_ + ahead < t_.size() && t_[pos_ + ahead].IsKeyword(keyword);
    }
    bool IsSymbol(char c) const { return pos_ < t_.size() && t_[pos_].IsSymbol(c); }
    // Moves on only when the keyword matches. This lets optional words be written as a bare Accept
    // whose result is ignored, and alternatives as a chain of ifs that all start from the same
    // token.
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
    // One closing semicolon is allowed; anything after it is a syntax error. ExecuteDefinition's
    // branches reach this before they change the database, so a statement with a bad tail has no
    // effect.
    void ExpectEnd() {
        AcceptSymbol(';');
        if (!AtEnd()) SyntaxError();
    }
    // Returns the token's text and steps past it. The spelling is the statement's own; callers
    // look it up with TableName or Find when they need the spelling the table was created with.
    std::string Name() {
        if (AtEnd() || !t_[pos_].IsName()) SyntaxError();
        return t_[pos_++].text;
    }
    const TDBISAMToken& Peek() const { return t_[pos_]; }
    // Empty at the end of the statement, so it can be used in an error message without testing
    // AtEnd first.
    std::string Word() const { return AtEnd() ? std::string() : t_[pos_].text; }

    // Names the statement by its first two words: "ALTER TABLE ..." gives "Syntax error in ALTER
    // TABLE statement.", and "CREATE UNIQUE ..." is reported as CREATE INDEX, because UNIQUE is
    // not the kind of object. An empty statement is reported as CREATE TABLE.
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

    // At least one name is needed, as the loop reads a name before it looks for a comma; "()" is a
    // syntax error.
    std::vector<std::string> NameList() {
        ExpectSymbol('(');
        std::vector<std::string> names;
        do
            names.push_back(Name());
        while (AcceptSymbol(','));
        ExpectSymbol(')');
        return names;
    }

    // Reads a type name with its optional extra words and numbers, and fills in the sizes Jet
    // assumes when none are written. ReadTable calls it too, on the type a stored column was
    // declared with, so a change here also changes how existing tables are read.
    TJetType Type() {
        if (AtEnd() || t_[pos_].kind != TDBISAMTokenKind::Word) SyntaxError();
        Accept("NATIONAL");
        const std::string word = Word();
        TJetKind kind;
        // The word is looked up before pos_ moves past it, and an unknown type gets the
        // field-definition message instead of the general syntax error.
        if (!LookUpType(word, kind)) Fail("Syntax error in field definition.", TDBErrorCategory::Syntax);
        ++pos_;
        const std::string upper = UpperCase(word);
        // The second word of a two-word type is optional and changes nothing: CHARACTER
        // VARYING(20) gives the same result as CHARACTER(20).
        if (upper == "CHAR" || upper == "CHARACTER") Accept("VARYING");
        if (upper == "DOUBLE") Accept("PRECISION");
        // A size or scale of -1 means that the type has none; the cases below replace it where the
        // kind uses one.
        TJetType type{kind, -1, -1};
        std::vector<int> numbers;
        if (AcceptSymbol('(')) {
            do {
                if (AtEnd() || t_[pos_].kind != TDBISAMTokenKind::Number) SyntaxError();
                // A number that does not convert to an integer becomes -1, which the range checks
                // for text and decimal below refuse.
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
                // Text sizes run from 1 to 255, so TEXT(50) passes while TEXT(0) and TEXT(256)
                // both get the same message. A TEXT that became a memo above is past this limit,
                // which is why the kind is tested again.
                type.size = numbers[0];
            }
            if (type.kind == TJetKind::Text && (type.size < 1 || type.size > 255))
                Fail("Size of field is too long.", TDBErrorCategory::Syntax);
            break;
        case TJetKind::Binary:
            type.size = numbers.empty() ? 510 : numbers[0];
            break;
        case TJetKind::Decimal:
            // DECIMAL alone is 18 digits with scale 0, and DECIMAL(10) has scale 0 as well. The
            // scale may not exceed the digits: DECIMAL(10,2) passes and DECIMAL(2,3) fails.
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
        // The text is cut from the statement, from the start of the first token to the end of the
        // last one, and not joined from tokens, so spacing and quoting inside it survive
        // unchanged.
        const size_t first = pos_;
        int depth = 0;
        while (!AtEnd()) {
            const TDBISAMToken& t = t_[pos_];
            // Only signs outside parentheses end the expression. In CHECK (a IN (1, 2)) the caller
            // has taken the outer "(", the inner pair raises depth to 1 and back, so its comma is
            // passed over, and the last ")" is found at depth 0 and left for the caller to expect.
            if (depth == 0 && (t.IsSymbol(',') || t.IsSymbol(')') || t.IsSymbol(';'))) break;
            bool stop = false;
            for (const char* s : stops)
                stop = stop || (depth == 0 && t.IsKeyword(s));
            if (stop) break;
            if (t.IsSymbol('(')) ++depth;
            if (t.IsSymbol(')')) --depth;
            ++pos_;
        }
        // An expression needs at least one token; CHECK () or a DEFAULT followed directly by a
        // stop word is a syntax error.
        if (pos_ == first) SyntaxError();
        return Trim(text_.substr(t_[first].start, t_[pos_ - 1].end - t_[first].start));
    }

    // Reads the action after ON UPDATE or ON DELETE. NO ACTION is returned as an empty text, and
    // AddConstraint passes the result through RuleText before it is stored.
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
        // The column list may be left out; refColumns then stays empty, which AddConstraint takes
        // to mean the primary key of the referenced table.
        if (IsSymbol('(')) c.refColumns = NameList();
        // The two ON clauses may come in either order and each may be missing. If one is given
        // twice, the later action replaces the earlier one.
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
        // name may be empty. It is filled in by CreateTable or AddConstraint, since the name made
        // up there depends on the table.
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
            // No stop words are passed, so the condition runs to the closing parenthesis of the
            // CHECK, whatever keywords it holds.
            c.clause = Expression({});
            ExpectSymbol(')');
        } else {
            SyntaxError();
        }
        if (Is("WITH")) db_.NotSupported("WITH");
        return c;
    }

    // Tells a table constraint from a column whose name happens to be one of these words. PRIMARY
    // and FOREIGN count only before KEY, UNIQUE and CHECK only before "(", so "Check YESNO" is
    // read as a column and "CHECK (a > 0)" as a constraint.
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
        // The column's clauses may come in any order, until a comma, a closing parenthesis, a
        // semicolon or the end. Where NOT NULL and NULL are both written, the last one counts.
        while (!AtEnd() && !IsSymbol(',') && !IsSymbol(')') && !IsSymbol(';')) {
            if (Accept("NOT")) {
                Expect("NULL");
                col.notNull = true;
            } else if (Accept("NULL")) {
                col.notNull = false;
            } else if (Accept("DEFAULT")) {
                // The stop words are those that can begin another clause of the column: in DEFAULT
                // 0 NOT NULL the default is "0". Inside parentheses they do not stop it, so a
                // default that contains one of them must be written in parentheses.
                col.defaultText = Expression({"NOT", "NULL", "CONSTRAINT", "PRIMARY", "UNIQUE", "REFERENCES", "CHECK"});
            } else if (Is("WITH")) {
                db_.NotSupported("WITH COMPRESSION");
            } else {
                std::string name;
                // CONSTRAINT with its name is optional, but it must be followed by one of the
                // constraints below. An unnamed one gets its name when it is carried out.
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
                // A constraint written with the column covers just that column, and from here on
                // is handled like a table constraint with a one-name list.
                c.columns = {col.name};
                constraints.push_back(c);
            }
        }
        return col;
    }

    // Only parses. Columns and constraints may be mixed, and constraints written inside a column
    // join the same list, in the order of the statement. Whether their columns exist is checked in
    // TAccessDatabase::CreateTable, when the whole table is known.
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
    // A reference, not a copy: Expression cuts its results from this string, so the caller's text
    // must still exist whenever Expression runs.
    const std::string& text_;
    std::vector<TDBISAMToken> t_;
    size_t pos_ = 0;
};

// Builds the definition from three places: SQLite's column list for names, types and key, then the
// catalogue for defaults and for checks as they were written. Unique and foreign-key constraints
// are not included; callers that need them go to ReadIndexes or the relationships table. Raises
// when there is no such table, and the name returned in it is the exact one.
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
        c.sqliteType = q.Fields(1).AsString();
        // The declared SQLite type is turned back into a Jet type text and read with the same
        // parser as a statement, so stored columns and new ones follow one set of type rules.
        TParser p(*this, JetTypeOfSQLiteType(c.sqliteType));
        c.type = p.Type();
        c.notNull = q.Fields(2).Value().AsInteger() != 0;
        // This default is the translated one that SQLite runs. It stands only for a column without
        // a Default row in the catalogue; the query further down replaces it with the text as
        // written, and must therefore come after this loop.
        c.defaultText = q.Fields(3).AsString();
        if (c.defaultText.size() >= 2 && c.defaultText.front() == '(' && c.defaultText.back() == ')')
            c.defaultText = c.defaultText.substr(1, c.defaultText.size() - 2);
        else if (c.type.kind == TJetKind::YesNo && c.defaultText == kYesNoDefault)
            c.defaultText.clear(); // Jet's own No, not a default of the table's
        // SQLite gives the column's place in the key, counted from 1, and 0 for a column outside
        // it. The places are kept because key order may differ from column order: for PRIMARY KEY
        // (B, A) on columns A, B the pairs are (2, A) and (1, B), and sorting gives back B, A.
        const int pk = static_cast<int>(q.Fields(4).Value().AsInteger());
        if (pk > 0) keys.emplace_back(pk, c.name);
        table.columns.push_back(c);
    }
    q.Close();
    if (!keys.empty()) {
        std::sort(keys.begin(), keys.end());
        TJetConstraint pk;
        pk.kind = TJetConstraint::PrimaryKey;
        // SQLite's column list has no name for the key, so it comes from the catalogue row that
        // CreateTable or RebuildTable wrote.
        pk.name = CatalogueValue("PrimaryKey", table.name, "", "Name");
        for (const auto& k : keys)
            pk.columns.push_back(k.second);
        table.constraints.push_back(pk);
    }
    // A default is kept as written beside the one SQLite runs (see SQLiteTableDDL).
    TSQLiteQuery defaults(&sqlite_);
    defaults.SetSQLText(std::string("SELECT ObjectName, Value FROM ") + Q(kPropertiesTable) +
                        " WHERE ObjectType = 'Default' AND TableName = :t");
    defaults.ParamByName("t").SetValue(table.name);
    for (defaults.Open(); !defaults.Eof(); defaults.Next())
        if (TJetColumn* c = table.Find(defaults.Fields(0).AsString()))
            c->defaultText = defaults.Fields(1).AsString();
    defaults.Close();
    TSQLiteQuery checks(&sqlite_);
    // Ordered by rowid so that the checks come back in the order of their catalogue rows, and a
    // rebuild writes them again in that order.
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

// Gives the CREATE TABLE text under sqliteName, which RebuildTable sets to a temporary name while
// the definition keeps its own. Only primary key and checks are written as constraints: a unique
// constraint becomes an index and a foreign key a catalogue row, both through AddConstraint, so
// they are passed over here.
std::string TAccessDatabase::SQLiteTableDDL(const TJetTable& table, const std::string& sqliteName) const {
    // A counter that is the whole primary key is the row's id, which AUTOINCREMENT numbers without
    // ever giving a number again (as Jet does, short of compacting the file).
    const TJetColumn* rowid = table.RowidCounter();
    std::string sql = "CREATE TABLE " + Q(sqliteName) + " (";
    bool first = true;
    for (const TJetColumn& c : table.columns) {
        sql += (first ? "" : ", ") + Q(c.name) + " ";
        first = false;
        // The pointer can be compared because RowidCounter points into this same table's columns.
        // The rest of the loop is skipped: this one clause already declares the key, and type,
        // collation, NOT NULL and default do not apply to the row's id.
        if (&c == rowid) {
            sql += "INTEGER PRIMARY KEY AUTOINCREMENT";
            continue;
        }
        sql += SQLiteColumnType(c.type);
        // Decimals are kept as texts, where plain text order would put "10" before "9";
        // comparisons, sorting and indexes on the column use this collation instead.
        if (c.type.kind == TJetKind::Currency || c.type.kind == TJetKind::Decimal) sql += " COLLATE JETNUMBER";
        // Jet compares, groups and indexes texts ignoring case.
        if (c.type.kind == TJetKind::Text || c.type.kind == TJetKind::Memo) sql += " COLLATE JETTEXT";
        // A counter is filled by its trigger after the row is in, so it may not refuse NULL before.
        if (c.notNull && c.type.kind != TJetKind::Counter) sql += " NOT NULL";
        if (!c.defaultText.empty()) sql += " DEFAULT (" + DefaultValue(table, c.defaultText) + ")";
        // A Yes/No value that the row does not give is No, as in Jet; written without the
        // parentheses of a default of the table's own (see ReadTable).
        else if (c.type.kind == TJetKind::YesNo) sql += " DEFAULT " + std::string(kYesNoDefault);
    }
    for (const TJetConstraint& c : table.constraints) {
        // With a row-id counter the key is already declared at its column, and SQLite refuses a
        // second PRIMARY KEY in one table.
        if (c.kind == TJetConstraint::PrimaryKey && !rowid) {
            sql += ", PRIMARY KEY (";
            for (size_t i = 0; i < c.columns.size(); ++i)
                sql += (i ? ", " : "") + Q(c.columns[i]);
            sql += ")";
        } else if (c.kind == TJetConstraint::Check) {
            sql += ", CONSTRAINT " + Q(c.name) + " CHECK (" + CheckCondition(table, c.clause) + ")";
        }
    }
    return sql + ")";
}

namespace {

// A counter kept as the row's id (see SQLiteTableDDL); any other counter is numbered by its trigger.
bool IsRowidColumn(const std::string& sqliteType) {
    return SameText(Trim(sqliteType), "INTEGER");
}

} // namespace

// Takes the highest of what is on record and what the column holds. With 9 given, rows 8 and 9
// deleted and 7 the highest left, the record answers 9, so the next number is 10 and not 8. A
// column that was a plain number until now has no record, and its highest value counts. An empty
// table with no record gives 0.
int64_t TAccessDatabase::CounterLast(const TJetTable& table, const TJetColumn& column) {
    bool found = false;
    const std::string kept = CatalogueValue("Column", table.name, column.name, kCounterName, &found);
    int64_t last = found ? StrToInt64Def(kept, 0) : 0;
    TSQLiteQuery q(&sqlite_);
    // SQLite keeps the last number of an AUTOINCREMENT column in sqlite_sequence, a table that
    // exists only once some table with AUTOINCREMENT has been made; hence it is asked only for
    // such a column. It may hold no row for this table.
    if (IsRowidColumn(column.sqliteType)) {
        q.SetSQLText("SELECT seq FROM sqlite_sequence WHERE name = :t");
        q.ParamByName("t").SetValue(table.name);
        q.Open();
        if (!q.Eof()) last = std::max(last, q.Fields(0).Value().AsInteger());
        q.Close();
    }
    q.SetSQLText("SELECT IFNULL(MAX(CAST(" + Q(column.name) + " AS INTEGER)), 0) FROM " + Q(table.name));
    q.Open();
    return std::max(last, q.Fields(0).Value().AsInteger());
}

// Where the number goes depends on the definition passed in, not on where it was kept before. This
// is how a counter that gains or loses its place as the whole primary key carries its number
// across a rebuild.
void TAccessDatabase::SetCounterLast(const TJetTable& table, const std::string& column, int64_t last) {
    const TJetColumn* rowid = table.RowidCounter();
    if (rowid && AnsiSameText(rowid->name, column)) {
        // sqlite_sequence has no unique key on the table name, so an INSERT OR REPLACE would add a
        // second row; the old row is deleted first. The catalogue row goes too, so that the number
        // is kept in one place.
        Run("DELETE FROM sqlite_sequence WHERE name = " + Lit(table.name));
        Run("INSERT INTO sqlite_sequence (name, seq) VALUES (" + Lit(table.name) + ", " + IntToStr(last) + ")");
        DeleteCatalogueValue("Column", table.name, rowid->name, kCounterName);
    } else {
        SetCatalogueValue("Column", table.name, column, kCounterName, IntToStr(last));
    }
}

// Replaces all triggers of the table with new ones for its present columns. table must be in its
// exact spelling, as it is compared with names in sqlite_master and written as a literal into the
// counter triggers. Call it after a change of columns or name, once the catalogue has the table
// under its final name.
void TAccessDatabase::InstallTriggers(const std::string& table) {
    std::vector<std::string> triggers;
    {
        // The names are collected and the query ends with this block before the first trigger is
        // dropped, so sqlite_master is not changed while it is being read.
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
        if (c.type.kind == TJetKind::Counter && !IsRowidColumn(c.sqliteType)) {
            // A counter that is not the row's id goes on from the highest number it has given,
            // kept in the catalogue (a new one from the highest it holds).
            const std::string last = "SELECT CAST(Value AS INTEGER) FROM " + Q(kPropertiesTable) +
                                     " WHERE ObjectType = 'Column' AND TableName = " + Lit(table) +
                                     " AND ObjectName = " + Lit(c.name) + " AND Name = " + Lit(kCounterName);
            // The trigger reads its last number from this row and writes it back there, so the row
            // must exist before the first insert: without it the subquery is NULL, and NULL + 1
            // stays NULL. For an empty table it starts at 0, and the first row gets 1.
            Run(std::string("INSERT OR IGNORE INTO ") + Q(kPropertiesTable) + " VALUES ('Column', " + Lit(table) +
                ", " + Lit(c.name) + ", " + Lit(kCounterName) + ", (SELECT IFNULL(MAX(CAST(" + Q(c.name) +
                " AS INTEGER)), 0) FROM " + Q(table) + "))");
            // The first UPDATE numbers the new row if it came without a number, the second keeps
            // the higher of the last number and the row's own. With 7 kept, a row without a number
            // gets 8 and 8 is kept; a row inserted with 20 keeps it and the next gets 21; a row
            // inserted with 3 leaves 20 in place.
            Run("CREATE TRIGGER " + Q(table + "." + c.name + ".counter") + " AFTER INSERT ON " + Q(table) +
                " FOR EACH ROW BEGIN UPDATE " + Q(table) + " SET " + Q(c.name) + " = (" + last +
                ") + 1 WHERE NEW." + Q(c.name) + " IS NULL AND rowid = NEW.rowid; UPDATE " + Q(kPropertiesTable) +
                " SET Value = MAX(IFNULL((" + last + "), 0), IFNULL((SELECT CAST(" + Q(c.name) + " AS INTEGER) FROM " +
                Q(table) + " WHERE rowid = NEW.rowid), 0)) WHERE ObjectType = 'Column' AND TableName = " +
                Lit(table) + " AND ObjectName = " + Lit(c.name) + " AND Name = " + Lit(kCounterName) + "; END");
        }
        const TValueCheck check = ValueCheckOf(c.type);
        // The row's id needs no check, since SQLite itself accepts only integers in an INTEGER
        // PRIMARY KEY.
        if (check == vcNone || IsRowidColumn(c.sqliteType)) continue;
        // Builds the call for one value; check, size and scale are written into the trigger as
        // constants. A change of the column's type therefore takes effect only when the triggers
        // are made again.
        auto kept = [&](const std::string& value) {
            return "JETVALUE(" + value + ", " + IntToStr(check) + ", " + IntToStr(c.type.size) + ", " +
                   IntToStr(c.type.scale) + ")";
        };
        // Compared as bytes: an exact number is kept in one spelling only.
        changed += (changed.empty() ? "" : " OR ") + ("NEW." + Q(c.name)) + " IS NOT (" + kept("NEW." + Q(c.name)) +
                   " COLLATE BINARY)";
        // All checked columns are set together, even if only one differs, so that each table needs
        // a single UPDATE in the trigger body.
        set += (set.empty() ? "" : ", ") + Q(c.name) + " = " + kept(Q(c.name));
        columns += (columns.empty() ? "" : ", ") + Q(c.name);
    }
    // No column of this table has a check, and a trigger with an empty WHEN and SET would not be
    // valid SQL.
    if (changed.empty()) return;
    // The WHEN clause compares with IS NOT, which gives true or false for NULL as well, where <>
    // would give NULL and keep the trigger from running. Rows whose values are already as Jet
    // keeps them cost no second write.
    const std::string body = " FOR EACH ROW WHEN " + changed + " BEGIN UPDATE " + Q(table) + " SET " + set +
                             " WHERE rowid = NEW.rowid; END";
    Run("CREATE TRIGGER " + Q(table + ".values.insert") + " AFTER INSERT ON " + Q(table) + body);
    // Fires when a statement names one of these columns in its SET, even if the value stays the
    // same. UpgradeTables relies on this when it sets a date column to itself.
    Run("CREATE TRIGGER " + Q(table + ".values.update") + " AFTER UPDATE OF " + columns + " ON " + Q(table) + body);
}

// Reads the indexes made by CREATE INDEX (origin 'c'), leaving out those SQLite makes by itself
// for a primary key. Names come back without the table: "Orders.ByDate" gives ByDate, and a name
// without a dot is returned whole.
std::vector<TIndexDef> jet::ReadIndexes(TSQLiteConnection& db, const std::string& table) {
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
        // key = 1 leaves out the row id that SQLite adds at the end of an index. columns and
        // descending are filled in step, so the same position in both belongs to one index column.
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

// The primary key's name counts as an index name of the table, so CreateIndex refuses an index
// with that name and DropIndex can take either.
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

// Index names share one space across an SQLite database, so the table's name goes in front and two
// tables may each have an index of the same name. descending may be shorter than columns, or empty
// as the constraint callers pass it; a missing entry means ascending.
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

// Looks among the real indexes first, then at the primary key. SQLite cannot remove a primary key
// in place, so the table is rebuilt without it; a counter that was the row's id is then numbered
// by its trigger, going on from its last number.
void TAccessDatabase::DropIndex(const std::string& table, const std::string& name) {
    for (const TIndexDef& d : ReadIndexes(sqlite_, table))
        if (AnsiSameText(d.name, name)) {
            Run("DROP INDEX " + Q(table + "." + d.name));
            return;
        }
    TJetTable def = ReadTable(table);
    TJetConstraint* pk = def.PrimaryKey();
    if (pk && AnsiSameText(pk->name, name)) {
        // pk points into def.constraints, so its distance from the start of the vector is the
        // position to erase. pk must not be used afterwards.
        def.constraints.erase(def.constraints.begin() + (pk - def.constraints.data()));
        RebuildTable(def, {});
        return;
    }
    Fail("Cannot find the index or constraint '" + name + "' on table '" + table + "'.");
}

// Runs work inside a savepoint: released when it succeeds, rolled back (and the error passed on)
// when it fails.
void TAccessDatabase::InSavepoint(const std::string& name, const std::function<void()>& work) {
    // name goes into the SQL without quotes and must be a plain identifier. Savepoints nest, so a
    // rebuild can run inside an upgrade or a transaction and fail without undoing the work around
    // it.
    Run("SAVEPOINT " + name);
    try {
        work();
        Run("RELEASE " + name);
    } catch (...) {
        try {
            // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE closes it.
            // Both can fail when SQLite has already rolled back the whole transaction, as it may
            // on a full disk; that error is dropped so that the caller sees the one that started
            // it.
            sqlite_.ExecuteDirect("ROLLBACK TO " + name);
            sqlite_.ExecuteDirect("RELEASE " + name);
        } catch (const EDatabaseError&) {
        }
        throw;
    }
}

// Writes rows for columns that have a default and removes none. A caller changing an existing
// table must clear the old Default rows first, as RebuildTable does, or a default that was taken
// away would be read back.
void TAccessDatabase::KeepDefaults(const TJetTable& table) {
    for (const TJetColumn& c : table.columns)
        if (!c.defaultText.empty()) SetCatalogueValue("Default", table.name, c.name, "Text", c.defaultText);
}

// Makes the table again from the given definition and moves its rows over, since SQLite cannot
// change a column's type, a key or a check in place. table.name must be the exact name of an
// existing table. Columns are matched by name, so a column under a new name would start empty.
// droppedColumns serves only to tell which indexes must not come back. Relationship rows are not
// touched.
void TAccessDatabase::RebuildTable(const TJetTable& table, const std::vector<std::string>& droppedColumns) {
    // Indexes, old definition and counter numbers are read now, because the old table and its
    // indexes are gone by the time they are needed.
    std::vector<TIndexDef> indexes = ReadIndexes(sqlite_, table.name);
    TJetTable old = ReadTable(table.name);
    std::string common;
    // The counters go on from the highest numbers they have given, however each is kept now.
    std::vector<std::pair<std::string, int64_t>> counters;
    for (const TJetColumn& c : table.columns) {
        const TJetColumn* was = old.Find(c.name);
        // A column the old table lacks is left out of the copy and takes its default or NULL. A
        // new NOT NULL column without a default therefore makes the copy fail if the table has
        // rows, and the savepoint puts everything back.
        if (!was) continue;
        common += (common.empty() ? "" : ", ") + Q(c.name);
        if (c.type.kind == TJetKind::Counter) counters.emplace_back(c.name, CounterLast(old, *was));
    }
    InSavepoint("rebuild", [&] {
        // Clears a table of the temporary name, so that the CREATE that follows cannot fail on one
        // already there.
        Run("DROP TABLE IF EXISTS " + Q(kRebuildTable));
        Run(SQLiteTableDDL(table, kRebuildTable));
        if (!common.empty())
            Run("INSERT INTO " + Q(kRebuildTable) + " (" + common + ") SELECT " + common + " FROM " + Q(table.name));
        // The rows are copied by now. The old table must go before the rename, because its name
        // has to be free, and before the indexes are made, because its own still hold their names.
        Run("DROP TABLE " + Q(table.name));
        Run("ALTER TABLE " + Q(kRebuildTable) + " RENAME TO " + Q(table.name));
        for (const TIndexDef& d : indexes) {
            bool keep = true;
            for (const std::string& c : d.columns)
                for (const std::string& dropped : droppedColumns)
                    keep = keep && !AnsiSameText(c, dropped);
            if (keep) CreateIndex(table.name, d.name, d.columns, d.descending, d.unique);
        }
        // The old entries are cleared before those of the new definition are written; otherwise
        // ReadTable would bring back a check, default or key name that was just dropped.
        DeleteCatalogueValue("PrimaryKey", table.name, "*", "*");
        DeleteCatalogueValue("Check", table.name, "*", "*");
        DeleteCatalogueValue("Default", table.name, "*", "*");
        for (const TJetConstraint& c : table.constraints) {
            if (c.kind == TJetConstraint::PrimaryKey) SetCatalogueValue("PrimaryKey", table.name, "", "Name", c.name);
            if (c.kind == TJetConstraint::Check) SetCatalogueValue("Check", table.name, c.name, "Clause", c.clause);
        }
        KeepDefaults(table);
        // The copy alone would leave a counter at the highest row still present. Setting the
        // numbers before the triggers are installed also means that the trigger's starting row is
        // already there with the right number.
        for (const auto& [column, last] : counters)
            SetCounterLast(table, column, last);
        // Installed last, so that copying the rows set off no checks and no numbering: values pass
        // into the new table as the old one held them, subject to the new column types and
        // constraints.
        InstallTriggers(table.name);
    });
}

// Does nothing when the catalogue already carries the present format. Otherwise all tables are
// treated in one savepoint with the mark written at the end, so an error that is passed on leaves
// the file as it was, to be tried again by the next call.
void TAccessDatabase::UpgradeTables() {
    if (CatalogueValue("Database", "", "", kTableFormatName) == kTableFormat) return;
    InSavepoint("upgrade", [&] {
        for (const std::string& name : TableNames()) {
            // Every table is made again as the present format declares it (the collation of its
            // texts came last), and its triggers with it.
            const TJetTable table = ReadTable(name);
            try {
                // A rebuild that fails is undone by its own savepoint and leaves the tables
                // already done alone. When it succeeds, the copied dates still have their old
                // spelling, as the triggers came after the copy; setting each date to itself makes
                // the update trigger fire and rewrite it.
                RebuildTable(table, {});
                // Its dates are then kept in the one spelling a date column keeps them in.
                for (const TJetColumn& c : table.columns)
                    if (c.type.kind == TJetKind::DateTime)
                        Run("UPDATE " + Q(table.name) + " SET " + Q(c.name) + " = " + Q(c.name) + " WHERE " +
                            Q(c.name) + " IS NOT NULL");
                // RebuildTable has installed the triggers, so the call below the catch is reached
                // only by a table whose upgrade failed.
                continue;
            } catch (const EDatabaseError& e) {
                // A table whose rows the new columns refuse (a counter holding a text, texts that
                // differ only in case in a unique index) keeps its columns; only its triggers
                // are renewed.
                if (e.Category() != TDBErrorCategory::Constraint && e.Category() != TDBErrorCategory::Other) throw;
            }
            InstallTriggers(table.name);
        }
        SetCatalogueValue("Database", "", "", kTableFormatName, kTableFormat);
    });
}

// Takes its own copy of the definition, because it fills in missing constraint names and marks key
// columns as NOT NULL before anything is written. The checks on names and columns come first, so
// they fail without having touched the file.
void TAccessDatabase::CreateTable(TJetTable table) {
    for (const std::string& existing : TableNames())
        if (AnsiSameText(existing, table.name)) Fail("Table '" + table.name + "' already exists.");
    int primaryKeys = 0, unnamed = 0;
    for (TJetConstraint& c : table.constraints) {
        if (c.kind == TJetConstraint::PrimaryKey) {
            ++primaryKeys;
            if (c.name.empty()) c.name = "PrimaryKey";
        } else if (c.name.empty()) {
            // A foreign key from Orders to Customers becomes "CustomersOrders". Unnamed unique and
            // check constraints share one count, "Index_Orders_1", "Index_Orders_2", which keeps
            // them apart within the table.
            c.name = c.kind == TJetConstraint::ForeignKey ? c.refTable + table.name
                                                          : "Index_" + table.name + "_" + IntToStr(++unnamed);
        }
        for (const std::string& col : c.columns)
            if (!table.Find(col)) Fail("Invalid field definition '" + col + "' in definition of index or relationship.");
        // SQLite lets NULL into a primary key that is not the row's id, so the key's columns are
        // declared NOT NULL explicitly.
        if (c.kind == TJetConstraint::PrimaryKey)
            for (const std::string& col : c.columns)
                table.Find(col)->notNull = true;
    }
    if (primaryKeys > 1) Fail("Primary key already exists.");
    InSavepoint("createtable", [&] {
        // The table has to exist before its unique and foreign-key constraints are added, since
        // AddConstraint reads it back. This also lets a foreign key refer to the table being
        // created.
        Run(SQLiteTableDDL(table, table.name));
        for (const TJetConstraint& c : table.constraints) {
            if (c.kind == TJetConstraint::PrimaryKey) SetCatalogueValue("PrimaryKey", table.name, "", "Name", c.name);
            if (c.kind == TJetConstraint::Check) SetCatalogueValue("Check", table.name, c.name, "Clause", c.clause);
        }
        // Like the key's name and the checks above, this must be in the catalogue before
        // AddConstraint runs, as that reads the table through ReadTable.
        KeepDefaults(table);
        for (const TJetConstraint& c : table.constraints)
            if (c.kind == TJetConstraint::Unique || c.kind == TJetConstraint::ForeignKey)
                AddConstraint(table.name, c, false);
        InstallTriggers(table.name);
    });
}

// Unique and foreign-key constraints are carried out at once and return; they need no rebuild. A
// primary key or check is only added to the definition in memory, and takes effect through
// RebuildTable, so those two kinds need rebuild to be true.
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
        // Without a column list the foreign key refers to the parent's primary key, in key order,
        // and the parent must have one.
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
        // One row is written for each pair of columns, numbered from 1: FOREIGN KEY (A, B)
        // REFERENCES P (X, Y) gives row 1 with A and X, row 2 with B and Y. The column names are
        // taken from the tables and not from the statement, because DROP COLUMN later compares
        // them with the exact spelling.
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
        // Find cannot return null here, as the columns were checked at the top. With NOT NULL set,
        // rows that hold NULL in a key column make the rebuild fail, and the table stays as it
        // was.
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

// Searches in the order in which constraints are kept: primary key and checks in the table's
// definition, then the relationships for which this is the foreign-key table, then indexes. A
// unique constraint exists only as an index, so it is found in the last step, which also raises
// the error when nothing has the name.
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
        // The stored spelling is copied out before the query closes, and used both to delete the
        // relationship's rows and to find the index that AddConstraint made under the same name.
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

// SQLite removes the table's indexes and triggers with it, but knows nothing of the catalogue.
// Relationships are deleted on either side, whether this table holds the foreign key or is the one
// referred to.
void TAccessDatabase::DropTable(const std::string& name) {
    const std::string table = TableName(name);
    Run("DROP TABLE " + Q(table));
    Run(std::string("DELETE FROM ") + Q(kPropertiesTable) + " WHERE TableName = " + Lit(table));
    Run(std::string("DELETE FROM ") + Q(kRelationshipsTable) + " WHERE FKTable = " + Lit(table) +
        " OR PKTable = " + Lit(table));
}

void TAccessDatabase::RenameTable(const std::string& oldName, const std::string& newName) {
    const std::string table = TableName(oldName);
    // The table itself is left out of the comparison, so a rename that changes only upper and
    // lower case is allowed.
    for (const std::string& existing : TableNames())
        if (AnsiSameText(existing, newName) && !AnsiSameText(existing, table))
            Fail("Table '" + newName + "' already exists.");
    const std::vector<TIndexDef> indexes = ReadIndexes(sqlite_, table);
    // The indexes are dropped and made again because their SQLite names contain the table's name,
    // which ALTER TABLE RENAME does not change.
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
        // Must follow the catalogue update. The counter triggers carry the table's name as a text
        // literal, which SQLite's rename does not rewrite, and they find their last number under
        // that name; installed earlier, they would start a second row for the counter from the
        // highest number still in the table.
        InstallTriggers(newName);
    });
}

// Each branch parses its statement to the end before the method that carries it out is called, so
// a syntax error leaves the database unchanged. Known forms return; what remains is either an
// object kind that is not supported or a syntax error.
void TAccessDatabase::ExecuteDefinition(const std::string& statement) {
    TParser p(*this, statement);
    if (p.Accept("CREATE")) {
        if (p.Accept("TABLE")) {
            CreateTable(p.CreateTable());
            return;
        }
        // UNIQUE is taken before INDEX is looked for. If INDEX does not follow, CREATE UNIQUE is a
        // syntax error, while another object kind such as CREATE VIEW is reported as not
        // supported.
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
                // One entry for each column, so the two lists stay in step; ASC is accepted but is
                // the same as writing nothing.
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
            // The column must be in the table before its constraints are added, because
            // AddConstraint looks it up in the table as read back. A primary key or check among
            // them causes a further rebuild.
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
            // Copied because column points into the vector and is no longer valid after the erase
            // below.
            const std::string exact = column->name;
            table.columns.erase(table.columns.begin() + (column - table.columns.data()));
            TJetConstraint* pk = table.PrimaryKey();
            if (pk)
                for (const std::string& c : pk->columns)
                    if (AnsiSameText(c, exact)) {
                        // A key that contains the column is dropped as a whole, not shortened,
                        // since the remaining columns need not be unique. The loop must end right
                        // here: the erase moves or destroys the constraint whose columns it is
                        // going through.
                        table.constraints.erase(table.constraints.begin() + (pk - table.constraints.data()));
                        break;
                    }
            // Passing the name makes the rebuild leave out indexes that contain the column,
            // instead of failing to create them.
            RebuildTable(table, {exact});
            // The rebuild clears defaults, checks and the key's name, but not the rows of type
            // Column. Left in place, they would pass the old counter number or other properties on
            // to a later column of the same name.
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
            // The definition replaces the old one completely, so a NOT NULL or default that the
            // statement does not repeat is gone. Only the stored spelling of the name is kept,
            // since the catalogue's rows for the column are found by it.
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

} // namespace fw
