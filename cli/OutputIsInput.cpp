// OutputIsInput on POSIX: the descriptor INPUT was opened on, against a stat
// of OUTPUT, which follows its links as the replacement does.
#include "cli/OutputIsInput.h"

#include "cli/SlideOutcomes.h"
#include "cli/SlideSource.h"

#include <sys/stat.h>

namespace orvane {

std::optional<SlideOutcome> OutputIsInput(const SlideOptions& options, SlideSource& source) {
    dev_t device;
    ino_t inode;
    if (!source.file->Identity(device, inode)) return std::nullopt;
    struct stat output;
    if (::stat(options.output.c_str(), &output) != 0) return std::nullopt;
    if (output.st_dev != device || output.st_ino != inode) return std::nullopt;
    return SameFile(options.input, options.output);
}

}  // namespace orvane
