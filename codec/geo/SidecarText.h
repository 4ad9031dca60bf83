// The text of a small file beside a picture (a world file, a ".prj", GDAL's
// ".aux.xml"), read whole within a bound, refused as such when it is there
// but cannot be read: never passed over for the defaults.
#pragma once

#include <cstddef>
#include <string>

namespace orvane::codec {

// The whole of the file at `path` into `text`; false, with `why` saying so
// in a phrase that follows its name, when it is no regular file, cannot be
// read, or is longer than `most` bytes ("is N bytes long, " + `tooLong`).
bool ReadSidecarText(const std::string& path, std::size_t most, const std::string& tooLong, std::string& text,
                     std::string& why);

// Why the folder cannot say whether `path` is there, or empty when it can,
// with `there` saying whether it is (whatever bears the name, a link to
// nothing too). A name the folder cannot hold (one longer than the system
// allows) is not there.
std::string LookedFor(const std::string& path, bool& there);

}  // namespace orvane::codec
