// ReplaceOutput: orvane-slide's OUTPUT written whole or not at all. A regular
// (or missing) OUTPUT is written as a new file beside it and renamed into
// place once complete, so a failed or interrupted job never leaves half a
// picture where a good one was. As POSIX does it below; the Windows build
// (cli/win32/OutputReplacement.cpp) writes hidden files beside OUTPUT and its
// sidecars and moves them over with MoveFileExW, its failures errno values too.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orvane {

// A small file written beside OUTPUT with it (its world file), whole, in the
// same replacement: `text` at `path`. Or, `removed`, an old one that would
// tell of the new OUTPUT what only the file replaced held (a world file, an
// old GDAL sidecar): removed with OUTPUT, never before it and never when the
// job fails; `text` is then unused.
struct OutputSidecar {
    std::string path;
    std::string text;
    bool removed = false;
};

// Writes a whole file into `descriptor`, open for writing and just made or
// emptied, which it borrows: ReplaceOutput opened it and closes it. Returns 0,
// or an errno value saying why it failed.
using OutputWriter = std::function<int(int descriptor)>;

// Has `writeFile` produce OUTPUT. Returns 0, or an errno value saying why OUTPUT
// could not be written (for strerror). On failure an existing OUTPUT is as it was.
//
// - OUTPUT missing or a regular file: `writeFile` is given a new file in
//   OUTPUT's folder, which is renamed over OUTPUT once written and flushed to
//   the disk, and the folder flushed after. On Linux the file is unnamed
//   (O_TMPFILE) while it is written, so that a job killed outright (SIGKILL)
//   or a power cut leaves nothing behind; once on the disk it is named, as
//   below, just before the rename. A file system that makes no unnamed file,
//   or a system without /proc to name one through, gets a uniquely named
//   hidden file from the start, ".<name>.XXXXXX" (cli/TemporaryNames.h). A
//   file replaced keeps its permission bits (and, as far as the system
//   allows, its owner and group); a new one gets 0666 less the umask. An
//   OUTPUT that is a symbolic link has the file at the end of its chain
//   replaced; the link stays.
// - Any other existing OUTPUT (a device, a FIFO, a folder), one that no path
//   leads to (/dev/stdout to a pipe), a writable OUTPUT in a folder that
//   takes no new file, or someone else's file in a sticky folder such as
//   /tmp: `writeFile` is given OUTPUT itself, as before.
//
// On POSIX the file is opened here, once, and `writeFile` is given its
// descriptor; with `seeks`, for a writer that goes back to earlier bytes, an
// OUTPUT that cannot seek (a FIFO: not even opened, which would wait for a
// reader) fails with ESPIPE.
//
// While it runs, SIGINT, SIGTERM and SIGHUP (unless ignored) remove the
// temporary file and erase a progress line (cli/ProgressLine.h), then end the
// process as the signal itself would; SIGXFSZ is ignored, so a file-size limit
// makes the write fail with EFBIG. It is not reentrant: one OUTPUT at a time
// per process.
// Handed, for --verbose, each line that says how OUTPUT is written (and the
// hidden files beside it that jobs killed before may have left), without the
// program's name or the line break.
using OutputTeller = std::function<void(const std::string& line)>;

// With `tell` (which may be empty), the lines are told before `writeFile` is called.
//
// Each of `sidecars` (at most kMostSidecars) is replaced with OUTPUT, all or
// nothing: once the picture is written and on the disk, each sidecar's text
// goes to a new file of its own beside it (unnamed while written, where the
// system allows, as OUTPUT's), flushed and named; then, with the cleanup
// signals held, each is renamed over its path, exchanged with the old one
// (renameat2's RENAME_EXCHANGE) where there is one, so that the old stays at
// the hidden name, and only then OUTPUT is renamed. A failure before that
// last rename (of the picture, of a sidecar's writing, of any rename) leaves
// OUTPUT and every sidecar as they were: the sidecars renamed already are
// exchanged back, or removed where none was. The sidecars go first because
// their rename can be undone and OUTPUT's cannot: the old picture is gone
// once the new one is renamed over it. A file system that exchanges no names
// has the sidecar renamed plainly over the old one, which OUTPUT's rename
// failing then cannot bring back. An OUTPUT written in place (a pipe, a
// device, a folder that takes no new file) has no sidecar written: nothing
// could be replaced with it whole.
//
// A sidecar `removed` is renamed to a hidden name of its own in that same
// step, where a failure renames it back, and unlinked once OUTPUT is renamed;
// `tell` then names it. One that is no longer there is passed over; the link
// itself is removed where it is a symbolic link.
int ReplaceOutput(const std::string& output, bool seeks, const OutputTeller& tell,
                  const std::vector<OutputSidecar>& sidecars, const OutputWriter& writeFile);
// A world file, a ".prj" and GDAL's sidecar written; the old world files of
// every name a reader looks for, its sidecar and its MapInfo table removed.
inline constexpr std::size_t kMostSidecars = 12;
// The same with no sidecar.
inline int ReplaceOutput(const std::string& output, bool seeks, const OutputTeller& tell,
                         const OutputWriter& writeFile) {
    return ReplaceOutput(output, seeks, tell, {}, writeFile);
}
// The same, telling nothing.
inline int ReplaceOutput(const std::string& output, bool seeks, const OutputWriter& writeFile) {
    return ReplaceOutput(output, seeks, nullptr, writeFile);
}
// The same for a writer that never goes back to earlier bytes.
inline int ReplaceOutput(const std::string& output, const OutputWriter& writeFile) {
    return ReplaceOutput(output, false, writeFile);
}

class ProgressLine;
// With `verbose`, the teller that prints each line on standard error after
// erasing `progress` (a later Advance draws it again); without, none.
OutputTeller VerboseTeller(bool verbose, ProgressLine& progress);

}  // namespace orvane
