// GDAL's sidecar read by its small XML reader: the elements it takes, the
// XML it passes over, and what it refuses rather than guess.
#include "codec/geo/AuxXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace orvane::codec;

namespace {

struct AuxCase {
    const char* name;
    std::string text;
    const char* problem;  // a part of the reason, or "" when it is read
    std::string system;
    bool placed;
    double noData;  // NaN: none
};

const double kNone = std::nan("");

const AuxCase kAuxCases[] = {
    {"GDAL's own",
     "<PAMDataset>\n  <SRS dataAxisToSRSAxisMapping=\"2,1\">GEOGCS[&quot;WGS 84&quot;]</SRS>\n  <GeoTransform> "
     "-1.8e+02,  1.5e+00,  0.0e+00,  9.0e+01,  0.0e+00, -5.0e+00</GeoTransform>\n  <Metadata>\n    <MDI "
     "key=\"AREA_OR_POINT\">Area</MDI>\n  </Metadata>\n  <PAMRasterBand band=\"1\">\n    "
     "<NoDataValue>-3.2768e+04</NoDataValue>\n  </PAMRasterBand>\n</PAMDataset>\n",
     "", "GEOGCS[\"WGS 84\"]", true, -32768},
    {"a declaration, comments, CDATA and references",
     "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- made by hand --><PAMDataset><SRS><![CDATA[EPSG:4326 & so]]>&#x21;&#33;"
     "</SRS></PAMDataset>",
     "", "EPSG:4326 & so!!", false, kNone},
    {"an empty element, and a band in single quotes",
     "<PAMDataset><Metadata/><PAMRasterBand band='1'><NoDataValue>nan</NoDataValue></PAMRasterBand></PAMDataset>", "",
     "", false, kNone},
    {"elements of the same names deeper are not the dataset's",
     "<PAMDataset><Metadata><SRS>EPSG:3857</SRS><GeoTransform>x</GeoTransform></Metadata></PAMDataset>", "", "", false,
     kNone},
    {"another root", "<VRTDataset><SRS>EPSG:4326</SRS></VRTDataset>", "is not XML", "", false, kNone},
    {"two roots", "<PAMDataset></PAMDataset><PAMDataset></PAMDataset>", "is not XML", "", false, kNone},
    {"a document type", "<!DOCTYPE x [<!ENTITY e \"EPSG:3857\">]><PAMDataset><SRS>&e;</SRS></PAMDataset>", "is not XML",
     "", false, kNone},
    {"an entity it does not know", "<PAMDataset><SRS>&e;</SRS></PAMDataset>", "reference", "", false, kNone},
    {"misnested", "<PAMDataset><SRS></PAMDataset></SRS>", "is not XML", "", false, kNone},
    {"unclosed", "<PAMDataset><SRS>EPSG:4326</SRS>", "is not XML", "", false, kNone},
    {"text outside the root", "<PAMDataset/>junk", "is not XML", "", false, kNone},
    {"a GeoTransform of five numbers", "<PAMDataset><GeoTransform>1,2,3,4,5</GeoTransform></PAMDataset>",
     "not six numbers ('1,2,3,4,5')", "", false, kNone},
    {"a GeoTransform of seven numbers", "<PAMDataset><GeoTransform>1,2,3,4,5,6,7</GeoTransform></PAMDataset>",
     "not six numbers", "", false, kNone},
    {"a GeoTransform not finite", "<PAMDataset><GeoTransform>1,2,3,inf,5,6</GeoTransform></PAMDataset>",
     "not six numbers", "", false, kNone},
    {"a nodata value that is no number",
     "<PAMDataset><PAMRasterBand band=\"1\"><NoDataValue>\x1b[2J</NoDataValue></PAMRasterBand></PAMDataset>",
     "not a number ('\\x1b[2J')", "", false, kNone},
    {"an attribute without quotes", "<PAMDataset><PAMRasterBand band=1></PAMRasterBand></PAMDataset>", "is not XML", "",
     false, kNone},
};

TEST(AuxXml, ReadsTheElementsItNeedsAndRefusesWhatItDoesNotUnderstand) {
    for (const AuxCase& c : kAuxCases) {
        SCOPED_TRACE(c.name);
        AuxXml aux;
        const std::string problem = ParseAuxXml(c.text, aux);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(aux.system, c.system);
            EXPECT_EQ(aux.geoTransform.has_value(), c.placed);
            if (!std::isnan(c.noData)) {
                ASSERT_TRUE(aux.noData.has_value());
                EXPECT_EQ(*aux.noData, c.noData);
            }
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST(AuxXml, RefusesNestingDeeperThanAnySidecar) {
    std::string text = "<PAMDataset>";
    for (int i = 0; i < 40; ++i) text += "<a>";
    for (int i = 0; i < 40; ++i) text += "</a>";
    text += "</PAMDataset>";
    AuxXml aux;
    EXPECT_NE(ParseAuxXml(text, aux).find("is not XML"), std::string::npos);
}

TEST(AuxXml, ReadsNanAsTheNodataValue) {
    AuxXml aux;
    EXPECT_EQ(ParseAuxXml("<PAMDataset><PAMRasterBand band=\"1\"><NoDataValue le_hex_value=\"0x7FF8000000000000\">"
                          "nan</NoDataValue></PAMRasterBand></PAMDataset>",
                          aux),
              "");
    ASSERT_TRUE(aux.noData.has_value());
    EXPECT_TRUE(std::isnan(*aux.noData));
}

}  // namespace
