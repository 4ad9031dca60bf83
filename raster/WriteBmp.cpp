// VideoBuffer::WriteBmp: the buffer as an uncompressed 32-bit .bmp file, written
// straight from its own header and pixel memory.
#include "raster/VideoBuffer.h"

#include "codec/bmp/BmpHeaders.h"
#include "raster/PictureIo.h"

namespace orvane {

WriteError WriteBmpFile(const VideoBuffer& buffer, LPCSTR path) {
    // A buffer without a picture has nothing to write; no file is made for it.
    if (buffer.m_pBitmapInfo == nullptr || buffer.m_pBits == nullptr) return {-2, 0};

    CFile file;
    CFileException openError;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &openError)) return {-1, openError.m_lOsError};

    const BITMAPINFOHEADER& info = buffer.m_pBitmapInfo->bmiHeader;
    const DWORD bytesPerPixel = info.biBitCount / 8;
    const DWORD pixelBytes = static_cast<DWORD>(buffer.m_width) * static_cast<DWORD>(buffer.m_height) * bytesPerPixel;

    const BITMAPFILEHEADER header = BmpFileHeader(pixelBytes);

    try {
        file.Write(&header, sizeof header);
        file.Write(&info, sizeof info);
        file.Write(buffer.m_pBits, pixelBytes);
        file.Close();
    } catch (CFileException* error) {
        const int reason = error->m_lOsError;
        error->Delete();
        file.Abort();
        return {-2, reason};
    } catch (CException* error) {
        error->Delete();
        file.Abort();
        return {-2, -1};
    } catch (...) {
        file.Abort();
        return {-2, -1};
    }
    return {};
}

}  // namespace orvane

int VideoBuffer::WriteBmp(LPCSTR path) const { return orvane::WriteBmpFile(*this, path).result; }
