/*
 * Splits, searches, trims and converts text, fills in templates, and reads or appends to text
 * files. Two ways of counting meet here: Pos, Copy and Delete work with 1-based positions where 0
 * means not found, while std::string works with 0-based offsets, so code that mixes them shifts by
 * one. Searches that ignore case fold the text with UpperCase and apply the positions found to the
 * unfolded text, which relies on folding keeping the length. The file functions hold their stream
 * in CFile, so every return and exception closes it.
 */
#include "core/text/zStringUtils.h"

#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/types.h>
#include <vector>

namespace fw {

namespace {

// An open C stream that closes itself.
class CFile {
public:
    CFile(const std::string& fileName, const char* mode) : f_(std::fopen(ToOsPath(fileName).c_str(), mode)) {}
    ~CFile() {
        if (f_) std::fclose(f_);
    }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    FILE* get() const { return f_; }
    explicit operator bool() const { return f_ != nullptr; }
    // Closes the stream and tells whether everything written reached the file.
    bool Close() {
        // The member is cleared before closing, so the destructor does not close the stream a
        // second time. The result of fclose matters because buffered data may be written only
        // then; a stream that was never opened gives false.
        FILE* f = f_;
        f_ = nullptr;
        return f && std::fclose(f) == 0;
    }

private:
    FILE* f_;
};

// Tabs do not count as blanks here, so the trimming functions built on this test keep them.
bool IsBlankOrBreak(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

// The lines of a text cut at CR LF, CR or LF; a final line break adds no empty line.
std::vector<std::string> TextLines(const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    return lines.Items();
}

bool EndsWithLineBreak(const std::string& text) {
    return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}

// Applies fn to each line and joins the results with CR LF, whatever line breaks the text had:
// "a\nb\n" with an unchanging fn gives "a\r\nb\r\n".
template <class LineFn>
std::string MapLines(const std::string& text, LineFn fn) {
    std::string result;
    bool first = true;
    for (const std::string& line : TextLines(text)) {
        if (!first) result += "\r\n";
        first = false;
        result += fn(line);
    }
    // TextLines gives no extra line for a final break, so the break is put back here; without this
    // the text would lose it.
    if (EndsWithLineBreak(text)) result += "\r\n";
    return result;
}

constexpr int64_t kMaxRepeatCount = 1000000;

// Position of the pattern at or after from, ignoring the case of the letters a to z only (keywords,
// tags and placeholders). Callers that search one text repeatedly fold it once and use Pos.
int PosIgnoringCase(const std::string& pattern, const std::string& text, int from = 1) {
    return Pos(UpperCase(pattern), UpperCase(text), from);
}

} // namespace

// --- splitting and joining ----------------------------------------------------------------------

void SplitString(const std::string& text, TStringList& list, const std::string& separator) {
    // Empty fields are kept: "a;;b" gives "a", "" and "b", and "a;" gives "a" and "". An empty
    // text gives no items at all, and an empty separator gives the whole text as one item.
    list.Clear();
    if (text.empty()) return;
    if (separator.empty()) {
        list.Add(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t hit = text.find(separator, start);
        if (hit == std::string::npos) {
            list.Add(text.substr(start));
            return;
        }
        list.Add(text.substr(start, hit - start));
        start = hit + separator.size();
    }
}

// Returns the text before the first separator and leaves what follows it in text: "a;b;c" returns
// "a" and leaves "b;c". Without a separator the whole text is returned and text becomes empty,
// which is what ends the loop in SplitToStrings.
std::string CutFirstField(std::string& text, const std::string& separator) {
    size_t hit = separator.empty() ? std::string::npos : text.find(separator);
    if (hit == std::string::npos) {
        std::string all;
        all.swap(text);
        return all;
    }
    std::string field = text.substr(0, hit);
    text.erase(0, hit + separator.size());
    return field;
}

void SplitToStrings(TStringList& strings, const std::string& text, const std::string& separator) {
    strings.Clear();
    std::string rest = text;
    while (!rest.empty())
        strings.Add(CutFirstField(rest, separator));
    // For "a;" the loop stops once the rest is empty, before the field after the last separator is
    // added, so that empty field is added here. An empty separator also gets an empty item after
    // the whole text.
    if (!text.empty() && (separator.empty() || EndsStr(separator, text))) strings.Add(std::string());
}

std::string JoinStrings(const TStringList& list, const std::string& separator) {
    std::string result;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) result += separator;
        result += list[i];
    }
    return result;
}

// A quote switches the quoted state and is itself dropped; a comma inside quotes belongs to the
// item. So a,"b,c" gives the items a and b,c.
void SplitCSV(const std::string& line, TStringList& list) {
    list.Clear();
    if (line.empty()) return;
    std::string item;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            list.Add(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item has no comma after it, so it is added here; a line ending in a comma thus gets
    // an empty last item.
    list.Add(item);
}

void NextDelimitedToken(std::string& text, const TStringList& delimiters, std::string& delimiter,
                        std::string& token) {
    int best = 0;
    int bestIndex = -1;
    for (int i = 0; i < delimiters.Count(); ++i) {
        int p = Pos(delimiters[i], text);
        // The leftmost hit wins. The strict comparison means that of two delimiters starting at
        // the same place the one listed first is taken, so the order of the list matters.
        if (p > 0 && (best == 0 || p < best)) {
            best = p;
            bestIndex = i;
        }
    }
    if (bestIndex < 0) {
        token = text;
        delimiter.clear();
        text.clear();
        return;
    }
    token = text.substr(0, static_cast<size_t>(best - 1));
    // The last delimiter stands for the two-character line break: it is reported as "**".
    int length;
    if (bestIndex == delimiters.Count() - 1) {
        delimiter = "**";
        length = 2;
    } else {
        delimiter = delimiters[bestIndex];
        length = static_cast<int>(delimiter.size());
    }
    // Removes the token and its delimiter together. For "a,b" with "," found, best is 2 and length
    // 1, so two characters go and "b" stays.
    Delete(text, 1, best - 1 + length);
}

void SplitAtDelimiters(const std::string& text, TStringList& tokens, const TStringList& delimiters) {
    std::string rest = text;
    std::string delimiter, token;
    while (!rest.empty()) {
        NextDelimitedToken(rest, delimiters, delimiter, token);
        // Empty tokens, as between two adjacent delimiters, are left out, while the delimiter is
        // added on every pass. The list is not cleared first.
        if (!token.empty()) tokens.Add(token);
        tokens.Add(delimiter);
    }
    // The rest is empty by now, so the list always ends with an empty item, even for an empty
    // text.
    tokens.Add(rest);
}

// --- searching and extracting -------------------------------------------------------------------

int PosNoCaseFrom(const std::string& pattern, std::string_view text, int start) {
    return AnsiPosNoCase(pattern, text, start < 1 ? 1 : start);
}

void GetWordAfterKeyword(const std::string& text, const std::string& keyword, int& position,
                         std::string& word) {
    position = 0;
    word.clear();
    int p = PosIgnoringCase(keyword, text);
    if (p == 0) return;
    // The word starts directly after the keyword, so a keyword without its trailing blank would
    // yield an empty word. With "FROM " in "select from t1 x" the keyword is found at 8, position
    // becomes 13 and the word is "t1". A missing keyword leaves position 0.
    position = p + static_cast<int>(keyword.size());
    size_t i = static_cast<size_t>(position - 1);
    while (i < text.size() && !IsBlankOrBreak(text[i]))
        word += text[i++];
}

bool TextBetween(const std::string& text, const std::string& startTag, const std::string& endTag,
                 std::string& inner) {
    inner.clear();
    int s = Pos(startTag, text);
    if (s == 0) return false;
    // The end tag is sought only behind the start tag. In "<a>x</a>" from is 4 and the end tag is
    // at 5, so one character is copied. Unlike the two functions below, this search respects case.
    int from = s + static_cast<int>(startTag.size());
    int e = Pos(endTag, text, from);
    if (e == 0) return false;
    inner = Copy(text, from, e - from);
    return true;
}

bool CollectTaggedSections(const std::string& text, const std::string& startTag, const std::string& endTag,
                           TStringList& lastPositions, TStringList& firstPositions, TStringList& inners) {
    const std::string folded = UpperCase(text), start = UpperCase(startTag), end = UpperCase(endTag);
    bool found = false;
    int from = 1;
    for (;;) {
        int s = Pos(start, folded, from);
        if (s == 0) break;
        int first = s + static_cast<int>(startTag.size());
        int e = Pos(end, folded, first);
        if (e == 0) break;
        // Positions are 1-based and both ends belong to the inner text: "<b>hi</b>" adds "hi" with
        // first 4 and last 5. For an empty section the last position is one less than the first.
        // The three lists are appended to in step, so equal indexes added here describe the same
        // section.
        inners.Add(Copy(text, first, e - first));
        firstPositions.Add(IntToStr(first));
        lastPositions.Add(IntToStr(e - 1));
        found = true;
        from = e + static_cast<int>(endTag.size());
    }
    return found;
}

std::string RemoveTaggedSections(const std::string& startTag, const std::string& endTag,
                                 const std::string& text) {
    const std::string start = UpperCase(startTag), end = UpperCase(endTag);
    std::string result = text, folded = UpperCase(text);
    for (;;) {
        int s = Pos(start, folded);
        if (s == 0) break;
        int e = Pos(end, folded, s + static_cast<int>(startTag.size()));
        if (e == 0) break;
        const int count = e + static_cast<int>(endTag.size()) - s;
        // Both copies are cut alike, so positions found in the folded one keep fitting the result.
        // In "a<!--x-->b" the start tag is at 2 and the end tag at 7, so 7 + 3 - 2 = 8 characters
        // go and "ab" stays.
        Delete(result, s, count);
        Delete(folded, s, count);
    }
    return result;
}

int CountOccurrences(const std::string& text, const std::string& pattern) {
    int count = 0;
    int p = Pos(pattern, text);
    while (p > 0) {
        ++count;
        // Moves on by one character only, so overlapping hits count: "aa" occurs twice in "aaa".
        p = Pos(pattern, text, p + 1);
    }
    return count;
}

bool StartsWithText(const std::string& text, const std::string& part) {
    return text.size() >= part.size() && SameText(text.substr(0, part.size()), part);
}

bool EndsWithText(const std::string& text, const std::string& part) {
    // The size test must come first, as the subtraction would wrap around for a part longer than
    // the text.
    return text.size() >= part.size() && SameText(text.substr(text.size() - part.size()), part);
}

bool SameStringLists(const TStringList& a, const TStringList& b) {
    return a.Items() == b.Items();
}

// --- quotes, trimming and filling ---------------------------------------------------------------

std::string StripQuotes(const std::string& text) {
    std::string result = text;
    // Double quotes are tried before single ones, one pair of each: "'x'" loses both pairs, while
    // '"x"' loses only the outer single quotes. The size check keeps a lone quote from counting as
    // both ends.
    for (char quote : {'"', '\''}) {
        if (result.size() >= 2 && result.front() == quote && result.back() == quote)
            result = result.substr(1, result.size() - 2);
    }
    return result;
}

std::string StripIdentifierQuotes(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != '[' && c != ']' && c != '"' && c != '\'' && c != '`') result += c;
    return result;
}

std::string TrimSpacesAndBreaks(const std::string& text) {
    return TrimRightSpacesAndBreaks(TrimLeftSpacesAndBreaks(text));
}

std::string TrimLeftSpacesAndBreaks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlankOrBreak(text[i]))
        ++i;
    return text.substr(i);
}

std::string TrimRightSpacesAndBreaks(const std::string& text) {
    size_t n = text.size();
    while (n > 0 && IsBlankOrBreak(text[n - 1]))
        --n;
    return text.substr(0, n);
}

std::string RemoveLastChar(const std::string& text) {
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

std::string RemoveLeadingTabs(const std::string& text) {
    return MapLines(text, [](const std::string& line) {
        return !line.empty() && line[0] == '\t' ? line.substr(1) : line;
    });
}

std::string TrimLinesRight(const std::string& text) {
    return MapLines(text, TrimRight);
}

std::string AddTrailingBackslash(const std::string& text) {
    if (text.empty() || text.back() == '\\') return text;
    return text + "\\";
}

std::string PadRight(const std::string& text, char fill, int length) {
    // Text that is already long enough comes back uncut. This test, which also catches a negative
    // length, keeps the unsigned subtraction below from wrapping around.
    if (length <= static_cast<int>(text.size())) return text;
    return text + std::string(static_cast<size_t>(length) - text.size(), fill);
}

std::string PadLeft(const std::string& text, char fill, int length) {
    if (length <= static_cast<int>(text.size())) return text;
    return std::string(static_cast<size_t>(length) - text.size(), fill) + text;
}

// A text of digits is read as the count, and any other text counts by its length: "12" gives 12
// characters, "abc" gives 3 and the empty text gives none.
std::string RepeatCharByText(const std::string& text, char ch) {
    int64_t count = static_cast<int64_t>(text.size());
    if (IsDigits(text)) {
        count = 0;
        for (char c : text) {
            count = count * 10 + (c - '0');
            // Stop accumulating once the count is out of range, so that long digit runs cannot overflow.
            if (count > kMaxRepeatCount) break;
        }
    }
    // Also catches a long text without a numeric meaning; the message then shows its length, while
    // a digit text is shown whole because count stopped early.
    if (count > kMaxRepeatCount) {
        std::string shown = IsDigits(text) ? text : IntToStr(count);
        throw std::runtime_error("Repeat count " + shown + " is too large");
    }
    return std::string(static_cast<size_t>(count), ch);
}

std::string CapitalizeWord(const std::string& text) {
    if (text.empty()) return text;
    std::string result = LowerCase(text);
    result[0] = AsciiUpper(result[0]);
    return result;
}

std::string NormalizeRoutineName(const std::string& text) {
    std::string result;
    // Spaces go first, so that "foo ( )" becomes "foo()" and the test for a closing pair of
    // brackets can match; the result is "FOO".
    for (char c : text)
        if (c != ' ') result += c;
    if (EndsStr("()", result) || EndsStr("[]", result)) result.resize(result.size() - 2);
    return UpperCase(Trim(result));
}

// --- booleans -----------------------------------------------------------------------------------

std::string BoolToDigit(bool value) {
    return value ? "1" : "0";
}
std::string BoolToTrueFalse(bool value) {
    return value ? "TRUE" : "FALSE";
}
std::string BoolToYesNo(bool value) {
    return value ? "Yes" : "No";
}
bool YesNoToBool(const std::string& text) {
    return SameText(text, "Yes");
}
// Does not accept "TRUE", so text written by BoolToTrueFalse has to be read with TextToBoolEx.
bool TextToBool(const std::string& text) {
    return text == "1" || SameText(text, "YES");
}

bool TextToBoolEx(const std::string& text) {
    return text == "1" || SameText(text, "YES") || SameText(text, "TRUE") || SameText(text, "Y");
}

// --- numbers ------------------------------------------------------------------------------------

bool AllDigits(const std::string& text) {
    // The empty text passes here; IsDigits is the variant that refuses it.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsDigits(const std::string& text) {
    return !text.empty() && AllDigits(text);
}

bool IsInteger(const std::string& text) {
    if (text.empty()) return false;
    return AllDigits(text[0] == '-' ? text.substr(1) : text);
}

int TextToIntDef0(const std::string& text) {
    int value = 0;
    // Only digits with an optional leading minus reach TryStrToInt; whatever it then refuses gives
    // 0 as well.
    if (!IsInteger(text) || !TryStrToInt(text, value)) return 0;
    return value;
}

double SafeTextToFloat(const std::string& text) {
    // The last "." or "," is the decimal mark; every earlier one separates thousands.
    size_t mark = text.find_last_of(".,");
    // For "1.234,56" the comma is the last mark, so the number becomes "1234.56". A single mark is
    // always the decimal one: "1,234" reads as 1.234. Text that is still no number gives 0.
    std::string number;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' || c == ',') {
            if (i == mark) number += '.';
        } else {
            number += c;
        }
    }
    double value = 0;
    return TryStrToFloat(number, value) ? value : 0;
}

double StrToFloatDotOrComma(const std::string& text) {
    std::string number = text;
    // Every comma becomes a dot, with no notion of thousands separators, unlike SafeTextToFloat.
    for (char& c : number)
        if (c == ',') c = '.';
    return StrToFloat(number);
}

std::string FloatToDotStr(double value) {
    return StringReplace(FloatToStr(value), ",", ".");
}

// --- name case ----------------------------------------------------------------------------------

const char* const CaseModeNames[5] = {"Mixed case", "Upper case", "Lower case", "First char upper case",
                                      "First char after \"_\" upper case"};

// The mode is an index into CaseModeNames; 0 and any value above 4 leave the text as it is.
// "ORDER_item" becomes "Order_item" in mode 3 and "Order_Item" in mode 4.
std::string ApplyCaseMode(uint8_t mode, const std::string& text) {
    switch (mode) {
    case 1:
        return UpperCase(text);
    case 2:
        return LowerCase(text);
    case 3:
    case 4: {
        std::string result = LowerCase(text);
        if (!result.empty()) result[0] = AsciiUpper(result[0]);
        if (mode == 4)
            for (size_t i = 1; i < result.size(); ++i)
                if (result[i - 1] == '_') result[i] = AsciiUpper(result[i]);
        return result;
    }
    default:
        return text;
    }
}

uint8_t CaseModeIndex(const std::string& name) {
    for (uint8_t i = 0; i < 5; ++i)
        if (name == CaseModeNames[i]) return i;
    // An unknown name falls back to 0, the mode that changes nothing. The comparison above is
    // exact, case included.
    return 0;
}

// --- template -----------------------------------------------------------------------------------

std::string FillInOptionalSections(const std::string& text, const std::string& placeholder,
                                   const std::string& value) {
    // The optional section is found in the template itself, around the first occurrence of the
    // placeholder, so that braces inside the value never decide it. Occurrences are matched left to
    // right without overlap, ignoring the case of the letters a to z.
    const std::string folded = UpperCase(text), key = UpperCase(placeholder);
    // Holds the 0-based start of each placeholder in ascending order; the passes below rely on
    // that order, advancing h alongside i.
    std::vector<size_t> hits;
    for (int p = Pos(key, folded); p > 0; p = Pos(key, folded, p + static_cast<int>(placeholder.size())))
        hits.push_back(static_cast<size_t>(p - 1));
    if (hits.empty()) return text;

    const size_t n = text.size(), len = placeholder.size();
    size_t open = std::string::npos, close = std::string::npos;
    // Walks back from the first placeholder to the nearest brace. A "}" met first means that an
    // earlier section has already closed, so the placeholder stands outside any section.
    for (size_t i = hits[0]; i-- > 0;) {
        if (text[i] == '}') break;
        if (text[i] == '{') {
            open = i;
            break;
        }
    }
    if (open != std::string::npos) {
        size_t h = 1;
        for (size_t i = hits[0] + len; i < n;) {
            if (h < hits.size() && hits[h] == i) { // a further placeholder: its value is not searched
                i += len;
                ++h;
                continue;
            }
            // Another "{" before the closing brace leaves close unset, so there is no section and
            // the braces stay in the text as they are.
            if (text[i] == '{') break;
            if (text[i] == '}') {
                close = i;
                break;
            }
            ++i;
        }
    }
    // With placeholder "%n", the template "SELECT{ TOP %n} x" gives "SELECT TOP 5 x" for the value
    // "5" and "SELECT x" for an empty value. Braces other than this one pair are copied as
    // ordinary text.
    const bool section = open != std::string::npos && close != std::string::npos;

    std::string result;
    size_t h = 0;
    for (size_t i = 0; i < n;) {
        if (section && value.empty() && i == open) { // the whole section goes
            i = close + 1;
            // Placeholders inside the removed section must be skipped too; otherwise h would stay
            // on a position already passed and no later placeholder would be replaced.
            while (h < hits.size() && hits[h] < i)
                ++h;
            continue;
        }
        if (section && (i == open || i == close)) { // only the braces go
            ++i;
            continue;
        }
        if (h < hits.size() && hits[h] == i) {
            result += value;
            i += len;
            ++h;
            continue;
        }
        result += text[i++];
    }
    return result;
}

// --- text files ---------------------------------------------------------------------------------

void AppendLineToFile(const std::string& fileName, const std::string& line) {
    // Binary append mode creates a missing file and writes the CR LF unchanged.
    CFile f(fileName, "ab");
    if (!f) throw std::runtime_error("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
    const std::string data = line + "\r\n";
    bool ok = std::fwrite(data.data(), 1, data.size(), f.get()) == data.size();
    // Saved at once, because closing the stream may change errno.
    int err = errno;
    // Close comes first in the condition so that it runs even after a failed write; its own error
    // is reported only when the write had seemed to succeed.
    if (!f.Close() && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) throw std::runtime_error("Cannot write to file \"" + fileName + "\". " + std::strerror(err));
}

int CountFileLines(const std::string& fileName) {
    CFile f(fileName, "rb");
    if (!f) return 0;
    char block[1024];
    int64_t breaks = 0;
    // Remembers the last byte across blocks, to tell whether the file ends in an unfinished line:
    // "a\nb" has one break and counts 2 lines, as does "a\nb\n".
    char last = '\n';
    bool any = false;
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, f.get())) > 0) {
        any = true;
        for (size_t i = 0; i < got; ++i)
            if (block[i] == '\n') ++breaks;
        last = block[got - 1];
    }
    if (!any) return 0;
    // Lines end at LF (with an optional CR before it); a final line break adds no empty line.
    return static_cast<int>(breaks + (last == '\n' ? 0 : 1));
}

std::string ReadLineFromFile(const std::string& fileName, int lineNumber) {
    if (!FileExists(fileName)) throw std::runtime_error("File \"" + fileName + "\" does not exist");
    // Line numbers start at 0. The count reads the whole file, so each call goes through the file
    // once here and again below up to the wanted line.
    if (lineNumber < 0 || lineNumber >= CountFileLines(fileName))
        throw std::runtime_error("List index out of bounds");
    CFile f(fileName, "rb");
    if (!f) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    std::string line;
    int current = 0;
    char block[2048];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, f.get())) > 0) {
        for (size_t i = 0; i < got; ++i) {
            if (block[i] == '\n') {
                if (current == lineNumber) {
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    return line;
                }
                ++current;
            } else if (current == lineNumber) {
                line += block[i];
            }
        }
    }
    // Reached for a last line that has no LF to end it.
    return line;
}

void ReadCSVLineFromFile(const std::string& fileName, int lineNumber, TStringList& list) {
    SplitCSV(ReadLineFromFile(fileName, lineNumber), list);
}

std::string ReadFileRange(const std::string& fileName, int64_t first, int64_t last) {
    if (!FileExists(fileName)) throw std::runtime_error("File \"" + fileName + "\" does not exist.");
    CFile f(fileName, "rb");
    if (!f) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    if (first < 0) first = 0;
    if (last < first) return std::string();
    int64_t size = FileSize(fileName);
    if (size < 0 || first >= size) return std::string();
    // Both ends are included and last is capped at the final byte: with a size of 10, first 8 and
    // last 20 give 9 - 8 + 1 = 2 bytes.
    int64_t count = std::min(last, size - 1) - first + 1;
    if (::fseeko(f.get(), static_cast<off_t>(first), SEEK_SET) != 0) return std::string();
    std::string result(static_cast<size_t>(count), '\0');
    // Shortens the result to what was really read, so no filler zeros remain after a short read.
    result.resize(std::fread(result.data(), 1, result.size(), f.get()));
    return result;
}

int64_t FindInFile(const std::string& fileName, const std::string& bytes, int64_t start) {
    if (bytes.empty()) return -1;
    CFile f(fileName, "rb");
    if (!f) return -1;
    if (start < 0) start = 0;
    if (::fseeko(f.get(), static_cast<off_t>(start), SEEK_SET) != 0) return -1;
    // The window holds the unmatched tail of the previous block (up to the pattern's length - 1)
    // followed by the new block, so that a match spanning two blocks is found.
    std::string window;
    // The file offset of the window's first byte; it must advance by exactly what is erased from
    // the window, or the returned offset would be wrong.
    int64_t windowStart = start;
    char block[2048];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, f.get())) > 0) {
        window.append(block, got);
        size_t hit = window.find(bytes);
        if (hit != std::string::npos) return windowStart + static_cast<int64_t>(hit);
        // One byte less than the pattern is enough, since a full match would have been found
        // already. For a 4-byte pattern and a first block of 2048 bytes read from offset 0, 3
        // bytes stay and windowStart becomes 2045.
        size_t keep = std::min(window.size(), bytes.size() - 1);
        windowStart += static_cast<int64_t>(window.size() - keep);
        window.erase(0, window.size() - keep);
    }
    return -1;
}

// --- format lists -------------------------------------------------------------------------------

void AddDateFormats(TStringList& list) {
    // The names are appended in this order to whatever the list already holds.
    for (const char* name : {"YYYY-MM-DD", "MM.DD.YYYY", "DD.MM.YYYY", "MM.DD.YY", "MM/DD/YYYY", "MM/DD/YY",
                             "MM-DD-YYYY", "YYYY.MM.DD", "MM-DD-YY", "DD-MMM-YYYY", "DD MMM YYYY"})
        list.Add(name);
}

void AddTimeFormats(TStringList& list) {
    for (const char* name : {"HH:MM:SS", "HH:MM PM", "HH:MM:SS PM", "HH:MM:SS.000", "HH:MM"})
        list.Add(name);
}

} // namespace fw
