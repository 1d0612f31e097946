// Walks a window's focus chain as the user does with Tab or Shift+Tab.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <string>

namespace fwtest {

// The name of the control a widget belongs to: its own, or that of the nearest named parent when
// it is an inner part (the edit of a spin box, the tab bar of a page control).
inline QString ControlName(QWidget* w) {
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

// Gives start the focus, then presses Tab (or Shift+Tab) until the focus is back at start: the
// names of the controls it passed, in order, joined by blanks; "..." ends the list when it never
// came back.
inline std::string TabWalk(QWidget* start, bool forward = true, int limit = 40) {
    start->setFocus(Qt::TabFocusReason);
    QStringList names;
    for (int i = 0; i < limit; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return (names << QStringLiteral("<none>")).join(QLatin1Char(' ')).toStdString();
        if (forward)
            QTest::keyClick(focus, Qt::Key_Tab);
        else
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        if (now == start || (now && ControlName(now) == ControlName(start)))
            return names.join(QLatin1Char(' ')).toStdString();
        names << ControlName(now);
    }
    return (names << QStringLiteral("...")).join(QLatin1Char(' ')).toStdString();
}

} // namespace fwtest
