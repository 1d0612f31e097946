// Fillwright: the desktop program.
#include "generator/zFWGlobals.h"
#include "gui/framework/zApplication.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    fw::TFWApplication app(argc, argv);
    fw::InitProductGlobals();
    app.setApplicationName(QStringLiteral("Vorlent Fillwright"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vorlent Fillwright"));
    fw::SetMainForm(&window);
    window.show();
    return app.exec();
}
