// The saturating rounding rules of every pixel computation: a double becomes an integer only
// after it has been checked against the target range, so no out-of-range conversion can occur.
// Relies on <cmath> alone and keeps no state.
#include "platform/types.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Limit32 = 2147483647.0;          // 2^31 - 1
constexpr double Limit64 = 4611686018427387904.0; // 2^62
constexpr std::int64_t Limit64Int = std::int64_t{1} << 62;

// value is already whole (rounded or cut); NaN has been handled by the caller.
std::int32_t Saturate32(double whole) {
    if (whole >= Limit32) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (whole <= -Limit32) {
        return -std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(whole);
}

std::int64_t Saturate64(double whole) {
    if (whole >= Limit64) {
        return Limit64Int;
    }
    if (whole <= -Limit64) {
        return -Limit64Int;
    }
    return static_cast<std::int64_t>(whole);
}

} // namespace

std::int32_t Round(Real value) {
    if (std::isnan(value)) {
        return 0;
    }
    // std::round takes halves away from zero.
    return Saturate32(std::round(value));
}

std::int32_t Trunc(Real value) {
    if (std::isnan(value)) {
        return 0;
    }
    return Saturate32(std::trunc(value));
}

std::int64_t Round64(Real value) {
    if (std::isnan(value)) {
        return 0;
    }
    return Saturate64(std::round(value));
}

std::int64_t Trunc64(Real value) {
    if (std::isnan(value)) {
        return 0;
    }
    return Saturate64(std::trunc(value));
}

std::int16_t ClipToPixel(std::int64_t value) {
    if (value > std::numeric_limits<std::int16_t>::max()) {
        return std::numeric_limits<std::int16_t>::max();
    }
    if (value < std::numeric_limits<std::int16_t>::min()) {
        return std::numeric_limits<std::int16_t>::min();
    }
    return static_cast<std::int16_t>(value);
}
