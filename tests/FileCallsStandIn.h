// A stand-in for the writers' file calls (base/FileCalls.h): set as the hook
// while it lives. A test derives from it and overrides the calls it watches,
// shortens or fails; the rest go to the system.
#pragma once

#include "base/FileCalls.h"

#include <algorithm>
#include <cstddef>
#include <sys/uio.h>
#include <vector>

namespace orvane::test {

class FileCallsStandIn : public FileCalls {
public:
    FileCallsStandIn() { fileCallsHook = this; }
    ~FileCallsStandIn() override { fileCallsHook = nullptr; }
    FileCallsStandIn(const FileCallsStandIn&) = delete;
    FileCallsStandIn& operator=(const FileCallsStandIn&) = delete;
};

// The first `most` bytes of `parts`, as a write that takes no more would.
inline std::vector<iovec> FirstBytes(const iovec* parts, int count, std::size_t most) {
    std::vector<iovec> first;
    for (int i = 0; i < count && most > 0; ++i) {
        const std::size_t size = std::min(parts[i].iov_len, most);
        first.push_back({parts[i].iov_base, size});
        most -= size;
    }
    return first;
}

}  // namespace orvane::test
