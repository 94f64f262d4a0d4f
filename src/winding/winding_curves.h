// The curves of the winding screen: per step of the three-phase currents the slot currents
// (current loading), the air-gap field and the yoke flux over the 24 slot pitches, and the
// Fourier coefficients of the current loading. Reads the data set read last; owns the arrays
// of the step computed last.
#pragma once

#include <array>

#include "platform/types.h"
#include "winding/winding_file.h"

inline constexpr int LastStep = 361; // steps 1..361: current angle 0..360 degrees
inline constexpr int FourierOrders = 50;

using FourierArray = std::array<Real, FourierOrders + 1>; // index 1..50, 0 not used

struct WindingCurves {
    SlotArray SlotCurrent = {}; // C[i], slot i
    SlotArray FieldCurve = {};  // F[i], left edge of slot i (F[25]: right edge of slot 24)
    SlotArray YokeFlux = {};    // J[i], placed like F
    FourierArray a = {}, b = {}, c = {};
    void reset();
};

// The curves of the step computed last (all zero before the first and after the reset).
const WindingCurves& CurrentCurves();
void ResetWindingCurves();

// Current angle (stepIndex - 1) degrees: the slot currents, the field as their running sum
// less its mean, and the yoke flux as the running sum of the field less its mean, halved.
void ComputeWindingCurves(int stepIndex);

// The lowest and the highest value that current loading, field and yoke flux take at any slot
// place over the whole period, steps 1 to LastStep. The current curves are left as they were.
struct CurveBounds {
    Real lowest = 0.0;
    Real highest = 0.0;
};
CurveBounds WindingCurveBounds();

// a, b and c of orders 1..50 of the staircase that has the value C[i] over slot i, for the
// slot currents computed last.
void ComputeFourierCoefficients();
