// OutputIsInput in the Windows build, which opens INPUT by its path when it
// reads it: INPUT and OUTPUT opened for no access, and their volume and file
// index compared (a hard link shares both; a symbolic link is followed).
#include "cli/OutputIsInput.h"

#include "base/win32/WideText.h"
#include "cli/SlideOutcomes.h"

#include <windows.h>

namespace orvane {

namespace {
// The volume and the file index of the file at `path`; false when it cannot be opened.
bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
    const HANDLE file =
        CreateFileW(WideText(path.c_str()).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &information) != 0 && GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    return known;
}
}  // namespace

std::optional<SlideOutcome> OutputIsInput(const SlideOptions& options, SlideSource&) {
    BY_HANDLE_FILE_INFORMATION input, output;
    if (!IdentityOf(options.input, input) || !IdentityOf(options.output, output)) return std::nullopt;
    if (input.dwVolumeSerialNumber != output.dwVolumeSerialNumber || input.nFileIndexHigh != output.nFileIndexHigh ||
        input.nFileIndexLow != output.nFileIndexLow)
        return std::nullopt;
    return SameFile(options.input, options.output);
}

}  // namespace orvane
