// Steps of the integrator that the machine model's step takes and the tests and benchmarks check
// one by one: Fehlberg's 13-stage tableau and the single step of the method, for any derivative
// function and for the machine model's.
#pragma once

#include "transient/rkf78.h"

struct Rkf78Tableau {
    Real c[Rkf78Stages] = {};                  // stage nodes
    Real a[Rkf78Stages][Rkf78Stages - 1] = {}; // coupling coefficients, a[s][k] for k < s
    Real b[Rkf78Stages] = {};                  // eighth-order weights
    Real bLow[Rkf78Stages] = {};               // seventh-order weights (the embedded method)
};

// Fehlberg's published coefficients.
const Rkf78Tableau& Rkf78Coefficients();

using DerivativeFunction = Real (*)(Real t, const MachineState& x, MachineState& dxdt);

// One step of size h for dx/dt = derivatives(t, x): x and t are advanced; the values the
// derivative function returns at the first and the last stage are handed back.
Rkf78Torques Rkf78Step(DerivativeFunction derivatives, Real& t, MachineState& x, Real h);

// One step of the machine model (MachineDerivatives).
Rkf78Torques Rkf78Step(Real& t, MachineState& x, Real h);
