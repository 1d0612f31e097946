// The splash window shown while the main window is being built; a timer closes it.
#pragma once

#include "gui/framework/zGraphicUtils.h"

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QTimer>

#include <memory>

namespace Ui {
class FormSTDSplash;
}

namespace fw {

// "#RRGGBB" (or "RRGGBB" read from its first character) as a colour; characters that are not
// hexadecimal digits raise the number parser's conversion error.
TColor HtmlColorToColor(const std::string& text);

// The frame of the edition text: text width + 8 by font height + 4, its right edge editionRight
// pixels from the client's right edge, its top at editionTop.
QRect EditionFrame(int clientWidth, int editionTop, int editionRight, int textWidth, int fontHeight);

// How long the splash window stays: the value "splashdelay" under the application key's "Options"
// (milliseconds), 3000 when there is none.
int SplashDelay();

// A picture for the splash window: the product's name and edition on a plain background.
QPixmap DefaultSplashPicture(const QString& productName, const QString& edition);

class TFormSTDSplash : public QDialog {
    Q_OBJECT
public:
    TFormSTDSplash(QWidget* owner, const QString& version, const QString& edition, const QPixmap& picture,
                   int editionTop, int editionRight);
    ~TFormSTDSplash() override;
    QTimer* Timer() const { return timer_; }
    void TimerTimer();

private:
    std::unique_ptr<Ui::FormSTDSplash> ui_;
    QTimer* timer_;
};

// Shows the splash window modally until its timer closes it.
void ShowSplash(const QString& version, const QString& edition, const QPixmap& picture, int editionTop,
                int editionRight);

} // namespace fw
