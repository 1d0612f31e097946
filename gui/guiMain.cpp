// Fillwright: the desktop program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Vorlent Fillwright");
    QMainWindow window;
    window.setWindowTitle("Vorlent Fillwright");
    window.show();
    return app.exec();
}
