#include "gui/framework/zSlotGuard.h"

#include "gui/framework/zDialogs.h"
#include "gui/framework/zQtText.h"

namespace fw {

void ShowException(const std::exception& e) {
    try {
        ShowError(QStr(e.what()));
    } catch (...) { // the error box itself failed: nothing more can be shown
    }
}

void ShowUnknownException() {
    try {
        ShowError(QStringLiteral("Unknown error"));
    } catch (...) {
    }
}

} // namespace fw
