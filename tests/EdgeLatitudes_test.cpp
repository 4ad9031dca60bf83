// The command's latitudes taken from INPUT's georeference: the slide is the one
// those latitudes typed give, typed ones win, and a georeference that gives no
// latitudes is refused rather than slid with the defaults.
#include "cli/EdgeLatitudes.h"

#include "GeoTiffFiles.h"
#include "PictureFiles.h"
#include "TestSupport.h"
#include "cli/SlideCommand.h"
#include "codec/geo/GeoTiffTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace orvane::codec;
using namespace orvane::test;

namespace {
using orvane::ParseOutcome;
using orvane::ParseSlideOptions;
using orvane::RunSlide;
using orvane::SlideOptions;
using orvane::SlideOutcome;

// Runs the slide command inside the test process on 48 x 24 pictures and checks which latitudes it
// works with. The tables hold makers instead of files: each test calls a maker with its own
// TempDir, which writes the picture and any world file and returns the path. RunArguments then
// parses and runs a command line and collects the exit code, the message and the output's bytes.
// Latitudes read from a file are proved by comparing that output with the output of a run where
// they were typed.
constexpr int kWidth = 48;
constexpr int kHeight = 24;

struct Finished {
    // -1 when parsing did not end in Run, otherwise the code RunSlide gave; no test here expects
    // -1.
    int code;
    std::string message;
    Bytes output;  // empty when none was written
};

// orvane-slide's command line, parsed and run as main runs it.
Finished RunArguments(std::vector<std::string> arguments) {
    // `--quiet` comes before a case's own options; the verbose cases add theirs after it and still
    // expect their line.
    arguments.insert(arguments.begin(), {"orvane-slide", "--quiet"});
    std::vector<char*> argv;
    // The pointers are taken only after the insertion above, which may move the strings, and they
    // hold as long as `arguments` is left alone.
    for (std::string& a : arguments) argv.push_back(a.data());
    // The closing null follows the convention of main and is not counted in the size passed on.
    argv.push_back(nullptr);
    SlideOptions options;
    std::string problem;
    if (ParseSlideOptions(static_cast<int>(arguments.size()), argv.data(), options, problem) != ParseOutcome::Run)
        return {-1, problem, {}};
    const SlideOutcome outcome = RunSlide(options);
    // Read at once, while the caller's TempDir still exists; a run that wrote nothing gives empty
    // bytes.
    return {outcome.code, outcome.message, FileExists(options.output) ? ReadBytes(options.output) : Bytes{}};
}

// No channel spills into its neighbour: the largest values are 47 * 5 = 235, 23 * 10 = 230 and 47
// + 23 = 70.
Argb Pattern(int x, int y) { return 0xFF000000u | (x * 5) << 16 | (y * 10) << 8 | ((x + y) & 0xFF); }

std::vector<std::uint16_t> Geographic(std::uint16_t rasterType) {
    return GeoKeys(
        {{kGTModelTypeGeoKey, kModelTypeGeographic}, {kGTRasterTypeGeoKey, rasterType}, {kGeographicTypeGeoKey, 4326}});
}

// INPUT made in `dir`; its path.
using MakeInput = std::function<std::string(const TempDir& dir)>;

MakeInput GeoTiff(const std::vector<double>& scale, const std::vector<double>& tiepoint,
                  const std::vector<double>& transformation, const std::vector<std::uint16_t>& keys) {
    // Captures by value, since the maker runs long after the temporaries it was built from are
    // gone.
    return [=](const TempDir& dir) {
        const std::string path = dir.File("map.tif");
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // lambda that returns a path.
        EXPECT_TRUE(WriteGeoTiff(path, {kWidth, kHeight, scale, tiepoint, transformation, keys}));
        return path;
    };
}

// A picture of `format` named `name`, with the world file `world` beside it
// holding `text` (none when `world` is empty).
MakeInput WithWorldFile(const std::string& format, const std::string& name, const std::string& world,
                        const std::string& text) {
    return [=](const TempDir& dir) {
        // A GIF is built from a palette of three colours in diagonal stripes, the other formats
        // from Pattern. The pixels differ between formats, but a case compares only runs on one
        // and the same input.
        WriteBytes(dir.File(name), format == "gif" ? GifFile(kWidth, kHeight, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000},
                                                             [](int x, int y) { return std::uint32_t((x + y) % 3); })
                                                   : Encoded(format, kWidth, kHeight, Pattern, 100));
        if (!world.empty()) WriteBytes(dir.File(world), Bytes(text.begin(), text.end()));
        return dir.File(name);
    };
}

// 48 x 24 pixels of 1.5 x 5 degrees, from 60 north to 60 south.
const std::string kWorld = "1.5\n0\n0\n-5\n-179.25\n57.5\n";
// Degrees per column and per row; the row size is positive though latitudes fall downwards, so 24
// rows from 60 end at 60 - 24 * 5 = -60.
const std::vector<double> kScale = {1.5, 5, 0};
// Ties raster position 0, 0 to 180 west, 60 north: the corner of the picture, for pixel-is-area.
const std::vector<double> kCorner = {0, 0, 0, -180, 60, 0};
// The same placement for pixel-is-point: the first row's centre lies half a row below the edge, at
// 60 - 2.5 = 57.5.
const std::vector<double> kCentre = {0, 0, 0, -180, 57.5, 0};
// A 4 x 4 matrix row by row. Its second row gives the latitude, -5 * row + 60, and the zero before
// the -5 says that latitude does not change along a row.
const std::vector<double> kTransformation = {1.5, 0, 0, -180, 0, -5, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1};
const std::vector<std::string> kBand = {"--lat-top", "60", "--lat-bottom", "-60"};

struct SameAsTyped {
    const char* name;
    MakeInput input;
    std::vector<std::string> options;  // typed with INPUT
    std::vector<std::string> typed;    // the latitudes the slide must equal
};

const SameAsTyped kSameAsTyped[] = {
    {"GeoTIFF, pixel-is-area, tiepoint and scale",
     GeoTiff(kScale, kCorner, {}, Geographic(kRasterPixelIsArea)),
     {},
     kBand},
    {"GeoTIFF, pixel-is-point, tiepoint and scale",
     GeoTiff(kScale, kCentre, {}, Geographic(kRasterPixelIsPoint)),
     {},
     kBand},
    {"GeoTIFF, pixel-is-area, transformation",
     GeoTiff({}, {}, kTransformation, Geographic(kRasterPixelIsArea)),
     {},
     kBand},
    {"PNG with a world file, a space in its name", WithWorldFile("png", "a map.png", "a map.pgw", kWorld), {}, kBand},
    {"PNG with a .pngw", WithWorldFile("png", "map.png", "map.pngw", kWorld), {}, kBand},
    {"JPEG with a .jgw", WithWorldFile("jpg", "map.jpg", "map.jgw", kWorld), {}, kBand},
    {"BMP with a .wld", WithWorldFile("bmp", "map.bmp", "map.wld", kWorld), {}, kBand},
    {"GIF, read whole, with a .gfw", WithWorldFile("gif", "map.gif", "map.gfw", kWorld), {}, kBand},
    {"the top typed, the bottom from the file",
     WithWorldFile("png", "map.png", "map.pgw", kWorld),
     {"--lat-top", "50"},
     {"--lat-top", "50", "--lat-bottom", "-60"}},
    {"the bottom typed, the top from the file",
     GeoTiff(kScale, kCorner, {}, Geographic(kRasterPixelIsArea)),
     {"--lat-bottom=-10"},
     {"--lat-top", "60", "--lat-bottom", "-10"}},
    // Grads, 50 north and 5 a row: 45 degrees and 4.5 a row, exactly.
    {"a GeoTIFF in grads (EPSG:4807)",
     GeoTiff({1.5, 5, 0}, {0, 0, 0, -180, 50, 0}, {},
             GeoKeys({{kGTModelTypeGeoKey, kModelTypeGeographic}, {kGeographicTypeGeoKey, 4807}})),
     {},
     {"--lat-top", "45", "--lat-bottom", "-63"}},
    {"both typed over Pseudo-Mercator",
     GeoTiff({1000, 1000, 0}, {0, 0, 0, 0, 6600000, 0}, {},
             GeoKeys({{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 3857}})),
     {"--lat-top", "60", "--lat-bottom", "-60"},
     kBand},
    {"both typed over a projected GeoTIFF",
     GeoTiff({1000, 1000, 0}, {0, 0, 0, 500000, 6600000, 0}, {}, GeoKeys({{kGTModelTypeGeoKey, kModelTypeProjected}})),
     {"--lat-top", "60", "--lat-bottom", "-60"},
     kBand},
    {"both typed over a malformed world file",
     WithWorldFile("png", "map.png", "map.pgw", "north\n"),
     {"--lat-top", "60", "--lat-bottom", "-60"},
     kBand},
    {"no georeference: the defaults",
     WithWorldFile("png", "map.png", "", ""),
     {},
     {"--lat-top", "30", "--lat-bottom", "-35"}},
    {"a world file of another picture's name",
     WithWorldFile("png", "map.png", "map.tfw", "1\n0\n0\n-1\n0\n0\n"),
     {},
     {"--lat-top", "30", "--lat-bottom", "-35"}},
    // Six rows a degree, written to ten or twelve places: the top edge adds up
    // to 90.0000000000335, the pole.
    {"the top at the pole, but for rounding",
     WithWorldFile("png", "map.png", "map.pgw", "1.5\n0\n0\n-0.166666666667\n0\n89.9166666667\n"),
     {"--out-lat-top", "80"},
     {"--lat-top", "90", "--lat-bottom", "86.0000000000255", "--out-lat-top", "80"}},
};

TEST(EdgeLatitudes, FromTheFileSlideAsTheSameLatitudesTyped) {
    for (const SameAsTyped& c : kSameAsTyped) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Made once and used by both runs, so that only the source of the latitudes differs.
        const std::string input = c.input(dir);
        std::vector<std::string> fromFile = c.options, typed = c.typed;
        fromFile.insert(fromFile.end(), {input, dir.File("from-file.bmp")});
        typed.insert(typed.end(), {input, dir.File("typed.bmp")});
        const Finished file = RunArguments(fromFile);
        const Finished given = RunArguments(typed);
        EXPECT_EQ(file.code, 0) << file.message;
        EXPECT_EQ(given.code, 0) << given.message;
        // Without this, two runs that both wrote nothing would count as equal.
        EXPECT_FALSE(file.output.empty());
        // Compared inside EXPECT_TRUE, so that a mismatch does not print the pictures' bytes.
        EXPECT_TRUE(file.output == given.output);
    }
}

struct Refused {
    const char* name;
    MakeInput input;
    std::vector<std::string> options;
    const char* reason;  // a part of the line
};

const Refused kRefused[] = {
    {"a projected GeoTIFF",
     GeoTiff({1000, 1000, 0}, {0, 0, 0, 500000, 6600000, 0}, {},
             GeoKeys({{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 32633}})),
     {},
     "its GeoTIFF tags place it in a projected coordinate system"},
    {"a projected GeoTIFF, one latitude typed",
     GeoTiff({1000, 1000, 0}, {0, 0, 0, 500000, 6600000, 0}, {}, GeoKeys({{kGTModelTypeGeoKey, kModelTypeProjected}})),
     {"--lat-top", "60"},
     "projected"},
    {"a GeoTIFF in Pseudo-Mercator",
     GeoTiff({1000, 1000, 0}, {0, 0, 0, 0, 6600000, 0}, {},
             GeoKeys({{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 3857}})),
     {},
     "its GeoTIFF tags place it in a projected coordinate system, EPSG:3857 \"WGS 84 / Pseudo-Mercator\": rows are not "
     "equally spaced in latitude"},
    {"a world file in Pseudo-Mercator by its .prj",
     [](const TempDir& dir) {
         const std::string input = WithWorldFile("jpg", "map.jpg", "map.jgw", "10\n0\n0\n-10\n1005\n4995\n")(dir);
         const std::string prj =
             "PROJCS[\"WGS 84 / Pseudo-Mercator\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID["
             "\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\","
             "0.0174532925199433]],PROJECTION[\"Mercator_1SP\"],PARAMETER[\"central_meridian\",0],"
             "PARAMETER[\"scale_factor\",1],PARAMETER[\"false_easting\",0],PARAMETER["
             "\"false_northing\",0],UNIT[\"metre\",1],AUTHORITY[\"EPSG\",\"3857\"]]";
         WriteBytes(dir.File("map.prj"), Bytes(prj.begin(), prj.end()));
         return input;
     },
     {},
     "map.jgw' is in a projected coordinate system, EPSG:3857 \"WGS 84 / Pseudo-Mercator\": rows are not equally "
     "spaced "
     "in latitude ('"},
    {"a rotated GeoTIFF",
     GeoTiff({}, {}, {1.5, 0.5, 0, -180, 0, -5, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1}, Geographic(kRasterPixelIsArea)),
     {},
     "do not run along parallels"},
    {"a GeoTIFF beyond the south pole",
     GeoTiff({1.5, 10, 0}, kCorner, {}, Geographic(kRasterPixelIsArea)),
     {},
     "from 60 to -180 degrees over its 24 rows, beyond a pole"},
    {"a rotated world file",
     WithWorldFile("png", "a map.png", "a map.pgw", "1.5\n0.2\n0\n-5\n-179.25\n57.5\n"),
     {},
     "the world file '"},
    {"a malformed world file",
     WithWorldFile("jpg", "map.jpg", "map.jgw", "1.5\n0\n0\n-5\n"),
     {},
     "map.jgw' holds 4 words, not the six numbers"},
    {"a world file beyond the north pole",
     WithWorldFile("png", "map.png", "map.pgw", "1.5\n0\n0\n-5\n-179.25\n89.5\n"),
     {},
     "from 92 to -28 degrees over its 24 rows, beyond a pole"},
    // The other edge comes from the file only when the file's band is sound.
    {"the top typed over a band beyond the north pole",
     WithWorldFile("png", "map.png", "map.pgw", "1.5\n0\n0\n-5\n-179.25\n89.5\n"),
     {"--lat-top", "50"},
     "from 92 to -28 degrees over its 24 rows, beyond a pole"},
    {"the bottom typed over a band beyond the south pole",
     GeoTiff({1.5, 10, 0}, kCorner, {}, Geographic(kRasterPixelIsArea)),
     {"--lat-bottom", "-10"},
     "from 60 to -180 degrees over its 24 rows, beyond a pole"},
    // More than rounding beyond a pole: a ten-thousandth of a degree, and two
    // billionths.
    {"a band a ten-thousandth of a degree beyond the north pole",
     WithWorldFile("png", "map.png", "map.pgw", "1.5\n0\n0\n-5\n-179.25\n87.5001\n"),
     {},
     "run from 90.0001 to "},
    {"a band two billionths of a degree beyond the south pole",
     GeoTiff(kScale, {0, 0, 0, -180, 29.999999998, 0}, {}, Geographic(kRasterPixelIsArea)),
     {},
     "beyond a pole"},
    {"rows 1e-300 degrees tall",
     GeoTiff({1.5, 1e-300, 0}, kCorner, {}, Geographic(kRasterPixelIsArea)),
     {},
     "from 60 to 60 degrees over its 24 rows, rows of 1e-300 degrees, too thin for a map (less than 1e-09)"},
    {"rows 1e-300 degrees tall, the bottom typed",
     WithWorldFile("png", "map.png", "map.pgw", "1.5\n0\n0\n-1e-300\n-179.25\n57.5\n"),
     {"--lat-bottom", "-60"},
     "rows of 1e-300 degrees, too thin for a map"},
    {"rows just thinner than a billionth of a degree",
     WithWorldFile("png", "map.png", "map.pgw", "1.5\n0\n0\n9.99e-10\n-179.25\n-10\n"),
     {},
     "rows of 9.99e-10 degrees, too thin for a map"},
    {"a band of no finite height",
     GeoTiff({1.5, 1e307, 0}, kCorner, {}, Geographic(kRasterPixelIsArea)),
     {"--lat-top", "50"},
     "from 60 to -inf degrees over its 24 rows, which are not finite numbers"},
};

TEST(EdgeLatitudes, AGeoreferenceThatGivesNoLatitudesIsRefused) {
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string input = c.input(dir);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {input, dir.File("out.bmp")});
        const Finished run = RunArguments(arguments);
        // 2 and not -1: the command line itself parses, and the refusal comes from the run.
        EXPECT_EQ(run.code, 2);
        // rfind from position 0 can match only at the start, so this asks for the message to begin
        // with the program and the input.
        EXPECT_EQ(run.message.rfind("orvane-slide: " + input + ": ", 0), 0u) << run.message;
        EXPECT_NE(run.message.find(c.reason), std::string::npos) << run.message;
        EXPECT_NE(run.message.find("give --lat-top and --lat-bottom"), std::string::npos) << run.message;
        // A refused run must not leave an output file either.
        EXPECT_TRUE(run.output.empty());
    }
}

// The finest rows a file may give, and the slack a pole is given: both
// edges of what the file may say.
TEST(EdgeLatitudes, RowsOfABillionthOfADegreeAndAPoleMissedByRoundingAreSound) {
    const std::string worlds[] = {
        "1.5\n0\n0\n1e-9\n-179.25\n-10\n",
        "1.5\n0\n0\n-1e-9\n-179.25\n-10\n",
        "1.5\n0\n0\n-5\n-179.25\n87.5000000009\n",
        "1.5\n0\n0\n-5\n-179.25\n27.4999999991\n",
    };
    for (const std::string& world : worlds) {
        SCOPED_TRACE(world);
        TempDir dir;
        const std::string input = WithWorldFile("png", "map.png", "map.pgw", world)(dir);
        const Finished run = RunArguments({"--out-lat-top", "20", input, dir.File("out.bmp")});
        EXPECT_EQ(run.code, 0) << run.message;
    }
}

TEST(EdgeLatitudes, VerboseTellsWhereTheLatitudesCameFrom) {
    TempDir dir;
    const std::string input = WithWorldFile("png", "map.png", "map.pgw", kWorld)(dir);
    struct Case {
        std::vector<std::string> options;
        std::string line;
    };
    const std::string world = "from the world file '" + dir.File("map.pgw") + "'";
    // Moved to 10 degrees, the band reaches past the south pole: a second
    // line counts the rows the slide leaves empty there.
    const auto leftEmpty = [&](int rows) {
        return "orvane-slide: " + input + ": " + std::to_string(rows) + (rows == 1 ? " row" : " rows") +
               " beyond the latitude limit near the poles left empty, of 24\n";
    };
    // The world file states no system, and nothing beside it does.
    const std::string assumed = "orvane-slide: " + input + ": the world file '" + dir.File("map.pgw") +
                                "' states no coordinate system, nor does anything beside it: degrees of WGS 84 "
                                "assumed\n";
    const Case cases[] = {
        {{"--verbose"},
         "top edge at 60 degrees (" + world + "), bottom edge at -60 (" + world + "), moved to 10\n" + assumed +
             leftEmpty(4)},
        {{"-v", "--lat-top", "45.5"},
         "top edge at 45.5 degrees (typed), bottom edge at -60 (" + world + "), moved to 10\n" + assumed +
             leftEmpty(1)},
        {{"-v", "--lat-top=1", "--lat-bottom=-1", "--out-lat-top=2"},
         "top edge at 1 degrees (typed), bottom edge at -1 (typed), moved to 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {input, dir.File("out.bmp")});
        testing::internal::CaptureStderr();
        const Finished run = RunArguments(arguments);
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string latitudes = "orvane-slide: " + input + ": " + c.line;
        EXPECT_EQ(told.substr(0, latitudes.size()), latitudes);
        // Then how OUTPUT is written (cli/OutputReplacement.h), and nothing else.
        const std::string rest = told.substr(std::min(latitudes.size(), told.size()));
        EXPECT_EQ(rest.rfind("orvane-slide: " + dir.File("out.bmp") + ": written ", 0), 0u) << rest;
        EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << rest;
        EXPECT_EQ(run.code, 0) << run.message;
    }
}

}  // namespace
