// The synchronous machine without damper winding on a rigid grid: its parameters, the constant
// matrices of the current equations, the ramped load torque, the derivatives of the state
// (i_f, i_d, i_q, omega, delta), the steady-state current locus and the no-load angle.
// Relies on the square-matrix routines; keeps the parameters and matrices as the model in force.
#pragma once

#include <array>

#include "platform/types.h"
#include "session/machine_data.h"
#include "transient/square_matrix.h"

// x1 = i_f (field current), x2 = i_d, x3 = i_q (stator currents in rotor axes),
// x4 = omega ("omm", mechanical angular speed), x5 = delta ("teta", load angle in radians).
inline constexpr int MachineStateSize = 5;
using MachineState = std::array<Real, MachineStateSize>;

struct TransientModel {
    // The built-in machine until SetTransientParameters sets one.
    Real Lf = LoadStepData{}.Lf;       // field self-inductance
    Real Ld = LoadStepData{}.Ld;       // d-axis inductance
    Real Lq = LoadStepData{}.Lq;       // q-axis inductance
    Real M = LoadStepData{}.M;         // field-stator mutual inductance
    Real Rf = LoadStepData{}.Rf;       // field resistance
    Real Rs = LoadStepData{}.Rs;       // stator resistance
    Real tetm = LoadStepData{}.Theta;  // moment of inertia
    Real ws = LoadStepData{}.OmegaS;   // synchronous angular speed
    Real Ua = LoadStepData{}.U;        // grid voltage U
    Real uf = LoadStepData{}.uf;       // field voltage
    Real Mw0 = LoadStepData{}.MwSmall; // final load torque
    Real T1 = LoadStepData{}.T1;       // ramp time of the load torque
    Real T2 = LoadStepData{}.T2;       // start of the superposed oscillation
    Real A = LoadStepData{}.A;         // amplitude of the superposed oscillation

    // Derived by SetTransientParameters.
    Real if0 = 6.0;  // uf / Rf
    Real Xd = 1.1;   // ws * Ld
    Real Xq = 0.4;   // ws * Lq
    Real Up0 = 6.3;  // ws * M * if0
    Real D = 0.4425; // Rs^2 + Xd * Xq

    // Over (i_f, i_d, i_q), by ComputeMachineMatrices: AMatrix = -L^-1 R,
    // NwMatrix = -L^-1 G, BMatrix = L^-1.
    SquareMatrix AMatrix{};
    SquareMatrix NwMatrix{};
    SquareMatrix BMatrix{};
    // ||R L^-1|| (Frobenius), by ComputeMachineMatrices: in flux coordinates the current
    // equations are d psi/dt = u - R L^-1 psi - omega (0, -psi_q, psi_d), so every rate of them
    // lies within decayRate + |omega|.
    Real decayRate = 0.0;

    void reset();
};

// The model in force, read by the derivatives and the screen; replaced whole to keep it over a
// computation for another machine.
const TransientModel& CurrentTransientModel();
void SetTransientModel(const TransientModel& kept);

// All parameters to the machine's values with the given final load torque, and the derived
// values.
void SetTransientParameters(const LoadStepData& machine, Real Mw0);
// The same with the built-in machine.
void SetTransientParameters(Real Mw0);

// L = [[Lf, M, 0], [M, Ld, 0], [0, 0, Lq]], R = diag(Rf, Rs, Rs),
// G = [[0, 0, 0], [0, 0, -Lq], [M, Ld, 0]]; inverts L once and fills the three matrices.
void ComputeMachineMatrices();

// Ramped load torque: Mw0 * t / T1 below T1, then Mw0 (plus A * sin(0.1 * ws * (t - T2))
// after T2).
Real LoadTorque(Real t);

// dx/dt of the state at time t; returns the electrical torque
// Mel = M * i_f * i_q + (Ld - Lq) * i_d * i_q.
Real MachineDerivatives(Real t, const MachineState& x, MachineState& dxdt);

struct SteadyCurrents {
    Real id = 0.0;
    Real iq = 0.0;
    Real iw = 0.0; // active current ("iwirk")
    Real ib = 0.0; // reactive current ("iblind")
};

// Stator currents with the rotor at ws, field current if0 and load angle delta.
SteadyCurrents SteadyStateCurrents(Real delta);

struct ActiveReactiveCurrents {
    Real iw = 0.0;
    Real ib = 0.0;
};

// The stator current relative to the grid voltage: iw = -i_d sin delta + i_q cos delta,
// ib = -i_d cos delta - i_q sin delta.
ActiveReactiveCurrents ActiveReactive(Real delta, Real id, Real iq);
ActiveReactiveCurrents ActiveReactive(const MachineState& x);

// The load angle at which i_q = 0 at no load (Newton iteration from 0 to |step| < 1e-7).
Real NoLoadAngle();

// (if0, i_d of the steady state at the no-load angle, 0, ws, no-load angle).
MachineState StartState();

// The reference locus: (-ib, iw) of the steady state for delta = k * pi / 360,
// k = -30 .. 450 (-15 to 225 degrees in half-degree steps).
inline constexpr int LocusPointCount = 481;
struct LocusPoint {
    Real x = 0.0; // -ib
    Real y = 0.0; // iw
};
std::array<LocusPoint, LocusPointCount> ReferenceLocus();
