// A file decoded by the layer's decoder, compared with the colour words it
// should give; a mismatch names the first few pixels that differ.
#pragma once

#include "TestSupport.h"
#include "platform/ole/PictureDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orvane::test {

// Each of a pixel's four bytes within `tolerance` of the expected one's: 0
// for lossless files, more for lossy coding.
inline bool Near(std::uint32_t got, std::uint32_t want, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int difference = static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF);
        if (difference > tolerance || difference < -tolerance) return false;
    }
    return true;
}

inline ::testing::AssertionResult DecodesTo(const std::vector<unsigned char>& file, int width, int height,
                                            const std::function<std::uint32_t(int x, int y)>& expected,
                                            int tolerance = 0) {
    HRESULT result = E_FAIL;
    const std::unique_ptr<DecodedPicture> picture = DecodePicture(file.data(), file.size(), &result);
    if (result != S_OK || picture == nullptr)
        return ::testing::AssertionFailure() << "not decoded: result " << Hex(static_cast<std::uint32_t>(result));
    if (picture->Width() != width || picture->Height() != height)
        return ::testing::AssertionFailure() << "size " << picture->Width() << " x " << picture->Height()
                                             << ", expected " << width << " x " << height;
    ::testing::AssertionResult outcome = ::testing::AssertionSuccess();
    int wrong = 0;
    for (int y = 0; y < height && wrong < 5; ++y)
        for (int x = 0; x < width && wrong < 5; ++x) {
            const std::uint32_t want = expected(x, y);
            if (Near(picture->Row(y)[x], want, tolerance)) continue;
            if (wrong++ == 0) outcome = ::testing::AssertionFailure();
            outcome << "pixel (" << x << ", " << y << "): " << Hex(picture->Row(y)[x]) << ", expected " << Hex(want)
                    << "; ";
        }
    return outcome;
}

}  // namespace orvane::test
