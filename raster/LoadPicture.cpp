// VideoBuffer::LoadPicture: a picture file read whole into global memory,
// decoded, drawn upright into a new 32-bit buffer at its natural size, and
// given alpha 255 wherever the drawing painted.
#include "raster/VideoBuffer.h"

#include <cstddef>
#include <cstdint>

namespace {
// Every pixel holds this word before drawing; a pixel that still holds it
// afterwards was not painted. The drawing leaves alpha 0 in the pixels it
// paints (the platform's GDI does not write alpha), so a painted pixel can
// never equal this word (alpha 241).
constexpr DWORD kKeyColour = 0xF17EFFFE;
constexpr int kHimetricPerInch = 2540;
}  // namespace

int VideoBuffer::LoadPicture(LPCSTR path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;

    // A file of 4 GiB or more is refused: its size does not fit the 32 bits
    // that the block and the read take.
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file, &sizeHigh);
    if (size == INVALID_FILE_SIZE || sizeHigh != 0) {
        CloseHandle(file);
        return -1;
    }

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr) {
        CloseHandle(file);
        return -1;
    }
    LPVOID bytes = GlobalLock(block);
    if (bytes == nullptr) {
        CloseHandle(file);
        GlobalFree(block);
        return -1;
    }
    DWORD bytesRead = 0;
    const BOOL read = ReadFile(file, bytes, size, &bytesRead, nullptr);
    GlobalUnlock(block);
    CloseHandle(file);
    // A read that stops short would hand the decoder bytes nobody wrote.
    if (!read || bytesRead != size) {
        GlobalFree(block);
        return -1;
    }

    // From here on the stream owns the block.
    LPSTREAM stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || stream == nullptr) {
        GlobalFree(block);
        return -1;
    }
    LPPICTURE picture = nullptr;
    const HRESULT decoded =
        OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&picture));
    stream->Release();
    if (FAILED(decoded) || picture == nullptr) return -1;

    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    picture->get_Width(&himetricWidth);
    picture->get_Height(&himetricHeight);

    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        picture->Release();
        return -1;
    }
    const int width = MulDiv(himetricWidth, GetDeviceCaps(dc, LOGPIXELSX), kHimetricPerInch);
    const int height = MulDiv(himetricHeight, GetDeviceCaps(dc, LOGPIXELSY), kHimetricPerInch);
    if (Create(width, height) < 0) {
        picture->Release();
        DeleteDC(dc);
        return -1;
    }
    Fill(kKeyColour);

    // HIMETRIC y runs upward: starting at the top with a negative height draws
    // the picture upright over the whole bitmap.
    HGDIOBJ previous = SelectObject(dc, m_hBitmap);
    const RECT bounds = {0, 0, himetricWidth, himetricHeight};
    picture->Render(dc, 0, 0, width, height, 0, himetricHeight, himetricWidth, -himetricHeight, &bounds);
    SelectObject(dc, previous);

    if (m_pBitmapInfo->bmiHeader.biBitCount == 32) {
        // The same pass on the stored words, where the key reads 0xF1FEFF7E
        // (red and blue exchanged) and alpha is the top byte all the same.
        constexpr std::uint32_t kStoredKey = (kKeyColour & 0xFF00FF00u) | (kKeyColour & 0xFFu) << 16 |
                                             (kKeyColour >> 16 & 0xFFu);
        auto* word = reinterpret_cast<std::uint32_t*>(m_pBits);
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        for (std::size_t i = 0; i < count; ++i) word[i] = word[i] == kStoredKey ? 0 : word[i] | 0xFF000000u;
    } else {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const DWORD word = GetPixel(x, y);
                SetPixel(x, y, word == kKeyColour ? 0 : (word & 0x00FFFFFF) | 0xFF000000);
            }
        }
    }

    picture->Release();
    DeleteDC(dc);
    return 0;
}
