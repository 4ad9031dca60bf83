// VideoBuffer's life cycle and pixel operations: Create, Fill, SetPixel,
// SampleBilinear and Release.
#include "raster/VideoBuffer.h"

#include "codec/bmp/BmpHeaders.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {
bool ByteCountFits(int width, int height) { return static_cast<std::int64_t>(width) * height * 4 <= kMostPictureBytes; }

// Channel c of a colour word, 0 for red up to 3 for alpha.
inline int Channel(DWORD word, int c) { return static_cast<int>((word >> (8 * c)) & 0xFF); }
}  // namespace

VideoBuffer::VideoBuffer() : m_width(0), m_height(0), m_pBits(nullptr), m_pBitmapInfo(nullptr), m_hBitmap(nullptr) {}

VideoBuffer::~VideoBuffer() { Release(); }

int VideoBuffer::Create(int width, int height) {
    if (width < 2 || height < 2 || !ByteCountFits(width, height)) return -1;

    if (m_hBitmap != nullptr) {
        DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
        m_pBits = nullptr;
    }
    m_width = width;
    m_height = height;

    delete m_pBitmapInfo;
    m_pBitmapInfo = new (std::nothrow) BITMAPINFO{};
    if (m_pBitmapInfo == nullptr) return -2;
    m_pBitmapInfo->bmiHeader = orvane::BmpInfoHeader(width, height);

    HDC screenCompatible = CreateCompatibleDC(nullptr);
    m_hBitmap = CreateDIBSection(screenCompatible, m_pBitmapInfo, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_pBits),
                                 nullptr, 0);
    DeleteDC(screenCompatible);

    if (m_pBits == nullptr) {
        // Keep the invariant that pixel memory exists only with its bitmap.
        if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
        return -2;
    }
    // Every pixel is now colour word 0, black with alpha 0: a bitmap section's
    // memory comes zeroed (unless the caller has said it writes every pixel
    // itself; see platform/gdi/BitmapClearing.h). Not writing it again leaves
    // the pages of a large picture untouched until its first real use.
    return 0;
}

void VideoBuffer::Fill(DWORD word) {
    if (!HoldsPixels()) return;
    const int bytesPerPixel = m_pBitmapInfo->bmiHeader.biBitCount / 8;
    const std::size_t pixelCount = static_cast<std::size_t>(m_width) * m_height;
    // The pixel's bytes as stored: blue, green, red, alpha.
    const BYTE stored[4] = {static_cast<BYTE>(word >> 16), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word),
                            static_cast<BYTE>(word >> 24)};
    switch (m_pBitmapInfo->bmiHeader.biBitCount) {
        case 32: {
            std::uint32_t pattern;
            std::memcpy(&pattern, stored, 4);
            std::fill_n(reinterpret_cast<std::uint32_t*>(m_pBits), pixelCount, pattern);
            break;
        }
        case 24:
            for (std::size_t i = 0; i < pixelCount; ++i) std::memcpy(m_pBits + i * 3, stored, 3);
            break;
        default:
            for (std::size_t i = 0; i < pixelCount; ++i) m_pBits[i * bytesPerPixel] = static_cast<BYTE>(word);
            break;
    }
}

void VideoBuffer::SetPixel(int x, int y, DWORD word) {
    if (!Contains(x, y)) return;
    const int bytesPerPixel = m_pBitmapInfo->bmiHeader.biBitCount / 8;
    BYTE* pixel = m_pBits + (y * m_width + x) * bytesPerPixel;
    switch (m_pBitmapInfo->bmiHeader.biBitCount) {
        case 32: pixel[3] = static_cast<BYTE>(word >> 24); [[fallthrough]];
        case 24:
            pixel[0] = static_cast<BYTE>(word >> 16);
            pixel[1] = static_cast<BYTE>(word >> 8);
            pixel[2] = static_cast<BYTE>(word);
            break;
        default: pixel[0] = static_cast<BYTE>(word); break;
    }
}

// Blends the four pixels around (x, y) channel by channel in single precision,
// first along each row, then between the rows; each step truncates toward zero.
// Neighbours beyond the last column or row count as colour word 0.
DWORD VideoBuffer::SampleBilinear(float x, float y) const {
    if (!HoldsPixels()) return 0;
    // Written so that a NaN coordinate also lands outside.
    if (!(x >= 0.0f && x < static_cast<float>(m_width))) return 0;
    if (!(y >= 0.0f && y < static_cast<float>(m_height))) return 0;
    const int bitCount = m_pBitmapInfo->bmiHeader.biBitCount;
    if (bitCount < 24) return 0;

    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const DWORD p00 = GetPixel(x0, y0);
    const DWORD p10 = GetPixel(x0 + 1, y0);
    const DWORD p01 = GetPixel(x0, y0 + 1);
    const DWORD p11 = GetPixel(x0 + 1, y0 + 1);

    const int channels = bitCount == 32 ? 4 : 3;
    DWORD result = bitCount == 32 ? 0 : 0xFF000000u;
    for (int c = 0; c < channels; ++c) {
        const int a = static_cast<int>(static_cast<float>(Channel(p00, c)) * (1.0f - fx) +
                                       static_cast<float>(Channel(p10, c)) * fx) &
                      0xFF;
        const int b = static_cast<int>(static_cast<float>(Channel(p01, c)) * (1.0f - fx) +
                                       static_cast<float>(Channel(p11, c)) * fx) &
                      0xFF;
        const int blended = static_cast<int>(static_cast<float>(a) * (1.0f - fy) + static_cast<float>(b) * fy) & 0xFF;
        result |= static_cast<DWORD>(blended) << (8 * c);
    }
    return result;
}

void VideoBuffer::Release() {
    if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
    delete m_pBitmapInfo;
    m_width = 0;
    m_height = 0;
    m_pBits = nullptr;
    m_pBitmapInfo = nullptr;
    m_hBitmap = nullptr;
}
