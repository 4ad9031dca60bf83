// orvane-slide on a terminal: the progress line of a job that runs longer than
// a second, and its absence with --quiet or when standard error is no terminal.
#include "PictureFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pty.h>  // forkpty
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace orvane::test;

namespace {

// OUTPUT is a FIFO: the command waits in its open until the test reads, which
// makes a job of a small picture last as long as the test wants, on any machine.
const char* const kOutput = "slid.png";
// Longer than the second before the line appears.
constexpr auto kHeldFor = std::chrono::milliseconds(1300);
// Noise, so that no format squeezes the picture into a pipe's 64 KiB buffer.
constexpr int kWidth = 512, kHeight = 256;

struct Job {
    std::vector<std::string> arguments;  // before INPUT and OUTPUT
    unsigned short columns = 80;         // the terminal's width
    bool errorToFile = false;            // standard error to a file, standard output on the terminal
    bool readOutput = true;              // read OUTPUT to its end; or close it after one byte
};

struct Ran {
    int status = -1;       // the exit status, or -1 when the command did not exit normally
    std::string terminal;  // all it wrote on the terminal
    std::string errFile;   // standard error, when sent to a file
};

bool Ended(pid_t child) {
    siginfo_t ended{};
    return waitid(P_PID, child, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0;
}

// Reads the FIFO as the job asks, once the command has been held for kHeldFor.
void ServeOutput(const std::string& fifo, pid_t child, bool readAll) {
    std::this_thread::sleep_for(kHeldFor);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<char> buffer(65536);
    // 0 with no writer yet, or EAGAIN with one and nothing in the pipe: ask again.
    while (std::chrono::steady_clock::now() < deadline) {
        const ssize_t got = read(reader, buffer.data(), readAll ? buffer.size() : 1);
        if (got > 0 && !readAll) break;
        if (got > 0) continue;
        if (Ended(child)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(reader);
}

// Runs orvane-slide on a pseudo-terminal of `job.columns` columns, in `dir`,
// with INPUT map.png and OUTPUT the FIFO kOutput.
Ran RunOnTerminal(const TempDir& dir, const Job& job) {
    Ran ran;
    EXPECT_EQ(mkfifo(dir.File(kOutput).c_str(), 0600), 0);
    std::vector<std::string> arguments = job.arguments;
    arguments.insert(arguments.begin(), ORVANE_SLIDE_PATH);
    arguments.push_back("map.png");
    arguments.push_back(kOutput);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errPath = dir.File(".stderr");

    winsize size{};
    size.ws_row = 24;
    size.ws_col = job.columns;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child == 0) {
        if (chdir(dir.Path().c_str()) != 0) _exit(127);
        if (job.errorToFile) {
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || dup2(err, 2) < 0) _exit(127);
        }
        // A FIFO closed by its reader then fails the write with EPIPE, as a
        // shell pipeline's `| head -c 1` would, instead of ending the job.
        signal(SIGPIPE, SIG_IGN);
        execv(argv[0], argv.data());
        _exit(127);
    }
    EXPECT_GT(child, 0) << "forkpty failed";
    if (child <= 0) return ran;

    // The terminal read all along, until the command and its terminal are gone.
    std::thread reading([&] {
        char buffer[4096];
        ssize_t got;
        while ((got = read(terminal, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
            if (got > 0) ran.terminal.append(buffer, static_cast<std::size_t>(got));
    });
    ServeOutput(dir.File(kOutput), child, job.readOutput);
    int status = 0;
    waitpid(child, &status, 0);
    reading.join();
    close(terminal);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (job.errorToFile) {
        const Bytes err = ReadBytes(errPath);
        ran.errFile.assign(err.begin(), err.end());
    }
    unlink(dir.File(kOutput).c_str());
    return ran;
}

// The lines a terminal shows once it has been sent `bytes`: "\r", "\n" (the
// terminal's own "\r\n") and the erase to the end of the line obeyed, any
// other byte written over what is under the cursor.
std::vector<std::string> Screen(const std::string& bytes) {
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string& line = lines.back();
        if (bytes[i] == '\r') {
            column = 0;
        } else if (bytes[i] == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (bytes.compare(i, 3, "\033[K") == 0) {
            line.resize(std::min(line.size(), column));
            i += 2;
        } else {
            if (column < line.size())
                line[column] = bytes[i];
            else
                line += bytes[i];
            ++column;
        }
    }
    return lines;
}

// The texts drawn as progress lines: each "\r" TEXT "\033[K" with TEXT not empty.
std::vector<std::string> LinesDrawn(const std::string& bytes) {
    std::vector<std::string> drawn;
    for (std::size_t start = bytes.find('\r'); start != std::string::npos; start = bytes.find('\r', start + 1)) {
        const std::size_t end = bytes.find("\033[K", start);
        if (end != std::string::npos && end > start + 1 && bytes.find_first_of("\r\n", start + 1) >= end)
            drawn.push_back(bytes.substr(start + 1, end - start - 1));
    }
    return drawn;
}

class OrvaneSlideOnATerminal : public ::testing::Test {
protected:
    void SetUp() override {
        unsigned state = 12345;
        WriteBytes(dir.File("map.png"), Encoded("png", kWidth, kHeight, [&](int, int) {
                       state = state * 1103515245u + 12345u;
                       return 0xFF000000u | (state >> 8 & 0xFFFFFF);
                   }));
    }
    TempDir dir;
};

TEST_F(OrvaneSlideOnATerminal, DrawsItsLineFittedToTheWidthAndErasesItAtTheEnd) {
    Job job;
    job.columns = 30;
    const Ran ran = RunOnTerminal(dir, job);
    EXPECT_EQ(ran.status, 0) << ran.terminal;
    const std::vector<std::string> drawn = LinesDrawn(ran.terminal);
    ASSERT_FALSE(drawn.empty()) << "no progress line in: " << ran.terminal;
    // "orvane-slide: 256 of 256 rows (100%)" and its like are longer than
    // the 29 columns the line may take on a terminal of 30.
    for (const std::string& text : drawn) {
        EXPECT_EQ(text.size(), 29u) << text;
        EXPECT_EQ(text.rfind("orvane-slide: ", 0), 0u) << text;
    }
    EXPECT_EQ(ran.terminal.substr(ran.terminal.size() - 4), "\r\033[K") << "the line is not erased last";
    EXPECT_EQ(Screen(ran.terminal), std::vector<std::string>{""}) << ran.terminal;
}

TEST_F(OrvaneSlideOnATerminal, QuietDrawsNothing) {
    for (const char* quiet : {"--quiet", "-q"}) {
        SCOPED_TRACE(quiet);
        Job job;
        job.arguments = {quiet};
        const Ran ran = RunOnTerminal(dir, job);
        EXPECT_EQ(ran.status, 0) << ran.terminal;
        EXPECT_EQ(ran.terminal, "");
    }
}

TEST_F(OrvaneSlideOnATerminal, DrawsNothingWhenStandardErrorIsNoTerminal) {
    Job job;
    job.errorToFile = true;
    const Ran ran = RunOnTerminal(dir, job);
    EXPECT_EQ(ran.status, 0) << ran.errFile;
    EXPECT_EQ(ran.errFile, "");
    EXPECT_EQ(ran.terminal, "") << "standard output is a terminal, but the line belongs to standard error";
}

TEST_F(OrvaneSlideOnATerminal, PrintsOnlyTheErrorLineWhenStandardErrorIsNoTerminal) {
    Job job;
    job.errorToFile = true;
    job.readOutput = false;
    const Ran ran = RunOnTerminal(dir, job);
    EXPECT_EQ(ran.status, 4) << ran.errFile;
    EXPECT_EQ(ran.errFile.rfind(std::string("Error writing to file ") + kOutput + ": ", 0), 0u) << ran.errFile;
    EXPECT_EQ(ran.errFile.find('\n'), ran.errFile.size() - 1) << "more than one line: " << ran.errFile;
    EXPECT_EQ(ran.errFile.find_first_of("\r\033"), std::string::npos) << ran.errFile;
    EXPECT_EQ(ran.terminal, "");
}

TEST_F(OrvaneSlideOnATerminal, ErasesTheLineBeforeTheErrorLine) {
    Job job;
    job.readOutput = false;
    const Ran ran = RunOnTerminal(dir, job);
    EXPECT_EQ(ran.status, 4) << ran.terminal;
    const std::string error = std::string("Error writing to file ") + kOutput + ": ";
    const std::size_t at = ran.terminal.find(error);
    ASSERT_NE(at, std::string::npos) << ran.terminal;
    // Whatever was drawn before is erased: the error line starts on a clean line.
    const std::string before = ran.terminal.substr(0, at);
    EXPECT_TRUE(before.empty() || before.substr(before.size() - 4) == "\r\033[K") << before;
    const std::vector<std::string> screen = Screen(ran.terminal);
    ASSERT_EQ(screen.size(), 2u) << ran.terminal;
    EXPECT_EQ(screen[0].rfind(error, 0), 0u) << screen[0];
    EXPECT_EQ(screen[1], "");
}

}  // namespace
