// The batch command's writers, each file read back by the format's own
// library (libpng, libtiff, libjpeg; not our decoders) and BMP compared with
// WriteBmpFile's bytes, over odd sizes and bands of rows of every height.
#include "codec/OutputFormats.h"
#include "codec/PictureFile.h"
#include "codec/jpeg/JpegWriter.h"
#include "base/MemoryBudget.h"
#include "codec/OrderedCompression.h"
#include "codec/png/PngWriter.h"
#include "codec/tiff/TiffWriter.h"
#include "codec/bmp/BmpWriter.h"
#include "raster/PictureIo.h"

#include "FileCallsStandIn.h"
#include "TestSupport.h"
#include "TiffNoDataTag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <fcntl.h>
#include <fstream>
#include <linux/magic.h>  // TMPFS_MAGIC
#include <csignal>
#include <sys/resource.h>  // setrlimit(RLIMIT_FSIZE)
#include <sys/stat.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

using orvane::codec::OutputFormat;
using orvane::codec::PictureWriter;
using orvane::codec::WriterSettings;
using orvane::test::ReadBytes;
using orvane::test::TempDir;

namespace {
using Words = std::vector<std::uint32_t>;
using Bytes = std::vector<unsigned char>;

// The two transparent kinds share alpha 0 but differ in colour, so a writer that dropped or
// cleared the colour of invisible pixels would fail the exact comparisons. In a file this one must
// come back as the bytes FF 00 FF 00, the other as four zeros.
constexpr std::uint32_t kBackground = 0x00FF00FF;  // magenta, alpha 0
constexpr std::uint32_t kTransparent = 0;          // black, alpha 0

// Pixel words (0xAARRGGBB) with the slide's two transparent kinds among
// opaque colours that vary from pixel to pixel.
Words Picture(int width, int height) {
    Words words(static_cast<std::size_t>(width) * height);
    // The fixed start makes Picture() give the same words for the same size on any run, which lets
    // tests compare files written from separate calls, and lets WordsKeepTheirBytes hold
    // fingerprints. Another seed or pattern would change those fingerprints too.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps at 2^32 by definition, so the sequence is the same on any
            // machine. The low bits of such a generator repeat after a few steps, which is why the
            // colour is taken from bit 8 upwards.
            state = state * 1103515245u + 12345u;
            std::uint32_t& word = words[static_cast<std::size_t>(y) * width + x];
            // Tested first, so it wins where both patterns meet. At (0, 0) both remainders are 0
            // and the pixel is kBackground, which makes a 1 x 1 picture a single transparent
            // pixel. In row 0 the next ones are x = 13 and x = 26, in row 1 x = 11 and x = 24.
            if ((x + 2 * y) % 13 == 0)
                word = kBackground;
            else if ((x * 3 + y) % 17 == 0)
                word = kTransparent;
            else
                word = 0xFF000000u | ((state >> 8) & 0xFFFFFF);
        }
    return words;
}

// Opaque and smooth (each channel a slope of 2 levels a pixel, up and down),
// which JPEG keeps within a few levels at any size.
Words SmoothPicture(int width, int height) {
    // A triangle wave of period 128 without a jump: 60 at 0, 186 at 63 and again at 64 (127 - 64
    // is 63), back to 60 at 127 and at 128. A sawtooth would fall by a hundred levels at the wrap,
    // and JPEG would blur that edge beyond what ExpectPicture allows.
    const auto slope = [](int at) {
        const int t = at % 128;
        return static_cast<std::uint32_t>(60 + 2 * (t < 64 ? t : 127 - t));
    };
    Words words(static_cast<std::size_t>(width) * height);
    // The shifts of 20 and 40 keep the channels apart. Pixel (0, 0) is 60, 100, 140, that is
    // 0xFF3C648C, so a file with red and blue exchanged would be 80 levels off there, twice the
    // largest difference ExpectPicture accepts.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            words[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | slope(x) << 16 | slope(y + 20) << 8 | slope(x + y + 40);
    return words;
}

// The table's writer of `format` with a file of its own at `path`.
std::unique_ptr<PictureWriter> Open(OutputFormat format, const std::string& path, int width, int height,
                                    WriterSettings settings, int& error) {
    settings.format = format;
    return orvane::codec::OpenPictureFile(path.c_str(), width, height, settings, error);
}

const char* NameOf(OutputFormat format) {
    switch (format) {
        case OutputFormat::Bmp: return "BMP";
        case OutputFormat::Png: return "PNG";
        case OutputFormat::Tiff: return "TIFF";
        case OutputFormat::Jpeg: return "JPEG";
    }
    return "?";
}

// Writes `picture` through a writer in bands of `bandRows`, from memory whose
// rows lie further apart than their width: 0 or the first errno.
// `bottomUp`: the rows lie in memory bottom row first, as in a bitmap
// section, and are handed over with a negative stride.
int WriteThrough(OutputFormat format, const std::string& path, const Words& picture, int width, int height,
                 int bandRows, WriterSettings settings = {}, bool bottomUp = false) {
    // The parameter is a copy, so setting the format here keeps the settings and the opener in
    // step without touching the caller's object.
    settings.format = format;
    // Signed, because it is negated below for rows stored bottom-up. It counts pixel words, not
    // bytes: a picture 37 wide has its rows 40 words apart.
    const std::ptrdiff_t gap = width + 3;
    // The filler between rows is opaque and stands nowhere in the picture by design of the gap, so
    // a writer that stepped by the width instead of the stride would carry it into the file, and
    // the pixels would no longer match.
    Words spaced(static_cast<std::size_t>(gap) * height, 0xDEADBEEF);
    for (int y = 0; y < height; ++y)
        std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    spaced.begin() + (bottomUp ? height - 1 - y : y) * gap);
    // Points at the picture's top row wherever that lies. With width 4 and height 3 the gap is 7:
    // bottom-up storage puts the top row at word 14, and a stride of -7 then leads to words 7 and
    // 0. Top-down starts at word 0 and steps by +7.
    const std::uint32_t* top = spaced.data() + (bottomUp ? (height - 1) * gap : 0);
    const std::ptrdiff_t stride = bottomUp ? -gap : gap;
    int error = 0;
    auto writer = Open(format, path, width, height, settings, error);
    // An opening that fails gives its errno through the same return value as a failed write, so a
    // caller of WriteThrough cannot tell the two apart and need not.
    if (writer == nullptr) return error;
    // The last band is cut to the rows left: 23 rows in bands of 7 go as 7, 7, 7 and 2, and a band
    // size of 1000 hands the whole picture over in one call. The first failure ends the loop, and
    // Finish() is then not called.
    for (int y = 0; y < height; y += bandRows)
        if (const int failed = writer->Write(top + y * stride, stride, std::min(bandRows, height - y)); failed != 0)
            return failed;
    // The result counts as much as that of the writes: rows may still be waiting to be compressed
    // or written, and an error in them comes out here.
    return writer->Finish();
}

// The picture's red, green, blue, alpha bytes, as PNG and TIFF store them.
Bytes Rgba(const Words& picture) {
    // The order is spelled out by shifts, so it does not depend on how the machine stores a word:
    // 0x00FF00FF becomes FF 00 FF 00. The same bytes serve as 8-bit RGBA samples in
    // WordsAndTheirSamplesSameBytes.
    Bytes bytes;
    for (const std::uint32_t word : picture)
        bytes.insert(bytes.end(), {static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 8),
                                   static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 24)});
    return bytes;
}

struct Read {
    // Both stay 0 when a reader gives up before it has the header, so the size checks of the
    // caller fail as well as the failure recorded by the reader.
    int width = 0, height = 0;
    Bytes pixels;  // RGBA, or RGB for JPEG
};

Read ReadPng(const std::string& path) {
    png_image image{};
    // libpng checks this field at the start of its simplified reading and refuses an image whose
    // version is not set.
    image.version = PNG_IMAGE_VERSION;
    Read read;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        // GoogleTest's ASSERT_ macros return without a value and so cannot stand in a function
        // that returns one. The readers record a failure instead and return what they have, and
        // the caller's comparisons fail in turn.
        ADD_FAILURE() << "libpng: " << image.message;
        return read;
    }
    // After the opening call this field tells what the file holds. It has to be looked at before
    // the next line overwrites it with the layout asked for, since libpng would convert another
    // format to RGBA without a word.
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA)) << "8-bit RGBA in the file";
    image.format = PNG_FORMAT_RGBA;
    read.width = static_cast<int>(image.width);
    read.height = static_cast<int>(image.height);
    // The macro works the size out from width, height and format, so it must follow the assignment
    // of the format above; for RGBA it is width x height x 4.
    read.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows packed one after another from the top, the layout Rgba()
    // produces.
    if (!png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr))
        ADD_FAILURE() << "libpng: " << image.message;
    png_image_free(&image);
    return read;
}

Read ReadTiff(const std::string& path) {
    Read read;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        ADD_FAILURE() << "libtiff cannot open " << path;
        return read;
    }
    // TIFFGetField leaves its target alone when the tag is not in the file, so the zeros are what
    // a missing tag gives, and a missing photometric tag cannot pass for RGB.
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 0, samples = 0, photometric = 0, compression = 0, planar = 0, extraCount = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // The Defaulted calls fill in the value the format lays down for an absent tag, so a file may
    // leave out a tag whose default applies and still be read rightly.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    // `extra` points into memory owned by the open TIFF. It is looked at before TIFFClose and not
    // kept beyond it.
    TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
    EXPECT_FALSE(TIFFIsBigTIFF(tiff)) << "a small picture is a classic TIFF";
    // Count and pointer are tested before the value is read, so a file without the tag gives a
    // plain failure instead of a read through a null pointer. The kind checked is unassociated
    // alpha: colours not multiplied by it, as the pixel words hold them.
    if (extraCount == 1 && extra != nullptr)
        EXPECT_EQ(extra[0], EXTRASAMPLE_UNASSALPHA);
    else
        ADD_FAILURE() << "one extra sample, the alpha";
    read.width = static_cast<int>(width);
    read.height = static_cast<int>(height);
    read.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    // Rows are asked for from the top down because libtiff decodes a compressed strip from its
    // start. A jump back would make it decode the strip again, and the reading stops at the first
    // bad row so that one damaged strip does not report hundreds of failures.
    for (std::uint32_t y = 0; y < height; ++y)
        if (TIFFReadScanline(tiff, read.pixels.data() + static_cast<std::size_t>(y) * width * 4, y, 0) != 1) {
            ADD_FAILURE() << "libtiff cannot read row " << y;
            break;
        }
    TIFFClose(tiff);
    return read;
}

// libjpeg knows only the `manager` part and hands back a pointer to it. JpegJump casts that
// pointer to the whole struct, which holds only while `manager` is the first member.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
// libjpeg's error_exit must not return to the library, and the default one ends the process.
// Jumping back to DecodeJpeg turns a refused file into an ordinary test failure. longjmp runs no
// destructors, so objects that need one must not live in the frames jumped over.
[[noreturn]] void JpegJump(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1); }

// libjpeg's decoding into `read`; false when it refused the file.
bool DecodeJpeg(const Bytes& file, Read& read) {
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    // Fills in all the default handlers and returns the manager's address, so the replacement of
    // error_exit has to come after it or would be overwritten.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegJump;
    // Armed before the first libjpeg call that can fail. A failure anywhere below lands here a
    // second time with 1, and the decoder's memory is given back before the refusal is reported.
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The library reads from this memory during the whole decoding and makes no copy, so `file`
    // has to stay alive and unchanged until the decoder is destroyed.
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // The place matters: reading the header sets a default output colour space, and starting the
    // decompression fixes the one in force. Set earlier it would be overwritten, set later it
    // would come too late.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output sizes are settled by jpeg_start_decompress, so they are read after it. The pixels
    // go into the caller's `read`, whose vector is not in a frame that a jump would skip.
    read.width = static_cast<int>(info.output_width);
    read.height = static_cast<int>(info.output_height);
    read.pixels.resize(static_cast<std::size_t>(read.width) * read.height * 3);
    // The library advances output_scanline itself with the rows it delivers. The row pointer is
    // worked out anew from it on each turn, at 3 bytes a pixel without padding.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = read.pixels.data() + static_cast<std::size_t>(info.output_scanline) * read.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

Read ReadJpeg(const std::string& path) {
    Read read;
    if (!DecodeJpeg(ReadBytes(path), read)) ADD_FAILURE() << "libjpeg refused " << path;
    return read;
}

// WriteBmpFile's bytes for `picture` held in a VideoBuffer.
Bytes WholeBmp(const TempDir& dir, const Words& picture, int width, int height) {
    VideoBuffer buffer;
    EXPECT_EQ(buffer.Create(width, height), 0);
    // A bitmap section's rows are bottom-up.
    for (int y = 0; y < height; ++y)
        std::memcpy(buffer.m_pBits + static_cast<std::size_t>(height - 1 - y) * width * 4,
                    picture.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 4);
    // The reference goes into the same folder as the file under test, so a test that uses
    // ExpectPicture or WholeBmp must not call its own file whole.bmp, or the two would be one file
    // and the comparison would prove nothing.
    const std::string path = dir.File("whole.bmp");
    EXPECT_EQ(orvane::WriteBmpFile(buffer, path.c_str()).result, 0);
    return ReadBytes(path);
}

// Checks a written file against the picture, by the format's own reader.
void ExpectPicture(OutputFormat format, const TempDir& dir, const std::string& path, const Words& picture, int width,
                   int height) {
    // The strictness follows the format. BMP must match WriteBmpFile byte for byte, headers
    // included; PNG and TIFF must give back each pixel exactly, whatever their compressed bytes;
    // JPEG need only stay near, so its pictures have to be smooth ones.
    switch (format) {
        case OutputFormat::Bmp: EXPECT_EQ(ReadBytes(path), WholeBmp(dir, picture, width, height)); break;
        case OutputFormat::Png:
        case OutputFormat::Tiff: {
            const Read read = format == OutputFormat::Png ? ReadPng(path) : ReadTiff(path);
            EXPECT_EQ(read.width, width);
            EXPECT_EQ(read.height, height);
            // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would try to print the
            // vectors on a mismatch, and a picture of 700 x 300 has 840,000 bytes.
            EXPECT_TRUE(read.pixels == Rgba(picture)) << "pixels differ";
            break;
        }
        case OutputFormat::Jpeg: {
            const Read read = ReadJpeg(path);
            // The loop below indexes the decoded pixels by the size of the picture, so a wrong
            // size has to end this function first. An ASSERT here leaves ExpectPicture alone; the
            // calling test goes on with its next case.
            ASSERT_EQ(read.width, width);
            ASSERT_EQ(read.height, height);
            const Bytes expected = Rgba(picture);
            long total = 0;
            int largest = 0;
            for (std::size_t i = 0; i < picture.size(); ++i)
                for (int c = 0; c < 3; ++c) {
                    // The file has 3 bytes a pixel and Rgba() has 4, hence the two strides; alpha
                    // is left out, as JPEG has none. Pixel 2's green is byte 7 of the one and byte
                    // 9 of the other. The casts to int keep the difference signed.
                    const int difference = std::abs(int(read.pixels[i * 3 + c]) - int(expected[i * 4 + c]));
                    total += difference;
                    largest = std::max(largest, difference);
                }
            // Two bounds together: the mean catches a shift spread over the whole picture, the
            // largest difference a few misplaced pixels that would vanish in the mean. An error of
            // 3 levels everywhere passes the second bound and fails the first.
            EXPECT_LT(static_cast<double>(total) / (picture.size() * 3.0), 2.0) << "mean difference";
            EXPECT_LE(largest, 40);
            break;
        }
    }
}

constexpr OutputFormat kFormats[] = {OutputFormat::Bmp, OutputFormat::Png, OutputFormat::Tiff, OutputFormat::Jpeg};
}  // namespace

TEST(PictureWriters, WriteEveryPixelWhateverTheBands) {
    TempDir dir;
    struct Size {
        int width, height;
    };
    for (const OutputFormat format : kFormats)
        // 700 x 300 is several TIFF strips (of about 256 KiB).
        for (const Size size :
             {Size{2, 2}, Size{3, 5}, Size{37, 23}, Size{1, 9}, Size{9, 1}, Size{130, 67}, Size{700, 300}})
            for (const int bandRows : {1, 7, 1000}) {
                // A bitmap section is at least 2 pixels a side.
                if (format == OutputFormat::Bmp && (size.width < 2 || size.height < 2)) continue;
                SCOPED_TRACE(::testing::Message() << NameOf(format) << " " << size.width << " x " << size.height
                                                  << " in bands of " << bandRows);
                // The colours of Picture() jump from pixel to pixel, which JPEG cannot keep within
                // the tolerance, so that format gets the smooth picture.
                const Words picture = format == OutputFormat::Jpeg ? SmoothPicture(size.width, size.height)
                                                                   : Picture(size.width, size.height);
                // One name for all cases, so after the first one the writers replace a file left
                // by the case before, larger or smaller, as well as writing the pixels.
                const std::string path = dir.File("out");
                ASSERT_EQ(WriteThrough(format, path, picture, size.width, size.height, bandRows), 0);
                ExpectPicture(format, dir, path, picture, size.width, size.height);
            }
}

// The last argument has WriteThrough start at the highest row in memory and hand over a negative
// stride. A writer that took the stride as unsigned, or the pointer as the lowest address of the
// band, would read the wrong memory. The 23 rows go as four bands of 5 and one of 3.
TEST(PictureWriters, TakeRowsStoredBottomUp) {
    TempDir dir;
    for (const OutputFormat format : kFormats) {
        SCOPED_TRACE(NameOf(format));
        const Words picture = format == OutputFormat::Jpeg ? SmoothPicture(37, 23) : Picture(37, 23);
        const std::string path = dir.File("out");
        ASSERT_EQ(WriteThrough(format, path, picture, 37, 23, 5, {}, true), 0);
        ExpectPicture(format, dir, path, picture, 37, 23);
    }
}

namespace {
// Writes `picture` whole (WriteBottomUp), from memory bottom row first whose
// rows lie `gap` words apart, into `descriptor`: 0 or the first errno.
int WriteWhole(OutputFormat format, int descriptor, const Words& picture, int width, int height, std::ptrdiff_t gap) {
    WriterSettings settings;
    settings.format = format;
    settings.wholePicture = true;
    Words bottomUp(static_cast<std::size_t>(gap) * height, 0xDEADBEEF);
    for (int y = 0; y < height; ++y)
        std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    bottomUp.begin() + (height - 1 - y) * gap);
    int error = 0;
    auto writer = orvane::codec::OpenPictureWriter(descriptor, width, height, settings, error);
    if (writer == nullptr) return error;
    if (const int failed = writer->WriteBottomUp(bottomUp.data(), gap); failed != 0) return failed;
    return writer->Finish();
}
}  // namespace

// A whole picture handed over at once is the same file as its bands from the
// top (BMP's, written in order, also the same as WriteBmpFile's), from rows
// side by side or apart.
TEST(PictureWriters, AWholePictureIsTheSameBytesAsItsBands) {
    TempDir dir;
    for (const OutputFormat format : kFormats)
        for (const int width : {2, 37, 700})
            for (const std::ptrdiff_t gap : {0, 3}) {
                const int height = width == 700 ? 300 : 23;
                SCOPED_TRACE(::testing::Message() << NameOf(format) << " " << width << " x " << height << ", rows "
                                                  << gap << " words apart");
                const Words picture =
                    format == OutputFormat::Jpeg ? SmoothPicture(width, height) : Picture(width, height);
                const std::string banded = dir.File("banded"), whole = dir.File("whole");
                ASSERT_EQ(WriteThrough(format, banded, picture, width, height, 7), 0);
                const int file = open(whole.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                ASSERT_GE(file, 0);
                EXPECT_EQ(WriteWhole(format, file, picture, width, height, width + gap), 0);
                close(file);
                EXPECT_TRUE(ReadBytes(whole) == ReadBytes(banded)) << "the bytes differ";
                if (format == OutputFormat::Bmp) ExpectPicture(format, dir, whole, picture, width, height);
            }
}

// What each writer needs of its file is its row's: a pipe takes the formats
// written in order, and a BMP written whole; the others refuse it with ESPIPE.
TEST(PictureWriters, APipeTakesWhatIsWrittenInOrder) {
    struct Case {
        OutputFormat format;
        bool wholePicture;
        int error;
    };
    const Case cases[] = {
        {OutputFormat::Bmp, false, ESPIPE}, {OutputFormat::Bmp, true, 0},  {OutputFormat::Tiff, false, ESPIPE},
        {OutputFormat::Tiff, true, ESPIPE}, {OutputFormat::Png, false, 0}, {OutputFormat::Png, true, 0},
        {OutputFormat::Jpeg, false, 0},     {OutputFormat::Jpeg, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << NameOf(c.format) << (c.wholePicture ? " whole" : " in bands"));
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        WriterSettings settings;
        settings.format = c.format;
        settings.wholePicture = c.wholePicture;
        EXPECT_EQ(orvane::codec::NeedsSeeking(settings), c.error != 0);
        int error = -1;
        // (The pipe holds the few first bytes a writer writes on opening.)
        const auto writer = orvane::codec::OpenPictureWriter(ends[1], 4, 4, settings, error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(writer == nullptr, c.error != 0);
        close(ends[0]);
        close(ends[1]);
    }
}

// The whole BMP through a pipe is WriteBmpFile's bytes, read as they come.
TEST(PictureWriters, AWholeBmpGoesThroughAPipe) {
    TempDir dir;
    const int width = 300, height = 200;  // more than a pipe holds
    const Words picture = Picture(width, height);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    Bytes got;
    std::thread reader([&] {
        unsigned char chunk[4096];
        for (ssize_t size; (size = read(ends[0], chunk, sizeof chunk)) > 0;) got.insert(got.end(), chunk, chunk + size);
    });
    EXPECT_EQ(WriteWhole(OutputFormat::Bmp, ends[1], picture, width, height, width), 0);
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_TRUE(got == WholeBmp(dir, picture, width, height)) << "the bytes differ";
}

TEST(PictureWriters, ReplaceALongerFile) {
    TempDir dir;
    const Words picture = Picture(4, 3);
    for (const OutputFormat format : kFormats) {
        SCOPED_TRACE(NameOf(format));
        const std::string path = dir.File("long");
        // The old file is far longer than what a picture of 4 x 3 needs: its BMP is 54 + 48 = 102
        // bytes. A writer that overwrote the start without cutting the rest would leave the length
        // at 100,000.
        orvane::test::WriteBytes(path, Bytes(100000, 0x55));
        ASSERT_EQ(WriteThrough(format, path, picture, 4, 3, 2), 0);
        EXPECT_LT(ReadBytes(path).size(), 100000u);
        // JPEG is tested for its length alone here, since this picture's hard colour changes would
        // not pass the tolerance of ExpectPicture.
        if (format != OutputFormat::Jpeg) ExpectPicture(format, dir, path, picture, 4, 3);
    }
}

// Several bands of compressed rows (a PNG band is about a megabyte, a TIFF
// strip about 256 KiB, the last one shorter), each thread count and each way
// of handing the rows over giving the same bytes.
TEST(PictureWriters, CompressedSameBytesForAnyThreadsAndBands) {
    TempDir dir;
    const int width = 611, height = 1203;
    const Words picture = Picture(width, height);
    for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Tiff}) {
        const std::string first = dir.File("first");
        ASSERT_EQ(WriteThrough(format, first, picture, width, height, 1000), 0);
        ExpectPicture(format, dir, first, picture, width, height);
        const Bytes expected = ReadBytes(first);
        for (const int threads : {1, 2, 3})
            for (const int bandRows : {1, 7, height}) {
                SCOPED_TRACE(::testing::Message()
                             << NameOf(format) << ", " << threads << " threads, bands of " << bandRows);
                WriterSettings settings;
                settings.threads = threads;
                const std::string path = dir.File("again");
                ASSERT_EQ(WriteThrough(format, path, picture, width, height, bandRows, settings), 0);
                EXPECT_TRUE(ReadBytes(path) == expected);
            }
        // Workers the system will not start: one, after the first, or every one.
        for (const int startsFirst : {1, 0}) {
            if (!orvane::testing::kSeamsAvailable) break;
            SCOPED_TRACE(::testing::Message() << NameOf(format) << ", worker starts refused after " << startsFirst);
            orvane::testing::FailThreadStarts(1000, startsFirst);
            WriterSettings settings;
            settings.threads = 3;
            const std::string path = dir.File("refused");
            const int written = WriteThrough(format, path, picture, width, height, 7, settings);
            orvane::testing::FailThreadStarts(0);
            ASSERT_EQ(written, 0);
            EXPECT_TRUE(ReadBytes(path) == expected);
        }
    }
}

// Rows wider than the pieces the PNG writer filters at a time (16384 pixels)
// read back as written, and give the same bytes on any thread count.
TEST(PictureWriters, CompressedWideRows) {
    TempDir dir;
    // At 16384 pixels a piece, a row falls into 16384 + 16384 + 7232 pixels. A PNG filter looks at
    // the pixel to the left and at the row above, so the first pixel of a later piece depends on
    // the piece before it.
    const int width = 40000, height = 3;
    const Words picture = Picture(width, height);
    for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Tiff}) {
        SCOPED_TRACE(NameOf(format));
        const std::string first = dir.File("first");
        ASSERT_EQ(WriteThrough(format, first, picture, width, height, 1), 0);
        ExpectPicture(format, dir, first, picture, width, height);
        WriterSettings settings;
        settings.threads = 3;
        const std::string path = dir.File("again");
        // The three rows come as 2 and 1 on three threads, against one by one on the default count
        // above, so band size and thread count change together.
        ASSERT_EQ(WriteThrough(format, path, picture, width, height, 2, settings), 0);
        EXPECT_TRUE(ReadBytes(path) == ReadBytes(first));
    }
}

// pngcheck, a checker of its own, finds every chunk, CRC and the zlib stream sound.
TEST(PngWriter, PassesPngcheck) {
    // A missing tool fails the test instead of skipping it, so that the check cannot drop out
    // unnoticed.
    ASSERT_EQ(std::system("command -v pngcheck > /dev/null"), 0) << "pngcheck is missing: run scripts/setup";
    TempDir dir;
    for (const int threads : {1, 2}) {
        WriterSettings settings;
        settings.threads = threads;
        const std::string path = dir.File("checked.png");
        // The 2,520,000 bytes of pixels are more than two bands of about a megabyte, so the stream
        // checked is one put together from several compressed pieces, with one thread and with
        // two.
        ASSERT_EQ(WriteThrough(OutputFormat::Png, path, Picture(700, 900), 700, 900, 7, settings), 0);
        EXPECT_EQ(std::system(("pngcheck -q " + path + " > /dev/null").c_str()), 0) << threads << " threads";
    }
}

TEST(TiffWriter, BigTiffPastFourGibibytesLessRoomForTheDirectory) {
    struct Case {
        std::int64_t width, height;
        bool big;
    };
    const Case cases[] = {
        {8192, 4096, false},
        {32768, 16384, false},   // 2 GiB of pixels
        {65536, 16127, false},   // 4 GiB - 76 MiB
        {65536, 16128, true},    // 4 GiB - 64 MiB
        {1056964607, 1, false},  // the last pixel that fits
        {1056964608, 1, true},
        {32768, 32768, true},  // 4 GiB
        {2147483647, 2147483647, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orvane::codec::TiffNeedsBigTiff(c.width, c.height), c.big) << c.width << " x " << c.height;
}

TEST(JpegWriter, QualityTradesSizeForLikeness) {
    TempDir dir;
    // The picture of unrelated colours gives the encoder detail to throw away, so the size answers
    // clearly to the quality; a smooth one might change little.
    const Words picture = Picture(64, 48);
    std::size_t lastSize = 0;
    for (const int quality : {10, 50, 90, 100}) {
        WriterSettings settings;
        settings.jpegQuality = quality;
        const std::string path = dir.File("q.jpg");
        ASSERT_EQ(WriteThrough(OutputFormat::Jpeg, path, picture, 64, 48, 5, settings), 0);
        const std::size_t size = ReadBytes(path).size();
        // Strictly larger than the file before. The first comparison is with 0 and asks no more
        // than that the file is not empty.
        EXPECT_GT(size, lastSize) << "quality " << quality;
        lastSize = size;
    }
    // The values just outside the range of 1 to 100. They have to be refused, not pulled to the
    // nearest allowed quality.
    for (const int quality : {0, 101}) {
        WriterSettings settings;
        settings.jpegQuality = quality;
        EXPECT_EQ(WriteThrough(OutputFormat::Jpeg, dir.File("bad.jpg"), picture, 64, 48, 5, settings), EINVAL);
    }
}

// A BMP of 3 GiB: its rows' places pass 2^31 bytes. Only the top rows are
// written (to the end of the file) and read back, the rest left a hole; the
// writer reserves room a step (64 MiB) ahead of those rows, so the folder
// must be on a disk with some room.
TEST(BmpRowWriter, PlacesRowsPastTwoGibibytes) {
    TempDir dir;
    struct statfs disk {};
    ASSERT_EQ(statfs(dir.Path().c_str(), &disk), 0);
    if (disk.f_type == TMPFS_MAGIC || static_cast<std::uint64_t>(disk.f_bavail) * disk.f_bsize < (1ull << 30))
        GTEST_SKIP() << "needs 1 GiB free on a disk for the temporary folder";
    const int width = 32768, height = 24576;
    const Words top = Picture(width, 2);
    const std::string path = dir.File("large.bmp");
    int error = 0;
    {
        auto writer = Open(OutputFormat::Bmp, path, width, height, {}, error);
        ASSERT_NE(writer, nullptr) << error;
        ASSERT_EQ(writer->Write(top.data(), width, 2), 0);
    }
    const std::uint64_t rowBytes = std::uint64_t{width} * 4;
    const std::uint64_t size = 54 + rowBytes * height;
    std::ifstream file(path, std::ios::binary);
    file.seekg(0, std::ios::end);
    EXPECT_EQ(static_cast<std::uint64_t>(file.tellg()), size);
    for (int y = 0; y < 2; ++y) {
        SCOPED_TRACE(::testing::Message() << "row " << y << " from the top");
        Words row(width);
        file.seekg(static_cast<std::streamoff>(size - rowBytes * (y + 1)));
        file.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(rowBytes));
        EXPECT_TRUE(std::equal(row.begin(), row.end(), top.begin() + y * width));
    }
}

// A full disk is told as ENOSPC, at opening or at a write, and the writer
// then refuses every further row.
TEST(PictureWriters, FullDiskIsENOSPC) {
    const int width = 300, height = 200;
    const Words picture = Picture(width, height);
    for (const OutputFormat format : kFormats)
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << NameOf(format) << ", " << threads << " threads");
            WriterSettings settings;
            settings.threads = threads;
            int error = 0;
            // Linux's /dev/full opens like a file and fails each write with ENOSPC, so a full disk
            // can be had without filling one.
            auto writer = Open(format, "/dev/full", width, height, settings, error);
            // A writer that already writes at opening may fail there; that counts as well,
            // provided the errno is the right one.
            if (writer == nullptr) {
                EXPECT_EQ(error, ENOSPC);
                continue;
            }
            int first = 0;
            for (int y = 0; y < height && first == 0; y += 10)
                first = writer->Write(picture.data() + y * width, width, 10);
            // A picture of this size can sit in buffers or with the workers through all 20 calls,
            // so that the first real write, and its error, comes at the end.
            if (first == 0) first = writer->Finish();
            EXPECT_EQ(first, ENOSPC);
            // Zero rows cannot be too many, whatever was taken before, so the error that comes
            // back must be the one the writer remembers and not a new EINVAL.
            EXPECT_EQ(writer->Write(picture.data(), width, 0), ENOSPC) << "refused afterwards";
            EXPECT_EQ(writer->Finish(), ENOSPC);
        }
}

// A file-size limit is told as EFBIG (with SIGXFSZ ignored, as the command
// does), and again for every later row.
TEST(PictureWriters, FileSizeLimitIsEFBIG) {
    TempDir dir;
    const int width = 300, height = 200;
    const Words picture = Picture(width, height);
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    for (const OutputFormat format : kFormats)
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << NameOf(format) << ", " << threads << " threads");
            WriterSettings settings;
            settings.threads = threads;
            rlimit limited = old;
            limited.rlim_cur = 5000;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
            int first = 0;
            auto writer = Open(format, dir.File("limited"), width, height, settings, first);
            if (writer != nullptr) {
                for (int y = 0; y < height && first == 0; y += 10)
                    first = writer->Write(picture.data() + y * width, width, 10);
                if (first == 0) first = writer->Finish();
                EXPECT_EQ(writer->Write(picture.data(), width, 0), EFBIG) << "refused afterwards";
            }
            setrlimit(RLIMIT_FSIZE, &old);
            EXPECT_EQ(first, EFBIG);
        }
    sigaction(SIGXFSZ, &previous, nullptr);
}

// BMP and TIFF go back to earlier bytes, so they need a file that can seek.
TEST(PictureWriters, SeekingFormatsRefuseAPipe) {
    TempDir dir;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Nobody has this fifo open for reading, so a plain open for writing would wait for a reader
    // that does not come. The test ends only if the writer finds out what the path is without that
    // wait.
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const OutputFormat format : {OutputFormat::Bmp, OutputFormat::Tiff})
        for (const std::string& path : {"/dev/fd/" + std::to_string(ends[1]), fifo}) {
            SCOPED_TRACE(::testing::Message() << NameOf(format) << " to " << path);
            int error = 0;
            EXPECT_EQ(Open(format, path, 4, 4, {}, error), nullptr);
            EXPECT_EQ(error, ESPIPE);
        }
    close(ends[0]);
    close(ends[1]);
}

TEST(PictureWriters, RefuseWhatTheyCannotDo) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        int width, height;
        int error;
    };
    const Case cases[] = {
        {"missing folder", dir.File("no/such/out"), 4, 4, ENOENT},
        {"a folder", dir.Path(), 4, 4, EISDIR},
        {"no width", dir.File("out"), 0, 4, EINVAL},
        {"no height", dir.File("out"), 4, -1, EINVAL},
    };
    for (const OutputFormat format : kFormats)
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << NameOf(format) << ": " << c.name);
            int error = 0;
            EXPECT_EQ(Open(format, c.path, c.width, c.height, {}, error), nullptr);
            EXPECT_EQ(error, c.error);
        }
    int error = 0;
    EXPECT_EQ(Open(OutputFormat::Bmp, dir.File("big.bmp"), 65536, 16384, {}, error), nullptr);
    EXPECT_EQ(error, EFBIG) << "past a BMP's 4 GiB";
    EXPECT_EQ(Open(OutputFormat::Jpeg, dir.File("big.jpg"), 65501, 2, {}, error), nullptr);
    EXPECT_EQ(error, EFBIG) << "past JPEG's 65,500 a side";
}

// Rows past the last, or the end before it, are a caller's fault: EINVAL, and
// the writer then refuses the rest.
TEST(PictureWriters, RefuseRowsOutOfTurn) {
    TempDir dir;
    const Words picture = Picture(5, 4);
    for (const OutputFormat format : kFormats) {
        SCOPED_TRACE(NameOf(format));
        int error = 0;
        auto tooMany = Open(format, dir.File("many"), 5, 4, {}, error);
        ASSERT_NE(tooMany, nullptr);
        EXPECT_EQ(tooMany->Write(picture.data(), 5, 3), 0);
        // Three rows are in and two more would make five of four. The band is refused, although
        // its first row would still have fitted.
        EXPECT_EQ(tooMany->Write(picture.data(), 5, 2), EINVAL);
        // One row would be in turn by count, 3 + 1 = 4, so EINVAL here shows that the earlier
        // fault is kept and not judged afresh.
        EXPECT_EQ(tooMany->Write(picture.data(), 5, 1), EINVAL);
        auto early = Open(format, dir.File("early"), 5, 4, {}, error);
        ASSERT_NE(early, nullptr);
        EXPECT_EQ(early->Write(picture.data(), 5, 3), 0);
        // A picture with a row missing must not pass for a finished file, so the end is refused
        // with one of the four rows still to come.
        EXPECT_EQ(early->Finish(), EINVAL);
    }
}

namespace {
// Writes that take at most `few` bytes a call, whatever they are handed.
class FewBytesACall final : public orvane::test::FileCallsStandIn {
public:
    explicit FewBytesACall(std::size_t few) : m_few(few) {}
    ssize_t Writev(int descriptor, const iovec* parts, int count) override {
        // The shortened list is a new array, which must live until the system call has returned;
        // the caller's own parts are left as they were.
        const std::vector<iovec> first = orvane::test::FirstBytes(parts, count, m_few);
        // The call goes on to the real one, so the bytes are truly written and the count returned
        // is true. The writer has to go by that count to find where the rest begins.
        return FileCalls::Writev(descriptor, first.data(), static_cast<int>(first.size()));
    }
    // The variant for rows placed by offset. The offset is not touched: after a short write it is
    // the writer that must move both its place in the parts and its place in the file.
    ssize_t Pwritev(int descriptor, const iovec* parts, int count, off_t offset) override {
        const std::vector<iovec> first = orvane::test::FirstBytes(parts, count, m_few);
        return FileCalls::Pwritev(descriptor, first.data(), static_cast<int>(first.size()), offset);
    }

private:
    const std::size_t m_few;
};
}  // namespace

// A write may take fewer bytes than it was handed, across the pieces of a
// band or inside one: the rest follows at the next place, and every byte
// lands where the file wants it (BMP's rows placed by offset included).
TEST(PictureWriters, WriteEveryByteInPlaceWhenACallTakesOnlyAFew) {
    TempDir dir;
    const int width = 37, height = 23;
    for (const OutputFormat format : kFormats)
        for (const int threads : {1, 2}) {
            const Words picture = format == OutputFormat::Jpeg ? SmoothPicture(width, height) : Picture(width, height);
            WriterSettings settings;
            settings.threads = threads;
            const std::string whole = dir.File("whole");
            ASSERT_EQ(WriteThrough(format, whole, picture, width, height, 5, settings), 0);
            ExpectPicture(format, dir, whole, picture, width, height);
            for (const std::size_t few : {1, 3, 200}) {
                SCOPED_TRACE(::testing::Message()
                             << NameOf(format) << ", " << threads << " threads, " << few << " bytes a call");
                const std::string path = dir.File("few");
                {
                    FewBytesACall calls(few);
                    ASSERT_EQ(WriteThrough(format, path, picture, width, height, 5, settings), 0);
                }
                EXPECT_TRUE(ReadBytes(path) == ReadBytes(whole));
            }
        }
}

namespace {
// Watches the BMP writer's reservations and writes, doing neither: a
// picture of some hundreds of megabytes costs no disk.
class ReservationWatch final : public orvane::test::FileCallsStandIn {
public:
    ssize_t Pwritev(int, const iovec* parts, int count, off_t offset) override {
        // Adds up what the call was handed, since the answer below claims that all of it was
        // written. A smaller number would make the writer send the rest again.
        std::size_t bytes = 0;
        for (int i = 0; i < count; ++i) bytes += parts[i].iov_len;
        if (offset != 0) {  // a band of rows; the headers come last, at 0
            // Room grows from the file's end downwards, so what is reserved is the stretch from
            // `reservedFrom` to the end. A band that starts lower would be written to a place
            // nobody has claimed.
            EXPECT_GE(static_cast<std::uint64_t>(offset), reservedFrom) << "rows written before their room";
            written += bytes;
            // Counted after the band is added. For the first band of 8 MiB in the test below, 59.5
            // MiB are reserved against an allowance of 8 + 64 MiB. A writer that claimed the whole
            // file at once would have 187.5 MiB here.
            EXPECT_LE(reservedBytes(), written + kStep) << "room reserved ahead of the rows by more than a step";
        }
        return static_cast<ssize_t>(bytes);
    }
    int Fallocate(int, off_t offset, off_t length) override {
        // The new stretch must end where the last one began. A gap would leave rows without room,
        // an overlap would count some bytes twice; either breaks the sum in reservedBytes().
        EXPECT_EQ(static_cast<std::uint64_t>(offset + length), reservedFrom) << "room not next to what is reserved";
        reservedFrom = static_cast<std::uint64_t>(offset);
        ++reservations;
        return 0;
    }
    std::uint64_t reservedBytes() const { return fileBytes - reservedFrom; }

    static constexpr std::uint64_t kStep = std::uint64_t{64} << 20;
    std::uint64_t fileBytes = 0;
    // The test sets this to the file's size, like `fileBytes`, before the first write. It marks
    // the lower edge of the reserved room and sinks to 0 as the rows come in.
    std::uint64_t reservedFrom = 0;
    std::uint64_t written = 0;
    int reservations = 0;
};
}  // namespace

// The BMP writer claims no room for a picture whose rows have not come (a
// damaged file may claim any size): each step of room is reserved just before
// the rows that fall in it, from the file's end down, and at the end the
// whole file is.
TEST(BmpRowWriter, ReservesRoomOnlyAsTheRowsCome) {
    TempDir dir;
    const int width = 8192, height = 6000;  // 187.5 MiB of rows: in three steps of 64 MiB
    const std::uint64_t fileBytes = 54 + std::uint64_t{width} * 4 * height;
    const Words band = Picture(width, 256);
    ReservationWatch watch;
    watch.fileBytes = watch.reservedFrom = fileBytes;
    int error = 0;
    auto writer = Open(OutputFormat::Bmp, dir.File("reserved.bmp"), width, height, {}, error);
    ASSERT_NE(writer, nullptr) << error;
    EXPECT_EQ(watch.reservations, 0) << "room reserved before any row came";
    for (int y = 0; y < height; y += 256) ASSERT_EQ(writer->Write(band.data(), width, std::min(256, height - y)), 0);
    ASSERT_EQ(writer->Finish(), 0);
    EXPECT_EQ(watch.reservedFrom, 0u) << "the whole file reserved at the end";
    EXPECT_EQ(watch.reservations, 3);  // from 128 MiB to the end, from 64 MiB, from 0
}

namespace {
// Passes every call on to the system, noting each writeback hint with the
// row bytes written before it; the hint itself fails with `hintError` when
// that is set, as it does on a pipe, a device or a system without the call.
class WritebackWatch final : public orvane::test::FileCallsStandIn {
public:
    struct Hint {
        std::uint64_t offset, length, writtenBefore;
    };
    explicit WritebackWatch(int hintError) : m_hintError(hintError) {}
    ssize_t Pwritev(int descriptor, const iovec* parts, int count, off_t offset) override {
        // The real write comes first and its result is what counts, so a short or failed write
        // does not swell the sum a hint is compared with.
        const ssize_t written = FileCalls::Pwritev(descriptor, parts, count, offset);
        if (written > 0 && offset != 0) rowBytesWritten += static_cast<std::uint64_t>(written);  // headers at 0
        return written;
    }
    int SyncFileRange(int descriptor, off_t offset, off_t length) override {
        // Noted before the outcome is decided, so a hint that is going to be refused is on the
        // list as well and the test can ask for the same hints in both cases.
        hints.push_back({static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(length), rowBytesWritten});
        if (m_hintError == 0) return FileCalls::SyncFileRange(descriptor, offset, length);
        // Mimics the system call: -1, with the reason in errno.
        errno = m_hintError;
        return -1;
    }

    std::uint64_t rowBytesWritten = 0;
    std::vector<Hint> hints;

private:
    const int m_hintError;
};

// The same bytes, or where the first pixel (or header byte) differs.
::testing::AssertionResult SameBmp(const Bytes& expected, const Bytes& actual, int width, int height) {
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size();
    const auto differ = std::mismatch(expected.begin(), expected.end(), actual.begin());
    if (differ.first == expected.end()) return ::testing::AssertionSuccess();
    const std::size_t at = static_cast<std::size_t>(differ.first - expected.begin());
    if (at < 54) return ::testing::AssertionFailure() << "header byte " << at << " differs";
    const std::size_t pixel = (at - 54) / 4;
    const auto word = [&](const Bytes& bytes) {
        std::uint32_t value;
        std::memcpy(&value, bytes.data() + 54 + pixel * 4, 4);
        return value;
    };
    const int x = static_cast<int>(pixel % static_cast<std::size_t>(width));
    const int y = height - 1 - static_cast<int>(pixel / static_cast<std::size_t>(width));  // rows stored bottom-up
    return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y
                                         << "): " << orvane::test::Hex(word(actual)) << ", expected "
                                         << orvane::test::Hex(word(expected));
}
}  // namespace

// Each band's writeback is started as soon as the band is written, over
// exactly its bytes, so the fsync before the rename waits for little; a
// refused hint changes neither the result nor a byte of the file.
TEST(BmpRowWriter, StartsEachBandsWritebackAndMindsNoRefusal) {
    struct Case {
        const char* name;
        int width, height, bandRows, hintError;
    };
    const Case cases[] = {
        {"bands of 7, the hint taken", 37, 23, 7, 0},    {"one band, the hint taken", 37, 23, 1000, 0},
        {"rows one by one, the hint taken", 9, 5, 1, 0}, {"bands of 7, EINVAL", 37, 23, 7, EINVAL},
        {"bands of 7, ENOSYS", 37, 23, 7, ENOSYS},       {"bands of 4, ESPIPE", 130, 67, 4, ESPIPE},
    };
    TempDir dir;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Words picture = Picture(test.width, test.height);
        const Bytes plain = WholeBmp(dir, picture, test.width, test.height);
        const std::string path = dir.File("hinted.bmp");
        WritebackWatch watch(test.hintError);
        ASSERT_EQ(WriteThrough(OutputFormat::Bmp, path, picture, test.width, test.height, test.bandRows), 0);
        EXPECT_TRUE(SameBmp(plain, ReadBytes(path), test.width, test.height));

        // One hint a band, right after it: its rows counted from the top, placed from the file's end.
        const std::uint64_t rowBytes = std::uint64_t{static_cast<unsigned>(test.width)} * 4;
        std::vector<WritebackWatch::Hint> expected;
        std::uint64_t written = 0;
        for (int y = 0; y < test.height; y += test.bandRows) {
            const int count = std::min(test.bandRows, test.height - y);
            const int bottomRow = y + count - 1;
            written += rowBytes * static_cast<unsigned>(count);
            expected.push_back({54 + rowBytes * static_cast<unsigned>(test.height - 1 - bottomRow),
                                rowBytes * static_cast<unsigned>(count), written});
        }
        ASSERT_EQ(watch.hints.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "band " << i);
            EXPECT_EQ(watch.hints[i].offset, expected[i].offset);
            EXPECT_EQ(watch.hints[i].length, expected[i].length);
            EXPECT_EQ(watch.hints[i].writtenBefore, expected[i].writtenBefore) << "not right after its band";
        }
    }
}

// PNG and TIFF are written front to back through the file's position: their
// writeback is started behind them a band's bytes at a time, in order, never
// past what is written; a refused hint changes no byte of the file.
TEST(PictureWriters, CompressedFormatsStartWritebackBehindThemselves) {
    // Varied pixels compress little, so the file passes several bands.
    constexpr int kWidth = 1800, kHeight = 1300;
    const Words picture = Picture(kWidth, kHeight);
    TempDir dir;
    for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Tiff}) {
        SCOPED_TRACE(format == OutputFormat::Png ? "png" : "tif");
        const std::string plainPath = dir.File("plain"), hintedPath = dir.File("hinted");
        {
            WritebackWatch refused(EINVAL);
            ASSERT_EQ(WriteThrough(format, plainPath, picture, kWidth, kHeight, 64), 0);
        }
        WritebackWatch watch(0);
        ASSERT_EQ(WriteThrough(format, hintedPath, picture, kWidth, kHeight, 64), 0);
        const Bytes written = ReadBytes(hintedPath);
        EXPECT_TRUE(written == ReadBytes(plainPath));
        ASSERT_GE(written.size(), 3 * orvane::kBandBytes);
        ASSERT_GE(watch.hints.size(), 2u);
        std::uint64_t next = 0;
        for (const WritebackWatch::Hint& hint : watch.hints) {
            EXPECT_EQ(hint.offset, next) << "hints follow one another";
            EXPECT_GE(hint.length, orvane::kBandBytes);
            next = hint.offset + hint.length;
        }
        EXPECT_LE(next, written.size());
    }
}

namespace {
// A piece of the test's: its place in the order, nothing to compress.
struct NumberedPiece {
    int number = 0;
};

// Fails one piece with an errno; the pieces before it take longer, so that
// on several threads the later ones are done first and wait their turn.
class FailingCompressor {
public:
    // Takes the two values the test passes to Start(). Both members are const, so compressors at
    // work on several threads share nothing that changes.
    FailingCompressor(int failing, int error) : m_failing(failing), m_error(error) {}
    int Init() { return 0; }
    int Compress(NumberedPiece& piece) {
        // With piece 5 failing, pieces 0 to 4 take 2 ms while 5 and the ones after it are done at
        // once. On several threads the error is therefore known before its turn has come, which is
        // the case the test is after.
        if (piece.number < m_failing) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return piece.number == m_failing ? m_error : 0;
    }

private:
    const int m_failing, m_error;
};
}  // namespace

// A piece that failed to compress is never written, nor any after it, and
// its errno comes back in its turn, after every piece before it is written:
// out of memory (ENOMEM) or anything else, on one thread or several.
TEST(OrderedCompression, AFailedPieceIsNotWrittenAndItsErrorComesInItsTurn) {
    constexpr int kPieces = 12;
    for (const int threads : {1, 2, 4})
        for (const int failing : {0, 5, kPieces - 1})
            for (const int errorCode : {ENOMEM, EIO}) {
                SCOPED_TRACE(::testing::Message()
                             << threads << " threads, piece " << failing << " fails with " << std::strerror(errorCode));
                std::vector<int> written;
                int error = 0;
                {
                    // Pieces that cost nothing, so that every thread asked for works.
                    orvane::codec::OrderedCompression<NumberedPiece, FailingCompressor> compression(
                        threads, orvane::codec::CompressionCost{}, [&](NumberedPiece& piece) {
                            written.push_back(piece.number);
                            return 0;
                        });
                    ASSERT_EQ(compression.Start(failing, errorCode), 0);
                    // As a writer does: nothing more once a piece has failed.
                    for (int number = 0; number < kPieces && error == 0; ++number) {
                        std::unique_ptr<NumberedPiece> piece = compression.Reuse();
                        piece->number = number;
                        error = compression.Submit(std::move(piece));
                    }
                    if (error == 0) error = compression.Finish();
                }
                EXPECT_EQ(error, errorCode);
                std::vector<int> before(static_cast<std::size_t>(failing));
                for (int i = 0; i < failing; ++i) before[static_cast<std::size_t>(i)] = i;
                EXPECT_EQ(written, before) << "the pieces written";
            }
}

namespace {
// FNV-1a over a file's bytes: a fingerprint short enough to write into a case.
std::uint64_t Fingerprint(const Bytes& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    // Xor first, then multiply, which is what sets FNV-1a apart from FNV-1. The product wraps at
    // 2^64, as the method wants. A change in one byte carries through all the later steps.
    for (const unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}
}  // namespace

// The words' PNG and TIFF are the bytes these writers wrote before they took
// samples of other formats (fingerprints taken then).
TEST(PictureWriters, WordsKeepTheirBytes) {
    TempDir dir;
    struct Case {
        OutputFormat format;
        int width, height;
        std::uint64_t fingerprint;
    };
    // The sizes cover a single pixel, a small picture, one of several strips, and rows wider than
    // the PNG writer's filtered pieces. The prints cover the compressed stream, so a deflate that
    // packs the same pixels differently changes them too.
    const Case cases[] = {
        {OutputFormat::Png, 1, 1, 0xacce32835064c229ull},      {OutputFormat::Png, 37, 23, 0xdbb9d9fb6e103a82ull},
        {OutputFormat::Png, 700, 300, 0x94114be85f5c049eull},  {OutputFormat::Png, 40000, 3, 0x4f33c549cc37ed1full},
        {OutputFormat::Tiff, 1, 1, 0x1cd6bcb64133043dull},     {OutputFormat::Tiff, 37, 23, 0x620b760caeca4858ull},
        {OutputFormat::Tiff, 700, 300, 0xb54f8306ff0ef6a1ull}, {OutputFormat::Tiff, 40000, 3, 0xa54435f8290ddd78ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << NameOf(c.format) << " " << c.width << " x " << c.height);
        const std::string path = dir.File("words");
        ASSERT_EQ(WriteThrough(c.format, path, Picture(c.width, c.height), c.width, c.height, 7), 0);
        EXPECT_EQ(Fingerprint(ReadBytes(path)), c.fingerprint);
    }
}

// Pictures in their own sample formats: every SampleFormat through the PNG
// and TIFF writers, read back by libpng's and libtiff's own row calls.
namespace {
using orvane::SampleFormat;
using orvane::SampleType;

using orvane::kSampleTypes;
using orvane::SampleTypeFacts;

// Samples in the machine's order: the type's extremes, 0, negatives and (for
// floats) NaN and the infinities among values that change from pixel to pixel.
Bytes SamplePicture(SampleFormat format, int width, int height) {
    const std::size_t samples = static_cast<std::size_t>(width) * height * format.channels;
    Bytes bytes(samples * format.SampleBytes());
    std::uint32_t state = 4242;
    for (std::size_t i = 0; i < samples; ++i) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t r = state >> 8;
        unsigned char* at = bytes.data() + i * format.SampleBytes();
        const std::size_t kind = (i * 7 + i / 5) % 11;  // a special value now and then
        switch (format.type) {
            case SampleType::U8: *at = static_cast<unsigned char>(kind == 0 ? 0 : kind == 1 ? 255 : r); break;
            case SampleType::U16: {
                const auto v = static_cast<std::uint16_t>(kind == 0 ? 0 : kind == 1 ? 65535 : r);
                std::memcpy(at, &v, 2);
                break;
            }
            case SampleType::I16: {
                const auto v = static_cast<std::int16_t>(kind == 0   ? 0
                                                         : kind == 1 ? -32768
                                                         : kind == 2 ? 32767
                                                         : kind == 3 ? -1
                                                                     : static_cast<std::int16_t>(r));
                std::memcpy(at, &v, 2);
                break;
            }
            case SampleType::F32: {
                const float v = kind == 0   ? std::numeric_limits<float>::quiet_NaN()
                                : kind == 1 ? -std::numeric_limits<float>::max()
                                : kind == 2 ? std::numeric_limits<float>::max()
                                : kind == 3 ? 0.0f
                                : kind == 4 ? -0.0f
                                : kind == 5 ? -std::numeric_limits<float>::infinity()
                                : kind == 6 ? std::numeric_limits<float>::denorm_min()
                                            : (static_cast<float>(r) - 8388608.0f) / 64.0f;
                std::memcpy(at, &v, 4);
                break;
            }
            case SampleType::I32: {
                const auto v = static_cast<std::int32_t>(kind == 0   ? 0
                                                         : kind == 1 ? std::numeric_limits<std::int32_t>::lowest()
                                                         : kind == 2 ? std::numeric_limits<std::int32_t>::max()
                                                         : kind == 3 ? -1
                                                                     : static_cast<std::int32_t>(state));
                std::memcpy(at, &v, 4);
                break;
            }
            case SampleType::U32: {
                const std::uint32_t v = kind == 0 ? 0 : kind == 1 ? 0xFFFFFFFFu : state;
                std::memcpy(at, &v, 4);
                break;
            }
            case SampleType::F64: {
                const double v = kind == 0   ? std::numeric_limits<double>::quiet_NaN()
                                 : kind == 1 ? -std::numeric_limits<double>::max()
                                 : kind == 2 ? std::numeric_limits<double>::max()
                                 : kind == 3 ? 0.0
                                 : kind == 4 ? -0.0
                                 : kind == 5 ? -std::numeric_limits<double>::infinity()
                                 : kind == 6 ? std::numeric_limits<double>::denorm_min()
                                             : (static_cast<double>(state) - 2147483648.0) / 64.0 + r * 1e-9;
                std::memcpy(at, &v, 8);
                break;
            }
        }
    }
    return bytes;
}

// Writes `picture` (samples of `samples`) in bands of `bandRows` through
// WriteSamples, from memory whose rows lie further apart than their bytes.
int WriteSamplesThrough(OutputFormat format, const std::string& path, const Bytes& picture, SampleFormat samples,
                        int width, int height, int bandRows, WriterSettings settings = {}) {
    settings.format = format;
    settings.samples = samples;
    const std::size_t rowBytes = samples.RowBytes(width);
    const auto gap = static_cast<std::ptrdiff_t>(rowBytes + 12);
    Bytes spaced(static_cast<std::size_t>(gap) * height, 0xA5);
    for (int y = 0; y < height; ++y) std::memcpy(spaced.data() + y * gap, picture.data() + y * rowBytes, rowBytes);
    int error = 0;
    auto writer = Open(format, path, width, height, settings, error);
    if (writer == nullptr) return error;
    for (int y = 0; y < height; y += bandRows)
        if (const int failed = writer->WriteSamples(spaced.data() + y * gap, gap, std::min(bandRows, height - y));
            failed != 0)
            return failed;
    return writer->Finish();
}

// A file's samples and how its header describes them.
struct ReadSamples {
    int width = 0, height = 0;
    int bits = 0;
    // Starts at -1 because 0 is a real value, PNG's plain grey.
    int pngColourType = -1;  // PNG's
    // TIFF's tags; GDAL_NODATA's text, "(none)" when the file has none.
    int sampleFormat = 0, photometric = 0, predictor = 0, channels = 0;
    std::vector<std::uint16_t> extraSamples;
    // A text no number turns into, so a file without the tag can be told from one whose tag holds
    // text.
    std::string noData = "(none)";
    bool bigTiff = false;
    Bytes samples;  // in the machine's order
};

// libpng's rows, without any conversion but 16-bit samples to the machine's
// order. The file and the rows are the caller's, outside setjmp's reach.
bool DecodePngRows(std::FILE* file, ReadSamples& read) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no handlers given above, libpng reports an error by jumping to this buffer, so it is
    // armed before the first call that reads the file. The jump runs no destructors, which is why
    // the vector and the file belong to the caller.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    read.width = static_cast<int>(png_get_image_width(png, info));
    read.height = static_cast<int>(png_get_image_height(png, info));
    // Depth and colour type are taken before any conversion is asked for, so they describe the
    // file and not the rows delivered.
    read.bits = png_get_bit_depth(png, info);
    read.pngColourType = png_get_color_type(png, info);
    read.channels = png_get_channels(png, info);
    // PNG stores 16-bit samples high byte first. The swap has to be requested before
    // png_read_update_info, which settles the form of the rows, and the row size is asked for
    // after that.
    if (read.bits == 16 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) png_set_swap(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    read.samples.resize(rowBytes * static_cast<std::size_t>(read.height));
    for (int y = 0; y < read.height; ++y) png_read_row(png, read.samples.data() + y * rowBytes, nullptr);
    // Reads on to the end of the file, so damage in the chunks behind the pixels is reported as
    // well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

ReadSamples ReadPngSamples(const std::string& path) {
    ReadSamples read;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return read;
    }
    // A refusal returns here normally, since the jump ends inside DecodePngRows, so the file is
    // closed on both ways.
    if (!DecodePngRows(file, read)) ADD_FAILURE() << "libpng refused " << path;
    std::fclose(file);
    return read;
}

ReadSamples ReadTiffSamples(const std::string& path) {
    // Comes before the file is opened: the tag is not among libtiff's own, and it must be known
    // when the directory is read for the query below to give its text.
    orvane::test::KnowGdalNoData();
    ReadSamples read;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        ADD_FAILURE() << "libtiff cannot open " << path;
        return read;
    }
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 0, channels = 0, sampleFormat = 0, photometric = 0, predictor = 0, extraCount = 0;
    std::uint16_t* extra = nullptr;
    char* noData = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &channels);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
    // Copied while the file is open, as the pointer leads into libtiff's memory. When the tag is
    // absent the list stays empty, which is what TagsNameTheSamples expects of pictures without
    // alpha.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extra != nullptr)
        read.extraSamples.assign(extra, extra + extraCount);
    if (TIFFGetField(tiff, TIFFTAG_GDAL_NODATA, &noData) == 1 && noData != nullptr) read.noData = noData;
    read.width = static_cast<int>(width);
    read.height = static_cast<int>(height);
    read.bits = bits;
    read.channels = channels;
    read.sampleFormat = sampleFormat;
    read.photometric = photometric;
    read.predictor = predictor;
    read.bigTiff = TIFFIsBigTIFF(tiff) != 0;
    // The size of a decoded row as libtiff sees it. It undoes compression and predictor and gives
    // samples in the machine's order, so the rows can be compared directly with what SamplePicture
    // made.
    const auto rowBytes = static_cast<std::size_t>(TIFFScanlineSize64(tiff));
    read.samples.resize(rowBytes * height);
    for (std::uint32_t y = 0; y < height; ++y)
        if (TIFFReadScanline(tiff, read.samples.data() + y * rowBytes, y, 0) != 1) {
            ADD_FAILURE() << "libtiff cannot read row " << y;
            break;
        }
    TIFFClose(tiff);
    return read;
}

// The first pixel whose samples differ, as "(x, y): ... here, ... read",
// each sample in hex bytes; empty when every byte is the same.
std::string FirstDifferentPixel(const Bytes& expected, const Bytes& read, SampleFormat format, int width) {
    if (expected.size() != read.size())
        return std::to_string(read.size()) + " bytes read, " + std::to_string(expected.size()) + " written";
    const auto pixelBytes = static_cast<std::size_t>(format.PixelBytes());
    for (std::size_t at = 0; at < expected.size(); at += pixelBytes)
        if (std::memcmp(expected.data() + at, read.data() + at, pixelBytes) != 0) {
            const std::size_t pixel = at / pixelBytes;
            const auto hex = [&](const Bytes& bytes) {
                std::string text;
                char digits[4];
                for (std::size_t i = 0; i < pixelBytes; ++i) {
                    std::snprintf(digits, sizeof digits, "%02x", bytes[at + i]);
                    text += digits;
                }
                return text;
            };
            return "(" + std::to_string(pixel % width) + ", " + std::to_string(pixel / width) + "): " + hex(expected) +
                   " written, " + hex(read) + " read";
        }
    return {};
}

}  // namespace

TEST(PictureWriters, EverySampleFormatReadsBackSampleForSample) {
    TempDir dir;
    struct Size {
        int width, height;
    };
    for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Tiff})
        for (const SampleTypeFacts& facts : kSampleTypes)
            for (int channels = 1; channels <= 4 + 3; ++channels) {
                // Past colour and alpha: RGB and data bands, which a TIFF alone keeps.
                const SampleFormat samples = channels <= 4   ? SampleFormat{channels, facts.type}
                                             : channels == 5 ? SampleFormat::Bands(3, 4, -1, facts.type)
                                             : channels == 6
                                                 ? SampleFormat::Bands(3, 5, 3, facts.type)
                                                 : SampleFormat::Bands(3, orvane::kMostBands, -1, facts.type);
                // PNG holds no signed or float samples (refused below).
                if (format == OutputFormat::Png && (!facts.png || !samples.ColourOnly())) continue;
                // 300 x 250 is several strips and bands at 16 bytes a pixel.
                for (const Size size : {Size{1, 1}, Size{37, 23}, Size{300, 250}})
                    for (const int bandRows : {1, 7, 1000}) {
                        SCOPED_TRACE(::testing::Message()
                                     << NameOf(format) << ", " << orvane::Described(samples) << ", " << size.width
                                     << " x " << size.height << ", bands of " << bandRows);
                        const Bytes picture = SamplePicture(samples, size.width, size.height);
                        const std::string path = dir.File("samples");
                        ASSERT_EQ(WriteSamplesThrough(format, path, picture, samples, size.width, size.height,
                                                      bandRows),
                                  0);
                        const ReadSamples read =
                            format == OutputFormat::Png ? ReadPngSamples(path) : ReadTiffSamples(path);
                        EXPECT_EQ(read.width, size.width);
                        EXPECT_EQ(read.height, size.height);
                        EXPECT_EQ(read.bits, 8 * samples.SampleBytes());
                        EXPECT_EQ(read.channels, samples.channels);
                        EXPECT_EQ(FirstDifferentPixel(picture, read.samples, samples, size.width), "");
                    }
            }
}

TEST(PngWriter, HeaderNamesTheSamples) {
    TempDir dir;
    struct Case {
        SampleFormat samples;
        int bits, colourType;
    };
    const Case cases[] = {
        {{1, SampleType::U8}, 8, PNG_COLOR_TYPE_GRAY},   {{2, SampleType::U8}, 8, PNG_COLOR_TYPE_GRAY_ALPHA},
        {{3, SampleType::U8}, 8, PNG_COLOR_TYPE_RGB},    {{4, SampleType::U8}, 8, PNG_COLOR_TYPE_RGBA},
        {{1, SampleType::U16}, 16, PNG_COLOR_TYPE_GRAY}, {{2, SampleType::U16}, 16, PNG_COLOR_TYPE_GRAY_ALPHA},
        {{3, SampleType::U16}, 16, PNG_COLOR_TYPE_RGB},  {{4, SampleType::U16}, 16, PNG_COLOR_TYPE_RGBA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orvane::Described(c.samples));
        const std::string path = dir.File("header.png");
        ASSERT_EQ(WriteSamplesThrough(OutputFormat::Png, path, SamplePicture(c.samples, 5, 3), c.samples, 5, 3, 2), 0);
        const ReadSamples read = ReadPngSamples(path);
        EXPECT_EQ(read.bits, c.bits);
        EXPECT_EQ(read.pngColourType, c.colourType);
    }
}

TEST(TiffWriter, TagsNameTheSamples) {
    TempDir dir;
    struct Case {
        SampleFormat samples;
        int bits, sampleFormat, photometric, predictor;
        std::vector<std::uint16_t> extraSamples;
    };
    const std::vector<std::uint16_t> alpha{EXTRASAMPLE_UNASSALPHA}, none;
    const Case cases[] = {
        {{1, SampleType::U8}, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, PREDICTOR_HORIZONTAL, none},
        {{2, SampleType::U8}, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, PREDICTOR_HORIZONTAL, alpha},
        {{3, SampleType::U8}, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, PREDICTOR_HORIZONTAL, none},
        {{4, SampleType::U8}, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, PREDICTOR_HORIZONTAL, alpha},
        {{1, SampleType::U16}, 16, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, PREDICTOR_HORIZONTAL, none},
        {{4, SampleType::U16}, 16, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, PREDICTOR_HORIZONTAL, alpha},
        {{1, SampleType::I16}, 16, SAMPLEFORMAT_INT, PHOTOMETRIC_MINISBLACK, PREDICTOR_HORIZONTAL, none},
        {{3, SampleType::I16}, 16, SAMPLEFORMAT_INT, PHOTOMETRIC_RGB, PREDICTOR_HORIZONTAL, none},
        {{1, SampleType::F32}, 32, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, PREDICTOR_FLOATINGPOINT, none},
        {{3, SampleType::F32}, 32, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_RGB, PREDICTOR_FLOATINGPOINT, none},
        // Every band past the colours named as it was read: alpha, or data.
        {SampleFormat::Bands(3, 4, -1, SampleType::U8),
         8,
         SAMPLEFORMAT_UINT,
         PHOTOMETRIC_RGB,
         PREDICTOR_HORIZONTAL,
         {EXTRASAMPLE_UNSPECIFIED}},
        {SampleFormat::Bands(1, 2, -1, SampleType::I16),
         16,
         SAMPLEFORMAT_INT,
         PHOTOMETRIC_MINISBLACK,
         PREDICTOR_HORIZONTAL,
         {EXTRASAMPLE_UNSPECIFIED}},
        {SampleFormat::Bands(3, 5, 3, SampleType::U16),
         16,
         SAMPLEFORMAT_UINT,
         PHOTOMETRIC_RGB,
         PREDICTOR_HORIZONTAL,
         {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED}},
        {SampleFormat::Bands(3, 5, 4, SampleType::U8),
         8,
         SAMPLEFORMAT_UINT,
         PHOTOMETRIC_RGB,
         PREDICTOR_HORIZONTAL,
         {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNASSALPHA}},
        {SampleFormat::Bands(3, 7, -1, SampleType::F32), 32, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_RGB,
         PREDICTOR_FLOATINGPOINT, std::vector<std::uint16_t>(4, EXTRASAMPLE_UNSPECIFIED)},
        {{1, SampleType::I32}, 32, SAMPLEFORMAT_INT, PHOTOMETRIC_MINISBLACK, PREDICTOR_HORIZONTAL, none},
        {{2, SampleType::I32}, 32, SAMPLEFORMAT_INT, PHOTOMETRIC_MINISBLACK, PREDICTOR_HORIZONTAL, alpha},
        {{1, SampleType::U32}, 32, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, PREDICTOR_HORIZONTAL, none},
        {{4, SampleType::U32}, 32, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, PREDICTOR_HORIZONTAL, alpha},
        {{1, SampleType::F64}, 64, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, PREDICTOR_FLOATINGPOINT, none},
        {{3, SampleType::F64}, 64, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_RGB, PREDICTOR_FLOATINGPOINT, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orvane::Described(c.samples));
        const std::string path = dir.File("tags.tif");
        ASSERT_EQ(WriteSamplesThrough(OutputFormat::Tiff, path, SamplePicture(c.samples, 5, 3), c.samples, 5, 3, 2), 0);
        const ReadSamples read = ReadTiffSamples(path);
        EXPECT_EQ(read.bits, c.bits);
        EXPECT_EQ(read.sampleFormat, c.sampleFormat);
        EXPECT_EQ(read.photometric, c.photometric);
        EXPECT_EQ(read.predictor, c.predictor);
        EXPECT_EQ(read.extraSamples, c.extraSamples);
        EXPECT_EQ(read.noData, "(none)");
        EXPECT_FALSE(read.bigTiff);
    }
}

TEST(TiffWriter, NoDataAsGdalReadsIt) {
    TempDir dir;
    struct Case {
        SampleFormat samples;
        double noData;
        const char* text;
    };
    const Case cases[] = {
        {{1, SampleType::F32}, std::numeric_limits<double>::quiet_NaN(), "nan"},
        {{1, SampleType::F32}, -std::numeric_limits<double>::quiet_NaN(), "nan"},
        {{1, SampleType::F32}, -9999, "-9999"},
        {{1, SampleType::F32}, 0, "0"},
        {{1, SampleType::F32}, 0.1, "0.1"},
        {{1, SampleType::F32}, -3.4028234663852886e+38, "-3.4028234663852886e+38"},
        {{1, SampleType::F32}, 1e-5, "1e-05"},
        {{1, SampleType::I16}, -32768, "-32768"},
        {{1, SampleType::I16}, 32767, "32767"},
        {{3, SampleType::U16}, 65535, "65535"},
        {{1, SampleType::U8}, 255, "255"},
        {{1, SampleType::I32}, -2147483648.0, "-2147483648"},
        {{1, SampleType::U32}, 4294967295.0, "4294967295"},
        {{1, SampleType::F64}, std::numeric_limits<double>::quiet_NaN(), "nan"},
        {{1, SampleType::F64}, -1e300, "-1e+300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << orvane::Described(c.samples) << ", " << c.text);
        EXPECT_EQ(orvane::codec::GdalNoDataText(c.noData), c.text);
        WriterSettings settings;
        settings.noData = c.noData;
        const std::string path = dir.File("nodata.tif");
        ASSERT_EQ(WriteSamplesThrough(OutputFormat::Tiff, path, SamplePicture(c.samples, 4, 2), c.samples, 4, 2, 1,
                                      settings),
                  0);
        EXPECT_EQ(ReadTiffSamples(path).noData, c.text);
    }
}

TEST(PictureWriters, SamplesSameBytesForAnyThreadsAndBands) {
    TempDir dir;
    const int width = 611, height = 403;
    for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Tiff})
        for (const SampleTypeFacts& facts : kSampleTypes)
            for (const int channels : {1, 2, 3, 4}) {
                const SampleFormat samples{channels, facts.type};
                if (format == OutputFormat::Png && !facts.png) continue;
                const Bytes picture = SamplePicture(samples, width, height);
                const std::string first = dir.File("first");
                ASSERT_EQ(WriteSamplesThrough(format, first, picture, samples, width, height, 1000), 0);
                const Bytes expected = ReadBytes(first);
                for (const int threads : {1, 2, 3})
                    for (const int bandRows : {1, 7, height}) {
                        SCOPED_TRACE(::testing::Message() << NameOf(format) << ", " << orvane::Described(samples)
                                                          << ", " << threads << " threads, bands of " << bandRows);
                        WriterSettings settings;
                        settings.threads = threads;
                        const std::string path = dir.File("again");
                        ASSERT_EQ(WriteSamplesThrough(format, path, picture, samples, width, height, bandRows,
                                                      settings),
                                  0);
                        EXPECT_TRUE(ReadBytes(path) == expected);
                    }
            }
}

// 8-bit RGBA samples are the words' bytes: the same file either way.
TEST(PictureWriters, WordsAndTheirSamplesSameBytes) {
    TempDir dir;
    const int width = 300, height = 77;
    const Words picture = Picture(width, height);
    for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Tiff}) {
        SCOPED_TRACE(NameOf(format));
        const std::string words = dir.File("words"), samples = dir.File("samples");
        ASSERT_EQ(WriteThrough(format, words, picture, width, height, 7), 0);
        ASSERT_EQ(WriteSamplesThrough(format, samples, Rgba(picture), SampleFormat{4, SampleType::U8}, width, height,
                                      5),
                  0);
        EXPECT_TRUE(ReadBytes(words) == ReadBytes(samples));
    }
}

TEST(PngWriter, SixteenBitAndGreyPassPngcheck) {
    ASSERT_EQ(std::system("command -v pngcheck > /dev/null"), 0) << "pngcheck is missing: run scripts/setup";
    TempDir dir;
    for (const SampleType type : {SampleType::U8, SampleType::U16})
        for (int channels = 1; channels <= 4; ++channels)
            for (const int threads : {1, 2}) {
                const SampleFormat samples{channels, type};
                SCOPED_TRACE(::testing::Message() << orvane::Described(samples) << ", " << threads << " threads");
                WriterSettings settings;
                settings.threads = threads;
                const std::string path = dir.File("checked.png");
                ASSERT_EQ(WriteSamplesThrough(OutputFormat::Png, path, SamplePicture(samples, 700, 300), samples, 700,
                                              300, 7, settings),
                          0);
                EXPECT_EQ(std::system(("pngcheck -q " + path + " > /dev/null").c_str()), 0);
            }
}

TEST(PictureWriters, RefuseSamplesTheyCannotHold) {
    TempDir dir;
    struct Case {
        const char* name;
        OutputFormat format;
        SampleFormat samples;
    };
    // Opening refuses: PNG has no signed or float samples; no format has a fifth channel.
    const Case refusedAtOpen[] = {
        {"signed PNG", OutputFormat::Png, {1, SampleType::I16}},
        {"float PNG", OutputFormat::Png, {1, SampleType::F32}},
        {"float RGBA PNG", OutputFormat::Png, {4, SampleType::F32}},
        {"signed 32-bit PNG", OutputFormat::Png, {1, SampleType::I32}},
        {"32-bit PNG", OutputFormat::Png, {3, SampleType::U32}},
        {"64-bit float PNG", OutputFormat::Png, {1, SampleType::F64}},
        {"five channels", OutputFormat::Png, {5, SampleType::U8}},
        {"no channels", OutputFormat::Tiff, {0, SampleType::U16}},
    };
    for (const Case& c : refusedAtOpen) {
        SCOPED_TRACE(c.name);
        WriterSettings settings;
        settings.format = c.format;
        settings.samples = c.samples;
        int error = 0;
        EXPECT_EQ(Open(c.format, dir.File("refused"), 4, 4, settings, error), nullptr);
        EXPECT_EQ(error, EINVAL);
        struct stat status {};
        EXPECT_NE(stat(dir.File("refused").c_str(), &status), 0) << "refused before any file is made";
    }
    // Words go only to a file of 8-bit RGBA; samples only to PNG and TIFF.
    const Words words = Picture(4, 4);
    const Bytes bytes = SamplePicture({1, SampleType::U16}, 4, 4);
    for (const OutputFormat format : kFormats) {
        SCOPED_TRACE(NameOf(format));
        WriterSettings settings;
        settings.format = format;
        int error = 0;
        if (format == OutputFormat::Png || format == OutputFormat::Tiff) {
            settings.samples = {1, SampleType::U16};
            auto writer = Open(format, dir.File("words"), 4, 4, settings, error);
            ASSERT_NE(writer, nullptr);
            EXPECT_EQ(writer->Write(words.data(), 4, 1), EINVAL);
            EXPECT_EQ(writer->WriteSamples(bytes.data(), 8, 1), EINVAL) << "and the writer refuses the rest";
        } else {
            auto writer = Open(format, dir.File("samples"), 4, 4, settings, error);
            ASSERT_NE(writer, nullptr);
            EXPECT_EQ(writer->WriteSamples(words.data(), 16, 1), EINVAL);
        }
    }
}

// Rows wider than the PNG writer's filtered pieces, at every pixel size it
// filters (1 to 8 bytes), read back as written and the same bytes on any
// thread count.
TEST(PictureWriters, SamplesWideRows) {
    TempDir dir;
    const int width = 40000, height = 3;
    for (const OutputFormat format : {OutputFormat::Png, OutputFormat::Tiff})
        for (const SampleFormat samples :
             {SampleFormat{1, SampleType::U8}, SampleFormat{3, SampleType::U8}, SampleFormat{1, SampleType::U16},
              SampleFormat{3, SampleType::U16}, SampleFormat{4, SampleType::U16}, SampleFormat{3, SampleType::F32}}) {
            if (format == OutputFormat::Png && samples.IsQuantity()) continue;
            SCOPED_TRACE(::testing::Message() << NameOf(format) << ", " << orvane::Described(samples));
            const Bytes picture = SamplePicture(samples, width, height);
            const std::string first = dir.File("first");
            ASSERT_EQ(WriteSamplesThrough(format, first, picture, samples, width, height, 1), 0);
            const ReadSamples read = format == OutputFormat::Png ? ReadPngSamples(first) : ReadTiffSamples(first);
            EXPECT_EQ(FirstDifferentPixel(picture, read.samples, samples, width), "");
            WriterSettings settings;
            settings.threads = 3;
            const std::string path = dir.File("again");
            ASSERT_EQ(WriteSamplesThrough(format, path, picture, samples, width, height, 2, settings), 0);
            EXPECT_TRUE(ReadBytes(path) == ReadBytes(first));
        }
}

// A pixel of more bytes reaches a classic TIFF's 4 GiB in fewer pixels.
TEST(TiffWriter, BigTiffByTheBytesOfAPixel) {
    struct Case {
        std::int64_t width, height;
        int pixelBytes;
        bool big;
    };
    // One limit in bytes, 4,227,858,432, reached at different heights: with rows of 65536 pixels
    // at 16128 rows for 4 bytes, 32256 for 2, 64512 for 1 and 8064 for 8. Each pair has that
    // height and the one below it; the last pair does the same at 16 bytes.
    const Case cases[] = {
        {65536, 16127, 4, false}, {65536, 16128, 4, true},  {65536, 32255, 2, false}, {65536, 32256, 2, true},
        {65536, 64511, 1, false}, {65536, 64512, 1, true},  {65536, 8063, 8, false},  {65536, 8064, 8, true},
        {32768, 8064, 16, true},  {32768, 8063, 16, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orvane::codec::TiffNeedsBigTiff(c.width, c.height, c.pixelBytes), c.big)
            << c.width << " x " << c.height << " at " << c.pixelBytes << " bytes";
}

// Not a check but a figure, run by hand with --gtest_also_run_disabled_tests:
// the time to write a 16384 x 8192 16-bit grey PNG and float grey TIFF from
// memory, a smooth height map with noise, on 1 and 2 threads.
TEST(PictureWriters, DISABLED_LargeSamplesTimed) {
    TempDir dir;
    const int width = 16384, height = 8192;
    for (const SampleFormat samples : {SampleFormat{1, SampleType::U16}, SampleFormat{1, SampleType::F32}}) {
        const OutputFormat format = samples.type == SampleType::U16 ? OutputFormat::Png : OutputFormat::Tiff;
        Bytes picture(samples.RowBytes(width) * height);
        std::uint32_t state = 7;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                state = state * 1103515245u + 12345u;
                const double height_m = 3000.0 * std::sin(x * 0.0007) * std::cos(y * 0.0011) + (state >> 28);
                const std::size_t at = (static_cast<std::size_t>(y) * width + x) * samples.SampleBytes();
                if (samples.type == SampleType::U16) {
                    const auto v = static_cast<std::uint16_t>(height_m + 4000.0);
                    std::memcpy(picture.data() + at, &v, 2);
                } else {
                    const auto v = static_cast<float>(height_m);
                    std::memcpy(picture.data() + at, &v, 4);
                }
            }
        for (const int threads : {1, 2}) {
            WriterSettings settings;
            settings.threads = threads;
            settings.format = format;
            settings.samples = samples;
            const std::string path = dir.File("large");
            int error = 0;
            const auto cpu = [] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            };
            const double cpuStart = cpu();
            const auto start = std::chrono::steady_clock::now();
            auto writer = Open(format, path, width, height, settings, error);
            ASSERT_NE(writer, nullptr);
            const auto rowBytes = static_cast<std::ptrdiff_t>(samples.RowBytes(width));
            for (int y = 0; y < height; y += 64)
                ASSERT_EQ(writer->WriteSamples(picture.data() + y * rowBytes, rowBytes, 64), 0);
            ASSERT_EQ(writer->Finish(), 0);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            struct stat status {};
            stat(path.c_str(), &status);
            std::printf("%s %s, %d threads: %.2f s (%.2f s of processor time), %.1f MiB\n", NameOf(format),
                        orvane::Described(samples).c_str(), threads, seconds, cpu() - cpuStart,
                        status.st_size / 1048576.0);
        }
    }
}
