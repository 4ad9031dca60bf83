// LoadedProj in the Windows build: PROJ is linked in statically, and the
// table holds its functions themselves.
#include "codec/geo/ProjFunctions.h"

namespace orvane::codec {

namespace {
#define ORVANE_PROJ_ENTRY(name) &::name,
constexpr ProjFunctions kLinked{ORVANE_PROJ_FUNCTIONS(ORVANE_PROJ_ENTRY)};
#undef ORVANE_PROJ_ENTRY
}  // namespace

const ProjFunctions* LoadedProj(std::string& why) {
    why.clear();
    return &kLinked;
}

const ProjFunctions& Proj() { return kLinked; }

}  // namespace orvane::codec
