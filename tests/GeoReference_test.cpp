// The georeference readers: a GeoTIFF's tags, world files and their names, and
// which of them wins.
#include "codec/geo/GeoReference.h"

#include "GeoTiffFiles.h"
#include "TestSupport.h"
#include "codec/InputPicture.h"
#include "codec/geo/GdalNoData.h"
#include "codec/geo/GeoTiffTags.h"
#include "codec/geo/WorldFile.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

using namespace orvane::codec;
using namespace orvane::test;
using Bytes = std::vector<unsigned char>;

namespace {

// Geographic in degrees, WGS 84, with the raster type given (0: none).
std::vector<std::uint16_t> Geographic(std::uint16_t rasterType) {
    // Kept in ascending order of key number, as a GeoKey directory lists them.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> keys = {{kGTModelTypeGeoKey, kModelTypeGeographic},
                                                                 {kGeographicTypeGeoKey, 4326}};
    // Goes second to keep that order: 1025 belongs between 1024 and 2048. With 0 the key is left
    // out, which lets a case test the reader's default.
    if (rasterType != 0) keys.insert(keys.begin() + 1, {kGTRasterTypeGeoKey, rasterType});
    return GeoKeys(keys);
}

// Longitude = 1.5 i - 180, latitude = `rowDegrees` j below `top`; `turn` mixes
// rows and columns.
std::vector<double> Transformation(double top, double rowDegrees, double turn = 0.0) {
    // A 4 x 4 matrix row by row: the first four numbers give the longitude, the next four the
    // latitude. Transformation(60, 5) puts raster row 8 at 60 - 8 * 5 = 20. A `turn` other than 0
    // makes the longitude depend on the row as well.
    return {1.5, turn, 0, -180, 0, -rowDegrees, 0, top, 0, 0, 0, 0, 0, 0, 0, 1};
}

// `value` moved by `bits` of its last place.
double BitsAway(double value, int bits) {
    for (int i = 0; i < bits; ++i) value = std::nextafter(value, 1000.0);
    return value;
}

// One GeoTIFF to write and what ReadGeoTiffTags should make of it. Cases that are refused or find
// nothing carry 0 for both numbers, which are then not compared.
struct GeoTiffCase {
    const char* name;
    GeoTiffSpec spec;
    GeoProblem problem;
    // The latitude of the first row's outer edge and the degrees each row goes down from there;
    // negative degrees mean that the rows run northwards.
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
    // An EPSG code is read as the registry defines it, as GDAL reads it,
    // whatever unit of angle a key beside it names.
    {"an EPSG system's own unit over a units key",
     {16,
      8,
      {1.5, 5, 0},
      {0, 0, 0, -180, 60, 0},
      {},
      GeoKeys({{kGTModelTypeGeoKey, 2}, {kGeographicTypeGeoKey, 4326}, {kGeogAngularUnitsGeoKey, 9101}})},
     GeoProblem::None,
     60,
     5,
     ""},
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
    {"columns turned into latitude",
     {16, 8, {}, {}, {1.5, 0, 0, -180, 0.25, -5, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1}, Geographic(0)},
     GeoProblem::Rotated,
     0,
     0,
     "do not run along parallels"},
    {"a projected system beside a geographic model",
     {16,
      8,
      {1.5, 5, 0},
      {0, 0, 0, -180, 60, 0},
      {},
      GeoKeys({{kGTModelTypeGeoKey, kModelTypeGeographic},
               {kGeographicTypeGeoKey, 4326},
               {kProjectedCSTypeGeoKey, 32633}})},
     GeoProblem::NotGeographic,
     0,
     0,
     "projected"},
    {"a key given twice alike",
     {16,
      8,
      {1.5, 5, 0},
      {0, 0, 0, -180, 60, 0},
      {},
      GeoKeys({{kGTModelTypeGeoKey, 2}, {kGTModelTypeGeoKey, 2}, {kGeographicTypeGeoKey, 4326}})},
     GeoProblem::None,
     60,
     5,
     ""},
    {"a key given twice, differently",
     {16,
      8,
      {1.5, 5, 0},
      {0, 0, 0, -180, 60, 0},
      {},
      GeoKeys({{kGTModelTypeGeoKey, 2}, {kGeographicTypeGeoKey, 4326}, {kGeographicTypeGeoKey, 4269}})},
     GeoProblem::Malformed,
     0,
     0,
     "give the GeoKey 2048 twice, with different values"},
    {"a key not read here given twice, differently",
     {16,
      8,
      {1.5, 5, 0},
      {0, 0, 0, -180, 60, 0},
      {},
      {1,    1,     0, 4, kGTModelTypeGeoKey,    0, 1, 2,   2049, 34737, 7, 0,
       2049, 34737, 7, 7, kGeographicTypeGeoKey, 0, 1, 4326}},
     GeoProblem::Malformed,
     0,
     0,
     "give the GeoKey 2049 twice"},
    {"a transformation and a tiepoint that agree",
     {16, 8, {}, {4, 2, 0, -174, 50, 0}, Transformation(60, 5), Geographic(0)},
     GeoProblem::None,
     60,
     5,
     ""},
    {"a transformation and a tiepoint that disagree in latitude",
     {16, 8, {}, {0, 0, 0, -180, 50, 0}, Transformation(60, 5), Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "its ModelTransformation would put raster (0, 0) at (-180, 60), tiepoint 1 at (-180, 50)"},
    {"a transformation and a second tiepoint that disagree in longitude",
     {16, 8, {}, {0, 0, 0, -180, 60, 0, 16, 8, 0, 0, 20, 0}, Transformation(60, 5), Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "tiepoint 2 at (0, 20)"},
    {"a transformation and a short tiepoint",
     {16, 8, {}, {0, 0, 0, -180}, Transformation(60, 5), Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "of 4 numbers"},
    {"a second tiepoint on the scale, but for rounding",
     {16, 8, {0.1, 0.1, 0}, {0, 0, 0, -180, 60, 0, 16, 8, 0, -178.4, 59.2, 0}, {}, Geographic(0)},
     GeoProblem::None,
     60,
     0.1,
     ""},
    // Pixels of 1e-12 degrees at 180: a millionth of one is less than the
    // last bit of the longitude, which rounding may move by a few.
    {"a second tiepoint on the finest scale, but for the last bits",
     {16, 8, {1e-12, 5, 0}, {0, 0, 0, -180, 60, 0, 16, 8, 0, BitsAway(-180 + 1e-12 * 16, 4), 20, 0}, {}, Geographic(0)},
     GeoProblem::None,
     60,
     5,
     ""},
    {"a second tiepoint a pixel off the finest scale",
     {16, 8, {1e-12, 5, 0}, {0, 0, 0, -180, 60, 0, 16, 8, 0, -180 + 1e-12 * 17, 20, 0}, {}, Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "tiepoint 2 at (-179.999999999983"},
    {"a second tiepoint off the scale in latitude",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0, 16, 8, 0, -156, 21, 0}, {}, Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "the first tiepoint and the scale would put raster (16, 8) at (-156, 20), tiepoint 2 at (-156, 21)"},
    {"a third tiepoint off the scale in longitude",
     {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0, 16, 8, 0, -156, 20, 0, 2, 2, 0, -170, 50, 0}, {}, Geographic(0)},
     GeoProblem::Malformed,
     0,
     0,
     "tiepoint 3 at (-170, 50)"},
    // The directory is read again in the file's own layout: a misreading
    // would find the tags libtiff gives missing.
    {"big-endian", {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(0), "wb"}, GeoProblem::None, 60, 5, ""},
    {"BigTIFF", {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(0), "w8"}, GeoProblem::None, 60, 5, ""},
    {"BigTIFF, big-endian", {16, 8, {}, {}, Transformation(60, 5), Geographic(0), "w8b"}, GeoProblem::None, 60, 5, ""},
};

// The check shared by the tests of tags and of world files. It uses EXPECT throughout, so one
// wrong case does not keep the following ones from running.
void ExpectReference(const GeoReference& reference, GeoProblem problem, double top, double rowDegrees,
                     const char* reason) {
    EXPECT_EQ(reference.problem, problem) << reference.reason;
    if (problem == GeoProblem::None) {
        // Compared exactly, which works because the numbers in the cases, such as 57.5 and 2.5,
        // have exact binary forms. A new case with steps like 0.1 could fail here through rounding
        // alone.
        EXPECT_EQ(reference.rows.top, top);
        EXPECT_EQ(reference.rows.rowDegrees, rowDegrees);
    }
    // An empty `reason` is found in any string, so cases that expect none pass whatever the text
    // is.
    EXPECT_NE(reference.reason.find(reason), std::string::npos) << reference.reason;
}

TEST(ReadGeoTiffTags, ReadsGeographicPlacementsAndRefusesTheRest) {
    TempDir dir;
    for (const GeoTiffCase& c : kGeoTiffCases) {
        SCOPED_TRACE(c.name);
        // The same name for each case: the file is written over and read before the next round.
        const std::string path = dir.File("map.tif");
        // ASSERT ends the whole test here, since reading after a failed write would judge the file
        // of the case before.
        ASSERT_TRUE(WriteGeoTiff(path, c.spec));
        ExpectReference(ReadGeoTiffTags(path), c.problem, c.top, c.rowDegrees, c.reason);
    }
}

TEST(ReadGeoTiffTags, FindsNothingInWhatIsNoTiff) {
    TempDir dir;
    // Only the eight bytes of the PNG signature, enough to be told from a TIFF.
    WriteBytes(dir.File("map.png"), Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    // Starts as a little-endian TIFF but ends after two of the four bytes of the directory's
    // offset.
    WriteBytes(dir.File("cut.tif"), Bytes{'I', 'I', 42, 0, 0xFF, 0xFF});
    // The last name is not written at all, so a file that cannot be opened is covered too.
    for (const char* name : {"map.png", "cut.tif", "missing.tif"}) {
        SCOPED_TRACE(name);
        // Absent and not Malformed: a file that cannot be read as a TIFF has no tags to find fault
        // with.
        EXPECT_EQ(ReadGeoTiffTags(dir.File(name)).problem, GeoProblem::Absent);
    }
}

// Entries libtiff drops (or keeps one of) and then answers as if absent.
RawTiffEntry PointingAt(RawTiffEntry entry, std::uint32_t offset) {
    entry.offset = offset;
    return entry;
}

RawTiffEntry Counting(RawTiffEntry entry, std::uint32_t count) {
    entry.count = count;
    return entry;
}

RawTiffEntry OfType(RawTiffEntry entry, std::uint16_t type) {
    entry.type = type;
    return entry;
}

const RawTiffEntry kScaleEntry = DoublesEntry(kModelPixelScaleTag, {1.5, 5, 0});
const RawTiffEntry kTiepointEntry = DoublesEntry(kModelTiepointTag, {0, 0, 0, -180, 60, 0});
const RawTiffEntry kTransformationEntry = DoublesEntry(kModelTransformationTag, Transformation(60, 5));
const RawTiffEntry kKeysEntry = ShortsEntry(kGeoKeyDirectoryTag, Geographic(0));

struct RawCase {
    const char* name;
    std::vector<RawTiffEntry> entries;
    GeoProblem problem;
    const char* reason;
};

const RawCase kRawCases[] = {
    {"written here as libtiff writes it", {kScaleEntry, kTiepointEntry, kKeysEntry}, GeoProblem::None, ""},
    {"a transformation, as libtiff writes it", {kTransformationEntry, kKeysEntry}, GeoProblem::None, ""},
    {"no GeoTIFF tags", {}, GeoProblem::Absent, ""},
    {"a tiepoint of a count larger than the file",
     {kScaleEntry, Counting(kTiepointEntry, 0x40000000), kKeysEntry},
     GeoProblem::Malformed,
     "hold a ModelTiepoint tag that cannot be read"},
    {"a tiepoint beyond the end of the file",
     {kScaleEntry, PointingAt(kTiepointEntry, 1000000), kKeysEntry},
     GeoProblem::Malformed,
     "hold a ModelTiepoint tag that cannot be read"},
    {"a tiepoint of no type libtiff knows",
     {kScaleEntry, OfType(kTiepointEntry, 99), kKeysEntry},
     GeoProblem::Malformed,
     "not a list of doubles"},
    {"a transformation beyond the end of the file",
     {PointingAt(kTransformationEntry, 1000000), kKeysEntry},
     GeoProblem::Malformed,
     "hold a ModelTransformation tag that cannot be read"},
    {"a scale beyond the end of the file",
     {PointingAt(kScaleEntry, 1000000), kTiepointEntry, kKeysEntry},
     GeoProblem::Malformed,
     "hold a ModelPixelScale tag that cannot be read"},
    {"a key directory beyond the end of the file",
     {kScaleEntry, kTiepointEntry, PointingAt(kKeysEntry, 1000000)},
     GeoProblem::Malformed,
     "hold a GeoKeyDirectory tag that cannot be read"},
    {"a key directory beyond the end of the file, and no placement",
     {PointingAt(kKeysEntry, 1000000)},
     GeoProblem::Malformed,
     "hold a GeoKeyDirectory tag that cannot be read"},
    {"a tiepoint twice",
     {kScaleEntry, kTiepointEntry, DoublesEntry(kModelTiepointTag, {0, 0, 0, -180, 50, 0}), kKeysEntry},
     GeoProblem::Malformed,
     "hold the ModelTiepoint tag 2 times"},
};

TEST(ReadGeoTiffTags, RefusesTagsInTheDirectoryThatLibtiffDoesNotGive) {
    TempDir dir;
    for (const RawCase& c : kRawCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("raw.tif");
        WriteBytes(path, RawGeoTiff(16, 8, c.entries));
        ExpectReference(ReadGeoTiffTags(path), c.problem, 60, 5, c.reason);
    }
}

// The directory is read again through libtiff's own file calls; a codec
// that reads on from where libtiff left the file finds it there still.
TEST(ReadGeoTiffTags, LeavesTheFileWhereLibtiffLeftIt) {
    TempDir dir;
    const std::string path = dir.File("map.tif");
    ASSERT_TRUE(WriteGeoTiff(path, {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(0)}));
    InputPicture input(path);
    TIFF* tiff = input.Tiff();
    ASSERT_NE(tiff, nullptr);
    const thandle_t handle = TIFFClientdata(tiff);
    ASSERT_EQ(TIFFGetSeekProc(tiff)(handle, 37, SEEK_SET), 37u);
    ExpectReference(ReadGeoTiffTags(tiff), GeoProblem::None, 60, 5, "");
    EXPECT_EQ(TIFFGetSeekProc(tiff)(handle, 0, SEEK_CUR), 37u);
}

// The text of one world file and the reference expected from it, with the same meaning of `top`
// and `rowDegrees` as for the GeoTIFF cases.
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
    // The limit is 4096 bytes: a file of exactly that is read, one more is not.
    {"of the most bytes", std::string(4096 - 24, ' ') + "1.5\n0\n0\n-5\n-179.25\n57.5\n", GeoProblem::None, 60, 5, ""},
    {"a byte too long", std::string(4097 - 24, ' ') + "1.5\n0\n0\n-5\n-179.25\n57.5\n", GeoProblem::Malformed, 0, 0,
     "is 4097 bytes long"},
    {"a sign after a plus", "1.5\n0\n0\n-5\n-179.25\n+-57.5\n", GeoProblem::Malformed, 0, 0, "'+-57.5' on line 6"},
    {"a control character", std::string("1.5\n0\n0\n-5\n-179.25\n\x1b[2J\0\x9b\\\n", 27), GeoProblem::Malformed, 0, 0,
     "has '\\x1b[2J\\0\\x9b\\\\' on line 6"},
    {"a long word", "1.5\n0\n0\n-5\n-179.25\n" + std::string(100, '7') + "x\n", GeoProblem::Malformed, 0, 0,
     "has '7777777777777777777777777777777777777777...' on line 6"},
};

TEST(ReadWorldFile, ReadsSixNumbersAsDegrees) {
    TempDir dir;
    for (const WorldFileCase& c : kWorldFileCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("map.pgw");
        // Written as bytes, so that the carriage returns and the byte-order mark reach the reader
        // unchanged.
        WriteBytes(path, Bytes(c.text.begin(), c.text.end()));
        const GeoReference reference = ReadWorldFile(path);
        ExpectReference(reference, c.problem, c.top, c.rowDegrees, c.reason);
        // Checked for refused files too: the source has to name the file even when nothing could
        // be taken from it.
        EXPECT_NE(reference.source.find(path), std::string::npos) << reference.source;
    }
}

TEST(ReadWorldFile, RefusesWhatIsNoRegularFile) {
    TempDir dir;
    // A directory under the very name that is looked up for map.png.
    std::filesystem::create_directory(dir.File("map.pgw"));
    // Goes through the lookup by the picture's name; the picture itself is not created. Something
    // that stands under the right name but cannot be read as a file is reported as Malformed, not
    // passed over as Absent.
    ExpectReference(ReadWorldFileOf(dir.File("map.png")), GeoProblem::Malformed, 0, 0, "is not a regular file");
}

TEST(ReadWorldFile, ReadsNumbersWrittenInDecimalsOnly) {
    struct Case {
        const char* word;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"57.5", true, 57.5},  {"+57.5", true, 57.5},   {"-57.5", true, -57.5}, {".5", true, 0.5},
        {"5.", true, 5},       {"+.5e+1", true, 5},     {"575E-1", true, 57.5}, {"0057.50", true, 57.5},
        {"+-57.5", false, 0},  {"-+57.5", false, 0},    {"++57.5", false, 0},   {"--57.5", false, 0},
        {"+", false, 0},       {"-", false, 0},         {".", false, 0},        {"+.", false, 0},
        {"-.e1", false, 0},    {"5e", false, 0},        {"5e+", false, 0},      {"e5", false, 0},
        {"5e1.5", false, 0},   {"5.7.5", false, 0},     {"0x39", false, 0},     {"0x1p4", false, 0},
        {"inf", false, 0},     {"+infinity", false, 0}, {"-INF", false, 0},     {"nan", false, 0},
        {"+nan(1)", false, 0}, {"1e400", false, 0},     {"-1e400", false, 0},   {"57,5", false, 0},
        {"57.5.", false, 0},   {"5_7", false, 0},       {"\xd9\xa5", false, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string text = std::string("1.5\n0\n0\n-5\n-179.25\n") + c.word + "\n";
        WriteBytes(dir.File("map.pgw"), Bytes(text.begin(), text.end()));
        const GeoReference reference = ReadWorldFile(dir.File("map.pgw"));
        if (c.number) {
            EXPECT_EQ(reference.problem, GeoProblem::None) << reference.reason;
            EXPECT_EQ(reference.rows.top, c.value + 2.5);
        } else {
            EXPECT_EQ(reference.problem, GeoProblem::Malformed);
            EXPECT_NE(reference.reason.find("on line 6, where a number belongs"), std::string::npos)
                << reference.reason;
        }
    }
}

TEST(ReadWorldFile, RefusesOneThatIsThereButCannotBeRead) {
    TempDir dir;
    const std::string world = "1.5\n0\n0\n-5\n-179.25\n57.5\n";
    WriteBytes(dir.File("file.pgw"), Bytes(world.begin(), world.end()));
    // Windows makes symbolic links only for the privileged, Wine none at all.
    std::error_code noLinks;
    std::filesystem::create_symlink("nowhere.pgw", dir.File("dangling.pgw"), noLinks);
    if (noLinks) GTEST_SKIP() << "no symbolic links here: " << noLinks.message();
    std::filesystem::create_symlink("loop.pgw", dir.File("loop.pgw"));
    std::filesystem::create_symlink("file.pgw", dir.File("link.pgw"));
    std::filesystem::create_directory(dir.File("folder.pngw"));
    std::filesystem::create_symlink("nowhere.pgw", dir.File("folder.pgw"));
    struct Case {
        const char* picture;
        GeoProblem problem;
        const char* reason;
    };
    const Case cases[] = {
        {"dangling.png", GeoProblem::Malformed, "dangling.pgw' is a symbolic link to a file that does not exist"},
        {"loop.png", GeoProblem::Malformed, "loop.pgw' is a loop of symbolic links"},
        {"link.png", GeoProblem::None, ""},
        // The first name there is the one read, even when it reads as nothing.
        {"folder.png", GeoProblem::Malformed, "folder.pgw' is a symbolic link to a file that does not exist"},
        {"none.png", GeoProblem::Absent, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        ExpectReference(ReadWorldFileOf(dir.File(c.picture)), c.problem, 60, 5, c.reason);
    }
}

// A picture's path and the world file names to try for it, in order of preference.
struct NamesCase {
    const char* picture;
    std::vector<std::string> names;
};

// From the extension come its first and last letter with a w, then the whole extension with a w,
// then wld: jpeg gives jgw and jpegw. An extension with capitals gives names in its own case first
// and the lower-case ones after them, without repeating one: for Jpg, wld is already there and is
// not listed again. A dot in a directory's name or at the start of the file's name begins no
// extension, which leaves wld alone.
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
        // Comparing the vectors checks the order as well, which decides the file taken when
        // several exist.
        EXPECT_EQ(WorldFileNames(c.picture), c.names);
    }
}

TEST(ReadGeoReference, TakesTheFilesOwnTagsOverAWorldFile) {
    TempDir dir;
    const std::string world = "1.5\n0\n0\n-2\n-179.25\n39\n";  // from 40 down, 2 degrees a row
    WriteBytes(dir.File("map.tfw"), Bytes(world.begin(), world.end()));
    // The same world file beside both pictures, so that only the tags inside the TIFF can make the
    // results differ.
    WriteBytes(dir.File("plain.tfw"), Bytes(world.begin(), world.end()));
    // Its tags say 60 and 5 where the world file says 40 and 2, so the numbers tell which of the
    // two was read.
    ASSERT_TRUE(WriteGeoTiff(dir.File("map.tif"), {16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(0)}));
    // An empty spec writes a TIFF without georeference tags, which makes the reader go on to the
    // world file.
    ASSERT_TRUE(WriteGeoTiff(dir.File("plain.tif"), {}));

    const GeoReference tags = ReadGeoReference(dir.File("map.tif"));
    ExpectReference(tags, GeoProblem::None, 60, 5, "");
    EXPECT_EQ(tags.source, "its GeoTIFF tags");
    const GeoReference beside = ReadGeoReference(dir.File("plain.tif"));
    ExpectReference(beside, GeoProblem::None, 40, 2, "");
    EXPECT_EQ(beside.source, "the world file '" + dir.File("plain.tfw") + "'");
    // Neither this picture nor a world file for it exists in the directory.
    EXPECT_EQ(ReadGeoReference(dir.File("none.png")).problem, GeoProblem::Absent);
}

// GDAL_NODATA's text read as GDAL reads it.
TEST(GdalNoDataValue, ReadsTheTextAsGdalDoes) {
    const struct {
        const char* text;
        double value;
    } kCases[] = {
        {"-32768", -32768},
        {"-9999", -9999},
        {" 0", 0},
        {"65535.0", 65535},
        {"+5", 5},
        {"0.1 and more", 0.1},
        {"-3.4028234663852886e+38", -3.4028234663852886e+38},
        {"inf", HUGE_VAL},
        {"-inf", -HUGE_VAL},
        {"1e400", HUGE_VAL},
        {"abc", 0},
        {"", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GdalNoDataValue(c.text), c.value);
    }
    EXPECT_TRUE(std::isnan(GdalNoDataValue("nan")));
    EXPECT_TRUE(std::isnan(GdalNoDataValue("NaN")));
}

// The tag is read whatever the placement: from the GeoTIFF's own tags, from
// a world file, or none at all; a page without it has none.
TEST(ReadGeoReference, TakesGdalNoDataWhateverThePlacement) {
    TempDir dir;
    const std::string world = "1.5\n0\n0\n-2\n-179.25\n39\n";
    WriteBytes(dir.File("beside.tfw"), Bytes(world.begin(), world.end()));
    GeoTiffSpec placed{16, 8, {1.5, 5, 0}, {0, 0, 0, -180, 60, 0}, {}, Geographic(0)};
    placed.gdalNoData = "-9999";
    ASSERT_TRUE(WriteGeoTiff(dir.File("placed.tif"), placed));
    GeoTiffSpec beside;
    beside.gdalNoData = "nan";
    ASSERT_TRUE(WriteGeoTiff(dir.File("beside.tif"), beside));
    GeoTiffSpec alone;
    alone.gdalNoData = "-32768";
    ASSERT_TRUE(WriteGeoTiff(dir.File("alone.tif"), alone));
    ASSERT_TRUE(WriteGeoTiff(dir.File("none.tif"), {}));

    const GeoReference tags = ReadGeoReference(dir.File("placed.tif"));
    EXPECT_EQ(tags.problem, GeoProblem::None);
    EXPECT_EQ(tags.noData, -9999);
    const GeoReference fromWorld = ReadGeoReference(dir.File("beside.tif"));
    EXPECT_EQ(fromWorld.problem, GeoProblem::None);
    ASSERT_TRUE(fromWorld.noData.has_value());
    EXPECT_TRUE(std::isnan(*fromWorld.noData));
    const GeoReference unplaced = ReadGeoReference(dir.File("alone.tif"));
    EXPECT_EQ(unplaced.problem, GeoProblem::Absent);
    EXPECT_EQ(unplaced.noData, -32768);
    EXPECT_FALSE(ReadGeoReference(dir.File("none.tif")).noData.has_value());
}

TEST(RowLatitudes, EndAtTheBottomEdgeOfTheLastRow) {
    // 60 - 24 * 5 = -60, and for rows running northwards -60 + 24 * 5 = 60. The extra parentheses
    // are needed because the macro would otherwise split its arguments at the comma within the
    // braces.
    EXPECT_EQ((RowLatitudes{60, 5}.BottomOf(24)), -60);
    EXPECT_EQ((RowLatitudes{-60, -5}.BottomOf(24)), 60);
}

}  // namespace
