// TryStartThread: a thread started where the system may refuse one (no
// memory for its stack, the limit on threads or on address space), for the
// callers that can do its share without it: the slide's helpers, the
// compression workers, the streaming pipeline's reader and writer. A refused
// start is a false answer, never an exception, so nothing is left joinable
// behind a throw.
//
// threadStartFails is the seam through which a test makes starts fail on
// demand; nothing in the programs sets it (the tests' library does,
// platform/testing/FaultInjection.cpp), so there every start is tried as
// written. PrepareThreadStarts gives the batch command's threads small
// stacks and one heap, so that many fit under a limit on address space.
#pragma once

#include <cstddef>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#endif

namespace orvane {

// The stack of the batch command's threads. The slide, the codecs' libraries and
// the compressors need tens of KiB (every format, read and written, ran with
// 128 KiB); the system's usual 8 MiB would let stacks alone take a limit on
// address space (ulimit -v) once a few dozen threads run, leaving the rows
// no room.
inline constexpr std::size_t kThreadStackBytes = std::size_t{1} << 20;

// For a program whose threads all start here, before the first one does (the
// batch command's main): kThreadStackBytes the stack of the threads started
// from then on, and one heap for all of them, where the C library lets a
// program choose. The C library would give each thread that allocates a
// heap of its own, reserving 64 MiB of address space apiece, which under a
// limit on address space leaves the rows' allocations none; these threads
// allocate seldom (their buffers are reused), so sharing one costs nothing.
// Elsewhere threads keep the system's stacks and heaps.
inline void PrepareThreadStarts() noexcept {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    if (pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0) pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
#endif
}

// Null, or a test's: true when this start is to fail.
inline bool (*threadStartFails)() = nullptr;

// `body` on a new thread, added to `threads`: false, with `threads` as it
// was, when the thread could not be started.
template <typename Body>
bool TryStartThread(std::vector<std::thread>& threads, Body&& body) noexcept {
    if (threadStartFails != nullptr && threadStartFails()) return false;
    try {
        // Room first, so that a thread once started is always held.
        threads.reserve(threads.size() + 1);
        threads.emplace_back(std::forward<Body>(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Joins every thread of `threads`: left as the last member of a holder, or
// as a local after the state its threads use, it joins them whatever way the
// holder's scope is left.
class Joined {
public:
    explicit Joined(std::vector<std::thread>& threads) : m_threads(threads) {}
    ~Joined() { JoinAll(); }
    Joined(const Joined&) = delete;
    Joined& operator=(const Joined&) = delete;
    void JoinAll() noexcept {
        for (std::thread& thread : m_threads)
            if (thread.joinable()) thread.join();
    }

private:
    std::vector<std::thread>& m_threads;
};

}  // namespace orvane
