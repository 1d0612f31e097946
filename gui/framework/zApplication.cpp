#include "gui/framework/zApplication.h"

#include "gui/framework/zSlotGuard.h"

#include <QPointer>
#include <QWidget>
#include <QStyleFactory>

#include <cstdlib>

namespace fw {

namespace {
QPointer<QWidget> gMainForm;
}

QWidget* MainForm() {
    return gMainForm.data();
}

void SetMainForm(QWidget* form) {
    gMainForm = form;
}

TFWApplication::TFWApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The desktop's own style when it names one, else the plain Fusion look.
    if (!std::getenv("QT_STYLE_OVERRIDE")) setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

bool TFWApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace fw
