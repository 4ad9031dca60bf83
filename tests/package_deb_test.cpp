// The Debian packages made from this build with CPack (cmake/Packaging.cmake):
// orvane-slide, the batch command alone, and orvane, the dialog. Checked as a
// user and Debian's tools see them: lintian, the files each holds, the
// packages each depends on, the manual pages' dates, and orvane-slide
// unpacked alone into a root of its own and run from there with no display.
// CPack and lintian take seconds, so the packages are made once for every
// check here.
#include "PictureFiles.h"
#include "ShellCommand.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace orvane::test;

namespace {

const char* const kSlide = "orvane-slide";  // the command's package
const char* const kDialog = "orvane";       // the dialog's package

class DebianPackages : public ::testing::Test {
protected:
    // Makes the packages from this build's install rules, and unpacks each
    // into a root of its own.
    static void SetUpTestSuite() {
        s_work = new TempDir;
        s_debs = new std::map<std::string, std::string>;
        s_problem = new std::string;
        const Ran cpack =
            RunShell(std::string(ORVANE_CPACK) + " --config " + Quoted(ORVANE_BUILD_DIR "/CPackConfig.cmake") + " -B " +
                     Quoted(s_work->File("cpack")));
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(s_work->File("cpack"), error)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".deb") continue;
            (*s_debs)[name.substr(0, name.find('_'))] = entry.path().string();
        }
        for (const char* package : {kSlide, kDialog}) {
            if (s_debs->count(package) == 0) {
                *s_problem += std::string("cpack made no package ") + package + " (exit " +
                              std::to_string(cpack.status) + "):\n" + cpack.output;
                return;
            }
            const Ran unpack = RunShell("dpkg-deb -x " + Quoted(Deb(package)) + " " + Quoted(Root(package)));
            if (unpack.status != 0)
                *s_problem += std::string("dpkg-deb -x failed for ") + package + ":\n" + unpack.output;
        }
    }
    static void TearDownTestSuite() {
        delete s_debs;
        delete s_problem;
        delete s_work;
        s_debs = nullptr;
        s_problem = nullptr;
        s_work = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_problem->empty()) << *s_problem; }

    static std::string Root(const std::string& package) { return s_work->File("root-" + package); }
    static std::string Deb(const std::string& package) { return s_debs->at(package); }

    // The names in one of a package's relationship fields (Depends,
    // Recommends...), without their versions.
    static std::vector<std::string> Field(const std::string& package, const std::string& field) {
        const Ran ran = RunShell("dpkg-deb -f " + Quoted(Deb(package)) + " " + field);
        EXPECT_EQ(ran.status, 0) << ran.output;
        std::vector<std::string> names;
        std::istringstream list(ran.output);
        std::string item;
        while (std::getline(list, item, ',')) {
            const size_t start = item.find_first_not_of(" \n");
            if (start == std::string::npos) continue;
            names.push_back(item.substr(start, item.find_first_of(" (\n", start) - start));
        }
        return names;
    }

    // Every file (not folder) a package holds, by its path in the package.
    static std::set<std::string> FilesOf(const std::string& package) {
        std::set<std::string> files;
        const std::filesystem::path root = Root(package);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (!entry.is_directory()) files.insert(entry.path().lexically_relative(root).string());
        return files;
    }

    static TempDir* s_work;
    static std::map<std::string, std::string>* s_debs;  // each package's .deb, by the package's name
    static std::string* s_problem;
};
TempDir* DebianPackages::s_work = nullptr;
std::map<std::string, std::string>* DebianPackages::s_debs = nullptr;
std::string* DebianPackages::s_problem = nullptr;

TEST_F(DebianPackages, AreTheCommandAndTheDialog) {
    std::vector<std::string> names;
    for (const auto& [name, deb] : *s_debs) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{kDialog, kSlide}));
}

class DebianPackage : public DebianPackages, public ::testing::WithParamInterface<const char*> {};

TEST_P(DebianPackage, IsNamedForTheProjectVersion) {
    EXPECT_EQ(std::filesystem::path(Deb(GetParam())).filename().string(),
              std::string(GetParam()) + "_" ORVANE_VERSION "_amd64.deb");
    const Ran version = RunShell("dpkg-deb -f " + Quoted(Deb(GetParam())) + " Version");
    EXPECT_EQ(version.output, ORVANE_VERSION "\n");
    const Ran source = RunShell("dpkg-deb -f " + Quoted(Deb(GetParam())) + " Source");
    EXPECT_EQ(source.output, "orvane\n") << "both packages come from one source";
}

// The description says what the package's program does and which formats it
// writes; the command's says every format it writes.
TEST_P(DebianPackage, DescriptionNamesTheFormatsWritten) {
    const Ran description = RunShell("dpkg-deb -f " + Quoted(Deb(GetParam())) + " Description");
    ASSERT_EQ(description.status, 0) << description.output;
    EXPECT_NE(description.output.find("equirectangular"), std::string::npos) << description.output;
    std::vector<const char*> formats{"BMP"};
    if (std::string(GetParam()) == kSlide) formats = {"BMP", "PNG", "TIFF", "JPEG"};
    for (const char* format : formats) {
        const size_t writes = description.output.find("writes");
        ASSERT_NE(writes, std::string::npos) << description.output;
        EXPECT_NE(description.output.find(format, writes), std::string::npos) << format << " in:\n"
                                                                              << description.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, DebianPackage, ::testing::Values(kSlide, kDialog));

TEST_F(DebianPackages, LintianFindsNoErrorAndNoWarning) {
    const Ran lintian = RunShell("lintian --fail-on error,warning " + Quoted(Deb(kSlide)) + " " + Quoted(Deb(kDialog)));
    EXPECT_EQ(lintian.status, 0) << lintian.output;
}

struct PackagedFile {
    const char* package;
    const char* path;
    bool executable;
};

class DebianPackageHolds : public DebianPackages, public ::testing::WithParamInterface<PackagedFile> {};

TEST_P(DebianPackageHolds, TheFile) {
    const PackagedFile& file = GetParam();
    struct stat status {};
    ASSERT_EQ(lstat((Root(file.package) + "/" + file.path).c_str(), &status), 0)
        << file.path << " is not in the package " << file.package;
    EXPECT_TRUE(S_ISREG(status.st_mode)) << file.path;
    EXPECT_EQ(status.st_mode & 07777, file.executable ? 0755u : 0644u) << file.path;
}

INSTANTIATE_TEST_SUITE_P(Files, DebianPackageHolds,
                         ::testing::Values(PackagedFile{kSlide, "usr/bin/orvane-slide", true},
                                           PackagedFile{kSlide, "usr/share/man/man1/orvane-slide.1.gz", false},
                                           PackagedFile{kSlide, "usr/share/doc/orvane-slide/copyright", false},
                                           PackagedFile{kSlide, "usr/share/doc/orvane-slide/changelog.gz", false},
                                           PackagedFile{kDialog, "usr/bin/Orvane", true},
                                           PackagedFile{kDialog, "usr/share/applications/orvane.desktop", false},
                                           PackagedFile{kDialog, "usr/share/icons/hicolor/256x256/apps/orvane.png",
                                                        false},
                                           PackagedFile{kDialog, "usr/share/man/man1/Orvane.1.gz", false},
                                           PackagedFile{kDialog, "usr/share/doc/orvane/copyright", false},
                                           PackagedFile{kDialog, "usr/share/doc/orvane/changelog.gz", false}));

// dpkg refuses to install a package holding a file another installed package
// holds, so the two could not be installed together.
TEST_F(DebianPackages, ShareNoFile) {
    const std::set<std::string> slide = FilesOf(kSlide);
    const std::set<std::string> dialog = FilesOf(kDialog);
    std::vector<std::string> both;
    std::set_intersection(slide.begin(), slide.end(), dialog.begin(), dialog.end(), std::back_inserter(both));
    EXPECT_TRUE(both.empty()) << "in both packages: " << ::testing::PrintToString(both);
    EXPECT_EQ(slide.count("usr/bin/Orvane"), 0u);
}

// The icon theme finds an icon by its folder's size, so the picture must be that size.
TEST_F(DebianPackages, IconIsTheSizeOfItsFolder) {
    const Bytes png = ReadBytes(Root(kDialog) + "/usr/share/icons/hicolor/256x256/apps/orvane.png");
    ASSERT_GE(png.size(), 24u);
    auto field = [&](size_t at) { return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
    EXPECT_EQ(field(16), 256) << "width in the PNG header";
    EXPECT_EQ(field(20), 256) << "height in the PNG header";
}

// The desktop entry starts a program the package installs, with an icon it installs.
TEST_F(DebianPackages, DesktopEntryNamesTheProgramAndIcon) {
    const Bytes entry = ReadBytes(Root(kDialog) + "/usr/share/applications/orvane.desktop");
    std::istringstream lines(std::string(entry.begin(), entry.end()));
    std::string line, exec, icon;
    while (std::getline(lines, line)) {
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
        if (line.rfind("Icon=", 0) == 0) icon = line.substr(5);
    }
    EXPECT_TRUE(FileExists(Root(kDialog) + "/usr/bin/" + exec)) << "Exec=" << exec;
    EXPECT_TRUE(FileExists(Root(kDialog) + "/usr/share/icons/hicolor/256x256/apps/" + icon + ".png"))
        << "Icon=" << icon;
}

// The packages installed with each, by name. Qt loads the window-system
// plugins at run time, so no linker and no dpkg-shlibdeps sees that the
// dialog needs them.
struct Dependency {
    const char* package;
    const char* dependency;
};

class DebianPackageDependsOn : public DebianPackages, public ::testing::WithParamInterface<Dependency> {};

TEST_P(DebianPackageDependsOn, ThePackage) {
    const std::vector<std::string> names = Field(GetParam().package, "Depends");
    EXPECT_NE(std::find(names.begin(), names.end(), GetParam().dependency), names.end())
        << "Depends: " << ::testing::PrintToString(names);
}

INSTANTIATE_TEST_SUITE_P(Packages, DebianPackageDependsOn,
                         ::testing::Values(Dependency{kSlide, "libc6"}, Dependency{kSlide, "libstdc++6"},
                                           Dependency{kSlide, "libtiff6"},
                                           Dependency{kSlide, "libpng16-16"},  // the picture libraries
                                           Dependency{kSlide, "libwebp7"}, Dependency{kSlide, "libjpeg62-turbo"},
                                           Dependency{kSlide, "libgif7"}, Dependency{kSlide, "libdeflate0"},
                                           Dependency{kSlide, "zlib1g"},     // the writers' compression
                                           Dependency{kSlide, "libproj25"},  // coordinate systems
                                           Dependency{kDialog, "libc6"}, Dependency{kDialog, "libstdc++6"},
                                           Dependency{kDialog, "libqt6core6"}, Dependency{kDialog, "libqt6gui6"},
                                           Dependency{kDialog, "libqt6widgets6"},
                                           Dependency{kDialog, "qt6-qpa-plugins"},  // the dialog's window
                                           Dependency{kDialog, "libtiff6"}, Dependency{kDialog, "libpng16-16"},
                                           Dependency{kDialog, "libwebp7"}, Dependency{kDialog, "libjpeg62-turbo"},
                                           Dependency{kDialog, "libgif7"}));

// A server installing the command gets no window system: not in the
// command's own dependencies, nor in anything they depend on in turn (as this
// machine's apt knows them).
TEST_F(DebianPackages, CommandPullsNoWindowSystem) {
    const std::vector<std::string> depends = Field(kSlide, "Depends");
    ASSERT_FALSE(depends.empty());
    std::string names;
    for (const std::string& name : depends) names += " " + Quoted(name);
    const Ran closure = RunShell(
        "apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks "
        "--no-replaces --no-enhances" +
        names + " | grep -v '^ ' | sort -u");
    ASSERT_EQ(closure.status, 0) << closure.output;
    std::istringstream lines(closure.output);
    std::string package;
    int count = 0;
    for (; std::getline(lines, package); ++count)
        for (const char* window : {"qt", "libx11", "libxcb", "libgl", "libegl", "libopengl", "dbus", "gtk", "wayland"})
            EXPECT_EQ(package.find(window), std::string::npos) << package << " is pulled in by orvane-slide";
    EXPECT_GE(count, static_cast<int>(depends.size()));
    const std::vector<std::string> dialogDepends = Field(kDialog, "Depends");
    EXPECT_EQ(std::find(dialogDepends.begin(), dialogDepends.end(), kSlide), dialogDepends.end())
        << "the dialog does not run the command";
}

// The manual page is made from --help, so it tells every option.
TEST_F(DebianPackages, ManualPageTellsEveryOption) {
    const Ran page = RunShell("gzip -dc " + Quoted(Root(kSlide) + "/usr/share/man/man1/orvane-slide.1.gz"));
    ASSERT_EQ(page.status, 0) << page.output;
    EXPECT_NE(page.output.find("orvane-slide \\- slide"), std::string::npos) << page.output;
    for (const char* option : {"\\-\\-lat\\-top", "\\-\\-lat\\-bottom", "\\-\\-out\\-lat\\-top", "\\-\\-threads",
                               "\\-\\-format", "\\-\\-quality", "\\-\\-quiet", "\\-\\-help", "\\-\\-version"})
        EXPECT_NE(page.output.find(option), std::string::npos) << option << " is not in the page:\n" << page.output;
}

// Both manual pages carry the month of the last commit (or of the
// SOURCE_DATE_EPOCH given), whatever the day they were built on.
class ManualPage : public DebianPackages, public ::testing::WithParamInterface<PackagedFile> {};

TEST_P(ManualPage, IsDatedByTheLastCommit) {
    std::string epoch = std::getenv("SOURCE_DATE_EPOCH") != nullptr ? std::getenv("SOURCE_DATE_EPOCH") : "";
    if (epoch.empty()) {
        const Ran git = RunShell("git -C " + Quoted(ORVANE_SOURCE_DIR) + " log -1 --format=%ct");
        if (git.status != 0) GTEST_SKIP() << "the source is no git checkout: " << git.output;
        epoch = git.output.substr(0, git.output.find('\n'));
    }
    const Ran month = RunShell("LC_ALL=C date -u -d @" + Quoted(epoch) + " '+%B %Y'");
    ASSERT_EQ(month.status, 0) << month.output;
    const Ran page =
        RunShell("gzip -dc " + Quoted(Root(GetParam().package) + "/" + GetParam().path) + " | grep '^\\.TH '");
    ASSERT_EQ(page.status, 0) << page.output;
    EXPECT_NE(page.output.find("\"" + month.output.substr(0, month.output.find('\n')) + "\""), std::string::npos)
        << page.output;
}

INSTANTIATE_TEST_SUITE_P(Both, ManualPage,
                         ::testing::Values(PackagedFile{kSlide, "usr/share/man/man1/orvane-slide.1.gz", false},
                                           PackagedFile{kDialog, "usr/share/man/man1/Orvane.1.gz", false}));

// The command's package alone, unpacked into a root of its own, runs with no
// display and no Qt variable at all, and writes the same bytes as the build's
// own command: a TIFF slid to BMP, and a real map slid to PNG.
struct Conversion {
    const char* input;
    const char* output;
};

class PackagedCommand : public DebianPackages, public ::testing::WithParamInterface<Conversion> {};

TEST_P(PackagedCommand, AloneSlidesAMap) {
    TempDir dir;
    std::string input = GetParam().input;
    if (input == "map.tif") {
        const Bytes tiff =
            Encoded("tiff", 360, 180, [](int x, int y) { return 0xFF000000u | x << 16 | y << 8 | (x ^ y); });
        ASSERT_FALSE(tiff.empty());
        input = dir.File("map.tif");
        WriteBytes(input, tiff);
    }
    ASSERT_TRUE(FileExists(input)) << input << " comes with the package xplanet-images (scripts/setup installs it)";
    const std::string job = " --quiet --lat-top 90 --lat-bottom -90 --out-lat-top 80 " + Quoted(input) + " ";
    const std::string bare = "env -i PATH=/usr/bin:/bin ";
    const std::string output = GetParam().output;

    const Ran packaged =
        RunShell(bare + Quoted(Root(kSlide) + "/usr/bin/orvane-slide") + job + Quoted(dir.File("packaged" + output)));
    ASSERT_EQ(packaged.status, 0) << packaged.output;
    const Ran built = RunShell(bare + Quoted(ORVANE_SLIDE_PATH) + job + Quoted(dir.File("built" + output)));
    ASSERT_EQ(built.status, 0) << built.output;

    const Bytes written = ReadBytes(dir.File("packaged" + output));
    ASSERT_GE(written.size(), 54u);
    EXPECT_TRUE(written == ReadBytes(dir.File("built" + output))) << "the packaged command wrote other bytes";
}

INSTANTIATE_TEST_SUITE_P(Maps, PackagedCommand,
                         ::testing::Values(Conversion{"map.tif", ".bmp"},
                                           Conversion{"/usr/share/xplanet/images/earth.jpg", ".png"}));

}  // namespace
