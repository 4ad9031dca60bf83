// Writes the fuzz target's seed corpus: one small valid picture of each
// format and layout the loader reads, into the folder given; the deep ones
// (16-bit, signed, float) by the batch command's own writers.
#include "PictureFiles.h"
#include "codec/PictureFile.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <cstdio>
#include <string>

using namespace orvane::test;

namespace {
Argb Colour(int x, int y) {
    return (x + y) % 3 == 0 ? 0x00000000u : 0xFF000000u | std::uint32_t(x * 40) << 16 | std::uint32_t(y * 50);
}
std::uint32_t Index(int x, int y) { return std::uint32_t(x + 2 * y) % 4; }
const std::vector<Argb> kPalette = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

// The width of 5 brings row padding into play: at 24 bits a row takes 15 bytes, which BMP pads to
// 16.
BmpSpec Bmp(int bitCount, std::uint32_t compression = kBiRgb, bool topDown = false) {
    BmpSpec spec;
    spec.width = 5;
    spec.height = 4;
    spec.bitCount = bitCount;
    spec.compression = compression;
    spec.topDown = topDown;
    if (bitCount <= 8) spec.palette = kPalette;
    return spec;
}

// The picture of Colour, written by Qt's writer for `format`.
Bytes Written(const char* format, int quality = -1) { return Encoded(format, 5, 4, Colour, quality); }

// A 3 x 2 colour-mapped TGA in runs: one run of three, one raw packet of three.
Bytes MappedTgaInRuns() {
    // No identifier field, a colour map present, and image type 9, run-length coded and
    // colour-mapped. The map that follows has two entries of 24 bits.
    Bytes out = {0, 1, 9};
    Put16(out, 0), Put16(out, 2);
    out.push_back(24);
    Put16(out, 0), Put16(out, 0), Put16(out, 3), Put16(out, 2);
    out.push_back(8);
    out.push_back(0x20);
    // Two map colours in blue, green, red order, then the packets. The top bit of 0x82 marks a run
    // and its low bits hold the length less one, so 2 means three pixels; 0x02 lacks that bit, so
    // three separate indexes follow.
    const Bytes body = {0, 0, 255, 255, 0, 0, 0x82, 0, 0x02, 1, 0, 1};
    out.insert(out.end(), body.begin(), body.end());
    // The footer: two four-byte offsets left at zero, then the signature, whose sizeof takes in
    // the closing zero byte that the format asks for.
    for (int i = 0; i < 8; ++i) out.push_back(0);
    const char signature[] = "TRUEVISION-XFILE.";
    out.insert(out.end(), signature, signature + sizeof signature);
    return out;
}

// A 5 x 4 picture of `format` at its own depth: slopes, negatives where the
// type has them, and a NaN in a float one.
bool WriteDeep(const std::string& path, orvane::SampleFormat format) {
    using orvane::SampleType;
    orvane::codec::WriterSettings settings;
    settings.format = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0
                          ? orvane::codec::OutputFormat::Png
                          : orvane::codec::OutputFormat::Tiff;
    settings.samples = format;
    const bool floating = format.type == SampleType::F32 || format.type == SampleType::F64;
    if (!format.HasAlpha()) settings.noData = floating ? NAN : 0;
    int error = 0;
    const std::unique_ptr<orvane::codec::PictureWriter> writer =
        orvane::codec::OpenPictureFile(path.c_str(), 5, 4, settings, error);
    if (writer == nullptr) return false;
    std::vector<unsigned char> rows(format.RowBytes(5) * 4);
    for (std::size_t i = 0; i < rows.size() / static_cast<std::size_t>(format.SampleBytes()); ++i) {
        unsigned char* at = rows.data() + i * static_cast<std::size_t>(format.SampleBytes());
        const int v = static_cast<int>(i * 2749 % 65536);
        switch (format.type) {
            case SampleType::U8: *at = static_cast<unsigned char>(v); break;
            case SampleType::U16:
            case SampleType::I16: {
                const auto sample = static_cast<std::uint16_t>(v);
                std::memcpy(at, &sample, 2);
                break;
            }
            case SampleType::I32:
            case SampleType::U32: {
                const auto sample = static_cast<std::uint32_t>(v) * 65599u;
                std::memcpy(at, &sample, 4);
                break;
            }
            case SampleType::F32: {
                const float sample = i == 7 ? NAN : static_cast<float>(v - 30000) / 7;
                std::memcpy(at, &sample, 4);
                break;
            }
            case SampleType::F64: {
                const double sample = i == 7 ? NAN : static_cast<double>(v - 30000) / 7;
                std::memcpy(at, &sample, 8);
                break;
            }
        }
    }
    return writer->WriteSamples(rows.data(), static_cast<std::ptrdiff_t>(format.RowBytes(5)), 4) == 0 &&
           writer->Finish() == 0;
}

bool Write(const std::string& folder, const std::string& name, const Bytes& bytes) {
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed after a short write too. Its result counts
    // because buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    BmpSpec bitfields = Bmp(16, kBiBitfields);
    bitfields.masks[0] = 0xF800;
    bitfields.masks[1] = 0x07E0;
    bitfields.masks[2] = 0x001F;
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"1bit.bmp", BmpFile(Bmp(1), [](int x, int y) { return std::uint32_t(x + y) % 2; })},
        {"4bit.bmp", BmpFile(Bmp(4), Index)},
        {"8bit.bmp", BmpFile(Bmp(8), Index)},
        {"16bit.bmp", BmpFile(Bmp(16), [](int x, int y) { return std::uint32_t(x * 1000 + y * 77); })},
        {"565.bmp", BmpFile(bitfields, [](int x, int y) { return std::uint32_t(x * 3000 + y); })},
        {"24bit.bmp", BmpFile(Bmp(24), Colour)},
        {"topdown.bmp", BmpFile(Bmp(24, kBiRgb, true), Colour)},
        {"32bit.bmp", BmpFile(Bmp(32), Colour)},
        {"rle8.bmp", BmpWithPixelData(Bmp(8, kBiRle8), RleRuns(Bmp(8, kBiRle8), Index))},
        {"rle4.bmp", BmpWithPixelData(Bmp(4, kBiRle4), RleRuns(Bmp(4, kBiRle4), Index))},
        {"picture.png", Written("png")},
        {"picture.jpg", Written("jpg", 50)},
        {"picture.gif", GifFile(5, 4, kPalette, Index, 3)},
        {"picture.ico", Written("ico")},
        {"picture.tiff", Written("tiff")},
        {"picture.webp", Written("webp", 100)},
        {"picture.tga", TgaFile(5, 4, 32, Colour)},
        {"runs.tga", MappedTgaInRuns()},
        {"lossy.webp", Written("webp", 50)},
    };
    for (const auto& seed : seeds) {
        if (!Write(folder, seed.name, seed.bytes)) {
            std::fprintf(stderr, "make_seed_corpus: cannot write %s/%s\n", folder.c_str(), seed.name);
            return 1;
        }
    }
    using orvane::SampleType;
    const struct {
        const char* name;
        orvane::SampleFormat format;
    } deepSeeds[] = {
        {"grey16.png", {1, SampleType::U16}},     {"rgba16.png", {4, SampleType::U16}},
        {"grey8.png", {1, SampleType::U8}},       {"grey_alpha16.tif", {2, SampleType::U16}},
        {"signed16.tif", {1, SampleType::I16}},   {"float.tif", {1, SampleType::F32}},
        {"float_rgb.tif", {3, SampleType::F32}},  {"signed32.tif", {1, SampleType::I32}},
        {"unsigned32.tif", {1, SampleType::U32}}, {"double.tif", {1, SampleType::F64}},
    };
    for (const auto& seed : deepSeeds) {
        if (!WriteDeep(folder + "/" + seed.name, seed.format)) {
            std::fprintf(stderr, "make_seed_corpus: cannot write %s/%s\n", folder.c_str(), seed.name);
            return 1;
        }
    }
    return 0;
}
