// MemoryFile in the Windows build, whose C run-time opens no stream over
// memory: a temporary file, removed when closed, holding a copy of the bytes.
#include "codec/RowFile.h"

namespace orvane::codec {

RowFile MemoryFile(const unsigned char* bytes, std::size_t size) {
    RowFile file(std::tmpfile());
    if (file == nullptr || std::fwrite(bytes, 1, size, file.get()) != size || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return nullptr;
    return file;
}

}  // namespace orvane::codec
