// Helpers shared by the tests: temporary folders, files as bytes, and a
// buffer comparison that names the first differing pixel.
#pragma once

#include "raster/VideoBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace orvane::test {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/orvane-test-XXXXXX";
        char* made = mkdtemp(pattern.data());
        if (made == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
        m_path = pattern;
    }
    ~TempDir() {
        const std::string command = "rm -rf '" + m_path + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", m_path.c_str());
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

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

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Makes `buffer` a width x height picture whose pixel (x, y) is colour(x, y).
inline void Paint(VideoBuffer& buffer, int width, int height, const std::function<DWORD(int, int)>& colour) {
    ASSERT_EQ(buffer.Create(width, height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) buffer.SetPixel(x, y, colour(x, y));
}

// Equal size and equal colour words; on a difference, says where the first one is.
inline ::testing::AssertionResult SamePixels(const VideoBuffer& expected, const VideoBuffer& actual) {
    if (expected.m_width != actual.m_width || expected.m_height != actual.m_height)
        return ::testing::AssertionFailure()
               << "size " << actual.m_width << " x " << actual.m_height << ", expected " << expected.m_width
               << " x " << expected.m_height;
    for (int y = 0; y < expected.m_height; ++y)
        for (int x = 0; x < expected.m_width; ++x)
            if (expected.GetPixel(x, y) != actual.GetPixel(x, y))
                return ::testing::AssertionFailure()
                       << "first difference at (" << x << ", " << y << "): 0x" << std::hex
                       << actual.GetPixel(x, y) << ", expected 0x" << expected.GetPixel(x, y);
    return ::testing::AssertionSuccess();
}

}  // namespace orvane::test
