// ProgressLine: the one line on standard error that tells how many rows of a
// long orvane-slide job are done, redrawn in place and erased at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace orvane {

// What the line is drawn on: a clock and standard error, or a test's stand-in.
class ProgressConsole {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~ProgressConsole() = default;
    virtual Clock::time_point Now() const = 0;
    // Whether the line may be drawn at all: standard error is a terminal.
    virtual bool IsTerminal() const = 0;
    // The terminal's width in columns; 0 when it cannot be told.
    virtual int Columns() const = 0;
    // Writes `bytes`; `lineShown` says whether a progress line stands on the
    // terminal once they are written.
    virtual void Write(const std::string& bytes, bool lineShown) = 0;
};

// The process's own: the steady clock and standard error (file descriptor 2).
// The Windows build draws no line: its IsTerminal() is false.
ProgressConsole& StandardErrorConsole();

// For a signal handler that is about to end the process: erases the line the
// standard error console shows, if any. Async-signal-safe.
void EraseProgressLineForSignal();

class ProgressLine {
public:
    // Quick jobs print nothing: the line appears once the job has run this long.
    static constexpr std::chrono::milliseconds kFirstDrawAfter{1000};
    // The line is redrawn at most this often.
    static constexpr std::chrono::milliseconds kRedrawEvery{100};

    // A job of `totalRows` rows starting now. With `mayDraw` false (--quiet),
    // or when the console is no terminal, it writes nothing at all.
    ProgressLine(std::int64_t totalRows, bool mayDraw, ProgressConsole& console = StandardErrorConsole(),
                 std::chrono::milliseconds firstDrawAfter = kFirstDrawAfter);
    // Erases the line: whoever prints an error after the job finds the line gone.
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `rowsDone` of the rows are done; from the thread that made the line.
    void Advance(std::int64_t rowsDone);
    // Erases the line, if shown; call before printing anything else on
    // standard error. A later Advance may draw it again.
    void Clear();

    // "orvane-slide: 12288 of 16384 rows (75%)", cut to `columns` - 1
    // columns so that the cursor never wraps to the next line (not cut when
    // `columns` is 0: the width is unknown).
    static std::string Text(std::int64_t rowsDone, std::int64_t totalRows, int columns);

private:
    ProgressConsole& m_console;
    const std::int64_t m_totalRows;
    const bool m_draws;
    const ProgressConsole::Clock::time_point m_firstDraw;
    ProgressConsole::Clock::time_point m_lastDraw{};
    bool m_drawn = false;  // ever, since the job started
    bool m_shown = false;  // now
    std::string m_text;    // what the line shows now
};

}  // namespace orvane
