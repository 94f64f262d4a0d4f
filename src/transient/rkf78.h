// The Runge-Kutta-Fehlberg 7(8) method with a fixed step and no step-size control: Fehlberg's
// 13-stage tableau, one step that advances the state with the eighth-order weights, and the
// machine model's step, taken in equal parts where one would leave the method's stability
// region. Relies on the machine model for its derivatives; keeps no state of its own.
#pragma once

#include "platform/types.h"
#include "transient/transient_model.h"

inline constexpr int Rkf78Stages = 13;

struct Rkf78Tableau {
    Real c[Rkf78Stages] = {};                  // stage nodes
    Real a[Rkf78Stages][Rkf78Stages - 1] = {}; // coupling coefficients, a[s][k] for k < s
    Real b[Rkf78Stages] = {};                  // eighth-order weights
    Real bLow[Rkf78Stages] = {};               // seventh-order weights (the embedded method)
};

// Fehlberg's published coefficients.
const Rkf78Tableau& Rkf78Coefficients();

// The electrical torque at the first stage (old t, old x) and at the last stage (t + h).
struct Rkf78Torques {
    Real MelFirst = 0.0;
    Real MelLast = 0.0;
};

using DerivativeFunction = Real (*)(Real t, const MachineState& x, MachineState& dxdt);

// One step of size h for dx/dt = derivatives(t, x): x and t are advanced; the values the
// derivative function returns at the first and the last stage are handed back.
Rkf78Torques Rkf78Step(DerivativeFunction derivatives, Real& t, MachineState& x, Real h);

// One step of the machine model (MachineDerivatives).
Rkf78Torques Rkf78Step(Real& t, MachineState& x, Real h);

// The equal parts a step of h of the machine model takes from state x: the currents' fastest
// motion is bounded by nu = decay + |omega| (their fastest decay, the model's decayRate, and their
// turn at the rotor speed in rotor axes), and the method stays stable for h nu up to 2.36; each
// part keeps h nu / parts <= 1, so ceil(h nu) parts, 1 while h nu <= 1 (the built-in machine
// needs 0.61 at most). At most MaxMachineSubsteps.
inline constexpr int MaxMachineSubsteps = 1 << 20;
int MachineSubsteps(const MachineState& x, Real h);

// One step of h of the machine model (MachineDerivatives) in MachineSubsteps(x, h) equal parts;
// t becomes t + h. The torques are those of the first stage of the first part and of the last
// stage of the last part.
Rkf78Torques MachineStep(Real& t, MachineState& x, Real h);
