// The induction machine's T-shaped equivalent circuit (stator R and leakage X, magnetising
// reactance parallel to the iron-loss resistance, rotor leakage X and slip-dependent rotor R,
// all referred to the stator) and its two data sets. Pure functions on records: the caller
// owns the circuit values and the solution. Relies on the complex operations of draw/complex.h.
#pragma once

#include <string_view>

#include "platform/types.h"
#include "session/machine_data.h"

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

// One data set of the induction-machine phasor screen: circuit values and display settings.
struct InductionDataSet {
    InductionCircuitData Circuit;
    Real StartSlip = 0.0;     // slip set when the data set is loaded
    Real CurrentScale = 0.0;  // pixels per A
    Real VoltageScale = 0.0;  // pixels per V
    Real TorqueDivisor = 0.0; // torque per unit height of the torque chart
    std::string_view CurrentScaleLabel;
    std::string_view VoltageScaleLabel;
    bool RealData = false; // the real machine (shows the subtitle "- reale Daten -")
};

// The model machine with round values (Us 1000 V, 60 Hz).
inline constexpr InductionDataSet ModelInductionDataSet = {
    {1000.0, 1.0, 3.0, 1.0, 3.0, 10.0, 40.0, 60.0},
    0.100001,
    2.0,
    0.3,
    145.5,
    "50 A",
    "250 V",
    false};

// The real machine (Us 380 V, 50 Hz).
inline constexpr InductionDataSet RealInductionDataSet = {
    {380.0, 0.1, 1.0, 0.73, 3.7, 78.87, 1000.0, 50.0},
    0.10001,
    4.0,
    0.78,
    54.5,
    "15 A",
    "100 V",
    true};
