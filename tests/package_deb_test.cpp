// The Debian package made from this build with CPack (cmake/Packaging.cmake),
// checked as a user and Debian's tools see it: lintian, the files it holds,
// the packages it depends on, and its orvane-slide run from an unpacked copy
// on a TIFF. CPack and lintian take seconds, so the package is made once for
// every check here.
#include "PictureFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

using namespace orvane::test;

namespace {

struct Ran {
    int status;  // the exit status, or -1 when the command did not exit normally
    std::string output;  // standard output and standard error together
};

// Runs `command` with sh, collecting what it prints.
Ran RunShell(const std::string& command) {
    Ran ran{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return ran;
    char chunk[4096];
    size_t read;
    while ((read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) ran.output.append(chunk, read);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    return ran;
}

// `text` as one word for sh.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class DebianPackage : public ::testing::Test {
protected:
    // Makes the package from this build's install rules, and unpacks it.
    static void SetUpTestSuite() {
        s_work = new TempDir;
        const Ran cpack = RunShell(std::string(ORVANE_CPACK) + " --config " + Quoted(ORVANE_BUILD_DIR "/CPackConfig.cmake") +
                              " -B " + Quoted(s_work->File("cpack")));
        s_problem = new std::string;
        for (const auto& entry : std::filesystem::directory_iterator(s_work->File("cpack")))
            if (entry.path().extension() == ".deb") s_deb = new std::string(entry.path().string());
        if (s_deb == nullptr) {
            *s_problem = "cpack made no .deb (exit " + std::to_string(cpack.status) + "):\n" + cpack.output;
            return;
        }
        const Ran unpack = RunShell("dpkg-deb -x " + Quoted(*s_deb) + " " + Quoted(Root()));
        if (unpack.status != 0) *s_problem = "dpkg-deb -x failed:\n" + unpack.output;
    }
    static void TearDownTestSuite() {
        delete s_deb;
        delete s_problem;
        delete s_work;
        s_deb = nullptr;
        s_problem = nullptr;
        s_work = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_problem->empty()) << *s_problem; }

    static std::string Root() { return s_work->File("root"); }
    static std::string Deb() { return *s_deb; }

    static TempDir* s_work;
    static std::string* s_deb;
    static std::string* s_problem;
};
TempDir* DebianPackage::s_work = nullptr;
std::string* DebianPackage::s_deb = nullptr;
std::string* DebianPackage::s_problem = nullptr;

TEST_F(DebianPackage, IsNamedForTheProjectVersion) {
    EXPECT_EQ(std::filesystem::path(Deb()).filename().string(), "orvane_" ORVANE_VERSION "_amd64.deb");
    const Ran version = RunShell("dpkg-deb -f " + Quoted(Deb()) + " Version");
    EXPECT_EQ(version.output, ORVANE_VERSION "\n");
}

TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning) {
    const Ran lintian = RunShell("lintian --fail-on error,warning " + Quoted(Deb()));
    EXPECT_EQ(lintian.status, 0) << lintian.output;
}

struct PackagedFile {
    const char* path;
    bool executable;
};

class DebianPackageHolds : public DebianPackage, public ::testing::WithParamInterface<PackagedFile> {};

TEST_P(DebianPackageHolds, TheFile) {
    const PackagedFile& file = GetParam();
    struct stat status {};
    ASSERT_EQ(lstat((Root() + "/" + file.path).c_str(), &status), 0) << file.path << " is not in the package";
    EXPECT_TRUE(S_ISREG(status.st_mode)) << file.path;
    EXPECT_EQ(status.st_mode & 07777, file.executable ? 0755u : 0644u) << file.path;
}

INSTANTIATE_TEST_SUITE_P(Files, DebianPackageHolds,
                         ::testing::Values(PackagedFile{"usr/bin/Orvane", true},
                                           PackagedFile{"usr/bin/orvane-slide", true},
                                           PackagedFile{"usr/share/applications/orvane.desktop", false},
                                           PackagedFile{"usr/share/icons/hicolor/256x256/apps/orvane.png", false},
                                           PackagedFile{"usr/share/man/man1/orvane-slide.1.gz", false},
                                           PackagedFile{"usr/share/man/man1/Orvane.1.gz", false},
                                           PackagedFile{"usr/share/doc/orvane/copyright", false},
                                           PackagedFile{"usr/share/doc/orvane/changelog.gz", false}));

// The icon theme finds an icon by its folder's size, so the picture must be that size.
TEST_F(DebianPackage, IconIsTheSizeOfItsFolder) {
    const Bytes png = ReadBytes(Root() + "/usr/share/icons/hicolor/256x256/apps/orvane.png");
    ASSERT_GE(png.size(), 24u);
    auto field = [&](size_t at) { return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
    EXPECT_EQ(field(16), 256) << "width in the PNG header";
    EXPECT_EQ(field(20), 256) << "height in the PNG header";
}

// The desktop entry starts a program the package installs, with an icon it installs.
TEST_F(DebianPackage, DesktopEntryNamesTheProgramAndIcon) {
    const Bytes entry = ReadBytes(Root() + "/usr/share/applications/orvane.desktop");
    std::istringstream lines(std::string(entry.begin(), entry.end()));
    std::string line, exec, icon;
    while (std::getline(lines, line)) {
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
        if (line.rfind("Icon=", 0) == 0) icon = line.substr(5);
    }
    EXPECT_TRUE(FileExists(Root() + "/usr/bin/" + exec)) << "Exec=" << exec;
    EXPECT_TRUE(FileExists(Root() + "/usr/share/icons/hicolor/256x256/apps/" + icon + ".png")) << "Icon=" << icon;
}

// The packages installed with this one, by name. Qt loads the image-format
// and window-system plugins at run time, so no linker and no dpkg-shlibdeps
// sees that they are needed.
class DebianPackageDependsOn : public DebianPackage, public ::testing::WithParamInterface<const char*> {};

TEST_P(DebianPackageDependsOn, ThePackage) {
    const Ran depends = RunShell("dpkg-deb -f " + Quoted(Deb()) + " Depends");
    ASSERT_EQ(depends.status, 0) << depends.output;
    std::vector<std::string> names;
    std::istringstream list(depends.output);
    std::string item;
    while (std::getline(list, item, ',')) {
        const size_t start = item.find_first_not_of(" \n");
        if (start == std::string::npos) continue;
        names.push_back(item.substr(start, item.find_first_of(" (\n", start) - start));
    }
    EXPECT_NE(std::find(names.begin(), names.end(), GetParam()), names.end()) << "Depends: " << depends.output;
}

INSTANTIATE_TEST_SUITE_P(Packages, DebianPackageDependsOn,
                         ::testing::Values("libc6", "libstdc++6", "libqt6core6", "libqt6gui6",
                                           "libqt6widgets6",              // the dialog
                                           "libtiff6", "libpng16-16", "libwebp7", "libjpeg62-turbo",
                                           "libgif7",                    // the picture decoders
                                           "libdeflate0", "zlib1g",      // the writers' compression
                                           "qt6-qpa-plugins"));          // the dialog's window

// The manual page is made from --help, so it tells every option.
TEST_F(DebianPackage, ManualPageTellsEveryOption) {
    const Ran page = RunShell("gzip -dc " + Quoted(Root() + "/usr/share/man/man1/orvane-slide.1.gz"));
    ASSERT_EQ(page.status, 0) << page.output;
    EXPECT_NE(page.output.find("orvane-slide \\- slide"), std::string::npos) << page.output;
    for (const char* option : {"\\-\\-lat\\-top", "\\-\\-lat\\-bottom", "\\-\\-out\\-lat\\-top", "\\-\\-threads",
                               "\\-\\-format", "\\-\\-quality", "\\-\\-quiet", "\\-\\-help", "\\-\\-version"})
        EXPECT_NE(page.output.find(option), std::string::npos) << option << " is not in the page:\n" << page.output;
}

// The packaged command, with no display, reads a TIFF (through the image-format
// plugin) and writes the same bytes as the build's own command.
TEST_F(DebianPackage, UnpackedCommandSlidesATiff) {
    TempDir dir;
    const Bytes tiff = Encoded("tiff", 360, 180, [](int x, int y) { return 0xFF000000u | x << 16 | y << 8 | (x ^ y); });
    ASSERT_FALSE(tiff.empty());
    WriteBytes(dir.File("map.tif"), tiff);
    const std::string job = " --lat-top 90 --lat-bottom -90 --out-lat-top 80 " + Quoted(dir.File("map.tif")) + " ";
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";

    const Ran packaged = RunShell(noDisplay + Quoted(Root() + "/usr/bin/orvane-slide") + job + Quoted(dir.File("packaged.bmp")));
    ASSERT_EQ(packaged.status, 0) << packaged.output;
    const Ran built = RunShell(noDisplay + Quoted(ORVANE_SLIDE_PATH) + job + Quoted(dir.File("built.bmp")));
    ASSERT_EQ(built.status, 0) << built.output;

    const Bytes bmp = ReadBytes(dir.File("packaged.bmp"));
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_TRUE(bmp == ReadBytes(dir.File("built.bmp"))) << "the packaged command wrote other bytes";
}

}  // namespace
