#include "gui/controls/zEditorOptions.h"

#include "core/text/zSettingsList.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

std::string EditorSettings;
std::string EditorHighlighting;

namespace {

const char* const kElementNames[SQLElementCount] = {"Comments", "Keywords", "Numbers", "Strings",
                                                    "Operators"};

// The settings keys in the order a new text lists them.
const char* const kSettingKeys[] = {"BKColor",
                                    "AutoIndent",
                                    "BackIndent",
                                    "WordWrap",
                                    "LeftMargin",
                                    "RightMargin",
                                    "TabStops",
                                    "Editorfont",
                                    "EndOfTextIndicatorColor",
                                    "EndOfTextIndicatorWidth"};

std::string SettingOf(const TEditorState& s, const std::string& key) {
    if (key == "BKColor") return ColorToString(s.BKColor);
    if (key == "AutoIndent") return BoolToDigit(s.AutoIndent);
    if (key == "BackIndent") return BoolToDigit(s.BackIndent);
    if (key == "WordWrap") return BoolToDigit(s.WordWrap);
    if (key == "LeftMargin") return IntToStr(s.LeftMargin);
    if (key == "RightMargin") return IntToStr(s.RightMargin);
    if (key == "TabStops") return IntToStr(s.TabStops);
    if (key == "Editorfont") return FontToText(s.Font);
    if (key == "EndOfTextIndicatorColor") return ColorToString(s.EndOfTextIndicatorColor);
    return IntToStr(s.EndOfTextIndicatorWidth);
}

} // namespace

const char* SQLElementName(int element) {
    return element >= 0 && element < SQLElementCount ? kElementNames[element] : "";
}

int SQLElementOf(const std::string& name) {
    for (int i = 0; i < SQLElementCount; ++i)
        if (SameText(name, kElementNames[i])) return i;
    return -1;
}

std::string WriteHighlightInfo(const THighlightInfo& info) {
    return ColorToString(info.Foreground) + "+" + ColorToString(info.Background) + "+" +
           BoolToDigit(info.Bold) + "+" + BoolToDigit(info.Italic) + "+" + BoolToDigit(info.Underline);
}

THighlightInfo ReadHighlightInfo(const std::string& text) {
    TStringList parts;
    SplitString(text, parts, "+");
    auto part = [&](int i) { return i < parts.Count() ? parts[i] : std::string(); };
    THighlightInfo info;
    info.Foreground = StringToColor(part(0));
    info.Background = StringToColor(part(1));
    info.Bold = TextToBool(part(2));
    info.Italic = TextToBool(part(3));
    info.Underline = TextToBool(part(4));
    return info;
}

TEditorState DefaultEditorState() {
    TEditorState s;
    s.Font.Name = "Courier New";
    s.Font.Size = 10;
    s.Font.Pitch = fpFixed;
    s.Font.Color = clWindowText;
    s.Elements[seComments] = {clGreen, clNone, false, true, false};
    s.Elements[seKeywords] = {clNavy, clNone, true, false, false};
    s.Elements[seNumbers] = {clTeal, clNone, false, false, false};
    s.Elements[seStrings] = {clPurple, clNone, false, false, false};
    s.Elements[seOperators] = {clMaroon, clNone, true, false, false};
    return s;
}

void FillEditorSettings(TVORSettingsList& settings, const TEditorState& state) {
    for (const char* key : kSettingKeys)
        if (settings.GetValue(key).empty()) settings.SetValue(key, SettingOf(state, key));
}

void FillEditorHighlighting(TVORSettingsList& highlighting, const TEditorState& state) {
    for (int i = 0; i < SQLElementCount; ++i)
        if (Trim(highlighting.GetValue(kElementNames[i])).empty())
            highlighting.SetValue(kElementNames[i], WriteHighlightInfo(state.Elements[size_t(i)]));
}

void ApplyEditorSettings(TEditorState& state, std::string& settings, std::string& highlighting) {
    TVORSettingsList list;
    list.AddFromText(settings);
    FillEditorSettings(list, state);
    TEditorState next = state;
    next.BKColor = StringToColor(list.GetValue("BKColor"));
    next.AutoIndent = TextToBool(list.GetValue("AutoIndent"));
    next.BackIndent = TextToBool(list.GetValue("BackIndent"));
    next.WordWrap = TextToBool(list.GetValue("WordWrap"));
    next.LeftMargin = StrToIntDef(list.GetValue("LeftMargin"), 0);
    next.RightMargin = StrToIntDef(list.GetValue("RightMargin"), 0);
    next.TabStops = StrToIntDef(list.GetValue("TabStops"), 4);
    TextToFont(list.GetValue("Editorfont"), next.Font);
    next.EndOfTextIndicatorColor = StringToColor(list.GetValue("EndOfTextIndicatorColor"));
    next.EndOfTextIndicatorWidth = StrToIntDef(list.GetValue("EndOfTextIndicatorWidth"), 1);

    TVORSettingsList elements;
    elements.AddFromText(highlighting);
    for (int i = 0; i < SQLElementCount; ++i) {
        const std::string value = Trim(elements.GetValue(kElementNames[i]));
        if (!value.empty()) next.Elements[size_t(i)] = ReadHighlightInfo(value);
    }
    FillEditorHighlighting(elements, state);

    state = next;
    settings = list.AsText();
    highlighting = elements.AsText();
}

QRect EndOfTextBand(int textBottom, int left, int right, int viewHeight, int width, TColor color) {
    if (width < 1 || color == clNone || right <= left) return QRect();
    const QRect band(left, textBottom, right - left, width);
    return band.intersects(QRect(left, 0, right - left, viewHeight)) ? band : QRect();
}

} // namespace fw
