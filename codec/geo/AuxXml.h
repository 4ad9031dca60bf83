// GDAL's sidecar "INPUT.aux.xml" (its persistent auxiliary metadata): the
// coordinate system (<SRS>), the placement (<GeoTransform>) and the first
// band's nodata value (<NoDataValue>) GDAL gives a picture of any format.
// Read by a small reader of the XML this file is written in, which refuses
// what it does not understand rather than guess.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace orvane::codec {

struct AuxXml {
    bool present = false;  // the file is there
    std::string path;      // its name, for messages
    std::string system;    // the <SRS>: a WKT or PROJ definition; empty when none
    // GDAL's order: west, pixel width, row turn, north, column turn, pixel height.
    std::optional<std::array<double, 6>> geoTransform;
    std::optional<double> noData;  // of the band numbered 1
};

// The sidecar of the picture at `picturePath` read into `aux`; why it cannot
// be, a phrase that follows its name, or empty when it is read or is not
// there.
std::string ReadAuxXml(const std::string& picturePath, AuxXml& aux);

// The same from the text of one.
std::string ParseAuxXml(const std::string& text, AuxXml& aux);

}  // namespace orvane::codec
