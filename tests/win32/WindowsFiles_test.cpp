// The Windows build's file calls, path calls and OUTPUT's replacement under
// Wine: each answers as its POSIX twin does (errno, positions, sizes), names
// beyond ASCII reach the file they name, and a failed replacement leaves
// OUTPUT and its sidecars as they were, with nothing of ours beside them.
#include "base/FileCalls.h"
#include "base/SystemPaths.h"
#include "base/win32/WideText.h"
#include "cli/OutputReplacement.h"
#include "codec/FileOutput.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {
using orvane::Files;
using orvane::OutputSidecar;
using orvane::ReplaceOutput;
using orvane::test::TempDir;

namespace fs = std::filesystem;

fs::path Named(const std::string& utf8) { return fs::u8path(utf8); }

std::string Read(const std::string& path) {
    std::string text;
    if (std::FILE* file = orvane::OpenStream(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

void Write(const std::string& path, const std::string& text) {
    std::FILE* file = orvane::OpenStream(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// The names in `folder`, in UTF-8.
std::vector<std::string> Listed(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Named(folder)))
        names.push_back(entry.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

int WriteText(int descriptor, const std::string& text) {
    return orvane::codec::WriteAll(descriptor, text.data(), text.size());
}

TEST(WideText, TurnsUtf8IntoUtf16AndBack) {
    const std::string text = "carte-\xC3\xA9t\xC3\xA9-\xE5\x9C\xB0\xE5\x9B\xB3-\xF0\x9F\x8C\x8D";  // é, 地図, an emoji
    const std::wstring wide = orvane::WideText(text.c_str());
    EXPECT_EQ(wide, L"carte-\u00E9t\u00E9-\u5730\u56F3-\U0001F30D");
    EXPECT_EQ(orvane::Utf8Text(wide.c_str()), text);
    EXPECT_EQ(orvane::WideText(""), L"");
    EXPECT_EQ(orvane::WideText("a\xFFz"), L"a\uFFFDz");
}

TEST(FileCalls, WriteAtAnOffsetKeepsThePositionAndRoomNeverShortens) {
    TempDir dir;
    const std::string path = dir.File("calls-\xC3\xBC.bin");
    const int descriptor = Files().Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ASSERT_GE(descriptor, 0) << errno;
    std::string first = "abc", second = "defg";
    iovec parts[] = {{first.data(), first.size()}, {second.data(), second.size()}};
    EXPECT_EQ(Files().Writev(descriptor, parts, 2), 7);
    // Room for 20 bytes makes the file that long; a smaller one changes nothing.
    EXPECT_EQ(Files().Fallocate(descriptor, 0, 20), 0);
    EXPECT_EQ(Files().Fallocate(descriptor, 4, 6), 0);
    EXPECT_EQ(fs::file_size(Named(path)), 20u);
    std::string at = "XY";
    iovec part{at.data(), at.size()};
    EXPECT_EQ(Files().Pwritev(descriptor, &part, 1, 12), 2);
    // The next write goes on where the last one at the position ended.
    std::string more = "h";
    iovec next{more.data(), more.size()};
    EXPECT_EQ(Files().Writev(descriptor, &next, 1), 1);
    EXPECT_EQ(Files().SyncFileRange(descriptor, 0, 8), 0);
    EXPECT_EQ(Files().Fsync(descriptor), 0);
    EXPECT_EQ(Files().Close(descriptor), 0);
    EXPECT_EQ(Read(path), std::string("abcdefgh") + std::string(4, '\0') + "XY" + std::string(6, '\0'));
}

TEST(FileCalls, FailuresAreErrnoValues) {
    TempDir dir;
    errno = 0;
    EXPECT_LT(Files().Open(dir.File("no-folder/out.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_NE(Files().Rename(dir.File("missing").c_str(), dir.File("other").c_str()), 0);
    EXPECT_EQ(errno, ENOENT);
    std::FILE* folder = orvane::OpenStream(dir.Path().c_str(), "rb");
    EXPECT_EQ(folder, nullptr);
    EXPECT_EQ(errno, EISDIR);
    struct stat status;
    EXPECT_NE(orvane::PathStatus(dir.File("missing").c_str(), status), 0);
    EXPECT_EQ(errno, ENOENT);
}

TEST(FileCalls, RenameReplacesTheFileAtItsTarget) {
    TempDir dir;
    const std::string from = dir.File("new-\xE5\x9C\xB0"), to = dir.File("old-\xE5\x9B\xB3");
    Write(from, "new");
    Write(to, "old");
    EXPECT_EQ(Files().Rename(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(Read(to), "new");
    EXPECT_FALSE(fs::exists(Named(from)));
}

// A replacement whose picture is `picture` (or fails with `failure`), with
// `sidecars`; its answer.
int Replace(const std::string& output, const std::string& picture, int failure,
            const std::vector<OutputSidecar>& sidecars) {
    return ReplaceOutput(output, true, nullptr, sidecars, [&](int descriptor) {
        const int error = WriteText(descriptor, picture);
        return error != 0 ? error : failure;
    });
}

TEST(ReplaceOutput, ReplacesOutputAndItsSidecarsWhole) {
    TempDir dir;
    const std::string output = dir.File("sortie-\xC3\xA9.png"), world = dir.File("sortie-\xC3\xA9.pgw");
    const std::string system = dir.File("sortie-\xC3\xA9.prj");
    Write(output, "old picture");
    Write(world, "old world");
    ASSERT_EQ(Replace(output, "new picture", 0, {{world, "new world"}, {system, "new system"}}), 0);
    EXPECT_EQ(Read(output), "new picture");
    EXPECT_EQ(Read(world), "new world");
    EXPECT_EQ(Read(system), "new system");
    EXPECT_EQ(Listed(dir.Path()),
              (std::vector<std::string>{"sortie-\xC3\xA9.pgw", "sortie-\xC3\xA9.png", "sortie-\xC3\xA9.prj"}));
}

TEST(ReplaceOutput, AFailedPictureLeavesOutputAndItsSidecarsAsTheyWere) {
    TempDir dir;
    const std::string output = dir.File("out.tif"), world = dir.File("out.tfw");
    Write(output, "old picture");
    Write(world, "old world");
    EXPECT_EQ(Replace(output, "half a picture", ENOSPC, {{world, "new world"}, {dir.File("out.prj"), "new"}}), ENOSPC);
    EXPECT_EQ(Read(output), "old picture");
    EXPECT_EQ(Read(world), "old world");
    EXPECT_EQ(Listed(dir.Path()), (std::vector<std::string>{"out.tfw", "out.tif"}));
    // Where there was no OUTPUT, none is left.
    EXPECT_EQ(Replace(dir.File("new.png"), "half", EIO, {}), EIO);
    EXPECT_EQ(Listed(dir.Path()), (std::vector<std::string>{"out.tfw", "out.tif"}));
}

// The file calls of the system, but for the rename onto `refused`, which fails
// as a file in use does.
class RenameRefused : public orvane::FileCalls {
public:
    explicit RenameRefused(std::string refused) : m_refused(std::move(refused)) { orvane::fileCallsHook = this; }
    ~RenameRefused() override { orvane::fileCallsHook = nullptr; }
    int Rename(const char* from, const char* to) override {
        if (m_refused == to) {
            errno = EACCES;
            return -1;
        }
        return FileCalls::Rename(from, to);
    }

private:
    std::string m_refused;
};

// OUTPUT's move refused after its sidecars were moved into place, or a
// sidecar's: every old sidecar is put back, every new file removed.
TEST(ReplaceOutput, AFailedMoveBringsTheOldSidecarsBack) {
    TempDir dir;
    const std::string output = dir.File("out.png"), world = dir.File("out.pgw"), system = dir.File("out.prj");
    for (const std::string& refused : {output, system}) {
        SCOPED_TRACE(refused);
        Write(output, "old picture");
        Write(world, "old world");
        {
            RenameRefused failing(refused);
            EXPECT_EQ(Replace(output, "new picture", 0, {{world, "new world"}, {system, "new system"}}), EACCES);
        }
        EXPECT_EQ(Read(output), "old picture");
        EXPECT_EQ(Read(world), "old world");
        EXPECT_EQ(Listed(dir.Path()), (std::vector<std::string>{"out.pgw", "out.png"}));
    }
}

// Old sidecars to go with OUTPUT: removed once it is in place, kept when the
// picture fails, passed over where none is; a read-only one goes too.
TEST(ReplaceOutput, RemovesTheOldSidecarsWithOutputOnly) {
    TempDir dir;
    const std::string output = dir.File("out.jpg"), world = dir.File("out.jgw"), aux = dir.File("out.jpg.aux.xml");
    const std::vector<OutputSidecar> sidecars = {{world, "new world"},
                                                 {aux, {}, true},
                                                 {dir.File("out.wld"), {}, true},
                                                 {dir.File("none.tab"), {}, true}};
    Write(output, "old picture");
    Write(aux, "old statement");
    Write(dir.File("out.wld"), "old world");
    fs::permissions(Named(dir.File("out.wld")), fs::perms::owner_read);
    EXPECT_EQ(Replace(output, "half a picture", EIO, sidecars), EIO);
    EXPECT_EQ(Listed(dir.Path()), (std::vector<std::string>{"out.jpg", "out.jpg.aux.xml", "out.wld"}));
    EXPECT_EQ(Read(aux), "old statement");
    EXPECT_EQ(Replace(output, "new picture", 0, sidecars), 0);
    EXPECT_EQ(Listed(dir.Path()), (std::vector<std::string>{"out.jgw", "out.jpg"}));
    EXPECT_EQ(Read(output), "new picture");
}

// A name beyond ASCII reaches its file through the system's narrow calls too,
// in the code page or by its short name.
TEST(NarrowSystemPath, OpensTheFileThroughTheNarrowCalls) {
    TempDir dir;
    const std::string path = dir.File("carte-\xC3\xA9t\xC3\xA9-\xE5\x9C\xB0\xE5\x9B\xB3.gif");
    Write(path, "picture");
    const std::string narrow = orvane::NarrowSystemPath(path.c_str());
    ASSERT_FALSE(narrow.empty());
    const HANDLE file = CreateFileA(narrow.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << narrow;
    char bytes[16] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
    CloseHandle(file);
    EXPECT_EQ(std::string(bytes, read), "picture");
    EXPECT_EQ(orvane::NarrowSystemPath(dir.File("plain.gif").c_str()), dir.File("plain.gif"));
}

TEST(NameOneFile, TellsOneFileByAnyOfItsNames) {
    TempDir dir;
    Write(dir.File("map.pgw"), "world");
    Write(dir.File("other.pgw"), "world");
    EXPECT_TRUE(orvane::NameOneFile(dir.File("map.pgw").c_str(), dir.File("map.pgw").c_str()));
    // Windows' folders ignore case.
    EXPECT_TRUE(orvane::NameOneFile(dir.File("map.pgw").c_str(), dir.File("MAP.PGW").c_str()));
    EXPECT_FALSE(orvane::NameOneFile(dir.File("map.pgw").c_str(), dir.File("other.pgw").c_str()));
    EXPECT_FALSE(orvane::NameOneFile(dir.File("map.pgw").c_str(), dir.File("missing.pgw").c_str()));
}

TEST(ReplaceOutput, AReadOnlyOutputOrAFolderSidecarIsRefused) {
    TempDir dir;
    const std::string output = dir.File("out.png");
    Write(output, "old picture");
    fs::permissions(Named(output), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Replace(output, "new", 0, {}), EACCES);
    fs::permissions(Named(output), fs::perms::owner_all);
    EXPECT_EQ(Read(output), "old picture");
    fs::create_directory(Named(dir.File("out.pgw")));
    EXPECT_EQ(Replace(output, "new", 0, {{dir.File("out.pgw"), "world"}}), EISDIR);
    EXPECT_EQ(Read(output), "old picture");
}

TEST(ReplaceOutput, ADeviceIsWrittenInPlace) {
    EXPECT_EQ(ReplaceOutput("NUL", false, nullptr, {}, [&](int descriptor) { return WriteText(descriptor, "bytes"); }),
              0);
}
}  // namespace
