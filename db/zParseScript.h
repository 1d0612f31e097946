// SQL tokenizer and script splitter.
//
// The tokenizer is a table of 256 states, one per character code: the state of a token's first
// character reads the rest of the token, and may give characters back to the input. The script
// splitter works on the token list, so a terminator inside a quoted text, a word or a comment never
// splits a statement.
//
// The tokenizer knows two kinds of quoted text (single and double quotes) and the comments "/* */"
// and "//". Other comment forms ("--", "#", "{ }") and bracketed names are plain symbols and words to
// it: a caller that must not split inside those removes or masks them first.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <array>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// --- reference-counted interface objects --------------------------------------------------------

// The base interface of the reference-counted objects (held through std::shared_ptr).
class IVORInterface {
public:
    virtual ~IVORInterface() = default;
    // True when both are the same object, whichever interface of it they are reached through.
    virtual bool IsSame(const IVORInterface* other) const = 0;
    // A copy of the object; raises where copying is not supported.
    virtual std::shared_ptr<IVORInterface> Clone() const = 0;
    // The class name and the address, "%s <%p>".
    virtual std::string ToString() const = 0;
    virtual std::string ClassName() const = 0;
};

class TVORAbstractObject : public virtual IVORInterface {
public:
    bool IsSame(const IVORInterface* other) const override;
    // Raises "Clonning is not supported by this class".
    std::shared_ptr<IVORInterface> Clone() const override;
    std::string ToString() const override;
    std::string ClassName() const override { return "TVORAbstractObject"; }
};

// --- tokens -------------------------------------------------------------------------------------

enum TVORTokenKind : int {
    tokUnknown = 0,     // a character whose code has no state
    tokEnd = 1,         // end of input (empty text), added last
    tokFloat = 2,       // number with a decimal point
    tokInteger = 3,     // integer
    tokNumber = 5,      // any number, under toNumbersAsOne
    tokSymbol = 6,      // symbol
    tokQuoted = 7,      // quoted text
    tokWord = 9,        // word
    tokWhitespace = 11, // whitespace
    tokComment = 12,    // comment
};

// Options of Tokenize (bits).
enum TVORTokenizeOptions : int {
    toSkipUnknown = 0x01,       // skip characters without a state (else a token of kind tokUnknown)
    toNoWhitespace = 0x02,      // drop whitespace tokens
    toNoComments = 0x04,        // drop comment tokens
    toNoEnd = 0x08,             // no end token
    toCompactWhitespace = 0x10, // whitespace becomes one blank; whitespace right after whitespace is dropped
    toNumbersAsOne = 0x20,      // kinds 2 to 4 become tokNumber
    toUnquote = 0x40,           // quoted texts lose their enclosing quotes
};

struct TVORToken {
    std::string Text; // the characters as read, quotes and comment marks included
    int Kind = tokUnknown;

    bool operator==(const TVORToken&) const = default;
};

// The input of a tokenizer: reads characters one at a time and takes back the ones read last.
class TVORPushbackReader {
public:
    explicit TVORPushbackReader(std::string text) : text_(std::move(text)) {}
    static constexpr int EndOfInput = -1;
    // The next character code (0-255), or EndOfInput.
    int Read();
    // Gives back the last count characters read (an EndOfInput read counts as none).
    void Unread(int count = 1);

private:
    std::string text_;
    size_t pos_ = 0;
};

class IVORTokenizer;

// --- states -------------------------------------------------------------------------------------

class TVORTokenizerState {
public:
    virtual ~TVORTokenizerState() = default;
    // Reads the token that begins with the character first (already taken from the input).
    virtual TVORToken NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) = 0;
};

// The first character and every following character with a code 0-32.
class TVORWhitespaceState : public TVORTokenizerState {
public:
    TVORToken NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) override;
};

// The first character and every following word character: a-z, A-Z, 0-9, "-", "_", "'" and the
// codes 192-255. A "'" inside a word opens a quoted part that runs to the next "'" (prefixed
// literals such as N'...' stay whole, whatever they hold).
class TVORWordState : public TVORTokenizerState {
public:
    TVORToken NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) override;
    static bool IsWordChar(int c);
};

// An optional "-", digits, optionally "." and more digits; without any digit the symbol state reads
// the first character instead.
class TVORNumberState : public TVORTokenizerState {
public:
    TVORToken NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) override;
};

// The opening quote and everything up to and including the next equal quote; the end of input
// supplies the closing quote.
class TVORQuoteState : public TVORTokenizerState {
public:
    TVORToken NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) override;
};

// The first character and everything up to the end of the line; the line break stays in the input.
class TVORCommentState : public TVORTokenizerState {
public:
    TVORToken NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) override;
};

// The slash state: "/*" up to and including "*/" (or the end of input), "//" up to the end of the
// line with its line break (the first CR or LF and one directly following CR or LF); any other "/"
// is read by the symbol state.
class TVORCppCommentState : public TVORCommentState {
public:
    TVORToken NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) override;
};

// A node of the symbol tree: one character, marked valid when the path to it is a symbol.
class TVORSymbolNode {
public:
    TVORSymbolNode(TVORSymbolNode* parent, unsigned char ch) : parent_(parent), char_(ch) {}
    virtual ~TVORSymbolNode() = default;
    TVORSymbolNode(const TVORSymbolNode&) = delete;
    TVORSymbolNode& operator=(const TVORSymbolNode&) = delete;

    unsigned char Char() const { return char_; }
    TVORSymbolNode* Parent() const { return parent_; }
    bool Valid = false;

    // The child for the character, or null.
    virtual TVORSymbolNode* FindChild(unsigned char ch) const;
    // The child for the character, created (not valid) when missing.
    virtual TVORSymbolNode* EnsureChild(unsigned char ch);

private:
    TVORSymbolNode* parent_;
    unsigned char char_;
    std::vector<std::unique_ptr<TVORSymbolNode>> children_;
};

// The root of the symbol tree: one valid child for every character.
class TVORSymbolRootNode : public TVORSymbolNode {
public:
    TVORSymbolRootNode();
    TVORSymbolNode* FindChild(unsigned char ch) const override;
    TVORSymbolNode* EnsureChild(unsigned char ch) override;
    // Registers a symbol of one or more characters.
    void Add(const std::string& symbol);
    // The longest registered symbol that begins with first and that the input continues with;
    // characters read beyond it are given back.
    std::string NextSymbol(int first, TVORPushbackReader& input) const;

private:
    std::array<std::unique_ptr<TVORSymbolNode>, 256> roots_;
};

class TVORSymbolState : public TVORTokenizerState {
public:
    TVORToken NextToken(int first, TVORPushbackReader& input, IVORTokenizer& tokenizer) override;
    void Add(const std::string& symbol) { root_.Add(symbol); }

private:
    TVORSymbolRootNode root_;
};

// --- tokenizer ----------------------------------------------------------------------------------

class IVORTokenizer : public virtual IVORInterface {
public:
    // The tokens of the text in input order (options: TVORTokenizeOptions bits).
    virtual std::vector<TVORToken> Tokenize(const std::string& text, int options = 0) = 0;
    virtual std::vector<TVORToken> Tokenize(std::istream& stream, int options = 0) = 0;
    // The same into a caller's array (which is replaced).
    virtual void TokenizeToArray(const std::string& text, int options, std::vector<TVORToken>& tokens) = 0;
    virtual void TokenizeToArray(std::istream& stream, int options, std::vector<TVORToken>& tokens) = 0;

    virtual std::shared_ptr<TVORCppCommentState> CommentState() const = 0;
    virtual std::shared_ptr<TVORNumberState> NumberState() const = 0;
    virtual std::shared_ptr<TVORQuoteState> QuoteState() const = 0;
    virtual std::shared_ptr<TVORSymbolState> SymbolState() const = 0;
    virtual std::shared_ptr<TVORWhitespaceState> WhitespaceState() const = 0;
    virtual std::shared_ptr<TVORWordState> WordState() const = 0;

    // Gives the codes from first to last the state (null: no state); codes are cut to 0-255.
    virtual void SetCharState(int first, int last, std::shared_ptr<TVORTokenizerState> state) = 0;
};

class TVORTokenizer : public TVORAbstractObject, public IVORTokenizer {
public:
    TVORTokenizer();

    std::string ClassName() const override { return "TVORTokenizer"; }

    std::vector<TVORToken> Tokenize(const std::string& text, int options = 0) override;
    std::vector<TVORToken> Tokenize(std::istream& stream, int options = 0) override;
    void TokenizeToArray(const std::string& text, int options, std::vector<TVORToken>& tokens) override;
    void TokenizeToArray(std::istream& stream, int options, std::vector<TVORToken>& tokens) override;

    std::shared_ptr<TVORCppCommentState> CommentState() const override { return comment_; }
    std::shared_ptr<TVORNumberState> NumberState() const override { return number_; }
    std::shared_ptr<TVORQuoteState> QuoteState() const override { return quote_; }
    std::shared_ptr<TVORSymbolState> SymbolState() const override { return symbol_; }
    std::shared_ptr<TVORWhitespaceState> WhitespaceState() const override { return whitespace_; }
    std::shared_ptr<TVORWordState> WordState() const override { return word_; }

    void SetCharState(int first, int last, std::shared_ptr<TVORTokenizerState> state) override;

private:
    std::shared_ptr<TVORCppCommentState> comment_;
    std::shared_ptr<TVORNumberState> number_;
    std::shared_ptr<TVORQuoteState> quote_;
    std::shared_ptr<TVORSymbolState> symbol_;
    std::shared_ptr<TVORWhitespaceState> whitespace_;
    std::shared_ptr<TVORWordState> word_;
    std::array<std::shared_ptr<TVORTokenizerState>, 256> table_;
};

// --- script splitter ----------------------------------------------------------------------------

class TVORSQLScriptParser {
public:
    // Without a tokenizer (Parse raises until one is set).
    TVORSQLScriptParser() = default;
    // With the given tokenizer, usually std::make_shared<TVORTokenizer>().
    explicit TVORSQLScriptParser(std::shared_ptr<IVORTokenizer> tokenizer)
        : Tokenizer(std::move(tokenizer)) {}
    virtual ~TVORSQLScriptParser() = default;
    TVORSQLScriptParser(const TVORSQLScriptParser&) = delete;
    TVORSQLScriptParser& operator=(const TVORSQLScriptParser&) = delete;

    // Empties Statements, sets Terminator to ";" and clears Remainder.
    void Reset();
    // Splits the text into Statements, starting with the Remainder of the previous call. With last
    // set, text after the last terminator that holds more than whitespace and comments is the last
    // statement; without it, it is kept in Remainder for the next call. Raises
    // "Tokenizer is not defined" without a tokenizer.
    void Parse(const std::string& text, bool last = true);

    int Count() const { return Statements.Count(); }
    const std::string& Statement(int index) const { return Statements.Strings(index); }

    // The ways a statement ends (Mode).
    static constexpr int ModeSemicolon = 0;  // ";"
    static constexpr int ModeGo = 1;         // the word GO
    static constexpr int ModeTerminator = 2; // Terminator, ignoring case; SET TERM and DELIMITER change it
    static constexpr int ModeBlankLine = 3;  // a blank line

    TStringList Statements;
    std::string Terminator = ";";
    int Mode = ModeSemicolon;
    // On: comments are dropped, whitespace becomes one blank and statements are trimmed. Off:
    // statements keep their text as written, without leading whitespace and without whitespace
    // before the terminator.
    bool Compact = true;
    std::shared_ptr<IVORTokenizer> Tokenizer;
    // Text after the last terminator of the last Parse without last set.
    std::string Remainder;

private:
    // Index of the last token of a terminator that begins at token i, or -1.
    int TerminatorAt(const std::vector<TVORToken>& tokens, size_t i) const;
    // Ends the statement in Current.
    void EndStatement(std::string& current);
};

} // namespace fw
