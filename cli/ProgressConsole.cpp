// The progress line's console over POSIX: the steady clock, and standard
// error when it is a terminal, with its width from TIOCGWINSZ.
#include "cli/ProgressLine.h"

#include <cerrno>
#include <csignal>
#include <sys/ioctl.h>  // TIOCGWINSZ
#include <unistd.h>

namespace orvane {

namespace {
// Whether a line stands on standard error, for a signal handler to read.
volatile std::sig_atomic_t g_lineShown = 0;

// All of `bytes`, or as much as the terminal takes: the line is a courtesy,
// and a failure to draw it is no failure of the job.
void WriteAll(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

class TerminalConsole final : public ProgressConsole {
public:
    Clock::time_point Now() const override { return Clock::now(); }
    bool IsTerminal() const override { return ::isatty(STDERR_FILENO) == 1; }
    int Columns() const override {
        winsize size{};
        return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    }
    void Write(const std::string& bytes, bool lineShown) override {
        // Marked before the line is drawn and unmarked after it is erased: a
        // signal in between erases a line that may be only half there.
        if (lineShown) g_lineShown = 1;
        WriteAll(bytes.data(), bytes.size());
        if (!lineShown) g_lineShown = 0;
    }
};
}  // namespace

ProgressConsole& StandardErrorConsole() {
    static TerminalConsole console;
    return console;
}

void EraseProgressLineForSignal() {
    if (!g_lineShown) return;
    if (::write(STDERR_FILENO, "\r\033[K", 4) < 0) {
        // Nothing more a handler can do.
    }
    g_lineShown = 0;
}

}  // namespace orvane
