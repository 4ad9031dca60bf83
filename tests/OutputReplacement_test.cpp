// ReplaceOutput: which file is written for each kind of OUTPUT, by either
// way of making the new file (unnamed, or named from the start where the
// system makes no unnamed file), what --verbose is told, and an existing
// OUTPUT left exactly as it was when the write fails or is killed, even
// outright.
#include "cli/OutputReplacement.h"

#include "cli/ProgressLine.h"
#include "FileCallsStandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <grp.h>  // setgroups
#include <new>
#include <pty.h>  // forkpty
#include <string>
#include <sched.h>  // unshare
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>  // statfs
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace orvane::test;

namespace {
using orvane::OutputTeller;
using orvane::ProgressLine;
using orvane::ReplaceOutput;
using orvane::StandardErrorConsole;

// An ordinary user for the cases where permissions matter, when the tests run as root.
constexpr uid_t kNobody = 65534;

// Writes `text` into `descriptor` the way the picture writer does: to the end
// or the first error. Returns 0 or an errno value.
int WriteText(int descriptor, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = write(descriptor, text.data() + done, text.size() - done);
        if (written < 0) return errno;
        done += std::size_t(written);
    }
    return 0;
}

// The path of the file open at `descriptor`.
std::string PathOf(int descriptor) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error).string();
}

// How the new file is made: as the folder allows (unnamed, where its file
// system makes such files), or named from the start, as where it makes none.
enum class Way { kAsTheFolderAllows, kNamed };

const char* NameOf(Way way) { return way == Way::kNamed ? "named" : "as_the_folder_allows"; }

bool OpensUnnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

// Whether `folder`'s file system makes unnamed files, asked directly.
bool MakesUnnamedFiles(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor >= 0) close(descriptor);
    return descriptor >= 0;
}

// The file calls with unnamed files refused, with `unnamedError`, as a file
// system that makes none refuses them; or with the unnamed file's link in
// /proc/self/fd refused, with `procError`, as on a system without /proc.
class UnnamedRefused : public FileCallsStandIn {
public:
    explicit UnnamedRefused(int unnamedError = 0, int procError = 0)
        : m_unnamedError(unnamedError), m_procError(procError) {}
    explicit UnnamedRefused(Way way) : UnnamedRefused(way == Way::kNamed ? EOPNOTSUPP : 0) {}
    int Open(const char* path, int flags, mode_t mode) override {
        const int error = OpensUnnamed(flags)                                 ? m_unnamedError
                          : std::string(path).rfind("/proc/self/fd/", 0) == 0 ? m_procError
                                                                              : 0;
        if (error == 0) return FileCalls::Open(path, flags, mode);
        errno = error;
        return -1;
    }

private:
    const int m_unnamedError, m_procError;
};

// The path the replacement opened OUTPUT by, when it opened OUTPUT itself.
class OpenedPath final : public UnnamedRefused {
public:
    explicit OpenedPath(Way way) : UnnamedRefused(way) {}
    int Open(const char* path, int flags, mode_t mode) override {
        if ((flags & O_CREAT) != 0) opened = path;
        return UnnamedRefused::Open(path, flags, mode);
    }
    std::string opened;
};

// A teller that keeps what it is told, a line each.
struct ToldLines {
    std::vector<std::string> lines;
    OutputTeller Teller() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    bool Has(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string ReadText(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// lstat does not follow a link, so a caller can tell a link from the file it leads to. When the
// path is missing, the test is marked failed but goes on with a zeroed result.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// Hidden files anywhere under `dir`: a temporary file left behind.
std::vector<std::string> HiddenFiles(const TempDir& dir) {
    // Errors go to the error code instead of being thrown; a folder that cannot be read ends the
    // walk with what was found so far.
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir.Path(), error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename().string()[0] == '.') found.push_back(it->path().string());
    return found;
}

// In a child: sends `text` down `descriptor` and exits with `status` (254
// when it cannot be sent).
[[noreturn]] void SendAndExit(int descriptor, const std::string& text, int status) {
    const bool sent = write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(sent ? status : 254);
}

// All that comes from `descriptor` until its other end is closed; closes it.
std::string ReadAll(int descriptor) {
    std::string text;
    char chunk[512];
    for (ssize_t got; (got = read(descriptor, chunk, sizeof chunk)) > 0;) text.append(chunk, std::size_t(got));
    close(descriptor);
    return text;
}

// What ReplaceOutput did: its answer, the path of the file the writer was
// given (OUTPUT's as the replacement opened it, in place), and the lines told.
struct Outcome {
    int error = -1;
    std::string given;
    std::vector<std::string> told;
};

// Replaces `output` with "new picture" in a child process (as an ordinary user
// when asked), under umask `mask`, the new file made `way`, and reports what happened.
Outcome Replace(const std::string& output, bool asOrdinaryUser, mode_t mask, Way way) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (asOrdinaryUser && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(255);
        umask(mask);
        std::string given;
        OpenedPath opening(way);
        ToldLines told;
        const int error = ReplaceOutput(output, false, told.Teller(), [&](int descriptor) {
            given = PathOf(descriptor);
            return WriteText(descriptor, "new picture");
        });
        if (!opening.opened.empty()) given = opening.opened;
        SendAndExit(pipeEnds[1], std::to_string(error) + "\n" + given + "\n" + Joined(told.lines), 0);
    }
    close(pipeEnds[1]);
    const std::string report = ReadAll(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed, status " << status;
    Outcome outcome;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(report.substr(at, end - at));
    if (lines.size() < 2) return outcome;
    outcome.error = std::stoi(lines[0]);
    outcome.given = lines[1];
    outcome.told.assign(lines.begin() + 2, lines.end());
    return outcome;
}

// The kinds of OUTPUT a job may be given.
struct Scene {
    std::string output;
    std::string target;  // the file a write through OUTPUT reaches
    int fifoReader = -1;
    int held = -1;  // a descriptor the case keeps open, which OUTPUT reaches through /proc
};

enum class Route {
    kTemporaryFile,  // a new file beside the target (unnamed, or hidden), renamed over it
    kInPlace,        // OUTPUT itself
    kNone,           // the writer was not called
};

// One row of the table: how to set the scene, under which user and umask to replace OUTPUT, and
// the error, route and final state expected.
struct OutputKind {
    const char* name;
    // Builds the scene in the test's own process, so as root when the tests run as root, whatever
    // asOrdinaryUser says about the later write.
    std::function<void(const TempDir&, Scene&)> make;
    bool asOrdinaryUser;
    bool needsRoot;  // the case needs a file owned by someone other than the one writing
    mode_t umask;
    int error;
    Route route;
    // Null when the error and the route say enough.
    std::function<void(const TempDir&, const Scene&)> check;
};

// GoogleTest finds this by its name and prints the case name in reports instead of the bytes of
// the struct.
void PrintTo(const OutputKind& kind, std::ostream* out) { *out << kind.name; }

// The mode is set by chmod after writing because a mode given at creation would lose the bits of
// the umask. A failed ASSERT leaves just this function, so the test looks for fatal failures once
// the scene is made.
void MakeFile(const std::string& path, const std::string& text, mode_t mode) {
    WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// Created with a plain mode first, then changed, so that modes such as 01777 arrive whole whatever
// the umask is.
void MakeFolder(const std::string& path, mode_t mode) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// The target holds the new picture with `mode`, as a new inode.
void ExpectReplaced(const Scene& scene, mode_t mode) {
    // The new inode is not checked here but in the test body, which knows the number from before
    // the write.
    EXPECT_EQ(ReadText(scene.target), "new picture");
    const struct stat info = StatOf(scene.target);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The mask 07777 keeps the set-id and sticky bits in the comparison, which the setgid case
    // relies on.
    EXPECT_EQ(info.st_mode & 07777, mode);
}

// The link must still be a link and still hold the same text; a rename over the link itself would
// have put a regular file in its place.
void ExpectLink(const std::string& link, const std::string& text) {
    EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode)) << link;
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), text);
}

const OutputKind kOutputKinds[] = {
    {"missing", [](const TempDir& d, Scene& s) { s.output = d.File("out.bmp"); }, false, false, 022, 0,
     Route::kTemporaryFile, [](const TempDir&, const Scene& s) { ExpectReplaced(s, 0644); }},
    {"missing_under_umask_027", [](const TempDir& d, Scene& s) { s.output = d.File("out.bmp"); }, false, false, 027, 0,
     Route::kTemporaryFile, [](const TempDir&, const Scene& s) { ExpectReplaced(s, 0640); }},
    {"regular_file_0640",
     [](const TempDir& d, Scene& s) {
         s.output = d.File("out.bmp");
         MakeFile(s.output, "old picture", 0640);
     },
     false, false, 022, 0, Route::kTemporaryFile, [](const TempDir&, const Scene& s) { ExpectReplaced(s, 0640); }},
    {"regular_file_0604_setgid",
     [](const TempDir& d, Scene& s) {
         s.output = d.File("out.bmp");
         MakeFile(s.output, "old picture", 02604);
     },
     false, false, 077, 0, Route::kTemporaryFile, [](const TempDir&, const Scene& s) { ExpectReplaced(s, 02604); }},
    {"name_of_250_bytes",
     [](const TempDir& d, Scene& s) {
         s.output = d.File(std::string(246, 'n') + ".bmp");
         MakeFile(s.output, "old picture", 0644);
     },
     false, false, 022, 0, Route::kTemporaryFile, [](const TempDir&, const Scene& s) { ExpectReplaced(s, 0644); }},
    {"link_to_a_file_in_another_folder",
     [](const TempDir& d, Scene& s) {
         MakeFolder(d.File("maps"), 0755);
         s.output = d.File("out.bmp");
         s.target = d.File("maps/real.bmp");
         MakeFile(s.target, "old picture", 0660);
         ASSERT_EQ(symlink("maps/real.bmp", s.output.c_str()), 0);
     },
     false, false, 022, 0, Route::kTemporaryFile,
     [](const TempDir&, const Scene& s) {
         ExpectLink(s.output, "maps/real.bmp");
         ExpectReplaced(s, 0660);
     }},
    {"chain_of_links",
     [](const TempDir& d, Scene& s) {
         MakeFolder(d.File("a"), 0755);
         MakeFolder(d.File("a/b"), 0755);
         s.output = d.File("out.bmp");
         s.target = d.File("a/b/real.bmp");
         MakeFile(s.target, "old picture", 0664);
         ASSERT_EQ(symlink("b/real.bmp", d.File("a/middle.bmp").c_str()), 0);
         ASSERT_EQ(symlink(d.File("a/middle.bmp").c_str(), s.output.c_str()), 0);
     },
     false, false, 022, 0, Route::kTemporaryFile,
     [](const TempDir& d, const Scene& s) {
         ExpectLink(s.output, d.File("a/middle.bmp"));
         ExpectLink(d.File("a/middle.bmp"), "b/real.bmp");
         ExpectReplaced(s, 0664);
     }},
    {"dangling_link",
     [](const TempDir& d, Scene& s) {
         s.output = d.File("out.bmp");
         s.target = d.File("made.bmp");
         ASSERT_EQ(symlink("made.bmp", s.output.c_str()), 0);
     },
     false, false, 022, 0, Route::kTemporaryFile,
     [](const TempDir&, const Scene& s) {
         ExpectLink(s.output, "made.bmp");
         ExpectReplaced(s, 0644);
     }},
    {"link_loop",
     [](const TempDir& d, Scene& s) {
         s.output = d.File("out.bmp");
         ASSERT_EQ(symlink("other.bmp", s.output.c_str()), 0);
         ASSERT_EQ(symlink("out.bmp", d.File("other.bmp").c_str()), 0);
     },
     false, false, 022, ELOOP, Route::kNone, nullptr},
    {"dev_null", [](const TempDir&, Scene& s) { s.output = "/dev/null"; }, false, false, 022, 0, Route::kInPlace,
     nullptr},
    {"dev_full", [](const TempDir&, Scene& s) { s.output = "/dev/full"; }, false, false, 022, ENOSPC, Route::kInPlace,
     nullptr},
    {"link_to_dev_null",
     [](const TempDir& d, Scene& s) {
         s.output = d.File("out.bmp");
         ASSERT_EQ(symlink("/dev/null", s.output.c_str()), 0);
     },
     false, false, 022, 0, Route::kInPlace, [](const TempDir&, const Scene& s) { ExpectLink(s.output, "/dev/null"); }},
    {"fifo",
     [](const TempDir& d, Scene& s) {
         s.output = d.File("out.fifo");
         ASSERT_EQ(mkfifo(s.output.c_str(), 0600), 0);
         // A reader already there, so that opening for writing does not wait.
         s.fifoReader = open(s.output.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         ASSERT_GE(s.fifoReader, 0);
     },
     false, false, 022, 0, Route::kInPlace,
     [](const TempDir&, const Scene& s) {
         char got[32] = {};
         EXPECT_EQ(read(s.fifoReader, got, sizeof got), 11);
         EXPECT_STREQ(got, "new picture");
         EXPECT_TRUE(S_ISFIFO(StatOf(s.output).st_mode));
     }},
    // As /dev/stdout is when standard output is a pipe: a link of /proc's to
    // "pipe:[...]", a name no path leads to.
    {"pipe_through_proc",
     [](const TempDir&, Scene& s) {
         int ends[2];
         ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
         s.fifoReader = ends[0];
         s.held = ends[1];
         s.output = "/proc/self/fd/" + std::to_string(ends[1]);
     },
     false, false, 022, 0, Route::kInPlace,
     [](const TempDir&, const Scene& s) {
         char got[32] = {};
         EXPECT_EQ(read(s.fifoReader, got, sizeof got), 11);
         EXPECT_STREQ(got, "new picture");
     }},
    // A file removed while open, reached through /proc: written where it is,
    // no file made under the name /proc gives it.
    {"deleted_file_through_proc",
     [](const TempDir& d, Scene& s) {
         MakeFile(d.File("gone.bmp"), "old picture", 0644);
         s.held = open(d.File("gone.bmp").c_str(), O_RDONLY | O_CLOEXEC);
         ASSERT_GE(s.held, 0);
         ASSERT_EQ(unlink(d.File("gone.bmp").c_str()), 0);
         s.output = "/proc/self/fd/" + std::to_string(s.held);
     },
     false, false, 022, 0, Route::kInPlace,
     [](const TempDir& d, const Scene& s) {
         char got[32] = {};
         EXPECT_EQ(pread(s.held, got, sizeof got, 0), 11);
         EXPECT_STREQ(got, "new picture");
         EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.Path()), {}), 0);
     }},
    {"folder",
     [](const TempDir& d, Scene& s) {
         s.output = d.File("maps");
         MakeFolder(s.output, 0755);
     },
     false, false, 022, EISDIR, Route::kInPlace, nullptr},
    {"writable_file_in_a_read_only_folder",
     [](const TempDir& d, Scene& s) {
         MakeFolder(d.File("shut"), 0755);
         s.output = d.File("shut/out.bmp");
         MakeFile(s.output, "old picture", 0666);
         ASSERT_EQ(chmod(d.File("shut").c_str(), 0555), 0);
     },
     true, false, 022, 0, Route::kInPlace,
     [](const TempDir&, const Scene& s) {
         EXPECT_EQ(ReadText(s.output), "new picture");
         EXPECT_EQ(StatOf(s.output).st_mode & 07777, 0666u);
     }},
    {"others_file_in_a_sticky_folder",
     [](const TempDir& d, Scene& s) {
         MakeFolder(d.File("shared"), 01777);
         s.output = d.File("shared/out.bmp");
         MakeFile(s.output, "old picture", 0666);
     },
     true, true, 022, 0, Route::kInPlace,
     [](const TempDir&, const Scene& s) {
         EXPECT_EQ(ReadText(s.output), "new picture");
         EXPECT_EQ(StatOf(s.output).st_uid, 0u);
     }},
    {"write_protected_file_in_an_open_folder",
     [](const TempDir& d, Scene& s) {
         MakeFolder(d.File("open"), 0777);
         s.output = d.File("open/out.bmp");
         MakeFile(s.output, "old picture", 0444);
     },
     true, false, 022, EACCES, Route::kNone,
     [](const TempDir&, const Scene& s) { EXPECT_EQ(ReadText(s.output), "old picture"); }},
    {"missing_in_a_read_only_folder",
     [](const TempDir& d, Scene& s) {
         MakeFolder(d.File("shut"), 0555);
         s.output = d.File("shut/out.bmp");
     },
     true, false, 022, EACCES, Route::kNone,
     [](const TempDir&, const Scene& s) { EXPECT_FALSE(FileExists(s.output)); }},
    {"folder_missing", [](const TempDir& d, Scene& s) { s.output = d.File("no/such/folder/out.bmp"); }, false, false,
     022, ENOENT, Route::kNone, nullptr},
    {"a_file_on_the_way",
     [](const TempDir& d, Scene& s) {
         MakeFile(d.File("notes.txt"), "hello", 0644);
         s.output = d.File("notes.txt/out.bmp");
     },
     false, false, 022, ENOTDIR, Route::kNone,
     [](const TempDir& d, const Scene&) { EXPECT_EQ(ReadText(d.File("notes.txt")), "hello"); }},
};

class ReplaceOutputOn : public ::testing::TestWithParam<std::tuple<OutputKind, Way>> {};

// The writer was given the new file beside the target, made `way`, and the
// line told says so.
void ExpectNewFileBeside(const Scene& scene, const Outcome& outcome, Way way) {
    EXPECT_EQ(FolderOf(outcome.given), FolderOf(scene.target)) << outcome.given;
    const std::string name = std::filesystem::path(outcome.given).filename().string();
    const std::string told = outcome.told.empty() ? std::string() : outcome.told.back();
    if (way == Way::kAsTheFolderAllows && MakesUnnamedFiles(FolderOf(scene.target))) {
        // How the kernel names a file with no name: "#<inode> (deleted)".
        EXPECT_EQ(name[0], '#') << name;
        EXPECT_NE(name.find(" (deleted)"), std::string::npos) << name;
        EXPECT_NE(told.find(": written as an unnamed file "), std::string::npos) << told;
        EXPECT_NE(told.find(", then named and renamed over it"), std::string::npos) << told;
    } else {
        EXPECT_EQ(name[0], '.') << name;
        EXPECT_EQ(name.size(),
                  std::min<std::size_t>(std::filesystem::path(scene.target).filename().string().size() + 8, 255));
        EXPECT_NE(told.find(": written as " + name + " "), std::string::npos) << told;
    }
}

TEST_P(ReplaceOutputOn, WritesTheRightFile) {
    const auto& [kind, way] = GetParam();
    if (kind.needsRoot && geteuid() != 0) GTEST_SKIP() << "needs a file of another user, made as root";
    TempDir dir;
    // Ordinary users reach the folder; its subfolders say what they may do there.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    Scene scene;
    kind.make(dir, scene);
    if (::testing::Test::HasFatalFailure()) return;
    if (scene.target.empty()) scene.target = scene.output;
    const ino_t oldInode = FileExists(scene.target) ? StatOf(scene.target).st_ino : 0;

    const Outcome outcome = Replace(scene.output, kind.asOrdinaryUser, kind.umask, way);
    EXPECT_EQ(outcome.error, kind.error) << "got " << std::strerror(outcome.error);
    const std::string told = outcome.told.empty() ? std::string() : outcome.told.back();
    switch (kind.route) {
        case Route::kTemporaryFile: {
            ExpectNewFileBeside(scene, outcome, way);
            if (oldInode != 0) {
                EXPECT_NE(StatOf(scene.target).st_ino, oldInode) << "written in place, not replaced";
            }
            break;
        }
        case Route::kInPlace:
            EXPECT_EQ(outcome.given, scene.output);
            // A folder is never written: nothing is told of it.
            if (kind.error == EISDIR)
                EXPECT_EQ(told, "");
            else
                EXPECT_EQ(told.rfind(scene.output + ": written in place (", 0), 0u) << told;
            break;
        case Route::kNone: EXPECT_EQ(outcome.given, ""); break;
    }
    if (kind.check) kind.check(dir, scene);
    EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
    if (scene.fifoReader >= 0) close(scene.fifoReader);
    if (scene.held >= 0) close(scene.held);
    // Let TempDir remove what the case made read-only.
    for (const char* folder : {"shut", "open", "shared"}) chmod(dir.File(folder).c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReplaceOutputOn,
                         ::testing::Combine(::testing::ValuesIn(kOutputKinds),
                                            ::testing::Values(Way::kAsTheFolderAllows, Way::kNamed)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
                         });

// An existing OUTPUT, with what identifies it, to see that a failure left it alone.
struct OldOutput {
    std::string path, text;
    struct stat info;
};

OldOutput MakeOldOutput(const TempDir& dir) {
    // 5000 bytes is more than the failing writers below put down, so a shortened or partly
    // overwritten file would show.
    OldOutput old{dir.File("out.bmp"), std::string(5000, 'o'), {}};
    MakeFile(old.path, old.text, 0640);
    old.info = StatOf(old.path);
    return old;
}

void ExpectUntouched(const TempDir& dir, const OldOutput& old) {
    // Compared inside EXPECT_TRUE so that a failure does not print 5000 letters.
    EXPECT_TRUE(ReadText(old.path) == old.text) << "the old OUTPUT changed";
    const struct stat now = StatOf(old.path);
    EXPECT_EQ(now.st_ino, old.info.st_ino);
    EXPECT_EQ(now.st_mode, old.info.st_mode);
    // The time of last change, down to nanoseconds, also gives away a rewrite that put the same
    // bytes back.
    EXPECT_EQ(now.st_mtim.tv_sec, old.info.st_mtim.tv_sec);
    EXPECT_EQ(now.st_mtim.tv_nsec, old.info.st_mtim.tv_nsec);
    EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
}

TEST(ReplaceOutput, AWriterThatFailsPartWayLeavesTheOldFile) {
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    const int error = ReplaceOutput(old.path, [](int descriptor) {
        WriteText(descriptor, "half a pict");
        return EIO;
    });
    EXPECT_EQ(error, EIO);
    ExpectUntouched(dir, old);
}

TEST(ReplaceOutput, AWriterThatFailsMakesNoNewFile) {
    TempDir dir;
    EXPECT_EQ(ReplaceOutput(dir.File("out.bmp"), [](int) { return ENOMEM; }), ENOMEM);
    EXPECT_FALSE(FileExists(dir.File("out.bmp")));
    EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
}

TEST(ReplaceOutput, AWriterThatThrowsLeavesTheOldFile) {
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    EXPECT_THROW(ReplaceOutput(old.path,
                               [](int descriptor) -> int {
                                   WriteText(descriptor, "half a pict");
                                   throw std::bad_alloc();
                               }),
                 std::bad_alloc);
    ExpectUntouched(dir, old);
}

// A file-size limit (ulimit -f) is a failed write with EFBIG, not a process
// killed by SIGXFSZ, and the old OUTPUT stays whole.
TEST(ReplaceOutput, AFileSizeLimitIsAnOrdinaryWriteError) {
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        const struct rlimit limit = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
        const int error =
            ReplaceOutput(old.path, [](int descriptor) { return WriteText(descriptor, std::string(65536, 'n')); });
        // SIGXFSZ has its own action back.
        struct sigaction now {};
        sigaction(SIGXFSZ, nullptr, &now);
        _exit(now.sa_handler == SIG_DFL ? error : 254);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), EFBIG);
    ExpectUntouched(dir, old);
}

// In a child: ReplaceOutput of `old`, the new file made `way`, by a writer
// that writes part of a picture, says so on `ready`, then waits to be killed.
[[noreturn]] void WriteHalfThenWait(const OldOutput& old, Way way, int ready) {
    UnnamedRefused refusal(way);
    ReplaceOutput(old.path, [&](int descriptor) {
        WriteText(descriptor, std::string(100000, 'h'));
        if (write(ready, "w", 1) != 1) _exit(254);
        for (;;) pause();
        return 0;
    });
    _exit(253);
}

// Starts WriteHalfThenWait in a child: its pid, once the part is written.
pid_t StartHalfWritten(const OldOutput& old, Way way) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        WriteHalfThenWait(old, way, ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    return child;
}

class ReplaceOutputKilledBy : public ::testing::TestWithParam<std::tuple<int, Way>> {};

// A job stopped while the new file is being written ends as the signal says
// (the shell sees 128 + signal), without the new file: a hidden one is
// removed, an unnamed one was never in the folder.
TEST_P(ReplaceOutputKilledBy, RemovesTheTemporaryFile) {
    const auto [signalNumber, way] = GetParam();
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    const bool unnamed = way == Way::kAsTheFolderAllows && MakesUnnamedFiles(dir.Path());
    const pid_t child = StartHalfWritten(old, way);
    EXPECT_EQ(HiddenFiles(dir).size(), unnamed ? 0u : 1u) << "the temporary file, while it is written";
    kill(child, signalNumber);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    ExpectUntouched(dir, old);
}

// The progress line shown on the terminal is erased too, so that the shell's
// next line starts on a clean one.
TEST_P(ReplaceOutputKilledBy, ErasesTheProgressLine) {
    const auto [signalNumber, way] = GetParam();
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        ProgressLine line(10, true, StandardErrorConsole(), std::chrono::milliseconds(0));
        line.Advance(5);
        WriteHalfThenWait(old, way, ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, signalNumber);
    int status = 0;
    waitpid(child, &status, 0);
    std::string shown;
    char buffer[256];
    ssize_t got;
    while ((got = read(terminal, buffer, sizeof buffer)) > 0) shown.append(buffer, static_cast<std::size_t>(got));
    close(terminal);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(shown, "\rorvane-slide: 5 of 10 rows (50%)\033[K\r\033[K");
    ExpectUntouched(dir, old);
}

INSTANTIATE_TEST_SUITE_P(Signals, ReplaceOutputKilledBy,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP),
                                            ::testing::Values(Way::kAsTheFolderAllows, Way::kNamed)),
                         [](const auto& info) {
                             const int signal = std::get<0>(info.param);
                             return std::string(signal == SIGINT    ? "INT"
                                                : signal == SIGTERM ? "TERM"
                                                                    : "HUP") +
                                    "_" + NameOf(std::get<1>(info.param));
                         });

// Under nohup SIGHUP stays ignored; afterwards every action is the one found.
TEST(ReplaceOutput, LeavesSignalActionsAsItFoundThem) {
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGHUP, SIG_IGN);
        const int error = ReplaceOutput(old.path, [](int descriptor) {
            raise(SIGHUP);
            return WriteText(descriptor, "new picture");
        });
        struct sigaction hangUp {
        }, terminate{}, interrupt{}, fileSize{};
        sigaction(SIGHUP, nullptr, &hangUp);
        sigaction(SIGTERM, nullptr, &terminate);
        sigaction(SIGINT, nullptr, &interrupt);
        sigaction(SIGXFSZ, nullptr, &fileSize);
        const bool asFound = hangUp.sa_handler == SIG_IGN && terminate.sa_handler == SIG_DFL &&
                             interrupt.sa_handler == SIG_DFL && fileSize.sa_handler == SIG_DFL;
        _exit(error != 0 ? error : asFound ? 0 : 254);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadText(old.path), "new picture");
    EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
}

// The calls that end the new file and put it in OUTPUT's place, in order,
// each with the path of the file it reached; the new file's flush, or the
// folder's, can be made to fail.
class EndingCalls final : public UnnamedRefused {
public:
    EndingCalls(Way way, int fileFsyncError, int folderFsyncError)
        : UnnamedRefused(way), m_fileFsyncError(fileFsyncError), m_folderFsyncError(folderFsyncError) {}
    int Fsync(int descriptor) override {
        calls.push_back("fsync " + PathOf(descriptor));
        struct stat info {};
        fstat(descriptor, &info);
        const int error = S_ISDIR(info.st_mode) ? m_folderFsyncError : m_fileFsyncError;
        if (error == 0) return FileCalls::Fsync(descriptor);
        errno = error;
        return -1;
    }
    int Close(int descriptor) override {
        calls.push_back("close " + PathOf(descriptor));
        return FileCalls::Close(descriptor);
    }
    int Rename(const char* from, const char* to) override {
        calls.push_back("rename " + std::filesystem::weakly_canonical(from).string() + " " +
                        std::filesystem::weakly_canonical(to).string());
        return FileCalls::Rename(from, to);
    }
    int Link(const char* from, const char* to) override {
        named = std::filesystem::weakly_canonical(to).string();
        calls.push_back("link " + std::filesystem::read_symlink(from).string() + " " + named);
        return FileCalls::Link(from, to);
    }
    std::vector<std::string> calls;
    std::string named;  // the name an unnamed file was given

private:
    const int m_fileFsyncError, m_folderFsyncError;
};

// The new picture is on the disk before its name replaces OUTPUT's, so that
// a crash just after the rename finds the old picture or the new one, never
// an empty file; a flush that fails is a failed write, and nothing is named
// or renamed. An unnamed file gets its name only after its flush, just before
// the rename. The folder is flushed after the rename; a folder that cannot be
// flushed fails nothing, the picture being in place.
TEST(ReplaceOutput, FlushesTheNewFileBeforeItTakesOutputsName) {
    for (const Way way : {Way::kAsTheFolderAllows, Way::kNamed})
        for (const bool existing : {false, true})
            for (const auto& [fileError, folderError] : {std::pair{0, 0}, {EIO, 0}, {0, EIO}}) {
                SCOPED_TRACE(::testing::Message()
                             << NameOf(way) << ", " << (existing ? "over an old OUTPUT" : "a new OUTPUT") << ", flush "
                             << (fileError != 0     ? "fails"
                                 : folderError != 0 ? "of the folder fails"
                                                    : "works"));
                TempDir dir;
                const OldOutput old = existing ? MakeOldOutput(dir) : OldOutput{dir.File("out.bmp"), "", {}};
                const std::string folder = std::filesystem::canonical(dir.Path()).string();
                const std::string target = folder + "/out.bmp";
                const bool unnamed = way == Way::kAsTheFolderAllows && MakesUnnamedFiles(dir.Path());
                std::string written;  // the new file, as the kernel names it
                EndingCalls calls(way, fileError, folderError);
                const int error = ReplaceOutput(old.path, [&](int descriptor) {
                    written = PathOf(descriptor);
                    if (!unnamed) written = std::filesystem::canonical(written).string();
                    return WriteText(descriptor, "new picture");
                });
                EXPECT_EQ(error, fileError);
                const std::string named = unnamed ? calls.named : written;
                std::vector<std::string> expected = {"fsync " + written};
                if (unnamed && fileError == 0) expected.push_back("link " + written + " " + named);
                expected.push_back("close " + written);
                if (fileError == 0) {
                    EXPECT_EQ(FolderOf(named), folder);
                    for (const std::string& call :
                         {"rename " + named + " " + target, "fsync " + folder, "close " + folder})
                        expected.push_back(call);
                }
                EXPECT_EQ(calls.calls, expected);
                if (fileError == 0)
                    EXPECT_EQ(ReadText(old.path), "new picture");
                else if (existing)
                    ExpectUntouched(dir, old);
                else
                    EXPECT_FALSE(FileExists(old.path));
                EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
            }
}

// Where the file system refuses an unnamed file, or /proc is missing to name
// one through, the new file is hidden and named from the start, as --verbose
// says with the reason; the unnamed file opened meanwhile is closed.
TEST(ReplaceOutput, FallsBackToAHiddenFileWhereNoUnnamedFileCanBeMade) {
    struct Case {
        const char* name;
        int unnamedError, procError;
        const char* reason;
    };
    const Case cases[] = {
        {"not supported by the file system", EOPNOTSUPP, 0, "(no unnamed file there: Operation not supported)"},
        {"a kernel that does not know O_TMPFILE", EISDIR, 0, "(no unnamed file there: Is a directory)"},
        {"refused as an invalid request", EINVAL, 0, "(no unnamed file there: Invalid argument)"},
        {"no /proc", 0, ENOENT, "(no /proc/self/fd to name an unnamed file through: No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.procError != 0 && !MakesUnnamedFiles(dir.Path())) GTEST_SKIP() << "no unnamed files here at all";
        const OldOutput old = MakeOldOutput(dir);
        const auto descriptors = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
        const auto openBefore = descriptors();
        ToldLines told;
        std::string given;
        {
            UnnamedRefused refusal(c.unnamedError, c.procError);
            EXPECT_EQ(ReplaceOutput(old.path, false, told.Teller(),
                                    [&](int descriptor) {
                                        given = std::filesystem::path(PathOf(descriptor)).filename().string();
                                        EXPECT_EQ(HiddenFiles(dir).size(), 1u)
                                            << "the hidden file, while it is written";
                                        return WriteText(descriptor, "new picture");
                                    }),
                      0);
        }
        EXPECT_EQ(given.rfind(".out.bmp.", 0), 0u) << given;
        EXPECT_EQ(told.lines, std::vector<std::string>{old.path + ": written as " + given + " in its folder " +
                                                       c.reason + ", then renamed over it"});
        EXPECT_EQ(ReadText(old.path), "new picture");
        EXPECT_EQ(StatOf(old.path).st_mode & 07777, 0640u);
        EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
        EXPECT_EQ(descriptors(), openBefore);
    }
}

// The same on a system with no /proc at all (a tmpfs over it, in a mount
// namespace of the child's own), where the system allows such a namespace.
TEST(ReplaceOutput, WithoutProcTheNewFileIsHiddenFromTheStart) {
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        // Private first, so that nothing mounted here reaches the system's own namespace.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            _exit(200);
        ToldLines told;
        const int error = ReplaceOutput(old.path, false, told.Teller(),
                                        [](int descriptor) { return WriteText(descriptor, "new picture"); });
        SendAndExit(report[1], Joined(told.lines), error);
    }
    close(report[1]);
    const std::string told = ReadAll(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 200) GTEST_SKIP() << "no mount namespace of its own allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(told.find(old.path + ": written as .out.bmp."), std::string::npos) << told;
    EXPECT_NE(told.find(" in its folder (no "), std::string::npos) << told;
    EXPECT_EQ(ReadText(old.path), "new picture");
    EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
}

// The folders of each file system at hand: the temporary folder's, a tmpfs
// (/dev/shm) and the build's own. Each makes the new file the way it allows,
// replaces OUTPUT with its mode kept, and leaves nothing beside it.
TEST(ReplaceOutput, WorksOnEachFileSystemAtHand) {
    std::vector<std::string> roots = {std::filesystem::temp_directory_path().string(), "/dev/shm",
                                      std::filesystem::read_symlink("/proc/self/exe").parent_path().string()};
    int tried = 0;
    for (const std::string& root : roots) {
        char pattern[PATH_MAX];
        std::snprintf(pattern, sizeof pattern, "%s/orvane-test-XXXXXX", root.c_str());
        if (mkdtemp(pattern) == nullptr) continue;  // (no /dev/shm, or not writable)
        const std::string folder = pattern;
        struct statfs system {};
        statfs(folder.c_str(), &system);
        SCOPED_TRACE(::testing::Message() << folder << ", file system 0x" << std::hex << system.f_type);
        ++tried;
        const std::string output = folder + "/out.tif";
        WriteBytes(output, std::vector<unsigned char>(1000, 'o'));
        ASSERT_EQ(chmod(output.c_str(), 0604), 0);
        ToldLines told;
        EXPECT_EQ(ReplaceOutput(output, true, told.Teller(),
                                [](int descriptor) { return WriteText(descriptor, "new picture"); }),
                  0);
        EXPECT_EQ(ReadText(output), "new picture");
        EXPECT_EQ(StatOf(output).st_mode & 07777, 0604u);
        EXPECT_EQ(told.Has("written as an unnamed file"), MakesUnnamedFiles(folder)) << Joined(told.lines);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().string());
        EXPECT_EQ(left, std::vector<std::string>{output});
        std::filesystem::remove_all(folder);
    }
    EXPECT_GE(tried, 2);
}

void KillOutright(pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

// Killed outright (kill -9, or the power cut) in the middle of the write, no
// handler runs: the unnamed file goes with the process, and nothing is left.
TEST(ReplaceOutput, AJobKilledOutrightLeavesNothing) {
    TempDir dir;
    if (!MakesUnnamedFiles(dir.Path())) GTEST_SKIP() << "the temporary folder's file system makes no unnamed file";
    const OldOutput old = MakeOldOutput(dir);
    KillOutright(StartHalfWritten(old, Way::kAsTheFolderAllows));
    ExpectUntouched(dir, old);
}

// Where the new file is hidden from the start, a job killed outright leaves
// it; the next job with --verbose names it (and only what its own pattern
// could have made), and leaves it, since nothing says whose it is.
TEST(ReplaceOutput, AHiddenFileLeftByAJobKilledOutrightIsToldOfAndKept) {
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    KillOutright(StartHalfWritten(old, Way::kNamed));
    const std::vector<std::string> left = HiddenFiles(dir);
    ASSERT_EQ(left.size(), 1u);
    // Files of other names, and one that is not a file, are none of its.
    for (const char* name :
         {".out.bmp.abc", ".out.bmp.abcdefg", ".out.bmp.ab-def", ".other.bmp.abcdef", "out.bmp.abcdef"})
        MakeFile(dir.File(name), "another's", 0644);
    MakeFolder(dir.File(".out.bmp.folder"), 0755);
    ToldLines told;
    EXPECT_EQ(ReplaceOutput(old.path, false, told.Teller(),
                            [](int descriptor) { return WriteText(descriptor, "new picture"); }),
              0);
    ASSERT_GE(told.lines.size(), 1u);
    EXPECT_EQ(told.lines[0],
              old.path + ": " + left[0] + " may be the temporary file of a job that was killed; it is left as it is");
    EXPECT_EQ(told.lines.size(), 2u) << Joined(told.lines);
    EXPECT_EQ(ReadText(old.path), "new picture");
    EXPECT_TRUE(FileExists(left[0]));
}

// OUTPUT may be INPUT: the old file stays readable, whole, until the rename.
TEST(ReplaceOutput, TheOldFileIsWholeWhileTheNewOneIsWritten) {
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    std::string seen;
    EXPECT_EQ(ReplaceOutput(old.path,
                            [&](int descriptor) {
                                seen = ReadText(old.path);
                                return WriteText(descriptor, "new picture");
                            }),
              0);
    EXPECT_TRUE(seen == old.text);
    EXPECT_EQ(ReadText(old.path), "new picture");
}

// Whether `path` ends in `end` (none when null).
bool EndsIn(const std::string& path, const char* end) {
    return end != nullptr && path.size() >= std::strlen(end) &&
           path.compare(path.size() - std::strlen(end), std::string::npos, end) == 0;
}

// The file calls with a rename failing: OUTPUT's (to a path ending in
// "out.bmp") or a sidecar's (to one ending in "out.bpw"), or one from a
// path ending in `failingFrom` (a sidecar moved aside to be removed).
class RenameFails final : public UnnamedRefused {
public:
    RenameFails(Way way, const char* failingEnd, const char* failingFrom = nullptr)
        : UnnamedRefused(way), m_failingEnd(failingEnd), m_failingFrom(failingFrom) {}
    int Rename(const char* from, const char* to) override {
        if (EndsIn(to, m_failingEnd) || EndsIn(from, m_failingFrom)) {
            errno = EXDEV;
            return -1;
        }
        return FileCalls::Rename(from, to);
    }

private:
    const char* const m_failingEnd;
    const char* const m_failingFrom;
};

// A sidecar is replaced with OUTPUT, all or nothing: each way of making the
// new files, with an old sidecar or none, and a failure of the picture's
// writing, of OUTPUT's rename (after the sidecar's) or of the sidecar's own
// rename leaves OUTPUT and the sidecar as they were (an old sidecar
// exchanged back, a new one removed) and no file of ours.
TEST(ReplaceOutput, ReplacesASidecarWithOutputOrNeither) {
    enum class Failure { kNone, kPicture, kOutputRename, kSidecarRename };
    for (const Way way : {Way::kAsTheFolderAllows, Way::kNamed})
        for (const bool oldSidecar : {false, true})
            for (const Failure failure :
                 {Failure::kNone, Failure::kPicture, Failure::kOutputRename, Failure::kSidecarRename}) {
                // An old sidecar is exchanged, never renamed over.
                if (failure == Failure::kSidecarRename && oldSidecar) continue;
                SCOPED_TRACE(::testing::Message() << NameOf(way) << (oldSidecar ? ", over an old sidecar" : "")
                                                  << ", failure " << static_cast<int>(failure));
                TempDir dir;
                const OldOutput old = MakeOldOutput(dir);
                const std::string sidecar = dir.File("out.bpw");
                if (oldSidecar) MakeFile(sidecar, "old world\n", 0604);
                const char* failingEnd = failure == Failure::kOutputRename    ? "out.bmp"
                                         : failure == Failure::kSidecarRename ? "out.bpw"
                                                                              : nullptr;
                RenameFails calls(way, failingEnd);
                const int error =
                    ReplaceOutput(old.path, false, nullptr, {{sidecar, "new world\n"}}, [&](int descriptor) {
                        if (failure == Failure::kPicture) return ENOSPC;
                        return WriteText(descriptor, "new picture");
                    });
                if (failure == Failure::kNone) {
                    EXPECT_EQ(error, 0);
                    EXPECT_EQ(ReadText(old.path), "new picture");
                    EXPECT_EQ(ReadText(sidecar), "new world\n");
                    const mode_t mask = umask(0);
                    umask(mask);
                    // An old sidecar's mode kept, a new one's as creat gives it.
                    EXPECT_EQ(StatOf(sidecar).st_mode & 07777, oldSidecar ? 0604u : 0666u & ~mask);
                    EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
                    continue;
                }
                EXPECT_EQ(error, failure == Failure::kPicture ? ENOSPC : EXDEV);
                ExpectUntouched(dir, old);
                if (oldSidecar)
                    EXPECT_EQ(ReadText(sidecar), "old world\n");
                else
                    EXPECT_FALSE(std::filesystem::exists(sidecar)) << "a sidecar without its picture";
            }
}

// An old sidecar is removed with OUTPUT, all or nothing: beside a sidecar
// written, each way of making the new files, and a failure of the picture's
// writing, of OUTPUT's rename (after the removal) or of the removal's own
// leaves OUTPUT and both old sidecars as they were (the removed one brought
// back) and no file of ours. One listed that is not there is passed over;
// the teller names what was removed, and only that.
TEST(ReplaceOutput, RemovesAnOldSidecarWithOutputOrNeither) {
    enum class Failure { kNone, kPicture, kOutputRename, kRemoval };
    for (const Way way : {Way::kAsTheFolderAllows, Way::kNamed})
        for (const Failure failure : {Failure::kNone, Failure::kPicture, Failure::kOutputRename, Failure::kRemoval}) {
            SCOPED_TRACE(::testing::Message() << NameOf(way) << ", failure " << static_cast<int>(failure));
            TempDir dir;
            const OldOutput old = MakeOldOutput(dir);
            const std::string world = dir.File("out.bpw"), aux = dir.File("out.bmp.aux.xml"),
                              gone = dir.File("out.wld");
            MakeFile(world, "old world\n", 0604);
            MakeFile(aux, "old sidecar\n", 0600);
            const struct stat auxInfo = StatOf(aux);
            RenameFails calls(way, failure == Failure::kOutputRename ? "out.bmp" : nullptr,
                              failure == Failure::kRemoval ? "out.bmp.aux.xml" : nullptr);
            std::vector<std::string> told;
            const int error = ReplaceOutput(
                old.path, false, [&](const std::string& line) { told.push_back(line); },
                {{world, "new world\n"}, {aux, {}, true}, {gone, {}, true}},
                [&](int descriptor) {
                    if (failure == Failure::kPicture) return ENOSPC;
                    return WriteText(descriptor, "new picture");
                });
            const std::string removedLine = old.path + ": removed " + aux + ", left from the file replaced";
            const bool toldRemoved = std::find(told.begin(), told.end(), removedLine) != told.end();
            EXPECT_FALSE(std::filesystem::exists(gone));
            for (const std::string& line : told) EXPECT_EQ(line.find("out.wld"), std::string::npos) << line;
            if (failure == Failure::kNone) {
                EXPECT_EQ(error, 0);
                EXPECT_EQ(ReadText(old.path), "new picture");
                EXPECT_EQ(ReadText(world), "new world\n");
                EXPECT_FALSE(std::filesystem::exists(aux)) << "the old sidecar stayed";
                EXPECT_TRUE(toldRemoved);
                EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
                continue;
            }
            EXPECT_EQ(error, failure == Failure::kPicture ? ENOSPC : EXDEV);
            ExpectUntouched(dir, old);
            EXPECT_EQ(ReadText(world), "old world\n");
            EXPECT_EQ(ReadText(aux), "old sidecar\n") << "the old sidecar went with the job that failed";
            EXPECT_EQ(StatOf(aux).st_ino, auxInfo.st_ino);
            EXPECT_EQ(StatOf(aux).st_mode, auxInfo.st_mode);
            EXPECT_FALSE(toldRemoved);
        }
}

// A sidecar to be removed that is a symbolic link goes as a link: the file
// it leads to stays.
TEST(ReplaceOutput, RemovesASidecarsLinkNotItsFile) {
    TempDir dir;
    const OldOutput old = MakeOldOutput(dir);
    const std::string elsewhere = dir.File("elsewhere.xml"), aux = dir.File("out.bmp.aux.xml");
    MakeFile(elsewhere, "kept\n", 0644);
    ASSERT_EQ(symlink("elsewhere.xml", aux.c_str()), 0);
    const int error = ReplaceOutput(old.path, false, nullptr, {{aux, {}, true}},
                                    [&](int descriptor) { return WriteText(descriptor, "new picture"); });
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(aux)));
    EXPECT_EQ(ReadText(elsewhere), "kept\n");
    EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>());
}

// An OUTPUT written in place (a device) has no sidecar: nothing beside it
// could be replaced with it whole.
TEST(ReplaceOutput, WritesNoSidecarBesideAnOutputWrittenInPlace) {
    TempDir dir;
    const std::string sidecar = dir.File("null.bpw");
    const int error = ReplaceOutput("/dev/null", false, nullptr, {{sidecar, "new world\n"}},
                                    [&](int descriptor) { return WriteText(descriptor, "new picture"); });
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(std::filesystem::exists(sidecar));
}

}  // namespace
