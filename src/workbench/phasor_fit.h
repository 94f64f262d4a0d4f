// The phasor area of the doubly-fed and salient-pole screens, the current scale that keeps
// every phasor tip of a screen's whole operating range inside it, and the filling of the texts
// that the screens' data checks and key lines put values into. Both screens draw at 2 pixels
// per model unit with the origin 90 units above the framework's (100, 400); their current scale
// is the number of model units per unit of the current drawn, so that a smaller scale shrinks
// the phasors about the fixed origin and leaves the axes where they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "draw/scale_series.h"
#include "platform/types.h"

inline constexpr Real PhasorPointScale = 2.0; // pixels per model unit (normal view)
inline constexpr Real PhasorOriginV = 90.0;   // model units of the origin above (100, 400)

struct PhasorPixel {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The pixel of the model point (h to the left, v upwards) in the view (0 normal, 1 large), as
// the framework's DiagramToPixel maps it at PhasorPointScale, before clipping.
inline PhasorPixel PhasorPixelOf(int view, Real h, Real v) {
    const Real f = 1.0 + view / 4.0;
    return {100 + 40 * view - Round64(f * PhasorPointScale * h),
            400 - Round64(f * PhasorPointScale * v)};
}

// Whether a phasor tip lies in the diagram's area. Normal view: from below the title lines
// (y >= 30) down to the cleared area's foot (y <= 425), left of the torque chart (x <= 370)
// and, below the chart (y >= 155), up to the value panel's separator (x <= 448). Large view
// (no chart): from below the title box (y >= 13), left of the value panel (x <= 448).
inline bool InPhasorArea(int view, PhasorPixel p) {
    if (p.x < 0 || p.y > 425) {
        return false;
    }
    if (view == 1) {
        return p.x <= 448 && p.y >= 13;
    }
    return p.y >= 30 && (p.x <= 370 || (p.x <= 448 && p.y >= 155));
}

// The current scale of a screen (model units per unit of current): builtIn where fits(builtIn),
// fits telling whether every tip of the whole range lies in its area at a scale; else the
// largest smaller scale whose pixels per unit of current in the normal view are a value of the
// 1-2-5 series and fit; 0 when none does down to a millionth of the built-in pixels.
template <typename Fits> Real FittingCurrentScale(Real builtIn, Fits fits) {
    if (fits(builtIn)) {
        return builtIn;
    }
    const Real builtInPixels = PhasorPointScale * builtIn;
    Real pixels = SeriesValueAtMost(builtInPixels);
    // From a series value the next smaller one: the series steps by 2 or 2.5.
    if (pixels >= builtInPixels) {
        pixels = SeriesValueAtMost(pixels / 1.5);
    }
    while (pixels > 0.0 && pixels >= builtInPixels * 1e-6) {
        const Real scale = pixels / PhasorPointScale;
        if (fits(scale)) {
            return scale;
        }
        pixels = SeriesValueAtMost(pixels / 1.5);
    }
    return 0.0;
}

// The pattern with %1, %2, ... replaced by the arguments (a place without an argument is left
// out).
inline std::string FillPlaces(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
            }
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
