// DecodePicture over Qt's image readers, after the file's structure and the
// picture's size have been judged from its headers.
#include "platform/ole/PictureDecoder.h"

#include "platform/ole/Picture.h"
#include "platform/ole/PictureChecks.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>

#include <climits>
#include <cstdlib>
#include <cstdint>

namespace {
// Qt's name for each accepted format. Only the reader for the format the
// file's signature names is asked; the other readers Qt may have (text formats
// such as XPM, and the like) never see the file.
const char* QtFormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp: return "bmp";
        case PictureFormat::Png: return "png";
        case PictureFormat::Jpeg: return "jpeg";
        case PictureFormat::Gif: return "gif";
        case PictureFormat::Ico: return "ico";
        case PictureFormat::Tiff: return "tiff";
        case PictureFormat::WebP: return "webp";
        case PictureFormat::Tga: return "tga";
        case PictureFormat::Unknown: break;
    }
    return nullptr;
}

// A picture whose 32-bit pixels fit in a 32-bit signed byte count.
bool SizeAccepted(QSize size) {
    return size.width() > 0 && size.height() > 0 &&
           static_cast<std::int64_t>(size.width()) * size.height() * 4 <= INT_MAX;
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

std::unique_ptr<DecodedPicture> DecodePicture(const BYTE* bytes, std::size_t size, HRESULT* result) {
    *result = CTL_E_INVALIDPICTURE;
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) return nullptr;

    const PictureFormat format = IdentifyPicture(bytes, size);
    if (format == PictureFormat::Unknown || !StructureHolds(format, bytes, size)) return nullptr;

    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    const QuietReaders quiet;
    QBuffer device;
    device.setData(data);
    if (!device.open(QIODevice::ReadOnly)) return nullptr;
    QImageReader reader(&device, QtFormatName(format));
    reader.setAutoTransform(false);
    // The header's size, judged before any pixel is decoded. Qt's BMP reader
    // gives a top-down picture's height negative, as its header holds it.
    QSize announced = reader.size();
    announced.setHeight(std::abs(announced.height()));
    if (!SizeAccepted(announced)) return nullptr;
    // Our own limit above is the one that counts; Qt's smaller default would
    // refuse large maps that the system takes.
    QImageReader::setAllocationLimit(2048);
    QImage image = reader.read();
    if (image.isNull() || !SizeAccepted(image.size())) return nullptr;

    const QImage::Format wanted = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() != wanted) image = std::move(image).convertToFormat(wanted);
    if (image.isNull()) {
        *result = E_OUTOFMEMORY;
        return nullptr;
    }
    *result = S_OK;
    return std::make_unique<QtPicture>(std::move(image));
}
