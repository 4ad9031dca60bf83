// BlendBytes: the 8-bit sample slide's blend in whole numbers, giving the
// bytes the double-precision blend of slide/SlideSamples.h gives, without a
// double in sight, wherever the column's position sx is 1 or more.
//
// Why they agree. From sx >= 1 on, a single's last bit is worth 2^-23 or
// more, so the weight f = sx - x0 is n / 2^23 for a whole n < 2^23, and
// 1 - f, v0 x (1 - f), v1 x f and their sum are all exact in double (31 bits
// at most). The value is N / 2^23 with N = v0 (2^23 - n) + v1 n, and adding
// just below one half then truncating gives floor((N + 2^22) / 2^23): a
// fraction below one half is at least 2^-23 short of it, far more than a
// double's rounding near 255 (2^-46), and one of exactly one half reaches the
// next whole number. The clamp never acts: the weights add up to 1.
// With alpha the same holds for the alpha itself (the weight a0 (1 - f) +
// a1 f) and for the colours where the alphas are equal or the weight is 0;
// elsewhere the blend divides, and the double-precision pixel is kept.
// Below sx = 1 the weight has more bits than these sums hold: the double
// blend goes on there.
#pragma once

#include <cstdint>

namespace orvane::detail {

// Bits of the weight: n = f x 2^23.
constexpr int kByteWeightBits = 23;

// f x 2^23 for sx >= 1, exact (a power of two's product, and a whole number).
inline std::uint32_t ByteWeight(float f) { return static_cast<std::uint32_t>(f * 8388608.0f); }

// v0 (1 - f) + v1 f rounded half up, f = n / 2^23. At most 255 x 2^23 + 2^22:
// within 32 bits, unsigned.
inline std::uint8_t BlendByte(std::uint32_t v0, std::uint32_t v1, std::uint32_t n) {
    constexpr std::uint32_t kOne = std::uint32_t(1) << kByteWeightBits;
    return static_cast<std::uint8_t>((v0 * (kOne - n) + v1 * n + kOne / 2) >> kByteWeightBits);
}

// Whether a pixel with alphas a0 and a1 at weight n blends without a
// division: equal alphas, or none of the second (then the colours are the
// first's, c0 x a0 / a0 being exact, or with a0 = 0 the weight is 0).
inline bool BlendsWithoutDivision(std::uint32_t a0, std::uint32_t a1, std::uint32_t n) { return a0 == a1 || n == 0; }

// The pixel between p[0..C) and p[C..2C) at weight n, when it needs no
// division: false, nothing written, where it does.
template <int C, bool alpha>
inline bool BlendBytes(const std::uint8_t* p, std::uint32_t n, std::uint8_t* o) {
    if constexpr (alpha)
        if (!BlendsWithoutDivision(p[C - 1], p[2 * C - 1], n)) return false;
    for (int c = 0; c < C; ++c) o[c] = BlendByte(p[c], p[C + c], n);
    return true;
}

}  // namespace orvane::detail
