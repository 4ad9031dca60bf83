// ReadWholeByCodec on POSIX: the whole-picture reader is the layer's decoder already.
#include "cli/WholeByCodec.h"

namespace orvane {

std::optional<ReadError> ReadWholeByCodec(VideoBuffer&, const std::string&) { return std::nullopt; }

}  // namespace orvane
