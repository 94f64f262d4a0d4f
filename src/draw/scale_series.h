// Scales from the 1-2-5 series (…, 0.1, 0.2, 0.5, 1, 2, 5, 10, …), for drawings whose scale
// follows the machine data: a scale that fits a range, and the round quantity a scale arrow
// of about a given length stands for.
#pragma once

#include "platform/types.h"

// The largest value of the series at or below value (value > 0 and finite; else 0).
Real SeriesValueAtMost(Real value);
// The smallest value of the series at or above value (value > 0 and finite; else 0).
Real SeriesValueAtLeast(Real value);

// The scale (pixels per unit) for a drawing: builtInScale where the largest quantity drawn,
// largest, fits into room pixels at it; else the largest value of the series at which it fits.
Real FittingScale(Real builtInScale, Real largest, Real room);

// The quantity a scale arrow stands for: the series value nearest (by ratio) to pixels / scale,
// the arrow's length at that scale being about pixels.
Real ScaleArrowQuantity(Real scale, Real pixels);
