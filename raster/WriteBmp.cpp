// VideoBuffer::WriteBmp: the buffer as an uncompressed 32-bit .bmp file, written
// straight from its own header and pixel memory.
#include "raster/VideoBuffer.h"

namespace {
constexpr WORD kBitmapSignature = 0x4D42;  // "BM"
constexpr DWORD kHeadersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
}  // namespace

int VideoBuffer::WriteBmp(LPCSTR path) const {
    // A buffer without a picture has nothing to write; no file is made for it.
    if (m_pBitmapInfo == nullptr || m_pBits == nullptr) return -2;

    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return -1;

    const BITMAPINFOHEADER& info = m_pBitmapInfo->bmiHeader;
    const DWORD bytesPerPixel = info.biBitCount / 8;
    const DWORD pixelBytes = static_cast<DWORD>(m_width) * static_cast<DWORD>(m_height) * bytesPerPixel;

    BITMAPFILEHEADER header{};
    header.bfType = kBitmapSignature;
    header.bfSize = kHeadersSize + pixelBytes;
    header.bfOffBits = kHeadersSize;

    try {
        file.Write(&header, sizeof header);
        file.Write(&info, sizeof info);
        file.Write(m_pBits, pixelBytes);
        file.Close();
    } catch (CException* error) {
        error->Delete();
        file.Abort();
        return -2;
    } catch (...) {
        file.Abort();
        return -2;
    }
    return 0;
}
