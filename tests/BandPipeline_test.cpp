// The streaming road against the whole-picture slide: the same picture read a
// band at a time gives the same rows, byte for byte, whatever the band's
// height and the number of threads; a failure on either side stops it.
#include "cli/BandPipeline.h"
#include "slide/SlidePicture.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {
using orvane::codec::PictureRows;
using orvane::codec::PictureWriter;
using orvane::codec::RowsProblem;
using orvane::codec::RowsStatus;

// Decoded pixels with every kind of alpha: 0 (colour that must not survive),
// partial, and opaque.
std::uint32_t DecodedPixel(int x, int y) {
    // The test for 0 goes first, so a pixel that meets both conditions gets alpha 0: (0, 0) is 0,
    // (5, 1) is 0x80 and (1, 1) is 0xFF.
    const std::uint32_t alpha = (x + 3 * y) % 7 == 0 ? 0 : (x * y) % 5 == 0 ? 0x80 : 0xFF;
    // Pixels of alpha 0 carry colour too: (7, 0) comes out as 0x00032300, which has to end up as
    // word 0 to match SlidWhole.
    return alpha << 24 | std::uint32_t((x * 37 + y * 11) & 0xFF) << 16 | std::uint32_t((x * 5 + y) & 0xFF) << 8 |
           std::uint32_t((y * 3) & 0xFF);
}

// A picture source made from coordinates alone. m_next carries the position from one Read to the
// next, so an object serves a single run from the top row down.
class MadeRows : public PictureRows {
public:
    MadeRows(int width, int height, int failAtRow = -1) : m_width(width), m_height(height), m_failAt(failAtRow) {}
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    RowsStatus Read(std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        EXPECT_LE(m_next + count, m_height);
        for (int i = 0; i < count; ++i, ++m_next) {
            // The rows before the damaged one are already in the buffer when this returns, and
            // m_next stays on it: with failure at row 6 and a request for 7 rows, rows 0 to 5 are
            // filled and the call still reports damage.
            if (m_next == m_failAt) return {RowsProblem::Damaged, 0};
            for (int x = 0; x < m_width; ++x) rows[i * stride + x] = DecodedPixel(x, m_next);
        }
        return {};
    }

private:
    int m_width, m_height, m_failAt, m_next = 0;
};

// Copies each row it is given; the size of m_rows is also the index of the next row, which is what
// the failure is timed by.
class KeptRows : public PictureWriter {
public:
    KeptRows(int width, int failAtRow = -1) : m_width(width), m_failAt(failAtRow) {}
    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        for (int i = 0; i < count; ++i) {
            // Rows earlier in the same call are kept before the error: failing at row 13 with
            // three rows a call, the fifth call keeps row 12 and returns ENOSPC, leaving 13 rows.
            if (static_cast<int>(m_rows.size()) == m_failAt) return ENOSPC;
            m_rows.emplace_back(rows + i * stride, rows + i * stride + m_width);
        }
        return 0;
    }
    int Finish() override { return 0; }
    std::vector<std::vector<std::uint32_t>> m_rows;

private:
    int m_width, m_failAt;
};

// The rows top-down that loading the same pixels whole and sliding them give.
std::vector<std::vector<std::uint32_t>> SlidWhole(int width, int height, const orvane::Latitudes& latitudes) {
    VideoBuffer input;
    EXPECT_EQ(input.Create(width, height), 0);
    auto* words = reinterpret_cast<std::uint32_t*>(input.m_pBits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = DecodedPixel(x, y);
            // The loaded picture's rule: alpha 0 is word 0, anything else opaque.
            words[static_cast<std::size_t>(height - 1 - y) * width + x] = argb >> 24 == 0 ? 0 : argb | 0xFF000000u;
        }
    VideoBuffer output;
    EXPECT_EQ(orvane::SlidePicture(input, latitudes, 1, output), orvane::SlideResult::Made);
    std::vector<std::vector<std::uint32_t>> rows;
    const auto* out = reinterpret_cast<const std::uint32_t*>(output.m_pBits);
    // Reading from the last stored row down undoes the bottom-up order and gives the order in
    // which KeptRows receives its rows.
    for (int y = height - 1; y >= 0; --y)
        rows.emplace_back(out + static_cast<std::size_t>(y) * output.m_width,
                          out + static_cast<std::size_t>(y + 1) * output.m_width);
    return rows;
}

struct Case {
    orvane::Latitudes latitudes;
    int width, height;
};
const Case kCases[] = {
    {{30, -35, 10}, 64, 33},   // the dialog's defaults, an odd height
    {{60, -60, 0}, 41, 50},    // centred on the equator
    {{80, 10, -20}, 30, 23},   // rows past the limit near the pole stay background
    {{89.9, 80, 85}, 17, 9},   // nearly every row past it
    {{-10, -70, 45}, 100, 2},  // two rows
};

class BandPipeline : public ::testing::TestWithParam<Case> {};

TEST_P(BandPipeline, GivesTheWholeSlideByteForByteForAnyBandAndThreads) {
    const Case& c = GetParam();
    const auto expected = SlidWhole(c.width, c.height, c.latitudes);
    const orvane::SlidePlan plan(c.width, c.height, c.latitudes.top, c.latitudes.bottom, c.latitudes.outTop);
    const int outWidth = plan.OutputWidth();
    ASSERT_EQ(outWidth, static_cast<int>(expected.front().size()));
    for (int bandRows : {1, 7, 0})
        for (int threads : {1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << bandRows << "-row bands, " << threads << " threads");
            MadeRows rows(c.width, c.height);
            KeptRows writer(outWidth);
            int lastProgress = 0;
            orvane::BandSettings settings;
            settings.threads = threads;
            settings.bandRows = bandRows;
            // Reports must rise strictly from 0, so a repeated or late one fails, and the last
            // must be the full height.
            settings.progress = [&](int done) {
                EXPECT_GT(done, lastProgress);
                lastProgress = done;
            };
            EXPECT_FALSE(orvane::RunBands(rows, plan, outWidth, writer, settings).Any());
            EXPECT_EQ(lastProgress, c.height);
            EXPECT_TRUE(writer.m_rows == expected);
        }
}
INSTANTIATE_TEST_SUITE_P(Latitudes, BandPipeline, ::testing::ValuesIn(kCases));

TEST(BandPipelineFailure, AReadFailureStopsItAndSaysSo) {
    const orvane::SlidePlan plan(20, 40, 30, -35, 10);
    // In bands of 7 these are the first row, the last row of the first band, the first of the
    // second, and the last row of the picture, which ends a band of 5.
    for (int failAt : {0, 6, 7, 39}) {
        MadeRows rows(20, 40, failAt);
        KeptRows writer(plan.OutputWidth());
        orvane::BandSettings settings;
        settings.bandRows = 7;
        const orvane::BandFailure failure = orvane::RunBands(rows, plan, plan.OutputWidth(), writer, settings);
        EXPECT_EQ(failure.read.problem, RowsProblem::Damaged) << failAt;
        EXPECT_EQ(failure.writeError, 0);
        // An upper bound: rows of the failing band, or of earlier ones still under way, need not
        // arrive, but the damaged row and those after it must not.
        EXPECT_LE(static_cast<int>(writer.m_rows.size()), failAt);
    }
}

TEST(BandPipelineFailure, AWriteFailureStopsItAndSaysSo) {
    const orvane::SlidePlan plan(20, 400, 30, -35, 10);
    // In bands of 3 these are the very first row, the middle of the first band, the middle of the
    // fifth (rows 12 to 14), and row 399, alone in the last band.
    for (int failAt : {0, 1, 13, 399}) {
        MadeRows rows(20, 400);
        KeptRows writer(plan.OutputWidth(), failAt);
        orvane::BandSettings settings;
        settings.bandRows = 3;
        const orvane::BandFailure failure = orvane::RunBands(rows, plan, plan.OutputWidth(), writer, settings);
        EXPECT_EQ(failure.writeError, ENOSPC) << failAt;
        // Stopping the reader because the writer failed must not pass for a read error.
        EXPECT_EQ(failure.read.problem, RowsProblem::None);
        // Exact here, unlike after a read failure: the writer keeps the rows before the failing
        // one, even those of the same call.
        EXPECT_EQ(static_cast<int>(writer.m_rows.size()), failAt);
    }
}

// The reader, the writer and the slide's helpers start in that order; a
// stage whose thread the system will not start is done on the calling
// thread, giving the same rows.
TEST(BandPipelineThreads, StartsRefusedGiveTheSameRows) {
    ORVANE_SKIP_WITHOUT_SEAMS();
    const Case& c = kCases[0];
    const auto expected = SlidWhole(c.width, c.height, c.latitudes);
    const orvane::SlidePlan plan(c.width, c.height, c.latitudes.top, c.latitudes.bottom, c.latitudes.outTop);
    struct Refusal {
        int after, count;
        const char* what;
    };
    const Refusal refusals[] = {{0, 1, "the reader"},
                                {1, 1, "the writer"},
                                {0, 2, "reader and writer"},
                                {2, 1, "a helper of the slide"},
                                {0, 10000, "every thread"}};
    for (const Refusal& refusal : refusals)
        for (int threads : {1, 3}) {
            SCOPED_TRACE(::testing::Message() << refusal.what << " refused, " << threads << " threads");
            orvane::testing::FailThreadStarts(refusal.count, refusal.after);
            MadeRows rows(c.width, c.height);
            KeptRows writer(plan.OutputWidth());
            orvane::BandSettings settings;
            settings.threads = threads;
            settings.bandRows = 4;
            EXPECT_FALSE(orvane::RunBands(rows, plan, plan.OutputWidth(), writer, settings).Any());
            orvane::testing::FailThreadStarts(0);
            EXPECT_TRUE(writer.m_rows == expected);
        }
}

// Memory running out on any of the three threads ends the run as out of
// memory, every thread joined, rather than ending the process.
class ThrowingRows : public MadeRows {
public:
    using MadeRows::MadeRows;
    RowsStatus Read(std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        // Thrown before any row is made, so with 3 rows a call no more than rows 0 to 5 have been
        // read by then.
        if (++m_reads == 3) throw std::bad_alloc();
        return MadeRows::Read(rows, stride, count);
    }

private:
    int m_reads = 0;
};
class ThrowingWriter : public KeptRows {
public:
    using KeptRows::KeptRows;
    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (++m_writes == 3) throw std::bad_alloc();
        return KeptRows::Write(rows, stride, count);
    }

private:
    int m_writes = 0;
};

TEST(BandPipelineThreads, MemoryRunningOutOnAnyThreadIsSaid) {
    const orvane::SlidePlan plan(20, 40, 30, -35, 10);
    for (const char* where : {"reader", "writer", "calling thread"})
        for (int refused : {0, 2}) {  // on their threads, or all on the calling one
            // Passing over just this case keeps the runs without refusals in builds that cannot
            // refuse a start.
            if (refused != 0 && !orvane::testing::kSeamsAvailable) continue;
            SCOPED_TRACE(::testing::Message() << "the " << where << ", " << refused << " threads refused");
            orvane::testing::FailThreadStarts(refused);
            std::unique_ptr<MadeRows> rows = std::string(where) == "reader" ? std::make_unique<ThrowingRows>(20, 40)
                                                                            : std::make_unique<MadeRows>(20, 40);
            std::unique_ptr<KeptRows> writer = std::string(where) == "writer"
                                                   ? std::make_unique<ThrowingWriter>(plan.OutputWidth())
                                                   : std::make_unique<KeptRows>(plan.OutputWidth());
            orvane::BandSettings settings;
            settings.threads = 2;
            settings.bandRows = 3;
            if (std::string(where) == "calling thread")
                settings.progress = [](int done) {
                    // With a report after each band of 3 this is the third one; >= still throws if
                    // a report covers more rows at once.
                    if (done >= 9) throw std::bad_alloc();
                };
            const orvane::BandFailure failure = orvane::RunBands(*rows, plan, plan.OutputWidth(), *writer, settings);
            orvane::testing::FailThreadStarts(0);
            EXPECT_TRUE(failure.outOfMemory);
            EXPECT_LT(writer->m_rows.size(), 40u);
        }
}

TEST(BandPipelineBands, HoldAboutTheirBytesOfTheWiderRow) {
    EXPECT_EQ(orvane::BandRowsFor(8192, 11703), static_cast<int>(orvane::kBandBytes / (11703 * 4)));
    EXPECT_EQ(orvane::BandRowsFor(11703, 8192), static_cast<int>(orvane::kBandBytes / (11703 * 4)));
    EXPECT_EQ(orvane::BandRowsFor(1 << 30, 2), 1);  // a row wider than a band still makes one
}
}  // namespace
