// Text, number and text-file helpers used throughout the system. Texts are single-byte
// Windows-1252 strings with 1-based positions; upper and lower case change only the letters a to z
// unless a helper says it ignores case by the locale (the Windows-1252 fold).
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

// --- splitting and joining ----------------------------------------------------------------------
void SplitString(const std::string& text, TStringList& list, const std::string& separator);
void SplitToStrings(TStringList& strings, const std::string& text, const std::string& separator);
std::string CutFirstField(std::string& text, const std::string& separator);
std::string JoinStrings(const TStringList& list, const std::string& separator);
void SplitCSV(const std::string& line, TStringList& list);
void NextDelimitedToken(std::string& text, const TStringList& delimiters, std::string& delimiter,
                        std::string& token);
void SplitAtDelimiters(const std::string& text, TStringList& tokens, const TStringList& delimiters);

// --- searching and extracting -------------------------------------------------------------------
int PosNoCaseFrom(const std::string& pattern, std::string_view text, int start);
void GetWordAfterKeyword(const std::string& text, const std::string& keyword, int& position,
                         std::string& word);
bool TextBetween(const std::string& text, const std::string& startTag, const std::string& endTag,
                 std::string& inner);
bool CollectTaggedSections(const std::string& text, const std::string& startTag, const std::string& endTag,
                           TStringList& lastPositions, TStringList& firstPositions, TStringList& inners);
std::string RemoveTaggedSections(const std::string& startTag, const std::string& endTag,
                                 const std::string& text);
int CountOccurrences(const std::string& text, const std::string& pattern);
bool StartsWithText(const std::string& text, const std::string& part);
bool EndsWithText(const std::string& text, const std::string& part);
bool SameStringLists(const TStringList& a, const TStringList& b);

// --- quotes, trimming and filling ---------------------------------------------------------------
std::string StripQuotes(const std::string& text);
std::string StripIdentifierQuotes(const std::string& text);
std::string TrimSpacesAndBreaks(const std::string& text);
std::string TrimLeftSpacesAndBreaks(const std::string& text);
std::string TrimRightSpacesAndBreaks(const std::string& text);
std::string RemoveLastChar(const std::string& text);
std::string RemoveLeadingTabs(const std::string& text);
std::string TrimLinesRight(const std::string& text);
// Appends "\" (the separator of registry key paths) unless the text ends with it.
std::string AddTrailingBackslash(const std::string& text);
std::string PadRight(const std::string& text, char fill, int length);
std::string PadLeft(const std::string& text, char fill, int length);
// The character repeated N times: N is the text's value when it is all digits, else its length.
// A count above 1,000,000 raises "Repeat count <N> is too large".
std::string RepeatCharByText(const std::string& text, char ch);
std::string CapitalizeWord(const std::string& text);
std::string NormalizeRoutineName(const std::string& text);

// --- booleans -----------------------------------------------------------------------------------
std::string BoolToDigit(bool value);
std::string BoolToTrueFalse(bool value);
std::string BoolToYesNo(bool value);
bool YesNoToBool(const std::string& text);
bool TextToBool(const std::string& text);
bool TextToBoolEx(const std::string& text);

// --- numbers ------------------------------------------------------------------------------------
bool AllDigits(const std::string& text);
bool IsDigits(const std::string& text);
bool IsInteger(const std::string& text);
int TextToIntDef0(const std::string& text);
// The last "." or "," is the decimal mark, earlier ones are thousands separators; 0 when invalid.
double SafeTextToFloat(const std::string& text);
// Every "." and "," is the decimal mark; an invalid number raises the standard conversion error.
double StrToFloatDotOrComma(const std::string& text);
std::string FloatToDotStr(double value);

// --- name case ----------------------------------------------------------------------------------
extern const char* const CaseModeNames[5];
std::string ApplyCaseMode(uint8_t mode, const std::string& text);
uint8_t CaseModeIndex(const std::string& name);

// --- template -----------------------------------------------------------------------------------
// Replaces every occurrence of the placeholder (ignoring case) by the value. When the first occurrence
// lies inside a braced section of the template, the section is dropped for an empty value and only
// its braces are dropped otherwise. The value is inserted as it is: braces in it decide nothing.
std::string FillInOptionalSections(const std::string& text, const std::string& placeholder,
                                   const std::string& value);

// --- text files ---------------------------------------------------------------------------------
// Lines of text files end at LF with an optional CR before it; one final line break does not add an
// empty last line. Line numbers count from 0.
// Appends the line and CR LF, creating the file when absent; failures raise.
void AppendLineToFile(const std::string& fileName, const std::string& line);
int CountFileLines(const std::string& fileName);
// Raises "File \"<name>\" does not exist" or "List index out of bounds".
std::string ReadLineFromFile(const std::string& fileName, int lineNumber);
void ReadCSVLineFromFile(const std::string& fileName, int lineNumber, TStringList& list);
// The bytes from offset first to last inclusive; raises "File \"<name>\" does not exist." when absent.
std::string ReadFileRange(const std::string& fileName, int64_t first, int64_t last);
// The offset of the first occurrence at or after start; -1 when absent or the file is missing.
int64_t FindInFile(const std::string& fileName, const std::string& bytes, int64_t start);

// --- format lists -------------------------------------------------------------------------------
void AddDateFormats(TStringList& list);
void AddTimeFormats(TStringList& list);

} // namespace fw
