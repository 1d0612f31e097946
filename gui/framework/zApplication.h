// The application object of the desktop program: the Fusion style unless the desktop asks for its
// own, and the last guard that keeps every exception out of the event loop.
#pragma once

#include <QApplication>

namespace fw {

class TFWApplication : public QApplication {
    Q_OBJECT
public:
    TFWApplication(int& argc, char** argv);
    // Delivers the event; an exception of its handler is shown with the error box.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The main window of the program: windows centre on it, take its font and are owned by it.
// Null while there is none.
QWidget* MainForm();
void SetMainForm(QWidget* form);

} // namespace fw
