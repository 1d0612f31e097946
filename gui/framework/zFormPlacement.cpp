#include "gui/framework/zFormPlacement.h"

#include "core/text/zGlobals.h"
#include "core/text/zRegistryUtils.h"
#include "core/text/zStringUtils.h"

#include <algorithm>

namespace fw {

std::string FormPlacementKey(const std::string& formName) {
    return AddTrailingBackslash(ProductRegistryKey) + "Forms\\" + formName;
}

QRect ReadFormPlacement(const std::string& formName, bool sizeable, const QRect& current) {
    TRegistry reg(HKEY_CURRENT_USER);
    OpenOrCreateKey(reg, FormPlacementKey(formName));
    QRect r = current;
    r.moveTo(ReadRegInteger(reg, "Left", 0), ReadRegInteger(reg, "Top", 0));
    if (sizeable) {
        r.setWidth(ReadRegInteger(reg, "Width", current.width()));
        r.setHeight(ReadRegInteger(reg, "Height", current.height()));
    }
    return r;
}

void WriteFormPlacement(const std::string& formName, bool sizeable, const QRect& placement) {
    TRegistry reg(HKEY_CURRENT_USER);
    OpenOrCreateKey(reg, FormPlacementKey(formName));
    reg.WriteInteger("Left", placement.left());
    reg.WriteInteger("Top", placement.top());
    if (sizeable) {
        reg.WriteInteger("Width", placement.width());
        reg.WriteInteger("Height", placement.height());
    }
}

QPoint EnsureOnScreenPos(const QPoint& pos, const QSize& size, const std::vector<QRect>& monitors,
                         const QRect& mainForm) {
    int minLeft = 0, minTop = 0, maxRight = 0, maxBottom = 0;
    for (const QRect& m : monitors) {
        minLeft = std::min(minLeft, m.x());
        minTop = std::min(minTop, m.y());
        maxRight = std::max(maxRight, m.x() + m.width());
        maxBottom = std::max(maxBottom, m.y() + m.height());
    }
    const bool stored = pos.x() != 0 || pos.y() != 0;
    if (stored && minLeft <= pos.x() && pos.x() <= maxRight && minTop <= pos.y() && pos.y() <= maxBottom)
        return pos;
    return QPoint(mainForm.x() + (mainForm.width() - size.width()) / 2,
                  mainForm.y() + (mainForm.height() - size.height()) / 2);
}

QRect FitIntoArea(const QRect& bounds, const QRect& area) {
    if (area.isEmpty()) return bounds;
    const int width = std::min(bounds.width(), area.width());
    const int height = std::min(bounds.height(), area.height());
    const int left = std::clamp(bounds.x(), area.x(), area.x() + area.width() - width);
    const int top = std::clamp(bounds.y(), area.y(), area.y() + area.height() - height);
    return QRect(left, top, width, height);
}

void ArrangePanelButtons(int panelWidth, int panelHeight, std::vector<TPanelButton>& buttons) {
    int x = panelWidth - 8;
    for (TPanelButton& b : buttons) {
        if (!b.Visible) continue;
        const int w = b.Geometry.width();
        const int h = b.Geometry.height();
        int left = b.Geometry.x();
        if (b.Standard) {
            left = x - w;
            x = x - w - 5;
        }
        b.Geometry = QRect(left, panelHeight / 2 - h / 2 - 2, w, h);
    }
}

} // namespace fw
