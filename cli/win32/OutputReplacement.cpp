// ReplaceOutput in the Windows build: OUTPUT written as a new hidden file
// beside it, ".<name>.XXXXXX", flushed to the disk (FlushFileBuffers) and
// moved over OUTPUT with MoveFileExW (replacing, written through) once whole;
// its sidecars the same way, each before OUTPUT, the one it replaces moved
// aside to a hidden name of its own until OUTPUT is in place, so that a
// failure puts it back; an old sidecar to remove with OUTPUT is moved aside
// so too, and removed once OUTPUT is in place. A device (NUL, CON), a folder or a file in a folder
// that takes no new file is written in place. Ctrl+C, Ctrl+Break or a closed
// console remove the new files, then the system ends the process as it would
// have. Failures are errno values, as on POSIX.
#include "cli/OutputReplacement.h"

#include "cli/OutputInPlace.h"
#include "base/File.h"
#include "base/FileCalls.h"  // the writers' calls, which a test may watch
#include "base/FileNames.h"  // FolderPrefix
#include "base/win32/WideText.h"
#include "cli/ProgressLine.h"  // EraseProgressLineForSignal
#include "codec/FileOutput.h"  // CreateOutputFile, OUTPUT's one opening

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <vector>

namespace orvane {

namespace {
// The new files of the job running now that no rename has placed yet, for the
// console's handler, which runs on a thread of its own.
std::mutex g_newFilesLock;
std::vector<std::wstring> g_newFiles;

void Track(const std::string& path) {
    const std::lock_guard<std::mutex> lock(g_newFilesLock);
    g_newFiles.push_back(WideText(path.c_str()));
}

void Untrack(const std::string& path) {
    const std::wstring wide = WideText(path.c_str());
    const std::lock_guard<std::mutex> lock(g_newFilesLock);
    for (std::wstring& file : g_newFiles)
        if (file == wide) file.clear();
}

// Removes a file of ours: a new one that stays unplaced, or an old one moved
// aside, read-only as it may have been.
void Remove(const std::string& path) {
    const std::wstring wide = WideText(path.c_str());
    if (!DeleteFileW(wide.c_str()) && SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL))
        DeleteFileW(wide.c_str());
    Untrack(path);
}

BOOL WINAPI RemoveNewFiles(DWORD) {
    {
        const std::lock_guard<std::mutex> lock(g_newFilesLock);
        for (const std::wstring& file : g_newFiles)
            if (!file.empty()) DeleteFileW(file.c_str());
        g_newFiles.clear();
    }
    EraseProgressLineForSignal();
    return FALSE;
}

// While alive: the console's handler installed, and no new file tracked after.
class ConsoleScope {
public:
    ConsoleScope() { SetConsoleCtrlHandler(RemoveNewFiles, TRUE); }
    ~ConsoleScope() {
        SetConsoleCtrlHandler(RemoveNewFiles, FALSE);
        const std::lock_guard<std::mutex> lock(g_newFilesLock);
        g_newFiles.clear();
    }
    ConsoleScope(const ConsoleScope&) = delete;
    ConsoleScope& operator=(const ConsoleScope&) = delete;
};

// Names drawn before giving up with EEXIST.
constexpr int kNameAttempts = 100;

// A new file of a fresh hidden name beside `target`, ".<name>.XXXXXX", open
// for writing: its descriptor, or -1 with errno.
int MakeHiddenFile(const std::string& target, std::string& path) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The letters from the clock, the process and the attempt, mixed: they
    // differ between attempts and between jobs, and a name taken already is
    // only another attempt.
    static std::uint64_t drawn = 0;
    const std::string prefix = FolderPrefix(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::uint64_t mixed =
            (GetTickCount64() ^ std::uint64_t{GetCurrentProcessId()} << 32) + ++drawn * 0x9E3779B97F4A7C15u;
        mixed = (mixed ^ mixed >> 31) * 0xBF58476D1CE4E5B9u;
        path = prefix + "." + target.substr(prefix.size()) + ".";
        for (int i = 0; i < 6; ++i, mixed /= sizeof kLetters - 1) path += kLetters[mixed % (sizeof kLetters - 1)];
        const int descriptor = Files().Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            Track(path);
            return descriptor;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// A file's attributes: false when nothing is at `path`.
bool AttributesOf(const std::string& path, DWORD& attributes) {
    attributes = GetFileAttributesW(WideText(path.c_str()).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES;
}

// True for a name that opens something other than a file on a disk (NUL,
// CON, a pipe): that one is written where it is.
bool IsDevice(const std::string& path) {
    const HANDLE file =
        CreateFileW(WideText(path.c_str()).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type != FILE_TYPE_DISK;
}

// Flushed to the disk and closed: 0 or the errno of the first failure.
int FlushAndClose(File& file) {
    int error = Files().Fsync(file.Descriptor()) != 0 ? errno : 0;
    const int closed = file.Close();
    return error != 0 ? error : closed;
}

// One sidecar's new file, and the old one moved aside while OUTPUT is
// placed; a sidecar `removed` has the old one alone, removed with OUTPUT.
struct SidecarFile {
    const OutputSidecar* sidecar;
    std::string newPath;
    std::string oldPath;  // where the replaced sidecar waits; empty when none was there
    bool placed = false;
};

// The text whole in a new file beside the sidecar, on the disk: 0 or an errno.
int WriteSidecar(SidecarFile& file) {
    if (file.sidecar->removed) return 0;
    File written(MakeHiddenFile(file.sidecar->path, file.newPath));
    if (!written) return errno;
    const int error = codec::WriteAll(written.Descriptor(), file.sidecar->text.data(), file.sidecar->text.size());
    const int closed = FlushAndClose(written);
    return error != 0 ? error : closed;
}

// A file of ours moved over `to`: 0 or an errno.
int Move(const std::string& from, const std::string& to) {
    return Files().Rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

// Each sidecar in place, the one it replaces moved aside first: 0 or an errno.
int PlaceSidecars(std::vector<SidecarFile>& files) {
    for (SidecarFile& file : files) {
        DWORD attributes = 0;
        if (AttributesOf(file.sidecar->path, attributes)) {
            std::string aside;
            File held(MakeHiddenFile(file.sidecar->path, aside));
            if (!held) return errno;
            held.Close();
            if (const int error = Move(file.sidecar->path, aside)) {
                Remove(aside);
                return error;
            }
            file.oldPath = aside;
        }
        if (file.sidecar->removed) continue;
        if (const int error = Move(file.newPath, file.sidecar->path)) return error;
        Untrack(file.newPath);
        file.placed = true;
    }
    return 0;
}

// After a failure: each sidecar as it was, and every new file removed.
void UndoSidecars(std::vector<SidecarFile>& files) {
    for (SidecarFile& file : files) {
        if (file.placed) DeleteFileW(WideText(file.sidecar->path.c_str()).c_str());
        if (!file.oldPath.empty() && Move(file.oldPath, file.sidecar->path) == 0) Untrack(file.oldPath);
        if (!file.placed && !file.newPath.empty()) Remove(file.newPath);
    }
}

// After OUTPUT's move: the replaced sidecars removed.
void DropOldSidecars(std::vector<SidecarFile>& files) {
    for (SidecarFile& file : files)
        if (!file.oldPath.empty()) Remove(file.oldPath);
}
}  // namespace

int ReplaceOutput(const std::string& output, bool seeks, const OutputTeller& tell,
                  const std::vector<OutputSidecar>& sidecars, const OutputWriter& writeFile) {
    ConsoleScope console;
    // A path ending in a separator names no file; opening it fails as creat does.
    if (output.empty() || output.back() == '/' || output.back() == '\\')
        return WriteInPlace(output, writeFile, seeks, tell, {});
    DWORD attributes = 0;
    const bool exists = AttributesOf(output, attributes);
    if (IsDevice(output)) return WriteInPlace(output, writeFile, seeks, tell, "a device");
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return WriteInPlace(output, writeFile, seeks, tell, {});
    // A file we may not write stays as it is, although its folder would let us replace it.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) return EACCES;
    if (sidecars.size() > kMostSidecars) return EINVAL;
    for (const OutputSidecar& sidecar : sidecars) {
        DWORD found = 0;
        if (!AttributesOf(sidecar.path, found)) continue;
        if (found & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
        if ((found & FILE_ATTRIBUTE_READONLY) && !sidecar.removed) return EACCES;
    }

    std::string temporary;
    File file(MakeHiddenFile(output, temporary));
    if (!file) {
        const int error = errno;
        // A folder that takes no new file, around a file we may write.
        if (exists && (error == EACCES || error == EPERM || error == EROFS))
            return WriteInPlace(output, writeFile, seeks, tell, "its folder takes no new file");
        return error;
    }
    Tell(tell, output,
         "written as " + temporary.substr(FolderPrefix(temporary).size()) + " in its folder, then moved over it");
    std::vector<SidecarFile> files;
    files.reserve(sidecars.size());
    for (const OutputSidecar& sidecar : sidecars) files.push_back({&sidecar, {}, {}});

    int error = 0;
    for (SidecarFile& sidecarFile : files)
        if (error == 0) error = WriteSidecar(sidecarFile);
    try {
        if (error == 0) error = writeFile(file.Descriptor());
    } catch (...) {
        file = File();
        Remove(temporary);
        UndoSidecars(files);
        throw;
    }
    // Data on the disk before OUTPUT's name leads to it.
    const int flushed = FlushAndClose(file);
    if (error == 0) error = flushed;
    if (error == 0) error = PlaceSidecars(files);
    if (error == 0) error = Move(temporary, output);
    if (error != 0) {
        Remove(temporary);
        UndoSidecars(files);
        return error;
    }
    Untrack(temporary);
    DropOldSidecars(files);
    for (const SidecarFile& sidecarFile : files)
        if (sidecarFile.sidecar->removed && !sidecarFile.oldPath.empty())
            Tell(tell, output, "removed " + sidecarFile.sidecar->path + ", left from the file replaced");
    return 0;
}

}  // namespace orvane
