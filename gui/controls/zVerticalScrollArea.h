#pragma once

#include <QScrollArea>

namespace fw {

// A frameless area that scrolls its widget up and down when it is shorter than the widget, never
// sideways: it keeps the width the widget needs, its scroll bar included, so that a window on a
// short screen can be made lower without cutting anything off.
class TVerticalScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit TVerticalScrollArea(QWidget* parent = nullptr);
    // Puts the widget into the area and follows its least width from then on.
    void SetContent(QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitWidth();
};

} // namespace fw
