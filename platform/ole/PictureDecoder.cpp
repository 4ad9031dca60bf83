// DecodePicture: the file's format told from its signature, its structure
// judged, then the reader for that format: our own for BMP, icons and TGA,
// giflib for GIF, libjpeg for JPEG, libpng for PNG, libtiff for TIFF and
// libwebp for WebP.
#include "platform/ole/PictureDecoder.h"

#include "platform/ole/BmpReader.h"
#include "codec/DecodeLimits.h"
#include "platform/ole/GifReader.h"
#include "platform/ole/IcoReader.h"
#include "platform/ole/JpegReader.h"
#include "platform/ole/PictureChecks.h"
#include "platform/ole/PixelPicture.h"
#include "platform/ole/PngReader.h"
#include "platform/ole/TgaReader.h"
#include "platform/ole/TiffReader.h"
#include "platform/ole/WebPReader.h"

#include <climits>

// CTL_E_INVALIDPICTURE: the layer's, or, in the Windows command, which
// decodes with this decoder beside the system's OLE, the system's.
#ifdef _WIN32
#include <olectl.h>
#else
#include "platform/ole/Picture.h"
#endif

namespace {
std::unique_ptr<DecodedPicture> RefusedAs(HRESULT* result) {
    if (sizeRefusedInDecode)
        *result = HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW);
    else if (memoryRanOutInDecode)
        *result = E_OUTOFMEMORY;
    else if (notAPictureInDecode)
        *result = CTL_E_INVALIDPICTURE;
    return nullptr;
}
}  // namespace

std::unique_ptr<DecodedPicture> DecodePicture(const BYTE* bytes, std::size_t size, HRESULT* result) {
    *result = CTL_E_INVALIDPICTURE;
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const PictureFormat format = IdentifyPicture(bytes, size);
    if (format == PictureFormat::Unknown) return nullptr;
    // From here on the file is of a known kind: a failure means it is damaged
    // or cut short, unless the size it gives is more than a picture may have.
    *result = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    sizeRefusedInDecode = false;
    memoryRanOutInDecode = false;
    notAPictureInDecode = false;
    if (!StructureHolds(format, bytes, size)) return RefusedAs(result);

    std::unique_ptr<DecodedPicture> picture;
    switch (format) {
        case PictureFormat::Bmp: picture = ReadBmpFile(bytes, size); break;
        case PictureFormat::Ico: picture = ReadIco(bytes, size); break;
        case PictureFormat::Gif: picture = ReadGif(bytes, size); break;
        case PictureFormat::Jpeg: picture = ReadJpeg(bytes, size); break;
        case PictureFormat::Png: picture = ReadPng(bytes, size); break;
        case PictureFormat::Tiff: picture = ReadTiff(bytes, size); break;
        case PictureFormat::WebP: picture = ReadWebP(bytes, size); break;
        case PictureFormat::Tga: picture = ReadTga(bytes, size); break;
        case PictureFormat::Unknown: break;
    }
    if (picture == nullptr || !SizeAccepted(picture->Width(), picture->Height())) return RefusedAs(result);
    *result = S_OK;
    return picture;
}
