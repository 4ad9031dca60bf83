// VideoBuffer::LoadPicture: a picture file read whole into global memory,
// decoded, drawn upright into a new 32-bit buffer at its natural size, and
// given alpha 255 wherever the drawing painted.
#include "raster/VideoBuffer.h"

#include "platform/gdi/BitmapClearing.h"
#include "platform/kernel/SystemError.h"
#include "raster/PictureIo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {
// Every pixel holds this word before drawing; a pixel that still holds it
// afterwards was not painted. The drawing leaves alpha 0 in the pixels it
// paints (the platform's GDI does not write alpha), so a painted pixel can
// never equal this word (alpha 241).
constexpr DWORD kKeyColour = 0xF17EFFFE;
constexpr int kHimetricPerInch = 2540;
// About as many bytes of rows as a core's cache holds beside the picture's own.
constexpr int kBandBytes = 1 << 20;

using orvane::ReadError;
using orvane::ReadProblem;

ReadError Failed(ReadProblem problem) { return {problem, 0, 0, 0}; }
ReadError SystemFailed() { return {ReadProblem::System, orvane::platform::LastSystemError(), 0, 0}; }
}  // namespace

namespace orvane {

ReadError DecodeFailed(HRESULT result) {
    if (result == E_OUTOFMEMORY) return Failed(ReadProblem::OutOfMemory);
    if (result == HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW)) return Failed(ReadProblem::PictureTooLarge);
    if (result == HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) return Failed(ReadProblem::Damaged);
    return Failed(ReadProblem::NotAPicture);
}

ReadError CreateFailed(int created, int width, int height) {
    ReadError error = Failed(created == -2             ? ReadProblem::OutOfMemory
                             : width < 2 || height < 2 ? ReadProblem::PictureTooSmall
                                                       : ReadProblem::PictureTooLarge);
    error.width = width;
    error.height = height;
    return error;
}

bool FileSizeReadable(DWORD sizeLow, DWORD sizeHigh) {
    return (static_cast<std::uint64_t>(sizeHigh) << 32 | sizeLow) <= kLargestReadableFile;
}

ReadError ReadPictureFile(VideoBuffer& buffer, LPCSTR path, DWORD shareMode) {
    HANDLE file = CreateFileA(path, GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return SystemFailed();

    // A file of 2 GiB or more is refused before any of it is read: the size
    // handed to the decoder is a signed 32-bit count.
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file, &sizeHigh);
    if (size == INVALID_FILE_SIZE) {
        const ReadError error = SystemFailed();
        CloseHandle(file);
        return error;
    }
    if (!FileSizeReadable(size, sizeHigh)) {
        CloseHandle(file);
        return Failed(ReadProblem::FileTooLarge);
    }
    if (size == 0) {
        CloseHandle(file);
        return Failed(ReadProblem::NotAPicture);
    }

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr) {
        CloseHandle(file);
        return Failed(ReadProblem::OutOfMemory);
    }
    LPVOID bytes = GlobalLock(block);
    if (bytes == nullptr) {
        CloseHandle(file);
        GlobalFree(block);
        return Failed(ReadProblem::OutOfMemory);
    }
    DWORD bytesRead = 0;
    const BOOL read = ReadFile(file, bytes, size, &bytesRead, nullptr);
    const ReadError readError = read ? Failed(ReadProblem::Damaged) : SystemFailed();
    GlobalUnlock(block);
    CloseHandle(file);
    // A read that stops short would hand the decoder bytes nobody wrote.
    if (!read || bytesRead != size) {
        GlobalFree(block);
        return readError;
    }

    // From here on the stream owns the block.
    LPSTREAM stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || stream == nullptr) {
        GlobalFree(block);
        return Failed(ReadProblem::OutOfMemory);
    }
    LPPICTURE picture = nullptr;
    const HRESULT decoded =
        OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&picture));
    stream->Release();
    if (FAILED(decoded) || picture == nullptr) return DecodeFailed(decoded);

    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    picture->get_Width(&himetricWidth);
    picture->get_Height(&himetricHeight);

    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        picture->Release();
        return Failed(ReadProblem::OutOfMemory);
    }
    const int width = MulDiv(himetricWidth, GetDeviceCaps(dc, LOGPIXELSX), kHimetricPerInch);
    const int height = MulDiv(himetricHeight, GetDeviceCaps(dc, LOGPIXELSY), kHimetricPerInch);
    int created;
    {
        // The key fill below covers every pixel, so the memory need not be cleared first.
        const platform::CallerWritesEveryPixel everyPixelWrittenBelow;
        created = buffer.Create(width, height);
    }
    if (created < 0) {
        picture->Release();
        DeleteDC(dc);
        return CreateFailed(created, width, height);
    }
    // Key fill, drawing and pixel pass, a band of rows at a time: the same
    // drawing clipped to the band, so each pixel is painted as in one drawing
    // of the whole, and the band is still in the cache for the pass. Create
    // makes 32-bit pixels, where the key reads 0xF1FEFF7E as a stored word
    // (red and blue exchanged); alpha is the top byte all the same.
    constexpr std::uint32_t kStoredKey =
        (kKeyColour & 0xFF00FF00u) | (kKeyColour & 0xFFu) << 16 | (kKeyColour >> 16 & 0xFFu);
    // HIMETRIC y runs upward: starting at the top with a negative height draws
    // the picture upright over the whole bitmap.
    const RECT bounds = {0, 0, himetricWidth, himetricHeight};
    auto* words = reinterpret_cast<std::uint32_t*>(buffer.m_pBits);
    const int bandRows = std::max(1, kBandBytes / (width * 4));
    HGDIOBJ previous = SelectObject(dc, buffer.m_hBitmap);
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        // Rows top .. top + rows - 1 from the top are these buffer rows, bottom-up.
        std::uint32_t* band = words + static_cast<std::size_t>(height - top - rows) * width;
        const std::size_t count = static_cast<std::size_t>(rows) * width;
        std::fill_n(band, count, kStoredKey);
        IntersectClipRect(dc, 0, top, width, top + rows);
        picture->Render(dc, 0, 0, width, height, 0, himetricHeight, himetricWidth, -himetricHeight, &bounds);
        SelectClipRgn(dc, nullptr);
        GdiFlush();
        for (std::size_t i = 0; i < count; ++i) band[i] = band[i] == kStoredKey ? 0 : band[i] | 0xFF000000u;
    }
    SelectObject(dc, previous);

    picture->Release();
    DeleteDC(dc);
    return {};
}

}  // namespace orvane

int VideoBuffer::LoadPicture(LPCSTR path) {
    return orvane::ReadPictureFile(*this, path, 0).problem == orvane::ReadProblem::None ? 0 : -1;
}
