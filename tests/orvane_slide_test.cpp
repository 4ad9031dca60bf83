// orvane-slide run as a user runs it, as a separate process.
#include "app/OrvaneDlg.h"
#include "codec/geo/GeoReference.h"

#include "DamagedPictures.h"
#include "DenseFiles.h"
#include "GeoTiffFiles.h"
#include "PictureFiles.h"
#include "SmallForker.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <fcntl.h>
#include <regex>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace orvane::test;
namespace codec = orvane::codec;

namespace {

struct Finished {
    int status;  // the exit status, or -1 when the command did not exit normally
    std::string out, err;
    int signal;    // the signal that ended it, or 0
    long peakKiB;  // its own largest resident memory (SmallForker.h)
};

// How the command is started, beyond its arguments.
struct Start {
    // Variables set (or, with a null value, removed) in its environment.
    std::vector<std::pair<std::string, const char*>> environment;
    // As an unprivileged user, when the tests run as root: so that a file's
    // permissions hold for the command too.
    bool unprivileged = false;
    // Address space it may take, in bytes (0: as this process).
    rlim_t memoryLimit = 0;
    // Largest file it may write, in bytes (0: as this process), as ulimit -f sets it.
    rlim_t fileSizeLimit = 0;
};

// The command where an unprivileged user can run it: the build's own folder
// may be closed to others (a clone in a folder of mode 0700), so a copy in a
// folder of its own, open to all, made once for the whole test program.
const std::string& CommandForAnyUser() {
    static const TempDir folder;
    static const std::string path = [] {
        const std::string copy = folder.File("orvane-slide");
        std::filesystem::copy_file(ORVANE_SLIDE_PATH, copy);
        return copy;
    }();
    return path;
}

// The command's side of StartCommand, in its own process: `words` are its
// folder, the files for its standard output and error, whether it drops root
// ("1"), its two limits ("0": none), the changes to its environment (their
// count, then each name with "=value", or "-" to remove it) and its command line.
void ExecCommand(const std::vector<std::string>& words) {
    const std::string &folder = words[0], &outPath = words[1], &errPath = words[2];
    const bool dropsRoot = words[3] == "1";
    const rlim_t memoryLimit = std::strtoull(words[4].c_str(), nullptr, 10);
    const rlim_t fileSizeLimit = std::strtoull(words[5].c_str(), nullptr, 10);
    const std::size_t commandLine = 7 + 2 * std::strtoull(words[6].c_str(), nullptr, 10);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) _exit(127);
    for (std::size_t at = 7; at < commandLine; at += 2) {
        const std::string &name = words[at], &value = words[at + 1];
        if (value[0] == '=' ? setenv(name.c_str(), value.c_str() + 1, 1) != 0 : unsetenv(name.c_str()) != 0) _exit(127);
    }
    if (dropsRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(127);
    const rlimit limit{memoryLimit, memoryLimit};
    if (memoryLimit != 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    const rlimit fileSize{fileSizeLimit, fileSizeLimit};
    if (fileSizeLimit != 0 && setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(127);
    std::vector<char*> argv;
    for (std::size_t at = commandLine; at < words.size(); ++at) argv.push_back(const_cast<char*>(words[at].c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Forked from the small process (SmallForker.h), so that its peak memory is
// its own, whatever this program's size.
pid_t StartCommand(const TempDir& dir, std::vector<std::string> arguments, const Start& start,
                   const std::string& outPath, const std::string& errPath) {
    const bool dropsRoot = start.unprivileged && geteuid() == 0;
    std::vector<std::string> words = {dir.Path(),
                                      outPath,
                                      errPath,
                                      dropsRoot ? "1" : "0",
                                      std::to_string(start.memoryLimit),
                                      std::to_string(start.fileSizeLimit),
                                      std::to_string(start.environment.size())};
    for (const auto& [name, value] : start.environment) {
        words.push_back(name);
        words.push_back(value != nullptr ? "=" + std::string(value) : "-");
    }
    words.push_back(dropsRoot ? CommandForAnyUser() : std::string(ORVANE_SLIDE_PATH));
    words.insert(words.end(), std::make_move_iterator(arguments.begin()), std::make_move_iterator(arguments.end()));
    return ForkSmall(ExecCommand, words);
}

Finished Collect(pid_t child, const std::string& outPath, const std::string& errPath) {
    int status = 0;
    struct rusage usage {};
    // Not waited for, it would seem to have succeeded in no memory at all.
    if (wait4(child, &status, 0, &usage) != child) ADD_FAILURE() << "cannot wait for the command (" << child << ")";
    const Bytes out = ReadBytes(outPath), err = ReadBytes(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(out.begin(), out.end()),
            std::string(err.begin(), err.end()), WIFSIGNALED(status) ? WTERMSIG(status) : 0, usage.ru_maxrss};
}

// Runs orvane-slide with `arguments` in `dir`, collecting what it prints.
Finished RunCommand(const TempDir& dir, std::vector<std::string> arguments, const Start& start = {}) {
    const std::string outPath = dir.File(".stdout"), errPath = dir.File(".stderr");
    return Collect(StartCommand(dir, std::move(arguments), start, outPath, errPath), outPath, errPath);
}

// Temporary files of the command's (".NAME.XXXXXX") left anywhere under `dir`.
int TemporaryFiles(const TempDir& dir) {
    static const std::regex kTemporaryName(R"(\..+\.[A-Za-z0-9]{6})");
    int count = 0;
    std::error_code error;  // files come and go while the command runs
    for (auto it = std::filesystem::recursive_directory_iterator(dir.Path(), error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (std::regex_match(it->path().filename().string(), kTemporaryName)) ++count;
    return count;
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

// A band that reaches a pole: the rows beyond the latitude limit are left
// empty as the dialog leaves them, --verbose says how many, on the streaming
// roads and on the whole one, and changes no byte of OUTPUT.
TEST(OrvaneSlide, VerboseCountsTheRowsLeftEmptyNearThePoles) {
    TempDir dir;
    const auto pixel = [](int x, int y) { return 0xFF000000u | x << 16 | y; };
    WriteBytes(dir.File("in.png"), Encoded("png", 40, 100, pixel));
    WriteBytes(dir.File("in.gif"), GifFile(40, 100, {0xFF0000FF, 0xFF00FF00}, [](int x, int) { return x % 2u; }));
    const std::vector<std::string> latitudes = {"--lat-top", "90", "--lat-bottom", "0", "--out-lat-top", "80"};
    // From 90 degrees down in steps of 0.9, moved to 80: only the input's top
    // row, on the pole, lies beyond the limit (89.43 degrees). The PNG streams
    // (as words to BMP, as samples to PNG); the GIF is read whole.
    for (const char* input : {"in.png", "in.gif"})
        for (const char* output : {"out.bmp", "out.png"}) {
            SCOPED_TRACE(std::string(input) + " to " + output);
            std::vector<std::string> arguments = latitudes;
            arguments.insert(arguments.end(), {input, output});
            const Finished quiet = RunCommand(dir, arguments);
            ASSERT_EQ(quiet.status, 0) << quiet.err;
            const Bytes written = ReadBytes(dir.File(output));
            arguments.insert(arguments.begin(), "--verbose");
            const Finished told = RunCommand(dir, arguments);
            ASSERT_EQ(told.status, 0) << told.err;
            EXPECT_NE(told.err.find("orvane-slide: " + std::string(input) +
                                    ": 1 row beyond the latitude limit near the poles left empty, of 100\n"),
                      std::string::npos)
                << told.err;
            EXPECT_TRUE(ReadBytes(dir.File(output)) == written);
        }
}

// Files far denser than deflate can be, an 8192 x 4096 grey ZSTD TIFF of about
// 1.2 KB in one strip and an arithmetic-coded JPEG of a few hundred bytes,
// slide to each road's format, as their codings allow.
TEST(OrvaneSlide, SlidesFilesDenserThanDeflateCouldBe) {
    TempDir dir;
    const Bytes tiff = DenseTiff({COMPRESSION_ZSTD, 8, 1}, 8192, 4096, 4096);
    ASSERT_LT(tiff.size(), 1536u);
    WriteBytes(dir.File("zstd.tif"), tiff);
    const Bytes jpeg = ArithmeticGreyJpeg(8192, 4096, false);
    ASSERT_LT(jpeg.size(), 512u);
    WriteBytes(dir.File("arithmetic.jpg"), jpeg);
    for (const char* input : {"zstd.tif", "arithmetic.jpg"})
        for (const char* output : {"out.png", "out.bmp"}) {
            const Finished run = RunCommand(dir, {"--out-lat-top", "30", input, output});
            EXPECT_EQ(run.status, 0) << input << " to " << output << ": " << run.err;
        }
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // The whole of standard error, with the temporary folder written as {dir}
    // (or only how it starts, where the rest depends on the machine).
    std::string message;
    bool wholeMessage = true;
    // Makes the files the case needs besides map.png and notes.txt.
    std::function<void(const TempDir&)> prepare = nullptr;
    Start start = {};
};

class OrvaneSlideFails : public ::testing::TestWithParam<ErrorCase> {};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

std::string WithDir(std::string text, const TempDir& dir) {
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
        text.replace(at, 5, dir.Path());
    return text;
}

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

TEST_P(OrvaneSlideFails, WithOneLineThatSaysWhyAndItsOwnStatusAndNoFile) {
    const ErrorCase& c = GetParam();
    if (c.start.memoryLimit != 0 && UnderAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    TempDir dir;
    WriteBytes(dir.File("map.png"), Encoded("png", 2, 4, [](int, int) { return 0xFF808080u; }));
    WriteBytes(dir.File("notes.txt"), {'h', 'e', 'l', 'l', 'o', '\n'});
    if (c.prepare) c.prepare(dir);
    const int filesBefore = FileCount(dir);
    const Bytes map = ReadBytes(dir.File("map.png"));
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) arguments.push_back(WithDir(a, dir));

    const Finished run = RunCommand(dir, arguments, c.start);
    EXPECT_EQ(run.status, c.status);
    const std::string message = WithDir(c.message, dir);
    if (c.wholeMessage)
        EXPECT_EQ(run.err, message);
    else
        EXPECT_EQ(run.err.substr(0, message.size()), message) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FileCount(dir), filesBefore);  // nothing written
    EXPECT_EQ(TemporaryFiles(dir), 0);
    EXPECT_TRUE(ReadBytes(dir.File("map.png")) == map) << "INPUT written over";
}

const std::string kNoPicture =
    "No picture to write: every row lies beyond the latitude limit near the poles, the output would be narrower "
    "than 2 pixels, or a latitude is not a finite number\n";

void MakeFile(const TempDir& dir, const char* name, const Bytes& bytes) { WriteBytes(dir.File(name), bytes); }

// A small PNG whose header claims 60000 x 60000 pixels.
Bytes HugePng() {
    return PngWithHeaderSize(Encoded("png", 4, 4, [](int, int) { return 0xFF808080u; }), 60000, 60000);
}
// The same with a private chunk after its header that makes the file as
// large as deflate needs for so many pixels (one bit each, 1032 times packed):
// its size is plausible, and only its rows are missing.
Bytes HugePngOfAPlausibleSize() {
    Bytes png = HugePng();
    const std::uint32_t length = 440000;
    Bytes chunk = {static_cast<unsigned char>(length >> 24),
                   static_cast<unsigned char>(length >> 16),
                   static_cast<unsigned char>(length >> 8),
                   static_cast<unsigned char>(length),
                   'p',
                   'a',
                   'D',
                   'd'};
    chunk.resize(chunk.size() + length, 0);
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, length + 4));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<unsigned char>(crc >> shift));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // signature and IHDR: 33 bytes
    return png;
}
// A GIF whose screen and frame claim 60000 x 60000 pixels.
Bytes HugeGif() {
    Bytes gif = GifFile(4, 4, std::vector<Argb>(256, 0xFF808080u), [](int, int) { return 0u; });
    // The screen's size, then the frame's in its descriptor after the palette
    // and the graphic control extension.
    for (std::size_t at : {6, 8, 13 + 768 + 8 + 5, 13 + 768 + 8 + 7}) {
        gif[at] = 60000 & 0xFF;
        gif[at + 1] = 60000 >> 8;
    }
    return gif;
}

// A valid 8 x 4 grey TIFF of `bits`-bit unsigned samples in one strip,
// written with libtiff at `path`, its Compression tag then made `compression`
// (a coding libtiff may know by name without being built with it, or not
// know at all).
void WriteGreyTiff(const std::string& path, int bits, std::uint16_t compression = COMPRESSION_NONE) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 8);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 4);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    std::vector<unsigned char> row(8 * static_cast<std::size_t>(bits) / 8, 7);
    for (std::uint32_t y = 0; y < 4; ++y) ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
    TIFFClose(tiff);
    if (compression == COMPRESSION_NONE) return;
    // The first directory's entries (little-endian, as libtiff writes here):
    // Compression (259) is a SHORT whose value lies in the entry.
    Bytes file = ReadBytes(path);
    const std::size_t directory = file[4] | file[5] << 8 | file[6] << 16 | std::size_t(file[7]) << 24;
    const std::size_t entries = file[directory] | file[directory + 1] << 8;
    for (std::size_t i = 0; i < entries; ++i) {
        unsigned char* entry = file.data() + directory + 2 + 12 * i;
        if ((entry[0] | entry[1] << 8) != TIFFTAG_COMPRESSION) continue;
        entry[8] = static_cast<unsigned char>(compression);
        entry[9] = static_cast<unsigned char>(compression >> 8);
    }
    WriteBytes(path, file);
}

// A JPEG whose header claims width x height pixels, cut 40 bytes into its
// scan: a picture whose rows never come.
Bytes JpegClaiming(int width, int height) {
    Bytes jpeg = Encoded("jpg", 64, 48, [](int x, int y) { return 0xFF000000u | x << 10 | y; });
    // Segments: FF, the marker, a 16-bit big-endian length that counts itself.
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        const unsigned marker = jpeg[at + 1];
        if (marker == 0xC0) {  // the frame: precision, height, width
            jpeg[at + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[at + 6] = static_cast<unsigned char>(height);
            jpeg[at + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[at + 8] = static_cast<unsigned char>(width);
        }
        at += 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        if (marker == 0xDA) {
            jpeg.resize(at + 40);
            break;
        }
    }
    return jpeg;
}

// A zlib stream of `count` zero bytes, made in no time: a deflated mebibyte
// of zeros, ended by a flush, again and again (each piece refers only to
// itself), then the rest, the final block and the checksum.
Bytes DeflatedZeros(std::uint64_t count) {
    constexpr std::size_t kPiece = 1 << 20;
    const auto deflated = [](std::size_t size, int flush) {
        Bytes zeros(size), out(size / 64 + 1024);
        z_stream stream{};
        deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(size);
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        deflateEnd(&stream);
        return out;
    };
    Bytes stream = {0x78, 0x01};
    const Bytes piece = deflated(kPiece, Z_SYNC_FLUSH), rest = deflated(count % kPiece, Z_FINISH);
    for (std::uint64_t i = 0; i < count / kPiece; ++i) stream.insert(stream.end(), piece.begin(), piece.end());
    stream.insert(stream.end(), rest.begin(), rest.end());
    // Adler-32 of zeros: its first sum stays 1, its second counts the bytes.
    const std::uint32_t adler = static_cast<std::uint32_t>(count % 65521) << 16 | 1;
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<unsigned char>(adler >> shift));
    return stream;
}

// A sound 8-bit RGBA PNG `width` x 2 pixels, all transparent black: rows of
// 4 x width bytes, under a megabyte of file for a width of 100 million.
Bytes WidePng(std::uint32_t width) {
    Bytes png = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    const auto bigEndian = [](Bytes& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
    };
    const auto chunk = [&](const char* type, const Bytes& data) {
        bigEndian(png, static_cast<std::uint32_t>(data.size()));
        const std::size_t typeAt = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        bigEndian(png,
                  static_cast<std::uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt))));
    };
    Bytes header;
    bigEndian(header, width);
    bigEndian(header, 2);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter a row, not interlaced
    chunk("IHDR", header);
    chunk("IDAT", DeflatedZeros(2 * (1 + 4 * std::uint64_t{width})));  // a filter byte a row
    chunk("IEND", {});
    return png;
}

const ErrorCase kErrorCases[] = {
    {"no_input", {}, 2, "orvane-slide: no INPUT picture given (see orvane-slide --help)\n"},
    {"latitude_not_a_number",
     {"--lat-top", "north", "map.png"},
     2,
     "orvane-slide: --lat-top needs a number of degrees, not 'north' (see orvane-slide --help)\n"},
    {"unknown_option", {"--fast", "map.png"}, 2, "orvane-slide: unknown option '--fast' (see orvane-slide --help)\n"},
    {"input_missing",
     {"{dir}/missing.jpg"},
     1,
     "Error reading image from {dir}/missing.jpg: No such file or directory\n"},
    {"input_not_readable",
     {"locked.png"},
     1,
     "Error reading image from locked.png: Permission denied\n",
     true,
     [](const TempDir& dir) {
         MakeFile(dir, "locked.png", Encoded("png", 4, 4, [](int, int) { return 0xFF808080u; }));
         chmod(dir.File("locked.png").c_str(), 0);
     },
     {{}, true}},
    {"input_a_folder",
     {"folder", "out.bmp"},
     1,
     "Error reading image from folder: Is a directory\n",
     true,
     [](const TempDir& dir) { std::filesystem::create_directory(dir.File("folder")); }},
    {"input_a_pipe",
     {"pipe", "out.bmp"},
     1,
     "Error reading image from pipe: not a regular file (pipes and devices are not read)\n",
     true,
     [](const TempDir& dir) { mkfifo(dir.File("pipe").c_str(), 0600); }},
    {"input_empty",
     {"empty.png"},
     1,
     "Error reading image from empty.png: not a picture this program reads\n",
     true,
     [](const TempDir& dir) { MakeFile(dir, "empty.png", {}); }},
    {"input_not_a_picture", {"notes.txt"}, 1, "Error reading image from notes.txt: not a picture this program reads\n"},
    // Valid TIFFs of samples, or of a coding, no reader here takes: said so,
    // with what they hold, to every output; never called damaged.
    {"input_24_bit_unsigned_tiff_to_bmp",
     {"wide.tif", "out.bmp"},
     1,
     "Error reading image from wide.tif: not a picture this program reads (24-bit unsigned samples)\n",
     true,
     [](const TempDir& dir) { WriteGreyTiff(dir.File("wide.tif"), 24); }},
    {"input_24_bit_unsigned_tiff_to_png",
     {"wide.tif", "out.png"},
     1,
     "Error reading image from wide.tif: not a picture this program reads (24-bit unsigned samples)\n",
     true,
     [](const TempDir& dir) { WriteGreyTiff(dir.File("wide.tif"), 24); }},
    // 32-bit counts are read, and kept only by TIFF: refused from the header.
    {"input_32_bit_unsigned_tiff_to_bmp",
     {"wide.tif", "out.bmp"},
     4,
     "Error writing to file out.bmp: a BMP holds 8-bit colour, not 32-bit grey; write it as .tif instead\n",
     true,
     [](const TempDir& dir) { WriteGreyTiff(dir.File("wide.tif"), 32); }},
    {"input_32_bit_unsigned_tiff_to_png",
     {"wide.tif", "out.png"},
     4,
     "Error writing to file out.png: a PNG holds 8- and 16-bit samples, not 32-bit grey; write it as .tif instead\n",
     true,
     [](const TempDir& dir) { WriteGreyTiff(dir.File("wide.tif"), 32); }},
    {"input_12_bit_grey_tiff_to_jpg",
     {"grey12.tif", "out.jpg"},
     1,
     "Error reading image from grey12.tif: not a picture this program reads (12-bit unsigned samples)\n",
     true,
     [](const TempDir& dir) { WriteGreyTiff(dir.File("grey12.tif"), 12); }},
    {"input_tiff_of_an_unknown_coding",
     {"coded.tif", "out.bmp"},
     1,
     "Error reading image from coded.tif: not a picture this program reads (compression 50002)\n",
     true,
     [](const TempDir& dir) { WriteGreyTiff(dir.File("coded.tif"), 8, 50002); }},
    {"input_a_truncated_jpeg",
     {"cut.jpg"},
     1,
     "Error reading image from cut.jpg: damaged or cut short\n",
     true,
     [](const TempDir& dir) {
         Bytes jpeg = Encoded("jpg", 64, 48, [](int x, int y) { return 0xFF000000u | x << 10 | y; });
         jpeg.resize(jpeg.size() / 2);
         MakeFile(dir, "cut.jpg", jpeg);
     }},
    // A picture stored row by row is read in bands whatever its size, but
    // its slid picture must fit the output's format: that is known from the
    // header, before anything is read or written.
    {"bmp_output_past_4_gib",
     {"huge.png"},
     4,
     "Error writing to file huge.png.bmp: 85687 x 60000 pixels is too large: a BMP file holds at most 4 GiB, at 4 "
     "bytes a pixel; write it as .png or .tif instead\n",
     true,
     [](const TempDir& dir) { MakeFile(dir, "huge.png", HugePngOfAPlausibleSize()); }},
    // Its rows are read, and found missing.
    {"png_output_of_a_header_without_rows",
     {"huge.png", "out.png"},
     1,
     "Error reading image from huge.png: damaged or cut short\n",
     true,
     [](const TempDir& dir) { MakeFile(dir, "huge.png", HugePngOfAPlausibleSize()); }},
    // Claiming more than its bytes can describe, refused from the header.
    {"png_header_claiming_more_than_the_file_holds",
     {"huge.png", "out.png"},
     1,
     "Error reading image from huge.png: damaged or cut short\n",
     true,
     [](const TempDir& dir) { MakeFile(dir, "huge.png", HugePng()); }},
    // A picture read only whole still meets the whole picture's limit.
    {"whole_picture_past_2_gib_of_pixels",
     {"huge.gif"},
     1,
     "Error reading image from huge.gif: the picture is too large (at most 2 GiB of pixels, at 4 bytes a pixel); "
     "pictures stored row by row (baseline JPEG, PNG not interlaced, BMP, TIFF in strips or tiles) are read a band "
     "at a time, whatever their size\n",
     true,
     [](const TempDir& dir) { MakeFile(dir, "huge.gif", HugeGif()); }},
    {"every_row_beyond_the_limit",
     {"--lat-top", "90", "--lat-bottom", "89.6", "--out-lat-top", "10", "map.png"},
     3,
     kNoPicture},
    // A latitude beyond a pole is refused with the command line, before INPUT
    // is even looked for.
    {"latitude_beyond_a_pole",
     {"--lat-top", "100", "{dir}/missing.jpg"},
     2,
     "orvane-slide: --lat-top needs a number of degrees from -90 to 90, not '100' (see orvane-slide --help)\n"},
    {"output_latitude_beyond_a_pole",
     {"--lat-top", "30", "--lat-bottom", "25", "--out-lat-top", "95", "map.png"},
     2,
     "orvane-slide: --out-lat-top needs a number of degrees from -90 to 90, not '95' (see orvane-slide --help)\n"},
    // INPUT is never replaced by its own slide, whatever names it as OUTPUT.
    {"output_is_input",
     {"map.png", "map.png"},
     2,
     "orvane-slide: 'map.png' and 'map.png' are the same file: the slide is never written over the picture it "
     "reads\n"},
    {"output_a_link_to_input",
     {"--format", "png", "map.png", "{dir}/link.bmp"},
     2,
     "orvane-slide: 'map.png' and '{dir}/link.bmp' are the same file: the slide is never written over the picture "
     "it reads\n",
     true,
     [](const TempDir& dir) { ASSERT_EQ(symlink("map.png", dir.File("link.bmp").c_str()), 0); }},
    {"output_a_hard_link_to_input",
     {"map.png", "hard.bmp"},
     2,
     "orvane-slide: 'map.png' and 'hard.bmp' are the same file: the slide is never written over the picture it "
     "reads\n",
     true,
     [](const TempDir& dir) { ASSERT_EQ(link(dir.File("map.png").c_str(), dir.File("hard.bmp").c_str()), 0); }},
    {"output_narrower_than_two_pixels",
     {"--lat-top", "60", "--lat-bottom", "59", "--out-lat-top", "0", "map.png"},
     3,
     kNoPicture},
    {"latitude_not_finite", {"--lat-top", "nan", "map.png"}, 3, kNoPicture},
    {"output_folder_missing",
     {"map.png", "{dir}/no/such/folder/out.bmp"},
     4,
     "Error writing to file {dir}/no/such/folder/out.bmp: No such file or directory\n"},
    {"output_on_a_full_disk",
     {"map.png", "/dev/full"},
     4,
     "Error writing to file /dev/full: No space left on device\n"},
    // The claim of a damaged file costs nothing: no room is reserved for a
    // BMP of 3.4 GB whose rows never come, so a file-size limit (ulimit -f
    // 1000000) leaves the read failure what it is.
    {"bmp_of_a_claim_without_rows_under_a_file_size_limit",
     {"claim.jpg", "out.bmp"},
     1,
     "Error reading image from claim.jpg: damaged or cut short\n",
     true,
     [](const TempDir& dir) { MakeFile(dir, "claim.jpg", JpegClaiming(30000, 20000)); },
     {{}, false, 0, 1000000 * 1024}},
    // libpng's own allocation for rows of 400 MB, in 400 MB of address space.
    {"png_reader_out_of_memory",
     {"wide.png", "out.tif"},
     5,
     "Not enough memory to read image from wide.png\n",
     true,
     [](const TempDir& dir) { MakeFile(dir, "wide.png", WidePng(100000000)); },
     {{}, false, 400000 * 1024}},
    // A picture read only whole, of 576 MB from 1.2 MB of runs, in 400 MB of
    // address space: the decoder's memory ran out, the file is sound.
    {"whole_picture_reader_out_of_memory",
     {"runs.bmp", "out.png"},
     5,
     "Not enough memory to read image from runs.bmp\n",
     true,
     [](const TempDir& dir) {
         BmpSpec spec;
         spec.width = spec.height = 12000;
         spec.bitCount = 8;
         spec.compression = kBiRle8;
         spec.palette.assign(256, 0xFF336699u);
         MakeFile(dir, "runs.bmp", BmpWithPixelData(spec, RleRuns(spec, [](int, int) { return 7u; })));
     },
     {{}, false, 400000 * 1024}},
    // A slid picture of about 660 MB (rows near the pole widen 33 times)
    // beside its 20 MB input, in 400 MB of address space: memory, not the
    // latitudes, is what failed.
    {"out_of_memory",
     {"--out-lat-top", "88.5", "wide.tga", "out.bmp"},
     5,
     "Not enough memory for the slid picture of wide.tga",
     false,
     [](const TempDir& dir) {
         // TGA is read whole, so the whole slid picture is made.
         MakeFile(dir, "wide.tga", TgaFile(5000, 1000, 24, [](int x, int y) { return 0xFF000000u | (x ^ y); }));
     },
     {{}, false, 400000 * 1024}},
    // A georeference that gives no latitudes is refused, not slid as 30 to -35.
    {"world_file_rotated",
     {"map.png", "out.bmp"},
     2,
     "orvane-slide: map.png: the world file 'map.pgw' turns the picture (its second and third lines are not 0): its "
     "rows do not run along parallels; give --lat-top and --lat-bottom to slide it all the same\n",
     true,
     [](const TempDir& dir) {
         const std::string world = "1\n0.5\n0\n-1\n0\n60\n";
         MakeFile(dir, "map.pgw", Bytes(world.begin(), world.end()));
     }},
    {"world_file_malformed",
     {"a map.png", "out.bmp"},
     2,
     "orvane-slide: a map.png: the world file 'a map.pgw' holds 2 words, not the six numbers A, D, B, E, C, F; give "
     "--lat-top and --lat-bottom to slide it all the same\n",
     true,
     [](const TempDir& dir) {
         MakeFile(dir, "a map.png", Encoded("png", 8, 4, [](int, int) { return 0xFF808080u; }));
         MakeFile(dir, "a map.pgw", Bytes{'1', '\n', '2', '\n'});
     }},
    // A file's bytes reach the terminal escaped: this one would retitle its
    // window and clear its screen.
    {"world_file_escape_sequences",
     {"map.png", "out.bmp"},
     2,
     "orvane-slide: map.png: the world file 'map.pgw' has '\\x1b]0;owned\\x07\\x1b[2J\\0' on line 6, where a number "
     "belongs; give --lat-top and --lat-bottom to slide it all the same\n",
     true,
     [](const TempDir& dir) {
         const std::string world("1\n0\n0\n-1\n0\n\x1b]0;owned\x07\x1b[2J\0\n", 27);
         MakeFile(dir, "map.pgw", Bytes(world.begin(), world.end()));
     }},
    {"world_file_a_link_to_nothing",
     {"map.png", "out.bmp"},
     2,
     "orvane-slide: map.png: the world file 'map.pgw' is a symbolic link to a file that does not exist; give "
     "--lat-top and --lat-bottom to slide it all the same\n",
     true,
     [](const TempDir& dir) { std::filesystem::create_symlink("gone.pgw", dir.File("map.pgw")); }},
    {"world_file_a_loop_of_links",
     {"map.png", "out.bmp"},
     2,
     "orvane-slide: map.png: the world file 'map.pgw' is a loop of symbolic links; give --lat-top and --lat-bottom "
     "to slide it all the same\n",
     true,
     [](const TempDir& dir) {
         std::filesystem::create_symlink("map.wld", dir.File("map.pgw"));
         std::filesystem::create_symlink("map.pgw", dir.File("map.wld"));
     }},
    {"world_file_not_readable",
     {"map.png", "out.bmp"},
     2,
     "orvane-slide: map.png: the world file 'map.pgw' cannot be read: Permission denied; give --lat-top and "
     "--lat-bottom to slide it all the same\n",
     true,
     [](const TempDir& dir) {
         MakeFile(dir, "map.pgw", Bytes{'1', '\n'});
         chmod(dir.File("map.pgw").c_str(), 0);
     },
     {{}, true}},
    {"geotiff_tiepoint_beyond_the_end",
     {"map.tif", "out.bmp"},
     2,
     "orvane-slide: map.tif: its GeoTIFF tags hold a ModelTiepoint tag that cannot be read: its count, its type or "
     "where its values lie is wrong; give --lat-top and --lat-bottom to slide it all the same\n",
     true,
     [](const TempDir& dir) {
         RawTiffEntry tiepoint = DoublesEntry(33922, {0, 0, 0, -180, 60, 0});
         tiepoint.offset = 1000000;
         MakeFile(dir, "map.tif",
                  RawGeoTiff(4, 4,
                             {DoublesEntry(33550, {90, 45, 0}), tiepoint,
                              ShortsEntry(34735, GeoKeys({{1024, 2}, {1025, 1}, {2048, 4326}}))}));
     }},
};

INSTANTIATE_TEST_SUITE_P(Errors, OrvaneSlideFails, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// OUTPUT replaced whole: what each kind of OUTPUT becomes.
struct OutputKind {
    const char* name;
    // Makes the case in `dir` and returns the OUTPUT argument.
    std::function<std::string(const TempDir&)> make;
    std::function<void(const TempDir&, const std::string& output)> check;
};

void PrintTo(const OutputKind& kind, std::ostream* out) { *out << kind.name; }

bool IsBmp(const Bytes& bytes) { return bytes.size() > 54 && bytes[0] == 'B' && bytes[1] == 'M'; }

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// A file that is not the picture, with `mode`.
void WriteOld(const std::string& path, mode_t mode) {
    WriteBytes(path, Bytes(5000, 'o'));
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// Damaged files as a user meets them, to each output format, with no OUTPUT
// there and over an old one: status 1 and its one line, no file and no
// temporary file left, the old OUTPUT byte for byte. Data libjpeg and libtiff
// would decode with a warning and rows of their own is no picture; a header's
// claim is refused before it costs memory (its refusal took 0.3 to 3 GB).
struct DamagedInput {
    const char* name;
    std::function<Bytes()> make;
    bool claim = false;  // a header's claim: refused in little memory
};

const DamagedInput kDamagedInputs[] = {
    {"jpeg_arithmetic_byte_flipped", ArithmeticJpegWithAFlippedByte},
    {"jpeg_restart_interval_zeroed", JpegWithZeroedBytesInARestartInterval},
    {"tiff_jpeg_strip_cut_in_half", JpegTiffWithAStripCutInHalf},
    {"png_8bit_claiming_100000000_by_2", [] { return PngClaiming(100000000, 2, 8); }, true},
    {"png_16bit_claiming_100000000_by_2", [] { return PngClaiming(100000000, 2, 16); }, true},
    {"png_text_chunk_claiming_2_gib", [] { return PngWithATextChunkClaiming(0x7FFFFFF0u); }, true},
};

void PrintTo(const DamagedInput& input, std::ostream* out) { *out << input.name; }

class OrvaneSlideRefusesDamage : public ::testing::TestWithParam<std::tuple<DamagedInput, const char*>> {};

TEST_P(OrvaneSlideRefusesDamage, WithStatus1AndLeavesOutputAsItWas) {
    const auto& [input, extension] = GetParam();
    // Made once for all the formats: the JPEGs' makers search for their place.
    static std::map<std::string, Bytes> made;
    if (made.count(input.name) == 0) made[input.name] = input.make();
    const Bytes& file = made[input.name];
    for (bool oldOutput : {false, true}) {
        SCOPED_TRACE(oldOutput ? "over an old OUTPUT" : "no OUTPUT there");
        TempDir dir;
        WriteBytes(dir.File("damaged"), file);
        const std::string output = std::string("out.") + extension;
        if (oldOutput) WriteOld(dir.File(output), 0640);
        const Bytes old = oldOutput ? ReadBytes(dir.File(output)) : Bytes();

        const Finished run = RunCommand(dir, {"damaged", output});
        EXPECT_EQ(run.status, 1);
        // A few MiB, some tens under AddressSanitizer.
        if (input.claim) {
            EXPECT_LT(run.peakKiB, 100 * 1024);
        }
        EXPECT_EQ(run.err, "Error reading image from damaged: damaged or cut short\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(TemporaryFiles(dir), 0);
        if (oldOutput)
            EXPECT_TRUE(ReadBytes(dir.File(output)) == old) << "the old OUTPUT changed";
        else
            EXPECT_FALSE(FileExists(dir.File(output)));
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, OrvaneSlideRefusesDamage,
                         ::testing::Combine(::testing::ValuesIn(kDamagedInputs),
                                            ::testing::Values("bmp", "png", "tif", "jpg")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_to_" + std::get<1>(info.param);
                         });

int g_fifoReader = -1;  // the FIFO case's reader, open before the command writes

const OutputKind kOutputKinds[] = {
    {"regular_file_keeps_its_mode",
     [](const TempDir& d) {
         WriteOld(d.File("out.bmp"), 0640);
         return std::string("out.bmp");
     },
     [](const TempDir& d, const std::string&) {
         EXPECT_TRUE(IsBmp(ReadBytes(d.File("out.bmp"))));
         EXPECT_EQ(ModeOf(d.File("out.bmp")) & 07777, 0640u);
     }},
    {"link_stays_and_its_file_is_replaced",
     [](const TempDir& d) {
         std::filesystem::create_directory(d.File("maps"));
         WriteOld(d.File("maps/real.bmp"), 0640);
         EXPECT_EQ(symlink("maps/real.bmp", d.File("out.bmp").c_str()), 0);
         return std::string("out.bmp");
     },
     [](const TempDir& d, const std::string&) {
         EXPECT_TRUE(S_ISLNK(ModeOf(d.File("out.bmp"))));
         EXPECT_TRUE(IsBmp(ReadBytes(d.File("maps/real.bmp"))));
         EXPECT_EQ(ModeOf(d.File("maps/real.bmp")) & 07777, 0640u);
     }},
    {"dev_null_written_in_place", [](const TempDir&) { return std::string("/dev/null"); },
     [](const TempDir&, const std::string&) { EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null"))); }},
    {"fifo_written_in_place",
     [](const TempDir& d) {
         EXPECT_EQ(mkfifo(d.File("out.fifo").c_str(), 0600), 0);
         // A reader already there, so that the command's open does not wait;
         // the picture of the small map fits in the pipe.
         g_fifoReader = open(d.File("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         EXPECT_GE(g_fifoReader, 0);
         return std::string("out.fifo");
     },
     [](const TempDir& d, const std::string&) {
         Bytes got(65536);
         const ssize_t size = read(g_fifoReader, got.data(), got.size());
         close(g_fifoReader);
         ASSERT_GT(size, 0);
         got.resize(std::size_t(size));
         EXPECT_TRUE(IsBmp(got));
         EXPECT_TRUE(S_ISFIFO(ModeOf(d.File("out.fifo"))));
     }},
};

class OrvaneSlideWritesOutput : public ::testing::TestWithParam<OutputKind> {};

TEST_P(OrvaneSlideWritesOutput, AsItsKindWants) {
    const OutputKind& kind = GetParam();
    TempDir dir;
    WriteBytes(dir.File("map.png"), Encoded("png", 40, 20, [](int x, int y) { return 0xFF000000u | x << 16 | y; }));
    const std::string output = kind.make(dir);
    if (HasFailure()) return;
    const Finished run = RunCommand(dir, {"map.png", output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    kind.check(dir, output);
    EXPECT_EQ(TemporaryFiles(dir), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrvaneSlideWritesOutput, ::testing::ValuesIn(kOutputKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a file-size limit (ulimit -f) the write fails with its reason, and
// the old OUTPUT is left byte for byte.
TEST(OrvaneSlide, AFileSizeLimitLeavesTheOldOutput) {
    TempDir dir;
    CopyEarthTo(dir.File("earth.jpg"));
    WriteOld(dir.File("out.bmp"), 0640);
    const Bytes old = ReadBytes(dir.File("out.bmp"));
    Start start;
    start.fileSizeLimit = 1 << 20;
    const Finished run = RunCommand(dir, {"earth.jpg", "out.bmp"}, start);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "Error writing to file out.bmp: File too large\n");
    EXPECT_TRUE(ReadBytes(dir.File("out.bmp")) == old) << "the old OUTPUT changed";
    EXPECT_EQ(ModeOf(dir.File("out.bmp")) & 07777, 0640u);
    EXPECT_EQ(TemporaryFiles(dir), 0);
}

// Threads by the hundred under a limit on address space (ulimit -v 150000):
// those the system will not start leave their share to the others, and each
// format's picture is the one written without the limit.
TEST(OrvaneSlide, ManyThreadsUnderAnAddressSpaceLimitGiveThePicture) {
    if (UnderAddressSanitizer()) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    TempDir dir;
    CopyEarthTo(dir.File("earth.jpg"));
    for (const char* name : {"out.bmp", "out.png", "out.tif", "out.jpg"}) {
        SCOPED_TRACE(name);
        const std::string expected = std::string("expected-") + name;
        ASSERT_EQ(RunCommand(dir, {"-q", "--threads", "2", "earth.jpg", expected}).status, 0);
        WriteOld(dir.File(name), 0640);
        Start start;
        start.memoryLimit = rlim_t{150000} << 10;
        const Finished run = RunCommand(dir, {"-q", "--threads", "256", "earth.jpg", name}, start);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(ReadBytes(dir.File(name)) == ReadBytes(dir.File(expected))) << "not the same picture";
        EXPECT_EQ(TemporaryFiles(dir), 0);
    }
}

// The bytes the new file of OUTPUT holds that the command `child` has open in
// `dir` (a hidden temporary file, or an unnamed one, which the kernel calls
// "#<inode> (deleted)"), or -1 while it has none open.
long long NewFileBytes(pid_t child, const TempDir& dir) {
    static const std::regex kTemporaryName(R"(\..+\.[A-Za-z0-9]{6})");
    const std::string descriptors = "/proc/" + std::to_string(child) + "/fd";
    std::error_code error;  // descriptors come and go while the command runs
    for (auto it = std::filesystem::directory_iterator(descriptors, error); it != std::filesystem::directory_iterator();
         it.increment(error)) {
        const std::filesystem::path file = std::filesystem::read_symlink(it->path(), error);
        if (error || file.parent_path() != dir.Path()) continue;
        const std::string name = file.filename().string();
        const bool unnamed = name[0] == '#' && name.find(" (deleted)") != std::string::npos;
        if (!unnamed && !std::regex_match(name, kTemporaryName)) continue;
        struct stat info {};
        if (stat(it->path().c_str(), &info) == 0) return info.st_size;
    }
    return -1;
}

// The names in `dir`, but the command's output capture.
std::set<std::string> NamesIn(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (name != ".stdout" && name != ".stderr") names.insert(name);
    }
    return names;
}

class OrvaneSlideKilledBy : public ::testing::TestWithParam<int> {};

// A job ended by a signal while it writes, caught (SIGTERM: status 128 + 15
// from a shell, its temporary file removed) or not (SIGKILL, as kill -9 or
// the system running out of memory end it: the new file, unnamed, goes with
// it): the folder holds what it held, and the old OUTPUT is byte for byte.
// The job is stopped once its new file holds bytes, looked at, then killed.
TEST_P(OrvaneSlideKilledBy, WhileWritingLeavesTheOldOutputAndNothingElse) {
    const int signalNumber = GetParam();
    TempDir dir;
    // A map big enough that its picture takes a while to write: 6000 x 3000
    // pixels, some 80 MB of output.
    BmpSpec spec;
    spec.width = 6000;
    spec.height = 3000;
    Bytes pixels(std::size_t(spec.width) * 3 * spec.height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 / 3);
    WriteBytes(dir.File("big.bmp"), BmpWithPixelData(spec, pixels));
    WriteOld(dir.File("out.bmp"), 0640);
    const Bytes old = ReadBytes(dir.File("out.bmp"));
    const std::set<std::string> before = NamesIn(dir);

    const std::string outPath = dir.File(".stdout"), errPath = dir.File(".stderr");
    const pid_t child = StartCommand(dir, {"big.bmp", "out.bmp"}, {}, outPath, errPath);
    long long held = -1;
    for (int waited = 0; waited < 240000 && held <= 0; ++waited) {
        siginfo_t ended{};
        if ((held = NewFileBytes(child, dir)) > 0)
            kill(child, SIGSTOP);
        else if (waitid(P_PID, child, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0)
            break;  // ended before its new file was seen
        else
            usleep(250);
    }
    bool signalled = false;
    if (held > 0) {
        siginfo_t stopped{};
        waitid(P_PID, child, &stopped, WSTOPPED);
        held = NewFileBytes(child, dir);
        signalled = kill(child, signalNumber) == 0;
        kill(child, SIGCONT);  // a caught signal is handled once it runs again
    }
    const Finished run = Collect(child, outPath, errPath);
    ASSERT_TRUE(signalled) << "no new file seen; the command ended with " << run.status << ": " << run.err;
    EXPECT_GT(held, 0) << "the new file, when stopped";
    ASSERT_NE(run.signal, 0) << "exited with " << run.status << " before the signal came";
    EXPECT_EQ(run.signal, signalNumber);  // which a shell shows as 128 + signalNumber
    EXPECT_TRUE(ReadBytes(dir.File("out.bmp")) == old) << "the old OUTPUT changed";
    EXPECT_EQ(TemporaryFiles(dir), 0);
    EXPECT_EQ(NamesIn(dir), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, OrvaneSlideKilledBy, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "TERM" : "KILL"); });

// OUTPUT /dev/stdout, standard output a pipe (orvane-slide map /dev/stdout |
// cat > x.png): the picture goes down the pipe, the same bytes as into a file,
// in every format written in order (BMP as a whole picture); a TIFF, written
// out of order, is refused with a line that names those formats.
TEST(OrvaneSlide, WritesToStandardOutputAPipe) {
    TempDir dir;
    WriteBytes(dir.File("map.png"), Encoded("png", 40, 20, [](int x, int y) { return 0xFF000000u | x << 16 | y; }));
    for (const char* format : {"png", "jpg", "bmp", "tif"}) {
        SCOPED_TRACE(format);
        const bool refused = std::string(format) == "tif";
        ASSERT_EQ(RunCommand(dir, {"--format", format, "map.png", "file.out"}).status, 0);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const std::string errPath = dir.File(".stderr");
        const pid_t child = fork();
        if (child == 0) {
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || dup2(ends[1], 1) < 0 || dup2(err, 2) < 0 || chdir(dir.Path().c_str()) != 0) _exit(127);
            close(ends[0]);
            close(ends[1]);
            execl(ORVANE_SLIDE_PATH, ORVANE_SLIDE_PATH, "-v", "--format", format, "map.png", "/dev/stdout",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        Bytes piped;
        unsigned char chunk[65536];
        for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;)
            piped.insert(piped.end(), chunk, chunk + got);
        close(ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
        const Bytes errBytes = ReadBytes(errPath);
        const std::string err(errBytes.begin(), errBytes.end());
        ASSERT_TRUE(WIFEXITED(status)) << status;
        if (refused) {
            EXPECT_EQ(WEXITSTATUS(status), 4);
            EXPECT_NE(err.find("Error writing to file /dev/stdout: a TIFF is written out of order, which a pipe "
                               "cannot take; write it as .png, .bmp or .jpg instead\n"),
                      std::string::npos)
                << err;
            EXPECT_TRUE(piped.empty());
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << err;
            EXPECT_NE(err.find("orvane-slide: /dev/stdout: written in place (a pipe or FIFO)\n"), std::string::npos)
                << err;
            EXPECT_TRUE(piped == ReadBytes(dir.File("file.out"))) << "not the bytes written into a file";
        }
        EXPECT_EQ(TemporaryFiles(dir), 0);
    }
}

// --verbose tells how OUTPUT is written, and names the hidden files beside
// it that a job killed outright may have left, which stay.
TEST(OrvaneSlide, VerboseTellsHowOutputIsWritten) {
    TempDir dir;
    WriteBytes(dir.File("map.png"), Encoded("png", 40, 20, [](int x, int y) { return 0xFF000000u | x << 16 | y; }));
    const int probe = open(dir.Path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    const bool unnamed = probe >= 0;
    if (probe >= 0) close(probe);
    const std::string way = unnamed ? "orvane-slide: out.png: written as an unnamed file in its folder, then named "
                                      "and renamed over it\n"
                                    : "orvane-slide: out.png: written as .out.png.";
    Finished run = RunCommand(dir, {"-v", "map.png", "out.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(way), std::string::npos) << run.err;

    WriteBytes(dir.File(".out.png.Ab12Cd"), Bytes(1000, 'h'));
    run = RunCommand(dir, {"-v", "map.png", "out.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("orvane-slide: out.png: .out.png.Ab12Cd may be the temporary file of a job that was "
                           "killed; it is left as it is\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(way), std::string::npos) << run.err;
    EXPECT_TRUE(FileExists(dir.File(".out.png.Ab12Cd")));

    // Without --verbose, nothing.
    run = RunCommand(dir, {"map.png", "out.png"});
    EXPECT_EQ(run.err, "");
}

// Jobs of a batch often read one map at once: none may keep another out, and
// each writes what it writes alone.
TEST(OrvaneSlide, EightJobsOnOneMapAtOnceEachWriteWhatTheyWriteAlone) {
    TempDir dir;
    // A map a quarter of the packaged one's size: eight jobs at once stay
    // quick in the sanitizer build too.
    WriteBytes(dir.File("earth.jpg"), Encoded("jpg", 1024, 512, [](int x, int y) {
                   return 0xFF000000u | (x * 7 % 256) << 16 | (y % 256) << 8 | (x ^ y) % 256;
               }));
    const std::vector<std::vector<std::string>> latitudeSets = {{},
                                                                {"--out-lat-top", "60"},
                                                                {"--lat-top", "60", "--lat-bottom", "-60",
                                                                 "--out-lat-top", "70"},
                                                                {"--out-lat-top", "-20", "--threads", "1"}};
    struct Job {
        pid_t pid;
        std::string output;
    };
    std::vector<Job> jobs;
    for (int i = 0; i < 8; ++i) {
        const std::vector<std::string>& latitudes = latitudeSets[i % latitudeSets.size()];
        std::vector<std::string> arguments = latitudes;
        const std::string output = "out" + std::to_string(i) + ".bmp";
        arguments.push_back("earth.jpg");
        arguments.push_back(output);
        jobs.push_back({StartCommand(dir, arguments, {}, dir.File(".out" + std::to_string(i)),
                                     dir.File(".err" + std::to_string(i))),
                        output});
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Finished run =
            Collect(jobs[i].pid, dir.File(".out" + std::to_string(i)), dir.File(".err" + std::to_string(i)));
        EXPECT_EQ(run.status, 0) << "job " << i << ": " << run.err;
    }
    // Each set once alone, after the others.
    for (std::size_t set = 0; set < latitudeSets.size(); ++set) {
        std::vector<std::string> arguments = latitudeSets[set];
        arguments.push_back("earth.jpg");
        arguments.push_back("alone.bmp");
        ASSERT_EQ(RunCommand(dir, arguments).status, 0);
        const Bytes alone = ReadBytes(dir.File("alone.bmp"));
        for (std::size_t i = set; i < jobs.size(); i += latitudeSets.size())
            EXPECT_TRUE(ReadBytes(dir.File(jobs[i].output)) == alone) << "job " << i;
    }
}

// A batch command for servers: no display, or one that answers nobody, is
// nothing to it.
TEST(OrvaneSlide, RunsWithoutADisplay) {
    const std::vector<std::pair<std::string, const char*>> settings[] = {
        {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}},
        {{"DISPLAY", ":99"}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}},
        {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", "no-such-display"}, {"QT_QPA_PLATFORM", nullptr}},
    };
    for (const auto& environment : settings) {
        SCOPED_TRACE(environment[0].second != nullptr   ? "DISPLAY=:99"
                     : environment[1].second != nullptr ? "WAYLAND_DISPLAY set"
                                                        : "no display");
        TempDir dir;
        WriteBytes(dir.File("in.png"), Encoded("png", 40, 20, [](int x, int y) { return 0xFF000000u | x << 16 | y; }));
        const Finished run = RunCommand(dir, {"in.png", "out.bmp"}, {environment});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(FileExists(dir.File("out.bmp")));
    }
}

// Paths as long as the system takes, for both INPUT and OUTPUT.
TEST(OrvaneSlide, TakesPathsOf300Characters) {
    TempDir dir;
    const std::string input = dir.LongFile(300, "in.png"), output = dir.LongFile(310, "out.bmp");
    ASSERT_GE(output.size(), 300u);
    WriteBytes(input, Encoded("png", 40, 20, [](int x, int y) { return 0xFF000000u | x << 16 | y; }));
    const Finished run = RunCommand(dir, {input, output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(FileExists(output));
}

// OUTPUT's georeference, read back as a GIS reads it: a TIFF's GeoTIFF tags
// (here by libtiff), another format's world file beside it.
struct SlidTags {
    std::vector<double> scale, tiepoint;
    std::vector<std::uint16_t> keys;
    std::vector<double> transformation = {};
};

// The values of `tag`, which libtiff does not know and reads with its count.
template <typename Value>
std::vector<Value> TagValues(TIFF* tiff, std::uint32_t tag) {
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    if (field == nullptr) return {};
    const Value* data = nullptr;
    std::uint32_t count = 0;
    if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
        if (TIFFGetField(tiff, tag, &count, &data) != 1) return {};
    } else {
        std::uint16_t shortCount = 0;
        if (TIFFGetField(tiff, tag, &shortCount, &data) != 1) return {};
        count = shortCount;
    }
    return data == nullptr ? std::vector<Value>() : std::vector<Value>(data, data + count);
}

SlidTags ReadSlidTags(const std::string& path) {
    SlidTags tags;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) return tags;
    tags.scale = TagValues<double>(tiff, 33550);
    tags.tiepoint = TagValues<double>(tiff, 33922);
    tags.keys = TagValues<std::uint16_t>(tiff, 34735);
    tags.transformation = TagValues<double>(tiff, 34264);
    TIFFClose(tiff);
    return tags;
}

// A world file of a 40 x 20 map from 20 degrees west, 30 north, in pixels of
// half a degree by one: C and F name the top-left pixel's centre.
const char* const kMapWorld = "0.5\n0\n0\n-1\n-19.75\n29.5\n";

// The same map's world file in metres of Pseudo-Mercator, pixels of 10 km.
const char* const kMetresWorld = "10000\n0\n0\n-10000\n5000\n4995000\n";

void MakeWorldMap(const TempDir& dir, const char* picture, const char* world, const char* text = kMapWorld) {
    WriteBytes(dir.File(picture), Encoded("png", 40, 20, [](int x, int y) { return 0xFF000000u | x << 16 | y; }));
    if (world != nullptr) MakeFile(dir, world, Bytes(text, text + std::strlen(text)));
}

// A 16 x 8 elevation raster (or with `heights` false, an RGB map) from 10
// west, 40 north, in pixels of half a degree by 2.5 (to 20 north), placed by
// a tiepoint at its corner (pixel-is-area) or at the first pixel's centre
// (pixel-is-point), in WGS 84 (EPSG:4326).
void MakeDem(const TempDir& dir, bool pointTiepoint, bool heights = true) {
    GeoTiffSpec spec;
    spec.heights = heights;
    spec.pixelScale = {0.5, 2.5, 0};
    spec.tiepoints =
        pointTiepoint ? std::vector<double>{0, 0, 0, -9.75, 38.75, 0} : std::vector<double>{0, 0, 0, -10, 40, 0};
    spec.keyDirectory = GeoKeys({{1024, 2}, {1025, std::uint16_t(pointTiepoint ? 2 : 1)}, {2048, 4326}, {3076, 9001}});
    ASSERT_TRUE(WriteGeoTiff(dir.File("dem.tif"), spec));
}

// The same DEM (or map) with its rows running north, from 20 to 40 degrees, placed as
// GDAL places such a raster: by a ModelTransformation.
void MakeSouthUpDem(const TempDir& dir, bool heights = true) {
    GeoTiffSpec spec;
    spec.heights = heights;
    spec.transformation = {0.5, 0, 0, -10, 0, 2.5, 0, 20, 0, 0, 0, 0, 0, 0, 0, 1};
    spec.keyDirectory = GeoKeys({{1024, 2}, {1025, 1}, {2048, 4326}, {3076, 9001}});
    ASSERT_TRUE(WriteGeoTiff(dir.File("dem.tif"), spec));
}

struct GeoOutput {
    const char* name;
    std::function<void(const TempDir&)> make;
    std::vector<std::string> arguments;
    // The world file beside OUTPUT, and its text; none expected when null.
    const char* world;
    const char* worldText;
    // For a TIFF OUTPUT: its tags expected (none at all when empty).
    SlidTags tags;
};

const std::vector<std::uint16_t> kDemKeys = GeoKeys({{1024, 2}, {1025, 1}, {2048, 4326}, {3076, 9001}});
const std::vector<std::uint16_t> kWorldKeys = GeoKeys({{1024, 2}, {1025, 1}, {2048, 4326}, {2054, 9102}});

const GeoOutput kGeoOutputs[] = {
    {"geotiff_dem_to_tiff",
     [](const TempDir& d) { MakeDem(d, false); },
     {"--out-lat-top", "60", "dem.tif", "out.tif"},
     nullptr,
     nullptr,
     {{0.5, 2.5, 0}, {0, 0, 0, -10, 60, 0}, kDemKeys}},
    // Its corner named by the first pixel's centre: the output names corners.
    {"geotiff_pixel_is_point_to_tiff",
     [](const TempDir& d) { MakeDem(d, true); },
     {"--out-lat-top", "60", "dem.tif", "out.tif"},
     nullptr,
     nullptr,
     {{0.5, 2.5, 0}, {0, 0, 0, -10, 60, 0}, kDemKeys}},
    // Rows running north stay so, from --out-lat-top northwards: placed by a
    // ModelTransformation, since GDAL reads a negative ModelPixelScale height
    // as north-up; in a world file, by its positive E.
    {"geotiff_rows_running_north_to_tiff",
     [](const TempDir& d) { MakeSouthUpDem(d); },
     {"--out-lat-top", "50", "dem.tif", "out.tif"},
     nullptr,
     nullptr,
     {{}, {}, kDemKeys, {0.5, 0, 0, -10, 0, 2.5, 0, 50, 0, 0, 0, 0, 0, 0, 0, 1}}},
    {"geotiff_rows_running_north_to_png",
     [](const TempDir& d) { MakeSouthUpDem(d, false); },
     {"--out-lat-top", "50", "dem.tif", "out.png"},
     "out.pgw",
     "0.5\n0\n0\n2.5\n-9.75\n51.25\n",
     {}},
    {"geotiff_map_to_png",
     [](const TempDir& d) { MakeDem(d, false, false); },
     {"--out-lat-top", "-10", "dem.tif", "out.png"},
     "out.pgw",
     "0.5\n0\n0\n-2.5\n-9.75\n-11.25\n",
     {}},
    {"world_file_png_to_png",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--out-lat-top", "60", "map.png", "out.png"},
     "out.pgw",
     "0.5\n0\n0\n-1\n-19.75\n59.5\n",
     {}},
    {"world_file_png_to_jpeg",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.wld"); },
     {"--out-lat-top", "60", "map.png", "out.jpeg"},
     "out.jgw",
     "0.5\n0\n0\n-1\n-19.75\n59.5\n",
     {}},
    {"world_file_png_to_bmp",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--out-lat-top", "60", "map.png", "out.bmp"},
     "out.bpw",
     "0.5\n0\n0\n-1\n-19.75\n59.5\n",
     {}},
    {"world_file_png_to_upper_case_png",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--out-lat-top", "60", "map.png", "OUT.PNG"},
     "OUT.PGW",
     "0.5\n0\n0\n-1\n-19.75\n59.5\n",
     {}},
    // A world file's degrees are WGS 84's.
    {"world_file_png_to_tiff",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--out-lat-top", "60", "map.png", "out.tif"},
     nullptr,
     nullptr,
     {{0.5, 1, 0}, {0, 0, 0, -20, 60, 0}, kWorldKeys}},
    // Typed latitudes over the file's: rows of the typed band's height.
    {"typed_latitudes_over_a_world_file",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--lat-top", "40", "--lat-bottom", "-10", "--out-lat-top", "50", "map.png", "out.png"},
     "out.pgw",
     "0.5\n0\n0\n-2.5\n-19.75\n48.75\n",
     {}},
    // A world file in metres with no system stated is read as degrees, which
    // reach beyond the poles: typed latitudes slide it, placed nowhere.
    {"typed_latitudes_over_a_world_file_beyond_the_poles",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw", kMetresWorld); },
     {"--lat-top", "40", "--lat-bottom", "-10", "map.png", "out.png"},
     nullptr,
     nullptr,
     {}},
    {"typed_latitudes_over_a_world_file_beyond_the_poles_to_tiff",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw", kMetresWorld); },
     {"--lat-top", "40", "--lat-bottom", "-10", "map.png", "out.tif"},
     nullptr,
     nullptr,
     {}},
    {"no_georeference_to_png",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--no-georeference", "map.png", "out.png"},
     nullptr,
     nullptr,
     {}},
    {"no_georeference_to_tiff",
     [](const TempDir& d) { MakeDem(d, false); },
     {"--no-georeference", "dem.tif", "out.tif"},
     nullptr,
     nullptr,
     {}},
    // None is made up from latitudes typed for a map that has no place.
    {"typed_latitudes_without_georeference",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", nullptr); },
     {"--lat-top", "40", "--lat-bottom", "-10", "map.png", "out.png"},
     nullptr,
     nullptr,
     {}},
    {"typed_latitudes_without_georeference_to_tiff",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", nullptr); },
     {"--lat-top", "40", "--lat-bottom", "-10", "map.png", "out.tif"},
     nullptr,
     nullptr,
     {}},
};

void PrintTo(const GeoOutput& kind, std::ostream* out) { *out << kind.name; }

class OrvaneSlideGeoreferences : public ::testing::TestWithParam<GeoOutput> {};

TEST_P(OrvaneSlideGeoreferences, OutputWhereItsRowsLie) {
    const GeoOutput& kind = GetParam();
    TempDir dir;
    kind.make(dir);
    if (HasFailure()) return;
    const std::set<std::string> before = NamesIn(dir);
    const Finished run = RunCommand(dir, kind.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string output = kind.arguments.back();
    std::set<std::string> added;
    for (const std::string& name : NamesIn(dir))
        if (before.count(name) == 0) added.insert(name);
    std::set<std::string> expected = {output};
    if (kind.world != nullptr) expected.insert(kind.world);
    EXPECT_EQ(added, expected);
    if (kind.world != nullptr) {
        const Bytes text = ReadBytes(dir.File(kind.world));
        EXPECT_EQ(std::string(text.begin(), text.end()), kind.worldText);
    }
    if (output.size() > 4 && output.compare(output.size() - 4, 4, ".tif") == 0) {
        const SlidTags tags = ReadSlidTags(dir.File(output));
        EXPECT_EQ(tags.scale, kind.tags.scale);
        EXPECT_EQ(tags.tiepoint, kind.tags.tiepoint);
        EXPECT_EQ(tags.keys, kind.tags.keys);
        EXPECT_EQ(tags.transformation, kind.tags.transformation);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrvaneSlideGeoreferences, ::testing::ValuesIn(kGeoOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// A slid GeoTIFF is read back as lying where the slide put it: its own tags
// give the latitudes of a second slide.
TEST(OrvaneSlide, ASlidGeoTiffGivesItsOwnLatitudes) {
    TempDir dir;
    MakeDem(dir, false);
    ASSERT_EQ(RunCommand(dir, {"--out-lat-top", "60", "dem.tif", "out.tif"}).status, 0);
    const Finished run = RunCommand(dir, {"-v", "--out-lat-top", "0", "out.tif", "again.tif"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("out.tif: top edge at 60 degrees (from its GeoTIFF tags), bottom edge at 40 (from its "
                           "GeoTIFF tags), moved to 0"),
              std::string::npos)
        << run.err;
}

// A GeoTIFF holding an internal mask, as GDAL keeps one (a further page
// tagged mask), is slid as the same picture without it, with exit 0, and a
// note says once that the mask is not read and how GDAL makes it alpha; a
// second page that is no mask, or an overview's mask, is said nothing of.
TEST(OrvaneSlide, AnInternalMaskIsNotedAndLeavesOutputAsItIs) {
    TempDir dir;
    struct Case {
        const char* name;
        FurtherPage further;
        bool noted;
    };
    const Case cases[] = {{"mask.tif", FurtherPage::Mask, true},
                          {"subifd.tif", FurtherPage::SubIfdMask, true},
                          {"pages.tif", FurtherPage::Page, false},
                          {"overview.tif", FurtherPage::OverviewMask, false}};
    GeoTiffSpec spec;
    spec.width = 40;
    spec.height = 20;
    ASSERT_TRUE(WriteGeoTiff(dir.File("plain.tif"), spec));
    const Finished plain = RunCommand(dir, {"--out-lat-top", "30", "plain.tif", "plain-out.tif"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Bytes expected = ReadBytes(dir.File("plain-out.tif"));
    for (const Case& c : cases)
        for (const char* output : {"out.tif", "out.png", "out.bmp"}) {
            SCOPED_TRACE(std::string(c.name) + " to " + output);
            spec.further = c.further;
            ASSERT_TRUE(WriteGeoTiff(dir.File(c.name), spec));
            const Finished run = RunCommand(dir, {"--out-lat-top", "30", c.name, output});
            EXPECT_EQ(run.status, 0) << run.err;
            const std::string note = std::string("orvane-slide: note: ") + c.name +
                                     " holds an internal mask (a transparency page), which is not read: its masked "
                                     "pixels are slid as data; `gdal_translate -b 1 -b 2 -b 3 -b mask -co ALPHA=YES " +
                                     c.name + " rgba.tif` makes it an alpha band\n";
            EXPECT_EQ(run.err, c.noted ? note : "");
            if (std::string(output) == "out.tif") {
                EXPECT_TRUE(ReadBytes(dir.File(output)) == expected);
                continue;
            }
            // The picture without its mask page gives the same file in every format.
            const Bytes written = ReadBytes(dir.File(output));
            ASSERT_EQ(RunCommand(dir, {"--out-lat-top", "30", "plain.tif", output}).status, 0);
            EXPECT_TRUE(ReadBytes(dir.File(output)) == written);
        }
}

// A write that fails (a file-size limit) leaves the old OUTPUT and the old
// world file beside it as they were, and no new file of either.
TEST(OrvaneSlide, AFailedWriteLeavesTheOldWorldFile) {
    TempDir dir;
    CopyEarthTo(dir.File("earth.jpg"));
    const std::string world = "0.5\n0\n0\n-0.5\n-179.75\n89.75\n";
    MakeFile(dir, "earth.jgw", Bytes(world.begin(), world.end()));
    WriteOld(dir.File("out.bmp"), 0640);
    WriteOld(dir.File("out.bpw"), 0604);
    const Bytes old = ReadBytes(dir.File("out.bmp"));
    Start start;
    start.fileSizeLimit = 1 << 20;
    const Finished run = RunCommand(dir, {"--lat-top", "60", "--lat-bottom", "-60", "earth.jpg", "out.bmp"}, start);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "Error writing to file out.bmp: File too large\n");
    EXPECT_TRUE(ReadBytes(dir.File("out.bmp")) == old) << "the old OUTPUT changed";
    EXPECT_TRUE(ReadBytes(dir.File("out.bpw")) == old) << "the old world file changed";
    EXPECT_EQ(ModeOf(dir.File("out.bpw")) & 07777, 0604u);
    EXPECT_EQ(TemporaryFiles(dir), 0);
}

// NTF (Paris), EPSG:4807, in grads, as a ".prj" beside a world file holds it.
const char* const kGradsPrj =
    "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,293.466021293627]],"
    "PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.0157079632679489]]\n";
// EPSG:4087 and Mars's sphere as GDAL's sidecar states them.
const char* const kEquidistantWkt =
    "PROJCS[\"WGS 84 / World Equidistant Cylindrical\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\","
    "6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,"
    "AUTHORITY[\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],AUTHORITY[\"EPSG\","
    "\"4326\"]],PROJECTION[\"Equirectangular\"],PARAMETER[\"standard_parallel_1\",0],PARAMETER[\"central_meridian\",0],"
    "PARAMETER[\"false_easting\",0],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]],"
    "AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH],AUTHORITY[\"EPSG\",\"4087\"]]";
const char* const kMarsWkt =
    "GEOGCS[\"Mars (2015) - Sphere / Ocentric\",DATUM[\"Mars (2015) - Sphere\",SPHEROID[\"Mars (2015) - Sphere\","
    "3396190,0,AUTHORITY[\"IAU\",\"49900\"]],AUTHORITY[\"IAU\",\"49900\"]],PRIMEM[\"Reference Meridian\",0,"
    "AUTHORITY[\"IAU\",\"49900\"]],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],"
    "AXIS[\"Latitude\",NORTH],AXIS[\"Longitude\",EAST],AUTHORITY[\"IAU\",\"49900\"]]";

void MakeText(const TempDir& dir, const char* name, const std::string& text) {
    MakeFile(dir, name, Bytes(text.begin(), text.end()));
}

// The world map in grads (its numbers 30 grads north and so on).
void MakeGradsMap(const TempDir& dir) {
    MakeWorldMap(dir, "map.png", "map.pgw");
    MakeText(dir, "map.prj", kGradsPrj);
}

// A 16 x 8 GeoTIFF with no GeoTIFF tags, placed over the whole globe by
// GDAL's sidecar in `wkt`, whose units are `unit` a pixel.
void MakeSidecarTiff(const TempDir& dir, const char* wkt, const char* west, const char* top, const char* unit) {
    ASSERT_TRUE(WriteGeoTiff(dir.File("map.tif"), GeoTiffSpec{}));
    MakeText(dir, "map.tif.aux.xml",
             std::string("<PAMDataset>\n  <SRS>") + wkt + "</SRS>\n  <GeoTransform>" + west + ", " + unit + ", 0, " +
                 top + ", 0, -" + unit + "</GeoTransform>\n</PAMDataset>\n");
}
void MakeEquidistantTiff(const TempDir& dir) {
    MakeSidecarTiff(dir, kEquidistantWkt, "-20037508.34", "10018754.17", "2504688.5425");
}
void MakeMarsTiff(const TempDir& dir) { MakeSidecarTiff(dir, kMarsWkt, "-180", "90", "22.5"); }
// The same placed by its own tags, with keys of WGS 84 that the sidecar's
// system `wkt` (its only line) overrides, as GDAL reads it.
void MakeOverriddenTiff(const TempDir& dir, const char* wkt) {
    GeoTiffSpec spec;
    spec.pixelScale = {2504688.5425, 2504688.5425, 0};
    spec.tiepoints = {0, 0, 0, -20037508.34, 10018754.17, 0};
    spec.keyDirectory = GeoKeys({{1024, 2}, {1025, 1}, {2048, 4326}});
    ASSERT_TRUE(WriteGeoTiff(dir.File("map.tif"), spec));
    MakeText(dir, "map.tif.aux.xml", std::string("<PAMDataset>\n  <SRS>") + wkt + "</SRS>\n</PAMDataset>\n");
}

// GDAL's sidecar of a PNG, JPEG or BMP in NTF (Paris): the system GDAL reads
// beside the world file, which reads no ".prj".
const char* const kGradsPam = "<PAMDataset>\n  <SRS dataAxisToSRSAxisMapping=\"2,1\">GEOGCRS[\"NTF (Paris)\"";

struct SystemOutput {
    const char* name;
    std::function<void(const TempDir&)> make;
    std::vector<std::string> arguments;
    // The files expected beside OUTPUT, each with a piece of its text.
    std::vector<std::pair<std::string, std::string>> sidecars;
    // For a TIFF OUTPUT: its GeoKeys.
    std::vector<std::uint16_t> keys;
    // The system OUTPUT is read back in, by its name's start (GDAL's sidecar
    // over a ".prj", whose ESRI WKT names no IAU code).
    const char* system;
};

const SystemOutput kSystemOutputs[] = {
    {"grads_png_to_png",
     MakeGradsMap,
     {"--out-lat-top", "45", "map.png", "out.png"},
     {{"out.pgw", "-19.75\n"}, {"out.prj", "GEOGCS[\"GCS_NTF_Paris\""}, {"out.png.aux.xml", kGradsPam}},
     {},
     "EPSG:4807"},
    {"grads_png_to_upper_case_jpeg",
     MakeGradsMap,
     {"--out-lat-top", "45", "map.png", "OUT.JPG"},
     {{"OUT.JGW", "-19.75\n"}, {"OUT.PRJ", "UNIT[\"Grad\""}, {"OUT.JPG.aux.xml", kGradsPam}},
     {},
     "EPSG:4807"},
    {"grads_png_to_bmp",
     MakeGradsMap,
     {"--out-lat-top", "45", "map.png", "out.bmp"},
     {{"out.bpw", "-19.75\n"}, {"out.prj", "GCS_NTF_Paris"}, {"out.bmp.aux.xml", kGradsPam}},
     {},
     "EPSG:4807"},
    {"grads_png_to_tiff",
     MakeGradsMap,
     {"--out-lat-top", "45", "map.png", "out.tif"},
     {},
     GeoKeys({{1024, 2}, {1025, 1}, {2048, 4807}}),
     "EPSG:4807"},
    {"equidistant_tiff_to_tiff",
     MakeEquidistantTiff,
     {"--out-lat-top", "45", "map.tif", "out.tif"},
     {},
     GeoKeys({{1024, 1}, {1025, 1}, {3072, 4087}}),
     "EPSG:4087"},
    {"equidistant_tiff_to_png",
     MakeEquidistantTiff,
     {"--out-lat-top", "45", "map.tif", "out.png"},
     {{"out.pgw", "2504688.5425\n"},
      {"out.prj", "PROJCS[\"WGS_1984_World_Equidistant_Cylindrical\""},
      {"out.png.aux.xml",
       "<PAMDataset>\n  <SRS dataAxisToSRSAxisMapping=\"1,2\">PROJCRS[\"WGS 84 / World Equidistant"}},
     {},
     "EPSG:4087"},
    {"keys_under_a_sidecars_system",
     [](const TempDir& d) { MakeOverriddenTiff(d, kEquidistantWkt); },
     {"--out-lat-top", "45", "map.tif", "out.tif"},
     {},
     GeoKeys({{1024, 1}, {1025, 1}, {3072, 4087}}),
     "EPSG:4087"},
    {"mars_tiff_to_tiff",
     MakeMarsTiff,
     {"--out-lat-top", "45", "map.tif", "out.tif"},
     {{"out.tif.aux.xml", "<PAMDataset>\n  <SRS dataAxisToSRSAxisMapping=\"2,1\">GEOGCRS[\"Mars (2015)"}},
     GeoKeys({{1025, 1}}),
     "IAU:49900"},
    {"mars_tiff_to_png",
     MakeMarsTiff,
     {"--out-lat-top", "45", "map.tif", "out.png"},
     {{"out.pgw", "-168.75\n"},
      {"out.prj", "GEOGCS[\"GCS_Mars_2015_-_Sphere_Ocentric\""},
      {"out.png.aux.xml", "<PAMDataset>\n  <SRS dataAxisToSRSAxisMapping=\"2,1\">GEOGCRS[\"Mars (2015)"}},
     {},
     "IAU:49900"},
    // An old ".prj" of another system is replaced with WGS 84's.
    {"old_prj_beside_a_png_in_degrees",
     [](const TempDir& d) {
         MakeWorldMap(d, "map.png", "map.pgw");
         MakeText(d, "out.prj", kGradsPrj);
     },
     {"--out-lat-top", "45", "map.png", "out.png"},
     {{"out.pgw", "-19.75\n"}, {"out.prj", "GEOGCS[\"GCS_WGS_1984\""}},
     {},
     "EPSG:4326"},
    {"no_georeference_over_grads", MakeGradsMap, {"--no-georeference", "map.png", "out.png"}, {}, {}, nullptr},
    {"no_georeference_over_mars", MakeMarsTiff, {"--no-georeference", "map.tif", "out.tif"}, {}, {}, nullptr},
};

void PrintTo(const SystemOutput& kind, std::ostream* out) { *out << kind.name; }

class OrvaneSlideSystems : public ::testing::TestWithParam<SystemOutput> {};

// OUTPUT states the system of an INPUT whose system a sidecar gave, and is
// read back at --out-lat-top in it.
TEST_P(OrvaneSlideSystems, OutputStatesTheInputsSystem) {
    const SystemOutput& kind = GetParam();
    TempDir dir;
    kind.make(dir);
    if (HasFailure()) return;
    const std::set<std::string> before = NamesIn(dir);
    const Finished run = RunCommand(dir, kind.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string output = kind.arguments.back();
    std::set<std::string> changed, expected = {output};
    for (const std::string& name : NamesIn(dir))
        if (before.count(name) == 0) changed.insert(name);
    for (const auto& [name, piece] : kind.sidecars) {
        expected.insert(name);
        if (before.count(name) != 0) changed.insert(name);
        const Bytes text = ReadBytes(dir.File(name));
        EXPECT_NE(std::string(text.begin(), text.end()).find(piece), std::string::npos) << name;
    }
    EXPECT_EQ(changed, expected);
    if (output.compare(output.size() - 4, 4, ".tif") == 0) {
        EXPECT_EQ(ReadSlidTags(dir.File(output)).keys, kind.keys);
    }
    const codec::GeoReference back = codec::ReadGeoReference(dir.File(output));
    if (kind.system == nullptr) {
        EXPECT_EQ(back.problem, codec::GeoProblem::Absent);
        return;
    }
    ASSERT_EQ(back.problem, codec::GeoProblem::None) << back.reason;
    EXPECT_NEAR(back.rows.top, 45.0, 1e-9);
    EXPECT_EQ(back.coordinateSystem.name.rfind(kind.system, 0), 0u) << back.coordinateSystem.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrvaneSlideSystems, ::testing::ValuesIn(kSystemOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// PROJ is opened only by a job that reads a coordinate system: it brings
// dozens of libraries into the process. The dynamic linker tells each
// library it opens on standard error under LD_DEBUG=files.
struct ProjOpening {
    const char* name;
    std::function<void(const TempDir&)> make;
    const char* input;
    const char* output;
    bool opensProj;
    // A piece of what -v says of the latitudes.
    const char* latitudes;
};

const ProjOpening kProjOpenings[] = {
    {"plain_png", [](const TempDir& d) { MakeWorldMap(d, "map.png", nullptr); }, "map.png", "out.png", false,
     "top edge at 30 degrees (the default)"},
    {"plain_jpeg", [](const TempDir& d) { CopyEarthTo(d.File("map.jpg")); }, "map.jpg", "out.jpg", false,
     "top edge at 30 degrees (the default)"},
    // Degrees of WGS 84, assumed: no system to read.
    {"world_file_alone", [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); }, "map.png", "out.png", false,
     "top edge at 30 degrees (from the world file 'map.pgw')"},
    {"geotiff_epsg_4326", [](const TempDir& d) { MakeDem(d, false); }, "dem.tif", "out.tif", true,
     "top edge at 40 degrees (from its GeoTIFF tags)"},
    {"world_file_in_grads", MakeGradsMap, "map.png", "out.png", true, "top edge at 27 degrees"},
};

class OrvaneSlideProj : public ::testing::TestWithParam<ProjOpening> {};

TEST_P(OrvaneSlideProj, IsOpenedOnlyForACoordinateSystem) {
    const ProjOpening& kind = GetParam();
    TempDir dir;
    kind.make(dir);
    Start start;
    start.environment = {{"LD_DEBUG", "files"}};
    const Finished run = RunCommand(dir, {"-v", "-q", kind.input, kind.output}, start);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("file=libdeflate"), std::string::npos) << "LD_DEBUG tells no library: " << run.err;
    EXPECT_EQ(run.err.find("file=libproj") != std::string::npos, kind.opensProj) << run.err;
    EXPECT_NE(run.err.find(kind.latitudes), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Jobs, OrvaneSlideProj, ::testing::ValuesIn(kProjOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

// A system the sidecar states over the tags' is refused in the sidecar's name.
TEST(OrvaneSlide, ARefusedSidecarSystemIsNamed) {
    TempDir dir;
    MakeOverriddenTiff(dir, "EPSG:3857");
    if (HasFailure()) return;
    const Finished run = RunCommand(dir, {"map.tif", "out.tif"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "orvane-slide: map.tif: GDAL's sidecar 'map.tif.aux.xml' places it in a projected coordinate "
              "system, EPSG:3857 \"WGS 84 / Pseudo-Mercator\": rows are not equally spaced in latitude; give "
              "--lat-top and --lat-bottom to slide it all the same\n");
}

// A write that fails leaves no new ".prj" and no new sidecar of GDAL's.
TEST(OrvaneSlide, AFailedWriteLeavesNoNewSystem) {
    for (const bool mars : {false, true}) {
        TempDir dir;
        if (mars) {
            MakeMarsTiff(dir);
        } else {
            MakeGradsMap(dir);
        }
        const std::set<std::string> before = NamesIn(dir);
        Start start;
        start.fileSizeLimit = 200;
        const std::string output = mars ? "out.tif" : "out.bmp";
        const Finished run =
            RunCommand(dir, {"--out-lat-top", "45", mars ? "map.tif" : "map.png", output.c_str()}, start);
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_EQ(NamesIn(dir), before) << output;
    }
}

// Old sidecars beside OUTPUT, left by an earlier file of its name: those
// GDAL would read for the new one and the job does not write go with OUTPUT,
// the rest stay.
struct OldSidecars {
    const char* name;
    std::function<void(const TempDir&)> make;
    std::vector<std::string> arguments;
    std::vector<std::string> removed;  // of the old ones
    std::vector<std::string> kept;     // of the old ones, as they were
};

const OldSidecars kOldSidecars[] = {
    // The world file written is the first GDAL looks for; its sidecar would
    // come before it.
    {"png_placed",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--out-lat-top", "60", "map.png", "out.png"},
     {"out.png.aux.xml"},
     {"out.PGW", "out.pngw", "out.wld", "out.tab"}},
    {"png_without_georeference",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--no-georeference", "map.png", "out.png"},
     {"out.png.aux.xml", "out.pgw", "out.PGW", "out.pngw", "out.PNGW", "out.wld", "out.WLD"},
     {"out.tab", "out.prj"}},
    {"upper_case_png_placed",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--out-lat-top", "60", "map.png", "OUT.PNG"},
     {"OUT.pgw"},
     {"OUT.pngw", "OUT.wld"}},
    {"jpeg_placed",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--out-lat-top", "60", "map.png", "out.jpg"},
     {"out.jpg.aux.xml"},
     {"out.jpgw", "out.wld", "out.tab"}},
    {"jpeg_of_no_known_place",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", nullptr); },
     {"--lat-top", "40", "--lat-bottom", "-10", "map.png", "out.jpg"},
     {"out.jpg.aux.xml", "out.jgw", "out.jpgw", "out.wld", "out.tab", "out.TAB"},
     {"out.prj"}},
    {"bmp_without_georeference",
     [](const TempDir& d) { MakeWorldMap(d, "map.png", "map.pgw"); },
     {"--no-georeference", "map.png", "out.bmp"},
     {"out.bmp.aux.xml", "out.bpw", "out.bmpw", "out.wld"},
     {"out.tab"}},
    // GeoTIFF tags come before a world file or a table, never before the sidecar.
    {"tiff_placed",
     [](const TempDir& d) { MakeDem(d, false); },
     {"--out-lat-top", "60", "dem.tif", "out.tif"},
     {"out.tif.aux.xml"},
     {"out.tfw", "out.wld", "out.tab"}},
    {"tiff_without_georeference",
     [](const TempDir& d) { MakeDem(d, false); },
     {"--no-georeference", "dem.tif", "out.tif"},
     {"out.tif.aux.xml", "out.tfw", "out.tifw", "out.wld", "out.tab"},
     {"out.prj"}},
};

void PrintTo(const OldSidecars& kind, std::ostream* out) { *out << kind.name; }

class OrvaneSlideOldSidecars : public ::testing::TestWithParam<OldSidecars> {};

// A job that succeeds removes the old sidecars GDAL would read and says so
// with --verbose; one that fails (a file-size limit) leaves every file as
// it was.
TEST_P(OrvaneSlideOldSidecars, GoWithOutputAndOnlyWithIt) {
    const OldSidecars& kind = GetParam();
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the job fails" : "the job succeeds");
        TempDir dir;
        kind.make(dir);
        if (HasFailure()) return;
        const std::string output = kind.arguments.back();
        WriteOld(dir.File(output), 0644);
        for (const std::vector<std::string>* names : {&kind.removed, &kind.kept})
            for (const std::string& name : *names) MakeText(dir, name.c_str(), "old " + name + "\n");
        const std::set<std::string> before = NamesIn(dir);
        Start start;
        if (fails) start.fileSizeLimit = 100;
        // The limit holds for the messages' file too: --verbose only where it is not set.
        std::vector<std::string> arguments = kind.arguments;
        if (!fails) arguments.insert(arguments.begin(), "--verbose");
        const Finished run = RunCommand(dir, arguments, start);
        if (fails) {
            EXPECT_EQ(run.status, 4) << run.err;
            EXPECT_EQ(NamesIn(dir), before);
            for (const std::vector<std::string>* names : {&kind.removed, &kind.kept})
                for (const std::string& name : *names) {
                    const Bytes text = ReadBytes(dir.File(name));
                    EXPECT_EQ(std::string(text.begin(), text.end()), "old " + name + "\n") << name;
                }
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& name : kind.removed) {
            EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name << " stayed";
            EXPECT_NE(run.err.find(output + ": removed " + name + ", left from the file replaced\n"), std::string::npos)
                << run.err;
        }
        for (const std::string& name : kind.kept) {
            const Bytes text = ReadBytes(dir.File(name));
            EXPECT_EQ(std::string(text.begin(), text.end()), "old " + name + "\n") << name;
            EXPECT_EQ(run.err.find("removed " + name + ","), std::string::npos) << run.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrvaneSlideOldSidecars, ::testing::ValuesIn(kOldSidecars),
                         [](const auto& info) { return std::string(info.param.name); });

// GDAL's sidecar declaring `value` for each of `bands` bands, as GDAL reads it.
std::string NoDataSidecar(const char* value, int bands) {
    std::string text = "<PAMDataset>\n";
    for (int band = 1; band <= bands; ++band)
        text += "  <PAMRasterBand band=\"" + std::to_string(band) + "\">\n    <NoDataValue>" + value +
                "</NoDataValue>\n  </PAMRasterBand>\n";
    return text + "</PAMDataset>\n";
}

// A picture whose no-data value 0 its first column's red and first row's
// green hold goes to BMP by the rule of the samples' road: the BMP's colours
// are the PNG's, voids kept out of every blend, and BMP, JPEG and PNG
// declare the value in GDAL's sidecar, for each colour. An RGB GeoTIFF read
// a band at a time, and a TGA only decoded whole, its value and place in
// GDAL's sidecar.
TEST(OrvaneSlide, BmpAndJpegKeepTheNoDataRuleOfTheSamples) {
    for (const char* input : {"map.tif", "map.tga"}) {
        SCOPED_TRACE(input);
        TempDir dir;
        if (std::string(input) == "map.tif") {
            GeoTiffSpec spec;
            spec.width = 40;
            spec.height = 20;
            spec.pixelScale = {0.5, 2.5, 0};
            spec.tiepoints = {0, 0, 0, -10, 40, 0};
            spec.keyDirectory = GeoKeys({{1024, 2}, {1025, 1}, {2048, 4326}});
            spec.gdalNoData = "0";
            ASSERT_TRUE(WriteGeoTiff(dir.File(input), spec));
        } else {
            WriteBytes(dir.File(input), TgaFile(40, 20, 24, [](int x, int y) {
                           return 0xFF000000u | std::uint32_t(x * 255 / 40) << 16 | std::uint32_t(y * 255 / 20) << 8 |
                                  std::uint32_t((x * 7 + y * 13) & 0xFF);
                       }));
            MakeText(dir, "map.tga.aux.xml",
                     "<PAMDataset>\n  <GeoTransform>-10, 0.5, 0, 40, 0, -2.5</GeoTransform>\n"
                     "  <PAMRasterBand band=\"1\">\n    <NoDataValue>0</NoDataValue>\n  </PAMRasterBand>\n"
                     "</PAMDataset>\n");
        }
        for (const char* output : {"out.bmp", "out.png", "out.jpg"}) {
            const Finished run = RunCommand(dir, {"--out-lat-top", "75", input, output});
            ASSERT_EQ(run.status, 0) << run.err;
            const Bytes sidecar = ReadBytes(dir.File(std::string(output) + ".aux.xml"));
            EXPECT_EQ(std::string(sidecar.begin(), sidecar.end()), NoDataSidecar("0", 3)) << output;
        }
        OrvaneDlg bmp, png;
        ASSERT_EQ(bmp.m_input.LoadPicture(dir.File("out.bmp").c_str()), 0);
        ASSERT_EQ(png.m_input.LoadPicture(dir.File("out.png").c_str()), 0);
        ASSERT_EQ(bmp.m_input.m_width, png.m_input.m_width);
        ASSERT_EQ(bmp.m_input.m_height, 20);
        int voids = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < bmp.m_input.m_width; ++x) {
                const DWORD word = bmp.m_input.GetPixel(x, y);
                ASSERT_EQ(word & 0xFFFFFF, png.m_input.GetPixel(x, y) & 0xFFFFFF) << x << ", " << y;
                voids += (word >> 16 & 0xFF) == 0;
            }
        EXPECT_GT(voids, 20) << "no void was slid";
    }
}

// --fill names what the voids and the outside of such a BMP are, and is declared.
TEST(OrvaneSlide, AFillNamesTheNoDataOfABmp) {
    TempDir dir;
    GeoTiffSpec spec;
    spec.pixelScale = {0.5, 2.5, 0};
    spec.tiepoints = {0, 0, 0, -10, 40, 0};
    spec.keyDirectory = GeoKeys({{1024, 2}, {1025, 1}, {2048, 4326}});
    spec.gdalNoData = "0";
    ASSERT_TRUE(WriteGeoTiff(dir.File("map.tif"), spec));
    const Finished run = RunCommand(dir, {"-v", "--fill", "9", "--out-lat-top", "75", "map.tif", "out.bmp"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("map.tif: 8-bit RGB, written as 8-bit colour, filled with 9 where the slide leaves no "
                           "picture, its no-data value 0 blended with nothing\n"),
              std::string::npos)
        << run.err;
    const Bytes sidecar = ReadBytes(dir.File("out.bmp.aux.xml"));
    EXPECT_EQ(std::string(sidecar.begin(), sidecar.end()), NoDataSidecar("9", 3));
}

TEST(OrvaneSlide, HelpTellsTheUsageAndTheExitStatuses) {
    TempDir dir;
    const Finished run = RunCommand(dir, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("Usage: orvane-slide [OPTION]... INPUT [OUTPUT]\n", 0), 0u);
    for (const char* line : {"  --lat-top DEG ",
                             "  --lat-bottom DEG ",
                             "  --out-lat-top DEG ",
                             "  --threads N ",
                             "  --format FORMAT ",
                             "  --quality N ",
                             "  -q, --quiet ",
                             "  -v, --verbose ",
                             "without one, 30)",
                             "without one, -35)",
                             "(default 10)",
                             "A latitude not typed comes from INPUT's georeference",
                             "OUTPUT of a georeferenced INPUT is georeferenced too",
                             "  --no-georeference ",
                             "(default 90)",
                             ".tif or .tiff, .jpg or .jpeg",
                             "  1  INPUT could not be read",
                             "  2  the command line was wrong",
                             "  3  the slide made no picture",
                             "  4  OUTPUT could not be written",
                             "  5  there was not enough memory",
                             "OUTPUT is replaced only once the whole picture is written"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
}

TEST(OrvaneSlide, VersionIsTheApplicationsVersion) {
    TempDir dir;
    const Finished run = RunCommand(dir, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "orvane-slide " ORVANE_VERSION "\n");
}

}  // namespace
