// File: an open descriptor with one owner, closed when the owner goes, so
// that no path out of a function leaks it. A close whose failure matters (the
// last chance a file system has to say a write failed) is made explicitly,
// with Close, which says how it went.
#pragma once

namespace orvane {

class File {
public:
    File() = default;
    // Takes `descriptor` (-1 for none) to close.
    explicit File(int descriptor) : m_descriptor(descriptor) {}
    ~File();
    File(File&& other) noexcept : m_descriptor(other.Release()) {}
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // The descriptor, still owned here; -1 for none.
    int Descriptor() const { return m_descriptor; }
    explicit operator bool() const { return m_descriptor >= 0; }

    // Closes the descriptor through the file calls (base/FileCalls.h): 0, or
    // the errno of the failed close. The descriptor is gone either way.
    int Close();

    // The descriptor, no longer owned here.
    int Release() {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor;
    }

private:
    int m_descriptor = -1;
};

}  // namespace orvane
