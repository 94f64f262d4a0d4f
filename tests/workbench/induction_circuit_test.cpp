// The induction machine's equivalent circuit against the values of the model and real data
// sets, and the induction screen's torque table and slots.
#include <gtest/gtest.h>

#include <algorithm>

#include "workbench/induction_circuit.h"
#include "workbench/induction_screen.h"

namespace {

// Each row picks its data set by reference and its quantity by a pointer to member, so one loop
// covers both machines. The tolerance is set per row because the magnitudes run from 0.005 A to
// 660 V; a common one would be meaningless at one end.
TEST(InductionCircuit, MagnitudesOfBothDataSets) {
    const struct {
        const char* name;
        const InductionDataSet& set;
        Real s;
        Real InductionSolution::*field;
        Real expected;
        Real tolerance;
    } rows[] = {
        {"model Is", ModelInductionDataSet, 0.100001, &InductionSolution::IsAbs, 114.0, 0.5},
        {"model Imu", ModelInductionDataSet, 0.100001, &InductionSolution::ImuAbs, 66.0, 0.5},
        {"model IFe", ModelInductionDataSet, 0.100001, &InductionSolution::IFeAbs, 16.5, 0.05},
        {"model Ir", ModelInductionDataSet, 0.100001, &InductionSolution::IrAbs, 63.0, 0.5},
        {"model Ush", ModelInductionDataSet, 0.100001, &InductionSolution::UshAbs, 660.0, 1.0},
        {"real Is", RealInductionDataSet, 0.10001, &InductionSolution::IsAbs, 45.3, 0.05},
        {"real Ir", RealInductionDataSet, 0.10001, &InductionSolution::IrAbs, 42.8, 0.05},
        {"real Imu", RealInductionDataSet, 0.10001, &InductionSolution::ImuAbs, 4.45, 0.005},
        {"real Ush", RealInductionDataSet, 0.10001, &InductionSolution::UshAbs, 351.0, 0.5},
        {"real Is at standstill", RealInductionDataSet, 1.00001, &InductionSolution::IsAbs, 82.6,
         0.05},
        {"real Ir at the lowest slip", RealInductionDataSet, 0.00001, &InductionSolution::IrAbs,
         0.005, 0.0005},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const InductionSolution so = SolveInductionCircuit(row.set.Circuit, row.s);
        // The dot binds tighter than .*, so this reads the member of so that row.field points to.
        EXPECT_NEAR(so.*row.field, row.expected, row.tolerance);
    }
}

TEST(InductionCircuit, PhasorsCloseTheCircuit) {
    // Ush = (R'r/s + jX'rσ)·I'r, and Ush turns the diagram so that it points up.
    const InductionCircuitData& c = ModelInductionDataSet.Circuit;
    // The product (a + jb)(x + jy) is split into its real part ax - by and its imaginary part ay +
    // bx, with a = R'r/s and b = X'rσ. The two checks below test one part each, so a wrong sign or
    // angle in the phasors shows even where the magnitudes agree.
    const Real s = 0.100001;
    const InductionSolution so = SolveInductionCircuit(c, s);
    EXPECT_NEAR(c.Rr / s * so.Ir.Re - c.XrSigma * so.Ir.Im, so.Ush.Re, 1e-9);
    EXPECT_NEAR(c.Rr / s * so.Ir.Im + c.XrSigma * so.Ir.Re, so.Ush.Im, 1e-9);
    // The voltage drops are stored as magnitudes, so each must equal its resistance or reactance
    // times the magnitude of the current through it. The rotor resistance enters divided by the
    // slip.
    EXPECT_NEAR(so.RrIrAbs, c.Rr / s * so.IrAbs, 1e-9);
    EXPECT_NEAR(so.XrIrAbs, c.XrSigma * so.IrAbs, 1e-9);
    EXPECT_NEAR(so.XsIsAbs, c.XsSigma * so.IsAbs, 1e-9);
    EXPECT_NEAR(so.RsIsAbs, c.Rs * so.IsAbs, 1e-9);
}

TEST(InductionCircuit, LargestTableTorqueOfEachDataSet) {
    const struct {
        const char* name;
        const InductionDataSet& set;
        Real peakSlip;
    } rows[] = {{"model", ModelInductionDataSet, 0.20001}, {"real", RealInductionDataSet, 0.15001}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Real best = 0.0;
        Real bestSlip = 0.0;
        for (int k = 0; k < 25; ++k) {
            const Real s = InductionTableSlip(k);
            const Real m = InductionAirGapTorque(row.set.Circuit,
                                                 SolveInductionCircuit(row.set.Circuit, s), s) /
                           row.set.TorqueDivisor;
            // The strict comparison keeps the first slip if two torques are equal, which is the
            // larger slip, since slot 0 is standstill and slips fall as the slot number rises.
            if (m > best) {
                best = m;
                bestSlip = s;
            }
        }
        EXPECT_NEAR(best, 0.858, 0.001);
        // The tight tolerance is possible because bestSlip is copied from the table; in effect
        // this checks which slot holds the peak.
        EXPECT_NEAR(bestSlip, row.peakSlip, 1e-12);
    }
}

// Slots also have to be found for slips that are not table entries: 0.000001 lies below the last
// table slip, 0.00001, and still belongs to slot 24, and the model set's 0.100001 belongs to slot
// 19.
TEST(InductionScreenTable, SlipsAndSlots) {
    const struct {
        Real s;
        int slot;
    } rows[] = {{1.00001, 0},   {0.15001, 17},  {0.12001, 18}, {0.00001, 24},
                {0.000001, 24}, {0.100001, 19}, {0.40001, 12}, {0.25001, 15}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.s);
        EXPECT_EQ(InductionSlotIndex(row.s), row.slot);
    }
    EXPECT_DOUBLE_EQ(InductionTableSlip(0), 1.00001);
    EXPECT_DOUBLE_EQ(InductionTableSlip(17), 0.15001);
    EXPECT_DOUBLE_EQ(InductionTableSlip(18), 0.12001);
    EXPECT_DOUBLE_EQ(InductionTableSlip(24), 0.00001);
    // Looking up a table slip must lead back to its own slot. If two neighbouring slips fell into
    // one slot, a marker or cross would be assigned to the wrong table row.
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(InductionSlotIndex(InductionTableSlip(k)), k);
    }
}

} // namespace
