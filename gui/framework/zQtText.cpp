#include "gui/framework/zQtText.h"

#include "platform/rtl/rtlStrings.h"

namespace fw {

QString QStr(const std::string& ansi) {
    return QString::fromStdString(Win1252ToUtf8(ansi));
}

std::string AnsiStr(const QString& text) {
    return Utf8ToWin1252(text.toStdString());
}

} // namespace fw
