// OpenPictureWriter: BMP from raster/, the other formats from codec/.
#include "cli/PictureWriters.h"

#include "codec/JpegWriter.h"
#include "codec/PngWriter.h"
#include "codec/TiffWriter.h"
#include "raster/BmpRowWriter.h"

using namespace orvane::codec;

std::unique_ptr<PictureWriter> OpenPictureWriter(const char* path, int width, int height,
                                                 const WriterSettings& settings, int& error) {
    switch (settings.format) {
        case OutputFormat::Bmp: return orvane::OpenBmpWriter(path, width, height, settings, error);
        case OutputFormat::Png: return OpenPngWriter(path, width, height, settings, error);
        case OutputFormat::Tiff: return OpenTiffWriter(path, width, height, settings, error);
        case OutputFormat::Jpeg: return OpenJpegWriter(path, width, height, settings, error);
    }
    return nullptr;
}
