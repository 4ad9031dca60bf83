// OleLoadPicture, and the IPicture it gives: a decoded picture that draws
// itself into the bitmap selected in a memory device context.
#include "platform/ole/Picture.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ole/ComObject.h"
#include "platform/kernel/MulDiv.h"
#include "platform/ole/PictureDecoder.h"
#include "platform/FaultHook.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace {
constexpr int kHimetricPerInch = 2540;

// A length in pixels as HIMETRIC units at the screen's logical resolution;
// -1 when it does not fit a LONG.
LONG Himetric(int pixels, int logicalPixelsIndex) {
    HDC screen = CreateCompatibleDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, logicalPixelsIndex);
    DeleteDC(screen);
    if (pixelsPerInch <= 0) return -1;
    return MulDiv(pixels, kHimetricPerInch, pixelsPerInch);
}

// Where each destination pixel's centre falls in the picture, along one axis:
// `from` and `extent` are the source span in HIMETRIC, measured in the same
// direction as picture pixels, and `himetricSize` the picture's whole length.
struct AxisMap {
    double from, extent, destinationLength, himetricSize;
    int pictureLength;
    // The picture pixel for destination pixel `i`, or -1 outside the picture.
    int PictureIndex(long i) const {
        const double himetric = from + (static_cast<double>(i) + 0.5) * extent / destinationLength;
        const double index = std::floor(himetric * pictureLength / himetricSize);
        return index >= 0 && index < pictureLength ? static_cast<int>(index) : -1;
    }
};

class Picture final : public ComObject<IPicture, IID_IPicture> {
public:
    Picture(std::unique_ptr<DecodedPicture> decoded, LONG himetricWidth, LONG himetricHeight)
        : m_decoded(std::move(decoded)), m_himetricWidth(himetricWidth), m_himetricHeight(himetricHeight) {
        orvane::platform::CountHeld(orvane::platform::Held::Picture, 1);
    }

    HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* pWidth) override {
        if (pWidth == nullptr) return E_POINTER;
        *pWidth = m_himetricWidth;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* pHeight) override {
        if (pHeight == nullptr) return E_POINTER;
        *pHeight = m_himetricHeight;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                     OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                     LPCRECT) override {
        if (hDC == nullptr || cx <= 0 || cy <= 0 || cxSrc == 0 || cySrc == 0) return E_INVALIDARG;
        HBITMAP__* target = hDC->selected;
        if (target == nullptr || target->bits == nullptr) return S_OK;  // nothing to draw into
        const int bytesPerPixel = target->bitCount / 8;
        if (bytesPerPixel != 3 && bytesPerPixel != 4) return E_INVALIDARG;

        // Picture rows count down from the top, HIMETRIC y up from the bottom:
        // a source span from ySrc going cySrc up is, in rows, one from
        // (height - ySrc) going cySrc down.
        const AxisMap columns{double(xSrc), double(cxSrc), double(cx), double(m_himetricWidth), m_decoded->Width()};
        const AxisMap rows{double(m_himetricHeight) - ySrc, -double(cySrc), double(cy), double(m_himetricHeight),
                           m_decoded->Height()};

        // Only the part of the destination inside the bitmap, and inside the
        // context's clipping, is visited.
        long firstColumn = std::max(0L, -long(x));
        long endColumn = std::min(long(cx), long(target->width) - x);
        long firstRow = std::max(0L, -long(y));
        long endRow = std::min(long(cy), long(target->height) - y);
        if (hDC->clipped) {
            firstColumn = std::max(firstColumn, long(hDC->clip.left) - x);
            endColumn = std::min(endColumn, long(hDC->clip.right) - x);
            firstRow = std::max(firstRow, long(hDC->clip.top) - y);
            endRow = std::min(endRow, long(hDC->clip.bottom) - y);
        }
        if (firstColumn >= endColumn || firstRow >= endRow) return S_OK;

        std::vector<int> sourceColumn;
        sourceColumn.reserve(static_cast<std::size_t>(endColumn - firstColumn));
        for (long i = firstColumn; i < endColumn; ++i) sourceColumn.push_back(columns.PictureIndex(i));

        // Drawn at its own size, each destination row takes a run of source
        // pixels side by side: then a 32-bit row is drawn word by word, in a
        // loop the compiler turns into vector code.
        bool sideBySide = bytesPerPixel == 4 && sourceColumn.front() >= 0;
        for (std::size_t i = 1; sideBySide && i < sourceColumn.size(); ++i)
            sideBySide = sourceColumn[i] == sourceColumn[i - 1] + 1;

        for (long j = firstRow; j < endRow; ++j) {
            const int sourceRow = rows.PictureIndex(j);
            if (sourceRow < 0) continue;
            const std::uint32_t* source = m_decoded->Row(sourceRow);
            BYTE* out = target->RowFromTop(static_cast<int>(y + j)) + (x + firstColumn) * bytesPerPixel;
            if (sideBySide) {
                DrawRun(source + sourceColumn.front(), reinterpret_cast<std::uint32_t*>(out), sourceColumn.size());
                continue;
            }
            for (std::size_t i = 0; i < sourceColumn.size(); ++i, out += bytesPerPixel) {
                if (sourceColumn[i] < 0) continue;
                const std::uint32_t argb = source[sourceColumn[i]];
                if ((argb >> 24) == 0) continue;  // transparent: left as it was
                out[0] = static_cast<BYTE>(argb);
                out[1] = static_cast<BYTE>(argb >> 8);
                out[2] = static_cast<BYTE>(argb >> 16);
                if (bytesPerPixel == 4) out[3] = 0;  // GDI leaves the fourth byte 0
            }
        }
        return S_OK;
    }

private:
    ~Picture() { orvane::platform::CountHeld(orvane::platform::Held::Picture, -1); }

    // The same as the byte loop in Render for 32-bit pixels: a transparent
    // source pixel leaves the word as it was; any other gives its blue, green
    // and red, which 0xAARRGGBB holds in the stored order, and a fourth byte
    // of 0, as the platform's drawing leaves it.
    // Where 16 source pixels in a row are all opaque the destination is only
    // written, never read first, so fresh memory is touched once.
    // Source and destination never overlap (a decoded picture and a bitmap);
    // saying so lets the compiler load and store whole vectors. Kept out of
    // line, where the compiler still believes it.
    [[gnu::noinline]] static void DrawRun(const std::uint32_t* __restrict from, std::uint32_t* __restrict to,
                                          std::size_t count) {
        constexpr std::size_t kBlock = 16;
        std::size_t i = 0;
        for (; i + kBlock <= count; i += kBlock) {
            std::uint32_t transparent = 0;
            for (std::size_t b = 0; b < kBlock; ++b) transparent |= (from[i + b] >> 24) == 0 ? 1u : 0u;
            if (transparent == 0) {
                for (std::size_t b = 0; b < kBlock; ++b) to[i + b] = from[i + b] & 0x00FFFFFFu;
            } else {
                for (std::size_t b = 0; b < kBlock; ++b) to[i + b] = Drawn(from[i + b], to[i + b]);
            }
        }
        for (; i < count; ++i) to[i] = Drawn(from[i], to[i]);
    }
    static std::uint32_t Drawn(std::uint32_t argb, std::uint32_t kept) {
        return (argb >> 24) == 0 ? kept : argb & 0x00FFFFFFu;
    }

    std::unique_ptr<DecodedPicture> m_decoded;
    LONG m_himetricWidth;
    LONG m_himetricHeight;
};

// The next `size` bytes of the stream, or the rest of it when `size` is 0.
HRESULT ReadStream(LPSTREAM stream, LONG size, std::unique_ptr<BYTE[]>& bytes, std::size_t& count) {
    ULONGLONG wanted = static_cast<ULONGLONG>(size);
    if (size == 0) {
        STATSTG info{};
        ULARGE_INTEGER position{};
        LARGE_INTEGER noMove{};
        if (FAILED(stream->Stat(&info, STATFLAG_NONAME)) || FAILED(stream->Seek(noMove, STREAM_SEEK_CUR, &position)))
            return E_FAIL;
        wanted = info.cbSize.QuadPart > position.QuadPart ? info.cbSize.QuadPart - position.QuadPart : 0;
    }
    if (wanted == 0 || wanted > 0x7FFFFFFF) return CTL_E_INVALIDPICTURE;
    bytes.reset(new (std::nothrow) BYTE[wanted]);
    if (bytes == nullptr) return E_OUTOFMEMORY;
    ULONG got = 0;
    const HRESULT read = stream->Read(bytes.get(), static_cast<ULONG>(wanted), &got);
    if (FAILED(read)) return read;
    // A stream that ends early holds a cut picture.
    if (got != wanted) return CTL_E_INVALIDPICTURE;
    count = got;
    return S_OK;
}
// A stream over a global block is decoded straight from the block's memory,
// which already holds the whole file: no second copy of it is made. The stream
// moves past the bytes taken, as a read would. *result is S_FALSE (and nothing
// is taken) when the stream is of another kind.
std::unique_ptr<DecodedPicture> DecodeInPlace(LPSTREAM stream, LONG size, HRESULT* result) {
    *result = S_FALSE;
    HGLOBAL block = nullptr;
    if (FAILED(GetHGlobalFromStream(stream, &block)) || block == nullptr) return nullptr;
    ULARGE_INTEGER position{};
    LARGE_INTEGER noMove{};
    if (FAILED(stream->Seek(noMove, STREAM_SEEK_CUR, &position))) return nullptr;
    const ULONGLONG blockSize = GlobalSize(block);
    const ULONGLONG left = blockSize > position.QuadPart ? blockSize - position.QuadPart : 0;
    const ULONGLONG wanted = size == 0 ? left : static_cast<ULONGLONG>(size);
    if (wanted == 0 || wanted > 0x7FFFFFFF) {
        *result = CTL_E_INVALIDPICTURE;
        return nullptr;
    }
    // A stream that ends early holds a cut picture.
    if (wanted > left) {
        *result = CTL_E_INVALIDPICTURE;
        return nullptr;
    }
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
    if (bytes == nullptr) return nullptr;
    std::unique_ptr<DecodedPicture> decoded =
        DecodePicture(bytes + position.QuadPart, static_cast<std::size_t>(wanted), result);
    GlobalUnlock(block);
    LARGE_INTEGER past{};
    past.QuadPart = static_cast<LONGLONG>(wanted);
    stream->Seek(past, STREAM_SEEK_CUR, nullptr);
    return decoded;
}
}  // namespace

STDAPI OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL, REFIID riid, LPVOID* lplpvObj) {
    if (lplpvObj == nullptr) return E_POINTER;
    *lplpvObj = nullptr;
    if (lpstream == nullptr || lSize < 0) return E_INVALIDARG;
    if (riid != IID_IPicture && riid != IID_IUnknown) return E_NOINTERFACE;

    HRESULT result = S_OK;
    std::unique_ptr<DecodedPicture> decoded = DecodeInPlace(lpstream, lSize, &result);
    if (decoded == nullptr && result == S_FALSE) {
        std::unique_ptr<BYTE[]> bytes;
        std::size_t count = 0;
        result = ReadStream(lpstream, lSize, bytes, count);
        if (FAILED(result)) return result;
        decoded = DecodePicture(bytes.get(), count, &result);
    }
    if (decoded == nullptr) return result;

    const LONG himetricWidth = Himetric(decoded->Width(), LOGPIXELSX);
    const LONG himetricHeight = Himetric(decoded->Height(), LOGPIXELSY);
    if (himetricWidth <= 0 || himetricHeight <= 0) return CTL_E_INVALIDPICTURE;
    Picture* picture = new (std::nothrow) Picture(std::move(decoded), himetricWidth, himetricHeight);
    if (picture == nullptr) return E_OUTOFMEMORY;
    *lplpvObj = static_cast<IPicture*>(picture);
    return S_OK;
}
