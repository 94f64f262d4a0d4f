// Scales from the 1-2-5 series (…, 0.1, 0.2, 0.5, 1, 2, 5, 10, …), for drawings whose scale
// follows the machine data: the series values around a value, and a scale that fits a range.
#pragma once

#include "platform/types.h"

// The largest value of the series at or below value (value > 0 and finite; else 0).
Real SeriesValueAtMost(Real value);
// The smallest value of the series at or above value (value > 0 and finite; else 0).
Real SeriesValueAtLeast(Real value);

// The scale (pixels per unit) for a drawing: builtInScale where the largest quantity drawn,
// largest, fits into room pixels at it; else the largest value of the series at which it fits.
Real FittingScale(Real builtInScale, Real largest, Real room);
