// Slot currents, field and yoke flux of one step, and the Fourier coefficients of the slot
// currents. Relies on the data set read last (direction factors and phase angles); keeps the
// results of the step computed last for the screen to draw and list.
#include "winding/winding_curves.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

// The curves of the step computed last and the Fourier coefficients computed last.
WindingCurves curves;

} // namespace

void WindingCurves::reset() {
    SlotCurrent.fill(0.0);
    FieldCurve.fill(0.0);
    YokeFlux.fill(0.0);
    a.fill(0.0);
    b.fill(0.0);
    c.fill(0.0);
}

const WindingCurves& CurrentCurves() {
    return curves;
}

void ResetWindingCurves() {
    curves.reset();
}

void ComputeWindingCurves(int stepIndex) {
    const WindingData& winding = CurrentWinding();
    const Real theta = static_cast<Real>(stepIndex - 1) * 2.0 * std::numbers::pi / 360.0;
    SlotArray& C = curves.SlotCurrent;
    SlotArray& F = curves.FieldCurve;
    SlotArray& J = curves.YokeFlux;
    // A phase with phase angle phi carries cos(theta - phi); each layer holds half the slot.
    for (int i = 1; i <= SlotPlaces; ++i) {
        C[i] = (winding.DirectionB[i] * std::cos(theta - winding.PhaseB[i]) +
                winding.DirectionA[i] * std::cos(theta - winding.PhaseA[i])) /
               2.0;
    }
    // The field steps by the slot current at each slot; its mean over the 24 pitches (the
    // trapezoidal mean of the edge values) is taken off, as the air gap carries no net flux.
    F[1] = 0.0;
    for (int i = 1; i <= SlotCount; ++i) {
        F[i + 1] = F[i] + C[i];
    }
    Real fieldSum = (F[1] + F[SlotPlaces]) / 2.0;
    for (int i = 2; i <= SlotCount; ++i) {
        fieldSum += F[i];
    }
    const Real fieldMean = fieldSum / SlotCount;
    for (int i = 1; i <= SlotPlaces; ++i) {
        F[i] -= fieldMean;
    }
    // The yoke carries the running integral of the field (trapezoidal rule), less its mean.
    J[1] = 0.0;
    for (int i = 1; i <= SlotCount; ++i) {
        J[i + 1] = J[i] + (F[i + 1] + F[i]) / 2.0;
    }
    Real yokeSum = 0.0;
    for (int i = 2; i <= SlotPlaces; ++i) {
        yokeSum += J[i];
    }
    const Real yokeMean = yokeSum / SlotCount;
    for (int i = 1; i <= SlotPlaces; ++i) {
        J[i] = (J[i] - yokeMean) * 0.5;
    }
}

CurveBounds WindingCurveBounds() {
    const WindingCurves kept = curves;
    CurveBounds bounds;
    for (int step = 1; step <= LastStep; ++step) {
        ComputeWindingCurves(step);
        for (const SlotArray* curve : {&curves.SlotCurrent, &curves.FieldCurve, &curves.YokeFlux}) {
            for (int i = 1; i <= SlotPlaces; ++i) {
                bounds.lowest = std::min(bounds.lowest, (*curve)[i]);
                bounds.highest = std::max(bounds.highest, (*curve)[i]);
            }
        }
    }
    curves = kept;
    return bounds;
}

void ComputeFourierCoefficients() {
    constexpr Real pi = std::numbers::pi;
    constexpr Real h = pi / 12.0; // one slot pitch; 24 slots make one period
    for (int nu = 1; nu <= FourierOrders; ++nu) {
        const Real n = nu;
        Real sumA = 0.0;
        Real sumB = 0.0;
        for (int i = 1; i <= SlotCount; ++i) {
            const Real step = curves.SlotCurrent[i] / n;
            sumA += step * (std::sin(n * i * h) - std::sin(n * (i - 1) * h));
            sumB += step * (std::cos(n * (i - 1) * h) - std::cos(n * i * h));
        }
        curves.a[nu] = sumA / pi;
        curves.b[nu] = sumB / pi;
        curves.c[nu] = std::sqrt(curves.a[nu] * curves.a[nu] + curves.b[nu] * curves.b[nu]);
    }
}
