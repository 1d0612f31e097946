#include "gui/controls/zVerticalScrollArea.h"

#include <QEvent>
#include <QScrollBar>

namespace fw {

TVerticalScrollArea::TVerticalScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // the background of what stands around it, as if the widget stood there itself
    viewport()->setAutoFillBackground(false);
}

void TVerticalScrollArea::SetContent(QWidget* content) {
    setWidget(content);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    FitWidth();
}

bool TVerticalScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) FitWidth();
    return QScrollArea::eventFilter(watched, event);
}

void TVerticalScrollArea::FitWidth() {
    const int width = widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width();
    if (minimumWidth() != width) setMinimumWidth(width);
}

} // namespace fw
