// MaskPageNote: the mask page told from the directories, and the recipe's
// bands from the page's own samples, each as GDAL numbers them, the mask
// after them tagged as unassociated alpha (GTiff's ALPHA=YES), which the
// reader takes as alpha; without it GDAL tags the band unspecified, data.
#include "cli/MaskPageNote.h"

#include "cli/CommandLine.h"  // kLineStart
#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffMaskPage.h"

namespace orvane {

std::string MaskPageNote(const std::string& input, TIFF* tiff) {
    if (tiff == nullptr || !codec::HasMaskPage(tiff)) return {};
    const int bands = codec::TiffLayoutOf(tiff).fileSamples;
    std::string recipe = "gdal_translate";
    for (int band = 1; band <= bands; ++band) recipe += " -b " + std::to_string(band);
    recipe += " -b mask -co ALPHA=YES " + input + (bands == 3 ? " rgba.tif" : " with-alpha.tif");
    return kLineStart + std::string("note: ") + input +
           " holds an internal mask (a transparency page), which is not read: its masked pixels are slid as data; `" +
           recipe + "` makes it an alpha band";
}

}  // namespace orvane
