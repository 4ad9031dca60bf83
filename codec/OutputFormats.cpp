// The table of output formats, and what reads it: which format OUTPUT is
// written in, the sizes and samples each format can hold.
#include "codec/OutputFormats.h"

#include "base/FileNames.h"
#include "base/SizeText.h"
#include "codec/bmp/BmpHeaders.h"
#include "codec/FileOutput.h"  // Seekable
#include "codec/bmp/BmpWriter.h"
#include "codec/jpeg/JpegWriter.h"
#include "codec/png/PngWriter.h"
#include "codec/tiff/TiffWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <vector>

namespace orvane::codec {

namespace {
// PNG and TIFF keep each side in a 32-bit field; PNG's must stay below 2^31.
constexpr std::int64_t kLargestPngSide = 0x7FFFFFFF;
constexpr std::int64_t kLargestTiffSide = 0xFFFFFFFF;

bool BmpFits(std::int64_t width, std::int64_t height) {
    return orvane::BmpFits(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
}
bool JpegFits(std::int64_t width, std::int64_t height) {
    return width <= LargestJpegSide() && height <= LargestJpegSide();
}
bool PngFits(std::int64_t width, std::int64_t height) { return width <= kLargestPngSide && height <= kLargestPngSide; }
bool TiffFits(std::int64_t width, std::int64_t height) {
    return width <= kLargestTiffSide && height <= kLargestTiffSide;
}

// Each format's limit in words, from the numbers above.
std::string SidesAtMost(const char* article, std::int64_t side) {
    return std::string(article) + " is at most " + std::to_string(side) + " pixels a side";
}
std::string BmpLimit() { return "a BMP file holds at most " + BmpFileLimitText() + ", at 4 bytes a pixel"; }
std::string JpegLimit() { return SidesAtMost("a JPEG", LargestJpegSide()); }
std::string PngLimit() { return SidesAtMost("a PNG", kLargestPngSide); }
std::string TiffLimit() { return SidesAtMost("a TIFF", kLargestTiffSide); }

// Colours, not quantities nor counts, which BMP and JPEG take as 8-bit
// colour; the types PNG stores.
bool Colours(SampleType type) { return FactsOf(type).Colour(); }
bool InPng(SampleType type) { return FactsOf(type).png; }
bool AnyType(SampleType) { return true; }

constexpr const char* kPngNames[] = {"png", nullptr};
constexpr const char* kTiffNames[] = {"tif", "tiff", nullptr};
constexpr const char* kBmpNames[] = {"bmp", nullptr};
constexpr const char* kJpegNames[] = {"jpg", "jpeg", nullptr};

// In the order a refusal suggests other formats: those that keep the most first.
constexpr OutputFormatRow kRows[] = {
    {OutputFormat::Png, "PNG", "a PNG", kPngNames, InPng, false, true, "8- and 16-bit samples", PngFits, PngLimit,
     FileAccess::InOrder, OpenPngWriter},
    {OutputFormat::Tiff, "TIFF", "a TIFF", kTiffNames, AnyType, true, true,
     "8-, 16- and 32-bit samples, signed and float, 64-bit float", TiffFits, TiffLimit, FileAccess::Seeks,
     OpenTiffWriter},
    {OutputFormat::Bmp, "BMP", "a BMP", kBmpNames, Colours, false, false, "8-bit colour", BmpFits, BmpLimit,
     FileAccess::SeeksForRows, OpenBmpWriter},
    {OutputFormat::Jpeg, "JPEG", "a JPEG", kJpegNames, Colours, false, false, "8-bit colour", JpegFits, JpegLimit,
     FileAccess::InOrder, OpenJpegWriter},
};

// Bands a pixel may have at all: the colours, each band once, alpha past them.
bool SoundBands(SampleFormat samples) {
    return (samples.colours == 1 || samples.colours == 3) && samples.channels >= samples.colours &&
           samples.channels <= kMostBands && samples.alphaBand >= -1 && samples.alphaBand < samples.channels &&
           (!samples.HasAlpha() || samples.alphaBand >= samples.colours);
}

bool TakesBands(const OutputFormatRow& row, SampleFormat samples) {
    return SoundBands(samples) && (samples.ColourOnly() || row.keepsBands);
}

bool Takes(const OutputFormatRow& row, SampleFormat samples) {
    return TakesBands(row, samples) && row.takesType(samples.type);
}

// "; write it as .png, .tif or .jpg instead" for the formats other than
// `format` that `accepts`; empty for none.
// ".png, .tif or .jpg" for those names.
std::string Listed(const std::vector<const char*>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + "." + names[i];
    return text;
}

template <typename Accepts>
std::string Suggestion(OutputFormat format, Accepts accepts) {
    std::vector<const char*> others;
    for (const OutputFormatRow& row : kRows)
        if (row.format != format && accepts(row)) others.push_back(row.names[0]);
    if (others.empty()) return {};
    return "; write it as " + Listed(others) + " instead";
}
}  // namespace

OutputFormatList OutputFormatRows() { return {kRows, std::size(kRows)}; }

const OutputFormatRow& RowOf(OutputFormat format) {
    for (const OutputFormatRow& row : kRows)
        if (row.format == format) return row;
    return kRows[0];  // (every enumerator has its row)
}

bool NeedsSeeking(const WriterSettings& settings) {
    switch (RowOf(settings.format).access) {
        case FileAccess::InOrder: return false;
        case FileAccess::SeeksForRows: return !settings.wholePicture;
        case FileAccess::Seeks: return true;
    }
    return true;
}

int WriterRefusal(const WriterSettings& settings, int width, int height) {
    const OutputFormatRow& row = RowOf(settings.format);
    if (width < 1 || height < 1 || (row.keepsSamples && !Takes(row, settings.samples))) return EINVAL;
    return row.fits(width, height) ? 0 : EFBIG;
}

std::unique_ptr<PictureWriter> OpenPictureWriter(int descriptor, int width, int height, const WriterSettings& settings,
                                                 int& error) {
    error = WriterRefusal(settings, width, height);
    if (error == 0 && NeedsSeeking(settings) && !Seekable(descriptor)) error = ESPIPE;
    if (error != 0) return nullptr;
    return RowOf(settings.format).open(descriptor, width, height, settings, error);
}

OutputFormat FormatOfPath(std::string_view path) {
    const std::size_t extension = ExtensionStart(path);
    if (extension == std::string_view::npos) return kDefaultOutputFormat;
    return FormatNamed(path.substr(extension)).value_or(kDefaultOutputFormat);
}

std::optional<OutputFormat> FormatNamed(std::string_view name) {
    const std::string lowered = AsciiLowered(name);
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

std::string BmpFileLimitText() { return BytesText(kLargestBmpFile + 1); }

std::vector<std::string> OutputFormatNames() {
    std::vector<std::string> names;
    for (const OutputFormatRow* row : OutputFormatsListed())
        for (const char* const* each = row->names; *each != nullptr; ++each) names.emplace_back(*each);
    return names;
}

std::string OutputSizeProblem(OutputFormat format, std::int64_t width, std::int64_t height) {
    const std::string size = PixelsText(width, height);
    if (width < 1 || height < 1) return size + " is no picture: each side needs at least 1 pixel";
    const OutputFormatRow& row = RowOf(format);
    if (row.fits(width, height)) return {};
    return size + " is too large: " + row.limit() +
           Suggestion(format, [&](const OutputFormatRow& other) { return other.fits(width, height); });
}

std::string OutputSamplesProblem(OutputFormat format, SampleFormat samples) {
    const OutputFormatRow& row = RowOf(format);
    if (Takes(row, samples)) return {};
    // (No reader gives such a picture; said rather than described.)
    if (!SoundBands(samples))
        return "a picture of " + std::to_string(samples.channels) + " channels is written in no format";
    // Bands beyond colour and alpha, which only some formats keep.
    if (!TakesBands(row, samples)) {
        std::vector<const char*> keeping;
        for (const OutputFormatRow& other : kRows)
            if (Takes(other, samples)) keeping.push_back(other.names[0]);
        const std::string which = Listed(keeping);
        return "the picture holds " + BandsText(samples) + ", which " +
               (keeping.empty() ? std::string("no format keeps")
                                : (keeping.size() == 1 ? "only a " : "a ") + which + " keeps");
    }
    return std::string(row.article) + " holds " + row.holds + ", not " + Described(samples) +
           Suggestion(format, [&](const OutputFormatRow& other) { return Takes(other, samples); });
}

std::string OutputStreamProblem(OutputFormat format) {
    const OutputFormatRow& row = RowOf(format);
    if (row.access != FileAccess::Seeks) return {};
    return std::string(row.article) + " is written out of order, which a pipe cannot take" +
           Suggestion(format, [](const OutputFormatRow& other) { return other.access != FileAccess::Seeks; });
}

}  // namespace orvane::codec
