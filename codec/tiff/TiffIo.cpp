// TiffChannel's calls for libtiff, one set for the three things a TIFF is
// read from or written to, and OpenTiff, which hands them to libtiff with
// the quiet options.
#include "codec/tiff/TiffIo.h"

#include "codec/FileOutput.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvane::codec {

TiffChannel TiffChannel::OverStream(std::FILE* file, std::uint64_t size) {
    TiffChannel channel(Kind::Stream);
    channel.m_file = file;
    channel.m_size = size;
    return channel;
}

TiffChannel TiffChannel::OverMemory(const unsigned char* bytes, std::size_t size) {
    TiffChannel channel(Kind::Memory);
    channel.m_bytes = bytes;
    channel.m_size = size;
    return channel;
}

TiffChannel TiffChannel::OverDescriptor(int descriptor, WritebackPacer* writeback) {
    TiffChannel channel(Kind::Descriptor);
    channel.m_descriptor = descriptor;
    channel.m_writeback = writeback;
    return channel;
}

tmsize_t TiffChannel::Read(thandle_t handle, void* out, tmsize_t count) {
    auto* channel = static_cast<TiffChannel*>(handle);
    if (count <= 0) return 0;
    switch (channel->m_kind) {
        case Kind::Stream:
            return static_cast<tmsize_t>(std::fread(out, 1, static_cast<std::size_t>(count), channel->m_file));
        case Kind::Memory: {
            if (channel->m_at >= channel->m_size) return 0;
            const std::uint64_t left = channel->m_size - channel->m_at;
            const std::size_t n = static_cast<std::uint64_t>(count) < left ? static_cast<std::size_t>(count)
                                                                           : static_cast<std::size_t>(left);
            std::memcpy(out, channel->m_bytes + channel->m_at, n);
            channel->m_at += n;
            return static_cast<tmsize_t>(n);
        }
        case Kind::Descriptor: break;
    }
    errno = EBADF;
    return -1;
}

tmsize_t TiffChannel::Write(thandle_t handle, void* bytes, tmsize_t count) {
    auto* channel = static_cast<TiffChannel*>(handle);
    if (channel->m_kind != Kind::Descriptor) return 0;  // read only
    if (const int error = WriteAll(channel->m_descriptor, bytes, static_cast<std::size_t>(count)); error != 0) {
        if (channel->m_error == 0) channel->m_error = error;
        return -1;
    }
    if (channel->m_writeback != nullptr) channel->m_writeback->Reached(channel->m_descriptor);
    return count;
}

toff_t TiffChannel::Seek(thandle_t handle, toff_t offset, int whence) {
    auto* channel = static_cast<TiffChannel*>(handle);
    constexpr auto kFailed = static_cast<toff_t>(-1);
    switch (channel->m_kind) {
        case Kind::Stream: {
            if (offset > static_cast<toff_t>(INT64_MAX) ||
                fseeko(channel->m_file, static_cast<off_t>(offset), whence) != 0)
                return kFailed;
            const off_t at = ftello(channel->m_file);
            return at < 0 ? kFailed : static_cast<toff_t>(at);
        }
        case Kind::Memory: {
            if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return kFailed;
            const std::uint64_t base = whence == SEEK_CUR ? channel->m_at : whence == SEEK_END ? channel->m_size : 0;
            channel->m_at = base + offset;  // beyond the end only reads nothing
            return channel->m_at;
        }
        case Kind::Descriptor: {
            const off_t at = lseek(channel->m_descriptor, static_cast<off_t>(offset), whence);
            if (at >= 0) return static_cast<toff_t>(at);
            if (channel->m_error == 0) channel->m_error = errno;
            return kFailed;
        }
    }
    return kFailed;
}

// What lies beneath is closed by its owner, who learns how that went.
int TiffChannel::Close(thandle_t) { return 0; }

toff_t TiffChannel::Size(thandle_t handle) {
    auto* channel = static_cast<TiffChannel*>(handle);
    if (channel->m_kind != Kind::Descriptor) return channel->m_size;
    struct stat status {};
    return fstat(channel->m_descriptor, &status) == 0 ? static_cast<toff_t>(status.st_size) : 0;
}

// Only bytes already in memory are mapped: a stream is read as it is needed.
int TiffChannel::Map(thandle_t handle, void** base, toff_t* size) {
    auto* channel = static_cast<TiffChannel*>(handle);
    if (channel->m_kind != Kind::Memory) return 0;
    *base = const_cast<unsigned char*>(channel->m_bytes);
    *size = channel->m_size;
    return 1;
}

void TiffChannel::Unmap(thandle_t, void*, toff_t) {}

TiffFile OpenTiff(TiffChannel& channel, const char* name, const char* mode, TiffWarnings* warnings) {
    const TiffOptions options = QuietTiffOptions(warnings);
    errno = 0;
    if (options == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    return TiffFile(TIFFClientOpenExt(name, mode, &channel, TiffChannel::Read, TiffChannel::Write, TiffChannel::Seek,
                                      TiffChannel::Close, TiffChannel::Size, TiffChannel::Map, TiffChannel::Unmap,
                                      options.get()));
}

}  // namespace orvane::codec
