// WorkerPool: the workers' loop, the batches' queue, and the default thread
// count from the CPUs the process may use.
#include "base/WorkerPool.h"

#include "base/ThreadStart.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#endif

namespace orvane {
namespace {

// The workers whose stacks fit in a quarter of a limit on address space
// (ulimit -v), so that a pool of many threads, held for the whole job, still
// leaves the rows the room they need; as many as asked where there is none.
int WorkersTheAddressSpaceHolds(int wanted) {
#if defined(__linux__)
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // A stack and the guard page below it.
        const rlim_t perWorker = kThreadStackBytes + 4096;
        return static_cast<int>(std::min<rlim_t>(static_cast<rlim_t>(wanted), limit.rlim_cur / 4 / perWorker));
    }
#endif
    return wanted;
}

}  // namespace

int DefaultThreadCount() {
    int cpus = 0;
#if defined(__linux__)
    // The CPUs this process may run on, fewer than the machine's under
    // taskset or a container's cpuset; a machine with more CPUs than the set
    // holds falls back to counting them all.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cpus = CPU_COUNT(&allowed);
#endif
    if (cpus < 1) cpus = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cpus, 1, kMostThreads);
}

WorkerPool::WorkerPool(int threads) {
    const int workers = WorkersTheAddressSpaceHolds(std::clamp(threads, 1, kMostThreads) - 1);
    try {
        m_workers.reserve(static_cast<std::size_t>(workers));
    } catch (const std::bad_alloc&) {
        return;  // no room to hold them: the caller's thread alone
    }
    for (int i = 0; i < workers; ++i)
        if (!TryStartThread(m_workers, [this] { Work(); })) break;
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    Joined{m_workers}.JoinAll();
}

void WorkerPool::Start(Batch& batch) noexcept {
    if (m_workers.empty() || batch.m_count <= 0) return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        batch.m_queued = true;
        batch.m_before = m_last;
        batch.m_after = nullptr;
        (m_last != nullptr ? m_last->m_after : m_first) = &batch;
        m_last = &batch;
    }
    // As many workers woken as the batch has pieces for, the caller doing one.
    if (batch.m_count > static_cast<int>(m_workers.size()))
        m_work.notify_all();
    else
        for (int i = 0; i < batch.m_count; ++i) m_work.notify_one();
}

void WorkerPool::Finish(Batch& batch) {
    RunPieces(batch);
    std::exception_ptr thrown;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Unqueue(batch);
        m_left.wait(lock, [&] { return batch.m_workers == 0; });
        thrown = batch.m_thrown;
    }
    if (thrown) std::rethrow_exception(thrown);
}

void WorkerPool::RunPieces(Batch& batch) noexcept {
    try {
        for (int i; (i = batch.m_next.fetch_add(1, std::memory_order_relaxed)) < batch.m_count;)
            batch.m_piece(batch.m_context, i);
    } catch (...) {
        // Nothing more is taken; the rest of the batch is not done.
        batch.m_next.store(batch.m_count, std::memory_order_relaxed);
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!batch.m_thrown) batch.m_thrown = std::current_exception();
    }
}

void WorkerPool::Unqueue(Batch& batch) noexcept {
    if (!batch.m_queued) return;
    (batch.m_before != nullptr ? batch.m_before->m_after : m_first) = batch.m_after;
    (batch.m_after != nullptr ? batch.m_after->m_before : m_last) = batch.m_before;
    batch.m_queued = false;
}

void WorkerPool::Work() noexcept {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || m_first != nullptr; });
        // Every batch is finished, so none is queued, before the pool goes.
        if (m_stop) return;
        Batch& batch = *m_first;
        // Its last piece, if any is left, is this worker's to take: the next
        // worker need not look at it.
        if (batch.m_next.load(std::memory_order_relaxed) >= batch.m_count - 1) Unqueue(batch);
        ++batch.m_workers;
        lock.unlock();
        RunPieces(batch);
        lock.lock();
        // Every piece taken: no other worker need look at it.
        Unqueue(batch);
        if (--batch.m_workers == 0) m_left.notify_all();
    }
}

}  // namespace orvane
