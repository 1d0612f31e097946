// Pictures as a BLOB field holds them, made with QImage.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <string>

namespace fwtest {

// A picture of the size in the format ("JPG", "BMP"); a JPEG is padded after its end to padTo bytes
// when it is shorter (readers stop at the picture's end).
inline std::string BlobPicture(const char* format, int width = 160, int height = 120, size_t padTo = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, QColor(240, 200, 60));
    painter.drawEllipse(QPoint(width / 2, height / 2), width / 5, height / 5);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    std::string data(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (data.size() < padTo) data.resize(padTo, '\0');
    return data;
}

} // namespace fwtest
