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

inline ::testing::AssertionResult DecodesTo(const std::vector<unsigned char>& file, int width, int height,
                                            const std::function<std::uint32_t(int x, int y)>& expected) {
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
            if (picture->Row(y)[x] == want) continue;
            if (wrong++ == 0) outcome = ::testing::AssertionFailure();
            outcome << "pixel (" << x << ", " << y << "): " << Hex(picture->Row(y)[x]) << ", expected " << Hex(want)
                    << "; ";
        }
    return outcome;
}

}  // namespace orvane::test
