#include "gui/controls/zEditorGlyphs.h"

#include "gui/framework/zGraphicUtils.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace fw {

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 250);
const QColor kFolder(235, 190, 70);
const QColor kBlue(50, 100, 180);
const QColor kGlass(170, 210, 240);

void Page(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(QColor(140, 140, 140), 1));
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void Magnifier(QPainter& p, const QPointF& centre, qreal radius) {
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.9, radius * 1.9));
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kGlass);
    p.drawEllipse(centre, radius, radius);
}

// A bent arrow from the right to the left (mirrored for redo).
void TurnArrow(QPainter& p) {
    QPainterPath bow;
    bow.moveTo(13.5, 12.5);
    bow.cubicTo(13.5, 6, 9, 4.5, 4.5, 6.5);
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bow);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(1.5, 7.5), QPointF(6.5, 3), QPointF(7, 10)}));
}

// Draws the picture; false for an unknown name.
bool Draw(const QString& name, QPainter& p) {
    if (name == QLatin1String("EDITOROPEN")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kFolder.darker(115));
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(13.5, 5),
                                 QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
        p.setBrush(kFolder);
        p.drawPolygon(
            QPolygonF({QPointF(1.5, 13.5), QPointF(4, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5)}));
    } else if (name == QLatin1String("EDITORSAVE")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 1.5, 8, 5.5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4.5, 10, 7, 4.5));
    } else if (name == QLatin1String("EDITORCUT")) {
        p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
        p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
        p.setPen(QPen(QColor(190, 40, 40), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
        p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
    } else if (name == QLatin1String("EDITORCOPY")) {
        Page(p, QRectF(1.5, 1.5, 8, 10));
        Page(p, QRectF(6.5, 4.5, 8, 10));
    } else if (name == QLatin1String("EDITORPASTE")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(180, 130, 70));
        p.drawRect(QRectF(1.5, 2.5, 10, 12));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4, 1, 5, 3));
        Page(p, QRectF(7.5, 6.5, 7, 8.5));
    } else if (name == QLatin1String("EDITORUNDO")) {
        TurnArrow(p);
    } else if (name == QLatin1String("EDITORREDO")) {
        p.translate(16, 0);
        p.scale(-1, 1);
        TurnArrow(p);
    } else if (name == QLatin1String("EDITORFIND")) {
        Magnifier(p, QPointF(6.5, 6.5), 4.5);
    } else if (name == QLatin1String("EDITORFINDREPLACE")) {
        Magnifier(p, QPointF(5, 5), 3.5);
        p.setPen(QPen(QColor(190, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(9.5, 15), QPointF(15, 9.5)}));
        p.drawPolyline(QPolygonF({QPointF(11, 9.5), QPointF(15, 9.5), QPointF(15, 13.5)}));
    } else if (name == QLatin1String("EDITOROPTIONS")) {
        const qreal rows[] = {3.5, 8, 12.5};
        const qreal knobs[] = {10.5, 5, 9};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(1.5, rows[i]), QPointF(14.5, rows[i]));
            p.setBrush(kGlass);
            p.drawRect(QRectF(knobs[i] - 1.5, rows[i] - 2, 3, 4));
        }
    } else {
        return false;
    }
    return true;
}

} // namespace

QIcon EditorGlyph(const QString& name) {
    return PaintedIcon(16, [&](QPainter& p) { return Draw(name, p); });
}

} // namespace fw
