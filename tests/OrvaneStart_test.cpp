// The shipped build/Orvane started in the environments a person may start it
// in: no display, a display nobody answers at, a bogus Wayland compositor, a
// real X display (a virtual screen, Xvfb, that the test starts), each with
// the test build's variables for a scripted person set as well. Whatever the
// display, the program ends by itself, never by a signal, and writes no file;
// where a display answers, it shows the real file dialog, which a person
// closes with Escape, then the main dialog, closed the same way.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using orvane::test::FileExists;
using orvane::test::SessionFolders;
using orvane::test::TempDir;

namespace {

constexpr auto kPatience = std::chrono::seconds(60);
constexpr char kFileDialogTitle[] = "Input File In Equirectangular Projection";

// A child process, with its environment given whole and its standard output
// and error sent to files.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& directory, const std::string& out, const std::string& err) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 || chdir(directory.c_str()) != 0)
            _exit(126);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    return child;
}

// Waits for the child to end, killing it when it takes longer than patience
// allows; the wait status, or -1 when it had to be killed.
int Reap(pid_t child) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

std::string Contents(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// A virtual X screen for the whole suite, on a display number the server
// picks itself (so tests side by side do not collide).
class VirtualScreen {
public:
    bool Start() {
        int ready[2];
        if (pipe(ready) != 0) return false;
        m_server = fork();
        if (m_server == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 30000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (number.empty()) return false;
        m_display = ":" + number;
        return true;
    }
    void Stop() {
        if (m_server <= 0) return;
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
        m_server = -1;
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_server = -1;
    std::string m_display;
};

// An X display number at which no server runs: no lock and no socket. Far
// above the numbers that virtual screens started side by side take.
std::string DeadDisplay() {
    for (int n = 599; n < 1000; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X" + number + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + number))
            return ":" + number;
    }
    return ":999";
}

enum class X { Unset, NobodyThere, Live };

struct StartCase {
    const char* name;
    X display;
    const char* wayland;   // WAYLAND_DISPLAY, or null for none
    const char* platform;  // QT_QPA_PLATFORM, or null for none
    bool showsFileDialog;
    // The one line on standard error, "{DISPLAY}" standing for the display
    // tried; null where a display answers (what Qt says there is its own).
    const char* said;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

const StartCase kStartCases[] = {
    {"NoDisplayAtAll", X::Unset, nullptr, nullptr, false, ""},
    {"XDisplayWithNobodyThere", X::NobodyThere, nullptr, nullptr, false,
     "Orvane: cannot open the display DISPLAY={DISPLAY}\n"},
    {"BogusWaylandDisplay", X::Unset, "orvane-no-compositor", nullptr, false,
     "Orvane: cannot open the display WAYLAND_DISPLAY=orvane-no-compositor or DISPLAY (unset)\n"},
    {"BogusWaylandBesideDeadX", X::NobodyThere, "orvane-no-compositor", nullptr, false,
     "Orvane: cannot open the display WAYLAND_DISPLAY=orvane-no-compositor or DISPLAY={DISPLAY}\n"},
    {"XAskedForWithNobodyThere", X::NobodyThere, nullptr, "xcb", false,
     "Orvane: cannot open the display DISPLAY={DISPLAY}\n"},
    {"LiveXDisplay", X::Live, nullptr, nullptr, true, nullptr},
    {"BogusWaylandBesideLiveX", X::Live, "orvane-no-compositor", nullptr, true, nullptr},
};

class OrvaneStartTest : public ::testing::TestWithParam<StartCase> {
protected:
    static void SetUpTestSuite() {
        screen = new VirtualScreen;
        if (!screen->Start()) screenFailed = true;
    }
    static void TearDownTestSuite() {
        screen->Stop();
        delete screen;
        screen = nullptr;
    }

    // The environment a person's session might give, with the test build's
    // variables for a scripted person and its log added.
    std::vector<std::string> Environment(const StartCase& c, const std::string& display) const {
        std::vector<std::string> environment = session.Environment();
        environment.push_back("ORVANE_TEST_PERSON=open:" + dir.File("map.bmp") + "\npress:1");
        environment.push_back("ORVANE_TEST_PERSON_LOG=" + dir.File("work/person.log"));
        if (!display.empty()) environment.push_back("DISPLAY=" + display);
        if (c.wayland != nullptr) environment.push_back(std::string("WAYLAND_DISPLAY=") + c.wayland);
        if (c.platform != nullptr) environment.push_back(std::string("QT_QPA_PLATFORM=") + c.platform);
        for (const char* passed : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(passed)) environment.push_back(std::string(passed) + "=" + value);
        // On a real X display Qt opens a D-Bus connection that libdbus keeps
        // a few bytes of for the life of the process: not ours to free, so
        // the leak checker (in the sanitizer build) is told to pass it over.
        const std::string suppressions = dir.File("leaks.supp");
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        const char* leakOptions = std::getenv("LSAN_OPTIONS");
        environment.push_back(std::string("LSAN_OPTIONS=") +
                              (leakOptions != nullptr ? std::string(leakOptions) + ":" : "") +
                              "suppressions=" + suppressions);
        return environment;
    }

    // Runs xdotool on the virtual screen for at most `seconds`: the first
    // line it printed (a window, for a search), or "" when it failed or found
    // nothing.
    std::string Xdotool(std::vector<std::string> arguments, int seconds) const {
        arguments.insert(arguments.begin(), {"timeout", std::to_string(seconds), "xdotool"});
        std::vector<std::string> environment = {"DISPLAY=" + screen->Display()};
        if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
        const pid_t tool = Spawn(arguments, environment, dir.Path(), dir.File("xdotool.out"), dir.File("xdotool.err"));
        int status = 0;
        if (tool < 0 || waitpid(tool, &status, 0) != tool || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
        const std::string out = Contents(dir.File("xdotool.out"));
        return out.substr(0, out.find('\n'));
    }

    // The windows on the virtual screen, as xwininfo lists them: what a
    // failure report shows.
    std::string Windows() const {
        std::vector<std::string> environment = {"DISPLAY=" + screen->Display()};
        if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
        const pid_t tool = Spawn({"xwininfo", "-root", "-tree"}, environment, dir.Path(), dir.File("xwininfo.out"),
                                 dir.File("xwininfo.err"));
        if (tool > 0) waitpid(tool, nullptr, 0);
        return Contents(dir.File("xwininfo.out"));
    }

    // The first visible window of the program with this title, once it shows.
    std::string WaitForWindow(pid_t program, const std::string& title) const {
        return Xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(program), "--name",
                        "^" + title + "$"},
                       static_cast<int>(kPatience.count()));
    }

    // Escape pressed in the window, again while it stays on the screen (a
    // window just shown may not take keys yet), until it goes or the program
    // ends: the program's wait status when it ended.
    std::optional<int> PressEscapeUntilGone(pid_t program, const std::string& window, const std::string& title) const {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < end) {
            Xdotool({"windowfocus", "--sync", window, "key", "Escape"}, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            int status = 0;
            if (waitpid(program, &status, WNOHANG) == program) return status;
            const std::string shown =
                Xdotool({"search", "--onlyvisible", "--pid", std::to_string(program), "--name", "^" + title + "$"}, 10);
            if (shown != window) return std::nullopt;
        }
        ADD_FAILURE() << "\"" << title << "\" stays open after Escape";
        return std::nullopt;
    }

    // Every file under the home, the per-user folders and the working folder.
    std::vector<std::string> FilesLeft() const {
        std::vector<std::string> files;
        for (const char* folder : SessionFolders::kNames)
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.File(folder)))
                files.push_back(entry.path().string());
        return files;
    }

    static VirtualScreen* screen;
    static bool screenFailed;
    TempDir dir;
    const SessionFolders session{dir};
};

VirtualScreen* OrvaneStartTest::screen = nullptr;
bool OrvaneStartTest::screenFailed = false;

TEST_P(OrvaneStartTest, EndsByItselfWritesNothingAndShowsTheFileDialogWhereADisplayAnswers) {
    const StartCase& c = GetParam();
    ASSERT_FALSE(screenFailed) << "cannot start Xvfb (scripts/setup installs it)";
    const std::string display = c.display == X::Live          ? screen->Display()
                                : c.display == X::NobodyThere ? DeadDisplay()
                                                              : "";
    // The picture the scripted person would open, outside the watched folders.
    VideoBuffer picture;
    orvane::test::Paint(picture, 8, 4, [](int, int) { return 0xFF336699u; });
    ASSERT_EQ(picture.WriteBmp(dir.File("map.bmp").c_str()), 0);

    const pid_t orvane =
        Spawn({ORVANE_EXECUTABLE}, Environment(c, display), dir.File("work"), dir.File("stdout"), dir.File("stderr"));
    ASSERT_GT(orvane, 0);
    std::optional<int> ended;  // the wait status, once the program has ended
    if (c.showsFileDialog) {
        const std::string fileDialog = WaitForWindow(orvane, kFileDialogTitle);
        EXPECT_NE(fileDialog, "") << "the file dialog never showed on " << screen->Display() << "; the program said:\n"
                                  << Contents(dir.File("stderr")) << "windows there:\n"
                                  << Windows();
        if (!fileDialog.empty()) ended = PressEscapeUntilGone(orvane, fileDialog, kFileDialogTitle);
        // A cancelled choice opens the main dialog unfilled.
        const std::string mainDialog = ended ? "" : WaitForWindow(orvane, "Orvane");
        EXPECT_NE(mainDialog, "") << "the main dialog never showed";
        if (!mainDialog.empty() && !ended) ended = PressEscapeUntilGone(orvane, mainDialog, "Orvane");
    }
    const int status = ended ? *ended : Reap(orvane);

    ASSERT_NE(status, -1) << "still running after " << kPatience.count() << " s; killed";
    EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status) << "; said:\n"
                                      << Contents(dir.File("stderr"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    if (c.said != nullptr) {
        std::string said = c.said;
        const std::size_t at = said.find("{DISPLAY}");
        if (at != std::string::npos) said.replace(at, 9, display);
        EXPECT_EQ(Contents(dir.File("stderr")), said);
    }
    EXPECT_FALSE(FileExists(dir.File("work/person.log")));
    EXPECT_FALSE(FileExists(dir.File("map.bmp.bmp")));
    EXPECT_EQ(FilesLeft(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Environments, OrvaneStartTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
