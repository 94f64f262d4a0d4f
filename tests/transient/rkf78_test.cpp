// The Runge-Kutta-Fehlberg 7(8) tableau and step, against Fehlberg's coefficients, an exact
// rational result, Boost.Odeint's runge_kutta_fehlberg78 and the known end states of one run.
#include <gtest/gtest.h>

#include <array>
#include <boost/numeric/odeint/stepper/runge_kutta_fehlberg78.hpp>
#include <cmath>

#include "transient/rkf78.h"
#include "transient/rkf78_detail.h"
#include "transient/transient_model.h"

namespace {

// One nonzero coupling as a fraction with one-based positions, as the table prints it. {5, 3, -25,
// 16} ends up in a[4][2] as -1.5625; the double members keep that division from truncating.
struct Coefficient {
    int stage; // 1..13
    int index; // 1..12
    double numerator;
    double denominator;
};

// Fehlberg's 7(8) couplings (NASA TR R-287, table X), every nonzero entry.
constexpr Coefficient FehlbergCouplings[] = {
    {2, 1, 2, 27},       {3, 1, 1, 36},      {3, 2, 1, 12},        {4, 1, 1, 24},
    {4, 3, 1, 8},        {5, 1, 5, 12},      {5, 3, -25, 16},      {5, 4, 25, 16},
    {6, 1, 1, 20},       {6, 4, 1, 4},       {6, 5, 1, 5},         {7, 1, -25, 108},
    {7, 4, 125, 108},    {7, 5, -65, 27},    {7, 6, 125, 54},      {8, 1, 31, 300},
    {8, 5, 61, 225},     {8, 6, -2, 9},      {8, 7, 13, 900},      {9, 1, 2, 1},
    {9, 4, -53, 6},      {9, 5, 704, 45},    {9, 6, -107, 9},      {9, 7, 67, 90},
    {9, 8, 3, 1},        {10, 1, -91, 108},  {10, 4, 23, 108},     {10, 5, -976, 135},
    {10, 6, 311, 54},    {10, 7, -19, 60},   {10, 8, 17, 6},       {10, 9, -1, 12},
    {11, 1, 2383, 4100}, {11, 4, -341, 164}, {11, 5, 4496, 1025},  {11, 6, -301, 82},
    {11, 7, 2133, 4100}, {11, 8, 45, 82},    {11, 9, 45, 164},     {11, 10, 18, 41},
    {12, 1, 3, 205},     {12, 6, -6, 41},    {12, 7, -3, 205},     {12, 8, -3, 41},
    {12, 9, 3, 41},      {12, 10, 6, 41},    {13, 1, -1777, 4100}, {13, 4, -341, 164},
    {13, 5, 4496, 1025}, {13, 6, -289, 82},  {13, 7, 2193, 4100},  {13, 8, 51, 82},
    {13, 9, 33, 164},    {13, 10, 12, 41},   {13, 12, 1, 1},
};

// Numerator and denominator of each stage's time as a fraction of the step. Stage 12 goes back to
// the start of the step and stage 13 to its end.
constexpr double FehlbergNodes[13][2] = {{0, 1}, {2, 27}, {1, 9}, {1, 6}, {5, 12}, {1, 2}, {5, 6},
                                         {1, 6}, {2, 3},  {1, 3}, {1, 1}, {0, 1},  {1, 1}};
// These weights sum to 1, so a constant derivative is integrated exactly. Stages 1 and 11 carry no
// weight here; 12 and 13 take 41/840 each.
constexpr double FehlbergEighth[13][2] = {{0, 1},    {0, 1},    {0, 1},   {0, 1},   {0, 1},
                                          {34, 105}, {9, 35},   {9, 35},  {9, 280}, {9, 280},
                                          {0, 1},    {41, 840}, {41, 840}};
// Differs from the eighth-order row only in giving 41/840 to stages 1 and 11 instead of 12 and 13.
constexpr double FehlbergSeventh[13][2] = {{41, 840}, {0, 1},  {0, 1},  {0, 1},   {0, 1},
                                           {34, 105}, {9, 35}, {9, 35}, {9, 280}, {9, 280},
                                           {41, 840}, {0, 1},  {0, 1}};

TEST(Rkf78, TableauIsFehlbergs) {
    const Rkf78Tableau& t = Rkf78Coefficients();
    // Starts at zero so that couplings absent from the list are checked to be exactly zero too.
    double expected[13][12] = {};
    for (const Coefficient& c : FehlbergCouplings) {
        expected[c.stage - 1][c.index - 1] = c.numerator / c.denominator;
    }
    for (int s = 0; s < 13; ++s) {
        SCOPED_TRACE(s + 1);
        EXPECT_EQ(t.c[s], FehlbergNodes[s][0] / FehlbergNodes[s][1]);
        EXPECT_EQ(t.b[s], FehlbergEighth[s][0] / FehlbergEighth[s][1]);
        EXPECT_EQ(t.bLow[s], FehlbergSeventh[s][0] / FehlbergSeventh[s][1]);
        double rowSum = 0.0;
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(t.a[s][k], expected[s][k]) << "coupling " << k + 1;
            rowSum += t.a[s][k];
        }
        // Each row must add up to its node. The tolerance absorbs rounding, since terms as large
        // as 704/45 cancel down to at most 1.
        EXPECT_NEAR(rowSum, t.c[s], 1e-14);
    }
}

// dx/dt = x. The returned value stands where the model returns its torque, so MelFirst and MelLast
// expose the arguments of the first and last stage.
Real Exponential(Real, const MachineState& x, MachineState& dxdt) {
    dxdt = x;
    return x[0];
}

// dx/dt = 8 t^7: the eighth-order weights integrate a degree-7 polynomial exactly.
Real Power7(Real t, const MachineState&, MachineState& dxdt) {
    // The state is ignored, so the couplings have no influence and the result depends on nodes and
    // weights alone.
    dxdt.fill(8.0 * std::pow(t, 7));
    return t;
}

TEST(Rkf78, OneStepOfExponentialIsExactRational) {
    MachineState x{1.0, 1.0, 1.0, 1.0, 1.0};
    Real t = 0.0;
    const Rkf78Torques torques = Rkf78Step(Exponential, t, x, 1.0);
    // The method's own growth factor for a step of 1, about 5e-7 below e. Comparing with
    // std::exp(1.0) would fail at this tolerance of roughly two units in the last place.
    const double expected = 10227098087.0 / 3762339840.0;
    for (const double value : x) {
        EXPECT_NEAR(value, expected, 4e-16 * expected);
    }
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(torques.MelFirst, 1.0);
    // The last stage's argument, 1 + sum of a_13k K_k with every K_k its own stage's argument.
    EXPECT_NEAR(torques.MelLast, 665655695.0 / 244850688.0, 4e-16 * 2.72);
}

// Starting at 0.5 with step 2 shows that nodes are scaled by the step and offset by the time. From
// a zero state, x[0] is the integral itself, 1525.875.
TEST(Rkf78, EighthOrderWeightsIntegratePolynomials) {
    MachineState x{};
    Real t = 0.5;
    Rkf78Step(Power7, t, x, 2.0);
    EXPECT_EQ(t, 2.5);
    EXPECT_NEAR(x[0], std::pow(2.5, 8) - std::pow(0.5, 8), 1e-10);
}

// Sets the load torque and recomputes the matrices on every call, because the model keeps them
// between runs. The 2000 steps of 0.25 are exact in binary, so the time reaches 500 without
// rounding error.
MachineState OneRun(double Mw0) {
    SetTransientParameters(Mw0);
    ComputeMachineMatrices();
    MachineState x = StartState();
    Real t = 0.0;
    for (int n = 0; n < 2000; ++n) {
        Rkf78Step(t, x, 0.25);
    }
    EXPECT_DOUBLE_EQ(t, 500.0);
    return x;
}

MachineState OneBoostRun(double Mw0) {
    SetTransientParameters(Mw0);
    ComputeMachineMatrices();
    MachineState x = StartState();
    boost::numeric::odeint::runge_kutta_fehlberg78<MachineState> stepper;
    // Odeint passes state, derivative, time, whereas the model takes time first; the returned
    // torque is dropped.
    const auto system = [](const MachineState& state, MachineState& dxdt, double time) {
        MachineDerivatives(time, state, dxdt);
    };
    double t = 0.0;
    for (int n = 0; n < 2000; ++n) {
        stepper.do_step(system, x, t, 0.25);
        // do_step takes the time by value, so it must be advanced here.
        t += 0.25;
    }
    return x;
}

TEST(Rkf78, AgreesWithBoostOdeintAfterOneRun) {
    for (const double Mw0 : {-30.0, -36.0}) {
        SCOPED_TRACE(Mw0);
        const MachineState ours = OneRun(Mw0);
        const MachineState boost = OneBoostRun(Mw0);
        for (std::size_t j = 0; j < ours.size(); ++j) {
            SCOPED_TRACE(j);
            // Relative above magnitude 1, absolute below: an angle near 266 rad may differ by
            // 2.7e-7, a speed near 1 by 1e-9.
            EXPECT_NEAR(ours[j], boost[j], 1e-9 * std::max(std::fabs(boost[j]), 1.0));
        }
    }
}

// Expected end values, each with an absolute tolerance of half a unit in its last known digit,
// such as 33.77 within 0.005.
struct RunFigures {
    double Mw0;
    double omega, omegaTol;
    double degrees, degreesTol;
    double iw, iwTol;
    double ib, ibTol;
};

TEST(Rkf78, EndStateOfOneRun) {
    const RunFigures rows[] = {
        {-30.0, 0.99923, 5e-6, 33.77, 5e-3, 6.800, 5e-4, -1.819, 5e-4},
        {-36.0, -0.0007, 5e-5, 15247.0, 0.5, 7.53, 5e-3, -19.14, 5e-3},
    };
    for (const RunFigures& row : rows) {
        SCOPED_TRACE(row.Mw0);
        const MachineState x = OneRun(row.Mw0);
        const ActiveReactiveCurrents grid = ActiveReactive(x);
        EXPECT_NEAR(x[3], row.omega, row.omegaTol);
        // The angle is kept in radians and not reduced to one turn: 15247 degrees is about 42
        // revolutions.
        EXPECT_NEAR(57.29577951 * x[4], row.degrees, row.degreesTol);
        EXPECT_NEAR(grid.iw, row.iw, row.iwTol);
        EXPECT_NEAR(grid.ib, row.ib, row.ibTol);
    }
    // Runs again because the loop left the model set to -36.
    const MachineState settled = OneRun(-30.0);
    EXPECT_NEAR(1.05 * settled[3] * settled[0], 6.3126, 5e-5);
}

} // namespace
