// Which format OUTPUT is written in, and the sizes each format can hold.
#include "codec/PictureWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

namespace orvane::codec {

namespace {
// Decides, before a picture is written, which format its path or format name means and whether
// that format can hold it. A path's extension goes through the same name lookup as a bare format
// name, and an unknown one falls back to BMP. The two problem functions return an empty string for
// a picture that fits, otherwise a sentence built from the format's limits and the formats to use
// instead. Nothing is kept between calls.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// A BMP's size fields are unsigned 32-bit: its 54 bytes of headers and
// 4 bytes a pixel must stay within 2^32 - 1.
constexpr std::uint64_t kBmpHeadersBytes = 54;
constexpr std::uint64_t kLargestBmpFile = 0xFFFFFFFFu;
// A JPEG's sides are 16-bit, and libjpeg takes at most 65,500.
constexpr std::int64_t kLargestJpegSide = 65500;
// PNG and TIFF keep each side in a 32-bit field; PNG's must stay below 2^31.
constexpr std::int64_t kLargestPngSide = 0x7FFFFFFF;
constexpr std::int64_t kLargestTiffSide = 0xFFFFFFFF;

// For sides of at least 1.
bool Fits(OutputFormat format, std::int64_t width, std::int64_t height) {
    switch (format) {
        case OutputFormat::Bmp:
            // Divided rather than multiplied, which could pass 64 bits.
            return static_cast<std::uint64_t>(width) <=
                   (kLargestBmpFile - kBmpHeadersBytes) / 4 / static_cast<std::uint64_t>(height);
        case OutputFormat::Jpeg: return width <= kLargestJpegSide && height <= kLargestJpegSide;
        case OutputFormat::Png: return width <= kLargestPngSide && height <= kLargestPngSide;
        case OutputFormat::Tiff: return width <= kLargestTiffSide && height <= kLargestTiffSide;
    }
    return false;
}

const char* LimitOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::Bmp: return "a BMP file holds at most 4 GiB, at 4 bytes a pixel";
        case OutputFormat::Jpeg: return "a JPEG is at most 65500 pixels a side";
        case OutputFormat::Png: return "a PNG is at most 2147483647 pixels a side";
        case OutputFormat::Tiff: return "a TIFF is at most 4294967295 pixels a side";
    }
    return "";
}
}  // namespace

OutputFormat FormatOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "maps.png/out" has no extension and
    // becomes BMP.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return OutputFormat::Bmp;
    // Only what follows the last dot counts, so "a.png.tif" is TIFF; a path ending in a dot gives
    // an empty name, hence BMP.
    return FormatNamed(path.substr(dot + 1)).value_or(OutputFormat::Bmp);
}

std::optional<OutputFormat> FormatNamed(std::string_view name) {
    const std::string lowered = Lowered(name);
    if (lowered == "bmp") return OutputFormat::Bmp;
    if (lowered == "png") return OutputFormat::Png;
    if (lowered == "tif" || lowered == "tiff") return OutputFormat::Tiff;
    if (lowered == "jpg" || lowered == "jpeg") return OutputFormat::Jpeg;
    return std::nullopt;
}

std::string OutputSizeProblem(OutputFormat format, std::int64_t width, std::int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    // Must come before Fits, which divides by the height and casts both sides to unsigned, where a
    // negative one would turn huge.
    if (width < 1 || height < 1) return size + " is no picture: each side needs at least 1 pixel";
    if (Fits(format, width, height)) return {};
    std::string reason = size + " is too large: " + LimitOf(format);
    std::vector<const char*> others;
    // The order here is the order of the suggestions in the message.
    for (const auto& [other, extension] : {std::pair{OutputFormat::Png, ".png"}, std::pair{OutputFormat::Tiff, ".tif"},
                                           std::pair{OutputFormat::Bmp, ".bmp"}, std::pair{OutputFormat::Jpeg, ".jpg"}})
        if (other != format && Fits(other, width, height)) others.push_back(extension);
    // With a side past 4294967295 no format fits, and the reason ends at the limit.
    if (!others.empty()) {
        reason += "; write it as ";
        // A 70000 x 100 JPEG gets ".png, .tif or .bmp": nothing before the first, " or " before
        // the last, commas between.
        for (std::size_t i = 0; i < others.size(); ++i)
            reason += std::string(i == 0 ? "" : i + 1 == others.size() ? " or " : ", ") + others[i];
        reason += " instead";
    }
    return reason;
}

bool KeepsSamples(OutputFormat format) { return format == OutputFormat::Png || format == OutputFormat::Tiff; }

std::string OutputSamplesProblem(OutputFormat format, SampleFormat samples) {
    if (format == OutputFormat::Tiff || !samples.IsQuantity()) return {};
    // TIFF has already returned, so what is not PNG here is BMP or JPEG.
    return std::string(format == OutputFormat::Png ? "a PNG holds 8- and 16-bit samples" : "it holds 8-bit colour") +
           ", not " + Described(samples) + "; write it as .tif instead";
}

}  // namespace orvane::codec
