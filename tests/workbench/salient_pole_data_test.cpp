// The salient-pole synchronous machine on other machine data than the built-in: the network
// voltage and excitation levels on the screen, in the key lines and the value table, the current
// scale that keeps the phasors in the diagram, and the check of both variants over every key
// setting. Expectations come from Is = -Ia + B·e^(j2ϑ) + (Up/Xd)·e^(jϑ) with
// Ia = (Us/2)(1/Xd + 1/Xq), B = (Us/2)(1/Xq - 1/Xd), and the torque
// M = (Us·Up/Xd)·sin ϑ + (Us²/2)(1/Xq - 1/Xd)·sin 2ϑ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/data_tables.h"
#include "platform/text.h"
#include "session/machine_data.h"
#include "support/label_check.h"
#include "support/screen_run.h"
#include "workbench/salient_pole_screen.h"
#include "workbench/workbench.h"

namespace {

// Puts other machine data in place, plays keys on the salient-pole screen and compares panel,
// phasors, crosses and value table with a calculation done independently here. The helpers form a
// chain: CurrentsAt gives the phasor sums, PixelOf turns them into pixels, and AllTipsInside tests
// these against the diagram's area. Data and language are shared state, so a test sets them before
// it runs the screen, and the fixture puts back the built-in data and German afterwards. The scale
// and the data check are also called directly, without a screen.
class SalientPoleOnData : public testing::Test {
  protected:
    // Runs after a failed ASSERT as well, so a test that stops early does not pass its data or
    // language on to the next one.
    void TearDown() override {
        ResetMachineData();
        SetLanguage(Language::German);
    }
};

// Xd and Xq go in as arguments, while Us and the Up levels come from the data set beforehand.
// Passing Xq equal to Xd therefore shows the special case without changing the data.
ScreenRun RunSalientPole(const std::string& script, double Xd, double Xq) {
    return RunScreen([Xd, Xq] { SalientPolePhasorScreen(Xd, Xq); }, script, {.settle = true});
}

// Replaces just the salient-pole part of a copy of the built-in data. The result takes effect on
// the screen when the caller hands it to SetMachineData.
MachineData WithPole(double Xd, double Xq, double Us, std::array<double, 4> Up) {
    MachineData data = BuiltInMachineData();
    data.SalientPole = {Xd, Xq, Us, Up};
    return data;
}

// Running sums of the current phasors laid tip to tail, so the values are the corners of the drawn
// chain. Ia is a magnitude and its tip lies at -Ia.
struct Currents {
    double Ia;
    std::complex<double> withIb; // -Ia + Ib
    std::complex<double> is;     // -Ia + Ib + Ic
};
// Xd, Xq and Up are separate from d, of which just Us is used, so one data set serves both
// variants and all levels. Example: Us = 1, Up = 1, Xd = 1.54, Xq = 0.82 at 0° gives -0.934 +
// 0.285 + 0.649 = 0, no current.
Currents CurrentsAt(double degrees, double Up, const SalientPoleData& d, double Xd, double Xq) {
    const double angle = degrees / 180.0 * std::numbers::pi;
    const double ia = d.Us / 2.0 * (1.0 / Xd + 1.0 / Xq);
    // Must not be negative, because std::polar below takes it as a magnitude. This requires Xq to
    // be no larger than Xd; with both equal it is 0 and Ib vanishes.
    const double b = d.Us / 2.0 * (1.0 / Xq - 1.0 / Xd);
    const std::complex<double> withIb = -ia + std::polar(b, 2.0 * angle);
    return {ia, withIb, withIb + std::polar(Up / Xd, angle)};
}

// The 25 load angles the plus and minus keys step through, starting at 0. Three plus presses give
// 5, 10, 25; the key scripts and the expected number of crosses rely on this list.
const double TableAngles[] = {-180, -160, -140, -120, -100, -85, -70, -55, -40, -25, -10, -5, 0,
                              5,    10,   25,   40,   55,   70,  85,  100, 120, 140, 160, 180};

// The second term is the reluctance torque, which needs no excitation. With Us = 1, Xd = 1.54, Xq
// = 0.82 and Up = 0 it reaches about 0.281 at 40°, while for Xd = Xq nothing is left.
double Torque(double degrees, double Up, const SalientPoleData& d, double Xd, double Xq) {
    const double angle = degrees / 180.0 * std::numbers::pi;
    return d.Us * Up / Xd * std::sin(angle) +
           d.Us * d.Us / 2.0 * (1.0 / Xq - 1.0 / Xd) * std::sin(2.0 * angle);
}

// The diagram's area: normal view left of the chart and, below it, up to the separator; large
// view below the title box and left of the value panel.
bool Inside(int view, long x, long y) {
    // Both limits belong to the area: x = 0 and y = 425 still count as inside.
    if (x < 0 || y > 425) {
        return false;
    }
    if (view == 1) {
        return x <= 448 && y >= 13;
    }
    // The area is L-shaped, as the chart takes the upper right corner: (400, 100) is outside,
    // (400, 155) inside.
    return y >= 30 && (x <= 370 || (x <= 448 && y >= 155));
}

// Uses long, the result type of std::lround, and may hold positions far off the screen, which
// Inside then rejects.
struct Pixel {
    long x, y;
};
// The pixel of a current (its real part drawn to the left) at q pixels per unit current in the
// normal view, 1.25·q in the large view, from the origin (100, 220) or (140, 175).
Pixel PixelOf(std::complex<double> current, int view, double q) {
    const double f = view == 1 ? 1.25 : 1.0;
    // Both parts are subtracted: a positive real part goes left, a positive imaginary part up, as
    // y grows downwards. At q = 110 the tip -0.934 lands on x = 203 in the normal view and on 268
    // in the large one.
    return {(view == 1 ? 140 : 100) - std::lround(f * q * current.real()),
            (view == 1 ? 175 : 220) - std::lround(f * q * current.imag())};
}

// Whether the tips of Ia, Ia + Ib and Is lie inside the area in both views for every load angle
// and every level the keys reach (without the first when Xd = Xq).
bool AllTipsInside(const SalientPoleData& d, double Xd, double Xq, double q) {
    // With Xd = Xq the key for the first level is not offered, so that level must not narrow the
    // scale.
    for (std::size_t level = Xd == Xq ? 1 : 0; level < 4; ++level) {
        for (const double degrees : TableAngles) {
            // The screen holds its load angle 0.001° above the table value, as in 25.001, so the
            // same offset is used here.
            const Currents c = CurrentsAt(degrees + 0.001, d.Up[level], d, Xd, Xq);
            for (int view = 0; view <= 1; ++view) {
                for (const std::complex<double> tip :
                     {std::complex<double>(-c.Ia), c.withIb, c.is}) {
                    const Pixel p = PixelOf(tip, view, q);
                    if (!Inside(view, p.x, p.y)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// The value of the 1-2-5 series above q (q a value of the series), or the built-in 110.
double NextScale(double q) {
    // The small addition keeps a power of ten in its own decade when log10 comes out slightly
    // below the whole number.
    const double decade = std::pow(10.0, std::floor(std::log10(q) + 1e-9));
    const double mantissa = q / decade;
    // The limits 1.5 and 3 lie between the series values, so a mantissa with a rounding error
    // still picks the right successor. From 20 follows 50, from 50 follows 100.
    const double next = mantissa < 1.5   ? 2.0 * decade
                        : mantissa < 3.0 ? 5.0 * decade
                                         : 10.0 * decade;
    // After 100 the series would give 200, which is cut to 110, the largest scale in use.
    return next > 110.0 ? 110.0 : next;
}

// Looks for the first row whose first cell is the name and returns the number beside it. A missing
// row is recorded as a failure and yields NaN, which also fails the comparison at the caller,
// while the test goes on.
double ValueOf(const DataTable& table, const std::string& name) {
    for (const auto& row : table.rows) {
        if (!row.empty() && row[0].text == name) {
            return row[1].number;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return std::numeric_limits<double>::quiet_NaN();
}

// Runs the same keys once on the reset data and once on an explicitly set copy, for both variants.
// Picture, texts and value table must agree exactly.
TEST_F(SalientPoleOnData, BuiltInValuesGiveTheSameScreen) {
    const MachineData copy = BuiltInMachineData();
    for (const double Xq : {0.82, 1.54}) {
        SCOPED_TRACE(Xq);
        const std::string script = "+++9k++g-5+8s{wait:1}n6---";
        ResetMachineData();
        const ScreenRun before = RunSalientPole(script, 1.54, Xq);
        // Taken before the second run, because the table shows the values of the latest one.
        const std::string csvBefore = DataTableCsv(*FindDataTable("werte"));
        SetMachineData(copy);
        const ScreenRun after = RunSalientPole(script, 1.54, Xq);
        EXPECT_TRUE(after.picture == before.picture);
        // Fatal, since the loop indexes both lists with one counter.
        ASSERT_EQ(after.texts.size(), before.texts.size());
        for (std::size_t i = 0; i < after.texts.size(); ++i) {
            EXPECT_EQ(after.texts[i].text, before.texts[i].text);
        }
        EXPECT_EQ(DataTableCsv(*FindDataTable("werte")), csvBefore);
        // The function returns half the pixels per unit current, so 55 stands for the 110 that the
        // other tests get by doubling it.
        EXPECT_EQ(SalientPoleCurrentScale(copy.SalientPole, 1.54, Xq), 55.0);
    }
    // A check that succeeds must leave the caller's text alone, which an empty string could not
    // show.
    std::string problem = "untouched";
    EXPECT_TRUE(CheckSalientPoleData(copy, &problem));
    EXPECT_EQ(problem, "untouched");
}

// Levels appear with one or two decimals: 5.0 keeps its zero and 0.125 is rounded to 0.13. Shorter
// numbers are padded so that the next entry stays at column 54. With Xd = Xq the entry for key 5
// disappears and key 6 stands alone.
TEST_F(SalientPoleOnData, KeyLinesShowTheDataLevels) {
    const struct {
        std::array<double, 4> up;
        double Xq;
        const char* line2;
        const char* line3;
    } cases[] = {
        {{0.25, 0.5, 1.25, 2.0},
         0.82,
         "[S] Kreuze Speichern   [5]/[6] Up = 0.25 / Up = 0.5   [B] Beschriften an/aus ",
         "[SPACE] Ende           [8]/[9] Up = 1.25 / Up = 2.0   [K] Kreuze an/aus"},
        {{0.125, 3.33, 4.75, 5.0},
         0.82,
         "[S] Kreuze Speichern   [5]/[6] Up = 0.13 / Up = 3.33  [B] Beschriften an/aus ",
         "[SPACE] Ende           [8]/[9] Up = 4.75 / Up = 5.0   [K] Kreuze an/aus"},
        {{0.25, 0.5, 1.25, 2.0},
         1.54,
         "[S] Kreuze Speichern   [6]     Up = 0.5               [B] Beschriften an/aus ",
         "[SPACE] Ende           [8]/[9] Up = 1.25 / Up = 2.0   [K] Kreuze an/aus"},
        {{0.0, 0.3, 0.7, 0.9},
         1.54,
         "[S] Kreuze Speichern   [6]     Up = 0.3               [B] Beschriften an/aus ",
         "[SPACE] Ende           [8]/[9] Up = 0.7 / Up = 0.9    [K] Kreuze an/aus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line2);
        SetMachineData(WithPole(1.54, c.Xq, 1.0, c.up));
        const ScreenRun run = RunSalientPole("", 1.54, c.Xq);
        EXPECT_TRUE(run.Drawn(0, 448, 15, c.line2));
        EXPECT_TRUE(run.Drawn(0, 460, 15, c.line3));
        // The entries after the levels keep their columns.
        EXPECT_EQ(std::string(c.line2).find("[B]"), 54u);
        EXPECT_EQ(std::string(c.line3).find("[K]"), 54u);
        // Up starts at the third level.
        EXPECT_TRUE(run.Drawn(460, 160, 15, " Up =" + FormatReal(c.up[2], 6, 2)));
    }
}

TEST_F(SalientPoleOnData, PanelTableAndPhasorsFollowTheData) {
    const struct {
        double Xd, Xq, Us;
        std::array<double, 4> up;
        const char* script;
        std::size_t level;
        double degrees;
        int view;
        double q; // pixels per unit current in the normal view
    } cases[] = {
        {1.2, 0.6, 1.1, {0.2, 0.7, 1.3, 1.8}, "9+++", 3, 25.001, 0, 50.0},
        {1.2, 0.6, 1.1, {0.2, 0.7, 1.3, 1.8}, "95-------", 0, -84.999, 0, 50.0},
        {1.5, 1.0, 1.0, {0.0, 0.4, 0.9, 1.4}, "g6----", 1, -39.999, 1, 110.0},
        {1.2, 1.2, 1.1, {0.2, 0.7, 1.3, 1.8}, "95+++++++", 3, 85.001, 0, 50.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const MachineData data = WithPole(c.Xd, c.Xq, c.Us, c.up);
        SetMachineData(data);
        const ScreenRun run = RunSalientPole(c.script, c.Xd, c.Xq);
        const double up = c.up[c.level];
        const int dy = 150 * c.view;
        EXPECT_TRUE(run.Drawn(460, 160 + dy, 15, " Up =" + FormatReal(up, 6, 2)));
        EXPECT_TRUE(run.Drawn(460, 180 + dy, 15, " Us =" + FormatReal(c.Us, 6, 2)));
        EXPECT_TRUE(run.Drawn(460, 200 + dy, 15, " Xd =" + FormatReal(c.Xd, 6, 2)));
        EXPECT_TRUE(run.Drawn(460, 220 + dy, 15, " Xq =" + FormatReal(c.Xq, 6, 2)));
        double largest = 0.0;
        for (const double degrees : TableAngles) {
            largest = std::max(largest, Torque(degrees, up, data.SalientPole, c.Xd, c.Xq));
        }
        // A number of the data shows three significant digits (at least two decimals).
        EXPECT_TRUE(run.Drawn(460, 240 + dy, 15,
                              "max. Moment  =" + FormatReal(largest, 7, largest < 1.0 ? 3 : 2)))
            << largest;
        EXPECT_TRUE(run.Drawn(460, 255 + dy, 15, "Polradwinkel =" + FormatReal(c.degrees, 7, 2)));

        const Currents want = CurrentsAt(c.degrees, up, data.SalientPole, c.Xd, c.Xq);
        const DataTable& values = *FindDataTable("werte");
        EXPECT_NEAR(ValueOf(values, "Ia (konstanter Anteil von Is)"), want.Ia, 1e-9);
        EXPECT_NEAR(ValueOf(values, "Us"), c.Us, 1e-9);
        EXPECT_NEAR(ValueOf(values, "max. Moment"), largest, 1e-9);

        EXPECT_EQ(2.0 * SalientPoleCurrentScale(data.SalientPole, c.Xd, c.Xq), c.q);
        const auto& p = Workbench().PhasorPoints;
        const Pixel origin = PixelOf(0.0, c.view, c.q);
        EXPECT_EQ(p[1], (PixelPoint{static_cast<int>(origin.x), static_cast<int>(origin.y)}));
        const std::complex<double> tips[] = {-want.Ia, want.withIb, want.is};
        for (int k = 0; k < 3; ++k) {
            const Pixel pixel = PixelOf(tips[k], c.view, c.q);
            EXPECT_NEAR(p[static_cast<std::size_t>(k + 2)].x, pixel.x, 1) << "P" << k + 2;
            EXPECT_NEAR(p[static_cast<std::size_t>(k + 2)].y, pixel.y, 1) << "P" << k + 2;
        }
        // A first level above 0 has an excitation current: its label is drawn.
        if (c.level == 0) {
            EXPECT_FALSE(run.TextsStartingWith("Ic").empty());
        }
    }
}

// The readouts beside the panel from the two-reaction equations in the rotor's axes (q axis
// along Up, the network voltage Us·e^(jϑ) leading it by the load angle, consumer arrows):
// Us·e^(jϑ) = Up + j·Xd·Id + j·Xq·Iq gives Iq = Us·sin ϑ / Xq and the d-axis current
// (Up - Us·cos ϑ)/Xd; S = Us·e^(jϑ)·conj(I) = P + jQ. The pull-out torque of
// M = a·sin ϑ + b·sin 2ϑ (a = Us·Up/Xd, b = Us²/2·(1/Xq - 1/Xd)) lies at
// cos ϑ = (-a + √(a² + 32 b²)) / (8 b), or at 90° where b = 0.
struct TwoReaction {
    double isAbs, cosPhi, P, Q;
};
TwoReaction TwoReactionAt(double degrees, double Up, double Us, double Xd, double Xq) {
    const double angle = degrees / 180.0 * std::numbers::pi;
    const std::complex<double> current(Us * std::sin(angle) / Xq, (Up - Us * std::cos(angle)) / Xd);
    const std::complex<double> s = std::polar(Us, angle) * std::conj(current);
    return {std::abs(current), s.real() / std::abs(s), s.real(), s.imag()};
}
struct PullOut {
    double torque, degrees;
};
PullOut PullOutOf(double Up, double Us, double Xd, double Xq) {
    const double a = Us * Up / Xd;
    const double b = Us * Us / 2.0 * (1.0 / Xq - 1.0 / Xd);
    const double angle = b == 0.0 ? std::numbers::pi / 2.0
                                  : std::acos((-a + std::sqrt(a * a + 32.0 * b * b)) / (8.0 * b));
    return {a * std::sin(angle) + b * std::sin(2.0 * angle), angle / std::numbers::pi * 180.0};
}

TEST_F(SalientPoleOnData, ReadoutsFollowTheTwoReactionEquations) {
    const struct {
        double Xd, Xq, Us;
        std::array<double, 4> up;
        const char* script;
        std::size_t level;
        double degrees;
    } cases[] = {
        {1.54, 0.82, 1.0, {0.0, 0.5, 1.0, 1.5}, "++++", 2, 40.001},
        {1.54, 0.82, 1.0, {0.0, 0.5, 1.0, 1.5}, "9+++++++", 3, 85.001},
        {1.54, 0.82, 1.0, {0.0, 0.5, 1.0, 1.5}, "5--------", 0, -99.999},
        {1.54, 0.82, 1.0, {0.0, 0.5, 1.0, 1.5}, "6+++++++++++", 1, 160.001},
        {1.54, 1.54, 1.0, {0.0, 0.5, 1.0, 1.5}, "9++++++++", 3, 100.001},
        {1.2, 0.6, 1.1, {0.2, 0.7, 1.3, 1.8}, "95-------", 0, -84.999},
        {1.5, 1.0, 1.0, {0.0, 0.4, 0.9, 1.4}, "g6----", 1, -39.999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Xd << " " << c.Xq << " " << c.script);
        SetMachineData(WithPole(c.Xd, c.Xq, c.Us, c.up));
        const ScreenRun run = RunSalientPole(c.script, c.Xd, c.Xq);
        const double up = c.up[c.level];
        const DataTable& values = *FindDataTable("werte");
        ASSERT_NEAR(ValueOf(values, "Polradwinkel"), c.degrees, 1e-9);
        const TwoReaction want = TwoReactionAt(c.degrees, up, c.Us, c.Xd, c.Xq);
        EXPECT_NEAR(ValueOf(values, "|Is|"), want.isAbs, 1e-9);
        EXPECT_NEAR(ValueOf(values, "cos φ"), want.cosPhi, 1e-9);
        EXPECT_NEAR(ValueOf(values, "Wirkleistung P"), want.P, 1e-9);
        EXPECT_NEAR(ValueOf(values, "Blindleistung Q"), want.Q, 1e-9);
        // The active power is the torque of the characteristic at the operating point.
        EXPECT_NEAR(want.P,
                    Torque(c.degrees, up, WithPole(c.Xd, c.Xq, c.Us, c.up).SalientPole, c.Xd, c.Xq),
                    1e-12);
        // The drawn Is: its component along Us (upwards) is P / Us, its lagging component (to
        // the right) Q / Us.
        const auto& p = Workbench().PhasorPoints;
        const double q =
            2.0 *
            SalientPoleCurrentScale(WithPole(c.Xd, c.Xq, c.Us, c.up).SalientPole, c.Xd, c.Xq) *
            (Workbench().now.ViewMode == 1 ? 1.25 : 1.0);
        EXPECT_NEAR(p[1].y - p[4].y, q * want.P / c.Us, 1.0);
        EXPECT_NEAR(p[4].x - p[1].x, q * want.Q / c.Us, 1.0);

        const PullOut pullOut = PullOutOf(up, c.Us, c.Xd, c.Xq);
        EXPECT_NEAR(ValueOf(values, "Kippmoment"), pullOut.torque, 1e-9);
        EXPECT_NEAR(ValueOf(values, "Kippwinkel"), pullOut.degrees, 1e-7);
        // No angle gives more, and the key grid's largest torque is not more either.
        double sampled = -1.0;
        for (int k = -180000; k <= 180000; ++k) {
            sampled =
                std::max(sampled, Torque(k / 1000.0, up,
                                         WithPole(c.Xd, c.Xq, c.Us, c.up).SalientPole, c.Xd, c.Xq));
        }
        EXPECT_LE(sampled, pullOut.torque + 1e-12);
        EXPECT_NEAR(sampled, pullOut.torque, 1e-7);
        EXPECT_LE(ValueOf(values, "max. Moment"), pullOut.torque + 1e-12);
    }
}

// Without excitation the pull-out torque is the reluctance torque's peak at 45°; the first
// state of the screen draws practically no current, in phase with the network.
TEST_F(SalientPoleOnData, PullOutOfTheReluctanceTorqueAndTheCurrentAtRest) {
    RunSalientPole("5", 1.54, 0.82);
    const DataTable& values = *FindDataTable("werte");
    const double b = 0.5 * (1.0 / 0.82 - 1.0 / 1.54);
    EXPECT_NEAR(ValueOf(values, "Kippmoment"), b, 1e-12);
    EXPECT_NEAR(ValueOf(values, "Kippwinkel"), 45.0, 1e-9);
    // At ϑ = 0 without excitation the machine draws the magnetising current Us/Xd, lagging.
    EXPECT_NEAR(ValueOf(values, "|Is|"), 1.0 / 1.54, 1e-6);
    EXPECT_NEAR(ValueOf(values, "Blindleistung Q"), 1.0 / 1.54, 1e-6);
    EXPECT_NEAR(ValueOf(values, "cos φ"), 0.0, 1e-4);

    RunSalientPole("", 1.54, 0.82);
    EXPECT_LT(ValueOf(*FindDataTable("werte"), "|Is|"), 1e-4);
    EXPECT_NEAR(ValueOf(*FindDataTable("werte"), "cos φ"), 1.0, 1e-6);
}

// A weak machine on a weak network: its largest torque, about 0.001 (0.001·sin 85° plus the
// reluctance torque 0.0000556·sin 170°), read "0.00" in the built-in format.
TEST_F(SalientPoleOnData, SmallValuesShowTheDigitsTheyNeed) {
    const MachineData data = WithPole(10.0, 9.0, 0.1, {0.0, 0.05, 0.1, 0.2});
    std::string problem;
    ASSERT_TRUE(CheckSalientPoleData(data, &problem)) << problem;
    SetMachineData(data);
    const ScreenRun run = RunSalientPole("", 10.0, 9.0);
    EXPECT_TRUE(run.Drawn(460, 240, 15, "max. Moment  = 0.0010"));
    EXPECT_TRUE(run.Drawn(460, 160, 15, " Up =  0.10"));
    EXPECT_TRUE(run.Drawn(460, 180, 15, " Us =  0.10"));
    EXPECT_TRUE(run.Drawn(460, 200, 15, " Xd = 10.00"));
    // The load angle follows the keys alone and keeps its format.
    EXPECT_TRUE(run.Drawn(460, 255, 15, "Polradwinkel =   0.00"));
    EXPECT_EQ(FindDataTable("werte")->rows.at(4).at(1).shownDecimals, 4);
}

// A scale is the largest when all tips fit at it and some tip leaves the area at the next one. At
// 110 there is no next value, so the second half is skipped.
TEST_F(SalientPoleOnData, ScaleIsTheLargestThatFitsTheWholeRange) {
    const struct {
        double Xd, Xq, Us;
        std::array<double, 4> up;
        double q;
    } cases[] = {
        {1.54, 0.82, 1.0, {0.0, 0.5, 1.0, 1.5}, 110.0},
        {1.54, 1.54, 1.0, {0.0, 0.5, 1.0, 1.5}, 110.0},
        {1.2, 0.6, 1.1, {0.2, 0.7, 1.3, 1.8}, 50.0},
        {0.5, 0.3, 1.0, {0.0, 1.0, 2.0, 3.0}, 20.0},
        {0.1, 0.1, 2.0, {0.0, 1.0, 2.0, 5.0}, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Xd << " " << c.Xq << " " << c.up[3]);
        const SalientPoleData d = WithPole(c.Xd, c.Xq, c.Us, c.up).SalientPole;
        EXPECT_EQ(2.0 * SalientPoleCurrentScale(d, c.Xd, c.Xq), c.q);
        EXPECT_TRUE(AllTipsInside(d, c.Xd, c.Xq, c.q));
        if (c.q < 110.0) {
            // For Xd = 0.5, Xq = 0.3 and Up = 3, Is at 180° is about -8. At 20 pixels per unit its
            // tip lies at x = 260 in the normal view, at 50 it would lie at 500, beyond the limit
            // of 448.
            EXPECT_FALSE(AllTipsInside(d, c.Xd, c.Xq, NextScale(c.q)));
        }
    }
    // On the screen: a sweep with crosses on at every level and in both views stays inside.
    SetMachineData(WithPole(0.5, 0.3, 1.0, {0.0, 1.0, 2.0, 3.0}));
    // The sweep goes down to -180° and then up to 180°, so the trace ends with one cross for each
    // of the 25 table angles. A leading g repeats it in the large view.
    for (const char* level : {"5", "6", "8", "9", "g5", "g9"}) {
        SCOPED_TRACE(level);
        const ScreenRun run = RunSalientPole(
            std::string(level) + "k-------------+++++++++++++++++++++++++", 0.5, 0.3);
        const int view = Workbench().now.ViewMode;
        int crosses = 0;
        for (const PixelPoint& cross : Workbench().CrossSlots) {
            if (cross.x != EmptySlotX) {
                ++crosses;
                EXPECT_TRUE(Inside(view, cross.x, cross.y)) << cross.x << ", " << cross.y;
            }
        }
        EXPECT_EQ(crosses, 25);
        // P1 is the origin and P2 to P4 are the phasor tips at the last angle.
        for (int k = 1; k <= 4; ++k) {
            const PixelPoint& p = Workbench().PhasorPoints[static_cast<std::size_t>(k)];
            EXPECT_TRUE(Inside(view, p.x, p.y)) << "P" << k;
        }
    }
}

TEST_F(SalientPoleOnData, RandomDataWithinTheRangesIsShownInsideTheDiagram) {
    // The fixed seed repeats the same sets on each run with the same standard library, so a
    // failure can be reproduced from the trace.
    std::mt19937 random(4711);
    // Each value drawn within its documented range, log-uniform where the range spans a decade
    // or more.
    const auto draw = [&](std::string_view key) {
        for (const MachineValueInfo& info : MachineValues()) {
            if (info.table == "salient_pole" && info.key == key) {
                // The logarithm needs a lower limit above 0; a range starting at 0 is drawn
                // uniformly. In a range from 0.1 to 10, half of the log-uniform values fall below
                // 1, where a uniform draw would put about a tenth.
                if (info.lowest > 0.0 && info.highest >= 10.0 * info.lowest) {
                    return std::exp(std::uniform_real_distribution<double>(
                        std::log(info.lowest), std::log(info.highest))(random));
                }
                return std::uniform_real_distribution<double>(info.lowest, info.highest)(random);
            }
        }
        ADD_FAILURE() << "no value " << key;
        return 0.0;
    };
    int accepted = 0;
    const int sets = 300;
    for (int n = 0; n < sets; ++n) {
        double Xd = draw("Xd");
        double Xq = draw("Xq");
        // Brings the pair into the order Xd ≥ Xq that the formulas here need.
        if (Xq > Xd) {
            std::swap(Xd, Xq);
        }
        const double Us = draw("Us");
        std::array<double, 4> up{};
        for (double& value : up) {
            value = draw("Up");
        }
        // The levels are put in ascending order, like those in the other data sets that pass the
        // check.
        std::sort(up.begin(), up.end());
        const MachineData data = WithPole(Xd, Xq, Us, up);
        SCOPED_TRACE(testing::Message() << "Xd " << Xd << " Xq " << Xq << " Us " << Us << " Up "
                                        << up[0] << " " << up[1] << " " << up[2] << " " << up[3]);
        std::string problem;
        // A refused set is no failure as long as the message begins with the machine's German
        // name. It is left out of the remaining checks and of the accepted count.
        if (!CheckSalientPoleData(data, &problem)) {
            EXPECT_TRUE(problem.starts_with("Schenkelpolsynchronmaschine")) << problem;
            continue;
        }
        ++accepted;
        // One check covers both variants, so an accepted set must work with its own Xq and with Xq
        // = Xd.
        for (const double xq : {Xq, Xd}) {
            const double q = 2.0 * SalientPoleCurrentScale(data.SalientPole, Xd, xq);
            // Fatal, because at q = 0 all tips would collapse onto the origin and seem to fit, and
            // NextScale would take the logarithm of 0.
            ASSERT_GT(q, 0.0);
            EXPECT_TRUE(AllTipsInside(data.SalientPole, Xd, xq, q));
            if (q < 110.0) {
                EXPECT_FALSE(AllTipsInside(data.SalientPole, Xd, xq, NextScale(q)));
            }
            for (std::size_t level = xq == Xd ? 1 : 0; level < 4; ++level) {
                double largest = 0.0;
                for (const double degrees : TableAngles) {
                    const double torque = Torque(degrees, up[level], data.SalientPole, Xd, xq);
                    // Tested before the maximum is taken: std::max(largest, NaN) returns largest
                    // and would hide the NaN.
                    ASSERT_TRUE(std::isfinite(torque));
                    largest = std::max(largest, torque);
                }
                // The characteristic is divided by this value, so each level the keys reach needs
                // a torque above 0.
                EXPECT_GT(largest, 0.0);
            }
        }
        // The counter is already raised, so the first three accepted sets go through the full
        // screen, each in both variants.
        if (accepted <= 3) {
            // A few through the screen: every text a number where it shows one.
            SetMachineData(data);
            for (const double xq : {Xq, Xd}) {
                const ScreenRun run =
                    RunSalientPole("5k-------------++++++9+++++++g++6----", Xd, xq);
                for (const DrawnText& t : run.texts) {
                    EXPECT_EQ(t.text.find("nan"), std::string::npos) << t.text;
                    EXPECT_EQ(t.text.find("inf"), std::string::npos) << t.text;
                }
            }
        }
    }
    // At least 270 of the 300 sets must be accepted. Without this limit a check that refuses
    // everything would skip the tests above and still pass.
    EXPECT_GE(accepted, sets * 9 / 10);
}

TEST_F(SalientPoleOnData, CheckRefusesWhatTheScreenCannotShow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        MachineData data;
        Language language;
        const char* message;
    } cases[] = {
        {WithPole(1.54, 0.82, 0.0, {0.0, 0.5, 1.0, 1.5}), Language::German,
         "Schenkelpolsynchronmaschine, Taste 5 (Up = 0.00): das größte Moment der Kennlinie ist "
         "nicht positiv (die Kennlinie wird durch es geteilt)"},
        {WithPole(1.54, 0.82, 0.0, {0.0, 0.5, 1.0, 1.5}), Language::English,
         "salient-pole synchronous machine, key 5 (Up = 0.00): the largest torque of the "
         "characteristic is not positive (the chart is scaled by it)"},
        // The salient-pole machine shows a first level of 0 by its reluctance torque; the case
        // Xd = Xq starts from the second level, which here has no torque either.
        {WithPole(1.54, 0.82, 1.0, {0.0, 0.0, 1.0, 1.5}), Language::German,
         "Schenkelpolsynchronmaschine (Sonderfall Xd = Xq), Taste 6 (Up = 0.00): das größte "
         "Moment der Kennlinie ist nicht positiv (die Kennlinie wird durch es geteilt)"},
        {WithPole(1.54, 0.82, nan, {0.0, 0.5, 1.0, 1.5}), Language::German,
         "Schenkelpolsynchronmaschine, Taste 5 (Up = 0.00): das Moment ist nicht endlich"},
        {WithPole(1.54, 0.82, 1.0, {0.0, 0.5, 1.0, 1e12}), Language::German,
         "Schenkelpolsynchronmaschine, Polradwinkel 0°, Taste 9 (Up = 1000000000000.00): die "
         "Zeiger passen bei keinem Maßstab in das Diagramm"},
        {WithPole(1.54, 0.82, 1.0, {0.0, 0.5, 1.0, 1e12}), Language::English,
         "salient-pole synchronous machine, load angle 0°, key 9 (Up = 1000000000000.00): no "
         "scale fits the phasors into the diagram"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        SetLanguage(c.language);
        std::string problem;
        EXPECT_FALSE(CheckSalientPoleData(c.data, &problem));
        EXPECT_EQ(problem, c.message);
    }
}

// The labels of every picture of a run in white, with the axis labels drawn before them.
std::vector<LabelPicture> LabelPictures(const ScreenRun& run) {
    const std::set<std::string> labels = {"Ia", "Ib", "Ic", "Is"};
    std::vector<LabelPicture> pictures;
    for (const DrawnText& t : run.texts) {
        if (t.text == "RE") {
            pictures.emplace_back();
        }
        if (pictures.empty() || t.color != White) {
            continue;
        }
        if (t.text == "RE" || t.text == "IM") {
            pictures.back().axes.push_back(t);
        } else if (labels.count(t.text) > 0) {
            pictures.back().labels.push_back(t);
        }
    }
    return pictures;
}

TEST_F(SalientPoleOnData, LabelsStayInTheDiagramAndOffTheAxisLabels) {
    // The rectangles each redraw clears, in the large view left of the value panel.
    const std::vector<RoomRect> area[2] = {{{0, 30, 360, 425}, {349, 155, 448, 425}},
                                           {{0, 20, 448, 425}}};
    std::mt19937 random(3);
    const auto logUniform = [&](double a, double b) {
        return std::exp(std::uniform_real_distribution<double>(std::log(a), std::log(b))(random));
    };
    int accepted = 0;
    for (int n = 0; n < 40; ++n) {
        double Xd = logUniform(0.1, 10.0);
        double Xq = logUniform(0.1, 10.0);
        if (Xq > Xd) {
            std::swap(Xd, Xq);
        }
        const double Us = std::uniform_real_distribution<double>(0.1, 2.0)(random);
        std::array<double, 4> up{};
        for (double& value : up) {
            value = std::uniform_real_distribution<double>(0.0, 5.0)(random);
        }
        std::sort(up.begin(), up.end());
        const MachineData data = n == 0 ? BuiltInMachineData() : WithPole(Xd, Xq, Us, up);
        std::string problem;
        if (!CheckSalientPoleData(data, &problem)) {
            continue;
        }
        ++accepted;
        SetMachineData(data);
        const SalientPoleData& d = data.SalientPole;
        for (const double xq : {d.Xq, d.Xd}) {
            for (const std::string view : {"", "g"}) {
                for (const std::string level : {"5", "6", "8", "9"}) {
                    SCOPED_TRACE(testing::Message() << "Xd " << d.Xd << " Xq " << xq << " Us "
                                                    << d.Us << " " << view + level);
                    const std::vector<LabelPicture> pictures = LabelPictures(RunSalientPole(
                        view + level + std::string(12, '+') + std::string(24, '-'), d.Xd, xq));
                    ASSERT_GE(pictures.size(), 25u);
                    EXPECT_EQ(FirstMisplacedLabel(pictures, area[view.empty() ? 0 : 1]), "");
                }
            }
        }
    }
    EXPECT_GT(accepted, 30);
}

} // namespace
