// The induction machine's equivalent circuit against the values of the model and the real
// machine of the built-in machine data.
#include <gtest/gtest.h>

#include "session/induction_circuit.h"
#include "session/machine_data.h"

namespace {

// Built anew at each call from the built-in data, so the expected figures further down hold only
// while those built-in values stay as they are.
InductionCircuitData ModelCircuit() {
    return InductionCircuitOf(BuiltInMachineData().InductionModel);
}

InductionCircuitData RealCircuit() {
    return InductionCircuitOf(BuiltInMachineData().InductionReal);
}

TEST(InductionCircuit, TakesEachValueOfTheMachineData) {
    // Eight different numbers, so that two values swapped or one dropped on the way into the
    // circuit makes the comparison fail.
    const InductionMachineData machine{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    const InductionCircuitData c = InductionCircuitOf(machine);
    EXPECT_TRUE(c == (InductionCircuitData{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}));
}

TEST(InductionCircuit, MagnitudesOfBothMachines) {
    const InductionCircuitData model = ModelCircuit();
    const InductionCircuitData real = RealCircuit();
    // The member pointer in each row picks which magnitude is compared, so one loop serves both
    // machines. The circuits are references to the two locals above, which outlive the table.
    const struct {
        const char* name;
        const InductionCircuitData& circuit;
        Real s;
        Real InductionSolution::*field;
        Real expected;
        // Half a unit of the expected value's last digit, as 0.05 for 45.3 or 0.005 for 4.45; only
        // the model's Ush has a whole unit, 1.0 for 660.
        Real tolerance;
    } rows[] = {
        {"model Is", model, 0.100001, &InductionSolution::IsAbs, 114.0, 0.5},
        {"model Imu", model, 0.100001, &InductionSolution::ImuAbs, 66.0, 0.5},
        {"model IFe", model, 0.100001, &InductionSolution::IFeAbs, 16.5, 0.05},
        {"model Ir", model, 0.100001, &InductionSolution::IrAbs, 63.0, 0.5},
        {"model Ush", model, 0.100001, &InductionSolution::UshAbs, 660.0, 1.0},
        {"real Is", real, 0.10001, &InductionSolution::IsAbs, 45.3, 0.05},
        {"real Ir", real, 0.10001, &InductionSolution::IrAbs, 42.8, 0.05},
        {"real Imu", real, 0.10001, &InductionSolution::ImuAbs, 4.45, 0.005},
        {"real Ush", real, 0.10001, &InductionSolution::UshAbs, 351.0, 0.5},
        {"real Is at standstill", real, 1.00001, &InductionSolution::IsAbs, 82.6, 0.05},
        {"real Ir at the lowest slip", real, SlipOffset, &InductionSolution::IrAbs, 0.005, 0.0005},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const InductionSolution so = SolveInductionCircuit(row.circuit, row.s);
        EXPECT_NEAR(so.*row.field, row.expected, row.tolerance);
    }
}

TEST(InductionCircuit, PhasorsCloseTheCircuit) {
    // Ush = (R'r/s + jX'rσ)·I'r, and Ush turns the diagram so that it points up.
    const InductionCircuitData c = ModelCircuit();
    const Real s = 0.100001;
    const InductionSolution so = SolveInductionCircuit(c, s);
    // Real part of (Rr/s + jXrSigma)·(Re + jIm): the product of the two imaginary parts enters
    // with a minus sign. The next line is the imaginary part, where both cross products add.
    EXPECT_NEAR(c.Rr / s * so.Ir.Re - c.XrSigma * so.Ir.Im, so.Ush.Re, 1e-9);
    EXPECT_NEAR(c.Rr / s * so.Ir.Im + c.XrSigma * so.Ir.Re, so.Ush.Im, 1e-9);
    // RrIrAbs already holds the division by s, unlike RsIsAbs below, which is the plain product.
    EXPECT_NEAR(so.RrIrAbs, c.Rr / s * so.IrAbs, 1e-9);
    EXPECT_NEAR(so.XrIrAbs, c.XrSigma * so.IrAbs, 1e-9);
    EXPECT_NEAR(so.XsIsAbs, c.XsSigma * so.IsAbs, 1e-9);
    EXPECT_NEAR(so.RsIsAbs, c.Rs * so.IsAbs, 1e-9);
}

} // namespace
