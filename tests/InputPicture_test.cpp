// A job's input opened once (codec/InputPicture.h): every reader it hands out
// reads the file it opened, one after the other, even once INPUT's path names
// another file, and gives what the readers opened by the path give; a
// GeoTIFF's tags and rows come from the one TIFF; a file that cannot be
// opened gives its reason to every reader.
#include "codec/InputPicture.h"

#include "codec/geo/GeoReference.h"
#include "codec/geo/GeoTiffTags.h"

#include "GeoTiffFiles.h"
#include "PictureFiles.h"
#include "RowReaderTesting.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using orvane::codec::GeoProblem;
using orvane::codec::InputPicture;
using orvane::codec::PictureRows;
using orvane::codec::RowsProblem;
using orvane::codec::RowsStatus;
using orvane::codec::SampleRows;
using orvane::test::Bytes;
using orvane::test::Named;
using orvane::test::TempDir;

constexpr int kWidth = 19, kHeight = 13;

std::uint32_t Colour(int x, int y) { return 0xFF000000u | (orvane::test::Mix(x, y, 4) & 0xFFFFFFu); }

// What a reader gave: its status, and every row when it opened.
struct Read {
    RowsProblem problem = RowsProblem::None;
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};

Read AllRows(std::unique_ptr<PictureRows> rows, const RowsStatus& status) {
    Read read;
    read.problem = status.problem;
    if (rows == nullptr) return read;
    read.width = rows->Width();
    read.height = rows->Height();
    std::vector<std::uint32_t> words(std::size_t(read.width) * std::size_t(read.height));
    read.problem = rows->Read(words.data(), read.width, read.height).problem;
    read.bytes.assign(reinterpret_cast<const std::uint8_t*>(words.data()),
                      reinterpret_cast<const std::uint8_t*>(words.data() + words.size()));
    return read;
}

Read AllRows(std::unique_ptr<SampleRows> rows, const RowsStatus& status) {
    Read read;
    read.problem = status.problem;
    if (rows == nullptr) return read;
    read.width = rows->Width();
    read.height = rows->Height();
    const std::size_t rowBytes = rows->Format().RowBytes(read.width);
    read.bytes.resize(rowBytes * std::size_t(read.height));
    read.problem = rows->Read(read.bytes.data(), static_cast<std::ptrdiff_t>(rowBytes), read.height).problem;
    return read;
}

void ExpectSame(const Read& got, const Read& expected) {
    EXPECT_STREQ(Named(got.problem), Named(expected.problem));
    EXPECT_EQ(got.width, expected.width);
    EXPECT_EQ(got.height, expected.height);
    EXPECT_TRUE(got.bytes == expected.bytes);
}

struct Case {
    const char* name;
    std::function<bool(const std::string& path)> write;
    bool tiff;  // libtiff opens it for its tags
    bool georeferenced;
};

bool WriteEncoded(const std::string& path, const char* format) {
    const Bytes file = orvane::test::Encoded(format, kWidth, kHeight, Colour, 100);
    if (file.empty()) return false;
    orvane::test::WriteBytes(path, file);
    return true;
}

bool WriteGeoTiff(const std::string& path) {
    orvane::test::GeoTiffSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.pixelScale = {1.5, 5, 0};
    spec.tiepoints = {0, 0, 0, -180, 60, 0};
    spec.keyDirectory = orvane::test::GeoKeys({{orvane::codec::kGTModelTypeGeoKey, orvane::codec::kModelTypeGeographic},
                                               {orvane::codec::kGeographicTypeGeoKey, 4326}});
    return orvane::test::WriteGeoTiff(path, spec);
}

const Case kCases[] = {
    {"bmp", [](const std::string& p) { return WriteEncoded(p, "bmp"); }, false, false},
    {"png", [](const std::string& p) { return WriteEncoded(p, "png"); }, false, false},
    {"jpeg", [](const std::string& p) { return WriteEncoded(p, "jpg"); }, false, false},
    {"tiff", [](const std::string& p) { return WriteEncoded(p, "tiff"); }, true, false},
    {"geotiff", WriteGeoTiff, true, true},
    {"gif, read whole",
     [](const std::string& p) {
         orvane::test::WriteBytes(p, orvane::test::GifFile(kWidth, kHeight, {0xFF000000u, 0xFFFFFFFFu},
                                                           [](int x, int y) { return std::uint32_t(x + y) % 2; }));
         return true;
     },
     false, false},
    {"no picture",
     [](const std::string& p) {
         orvane::test::WriteBytes(p, Bytes{'t', 'e', 'x', 't'});
         return true;
     },
     false, false},
};

#ifdef _WIN32
constexpr bool kRenamesOpenFiles = false;
#else
constexpr bool kRenamesOpenFiles = true;
#endif

TEST(InputPicture, EveryReaderReadsTheFileOpenedOnceInTurn) {
    TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("input");
        ASSERT_TRUE(c.write(path));
        RowsStatus status;
        const Read words = AllRows(orvane::codec::OpenPictureRows(path.c_str(), status), status);
        const Read samples = AllRows(orvane::codec::OpenSampleRows(path.c_str(), status), status);

        InputPicture input(path);
        EXPECT_EQ(input.Tiff() != nullptr, c.tiff);
        const orvane::codec::GeoReference reference = orvane::codec::ReadGeoReference(input);
        EXPECT_EQ(reference.problem, c.georeferenced ? GeoProblem::None : GeoProblem::Absent);
        // From here on the path names another file: what is read is the one
        // opened above. Windows moves no file that is open: there the path
        // keeps naming it.
        const std::string opened = kRenamesOpenFiles ? dir.File("moved") : path;
        if (kRenamesOpenFiles) {
            std::filesystem::rename(path, opened);
            orvane::test::WriteBytes(path, Bytes{'o', 't', 'h', 'e', 'r'});
        }
        // The words, the samples after them, and the words once more.
        ExpectSame(AllRows(input.OpenPictureRows(status), status), words);
        ExpectSame(AllRows(input.OpenSampleRows(status), status), samples);
        ExpectSame(AllRows(input.OpenPictureRows(status), status), words);
        // (A file open on Windows is not removed either: the next case writes over it.)
        if (kRenamesOpenFiles) {
            std::filesystem::remove(path);
            std::filesystem::remove(opened);
        }
    }
}

// The georeference's TIFF handed to the sample reader first, or to the
// colour-word reader first: the same rows as from a TIFF opened by its path.
TEST(InputPicture, TheGeoreferencesTiffGoesToEitherReader) {
    TempDir dir;
    const std::string path = dir.File("map.tif");
    ASSERT_TRUE(WriteGeoTiff(path));
    RowsStatus status;
    const Read words = AllRows(orvane::codec::OpenPictureRows(path.c_str(), status), status);
    const Read samples = AllRows(orvane::codec::OpenSampleRows(path.c_str(), status), status);
    {
        InputPicture input(path);
        EXPECT_EQ(orvane::codec::ReadGeoTiffTags(input.Tiff()).problem, GeoProblem::None);
        ExpectSame(AllRows(input.OpenSampleRows(status), status), samples);
    }
    {
        InputPicture input(path);
        EXPECT_EQ(orvane::codec::ReadGeoTiffTags(input.Tiff()).problem, GeoProblem::None);
        ExpectSame(AllRows(input.OpenPictureRows(status), status), words);
    }
}

TEST(InputPicture, AFileThatCannotBeOpenedGivesItsReasonToEveryReader) {
    TempDir dir;
    for (const std::string& path : {dir.File("missing.tif"), dir.Path()}) {
        SCOPED_TRACE(path);
        InputPicture input(path);
        EXPECT_EQ(input.Tiff(), nullptr);
        EXPECT_EQ(orvane::codec::ReadGeoReference(input).problem, GeoProblem::Absent);
        for (int i = 0; i < 2; ++i) {
            RowsStatus status;
            EXPECT_EQ(input.OpenPictureRows(status), nullptr);
            EXPECT_STREQ(Named(status.problem), Named(RowsProblem::System));
            EXPECT_EQ(status.systemError, path == dir.Path() ? EISDIR : ENOENT);
            EXPECT_EQ(input.OpenSampleRows(status), nullptr);
            EXPECT_EQ(status.systemError, path == dir.Path() ? EISDIR : ENOENT);
        }
    }
}

}  // namespace
