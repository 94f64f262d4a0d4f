// What the induction machine's current-loading diagram 2.0 computes and draws, step by step,
// for the tests and the benchmark: the slip ladders of the + and - keys, the screen's steps on
// its module state, the scales picked for a data set, the slips the keys and the operating line
// reach, and the picture at one slip.
#pragma once

#include <array>
#include <vector>

#include "models2/model_state.h"
#include "platform/types.h"
#include "session/machine_data.h"

// The next slip up and down the ladder of the + and - keys.
Real SlipUp(Real s);
Real SlipDown(Real s);

// The steps of the screen, on its module state. InitInductionModel writes the axes, the phasor
// table, the circuit values of the data in force with the scales picked for them, and the start
// slip.
void InitInductionModel();
void DrawTorquePanel();
// Solving and points, then the redraw of panel 1, the torque point and the values.
void DrawInductionDiagram();

// The scales and references of the picture for one data set, picked on entry over every slip
// the keys reach and the operating line. With the built-in data: 360, 755, 18.125, 10500, 5600,
// 0.2.
struct InductionLoadingScales {
    Real currentDivisor; // amperes per unit square of view 1
    Real voltageDivisor; // volts of Ush to the lengths of the voltage and flux-density arrows
    Real phiReference;   // amperes: a(Is) at the slip shown as 0.00, the foot φ is measured from
    Real torqueDivisor;  // of -r(Iµ) a(Is) per unit height of view 2
    Real torqueOffset;   // added to -r(Iµ) a(Is) before the division
    Real mirrorShift;    // height added to the points of the mirrored side
};
InductionLoadingScales InductionLoadingScalesFor(const InductionMachineData& data);

// Every internal slip the + and - keys reach from the start slip (the start slip first, then
// upwards, then downwards), and the slips of the operating line's sweep.
std::vector<Real> InductionLoadingSlips();
std::vector<Real> InductionOperatingLineSlips();

inline constexpr int InductionLoadingPointCount = 10;
// What the screen computes at the internal slip s: the points 0..9 of view 1, the components
// of Is and Iµ in phase with and in quadrature to Ush (the in-phase ones negated on the
// mirrored side), Ush, φ (radians), α (degrees) and the torque point's y in view 2 (drawn only
// where the slip lies on the chart).
struct InductionLoadingView {
    std::array<DiagramPoint, InductionLoadingPointCount> points{};
    Real isActive = 0.0;
    Real isReactive = 0.0;
    Real imuActive = 0.0;
    Real imuReactive = 0.0;
    Real ushAbs = 0.0;
    Real phi = 0.0;
    Real alpha = 0.0;
    Real torqueY = 0.0;
    bool onTorqueChart = false;
};
InductionLoadingView InductionLoadingViewAt(const InductionMachineData& data,
                                            const InductionLoadingScales& scales, Real s);
// The operating line's points in view 1, one per slip of its sweep (the mirror image, drawn
// too, has every x replaced by 1 - x).
std::vector<DiagramPoint> InductionOperatingLinePoints(const InductionMachineData& data,
                                                       const InductionLoadingScales& scales);
