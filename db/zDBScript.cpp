/*
 * Runs a SQL script in three stages that pass data through shared members. Execute copies SQL into
 * WorkText, Prepare swaps literals for numbered markers and strips comments there, and
 * ParseStatements splits the result into Statements. The run loop then puts the literals back,
 * statement by statement, just before execution. Markers are indexes into Literals and
 * literalTexts_, so both tables must stay as Prepare filled them until the last statement has run.
 * Restoring so late keeps a terminator inside a literal, as in 'a;b', from splitting a statement.
 */
#include "db/zDBScript.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/text/zImporterUtils.h"
#include "db/zDBDrivers.h"
#include "db/zParseScript.h"
#include "db/zSQLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

namespace {

// An empty range counts as blank, so a mark in the first column of a line qualifies.
bool OnlyBlanksBefore(const std::string& text, size_t lineStart, size_t i) {
    for (size_t k = lineStart; k < i; ++k)
        if (text[k] != ' ' && text[k] != '\t') return false;
    return true;
}

// The index of the end of the line that i stands in (its CR or LF, or the end of the text).
size_t EndOfLine(const std::string& text, size_t i) {
    const size_t end = text.find_first_of("\r\n", i);
    return end == std::string::npos ? text.size() : end;
}

} // namespace

TDBScript::TDBScript(TDBConnection* connection) : Connection(connection) {}

TDBScript::~TDBScript() = default;

// The pointer leads into the connection object, so it must not be kept beyond the connection's
// life.
TVORDatabaseSettings* TDBScript::Settings() const {
    return Connection ? &Connection->DatabaseSettings : nullptr;
}

// A definition of ";#13#10" yields ";", while one of "#13#10" alone yields an empty terminator.
// Without a connection the result is ";".
std::string TDBScript::StatementTerminator() const {
    const TVORDatabaseSettings* settings = Settings();
    if (!settings) return ";";
    std::string terminator = StringReplace(settings->Terminator, "#10", "", rfReplaceAll | rfIgnoreCase);
    return StringReplace(terminator, "#13", "", rfReplaceAll | rfIgnoreCase);
}

void TDBScript::Progress(const std::string& text) {
    if (OnProgress) OnProgress(this, 4, nullptr, text);
}

// Works on text whose literals are already markers. The quote character still matters, because
// names in the definition's own quotes were left in place and may contain comment marks.
void TDBScript::StripComments() {
    const TVORDatabaseSettings* settings = Settings();
    const std::string quote = settings ? settings->Quote : std::string("'");
    WorkText.SetText(RemoveComments(WorkText.Text(), quote, quote, "'"));
}

// The match is case-sensitive and needs the blank after REM: "  REM x" qualifies, "A REM x" and
// "rem x" do not. i must not lie beyond the end of the text, or compare throws.
bool TDBScript::IsRemarkAt(const std::string& text, size_t lineStart, size_t i) const {
    return text.compare(i, 4, "REM ") == 0 && OnlyBlanksBefore(text, lineStart, i);
}

// One pass from left to right, so that whatever opens first wins: a literal ("'...'", "\"...\"",
// "[...]"; a doubled quote ends one literal and the next begins right after it) becomes a marker;
// a comment ("--", "//", "REM " at the start of a line, "/* */", "{ }") and a name in the
// definition's own quote character (when that is none of the literal delimiters) are passed over
// unchanged, so that StripComments finds them and a quote inside a comment opens nothing. A
// delimiter that is never closed is left as it is.
std::string TDBScript::SetLiteralsAside(const std::string& text) {
    const TVORDatabaseSettings* settings = Settings();
    const char ownQuote = settings && !settings->Quote.empty() ? settings->Quote[0] : '\'';
    std::string result;
    result.reserve(text.size());
    size_t lineStart = 0;
    size_t i = 0;
    const size_t n = text.size();
    // Copies from i up to end and moves i there. Comments and quoted names can span lines, so
    // lineStart is advanced past each break inside them, with CR LF counted as one break.
    auto copyTo = [&](size_t end) {
        for (size_t k = i; k < end; ++k)
            if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= n || text[k + 1] != '\n')))
                lineStart = k + 1;
        result.append(text, i, end - i);
        i = end;
    };
    while (i < n) {
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (c == '\r' || c == '\n') {
            result += c;
            ++i;
            // For CR LF the new line starts after the LF, so the CR alone does not move lineStart.
            if (c == '\n' || next != '\n') lineStart = i;
            continue;
        }
        if ((c == '-' && next == '-') || (c == '/' && next == '/') || IsRemarkAt(text, lineStart, i)) {
            // The line break itself is left for the next turn of the loop, which copies it and
            // moves lineStart.
            copyTo(EndOfLine(text, i));
            continue;
        }
        if (c == '/' && next == '*') {
            const size_t close = text.find("*/", i + 2);
            copyTo(close == std::string::npos ? n : close + 2);
            continue;
        }
        if (c == '{') {
            const size_t close = text.find('}', i + 1);
            copyTo(close == std::string::npos ? n : close + 1);
            continue;
        }
        char closing = '\0';
        if (c == '\'' || c == '"')
            closing = c;
        else if (c == '[')
            closing = ']';
        // With a backtick as own quote, `a'b` is copied whole and its apostrophe opens no literal.
        // This test comes after the literal delimiters, so an own quote of ' or " still produces
        // markers.
        if (closing == '\0' && c == ownQuote) { // a quoted name: kept as it is
            const size_t close = text.find(ownQuote, i + 1);
            copyTo(close == std::string::npos ? n : close + 1);
            continue;
        }
        if (closing == '\0') {
            result += c;
            ++i;
            continue;
        }
        const size_t close = text.find(closing, i + 1);
        if (close == std::string::npos) {
            copyTo(n);
            continue;
        }
        const std::string literal = text.substr(i, close - i + 1);
        // CR LF pairs go first; otherwise one break would be written as two.
        std::string entry = StringReplace(literal, "\r\n", "#13#10");
        entry = StringReplace(StringReplace(entry, "\r", "#13#10"), "\n", "#13#10");
        // Both tables grow together, so one index serves for both. For 'it''s' as the first
        // literal, entries 0 and 1 are 'it' and 's', and the text becomes "%s0%%s1%".
        const int index = Literals.Add(entry);
        literalTexts_.Add(literal);
        result += "%s" + IntToStr(index) + "%";
        i = close + 1;
    }
    return result;
}

// Only the markers this script wrote ("%s", digits, "%" with an index of the table) are
// replaced; any other "%" of the text (a modulo operator before a name, "A%SIZE, B%2") stays.
std::string TDBScript::RestoreLiterals(const std::string& text) const {
    // Literals is public and may be changed from outside. When the counts differ, the text is
    // rebuilt from Literals, with breaks as CR LF; an entry edited in place leaves the counts
    // equal, and the original text is used.
    const bool exact = literalTexts_.Count() == Literals.Count();
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "%s") == 0) {
            size_t end = i + 2;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
            int index = -1;
            // At least one digit, a closing "%" and an index within the table are required. With
            // two literals, "%s1%" is replaced, but "%s%", "%s1" and "%s2%" are copied through
            // character by character.
            if (end > i + 2 && end < text.size() && text[end] == '%' &&
                TryStrToInt(text.substr(i + 2, end - i - 2), index) && index < Literals.Count()) {
                result += exact
                              ? literalTexts_[index]
                              : StringReplace(Literals[index], "#13#10", "\r\n", rfReplaceAll | rfIgnoreCase);
                i = end + 1;
                continue;
            }
        }
        result += text[i++];
    }
    return result;
}

// Clearing both tables together restarts the numbering at 0 and keeps their counts equal, which
// RestoreLiterals relies on.
void TDBScript::Prepare() {
    Progress("Preparing the SQL script.");
    const std::string text = StringReplace(WorkText.Text(), "\t", " ");
    Literals.Clear();
    literalTexts_.Clear();
    Progress("Building strings table.");
    WorkText.SetText(SetLiteralsAside(text));
    StripComments();
}

void TDBScript::ParseStatements() {
    const std::string terminator = StatementTerminator();
    TVORSQLScriptParser parser(std::make_shared<TVORTokenizer>());
    parser.Reset();
    parser.Mode = TVORSQLScriptParser::ModeTerminator;
    parser.Terminator = terminator;
    parser.Compact = false;
    parser.Parse(WorkText.Text(), true);
    for (int i = 0; i < parser.Count(); ++i) {
        const std::string& statement = parser.Statement(i);
        const std::string head = AnsiUpperCase(Trim(statement));
        // Prepare has already turned tabs into blanks, so a tab after the keyword matches too.
        const bool starts =
            StartsStr("CREATE ", head) || StartsStr("ALTER ", head) || StartsStr("DROP ", head);
        // With ";" as terminator, "CREATE TABLE A (X INT); INSERT INTO A VALUES (1)" becomes one
        // entry. The test on i keeps the first piece of a run from being joined to a statement
        // left by an earlier run.
        if (i > 0 && JoinContinuations && !starts && !Statements.empty())
            Statements.back()->Text += terminator + "\r\n" + statement;
        else
            Statements.push_back(std::make_unique<TVORStatement>(statement));
    }
}

void TDBScript::Execute(bool ignoreErrors) {
    WorkText = SQL;
    Progress("Start prepare.");
    Prepare();
    Progress("End prepare.");
    Progress("Start parsing.");
    ParseStatements();
    Progress("End parsing.");

    // Checked after parsing, so a script without a connection still has its Statements filled when
    // this throws.
    if (!Connection) throw std::runtime_error("The script has no connection");
    std::unique_ptr<TDBQuery> query = Connection->CreateQuery();
    if (!query) throw std::runtime_error("The connection has no query");
    const std::string terminator = Connection->DatabaseSettings.Terminator;
    for (const auto& statement : Statements) {
        const std::string text = StripTrailingTerminator(RestoreLiterals(statement->Text), terminator);
        // Pieces with nothing left to run are skipped and never reach the query.
        if (text.empty()) continue;
        query->Close();
        query->SetSQLText(text);
        try {
            query->ExecSQL();
        } catch (const std::exception& e) {
            // With ignoreErrors the message is dropped and the loop goes on to the next statement.
            // Exceptions not derived from std::exception pass through in either case.
            if (!ignoreErrors)
                throw std::runtime_error("Error executing script on statement: " + text + "\n\r" +
                                         "Error Message:" + e.what());
        }
    }
    Progress("End executing script.");
}

// The connection must not be null. The script lives only for this call, and the first failing
// statement ends it with an exception.
void RunSQLScript(TDBConnection* connection, const std::string& text) {
    std::unique_ptr<TDBScript> script = connection->CreateScript();
    script->SQL.SetText(text);
    script->Execute(false);
}

} // namespace fw
