// The one rule for a path's extension and the one for a name in lower case,
// and the sizes as the messages say them.
#include "base/FileNames.h"
#include "base/SizeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {
using orvane::AsciiLowered;
using orvane::BytesText;
using orvane::ExtensionStart;
using orvane::PixelsText;

constexpr std::size_t kNone = std::string::npos;

TEST(FileNames, ExtensionStartsAfterTheLastDotOfTheLastName) {
    struct Case {
        const char* path;
        std::size_t start;
    };
    const Case cases[] = {
        {"map.png", 4},           {"old.bmp.png", 8}, {"map", kNone},  {"", kNone}, {"maps.png/out", kNone},
        {"maps.png/out.jpg", 13}, {"map.", 4},        {"dir/.tif", 5}, {".png", 1}, {"/tmp/x.y/map", kNone},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionStart(c.path), c.start) << '"' << c.path << '"';
}

TEST(FileNames, LowersAsciiLettersAloneWhateverTheLocale) {
    EXPECT_EQ(AsciiLowered("MAP.TiFf"), "map.tiff");
    EXPECT_EQ(AsciiLowered("az-AZ_09@[`{"), "az-az_09@[`{");
    // Bytes past ASCII (here UTF-8 for "É") stay as they are.
    EXPECT_EQ(AsciiLowered("\xC3\x89.PNG"), "\xC3\x89.png");
}

TEST(SizeText, SaysBytesInTheLargestWholeUnit) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KiB"},
        {std::uint64_t{64} << 20, "64 MiB"},
        {std::uint64_t{3} << 29, "1536 MiB"},
        {std::uint64_t{1} << 31, "2 GiB"},
        {std::uint64_t{1} << 32, "4 GiB"},
        {std::uint64_t{5} << 40, "5 TiB"},
        {std::uint64_t{1} << 60, "1048576 TiB"},
    };
    for (const Case& c : cases) EXPECT_EQ(BytesText(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(PixelsText(46796, 22946), "46796 x 22946 pixels");
}

}  // namespace
