// World files: six numbers in a text file beside a picture, the map from its
// pixels to coordinates, here read as degrees of longitude and latitude. The
// picture "map.png" has "map.pgw", "map.pngw" or "map.wld": the extension's
// first and last letters and a "w", the whole extension and a "w", or "wld".
#pragma once

#include "codec/geo/GeoReference.h"

#include <string>
#include <vector>

namespace orvane::codec {

// The world files the picture at `path` may have, in the order they are
// looked for: the names above in the extension's own case, then in lower case.
std::vector<std::string> WorldFileNames(const std::string& path);

// The ".prj" files that may state the system of the picture at `path`, in
// the order they are looked for: its name with "prj" for its extension, in
// the case of the extension's last letter, then in lower case.
std::vector<std::string> PrjNames(const std::string& path);

// The world file at `path` read: lines A, D, B, E, C, F, where C and F are
// the centre of the top-left pixel, E its height (negative when north is up),
// and D and B turn the rows off the parallels (then refused as Rotated).
GeoReference ReadWorldFile(const std::string& path);

// The first of WorldFileNames(path) that exists, read; Absent when none does.
GeoReference ReadWorldFileOf(const std::string& path);

}  // namespace orvane::codec
