#include "gui/dialogs/frmSTDSplash.h"

#include "ui_frmSTDSplash.h"

#include "core/text/zGlobals.h"
#include "core/text/zRegistryUtils.h"
#include "core/text/zStringUtils.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "platform/rtl/rtlStrings.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace fw {

TColor HtmlColorToColor(const std::string& text) {
    const int p = Pos("#", text);
    const int red = StrToInt("$" + Copy(text, p + 1, 2));
    const int green = StrToInt("$" + Copy(text, p + 3, 2));
    const int blue = StrToInt("$" + Copy(text, p + 5, 2));
    return red + green * 256 + blue * 65536;
}

QRect EditionFrame(int clientWidth, int editionTop, int editionRight, int textWidth, int fontHeight) {
    const int width = textWidth + 8;
    const int height = fontHeight + 4;
    return QRect(clientWidth - editionRight - width, editionTop, width, height);
}

int SplashDelay() {
    TRegistry reg;
    if (ProductRegistryKey.empty() || !reg.OpenKey(AddTrailingBackslash(ProductRegistryKey) + "Options", false))
        return 3000;
    return ReadRegInteger(reg, "splashdelay", 3000);
}

QPixmap DefaultSplashPicture(const QString& productName, const QString& edition) {
    QPixmap picture(402, 254);
    QPainter p(&picture);
    QLinearGradient g(0, 0, 0, 254);
    g.setColorAt(0, QColor(0x20, 0x42, 0x88));
    g.setColorAt(0.75, QColor(0x5B, 0x86, 0xC8));
    g.setColorAt(1, QColor(0xF4, 0xF7, 0xFC));
    p.fillRect(picture.rect(), g);
    QFont f = p.font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 60, 402, 50), Qt::AlignCenter, productName);
    f.setPointSize(12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 110, 402, 30), Qt::AlignCenter, edition);
    // a small table at the left
    p.setPen(QColor(255, 255, 255, 110));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            p.drawRect(24 + j * 40, 140 + i * 12, 40, 12);
    return picture;
}

TFormSTDSplash::TFormSTDSplash(QWidget* owner, const QString& version, const QString& edition,
                               const QPixmap& picture, int editionTop, int editionRight)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::FormSTDSplash>()) {
    ui_->setupUi(this);
    // 402 x 280; the notice line under the picture takes the room its font needs.
    const QSize notice = ui_->Label2->sizeHint();
    const int clientWidth = std::max(402, notice.width());
    ui_->Image->resize(clientWidth, ui_->Image->height());
    ui_->lVersion->resize(clientWidth, ui_->lVersion->height());
    ui_->Label2->setGeometry(0, 256, clientWidth, std::max(22, notice.height()));
    setFixedSize(clientWidth, std::max(280, ui_->Label2->geometry().bottom() + 3));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    const QColor blue = ToQColor(HtmlColorToColor("204288"));
    for (QLabel* label : {ui_->lVersion, ui_->Label2}) {
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, blue);
        label->setPalette(lp);
    }
    QFont versionFont = ui_->lVersion->font();
    versionFont.setPointSize(10);
    ui_->lVersion->setFont(versionFont);
    ui_->lVersion->setText(QStringLiteral("Version ") + version);

    if (!edition.isEmpty()) {
        QFont editionFont(QStringLiteral("Arial"));
        editionFont.setPointSize(14);
        ui_->lEdition->setFont(editionFont);
        ui_->lEdition->setText(edition);
        QPalette ep = ui_->lEdition->palette();
        ep.setColor(QPalette::WindowText, Qt::white);
        ui_->lEdition->setPalette(ep);
        const QRect frame = EditionFrame(width(), editionTop, editionRight, GetTextWidth(editionFont, edition),
                                         GetFontHeight(editionFont));
        ui_->ShapeEdition->setGeometry(frame);
        ui_->lEdition->setGeometry(frame.x() + 4, frame.y() + 2, frame.width() - 4, frame.height() - 2);
    } else {
        ui_->lEdition->hide();
    }
    ui_->Image->setPixmap(picture.isNull() ? DefaultSplashPicture(QStr(ProductName), QString()) : picture);
    ui_->lVersion->raise();
    ui_->lEdition->raise();
    ui_->ShapeEdition->hide(); // only the label stays

    timer_ = new QTimer(this);
    timer_->setInterval(SplashDelay());
    connect(timer_, &QTimer::timeout, this, &TFormSTDSplash::TimerTimer);
    timer_->start();
}

TFormSTDSplash::~TFormSTDSplash() = default;

void TFormSTDSplash::TimerTimer() {
    timer_->stop();
    done(QDialog::Accepted);
}

void ShowSplash(const QString& version, const QString& edition, const QPixmap& picture, int editionTop,
                int editionRight) {
    TFormSTDSplash splash(MainForm(), version, edition, picture, editionTop, editionRight);
    splash.exec();
}

} // namespace fw
