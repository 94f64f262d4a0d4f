// The induction machine's T-shaped equivalent circuit (stator R and leakage X, magnetising
// reactance parallel to the iron-loss resistance, rotor leakage X and slip-dependent rotor R,
// all referred to the stator), solved for the induction screens of the workbench and of the 2.0
// models from the machine data's circuit tables, the offset that keeps their slips off 0, and the
// shaft of the three-phase machine (torque, speed, power) for both screens' value tables.
// Pure functions on records: the caller owns the circuit values and the solution. Relies on the
// complex operations of draw/complex.h and the value tables of session/export.h.
#pragma once

#include "platform/data_tables.h"
#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"

// Every operating value sits this little above its grid value, so that no slip the keys reach
// is exactly 0: the induction machine's rotor branch R'r/s and its air-gap torque divide by the
// slip. On every workbench screen (the salient-pole screen's load-angle value too) it also keeps
// the reachable values clear of the grid points at which the key ladders' comparisons and the
// torque table's slot index (Trunc) switch, so that rounding in the sums of the steps cannot
// tip a value into its neighbour's slot. No formula divides by 1 - s, so standstill (s = 1)
// carries the offset only for the grid's sake.
inline constexpr Real SlipOffset = 0.00001;

// The circuit values, per phase.
struct InductionCircuitData {
    Real Us = 0.0;        // stator phase voltage, a real phasor (V)
    Real Rs = 0.0;        // stator resistance (ohm)
    Real XsSigma = 0.0;   // stator leakage reactance Xsσ (ohm)
    Real Rr = 0.0;        // rotor resistance referred to the stator, R'r (ohm)
    Real XrSigma = 0.0;   // rotor leakage reactance referred to the stator, X'rσ (ohm)
    Real Xh = 0.0;        // magnetising reactance (ohm)
    Real RFe = 0.0;       // iron-loss resistance (ohm)
    Real Frequency = 0.0; // supply frequency (Hz); 2π·Frequency is the synchronous angular speed
    bool operator==(const InductionCircuitData&) const = default;
};

// The circuit values of a machine-data table.
InductionCircuitData InductionCircuitOf(const InductionMachineData& machine);

// A complex phasor.
struct CircuitPhasor {
    Real Re = 0.0;
    Real Im = 0.0;
};

// The solved circuit at one slip.
struct InductionSolution {
    CircuitPhasor Is;        // stator current
    CircuitPhasor Ush;       // air-gap voltage
    CircuitPhasor Imu;       // magnetising current Iµ
    CircuitPhasor IFe;       // iron-loss current
    CircuitPhasor Ir;        // rotor current I'r, the current into the rotor branch
    Real DiagramAngle = 0.0; // angle of Ush: arctan(Ush.Im / Ush.Re), π/2 when Ush.Re = 0
    Real IsAbs = 0.0;
    Real IrAbs = 0.0;
    Real ImuAbs = 0.0;
    Real IFeAbs = 0.0;
    Real UshAbs = 0.0;
    Real XsIsAbs = 0.0; // |jXsσ·Is|
    Real RsIsAbs = 0.0; // |Rs·Is|
    Real XrIrAbs = 0.0; // |jX'rσ·I'r|
    Real RrIrAbs = 0.0; // |R'r/s·I'r|
};

// Solves the circuit for the slip s (s must not be 0).
InductionSolution SolveInductionCircuit(const InductionCircuitData& data, Real s);

// Air-gap torque of one phase, IrAbs² · R'r / (2π · Frequency · s), in newton metres.
Real InductionAirGapTorque(const InductionCircuitData& data, const InductionSolution& solution,
                           Real s);

// The shaft of the three-phase machine at slip s with p pole pairs: the air-gap torque
// 3·I'r²·R'r/s over the synchronous angular speed 2π·f/p (N·m), the speed (1 - s)·60·f/p
// (1/min) and the mechanical power 3·I'r²·R'r·(1 - s)/s (W), the torque times the angular speed.
struct InductionShaft {
    Real torque = 0.0;
    Real speed = 0.0;
    Real power = 0.0;
};
InductionShaft InductionShaftAt(const InductionCircuitData& data, const InductionSolution& solution,
                                Real s, Real polePairs);

// Where the machine data gives the pole pairs (polePairs > 0), the value table's rows of the
// shaft at slip s: "Luftspaltmoment M", "Drehzahl n" and "mechanische Leistung Pmech" with their
// units; without them nothing.
void AddInductionShaftRows(DataTable& values, const InductionCircuitData& data,
                           const InductionSolution& solution, Real s, Real polePairs);

// The names of those rows, German and English.
NamedTextTable InductionCircuitTexts();
