// OpenPictureWriter: each format's writer as codec/OutputFormats' table opens
// it; BMP's from raster/, which that table leaves to the command.
#include "cli/PictureWriters.h"

#include "codec/OutputFormats.h"
#include "raster/BmpRowWriter.h"

namespace orvane {

using namespace codec;

std::unique_ptr<PictureWriter> OpenPictureWriter(const char* path, int width, int height,
                                                 const WriterSettings& settings, int& error) {
    const OutputFormatRow& row = RowOf(settings.format);
    if (row.open != nullptr) return row.open(path, width, height, settings, error);
    return OpenBmpWriter(path, width, height, settings, error);
}

}  // namespace orvane
