// AllocatePixelMemory and FreePixelMemory on Windows, for the decoded pictures
// of the batch command's whole-picture reader: large pictures in pages of
// their own from VirtualAlloc, which come zeroed, small ones from the heap.
// No mapping is kept for the next picture: the command decodes one.
#include "platform/kernel/PixelMemory.h"

#include <windows.h>

#include <cstdlib>

namespace orvane::platform {

void* AllocatePixelMemory(std::size_t bytes, std::size_t& mappedBytes, bool) {
    mappedBytes = 0;
    if (bytes < kPixelMemoryFrom) return std::calloc(bytes, 1);
    void* pages = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pages != nullptr) mappedBytes = bytes;
    return pages;
}

void FreePixelMemory(void* memory, std::size_t mappedBytes) {
    if (memory == nullptr) return;
    if (mappedBytes == 0) {
        std::free(memory);
        return;
    }
    VirtualFree(memory, 0, MEM_RELEASE);
}

}  // namespace orvane::platform
