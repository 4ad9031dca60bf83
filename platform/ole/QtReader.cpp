// ReadWithQt over QImageReader: only the reader for the format the file's
// signature names is asked, quietly, after the header's size is judged.
#include "platform/ole/QtReader.h"

#include "platform/ole/DecodeLimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>

#include <cstdint>

namespace {
struct QtFormat {
    const char* name;
    std::uint64_t pixelsPerByte;  // its densest coding
};

QtFormat QtFormatOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png: return {"png", kDeflatePixelsPerByte};
        case PictureFormat::Tiff: return {"tiff", kDeflatePixelsPerByte};
        case PictureFormat::WebP: return {"webp", kWebPPixelsPerByte};
        case PictureFormat::Tga: return {"tga", 1};  // uncompressed: every pixel is in the file
        default: return {nullptr, 0};
    }
}

// Qt's readers, and the libraries under them, tell of a bad file on standard
// error; the loader tells by its result alone, so they are silenced meanwhile.
class QuietReaders {
public:
    QuietReaders() : m_previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})) {}
    ~QuietReaders() { qInstallMessageHandler(m_previous); }
    QuietReaders(const QuietReaders&) = delete;
    QuietReaders& operator=(const QuietReaders&) = delete;

private:
    QtMessageHandler m_previous;
};

class QtPicture final : public DecodedPicture {
public:
    explicit QtPicture(QImage image) : m_image(std::move(image)) {}
    int Width() const override { return m_image.width(); }
    int Height() const override { return m_image.height(); }
    const std::uint32_t* Row(int y) const override {
        return reinterpret_cast<const std::uint32_t*>(m_image.constScanLine(y));
    }

private:
    QImage m_image;  // Format_ARGB32 or Format_RGB32
};
}  // namespace

std::unique_ptr<DecodedPicture> ReadWithQt(const BYTE* bytes, std::size_t size, PictureFormat format) {
    const QtFormat qt = QtFormatOf(format);
    if (qt.name == nullptr || size > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    const QuietReaders quiet;
    QBuffer device;
    device.setData(data);
    if (!device.open(QIODevice::ReadOnly)) return nullptr;
    QImageReader reader(&device, qt.name);
    reader.setAutoTransform(false);
    const QSize announced = reader.size();
    if (!SizeAccepted(announced.width(), announced.height()) ||
        !CostBounded(announced.width(), announced.height(), size, qt.pixelsPerByte))
        return nullptr;
    // Our limits above are the ones that count; Qt's smaller default would
    // refuse large maps that the system takes.
    QImageReader::setAllocationLimit(2048);
    QImage image = reader.read();
    if (image.isNull() || image.size() != announced) return nullptr;

    const QImage::Format wanted = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() != wanted) image = std::move(image).convertToFormat(wanted);
    if (image.isNull()) return nullptr;
    return std::make_unique<QtPicture>(std::move(image));
}
