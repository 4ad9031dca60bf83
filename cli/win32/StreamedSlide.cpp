// The Windows build of orvane-slide reads whole pictures through the system's
// decoder and writes BMP: Debian has no codec libraries for it.
#include "cli/StreamedSlide.h"

#include "cli/SlideOutcomes.h"

namespace orvane {

std::optional<SlideOutcome> SlideStreamed(const SlideOptions&, const SlideJob&, int) { return std::nullopt; }

// Never reached: this build's options take BMP alone.
SlideOutcome WriteInFormat(const std::string& path, const VideoBuffer&, const SlideJob&) {
    return OutputTooLarge(path, "this build writes BMP only");
}

codec::OutputFormat OutputFormatOf(const SlideOptions&) { return codec::OutputFormat::Bmp; }

std::string PicturesReadInBands() { return ""; }

}  // namespace orvane
