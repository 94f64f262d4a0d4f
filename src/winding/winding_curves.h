// The curves of the winding screen: per step of the three-phase currents the slot currents
// (current loading), the air-gap field and the yoke flux over the 24 slot pitches, and the
// Fourier coefficients of the current loading. Reads the data set read last; owns the arrays
// of the step computed last.
#pragma once

#include <array>
#include <vector>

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

// The winding factors of the data set from its slot star: each coil side of slots 1..24 a unit
// phasor at its slot's middle, x = (i - 1/2)·2π/24, in the direction of its current. A phase of
// phase angle φ carries cos(θ - φ), so the current loading's order ν is the sum of a wave that
// turns towards higher slots, Σ s·e^(j(φ - νx)), and one that turns back, Σ s·e^(-j(φ + νx));
// each over the number of coil sides is the three-phase winding factor of that direction (for a
// symmetric winding the factor of one phase in the one direction its three phases add, 0 in the
// other). The working order p (the pole pairs over the 24 slots) is the order of the largest
// factor, the lowest where several are as large.
struct WindingFactorRow {
    int order = 0;              // ν, periods over the 24 slots
    Real electricalOrder = 0.0; // ν/p
    // The three-phase factor of the wave the order carries (the larger one where the winding
    // carries both), positive where it turns as the working wave does, negative against it; 0
    // where the three phases cancel.
    Real threePhase = 0.0;
    // Where the three phases cancel: the factor of phase 1 alone (codes ±1), |Σ s·e^(-jνx)| over
    // its coil sides; NaN elsewhere and where phase 1 has no coil side.
    Real phaseOne = 0.0;
};
struct WindingFactors {
    int polePairs = 0; // p; 0 when the data set has no coil side
    // Every order 1..50 at which the three-phase factor or phase 1's own factor is not zero
    // (below 1e-9, the sums' rounding, counts as zero and is written as 0).
    std::vector<WindingFactorRow> rows;
};
WindingFactors ComputeWindingFactors();
