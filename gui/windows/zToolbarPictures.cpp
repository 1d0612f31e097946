#include "gui/windows/zToolbarPictures.h"

#include "gui/framework/zGraphicUtils.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace fw {

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(252, 252, 250);
const QColor kFolder(235, 190, 70);
const QColor kBlue(49, 106, 197);
const QColor kGreen(60, 150, 70);
const QColor kRed(200, 55, 50);
const QColor kCell(214, 229, 244);

// A sheet with a folded corner.
void Sheet(QPainter& p, const QRectF& r) {
    const qreal fold = 6;
    p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({r.topLeft(), QPointF(r.right() - fold, r.top()), QPointF(r.right(), r.top() + fold),
                             r.bottomRight(), r.bottomLeft()}));
    p.drawPolyline(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                              QPointF(r.right(), r.top() + fold)}));
}

// A database: a cylinder.
void Database(QPainter& p, const QRectF& r) {
    const qreal lid = r.height() / 4;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + lid / 2);
    body.lineTo(r.left(), r.bottom() - lid / 2);
    body.arcTo(QRectF(r.left(), r.bottom() - lid, r.width(), lid), 180, 180);
    body.lineTo(r.right(), r.top() + lid / 2);
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kCell);
    p.drawPath(body);
    p.setBrush(kCell.lighter(108));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), lid));
}

// A table: a header row and a grid of cells.
void Table(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(kBlue);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (qreal y = r.top() + 10; y < r.bottom() - 1; y += 5)
        p.drawLine(QPointF(r.left() + 1, y), QPointF(r.right() - 1, y));
    p.drawLine(QPointF(r.center().x(), r.top() + 5), QPointF(r.center().x(), r.bottom() - 1));
}

// A round badge with a sign: "+", "-" or a tick.
void Badge(QPainter& p, const QPointF& centre, const QColor& colour, char sign) {
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    p.drawEllipse(centre, 6.5, 6.5);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (sign == '+' || sign == '-') p.drawLine(centre + QPointF(-3.5, 0), centre + QPointF(3.5, 0));
    if (sign == '+') p.drawLine(centre + QPointF(0, -3.5), centre + QPointF(0, 3.5));
    if (sign == 'v')
        p.drawPolyline(QPolygonF({centre + QPointF(-3.5, 0), centre + QPointF(-1, 3), centre + QPointF(3.5, -3)}));
}

// Draws the picture on a 30 x 30 grid; false for an unknown name.
bool Draw(const QString& name, QPainter& p) {
    if (name == QLatin1String("NEWPROJECT")) {
        Sheet(p, QRectF(5.5, 2.5, 17, 23));
        Badge(p, QPointF(21, 21), kGreen, '+');
    } else if (name == QLatin1String("OPENPROJECT")) {
        p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(kFolder.darker(115));
        p.drawPolygon(QPolygonF({QPointF(2.5, 6.5), QPointF(10, 6.5), QPointF(12.5, 9), QPointF(25.5, 9),
                                 QPointF(25.5, 25.5), QPointF(2.5, 25.5)}));
        p.setBrush(kFolder);
        p.drawPolygon(QPolygonF({QPointF(2.5, 25.5), QPointF(7, 13.5), QPointF(28.5, 13.5), QPointF(25.5, 25.5)}));
    } else if (name == QLatin1String("SAVEPROJECT")) {
        p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(3.5, 3.5), QPointF(23, 3.5), QPointF(26.5, 7), QPointF(26.5, 26.5),
                                 QPointF(3.5, 26.5)}));
        p.setBrush(kPaper);
        p.drawRect(QRectF(8.5, 3.5, 13, 9));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(8.5, 17.5, 13, 9));
        p.setBrush(kBlue);
        p.drawRect(QRectF(17, 5.5, 2.5, 5));
    } else if (name == QLatin1String("ADDREMOVETABLES")) {
        Table(p, QRectF(2.5, 3.5, 19, 17));
        Badge(p, QPointF(20, 16.5), kGreen, '+');
        Badge(p, QPointF(21.5, 22.5), kRed, '-');
    } else if (name == QLatin1String("REFRESH")) {
        Database(p, QRectF(3.5, 3.5, 14, 20));
        QPainterPath bow;
        bow.arcMoveTo(QRectF(13, 13, 13, 13), 110);
        bow.arcTo(QRectF(13, 13, 13, 13), 110, -290);
        p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bow);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(14, 10.5), QPointF(20.5, 13), QPointF(15, 17.5)}));
    } else if (name == QLatin1String("CHECKSETTINGS")) {
        Sheet(p, QRectF(4.5, 2.5, 18, 23));
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        for (qreal y = 8.5; y < 18; y += 4)
            p.drawLine(QPointF(8, y), QPointF(18, y));
        Badge(p, QPointF(21, 21), kGreen, 'v');
    } else if (name == QLatin1String("GENERATETESTDATA")) {
        Database(p, QRectF(8.5, 7.5, 18, 20));
        p.setPen(QPen(QColor(225, 150, 20), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 205, 60));
        const QPointF c(8, 8);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 ? 2.6 : 6.5;
            const qreal a = 3.14159265 / 5 * i - 3.14159265 / 2;
            star << c + QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.drawPolygon(star);
    } else if (name == QLatin1String("HELP")) {
        p.setPen(QPen(kBlue.darker(120), 1.2));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(15, 15), 12, 12);
        QFont font(QStringLiteral("Sans Serif"));
        font.setPixelSize(18);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        return false;
    }
    return true;
}

} // namespace

QIcon ToolbarPicture(const QString& name) {
    return PaintedIcon(30, [&](QPainter& p) { return Draw(name, p); });
}

} // namespace fw
