// ReplaceOutput over POSIX: where OUTPUT really is, the new file beside it
// (unnamed while it is written, where the system allows), its removal on
// failure or on a signal, the rename, and what --verbose tells of them.
#include "cli/OutputReplacement.h"

#include "cli/OutputInPlace.h"
#include "cli/ProgressLine.h"  // EraseProgressLineForSignal
#include "cli/TemporaryNames.h"
#include "base/File.h"
#include "base/FileCalls.h"    // the writers' calls, which a test may watch
#include "base/FileNames.h"    // FolderPrefix, FolderOf
#include "codec/FileOutput.h"  // CreateOutputFile, OUTPUT's one opening
#include "platform/kernel/SystemError.h"

#include <cerrno>
#include <climits>  // PATH_MAX
#include <csignal>
#include <cstdio>
#include <cstdlib>  // mkostemp
#include <cstring>
#include <fcntl.h>    // faccessat, AT_EACCESS, O_CLOEXEC, O_TMPFILE, O_PATH
#include <pthread.h>  // pthread_sigmask
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>  // iovec
#include <unistd.h>
#include <vector>

namespace orvane {

namespace {

// The temporary file's path, where a signal handler can reach it without
// allocating; g_tempExists says whether it names a file of ours (an unnamed
// file has no path until just before its rename).
char g_tempPath[PATH_MAX];
volatile std::sig_atomic_t g_tempExists = 0;
// The same for each sidecar's new file, and, once it is exchanged with the
// sidecar it replaces, for the old one, kept until OUTPUT is renamed.
char g_sidecarPaths[kMostSidecars][PATH_MAX];
volatile std::sig_atomic_t g_sidecarExists[kMostSidecars] = {};

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kCleanupSignals / sizeof kCleanupSignals[0];

// Links followed before giving up with ELOOP, as the kernel does.
constexpr int kMaxLinks = 40;

// Fresh names tried for an unnamed file before giving up with EEXIST.
constexpr int kNameAttempts = 100;

// Hidden files left by earlier jobs that --verbose names, at most.
constexpr std::size_t kMostLeftTold = 10;

void RemoveTempThenDie(int signal) {
    if (g_tempExists) ::unlink(g_tempPath);
    for (std::size_t i = 0; i < kMostSidecars; ++i)
        if (g_sidecarExists[i]) ::unlink(g_sidecarPaths[i]);
    // The shell's next line starts on a clean one.
    EraseProgressLineForSignal();
    // SA_RESETHAND has put back the default action: the signal raised again
    // ends the process as it would have without us, so the shell sees 128 + signal.
    ::raise(signal);
}

sigset_t CleanupSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCleanupSignals) sigaddset(&set, signal);
    return set;
}

// While alive: SIGXFSZ is ignored, and the cleanup signals remove the temporary
// file first. A signal the process ignores stays ignored (nohup, a background
// job's SIGINT). The dispositions found are put back at the end.
class SignalScope {
public:
    SignalScope() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &m_oldFileSize);

        struct sigaction cleanup {};
        cleanup.sa_handler = RemoveTempThenDie;
        cleanup.sa_mask = CleanupSignalSet();  // one removal, never two at once
        cleanup.sa_flags = SA_RESETHAND;
        for (int i = 0; i < kSignalCount; ++i) {
            ::sigaction(kCleanupSignals[i], nullptr, &m_old[i]);
            m_installed[i] = m_old[i].sa_handler != SIG_IGN;
            if (m_installed[i]) ::sigaction(kCleanupSignals[i], &cleanup, nullptr);
        }
    }
    ~SignalScope() {
        for (int i = 0; i < kSignalCount; ++i)
            if (m_installed[i]) ::sigaction(kCleanupSignals[i], &m_old[i], nullptr);
        ::sigaction(SIGXFSZ, &m_oldFileSize, nullptr);
    }
    SignalScope(const SignalScope&) = delete;
    SignalScope& operator=(const SignalScope&) = delete;

private:
    struct sigaction m_oldFileSize {};
    struct sigaction m_old[kSignalCount] {};
    bool m_installed[kSignalCount] = {};
};

// Holds the cleanup signals back, so that the temporary file and g_tempExists
// change together; a signal that came meanwhile is handled at the end.
class SignalsHeld {
public:
    SignalsHeld() {
        const sigset_t set = CleanupSignalSet();
        ::pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
};

// The file a write through OUTPUT reaches: OUTPUT itself, or the end of its
// chain of symbolic links (which may not exist yet, as for a dangling link).
struct Target {
    std::string path;
    bool exists = false;
    struct stat info {};
};

int FollowLinks(const std::string& output, Target& target) {
    target.path = output;
    for (int hops = 0;; ++hops) {
        if (::lstat(target.path.c_str(), &target.info) != 0) {
            if (errno != ENOENT) return errno;
            target.exists = false;
            return 0;
        }
        if (!S_ISLNK(target.info.st_mode)) {
            target.exists = true;
            return 0;
        }
        if (hops == kMaxLinks) return ELOOP;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.path.c_str(), link.data(), link.size());
        if (length < 0) return errno;
        if (length == 0) return ENOENT;
        if (static_cast<std::size_t>(length) == link.size()) return ENAMETOOLONG;
        link.resize(static_cast<std::size_t>(length));
        target.path = link[0] == '/' ? link : FolderPrefix(target.path) + link;
    }
}

// Whether the sticky bit on the target's folder forbids renaming over a file
// that is not ours, while writing into it is allowed (as in /tmp).
bool StickyFolderForbidsRename(const Target& target) {
    struct stat folder {};
    if (::stat(FolderOf(target.path).c_str(), &folder) != 0) return false;
    const uid_t me = ::geteuid();
    return (folder.st_mode & S_ISVTX) != 0 && me != 0 && target.info.st_uid != me && folder.st_uid != me;
}

// The new file a job writes: where it goes, found before anything is written
// (so that nothing need be allocated once the picture is), and how it was
// made, as --verbose tells it.
struct NewFile {
    explicit NewFile(const std::string& target) : folder(FolderOf(target)), patterns(HiddenPatterns(target)) {}
    const std::string folder;
    const std::vector<std::string> patterns;  // of its hidden name (cli/TemporaryNames.h)
    int descriptor = -1;
    bool unnamed = false;
    std::string noUnnamed;  // for a named one, why it could not be unnamed
};

// Puts each of the new file's hidden patterns in `path` (g_tempPath or a
// sidecar's) in turn and has `make` make a file of it, while the folder finds
// the name too long: `make`'s answer, -1 with errno set on failure.
template <typename Make>
int AtHiddenName(const NewFile& file, char (&path)[PATH_MAX], Make make) {
    for (const std::string& pattern : file.patterns) {
        if (pattern.size() >= sizeof path) {
            errno = ENAMETOOLONG;
            continue;
        }
        std::memcpy(path, pattern.c_str(), pattern.size() + 1);
        const int made = make(pattern.size());
        if (made >= 0 || errno != ENAMETOOLONG) return made;
    }
    return -1;
}

// Makes the hidden, uniquely named temporary file, its path in `path`: its
// descriptor, or -1 and errno.
int MakeTempFile(const NewFile& file, char (&path)[PATH_MAX] = g_tempPath) {
    return AtHiddenName(file, path, [&](std::size_t) { return ::mkostemp(path, O_CLOEXEC); });
}

// The path through which the kernel reaches the file open at `descriptor`,
// made without allocating.
struct ProcPath {
    explicit ProcPath(int descriptor) { std::snprintf(text, sizeof text, "/proc/self/fd/%d", descriptor); }
    char text[32];
};

// Opens an unnamed file in `folder`: only its descriptor reaches it until it
// is named (NameUnnamed), so it goes with the process however the process
// ends, and a file system replaying its journal after a power cut frees it.
// -1 when it cannot be, with the reason in `why`: a file system that makes no
// such file (EOPNOTSUPP; EISDIR from a kernel too old to know O_TMPFILE), a
// folder that takes no new file, or no /proc, through which it is named.
int OpenUnnamed(const std::string& folder, std::string& why) {
    File unnamed(Files().Open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!unnamed) {
        why = "no unnamed file there: " + platform::SystemErrorText(errno);
        return -1;
    }
    const int reached = Files().Open(ProcPath(unnamed.Descriptor()).text, O_PATH | O_CLOEXEC, 0);
    if (reached < 0) {
        const int error = errno;
        unnamed.Close();
        why = "no /proc/self/fd to name an unnamed file through: " + platform::SystemErrorText(error);
        return -1;
    }
    ::close(reached);  // a descriptor of a path alone: nothing to flush or to tell
    return unnamed.Release();
}

// Gives the unnamed file open at `descriptor` a fresh hidden name, its path
// in `path`: 0 or an errno.
int NameUnnamed(int descriptor, const NewFile& file, char (&path)[PATH_MAX] = g_tempPath) {
    const ProcPath unnamed(descriptor);
    const int named = AtHiddenName(file, path, [&](std::size_t length) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            FillLetters(path, length);
            if (Files().Link(unnamed.text, path) == 0) return 0;
            if (errno != EEXIST) break;
        }
        return -1;
    });
    return named == 0 ? 0 : errno;
}

// Flushes `folder`, so that the rename is on the disk too. A folder that
// cannot be flushed changes nothing: the new picture is in place and on the
// disk, and a power cut before the folder reaches it finds the old picture,
// whole.
void SyncFolder(const std::string& folder) {
    const File opened(Files().Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (opened) (void)Files().Fsync(opened.Descriptor());
}

// The mode a file made by creat(path, 0666) would get.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Gives `descriptor`, a new file replacing `target`, the replaced file's
// owner (as far as the system allows) and mode, or a new file's mode: 0 or
// an errno.
int TakeOverModes(int descriptor, const Target& target) {
    if (target.exists) {
        // Owner first: a change of owner may clear the set-user-ID bits
        // that the mode then restores. Best effort: someone else's file
        // becomes ours, but keeps its group if we are in it.
        if (::fchown(descriptor, target.info.st_uid, target.info.st_gid) != 0 &&
            ::fchown(descriptor, static_cast<uid_t>(-1), target.info.st_gid) != 0) {
            // Neither is allowed: the new file has our own group.
        }
    }
    const mode_t mode = target.exists ? target.info.st_mode & 07777 : NewFileMode();
    return ::fchmod(descriptor, mode) != 0 ? errno : 0;
}

// A sidecar replaced with OUTPUT: where it goes, found before anything is
// written, and its new file, whose path (once it has one) is in
// g_sidecarPaths[slot].
struct SidecarFile {
    SidecarFile(const OutputSidecar& sidecar, std::size_t at)
        : text(sidecar.text), removed(sidecar.removed), slot(at) {}
    const std::string& text;
    const bool removed;  // an old one removed with OUTPUT, none written
    std::size_t slot;
    Target target;
    std::optional<NewFile> file;
    int descriptor = -1;
    bool unnamed = false;
    bool exchanged = false;   // with the old sidecar, which is now at the hidden name
    bool placed = false;      // renamed where no sidecar was, or plainly over one
    bool movedAside = false;  // a removed one, now at the hidden name
};

// Each sidecar's target, which must be a regular file or none: 0 or an errno.
int FindSidecars(const std::vector<OutputSidecar>& sidecars, std::vector<SidecarFile>& files) {
    if (sidecars.size() > kMostSidecars) return EINVAL;
    files.reserve(sidecars.size());
    for (std::size_t i = 0; i < sidecars.size(); ++i) {
        SidecarFile& file = files.emplace_back(sidecars[i], i);
        if (file.removed) {
            // The name itself goes, whatever it leads to.
            file.target.path = sidecars[i].path;
            file.target.exists = ::lstat(file.target.path.c_str(), &file.target.info) == 0;
            if (!file.target.exists && errno != ENOENT) return errno;
            if (file.target.exists && S_ISDIR(file.target.info.st_mode)) return EISDIR;
            file.file.emplace(file.target.path);
            continue;
        }
        if (const int error = FollowLinks(sidecars[i].path, file.target)) return error;
        if (file.target.exists && !S_ISREG(file.target.info.st_mode))
            return S_ISDIR(file.target.info.st_mode) ? EISDIR : EEXIST;
        if (file.target.exists && ::faccessat(AT_FDCWD, file.target.path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
        file.file.emplace(file.target.path);
    }
    return 0;
}

// The text written whole into `descriptor`: 0 or an errno.
int WriteText(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        iovec part{const_cast<char*>(text.data() + done), text.size() - done};
        const ssize_t written = Files().Writev(descriptor, &part, 1);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// Before the picture is written: the sidecar's text in its new file, with
// the replaced file's modes, on the disk, and still unnamed where the system
// allows, so that a job killed while it writes the picture leaves nothing.
int StartSidecar(SidecarFile& sidecar) {
    if (sidecar.removed) return 0;
    std::string why;
    {
        SignalsHeld held;
        sidecar.descriptor = OpenUnnamed(sidecar.file->folder, why);
        sidecar.unnamed = sidecar.descriptor >= 0;
        if (!sidecar.unnamed) {
            sidecar.descriptor = MakeTempFile(*sidecar.file, g_sidecarPaths[sidecar.slot]);
            if (sidecar.descriptor < 0) return errno;
            g_sidecarExists[sidecar.slot] = 1;
        }
    }
    if (const int error = WriteText(sidecar.descriptor, sidecar.text)) return error;
    if (const int error = TakeOverModes(sidecar.descriptor, sidecar.target)) return error;
    return Files().Fsync(sidecar.descriptor) != 0 ? errno : 0;
}

// Once the picture is on the disk: the sidecar's new file named, if it is
// unnamed, and closed: 0 or an errno.
int NameSidecar(SidecarFile& sidecar) {
    if (sidecar.removed) return 0;
    int error = 0;
    if (sidecar.unnamed) {
        SignalsHeld held;
        error = NameUnnamed(sidecar.descriptor, *sidecar.file, g_sidecarPaths[sidecar.slot]);
        g_sidecarExists[sidecar.slot] = error == 0;
    }
    const int descriptor = sidecar.descriptor;
    sidecar.descriptor = -1;
    if (Files().Close(descriptor) != 0 && error == 0) error = errno;
    return error;
}

// A removed sidecar renamed over a hidden file made for it, where it can be
// brought back from until OUTPUT is renamed; the cleanup signals are held.
// 0 or an errno.
int MoveAside(SidecarFile& sidecar) {
    if (!sidecar.target.exists) return 0;
    const int made = MakeTempFile(*sidecar.file, g_sidecarPaths[sidecar.slot]);
    if (made < 0) return errno;
    ::close(made);
    g_sidecarExists[sidecar.slot] = 1;
    if (Files().Rename(sidecar.target.path.c_str(), g_sidecarPaths[sidecar.slot]) != 0) return errno;
    sidecar.movedAside = true;
    return 0;
}

// Each sidecar's new file renamed over its target, exchanged with the old
// one where there is one, and each removed one moved aside; the cleanup
// signals are held. 0 or an errno.
int PlaceSidecars(std::vector<SidecarFile>& sidecars) {
    for (SidecarFile& sidecar : sidecars) {
        if (sidecar.removed) {
            if (const int error = MoveAside(sidecar)) return error;
            continue;
        }
        const char* from = g_sidecarPaths[sidecar.slot];
        const char* to = sidecar.target.path.c_str();
        if (sidecar.target.exists) {
            if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
                sidecar.exchanged = true;
                continue;
            }
            // A file system that exchanges no names.
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
        }
        if (Files().Rename(from, to) != 0) return errno;
        sidecar.placed = true;
        g_sidecarExists[sidecar.slot] = 0;
    }
    return 0;
}

// After a failure: each sidecar as it was (exchanged back, or the new one
// removed where none was) and every file of ours removed; the cleanup
// signals are held.
void UndoSidecars(std::vector<SidecarFile>& sidecars) {
    for (SidecarFile& sidecar : sidecars) {
        const char* hidden = g_sidecarPaths[sidecar.slot];
        if (sidecar.descriptor >= 0) ::close(sidecar.descriptor);
        sidecar.descriptor = -1;
        if (sidecar.exchanged &&
            ::renameat2(AT_FDCWD, hidden, AT_FDCWD, sidecar.target.path.c_str(), RENAME_EXCHANGE) != 0) {
            // The new sidecar stays in place, the old one at the hidden name is kept.
            g_sidecarExists[sidecar.slot] = 0;
        }
        if (sidecar.movedAside) {
            // A removed one back at its name; one that cannot be stays at the hidden name.
            (void)::rename(hidden, sidecar.target.path.c_str());
            g_sidecarExists[sidecar.slot] = 0;
        }
        if (sidecar.placed && !sidecar.target.exists) ::unlink(sidecar.target.path.c_str());
        if (g_sidecarExists[sidecar.slot]) ::unlink(hidden);
        g_sidecarExists[sidecar.slot] = 0;
    }
}

// After OUTPUT's rename: the old sidecars, at the hidden names, removed.
void DropOldSidecars(std::vector<SidecarFile>& sidecars) {
    for (SidecarFile& sidecar : sidecars) {
        if (g_sidecarExists[sidecar.slot]) ::unlink(g_sidecarPaths[sidecar.slot]);
        g_sidecarExists[sidecar.slot] = 0;
    }
}

// Writes the sidecars' new files, then the picture's; gives it the replaced
// file's owner and mode, puts it on the disk, names it if it is unnamed,
// names the sidecars' and renames them and it over their targets, in the
// order ReplaceOutput's header gives. Returns 0 or an errno value; on failure
// no file of ours is left, and OUTPUT and its sidecars are as they were.
int WriteAndRename(const NewFile& file, const Target& target, std::vector<SidecarFile>& sidecars,
                   const OutputWriter& writeFile) {
    const int descriptor = file.descriptor;
    int error = 0;
    for (std::size_t i = 0; error == 0 && i < sidecars.size(); ++i) error = StartSidecar(sidecars[i]);
    try {
        if (error == 0) error = writeFile(descriptor);
    } catch (...) {
        SignalsHeld held;
        ::close(descriptor);
        if (g_tempExists) ::unlink(g_tempPath);
        g_tempExists = 0;
        UndoSidecars(sidecars);
        throw;
    }
    if (error == 0) error = TakeOverModes(descriptor, target);
    // Data on the disk before the new name points at it: a crash soon after
    // the rename then finds the old picture or the new one, never an empty file.
    if (error == 0 && Files().Fsync(descriptor) != 0) error = errno;
    if (error == 0 && file.unnamed) {
        // Named only now, whole and on the disk, just before the rename. A
        // job killed outright (SIGKILL) or a power cut in the instant between
        // this link and the rename below (two system calls and a close apart)
        // leaves the new picture, whole, under this hidden name beside
        // OUTPUT, and OUTPUT as it was; at any other moment, nothing.
        SignalsHeld held;
        error = NameUnnamed(descriptor, file);
        g_tempExists = error == 0;
    }
    if (Files().Close(descriptor) != 0 && error == 0) error = errno;
    for (std::size_t i = 0; error == 0 && i < sidecars.size(); ++i) error = NameSidecar(sidecars[i]);

    {
        SignalsHeld held;
        if (error == 0) error = PlaceSidecars(sidecars);
        if (error == 0 && Files().Rename(g_tempPath, target.path.c_str()) != 0) error = errno;
        if (error != 0 && g_tempExists) ::unlink(g_tempPath);
        g_tempExists = 0;
        if (error != 0)
            UndoSidecars(sidecars);
        else
            DropOldSidecars(sidecars);
    }
    if (error == 0) SyncFolder(file.folder);
    for (const SidecarFile& sidecar : sidecars)
        if (error == 0 && sidecar.file->folder != file.folder) SyncFolder(sidecar.file->folder);
    return error;
}

// Where the new file is, as a line of --verbose says it.
std::string Where(const std::string& output, const Target& target) {
    return target.path == output ? "in its folder" : "beside " + target.path + ", which it links to";
}

// The hidden files beside the target that jobs killed outright may have
// left: named, never removed, since nothing tells whose they are (another
// job may be writing one now).
void TellLeftBehind(const OutputTeller& tell, const std::string& output, const Target& target) {
    const LeftFiles left = LeftBehind(target.path, kMostLeftTold);
    for (const std::string& path : left.paths)
        Tell(tell, output, path + " may be the temporary file of a job that was killed; it is left as it is");
    if (left.more > 0) Tell(tell, output, "and " + std::to_string(left.more) + " more such files");
}

// What OUTPUT is when it is written in place, as --verbose says it; empty for
// a folder, which no write reaches.
std::string InPlaceKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a pipe or FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISREG(mode)) return "a file no path leads to";
    return {};
}

}  // namespace

int ReplaceOutput(const std::string& output, bool seeks, const OutputTeller& tell,
                  const std::vector<OutputSidecar>& sidecars, const OutputWriter& writeFile) {
    SignalScope signals;
    // A path ending in '/' names no file; opening it fails as creat does.
    if (output.empty() || output.back() == '/') return WriteInPlace(output, writeFile, seeks, tell, {});

    Target target;
    if (const int error = FollowLinks(output, target)) return error;
    if (target.path.back() == '/') return WriteInPlace(output, writeFile, seeks, tell, {});
    // What the system reaches through OUTPUT, where a link of /proc's may lead
    // to no path (/dev/stdout to a pipe: "pipe:[...]"; a file since deleted):
    // that is written where it is.
    struct stat reached {};
    if (::stat(output.c_str(), &reached) == 0 &&
        !(target.exists && reached.st_dev == target.info.st_dev && reached.st_ino == target.info.st_ino))
        return WriteInPlace(output, writeFile, seeks, tell, InPlaceKind(reached.st_mode));
    if (target.exists) {
        // A device, a FIFO, a folder.
        if (!S_ISREG(target.info.st_mode))
            return WriteInPlace(output, writeFile, seeks, tell, InPlaceKind(target.info.st_mode));
        // A file we may not write stays as it is, although its folder would let us replace it.
        if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
        if (StickyFolderForbidsRename(target))
            return WriteInPlace(output, writeFile, seeks, tell,
                                "another's file in a sticky folder, not to be renamed over");
    }
    if (tell) TellLeftBehind(tell, output, target);
    std::vector<SidecarFile> sidecarFiles;
    if (const int error = FindSidecars(sidecars, sidecarFiles)) return error;

    NewFile file(target.path);
    int error = 0;
    {
        SignalsHeld held;
        file.descriptor = OpenUnnamed(file.folder, file.noUnnamed);
        file.unnamed = file.descriptor >= 0;
        if (!file.unnamed) {
            file.descriptor = MakeTempFile(file);
            error = errno;
            g_tempExists = file.descriptor >= 0;
        }
    }
    if (file.descriptor < 0) {
        // A folder that takes no new file, around a file we may write.
        if (target.exists && (error == EACCES || error == EPERM || error == EROFS))
            return WriteInPlace(output, writeFile, seeks, tell, "its folder takes no new file");
        return error;
    }
    if (file.unnamed)
        Tell(tell, output, "written as an unnamed file " + Where(output, target) + ", then named and renamed over it");
    else
        Tell(tell, output,
             "written as " + std::string(g_tempPath).substr(FolderPrefix(g_tempPath).size()) + " " +
                 Where(output, target) + " (" + file.noUnnamed + "), then renamed over it");
    error = WriteAndRename(file, target, sidecarFiles, writeFile);
    if (error == 0)
        for (const SidecarFile& sidecar : sidecarFiles)
            if (sidecar.movedAside)
                Tell(tell, output, "removed " + sidecar.target.path + ", left from the file replaced");
    return error;
}

}  // namespace orvane
