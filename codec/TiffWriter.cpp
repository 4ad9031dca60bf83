// OpenTiffWriter: rows gathered into strips, each handed to libtiff to
// deflate whole; libtiff reaches the file through this file's own calls,
// so that a failed write's errno is kept, and tells nothing on standard error.
#include "codec/TiffWriter.h"

#include "codec/FileOutput.h"
#include "codec/TiffOptions.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <tiffio.h>

namespace orvane::codec {

namespace {
// A classic TIFF's offsets are 32-bit. Its pixels, deflated, take at most a
// hair more than their uncompressed size (deflate's stored blocks), and the
// strips' tables a few bytes a strip: 64 MiB below 4 GiB leaves room for both.
constexpr std::uint64_t kLargestClassicTiffPixelBytes = 0xFFFFFFFFull - (std::uint64_t{64} << 20);
// Rows a strip: about this many uncompressed bytes, so that deflate has
// history enough to compress well and a reader's strip buffer stays small
// (strips of 1 MiB were under 0.5% smaller on a photograph-like map).
constexpr std::uint64_t kStripBytes = std::uint64_t{256} << 10;
// Each sample less the one to its left: on that map, half the size of plain
// samples, for twice the time.
constexpr std::uint16_t kPredictor = PREDICTOR_HORIZONTAL;
constexpr int kDeflateLevel = 6;

struct Output {
    int descriptor = -1;
    int error = 0;
};

tmsize_t ReadNothing(thandle_t, void*, tmsize_t) {
    errno = EBADF;
    return -1;
}
tmsize_t WriteOut(thandle_t handle, void* bytes, tmsize_t size) {
    auto* output = static_cast<Output*>(handle);
    if (const int error = WriteAll(output->descriptor, bytes, static_cast<std::size_t>(size)); error != 0) {
        if (output->error == 0) output->error = error;
        return -1;
    }
    return size;
}
toff_t SeekOut(thandle_t handle, toff_t offset, int whence) {
    auto* output = static_cast<Output*>(handle);
    const off_t at = lseek(output->descriptor, static_cast<off_t>(offset), whence);
    if (at < 0) {
        if (output->error == 0) output->error = errno;
        return static_cast<toff_t>(-1);
    }
    return static_cast<toff_t>(at);
}
// The descriptor is closed by the writer, which reports how that went.
int CloseNothing(thandle_t) { return 0; }
toff_t SizeOf(thandle_t handle) {
    struct stat status {};
    return fstat(static_cast<Output*>(handle)->descriptor, &status) == 0 ? static_cast<toff_t>(status.st_size) : 0;
}
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

class TiffWriter final : public PictureWriter {
public:
    TiffWriter(int descriptor, int width, int height)
        : m_width(width), m_height(height), m_rowBytes(static_cast<std::size_t>(width) * 4),
          m_stripRows(static_cast<int>(std::clamp<std::uint64_t>(kStripBytes / m_rowBytes, 1, height))),
          m_strip(m_rowBytes * static_cast<std::size_t>(m_stripRows)) {
        m_output.descriptor = descriptor;
    }
    ~TiffWriter() override {
        if (m_tiff != nullptr) TIFFCleanup(m_tiff);
        if (m_output.descriptor >= 0) close(m_output.descriptor);
    }
    TiffWriter(const TiffWriter&) = delete;
    TiffWriter& operator=(const TiffWriter&) = delete;

    int Start() {
        const TiffOptions options = QuietTiffOptions();
        if (options == nullptr) return ENOMEM;
        const char* mode = TiffNeedsBigTiff(m_width, m_height) ? "w8" : "w";
        m_tiff = TIFFClientOpenExt("output", mode, &m_output, ReadNothing, WriteOut, SeekOut, CloseNothing, SizeOf,
                                   MapNothing, UnmapNothing, options.get());
        if (m_tiff == nullptr) return Failed();
        const std::uint16_t extraSamples[] = {EXTRASAMPLE_UNASSALPHA};
        const bool set = TIFFSetField(m_tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(m_width)) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(m_height)) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_SAMPLESPERPIXEL, 4) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_EXTRASAMPLES, 1, extraSamples) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_ZIPQUALITY, kDeflateLevel) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_PREDICTOR, kPredictor) == 1 &&
                         TIFFSetField(m_tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(m_stripRows)) == 1;
        return set ? 0 : Failed();
    }

    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (m_error != 0) return m_error;
        if (count < 0 || count > m_height - m_rowsWritten || m_tiff == nullptr) return m_error = EINVAL;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t* words = rows + i * stride;
            std::uint8_t* out = m_strip.data() + static_cast<std::size_t>(m_stripRowsHeld) * m_rowBytes;
            for (int x = 0; x < m_width; ++x, out += 4) {
                out[0] = static_cast<std::uint8_t>(words[x] >> 16);
                out[1] = static_cast<std::uint8_t>(words[x] >> 8);
                out[2] = static_cast<std::uint8_t>(words[x]);
                out[3] = static_cast<std::uint8_t>(words[x] >> 24);
            }
            ++m_rowsWritten;
            if (++m_stripRowsHeld < m_stripRows && m_rowsWritten < m_height) continue;
            // A whole strip at once, which libtiff deflates in one call (with
            // libdeflate where it has it, several times faster than row by row).
            const tmsize_t bytes = static_cast<tmsize_t>(static_cast<std::size_t>(m_stripRowsHeld) * m_rowBytes);
            if (TIFFWriteEncodedStrip(m_tiff, m_stripsWritten, m_strip.data(), bytes) != bytes) return Failed();
            ++m_stripsWritten;
            m_stripRowsHeld = 0;
        }
        return 0;
    }

    int Finish() override {
        if (m_error != 0) return m_error;
        if (m_rowsWritten != m_height || m_tiff == nullptr) return m_error = EINVAL;
        // The last strip and the directory; TIFFClose would do the same but say nothing of a failure.
        if (TIFFFlush(m_tiff) != 1) return Failed();
        TIFFCleanup(m_tiff);
        m_tiff = nullptr;
        const int descriptor = m_output.descriptor;
        m_output.descriptor = -1;
        if (close(descriptor) != 0) return m_error = errno;
        return 0;
    }

private:
    // libtiff refused: a write's or seek's errno, else EIO.
    int Failed() { return m_error = m_output.error != 0 ? m_output.error : EIO; }

    const int m_width;
    const int m_height;
    const std::size_t m_rowBytes;
    const int m_stripRows;
    int m_rowsWritten = 0;
    int m_stripRowsHeld = 0;
    std::uint32_t m_stripsWritten = 0;
    int m_error = 0;
    Output m_output;
    TIFF* m_tiff = nullptr;
    std::vector<std::uint8_t> m_strip;  // the rows of the strip being filled, RGBA
};
}  // namespace

bool TiffNeedsBigTiff(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return false;
    return static_cast<std::uint64_t>(width) > kLargestClassicTiffPixelBytes / 4 / static_cast<std::uint64_t>(height);
}

std::unique_ptr<PictureWriter> OpenTiffWriter(const char* path, int width, int height, const WriterSettings&,
                                              int& error) {
    error = 0;
    if (width < 1 || height < 1) {
        error = EINVAL;
        return nullptr;
    }
    const int descriptor = CreateSeekableOutputFile(path);
    if (descriptor < 0) {
        error = errno;
        return nullptr;
    }
    std::unique_ptr<TiffWriter> writer;
    try {
        writer = std::make_unique<TiffWriter>(descriptor, width, height);
    } catch (const std::bad_alloc&) {
        close(descriptor);
        error = ENOMEM;
        return nullptr;
    }
    error = writer->Start();
    if (error != 0) return nullptr;
    return writer;
}

}  // namespace orvane::codec
