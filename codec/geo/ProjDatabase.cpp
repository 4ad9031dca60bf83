// PrepareProjDatabase on Linux: PROJ finds the system's proj.db itself
// (PROJ_DATA, then where Debian's proj-data installs it), as the package's
// dependencies promise, so there is nothing to prepare.
#include "codec/geo/ProjDatabase.h"

namespace orvane::codec {

void PrepareProjDatabase() {}

}  // namespace orvane::codec
