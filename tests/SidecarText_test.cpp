// ReadSidecarText reads a file whole within its bound, a piece at a time:
// files of a piece, more than one and up to the bound come back byte for
// byte, and one byte past the bound is refused.
#include "codec/geo/SidecarText.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvane::codec;
using namespace orvane::test;

namespace {

TEST(SidecarText, IsReadWholeUpToItsBound) {
    struct Case {
        std::size_t size, most;
        bool read;
    };
    const Case cases[] = {
        {0, 10, true},          {1, 1, true},           {2, 1, false},          {16383, 1 << 20, true},
        {16384, 1 << 20, true}, {16385, 1 << 20, true}, {49153, 1 << 20, true}, {16384, 16384, true},
        {16385, 16384, false},  {49153, 49153, true},   {49154, 49153, false},  {300000, 4u << 20, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, at most " + std::to_string(c.most));
        std::vector<unsigned char> bytes(c.size);
        for (std::size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
        const std::string path = dir.File("map.aux.xml");
        WriteBytes(path, bytes);
        std::string text = "before", why;
        EXPECT_EQ(ReadSidecarText(path, c.most, "too long", text, why), c.read) << why;
        if (c.read) {
            EXPECT_EQ(text, std::string(bytes.begin(), bytes.end()));
        } else {
            EXPECT_EQ(text, "before");
            EXPECT_EQ(why, "is " + std::to_string(c.size) + " bytes long, too long");
        }
    }
}

}  // namespace
