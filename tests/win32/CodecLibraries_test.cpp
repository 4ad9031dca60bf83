// The picture libraries built for Windows by scripts/windows-libs, linked
// static into a Windows program and run there: each writes a picture and
// reads it back with the same values (16-bit PNG, float TIFF with the
// floating-point predictor, ZSTD, LZMA, WebP, LERC and JBIG TIFF, an
// arithmetic-coded JPEG), and libtiff has every codec the Linux one has.
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 37;
constexpr std::uint32_t kHeight = 19;

// --- PNG ----------------------------------------------------------------

struct PngCase {
    const char* name;
    int colourType;
    int channels;
    int interlace;
};

class Png16 : public ::testing::TestWithParam<PngCase> {};

// Samples that use both bytes of every 16-bit word.
std::vector<std::uint16_t> Words(std::size_t count) {
    std::vector<std::uint16_t> words(count);
    for (std::size_t i = 0; i < count; ++i) words[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
    return words;
}

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

struct Reading {
    const std::vector<unsigned char>* bytes;
    std::size_t at;
};

void Take(png_structp png, png_bytep data, png_size_t length) {
    auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
    if (reading->at + length > reading->bytes->size()) png_error(png, "cut short");
    std::memcpy(data, reading->bytes->data() + reading->at, length);
    reading->at += length;
}

TEST_P(Png16, WrittenAndReadBackTheSame) {
    const PngCase& c = GetParam();
    const std::size_t rowWords = std::size_t{kWidth} * c.channels;
    const std::vector<std::uint16_t> words = Words(rowWords * kHeight);
    // PNG keeps each word big-endian.
    std::vector<unsigned char> rows(words.size() * 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        rows[2 * i] = static_cast<unsigned char>(words[i] >> 8);
        rows[2 * i + 1] = static_cast<unsigned char>(words[i]);
    }
    std::vector<png_bytep> rowPointers(kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) rowPointers[y] = rows.data() + y * rowWords * 2;

    std::vector<unsigned char> file;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop writerInfo = png_create_info_struct(writer);
    ASSERT_NE(writerInfo, nullptr);
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &writerInfo);
        FAIL() << "libpng refused to write";
    }
    png_set_write_fn(writer, &file, Append, nullptr);
    png_set_IHDR(writer, writerInfo, kWidth, kHeight, 16, c.colourType, c.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(writer, writerInfo, rowPointers.data());
    png_write_png(writer, writerInfo, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&writer, &writerInfo);

    Reading reading{&file, 0};
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop readerInfo = png_create_info_struct(reader);
    ASSERT_NE(readerInfo, nullptr);
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &readerInfo, nullptr);
        FAIL() << "libpng refused to read";
    }
    png_set_read_fn(reader, &reading, Take);
    png_read_png(reader, readerInfo, PNG_TRANSFORM_IDENTITY, nullptr);
    EXPECT_EQ(png_get_image_width(reader, readerInfo), kWidth);
    EXPECT_EQ(png_get_image_height(reader, readerInfo), kHeight);
    EXPECT_EQ(png_get_bit_depth(reader, readerInfo), 16);
    EXPECT_EQ(png_get_color_type(reader, readerInfo), c.colourType);
    png_bytepp readRows = png_get_rows(reader, readerInfo);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        ASSERT_EQ(std::memcmp(readRows[y], rowPointers[y], rowWords * 2), 0) << "row " << y;
    png_destroy_read_struct(&reader, &readerInfo, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Png16,
                         ::testing::Values(PngCase{"grey", PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE},
                                           PngCase{"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 4, PNG_INTERLACE_NONE},
                                           PngCase{"rgb_interlaced", PNG_COLOR_TYPE_RGB, 3, PNG_INTERLACE_ADAM7}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- TIFF ---------------------------------------------------------------

struct TiffCase {
    const char* name;
    std::uint16_t compression;
    std::uint16_t predictor;  // 0: none set
    std::uint16_t sampleFormat;
    std::uint16_t bits;
    std::uint16_t samples;
};

class TiffRoundTrip : public ::testing::TestWithParam<TiffCase> {};

// Row bytes of each case's pattern: floats with fractions and signs, or
// integer samples, or a one-bit pattern.
std::vector<unsigned char> Pattern(const TiffCase& c, std::size_t rowBytes) {
    std::vector<unsigned char> bytes(rowBytes * kHeight);
    if (c.sampleFormat == SAMPLEFORMAT_IEEEFP) {
        for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
            const float value = static_cast<float>(i % 301) * 0.37f - 55.5f + static_cast<float>(i / 301) * 1e3f;
            std::memcpy(&bytes[i * 4], &value, 4);
        }
    } else if (c.bits == 1) {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>((i / 3) % 5 ? 0xF0 : 0x0F);
    } else {
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 50);
    }
    // A 1-bit row's padding bits are not the picture's.
    if (c.bits == 1 && kWidth % 8)
        for (std::uint32_t y = 0; y < kHeight; ++y)
            bytes[y * rowBytes + rowBytes - 1] &= static_cast<unsigned char>(0xFF << (8 - kWidth % 8));
    return bytes;
}

TEST_P(TiffRoundTrip, WrittenAndReadBackTheSame) {
    const TiffCase& c = GetParam();
    ASSERT_TRUE(TIFFIsCODECConfigured(c.compression));
    const std::string path = std::string("codec-libraries-") + c.name + ".tif";
    const std::size_t rowBytes = (std::size_t{kWidth} * c.samples * c.bits + 7) / 8;
    const std::vector<unsigned char> rows = Pattern(c, rowBytes);

    TIFF* out = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, c.bits);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, c.samples);
    TIFFSetField(out, TIFFTAG_SAMPLEFORMAT, c.sampleFormat);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC,
                 c.samples >= 3 ? PHOTOMETRIC_RGB : (c.bits == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK));
    TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // JBIG codes the picture as one strip.
    const std::uint32_t stripRows = c.compression == COMPRESSION_JBIG ? kHeight : 4u;
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, stripRows);
    TIFFSetField(out, TIFFTAG_COMPRESSION, c.compression);
    if (c.predictor) TIFFSetField(out, TIFFTAG_PREDICTOR, c.predictor);
    if (c.compression == COMPRESSION_WEBP) TIFFSetField(out, TIFFTAG_WEBP_LOSSLESS, 1);
    // Whole strips, which every codec writes (JBIG no single rows).
    for (std::uint32_t y = 0; y < kHeight; y += stripRows) {
        const std::size_t bytes = std::min(stripRows, kHeight - y) * rowBytes;
        std::vector<unsigned char> strip(rows.begin() + y * rowBytes, rows.begin() + y * rowBytes + bytes);
        ASSERT_EQ(TIFFWriteEncodedStrip(out, y / stripRows, strip.data(), static_cast<tmsize_t>(bytes)),
                  static_cast<tmsize_t>(bytes))
            << "strip at row " << y;
    }
    TIFFClose(out);

    TIFF* in = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(in, nullptr);
    std::uint16_t compression = 0, predictor = 0, sampleFormat = 0;
    TIFFGetField(in, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(in, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetFieldDefaulted(in, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    EXPECT_EQ(compression, c.compression);
    if (c.predictor) {
        EXPECT_EQ(predictor, c.predictor);
    }
    EXPECT_EQ(sampleFormat, c.sampleFormat);
    ASSERT_EQ(static_cast<std::size_t>(TIFFScanlineSize(in)), rowBytes);
    std::vector<unsigned char> strip(stripRows * rowBytes);
    for (std::uint32_t y = 0; y < kHeight; y += stripRows) {
        const std::size_t bytes = std::min(stripRows, kHeight - y) * rowBytes;
        ASSERT_EQ(TIFFReadEncodedStrip(in, y / stripRows, strip.data(), static_cast<tmsize_t>(strip.size())),
                  static_cast<tmsize_t>(bytes))
            << "strip at row " << y;
        ASSERT_EQ(std::memcmp(strip.data(), &rows[y * rowBytes], bytes), 0) << "strip at row " << y;
    }
    TIFFClose(in);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TiffRoundTrip,
    ::testing::Values(
        TiffCase{"float_deflate_predictor3", COMPRESSION_ADOBE_DEFLATE, PREDICTOR_FLOATINGPOINT, SAMPLEFORMAT_IEEEFP,
                 32, 1},
        TiffCase{"float_zstd_predictor3", COMPRESSION_ZSTD, PREDICTOR_FLOATINGPOINT, SAMPLEFORMAT_IEEEFP, 32, 1},
        TiffCase{"rgb16_zstd_predictor2", COMPRESSION_ZSTD, PREDICTOR_HORIZONTAL, SAMPLEFORMAT_UINT, 16, 3},
        TiffCase{"float_lzma_predictor3", COMPRESSION_LZMA, PREDICTOR_FLOATINGPOINT, SAMPLEFORMAT_IEEEFP, 32, 3},
        TiffCase{"float_lerc", COMPRESSION_LERC, 0, SAMPLEFORMAT_IEEEFP, 32, 1},
        TiffCase{"rgb_webp_lossless", COMPRESSION_WEBP, 0, SAMPLEFORMAT_UINT, 8, 3},
        TiffCase{"bilevel_jbig", COMPRESSION_JBIG, 0, SAMPLEFORMAT_UINT, 1, 1},
        TiffCase{"grey_lzw", COMPRESSION_LZW, PREDICTOR_HORIZONTAL, SAMPLEFORMAT_UINT, 8, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every codec the Linux build's libtiff has.
TEST(TiffCodecs, EveryOneTheLinuxBuildHas) {
    for (std::uint16_t scheme :
         {COMPRESSION_NONE,      COMPRESSION_LZW,           COMPRESSION_PACKBITS,  COMPRESSION_THUNDERSCAN,
          COMPRESSION_NEXT,      COMPRESSION_JPEG,          COMPRESSION_OJPEG,     COMPRESSION_CCITTRLE,
          COMPRESSION_CCITTRLEW, COMPRESSION_CCITTFAX3,     COMPRESSION_CCITTFAX4, COMPRESSION_JBIG,
          COMPRESSION_DEFLATE,   COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PIXARLOG,  COMPRESSION_SGILOG,
          COMPRESSION_SGILOG24,  COMPRESSION_LZMA,          COMPRESSION_ZSTD,      COMPRESSION_WEBP,
          COMPRESSION_LERC})
        EXPECT_TRUE(TIFFIsCODECConfigured(scheme)) << "compression " << scheme;
}

// --- JPEG ---------------------------------------------------------------

// An arithmetic-coded 4:4:4 JPEG of flat 8 x 8 blocks at quality 100, which keeps
// every block's colour to within the colour conversion's rounding.
TEST(Jpeg, ArithmeticCodedWrittenAndReadBack) {
    constexpr int kSide = 32;
    std::vector<unsigned char> pixels(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int k = 0; k < 3; ++k)
                pixels[(y * kSide + x) * 3 + k] = static_cast<unsigned char>((x / 8 * 60 + y / 8 * 25 + k * 70) % 256);

    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* file = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &file, &size);
    compress.image_width = kSide;
    compress.image_height = kSide;
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 100, TRUE);
    // 4:4:4, so that no colour runs into the next block.
    for (int k = 0; k < 3; ++k) compress.comp_info[k].h_samp_factor = compress.comp_info[k].v_samp_factor = 1;
    compress.arith_code = TRUE;
    jpeg_start_compress(&compress, TRUE);
    while (compress.next_scanline < compress.image_height) {
        JSAMPROW row = &pixels[compress.next_scanline * kSide * 3];
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);

    jpeg_decompress_struct decompress{};
    decompress.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompress);
    jpeg_mem_src(&decompress, file, size);
    ASSERT_EQ(jpeg_read_header(&decompress, TRUE), JPEG_HEADER_OK);
    EXPECT_TRUE(decompress.arith_code);
    decompress.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decompress);
    ASSERT_EQ(decompress.output_width, static_cast<JDIMENSION>(kSide));
    ASSERT_EQ(decompress.output_height, static_cast<JDIMENSION>(kSide));
    std::vector<unsigned char> row(kSide * 3);
    while (decompress.output_scanline < decompress.output_height) {
        const int y = static_cast<int>(decompress.output_scanline);
        JSAMPROW rowPointer = row.data();
        jpeg_read_scanlines(&decompress, &rowPointer, 1);
        for (int i = 0; i < kSide * 3; ++i)
            ASSERT_NEAR(row[i], pixels[y * kSide * 3 + i], 2) << "row " << y << ", sample " << i;
    }
    jpeg_finish_decompress(&decompress);
    jpeg_destroy_decompress(&decompress);
    std::free(file);
    EXPECT_EQ(errors.num_warnings, 0);
}

}  // namespace
