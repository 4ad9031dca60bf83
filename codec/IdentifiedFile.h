// A picture file opened for a row reader and its format told from its
// signature, by the one identification the whole-picture decoder also uses:
// shared by the readers of colour words and of samples, so that both take
// the same files for the same formats.
#pragma once

#include "codec/PictureFormat.h"
#include "codec/PictureRows.h"
#include "codec/RowFile.h"

#include <cstdint>

namespace orvane::codec {

struct IdentifiedFile {
    RowFile file;  // at its start
    std::uint64_t size = 0;
    PictureFormat format = PictureFormat::Unknown;
};

// The file at `path` opened and identified (PictureFormat::Unknown when no
// format's signature fits); false with `status` saying why it could not be
// opened or read.
bool OpenIdentified(const char* path, IdentifiedFile& out, RowsStatus& status);

}  // namespace orvane::codec
