// The words the dialog and the batch command say when a picture file cannot
// be read or written. The file's full path follows each text at once; the
// batch command adds ": " and the reason.
#pragma once

#include "raster/PictureIo.h"

#include <string>

namespace orvane {

constexpr char kReadErrorText[] = "Error reading image from ";
constexpr char kWriteErrorText[] = "Error writing to file ";

// The reason, without a full stop: "No such file or directory", "not a
// picture this program reads", "damaged or cut short", ...
std::string DescribeReadError(const ReadError& error);
// The most a picture read or slid whole may be: "2 GiB of pixels", and with
// its pixels' size, "2 GiB of pixels, at 4 bytes a pixel".
std::string WholePictureSizeText();
std::string WholePictureLimitText();
std::string DescribeWriteError(const WriteError& error);

}  // namespace orvane
