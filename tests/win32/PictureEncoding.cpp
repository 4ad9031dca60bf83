// Encoded in the Windows build: picture files written by the Windows Imaging
// Component's encoders, into a stream over global memory.
#include "PictureFiles.h"

#include <initguid.h>  // the encoders' and pixel formats' GUIDs are defined here
#include <windows.h>
#include <wincodec.h>

#include <cstring>

namespace orvane::test {
namespace {

// Releases a COM object at the end of the scope.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    // A pointer that was never filled is still null, so a sequence of calls that stopped half way
    // releases just what it had obtained.
    ~Owned() {
        if (m_object != nullptr) m_object->Release();
    }
    // For a creating call to fill, once: a second object would overwrite the first without
    // releasing it.
    T** Out() { return &m_object; }
    T* operator->() const { return m_object; }
    T* Get() const { return m_object; }

private:
    T* m_object = nullptr;
};

bool Container(const std::string& format, GUID& container) {
    if (format == "png")
        container = GUID_ContainerFormatPng;
    else if (format == "jpg")
        container = GUID_ContainerFormatJpeg;
    else if (format == "tiff")
        container = GUID_ContainerFormatTiff;
    else if (format == "bmp")
        container = GUID_ContainerFormatBmp;
    else
        return false;
    return true;
}

// Quality 0-100 as the JPEG encoder's ImageQuality, 0.0-1.0.
bool SetQuality(IPropertyBag2* options, int quality) {
    PROPBAG2 option{};
    wchar_t name[] = L"ImageQuality";
    option.pstrName = name;
    VARIANT value;
    VariantInit(&value);
    // The encoder option is a 4-byte float, so quality 90 is written as 0.9. Such a VARIANT owns
    // no memory and needs no clearing.
    value.vt = VT_R4;
    value.fltVal = static_cast<float>(quality) / 100.0f;
    return SUCCEEDED(options->Write(1, &option, &value));
}
}  // namespace

Bytes Encoded(const std::string& format, int width, int height, const PixelFunction& pixel, int quality) {
    GUID container;
    if (!Container(format, container) || width <= 0 || height <= 0) return {};
    // Formats without alpha get an opaque picture, as they would store it.
    const bool opaque = format == "jpg" || format == "bmp";
    const int bytesPerPixel = opaque ? 3 : 4;
    const UINT stride = static_cast<UINT>(width * bytesPerPixel + 3) / 4 * 4;
    Bytes pixels(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Argb colour = pixel(x, y);
            unsigned char* out = pixels.data() + y * stride + x * bytesPerPixel;
            out[0] = static_cast<unsigned char>(colour);
            out[1] = static_cast<unsigned char>(colour >> 8);
            out[2] = static_cast<unsigned char>(colour >> 16);
            if (!opaque) out[3] = static_cast<unsigned char>(colour >> 24);
        }

    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Bytes file;
    {
        Owned<IWICImagingFactory> factory;
        Owned<IStream> stream;
        Owned<IWICBitmapEncoder> encoder;
        Owned<IWICBitmapFrameEncode> frame;
        Owned<IPropertyBag2> options;
        WICPixelFormatGUID pixelFormat = opaque ? GUID_WICPixelFormat24bppBGR : GUID_WICPixelFormat32bppBGRA;
        const WICPixelFormatGUID wanted = pixelFormat;
        bool written = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                  IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()))) &&
                       SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) &&
                       SUCCEEDED(factory->CreateEncoder(container, nullptr, encoder.Out())) &&
                       SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
                       SUCCEEDED(encoder->CreateNewFrame(frame.Out(), options.Out())) &&
                       (quality < 0 || format != "jpg" || SetQuality(options.Get(), quality)) &&
                       SUCCEEDED(frame->Initialize(options.Get())) &&
                       SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
                       SUCCEEDED(frame->SetPixelFormat(&pixelFormat)) && IsEqualGUID(pixelFormat, wanted) &&
                       SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(pixels.size()),
                                                    pixels.data())) &&
                       SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
        HGLOBAL block = nullptr;
        STATSTG about{};
        written = written && SUCCEEDED(GetHGlobalFromStream(stream.Get(), &block)) &&
                  SUCCEEDED(stream->Stat(&about, STATFLAG_NONAME));
        if (written) {
            const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
            if (bytes != nullptr) {
                file.assign(bytes, bytes + about.cbSize.QuadPart);
                GlobalUnlock(block);
            }
        }
    }
    if (SUCCEEDED(initialised)) CoUninitialize();
    return file;
}

}  // namespace orvane::test
