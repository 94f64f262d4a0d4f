// The machine model: matrix routines, start state, load torque, steady state and locus.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "transient/square_matrix.h"
#include "transient/transient_model.h"

namespace {

// Checks the machine model against values worked out by hand. The matrix routines are tested first
// because the model's matrices are inverses and products of this kind. SetTransientParameters
// fills one shared model, which ComputeMachineMatrices, LoadTorque, SteadyStateCurrents and
// MachineDerivatives then work from. The model outlives a single test, so each test sets its
// parameters again and, where it reads matrices or derivatives, computes the matrices after them.
TEST(SquareMatrix, CroutInverseOfTwoByTwo) {
    SquareMatrix m{};
    m.a[0][0] = 4.0;
    m.a[0][1] = 1.0;
    m.a[1][0] = 1.0;
    m.a[1][1] = 3.0;
    SquareMatrix inverse{};
    InvertMatrix(m, inverse, 2);
    EXPECT_NEAR(inverse.a[0][0], 3.0 / 11.0, 1e-15);
    EXPECT_NEAR(inverse.a[0][1], -1.0 / 11.0, 1e-15);
    EXPECT_NEAR(inverse.a[1][0], -1.0 / 11.0, 1e-15);
    EXPECT_NEAR(inverse.a[1][1], 4.0 / 11.0, 1e-15);
}

// The 25 x 25 second-difference matrix (2 on the diagonal, -1 beside it) has the inverse
// min(i, j) * (n + 1 - max(i, j)) / (n + 1), counting from 1.
TEST(SquareMatrix, CroutInverseOfLargestSize) {
    const int n = MaxMatrixSize;
    SquareMatrix m{};
    for (int i = 0; i < n; ++i) {
        m.a[i][i] = 2.0;
        // The last row has no right neighbour; without this check i = 24 would write to column 25,
        // outside the block.
        if (i + 1 < n) {
            m.a[i][i + 1] = -1.0;
            m.a[i + 1][i] = -1.0;
        }
    }
    SquareMatrix inverse{};
    InvertMatrix(m, inverse, n);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            // For example, the corner i = j = 1 gives 1 * 25 / 26, and the middle i = j = 13 gives
            // 13 * 13 / 26 = 6.5.
            const double expected = std::min(i, j) * (n + 1.0 - std::max(i, j)) / (n + 1.0);
            ASSERT_NEAR(inverse.a[i - 1][j - 1], expected, 1e-12) << i << ", " << j;
        }
    }
    SquareMatrix product{};
    MultiplyMatrices(m, inverse, product, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            ASSERT_NEAR(product.a[i][j], i == j ? 1.0 : 0.0, 1e-12);
        }
    }
}

TEST(SquareMatrix, ClearScaleAndMultiplyInPlace) {
    SquareMatrix m{};
    m.a[0][0] = 1.0;
    m.a[0][1] = 2.0;
    m.a[1][0] = 3.0;
    m.a[1][1] = 4.0;
    m.a[2][2] = 9.0; // outside the 2 x 2 block: untouched
    // Both factors and the result are the same matrix, so the product must not overwrite entries
    // still to be read: with 7 already in a[0][0], the next entry would be 7 * 2 + 2 * 4 = 22
    // instead of 10.
    MultiplyMatrices(m, m, m, 2);
    EXPECT_EQ(m.a[0][0], 7.0);
    EXPECT_EQ(m.a[0][1], 10.0);
    EXPECT_EQ(m.a[1][0], 15.0);
    EXPECT_EQ(m.a[1][1], 22.0);
    ScaleMatrix(m, 2, -0.5);
    EXPECT_EQ(m.a[1][1], -11.0);
    EXPECT_EQ(m.a[2][2], 9.0);
    ClearMatrix(m, 2);
    EXPECT_EQ(m.a[0][0], 0.0);
    EXPECT_EQ(m.a[1][1], 0.0);
    EXPECT_EQ(m.a[2][2], 9.0);
}

TEST(TransientModel, DerivedValuesAndMatrices) {
    SetTransientParameters(-30.0);
    ComputeMachineMatrices();
    const TransientModel& m = CurrentTransientModel();
    EXPECT_DOUBLE_EQ(m.if0, 6.0);
    EXPECT_DOUBLE_EQ(m.Xd, 1.1);
    EXPECT_DOUBLE_EQ(m.Xq, 0.4);
    EXPECT_DOUBLE_EQ(m.Up0, 6.3);
    // D equals Rs² + Xd * Xq = 0.05² + 1.1 * 0.4, the denominator of the steady-state currents.
    EXPECT_DOUBLE_EQ(m.D, 0.4425);
    // L^-1: the (i_f, i_d) block [[1.2, 1.05], [1.05, 1.1]] has determinant 0.2175.
    EXPECT_NEAR(m.BMatrix.a[0][0], 1.1 / 0.2175, 1e-13);
    EXPECT_NEAR(m.BMatrix.a[0][1], -1.05 / 0.2175, 1e-13);
    EXPECT_NEAR(m.BMatrix.a[1][0], -1.05 / 0.2175, 1e-13);
    EXPECT_NEAR(m.BMatrix.a[1][1], 1.2 / 0.2175, 1e-13);
    EXPECT_NEAR(m.BMatrix.a[2][2], 2.5, 1e-14);
    EXPECT_EQ(m.BMatrix.a[0][2], 0.0);
    // -L^-1 R, column by column: resistance Rf for i_f, Rs for i_d and i_q.
    EXPECT_NEAR(m.AMatrix.a[0][0], -0.2 * 1.1 / 0.2175, 1e-13);
    EXPECT_NEAR(m.AMatrix.a[0][1], 0.05 * 1.05 / 0.2175, 1e-13);
    EXPECT_NEAR(m.AMatrix.a[2][2], -0.125, 1e-14);
    // -L^-1 G: G has -Lq at (2, 3) and M, Ld in row 3.
    EXPECT_NEAR(m.NwMatrix.a[0][2], -1.05 * 0.4 / 0.2175, 1e-13);
    EXPECT_NEAR(m.NwMatrix.a[2][0], -2.5 * 1.05, 1e-14);
    EXPECT_NEAR(m.NwMatrix.a[2][1], -2.5 * 1.1, 1e-14);
}

TEST(TransientModel, LoadTorqueRamp) {
    for (const double Mw0 : {-30.0, -36.0}) {
        SCOPED_TRACE(Mw0);
        SetTransientParameters(Mw0);
        EXPECT_DOUBLE_EQ(LoadTorque(0.0), 0.0);
        // The ramp is linear up to 50, so half the time gives half of Mw0; from 50 on the torque
        // holds.
        EXPECT_DOUBLE_EQ(LoadTorque(25.0), 0.5 * Mw0);
        EXPECT_DOUBLE_EQ(LoadTorque(50.0), Mw0);
        EXPECT_DOUBLE_EQ(LoadTorque(300.0), Mw0);
        EXPECT_DOUBLE_EQ(LoadTorque(5000.0), Mw0);
    }
}

TEST(TransientModel, NoLoadStartState) {
    SetTransientParameters(-30.0);
    ComputeMachineMatrices();
    // With i_q = 0 the steady state needs 0.05 * (5 cos δ - 6.3) + 5.5 sin δ = 0, so δ is about
    // 0.065 / 5.5 = 0.0118; then i_d = -5 sin δ / 0.05, about -1.182.
    EXPECT_NEAR(NoLoadAngle(), 0.0118216, 5e-8);
    const MachineState x = StartState();
    EXPECT_DOUBLE_EQ(x[0], 6.0);
    EXPECT_NEAR(x[1], -1.1821358, 5e-8);
    EXPECT_EQ(x[2], 0.0);
    EXPECT_EQ(x[3], 1.0);
    EXPECT_NEAR(x[4], 0.0118216, 5e-8);
    MachineState dxdt{};
    // The returned torque vanishes because both of its terms contain i_q.
    EXPECT_NEAR(MachineDerivatives(0.0, x, dxdt), 0.0, 1e-12);
}

// At 90 degrees: T = -6.3, i_d = (-0.25 - 2.52) / 0.4425, i_q = (-0.315 + 5.5) / 0.4425.
TEST(TransientModel, SteadyStateAtRightAngle) {
    SetTransientParameters(-30.0);
    const SteadyCurrents s = SteadyStateCurrents(std::numbers::pi / 2.0);
    EXPECT_NEAR(s.id, -2.77 / 0.4425, 1e-12);
    EXPECT_NEAR(s.iq, 5.185 / 0.4425, 1e-12);
    // At 90 degrees the rotation swaps the axes: iw = -id and ib = -iq. At angle 0, below, iw = iq
    // and ib = -id.
    EXPECT_NEAR(s.iw, 2.77 / 0.4425, 1e-12);
    EXPECT_NEAR(s.ib, -5.185 / 0.4425, 1e-12);
    const ActiveReactiveCurrents zero = ActiveReactive(0.0, -1.0, 2.0);
    EXPECT_DOUBLE_EQ(zero.iw, 2.0);
    EXPECT_DOUBLE_EQ(zero.ib, 1.0);
}

// Every point of the locus is an equilibrium of the current equations at synchronous speed.
TEST(TransientModel, LocusPointsAreSteadyStates) {
    SetTransientParameters(-30.0);
    ComputeMachineMatrices();
    const auto locus = ReferenceLocus();
    const SteadyCurrents right = SteadyStateCurrents(std::numbers::pi / 2.0);
    // The locus runs in half-degree steps from -15 degrees, so 90 degrees is k = 180, at index 180
    // + 30.
    EXPECT_DOUBLE_EQ(locus[210].x, -right.ib);
    EXPECT_DOUBLE_EQ(locus[210].y, right.iw);
    for (const int k : {-30, 0, 77, 180, 333, 450}) {
        SCOPED_TRACE(k);
        const double delta = k * std::numbers::pi / 360.0;
        const SteadyCurrents s = SteadyStateCurrents(delta);
        // The offset is added before the cast, as k can be negative; k = -30 maps to index 0.
        const LocusPoint& p = locus[static_cast<std::size_t>(k + 30)];
        EXPECT_DOUBLE_EQ(p.x, -s.ib);
        EXPECT_DOUBLE_EQ(p.y, s.iw);
        const MachineState x{6.0, s.id, s.iq, 1.0, delta};
        MachineState dxdt{};
        // Time 100 lies past the ramp, so the full load torque of -30 acts.
        const double Mel = MachineDerivatives(100.0, x, dxdt);
        EXPECT_NEAR(dxdt[0], 0.0, 1e-12);
        EXPECT_NEAR(dxdt[1], 0.0, 1e-12);
        EXPECT_NEAR(dxdt[2], 0.0, 1e-12);
        // Only the currents and the angle stand still; the speed still changes unless Mel balances
        // the load. At 90 degrees Mel is about 22.5, leaving -7.5 / 5000.
        EXPECT_NEAR(dxdt[3], (-30.0 + Mel) / 5000.0, 1e-15);
        EXPECT_EQ(dxdt[4], 0.0);
        EXPECT_NEAR(Mel, 1.05 * 6.0 * s.iq + 0.7 * s.id * s.iq, 1e-12);
    }
}

} // namespace
