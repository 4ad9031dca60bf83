/*
 * Checks the progress line that a job draws on a terminal: its text, when it is drawn, and how it
 * is erased. A fake console stands in for both terminal and clock, so a test sets the time,
 * reports the rows done and compares the exact bytes written since it last looked. Time moves only
 * when a test moves it, which lets the waits be tried to the millisecond. Several tests put the
 * line in an inner block, because its destructor may write too and the check has to come after
 * that.
 */
#include "cli/ProgressLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace {

using orvane::ProgressConsole;
using orvane::ProgressLine;
using std::chrono::milliseconds;

// A terminal and a clock the test sets: it records what the line writes and
// never sleeps.
class FakeConsole : public ProgressConsole {
public:
    // Open to the tests, which may change these while a line is in use, as a terminal resized
    // during a job would.
    bool terminal = true;
    int columns = 80;
    bool lineShown = false;  // as the last Write said

    Clock::time_point Now() const override { return m_now; }
    bool IsTerminal() const override { return terminal; }
    int Columns() const override { return columns; }
    // Appends rather than replaces, so an unexpected second write makes the comparison with
    // Taken() fail.
    void Write(const std::string& bytes, bool shown) override {
        m_written += bytes;
        lineShown = shown;
    }

    // Milliseconds since the job started.
    void At(int ms) { m_now = kStart + milliseconds(ms); }
    // What was written since the last call.
    std::string Taken() { return std::exchange(m_written, std::string()); }

private:
    // Well away from the clock's zero: a wait measured from zero instead of from the line's
    // construction would already be over at 0 ms, and the first-second test would fail.
    static inline const Clock::time_point kStart = Clock::time_point() + std::chrono::hours(5);
    Clock::time_point m_now = kStart;
    std::string m_written;
};

// The carriage return goes back to the first column, and the escape sequence after the text erases
// to the end of the row, so a shorter text leaves no tail of a longer one.
std::string Drawn(const std::string& text) { return "\r" + text + "\033[K"; }
const std::string kErased = "\r\033[K";

struct TextCase {
    const char* name;
    std::int64_t done, total;
    int columns;
    const char* text;
};

// The text may take one column less than the width. The first case's text has 39 characters: whole
// at 40 columns, cut to 38 at 39. Counts outside 0 to the total are brought into that range, and a
// total of 0 reads 100% with no division by it. With the largest counts, done * 100 would overflow
// 64 bits.
const TextCase kTextCases[] = {
    {"three quarters", 12288, 16384, 80, "orvane-slide: 12288 of 16384 rows (75%)"},
    {"none yet", 0, 1024, 80, "orvane-slide: 0 of 1024 rows (0%)"},
    {"one row short: rounded down", 1023, 1024, 80, "orvane-slide: 1023 of 1024 rows (99%)"},
    {"all", 1024, 1024, 80, "orvane-slide: 1024 of 1024 rows (100%)"},
    {"more than all", 2000, 1024, 80, "orvane-slide: 1024 of 1024 rows (100%)"},
    {"fewer than none", -5, 1024, 80, "orvane-slide: 0 of 1024 rows (0%)"},
    {"rows beyond 32 bits", 3000000000000, 4000000000000, 80,
     "orvane-slide: 3000000000000 of 4000000000000 rows (75%)"},
    {"exactly the width less one", 12288, 16384, 40, "orvane-slide: 12288 of 16384 rows (75%)"},
    {"one column fewer", 12288, 16384, 39, "orvane-slide: 12288 of 16384 rows (75%"},
    {"a narrow terminal", 12288, 16384, 20, "orvane-slide: 12288"},
    {"a terminal of two columns", 12288, 16384, 2, "o"},
    {"a terminal of one column: nothing fits", 12288, 16384, 1, ""},
    {"an unknown width: not cut", 12288, 16384, 0, "orvane-slide: 12288 of 16384 rows (75%)"},
    {"the largest counts", 9223372036854775806, 9223372036854775807, 0,
     "orvane-slide: 9223372036854775806 of 9223372036854775807 rows (99%)"},
    {"half of the largest", 4611686018427387903, 9223372036854775807, 0,
     "orvane-slide: 4611686018427387903 of 9223372036854775807 rows (50%)"},
    {"no rows", 0, 0, 80, "orvane-slide: 0 of 0 rows (100%)"},
};

TEST(ProgressLineText, SaysRowsDoneOfAllFittedToTheWidth) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgressLine::Text(c.done, c.total, c.columns), c.text);
    }
}

TEST(ProgressLine, DrawsNothingDuringTheFirstSecond) {
    FakeConsole console;
    ProgressLine line(10, true, console);
    for (int ms : {0, 500, 999}) {
        console.At(ms);
        // Advance takes the rows done so far, not an increment: after four calls with 3 the line
        // says 3 of 10.
        line.Advance(3);
        EXPECT_EQ(console.Taken(), "") << ms << " ms";
    }
    // The wait's limit is inclusive: 999 ms is too early, 1000 ms is enough.
    console.At(1000);
    line.Advance(3);
    EXPECT_EQ(console.Taken(), Drawn("orvane-slide: 3 of 10 rows (30%)"));
    EXPECT_TRUE(console.lineShown);
}

TEST(ProgressLine, TheFirstDrawWaitsAsLongAsItIsTold) {
    FakeConsole console;
    ProgressLine atOnce(4, true, console, milliseconds(0));
    atOnce.Advance(1);
    EXPECT_EQ(console.Taken(), Drawn("orvane-slide: 1 of 4 rows (25%)"));
}

TEST(ProgressLine, RedrawsAtMostTenTimesASecond) {
    FakeConsole console;
    ProgressLine line(100, true, console);
    console.At(1000);
    line.Advance(10);
    EXPECT_EQ(console.Taken(), Drawn("orvane-slide: 10 of 100 rows (10%)"));
    for (int ms : {1001, 1050, 1099}) {
        console.At(ms);
        // Counts 11, 60 and 109 would each change the text, so the silence comes from the wait and
        // not from an unchanged line.
        line.Advance(ms - 1000 + 10);
        EXPECT_EQ(console.Taken(), "") << ms << " ms";
    }
    console.At(1100);
    line.Advance(20);
    EXPECT_EQ(console.Taken(), Drawn("orvane-slide: 20 of 100 rows (20%)"));
    // The same text is not written again, however late.
    console.At(1500);
    line.Advance(20);
    EXPECT_EQ(console.Taken(), "");
    // The next text is due at once then: the wait counts from the last draw.
    line.Advance(21);
    EXPECT_EQ(console.Taken(), Drawn("orvane-slide: 21 of 100 rows (21%)"));
}

TEST(ProgressLine, FollowsTheTerminalsWidth) {
    FakeConsole console;
    console.columns = 20;
    ProgressLine line(16384, true, console);
    console.At(1000);
    line.Advance(12288);
    EXPECT_EQ(console.Taken(), Drawn("orvane-slide: 12288"));
    // Made wider meanwhile.
    console.columns = 100;
    // A full 100 ms after the last draw, so the new width shows in a draw that is due.
    console.At(1100);
    line.Advance(12289);
    EXPECT_EQ(console.Taken(), Drawn("orvane-slide: 12289 of 16384 rows (75%)"));
}

TEST(ProgressLine, DrawsNothingWhereNothingFits) {
    FakeConsole console;
    console.columns = 1;
    {
        ProgressLine line(10, true, console);
        console.At(2000);
        // The wait is over here, but the fitted text is empty, and then not even the erasing
        // sequence is written, now or at the end.
        line.Advance(5);
        line.Clear();
    }
    EXPECT_EQ(console.Taken(), "");
}

TEST(ProgressLine, ClearErasesTheLineOnce) {
    FakeConsole console;
    ProgressLine line(10, true, console);
    line.Clear();
    EXPECT_EQ(console.Taken(), "") << "nothing shown, nothing erased";
    console.At(1000);
    line.Advance(5);
    EXPECT_EQ(console.Taken(), Drawn("orvane-slide: 5 of 10 rows (50%)"));
    line.Clear();
    EXPECT_EQ(console.Taken(), kErased);
    EXPECT_FALSE(console.lineShown);
    line.Clear();
    EXPECT_EQ(console.Taken(), "");
    // Drawn again later, the same text too, once the wait since the last draw is over.
    console.At(1050);
    // Clearing does not restart or cancel the wait: the last draw was at 1000 ms, so 1050 is too
    // early and 1100 is due.
    line.Advance(5);
    EXPECT_EQ(console.Taken(), "");
    console.At(1100);
    line.Advance(5);
    EXPECT_EQ(console.Taken(), Drawn("orvane-slide: 5 of 10 rows (50%)"));
    EXPECT_TRUE(console.lineShown);
}

TEST(ProgressLine, ItsEndErasesTheLineShown) {
    FakeConsole console;
    {
        ProgressLine line(10, true, console);
        console.At(1000);
        line.Advance(10);
        // Drops the drawn line, so that what is checked below comes from the destructor alone.
        console.Taken();
    }
    EXPECT_EQ(console.Taken(), kErased);
    EXPECT_FALSE(console.lineShown);
    {
        // Built with the clock still at 1000 ms, so its own first second ends at 2000 and the draw
        // at 3000 is due.
        ProgressLine line(10, true, console);
        console.At(3000);
        line.Advance(10);
        line.Clear();
        console.Taken();
    }
    EXPECT_EQ(console.Taken(), "") << "erased already";
}

struct SilentCase {
    const char* name;
    bool terminal;
    bool mayDraw;
    std::int64_t total;
};

const SilentCase kSilentCases[] = {
    {"standard error is no terminal", false, true, 100},
    {"--quiet", true, false, 100},
    {"--quiet, and no terminal", false, false, 100},
    {"a job of no rows", true, true, 0},
};

TEST(ProgressLine, WritesNothingAtAllWhenItMayNotDraw) {
    for (const SilentCase& c : kSilentCases) {
        SCOPED_TRACE(c.name);
        FakeConsole console;
        console.terminal = c.terminal;
        {
            // No first wait, so the silence can only come from the case's own condition.
            ProgressLine line(c.total, c.mayDraw, console, milliseconds(0));
            for (int ms : {0, 1000, 5000, 60000}) {
                console.At(ms);
                line.Advance(ms / 1000);
            }
            line.Clear();
        }
        EXPECT_EQ(console.Taken(), "");
    }
}

}  // namespace
