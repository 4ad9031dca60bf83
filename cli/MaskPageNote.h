// The note of a TIFF INPUT that holds an internal mask (GDAL's transparency
// page, codec/tiff/TiffMaskPage.h), which no reader here takes: said once on
// standard error when the job goes ahead, so that its masked pixels are not
// slid as data without a word; it changes neither the exit status nor
// OUTPUT, and names the GDAL command that makes the mask an alpha band, which
// is read as alpha.
#pragma once

#include <tiffio.h>

#include <string>

namespace orvane {

// The note's line for `input`, opened by libtiff as `tiff` (null for a file
// that is no TIFF); empty when its first page has no mask page.
std::string MaskPageNote(const std::string& input, TIFF* tiff);

}  // namespace orvane
