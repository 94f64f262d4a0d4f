// What the synchronous machine phasor diagram 2.0 computes, step by step, for the tests and the
// benchmark: the machine's quantities at an operating point, the torques it holds in step, the
// drawing factors picked for a data set, the screen's steps on its module state, and what the
// keys set.
#pragma once

#include "platform/types.h"
#include "session/machine_data.h"

// The machine's quantities for an inner torque Mi and an excitation current If (referred to the
// stator). Angles in radians.
struct SynchronousQuantities {
    Real Theta = 0.0;   // load angle θ
    Real I0 = 0.0;      // magnetising current at no load, Us / |Rs + jXd|
    Real Up = 0.0;      // main-field voltage of the excitation, Xd * If
    Real DeltaU = 0.0;  // voltage across Rs + jXd
    Real Ush = 0.0;     // main-field (air-gap) voltage
    Real Beta = 0.0;    // angle between Up and Ush
    Real Is = 0.0;      // stator current
    Real Delta = 0.0;   // angle at the tip of Us in the voltage triangle
    Real Phi = 0.0;     // phase angle φ between Us and Is
    Real Epsilon = 0.0; // ε = φ - θ + β
    // The current that the voltage triangle drives through Rs + jXd, ΔU / |Rs + jXd|: the
    // current of the drops Rs Is and jXsσ Is.
    Real IsDrop = 0.0;
};
// With the machine data in force, or with the given machine.
SynchronousQuantities SynchronousQuantitiesFor(Real Mi, Real If);
SynchronousQuantities SynchronousQuantitiesFor(const SynchronousDiagramData& machine, Real Mi,
                                               Real If);

// The inner torques the machine holds in step at the excitation If, within the keys' range
// -MiMax..MiMax: the whole range without stator resistance, else up to the pull-out torque in
// either direction. Empty (Lowest > Highest) where even the largest generator torque of the
// keys cannot hold the machine; the excitation keys do not go there.
struct SynchronousTorqueRange {
    Real Lowest = 0.0;
    Real Highest = 0.0;
};
SynchronousTorqueRange SynchronousTorqueRangeFor(const SynchronousDiagramData& machine, Real If);

// Drawing factors: model units (of the views' extents) per volt, per ampere of the currents, per
// ampere of the current loadings and per ampere of the flux-density phasor.
struct SynchronousScales {
    Real Voltage = 1.0;
    Real Current = 7.0;
    Real Loading = 8.5;
    Real Flux = 16.0;
    bool operator==(const SynchronousScales&) const = default;
};
// The built-in factors for the built-in machine; for another one each factor is the built-in
// one while every phasor it draws stays inside its view over the whole key range and no 1-2-5
// value of at least twice the size would, else the largest 1-2-5 value at which they all do.
SynchronousScales SynchronousScalesFor(const SynchronousDiagramData& machine);

// The steps of the screen, on its module state. InitSynchronousModel reads the machine data in
// force.
void InitSynchronousModel();
void ComputeSynchronousModel();
void ProjectSynchronousPoints(int view);
void FillSynchronousTable();
// One full redraw of panels 1 and 2 and the numbers of panel 3.
void DrawSynchronousDiagram();

// What the keys set, and one key applied to it as the screen's key loop does (without drawing).
struct SynchronousSettings {
    Real Mi = 0.0;
    Real If = 0.0;
    bool ShowLoadings = false;
    bool UshReference = false;
    bool RotateDiagram = false;
};
SynchronousSettings CurrentSynchronousSettings();
void SetSynchronousSettings(const SynchronousSettings& settings);
void ApplySynchronousKey(char key);
// The drawing factors the screen picked on entry.
SynchronousScales CurrentSynchronousScales();
