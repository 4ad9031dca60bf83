// Inside the layer only: zeroed memory for large pictures, shared by the
// bitmap sections and the decoded pictures.
//
// A picture's memory is a mapping of its own, and the mapping of the last one
// freed is kept for the next one, whatever its size (grown or shrunk in place
// where it can be): zeroing memory that is already mapped costs far less here
// than touching fresh pages for the first time, and a conversion frees and
// makes pictures of map size one after another (the decoded picture, then the
// output; the next preview's output in place of the last).
#pragma once

#include <cstddef>

namespace orvane::platform {

// Pictures from this size on take a mapping of their own; smaller ones come
// from the heap.
constexpr std::size_t kPixelMemoryFrom = std::size_t(8) << 20;

// `bytes` bytes, or null when there are none: in a mapping of `mappedBytes`,
// or from the heap with `mappedBytes` 0. They read as zeros unless `cleared`
// is false, for a caller that overwrites them all: then memory kept from a
// freed picture comes as it was left.
void* AllocatePixelMemory(std::size_t bytes, std::size_t& mappedBytes, bool cleared = true);

// Gives back what AllocatePixelMemory gave, with the `mappedBytes` it set.
void FreePixelMemory(void* memory, std::size_t mappedBytes);

}  // namespace orvane::platform
