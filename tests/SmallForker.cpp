// The small process: forked once, before the test program's own code runs,
// it starts each child through a middle process that ends at once, so that
// the child is handed to the test program, which has asked to adopt the
// orphans of its descendants (a subreaper).
#include "SmallForker.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::test {

namespace {

// A request's largest size: the tests' command lines are far shorter.
constexpr std::size_t kLargestRequest = 64 << 10;

// A request: `run` as its bytes (the small process is a copy of this
// program, so the address holds the same function there), then each word as
// its length and its bytes.
std::string Packed(ChildSide run, const std::vector<std::string>& words) {
    std::string packed(reinterpret_cast<const char*>(&run), sizeof run);
    for (const std::string& word : words) {
        const auto length = static_cast<std::uint32_t>(word.size());
        packed.append(reinterpret_cast<const char*>(&length), sizeof length).append(word);
    }
    return packed;
}

bool Unpacked(const char* packed, std::size_t size, ChildSide& run, std::vector<std::string>& words) {
    if (size < sizeof run) return false;
    std::memcpy(&run, packed, sizeof run);
    for (std::size_t at = sizeof run; at < size;) {
        std::uint32_t length;
        if (size - at < sizeof length) return false;
        std::memcpy(&length, packed + at, sizeof length);
        at += sizeof length;
        if (size - at < length) return false;
        words.emplace_back(packed + at, length);
        at += length;
    }
    return true;
}

// In the small process: the child forked from a middle process, which hands
// its id over and ends; once the middle one has been waited for, the child
// is the test program's.
pid_t StartAdopted(ChildSide run, const std::vector<std::string>& words) {
    int ids[2];
    if (pipe2(ids, O_CLOEXEC) != 0) return -1;
    const pid_t middle = fork();
    if (middle == 0) {
        const pid_t child = fork();
        if (child == 0) {
            run(words);
            _exit(127);
        }
        const bool handed = write(ids[1], &child, sizeof child) == sizeof child;
        _exit(handed ? 0 : 1);
    }
    close(ids[1]);
    pid_t child = -1;
    if (middle < 0 || read(ids[0], &child, sizeof child) != sizeof child) child = -1;
    close(ids[0]);
    if (middle > 0) waitpid(middle, nullptr, 0);
    return child;
}

[[noreturn]] void Serve(int socket) {
    std::vector<char> request(kLargestRequest);
    for (;;) {
        const ssize_t got = recv(socket, request.data(), request.size(), MSG_TRUNC);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) _exit(0);  // the test program has ended
        // More than the buffer holds when the request was cut short.
        const auto size = static_cast<std::size_t>(got);
        ChildSide run = nullptr;
        std::vector<std::string> words;
        pid_t child = -1;
        if (size <= request.size() && Unpacked(request.data(), size, run, words)) child = StartAdopted(run, words);
        if (send(socket, &child, sizeof child, MSG_NOSIGNAL) != sizeof child) _exit(1);
    }
}

class SmallForker {
public:
    // Before the fork: the small process and its middle ones inherit that an
    // ancestor adopts their orphans.
    SmallForker() {
        int ends[2];
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        m_process = fork();
        if (m_process == 0) {
            close(ends[0]);
            Serve(ends[1]);
        }
        close(ends[1]);
        if (m_process > 0)
            m_socket = ends[0];
        else
            close(ends[0]);
    }
    ~SmallForker() {
        if (m_socket < 0) return;
        close(m_socket);
        waitpid(m_process, nullptr, 0);
    }
    SmallForker(const SmallForker&) = delete;
    SmallForker& operator=(const SmallForker&) = delete;

    pid_t Fork(ChildSide run, const std::vector<std::string>& words) const {
        if (m_socket < 0) {  // no small process: forked from this one, as it is
            const pid_t child = fork();
            if (child == 0) {
                run(words);
                _exit(127);
            }
            return child;
        }
        const std::string request = Packed(run, words);
        pid_t child = -1;
        if (request.size() > kLargestRequest || send(m_socket, request.data(), request.size(), MSG_NOSIGNAL) < 0)
            return -1;
        ssize_t got;
        while ((got = recv(m_socket, &child, sizeof child, 0)) < 0 && errno == EINTR) {
        }
        return got == sizeof child ? child : -1;
    }

private:
    pid_t m_process = -1;
    int m_socket = -1;
};

// Made as the program starts, while it is still small.
const SmallForker g_forker;

}  // namespace

pid_t ForkSmall(ChildSide run, const std::vector<std::string>& words) { return g_forker.Fork(run, words); }

}  // namespace orvane::test
