// The rounding rules of pixel computations: halves away from zero, cutting towards zero, and
// saturation instead of undefined conversions for huge and NaN values.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/types.h"

namespace {

// Checks the conversions from double to 32-bit and 64-bit integers and the narrowing of 64-bit
// values to 16-bit pixels. Each table pairs an input with its exact results, and one row tests
// rounding and cutting together. Infinities must give the same limits as huge finite values, and
// NaN must give 0.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Types, RoundAndTrunc) {
    // The limits are symmetric: -1e300 gives -2147483647, one above the smallest std::int32_t, so
    // negating a saturated result cannot overflow.
    const struct {
        double value;
        std::int32_t round;
        std::int32_t trunc;
    } cases[] = {
        {2.5, 3, 2},
        {-2.5, -3, -2},
        {2.4999, 2, 2},
        {-2.7, -3, -2},
        {0.5, 1, 0},
        {-0.5, -1, 0},
        {-0.0, 0, 0},
        {31.5, 32, 31},
        {62.5, 63, 62},
        {2147483646.6, 2147483647, 2147483646},
        {1e300, 2147483647, 2147483647},
        {-1e300, -2147483647, -2147483647},
        {Inf, 2147483647, 2147483647},
        {-Inf, -2147483647, -2147483647},
        {NaN, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Round(c.value), c.round);
        EXPECT_EQ(Trunc(c.value), c.trunc);
    }
}

TEST(Types, Round64AndTrunc64) {
    // Saturation starts at 2^62, half the range of std::int64_t, and this power of two is exact as
    // a double.
    constexpr std::int64_t Limit = std::int64_t{1} << 62;
    const struct {
        double value;
        std::int64_t round;
        std::int64_t trunc;
    } cases[] = {
        {2.5, 3, 2},          {-2.5, -3, -2},
        {-7.9, -8, -7},       {1e12 + 0.5, 1000000000001, 1000000000000},
        {1e19, Limit, Limit}, {-1e19, -Limit, -Limit},
        {Inf, Limit, Limit},  {-Inf, -Limit, -Limit},
        {NaN, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Round64(c.value), c.round);
        EXPECT_EQ(Trunc64(c.value), c.trunc);
    }
}

TEST(Types, ClipToPixel) {
    const struct {
        std::int64_t value;
        std::int16_t pixel;
    } cases[] = {
        {0, 0},
        {639, 639},
        {-1, -1},
        {32767, 32767},
        {32768, 32767},
        {-32768, -32768},
        {-32769, -32768},
        {std::numeric_limits<std::int64_t>::max(), 32767},
        {std::numeric_limits<std::int64_t>::min(), -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Clipping uses the full std::int16_t range, not the screen size: -1 stays -1, while 32768
        // becomes 32767 instead of wrapping to -32768.
        EXPECT_EQ(ClipToPixel(c.value), c.pixel);
    }
}

} // namespace
