// The one OUTPUT never written: INPUT itself, named by its own path, another
// path, a hard link or a symbolic link. Replacing it would leave the slide
// where the picture it was made from was.
#pragma once

#include "cli/SlideCommand.h"

#include <optional>

namespace orvane {

struct SlideSource;

// The refusal (the command line's status) of an OUTPUT that is the file INPUT
// opened into `source`, told by device and inode (by volume and file index in
// the Windows build); nothing when OUTPUT is
// another file, a device, or not there yet, or when INPUT cannot be opened
// (its readers then say why).
std::optional<SlideOutcome> OutputIsInput(const SlideOptions& options, SlideSource& source);

}  // namespace orvane
