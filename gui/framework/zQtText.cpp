#include "gui/framework/zQtText.h"

#include "platform/rtl/rtlStrings.h"

namespace fw {

QString QStr(const std::string& ansi) {
    return QString::fromStdString(CoreTextToSystem(ansi));
}

std::string AnsiStr(const QString& text) {
    return SystemToCoreText(text.toStdString());
}

} // namespace fw
