// MemoryFile over fmemopen.
#include "codec/RowFile.h"

namespace orvane::codec {

RowFile MemoryFile(const unsigned char* bytes, std::size_t size) {
    // Read only: the stream never writes to the bytes it is given.
    return RowFile(fmemopen(const_cast<unsigned char*>(bytes), size, "rb"));
}

}  // namespace orvane::codec
