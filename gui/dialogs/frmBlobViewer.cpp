#include "gui/dialogs/frmBlobViewer.h"

#include "ui_frmBlobViewer.h"

#include "db/zDBQuery.h"
#include "gui/controls/zExDBGrid.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// The picture page's label colour (clSkyBlue).
constexpr TColor kImageLabelColor = 0xF0CAA6;
constexpr int kImageLabelPoints = 14;
// The bytes examined for a picture format, and the fewest bytes a picture has beyond them.
constexpr size_t kImageHeaderBytes = 20;

const char kHexDigits[] = "0123456789ABCDEF";
constexpr size_t kHexBytesPerLine = 16;
// Offset, two blanks, three characters a byte and one more in the middle, a blank, the characters.
constexpr int kHexLineChars = 8 + 2 + 3 * kHexBytesPerLine + 1 + 1 + kHexBytesPerLine;

} // namespace

TBlobImageKind BlobImageKind(const std::string& data) {
    if (data.size() <= kImageHeaderBytes) return TBlobImageKind::None;
    const std::string head = data.substr(0, kImageHeaderBytes);
    if (head.find("JFIF") != std::string::npos) return TBlobImageKind::JPG;
    if (head.compare(0, 2, "BM") == 0) return TBlobImageKind::BMP;
    return TBlobImageKind::None;
}

QString ImageSizeText(TBlobImageKind kind, size_t size) {
    if (kind == TBlobImageKind::None) return QStringLiteral("Not a supported Image.");
    return QStringLiteral("Image size: %1K").arg(static_cast<qulonglong>(size / 1024));
}

std::string HexDump(const std::string& data) {
    constexpr size_t perLine = kHexBytesPerLine;
    std::string out;
    out.reserve((data.size() / perLine + 1) * 78);
    for (size_t start = 0; start < data.size(); start += perLine) {
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kHexDigits[(start >> shift) & 0xF];
        out += "  ";
        std::string chars;
        for (size_t i = start; i < start + perLine; ++i) {
            if (i == start + perLine / 2) out += ' ';
            if (i < data.size()) {
                const auto byte = static_cast<unsigned char>(data[i]);
                out += kHexDigits[byte >> 4];
                out += kHexDigits[byte & 0xF];
                out += ' ';
                chars += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
            } else {
                out += "   ";
            }
        }
        out += ' ';
        out += chars;
        out += '\n';
    }
    return out;
}

int CenteredButtonLeft(int windowWidth, int buttonWidth) {
    return static_cast<int>(std::nearbyint(windowWidth / 2.0)) -
           static_cast<int>(std::nearbyint(buttonWidth / 2.0));
}

// --- the image box -----------------------------------------------------------------------------------

TBlobImageBox::TBlobImageBox(QWidget* parent) : QWidget(parent) {}

void TBlobImageBox::SetImage(const QImage& image) {
    image_ = image;
    update();
}

void TBlobImageBox::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize size = image_.size();
    if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                       size.height());
    painter.drawImage(target, image_);
}

// --- the window --------------------------------------------------------------------------------------

TFormBlobViewer::TFormBlobViewer(QWidget* owner, const QString& fieldName, const std::string& data)
    : QDialog(owner), ui_(std::make_unique<Ui::FormBlobViewer>()) {
    ui_->setupUi(this);
    ApplyMainFormFont(this);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    ui_->vHex->setFont(fixed);
    // A whole hexadecimal line shows without scrolling: the window grows with the font.
    ui_->vHex->setMinimumWidth(
        QFontMetrics(fixed).horizontalAdvance(QString(kHexLineChars, QLatin1Char('0'))) +
        2 * ui_->vHex->frameWidth() + 2 * int(ui_->vHex->document()->documentMargin()) +
        style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    QFont labelFont = ui_->lImageSize->font();
    labelFont.setPointSize(kImageLabelPoints);
    ui_->lImageSize->setFont(labelFont);
    QPalette labelPalette = ui_->lImageSize->palette();
    labelPalette.setColor(QPalette::WindowText, ToQColor(kImageLabelColor));
    ui_->lImageSize->setPalette(labelPalette);
    ui_->lFieldName->setText(QStringLiteral("Field name: ") + fieldName);
    connect(ui_->bOK, &QPushButton::clicked, this, &QDialog::accept);

    // A field that holds only the empty-text marker is viewed as empty.
    const std::string blob = data == DefaultEmptyTextMarker ? std::string() : data;
    ui_->vHex->setPlainText(QString::fromLatin1(HexDump(blob)));
    ui_->vText->setPlainText(QStr(blob));
    kind_ = BlobImageKind(blob);
    if (kind_ != TBlobImageKind::None) {
        QImage image;
        if (image.loadFromData(reinterpret_cast<const uchar*>(blob.data()), static_cast<int>(blob.size()),
                               kind_ == TBlobImageKind::BMP ? "BMP" : "JPG"))
            ui_->vImage->SetImage(image);
        else
            kind_ = TBlobImageKind::None;
    }
    ui_->lImageSize->setText(ImageSizeText(kind_, blob.size()));
    ui_->PageControl->setCurrentWidget(kind_ != TBlobImageKind::None ? ui_->tsImage : ui_->tsHex);

    // The OK button: at least 75 x 25, centred, 2 pixels below the panel's top.
    ui_->bOK->resize(ui_->bOK->sizeHint().expandedTo(QSize(75, 25)));
    ui_->pBottom->setMinimumHeight(std::max(30, ui_->bOK->height() + 5));
    ui_->pBottom->installEventFilter(this);
    setFixedSize(QSize(710, 600).expandedTo(minimumSizeHint()));
    move(100, 100);
    FitWindowToScreen(this);
    ArrangeButton();
}

TFormBlobViewer::~TFormBlobViewer() {
    ui_->pBottom->removeEventFilter(this);
}

QTabWidget* TFormBlobViewer::PageControl() const {
    return ui_->PageControl;
}
QPlainTextEdit* TFormBlobViewer::HexViewer() const {
    return ui_->vHex;
}
QPlainTextEdit* TFormBlobViewer::TextViewer() const {
    return ui_->vText;
}
TBlobImageBox* TFormBlobViewer::ImageViewer() const {
    return ui_->vImage;
}
QLabel* TFormBlobViewer::ImageSizeLabel() const {
    return ui_->lImageSize;
}
QPushButton* TFormBlobViewer::bOK() const {
    return ui_->bOK;
}

bool TFormBlobViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->pBottom && event->type() == QEvent::Resize) ArrangeButton();
    return QDialog::eventFilter(watched, event);
}

void TFormBlobViewer::ArrangeButton() {
    ui_->bOK->move(CenteredButtonLeft(width(), ui_->bOK->width()), 2);
}

void ShowBlobViewer(QWidget* owner, const QString& fieldName, const std::string& data) {
    TFormBlobViewer viewer(owner, fieldName, data);
    viewer.exec();
}

void UseBlobViewer(TVORExDBGrid* grid) {
    grid->OnShowBlobViewer = [grid](const QString& fieldName, const std::string& data) {
        ShowBlobViewer(grid, fieldName, data);
    };
}

} // namespace fw
