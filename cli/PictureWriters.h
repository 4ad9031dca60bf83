// OpenPictureWriter: the writer of each output format.
#pragma once

#include "codec/PictureWriter.h"

#include <memory>

namespace orvane {

// A writer making the file at `path` (created or emptied) for a width x height
// picture in settings.format; null with `error` an errno when it cannot.
std::unique_ptr<codec::PictureWriter> OpenPictureWriter(const char* path, int width, int height,
                                                        const codec::WriterSettings& settings, int& error);

}  // namespace orvane
