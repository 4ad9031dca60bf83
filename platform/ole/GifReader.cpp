// ReadGif over giflib's record-by-record reading, which stops after the first
// frame, so that a long animation costs no more than its first picture.
#include "platform/ole/GifReader.h"

#include "codec/DecodeLimits.h"
#include "platform/ole/PixelPicture.h"

#include <gif_lib.h>

#include <cstring>
#include <vector>

namespace {
// The file's bytes and how far giflib has read them. `at` never passes `size`, so the subtraction
// in ReadInput cannot wrap. ReadGif declares it before the giflib handle, so it outlives the
// handle that points to it.
struct Input {
    const BYTE* bytes;
    std::size_t size;
    std::size_t at;
};

// Near the end this copies only what is left; a count below the one asked for is how giflib learns
// that the data ran out, and its call then fails.
int ReadInput(GifFileType* gif, GifByteType* out, int count) {
    auto* input = static_cast<Input*>(gif->UserData);
    const std::size_t left = input->size - input->at;
    const std::size_t n = static_cast<std::size_t>(count) < left ? static_cast<std::size_t>(count) : left;
    std::memcpy(out, input->bytes + input->at, n);
    input->at += n;
    return static_cast<int>(n);
}

// Closes the file however the reading ends.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// Reads the extensions up to the first frame, keeping its transparent index.
bool SkipToFrame(GifFileType* gif, int& transparent) {
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return false;
        if (record == IMAGE_DESC_RECORD_TYPE) return true;
        if (record != EXTENSION_RECORD_TYPE) return false;  // the end, before any frame
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
        // block[0] is the length of the data after it: flags, two bytes of delay, then the
        // transparent index at block[4]. A later control block replaces an earlier one, and one
        // with the flag clear sets -1, which no pixel index equals.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
            transparent = (block[1] & 1) ? block[4] : -1;
        // The remaining sub-blocks must be read up to the null block before giflib can find the
        // next record.
        while (block != nullptr)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
}
}  // namespace

std::unique_ptr<DecodedPicture> ReadGif(const BYTE* bytes, std::size_t size) {
    Input input{bytes, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadInput, &error));
    if (gif == nullptr) return nullptr;
    const int width = gif->SWidth, height = gif->SHeight;
    if (!SizeAccepted(width, height) || !CostBounded(width, height, size, kGifLzwDensity)) return nullptr;

    int transparent = -1;
    if (!SkipToFrame(gif.get(), transparent) || DGifGetImageDesc(gif.get()) == GIF_ERROR) return nullptr;
    const GifImageDesc& frame = gif->Image;
    if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0 || frame.Left + frame.Width > width ||
        frame.Top + frame.Height > height)
        return nullptr;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr) return nullptr;

    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(width, height);
    if (picture == nullptr) return nullptr;
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    // An interlaced frame comes as every 8th row from 0, every 8th from 4,
    // every 4th from 2, every 2nd from 1.
    static const int kFirst[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int first = frame.Interlace ? kFirst[pass] : 0, step = frame.Interlace ? kStep[pass] : 1;
        for (int row = first; row < frame.Height; row += step) {
            if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return nullptr;
            std::uint32_t* out = picture->MutableRow(frame.Top + row) + frame.Left;
            for (int x = 0; x < frame.Width; ++x) {
                const int index = line[x];
                if (index == transparent || index >= colours->ColorCount) continue;  // unpainted
                const GifColorType& c = colours->Colors[index];
                out[x] = 0xFF000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
            }
        }
    }
    return picture;
}
