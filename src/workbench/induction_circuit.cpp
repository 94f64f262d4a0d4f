// Solver of the induction machine's equivalent circuit; relies on the shared complex
// operations and leaves their ComplexResult overwritten.
#include "workbench/induction_circuit.h"

#include <cmath>
#include <numbers>

#include "draw/complex.h"

// Solves the equivalent circuit from the terminals inwards: total impedance gives the stator
// current, the stator drop then gives the air-gap voltage, and that voltage gives the branch
// currents. The torque function takes the finished solution. Every complex operation leaves its
// answer in the shared ComplexResult, so each result must be copied out before the next call.
InductionCircuitData InductionCircuitOf(const InductionMachineData& machine) {
    // The values are matched to the fields by position, so this order must follow the declaration
    // of InductionCircuitData.
    return {machine.Us,      machine.Rs, machine.XsSigma, machine.Rr,
            machine.XrSigma, machine.Xh, machine.RFe,     machine.f};
}

InductionSolution SolveInductionCircuit(const InductionCircuitData& data, Real s) {
    InductionSolution out;
    const Real Rs = data.Rs;
    const Real Rr = data.Rr;

    // Magnetising branch: RFe in parallel with jXh.
    const Real denominator = data.RFe * data.RFe + data.Xh * data.Xh;
    // With the model data (RFe 40, Xh 10) the denominator is 1700, giving about 2.35 + j9.41 ohm.
    const Real zmRe = data.RFe * data.Xh * data.Xh / denominator;
    const Real zmIm = data.RFe * data.RFe * data.Xh / denominator;

    // Rotor branch R'r/s + jX'rσ in parallel with it, then the stator impedance in series.
    ComplexParallel(zmRe, zmIm, Rr / s, data.XrSigma);
    const Real zRe = ComplexResult.Re + Rs;
    const Real zIm = ComplexResult.Im + data.XsSigma;

    ComplexDiv(data.Us, 0.0, zRe, zIm);
    out.Is = {ComplexResult.Re, ComplexResult.Im};
    out.IsAbs = ComplexResult.Abs;

    // Air-gap voltage: Us minus the stator drop (Rs + jXsσ)·Is.
    ComplexMul(out.Is.Re, out.Is.Im, Rs, data.XsSigma);
    out.Ush = {data.Us - ComplexResult.Re, -ComplexResult.Im};
    out.UshAbs = std::sqrt(out.Ush.Re * out.Ush.Re + out.Ush.Im * out.Ush.Im);

    out.DiagramAngle =
        out.Ush.Re == 0.0 ? std::numbers::pi / 2.0 : std::atan(out.Ush.Im / out.Ush.Re);

    // Dividing by jXh puts Imu a quarter turn behind Ush, while dividing by the real RFe keeps IFe
    // in phase with it.
    ComplexDiv(out.Ush.Re, out.Ush.Im, 0.0, data.Xh);
    out.Imu = {ComplexResult.Re, ComplexResult.Im};
    out.ImuAbs = ComplexResult.Abs;
    ComplexDiv(out.Ush.Re, out.Ush.Im, data.RFe, 0.0);
    out.IFe = {ComplexResult.Re, ComplexResult.Im};
    out.IFeAbs = ComplexResult.Abs;

    // The node balance leaves the rotor current as the remainder, so Imu and IFe must be known
    // first.
    out.Ir = {out.Is.Re - (out.Imu.Re + out.IFe.Re), out.Is.Im - (out.Imu.Im + out.IFe.Im)};
    out.IrAbs = std::sqrt(out.Ir.Re * out.Ir.Re + out.Ir.Im * out.Ir.Im);

    // What remains of Us after Rs·Is and Ush is the leakage drop jXsσ·Is.
    ComplexSub(data.Us, 0.0, Rs * out.Is.Re + out.Ush.Re, Rs * out.Is.Im + out.Ush.Im);
    out.XsIsAbs = ComplexResult.Abs;
    out.RsIsAbs =
        std::sqrt((Rs * out.Is.Im) * (Rs * out.Is.Im) + (Rs * out.Is.Re) * (Rs * out.Is.Re));

    const Real rrIrRe = Rr * out.Ir.Re / s;
    const Real rrIrIm = Rr * out.Ir.Im / s;
    ComplexSub(out.Ush.Re, out.Ush.Im, rrIrRe, rrIrIm);
    out.XrIrAbs = ComplexResult.Abs;
    out.RrIrAbs = std::sqrt(rrIrRe * rrIrRe + rrIrIm * rrIrIm);
    return out;
}

// Pass the slip the solution was solved for, since IrAbs depends on it; a negative slip gives a
// negative torque.
Real InductionAirGapTorque(const InductionCircuitData& data, const InductionSolution& solution,
                           Real s) {
    return solution.IrAbs * solution.IrAbs * data.Rr /
           (2.0 * std::numbers::pi * data.Frequency * s);
}
