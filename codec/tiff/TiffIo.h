// libtiff's file calls, written once for every TIFF opened here: the row
// readers and the georeference read through a stdio stream (a file on disk,
// or bytes in memory), never mapped, so that strips are read as they are
// needed; the dialog's reader reads bytes it holds whole, in place; the writer
// writes through a descriptor and keeps the errno of its first failed call.
// libtiff is always opened quietly (codec/tiff/TiffOptions.h), and closed by
// the one closer here.
#pragma once

#include "codec/tiff/TiffOptions.h"

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace orvane::codec {

class WritebackPacer;

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// What libtiff reads from or writes to. It must stay where it is and outlive
// the TIFF opened over it; libtiff never closes what lies beneath it.
class TiffChannel {
public:
    // Read through `file`, of `size` bytes, from wherever it stands.
    static TiffChannel OverStream(std::FILE* file, std::uint64_t size);
    // Read from the `size` bytes at `bytes`, which libtiff maps: its strips
    // and tiles are read where they lie.
    static TiffChannel OverMemory(const unsigned char* bytes, std::size_t size);
    // Written through `descriptor` from its position, never read; writeback
    // started behind the bytes written by `writeback` when given.
    static TiffChannel OverDescriptor(int descriptor, WritebackPacer* writeback);

    TiffChannel(const TiffChannel&) = delete;
    TiffChannel& operator=(const TiffChannel&) = delete;
    TiffChannel(TiffChannel&&) = default;
    TiffChannel& operator=(TiffChannel&&) = default;

    // The errno of the first write or seek of the descriptor that failed; 0
    // while none has.
    int Error() const { return m_error; }

private:
    enum class Kind { Stream, Memory, Descriptor };
    explicit TiffChannel(Kind kind) : m_kind(kind) {}

    static tmsize_t Read(thandle_t handle, void* out, tmsize_t count);
    static tmsize_t Write(thandle_t handle, void* bytes, tmsize_t count);
    static toff_t Seek(thandle_t handle, toff_t offset, int whence);
    static int Close(thandle_t handle);
    static toff_t Size(thandle_t handle);
    static int Map(thandle_t handle, void** base, toff_t* size);
    static void Unmap(thandle_t handle, void* base, toff_t size);
    friend TiffFile OpenTiff(TiffChannel& channel, const char* name, const char* mode, TiffWarnings* warnings);

    Kind m_kind;
    std::FILE* m_file = nullptr;             // Stream
    const unsigned char* m_bytes = nullptr;  // Memory
    int m_descriptor = -1;                   // Descriptor
    WritebackPacer* m_writeback = nullptr;
    std::uint64_t m_size = 0;  // Stream and Memory
    std::uint64_t m_at = 0;    // Memory: where the next read starts
    int m_error = 0;
};

// libtiff over `channel`, named `name` in its messages (which say nothing
// here): `mode` "r" or "rm" (never mapped) reads, "w" or "w8" (BigTIFF)
// writes. Warnings are judged into `warnings`, which must outlive the TIFF,
// when given. Null when libtiff refuses the file or finds no memory for it;
// errno is cleared first, so that ENOMEM after says its memory ran out.
TiffFile OpenTiff(TiffChannel& channel, const char* name, const char* mode, TiffWarnings* warnings = nullptr);

}  // namespace orvane::codec
