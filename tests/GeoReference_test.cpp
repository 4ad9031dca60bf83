// The georeference readers: a GeoTIFF's tags, world files and their names, and
// which of them wins.
#include "codec/geo/GeoReference.h"

#include "GeoTiffFiles.h"
#include "TestSupport.h"
#include "codec/geo/GeoTiffTags.h"
#include "codec/geo/WorldFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvane::codec;
using namespace orvane::test;
using Bytes = std::vector<unsigned char>;

namespace {

// Geographic in degrees, WGS 84, with the raster type given (0: none).
std::vector<std::uint16_t> Geographic(std::uint16_t rasterType) {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> keys = {{kGTModelTypeGeoKey, kModelTypeGeographic},
                                                                 {kGeographicTypeGeoKey, 4326}};
    if (rasterType != 0) keys.insert(keys.begin() + 1, {kGTRasterTypeGeoKey, rasterType});
    return GeoKeys(keys);
}

// Longitude = 1.5 i - 180, latitude = `rowDegrees` j below `top`; `turn` mixes
// rows and columns.
std::vector<double> Transformation(double top, double rowDegrees, double turn = 0.0) {
    return {1.5, turn, 0, -180, 0, -rowDegrees, 0, top, 0, 0, 0, 0, 0, 0, 0, 1};
}

struct GeoTiffCase {
    const char* name;
    GeoTiffSpec spec;
    GeoProblem problem;
    double top, rowDegrees;  // for GeoProblem::None
    const char* reason;      // a part of the refusal's reason
};

const GeoTiffCase kGeoTiffCases[] = {
    {"area, tiepoint at the corner",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(kRasterPixelIsArea)},
     GeoProblem::None,
     60,
     5,
     ""},
    {"area as the default raster type",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(0)},
     GeoProblem::None,
     60,
     5,
     ""},
    {"area, tiepoint inside",
     {16, 8, {1.5, 5, 0}, {3, 2, 0, -175.5, 50, 0}, {}, Geographic(kRasterPixelIsArea)},
     GeoProblem::None,
     60,
     5,
     ""},
    {"point: the tiepoint is a centre",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 57.5, 0}, {}, Geographic(kRasterPixelIsPoint)},
     GeoProblem::None,
     60,
     5,
     ""},
    {"area, transformation",
     {16, 8, {}, {}, Transformation(60, 5), Geographic(kRasterPixelIsArea)},
     GeoProblem::None,
     60,
     5,
     ""},
    {"point, transformation",
     {16, 8, {}, {}, Transformation(57.5, 5), Geographic(kRasterPixelIsPoint)},
     GeoProblem::None,
     60,
     5,
     ""},
    {"south up", {16, 8, {1.5, -5, 0}, {0, 0, 0, -180, -60, 0}, {}, Geographic(0)}, GeoProblem::None, -60, -5, ""},
    {"angles named in degrees",
     {16,
      8,
      {1.5, 5, 0},
      {0, 0, 0, -180, 60, 0},
      {},
      GeoKeys({{kGTModelTypeGeoKey, 2}, {kGeographicTypeGeoKey, 32767}, {kGeogAngularUnitsGeoKey, kAngularDegree}})},
     GeoProblem::None,
     60,
     5,
     ""},
    {"no tags", {}, GeoProblem::Absent, 0, 0, ""},
    {"keys but no placement", {16, 8, {}, {}, {}, Geographic(0)}, GeoProblem::Absent, 0, 0, ""},
    {"projected",
     {16,
      8,
      {1000, 1000, 0},
      {0, 0, 0, 500000, 6600000, 0},
      {},
      GeoKeys({{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 32633}})},
     GeoProblem::NotGeographic,
     0,
     0,
     "projected"},
    {"geocentric",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, GeoKeys({{kGTModelTypeGeoKey, 3}})},
     GeoProblem::NotGeographic,
     0,
     0,
     "model type 3"},
    {"no model type",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, GeoKeys({{kGeographicTypeGeoKey, 4326}})},
     GeoProblem::NotGeographic,
     0,
     0,
     "no model type"},
    {"no geographic system",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, GeoKeys({{kGTModelTypeGeoKey, 2}})},
     GeoProblem::NotGeographic,
     0,
     0,
     "no geographic coordinate system"},
    {"angles in radians",
     {16,
      8,
      {1.5, 5, 0},
      {0, 0, 0, -180, 60, 0},
      {},
      GeoKeys({{kGTModelTypeGeoKey, 2}, {kGeographicTypeGeoKey, 4326}, {kGeogAngularUnitsGeoKey, 9101}})},
     GeoProblem::NotGeographic,
     0,
     0,
     "not in degrees"},
    {"no key directory",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, {}},
     GeoProblem::NotGeographic,
     0,
     0,
     "no GeoKey directory"},
    {"rotated transformation",
     {16, 8, {}, {}, Transformation(60, 5, 0.25), Geographic(0)},
     GeoProblem::Rotated,
     0,
     0,
     "do not run along parallels"},
    {"several tiepoints, no scale",
     {16, 8, {}, {0, 0, 0, -180, 60, 0, 16, 8, 0, 0, 20, 0}, {}, Geographic(0)},
     GeoProblem::Rotated,
     0,
     0,
     "several tiepoints"},
    {"a tiepoint, no scale",
     {16, 8, {}, {0, 0, 0, -180, 60, 0}, {}, Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "no ModelPixelScale"},
    {"a scale of no height",
     {16, 8, {1.5, 0, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "no width or no height"},
    {"a short tiepoint",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180}, {}, Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "of 4 numbers"},
    {"a short transformation",
     {16, 8, {}, {}, {1.5, 0, 0, -180}, Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "of 4 numbers, not 16"},
    {"placed twice",
     {16, 8, {1.5, 5, 0}, {}, Transformation(60, 5), Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "twice"},
    {"an unknown raster type",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(3)},
     GeoProblem::Malformed,
     0,
     0,
     "raster type 3"},
    {"fewer keys than counted",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, {1, 1, 0, 3, 1024, 0, 1, 2}},
     GeoProblem::Malformed,
     0,
     0,
     "cannot be read"},
    {"a model type kept outside its entry",
     {16,
      8,
      {1.5, 5, 0},
      {0, 0, 0, -180, 60, 0},
      {},
      {1, 1, 0, 2, kGTModelTypeGeoKey, 34736, 1, 0, kGeographicTypeGeoKey, 0, 1, 4326}},
     GeoProblem::Malformed,
     0,
     0,
     "cannot be read"},
    {"other keys beside",
     {16,
      8,
      {1.5, 5, 0},
      {0, 0, 0, -180, 60, 0},
      {},
      {1, 1, 0, 3, kGTModelTypeGeoKey, 0, 1, 2, 1026, 34737, 7, 0, kGeographicTypeGeoKey, 0, 1, 4326}},
     GeoProblem::None,
     60,
     5,
     ""},
    {"a directory of another version",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, {2, 1, 0, 1, 1024, 0, 1, 2}},
     GeoProblem::Malformed,
     0,
     0,
     "cannot be read"},
};

void ExpectReference(const GeoReference& reference, GeoProblem problem, double top, double rowDegrees,
                     const char* reason) {
    EXPECT_EQ(reference.problem, problem) << reference.reason;
    if (problem == GeoProblem::None) {
        EXPECT_EQ(reference.rows.top, top);
        EXPECT_EQ(reference.rows.rowDegrees, rowDegrees);
    }
    EXPECT_NE(reference.reason.find(reason), std::string::npos) << reference.reason;
}

TEST(ReadGeoTiffTags, ReadsGeographicPlacementsAndRefusesTheRest) {
    TempDir dir;
    for (const GeoTiffCase& c : kGeoTiffCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("map.tif");
        ASSERT_TRUE(WriteGeoTiff(path, c.spec));
        ExpectReference(ReadGeoTiffTags(path), c.problem, c.top, c.rowDegrees, c.reason);
    }
}

TEST(ReadGeoTiffTags, FindsNothingInWhatIsNoTiff) {
    TempDir dir;
    WriteBytes(dir.File("map.png"), Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    WriteBytes(dir.File("cut.tif"), Bytes{'I', 'I', 42, 0, 0xFF, 0xFF});
    for (const char* name : {"map.png", "cut.tif", "missing.tif"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadGeoTiffTags(dir.File(name)).problem, GeoProblem::Absent);
    }
}

struct WorldFileCase {
    const char* name;
    std::string text;
    GeoProblem problem;
    double top, rowDegrees;
    const char* reason;
};

const WorldFileCase kWorldFileCases[] = {
    {"north up", "1.5\n0\n0\n-5\n-179.25\n57.5\n", GeoProblem::None, 60, 5, ""},
    {"spaces, CRLF, signs, exponents", "  1.5\r\n0.0\r\n-0\r\n-5E0\r\n-179.25\r\n+57.5\r\n\r\n", GeoProblem::None, 60,
     5, ""},
    {"south up", "1.5\n0\n0\n5\n-179.25\n-57.5\n", GeoProblem::None, -60, -5, ""},
    {"a byte-order mark",
     "\xEF\xBB\xBF"
     "1.5\n0\n0\n-5\n-179.25\n57.5\n",
     GeoProblem::None, 60, 5, ""},
    {"rotated rows", "1.5\n0.1\n0\n-5\n-179.25\n57.5\n", GeoProblem::Rotated, 0, 0, "do not run along parallels"},
    {"rotated columns", "1.5\n0\n-0.1\n-5\n-179.25\n57.5\n", GeoProblem::Rotated, 0, 0, "do not run along parallels"},
    {"empty", "", GeoProblem::Malformed, 0, 0, "holds 0 words"},
    {"five lines", "1.5\n0\n0\n-5\n-179.25\n", GeoProblem::Malformed, 0, 0, "holds 5 words"},
    {"seven lines", "1.5\n0\n0\n-5\n-179.25\n57.5\n1\n", GeoProblem::Malformed, 0, 0, "holds 7 words"},
    {"a word", "1.5\n0\n0\n-5\n-179.25\nnorth\n", GeoProblem::Malformed, 0, 0, "'north' on line 6"},
    {"a decimal comma", "1,5\n0\n0\n-5\n-179.25\n57.5\n", GeoProblem::Malformed, 0, 0, "'1,5' on line 1"},
    {"not finite", "1.5\n0\n0\n-inf\n-179.25\n57.5\n", GeoProblem::Malformed, 0, 0, "'-inf' on line 4"},
    {"rows of no height", "1.5\n0\n0\n0\n-179.25\n57.5\n", GeoProblem::Malformed, 0, 0, "no width or no height"},
    {"too long", std::string(5000, ' ') + "1.5\n0\n0\n-5\n-179.25\n57.5\n", GeoProblem::Malformed, 0, 0,
     "more than six numbers take"},
};

TEST(ReadWorldFile, ReadsSixNumbersAsDegrees) {
    TempDir dir;
    for (const WorldFileCase& c : kWorldFileCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("map.pgw");
        WriteBytes(path, Bytes(c.text.begin(), c.text.end()));
        const GeoReference reference = ReadWorldFile(path);
        ExpectReference(reference, c.problem, c.top, c.rowDegrees, c.reason);
        EXPECT_NE(reference.source.find(path), std::string::npos) << reference.source;
    }
}

TEST(ReadWorldFile, RefusesWhatIsNoRegularFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("map.pgw"));
    ExpectReference(ReadWorldFileOf(dir.File("map.png")), GeoProblem::Malformed, 0, 0, "is not a regular file");
}

struct NamesCase {
    const char* picture;
    std::vector<std::string> names;
};

const NamesCase kNamesCases[] = {
    {"map.png", {"map.pgw", "map.pngw", "map.wld"}},
    {"dir/a map.jpeg", {"dir/a map.jgw", "dir/a map.jpegw", "dir/a map.wld"}},
    {"map.tif", {"map.tfw", "map.tifw", "map.wld"}},
    {"map.bmp", {"map.bpw", "map.bmpw", "map.wld"}},
    {"MAP.TIF", {"MAP.TFW", "MAP.TIFW", "MAP.WLD", "MAP.tfw", "MAP.tifw", "MAP.wld"}},
    {"map.Jpg", {"map.Jgw", "map.Jpgw", "map.wld", "map.jgw", "map.jpgw"}},
    {"map.tif.png", {"map.tif.pgw", "map.tif.pngw", "map.tif.wld"}},
    {"map", {"map.wld"}},
    {"maps.v2/map", {"maps.v2/map.wld"}},
    {".map", {".map.wld"}},
};

TEST(WorldFileNames, FollowThePicturesExtension) {
    for (const NamesCase& c : kNamesCases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(WorldFileNames(c.picture), c.names);
    }
}

TEST(ReadGeoReference, TakesTheFilesOwnTagsOverAWorldFile) {
    TempDir dir;
    const std::string world = "1.5\n0\n0\n-2\n-179.25\n39\n";  // from 40 down, 2 degrees a row
    WriteBytes(dir.File("map.tfw"), Bytes(world.begin(), world.end()));
    WriteBytes(dir.File("plain.tfw"), Bytes(world.begin(), world.end()));
    ASSERT_TRUE(WriteGeoTiff(dir.File("map.tif"), {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(0)}));
    ASSERT_TRUE(WriteGeoTiff(dir.File("plain.tif"), {}));

    const GeoReference tags = ReadGeoReference(dir.File("map.tif"));
    ExpectReference(tags, GeoProblem::None, 60, 5, "");
    EXPECT_EQ(tags.source, "its GeoTIFF tags");
    const GeoReference beside = ReadGeoReference(dir.File("plain.tif"));
    ExpectReference(beside, GeoProblem::None, 40, 2, "");
    EXPECT_EQ(beside.source, "the world file '" + dir.File("plain.tfw") + "'");
    EXPECT_EQ(ReadGeoReference(dir.File("none.png")).problem, GeoProblem::Absent);
}

TEST(RowLatitudes, EndAtTheBottomEdgeOfTheLastRow) {
    EXPECT_EQ((RowLatitudes{60, 5}.BottomOf(24)), -60);
    EXPECT_EQ((RowLatitudes{-60, -5}.BottomOf(24)), 60);
}

}  // namespace
