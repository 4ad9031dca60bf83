#include "raster/VideoBuffer.h"

#include "TestSupport.h"
#include "platform/testing/FaultInjection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>  // setrlimit(RLIMIT_FSIZE)
#endif

using orvane::test::FileExists;
using orvane::test::Paint;
using orvane::test::ReadBytes;
using orvane::test::TempDir;
using Bytes = std::vector<unsigned char>;

namespace {
// Builds the expected headers byte by byte, without the bitmap structures, so a padding or byte
// order mistake in the written file cannot be repeated here.
Bytes Headers(unsigned width, unsigned height) {
    const unsigned image = width * height * 4;
    // 54 is the 14-byte file header plus the 40-byte info header; 3 x 2 pixels give 24 + 54 = 78.
    const unsigned file = 54 + image;
    // Shifts put the lowest byte first whatever the machine's own byte order: 78 becomes 4E 00 00
    // 00.
    auto le32 = [](unsigned v) {
        return Bytes{static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                     static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    };
    Bytes b{'B', 'M'};
    auto add = [&](const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); };
    add(le32(file));
    // Four reserved bytes, then the offset of the pixels, 54, then the size of the info header,
    // 40.
    add({0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0});
    add(le32(width));
    add(le32(height));
    // One plane and 32 bits a pixel, two bytes each, then compression 0 in four.
    add({1, 0, 32, 0, 0, 0, 0, 0});
    add(le32(image));
    // Both resolutions and both colour counts are zero, which brings the total to 54 bytes.
    add(Bytes(16, 0));
    return b;
}
}  // namespace

TEST(WriteBmp, WritesHeadersAndRowsBottomFirst) {
    TempDir dir;
    struct Case {
        int width, height;
        std::size_t fileSize;
    };
    for (const Case c : {Case{2, 2, 70}, Case{3, 2, 78}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        VideoBuffer buffer;
        Paint(buffer, c.width, c.height, [](int x, int y) { return DWORD(0x01020300 + x + 16 * y) | 0x80000000u; });
        const std::string path = dir.File("out.bmp");
        ASSERT_EQ(buffer.WriteBmp(path.c_str()), 0);

        Bytes expected = Headers(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const DWORD word = buffer.GetPixel(x, y);
                expected.insert(expected.end(),
                                {static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 8),
                                 static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 24)});
            }
        EXPECT_EQ(expected.size(), c.fileSize);
        EXPECT_EQ(ReadBytes(path), expected);
    }
}

TEST(WriteBmp, StoresOpaqueRedTopRowLast) {
    TempDir dir;
    VideoBuffer buffer;
    // Only y = 3, the top row, is red. The green pixel set next marks the other end of the file.
    Paint(buffer, 3, 4, [](int, int y) -> DWORD { return y == 3 ? 0xFF0000FF : 0xFF000000; });
    buffer.SetPixel(0, 0, 0xFF00FF00);
    const std::string path = dir.File("red.bmp");
    ASSERT_EQ(buffer.WriteBmp(path.c_str()), 0);
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 54u + 48u);
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 58), (Bytes{0x00, 0xFF, 0x00, 0xFF})) << "bottom-left pixel";
    // The last 12 bytes are the three pixels of the top row, in the order blue, green, red, alpha.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(Bytes(file.end() - 12 + x * 4, file.end() - 8 + x * 4), (Bytes{0x00, 0x00, 0xFF, 0xFF}));
}

TEST(WriteBmp, OverwritesALongerFileExactly) {
    TempDir dir;
    const std::string path = dir.File("long.bmp");
    // Far longer than the 78 bytes to be written, so a file that was not emptied on opening would
    // keep its old tail.
    orvane::test::WriteBytes(path, Bytes(5000, 0x55));
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(2, 3), 0);
    ASSERT_EQ(buffer.WriteBmp(path.c_str()), 0);
    EXPECT_EQ(ReadBytes(path).size(), 54u + 24u);
}

TEST(WriteBmp, CannotOpen) {
    TempDir dir;
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(2, 2), 0);
    const std::string longPath = dir.File(std::string(300, 'x') + ".bmp");
    struct Case {
        const char* name;
        std::string path;
        bool onTheRealPlatformOnly;
    };
    const Case cases[] = {
        {"missing folder", dir.File("no/such/folder/out.bmp"), false},
        {"a folder", dir.Path(), false},
        // Here paths are as long as the system takes.
        {"260 characters or more", longPath, true},
        {"empty path", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the long path is passed over; the other cases hold on every platform.
        if (c.onTheRealPlatformOnly && !orvane::test::kOnRealPlatform) continue;
        EXPECT_EQ(buffer.WriteBmp(c.path.c_str()), -1);
    }
    // A failed open must not create the missing folders on its way.
    EXPECT_FALSE(FileExists(dir.File("no/such/folder/out.bmp")));
    if (orvane::test::kOnRealPlatform) {
        EXPECT_FALSE(FileExists(longPath));
    }
}

TEST(WriteBmp, TakesPathsLongerThanTheRealPlatformsLimit) {
    if (orvane::test::kOnRealPlatform) GTEST_SKIP() << "the real platform keeps its own limit";
    TempDir dir;
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(2, 2), 0);
    const std::string path = dir.LongFile(300, "out.bmp");
    EXPECT_EQ(buffer.WriteBmp(path.c_str()), 0);
    EXPECT_EQ(ReadBytes(path).size(), 54u + 16u);
}

TEST(WriteBmp, FileHeldByAnotherIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.File("held.bmp");
    orvane::test::WriteBytes(path, Bytes(100, 0x77));
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(2, 2), 0);
    {
        // Another open of the file, sharing nothing, as another process would hold it.
        CFile other;
        // The hold lasts until the end of this block, where the destructor closes the file.
        ASSERT_TRUE(other.Open(path.c_str(), CFile::modeRead));
        EXPECT_EQ(buffer.WriteBmp(path.c_str()), -1);
    }
    // Unchanged bytes show that the refused open did not empty the file first. They are read after
    // the block, when nothing holds the file any more.
    EXPECT_EQ(ReadBytes(path), Bytes(100, 0x77));
    EXPECT_EQ(buffer.WriteBmp(path.c_str()), 0);
}

TEST(WriteBmp, FullDiskGivesMinusTwo) {
    // On Linux /dev/full opens like any file but every write to it fails for lack of space, which
    // tells -2 from the -1 of a failed open.
    if (!FileExists("/dev/full")) GTEST_SKIP() << "no device here that is always full";
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(2, 2), 0);
    EXPECT_EQ(buffer.WriteBmp("/dev/full"), -2);
}

TEST(WriteBmp, FileSizeLimitLeavesAShortenedFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no limit on the size of the files a process writes";
#else
    TempDir dir;
    const std::string path = dir.File("short.bmp");
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(64, 64), 0);

    // Past the limit a write fails with EFBIG instead of killing the process.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = buffer.WriteBmp(path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(result, -2);
    EXPECT_EQ(ReadBytes(path).size(), 1000u) << "what was written before the error stays";
#endif
}

TEST(WriteBmp, BufferWithoutAPictureGivesANegativeResult) {
    TempDir dir;
    const std::string path = dir.File("none.bmp");
    VideoBuffer empty;
    EXPECT_EQ(empty.WriteBmp(path.c_str()), -2);

    // A plain return rather than a skip, as the half above has already been tested.
    if (!orvane::testing::kSeamsAvailable) return;
    VideoBuffer sizedWithoutPixels;
    orvane::testing::FailNextBitmapAllocations(1);
    ASSERT_EQ(sizedWithoutPixels.Create(4, 4), -2);
    EXPECT_EQ(sizedWithoutPixels.WriteBmp(path.c_str()), -2);
    // Neither call may leave a file behind, not even an empty one.
    EXPECT_FALSE(FileExists(path));
}

TEST(WriteBmp, TheSameBufferCanBeWrittenAgain) {
    TempDir dir;
    VideoBuffer buffer;
    Paint(buffer, 5, 3, [](int x, int y) { return DWORD(x * 977 + y * 131071); });
    // Writing must leave the pixels as they were, or the second file would differ from the first.
    ASSERT_EQ(buffer.WriteBmp(dir.File("a.bmp").c_str()), 0);
    ASSERT_EQ(buffer.WriteBmp(dir.File("b.bmp").c_str()), 0);
    EXPECT_EQ(ReadBytes(dir.File("a.bmp")), ReadBytes(dir.File("b.bmp")));
}
