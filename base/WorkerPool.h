// WorkerPool: the threads a job works on, started once for the whole job and
// shared by whatever cuts its work into pieces (the slide's rows, the writers'
// compression). A pool of N threads starts N - 1 workers; the thread that
// gives them work is the Nth, and while it waits for that work it does the
// pieces no worker has taken rather than block. A worker the system will not
// start only means fewer; with none, every piece runs on the thread that
// asked, in the same order of pieces for each, so the results are the same.
//
// Also the limits of a thread count and the one a job takes by default.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace orvane {

// The most threads a job takes (--threads), however many cores there are.
inline constexpr int kMostThreads = 256;

// One thread a CPU this process may run on (its affinity, which taskset and
// a container's cpuset narrow), at least 1 and at most kMostThreads.
int DefaultThreadCount();

class WorkerPool {
public:
    // `count` pieces, piece(context, i) for i in [0, count), each run once by
    // whichever thread takes it; lives, unmoved, from Start until Finish returns.
    class Batch {
    public:
        Batch(int count, void (*piece)(void* context, int i), void* context)
            : m_count(count), m_piece(piece), m_context(context) {}
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        friend class WorkerPool;
        const int m_count;
        void (*const m_piece)(void*, int);
        void* const m_context;
        std::atomic<int> m_next{0};  // the next piece to take
        // Guarded by the pool's mutex: workers inside RunPieces, the place in
        // the pool's queue, and the first exception a piece threw.
        int m_workers = 0;
        bool m_queued = false;
        Batch* m_before = nullptr;
        Batch* m_after = nullptr;
        std::exception_ptr m_thrown;
    };

    // A pool of `threads` threads, the caller's included: threads - 1
    // workers, or as many as the system starts.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The workers running, and the threads work is shared among with the caller's.
    int Workers() const { return static_cast<int>(m_workers.size()); }
    int Threads() const { return Workers() + 1; }

    // Offers the batch's pieces to the workers; never allocates, never throws.
    void Start(Batch& batch) noexcept;
    // Runs the batch's pieces no worker has taken, then waits for those that
    // workers took; rethrows the first exception a piece threw. Every batch
    // started is finished before it goes.
    void Finish(Batch& batch);

    // piece(i) for every i in [0, count), shared among the pool's threads
    // with the caller's; returns once every piece is done.
    template <typename Piece>
    void Run(int count, Piece&& piece) {
        if (count <= 0) return;
        if (count == 1 || m_workers.empty()) {
            for (int i = 0; i < count; ++i) piece(i);
            return;
        }
        using Body = std::remove_reference_t<Piece>;
        Batch batch(
            count, [](void* context, int i) { (*static_cast<Body*>(context))(i); }, &piece);
        Start(batch);
        Finish(batch);
    }

private:
    void Work() noexcept;
    // Takes and runs the batch's pieces until none is left to take; a piece
    // that throws leaves the rest untaken and its exception kept for Finish.
    void RunPieces(Batch& batch) noexcept;
    // With m_mutex held: the batch out of the queue, if it is there.
    void Unqueue(Batch& batch) noexcept;

    std::mutex m_mutex;
    std::condition_variable m_work;  // a batch queued, or the pool stopping
    std::condition_variable m_left;  // a worker left a batch
    Batch* m_first = nullptr;        // the queue: batches with pieces perhaps left
    Batch* m_last = nullptr;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

}  // namespace orvane
