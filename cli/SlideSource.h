// SlideSource: INPUT as the job's road takes it, opened once while the job is
// decided (cli/JobDecision.h) and read by the run: rows that stream, or the
// picture loaded whole.
#pragma once

#include "codec/InputPicture.h"
#include "codec/PictureRows.h"
#include "codec/SampleRows.h"
#include "raster/VideoBuffer.h"

#include <memory>
#include <optional>

namespace orvane {

// Not moved once filled: rows read from `picture` keep its address.
struct SlideSource {
    VideoBuffer picture;  // the picture loaded whole, when nothing streams it
    // INPUT opened once, for its georeference and each reader in turn.
    std::optional<codec::InputPicture> file;
    std::unique_ptr<codec::PictureRows> words;   // the road of colour words
    std::unique_ptr<codec::SampleRows> samples;  // the road of samples, from a file or from `picture`
};

}  // namespace orvane
