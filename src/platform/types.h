// Shared numeric types and the two rounding rules of every pixel computation.
// Round and Trunc never convert an out-of-range or NaN double to an integer: they saturate, so a
// huge model value becomes a far-off (and then clipped) pixel instead of undefined behaviour.
#pragma once

#include <cstdint>

// The floating-point type of every physical quantity and model coordinate.
using Real = double;

// Nearest integer, halves away from zero (Round(2.5) = 3, Round(-2.5) = -3); saturates to
// +-2^31-1 and gives 0 for NaN.
std::int32_t Round(Real value);

// Cuts towards zero (Trunc(-2.7) = -2); saturates like Round.
std::int32_t Trunc(Real value);

// Round and Trunc with a 64-bit result, for long time axes and sums; saturate to +-2^62.
std::int64_t Round64(Real value);
std::int64_t Trunc64(Real value);

// A wide pixel value clipped into the 16-bit range the screen coordinates live in.
std::int16_t ClipToPixel(std::int64_t value);
