// The progress line's console in the Windows build: the steady clock, and
// standard error when it is a console that takes the terminal's sequences the
// line is drawn with (virtual terminal processing, turned on here), its width
// from the console's window. A redirected standard error, or a console that
// takes no such sequences, gets no line, as a file does on POSIX.
#include "cli/ProgressLine.h"

#include <windows.h>

#include <csignal>

namespace orvane {

namespace {
// Whether a line stands on standard error, for the console's handler to read.
volatile std::sig_atomic_t g_lineShown = 0;

// All of `bytes`, or as much as the console takes: the line is a courtesy,
// and a failure to draw it is no failure of the job.
void WriteAll(const char* bytes, std::size_t size) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(error, bytes, static_cast<DWORD>(size), &written, nullptr) || written == 0) return;
        bytes += written;
        size -= written;
    }
}

// Standard error is a console that draws the line's sequences.
bool DrawsSequences() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error == INVALID_HANDLE_VALUE || error == nullptr || !GetConsoleMode(error, &mode)) return false;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
    return SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

class WindowsConsole final : public ProgressConsole {
public:
    Clock::time_point Now() const override { return Clock::now(); }
    bool IsTerminal() const override {
        static const bool draws = DrawsSequences();
        return draws;
    }
    int Columns() const override {
        CONSOLE_SCREEN_BUFFER_INFO information{};
        if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &information)) return 0;
        return information.srWindow.Right - information.srWindow.Left + 1;
    }
    void Write(const std::string& bytes, bool lineShown) override {
        if (lineShown) g_lineShown = 1;
        WriteAll(bytes.data(), bytes.size());
        if (!lineShown) g_lineShown = 0;
    }
};
}  // namespace

ProgressConsole& StandardErrorConsole() {
    static WindowsConsole console;
    return console;
}

void EraseProgressLineForSignal() {
    if (!g_lineShown) return;
    WriteAll("\r\033[K", 4);
    g_lineShown = 0;
}

}  // namespace orvane
