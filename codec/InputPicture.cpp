// InputPicture: the file opened and identified once; each reader given a
// duplicate of its descriptor as a stream of its own, rewound, so that no
// reader opens the file by its path again; the row readers of every format
// chosen in one table.
#include "codec/InputPicture.h"

#include "codec/WordSampleRows.h"
#include "codec/bmp/BmpRows.h"
#include "codec/jpeg/JpegRows.h"
#include "codec/png/PngRows.h"
#include "codec/png/PngSampleRows.h"
#include "codec/tiff/TiffRows.h"
#include "codec/tiff/TiffSampleRows.h"
#include "codec/tiff/TiffStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <type_traits>

namespace orvane::codec {

namespace {
std::unique_ptr<SampleRows> BmpSampleRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    BmpLayout layout;
    if (!ReadBmpRowsLayout(file.get(), size, layout, status)) return nullptr;
    std::unique_ptr<PictureRows> words = BmpRowsOf(std::move(file), layout, kBmpFileHeaderBytes);
    if (words == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    return WordSampleRows(std::move(words), layout.hasAlpha, status);
}

// JPEG holds no alpha.
std::unique_ptr<SampleRows> JpegSampleRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    std::unique_ptr<PictureRows> words = OpenJpegRows(std::move(file), size, status);
    if (words == nullptr) return nullptr;
    return WordSampleRows(std::move(words), false, status);
}

// A format's row readers: of colour words, and of its own samples (PNG and
// TIFF at their depth, the formats of 8-bit colour through their colour-word
// readers as 8-bit RGB or RGBA).
struct RowReaders {
    std::unique_ptr<PictureRows> (*words)(RowFile file, std::uint64_t size, RowsStatus& status);
    std::unique_ptr<SampleRows> (*samples)(RowFile file, std::uint64_t size, RowsStatus& status);
};

// The readers of `format`; false with `status` Whole for the formats only the
// whole-picture way reads, NotAPicture for a file of no format.
bool ReadersOf(PictureFormat format, RowReaders& readers, RowsStatus& status) {
    switch (format) {
        case PictureFormat::Bmp: readers = {OpenBmpRows, BmpSampleRows}; return true;
        case PictureFormat::Jpeg: readers = {OpenJpegRows, JpegSampleRows}; return true;
        case PictureFormat::Png: readers = {OpenPngRows, OpenPngSampleRows}; return true;
        case PictureFormat::Tiff: readers = {OpenTiffRows, OpenTiffSampleRows}; return true;
        case PictureFormat::Gif:
        case PictureFormat::Ico:
        case PictureFormat::WebP:
        case PictureFormat::Tga: status = Problem(RowsProblem::Whole); return false;
        case PictureFormat::Unknown: break;
    }
    status = Problem(RowsProblem::NotAPicture);
    return false;
}
}  // namespace

InputPicture::InputPicture(std::string path) : m_path(std::move(path)) {}

InputPicture::~InputPicture() = default;

bool InputPicture::Opened(RowsStatus& status) {
    if (!m_tried) {
        m_tried = true;
        OpenIdentified(m_path.c_str(), m_file, m_opening);
    }
    status = m_opening;
    return m_file.file != nullptr;
}

bool InputPicture::Identity(dev_t& device, ino_t& inode) {
    RowsStatus status;
    struct stat about;
    if (!Opened(status) || fstat(fileno(m_file.file.get()), &about) != 0) return false;
    device = about.st_dev;
    inode = about.st_ino;
    return true;
}

RowFile InputPicture::Stream(RowsStatus& status) {
    const int descriptor = fcntl(fileno(m_file.file.get()), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) {
        status = RowsStatus{RowsProblem::System, errno};
        return nullptr;
    }
    RowFile file(fdopen(descriptor, "rb"));
    if (file == nullptr) {
        status = RowsStatus{RowsProblem::System, errno != 0 ? errno : ENOMEM};
        close(descriptor);
        return nullptr;
    }
    // The duplicate shares the descriptor's position, wherever the last
    // reader left it.
    if (fseeko(file.get(), 0, SEEK_SET) != 0) {
        status = RowsStatus{RowsProblem::System, errno};
        return nullptr;
    }
    return file;
}

PictureFormat InputPicture::Format() {
    RowsStatus status;
    return Opened(status) ? m_file.format : PictureFormat::Unknown;
}

TIFF* InputPicture::Tiff() {
    if (m_tiff != nullptr) return m_tiff->Tiff();
    RowsStatus status;
    if (!Opened(status) || m_file.format != PictureFormat::Tiff) return nullptr;
    RowFile file = Stream(status);
    if (file == nullptr) return nullptr;
    std::unique_ptr<TiffStream> tiff = TiffStream::Over(std::move(file), m_file.size, status);
    if (tiff == nullptr || !tiff->OpenTiff(status)) return nullptr;
    m_tiff = std::move(tiff);
    return m_tiff->Tiff();
}

template <typename Rows>
std::unique_ptr<Rows> InputPicture::OpenRows(RowsStatus& status) {
    constexpr bool kSamples = std::is_same_v<Rows, SampleRows>;
    RowReaders readers{};
    if (!Opened(status) || !ReadersOf(m_file.format, readers, status)) return nullptr;
    // The georeference's TIFF, as it stands.
    if (m_tiff != nullptr) {
        if constexpr (kSamples)
            return OpenTiffSampleRows(std::move(m_tiff), status);
        else
            return OpenTiffRows(std::move(m_tiff), status);
    }
    RowFile file = Stream(status);
    if (file == nullptr) return nullptr;
    if constexpr (kSamples)
        return readers.samples(std::move(file), m_file.size, status);
    else
        return readers.words(std::move(file), m_file.size, status);
}

std::unique_ptr<PictureRows> InputPicture::OpenPictureRows(RowsStatus& status) { return OpenRows<PictureRows>(status); }

std::unique_ptr<SampleRows> InputPicture::OpenSampleRows(RowsStatus& status) { return OpenRows<SampleRows>(status); }

std::unique_ptr<PictureRows> OpenPictureRows(const char* path, RowsStatus& status) {
    InputPicture input(path);
    return input.OpenPictureRows(status);
}

std::unique_ptr<SampleRows> OpenSampleRows(const char* path, RowsStatus& status) {
    InputPicture input(path);
    return input.OpenSampleRows(status);
}

}  // namespace orvane::codec
