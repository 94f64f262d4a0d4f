// The synchronous machine's transient model: parameters, constant matrices, load torque,
// derivatives, steady-state currents and the no-load angle. The matrices are computed once per
// screen by ComputeMachineMatrices; everything else reads the model in force. Sine and cosine
// are those of draw/portable_trig.h, the same bits everywhere: C libraries differ in the last
// bit of a few per cent of them, and the integration of a machine that slips poles carries such
// a bit into the digits shown, so the runs come out the same on every machine only with one
// sine and cosine.
#include "transient/transient_model.h"

#include <cmath>
#include <numbers>

#include "draw/portable_trig.h"

namespace {

// The model in force: the machine's parameters and matrices for the screen or check running.
TransientModel model;

} // namespace

void TransientModel::reset() {
    *this = TransientModel{};
}

const TransientModel& CurrentTransientModel() {
    return model;
}

void SetTransientModel(const TransientModel& kept) {
    model = kept;
}

void SetTransientParameters(const LoadStepData& machine, Real Mw0) {
    model.reset();
    TransientModel& m = model;
    m.Lf = machine.Lf;
    m.Ld = machine.Ld;
    m.Lq = machine.Lq;
    m.M = machine.M;
    m.Rf = machine.Rf;
    m.Rs = machine.Rs;
    m.tetm = machine.Theta;
    m.ws = machine.OmegaS;
    m.Ua = machine.U;
    m.uf = machine.uf;
    m.Mw0 = Mw0;
    m.T1 = machine.T1;
    m.T2 = machine.T2;
    m.A = machine.A;
    m.if0 = m.uf / m.Rf;
    m.Xd = m.ws * m.Ld;
    m.Xq = m.ws * m.Lq;
    m.Up0 = m.ws * m.M * m.if0;
    m.D = m.Rs * m.Rs + m.Xd * m.Xq;
}

void SetTransientParameters(Real Mw0) {
    SetTransientParameters(LoadStepData{}, Mw0);
}

void ComputeMachineMatrices() {
    TransientModel& m = model;
    SquareMatrix inductance{};
    inductance.a[0][0] = m.Lf;
    inductance.a[0][1] = m.M;
    inductance.a[1][0] = m.M;
    inductance.a[1][1] = m.Ld;
    inductance.a[2][2] = m.Lq;
    SquareMatrix resistance{};
    resistance.a[0][0] = m.Rf;
    resistance.a[1][1] = m.Rs;
    resistance.a[2][2] = m.Rs;
    SquareMatrix speedVoltage{};
    speedVoltage.a[1][2] = -m.Lq;
    speedVoltage.a[2][0] = m.M;
    speedVoltage.a[2][1] = m.Ld;

    ClearMatrix(m.BMatrix, MaxMatrixSize);
    InvertMatrix(inductance, m.BMatrix, 3);
    MultiplyMatrices(m.BMatrix, resistance, m.AMatrix, 3);
    ScaleMatrix(m.AMatrix, 3, -1.0);
    MultiplyMatrices(m.BMatrix, speedVoltage, m.NwMatrix, 3);
    ScaleMatrix(m.NwMatrix, 3, -1.0);
    Real squares = 0.0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const Real entry = resistance.a[r][r] * m.BMatrix.a[r][c];
            squares += entry * entry;
        }
    }
    m.decayRate = std::sqrt(squares);
}

Real LoadTorque(Real t) {
    const TransientModel& m = model;
    Real torque = t < m.T1 ? m.Mw0 * t / m.T1 : m.Mw0;
    // Without an amplitude the oscillation adds exactly nothing: its sine is not computed.
    if (t > m.T2 && m.A != 0.0) {
        torque = m.Mw0 + m.A * PortableSin(0.1 * m.ws * (t - m.T2));
    }
    return torque;
}

Real MachineDerivatives(Real t, const MachineState& x, MachineState& dxdt) {
    const TransientModel& m = model;
    const Real i[3] = {x[0], x[1], x[2]};
    const Real omega = x[3];
    const Real delta = x[4];
    const SineCosine angle = PortableSineCosine(delta);
    const Real u[3] = {m.uf, -m.Ua * angle.sin, m.Ua * angle.cos};
    // L di/dt = -R i - omega G i + u.
    for (int r = 0; r < 3; ++r) {
        const Real* a = m.AMatrix.a[r];
        const Real* nw = m.NwMatrix.a[r];
        const Real* b = m.BMatrix.a[r];
        dxdt[static_cast<std::size_t>(r)] = a[0] * i[0] + a[1] * i[1] + a[2] * i[2] +
                                            omega * (nw[0] * i[0] + nw[1] * i[1] + nw[2] * i[2]) +
                                            b[0] * u[0] + b[1] * u[1] + b[2] * u[2];
    }
    const Real Mel = m.M * i[0] * i[2] + (m.Ld - m.Lq) * i[1] * i[2];
    dxdt[3] = (LoadTorque(t) + Mel) / m.tetm;
    dxdt[4] = m.ws - omega;
    return Mel;
}

SteadyCurrents SteadyStateCurrents(Real delta) {
    const TransientModel& m = model;
    const SineCosine angle = PortableSineCosine(delta);
    const Real sinDelta = angle.sin;
    const Real T = m.Ua * angle.cos - m.Up0;
    SteadyCurrents result{};
    result.id = (-m.Ua * sinDelta * m.Rs + T * m.Xq) / m.D;
    result.iq = (T * m.Rs + m.Ua * sinDelta * m.Xd) / m.D;
    const ActiveReactiveCurrents grid = ActiveReactive(delta, result.id, result.iq);
    result.iw = grid.iw;
    result.ib = grid.ib;
    return result;
}

ActiveReactiveCurrents ActiveReactive(Real delta, Real id, Real iq) {
    const SineCosine angle = PortableSineCosine(delta);
    const Real sinDelta = angle.sin;
    const Real cosDelta = angle.cos;
    ActiveReactiveCurrents result{};
    result.iw = -id * sinDelta + iq * cosDelta;
    result.ib = -id * cosDelta - iq * sinDelta;
    return result;
}

ActiveReactiveCurrents ActiveReactive(const MachineState& x) {
    return ActiveReactive(x[4], x[1], x[2]);
}

Real NoLoadAngle() {
    const TransientModel& m = model;
    // f(delta) = Rs cos delta + Xd sin delta - (Up0 / U) Rs = 0, where i_q vanishes.
    Real delta = 0.0;
    Real step = 1.0;
    // Newton converges in a few steps from 0; the bound only keeps a broken parameter set
    // from looping forever.
    for (int iteration = 0; iteration < 100 && std::fabs(step) >= 1e-7; ++iteration) {
        const Real f = m.Rs * PortableCos(delta) + m.Xd * PortableSin(delta) - m.Up0 / m.Ua * m.Rs;
        step = f / (m.Rs * PortableSin(delta) - m.Xd * PortableCos(delta));
        delta += step;
    }
    return delta;
}

MachineState StartState() {
    const Real delta0 = NoLoadAngle();
    const SteadyCurrents start = SteadyStateCurrents(delta0);
    // At no load the rotor runs at the synchronous speed.
    return MachineState{model.if0, start.id, 0.0, model.ws, delta0};
}

std::array<LocusPoint, LocusPointCount> ReferenceLocus() {
    std::array<LocusPoint, LocusPointCount> locus{};
    for (int k = -30; k <= 450; ++k) {
        const SteadyCurrents s = SteadyStateCurrents(k * std::numbers::pi / 360.0);
        locus[static_cast<std::size_t>(k + 30)] = LocusPoint{-s.ib, s.iw};
    }
    return locus;
}
