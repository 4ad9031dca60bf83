// QuietTiffOptions: handlers that say nothing, per file and process-wide, and
// the rule for which of libtiff's warnings are damage.
#include "codec/tiff/TiffOptions.h"

#include "codec/jpeg/JpegWarnings.h"

#include <cstdarg>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <cstring>

#include <jpeglib.h>  // JMSG_LENGTH_MAX, the longest of libjpeg's messages

namespace orvane::codec {

namespace {
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff's warnings carry no code, only the text's format. While a page's
// strips or tiles are decoded, its codecs warn only of data they could not
// decode as stored and then go on with rows of their own making: a JPEG
// strip smaller than its rows ("Improper JPEG strip/tile size", the rest
// padded), fax lines of the wrong length or cut off, PackBits runs cut to
// fit, LZW strips without their end code, ThunderScan rows short or long.
// Each is damage, but for these two, after which every row is the file's: a
// last JPEG strip coded taller than the rows left (the extra rows are
// dropped), and a JPEG strip coded progressively (read whole all the same).
// libjpeg's own warnings, which the JPEG codec passes on as text (module
// "JPEGLib", one a strip), are judged by the JPEG reader's rule. Warnings
// about the tags (unknown ones, odd types, a missing Photometric guessed)
// come before decoding and stay quiet.
bool Harmless(const char* format) {
    static const char* const kHarmless[] = {
        "JPEG strip size exceeds expected dimensions",
        "The JPEG strip/tile is encoded with progressive mode",
    };
    for (const char* text : kHarmless)
        if (format != nullptr && std::strncmp(format, text, std::strlen(text)) == 0) return true;
    return false;
}

bool MeansDamage(const char* module, const char* format, va_list arguments) {
    if (module == nullptr || std::strcmp(module, "JPEGLib") != 0) return !Harmless(format);
    char text[JMSG_LENGTH_MAX];
    va_list copy;
    va_copy(copy, arguments);
    std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    return JpegWarningTextMeansDamage(text);
}

int Judged(TIFF*, void* data, const char* module, const char* format, va_list arguments) {
    auto* warnings = static_cast<TiffWarnings*>(data);
    if (warnings->decoding && MeansDamage(module, format, arguments)) warnings->damaged = true;
    return 1;
}
}  // namespace

TiffOptions QuietTiffOptions(TiffWarnings* warnings) {
    static const bool globallyQuiet = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)globallyQuiet;
    TiffOptions options(TIFFOpenOptionsAlloc());
    if (options == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    if (warnings != nullptr)
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Judged, warnings);
    else
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    return options;
}

}  // namespace orvane::codec
