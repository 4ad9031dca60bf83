// orvane-slide's streaming road against the dialog: for every picture both
// read, the .bmp written a band at a time is byte for byte the one the dialog
// writes, across the latitude table, bands of 1 and 7 rows, odd heights and
// 1-3 threads; the pictures that only decode whole are left to the whole road.
// And memory or a write failing on the road: its status and line, and the old
// OUTPUT kept.
#include "app/OrvaneDlg.h"
#include "cli/SlideCommand.h"

#include "FileCallsStandIn.h"
#include "PictureFiles.h"
#include "StreamedJobs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

// Allocations through new of kLargeAllocation bytes or more are counted while
// a test arms them, and the one it picks fails: the road's buffers, not the
// small change of strings and threads. Nothing is counted otherwise.
namespace {
constexpr std::size_t kLargeAllocation = 4096;
std::atomic<long> g_largeBeforeFailure{-1};  // -1: none is to fail
std::atomic<bool> g_allocationFailed{false};
}  // namespace

void* operator new(std::size_t size) {
    if (size >= kLargeAllocation && g_largeBeforeFailure.load() >= 0 && g_largeBeforeFailure.fetch_sub(1) == 0) {
        g_allocationFailed = true;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// Every other form of new and delete goes through these two, as the standard
// library's do: AddressSanitizer brings forms of its own that would not.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return ::operator new(size, nothrow); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {
using namespace orvane::test;
using orvane::kExitMemory;
using orvane::kExitSuccess;
using orvane::kExitWrite;
using orvane::SlideOptions;
using orvane::SlideOutcome;

// Colour, partial and no alpha, so that the loaded picture's rule is crossed.
Argb Pixel(int x, int y) {
    const Argb alpha = (x + 2 * y) % 9 == 0 ? 0 : (x * y) % 7 == 3 ? 0x40 : 0xFF;
    return alpha << 24 | Argb((x * 29 + y * 7) & 0xFF) << 16 | Argb((x * 3 + y * 13) & 0xFF) << 8 | Argb(y * 5 & 0xFF);
}
Argb Opaque(int x, int y) { return Pixel(x, y) | 0xFF000000u; }

struct Picture {
    const char* name;
    bool streams;  // stored row by row, so read in bands
    std::function<Bytes()> bytes;
};

std::vector<Argb> Palette() {
    std::vector<Argb> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(Opaque(i, 255 - i));
    return palette;
}
Bytes Bmp(int bitCount, bool topDown, std::uint32_t compression = kBiRgb) {
    BmpSpec spec;
    spec.width = 37;
    spec.height = 23;
    spec.bitCount = bitCount;
    spec.topDown = topDown;
    spec.compression = compression;
    if (bitCount <= 8) spec.palette = Palette();
    if (compression == kBiBitfields) {
        spec.masks[0] = bitCount == 16 ? 0xF800 : 0x00FF0000;
        spec.masks[1] = bitCount == 16 ? 0x07E0 : 0x0000FF00;
        spec.masks[2] = bitCount == 16 ? 0x001F : 0x000000FF;
    }
    const int colours = 1 << std::min(bitCount, 8);
    return BmpFile(spec, [=](int x, int y) {
        if (bitCount <= 8) return std::uint32_t((x + y) % colours);
        if (bitCount == 16) return std::uint32_t((x * 2113 + y * 97) & 0xFFFF);
        return Opaque(x, y) & 0xFFFFFF;
    });
}

// An RGBA TIFF with unassociated alpha, in strips of 5 rows or in 16 x 16
// tiles, written through libtiff to a file and read back as bytes.
Bytes Tiff(int width, int height, bool tiled) {
    TempDir dir;
    const std::string path = dir.File("made.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return {};
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Argb p = Pixel(x, y);
            unsigned char* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = p >> 16 & 0xFF;
            out[1] = p >> 8 & 0xFF;
            out[2] = p & 0xFF;
            out[3] = p >> 24;
        }
    if (tiled) {
        constexpr int kTile = 16;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile);
        std::vector<unsigned char> tile(kTile * kTile * 4);
        for (int ty = 0; ty < height; ty += kTile)
            for (int tx = 0; tx < width; tx += kTile) {
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < std::min(height, ty + kTile); ++y)
                    for (int x = tx; x < std::min(width, tx + kTile); ++x)
                        std::copy_n(&rgba[(static_cast<std::size_t>(y) * width + x) * 4], 4,
                                    &tile[((y - ty) * kTile + (x - tx)) * 4]);
                TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0);
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
        for (int y = 0; y < height; ++y) TIFFWriteScanline(tiff, &rgba[static_cast<std::size_t>(y) * width * 4], y, 0);
    }
    TIFFClose(tiff);
    return ReadBytes(path);
}

const Picture kPictures[] = {
    {"png_rgba", true, [] { return Encoded("png", 37, 23, Pixel); }},
    {"png_opaque", true, [] { return Encoded("png", 41, 17, Opaque); }},
    {"jpeg", true, [] { return Encoded("jpg", 45, 29, Opaque); }},
    {"jpeg_best", true, [] { return Encoded("jpg", 33, 31, Opaque, 100); }},
    {"bmp_1", true, [] { return Bmp(1, false); }},
    {"bmp_4", true, [] { return Bmp(4, false); }},
    {"bmp_8", true, [] { return Bmp(8, false); }},
    {"bmp_8_top_down", true, [] { return Bmp(8, true); }},
    {"bmp_16", true, [] { return Bmp(16, false); }},
    {"bmp_16_bitfields", true, [] { return Bmp(16, false, kBiBitfields); }},
    {"bmp_24", true, [] { return Bmp(24, false); }},
    {"bmp_24_top_down", true, [] { return Bmp(24, true); }},
    {"bmp_32_bitfields", true, [] { return Bmp(32, false, kBiBitfields); }},
    {"tiff_strips", true, [] { return Tiff(39, 27, false); }},
    {"tiff_tiles", true, [] { return Tiff(43, 37, true); }},
    {"tiff_one_strip", false, [] { return Encoded("tiff", 39, 27, Pixel); }},
    {"gif", false,
     [] {
         return GifFile(
             35, 21, Palette(), [](int x, int y) { return std::uint32_t((x * y) & 0xFF); }, 3);
     }},
    {"tga", false, [] { return TgaFile(31, 19, 32, Pixel); }},
    {"webp", false, [] { return Encoded("webp", 29, 25, Pixel, 100); }},
};

void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.name; }

struct LatitudeSet {
    double top, bottom, outTop;
};
const LatitudeSet kLatitudeSets[] = {{30, -35, 10}, {60, -60, 70}, {80, 10, -20}, {-5, -85, 40}};

class StreamedSlide : public ::testing::TestWithParam<Picture> {};

TEST_P(StreamedSlide, WritesTheDialogsBmpByteForByte) {
    const Picture& picture = GetParam();
    const Bytes bytes = picture.bytes();
    if (bytes.empty()) GTEST_SKIP() << "no writer for this format here";
    TempDir dir;
    const std::string input = dir.File(std::string("in.") + picture.name);
    WriteBytes(input, bytes);

    for (const LatitudeSet& set : kLatitudeSets) {
        OrvaneDlg dlg;
        ASSERT_EQ(dlg.m_input.LoadPicture(input.c_str()), 0);
        dlg.m_latTop = set.top;
        dlg.m_latBottom = set.bottom;
        dlg.m_outLatTop = set.outTop;
        dlg.ComputeSlide();
        const std::string dialogs = dir.File("dialog.bmp");
        ASSERT_EQ(dlg.m_output.WriteBmp(dialogs.c_str()), 0);
        const Bytes expected = ReadBytes(dialogs);

        for (int bandRows : {1, 7})
            for (int threads : {1, 2, 3}) {
                SCOPED_TRACE(::testing::Message() << set.top << "/" << set.bottom << "/" << set.outTop << ", "
                                                  << bandRows << "-row bands, " << threads << " threads");
                SlideOptions options;
                options.input = input;
                options.output = dir.File("streamed.bmp");
                TypeLatitudes(options, {set.top, set.bottom, set.outTop});
                options.threads = threads;
                const std::optional<SlideOutcome> outcome = SlideStreamed(options, bandRows);
                ASSERT_EQ(outcome.has_value(), picture.streams);
                if (!outcome) continue;
                ASSERT_EQ(outcome->code, kExitSuccess) << outcome->message;
                EXPECT_TRUE(ReadBytes(options.output) == expected);
            }
    }
}
INSTANTIATE_TEST_SUITE_P(Formats, StreamedSlide, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// A job over an old OUTPUT, from a picture stored row by row, in each output
// format on one thread or two.
struct FaultJob {
    const char* extension;
    orvane::codec::OutputFormat format;
    int threads;
};
const FaultJob kFaultJobs[] = {
    {"bmp", orvane::codec::OutputFormat::Bmp, 1},  {"bmp", orvane::codec::OutputFormat::Bmp, 2},
    {"png", orvane::codec::OutputFormat::Png, 1},  {"png", orvane::codec::OutputFormat::Png, 2},
    {"tif", orvane::codec::OutputFormat::Tiff, 1}, {"tif", orvane::codec::OutputFormat::Tiff, 2},
    {"jpg", orvane::codec::OutputFormat::Jpeg, 1}, {"jpg", orvane::codec::OutputFormat::Jpeg, 2},
};

const Bytes kOldOutput(3000, 'o');

struct FaultRun {
    TempDir dir;
    SlideOptions options;

    FaultRun(const FaultJob& fault, const Bytes& input) {
        options.input = dir.File("in.png");
        options.output = dir.File(std::string("out.") + fault.extension);
        WriteBytes(options.input, input);
        WriteBytes(options.output, kOldOutput);
        TypeLatitudes(options, {30, -35, 10});
        options.threads = fault.threads;
        options.format = fault.format;
        options.quiet = true;
    }
    // The old OUTPUT as it was, and nothing else beside the input.
    void ExpectNothingWritten() const {
        EXPECT_TRUE(ReadBytes(options.output) == kOldOutput) << "the old OUTPUT changed";
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            ++files;
            EXPECT_TRUE(entry.path() == options.input || entry.path() == options.output) << entry.path();
        }
        EXPECT_EQ(files, 2);
    }
};

// Writes that fail with one errno from the `failing`-th on (counted from 0).
class FailingWrites final : public FileCallsStandIn {
public:
    FailingWrites(int failing, int error) : m_left(failing), m_error(error) {}
    ssize_t Writev(int descriptor, const iovec* parts, int count) override {
        if (Fails()) return -1;
        return FileCalls::Writev(descriptor, parts, count);
    }
    ssize_t Pwritev(int descriptor, const iovec* parts, int count, off_t offset) override {
        if (Fails()) return -1;
        return FileCalls::Pwritev(descriptor, parts, count, offset);
    }

private:
    bool Fails() {
        if (m_left.fetch_sub(1) > 0) return false;
        errno = m_error;
        return true;
    }
    std::atomic<int> m_left;
    const int m_error;
};

// A writer that runs out of memory is memory failing, not OUTPUT: status 5
// and its line; any other write error is status 4 with the system's reason.
// Either way the temporary file is gone and the old OUTPUT kept.
TEST(StreamedSlideFaults, AWritersOutOfMemoryIsStatus5AndOtherWriteErrors4) {
    // Large enough for several writes in every format (a JPEG's buffer is 64 KiB).
    const Bytes input = Encoded("png", 1500, 301, Opaque);
    for (const FaultJob& fault : kFaultJobs)
        for (const int failing : {0, 2})
            for (const int error : {ENOMEM, EIO}) {
                SCOPED_TRACE(::testing::Message() << fault.extension << ", " << fault.threads << " threads, write "
                                                  << failing << " fails with " << std::strerror(error));
                FaultRun run(fault, input);
                std::optional<SlideOutcome> outcome;
                {
                    FailingWrites writes(failing, error);
                    outcome = SlideStreamed(run.options, 5);
                }
                ASSERT_TRUE(outcome.has_value());
                if (error == ENOMEM) {
                    EXPECT_EQ(outcome->code, kExitMemory);
                    EXPECT_EQ(outcome->message, "Not enough memory to write image to " + run.options.output);
                } else {
                    EXPECT_EQ(outcome->code, kExitWrite);
                    EXPECT_EQ(outcome->message, "Error writing to file " + run.options.output + ": Input/output error");
                }
                run.ExpectNothingWritten();
            }
}

// Whichever of the road's large allocations fails (the bands, a reader's
// rows, a writer's strips, bands, buffers and compressors, on any thread),
// the job ends with status 5 and a line that says memory ran out, and the
// old OUTPUT is kept; a writer's own allocations are among them. A
// compression worker's that fails leaves its share to the others: that job
// succeeds, with the very bytes of a job where nothing failed.
TEST(StreamedSlideFaults, AnAllocationThatFailsAnywhereIsStatus5) {
    g_largeBeforeFailure = 0;
    const bool injected = [] {
        try {
            // Called, not a new-expression, which the compiler may leave out.
            ::operator delete(::operator new(kLargeAllocation));
            return false;
        } catch (const std::bad_alloc&) {
            return true;
        }
    }();
    g_largeBeforeFailure = -1;
    if (!injected) GTEST_SKIP() << "new is not this test's here (Valgrind's memcheck puts in its own)";
    // Rows of 6 KiB and more: every buffer of rows counts as large.
    const Bytes input = Encoded("png", 1500, 301, Opaque);
    for (const FaultJob& fault : kFaultJobs) {
        Bytes whole;
        {
            FaultRun run(fault, input);
            ASSERT_EQ(SlideStreamed(run.options).value().code, kExitSuccess);
            whole = ReadBytes(run.options.output);
        }
        bool writerRanOut = false;
        for (long failing = 0;; ++failing) {
            SCOPED_TRACE(::testing::Message() << fault.extension << ", " << fault.threads
                                              << " threads, large allocation " << failing << " fails");
            FaultRun run(fault, input);
            g_allocationFailed = false;
            g_largeBeforeFailure = failing;
            const std::optional<SlideOutcome> outcome = SlideStreamed(run.options);
            g_largeBeforeFailure = -1;
            ASSERT_TRUE(outcome.has_value());
            if (!g_allocationFailed) {
                EXPECT_EQ(outcome->code, kExitSuccess) << outcome->message;
                EXPECT_GT(failing, 2) << "too few large allocations to be the road's";
                break;
            }
            if (outcome->code == kExitSuccess) {
                EXPECT_GT(fault.threads, 1) << "only a worker may be done without";
                EXPECT_TRUE(ReadBytes(run.options.output) == whole) << "the picture changed";
                continue;
            }
            EXPECT_EQ(outcome->code, kExitMemory) << outcome->message;
            EXPECT_EQ(outcome->message.rfind("Not enough memory ", 0), 0u) << outcome->message;
            writerRanOut |= outcome->message == "Not enough memory to write image to " + run.options.output;
            run.ExpectNothingWritten();
            if (HasFatalFailure() || failing > 200) break;
        }
        if (fault.format != orvane::codec::OutputFormat::Bmp) {
            EXPECT_TRUE(writerRanOut) << fault.extension;
        }
    }
}

}  // namespace
