// AllocatePixelMemory and FreePixelMemory over mmap, with one freed mapping kept.
#include "platform/kernel/PixelMemory.h"

#include <sys/mman.h>  // mmap, mremap, munmap

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace orvane::platform {
namespace {
constexpr std::size_t kPageSize = 4096;

struct Mapping {
    void* memory = nullptr;
    std::size_t length = 0;
};
// Huge pages are not asked for: here a fresh process gets them only at a
// higher price than small ones.
Mapping spare;
std::mutex spareLock;
}  // namespace

void* AllocatePixelMemory(std::size_t bytes, std::size_t& mappedBytes, bool cleared) {
    mappedBytes = 0;
    if (bytes < kPixelMemoryFrom) return std::calloc(bytes, 1);
    if (bytes > std::numeric_limits<std::size_t>::max() - kPageSize) return nullptr;
    const std::size_t length = (bytes + kPageSize - 1) / kPageSize * kPageSize;
    Mapping kept;
    {
        const std::lock_guard<std::mutex> hold(spareLock);
        kept = spare;
        spare = Mapping{};
    }
    if (kept.memory != nullptr && kept.length != length) {
        // Pages past the old length come fresh, and zeroed; those before it
        // keep what they held until zeroed below.
        void* moved = mremap(kept.memory, kept.length, length, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) {
            munmap(kept.memory, kept.length);
            kept = Mapping{};
        } else {
            kept.memory = moved;
            kept.length = std::min(kept.length, length);  // the part that held pixels before
        }
    }
    mappedBytes = length;
    if (kept.memory != nullptr) {
        if (cleared) std::memset(kept.memory, 0, std::min(kept.length, bytes));
        return kept.memory;
    }
    void* fresh = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return fresh == MAP_FAILED ? nullptr : fresh;  // fresh mappings read as zeros
}

void FreePixelMemory(void* memory, std::size_t mappedBytes) {
    if (memory == nullptr) return;
    if (mappedBytes == 0) {
        std::free(memory);
        return;
    }
    const std::lock_guard<std::mutex> hold(spareLock);
    if (spare.memory != nullptr) munmap(spare.memory, spare.length);
    spare = Mapping{memory, mappedBytes};
}

}  // namespace orvane::platform
