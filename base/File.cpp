// File's closes, each through the file calls so that a test sees them.
#include "base/File.h"

#include "base/FileCalls.h"

#include <cerrno>

namespace orvane {

File::~File() {
    // Nothing to tell of a close made while leaving: the write failed already.
    if (m_descriptor >= 0) {
        const int saved = errno;
        Files().Close(m_descriptor);
        errno = saved;
    }
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        File old(Release());
        m_descriptor = other.Release();
    }
    return *this;
}

int File::Close() {
    if (m_descriptor < 0) return 0;
    return Files().Close(Release()) == 0 ? 0 : errno;
}

}  // namespace orvane
