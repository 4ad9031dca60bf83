// OpenPictureFile: a writer of settings.format that holds its own file at a
// path, for a program that writes a picture straight into a file of its own
// (the tests, the fuzzers' seed maker). The batch command does not: its
// OUTPUT is opened by cli/OutputReplacement.h, which lends the writer the
// descriptor.
#pragma once

#include "codec/PictureWriter.h"

#include <memory>

namespace orvane::codec {

// Creates or empties `path` as the format needs (codec/FileOutput.h's
// CreateOutputFile), unless the writer refuses the picture before (then no
// file is made), and opens the table's writer into it (OpenPictureWriter).
// Finish ends the picture and then closes the file, telling a failed close.
// Null, with `error` set to an errno, when it cannot.
std::unique_ptr<PictureWriter> OpenPictureFile(const char* path, int width, int height, const WriterSettings& settings,
                                               int& error);

}  // namespace orvane::codec
