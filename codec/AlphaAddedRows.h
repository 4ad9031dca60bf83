// AlphaAddedRows: a grey or RGB picture read with an alpha channel added,
// opaque everywhere, so that what the slide leaves without picture can be
// transparent in the output rather than a made-up colour.
#pragma once

#include "codec/SampleRows.h"

#include <memory>

namespace orvane::codec {

// `rows`, of unsigned samples without alpha, read as the same picture with
// alpha at the type's highest value, a band after the last.
std::unique_ptr<SampleRows> AlphaAddedRows(std::unique_ptr<SampleRows> rows);

}  // namespace orvane::codec
