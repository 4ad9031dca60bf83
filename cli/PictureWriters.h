// OpenPictureWriter: the writer of each output format.
#pragma once

#include "codec/PictureWriter.h"

#include <memory>

// A writer making the file at `path` (created or emptied) for a width x height
// picture in settings.format; null with `error` an errno when it cannot.
std::unique_ptr<orvane::codec::PictureWriter> OpenPictureWriter(const char* path, int width, int height,
                                                                const orvane::codec::WriterSettings& settings,
                                                                int& error);
