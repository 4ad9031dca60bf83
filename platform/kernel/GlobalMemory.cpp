// GlobalAlloc, GlobalLock, GlobalUnlock, GlobalSize, GlobalFlags and GlobalFree
// over the C heap.
#include "platform/kernel/GlobalMemory.h"

#include "platform/FaultHook.h"

#include <cstdlib>
#include <new>
#include <unordered_set>

namespace {
// A handle is the address of a small heap record that points to the separately allocated bytes.
// GlobalAlloc enters the record in one process-wide set, the other calls look the handle up there
// before reading through it, and GlobalFree takes it out again. Locking only counts: the bytes
// keep one address from allocation to free.
struct GlobalBlock {
    BYTE* bytes;  // null for a block of 0 bytes
    SIZE_T size;
    int locks;
};

// Blocks allocated and not yet freed, so that a stale or foreign handle is
// refused instead of being used.
std::unordered_set<GlobalBlock*>& LiveBlocks() {
    static std::unordered_set<GlobalBlock*> blocks;
    return blocks;
}

// Compares the pointer's value alone, so a handle not in the set is never dereferenced.
GlobalBlock* BlockOf(HGLOBAL handle) {
    auto* block = static_cast<GlobalBlock*>(handle);
    return LiveBlocks().count(block) != 0 ? block : nullptr;
}
}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    if ((uFlags & GMEM_MOVEABLE) == 0 || (uFlags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT)) != 0) return nullptr;
    if (orvane::platform::InjectedFault(orvane::platform::Fault::GlobalAlloc)) return nullptr;
    BYTE* bytes = nullptr;
    // malloc(0) may give a non-null pointer; skipping it keeps null bytes as the mark of an empty
    // block, which GlobalLock and GlobalFlags test.
    if (dwBytes > 0) {
        bytes = static_cast<BYTE*>((uFlags & GMEM_ZEROINIT) ? std::calloc(dwBytes, 1) : std::malloc(dwBytes));
        if (bytes == nullptr) return nullptr;
    }
    GlobalBlock* block = new (std::nothrow) GlobalBlock{bytes, dwBytes, 0};
    if (block == nullptr) {
        std::free(bytes);
        return nullptr;
    }
    LiveBlocks().insert(block);
    orvane::platform::CountHeld(orvane::platform::Held::GlobalBlock, 1);
    return block;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
    GlobalBlock* block = BlockOf(hMem);
    if (block == nullptr || block->bytes == nullptr) return nullptr;
    ++block->locks;
    return block->bytes;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
    GlobalBlock* block = BlockOf(hMem);
    // FALSE also comes from taking off the last lock: after two locks, the first unlock gives TRUE
    // and the second FALSE.
    if (block == nullptr || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
    GlobalBlock* block = BlockOf(hMem);
    return block != nullptr ? block->size : 0;
}

UINT WINAPI GlobalFlags(HGLOBAL hMem) {
    GlobalBlock* block = BlockOf(hMem);
    if (block == nullptr) return GMEM_INVALID_HANDLE;
    // Capped, not masked: 300 locks read as 255, where masking would give 44.
    const UINT locks = block->locks < GMEM_LOCKCOUNT ? static_cast<UINT>(block->locks) : GMEM_LOCKCOUNT;
    return locks | (block->bytes == nullptr ? GMEM_DISCARDED : 0);
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
    GlobalBlock* block = BlockOf(hMem);
    if (block == nullptr) return hMem;
    // Taken out before the delete, so the set holds no dangling pointer.
    LiveBlocks().erase(block);
    orvane::platform::CountHeld(orvane::platform::Held::GlobalBlock, -1);
    std::free(block->bytes);
    delete block;
    return nullptr;
}
