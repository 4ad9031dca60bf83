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
// written.
#pragma once

#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::codec {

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

}  // namespace orvane::codec
