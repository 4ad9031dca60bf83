// OrderedCompression: the pieces of a picture (PNG's bands, TIFF's strips)
// compressed on the job's worker pool (base/WorkerPool.h), or inline with one
// thread, and handed back to the writer in the order they were given, so that
// the file is the same bytes whatever the thread count.
//
// The writer fills a piece (taken from Reuse, so that the pieces' buffers are
// recycled) and gives it to Submit; whichever thread of the pool takes it
// compresses it with one of the compressors, which are fewer than the
// pool's threads when the memory budget holds fewer, and the writer's Emit
// writes the compressed pieces out, always on the writer's thread. The
// writer, waiting for the oldest piece, compresses it itself when no worker
// has taken it. At most kPiecesPerThread pieces a compressor are in flight,
// which bounds the memory whatever the picture's height; and no more pieces
// are compressed at once than there are compressors, so that wide rows are
// compressed by fewer, or inline, whatever the thread count.
//
// Compressor is made from the arguments given to Start, then its Init() gives
// 0 or an errno; Compress(Piece&) gives 0 or an errno, or throws bad_alloc
// (ENOMEM). A piece that failed to compress is not emitted; its errno comes
// back in the piece's turn, as a failed write's would, so that a failure on a
// worker thread is neither lost nor reported out of order.
#pragma once

#include "base/WorkerPool.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace orvane::codec {

// Each compressor may have this many pieces waiting for it, so that none
// idles while the rows' producer fills the next.
inline constexpr std::size_t kPiecesPerThread = 2;

// What compressing costs in memory: each compressor, each piece (filled, in
// flight or written out and kept for reuse), and the share of the budget
// they may take together.
struct CompressionCost {
    std::size_t workerBytes = 0;
    std::size_t pieceBytes = 0;
    std::size_t budgetBytes = 0;
};

// The most compressors, from 1 to `threads`, that with their pieces (and the
// one being filled) stay within the budget; 1 compresses inline.
inline int WorkersWithin(int threads, const CompressionCost& cost) {
    int workers = threads < 1 ? 1 : threads;
    for (; workers > 1; --workers) {
        const auto count = static_cast<std::size_t>(workers);
        if (count * cost.workerBytes + (kPiecesPerThread * count + 1) * cost.pieceBytes <= cost.budgetBytes) break;
    }
    return workers;
}

template <typename Piece, typename Compressor>
class OrderedCompression {
public:
    // Writes a compressed piece out: 0 or an errno.
    using Emit = std::function<int(Piece&)>;

    // On the job's pool when there is one, sharing its threads with the
    // slide; otherwise, for a writer alone, on a pool of its own: up to
    // `threads` workers beside the writer's thread, as many compressing at once.
    OrderedCompression(WorkerPool* jobPool, int threads, const CompressionCost& cost, Emit emit)
        : m_pool(jobPool),
          m_compressorCount(
              WorkersWithin(jobPool != nullptr ? jobPool->Threads() : std::min(threads, kMostThreads), cost)),
          m_emit(std::move(emit)) {
        if (m_pool == nullptr && m_compressorCount > 1) m_pool = &m_ownPool.emplace(m_compressorCount + 1);
    }
    OrderedCompression(int threads, const CompressionCost& cost, Emit emit)
        : OrderedCompression(nullptr, threads, cost, std::move(emit)) {}
    ~OrderedCompression() {
        std::size_t started = 0;
        {
            // No piece started from here on, nor compressed.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_abandoned = true;
            started = m_startedCount;
        }
        // Every piece handed to the pool back from it before its place goes.
        for (std::size_t i = 0; i < started; ++i) m_pool->Finish(m_inFlight[i].batch);
    }
    OrderedCompression(const OrderedCompression&) = delete;
    OrderedCompression& operator=(const OrderedCompression&) = delete;

    // The compressors, each made of `args`: 0 or an errno. Past the first, a
    // compressor there is no memory for only means fewer compressing at once.
    template <typename... Args>
    int Start(const Args&... args) {
        const int wanted = Inline() ? 1 : m_compressorCount;
        try {
            m_free.reserve(static_cast<std::size_t>(wanted));
            m_compressors.reserve(static_cast<std::size_t>(wanted));
            for (int i = 0; i < wanted; ++i) {
                auto compressor = std::make_unique<Compressor>(args...);
                if (const int error = compressor->Init(); error != 0) {
                    if (error == ENOMEM && i > 0) break;
                    return error;
                }
                m_compressors.push_back(std::move(compressor));
            }
        } catch (const std::bad_alloc&) {
            if (m_compressors.empty()) return ENOMEM;
        }
        m_compressorCount = static_cast<int>(m_compressors.size());
        for (const std::unique_ptr<Compressor>& compressor : m_compressors) m_free.push_back(compressor.get());
        return 0;
    }

    // The pool's workers that compress pieces: 0 when they are compressed inline.
    int Workers() const { return Inline() ? 0 : std::min(m_compressorCount, m_pool->Workers()); }

    // A piece to fill: one already written out, buffers and all, or a new one.
    std::unique_ptr<Piece> Reuse() {
        if (m_spare.empty()) return std::make_unique<Piece>();
        std::unique_ptr<Piece> piece = std::move(m_spare.back());
        m_spare.pop_back();
        return piece;
    }

    // Compresses the piece, after those submitted before it, and writes out
    // those done so far: 0 or the first errno of compressing or writing.
    int Submit(std::unique_ptr<Piece> piece) {
        if (Inline()) {
            int error = Compress(*m_compressors.front(), *piece);
            if (error == 0) error = m_emit(*piece);
            m_spare.push_back(std::move(piece));
            return error;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A deque keeps its elements in place as others come and go at
            // its ends, so the pool may hold this one's batch by address.
            m_inFlight.emplace_back(std::move(piece), *this);
            StartWaiting();
        }
        return Drain(kPiecesPerThread * static_cast<std::size_t>(m_compressorCount));
    }

    // Waits for every piece submitted and writes them out: 0 or an errno.
    int Finish() { return Inline() ? 0 : Drain(0); }

private:
    // A piece in flight, and the batch of one that compresses it on the pool.
    struct Job {
        Job(std::unique_ptr<Piece> p, OrderedCompression& owner)
            : piece(std::move(p)), compression(owner), batch(1, &Job::Run, this) {}
        static void Run(void* job, int) { static_cast<Job*>(job)->compression.CompressJob(*static_cast<Job*>(job)); }

        std::unique_ptr<Piece> piece;
        OrderedCompression& compression;
        WorkerPool::Batch batch;
        int error = 0;      // compressing's errno; with done, guarded by m_mutex
        bool done = false;  // compressed
    };

    bool Inline() const { return m_pool == nullptr || m_compressorCount <= 1 || m_pool->Workers() == 0; }

    // With m_mutex held: the pieces waiting handed to the pool, as many as
    // there are compressors not already promised to a piece.
    void StartWaiting() noexcept {
        if (m_abandoned) return;
        for (; m_startedCount < m_inFlight.size() && m_compressing < m_compressorCount; ++m_startedCount) {
            ++m_compressing;
            m_pool->Start(m_inFlight[m_startedCount].batch);
        }
    }

    // Writes the pieces compressed so far, in order, and waits for the oldest
    // (compressing it here if no worker has taken it) while more than
    // `limit` are in flight.
    int Drain(std::size_t limit) {
        for (;;) {
            Job* oldest = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_inFlight.empty()) return 0;
                oldest = &m_inFlight.front();
                if (!oldest->done && m_inFlight.size() <= limit) return 0;
            }
            // Started, as the oldest always is; done once the pool is through with it.
            m_pool->Finish(oldest->batch);
            std::unique_ptr<Piece> piece;
            int error = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                piece = std::move(oldest->piece);
                error = oldest->error;
                m_inFlight.pop_front();
                --m_startedCount;
            }
            if (error == 0) error = m_emit(*piece);
            m_spare.push_back(std::move(piece));
            if (error != 0) return error;
        }
    }

    static int Compress(Compressor& compressor, Piece& piece) {
        try {
            return compressor.Compress(piece);
        } catch (const std::bad_alloc&) {
            return ENOMEM;
        }
    }

    // A job's piece compressed with a compressor free for it, on whichever
    // thread took its batch; nothing compressed once the writer has gone.
    void CompressJob(Job& job) noexcept {
        Compressor* compressor = nullptr;
        bool abandoned = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Never empty: no more pieces are started than there are compressors.
            compressor = m_free.back();
            m_free.pop_back();
            abandoned = m_abandoned;
        }
        const int error = abandoned ? ECANCELED : Compress(*compressor, *job.piece);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(compressor);
        job.error = error;
        job.done = true;
        --m_compressing;
        StartWaiting();
    }

    std::optional<WorkerPool> m_ownPool;
    WorkerPool* m_pool = nullptr;
    int m_compressorCount;  // the compressors the budget holds, then those made
    const Emit m_emit;
    std::vector<std::unique_ptr<Piece>> m_spare;
    std::vector<std::unique_ptr<Compressor>> m_compressors;

    std::mutex m_mutex;
    // Guarded by m_mutex: the compressors no piece is using, the pieces
    // submitted and not yet written out, in order, how many of the first of
    // them were handed to the pool, and how many of those are not yet done.
    std::vector<Compressor*> m_free;
    std::deque<Job> m_inFlight;
    std::size_t m_startedCount = 0;
    int m_compressing = 0;
    bool m_abandoned = false;
};

}  // namespace orvane::codec
