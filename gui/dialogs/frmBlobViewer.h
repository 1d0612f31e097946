// The "BLOB Viewer" window: a large-object field's bytes on three pages, as hexadecimal lines, as a
// picture (BMP or JPEG) and as text. It opens on the picture when the bytes hold one, else on the
// hexadecimal lines.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Ui {
class FormBlobViewer;
}

namespace fw {

class TVORExDBGrid;

enum class TBlobImageKind { None, BMP, JPG };

// The picture format that a BLOB of more than 20 bytes names in its first 20 bytes: a bitmap when
// they begin with "BM", a JPEG when they hold "JFIF" (which wins); none for 20 bytes or fewer.
TBlobImageKind BlobImageKind(const std::string& data);
// The picture page's label: "Image size: <size div 1024>K" for a picture, else
// "Not a supported Image.".
QString ImageSizeText(TBlobImageKind kind, size_t size);
// The hexadecimal lines of the bytes, 16 a line: the offset in eight hexadecimal digits, the bytes
// in two digits each (a wider gap after the eighth), and the bytes as characters ("." for those
// outside printable ASCII). Lines end with "\n"; no bytes, no lines.
std::string HexDump(const std::string& data);
// The left of a button centred in a window: half the window width minus half the button width,
// each half rounded to the nearest whole number (halves to even).
int CenteredButtonLeft(int windowWidth, int buttonWidth);

// The picture page's image box: the picture at its size, or scaled down smoothly to fit, centred.
class TBlobImageBox : public QWidget {
    Q_OBJECT
public:
    explicit TBlobImageBox(QWidget* parent = nullptr);
    const QImage& Image() const { return image_; }
    void SetImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class TFormBlobViewer : public QDialog {
    Q_OBJECT
public:
    TFormBlobViewer(QWidget* owner, const QString& fieldName, const std::string& data);
    ~TFormBlobViewer() override;

    // The picture the bytes hold; None when they name no format or do not decode as the one named.
    TBlobImageKind ImageKind() const { return kind_; }
    QTabWidget* PageControl() const;
    QPlainTextEdit* HexViewer() const;
    QPlainTextEdit* TextViewer() const;
    TBlobImageBox* ImageViewer() const;
    QLabel* ImageSizeLabel() const;
    QPushButton* bOK() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ArrangeButton();

    std::unique_ptr<Ui::FormBlobViewer> ui_;
    TBlobImageKind kind_ = TBlobImageKind::None;
};

// Shows the viewer for the field modally.
void ShowBlobViewer(QWidget* owner, const QString& fieldName, const std::string& data);
// Lets the grid's "..." button open the viewer (owned by the grid).
void UseBlobViewer(TVORExDBGrid* grid);

} // namespace fw
