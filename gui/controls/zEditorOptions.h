// The options every SQL editor shares: two texts of name=value pairs held while the program runs
// (not stored between runs), the state an editor shows, and how the texts and the state meet.
//
// EditorSettings keys: "BKColor", "AutoIndent", "BackIndent", "WordWrap", "LeftMargin",
// "RightMargin", "TabStops", "Editorfont" (font text), "EndOfTextIndicatorColor",
// "EndOfTextIndicatorWidth". EditorHighlighting keys: "Comments", "Keywords", "Numbers", "Strings",
// "Operators", each "foreground+background+bold+italic+underline" (colour texts, then "1"/"0").
// Plain code: the editor control applies the state, the tests drive it without a display.
#pragma once

#include "gui/framework/zGraphicUtils.h"

#include <QRect>

#include <array>
#include <string>

namespace fw {

class TVORSettingsList;

// Empty at program start.
extern std::string EditorSettings;
extern std::string EditorHighlighting;

// The highlighted elements of SQL text, in the order the settings are applied.
enum TSQLElement { seComments = 0, seKeywords, seNumbers, seStrings, seOperators };
constexpr int SQLElementCount = 5;
// "Comments", "Keywords", "Numbers", "Strings", "Operators"; the element of a name (any case), -1.
const char* SQLElementName(int element);
int SQLElementOf(const std::string& name);

// How an element is drawn. A background of clNone lets the editor's background show.
struct THighlightInfo {
    TColor Foreground = clWindowText;
    TColor Background = clNone;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const THighlightInfo&) const = default;
};

// The five parts joined by "+".
std::string WriteHighlightInfo(const THighlightInfo& info);
// Splits on "+"; raises the colour parser's error for a colour that does not convert (a missing
// colour part included); a missing flag part is false.
THighlightInfo ReadHighlightInfo(const std::string& text);

// What an editor shows.
struct TEditorState {
    TColor BKColor = clWindow;
    bool AutoIndent = true;
    bool BackIndent = true;
    bool WordWrap = false;
    int LeftMargin = 0;
    int RightMargin = 0;
    int TabStops = 4;
    TFontInfo Font;
    TColor EndOfTextIndicatorColor = clSilver;
    int EndOfTextIndicatorWidth = 1;
    std::array<THighlightInfo, SQLElementCount> Elements;
};

// A new editor's own state: "Courier New" 10 points, tab stops 4, both indentation options on,
// the element colours of the highlighter.
TEditorState DefaultEditorState();

// Sets every key that is missing or empty from the state.
void FillEditorSettings(TVORSettingsList& settings, const TEditorState& state);
void FillEditorHighlighting(TVORSettingsList& highlighting, const TEditorState& state);

// Applies the shared texts to an editor's state: keys the texts lack are first filled from the
// state (so the first editor fixes the defaults for every later one), then the state takes the
// texts' values (a margin that is not a number gives 0, tab stops 4, a marker width 1), and both
// texts are written back. A colour that does not convert raises, and then neither the state nor
// the texts change.
void ApplyEditorSettings(TEditorState& state, std::string& settings, std::string& highlighting);

// The band the end-of-text marker fills: the marker's width in rows just below the last line of
// text (textBottom), from left to right; empty when the width is below 1, the colour is clNone or
// the band lies outside a view of the given height.
QRect EndOfTextBand(int textBottom, int left, int right, int viewHeight, int width, TColor color);

} // namespace fw
