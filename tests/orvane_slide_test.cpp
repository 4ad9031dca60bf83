// orvane-slide run as a user runs it, as a separate process.
#include "app/OrvaneDlg.h"

#include "PictureFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace orvane::test;

namespace {

struct Finished {
    int status;  // the exit status, or -1 when the command did not exit normally
    std::string out, err;
};

// Runs orvane-slide with `arguments` in `dir`, collecting what it prints.
Finished RunCommand(const TempDir& dir, std::vector<std::string> arguments) {
    const std::string outPath = dir.File(".stdout"), errPath = dir.File(".stderr");
    arguments.insert(arguments.begin(), ORVANE_SLIDE_PATH);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir.Path().c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const Bytes out = ReadBytes(outPath), err = ReadBytes(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
            std::string(err.begin(), err.end())};
}

// The files in `dir` other than the command's own output capture.
int FileCount(const TempDir& dir) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string()[0] != '.') ++count;
    return count;
}

const char* const kEarth = "/usr/share/xplanet/images/earth.jpg";

void CopyEarthTo(const std::string& path) {
    ASSERT_TRUE(FileExists(kEarth)) << kEarth << " comes with the package xplanet-images (scripts/setup installs it)";
    WriteBytes(path, ReadBytes(kEarth));
}

struct Latitudes {
    const char* name;
    std::vector<std::string> options;
    double top, bottom, outTop;
};

class OrvaneSlideOnAMap : public ::testing::TestWithParam<Latitudes> {};

TEST_P(OrvaneSlideOnAMap, WritesWhatTheEngineMakes) {
    const Latitudes& l = GetParam();
    TempDir dir;
    CopyEarthTo(dir.File("earth.jpg"));
    std::vector<std::string> arguments = l.options;
    arguments.push_back("earth.jpg");
    const Finished run = RunCommand(dir, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    const Bytes written = ReadBytes(dir.File("earth.jpg.bmp"));
    ASSERT_GE(written.size(), 54u);

    // The same picture made in this process: load, slide, write. From the
    // test's own copy: loading takes the file for itself, and other tests
    // running beside this one read the packaged file too.
    OrvaneDlg dlg;
    ASSERT_EQ(dlg.m_input.LoadPicture(dir.File("earth.jpg").c_str()), 0);
    ASSERT_EQ(dlg.m_input.m_width, 2048);
    ASSERT_EQ(dlg.m_input.m_height, 1024);
    dlg.m_latTop = l.top;
    dlg.m_latBottom = l.bottom;
    dlg.m_outLatTop = l.outTop;
    dlg.ComputeSlide();
    const std::string expectedPath = dir.File("expected.bmp");
    ASSERT_EQ(dlg.m_output.WriteBmp(expectedPath.c_str()), 0);
    EXPECT_TRUE(written == ReadBytes(expectedPath));

    // Independently of the engine: the size, and column 0 of a row that keeps
    // its place, which samples input column 0 of the same row exactly.
    std::int32_t width, height;
    std::memcpy(&width, written.data() + 18, 4);
    std::memcpy(&height, written.data() + 22, 4);
    EXPECT_EQ(height, 1024);
    const double pi = 3.141592653589793;
    double widest = 0;
    for (int row = 0; row < 1024; ++row) {
        const double step = (l.top - l.bottom) * pi / 180 / 1024;
        const double in = l.top * pi / 180 - (1023 - row) * step, out = l.outTop * pi / 180 - (1023 - row) * step;
        if (std::fabs(in) <= pi / 2 - 0.01 && std::fabs(out) <= pi / 2 - 0.01)
            widest = std::max(widest, std::cos(in) / std::cos(out));
    }
    EXPECT_EQ(width, static_cast<int>(2048 * widest));
    for (int row : {200, 512, 900}) {
        DWORD pixel;
        std::memcpy(&pixel, written.data() + 54 + std::size_t(row) * width * 4, 4);
        const DWORD input = dlg.m_input.GetPixel(0, row);
        // Stored blue, green, red, alpha: the word with red and blue exchanged.
        EXPECT_EQ(pixel, (input & 0xFF00FF00) | (input >> 16 & 0xFF) | (input & 0xFF) << 16) << "row " << row;
    }
}

const Latitudes kLatitudes[] = {
    {"defaults", {}, 30, -35, 10},
    {"band_60_to_70", {"--lat-top", "60", "--lat-bottom=-60", "--out-lat-top", "70"}, 60, -60, 70},
    // The same bytes as the one-thread slide this test makes, on any number of threads.
    {"one_thread", {"--threads", "1"}, 30, -35, 10},
    {"three_threads", {"--threads=3", "--out-lat-top", "70"}, 30, -35, 70},
};

INSTANTIATE_TEST_SUITE_P(Earth, OrvaneSlideOnAMap, ::testing::ValuesIn(kLatitudes),
                         [](const auto& info) { return std::string(info.param.name); });

void PrintTo(const Latitudes& l, std::ostream* out) { *out << l.name; }

TEST(OrvaneSlide, WritesToTheOutputGiven) {
    TempDir dir;
    WriteBytes(dir.File("in.png"), Encoded("png", 40, 20, [](int x, int y) { return 0xFF000000u | x << 16 | y; }));
    const Finished run = RunCommand(dir, {"--out-lat-top", "30", "in.png", "out.bmp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(FileExists(dir.File("out.bmp")));
    EXPECT_FALSE(FileExists(dir.File("in.png.bmp")));
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string message;  // the whole of standard error, with the temporary folder written as {dir}
};

class OrvaneSlideFails : public ::testing::TestWithParam<ErrorCase> {};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

TEST_P(OrvaneSlideFails, WithOneLineAndItsOwnStatusAndNoFile) {
    const ErrorCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir.File("map.png"), Encoded("png", 2, 4, [](int, int) { return 0xFF808080u; }));
    WriteBytes(dir.File("notes.txt"), {'h', 'e', 'l', 'l', 'o', '\n'});
    std::vector<std::string> arguments;
    for (std::string a : c.arguments) {
        const auto at = a.find("{dir}");
        if (at != std::string::npos) a.replace(at, 5, dir.Path());
        arguments.push_back(a);
    }
    std::string message = c.message;
    const auto at = message.find("{dir}");
    if (at != std::string::npos) message.replace(at, 5, dir.Path());

    const Finished run = RunCommand(dir, arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FileCount(dir), 2);  // the two inputs, nothing written
}

const std::string kNoPicture =
    "No picture to write: every row lies beyond the latitude limit near the poles, the output would be narrower "
    "than 2 pixels, or a latitude is not a finite number\n";

const ErrorCase kErrorCases[] = {
    {"no_input", {}, 2, "orvane-slide: no INPUT picture given (see orvane-slide --help)\n"},
    {"latitude_not_a_number",
     {"--lat-top", "north", "map.png"},
     2,
     "orvane-slide: --lat-top needs a number of degrees, not 'north' (see orvane-slide --help)\n"},
    {"unknown_option", {"--fast", "map.png"}, 2, "orvane-slide: unknown option '--fast' (see orvane-slide --help)\n"},
    {"input_missing", {"{dir}/missing.jpg"}, 1, "Error reading image from {dir}/missing.jpg\n"},
    {"input_not_a_picture", {"notes.txt"}, 1, "Error reading image from notes.txt\n"},
    {"every_row_beyond_the_limit", {"--lat-top", "30", "--lat-bottom", "25", "--out-lat-top", "95", "map.png"}, 3,
     kNoPicture},
    {"output_narrower_than_two_pixels",
     {"--lat-top", "60", "--lat-bottom", "59", "--out-lat-top", "0", "map.png"},
     3,
     kNoPicture},
    {"latitude_not_finite", {"--lat-top", "nan", "map.png"}, 3, kNoPicture},
    {"output_folder_missing",
     {"map.png", "{dir}/no/such/folder/out.bmp"},
     4,
     "Error writing to file {dir}/no/such/folder/out.bmp\n"},
};

INSTANTIATE_TEST_SUITE_P(Errors, OrvaneSlideFails, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrvaneSlide, HelpTellsTheUsageAndTheExitStatuses) {
    TempDir dir;
    const Finished run = RunCommand(dir, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("Usage: orvane-slide [--lat-top DEG] [--lat-bottom DEG] [--out-lat-top DEG] INPUT [OUTPUT]\n", 0),
              0u);
    for (const char* line : {"(default 30)", "(default -35)", "(default 10)", "  1  INPUT could not be read",
                             "  2  the command line was wrong", "  3  the slide made no picture",
                             "  4  OUTPUT could not be written"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
}

TEST(OrvaneSlide, VersionIsTheApplicationsVersion) {
    TempDir dir;
    const Finished run = RunCommand(dir, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "orvane-slide 1.0.0.1\n");
}

}  // namespace
