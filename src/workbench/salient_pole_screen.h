// Phasor diagram of the salient-pole synchronous machine on a fixed network: the stator current
// as the sum of a constant part Ia, the reluctance part Ib (turning with twice the load angle)
// and the excitation part Ic, for the load angle and the excitation Up that the student sets;
// the torque-angle curve and up to five saved current loci. Runs as a locus screen (locus_screen.h)
// on the workbench framework; returns on the space bar.
#pragma once

#include <string>

#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"
#include "session/screen.h"

// Current components (per unit) at the load-angle value θ (θ·100 degrees).
struct SalientPoleResult {
    Real Ia = 0.0;   // the constant component, set by the network voltage and the reactances
    Real B = 0.0;    // magnitude of the reluctance component Ib
    Real C3re = 0.0; // Ia + Ib (with Ia along the negative real axis)
    Real C3im = 0.0;
    Real C4re = 0.0; // Ia + Ib + Ic, the stator current
    Real C4im = 0.0;
};

SalientPoleResult SolveSalientPole(Real theta, Real Up, Real Us, Real Xd, Real Xq);

// Load angle in degrees of torque-table point k (0..24) and the torque there.
Real SalientPoleTableAngle(int k);
Real SalientPoleTableTorque(Real degrees, Real Up, Real Us, Real Xd, Real Xq);

// The stator current and the powers drawn from the network at a solved operating point (per
// unit, consumer arrows): |Is|; P, positive as a motor; Q, positive when under-excited; and
// cos φ = P / (|Us|·|Is|), with the sign of P (NaN without current).
struct SalientPolePowers {
    Real IsAbs = 0.0;
    Real cosPhi = 0.0;
    Real P = 0.0;
    Real Q = 0.0;
};
SalientPolePowers SalientPolePowersOf(const SalientPoleResult& result, Real Us);

// The pull-out torque, the largest torque of the torque-angle characteristic over every load
// angle, and its load angle in degrees (NaN where the torque is zero at every angle).
struct SalientPolePullOut {
    Real torque = 0.0;
    Real degrees = 0.0;
};
SalientPolePullOut SalientPolePullOutTorque(Real Up, Real Us, Real Xd, Real Xq);

// Slot of the torque table (and of the cross store) for the load-angle value θ.
int SalientPoleSlotIndex(Real theta);

// The largest of the first table torque and of every table torque at which the torque
// magnitude rises.
Real SalientPoleLargestTableTorque(Real Up, Real Us, Real Xd, Real Xq);

// The diagram's current scale for the reactances Xd, Xq and the data's Us and Up levels, in
// model units per unit current (2 pixels per model unit): 55 where every phasor tip over every
// load angle and every Up level the keys reach (all four; without the first when Xd = Xq) lies
// in its area in both views, else the largest smaller scale whose pixels per unit current are a
// value of the 1-2-5 series and fit; 0 when none does.
Real SalientPoleCurrentScale(const SalientPoleData& data, Real Xd, Real Xq);

// The key-line text of an excitation level: one decimal where the value is a whole tenth,
// else two ("0.5", "1.25").
std::string SalientPoleUpText(Real Up);

// Runs the screen with the reactances Xd and Xq and the network voltage and excitation levels
// of the machine data in force on entry; returns BackToMenu.
ScreenEnd SalientPolePhasorScreen(Real Xd, Real Xq);

// The screen's texts: title, key lines, value panel and data-table words.
NamedTextTable SalientPoleTexts();
// The texts of the data check's messages.
NamedTextTable SalientPoleCheckTexts();

// Runs the salient-pole machine and its case Xd = Xq over every load angle and excitation
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckSalientPoleData(const MachineData& data, std::string* problem);
