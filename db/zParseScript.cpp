/*
 * Splits SQL script text into tokens and the tokens into statements. The tokenizer picks a state
 * from a 256-entry table by the first character, and that state reads the rest of the token from a
 * shared pushback reader. The number and comment states fall back to the symbol state when their
 * first character turns out to stand alone. The script parser collects tokens into the current
 * statement and ends it according to Mode. Unfinished text goes into Remainder and opens the next
 * Parse call, while Statements is refilled on every call.
 */
#include "db/zParseScript.h"

#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace fw {

namespace {

constexpr int EndOfInput = TVORPushbackReader::EndOfInput;

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool IsLineBreak(int c) {
    return c == '\r' || c == '\n';
}

std::string ReadAll(std::istream& stream) {
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace

// --- TVORAbstractObject -------------------------------------------------------------------------

bool TVORAbstractObject::IsSame(const IVORInterface* other) const {
    if (!other) return false;
    // The most derived object stands for the identity, whichever base the pointers went through.
    return dynamic_cast<const void*>(static_cast<const IVORInterface*>(this)) ==
           dynamic_cast<const void*>(other);
}

std::shared_ptr<IVORInterface> TVORAbstractObject::Clone() const {
    throw std::runtime_error("Clonning is not supported by this class");
}

std::string TVORAbstractObject::ToString() const {
    // Two hex digits for each byte of a pointer plus the closing zero: 17 characters where
    // pointers have 8 bytes.
    char address[2 * sizeof(void*) + 1];
    std::snprintf(address, sizeof(address), "%0*" PRIXPTR, int(2 * sizeof(void*)),
                  reinterpret_cast<uintptr_t>(dynamic_cast<const void*>(this)));
    return Format("%s <%s>", {ClassName(), address});
}

// --- TVORPushbackReader -------------------------------------------------------------------------

int TVORPushbackReader::Read() {
    // The position does not move at the end of the input, so callers must not give back an
    // EndOfInput; that would return a real character a second time.
    if (pos_ >= text_.size()) return EndOfInput;
    // The cast keeps bytes above 127 positive, so the result can index the tokenizer's table.
    return static_cast<unsigned char>(text_[pos_++]);
}

void TVORPushbackReader::Unread(int count) {
    // A negative count does nothing, and a count beyond the start stops there: 5 given back at
    // position 2 leads to position 0.
    pos_ -= std::min(pos_, static_cast<size_t>(std::max(count, 0)));
}

// --- states -------------------------------------------------------------------------------------

TVORToken TVORWhitespaceState::NextToken(int first, TVORPushbackReader& input, IVORTokenizer&) {
    TVORToken token{std::string(1, char(first)), tokWhitespace};
    for (;;) {
        const int c = input.Read();
        if (c == EndOfInput) break;
        // Control characters count as white space too. This limit is fixed here and does not
        // follow the table that selects the states.
        if (c > 32) {
            input.Unread();
            break;
        }
        token.Text += char(c);
    }
    return token;
}

// The minus sign is part of a word once the word has begun, so "order-id" is one token. The quote
// is listed too, but NextToken handles it before it asks here.
bool TVORWordState::IsWordChar(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-' || c == '_' ||
           c == '\'' || (c >= 192 && c <= 255);
}

TVORToken TVORWordState::NextToken(int first, TVORPushbackReader& input, IVORTokenizer&) {
    TVORToken token{std::string(1, char(first)), tokWord};
    for (;;) {
        int c = input.Read();
        if (c == EndOfInput) break;
        if (c == '\'') {
            // A quoted part of the word: its content belongs to the word, terminators included.
            token.Text += char(c);
            // For N'a;b' the ";" stays inside the word, so the script parser does not take it for
            // a terminator.
            while ((c = input.Read()) != EndOfInput) {
                token.Text += char(c);
                if (c == '\'') break;
            }
            if (c == EndOfInput) break;
            // The word goes on after the closing quote. A doubled quote thus opens a second quoted
            // part at once, and N'a''b' stays one token.
            continue;
        }
        if (!IsWordChar(c)) {
            input.Unread();
            break;
        }
        token.Text += char(c);
    }
    return token;
}

TVORToken TVORNumberState::NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) {
    std::string text;
    int c = first;
    int readAfterFirst = 0; // characters taken from the input after first
    // Takes c into the text and reads the next character ahead. The end of the input is not
    // counted, since it cannot be given back.
    auto advance = [&] {
        text += char(c);
        c = input.Read();
        if (c != EndOfInput) ++readAfterFirst;
    };
    bool digits = false;
    bool point = false;
    if (c == '-') advance();
    while (IsDigit(c)) {
        digits = true;
        advance();
    }
    // Digits on one side of the point are enough: "12." and "-.5" are both floats.
    if (c == '.') {
        point = true;
        advance();
        while (IsDigit(c)) {
            digits = true;
            advance();
        }
    }
    if (!digits) {
        // A lone "-" or ".": give everything back and read the first character as a symbol.
        input.Unread(readAfterFirst);
        return tokenizer.SymbolState()->NextToken(first, input, tokenizer);
    }
    // c holds the character after the number, such as the ";" of "12;", which belongs to the next
    // token.
    if (c != EndOfInput) input.Unread();
    return {text, point ? tokFloat : tokInteger};
}

TVORToken TVORQuoteState::NextToken(int first, TVORPushbackReader& input, IVORTokenizer&) {
    TVORToken token{std::string(1, char(first)), tokQuoted};
    for (;;) {
        const int c = input.Read();
        if (c == EndOfInput) {
            // A literal that is still open at the end of the input gets its closing quote added,
            // so the token text has a quote at both ends.
            token.Text += char(first);
            break;
        }
        token.Text += char(c);
        // Ends at the first matching quote, so 'it''s' arrives as two quoted tokens in a row.
        // Joined again they give the same text.
        if (c == first) break;
    }
    return token;
}

TVORToken TVORCommentState::NextToken(int first, TVORPushbackReader& input, IVORTokenizer&) {
    TVORToken token{std::string(1, char(first)), tokComment};
    for (;;) {
        const int c = input.Read();
        if (c == EndOfInput) break;
        if (IsLineBreak(c)) {
            // The line break goes back to the input and is read as white space of its own.
            input.Unread();
            break;
        }
        token.Text += char(c);
    }
    return token;
}

TVORToken TVORCppCommentState::NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) {
    const int second = input.Read();
    if (second == '*') {
        TVORToken token{std::string(1, char(first)) + "*", tokComment};
        int previous = EndOfInput;
        for (;;) {
            const int c = input.Read();
            if (c == EndOfInput) break;
            token.Text += char(c);
            if (previous == '*' && c == '/') break;
            previous = c;
        }
        return token;
    }
    if (second == '/') {
        TVORToken token{std::string(1, char(first)) + "/", tokComment};
        for (;;) {
            const int c = input.Read();
            if (c == EndOfInput) break;
            token.Text += char(c);
            if (IsLineBreak(c)) {
                // Takes a second line-break character as well, which joins CR LF but also swallows
                // a blank line written as two LF. The blank-line mode of the script parser allows
                // for that.
                const int next = input.Read();
                if (IsLineBreak(next))
                    token.Text += char(next);
                else if (next != EndOfInput)
                    input.Unread();
                break;
            }
        }
        return token;
    }
    // A "/" followed by anything else is no comment; the second character goes back and "/"
    // becomes a symbol.
    if (second != EndOfInput) input.Unread();
    return tokenizer.SymbolState()->NextToken(first, input, tokenizer);
}

// --- symbols ------------------------------------------------------------------------------------

TVORSymbolNode* TVORSymbolNode::FindChild(unsigned char ch) const {
    for (const auto& child : children_)
        if (child->Char() == ch) return child.get();
    return nullptr;
}

TVORSymbolNode* TVORSymbolNode::EnsureChild(unsigned char ch) {
    if (TVORSymbolNode* child = FindChild(ch)) return child;
    // The nodes are held by pointer, so the address returned here stays valid when the list of
    // children grows.
    children_.push_back(std::make_unique<TVORSymbolNode>(this, ch));
    return children_.back().get();
}

TVORSymbolRootNode::TVORSymbolRootNode() : TVORSymbolNode(nullptr, 0) {
    // Gives each byte value a valid node of its own, so a single character is a symbol without
    // being added and NextSymbol finds a first node for whatever it is given.
    for (int c = 0; c < 256; ++c) {
        roots_[c] = std::make_unique<TVORSymbolNode>(this, static_cast<unsigned char>(c));
        roots_[c]->Valid = true;
    }
}

TVORSymbolNode* TVORSymbolRootNode::FindChild(unsigned char ch) const {
    return roots_[ch].get();
}

TVORSymbolNode* TVORSymbolRootNode::EnsureChild(unsigned char ch) {
    return roots_[ch].get();
}

// Walks down from the root, creating missing nodes, and marks the last one as the end of a symbol.
// For "<>" that is the ">" node below "<".
void TVORSymbolRootNode::Add(const std::string& symbol) {
    if (symbol.empty()) return;
    TVORSymbolNode* node = this;
    for (char c : symbol)
        node = node->EnsureChild(static_cast<unsigned char>(c));
    node->Valid = true;
}

std::string TVORSymbolRootNode::NextSymbol(int first, TVORPushbackReader& input) const {
    const TVORSymbolNode* node = FindChild(static_cast<unsigned char>(first));
    std::string text(1, char(first));
    size_t validLength = 1;
    int readAfterFirst = 0;
    // Goes as deep as the tree allows and remembers the longest text that ended on a valid node.
    for (;;) {
        const int c = input.Read();
        if (c == EndOfInput) break;
        ++readAfterFirst;
        const TVORSymbolNode* child = node->FindChild(static_cast<unsigned char>(c));
        if (!child) break;
        node = child;
        text += char(c);
        if (node->Valid) validLength = text.size();
    }
    // Back up to the deepest valid node.
    input.Unread(readAfterFirst - int(validLength - 1));
    text.resize(validLength);
    return text;
}

TVORToken TVORSymbolState::NextToken(int first, TVORPushbackReader& input, IVORTokenizer&) {
    return {root_.NextSymbol(first, input), tokSymbol};
}

// --- TVORTokenizer ------------------------------------------------------------------------------

TVORTokenizer::TVORTokenizer()
    : comment_(std::make_shared<TVORCppCommentState>()), number_(std::make_shared<TVORNumberState>()),
      quote_(std::make_shared<TVORQuoteState>()), symbol_(std::make_shared<TVORSymbolState>()),
      whitespace_(std::make_shared<TVORWhitespaceState>()), word_(std::make_shared<TVORWordState>()) {
    // Covers the whole table first; the calls below overwrite parts of it, so their order matters.
    SetCharState(0, 255, symbol_);
    SetCharState(0, ' ', whitespace_);
    SetCharState('a', 'z', word_);
    SetCharState('A', 'Z', word_);
    SetCharState(192, 255, word_);
    SetCharState('0', '9', number_);
    // The minus sign and the point may begin a number; the number state passes them to the symbol
    // state when no digit follows.
    SetCharState('-', '-', number_);
    SetCharState('.', '.', number_);
    SetCharState('"', '"', quote_);
    SetCharState('\'', '\'', quote_);
    SetCharState('/', '/', comment_);
    symbol_->Add("<>");
    symbol_->Add("<=");
    symbol_->Add(">=");
}

void TVORTokenizer::SetCharState(int first, int last, std::shared_ptr<TVORTokenizerState> state) {
    first = std::clamp(first, 0, 255);
    last = std::clamp(last, 0, 255);
    // The characters of the range share one state object. A range whose first lies above its last
    // changes nothing, and a null state makes its characters unknown tokens.
    for (int c = first; c <= last; ++c)
        table_[c] = state;
}

std::vector<TVORToken> TVORTokenizer::Tokenize(const std::string& text, int options) {
    std::vector<TVORToken> tokens;
    TokenizeToArray(text, options, tokens);
    return tokens;
}

std::vector<TVORToken> TVORTokenizer::Tokenize(std::istream& stream, int options) {
    return Tokenize(ReadAll(stream), options);
}

void TVORTokenizer::TokenizeToArray(std::istream& stream, int options, std::vector<TVORToken>& tokens) {
    TokenizeToArray(ReadAll(stream), options, tokens);
}

void TVORTokenizer::TokenizeToArray(const std::string& text, int options, std::vector<TVORToken>& tokens) {
    tokens.clear();
    TVORPushbackReader input(text);
    // Whether the token read last was an integer that went into the list: a word read right after
    // it is merged with it ("2nd").
    bool afterInteger = false;
    for (;;) {
        const int c = input.Read();
        if (c == EndOfInput) break;
        const std::shared_ptr<TVORTokenizerState>& state = table_[c];
        if (!state) {
            afterInteger = false;
            if (!(options & toSkipUnknown)) tokens.push_back({std::string(1, char(c)), tokUnknown});
            continue;
        }
        TVORToken token = state->NextToken(c, input, *this);
        // Kept because toNumbersAsOne may change the kind of the token below, while the merge with
        // a following word must still know that an integer was read.
        const int readKind = token.Kind;

        if ((options & toUnquote) && token.Kind == tokQuoted && token.Text.size() > 1 &&
            token.Text.front() == char(c) && token.Text.back() == char(c))
            token.Text = token.Text.substr(1, token.Text.size() - 2);
        if (((options & toNoComments) && token.Kind == tokComment) ||
            ((options & toNoWhitespace) && token.Kind == tokWhitespace)) {
            // A dropped token still separates, so "2 nd" does not become one word.
            afterInteger = false;
            continue;
        }
        if ((options & toCompactWhitespace) && token.Kind == tokWhitespace) {
            // White space can follow white space when a comment between the two was dropped; the
            // second run then adds nothing.
            if (!tokens.empty() && tokens.back().Kind == tokWhitespace) {
                afterInteger = false;
                continue;
            }
            token.Text = " ";
        }
        if ((options & toNumbersAsOne) && token.Kind >= tokFloat && token.Kind <= 4) token.Kind = tokNumber;

        // "2nd" is read as the integer "2" and the word "nd". The word is added to the integer's
        // token, which becomes a word.
        if (token.Kind == tokWord && afterInteger) {
            tokens.back().Text += token.Text;
            tokens.back().Kind = tokWord;
            afterInteger = false;
            continue;
        }
        afterInteger = readKind == tokInteger;
        tokens.push_back(std::move(token));
    }
    if (!(options & toNoEnd)) tokens.push_back({"", tokEnd});
}

// --- TVORSQLScriptParser ------------------------------------------------------------------------

namespace {

// The terminator that a SET TERM or DELIMITER statement sets, or false for any other statement.
bool TerminatorDirective(const std::string& statement, std::string& terminator) {
    // Trimming also means that a bare "DELIMITER" is no directive, so the terminator returned is
    // not empty.
    const std::string s = Trim(statement);
    const std::string head = UpperCase(s);
    // The match ignores case, but the terminator is cut from the original text and keeps its case.
    // 9 and 10 are the lengths of the two prefixes: "SET TERM ^" gives "^".
    if (StartsStr("SET TERM ", head))
        terminator = Trim(s.substr(9));
    else if (StartsStr("DELIMITER ", head))
        terminator = Trim(s.substr(10));
    else
        return false;
    return true;
}

// The line feeds in the whitespace that the text ends with.
int TrailingLineFeeds(const std::string& text) {
    int count = 0;
    // Walks back from the end to the first character that is not blank. Only LF is counted, so CR
    // LF is one line end.
    for (auto it = text.rbegin(); it != text.rend() && static_cast<unsigned char>(*it) <= ' '; ++it)
        if (*it == '\n') ++count;
    return count;
}

} // namespace

// Mode, Compact and Tokenizer keep their values. Parse does not reset Terminator, so one set by a
// directive lasts over several calls until this runs.
void TVORSQLScriptParser::Reset() {
    Statements.Clear();
    Terminator = ";";
    Remainder.clear();
}

// Gives the index of the last token of a terminator that begins at token i, or -1. Callers
// continue behind that index, since a terminator may span several tokens.
int TVORSQLScriptParser::TerminatorAt(const std::vector<TVORToken>& tokens, size_t i) const {
    if (i >= tokens.size()) return -1;
    const TVORToken& token = tokens[i];
    switch (Mode) {
    case ModeSemicolon:
        return token.Text == ";" ? int(i) : -1;
    case ModeGo:
        return UpperCase(token.Text) == "GO" ? int(i) : -1;
    case ModeTerminator: {
        if (token.Kind == tokWhitespace || token.Kind == tokEnd || Terminator.empty()) return -1;
        // The terminator may arrive as several tokens ("$$" is two symbols).
        std::string joined = token.Text;
        size_t j = i;
        // Joins tokens until the length is reached, stopping at white space. For "$$" at token i
        // it joins two symbols and returns i + 1, while "$ $" does not match.
        while (joined.size() < Terminator.size() && j + 1 < tokens.size() &&
               tokens[j + 1].Kind != tokWhitespace && tokens[j + 1].Kind != tokEnd)
            joined += tokens[++j].Text;
        return SameText(joined, Terminator) ? int(j) : -1;
    }
    default:
        // The blank-line mode has no terminator token; Parse finds the blank lines itself.
        return -1;
    }
}

void TVORSQLScriptParser::EndStatement(std::string& current) {
    if (!current.empty()) {
        std::string s = Compact ? Trim(current) : current;
        std::string terminator;
        // A directive changes the terminator for what follows and is not added to the statements.
        if (Mode == ModeTerminator && TerminatorDirective(s, terminator)) {
            Terminator = terminator;
        } else {
            // In this mode a closing ";" is not part of the statement: "SELECT 1;" gives "SELECT
            // 1", and a lone ";" gives nothing.
            if (Mode == ModeBlankLine && EndsStr(";", s)) s.pop_back();
            if (!s.empty()) Statements.Add(s);
        }
    }
    current.clear();
}

// Walks the tokens once, ending a statement where Mode says so. Each call tokenizes its text by
// itself, so a literal or block comment must begin and end in the same text. The caller has to
// take Statements before the next call, which clears them. Without last, the open rest waits in
// Remainder.
void TVORSQLScriptParser::Parse(const std::string& text, bool last) {
    if (!Tokenizer) throw std::runtime_error("Tokenizer is not defined");
    const std::vector<TVORToken> tokens = Tokenizer->Tokenize(text, Compact ? toNoComments : 0);

    std::string current = Remainder;
    // Whether current holds more than whitespace and comments.
    bool code = !current.empty();
    // Keeps the last word of the previous text apart from the first word of this one: with
    // Compact, "SELECT" carried over and "2;" give "SELECT 2".
    if (!current.empty()) current += Compact ? " " : "\n";
    Remainder.clear();
    Statements.Clear();

    auto endStatement = [&] {
        EndStatement(current);
        code = false;
    };
    // Appends token i to current.
    auto append = [&](size_t i) {
        const TVORToken& token = tokens[i];
        if (token.Kind == tokWhitespace) {
            if (Compact) {
                // Trimming first means that repeated white space still leaves one blank.
                if (!current.empty()) current = Trim(current) + " ";
                return;
            }
            if (current.empty()) return;
            const bool beforeEnd = i + 1 >= tokens.size() || tokens[i + 1].Kind == tokEnd;
            // White space before more white space or before the end is dropped, so no statement
            // ends in blanks taken from here.
            if (beforeEnd || tokens[i + 1].Kind == tokWhitespace) return;
            // Drops the blank before a terminator: "SELECT 1 ;" gives "SELECT 1".
            if (SameText(tokens[i + 1].Text, Terminator) || TerminatorAt(tokens, i + 1) >= 0) return;
            current += token.Text;
            return;
        }
        if (current.empty() && Trim(token.Text).empty()) return;
        current += token.Text;
        // A comment does not count as something to run, which decides at the end whether the last
        // text becomes a statement.
        if (token.Kind != tokComment) code = true;
    };

    for (size_t i = 0; i < tokens.size(); ++i) {
        if (Mode == ModeBlankLine && tokens[i].Kind != tokWhitespace && tokens[i].Kind != tokEnd &&
            TrailingLineFeeds(current) >= 2) {
            // A "//" comment that took a blank line with it.
            endStatement();
        } else if (Mode == ModeBlankLine && tokens[i].Kind == tokWhitespace) {
            // A blank line ends the statement: two line feeds, counting those that current ends with
            // (left by a "//" comment or a carried-over remainder).
            int lineFeeds = TrailingLineFeeds(current);
            size_t j = i;
            bool ends = false;
            for (; j < tokens.size() && tokens[j].Kind == tokWhitespace; ++j) {
                lineFeeds += int(std::count(tokens[j].Text.begin(), tokens[j].Text.end(), '\n'));
                if (lineFeeds >= 2) {
                    ends = true;
                    break;
                }
            }
            if (ends) {
                endStatement();
                // The loop goes on behind the white space that completed the blank line. Further
                // blank lines meet an empty current, and EndStatement adds nothing for it.
                i = j;
                continue;
            }
            if (j >= tokens.size()) break;
            // The whitespace inside a statement becomes one blank; a line break that current ends
            // with stays, so that a "//" comment does not swallow the next line.
            if (!current.empty() && !IsLineBreak(current.back()) && tokens[j].Kind != tokEnd)
                current = Trim(current) + " ";
            // Continues with the first token after the white space, which is appended below in
            // this same pass.
            i = j;
        } else if (Mode == ModeTerminator && tokens[i].Kind == tokWhitespace &&
                   tokens[i].Text.find_first_of("\r\n") != std::string::npos) {
            // SET TERM and DELIMITER also end at the end of their line, so that the line-based form
            // ("DELIMITER $$" on a line of its own) does not take the next statement with it.
            std::string terminator;
            // "DELIMITER $$" takes effect at its line end. For other text the check fails, and the
            // line break is appended like other white space.
            if (TerminatorDirective(current, terminator)) {
                endStatement();
                continue;
            }
        } else if (Mode != ModeBlankLine) {
            const int terminatorEnd = TerminatorAt(tokens, i);
            if (terminatorEnd >= 0) {
                endStatement();
                // Jumps to the last token of the terminator, so no part of it gets into either
                // statement.
                i = size_t(terminatorEnd);
                continue;
            }
        }
        if (tokens[i].Kind == tokEnd) break;
        append(i);
    }

    if (current.empty()) return;
    if (last) {
        // Text after the last terminator is a statement of its own when there is something to run.
        if (code)
            endStatement();
        else
            current.clear();
        return;
    }
    // For "SELECT 1; SELECT" in semicolon mode, "SELECT 1" is in Statements and "SELECT" waits
    // here for the next call.
    Remainder = Compact ? Trim(current) : current;
}

} // namespace fw
