// QuietTiffOptions: handlers that say nothing, per file and process-wide.
#include "codec/TiffOptions.h"

#include <cstdarg>

namespace orvane::codec {

namespace {
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }
}  // namespace

TiffOptions QuietTiffOptions() {
    static const bool globallyQuiet = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)globallyQuiet;
    TiffOptions options(TIFFOpenOptionsAlloc());
    if (options == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    return options;
}

}  // namespace orvane::codec
