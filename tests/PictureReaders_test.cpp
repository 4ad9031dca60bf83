// The readers behind OleLoadPicture, through LoadPicture: for each way a file
// can trick a decoder into made-up pixels or unbounded cost, a small file made
// here by hand. Each is loaded twice, and both loads must agree pixel for
// pixel: a pixel read from uninitialised memory would differ between runs (and
// Valgrind's memcheck, run over these tests, names it).
#include "raster/VideoBuffer.h"

#include "PictureFiles.h"  // Bytes, Encoded
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

using namespace orvane::test;

namespace {

void Put32Be(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}
void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A 40-byte info header.
Bytes InfoHeader(int width, int height, int bitCount, std::uint32_t compression, std::uint32_t colours) {
    Bytes h;
    Put32(h, 40);
    Put32(h, static_cast<std::uint32_t>(width));
    Put32(h, static_cast<std::uint32_t>(height));
    Put16(h, 1);
    Put16(h, static_cast<std::uint32_t>(bitCount));
    Put32(h, compression);
    for (int i = 0; i < 3; ++i) Put32(h, 0);
    Put32(h, colours);
    Put32(h, 0);
    return h;
}

// Palette of BMPs and icons: red, green, blue, white (stored blue, green, red, 0).
const Bytes kPalette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
constexpr DWORD R = 0xFF0000FF, G = 0xFF00FF00, B = 0xFFFF0000, W = 0xFFFFFFFF, _ = 0;

Bytes Bmp(const Bytes& info, const Bytes& palette, const Bytes& pixels) {
    Bytes out = {'B', 'M'};
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size() + palette.size());
    Put32(out, static_cast<std::uint32_t>(offset + pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Append(out, info);
    Append(out, palette);
    Append(out, pixels);
    return out;
}

// 4 x 4, run-length coded, bottom row first: row 0 two green then a jump to
// the next row (end of line); row 1 a move 1 right and 1 up; row 2 one blue;
// then the end of the bitmap. Every other pixel is skipped.
Bytes SkippingRle8() { return Bmp(InfoHeader(4, 4, 8, 1, 4), kPalette, {2, 1, 0, 0, 0, 2, 1, 1, 1, 2, 0, 1}); }
Bytes SkippingRle4() { return Bmp(InfoHeader(4, 4, 4, 2, 4), kPalette, {2, 0x11, 0, 0, 0, 2, 1, 1, 1, 0x22, 0, 1}); }
const std::vector<DWORD> kSkipped = {_, _, _, _,  // top row: never reached
                                     _, B, _, _,  //
                                     _, _, _, _,  //
                                     G, G, _, _};

// 2 x 2 of 16 bits: full white and full red, as 5-5-5 and as 5-6-5; then the
// middle value 16 of 31, which widens to 132 (16 << 3 | 16 >> 2).
Bytes Bmp555() {
    Bytes pixels;
    for (int row = 0; row < 2; ++row) Put16(pixels, 0x7FFF), Put16(pixels, row == 0 ? 0x7C00 : 0x4000);
    return Bmp(InfoHeader(2, 2, 16, 0, 0), {}, pixels);
}
Bytes Bmp565() {
    Bytes masks;
    Put32(masks, 0xF800), Put32(masks, 0x07E0), Put32(masks, 0x001F);
    Bytes pixels;
    for (int row = 0; row < 2; ++row) Put16(pixels, 0xFFFF), Put16(pixels, row == 0 ? 0xF800 : 0x8000);
    return Bmp(InfoHeader(2, 2, 16, 3, 0), masks, pixels);
}
constexpr DWORD kRed132 = 0xFF000084;

// A 2 x 2 icon of 24 bits, red and green on each row, whose AND mask hides the
// left column.
Bytes MaskedIcon24() {
    Bytes image = InfoHeader(2, 4, 24, 0, 0);
    for (int row = 0; row < 2; ++row) Append(image, {0, 0, 255, 0, 255, 0, 0, 0});  // red, green, padding
    for (int row = 0; row < 2; ++row) Append(image, {0x80, 0, 0, 0});               // the mask, 32 bits a row
    Bytes out;
    Put16(out, 0), Put16(out, 1), Put16(out, 1);
    Append(out, {2, 2, 0, 0});
    Put16(out, 1), Put16(out, 24);
    Put32(out, static_cast<std::uint32_t>(image.size()));
    Put32(out, 22);
    Append(out, image);
    return out;
}
const std::vector<DWORD> kMaskedIcon = {_, G, _, G};

Bytes PngChunk(const char* type, const Bytes& data, std::uint32_t claimedLength) {
    Bytes out;
    Put32Be(out, claimedLength);
    Bytes typed(type, type + 4);
    Append(typed, data);
    Append(out, typed);
    Put32Be(out, static_cast<std::uint32_t>(crc32(0L, typed.data(), static_cast<uInt>(typed.size()))));
    return out;
}
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32Be(header, width), Put32Be(header, height);
    Append(header, {8, 2, 0, 0, 0});  // 8 bits, RGB
    Append(out, PngChunk("IHDR", header, 13));
    return out;
}
// The 8-byte signature, the header chunk, and a chunk whose length field
// claims nearly 2 GB: 44 bytes in all.
Bytes PngClaiming2GB(const char* type) {
    Bytes out = PngHeader(16, 16);
    Put32Be(out, 0x7FFFFFF0);
    Append(out, Bytes(type, type + 4));
    Append(out, {0, 0, 0});
    return out;
}
// A whole PNG whose header claims 20000 x 20000 pixels over a few bytes of data.
Bytes PngClaimingMore() {
    Bytes out = PngHeader(20000, 20000);
    const Bytes row(1 + 3 * 16, 0);
    uLongf length = compressBound(static_cast<uLong>(row.size()));
    Bytes packed(length);
    compress(packed.data(), &length, row.data(), static_cast<uLong>(row.size()));
    packed.resize(length);
    Append(out, PngChunk("IDAT", packed, static_cast<std::uint32_t>(packed.size())));
    Append(out, PngChunk("IEND", {}, 0));
    return out;
}

// A GIF canvas with one frame, every pixel of it a literal 9-bit LZW code.
Bytes Gif(int canvasWidth, int canvasHeight, int left, int top, int width, int height, int pixelsCoded,
          int transparent = -1) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, static_cast<std::uint32_t>(canvasWidth)), Put16(out, static_cast<std::uint32_t>(canvasHeight));
    Append(out, {0x81, 0, 0});  // a global palette of 4 entries
    Append(out, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    if (transparent >= 0) Append(out, {0x21, 0xF9, 4, 1, 0, 0, static_cast<unsigned char>(transparent), 0});
    out.push_back(0x2C);
    Put16(out, static_cast<std::uint32_t>(left)), Put16(out, static_cast<std::uint32_t>(top));
    Put16(out, static_cast<std::uint32_t>(width)), Put16(out, static_cast<std::uint32_t>(height));
    out.push_back(0);
    out.push_back(8);  // codes start at 9 bits
    std::uint64_t bits = 0;
    int count = 0;
    Bytes data;
    auto put = [&](std::uint32_t code) {
        bits |= std::uint64_t(code) << count;
        count += 9;
        while (count >= 8) data.push_back(static_cast<unsigned char>(bits)), bits >>= 8, count -= 8;
    };
    put(256);
    for (int i = 0; i < pixelsCoded; ++i) put(static_cast<std::uint32_t>(i % 2 + 1));  // green, blue, ...
    put(257);
    if (count > 0) data.push_back(static_cast<unsigned char>(bits));
    out.push_back(static_cast<unsigned char>(data.size()));
    Append(out, data);
    Append(out, {0, 0x3B});
    return out;
}
const std::vector<DWORD> kFrameInTheMiddle = {_, _, _, _,  //
                                              _, G, B, _,  //
                                              _, G, B, _,  //
                                              _, _, _, _};

// A JPEG whose compressed data is cut to a third, its end marker put back.
Bytes JpegEndingEarly() {
    Bytes jpeg =
        Encoded("jpg", 64, 64, [](int x, int y) { return 0xFF000000u | x * 4u << 16 | y * 4u << 8 | (x ^ y) * 4u; });
    std::size_t scan = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scan = i;
    jpeg.resize(scan + (jpeg.size() - scan) / 3);
    Append(jpeg, {0xFF, 0xD9});
    return jpeg;
}
// A JPEG header claiming 30000 x 30000 pixels over a few bytes of data.
Bytes JpegClaimingMore() {
    Bytes jpeg = Encoded("jpg", 8, 8, [](int, int) { return 0xFF808080u; });
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 30000 >> 8, jpeg[i + 6] = 30000 & 0xFF;  // height
            jpeg[i + 7] = 30000 >> 8, jpeg[i + 8] = 30000 & 0xFF;  // width
            break;
        }
    return jpeg;
}

// A TGA of the given header fields, colour map and pixel data, with the
// version 2 footer.
Bytes Tga(int type, int width, int height, int bits, const Bytes& map, int mapBits, const Bytes& pixels) {
    const int entries = mapBits == 0 ? 0 : static_cast<int>(map.size()) / ((mapBits + 7) / 8);
    Bytes out = {0, static_cast<unsigned char>(mapBits != 0), static_cast<unsigned char>(type), 0, 0};
    Put16(out, static_cast<std::uint32_t>(entries));
    out.push_back(static_cast<unsigned char>(mapBits));
    Put16(out, 0), Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(width)), Put16(out, static_cast<std::uint32_t>(height));
    out.push_back(static_cast<unsigned char>(bits));
    out.push_back(0x20);  // top row first
    Append(out, map);
    Append(out, pixels);
    Append(out, {0, 0, 0, 0, 0, 0, 0, 0});
    const char signature[] = "TRUEVISION-XFILE.";
    out.insert(out.end(), signature, signature + sizeof signature);
    return out;
}
// Two entries, red and green (stored blue, green, red).
const Bytes kTgaMap = {0, 0, 255, 0, 255, 0};

struct WeakSpot {
    const char* name;
    std::function<Bytes()> file;
    int width, height;          // 0 when the load must fail
    std::vector<DWORD> pixels;  // rows from the top, when given
};

void PrintTo(const WeakSpot& c, std::ostream* out) { *out << c.name; }

const WeakSpot kWeakSpots[] = {
    // Qt's readers on this system: each of these went wrong before.
    {"png_text_chunk_claims_2GB", [] { return PngClaiming2GB("tEXt"); }, 0, 0, {}},
    {"png_compressed_text_claims_2GB", [] { return PngClaiming2GB("zTXt"); }, 0, 0, {}},
    {"png_international_text_claims_2GB", [] { return PngClaiming2GB("iTXt"); }, 0, 0, {}},
    {"png_palette_suggestion_claims_2GB", [] { return PngClaiming2GB("sPLT"); }, 0, 0, {}},
    {"bmp_rle8_skips_pixels", SkippingRle8, 4, 4, kSkipped},
    {"bmp_rle4_skips_pixels", SkippingRle4, 4, 4, kSkipped},
    {"ico_24bit_and_mask", MaskedIcon24, 2, 2, kMaskedIcon},
    {"bmp_16bit_555_widened", Bmp555, 2, 2, {W, kRed132, W, 0xFF0000FF}},
    {"bmp_16bit_565_widened", Bmp565, 2, 2, {W, kRed132, W, 0xFF0000FF}},
    // Found beyond those.
    {"gif_canvas_around_the_frame", [] { return Gif(4, 4, 1, 1, 2, 2, 4); }, 4, 4, kFrameInTheMiddle},
    {"gif_data_ends_before_the_frame_is_full", [] { return Gif(4, 4, 0, 0, 4, 4, 3); }, 0, 0, {}},
    {"gif_frame_beyond_the_canvas", [] { return Gif(4, 4, 3, 3, 4, 4, 16); }, 0, 0, {}},
    {"gif_transparent_index", [] { return Gif(2, 2, 0, 0, 2, 2, 4, 2); }, 2, 2, {G, _, G, _}},
    {"jpeg_data_ends_early_with_its_end_marker", JpegEndingEarly, 0, 0, {}},
    // Headers that claim far more pixels than their files can describe.
    {"png_header_claims_20000_by_20000", PngClaimingMore, 0, 0, {}},
    {"jpeg_header_claims_30000_by_30000", JpegClaimingMore, 0, 0, {}},
    {"gif_canvas_claims_20000_by_20000", [] { return Gif(20000, 20000, 0, 0, 2, 2, 4); }, 0, 0, {}},
    // TGA, by our own reader: runs and indices that lead outside the picture
    // or its colour map, and data that ends early.
    {"tga_run_goes_past_the_last_pixel",
     [] {
         return Tga(9, 2, 2, 8, kTgaMap, 24, {0x80 | 2, 0, 0x80 | 100, 1});
     },
     2,
     2,
     {R, R, R, G}},
    {"tga_runs_end_before_the_picture_is_full",
     [] {
         return Tga(9, 2, 2, 8, kTgaMap, 24, {0x80 | 1, 0});
     },
     0,
     0,
     {}},
    {"tga_raw_packet_ends_early",
     [] {
         return Tga(10, 2, 2, 24, {}, 0, {0x03, 0, 0, 255, 0, 255});
     },
     0,
     0,
     {}},
    {"tga_index_outside_the_colour_map",
     [] {
         return Tga(1, 2, 1, 8, kTgaMap, 24, {0, 2});
     },
     0,
     0,
     {}},
    {"tga_pixels_missing_after_the_colour_map", [] { return Tga(1, 1, 1, 8, Bytes(6, 0), 24, {}); }, 0, 0, {}},
    {"tga_runs_claim_20000_by_20000",
     [] {
         return Tga(10, 20000, 20000, 24, {}, 0, {0xFF, 1, 2, 3});
     },
     0,
     0,
     {}},
    {"bmp_rle8_header_claims_20000_by_20000",
     [] {
         return Bmp(InfoHeader(20000, 20000, 8, 1, 4), kPalette, {0, 1});
     },
     0,
     0,
     {}},
};

class PictureReaders : public ::testing::TestWithParam<WeakSpot> {};

TEST_P(PictureReaders, GiveTheSameDefinedPixelsEveryTimeOrFail) {
    const WeakSpot& c = GetParam();
    TempDir dir;
    const std::string path = dir.File(c.name);
    WriteBytes(path, c.file());
    VideoBuffer first, second;
    const int result = first.LoadPicture(path.c_str());
    EXPECT_EQ(second.LoadPicture(path.c_str()), result);
    if (c.width == 0) {
        EXPECT_EQ(result, -1);
        return;
    }
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(SamePixels(first, second));
    ASSERT_EQ(first.m_width, c.width);
    ASSERT_EQ(first.m_height, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(Hex(first.GetPixel(x, c.height - 1 - y)), Hex(c.pixels[y * c.width + x]))
                << "pixel (" << x << ", " << y << " from the top)";
}

INSTANTIATE_TEST_SUITE_P(WeakSpots, PictureReaders, ::testing::ValuesIn(kWeakSpots),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
