#include "gui/framework/zGraphicUtils.h"

#include "gui/framework/zFormPlacement.h"

#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "platform/rtl/rtlStrings.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fw {

namespace {

struct ColorName {
    TColor Color;
    const char* Name;
};

const ColorName kColorNames[] = {
    {clBlack, "clBlack"},   {clMaroon, "clMaroon"},     {clGreen, "clGreen"},
    {clOlive, "clOlive"},   {clNavy, "clNavy"},         {clPurple, "clPurple"},
    {clTeal, "clTeal"},     {clGray, "clGray"},         {clSilver, "clSilver"},
    {clRed, "clRed"},       {clLime, "clLime"},         {clYellow, "clYellow"},
    {clBlue, "clBlue"},     {clFuchsia, "clFuchsia"},   {clAqua, "clAqua"},
    {clWhite, "clWhite"},   {clCream, "clCream"},       {clNone, "clNone"},
    {SystemColor(0), "clScrollBar"},         {SystemColor(1), "clBackground"},
    {SystemColor(2), "clActiveCaption"},     {SystemColor(3), "clInactiveCaption"},
    {SystemColor(4), "clMenu"},              {clWindow, "clWindow"},
    {SystemColor(6), "clWindowFrame"},       {SystemColor(7), "clMenuText"},
    {clWindowText, "clWindowText"},          {SystemColor(9), "clCaptionText"},
    {SystemColor(10), "clActiveBorder"},     {SystemColor(11), "clInactiveBorder"},
    {SystemColor(12), "clAppWorkSpace"},     {clHighlight, "clHighlight"},
    {SystemColor(14), "clHighlightText"},    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},            {clGrayText, "clGrayText"},
    {SystemColor(18), "clBtnText"},          {SystemColor(19), "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},      {SystemColor(21), "cl3DDkShadow"},
    {SystemColor(22), "cl3DLight"},          {SystemColor(23), "clInfoText"},
    {SystemColor(24), "clInfoBk"},
};

} // namespace

std::string ColorToString(TColor color) {
    for (const auto& c : kColorNames)
        if (c.Color == color) return c.Name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%.8X", static_cast<unsigned>(color));
    return buf;
}

TColor StringToColor(const std::string& text) {
    for (const auto& c : kColorNames)
        if (SameText(c.Name, text)) return c.Color;
    return StrToInt(text);
}

QColor ToQColor(TColor color) {
    const auto u = static_cast<unsigned>(color);
    if ((u & 0xFF000000u) == 0xFF000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (u & 0xFFu) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::WindowText);
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);
        case 16: return pal.color(QPalette::Mid);
        case 17: return pal.color(QPalette::Disabled, QPalette::Text);
        case 18: return pal.color(QPalette::ButtonText);
        case 20: return pal.color(QPalette::Light);
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) {
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

std::string FontStyleToText(int style) {
    std::string s;
    if (style & fsBold) s += 'B';
    if (style & fsItalic) s += 'I';
    if (style & fsUnderline) s += 'U';
    if (style & fsStrikeOut) s += 'S';
    return s;
}

int TextToFontStyle(const std::string& text) {
    const std::string up = UpperCase(text);
    int style = 0;
    if (up.find('B') != std::string::npos) style |= fsBold;
    if (up.find('I') != std::string::npos) style |= fsItalic;
    if (up.find('U') != std::string::npos) style |= fsUnderline;
    if (up.find('S') != std::string::npos) style |= fsStrikeOut;
    return style;
}

std::string FontToText(const TFontInfo& font) {
    return Format("%s,%d,%s,%d,%s,%d", {font.Name, font.Size, FontStyleToText(font.Style), font.Pitch,
                                        ColorToString(font.Color), 0});
}

std::string NextToken(const std::string& text, int& pos, const std::string& chars) {
    const int len = int(text.size());
    if (pos < 1) pos = 1;
    int i = pos;
    while (i <= len && chars.find(text[size_t(i - 1)]) == std::string::npos)
        ++i;
    std::string token = Copy(text, pos, i - pos);
    pos = i <= len ? i + 1 : len + 1;
    return token;
}

void TextToFont(const std::string& text, TFontInfo& font) {
    auto onChange = std::move(font.OnChange); // no notification while the fields change
    font.OnChange = nullptr;
    int pos = 1;
    for (int field = 0; field < 5 && pos <= int(text.size()); ++field) {
        const std::string token = Trim(NextToken(text, pos, ",;"));
        int n = 0;
        switch (field) {
        case 0: font.Name = token; break;
        case 1:
            if (TryStrToInt(token, n)) font.Size = n;
            break;
        case 2: font.Style = TextToFontStyle(token); break;
        case 3:
            if (TryStrToInt(token, n)) font.Pitch = n;
            break;
        case 4: font.Color = StringToColor(token); break;
        }
    }
    font.OnChange = std::move(onChange);
    if (font.OnChange) font.OnChange();
}

QFont ToQFont(const TFontInfo& font) {
    QFont f(QStr(font.Name));
    if (font.Size > 0) f.setPointSize(font.Size);
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    if (font.Pitch == fpFixed) f.setFixedPitch(true);
    return f;
}

TFontInfo FromQFont(const QFont& font, TColor color) {
    TFontInfo info;
    info.Name = AnsiStr(font.family());
    info.Size = font.pointSize() > 0 ? font.pointSize() : int(font.pointSizeF() + 0.5);
    info.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                 (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    info.Pitch = font.fixedPitch() ? fpFixed : fpDefault;
    info.Color = color;
    return info;
}

int GetFontHeight(const QFont& font) {
    return QFontMetrics(font).boundingRect(QStringLiteral("W")).height();
}

int GetTextWidth(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

QSize FitButtonSize(const QPushButton* button, const QSize& minimum) {
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    const QSize hint = button->sizeHint(); // the style's, with its own least width for buttons
    return QSize(std::max(minimum.width(), std::min(hint.width(), text.width() + 2 * margin)),
                 std::max(minimum.height(), hint.height()));
}

void GetIconTitleFont(TFontInfo& font) {
    if (!qGuiApp) return;
    const QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const TColor color = font.Color;
    auto onChange = std::move(font.OnChange);
    font = FromQFont(f, color);
    font.OnChange = std::move(onChange);
}

QPoint CenteredPos(const QSize& area, const QSize& form) {
    int left = (area.width() - form.width()) / 2;
    int top = (area.height() - form.height()) / 2;
    return QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

void CenterForm(QWidget* form) {
    if (!form) return;
    if (form->isWindow()) {
        QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        form->move(area.topLeft() + CenteredPos(area.size(), form->frameGeometry().size()));
    } else if (QWidget* parent = form->parentWidget()) {
        form->move(CenteredPos(parent->contentsRect().size(), form->size()));
    }
}

QRect DevicePixelSafeArea(const QRect& area, qreal ratio) {
    if (area.isEmpty() || ratio <= 0 || ratio == std::floor(ratio)) return area;
    // A side at 0 maps to 0 exactly; any other may have been rounded up by half a pixel.
    const int left = area.left() != 0 ? 1 : 0;
    const int top = area.top() != 0 ? 1 : 0;
    return area.adjusted(left, top, -1 - left, -1 - top);
}

QRect AvailableScreenArea(const QWidget* window) {
    QScreen* screen = nullptr;
    if (QWidget* main = MainForm(); main && main != window) screen = main->screen();
    if (!screen && window) screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? DevicePixelSafeArea(screen->availableGeometry(), screen->devicePixelRatio()) : QRect();
}

namespace {

// The frame the window system reports around the window; before its first show, the main window's.
QMargins ReportedFrameMargins(const QWidget* window) {
    const QWidget* framed = window && window->windowHandle() ? window : MainForm();
    return framed && framed->windowHandle() ? framed->windowHandle()->frameMargins() : QMargins();
}

} // namespace

QMargins WindowFrameMargins(const QWidget* window) {
    if (const QMargins reported = ReportedFrameMargins(window); !reported.isNull()) return reported;
    const QWidget* styled = window ? window : MainForm();
    QStyle* style = styled ? styled->style() : QApplication::style();
    if (!style) return QMargins();
    QStyleOptionTitleBar option;
    if (styled) option.initFrom(styled);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, &option, styled);
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, styled);
    return QMargins(border, title + border, border, border);
}

void FitWindowToScreen(QWidget* window) {
    if (!window || !window->isWindow() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QRect area = AvailableScreenArea(window);
    if (area.isEmpty()) return;
    // The frame lies around the window's own area (its geometry), whether the window system
    // reports it or it is room kept for one; the window's frame position may not follow the
    // frame yet when the window system has only just drawn it.
    const QMargins frame = WindowFrameMargins(window);
    const QRect own = window->geometry();
    const QRect fitted = FitIntoArea(own.marginsAdded(frame), area).marginsRemoved(frame);
    if (fitted.size() != own.size()) window->setMinimumSize(window->minimumSize().boundedTo(fitted.size()));
    if (fitted != own) window->setGeometry(fitted);
}

QFont MainFormFont() {
    if (QWidget* main = MainForm()) return main->font();
    return QApplication::font();
}

void ApplyMainFormFont(QWidget* widget) {
    if (!widget) return;
    const QFont main = MainFormFont();
    const std::string mainText = FontToText(FromQFont(main));
    auto apply = [&](QWidget* w) {
        QFont f = w->font();
        if (FontToText(FromQFont(f)) == mainText) return;
        f.setFamily(main.family());
        f.setPointSizeF(main.pointSizeF());
        w->setFont(f);
    };
    apply(widget);
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (child->testAttribute(Qt::WA_SetFont)) apply(child);
}

QIcon PaintedIcon(int size, const std::function<bool(QPainter&)>& draw) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(scale, scale);
            if (!draw(p)) return QIcon();
        }
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace fw
