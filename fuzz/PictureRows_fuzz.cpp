// libFuzzer target: arbitrary bytes, as a file on disk, through the batch
// command's row readers, as colour words (OpenPictureRows) and in the file's
// own samples (OpenSampleRows), read to the end in bands of 7. Whatever the
// bytes, no crash, leak or undefined behaviour; and when both the rows and the
// dialog's whole-picture decoder read the file, they agree.
#include "codec/PictureRows.h"
#include "codec/SampleRows.h"
#include "platform/ole/PictureDecoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// One file per fuzzing process, rewritten for every input.
const std::string& InputPath() {
    static const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                    "/orvane-rows-fuzz-" + std::to_string(getpid()) + ".bin";
    return path;
}

// Pictures beyond this are read only as far as their first bands, to keep
// each input quick.
constexpr std::uint64_t kMostPixelsRead = 1u << 22;
constexpr int kBand = 7;
}  // namespace

// The file's own samples read as far as the words are, or a clean refusal.
void ReadSamples() {
    using orvane::codec::RowsProblem;
    orvane::codec::RowsStatus status;
    std::unique_ptr<orvane::codec::SampleRows> rows = orvane::codec::OpenSampleRows(InputPath().c_str(), status);
    if (rows == nullptr) {
        if (status.problem == RowsProblem::None) std::abort();
        return;
    }
    const int width = rows->Width(), height = rows->Height();
    const orvane::SampleFormat format = rows->Format();
    if (width <= 0 || height <= 0 || format.channels < 1 || format.channels > orvane::kMostBands) std::abort();
    const bool all = std::uint64_t(width) * std::uint64_t(height) <= kMostPixelsRead;
    const int read = all ? height : std::min(height, 3 * kBand);
    std::vector<unsigned char> band(format.RowBytes(width) * kBand);
    for (int y = 0; y < read; y += kBand)
        if (rows->Read(band.data(), static_cast<std::ptrdiff_t>(format.RowBytes(width)), std::min(kBand, height - y))
                .problem != RowsProblem::None)
            return;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) return 0;

    ReadSamples();
    using orvane::codec::RowsProblem;
    orvane::codec::RowsStatus status;
    std::unique_ptr<orvane::codec::PictureRows> rows = orvane::codec::OpenPictureRows(InputPath().c_str(), status);
    if (rows == nullptr) {
        if (status.problem == RowsProblem::None) std::abort();
        return 0;
    }
    const int width = rows->Width(), height = rows->Height();
    if (width <= 0 || height <= 0) std::abort();
    const bool all = std::uint64_t(width) * std::uint64_t(height) <= kMostPixelsRead;
    const int read = all ? height : std::min(height, 3 * kBand);
    std::vector<std::uint32_t> pixels;
    pixels.resize(std::size_t(width) * std::size_t(all ? height : kBand));
    for (int y = 0; y < read; y += kBand) {
        std::uint32_t* band = pixels.data() + (all ? std::size_t(y) * std::size_t(width) : 0);
        if (rows->Read(band, width, std::min(kBand, height - y)).problem != RowsProblem::None) return 0;
    }
    if (!all) return 0;

    HRESULT result = 0;  // set by the decoder
    const std::unique_ptr<DecodedPicture> whole = DecodePicture(data, size, &result);
    if (whole == nullptr) return 0;
    if (whole->Width() != width || whole->Height() != height) std::abort();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (whole->Row(y)[x] != pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]) std::abort();
    return 0;
}
