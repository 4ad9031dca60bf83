// FormatWriter, what every format's writer shares: the rows counted against
// the height, the failure that sticks, memory running out as ENOMEM, the end
// once; and the file's owners, File and OpenPictureFile, each closing once.
#include "codec/FormatWriter.h"

#include "FileCallsStandIn.h"
#include "TestSupport.h"
#include "base/File.h"
#include "codec/PictureFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <new>
#include <string>
#include <vector>

namespace {
using orvane::File;
using orvane::codec::FormatWriter;

// A format that keeps what it is handed and fails where it is told to.
class StandIn final : public FormatWriter {
public:
    explicit StandIn(int height) : FormatWriter(height) {}

    int failWith = 0;             // the errno of the next call into the format
    bool runOutOfMemory = false;  // the next call throws std::bad_alloc instead
    int calls = 0, ends = 0;
    std::vector<int> rowNumbers;  // each call's first row
    std::vector<const std::uint32_t*> firstRows;
    std::vector<std::ptrdiff_t> strides;

private:
    int Fail() {
        ++calls;
        if (runOutOfMemory) throw std::bad_alloc();
        return failWith;
    }
    int WriteWords(const std::uint32_t* rows, std::ptrdiff_t stride, int) override {
        rowNumbers.push_back(RowsWritten());
        firstRows.push_back(rows);
        strides.push_back(stride);
        return Fail();
    }
    int End() override {
        ++ends;
        return Fail();
    }
};

enum class Call { Write, WriteSamples, WriteBottomUp, Finish };

struct Step {
    Call call;
    int count;     // rows, for Write and WriteSamples
    int expected;  // what the call gives
    int failWith = 0;
    bool runOutOfMemory = false;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    int callsIntoTheFormat;
    int ends;
};

// On a picture 4 rows high.
const Case kCases[] = {
    {"every row, then the end", {{Call::Write, 1, 0}, {Call::Write, 3, 0}, {Call::Finish, 0, 0}}, 3, 1},
    {"no rows is no call", {{Call::Write, 0, 0}, {Call::Write, 4, 0}, {Call::Finish, 0, 0}}, 2, 1},
    {"rows past the last",
     {{Call::Write, 3, 0}, {Call::Write, 2, EINVAL}, {Call::Write, 1, EINVAL}, {Call::Finish, 0, EINVAL}},
     1,
     0},
    {"a negative count", {{Call::Write, -1, EINVAL}, {Call::Write, 1, EINVAL}}, 0, 0},
    {"the end before the last row", {{Call::Write, 3, 0}, {Call::Finish, 0, EINVAL}, {Call::Write, 1, EINVAL}}, 1, 0},
    {"a failed write sticks",
     {{Call::Write, 1, 0}, {Call::Write, 1, EIO, EIO}, {Call::Write, 1, EIO}, {Call::Finish, 0, EIO}},
     2,
     0},
    {"memory running out in the rows",
     {{Call::Write, 2, ENOMEM, 0, true}, {Call::Write, 1, ENOMEM}, {Call::Finish, 0, ENOMEM}},
     1,
     0},
    {"memory running out at the end",
     {{Call::Write, 4, 0}, {Call::Finish, 0, ENOMEM, 0, true}, {Call::Finish, 0, ENOMEM}},
     2,
     1},
    {"a failed end sticks", {{Call::Write, 4, 0}, {Call::Finish, 0, ENOSPC, ENOSPC}, {Call::Write, 0, ENOSPC}}, 2, 1},
    {"nothing after the end",
     {{Call::Write, 4, 0}, {Call::Finish, 0, 0}, {Call::Write, 0, EINVAL}, {Call::Finish, 0, EINVAL}},
     2,
     1},
    {"samples to a format of words", {{Call::WriteSamples, 1, EINVAL}, {Call::Write, 1, EINVAL}}, 0, 0},
    {"the whole picture, then the end", {{Call::WriteBottomUp, 0, 0}, {Call::Finish, 0, 0}}, 2, 1},
    {"the whole picture after a row",
     {{Call::Write, 1, 0}, {Call::WriteBottomUp, 0, EINVAL}, {Call::Write, 1, EINVAL}},
     1,
     0},
    {"the whole picture twice", {{Call::WriteBottomUp, 0, 0}, {Call::WriteBottomUp, 0, EINVAL}}, 1, 0},
};

class FormatWriterDoes : public ::testing::TestWithParam<Case> {};

TEST_P(FormatWriterDoes, WhatEveryFormatShares) {
    const Case& c = GetParam();
    StandIn writer(4);
    const std::vector<std::uint32_t> words(4 * 5);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        SCOPED_TRACE(::testing::Message() << "step " << i);
        writer.failWith = step.failWith;
        writer.runOutOfMemory = step.runOutOfMemory;
        int got = -1;
        switch (step.call) {
            case Call::Write: got = writer.Write(words.data(), 5, step.count); break;
            case Call::WriteSamples: got = writer.WriteSamples(words.data(), 20, step.count); break;
            case Call::WriteBottomUp: got = writer.WriteBottomUp(words.data(), 5); break;
            case Call::Finish: got = writer.Finish(); break;
        }
        EXPECT_EQ(got, step.expected);
    }
    EXPECT_EQ(writer.calls, c.callsIntoTheFormat);
    EXPECT_EQ(writer.ends, c.ends);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatWriterDoes, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& each : name)
        if (!std::isalnum(static_cast<unsigned char>(each))) each = '_';
    return name;
});

// Each call is told which row it starts at; a whole picture reaches a format
// that stores rows from the top as its rows from the top.
TEST(FormatWriter, NumbersTheRowsAndTurnsAWholePictureTopDown) {
    const std::vector<std::uint32_t> words(4 * 5);
    StandIn banded(4);
    EXPECT_EQ(banded.Write(words.data(), 5, 1), 0);
    EXPECT_EQ(banded.Write(words.data(), 5, 3), 0);
    EXPECT_EQ(banded.rowNumbers, (std::vector<int>{0, 1}));
    StandIn whole(4);
    EXPECT_EQ(whole.WriteBottomUp(words.data(), 5), 0);
    EXPECT_EQ(whole.rowNumbers, std::vector<int>{0});
    EXPECT_EQ(whole.firstRows, std::vector<const std::uint32_t*>{words.data() + 15}) << "the top row";
    EXPECT_EQ(whole.strides, std::vector<std::ptrdiff_t>{-5});
}

// A format whose start fails, or whose making or start finds no memory.
class Starting final : public FormatWriter {
public:
    Starting(int startError, bool throwing) : FormatWriter(1), m_startError(startError) {
        if (throwing && startError == 0) throw std::bad_alloc();
    }
    int Start() {
        if (m_startError == ENOMEM) throw std::bad_alloc();
        return m_startError;
    }

private:
    int WriteWords(const std::uint32_t*, std::ptrdiff_t, int) override { return 0; }
    int End() override { return 0; }
    const int m_startError;
};

TEST(FormatWriter, StartedWriterSaysWhyNot) {
    struct StartCase {
        const char* name;
        int startError;
        bool throwing;
        int error;
    };
    const StartCase cases[] = {
        {"started", 0, false, 0},
        {"a start that fails", ENOSPC, false, ENOSPC},
        {"a start without memory", ENOMEM, false, ENOMEM},
        {"made without memory", 0, true, ENOMEM},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        int error = -1;
        const auto writer = orvane::codec::StartedWriter<Starting>(error, c.startError, c.throwing);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(writer == nullptr, c.error != 0);
    }
}

// The closes File makes, and a close that can be made to fail.
class Closes final : public orvane::test::FileCallsStandIn {
public:
    int Close(int descriptor) override {
        closed.push_back(descriptor);
        const int result = FileCalls::Close(descriptor);
        if (failWith == 0) return result;
        errno = failWith;
        return -1;
    }
    std::vector<int> closed;
    int failWith = 0;
};

int OpenNull() { return open("/dev/null", O_WRONLY | O_CLOEXEC); }

TEST(File, ClosesOnceWhoeverEndsIt) {
    Closes closes;
    const int first = OpenNull(), second = OpenNull();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    {
        File kept(first);
        File moved(std::move(kept));
        EXPECT_FALSE(kept);
        EXPECT_EQ(moved.Descriptor(), first);
        File other(second);
        other = std::move(moved);  // the second closed here
        EXPECT_EQ(closes.closed, std::vector<int>{second});
        EXPECT_EQ(other.Descriptor(), first);
    }
    EXPECT_EQ(closes.closed, (std::vector<int>{second, first})) << "each once, the last on leaving";
}

TEST(File, CloseSaysHowItWent) {
    Closes closes;
    File good(OpenNull());
    EXPECT_EQ(good.Close(), 0);
    EXPECT_FALSE(good);
    EXPECT_EQ(good.Close(), 0) << "nothing left to close";
    closes.failWith = EIO;
    File bad(OpenNull());
    const int descriptor = bad.Descriptor();
    EXPECT_EQ(bad.Close(), EIO);
    EXPECT_FALSE(bad);
    EXPECT_EQ(closes.closed.size(), 2u);
    EXPECT_EQ(closes.closed.back(), descriptor) << "closed once, not again on leaving";
}

// A writer with a file of its own closes it once it has ended the picture,
// and a failed close is a failed write.
TEST(PictureFile, ClosesItsFileAtTheEnd) {
    orvane::test::TempDir dir;
    for (const int closeError : {0, EIO}) {
        SCOPED_TRACE(closeError);
        Closes closes;
        closes.failWith = closeError;
        orvane::codec::WriterSettings settings;
        settings.format = orvane::codec::OutputFormat::Png;
        int error = -1;
        auto writer = orvane::codec::OpenPictureFile(dir.File("out.png").c_str(), 2, 2, settings, error);
        ASSERT_NE(writer, nullptr) << error;
        const std::uint32_t words[4] = {};
        EXPECT_EQ(writer->Write(words, 2, 2), 0);
        EXPECT_TRUE(closes.closed.empty()) << "open while rows come";
        EXPECT_EQ(writer->Finish(), closeError);
        EXPECT_EQ(closes.closed.size(), 1u);
        writer.reset();
        EXPECT_EQ(closes.closed.size(), 1u) << "not closed again";
    }
}

}  // namespace
