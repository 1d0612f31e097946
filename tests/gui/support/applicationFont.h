// The application's font at another point size for as long as the object lives: the font it had
// comes back after, also when a test ends early.
#pragma once

#include <QApplication>
#include <QFont>

namespace fwtest {

class ApplicationFontSize {
public:
    // At no more than 0 points the font stays as it is.
    explicit ApplicationFontSize(int points) : saved_(QApplication::font()) { Set(points); }
    ~ApplicationFontSize() { QApplication::setFont(saved_); }
    ApplicationFontSize(const ApplicationFontSize&) = delete;
    ApplicationFontSize& operator=(const ApplicationFontSize&) = delete;

    // The font the application had, at the point size (above 0).
    void Set(int points) {
        if (points <= 0) return;
        QFont font = saved_;
        font.setPointSize(points);
        QApplication::setFont(font);
    }

private:
    QFont saved_;
};

} // namespace fwtest
