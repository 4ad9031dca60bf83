// ReadWholeByCodec on POSIX: the whole-picture reader is the codec's own.
#include "cli/WholeByCodec.h"

namespace orvane {

std::optional<ReadError> ReadWholeByCodec(VideoBuffer&, const std::string&) { return std::nullopt; }

}  // namespace orvane
