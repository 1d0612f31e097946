// Fillwright: the desktop program. Exactly one argument naming an existing file opens it as a
// project.
#include "gui/framework/zApplication.h"
#include "gui/windows/frmMain.h"

int main(int argc, char** argv) {
    fw::TFWApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlent Fillwright"));
    fw::TFormMain window;
    window.show();
    return app.exec();
}
