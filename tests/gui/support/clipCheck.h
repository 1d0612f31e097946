// Finds what a user would see cut off in a window: a text larger than its control, a control that
// sticks out of its parent, two controls on top of each other.
#pragma once

#include "support/focusChain.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QtTest/QTest>

#include <algorithm>
#include <string>

namespace fwtest {

namespace clip {

inline bool QtPart(QWidget* w) {
    return w && w->objectName().startsWith(QLatin1String("qt_"));
}

// Inner parts of Qt's own controls (a spin box's edit, a view's scroll bars), and whatever scrolls
// inside a view, are not looked at.
inline bool Skipped(QWidget* w, QWidget* window) {
    if (QtPart(w) || QtPart(w->parentWidget())) return true;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) return true;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && p == area->viewport())
            return true;
    }
    return false;
}

// What does not fit in the control; empty when its text shows whole.
inline QString TextProblem(QWidget* w) {
    const QSize size = w->size();
    auto tooSmall = [&](const QSize& need) {
        return need.width() > size.width() || need.height() > size.height()
                   ? QStringLiteral("%1x%2 needs %3x%4").arg(size.width()).arg(size.height()).arg(need.width()).arg(need.height())
                   : QString();
    };
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return QString();
        if (label->wordWrap()) return tooSmall(QSize(0, label->heightForWidth(size.width())));
        return tooSmall(label->minimumSizeHint());
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        // The caption with the style's button margin at each side, or the style's own width for
        // the button when that is less (it leaves out the least width of its buttons).
        const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        const QSize text = w->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        const QSize hint = button->sizeHint();
        return tooSmall(QSize(std::min(hint.width(), text.width() + 2 * margin), hint.height()));
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return tooSmall(w->sizeHint());
    if (auto* tool = qobject_cast<QToolButton*>(w); tool && !tool->text().isEmpty())
        return tooSmall(QSize(w->fontMetrics().horizontalAdvance(tool->text()) + 6, w->fontMetrics().height() + 2));
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        return tooSmall(QSize(0, w->minimumSizeHint().height()));
    if (auto* header = qobject_cast<QHeaderView*>(w)) {
        const int margin = w->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, w);
        for (int i = 0; i < header->count(); ++i) {
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            const int need = w->fontMetrics().horizontalAdvance(text) + 2 * margin;
            if (!header->isSectionHidden(i) && header->sectionSize(i) < need)
                return QStringLiteral("\"%1\" is %2 wide, needs %3").arg(text).arg(header->sectionSize(i)).arg(need);
        }
        return tooSmall(QSize(0, header->sizeHint().height()));
    }
    if (w->hasHeightForWidth()) return tooSmall(QSize(0, w->heightForWidth(size.width())));
    if (w->inherits("fw::TVORURLLabel")) return tooSmall(w->sizeHint());
    return QString();
}

// A control that overlaps its siblings: pictures, which others may stand on, are left out.
inline bool IsPicture(QWidget* w) {
    auto* label = qobject_cast<QLabel*>(w);
    return label && (!label->pixmap().isNull() || label->text().isEmpty());
}

} // namespace clip

// One line per problem, "<control>: <what>"; empty when everything shows whole.
inline std::string ClippedControlsNow(QWidget* window) {
    QStringList problems;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->isWindow() || !w->isVisibleTo(window) || clip::Skipped(w, window)) continue;
        const QString name = ControlName(w) + QLatin1Char('(') + QString::fromLatin1(w->metaObject()->className()) +
                             QLatin1Char(')');
        QWidget* parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            problems << name + QStringLiteral(": sticks out of its parent");
        if (const QString text = clip::TextProblem(w); !text.isEmpty()) problems << name + QStringLiteral(": ") + text;
        if (clip::IsPicture(w)) continue;
        for (QObject* o : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(o);
            if (!sibling || sibling == w || sibling->isWindow() || !sibling->isVisibleTo(window) ||
                clip::IsPicture(sibling) || clip::Skipped(sibling, window))
                continue;
            if (w->geometry().intersects(sibling->geometry()) && all.indexOf(w) < all.indexOf(sibling))
                problems << name + QStringLiteral(": overlaps ") + ControlName(sibling);
        }
    }
    return problems.join(QLatin1Char('\n')).toStdString();
}

// The same once the window's layout has settled: a layout that a busy machine has not finished yet
// gets up to two seconds before what still does not fit counts.
inline std::string ClippedControls(QWidget* window) {
    std::string problems = ClippedControlsNow(window);
    for (int waited = 0; !problems.empty() && waited < 2000; waited += 20) {
        QTest::qWait(20);
        problems = ClippedControlsNow(window);
    }
    return problems;
}

} // namespace fwtest
