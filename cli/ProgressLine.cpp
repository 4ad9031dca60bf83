// ProgressLine: when the line is drawn, what it says, and its erasing.
#include "cli/ProgressLine.h"

#include "cli/CommandLine.h"

#include <algorithm>
#include <limits>

namespace orvane {

namespace {
// Back to the start of the line; the ANSI erase to its end.
constexpr const char* kStartOfLine = "\r";
constexpr const char* kEraseToEnd = "\033[K";

// Rounded down: 100 only once every row is done.
std::int64_t PercentDone(std::int64_t done, std::int64_t total) {
    if (done >= total) return 100;
    if (done <= std::numeric_limits<std::int64_t>::max() / 100) return done * 100 / total;
    // Beyond any picture's rows: the product would overflow, a ratio cannot.
    return std::min<std::int64_t>(99, static_cast<std::int64_t>(static_cast<double>(done) / static_cast<double>(total) *
                                                                100));
}
}  // namespace

ProgressLine::ProgressLine(std::int64_t totalRows, bool mayDraw, ProgressConsole& console,
                           std::chrono::milliseconds firstDrawAfter)
    : m_console(console),
      m_totalRows(totalRows),
      m_draws(mayDraw && totalRows > 0 && console.IsTerminal()),
      m_firstDraw(console.Now() + firstDrawAfter) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Advance(std::int64_t rowsDone) {
    if (!m_draws) return;
    const ProgressConsole::Clock::time_point now = m_console.Now();
    if (now < m_firstDraw || (m_drawn && now - m_lastDraw < kRedrawEvery)) return;
    const std::string text = Text(rowsDone, m_totalRows, m_console.Columns());
    if (text.empty() || (m_shown && text == m_text)) return;
    m_console.Write(kStartOfLine + text + kEraseToEnd, true);
    m_shown = m_drawn = true;
    m_text = text;
    m_lastDraw = now;
}

void ProgressLine::Clear() {
    if (!m_shown) return;
    m_console.Write(std::string(kStartOfLine) + kEraseToEnd, false);
    m_shown = false;
    m_text.clear();
}

std::string ProgressLine::Text(std::int64_t rowsDone, std::int64_t totalRows, int columns) {
    totalRows = std::max<std::int64_t>(totalRows, 0);
    rowsDone = std::clamp<std::int64_t>(rowsDone, 0, totalRows);
    std::string text = kLineStart + std::to_string(rowsDone) + " of " + std::to_string(totalRows) + " rows (" +
                       std::to_string(PercentDone(rowsDone, totalRows)) + "%)";
    // The last column stays free: a character written there would, on many
    // terminals, move the cursor to the next line, and "\r" would no longer
    // reach the line drawn. The text is ASCII, one column a byte; a terminal
    // that does not tell its width gets the whole text.
    if (columns > 0) text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(columns - 1)));
    return text;
}

}  // namespace orvane
