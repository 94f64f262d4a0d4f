// The six shipped windings against winding theory: balanced two-layer lap windings, phases
// 120 electrical degrees apart, a field that travels towards higher slot numbers, curves that
// stay on the chart, and Fourier amplitudes of the current loading that match the winding
// factors of the star of slots. Also the flat and the single-place data sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string>

#include "winding/winding_curves.h"
#include "winding/winding_file.h"
#include "winding_test_support.h"

namespace {

constexpr Real pi = std::numbers::pi;
constexpr Real slotPitch = pi / 12; // mechanical radians per slot

struct Shipped {
    const char* fileName;
    int polePairs;
    int coilPitch;          // slots from the upper to the lower coil side
    Real fundamentalFactor; // zone factor times pitch factor
};

// 60-degree zones with q = 2: zone factor cos 15 degrees; 120-degree zones of two slots at 60
// electrical degrees: cos 30 degrees. Pitch factor sin(y / pole pitch * 90 degrees).
const Real zone60 = std::cos(pi / 12);
const Real zone120 = std::cos(pi / 6);
const Shipped shipped[] = {
    {"SPSZW2.DAT", 2, 5, zone60* std::sin(5.0 / 6.0 * pi / 2)}, // 0.933
    {"SPSZW3.DAT", 2, 6, zone60 * 1.0},                         // 0.966
    {"DAHL1.DAT", 4, 3, zone120 * 1.0},                         // 0.866
    {"DAHL2.DAT", 2, 3, zone60* std::sin(3.0 / 6.0 * pi / 2)},  // 0.683
    {"DAHL3.DAT", 4, 4, zone120* std::sin(4.0 / 3.0 * pi / 2)}, // 0.750
    {"DAHL4.DAT", 2, 4, zone60* std::sin(4.0 / 6.0 * pi / 2)},  // 0.837
};

int Code(const SlotArray& layer, int slot) {
    return static_cast<int>(layer[slot]);
}

// Phasor sum of one phase's coil sides for the harmonic of order nu (slot centres), and the
// number of its sides.
std::complex<Real> PhaseStar(int phase, int nu, int* sides) {
    std::complex<Real> sum = 0.0;
    *sides = 0;
    for (const SlotArray* layer : {&CurrentWinding().LayerA, &CurrentWinding().LayerB}) {
        for (int i = 1; i <= 24; ++i) {
            const int v = Code(*layer, i);
            if (std::abs(v) == phase) {
                sum += (v > 0 ? 1.0 : -1.0) * std::polar(1.0, nu * (i - 0.5) * slotPitch);
                ++*sides;
            }
        }
    }
    return sum;
}

Real WindingFactor(int phase, int nu) {
    int sides = 0;
    const std::complex<Real> star = PhaseStar(phase, nu, &sides);
    return std::abs(star) / sides;
}

// The harmonic of order nu of the current loading of the step computed last.
std::complex<Real> LoadingWave(int nu) {
    std::complex<Real> sum = 0.0;
    for (int i = 1; i <= 24; ++i) {
        sum += CurrentCurves().SlotCurrent[i] * std::polar(1.0, -nu * (i - 0.5) * slotPitch);
    }
    return sum;
}

Real AngleDifference(Real a, Real b) {
    return std::remainder(a - b, 2 * pi);
}

class ShippedWindingTest : public testing::Test {
  protected:
    WorkingDirectory inData{ShippedDataDir()};
};

TEST_F(ShippedWindingTest, BalancedTwoLayerLapWindings) {
    for (const Shipped& w : shipped) {
        SCOPED_TRACE(w.fileName);
        ASSERT_TRUE(ReadWindingFile(w.fileName)) << CurrentWinding().Problem;
        EXPECT_FALSE(CurrentWinding().DataSetTitle.empty());
        EXPECT_LE(CurrentWinding().DataSetTitle.size(), 60u);
        EXPECT_EQ(CurrentWinding().LayerA[25], CurrentWinding().LayerA[1]);
        EXPECT_EQ(CurrentWinding().LayerB[25], CurrentWinding().LayerB[1]);
        int perPhase[2][4] = {};
        for (int i = 1; i <= 24; ++i) {
            SCOPED_TRACE(i);
            const int a = Code(CurrentWinding().LayerA, i);
            const int b = Code(CurrentWinding().LayerB, i);
            EXPECT_EQ(CurrentWinding().LayerA[i], a);
            ASSERT_TRUE(std::abs(a) >= 1 && std::abs(a) <= 3 && std::abs(b) >= 1 &&
                        std::abs(b) <= 3);
            ++perPhase[0][std::abs(a)];
            ++perPhase[1][std::abs(b)];
            // One coil: upper side in slot i, lower side in slot i + y, current reversed.
            const int j = (i - 1 + w.coilPitch) % 24 + 1;
            EXPECT_EQ(Code(CurrentWinding().LayerB, j), -a);
        }
        for (int phase = 1; phase <= 3; ++phase) {
            EXPECT_EQ(perPhase[0][phase], 8);
            EXPECT_EQ(perPhase[1][phase], 8);
        }
    }
}

TEST_F(ShippedWindingTest, PhasesAreDisplacedAndTheFieldTravelsForward) {
    for (const Shipped& w : shipped) {
        SCOPED_TRACE(w.fileName);
        ASSERT_TRUE(ReadWindingFile(w.fileName));
        const int p = w.polePairs;
        for (int nu = 1; nu < p; ++nu) {
            EXPECT_NEAR(WindingFactor(1, nu), 0.0, 1e-12) << "fewer poles than expected";
        }
        int sides = 0;
        const Real axis1 = std::arg(PhaseStar(1, p, &sides));
        for (int phase = 1; phase <= 3; ++phase) {
            SCOPED_TRACE(phase);
            EXPECT_NEAR(WindingFactor(phase, p), w.fundamentalFactor, 1e-9);
            // Phase k lies (k - 1) * 120 electrical degrees further on, towards higher slots.
            const Real axis = std::arg(PhaseStar(phase, p, &sides));
            EXPECT_NEAR(AngleDifference(axis, axis1),
                        std::remainder((phase - 1) * 2 * pi / 3, 2 * pi), 1e-9);
        }
        // The crest of the fundamental wave moves on by one electrical degree per step.
        ComputeWindingCurves(1);
        const Real crest1 = -std::arg(LoadingWave(p));
        ComputeWindingCurves(2);
        const Real crest2 = -std::arg(LoadingWave(p));
        EXPECT_NEAR(AngleDifference(crest2, crest1), pi / 180, 1e-9);
    }
}

// The shipped windings stay within the chart's built-in range of -2..2 over the whole period,
// and the bounds that choose the range are those of the curves drawn, the curves of the step
// computed last left as they were.
TEST_F(ShippedWindingTest, CurvesStayOnTheChart) {
    for (const Shipped& w : shipped) {
        SCOPED_TRACE(w.fileName);
        ASSERT_TRUE(ReadWindingFile(w.fileName));
        Real lowest = 0.0;
        Real highest = 0.0;
        for (int k = 1; k <= LastStep; ++k) {
            ComputeWindingCurves(k);
            for (int i = 1; i <= 25; ++i) {
                lowest = std::min({lowest, CurrentCurves().SlotCurrent[i],
                                   CurrentCurves().FieldCurve[i], CurrentCurves().YokeFlux[i]});
                highest = std::max({highest, CurrentCurves().SlotCurrent[i],
                                    CurrentCurves().FieldCurve[i], CurrentCurves().YokeFlux[i]});
            }
        }
        EXPECT_GE(lowest, -2.0 - 1e-9);
        EXPECT_LE(highest, 2.0 + 1e-9);
        ComputeWindingCurves(46);
        const WindingCurves at45 = CurrentCurves();
        const CurveBounds bounds = WindingCurveBounds();
        EXPECT_EQ(bounds.lowest, lowest);
        EXPECT_EQ(bounds.highest, highest);
        EXPECT_EQ(CurrentCurves().YokeFlux, at45.YokeFlux);
        EXPECT_EQ(CurrentCurves().SlotCurrent, at45.SlotCurrent);
    }
}

TEST_F(ShippedWindingTest, FourierAmplitudesFollowTheWindingFactors) {
    for (const Shipped& w : shipped) {
        SCOPED_TRACE(w.fileName);
        ASSERT_TRUE(ReadWindingFile(w.fileName));
        const int p = w.polePairs;
        for (const int k : {1, LastStep}) {
            SCOPED_TRACE(k);
            ComputeWindingCurves(k);
            ComputeFourierCoefficients();
            for (int nu = 1; nu <= 50; ++nu) {
                SCOPED_TRACE(nu);
                const Real u = nu * pi / 24;
                const bool carried = nu % p == 0 && (nu / p) % 3 != 0;
                const Real expected =
                    carried ? WindingFactor(1, nu) * std::fabs(std::sin(u) / u) : 0.0;
                EXPECT_NEAR(CurrentCurves().c[nu], expected, 1e-9);
                EXPECT_NEAR(CurrentCurves().c[nu],
                            std::hypot(CurrentCurves().a[nu], CurrentCurves().b[nu]), 1e-12);
            }
        }
    }
}

// The 8-pole files connect the same coils as the 4-pole files: half of each phase reversed,
// and the leads of phases 2 and 3 interchanged.
TEST_F(ShippedWindingTest, DahlanderConnectionsShareTheirCoils) {
    const std::pair<const char*, const char*> pairs[] = {{"DAHL1.DAT", "DAHL2.DAT"},
                                                         {"DAHL3.DAT", "DAHL4.DAT"}};
    for (const auto& [eightPole, fourPole] : pairs) {
        SCOPED_TRACE(eightPole);
        ASSERT_TRUE(ReadWindingFile(fourPole));
        const WindingData four = CurrentWinding();
        ASSERT_TRUE(ReadWindingFile(eightPole));
        int reversed[4] = {};
        for (int i = 1; i <= 24; ++i) {
            for (const auto& [layer8, layer4] :
                 {std::pair{&CurrentWinding().LayerA, &four.LayerA},
                  std::pair{&CurrentWinding().LayerB, &four.LayerB}}) {
                const int v8 = Code(*layer8, i);
                const int v4 = Code(*layer4, i);
                const int leadSwap[4] = {0, 1, 3, 2};
                EXPECT_EQ(std::abs(v8), leadSwap[std::abs(v4)]);
                if ((v8 > 0) != (v4 > 0)) {
                    ++reversed[std::abs(v4)];
                }
            }
        }
        for (int phase = 1; phase <= 3; ++phase) {
            EXPECT_EQ(reversed[phase], 8);
        }
    }
}

class FixtureWindingTest : public testing::Test {
  protected:
    FixtureDir dir;
    WorkingDirectory inDir{dir.path()};
};

std::string Zeros(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += " 0";
    }
    return out;
}

TEST_F(FixtureWindingTest, EmptyWindingGivesFlatCurvesAndNoHarmonics) {
    dir.Write("NULL.DAT", "Kopf\r\n" + Zeros(25) + "\r\n" + Zeros(25) + "\r\nLeer\r\n");
    ASSERT_TRUE(ReadWindingFile("NULL.DAT"));
    for (const int k : {1, 100, LastStep}) {
        ComputeWindingCurves(k);
        ComputeFourierCoefficients();
        for (int i = 1; i <= 25; ++i) {
            EXPECT_EQ(CurrentCurves().SlotCurrent[i], 0.0);
            EXPECT_EQ(CurrentCurves().FieldCurve[i], 0.0);
            EXPECT_EQ(CurrentCurves().YokeFlux[i], 0.0);
        }
        for (int nu = 1; nu <= 50; ++nu) {
            EXPECT_EQ(CurrentCurves().c[nu], 0.0);
        }
    }
}

TEST_F(FixtureWindingTest, SingleOccupiedPlace) {
    // Slot 25 repeats slot 1: the place is one coil side, seen again at the strip's right end.
    dir.Write("EINS.DAT", "Kopf\r\n1" + Zeros(23) + " 1\r\n" + Zeros(25) + "\r\nEins\r\n");
    ASSERT_TRUE(ReadWindingFile("EINS.DAT"));
    ComputeWindingCurves(1);
    EXPECT_DOUBLE_EQ(CurrentCurves().SlotCurrent[1], 0.5);
    EXPECT_DOUBLE_EQ(CurrentCurves().FieldCurve[2] - CurrentCurves().FieldCurve[1], 0.5);
    for (int i = 2; i <= 24; ++i) {
        EXPECT_EQ(CurrentCurves().SlotCurrent[i], 0.0);
        EXPECT_DOUBLE_EQ(CurrentCurves().FieldCurve[i + 1], CurrentCurves().FieldCurve[2]);
    }
    ComputeFourierCoefficients();
    for (int nu = 1; nu <= 50; ++nu) {
        SCOPED_TRACE(nu);
        // One slot of width pi / 12 carrying 0.5: amplitude (0.5 / 12) |sin(u) / u|.
        const Real u = nu * pi / 24;
        EXPECT_NEAR(CurrentCurves().c[nu], 0.5 / 12 * std::fabs(std::sin(u) / u), 1e-12);
        EXPECT_EQ(CurrentCurves().c[nu] > 0.000001, nu != 24 && nu != 48);
    }
}

} // namespace
