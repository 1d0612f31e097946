// Fonts stored as one line of text, text measuring, centring of windows and the application font.
//
// The font text has six fields joined by ",": name, size in points, style letters (B, I, U, S in
// this order), pitch (0 default, 1 variable, 2 fixed), colour (a colour name such as clWindowText
// or a "$" hexadecimal value) and a final 0.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QPushButton;
class QWidget;

class QPainter;

namespace fw {

// A colour as the system stores it: 0x00BBGGRR, or a system colour 0xFF0000nn (nn = the index of
// a colour of the desktop's palette, such as the window text).
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | unsigned(index)); }
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);

// The colour's name when it has one, else "$" and eight hexadecimal digits.
std::string ColorToString(TColor color);
// A colour name, or a number ("$" hexadecimal or decimal); raises "'%s' is not a valid integer
// value" for anything else.
TColor StringToColor(const std::string& text);
// The colour on screen (system colours from the application's palette).
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TFontPitch { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

// A font as the system keeps it: what the font text holds.
struct TFontInfo {
    std::string Name = "MS Sans Serif";
    int Size = 8;  // points
    int Style = 0; // TFontStyle flags
    int Pitch = fpDefault;
    TColor Color = clWindowText;
    // Fired once by TextToFont after all fields are set.
    std::function<void()> OnChange;
};

std::string FontToText(const TFontInfo& font);
// Sets the fields that the text gives (fields cut at "," or ";", trimmed): name, size (kept when
// unreadable), style, pitch (kept when unreadable), colour; further fields are ignored, missing
// ones leave their field unchanged. OnChange fires once.
void TextToFont(const std::string& text, TFontInfo& font);
std::string FontStyleToText(int style);
// The style of the letters B, I, U and S found anywhere in the text, in any case.
int TextToFontStyle(const std::string& text);
// The text from the 1-based position up to the next character of the set; the position moves
// past that character, or to the end + 1.
std::string NextToken(const std::string& text, int& pos, const std::string& chars);

QFont ToQFont(const TFontInfo& font);
// The font's name, size, style and pitch; the colour is given separately.
TFontInfo FromQFont(const QFont& font, TColor color = clWindowText);

// The height of "W" and the width of a text in the font.
int GetFontHeight(const QFont& font);
int GetTextWidth(const QFont& font, const QString& text);

// The size a push button takes for its caption in its own font: the caption's width plus the
// style's button margin on each side (or the style's width for the button when that is less), and
// the style's height for it, each at least the minimum (the button's size where the window's
// design fixes one).
QSize FitButtonSize(const QPushButton* button, const QSize& minimum);

// The desktop's own font for window texts; the font stays unchanged when there is none.
void GetIconTitleFont(TFontInfo& font);

// Where a form of the given size stands centred in an area of the given size; a negative left or
// top becomes 0.
QPoint CenteredPos(const QSize& area, const QSize& form);
// Centres a window on the screen, or a child widget in its parent.
void CenterForm(QWidget* form);

// The part of an area in device-independent pixels whose device pixels surely lie inside the area's
// device pixels at the ratio: where the ratio is fractional the area's figures were rounded (to the
// nearer pixel) and may reach one pixel beyond, so a pixel comes off the right and the bottom, and
// off a left or top side that does not stand at 0 (with one more off the side across from it).
QRect DevicePixelSafeArea(const QRect& area, qreal ratio);
// The available area (without panels and docks) of the screen a window shows on: the main window's
// screen, else the window's own; in whole device pixels of that screen (DevicePixelSafeArea).
QRect AvailableScreenArea(const QWidget* window);
// The frame the window system puts around a window: what it reports for the window, else for the
// main window; where it reports none (no window manager, or not yet shown), the style's title bar
// above and its frame width at the other sides, so that a window keeps room for them.
QMargins WindowFrameMargins(const QWidget* window);
// Keeps a window, its frame included, inside that area: a window larger than the area gets
// smaller (its least size too), one that sticks out moves in. A maximised, minimised or
// full-screen window is left alone.
void FitWindowToScreen(QWidget* window);

// The font every window follows: the main window's font, or the application's font while there is
// no main window.
QFont MainFormFont();
// Gives the widget and every widget below it whose font text differs from the main window's that
// font's name and size (style stays).
void ApplyMainFormFont(QWidget* widget);

// A square icon of `size` pixels (and twice that for high-density screens) painted by `draw`, which
// draws in the coordinates of the plain size and returns false for a picture it does not know; an
// empty icon then.
QIcon PaintedIcon(int size, const std::function<bool(QPainter&)>& draw);

} // namespace fw
