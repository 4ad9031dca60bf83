// Inside the layer only: a decoded picture held as rows of 0xAARRGGBB words in
// one block, filled by every format's reader.
#pragma once

#include "platform/kernel/PixelMemory.h"
#include "platform/ole/PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// Set when memory ran out during the calling thread's decode (the picture's
// own block, or a library's working memory), so that the decoder can say
// "not enough memory" rather than "damaged".
inline thread_local bool memoryRanOutInDecode = false;
// Set when a file of a known format turned out to hold no picture to show
// (a TIFF of signed or float samples: a height map), so that the decoder can
// say "not a picture" rather than "damaged".
inline thread_local bool notAPictureInDecode = false;

class PixelPicture final : public DecodedPicture {
public:
    // A width x height picture with every pixel unpainted (0, alpha 0), or
    // null when there is no memory for it.
    // The pixels come zeroed without a pass of their own, so that the
    // picture's memory is written once, by its reader.
    static std::unique_ptr<PixelPicture> Make(int width, int height) {
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        std::size_t mappedBytes = 0;
        void* memory = orvane::platform::AllocatePixelMemory(bytes, mappedBytes);
        Pixels pixels(static_cast<std::uint32_t*>(memory), Release{mappedBytes});
        std::unique_ptr<PixelPicture> picture;
        if (pixels != nullptr) picture.reset(new (std::nothrow) PixelPicture(width, height, std::move(pixels)));
        if (picture == nullptr) memoryRanOutInDecode = true;
        return picture;
    }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    const std::uint32_t* Row(int y) const override { return m_pixels.get() + static_cast<std::size_t>(y) * m_width; }
    std::uint32_t* MutableRow(int y) { return m_pixels.get() + static_cast<std::size_t>(y) * m_width; }

private:
    struct Release {
        std::size_t mappedBytes;
        void operator()(std::uint32_t* pixels) const { orvane::platform::FreePixelMemory(pixels, mappedBytes); }
    };
    using Pixels = std::unique_ptr<std::uint32_t[], Release>;

    PixelPicture(int width, int height, Pixels pixels)
        : m_width(width), m_height(height), m_pixels(std::move(pixels)) {}

    int m_width;
    int m_height;
    Pixels m_pixels;
};
