// The synchronous machine phasor diagram of the 2.0 models: a cylindrical-rotor machine on a
// fixed-voltage network, set by inner torque and excitation current, drawn as phasors in view 1
// (voltages, currents, current loadings) and view 2 (the stator current split into active and
// reactive parts). Relies on the frame, the view primitives and the phasor-table renderer;
// rewrites the shared tables before every redraw and leaves LastKey = 0.
#pragma once

#include <string>

#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"

// The machine's quantities for an inner torque Mi and an excitation current If (referred to the
// stator), with the fixed machine values Us 780, Rs 0, Xh 10, Xsσ 2.5, MiMax 50. Angles in
// radians.
struct SynchronousQuantities {
    Real Theta = 0.0;   // load angle θ
    Real I0 = 0.0;      // magnetising current at no load, Us / Xd
    Real Up = 0.0;      // main-field voltage of the excitation, Xd * If
    Real DeltaU = 0.0;  // voltage across Xd
    Real Ush = 0.0;     // main-field (air-gap) voltage
    Real Beta = 0.0;    // angle between Up and Ush
    Real Is = 0.0;      // stator current
    Real Delta = 0.0;   // angle at the tip of Us in the voltage triangle
    Real Phi = 0.0;     // phase angle φ between Us and Is
    Real Epsilon = 0.0; // ε = φ - θ + β
};
SynchronousQuantities SynchronousQuantitiesFor(Real Mi, Real If);

// Runs until the space bar; expects an open graphics screen and the start values of the shared
// state. Keys: + - inner torque, * / excitation current, A loadings, S reference axes, D turn.
void RunSynchronousDiagram();

// The screen's texts in both languages.
NamedTextTable SynchronousModelTexts();

// The steps of the screen, on its module state (exposed for the tests and the benchmark).
void InitSynchronousModel();
void ComputeSynchronousModel();
void ProjectSynchronousPoints(int view);
void FillSynchronousTable();
// One full redraw of panels 1 and 2 and the numbers of panel 3.
void DrawSynchronousDiagram();

// Runs the 2.0 synchronous diagram over every torque and excitation the keys reach
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckSynchronousDiagramData(const MachineData& data, std::string* problem);
