// MulDiv: number × numerator ÷ denominator through a 64-bit product.
#pragma once

#include "platform/WinTypes.h"

// Rounds to the nearest whole number, halves away from zero. Gives -1 when the
// denominator is 0 or the result does not fit in 32 bits.
int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);
