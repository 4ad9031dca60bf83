// Encoded: picture files written by Qt's image writers.
#include "PictureFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace orvane::test {

Bytes Encoded(const std::string& format, int width, int height, const PixelFunction& pixel, int quality) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    // Formats without alpha get an opaque picture, as they would store it.
    if (!image.hasAlphaChannel() || format == "jpg" || format == "bmp")
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
    QByteArray encoded;
    QBuffer device(&encoded);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, QByteArray::fromStdString(format));
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return Bytes(encoded.begin(), encoded.end());
}

}  // namespace orvane::test
