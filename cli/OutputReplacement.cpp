// ReplaceOutput over POSIX: where OUTPUT really is, the hidden temporary file
// beside it, its removal on failure or on a signal, and the rename.
#include "cli/OutputReplacement.h"

#include "cli/ProgressLine.h"  // EraseProgressLineForSignal
#include "base/File.h"
#include "base/FileCalls.h"    // the writers' calls, which a test may watch
#include "codec/FileOutput.h"  // CreateOutputFile, OUTPUT's one opening

#include <algorithm>
#include <cerrno>
#include <climits>  // PATH_MAX, NAME_MAX
#include <csignal>
#include <cstdlib>  // mkostemp
#include <cstring>
#include <fcntl.h>    // faccessat, AT_EACCESS, O_CLOEXEC
#include <pthread.h>  // pthread_sigmask
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// The temporary file's path, where a signal handler can reach it without
// allocating; g_tempExists says whether it names a file of ours.
char g_tempPath[PATH_MAX];
volatile std::sig_atomic_t g_tempExists = 0;

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kCleanupSignals / sizeof kCleanupSignals[0];

// Links followed before giving up with ELOOP, as the kernel does.
constexpr int kMaxLinks = 40;

void RemoveTempThenDie(int signal) {
    if (g_tempExists) ::unlink(g_tempPath);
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

std::string FolderPrefix(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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
    const std::string prefix = FolderPrefix(target.path);
    if (::stat(prefix.empty() ? "." : prefix.c_str(), &folder) != 0) return false;
    const uid_t me = ::geteuid();
    return (folder.st_mode & S_ISVTX) != 0 && me != 0 && target.info.st_uid != me && folder.st_uid != me;
}

// Makes the hidden, uniquely named temporary file ".<name>.XXXXXX" beside
// `target`, its path in g_tempPath. A name too long for that is shortened,
// and left out if the folder takes no name that long at all.
int MakeTempFile(const std::string& target) {
    const std::string prefix = FolderPrefix(target);
    std::string name = target.substr(prefix.size());
    std::size_t keep = std::min<std::size_t>(name.size(), NAME_MAX - 8);  // room for "." and ".XXXXXX"
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;  // not in the middle of a UTF-8 character
    name.resize(keep);
    for (const std::string& hidden : {"." + name + ".XXXXXX", std::string(".XXXXXX")}) {
        const std::string pattern = prefix + hidden;
        if (pattern.size() >= sizeof g_tempPath) {
            errno = ENAMETOOLONG;
            continue;
        }
        std::memcpy(g_tempPath, pattern.c_str(), pattern.size() + 1);
        const int descriptor = ::mkostemp(g_tempPath, O_CLOEXEC);
        if (descriptor >= 0 || errno != ENAMETOOLONG) return descriptor;
    }
    return -1;
}

// The mode a file made by creat(path, 0666) would get.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes the temporary file, gives it the replaced file's owner and mode, puts
// it on the disk, and renames it over the target. Returns 0 or an errno value;
// on failure the temporary file is gone.
int WriteAndRename(int descriptor, const Target& target, const OutputWriter& writeFile) {
    int error;
    try {
        error = writeFile(descriptor);
    } catch (...) {
        SignalsHeld held;
        ::close(descriptor);
        ::unlink(g_tempPath);
        g_tempExists = 0;
        throw;
    }
    if (error == 0) {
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
        if (::fchmod(descriptor, mode) != 0) error = errno;
    }
    // Data on the disk before the new name points at it: a crash soon after
    // the rename then finds the old picture or the new one, never an empty file.
    if (error == 0 && Files().Fsync(descriptor) != 0) error = errno;
    if (Files().Close(descriptor) != 0 && error == 0) error = errno;

    SignalsHeld held;
    if (error == 0 && Files().Rename(g_tempPath, target.path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(g_tempPath);
    g_tempExists = 0;
    return error;
}

// OUTPUT itself opened and written where it is, then closed: 0 or an errno.
int WriteInPlace(const std::string& output, const OutputWriter& writeFile, bool seeks) {
    File file = codec::CreateOutputFile(output.c_str(), seeks);
    if (!file) return errno;
    const int error = writeFile(file.Descriptor());
    const int closed = file.Close();
    return error != 0 ? error : closed;
}

}  // namespace

int ReplaceOutput(const std::string& output, bool seeks, const OutputWriter& writeFile) {
    SignalScope signals;
    // A path ending in '/' names no file; opening it fails as creat does.
    if (output.empty() || output.back() == '/') return WriteInPlace(output, writeFile, seeks);

    Target target;
    if (const int error = FollowLinks(output, target)) return error;
    if (target.path.back() == '/') return WriteInPlace(output, writeFile, seeks);
    if (target.exists) {
        // A device, a FIFO, a folder.
        if (!S_ISREG(target.info.st_mode)) return WriteInPlace(output, writeFile, seeks);
        // A file we may not write stays as it is, although its folder would let us replace it.
        if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
        if (StickyFolderForbidsRename(target)) return WriteInPlace(output, writeFile, seeks);
    }

    int descriptor, error;
    {
        SignalsHeld held;
        descriptor = MakeTempFile(target.path);
        error = errno;
        g_tempExists = descriptor >= 0;
    }
    if (descriptor < 0) {
        // A folder that takes no new file, around a file we may write.
        if (target.exists && (error == EACCES || error == EPERM || error == EROFS))
            return WriteInPlace(output, writeFile, seeks);
        return error;
    }
    return WriteAndRename(descriptor, target, writeFile);
}

}  // namespace orvane
