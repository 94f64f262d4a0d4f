// The 1-2-5 series of scales: its values found by decade and step, the values around a given
// one, and the scale a drawing takes to fit its largest quantity into its room.
#include "draw/scale_series.h"

#include <cmath>

namespace {

constexpr Real Steps[] = {1.0, 2.0, 5.0};

// The series values around value: mantissa step index and decade, value = Steps[i] * 10^e.
Real SeriesValue(int step, int decade) {
    return Steps[step] * std::pow(10.0, decade);
}

} // namespace

Real SeriesValueAtMost(Real value) {
    if (!(value > 0.0) || !std::isfinite(value)) {
        return 0.0;
    }
    int decade = static_cast<int>(std::floor(std::log10(value)));
    // log10 may land a hair beside an exact power of ten: step back and forth to the right one.
    for (int tries = 0; tries < 3 && SeriesValue(0, decade) > value; ++tries) {
        --decade;
    }
    Real best = SeriesValue(0, decade);
    for (int d = decade; d <= decade + 1; ++d) {
        for (int step = 0; step < 3; ++step) {
            const Real candidate = SeriesValue(step, d);
            if (candidate <= value && candidate > best) {
                best = candidate;
            }
        }
    }
    return best;
}

Real SeriesValueAtLeast(Real value) {
    const Real below = SeriesValueAtMost(value);
    if (below == 0.0 || below == value) {
        return below;
    }
    int decade = static_cast<int>(std::floor(std::log10(below) + 1e-9));
    for (int d = decade; d <= decade + 1; ++d) {
        for (int step = 0; step < 3; ++step) {
            const Real candidate = SeriesValue(step, d);
            if (candidate >= value) {
                return candidate;
            }
        }
    }
    return SeriesValue(0, decade + 2);
}

Real FittingScale(Real builtInScale, Real largest, Real room) {
    if (!(largest > 0.0) || !std::isfinite(largest) || largest * builtInScale <= room) {
        return builtInScale;
    }
    return SeriesValueAtMost(room / largest);
}
