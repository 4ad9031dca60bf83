// Coordinate systems read through PROJ, wherever a georeference states one:
// GeoKeys (EPSG codes, and the keys of a geographic system or a Plate Carree
// of one's own), GDAL's sidecar and a ".prj" beside a world file. Each case's
// latitudes were checked against GDAL's corners of the same file.
#include "codec/geo/GeoReference.h"

#include "GeoTiffFiles.h"
#include "PictureFiles.h"
#include "TestSupport.h"
#include "codec/InputPicture.h"
#include "codec/geo/CoordinateSystem.h"
#include "codec/geo/GeoTiffTags.h"
#include "codec/geo/SlidGeoReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace orvane::codec;
using namespace orvane::test;
using Bytes = std::vector<unsigned char>;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 16, kHeight = 8;
// The Earth's radius of EPSG:4087, Mars's of IAU_2015:49910.
constexpr double kWgs84Axis = 6378137.0, kMarsAxis = 3396190.0;

void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, Bytes(text.begin(), text.end())); }

using MakeInput = std::function<std::string(const TempDir&)>;

// A GeoTIFF of the tiepoint's corner (west, north) and pixels of `scale`,
// with `keys` (and their doubles).
MakeInput GeoTiff(double west, double north, double width, double height,
                  const std::vector<std::pair<std::uint16_t, std::uint16_t>>& keys,
                  const std::vector<std::pair<std::uint16_t, double>>& doubles = {}) {
    return [=](const TempDir& dir) {
        GeoTiffSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.pixelScale = {width, height, 0};
        spec.tiepoints = {0, 0, 0, west, north, 0};
        spec.keyDirectory = GeoKeys(keys, doubles, spec.doubleParams);
        const std::string path = dir.File("map.tif");
        EXPECT_TRUE(WriteGeoTiff(path, spec));
        return path;
    };
}

Argb Pattern(int x, int y) { return 0xFF000000u | (x * 5) << 16 | (y * 10) << 8; }

// A picture of `format` with the files `sidecars` beside it, each (name, text).
MakeInput WithSidecars(const std::string& format, const std::vector<std::pair<std::string, std::string>>& sidecars) {
    return [=](const TempDir& dir) {
        if (format == "tif") {
            EXPECT_TRUE(WriteGeoTiff(dir.File("map.tif"), {}));
        } else {
            WriteBytes(dir.File("map." + format), Encoded(format, kWidth, kHeight, Pattern, 100));
        }
        for (const auto& [name, text] : sidecars) WriteText(dir.File(name), text);
        return dir.File("map." + format);
    };
}

std::string Pam(const std::string& inside) { return "<PAMDataset>\n" + inside + "\n</PAMDataset>\n"; }

// NTF (Paris) as GDAL writes it in a sidecar (WKT1), and in ESRI's WKT1.
const std::string kNtfParis =
    "GEOGCS[\"NTF (Paris)\",DATUM[\"Nouvelle_Triangulation_Francaise_Paris\",SPHEROID[\"Clarke 1880 (IGN)\","
    "6378249.2,293.466021293627,AUTHORITY[\"EPSG\",\"7011\"]],AUTHORITY[\"EPSG\",\"6807\"]],PRIMEM[\"Paris\","
    "2.33722917,AUTHORITY[\"EPSG\",\"8903\"]],UNIT[\"grad\",0.0157079632679489,AUTHORITY[\"EPSG\",\"9105\"]],"
    "AXIS[\"Latitude\",NORTH],AXIS[\"Longitude\",EAST],AUTHORITY[\"EPSG\",\"4807\"]]";
const std::string kNtfParisEsri =
    "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,293.4660212936265]],"
    "PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]";
const std::string kMercatorEsri =
    "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],"
    "PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]";

// A pole rotated to 30 degrees north, as GDAL writes PROJ's ob_tran in a
// sidecar, over 20 to 0 degrees of its own latitudes.
const std::string kRotatedPole =
    "GEOGCRS[\"unnamed\",BASEGEOGCRS[\"unknown\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\","
    "6378137,298.257223563,LENGTHUNIT[\"metre\",1]],ID[\"EPSG\",6326]],PRIMEM[\"Greenwich\",0,ANGLEUNIT["
    "\"degree\",0.0174532925199433],ID[\"EPSG\",8901]]],DERIVINGCONVERSION[\"unknown\",METHOD[\"PROJ ob_tran "
    "o_proj=longlat\"],PARAMETER[\"o_lon_p\",0,ANGLEUNIT[\"degree\",0.0174532925199433,ID[\"EPSG\",9122]]],"
    "PARAMETER[\"o_lat_p\",30,ANGLEUNIT[\"degree\",0.0174532925199433,ID[\"EPSG\",9122]]],PARAMETER[\"lon_0\",10,"
    "ANGLEUNIT[\"degree\",0.0174532925199433,ID[\"EPSG\",9122]]]],CS[ellipsoidal,2],AXIS[\"longitude\",east,ORDER[1],"
    "ANGLEUNIT[\"degree\",0.0174532925199433,ID[\"EPSG\",9122]]],AXIS[\"latitude\",north,ORDER[2],ANGLEUNIT["
    "\"degree\",0.0174532925199433,ID[\"EPSG\",9122]]]]";
const std::string kRotatedTransform = "<GeoTransform>-10, 1.25, 0, 20, 0, -2.5</GeoTransform>";

// Rows of 11.1125 grads from 66.8 grads north: NTF (Paris), as GDAL tells it.
const std::string kGradsWorld = "25\n0\n0\n-11.1125\n-187.5\n61.24375\n";
const std::string kGradsTransform = "<GeoTransform>-200, 25, 0, 66.8, 0, -11.1125</GeoTransform>";

// Metres of Plate Carree from the equator on a sphere of `axis`, in degrees.
double ArcDegrees(double metres, double axis) { return metres / axis * (180 / kPi); }

struct SystemCase {
    const char* name;
    MakeInput input;
    GeoProblem problem;
    double top, rowDegrees;  // for GeoProblem::None
    const char* text;        // a part of the system's name, or of the refusal's reason
};

const SystemCase kSystemCases[] = {
    {"EPSG:4807, in grads with no units key",
     GeoTiff(-200, 66.8, 25, 11.1125, {{kGTModelTypeGeoKey, kModelTypeGeographic}, {kGeographicTypeGeoKey, 4807}}),
     GeoProblem::None, 66.8 * 0.9, 11.1125 * 0.9, "EPSG:4807 \"NTF (Paris)\""},
    {"user-defined geographic in radians (EPSG unit 9101), on WGS 84's datum",
     GeoTiff(-3, 1.0, 0.25, 0.125,
             {{kGTModelTypeGeoKey, kModelTypeGeographic},
              {kGeographicTypeGeoKey, kUserDefined},
              {kGeogGeodeticDatumGeoKey, 6326},
              {kGeogAngularUnitsGeoKey, 9101}}),
     GeoProblem::None, 180 / kPi, 0.125 * 180 / kPi, "\"unknown\""},
    {"user-defined geographic in grads (EPSG unit 9105), on the Clarke 1880 ellipsoid",
     GeoTiff(-200, 66.8, 25, 11.1125,
             {{kGTModelTypeGeoKey, kModelTypeGeographic},
              {kGeographicTypeGeoKey, kUserDefined},
              {kGeogEllipsoidGeoKey, 7011},
              {kGeogAngularUnitsGeoKey, 9105}}),
     GeoProblem::None, 66.8 * 0.9, 11.1125 * 0.9, "\"unknown\""},
    {"a unit of its own, by its size in radians",
     GeoTiff(-3, 1.0, 0.25, 0.125,
             {{kGTModelTypeGeoKey, kModelTypeGeographic},
              {kGeographicTypeGeoKey, kUserDefined},
              {kGeogAngularUnitsGeoKey, kUserDefined}},
             {{kGeogAngularUnitSizeGeoKey, 0.5}}),
     GeoProblem::None, 0.5 * 180 / kPi, 0.0625 * 180 / kPi, "\"unknown\""},
    {"a unit of its own without its size",
     GeoTiff(-3, 1.0, 0.25, 0.125,
             {{kGTModelTypeGeoKey, kModelTypeGeographic},
              {kGeographicTypeGeoKey, kUserDefined},
              {kGeogAngularUnitsGeoKey, kUserDefined}}),
     GeoProblem::NotGeographic, 0, 0, "give it no size in radians"},
    {"a unit of length for angles",
     GeoTiff(-3, 1.0, 0.25, 0.125,
             {{kGTModelTypeGeoKey, kModelTypeGeographic},
              {kGeographicTypeGeoKey, kUserDefined},
              {kGeogAngularUnitsGeoKey, 9001}}),
     GeoProblem::NotGeographic, 0, 0, "measure angles in unit 9001, which is no unit of angle PROJ knows"},
    {"Mars geographic as GDAL writes IAU_2015:49900: a sphere of its own",
     GeoTiff(-180, 90, 5.625, 4.21875,
             {{kGTModelTypeGeoKey, kModelTypeGeographic},
              {kGeographicTypeGeoKey, kUserDefined},
              {kGeogGeodeticDatumGeoKey, kUserDefined},
              {kGeogAngularUnitsGeoKey, kAngularDegree},
              {kGeogEllipsoidGeoKey, kUserDefined}},
             {{kGeogSemiMajorAxisGeoKey, kMarsAxis}, {kGeogSemiMinorAxisGeoKey, kMarsAxis}}),
     GeoProblem::None, 90, 4.21875, "\"unknown\""},
    {"EPSG:4087, World Equidistant Cylindrical in metres",
     GeoTiff(-20037508.342789244, 5565974.539663679, 2504688.542848655, 1113194.9079327357,
             {{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 4087}}),
     GeoProblem::None, ArcDegrees(5565974.539663679, kWgs84Axis), ArcDegrees(1113194.9079327357, kWgs84Axis),
     "EPSG:4087 \"WGS 84 / World Equidistant Cylindrical\""},
    {"EPSG:32662, Plate Carree",
     GeoTiff(-20037508.342789244, 5565974.539663679, 2504688.542848655, 1113194.9079327357,
             {{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 32662}}),
     GeoProblem::None, ArcDegrees(5565974.539663679, kWgs84Axis), ArcDegrees(1113194.9079327357, kWgs84Axis),
     "EPSG:32662"},
    {"Mars equirectangular as GDAL writes IAU_2015:49910: Plate Carree of its own",
     GeoTiff(-10669445.5, 5334722.75, 1333680.6875, 333420.171875,
             {{kGTModelTypeGeoKey, kModelTypeProjected},
              {kGeographicTypeGeoKey, kUserDefined},
              {kGeogGeodeticDatumGeoKey, kUserDefined},
              {kGeogAngularUnitsGeoKey, kAngularDegree},
              {kGeogEllipsoidGeoKey, kUserDefined},
              {kProjectedCSTypeGeoKey, kUserDefined},
              {kProjCoordTransGeoKey, kTransformEquirectangular},
              {kProjLinearUnitsGeoKey, 9001}},
             {{kGeogSemiMajorAxisGeoKey, kMarsAxis},
              {kGeogSemiMinorAxisGeoKey, kMarsAxis},
              {kProjStdParallel1GeoKey, 0},
              {kProjFalseEastingGeoKey, 0},
              {kProjFalseNorthingGeoKey, 0},
              {kProjCenterLongGeoKey, 0},
              {kProjCenterLatGeoKey, 0}}),
     GeoProblem::None, ArcDegrees(5334722.75, kMarsAxis), ArcDegrees(333420.171875, kMarsAxis), "\"unknown\""},
    {"a Mercator of its own",
     GeoTiff(-10669445.5, 5334722.75, 1333680.6875, 333420.171875,
             {{kGTModelTypeGeoKey, kModelTypeProjected},
              {kGeographicTypeGeoKey, 4326},
              {kProjectedCSTypeGeoKey, kUserDefined},
              {kProjCoordTransGeoKey, 7}}),
     GeoProblem::NotGeographic, 0, 0, "place it in a projected coordinate system, not in latitude and longitude"},
    {"EPSG:3857, Pseudo-Mercator",
     GeoTiff(-20037508.34, 15000000, 2504688.5425, 2500000,
             {{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 3857}}),
     GeoProblem::NotGeographic, 0, 0,
     "its GeoTIFF tags place it in a projected coordinate system, EPSG:3857 \"WGS 84 / Pseudo-Mercator\": rows are "
     "not equally spaced in latitude"},
    {"EPSG:3857 over a few metres, where its rows look straight",
     GeoTiff(1000, 5000, 0.01, 0.01, {{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 3857}}),
     GeoProblem::NotGeographic, 0, 0, "rows are not equally spaced in latitude"},
    {"EPSG:32633, UTM",
     GeoTiff(500000, 6600000, 1000, 1000, {{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 32633}}),
     GeoProblem::NotGeographic, 0, 0, "EPSG:32633 \"WGS 84 / UTM zone 33N\": rows"},
    {"an EPSG code PROJ does not know",
     GeoTiff(500000, 6600000, 1000, 1000, {{kGTModelTypeGeoKey, kModelTypeProjected}, {kProjectedCSTypeGeoKey, 3}}),
     GeoProblem::NotGeographic, 0, 0, "EPSG:3, which PROJ does not know"},
    {"a geographic EPSG code PROJ does not know",
     GeoTiff(-3, 1.0, 0.25, 0.125, {{kGTModelTypeGeoKey, kModelTypeGeographic}, {kGeographicTypeGeoKey, 1}}),
     GeoProblem::NotGeographic, 0, 0, "EPSG:1, which PROJ does not know"},

    // GDAL's sidecar, for any format, and a .prj beside a world file.
    {"PNG with a sidecar in NTF (Paris)",
     WithSidecars("png", {{"map.png.aux.xml",
                           Pam("<SRS dataAxisToSRSAxisMapping=\"2,1\">" + kNtfParis + "</SRS>\n" + kGradsTransform)}}),
     GeoProblem::None, 66.8 * 0.9, 11.1125 * 0.9, "EPSG:4807 \"NTF (Paris)\""},
    {"PNG with a sidecar in Mars equirectangular, by its IAU code",
     WithSidecars("png", {{"map.png.aux.xml",
                           Pam("<SRS>IAU_2015:49910</SRS><GeoTransform>-10669445.5, 1333680.6875, 0, 5334722.75, 0, "
                               "-333420.171875</GeoTransform>")}}),
     GeoProblem::None, ArcDegrees(5334722.75, kMarsAxis), ArcDegrees(333420.171875, kMarsAxis), "IAU_2015:49910"},
    {"TIFF without tags, placed by its sidecar alone",
     WithSidecars("tif", {{"map.tif.aux.xml", Pam("<SRS>EPSG:4087</SRS><GeoTransform>-20037508.342789244, "
                                                  "2504688.542848655, 0, 5565974.539663679, 0, "
                                                  "-1113194.9079327357</GeoTransform>")}}),
     GeoProblem::None, ArcDegrees(5565974.539663679, kWgs84Axis), ArcDegrees(1113194.9079327357, kWgs84Axis),
     "EPSG:4087"},
    {"a sidecar in a PROJ string",
     WithSidecars("png", {{"map.png.aux.xml",
                           Pam("<SRS>+proj=longlat +ellps=WGS84 +no_defs +type=crs</SRS>" + kGradsTransform)}}),
     GeoProblem::None, 66.8, 11.1125, "\"unknown\""},
    {"a world file in the sidecar's grads",
     WithSidecars("png", {{"map.pgw", kGradsWorld}, {"map.png.aux.xml", Pam("<SRS>" + kNtfParis + "</SRS>")}}),
     GeoProblem::None, 66.8 * 0.9, 11.1125 * 0.9, "EPSG:4807"},
    {"a world file in grads, by a .prj", WithSidecars("jpg", {{"map.jgw", kGradsWorld}, {"map.prj", kNtfParisEsri}}),
     GeoProblem::None, 66.8 * 0.9, 11.1125 * 0.9, "\"NTF (Paris)\""},
    {"a world file in metres of Pseudo-Mercator, by a .prj",
     WithSidecars("jpg", {{"map.jgw", "10\n0\n0\n-10\n1005\n4995\n"}, {"map.prj", kMercatorEsri}}),
     GeoProblem::NotGeographic, 0, 0, "\"WGS 84 / Pseudo-Mercator\": rows are not equally spaced"},
    {"a .prj PROJ cannot read",
     WithSidecars("png", {{"map.pgw", kGradsWorld}, {"map.prj", "GEOGCS[\"broken\",\x1b[31m"}}), GeoProblem::Malformed,
     0, 0, "cannot be read ('GEOGCS[\"broken\",\\x1b[31m' in '"},
    {"a rotated pole in a sidecar, GDAL's WKT of a PROJ ob_tran",
     WithSidecars("png", {{"map.png.aux.xml", Pam("<SRS>" + kRotatedPole + "</SRS>" + kRotatedTransform)}}),
     GeoProblem::NotGeographic, 0, 0, "is in the coordinate system \"unnamed\": rows are not equally spaced"},
    {"a rotated pole in a .prj, as a PROJ string",
     WithSidecars("png", {{"map.pgw", "0.5\n0\n0\n-0.5\n-9.75\n19.75\n"},
                          {"map.prj",
                           "+proj=ob_tran +o_proj=longlat +o_lon_p=0 +o_lat_p=30 +lon_0=10 +datum=WGS84 "
                           "+no_defs +type=crs"}}),
     GeoProblem::NotGeographic, 0, 0, "rows are not equally spaced in latitude"},
    // Rows of parallels equally spaced, but each row its own span of
    // longitudes: MODIS's sinusoidal grid is no equirectangular map.
    {"a sinusoidal grid in a sidecar",
     WithSidecars("png", {{"map.png.aux.xml", Pam("<SRS>+proj=sinu +lon_0=0 +R=6371007.181 +units=m +no_defs "
                                                  "+type=crs</SRS><GeoTransform>-2000000, 250000, 0, 4000000, 0, "
                                                  "-250000</GeoTransform>")}}),
     GeoProblem::NotGeographic, 0, 0, "\"unknown\": columns do not run along meridians"},
    // Plate Carree true to scale at 30 degrees, its columns narrower: still
    // one meridian each, its rows equally spaced.
    {"Mars equirectangular true to scale at 30 degrees, in a PROJ string",
     WithSidecars("png", {{"map.png.aux.xml", Pam("<SRS>+proj=eqc +lat_ts=30 +R=3396190 +units=m +no_defs "
                                                  "+type=crs</SRS><GeoTransform>-4620005.447113956, "
                                                  "288750.34044462227, 0, 2667361.3885487798, 0, "
                                                  "-333420.17356859747</GeoTransform>")}}),
     GeoProblem::None, 45, 5.625, "\"unknown\""},
    {"Plate Carree from a false origin at 10 degrees north",
     WithSidecars("png", {{"map.png.aux.xml",
                           Pam("<SRS>+proj=eqc +lat_0=10 +lon_0=20 +x_0=1000000 +y_0=500000 +datum=WGS84 +units=m "
                               "+no_defs +type=crs</SRS><GeoTransform>-1226389.4736, 250000, 0, 500000, 0, "
                               "-250000</GeoTransform>")}}),
     GeoProblem::None, 10, ArcDegrees(250000, kWgs84Axis), "\"unknown\""},
    {"a sidecar turning the rows",
     WithSidecars("png", {{"map.png.aux.xml", Pam("<GeoTransform>-180, 1, 0.5, 90, 0, -1</GeoTransform>")}}),
     GeoProblem::Rotated, 0, 0, "do not run along parallels"},
};

TEST(CoordinateSystems, AreReadThroughProjWhereverTheyAreStated) {
    for (const SystemCase& c : kSystemCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const GeoReference reference = ReadGeoReference(c.input(dir));
        ASSERT_EQ(reference.problem, c.problem) << reference.reason;
        if (c.problem == GeoProblem::None) {
            EXPECT_NEAR(reference.rows.top, c.top, 1e-9);
            EXPECT_NEAR(reference.rows.rowDegrees, c.rowDegrees, 1e-9);
            EXPECT_NE(reference.coordinateSystem.name.find(c.text), std::string::npos)
                << reference.coordinateSystem.name;
            EXPECT_FALSE(reference.coordinateSystem.wkt.empty());
            EXPECT_FALSE(reference.coordinateSystem.Assumed());
        } else {
            EXPECT_NE(reference.reason.find(c.text), std::string::npos) << reference.reason;
        }
    }
}

TEST(CoordinateSystems, SayWhetherTheyAreDegreesOfWgs84) {
    TempDir dir;
    const auto system = [&](const MakeInput& input) { return ReadGeoReference(input(dir)).coordinateSystem; };
    const CoordinateSystem epsg =
        system(GeoTiff(-180, 60, 1.5, 5, {{kGTModelTypeGeoKey, kModelTypeGeographic}, {kGeographicTypeGeoKey, 4326}}));
    EXPECT_TRUE(epsg.degreesWgs84);
    EXPECT_EQ(epsg.name, "EPSG:4326 \"WGS 84\"");
    const CoordinateSystem grads = system(
        GeoTiff(-200, 66.8, 25, 11.1125, {{kGTModelTypeGeoKey, kModelTypeGeographic}, {kGeographicTypeGeoKey, 4807}}));
    EXPECT_FALSE(grads.degreesWgs84);
    // A world file with no system anywhere: degrees of WGS 84, assumed.
    const CoordinateSystem assumed = system(WithSidecars("png", {{"map.pgw", "1.5\n0\n0\n-5\n-179.25\n57.5\n"}}));
    EXPECT_TRUE(assumed.Assumed());
    EXPECT_TRUE(assumed.degreesWgs84);
    EXPECT_TRUE(assumed.wkt.empty());
}

// The order GDAL takes a georeference in: the sidecar over a GeoTIFF's tags
// and over a JPEG's world file; a PNG's world file over the sidecar.
TEST(CoordinateSystems, ComeFromTheSidecarInGdalsOrder) {
    const std::string sidecar = Pam("<GeoTransform>-180, 22.5, 0, 45, 0, -10</GeoTransform>");
    const std::string world = "22.5\n0\n0\n-5\n-168.75\n57.5\n";  // from 60, 5 degrees a row
    struct Order {
        const char* name;
        MakeInput input;
        double top, rowDegrees;
        const char* source;
    };
    const Order orders[] = {
        {"PNG: the world file", WithSidecars("png", {{"map.pgw", world}, {"map.png.aux.xml", sidecar}}), 60, 5,
         "the world file"},
        {"BMP: the world file", WithSidecars("bmp", {{"map.bmp.aux.xml", sidecar}, {"map.bpw", world}}), 60, 5,
         "the world file"},
        {"JPEG: the sidecar", WithSidecars("jpg", {{"map.jgw", world}, {"map.jpg.aux.xml", sidecar}}), 45, 10,
         "GDAL's sidecar"},
        {"TIFF without tags: the sidecar", WithSidecars("tif", {{"map.tfw", world}, {"map.tif.aux.xml", sidecar}}), 45,
         10, "GDAL's sidecar"},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        TempDir dir;
        const GeoReference reference = ReadGeoReference(o.input(dir));
        ASSERT_EQ(reference.problem, GeoProblem::None) << reference.reason;
        EXPECT_EQ(reference.rows.top, o.top);
        EXPECT_EQ(reference.rows.rowDegrees, o.rowDegrees);
        EXPECT_EQ(reference.source.rfind(o.source, 0), 0u) << reference.source;
    }

    // A GeoTIFF's tags in NTF (Paris): the sidecar's placement over the
    // tags', in the keys' grads; the sidecar's system over the keys'.
    TempDir dir;
    const std::string tif = GeoTiff(-200, 66.8, 25, 11.1125,
                                    {{kGTModelTypeGeoKey, kModelTypeGeographic}, {kGeographicTypeGeoKey, 4807}})(dir);
    WriteText(tif + ".aux.xml", sidecar);
    const GeoReference placed = ReadGeoReference(tif);
    ASSERT_EQ(placed.problem, GeoProblem::None) << placed.reason;
    EXPECT_NEAR(placed.rows.top, 45 * 0.9, 1e-12);
    EXPECT_NEAR(placed.rows.rowDegrees, 10 * 0.9, 1e-12);
    WriteText(tif + ".aux.xml", Pam("<SRS>EPSG:4326</SRS>"));
    const GeoReference stated = ReadGeoReference(tif);
    ASSERT_EQ(stated.problem, GeoProblem::None) << stated.reason;
    EXPECT_EQ(stated.rows.top, 66.8);
    EXPECT_EQ(stated.coordinateSystem.name, "EPSG:4326 \"WGS 84\"");
}

void ExpectSameSystem(const CoordinateSystem& got, const CoordinateSystem& whole) {
    EXPECT_EQ(got.name, whole.name);
    EXPECT_EQ(got.wkt, whole.wkt);
    EXPECT_EQ(got.esriWkt, whole.esriWkt);
    EXPECT_EQ(got.epsgCode, whole.epsgCode);
    EXPECT_EQ(got.geographic, whole.geographic);
    EXPECT_EQ(got.axisMapping, whole.axisMapping);
    EXPECT_EQ(got.degreesWgs84, whole.degreesWgs84);
}

// A job's reading leaves the parts of its system's description that only
// some outputs need for its output to ask for: worked out then, part by part
// in the order the output asks, they are the whole description's, and so is
// the slid map's georeference in each format.
TEST(CoordinateSystems, DescribedLaterAsWhole) {
    std::vector<MakeInput> inputs = {WithSidecars("png", {{"map.pgw", "1.5\n0\n0\n-5\n-179.25\n57.5\n"}})};
    for (const SystemCase& c : kSystemCases)
        if (c.problem == GeoProblem::None) inputs.push_back(c.input);
    const SlidBand band{60, 20, 45, kHeight, true};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        TempDir dir;
        const std::string path = inputs[i](dir);
        const GeoReference whole = ReadGeoReference(path);
        ASSERT_EQ(whole.problem, GeoProblem::None) << whole.reason;
        EXPECT_EQ(whole.coordinateSystem.pendingParts, 0u);
        EXPECT_EQ(whole.coordinateSystem.proj, nullptr);
        InputPicture input(path);
        const GeoReference later = ReadGeoReference(input);
        ASSERT_EQ(later.problem, GeoProblem::None) << later.reason;
        EXPECT_EQ(later.rows.top, whole.rows.top);
        EXPECT_EQ(later.rows.rowDegrees, whole.rows.rowDegrees);
        EXPECT_EQ(later.coordinateSystem.Assumed(), whole.coordinateSystem.Assumed());
        EXPECT_EQ(later.coordinateSystem.pendingParts, whole.coordinateSystem.Assumed() ? 0u : kWholeSystem);

        for (const unsigned first : {kIdentifiedCode, kSystemWkt, kSystemEsriWkt, kDegreesWgs84}) {
            CoordinateSystem parts = later.coordinateSystem;
            DescribeParts(parts, first);
            DescribeParts(parts, kWholeSystem);
            EXPECT_EQ(parts.proj, nullptr);
            ExpectSameSystem(parts, whole.coordinateSystem);
        }
        for (const bool tiff : {true, false}) {
            SCOPED_TRACE(tiff ? "TIFF" : "PNG");
            const OutputGeoReference asked = SlidGeoReference(later, band, tiff);
            const OutputGeoReference plain = SlidGeoReference(whole, band, tiff);
            EXPECT_EQ(asked.placement.top, plain.placement.top);
            EXPECT_EQ(asked.placement.pixelHeight, plain.placement.pixelHeight);
            EXPECT_EQ(asked.system.keys, plain.system.keys);
            EXPECT_EQ(asked.systemInSidecar, plain.systemInSidecar);
            const CoordinateSystem& a = asked.coordinateSystem;
            const CoordinateSystem& p = plain.coordinateSystem;
            if (asked.systemInSidecar) {
                EXPECT_EQ(PamText(&a, std::nullopt, 0), PamText(&p, std::nullopt, 0));
            }
            if (!tiff) {
                EXPECT_EQ(a.esriWkt, p.esriWkt);
                EXPECT_EQ(a.degreesWgs84, p.degreesWgs84);
            }
        }
    }
}

TEST(CoordinateSystems, TheSidecarsNodataOfTheFirstBand) {
    TempDir dir;
    const std::string path =
        WithSidecars("png", {{"map.png.aux.xml", Pam("<PAMRasterBand band=\"2\"><NoDataValue>7</NoDataValue>"
                                                     "</PAMRasterBand><PAMRasterBand band=\"1\"><NoDataValue>"
                                                     "-9999</NoDataValue></PAMRasterBand>")}})(dir);
    const GeoReference reference = ReadGeoReference(path);
    EXPECT_EQ(reference.problem, GeoProblem::Absent);
    ASSERT_TRUE(reference.noData.has_value());
    EXPECT_EQ(*reference.noData, -9999);
    TempDir other;
    EXPECT_FALSE(ReadGeoReference(WithSidecars("png", {})(other)).noData.has_value());
}

}  // namespace
