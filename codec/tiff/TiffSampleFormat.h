// How a TIFF stores a sample type: BitsPerSample and SampleFormat, the one
// reading of them for the readers and the writer, from the table of sample
// types (base/SampleTypes.h), whose kinds TIFF numbers alike.
#pragma once

#include "base/SampleTypes.h"

#include <tiffio.h>

#include <cstdint>

namespace orvane::codec {

static_assert(static_cast<int>(SampleKind::Unsigned) == SAMPLEFORMAT_UINT &&
              static_cast<int>(SampleKind::Signed) == SAMPLEFORMAT_INT &&
              static_cast<int>(SampleKind::Float) == SAMPLEFORMAT_IEEEFP);

// TIFF's SampleFormat for a sample type: unsigned, signed or float.
constexpr std::uint16_t TiffSampleFormatOf(SampleType type) { return static_cast<std::uint16_t>(FactsOf(type).kind); }

// The type of a sample of `bits` bits of TIFF's `sampleFormat` ("void" taken
// for unsigned), if the samples road carries it.
inline bool TiffSampleTypeOf(std::uint16_t sampleFormat, std::uint16_t bits, SampleType& type) {
    if (sampleFormat == SAMPLEFORMAT_VOID) sampleFormat = SAMPLEFORMAT_UINT;
    for (const SampleTypeFacts& facts : kSampleTypes)
        if (TiffSampleFormatOf(facts.type) == sampleFormat && facts.Bits() == bits) {
            type = facts.type;
            return true;
        }
    return false;
}

}  // namespace orvane::codec
