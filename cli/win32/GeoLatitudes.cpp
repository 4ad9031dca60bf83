// The Windows build reads no georeference (it has no codec libraries): its
// latitudes are those typed, or the defaults.
#include "cli/EdgeLatitudes.h"

namespace orvane {

std::optional<SlideOutcome> FindFileLatitudes(const SlideOptions&, SlideJob&, SlideSource&) { return std::nullopt; }

}  // namespace orvane
