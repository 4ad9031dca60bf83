#include "platform/Platform.h"

#include "TestSupport.h"
#include "platform/testing/FaultInjection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using orvane::test::MakeSparseFile;
using orvane::test::TempDir;
using orvane::test::WriteBytes;

namespace {

// Failure comes back as INVALID_HANDLE_VALUE, not null, so callers compare with that. The caller
// closes the handle. The default share mode of 0 makes a second open fail on Windows while the
// first handle lives.
HANDLE OpenForReading(const std::string& path, DWORD shareMode = 0) {
    return CreateFileA(path.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(CreateFileA, GivesInvalidHandleValueForWhatCannotBeRead) {
    TempDir dir;
    const std::string file = dir.File("present");
    // The file exists, so the rows that use it can fail only for their access or disposition, not
    // for a missing path.
    WriteBytes(file, {1, 2, 3});
    struct Case {
        const char* name;
        std::string path;
        DWORD access, disposition;
        // The layer opens files only for reading what exists, as the loader
        // does; the real platform opens them in the other ways too.
        bool byTheLayerOnly = false;
    };
    const Case cases[] = {
        {"missing file", dir.File("missing"), GENERIC_READ, OPEN_EXISTING},
        {"folder", dir.Path(), GENERIC_READ, OPEN_EXISTING},
        {"empty path", "", GENERIC_READ, OPEN_EXISTING},
        {"writing", file, GENERIC_WRITE, OPEN_EXISTING, true},
        {"another disposition", file, GENERIC_READ, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Where these rows succeed, the handle would be lost in the comparison below and stay
        // open.
        if (c.byTheLayerOnly && orvane::test::kOnRealPlatform) continue;
        EXPECT_EQ(CreateFileA(c.path.c_str(), c.access, 0, nullptr, c.disposition, 0, nullptr), INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(orvane::testing::OpenFileHandleCount(), 0);
}

// The real platform keeps a file opened with share mode 0 to itself; here any
// number of programs may read a file at once, whatever their share modes.
TEST(CreateFileA, ShareModeZeroHoldsTheFileAloneOnlyOnTheRealPlatform) {
    TempDir dir;
    const std::string path = dir.File("held");
    WriteBytes(path, {1});
    HANDLE first = OpenForReading(path);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // One opener wants the file alone and the other would share it. On Windows both fail, because
    // the first handle's share mode decides.
    HANDLE second = OpenForReading(path);
    HANDLE shared = OpenForReading(path, FILE_SHARE_READ);
    if (orvane::test::kOnRealPlatform) {
        EXPECT_EQ(second, INVALID_HANDLE_VALUE);
        EXPECT_EQ(shared, INVALID_HANDLE_VALUE);
    } else {
        EXPECT_NE(second, INVALID_HANDLE_VALUE);
        EXPECT_NE(shared, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(CloseHandle(second));
        EXPECT_TRUE(CloseHandle(shared));
    }
    EXPECT_TRUE(CloseHandle(first));

    // Opening once more shows that the hold ends with the handle that had it.
    HANDLE again = OpenForReading(path);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(again));
}

TEST(CreateFileA, SharedReadersMayHoldTheFileTogether) {
    TempDir dir;
    const std::string path = dir.File("shared");
    WriteBytes(path, {1});
    // Windows checks both ways: the second open must allow the first one's reading, and the first
    // must have allowed the second's. Hence the flag on both.
    HANDLE a = OpenForReading(path, FILE_SHARE_READ);
    HANDLE b = OpenForReading(path, FILE_SHARE_READ);
    EXPECT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_NE(b, INVALID_HANDLE_VALUE);
    CloseHandle(a);
    CloseHandle(b);
}

TEST(CreateFileA, TakesPathsLongerThanTheRealPlatformsLimit) {
    if (orvane::test::kOnRealPlatform) GTEST_SKIP() << "the real platform keeps its own limit";
    TempDir dir;
    // 300 is above the 260 characters of Windows' MAX_PATH.
    const std::string path = dir.LongFile(300, "in");
    WriteBytes(path, {1});
    HANDLE file = OpenForReading(path);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
}

TEST(GetFileSize, GivesTheLowAndHighHalves) {
    TempDir dir;
    const std::string path = dir.File("sparse");
    MakeSparseFile(path, (std::uintmax_t(5) << 32) + 7);
    HANDLE file = OpenForReading(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(file, &high), 7u);
    EXPECT_EQ(high, 5u);
    EXPECT_EQ(GetFileSize(file, nullptr), 7u);
    CloseHandle(file);
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
}

TEST(ReadFile, ReadsWhatIsThereAndCountsIt) {
    TempDir dir;
    const std::string path = dir.File("five");
    WriteBytes(path, {1, 2, 3, 4, 5});
    HANDLE file = OpenForReading(path);
    unsigned char buffer[8] = {};
    // Starts at a value no read here can give, so the check shows that the call stored its count.
    DWORD count = 99;
    EXPECT_TRUE(ReadFile(file, buffer, 3, &count, nullptr));
    EXPECT_EQ(count, 3u);
    // Past the end: no failure, a smaller count.
    EXPECT_TRUE(ReadFile(file, buffer + 3, 5, &count, nullptr));
    EXPECT_EQ(count, 2u);
    // The second read was appended at buffer + 3, so the two pieces must join into the five bytes
    // without a gap.
    EXPECT_EQ(std::memcmp(buffer, "\1\2\3\4\5", 5), 0);
    EXPECT_TRUE(ReadFile(file, buffer, 5, &count, nullptr));
    EXPECT_EQ(count, 0u);
    // The layer reads only as the loader does, without OVERLAPPED; the real
    // platform takes one as the offset to read from.
    OVERLAPPED overlapped{};
    if (!orvane::test::kOnRealPlatform) {
        EXPECT_FALSE(ReadFile(file, buffer, 1, &count, &overlapped));
    }
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(ReadFile(file, buffer, 1, &count, nullptr));
    EXPECT_FALSE(CloseHandle(file));
}

TEST(GlobalMemory, LocksCountAndFreeingGivesNull) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    // The low byte of the flags is the lock count: 0 here, 2 after the two locks below.
    EXPECT_EQ(GlobalFlags(block), 0u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_EQ(GlobalFlags(block), 2u);
    // The result says whether the block is still locked, so FALSE is no failure here. The count
    // goes 2, 1, 0 and then stays at 0.
    EXPECT_TRUE(GlobalUnlock(block));   // still locked once
    EXPECT_FALSE(GlobalUnlock(block));  // now unlocked
    EXPECT_FALSE(GlobalUnlock(block));
    // GlobalFree gives null on success and the handle itself on failure, as the second call shows.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalFlags(block), static_cast<UINT>(GMEM_INVALID_HANDLE));
    EXPECT_EQ(orvane::testing::LiveGlobalBlockCount(), 0);
}

TEST(GlobalMemory, ABlockOfNoBytesCannotBeLocked) {
    // With no bytes there is a handle but no memory: it counts as discarded, yet must still be
    // freed.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFlags(block), static_cast<UINT>(GMEM_DISCARDED));
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, FixedBlocksAreNotOffered) {
    if (orvane::test::kOnRealPlatform) GTEST_SKIP() << "the layer offers only the movable blocks the loader takes";
    // GMEM_FIXED is 0, so the refusal rests on GMEM_MOVEABLE being absent.
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 16), nullptr);
}

}  // namespace
