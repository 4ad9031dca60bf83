// VideoBuffer: a picture held as a 32-bit bitmap section, with direct pixel
// access, bilinear sampling, .bmp output and picture-file input.
//
// A colour word is 0xAABBGGRR: red in bits 0-7, green 8-15, blue 16-23, alpha
// 24-31. A 32-bit pixel in memory holds blue, green, red, alpha in that order.
// Rows are bottom-up: row 0 is the bottom row of the picture as displayed.
#pragma once

#include "platform/Platform.h"

#include <climits>
#include <cstdint>

// The most bytes a picture held whole takes, at 4 a pixel: a 32-bit signed
// count, so that every pixel offset and the file's size fields can be
// computed without overflow.
constexpr std::int64_t kMostPictureBytes = INT_MAX;

class VideoBuffer {
public:
    VideoBuffer();
    VideoBuffer(const VideoBuffer&) = delete;
    VideoBuffer& operator=(const VideoBuffer&) = delete;
    virtual ~VideoBuffer();

    // 0: now a width x height picture of colour word 0 (or of whatever memory
    // it got, under a CallerWritesEveryPixel hint). -1: refused size (below
    // 2, or a byte count beyond 32-bit signed), buffer untouched. -2: the
    // bitmap could not be made; the buffer keeps the new size but no pixels.
    int Create(int width, int height);
    void Fill(DWORD word);
    void SetPixel(int x, int y, DWORD word);
    inline DWORD GetPixel(int x, int y) const;
    DWORD SampleBilinear(float x, float y) const;
    void Release();

    // 0 written; -1 the file cannot be opened; -2 writing or closing failed,
    // or the buffer holds no picture.
    int WriteBmp(LPCSTR path) const;
    // 0 loaded; -1 on every failure.
    int LoadPicture(LPCSTR path);

    int m_width;
    int m_height;
    BYTE* m_pBits;
    BITMAPINFO* m_pBitmapInfo;
    HBITMAP m_hBitmap;

private:
    bool HoldsPixels() const { return m_pBitmapInfo != nullptr && m_pBits != nullptr; }
    bool Contains(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height && HoldsPixels(); }
};

inline DWORD VideoBuffer::GetPixel(int x, int y) const {
    if (!Contains(x, y)) return 0;
    const int bytesPerPixel = m_pBitmapInfo->bmiHeader.biBitCount / 8;
    const BYTE* pixel = m_pBits + (y * m_width + x) * bytesPerPixel;
    switch (m_pBitmapInfo->bmiHeader.biBitCount) {
        case 32: return DWORD(pixel[3]) << 24 | DWORD(pixel[0]) << 16 | DWORD(pixel[1]) << 8 | DWORD(pixel[2]);
        case 24: return 0xFF000000u | DWORD(pixel[0]) << 16 | DWORD(pixel[1]) << 8 | DWORD(pixel[2]);
        default: return pixel[0];
    }
}
