// Movable global memory blocks: GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFlags,
// GlobalSize and GlobalFree.
#pragma once

#include "platform/WinTypes.h"

typedef std::size_t SIZE_T;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DISCARDED 0x4000
#define GMEM_INVALID_HANDLE 0x8000
#define GMEM_LOCKCOUNT 0x00FF

// Allocates a movable block of dwBytes bytes, zeroed with GMEM_ZEROINIT and
// otherwise left as it is. A block of 0 bytes is allocated but holds no
// memory, so locking it fails. Fixed blocks (flags without GMEM_MOVEABLE) are
// not offered. Gives null on failure.
HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes);

// The block's memory, and one more lock on it; null for a block of 0 bytes.
LPVOID WINAPI GlobalLock(HGLOBAL hMem);

// Takes one lock off; gives TRUE while the block stays locked.
BOOL WINAPI GlobalUnlock(HGLOBAL hMem);

// The block's size in bytes; 0 for a handle that is not a block.
SIZE_T WINAPI GlobalSize(HGLOBAL hMem);

// The block's lock count (GMEM_LOCKCOUNT bits), with GMEM_DISCARDED for a
// block of 0 bytes; GMEM_INVALID_HANDLE for a handle that is not a block.
UINT WINAPI GlobalFlags(HGLOBAL hMem);

// Frees the block; gives null when freed, the handle itself when it is not a block.
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);
