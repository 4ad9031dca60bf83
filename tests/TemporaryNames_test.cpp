// The hidden names beside OUTPUT: their patterns for names of any length, the
// letters drawn for them, and the files of them found left behind.
#include "cli/TemporaryNames.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace orvane::test;

namespace {
using orvane::FillLetters;
using orvane::HiddenPatterns;
using orvane::LeftBehind;

TEST(HiddenPatterns, HideTheNameBesideItAndCutOnlyWhatDoesNotFit) {
    struct Case {
        const char* name;
        std::string target;
        std::string first;
    };
    const std::string long250 = std::string(246, 'n') + ".bmp";
    // 245 bytes, then a two-byte character across the cut at 247.
    const std::string cutInUtf8 = std::string(246, 'n') + "\xC3\xA9" + ".bmp";
    const Case cases[] = {
        {"a name alone", "out.bmp", ".out.bmp.XXXXXX"},
        {"in a folder", "maps/2024/out.bmp", "maps/2024/.out.bmp.XXXXXX"},
        {"from the root", "/out.bmp", "/.out.bmp.XXXXXX"},
        {"a name of 250 bytes", "maps/" + long250, "maps/." + long250.substr(0, 247) + ".XXXXXX"},
        {"cut before a character of two bytes", cutInUtf8, "." + cutInUtf8.substr(0, 246) + ".XXXXXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> patterns = HiddenPatterns(c.target);
        ASSERT_EQ(patterns.size(), 2u);
        EXPECT_EQ(patterns[0], c.first);
        EXPECT_LE(patterns[0].size() - patterns[0].rfind('/') - 1, 255u);
        const std::size_t slash = c.target.rfind('/');
        EXPECT_EQ(patterns[1], (slash == std::string::npos ? "" : c.target.substr(0, slash + 1)) + ".XXXXXX");
    }
}

TEST(FillLetters, ReplacesTheSixXsWithLettersAndDigits) {
    std::set<std::string> drawn;
    for (int i = 0; i < 50; ++i) {
        std::string name = "maps/.out.bmp.XXXXXX";
        FillLetters(name.data(), name.size());
        EXPECT_EQ(name.substr(0, 14), "maps/.out.bmp.");
        EXPECT_TRUE(std::all_of(name.begin() + 14, name.end(), [](char c) { return std::isalnum(c) != 0; })) << name;
        drawn.insert(name);
    }
    EXPECT_GT(drawn.size(), 45u) << "the same names again and again";
}

TEST(LeftBehind, FindsOnlyFilesItsPatternCouldHaveMade) {
    TempDir dir;
    const std::string target = dir.File("out.bmp");
    for (const char* name : {".out.bmp.Ab12Cd", ".out.bmp.zzzzzz", ".out.bmp.999999"}) WriteBytes(dir.File(name), {1});
    for (const char* name : {".out.bmp.abc", ".out.bmp.abcdefg", ".out.bmp.ab-def", ".out.png.abcdef", "out.bmp.abcdef",
                             "..out.bmp.abcdef", ".out.bmp.ab.def"})
        WriteBytes(dir.File(name), {1});
    ASSERT_EQ(mkdir(dir.File(".out.bmp.folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink("out.bmp", dir.File(".out.bmp.linked").c_str()), 0);

    const orvane::LeftFiles all = LeftBehind(target, 10);
    EXPECT_EQ(all.paths, (std::vector<std::string>{dir.File(".out.bmp.999999"), dir.File(".out.bmp.Ab12Cd"),
                                                   dir.File(".out.bmp.zzzzzz")}));
    EXPECT_EQ(all.more, 0u);
    const orvane::LeftFiles two = LeftBehind(target, 2);
    EXPECT_EQ(two.paths.size(), 2u);
    EXPECT_EQ(two.more, 1u);
    EXPECT_TRUE(LeftBehind(dir.File("none/out.bmp"), 10).paths.empty());
}

}  // namespace
