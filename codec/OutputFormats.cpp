// The table of output formats, and what reads it: which format OUTPUT is
// written in, the sizes and samples each format can hold.
#include "codec/OutputFormats.h"

#include "codec/bmp/BmpWriter.h"
#include "codec/jpeg/JpegWriter.h"
#include "codec/png/PngWriter.h"
#include "codec/tiff/TiffWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <vector>

namespace orvane::codec {

namespace {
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

bool BmpFits(std::int64_t width, std::int64_t height) {
    // Divided rather than multiplied, which could pass 64 bits.
    return static_cast<std::uint64_t>(width) <=
           (kLargestBmpFile - kBmpHeadersBytes) / 4 / static_cast<std::uint64_t>(height);
}
bool JpegFits(std::int64_t width, std::int64_t height) {
    return width <= kLargestJpegSide && height <= kLargestJpegSide;
}
bool PngFits(std::int64_t width, std::int64_t height) { return width <= kLargestPngSide && height <= kLargestPngSide; }
bool TiffFits(std::int64_t width, std::int64_t height) {
    return width <= kLargestTiffSide && height <= kLargestTiffSide;
}

// Colours, not quantities, which BMP and JPEG take as 8-bit colour; the
// types PNG stores.
bool Colours(SampleType type) { return !FactsOf(type).Quantity(); }
bool InPng(SampleType type) { return FactsOf(type).png; }
bool AnyType(SampleType) { return true; }

constexpr const char* kPngNames[] = {"png", nullptr};
constexpr const char* kTiffNames[] = {"tif", "tiff", nullptr};
constexpr const char* kBmpNames[] = {"bmp", nullptr};
constexpr const char* kJpegNames[] = {"jpg", "jpeg", nullptr};

// In the order a refusal suggests other formats: those that keep the most first.
constexpr OutputFormatRow kRows[] = {
    {OutputFormat::Png, "PNG", "a PNG", kPngNames, InPng, true, "8- and 16-bit samples", PngFits,
     "a PNG is at most 2147483647 pixels a side", OpenPngWriter},
    {OutputFormat::Tiff, "TIFF", "a TIFF", kTiffNames, AnyType, true, "8-, 16- and 32-bit samples, signed and float",
     TiffFits, "a TIFF is at most 4294967295 pixels a side", OpenTiffWriter},
    {OutputFormat::Bmp, "BMP", "a BMP", kBmpNames, Colours, false, "8-bit colour", BmpFits,
     "a BMP file holds at most 4 GiB, at 4 bytes a pixel", OpenBmpWriter},
    {OutputFormat::Jpeg, "JPEG", "a JPEG", kJpegNames, Colours, false, "8-bit colour", JpegFits,
     "a JPEG is at most 65500 pixels a side", OpenJpegWriter},
};

bool Takes(const OutputFormatRow& row, SampleFormat samples) {
    return samples.channels >= 1 && samples.channels <= 4 && row.takesType(samples.type);
}

// "; write it as .png, .tif or .jpg instead" for the formats other than
// `format` that `accepts`; empty for none.
template <typename Accepts>
std::string Suggestion(OutputFormat format, Accepts accepts) {
    std::vector<const char*> others;
    for (const OutputFormatRow& row : kRows)
        if (row.format != format && accepts(row)) others.push_back(row.names[0]);
    if (others.empty()) return {};
    std::string text = "; write it as ";
    for (std::size_t i = 0; i < others.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == others.size() ? " or " : ", ") + "." + others[i];
    return text + " instead";
}
}  // namespace

OutputFormatList OutputFormatRows() { return {kRows, std::size(kRows)}; }

const OutputFormatRow& RowOf(OutputFormat format) {
    for (const OutputFormatRow& row : kRows)
        if (row.format == format) return row;
    return kRows[0];  // (every enumerator has its row)
}

std::unique_ptr<PictureWriter> OpenPictureWriter(const char* path, int width, int height,
                                                 const WriterSettings& settings, int& error) {
    return RowOf(settings.format).open(path, width, height, settings, error);
}

OutputFormat FormatOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return kDefaultOutputFormat;
    return FormatNamed(path.substr(dot + 1)).value_or(kDefaultOutputFormat);
}

std::optional<OutputFormat> FormatNamed(std::string_view name) {
    const std::string lowered = Lowered(name);
    for (const OutputFormatRow& row : kRows)
        for (const char* const* each = row.names; *each != nullptr; ++each)
            if (lowered == *each) return row.format;
    return std::nullopt;
}

std::vector<const OutputFormatRow*> OutputFormatsListed() {
    std::vector<const OutputFormatRow*> rows{&RowOf(kDefaultOutputFormat)};
    for (const OutputFormatRow& row : kRows)
        if (row.format != kDefaultOutputFormat) rows.push_back(&row);
    return rows;
}

std::vector<std::string> OutputFormatNames() {
    std::vector<std::string> names;
    for (const OutputFormatRow* row : OutputFormatsListed())
        for (const char* const* each = row->names; *each != nullptr; ++each) names.emplace_back(*each);
    return names;
}

std::string OutputSizeProblem(OutputFormat format, std::int64_t width, std::int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width < 1 || height < 1) return size + " is no picture: each side needs at least 1 pixel";
    const OutputFormatRow& row = RowOf(format);
    if (row.fits(width, height)) return {};
    return size + " is too large: " + row.limit +
           Suggestion(format, [&](const OutputFormatRow& other) { return other.fits(width, height); });
}

std::string OutputSamplesProblem(OutputFormat format, SampleFormat samples) {
    const OutputFormatRow& row = RowOf(format);
    if (Takes(row, samples)) return {};
    // (No reader gives such a picture; said rather than described.)
    if (samples.channels < 1 || samples.channels > 4)
        return "a picture of " + std::to_string(samples.channels) + " channels is written in no format";
    return std::string(row.article) + " holds " + row.holds + ", not " + Described(samples) +
           Suggestion(format, [&](const OutputFormatRow& other) { return Takes(other, samples); });
}

}  // namespace orvane::codec
