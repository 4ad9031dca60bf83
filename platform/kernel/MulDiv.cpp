// MulDiv with a 64-bit intermediate product.
#include "platform/kernel/MulDiv.h"

#include <cstdint>
#include <limits>

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(nNumber) * nNumerator;
    std::int64_t divisor = nDenominator;
    std::int64_t dividend = product;
    if (divisor < 0) {
        divisor = -divisor;
        dividend = -dividend;
    }
    // Round half away from zero: add half the divisor to the magnitude.
    const std::int64_t half = divisor / 2;
    const std::int64_t quotient = dividend >= 0 ? (dividend + half) / divisor : -((-dividend + half) / divisor);
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(quotient);
}
