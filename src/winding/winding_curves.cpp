// Slot currents, field and yoke flux of one step, and the Fourier coefficients of the slot
// currents. Relies on the data set read last (direction factors and phase angles); keeps the
// results of the step computed last for the screen to draw and list.
#include "winding/winding_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <tuple>
#include <vector>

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

WindingFactors ComputeWindingFactors() {
    const WindingData& winding = CurrentWinding();
    // Rounding leaves the sums of up to 48 unit phasors a few 1e-16 off where they cancel.
    constexpr Real Zero = 1e-9;
    // The coil sides of slot i weigh its phasor e^(-jνx), x = (2i - 1)·π/24: the forward wave by
    // Σ s·e^(jφ), the backward one by Σ s·e^(-jφ), phase 1 by Σ s of its sides.
    struct Weights {
        Real forwardRe = 0.0, forwardIm = 0.0;
        Real backwardRe = 0.0, backwardIm = 0.0;
        Real phaseOne = 0.0;
    };
    std::array<Weights, SlotCount + 1> weights{};
    int count = 0;
    int phaseOneCount = 0;
    for (int i = 1; i <= SlotCount; ++i) {
        Weights& w = weights[static_cast<std::size_t>(i)];
        for (const auto& [code, direction, phase] :
             {std::tuple{winding.LayerA[i], winding.DirectionA[i], winding.PhaseA[i]},
              std::tuple{winding.LayerB[i], winding.DirectionB[i], winding.PhaseB[i]}}) {
            if (direction == 0.0) {
                continue;
            }
            ++count;
            const Real c = direction * std::cos(phase);
            const Real s = direction * std::sin(phase);
            w.forwardRe += c;
            w.forwardIm += s;
            w.backwardRe += c;
            w.backwardIm -= s;
            if (std::fabs(code) == 1.0) {
                w.phaseOne += direction;
                ++phaseOneCount;
            }
        }
    }
    WindingFactors factors;
    if (count == 0) {
        return factors;
    }
    // e^(-jkπ/24) for k = 0..47: every slot phasor of every order is one of them.
    constexpr int Turn = 2 * SlotCount;
    std::array<Real, Turn> unitRe{};
    std::array<Real, Turn> unitIm{};
    for (int k = 0; k < Turn; ++k) {
        unitRe[static_cast<std::size_t>(k)] = std::cos(k * std::numbers::pi / SlotCount);
        unitIm[static_cast<std::size_t>(k)] = -std::sin(k * std::numbers::pi / SlotCount);
    }
    struct Order {
        Real forward = 0.0;
        Real backward = 0.0;
        Real phaseOne = 0.0;
    };
    const auto cleaned = [](Real factor) { return factor < Zero ? 0.0 : factor; };
    std::array<Order, FourierOrders + 1> orders{};
    for (int nu = 1; nu <= FourierOrders; ++nu) {
        Real forwardRe = 0.0, forwardIm = 0.0;
        Real backwardRe = 0.0, backwardIm = 0.0;
        Real phaseOneRe = 0.0, phaseOneIm = 0.0;
        for (int i = 1; i <= SlotCount; ++i) {
            const Weights& w = weights[static_cast<std::size_t>(i)];
            const auto k = static_cast<std::size_t>(nu * (2 * i - 1) % Turn);
            const Real re = unitRe[k];
            const Real im = unitIm[k];
            forwardRe += w.forwardRe * re - w.forwardIm * im;
            forwardIm += w.forwardRe * im + w.forwardIm * re;
            backwardRe += w.backwardRe * re - w.backwardIm * im;
            backwardIm += w.backwardRe * im + w.backwardIm * re;
            phaseOneRe += w.phaseOne * re;
            phaseOneIm += w.phaseOne * im;
        }
        Order& order = orders[static_cast<std::size_t>(nu)];
        order.forward = cleaned(std::hypot(forwardRe, forwardIm) / count);
        order.backward = cleaned(std::hypot(backwardRe, backwardIm) / count);
        order.phaseOne = phaseOneCount > 0
                             ? cleaned(std::hypot(phaseOneRe, phaseOneIm) / phaseOneCount)
                             : std::numeric_limits<Real>::quiet_NaN();
    }
    const auto strongest = [](const Order& order) {
        return std::max(order.forward, order.backward);
    };
    int p = 1;
    for (int nu = 2; nu <= FourierOrders; ++nu) {
        if (strongest(orders[static_cast<std::size_t>(nu)]) >
            strongest(orders[static_cast<std::size_t>(p)]) + Zero) {
            p = nu;
        }
    }
    if (strongest(orders[static_cast<std::size_t>(p)]) == 0.0) {
        return factors;
    }
    factors.polePairs = p;
    const Order& working = orders[static_cast<std::size_t>(p)];
    const Real workingDirection = working.forward >= working.backward ? 1.0 : -1.0;
    for (int nu = 1; nu <= FourierOrders; ++nu) {
        const Order& order = orders[static_cast<std::size_t>(nu)];
        const Real strength = strongest(order);
        const bool cancel = strength == 0.0;
        if (cancel && !(order.phaseOne > 0.0)) {
            continue;
        }
        const Real direction = order.forward >= order.backward ? 1.0 : -1.0;
        factors.rows.push_back({nu, static_cast<Real>(nu) / p,
                                cancel ? 0.0 : strength * direction * workingDirection,
                                cancel ? order.phaseOne : std::numeric_limits<Real>::quiet_NaN()});
    }
    return factors;
}
