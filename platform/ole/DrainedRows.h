// Inside the layer only: a whole picture read from a row reader of the codec,
// which the layer's decoders drain over the file's bytes in memory, so that a
// format decoded whole and one read a band at a time go through one decoder.
#pragma once

#include "codec/PictureRows.h"
#include "codec/RowFile.h"
#include "platform/ole/PixelPicture.h"

#include <memory>

// The bytes of a file as a stream the codec's readers take.
inline orvane::codec::RowFile InMemory(const BYTE* bytes, std::size_t size) {
    return orvane::codec::MemoryFile(bytes, size);
}

// True when the codec's reader got as far as it did; a reader out of memory
// is noted for the decoder's answer.
inline bool Succeeded(const orvane::codec::RowsStatus& status) {
    if (status.problem == orvane::codec::RowsProblem::OutOfMemory) memoryRanOutInDecode = true;
    return status.problem == orvane::codec::RowsProblem::None;
}

// Every row of `rows`, whose size the caller has judged; null when memory
// runs out or the rows fail.
inline std::unique_ptr<DecodedPicture> Drained(orvane::codec::PictureRows& rows) {
    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(rows.Width(), rows.Height());
    if (picture == nullptr) return nullptr;
    if (!Succeeded(rows.Read(picture->MutableRow(0), rows.Width(), rows.Height()))) return nullptr;
    return picture;
}
