// The induction machine current-loading diagram of the 2.0 models: the current loadings of a
// model machine for a slip stepped over motor, generator and braking operation, the
// torque-slip characteristic built up point by point in view 2, and on request the locus of the
// stator current loading. Relies on the equivalent-circuit solver of the workbench, the frame,
// the view primitives and the phasor-table renderer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "models2/model_state.h"
#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"
#include "session/screen.h"

// Runs until the space bar on the circuit of Settings().machineData().InductionLoading, read on
// entry; expects an open graphics screen and the start values of the shared state. Keys: + -
// slip, B operating line. Returns BackToMenu.
ScreenEnd RunInductionLoadingDiagram();

// The screen's texts in both languages.
NamedTextTable InductionModelTexts();

// The next slip up and down the ladder of the + and - keys.
Real SlipUp(Real s);
Real SlipDown(Real s);

// The steps of the screen, on its module state (exposed for the tests and the benchmark).
// InitInductionModel writes the axes, the phasor table, the circuit values of the data in force
// with the scales picked for them, and the start slip.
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

// Runs the 2.0 current-loading diagram over every slip the keys reach, operating line included
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckInductionLoadingData(const MachineData& data, std::string* problem);
