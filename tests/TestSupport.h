// Helpers shared by the tests: temporary folders, files as bytes, and a
// buffer comparison that names the first differing pixel.
#pragma once

#include "platform/testing/FaultInjection.h"
#include "raster/VideoBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// Skips a test that needs the layer's seams (failures on demand, counts of
// what is held): the Windows build runs on the real platform, which has none.
#define ORVANE_SKIP_WITHOUT_SEAMS()          \
    if (!::orvane::testing::kSeamsAvailable) \
    GTEST_SKIP() << "needs the layer's fault-injection seams, which the real platform has not"

namespace orvane::test {

// Whether the tests run on the real platform (the Windows build) rather than
// on the layer.
constexpr bool kOnRealPlatform = !::orvane::testing::kSeamsAvailable;

// Whether the real platform is Wine's, where a few calls answer otherwise than
// Windows documents them.
inline bool UnderWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        namespace fs = std::filesystem;
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("orvane-test-" + std::to_string(random()));
            std::error_code error;
            if (fs::create_directory(candidate, error)) m_path = candidate.generic_string();
        }
        if (m_path.empty()) ADD_FAILURE() << "cannot make a temporary folder";
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }
    // A path of at least `length` characters to a file not yet made, through
    // folders it makes; no name in it passes the usual 255.
    std::string LongFile(std::size_t length, const std::string& name) const {
        std::string folder = m_path;
        while (folder.size() + 1 + name.size() < length) {
            folder += "/" + std::string(100, 'd');
            std::error_code ignored;
            std::filesystem::create_directory(folder, ignored);
        }
        return folder + "/" + name;
    }

private:
    std::string m_path;
};

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Makes `path` a file of `size` bytes, all zeros, without writing them: a
// hole the file system need not store. On Windows through the system's own
// calls, since the C run-time's truncate refuses any size beyond the disk's
// free space, which a hole does not take.
inline void MakeSparseFile(const std::string& path, std::uintmax_t size) {
#ifdef _WIN32
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool made = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_TRUE(made) << path << ": " << GetLastError();
#else
    WriteBytes(path, {});
    std::filesystem::resize_file(path, size);
#endif
}

inline bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// Makes `buffer` a width x height picture whose pixel (x, y) is colour(x, y).
inline void Paint(VideoBuffer& buffer, int width, int height, const std::function<DWORD(int, int)>& colour) {
    ASSERT_EQ(buffer.Create(width, height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) buffer.SetPixel(x, y, colour(x, y));
}

// A colour word as 0x and eight hexadecimal digits, for failure messages
// (a stream manipulator would not outlive one value in an assertion message).
inline std::string Hex(std::uint32_t word) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
    return text;
}

// Equal size and equal colour words; on a difference, says where the first one is.
inline ::testing::AssertionResult SamePixels(const VideoBuffer& expected, const VideoBuffer& actual) {
    if (expected.m_width != actual.m_width || expected.m_height != actual.m_height)
        return ::testing::AssertionFailure() << "size " << actual.m_width << " x " << actual.m_height << ", expected "
                                             << expected.m_width << " x " << expected.m_height;
    for (int y = 0; y < expected.m_height; ++y)
        for (int x = 0; x < expected.m_width; ++x)
            if (expected.GetPixel(x, y) != actual.GetPixel(x, y))
                return ::testing::AssertionFailure()
                       << "first difference at (" << x << ", " << y << "): " << Hex(actual.GetPixel(x, y))
                       << ", expected " << Hex(expected.GetPixel(x, y));
    return ::testing::AssertionSuccess();
}

// A person's session kept inside `dir`: a home, the per-user folders and a
// working folder, made at once, so that a started program writes nowhere else.
class SessionFolders {
public:
    static constexpr const char* kNames[] = {"home", "config", "data", "cache", "state", "runtime", "work"};

    explicit SessionFolders(const TempDir& dir) : m_dir(dir) {
        for (const char* folder : kNames) std::filesystem::create_directories(dir.File(folder));
        std::filesystem::permissions(dir.File("runtime"), std::filesystem::perms::owner_all);
    }
    // HOME and the XDG folders, as NAME=value.
    std::vector<std::string> Environment() const {
        return {
            "HOME=" + m_dir.File("home"),
            "XDG_CONFIG_HOME=" + m_dir.File("config"),
            "XDG_DATA_HOME=" + m_dir.File("data"),
            "XDG_CACHE_HOME=" + m_dir.File("cache"),
            "XDG_STATE_HOME=" + m_dir.File("state"),
            "XDG_RUNTIME_DIR=" + m_dir.File("runtime"),
        };
    }

private:
    const TempDir& m_dir;
};

}  // namespace orvane::test
