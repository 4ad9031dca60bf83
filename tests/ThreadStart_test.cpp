// Threads the system will not start, and the memory budget's share of the
// compression workers: the rows shared among threads, and the pieces
// compressed on workers, come out whole and in order with any thread starts
// refused (through the tests' seam), and no exception leaves them with a
// thread still running.
#include "base/MemoryBudget.h"
#include "codec/OrderedCompression.h"
#include "base/ThreadStart.h"
#include "slide/ShareRows.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {
using orvane::codec::CompressionCost;
using orvane::codec::OrderedCompression;
using orvane::testing::FailThreadStarts;

// Every start let through again, whatever the test did.
class ThreadStarts : public ::testing::Test {
protected:
    void SetUp() override { ORVANE_SKIP_WITHOUT_SEAMS(); }
    void TearDown() override { FailThreadStarts(0); }
};

// Refused starts: how many start first, then how many fail.
struct Refusal {
    int after, count;
};
constexpr Refusal kRefusals[] = {{0, 0}, {0, 1}, {1, 1}, {2, 5}, {0, 1000}};

TEST_F(ThreadStarts, TryStartThreadSaysWhenTheSeamRefuses) {
    std::vector<std::thread> threads;
    std::atomic<int> ran{0};
    FailThreadStarts(1, 1);
    EXPECT_TRUE(orvane::TryStartThread(threads, [&] { ++ran; }));
    EXPECT_FALSE(orvane::TryStartThread(threads, [&] { ++ran; }));
    EXPECT_TRUE(orvane::TryStartThread(threads, [&] { ++ran; }));
    EXPECT_EQ(threads.size(), 2u);
    orvane::Joined{threads}.JoinAll();
    EXPECT_EQ(ran, 2);
}

TEST_F(ThreadStarts, ShareRowsDoesEveryRowOnceWhateverStarts) {
    const int count = 1000;
    for (const Refusal refusal : kRefusals)
        for (const int threads : {1, 3, 16}) {
            SCOPED_TRACE(::testing::Message()
                         << threads << " threads, " << refusal.count << " refused after " << refusal.after);
            FailThreadStarts(refusal.count, refusal.after);
            std::vector<std::atomic<int>> done(count);
            orvane::WorkerPool pool(threads);
            orvane::ShareRows(count, pool, [&](int first, int end) {
                for (int row = first; row < end; ++row) ++done[static_cast<std::size_t>(row)];
            });
            for (int row = 0; row < count; ++row) ASSERT_EQ(done[static_cast<std::size_t>(row)], 1) << "row " << row;
        }
}

// A throw on the calling thread leaves once the helpers are joined, rather
// than ending the process with them still running.
TEST_F(ThreadStarts, ShareRowsJoinsItsHelpersWhenTheCallerThrows) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> thrown{false};
    std::atomic<int> helpersBands{0};
    orvane::WorkerPool pool(4);
    EXPECT_THROW(orvane::ShareRows(4000, pool,
                                   [&](int, int) {
                                       if (std::this_thread::get_id() == caller) {
                                           thrown = true;
                                           throw std::bad_alloc();
                                       }
                                       // Slow until then, so that the caller takes a band.
                                       if (!thrown) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                       ++helpersBands;
                                   }),
                 std::bad_alloc);
    EXPECT_LT(helpersBands, 500);
}

// A piece: its number, its bytes, and once compressed, their sum.
struct Piece {
    int index = 0;
    std::vector<int> values;
    long sum = 0;
};
struct Summer {
    int Init() { return 0; }
    int Compress(Piece& piece) {
        piece.sum = 0;
        for (const int value : piece.values) piece.sum += value;
        return 0;
    }
};

struct Emitted {
    std::vector<int> indexes;
    std::vector<long> sums;
};

// 40 pieces through OrderedCompression on `threads` threads: 0 or its errno.
int CompressPieces(int threads, const CompressionCost& cost, Emitted& emitted, int* workers = nullptr) {
    OrderedCompression<Piece, Summer> compression(threads, cost, [&](Piece& piece) {
        emitted.indexes.push_back(piece.index);
        emitted.sums.push_back(piece.sum);
        return 0;
    });
    if (const int error = compression.Start(); error != 0) return error;
    if (workers != nullptr) *workers = compression.Workers();
    for (int i = 0; i < 40; ++i) {
        std::unique_ptr<Piece> piece = compression.Reuse();
        piece->index = i;
        piece->values.assign(static_cast<std::size_t>(100 + i), i);
        if (const int error = compression.Submit(std::move(piece)); error != 0) return error;
    }
    return compression.Finish();
}

CompressionCost Unbounded() { return {0, 0, 1}; }

TEST_F(ThreadStarts, CompressionEmitsEveryPieceInOrderWhateverStarts) {
    for (const Refusal refusal : kRefusals)
        for (const int threads : {1, 2, 5}) {
            SCOPED_TRACE(::testing::Message()
                         << threads << " threads, " << refusal.count << " refused after " << refusal.after);
            FailThreadStarts(refusal.count, refusal.after);
            Emitted emitted;
            int workers = -1;
            ASSERT_EQ(CompressPieces(threads, Unbounded(), emitted, &workers), 0);
            // Workers start until the first refusal; with one thread asked
            // for, or none started, the writer's thread compresses.
            const int started = threads == 1 ? 0 : refusal.count == 0 ? threads : std::min(threads, refusal.after);
            EXPECT_EQ(workers, started);
            ASSERT_EQ(emitted.indexes.size(), 40u);
            for (int i = 0; i < 40; ++i) {
                EXPECT_EQ(emitted.indexes[static_cast<std::size_t>(i)], i);
                EXPECT_EQ(emitted.sums[static_cast<std::size_t>(i)], static_cast<long>(100 + i) * i);
            }
        }
}

// The workers the budget holds: each costs its compressor and kPiecesPerThread
// pieces, and one more piece is being filled.
TEST(CompressionBudget, HoldsNoMoreWorkersThanItsShare) {
    using orvane::codec::kPiecesPerThread;
    static_assert(kPiecesPerThread == 2, "the table below counts two pieces a worker");
    struct Case {
        int threads;
        CompressionCost cost;
        int workers;
    };
    const Case cases[] = {
        {8, {10, 10, 1000}, 8},              // room for all
        {8, {10, 10, 10 * 5 + 11 * 10}, 5},  // exactly five: 5 x 10 + (2 x 5 + 1) x 10
        {8, {10, 10, 10 * 5 + 11 * 10 - 1}, 4},
        {64, {0, 100, 250}, 1},  // not even two: inline
        {3, {0, 0, 0}, 3},
        {0, {0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orvane::codec::WorkersWithin(c.threads, c.cost), c.workers)
            << c.threads << " threads, budget " << c.cost.budgetBytes;
}

// Rows of 100 MB leave the compression no room for a worker of its own, at
// any thread count; rows of a few kilobytes leave room for many.
TEST(CompressionBudget, WideRowsAreCompressedInline) {
    const std::size_t wide = std::size_t{100} << 20;
    const CompressionCost wideCost{0, 2 * wide, orvane::CompressionBudgetBytes(wide)};
    for (const int threads : {2, 8, 64}) {
        Emitted emitted;
        int workers = -1;
        ASSERT_EQ(CompressPieces(threads, wideCost, emitted, &workers), 0);
        EXPECT_EQ(workers, 0) << threads << " threads";
        EXPECT_EQ(emitted.indexes.size(), 40u);
    }
    const std::size_t narrow = 32 << 10;
    EXPECT_EQ(orvane::codec::WorkersWithin(8, {std::size_t{1} << 20, 2 * narrow * 31,
                                               orvane::CompressionBudgetBytes(narrow)}),
              8);
}

// The memory budget itself: bands for narrow rows, rows for wide ones, and
// the pipeline never takes the whole of it.
TEST(MemoryBudget, IsBandsOrAFewRows) {
    using namespace orvane;
    for (const std::size_t rowBytes : {std::size_t{4}, std::size_t{32} << 10, kBandBytes, kBandBytes + 1,
                                       std::size_t{69} << 20, std::size_t{1} << 32}) {
        SCOPED_TRACE(rowBytes);
        EXPECT_EQ(JobBudgetBytes(rowBytes), std::max(kBudgetBands * kBandBytes, kBudgetRows * rowBytes));
        EXPECT_LT(PipelineBytes(rowBytes), JobBudgetBytes(rowBytes));
        EXPECT_EQ(StageBuffers(rowBytes), rowBytes > kBandBytes ? 2 : 3);
    }
}
}  // namespace
