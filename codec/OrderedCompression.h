// OrderedCompression: the pieces of a picture (PNG's bands, TIFF's strips)
// compressed on worker threads, or inline with one thread, and handed back to
// the writer in the order they were given, so that the file is the same bytes
// whatever the thread count.
//
// The writer fills a piece (taken from Reuse, so that the pieces' buffers are
// recycled) and gives it to Submit; each worker compresses with a Compressor
// of its own, and the writer's Emit writes the compressed pieces out, always
// on the writer's thread. At most kPiecesPerThread pieces a thread are in
// flight, which bounds the memory whatever the picture's height; and no more
// workers run than the memory budget holds with their compressors and pieces,
// so that wide rows are compressed by fewer, or inline, whatever the thread
// count. A worker the system will not start leaves its share to the others,
// or to the writer's thread when none started.
//
// Compressor is made from the arguments given to Start, then its Init() gives
// 0 or an errno; Compress(Piece&) gives 0 or an errno, or throws bad_alloc
// (ENOMEM). A piece that failed to compress is not emitted; its errno comes
// back in the piece's turn, as a failed write's would, so that a failure on a
// worker thread is neither lost nor reported out of order.
#pragma once

#include "base/ThreadStart.h"

#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::codec {

// Each worker may have this many pieces waiting for it, so that none idles
// while the rows' producer fills the next.
inline constexpr std::size_t kPiecesPerThread = 2;

// What compressing costs in memory: each worker's compressor, each piece
// (filled, in flight or written out and kept for reuse), and the share of the
// budget they may take together.
struct CompressionCost {
    std::size_t workerBytes = 0;
    std::size_t pieceBytes = 0;
    std::size_t budgetBytes = 0;
};

// The most workers, from 1 to `threads`, whose compressors and pieces (with
// the one being filled) stay within the budget; 1 compresses inline.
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

    OrderedCompression(int threads, const CompressionCost& cost, Emit emit)
        : m_threads(WorkersWithin(threads, cost)), m_emit(std::move(emit)) {}
    ~OrderedCompression() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread& worker : m_workers) worker.join();
    }
    OrderedCompression(const OrderedCompression&) = delete;
    OrderedCompression& operator=(const OrderedCompression&) = delete;

    // The compressors, each made of `args`, and the workers: 0 or an errno.
    // Past the first, a compressor there is no memory for, or a worker the
    // system will not start, only means fewer workers.
    template <typename... Args>
    int Start(const Args&... args) {
        try {
            // A compressor a worker; the first is also the writer's own, used
            // inline when no worker runs.
            m_compressors.reserve(static_cast<std::size_t>(m_threads));
            for (int i = 0; i < m_threads; ++i) {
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
        if (m_compressors.size() > 1)
            for (std::size_t i = 0; i < m_compressors.size(); ++i)
                if (!TryStartThread(m_workers, [this, i] { Work(*m_compressors[i]); })) break;
        return 0;
    }

    // The workers running: 0 when the pieces are compressed inline.
    int Workers() const { return static_cast<int>(m_workers.size()); }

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
        if (m_workers.empty()) {
            int error = Compress(*m_compressors.front(), *piece);
            if (error == 0) error = m_emit(*piece);
            m_spare.push_back(std::move(piece));
            return error;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_inFlight.push_back(Job{std::move(piece), 0, false});
            // A deque keeps its elements in place as others come and go at
            // its ends, so a worker may hold this one by address.
            try {
                m_queue.push_back(&m_inFlight.back());
            } catch (const std::bad_alloc&) {
                // Not left in flight, where it would be waited for forever.
                m_inFlight.pop_back();
                throw;
            }
        }
        m_work.notify_one();
        return Drain(kPiecesPerThread * m_workers.size());
    }

    // Waits for every piece submitted and writes them out: 0 or an errno.
    int Finish() { return Drain(0); }

private:
    struct Job {
        std::unique_ptr<Piece> piece;
        int error;  // compressing's errno; with done, guarded by m_mutex
        bool done;  // compressed
    };

    // Writes the pieces compressed so far, in order, and waits for the oldest
    // while more than `limit` are in flight.
    int Drain(std::size_t limit) {
        for (;;) {
            std::unique_ptr<Piece> piece;
            int error = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_inFlight.empty()) return 0;
                if (!m_inFlight.front().done) {
                    if (m_inFlight.size() <= limit) return 0;
                    m_finished.wait(lock, [this] { return m_inFlight.front().done; });
                }
                piece = std::move(m_inFlight.front().piece);
                error = m_inFlight.front().error;
                m_inFlight.pop_front();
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

    void Work(Compressor& compressor) {
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_stop) return;
                job = m_queue.front();
                m_queue.pop_front();
            }
            const int error = Compress(compressor, *job->piece);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                job->error = error;
                job->done = true;
            }
            m_finished.notify_all();
        }
    }

    const int m_threads;  // compressors to make: the workers the budget holds
    const Emit m_emit;
    std::vector<std::unique_ptr<Piece>> m_spare;
    std::vector<std::unique_ptr<Compressor>> m_compressors;

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_work, m_finished;
    std::deque<Job*> m_queue;     // submitted, not yet taken by a worker
    std::deque<Job> m_inFlight;   // submitted, not yet written out, in order
    bool m_stop = false;
};

}  // namespace orvane::codec
