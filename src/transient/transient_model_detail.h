// Steps of the transient model that the derivatives and the start state reach and the tests
// check one by one: the ramped load torque, the steady-state currents at a load angle and the
// no-load angle.
#pragma once

#include "transient/transient_model.h"

// Ramped load torque: Mw0 * t / T1 below T1, then Mw0 (plus A * sin(0.1 * ws * (t - T2))
// after T2).
Real LoadTorque(Real t);

struct SteadyCurrents {
    Real id = 0.0;
    Real iq = 0.0;
    Real iw = 0.0; // active current ("iwirk")
    Real ib = 0.0; // reactive current ("iblind")
};

// Stator currents with the rotor at ws, field current if0 and load angle delta.
SteadyCurrents SteadyStateCurrents(Real delta);

// The load angle at which i_q = 0 at no load (Newton iteration from 0 to |step| < 1e-7).
Real NoLoadAngle();
