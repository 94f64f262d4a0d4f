// The load-step screen on machine data: the built-in values through the data in force, a
// changed machine against an independent integration of its equations, a larger machine on a
// larger grid step and torque scale, the check's refusals, and random machines from the allowed
// ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/numeric/odeint/stepper/runge_kutta_fehlberg78.hpp>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_tables.h"
#include "platform/graph.h"
#include "platform/text.h"
#include "session/machine_data.h"
#include "support/screen_run.h"
#include "transient/load_step_screen.h"
#include "transient/load_step_screen_detail.h"
#include "transient/rkf78.h"
#include "transient/transient_model.h"

namespace {

constexpr int Steps = 2000;
constexpr double StepSize = 0.25;

// Sets the data in force for one test and puts the built-in data back afterwards.
struct DataInForce {
    explicit DataInForce(const LoadStepData& step) {
        MachineData data = BuiltInMachineData();
        data.LoadStep = step;
        SetMachineData(data);
    }
    ~DataInForce() { ResetMachineData(); }
};

struct StepRun {
    ScreenRun screen;
    std::string values; // the "werte" table as CSV
};

StepRun RunStep(LoadStepVariant variant, std::string_view script) {
    StepRun run;
    run.screen = RunScreen([variant] { RunLoadStep(variant); }, script, {.openGraphics = false});
    const DataTable* values = FindDataTable("werte");
    run.values = values != nullptr ? DataTableCsv(*values) : "";
    return run;
}

struct Extent {
    int minX = 10000, maxX = -1, minY = 10000, maxY = -1;
};

Extent ColorExtent(const ScreenRun& o, int color, int x1, int y1, int x2, int y2) {
    Extent e;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (o.Pixel(x, y) == color) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
        }
    }
    return e;
}

// The chart of grid step s: value v at pixel 60 + (v + s) * 42 / s across, 400 - (v + s) * 42 / s
// up; its grid 8 divisions wide (to x = 396) and 6 high (from y = 148).
int PixelX(double v, double s) {
    return 60 + static_cast<int>(std::lround((v + s) * 252.0 / (6.0 * s)));
}
int PixelY(double v, double s) {
    return 400 - static_cast<int>(std::lround((v + s) * 252.0 / (6.0 * s)));
}

// The decimals of a value label: by the size of the value.
int LabelDecimals(double value) {
    const double a = std::fabs(value);
    return a > 5000.0 ? 0 : a > 500.0 ? 1 : a < 0.1 ? 4 : a < 1.0 ? 3 : 2;
}

// The machine's equations written out: L di/dt = -R i - omega G i + u with the (i_f, i_d) block
// solved by Cramer's rule, the torque balance and the load angle.
struct Equations {
    LoadStepData m;
    double Mw = 0.0;
    double Torque(const std::array<double, 5>& x) const {
        return m.M * x[0] * x[2] + (m.Ld - m.Lq) * x[1] * x[2];
    }
    void operator()(const std::array<double, 5>& x, std::array<double, 5>& dx, double t) const {
        const double iF = x[0], id = x[1], iq = x[2], w = x[3], delta = x[4];
        const double r1 = m.uf - m.Rf * iF;
        const double r2 = -m.U * std::sin(delta) - m.Rs * id + w * m.Lq * iq;
        const double det = m.Lf * m.Ld - m.M * m.M;
        dx[0] = (m.Ld * r1 - m.M * r2) / det;
        dx[1] = (m.Lf * r2 - m.M * r1) / det;
        dx[2] = (m.U * std::cos(delta) - m.Rs * iq - w * (m.M * iF + m.Ld * id)) / m.Lq;
        double load = t < m.T1 ? Mw * t / m.T1 : Mw;
        if (t > m.T2) {
            load = Mw + m.A * std::sin(0.1 * m.OmegaS * (t - m.T2));
        }
        dx[3] = (load + Torque(x)) / m.Theta;
        dx[4] = m.OmegaS - w;
    }
};

// The no-load start: Rs cos d + Xd sin d = (Up0 / U) Rs solved as rho sin(d + phi), i_q = 0 and
// the rotor at synchronous speed.
std::array<double, 5> NoLoadStart(const LoadStepData& m) {
    const double if0 = m.uf / m.Rf;
    const double Xd = m.OmegaS * m.Ld, Xq = m.OmegaS * m.Lq;
    const double Up0 = m.OmegaS * m.M * if0;
    const double rho = std::hypot(m.Rs, Xd);
    const double delta = std::asin(Up0 / m.U * m.Rs / rho) - std::atan2(m.Rs, Xd);
    const double T = m.U * std::cos(delta) - Up0;
    const double id = (-m.U * std::sin(delta) * m.Rs + T * Xq) / (m.Rs * m.Rs + Xd * Xq);
    return {if0, id, 0.0, m.OmegaS, delta};
}

// A machine that stays in step under its smaller load step, with a superposed oscillation.
LoadStepData ChangedMachine() {
    LoadStepData m;
    m.Ld = 1.0;
    m.Lq = 0.5;
    m.M = 0.9;
    m.Rs = 0.04;
    m.Theta = 4000.0;
    m.U = 6.0;
    m.uf = 1.0;
    m.Rf = 0.25;
    m.MwSmall = -25.0;
    m.MwLarge = -40.0;
    m.T1 = 40.0;
    m.T2 = 300.0;
    m.A = 2.0;
    return m;
}

// The built-in machine with three times the voltages: every current three times, every torque
// nine times (with nine times the inertia the motion is the same).
LoadStepData TripleMachine() {
    LoadStepData m;
    m.U = 15.0;
    m.uf = 3.6;
    m.MwSmall = -270.0;
    m.MwLarge = -324.0;
    m.Theta = 45000.0;
    return m;
}

TEST(LoadStepData, BuiltInValuesThroughTheDataInForce) {
    LoadStepScales builtIn = LoadStepScalesFor(BuiltInMachineData().LoadStep);
    EXPECT_EQ(builtIn.gridStep, 2.0);
    EXPECT_EQ(builtIn.timeAxisY[0], 143);
    EXPECT_EQ(builtIn.timeAxisY[1], 110);
    EXPECT_EQ(builtIn.torqueScale[0], 3.0);
    EXPECT_EQ(builtIn.torqueScale[1], 0.6);
    std::string problem;
    EXPECT_TRUE(CheckLoadStepData(BuiltInMachineData(), &problem)) << problem;
    for (const LoadStepVariant variant : {LoadStepVariant::Smaller, LoadStepVariant::Larger}) {
        const StepRun plain = RunStep(variant, "+");
        StepRun copied;
        {
            const DataInForce data(BuiltInMachineData().LoadStep);
            copied = RunStep(variant, "+");
        }
        EXPECT_TRUE(plain.screen.picture == copied.screen.picture);
        ASSERT_EQ(plain.screen.texts.size(), copied.screen.texts.size());
        for (std::size_t i = 0; i < plain.screen.texts.size(); ++i) {
            EXPECT_EQ(plain.screen.texts[i].text, copied.screen.texts[i].text);
        }
        EXPECT_FALSE(plain.values.empty());
        EXPECT_EQ(plain.values, copied.values);
    }
}

// The labels after one run of the smaller step equal an independent integration of the
// machine's equations with the same method and step (Boost.Odeint's Fehlberg 7(8)).
TEST(LoadStepData, ChangedMachineShowsItsOwnRun) {
    const LoadStepData m = ChangedMachine();
    Equations equations{m, m.MwSmall};
    std::array<double, 5> x = NoLoadStart(m);
    boost::numeric::odeint::runge_kutta_fehlberg78<std::array<double, 5>> stepper;
    double t = 0.0;
    for (int n = 0; n < Steps; ++n) {
        stepper.do_step(equations, x, t, StepSize);
        t += StepSize;
    }
    const double iw = -x[1] * std::sin(x[4]) + x[2] * std::cos(x[4]);
    const double ib = -x[1] * std::cos(x[4]) - x[2] * std::sin(x[4]);
    const struct {
        int y;
        double value;
    } expected[] = {
        {218, x[4] * 180.0 / 3.14159265358979},
        {248, iw},
        {263, ib},
        {278, m.M * x[3] * x[0]},
        {323, x[3]},
    };

    const DataInForce data(m);
    const StepRun run = RunStep(LoadStepVariant::Smaller, "+");
    for (const auto& e : expected) {
        SCOPED_TRACE(e.y);
        const std::string shown = run.screen.LastTextAt(467, e.y, White);
        ASSERT_FALSE(shown.empty());
        // Within half the last decimal the label shows.
        EXPECT_NEAR(std::strtod(shown.c_str(), nullptr), e.value,
                    0.5 * std::pow(10.0, -LabelDecimals(e.value)) + 1e-9)
            << shown;
    }
    EXPECT_EQ(run.screen.LastTextAt(467, 233, White), "  4000.0");
    EXPECT_EQ(run.screen.LastTextAt(467, 293, White), "    6.00");
    EXPECT_EQ(run.screen.LastTextAt(467, 308, White), "  -25.00");
    // The value table holds the machine and the end state.
    EXPECT_NE(run.values.find("\ntetm,4000,kgm²\n"), std::string::npos) << run.values;
    EXPECT_NE(run.values.find("\nUa,6,V\n"), std::string::npos);
    EXPECT_NE(run.values.find("\nT1,40,s\n"), std::string::npos);
    const std::size_t at = run.values.find("\nomm,");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::strtod(run.values.c_str() + at + 5, nullptr), x[3], 1e-8);
}

// Three times the currents no longer fit the 2 A grid: the chart takes 10 A per division (its
// labels -10 .. 50 up and -10 .. 70 across), the torque charts 0.2 and 0.05 pixels per unit, and
// what the first runs draw stays in its area.
TEST(LoadStepData, LargerCurrentsGetALargerGridStep) {
    const LoadStepData m = TripleMachine();
    const LoadStepScales scales = LoadStepScalesFor(m);
    EXPECT_EQ(scales.gridStep, 10.0);
    EXPECT_EQ(scales.torqueScale[0], 0.2);
    EXPECT_EQ(scales.torqueScale[1], 0.05);
    EXPECT_EQ(scales.timeAxisY[0], 143);
    EXPECT_EQ(scales.timeAxisY[1], 110);
    const DataInForce data(m);
    for (const LoadStepVariant variant : {LoadStepVariant::Smaller, LoadStepVariant::Larger}) {
        const bool smaller = variant == LoadStepVariant::Smaller;
        SCOPED_TRACE(smaller ? "smaller" : "larger");
        const StepRun run = RunStep(variant, "+");
        for (int i = 0; i <= 6; ++i) {
            const int y = 400 - 42 * i;
            EXPECT_TRUE(run.screen.Drawn(10, y - 9, FormatReal(-10.0 + 10.0 * i, 6, 2))) << i;
        }
        for (int i = 0; i <= 8; ++i) {
            const int x = 60 + 42 * i;
            EXPECT_TRUE(run.screen.Drawn(x - 30, 410, FormatReal(-10.0 + 10.0 * i, 6, 1))) << i;
        }
        // The locus (light cyan) within the grid's width; the trajectory (light red) within the
        // chart for the settling run, within the picture for the one that slips poles.
        const Extent locus = ColorExtent(run.screen, LightCyan, 0, 0, 639, 479);
        EXPECT_GE(locus.minX, 60);
        EXPECT_LE(locus.maxX, 396);
        EXPECT_GE(locus.minY, 148);
        EXPECT_LE(locus.maxY, 453);
        const Extent current = ColorExtent(run.screen, LightRed, 0, 0, 639, 479);
        EXPECT_GE(current.minX, smaller ? 60 : 1);
        EXPECT_LE(current.maxX, smaller ? 397 : 638);
        EXPECT_GE(current.minY, smaller ? 147 : 1);
        EXPECT_LE(current.maxY, smaller ? 454 : 478);
        // Three times the built-in run: the active current ends near 3 * 6.80 or 3 * 7.53 A.
        EXPECT_NEAR(std::strtod(run.screen.LastTextAt(467, 248, White).c_str(), nullptr),
                    smaller ? 20.40 : 22.59, 0.03);
        // The torque curve fills its chart as the built-in one does, inside the frame.
        const Extent torque = ColorExtent(run.screen, Yellow, 351, 0, 599, 150);
        EXPECT_GE(torque.minY, 20);
        EXPECT_LE(torque.maxY, smaller ? 143 : 142);
        EXPECT_EQ(torque.maxX, 599);
    }
}

// The largest load the data allow, -100: its seven characters move one to the right, clear of
// the name's "=" (which ends at x = 479), and its unit with it; the others keep their places.
TEST(LoadStepData, TheLargestLoadClearsItsName) {
    LoadStepData m;
    m.MwLarge = -100.0;
    const DataInForce data(m);
    const StepRun run = RunStep(LoadStepVariant::Larger, "+");
    EXPECT_TRUE(run.screen.Drawn(432, 308, White, "Mw   = "));
    EXPECT_EQ(run.screen.LastTextAt(475, 308, White), " -100.00");
    EXPECT_TRUE(run.screen.Drawn(538, 308, White, " Nm"));
    EXPECT_EQ(run.screen.CountColour(White, 480, 308, 482, 315), 0);
    EXPECT_EQ(run.screen.LastTextAt(467, 293, White), "    5.00");
    EXPECT_TRUE(run.screen.Drawn(530, 293, White, " V"));
}

// A driving load (the oscillation larger than the load) turns the torque negative: the smaller
// step's chart takes the closed frame with its time axis at y = 110.
TEST(LoadStepData, NegativeTorqueTakesTheClosedTorqueChart) {
    LoadStepData m;
    m.A = 60.0;
    const LoadStepScales scales = LoadStepScalesFor(m);
    EXPECT_EQ(scales.timeAxisY[0], 110);
    const DataInForce data(m);
    const StepRun run = RunStep(LoadStepVariant::Smaller, "+");
    EXPECT_TRUE(run.screen.Drawn(610, 95, White, "t"));
    EXPECT_EQ(run.screen.Pixel(475, 143), White);
    const Extent torque = ColorExtent(run.screen, Yellow, 351, 0, 599, 160);
    EXPECT_GE(torque.minY, 20);
    EXPECT_LE(torque.maxY, 142);
}

TEST(LoadStepData, CheckRefusesWhatCannotBeShown) {
    const struct {
        const char* name;
        void (*change)(LoadStepData&);
        Language language;
        const char* message;
    } rows[] = {
        // Rs / Lq = 1000 per second: 251 parts of a step of 0.25 s.
        {"stiff stator", [](LoadStepData& m) { m.Rs = 10.0, m.Lq = 0.01; }, Language::German,
         "Einschwingverhalten beim Lastsprung, kleinerer Lastsprung, t = 0 (Anfangszustand): die "
         "Ströme ändern sich zu schnell für Schritte von 0.25 s (omm = 1.00)"},
        {"stiff stator", [](LoadStepData& m) { m.Rs = 10.0, m.Lq = 0.01; }, Language::English,
         "transient response to a load step, smaller load step, t = 0 (start state): the "
         "currents change too fast for steps of 0.25 s (wm = 1.00)"},
        // A light rotor driven backwards by the larger load: its speed runs away within the
        // first run.
        {"runaway", [](LoadStepData& m) { m.Theta = 500.0, m.MwLarge = -100.0; }, Language::English,
         "transient response to a load step, larger load step, t = 365.25 (step 1461): the "
         "currents change too fast for steps of 0.25 s (wm = -62.58)"},
        // The menu's promise: the smaller step below the pull-out torque stays in step, the
        // larger one above it falls out of step.
        {"smaller slips", [](LoadStepData& m) { m.MwSmall = -45.0, m.MwLarge = -60.0; },
         Language::German,
         "Einschwingverhalten beim Lastsprung, kleinerer Lastsprung, Mw = -45: die Maschine fällt "
         "bei t = 78.50 außer Tritt (teta über 180°); der kleinere Lastsprung muss kleiner als die "
         "max. Belastbarkeit sein"},
        {"smaller slips", [](LoadStepData& m) { m.MwSmall = -45.0, m.MwLarge = -60.0; },
         Language::English,
         "transient response to a load step, smaller load step, Mw = -45: the machine falls out "
         "of step at t = 78.50 (teta beyond 180°); the smaller load step must stay below the "
         "pull-out torque"},
        {"larger holds", [](LoadStepData& m) { m.MwSmall = -10.0, m.MwLarge = -12.0; },
         Language::German,
         "Einschwingverhalten beim Lastsprung, größerer Lastsprung, Mw = -12: die Maschine bleibt "
         "im Tritt (teta höchstens 12.5°); der größere Lastsprung muss größer als die max. "
         "Belastbarkeit sein"},
        {"larger holds", [](LoadStepData& m) { m.MwSmall = -10.0, m.MwLarge = -12.5; },
         Language::English,
         "transient response to a load step, larger load step, Mw = -12.5: the machine stays in "
         "step (teta at most 13.0°); the larger load step must lie above the pull-out torque"},
        {"strong field", [](LoadStepData& m) { m.uf = 100.0; }, Language::German,
         "Einschwingverhalten beim Lastsprung, stationäre Ortskurve, Polradwinkel -15.0°: der "
         "Strom liegt auch bei 50 A je Teilung außerhalb des Diagramms"},
        {"strong field", [](LoadStepData& m) { m.uf = 100.0; }, Language::English,
         "transient response to a load step, steady-state locus, load angle -15.0°: the current "
         "lies outside the chart even at 50 A per division"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MachineData data = BuiltInMachineData();
        row.change(data.LoadStep);
        SetLanguage(row.language);
        std::string problem;
        EXPECT_FALSE(CheckLoadStepData(data, &problem));
        EXPECT_EQ(problem, row.message);
        const LoadStepScales scales = LoadStepScalesFor(data.LoadStep);
        EXPECT_FALSE(scales.accepted);
        EXPECT_EQ(scales.problem, row.message);
        ResetLanguage();
    }
}

// The built-in machine and a lecturer's triple inertia with -24 and -40 keep the menu's
// promise: planned in full, both are taken.
TEST(LoadStepData, MachinesThatKeepThePromiseAreTaken) {
    LoadStepData triple;
    triple.Theta = 15000.0;
    triple.MwSmall = -24.0;
    triple.MwLarge = -40.0;
    for (const LoadStepData& m : {LoadStepData{}, triple}) {
        SCOPED_TRACE(m.Theta);
        const LoadStepScales scales = LoadStepScalesFor(m);
        EXPECT_TRUE(scales.accepted) << scales.problem;
        MachineData data = BuiltInMachineData();
        data.LoadStep = m;
        std::string problem;
        EXPECT_TRUE(CheckLoadStepData(data, &problem)) << problem;
    }
}

// A value from the allowed range: log-uniform where the range spans decades.
double Draw(std::mt19937_64& random, const MachineValueInfo& info) {
    if (info.lowest > 0.0 && info.highest / info.lowest >= 100.0) {
        std::uniform_real_distribution<double> exponent(std::log(info.lowest),
                                                        std::log(info.highest));
        return std::exp(exponent(random));
    }
    return std::uniform_real_distribution<double>(info.lowest, info.highest)(random);
}

// A random machine that the reader takes (M^2 < Lf Ld, the larger step larger, T1 <= T2).
LoadStepData RandomMachine(std::mt19937_64& random) {
    for (;;) {
        MachineData data = BuiltInMachineData();
        for (const MachineValueInfo& info : MachineValues()) {
            if (info.table == "load_step") {
                *info.field(data) = Draw(random, info);
            }
        }
        const LoadStepData& m = data.LoadStep;
        if (m.M * m.M < m.Lf * m.Ld && m.MwLarge < m.MwSmall && m.T1 <= m.T2) {
            return m;
        }
    }
}

// Every drawn point of the first run of both variants at the scales picked, with the model.
void ExpectFirstRunsFit(const LoadStepData& m) {
    const LoadStepScales scales = LoadStepScalesFor(m);
    const double s = scales.gridStep;
    SetTransientParameters(m, m.MwSmall);
    for (const LocusPoint& p : ReferenceLocus()) {
        ASSERT_GE(PixelX(p.x, s), 60);
        ASSERT_LE(PixelX(p.x, s), 396);
        ASSERT_GE(PixelY(p.y, s), 148);
        ASSERT_LE(PixelY(p.y, s), 453);
    }
    const double loads[2] = {m.MwSmall, m.MwLarge};
    for (int v = 0; v < 2; ++v) {
        SetTransientParameters(m, loads[v]);
        ComputeMachineMatrices();
        MachineState x = StartState();
        Real t = 0.0;
        std::vector<std::array<int, 2>> points;
        std::vector<int> torqueY;
        bool slipped = false;
        for (int n = 0; n < Steps; ++n) {
            const Rkf78Torques torques = MachineStep(t, x, StepSize);
            const ActiveReactiveCurrents grid = ActiveReactive(x);
            ASSERT_TRUE(std::isfinite(grid.iw) && std::isfinite(grid.ib));
            points.push_back({PixelX(-grid.ib, s), PixelY(grid.iw, s)});
            slipped = slipped || std::fabs(x[4]) > 3.14159265358979;
            for (const double Mel : {torques.MelFirst, torques.MelLast}) {
                torqueY.push_back(scales.timeAxisY[v] -
                                  static_cast<int>(std::lround(scales.torqueScale[v] * Mel)));
            }
        }
        for (const auto& p : points) {
            ASSERT_GE(p[0], slipped ? 2 : 60);
            ASSERT_LE(p[0], slipped ? 637 : 396);
            ASSERT_GE(p[1], slipped ? 2 : 148);
            ASSERT_LE(p[1], slipped ? 477 : 453);
        }
        const int bottom = scales.timeAxisY[v] == 143 ? 143 : 142;
        for (const int y : torqueY) {
            ASSERT_GE(y, 20);
            ASSERT_LE(y, bottom);
        }
    }
}

bool HasNonFinite(const std::string& text) {
    for (const char* word : {"nan", "NaN", "inf", "Inf"}) {
        if (text.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Everything a screen's runs showed and stored is finite: the texts drawn, the value table and
// the trajectory table.
void ExpectAllFinite(const StepRun& run) {
    EXPECT_EQ(run.screen.code, 0);
    for (const DrawnText& t : run.screen.texts) {
        EXPECT_FALSE(HasNonFinite(t.text)) << t.text;
    }
    EXPECT_FALSE(run.values.empty());
    EXPECT_FALSE(HasNonFinite(run.values)) << run.values;
    const DataTable* trace = FindDataTable("verlauf");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->numbers.size(), 8u * Steps * trace->header.size());
    EXPECT_TRUE(std::all_of(trace->numbers.begin(), trace->numbers.end(),
                            [](double v) { return std::isfinite(v); }));
}

// Ld = 2 with the larger load -100: the rotor, out of step, is driven backwards ever faster
// (omm -8.3 after the first run, -78 after the eighth). Once |omm| passed 2.37 / 0.25 s the
// plain step of 0.25 s left the method's stability region, and the second run ended in NaN;
// taken in parts, every run stays finite.
TEST(LoadStepData, ARotorDrivenEverFasterStaysFinite) {
    LoadStepData m;
    m.Ld = 2.0;
    m.MwLarge = -100.0;
    MachineData data = BuiltInMachineData();
    data.LoadStep = m;
    std::string problem;
    ASSERT_TRUE(CheckLoadStepData(data, &problem)) << problem;
    const DataInForce force(m);
    const StepRun run = RunStep(LoadStepVariant::Larger, "++++++++");
    ExpectAllFinite(run);
    const std::size_t at = run.values.find("\nomm,");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(std::strtod(run.values.c_str() + at + 5, nullptr), -70.0);
}

// Random machines from the allowed ranges: each is accepted or refused with a message naming
// the screen; an accepted one draws its first runs inside their areas, and eight runs of both
// load steps through the screen show and store only finite values.
TEST(LoadStepData, RandomMachinesAreShownOrRefused) {
    std::mt19937_64 random(20240611);
    int accepted = 0;
    for (int i = 0; i < 120; ++i) {
        const LoadStepData m = RandomMachine(random);
        MachineData data = BuiltInMachineData();
        data.LoadStep = m;
        std::string problem;
        if (!CheckLoadStepData(data, &problem)) {
            ASSERT_TRUE(problem.starts_with("Einschwingverhalten beim Lastsprung, ")) << problem;
            continue;
        }
        ++accepted;
        SCOPED_TRACE(i);
        ExpectFirstRunsFit(m);
        const DataInForce force(m);
        for (const LoadStepVariant variant : {LoadStepVariant::Smaller, LoadStepVariant::Larger}) {
            SCOPED_TRACE(variant == LoadStepVariant::Smaller ? "smaller" : "larger");
            ExpectAllFinite(RunStep(variant, "++++++++"));
        }
    }
    // Many random machines are refused (too stiff for steps of 0.25 s, a smaller step beyond
    // the pull-out torque, a larger one within it); some are shown.
    EXPECT_GT(accepted, 5);
}

} // namespace
