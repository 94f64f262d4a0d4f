// Steps of the salient-pole machine's screen that it reaches only through its entry and its
// data check, declared for the tests: the current components at a load angle, the powers and
// the pull-out torque, the torque table's angles, torques and slots, the current scale the
// diagram takes for the data and the key-line text of an excitation level.
#pragma once

#include "workbench/salient_pole_screen.h"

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
