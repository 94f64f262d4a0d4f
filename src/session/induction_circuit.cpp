// Solver of the induction machine's equivalent circuit on the complex operations of
// draw/complex.h.
#include "session/induction_circuit.h"

#include <cmath>
#include <numbers>

#include "draw/complex.h"
#include "session/export.h"

// The initialiser fills InductionCircuitData by position, so it must follow the order in which
// that record declares its fields; all of them are Real, and a swapped pair would compile without
// complaint. The pole pairs are not part of the circuit and reach InductionShaftAt as a separate
// argument.
InductionCircuitData InductionCircuitOf(const InductionMachineData& machine) {
    return {machine.Us,      machine.Rs, machine.XsSigma, machine.Rr,
            machine.XrSigma, machine.Xh, machine.RFe,     machine.f};
}

// Works from the terminals inwards: the total impedance gives the stator current, its drop gives
// the air-gap voltage, and that voltage gives the branch currents. Each step reads results of the
// one before.
InductionSolution SolveInductionCircuit(const InductionCircuitData& data, Real s) {
    InductionSolution out;
    const Real Rs = data.Rs;
    const Real Rr = data.Rr;

    // Magnetising branch: RFe in parallel with jXh.
    const Real denominator = data.RFe * data.RFe + data.Xh * data.Xh;
    // Product over sum, RFe·jXh / (RFe + jXh), made real below by the conjugate. With RFe = 3 and
    // Xh = 4 the denominator is 25, the real part 48/25 = 1.92 and the imaginary part 36/25 =
    // 1.44.
    const Real zmRe = data.RFe * data.Xh * data.Xh / denominator;
    const Real zmIm = data.RFe * data.RFe * data.Xh / denominator;

    // Rotor branch R'r/s + jX'rσ in parallel with it, then the stator impedance in series.
    const ComplexValue rotorAndMagnetising = ComplexParallel(zmRe, zmIm, Rr / s, data.XrSigma);
    const Real zRe = rotorAndMagnetising.Re + Rs;
    const Real zIm = rotorAndMagnetising.Im + data.XsSigma;

    const ComplexValue is = ComplexDiv(data.Us, 0.0, zRe, zIm);
    out.Is = {is.Re, is.Im};
    out.IsAbs = is.Abs;

    // Air-gap voltage: Us minus the stator drop (Rs + jXsσ)·Is.
    const ComplexValue statorDrop = ComplexMul(out.Is.Re, out.Is.Im, Rs, data.XsSigma);
    out.Ush = {data.Us - statorDrop.Re, -statorDrop.Im};
    out.UshAbs = std::sqrt(out.Ush.Re * out.Ush.Re + out.Ush.Im * out.Ush.Im);

    out.DiagramAngle =
        out.Ush.Re == 0.0 ? std::numbers::pi / 2.0 : std::atan(out.Ush.Im / out.Ush.Re);

    const ComplexValue imu = ComplexDiv(out.Ush.Re, out.Ush.Im, 0.0, data.Xh);
    out.Imu = {imu.Re, imu.Im};
    out.ImuAbs = imu.Abs;
    const ComplexValue iFe = ComplexDiv(out.Ush.Re, out.Ush.Im, data.RFe, 0.0);
    out.IFe = {iFe.Re, iFe.Im};
    out.IFeAbs = iFe.Abs;

    // Current balance at the air-gap node: what the magnetising and iron-loss branches do not take
    // flows into the rotor.
    out.Ir = {out.Is.Re - (out.Imu.Re + out.IFe.Re), out.Is.Im - (out.Imu.Im + out.IFe.Im)};
    out.IrAbs = std::sqrt(out.Ir.Re * out.Ir.Re + out.Ir.Im * out.Ir.Im);

    // Us less the resistive drop and the air-gap voltage leaves the drop over the stator leakage
    // reactance.
    out.XsIsAbs =
        ComplexSub(data.Us, 0.0, Rs * out.Is.Re + out.Ush.Re, Rs * out.Is.Im + out.Ush.Im).Abs;
    out.RsIsAbs =
        std::sqrt((Rs * out.Is.Im) * (Rs * out.Is.Im) + (Rs * out.Is.Re) * (Rs * out.Is.Re));

    const Real rrIrRe = Rr * out.Ir.Re / s;
    const Real rrIrIm = Rr * out.Ir.Im / s;
    out.XrIrAbs = ComplexSub(out.Ush.Re, out.Ush.Im, rrIrRe, rrIrIm).Abs;
    out.RrIrAbs = std::sqrt(rrIrRe * rrIrRe + rrIrIm * rrIrIm);
    return out;
}

Real InductionAirGapTorque(const InductionCircuitData& data, const InductionSolution& solution,
                           Real s) {
    // One phase and no pole pairs: the torque of InductionShaftAt is 3·polePairs times this value.
    return solution.IrAbs * solution.IrAbs * data.Rr /
           (2.0 * std::numbers::pi * data.Frequency * s);
}

namespace {

enum class Txt { Torque, Speed, Power, Count };
constexpr TextTable<Txt> Texts = {
    {Txt::Torque, "Luftspaltmoment M", "Internal torque M"},
    {Txt::Speed, "Drehzahl n", "Speed n"},
    {Txt::Power, "mechanische Leistung Pmech", "Mechanical power Pmech"},
};

} // namespace

NamedTextTable InductionCircuitTexts() {
    return {"induction_circuit", Texts.Rows()};
}

InductionShaft InductionShaftAt(const InductionCircuitData& data, const InductionSolution& solution,
                                Real s, Real polePairs) {
    // With f = 50, two pole pairs and s = 0.04 the speed is 0.96·60·50/2 = 1440 1/min, and 96 % of
    // the air-gap power becomes mechanical power.
    const Real airGapPower = 3.0 * solution.IrAbs * solution.IrAbs * data.Rr / s;
    const Real synchronous = 2.0 * std::numbers::pi * data.Frequency / polePairs;
    return {airGapPower / synchronous, (1.0 - s) * 60.0 * data.Frequency / polePairs,
            airGapPower * (1.0 - s)};
}

void AddInductionShaftRows(DataTable& values, const InductionCircuitData& data,
                           const InductionSolution& solution, Real s, Real polePairs) {
    // Written as a negation so that NaN leaves here too; InductionShaftAt divides by polePairs.
    if (!(polePairs > 0.0)) {
        return;
    }
    const InductionShaft shaft = InductionShaftAt(data, solution, s, polePairs);
    AddValue(values, Texts(Txt::Torque), shaft.torque, "N·m");
    AddValue(values, Texts(Txt::Speed), shaft.speed, "1/min");
    AddValue(values, Texts(Txt::Power), shaft.power, "W");
}
