// Inside the layer only: turns the bytes of a picture file into rows of
// colour values for OleLoadPicture's picture object to draw.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>

// A decoded picture: `width` x `height` pixels, each row a run of 0xAARRGGBB
// values from the left, alpha not premultiplied into the colours.
class DecodedPicture {
public:
    virtual ~DecodedPicture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Row `y` counted from the top of the picture.
    virtual const std::uint32_t* Row(int y) const = 0;
};

// The picture, or null with *result set to the failure code:
// CTL_E_INVALIDPICTURE for bytes of no accepted format (or of one, holding no
// colours: a TIFF of signed or float samples), ERROR_ARITHMETIC_OVERFLOW
// (as a result) for a size refused, ERROR_INVALID_DATA for a file of an
// accepted format that is damaged or cut short.
// `bytes` need only live during the call.
std::unique_ptr<DecodedPicture> DecodePicture(const BYTE* bytes, std::size_t size, HRESULT* result);
