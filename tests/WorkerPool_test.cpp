// The job's worker pool: every piece of a batch done once, whatever starts
// and whoever asks; the thread that waits does the pieces no worker took;
// batches from several threads at once; an exception comes back to the
// caller with no worker left inside its batch; and the default thread count
// follows the CPUs the process may use.
#include "base/WorkerPool.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
using orvane::WorkerPool;
using orvane::testing::FailThreadStarts;

class WorkerPoolStarts : public ::testing::Test {
protected:
    void SetUp() override { ORVANE_SKIP_WITHOUT_SEAMS(); }
    void TearDown() override { FailThreadStarts(0); }
};

// Every piece once, on pools of any size with any starts refused: workers
// start until the first refusal, and the caller is always one of the threads.
TEST_F(WorkerPoolStarts, RunsEveryPieceOnceWhateverStarts) {
    struct Refusal {
        int after, count;
    };
    for (const Refusal refusal : {Refusal{0, 0}, Refusal{0, 1}, Refusal{2, 5}, Refusal{0, 1000}})
        for (const int threads : {1, 2, 5, 16})
            for (const int pieces : {0, 1, 3, 1000}) {
                SCOPED_TRACE(::testing::Message() << threads << " threads, " << pieces << " pieces, " << refusal.count
                                                  << " refused after " << refusal.after);
                FailThreadStarts(refusal.count, refusal.after);
                WorkerPool pool(threads);
                const int started = refusal.count == 0 ? threads - 1 : std::min(threads - 1, refusal.after);
                EXPECT_EQ(pool.Workers(), started);
                EXPECT_EQ(pool.Threads(), started + 1);
                std::vector<std::atomic<int>> done(static_cast<std::size_t>(pieces));
                pool.Run(pieces, [&](int i) { ++done[static_cast<std::size_t>(i)]; });
                for (int i = 0; i < pieces; ++i) ASSERT_EQ(done[static_cast<std::size_t>(i)], 1) << "piece " << i;
            }
}

// A pool's size is kept to its limits: at least the caller, at most kMostThreads.
TEST(WorkerPool, KeepsItsSizeWithinTheLimits) {
    EXPECT_EQ(WorkerPool(0).Threads(), 1);
    EXPECT_EQ(WorkerPool(-3).Threads(), 1);
    EXPECT_LE(WorkerPool(orvane::kMostThreads + 50).Threads(), orvane::kMostThreads);
}

// With every worker held inside one batch, a second batch is done by the
// thread waiting for it rather than waiting for a worker.
TEST(WorkerPool, TheWaitingThreadDoesThePiecesNoWorkerTook) {
    WorkerPool pool(3);
    ASSERT_EQ(pool.Workers(), 2);
    std::atomic<bool> release{false};
    std::atomic<int> held{0};
    auto hold = [&](int) {
        ++held;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    WorkerPool::Batch holding(
        2, [](void* body, int i) { (*static_cast<decltype(hold)*>(body))(i); }, &hold);
    pool.Start(holding);
    while (held < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> onCaller{0};
    pool.Run(50, [&](int) { onCaller += std::this_thread::get_id() == caller; });
    EXPECT_EQ(onCaller, 50);
    release = true;
    pool.Finish(holding);
}

// Batches from several threads at once, each from the thread that waits for
// it and the workers: every piece of each once.
TEST(WorkerPool, SharesItsWorkersAmongThreadsThatAskAtOnce) {
    WorkerPool pool(4);
    constexpr int kAskers = 3, kRounds = 200, kPieces = 37;
    std::vector<std::atomic<int>> done(static_cast<std::size_t>(kAskers * kPieces));
    std::vector<std::thread> askers;
    for (int a = 0; a < kAskers; ++a)
        askers.emplace_back([&, a] {
            for (int round = 0; round < kRounds; ++round)
                pool.Run(kPieces, [&](int i) { ++done[static_cast<std::size_t>(a * kPieces + i)]; });
        });
    for (std::thread& asker : askers) asker.join();
    for (std::size_t i = 0; i < done.size(); ++i) ASSERT_EQ(done[i], kRounds) << "piece " << i;
}

// A piece that throws, on a worker or on the caller, stops the batch: the
// first exception comes back from Run once no worker is left inside it.
TEST(WorkerPool, GivesBackAPiecesExceptionOnceTheWorkersAreOut) {
    for (const int threads : {1, 4})
        for (const int throwing : {0, 17, 399}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, piece " << throwing << " throws");
            WorkerPool pool(threads);
            std::atomic<int> inside{0}, done{0};
            EXPECT_THROW(pool.Run(400,
                                  [&](int i) {
                                      ++inside;
                                      if (i == throwing) {
                                          --inside;
                                          throw std::runtime_error("piece");
                                      }
                                      std::this_thread::sleep_for(std::chrono::microseconds(50));
                                      ++done;
                                      --inside;
                                  }),
                         std::runtime_error);
            EXPECT_EQ(inside, 0);
            // On the caller alone, none after the one that threw.
            if (threads == 1) {
                EXPECT_EQ(done, throwing);
            }
            // The pool goes on working after it.
            std::atomic<int> after{0};
            pool.Run(10, [&](int) { ++after; });
            EXPECT_EQ(after, 10);
        }
}

// One thread a CPU the process may use: a thread kept to one CPU counts one.
TEST(DefaultThreadCount, CountsTheCpusTheProcessMayUse) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(orvane::DefaultThreadCount(), std::min(CPU_COUNT(&allowed), orvane::kMostThreads));
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    int counted = 0;
    std::thread kept([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0) counted = orvane::DefaultThreadCount();
    });
    kept.join();
    EXPECT_EQ(counted, 1);
}
}  // namespace
