// The PNG reader against an independent decoder (libspng, linked into this
// test alone) over every valid colour type and bit depth, with and without a
// transparent colour or palette alpha (tRNS), interlaced and not. The files
// are written here with libpng's writer, their samples chosen so that the
// transparent colour appears, and 16-bit samples take values that round
// differently from v >> 8.
#include "platform/ole/PictureDecoder.h"

#include "DecodedPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <png.h>
#include <spng.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using orvane::test::Hex;
using Bytes = std::vector<unsigned char>;

struct PngCase {
    int colourType;  // PNG_COLOR_TYPE_*
    int depth;
    bool transparentColour;
    bool interlaced;
};

std::string NameOf(const PngCase& c) {
    static const char* const kTypes[] = {"grey", "?", "rgb", "palette", "grey_alpha", "?", "rgba"};
    return std::string(kTypes[c.colourType]) + std::to_string(c.depth) + (c.transparentColour ? "_trns" : "") +
           (c.interlaced ? "_interlaced" : "");
}
void PrintTo(const PngCase& c, std::ostream* out) { *out << NameOf(c); }

std::vector<PngCase> AllValidCases() {
    struct TypeDepths {
        int type;
        std::vector<int> depths;
        bool mayHaveTrns;
    };
    const TypeDepths kValid[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
                                 {PNG_COLOR_TYPE_RGB, {8, 16}, true},
                                 {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
                                 {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
                                 {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false}};
    std::vector<PngCase> cases;
    for (const TypeDepths& t : kValid)
        for (int depth : t.depths)
            for (int trns = 0; trns <= (t.mayHaveTrns ? 1 : 0); ++trns)
                for (int interlaced = 0; interlaced <= 1; ++interlaced)
                    cases.push_back({t.type, depth, trns == 1, interlaced == 1});
    return cases;
}

constexpr int kWidth = 21, kHeight = 11;  // odd, so that every interlace pass is cut short

// A sample of `depth` bits for pixel (x, y), channel c: a quarter of the
// pixels take the value the transparent colour has (sample 1 of each channel).
std::uint32_t Sample(int x, int y, int c, int depth) {
    const std::uint32_t max = (1u << depth) - 1;
    if ((x + 3 * y) % 4 == 0) return 1 & max;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(c + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995;
    h ^= h >> 15;
    return h & max;
}

void Collect(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

Bytes WritePng(const PngCase& c) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Collect, NoFlush);
    png_set_IHDR(png, info, kWidth, kHeight, c.depth, c.colourType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int entries = 1 << c.depth;
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(static_cast<std::size_t>(entries));
        for (int i = 0; i < entries; ++i)
            palette[i] = {static_cast<png_byte>(i * 37 + 5), static_cast<png_byte>(255 - i * 11),
                          static_cast<png_byte>(i * 97)};
        png_set_PLTE(png, info, palette.data(), entries);
        if (c.transparentColour) {
            // Fewer alphas than entries: the rest are opaque.
            std::vector<png_byte> alphas(static_cast<std::size_t>((entries + 1) / 2));
            for (std::size_t i = 0; i < alphas.size(); ++i) alphas[i] = static_cast<png_byte>(i * 71);
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
    } else if (c.transparentColour) {
        png_color_16 key{};
        key.gray = key.red = key.green = key.blue = 1;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int channels = c.colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : c.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                     : 1;
    // Whole rows of packed samples, then libpng interlaces them itself.
    const std::size_t rowBytes = (static_cast<std::size_t>(kWidth) * channels * c.depth + 7) / 8;
    std::vector<Bytes> rows(kHeight, Bytes(rowBytes, 0));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            for (int ch = 0; ch < channels; ++ch) {
                const std::uint32_t v = Sample(x, y, ch, c.depth);
                const std::size_t bit = (static_cast<std::size_t>(x) * channels + ch) * c.depth;
                if (c.depth == 16) {
                    rows[y][bit / 8] = static_cast<unsigned char>(v >> 8);
                    rows[y][bit / 8 + 1] = static_cast<unsigned char>(v);
                } else {
                    rows[y][bit / 8] |= static_cast<unsigned char>(v << (8 - c.depth - bit % 8));
                }
            }
        pointers.push_back(rows[y].data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The same file through libspng, as 16-bit RGBA (each sample scaled to 16
// bits), brought to 8 bits by the rounding the readers state:
// round(v * 255 / 65535), written here in its own form.
std::vector<std::uint32_t> ReferencePixels(const Bytes& file) {
    spng_ctx* ctx = spng_ctx_new(0);
    std::vector<std::uint16_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    const bool ok = spng_set_png_buffer(ctx, file.data(), file.size()) == 0 &&
                    spng_decode_image(ctx, rgba.data(), rgba.size() * 2, SPNG_FMT_RGBA16, SPNG_DECODE_TRNS) == 0;
    spng_ctx_free(ctx);
    EXPECT_TRUE(ok) << "libspng could not read the file";
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        auto to8 = [](std::uint32_t v) { return (v * 255 + 32767) / 65535; };
        words.push_back(to8(rgba[i + 3]) << 24 | to8(rgba[i]) << 16 | to8(rgba[i + 1]) << 8 | to8(rgba[i + 2]));
    }
    return words;
}

class PngDecoding : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngDecoding, GivesWhatAnIndependentDecoderGives) {
    const Bytes file = WritePng(GetParam());
    ASSERT_FALSE(file.empty());
    const std::vector<std::uint32_t> expected = ReferencePixels(file);
    EXPECT_TRUE(orvane::test::DecodesTo(file, kWidth, kHeight, [&](int x, int y) {
        return expected[static_cast<std::size_t>(y) * kWidth + x];
    }));
}

INSTANTIATE_TEST_SUITE_P(EveryColourTypeAndDepth, PngDecoding, ::testing::ValuesIn(AllValidCases()),
                         [](const auto& info) { return NameOf(info.param); });

// Every 16-bit value comes down by the stated rounding, not by v >> 8.
TEST(PngDecoding, RoundsEvery16BitValueToTheNearest8BitOne) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_set_write_fn(png, &out, Collect, NoFlush);
    png_set_IHDR(png, info, 256, 256, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    Bytes row(512);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x)
            row[2 * x] = static_cast<unsigned char>(y), row[2 * x + 1] = static_cast<unsigned char>(x);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);

    HRESULT result = E_FAIL;
    const std::unique_ptr<DecodedPicture> picture = DecodePicture(out.data(), out.size(), &result);
    ASSERT_NE(picture, nullptr);
    for (std::uint32_t v = 0; v < 65536; ++v) {
        const std::uint32_t grey = (v * 255 + 32767) / 65535;
        ASSERT_EQ(Hex(picture->Row(static_cast<int>(v >> 8))[v & 0xFF]), Hex(0xFF000000u | grey * 0x010101u))
            << "value " << v;
    }
}

}  // namespace
