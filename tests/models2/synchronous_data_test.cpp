// The synchronous machine phasor diagram 2.0 on machine data: the values the screen shows and
// writes for other machines against the phasor equations solved here, the built-in data passed
// in as a file would pass it, the drawing factors that keep every phasor in its view, the
// pull-out torque with stator resistance, random machines over the documented ranges, and the
// check's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "models2/model_frame.h"
#include "models2/model_state.h"
#include "models2/synchronous_model.h"
#include "models2/synchronous_model_detail.h"
#include "platform/data_tables.h"
#include "platform/text.h"
#include "session/machine_data.h"
#include "support/label_check.h"
#include "support/screen_run.h"

namespace {

using Phasor = std::complex<double>;
constexpr double Pi = std::numbers::pi;

double Deg(double radians) {
    return radians * 180.0 / Pi;
}

// Every test leaves the built-in data in force.
class SynchronousData : public testing::Test {
  protected:
    void TearDown() override { ResetMachineData(); }
};

MachineData WithSynchronous(const SynchronousDiagramData& machine) {
    MachineData data = BuiltInMachineData();
    data.SynchronousDiagram = machine;
    return data;
}

ScreenRun RunDiagram(const std::string& keys, Language language = Language::German) {
    return RunScreen(RunSynchronousDiagram, keys,
                     {.settle = true, .prepare = ResetModelState, .language = language});
}

// The machine solved from its phasor equations: Up = jXd If on the q-axis, Us at pi/2 + theta,
// Us = Up + (Rs + jXd) Is, Ush = Up + jXh Is; the inner torque Re(Up conj(Is)) relative to
// Us Up / Xd is Mi / MiMax, solved for theta on the stable branch by bisection; the magnetising
// current Iµ = Us / |Rs + jXd| at right angles to Ush and the stator current |Iµ - If|.
struct Expected {
    double theta = 0.0, beta = 0.0, phi = 0.0, Up = 0.0, Ush = 0.0, Is = 0.0, I0 = 0.0;
    double DeltaU = 0.0;
};

// Re(Up conj(Is)) / (Us Up / Xd) = Re(j conj(Is)) Xd / Us, also at If = 0.
double RelativeTorque(const SynchronousDiagramData& d, double theta, double If) {
    const double Xd = d.Xh + d.XsSigma;
    const Phasor up(0.0, Xd * If);
    const Phasor us = std::polar(d.Us, Pi / 2.0 + theta);
    const Phasor is = (us - up) / Phasor(d.Rs, Xd);
    return std::real(Phasor(0.0, 1.0) * std::conj(is)) * Xd / d.Us;
}

Expected Solve(const SynchronousDiagramData& d, double Mi, double If) {
    const double Xd = d.Xh + d.XsSigma;
    const double alpha = std::atan2(d.Rs, Xd);
    // The stable branch: theta + alpha from -90 to 90 degrees, the torque rising over it.
    double lo = -Pi / 2.0 - alpha;
    double hi = Pi / 2.0 - alpha;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (RelativeTorque(d, mid, If) < Mi / d.MiMax ? lo : hi) = mid;
    }
    Expected e;
    e.theta = 0.5 * (lo + hi);
    const Phasor up(0.0, Xd * If);
    const Phasor us = std::polar(d.Us, Pi / 2.0 + e.theta);
    const Phasor is = (us - up) / Phasor(d.Rs, Xd);
    const Phasor ush = up + Phasor(0.0, d.Xh) * is;
    e.Up = Xd * If;
    e.Ush = std::abs(ush);
    e.beta = std::arg(ush) - Pi / 2.0;
    e.I0 = d.Us / std::abs(Phasor(d.Rs, Xd));
    e.Is = std::abs(std::polar(e.I0, e.beta) - If);
    e.phi = std::remainder(std::arg(us) - std::arg(is), 2.0 * Pi);
    if (Mi < 0.0 && e.phi < 0.0) {
        e.phi += 2.0 * Pi;
    }
    e.DeltaU = std::abs(us - up);
    return e;
}

double WerteNumber(const std::string& name) {
    const DataTable* table = FindDataTable("werte");
    EXPECT_NE(table, nullptr);
    if (table != nullptr) {
        for (const auto& row : table->rows) {
            if (row.size() == 3 && row[0].text == name) {
                return row[1].number;
            }
        }
    }
    ADD_FAILURE() << "no row " << name;
    return NAN;
}

std::string Shown(double value) {
    // Str(v : 4 : 0) of the values panel.
    return FormatReal(value, 4, 0);
}

void ExpectScreenShows(const ScreenRun& run, const SynchronousDiagramData& d, double Mi,
                       double If) {
    const Expected e = Solve(d, Mi, If);
    EXPECT_EQ(run.TextsAt(469, 242).back(), " Mi     : " + Shown(Mi / d.MiMax * 100.0) + " %");
    EXPECT_EQ(run.TextsAt(469, 252).back(), " I'f    : " + Shown(If / d.IfMax * 100.0) + " %");
    EXPECT_EQ(run.TextsAt(469, 272).back(), " Phi    : " + Shown(Deg(e.phi)) + " °");
    EXPECT_EQ(run.TextsAt(469, 282).back(), " Theta  : " + Shown(Deg(e.theta)) + " °");
    EXPECT_EQ(run.TextsAt(469, 292).back(), " Beta   : " + Shown(Deg(e.beta)) + " °");
    const double tolerance = 1e-7;
    EXPECT_NEAR(WerteNumber("Mi"), Mi / d.MiMax * 100.0, 1e-9);
    EXPECT_NEAR(WerteNumber("I'f"), If / d.IfMax * 100.0, 1e-9);
    EXPECT_NEAR(WerteNumber("Theta"), Deg(e.theta), 1e-6);
    EXPECT_NEAR(WerteNumber("Beta"), Deg(e.beta), 1e-6);
    EXPECT_NEAR(WerteNumber("Phi"), Deg(e.phi), 1e-6);
    EXPECT_NEAR(WerteNumber("Epsilon"), Deg(e.phi - e.theta + e.beta), 1e-6);
    EXPECT_NEAR(WerteNumber("Us"), d.Us, tolerance * d.Us);
    EXPECT_NEAR(WerteNumber("Up"), e.Up, tolerance * d.Us);
    EXPECT_NEAR(WerteNumber("Ush"), e.Ush, tolerance * d.Us);
    EXPECT_NEAR(WerteNumber("DeltaU"), e.DeltaU, tolerance * d.Us);
    EXPECT_NEAR(WerteNumber("Is"), e.Is, tolerance * e.I0);
    EXPECT_NEAR(WerteNumber("I0"), e.I0, tolerance * e.I0);
}

// Without stator resistance, on and off the keys' grid: MiMax 7 starts at 6 and steps by 0.7,
// stopping at 7; IfMax 45 starts at 36 and steps by 4.5.
TEST_F(SynchronousData, ScreenShowsTheEquationsWithoutResistance) {
    const SynchronousDiagramData d{400.0, 0.0, 16.0, 4.0, 7.0, 45.0};
    SetMachineData(WithSynchronous(d));
    struct Row {
        const char* keys;
        double Mi, If;
    };
    const Row rows[] = {
        {"", 6.0, 36.0},
        {"+", 6.7, 36.0},
        {"++", 7.0, 36.0},
        {"++-", 6.7, 36.0},
        {"*", 6.0, 40.5},
        {"**", 6.0, 45.0},
        {"[**/]", 6.0, 40.5},
        {"[--------]", 0.4, 36.0},
        {"[---------]", -0.3, 36.0},
        {"[-------------------]", -7.0, 36.0},
        {"[////////]", 6.0, 0.0},
        {"[////////*]", 6.0, 4.5},
        {"[//////////]A", 6.0, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        const ScreenRun run = RunDiagram(r.keys);
        if (r.If == 0.0) {
            // Without excitation the diagram takes Ush as Us.
            EXPECT_NEAR(WerteNumber("Ush"), d.Us, 1e-9);
            EXPECT_EQ(run.TextsAt(469, 252).back(), " I'f    :    0 %");
            EXPECT_NEAR(WerteNumber("Beta"), Deg(std::asin(r.Mi / d.MiMax)), 1e-9);
            continue;
        }
        ExpectScreenShows(run, d, r.Mi, r.If);
    }
}

// With stator resistance the torque stops at the pull-out torque for the excitation, where the
// load angle is 90° - alpha, and the excitation stops where the machine would fall out of step.
TEST_F(SynchronousData, ScreenShowsTheEquationsWithResistance) {
    const SynchronousDiagramData d{780.0, 1.25, 10.0, 2.5, 50.0, 100.0};
    SetMachineData(WithSynchronous(d));
    const double alpha = std::atan2(1.25, 12.5);
    const auto pullOut = [&](double If) {
        return d.MiMax * (std::cos(alpha) - 12.5 * If / d.Us * std::sin(alpha) * std::cos(alpha));
    };
    // The torque at which the machine holds at 80 A but not at 90 A.
    ASSERT_GT(pullOut(80.0), 40.0);
    ASSERT_LT(pullOut(80.0), 45.0);
    ASSERT_LT(pullOut(90.0), pullOut(80.0));
    EXPECT_NEAR(SynchronousTorqueRangeFor(d, 80.0).Highest, pullOut(80.0), 1e-9);

    ExpectScreenShows(RunDiagram(""), d, 40.0, 80.0);
    ExpectScreenShows(RunDiagram("-"), d, 35.0, 80.0);
    ExpectScreenShows(RunDiagram("[-----------]"), d, -15.0, 80.0);
    ExpectScreenShows(RunDiagram("[////]"), d, 40.0, 40.0);
    const ScreenRun limit = RunDiagram("+");
    ExpectScreenShows(limit, d, pullOut(80.0), 80.0);
    EXPECT_NEAR(WerteNumber("Theta"), 90.0 - Deg(alpha), 1e-6);
    // At the pull-out torque '+' and '*' change nothing and draw nothing; '/' lowers the
    // excitation, after which '+' goes on to the next step.
    const ScreenRun stuck = RunDiagram("+{wait:10}+{wait:10}*");
    EXPECT_EQ(stuck.TextsAt(469, 242).size(), 2u);
    const ScreenRun lower = RunDiagram("+{wait:10}/{wait:10}+");
    ExpectScreenShows(lower, d, std::min(45.0, pullOut(70.0)), 70.0);
    // The resistive drop is drawn: entry 5, from the tip of Ush to Ush + Rs Is.
    EXPECT_TRUE(ModelState().PhasorTable[5].Visible);
}

TEST_F(SynchronousData, BuiltInDataInForceDrawsTheSamePicture) {
    const std::string walk = "A+{wait:5}[**]{wait:5}S{wait:5}[------]D{wait:5}[/////]";
    const ScreenRun plain = RunDiagram(walk);
    const std::vector<DataField> plainValues = FindDataTable("werte")->rows.back();
    SetMachineData(BuiltInMachineData());
    const ScreenRun copied = RunDiagram(walk);
    EXPECT_EQ(plain.picture, copied.picture);
    ASSERT_EQ(plain.texts.size(), copied.texts.size());
    for (std::size_t i = 0; i < plain.texts.size(); ++i) {
        EXPECT_EQ(plain.texts[i].text, copied.texts[i].text);
    }
    EXPECT_EQ(FindDataTable("werte")->rows.back().size(), plainValues.size());
    EXPECT_EQ(CurrentSynchronousScales(), SynchronousScales{});
    std::string problem;
    EXPECT_TRUE(CheckSynchronousDiagramData(BuiltInMachineData(), &problem)) << problem;
}

// Without stator resistance and for excitations above 0 the model is the limit of the one with
// a small resistance (which at the torque limits moves the load angle by about the square root
// of Rs / Xd).
TEST_F(SynchronousData, SmallResistanceGivesTheLosslessDiagram) {
    const SynchronousDiagramData lossless;
    SynchronousDiagramData lossy;
    lossy.Rs = 1e-14;
    const double volts = 1e-6 * lossless.Us;
    const double amperes = 1e-6 * lossless.IfMax;
    for (int m = -10; m <= 10; ++m) {
        for (int f = 1; f <= 10; ++f) {
            const double Mi = 5.0 * m;
            const double If = 10.0 * f;
            SCOPED_TRACE(testing::Message() << "Mi " << Mi << " If " << If);
            const SynchronousQuantities a = SynchronousQuantitiesFor(lossless, Mi, If);
            const SynchronousQuantities b = SynchronousQuantitiesFor(lossy, Mi, If);
            EXPECT_NEAR(a.Theta, b.Theta, 1e-6);
            EXPECT_NEAR(a.Beta, b.Beta, 1e-6);
            EXPECT_NEAR(a.Phi, b.Phi, 1e-6);
            EXPECT_NEAR(a.Delta, b.Delta, 1e-6);
            EXPECT_NEAR(a.Ush, b.Ush, volts);
            EXPECT_NEAR(a.DeltaU, b.DeltaU, volts);
            EXPECT_NEAR(a.Is, b.Is, amperes);
            EXPECT_NEAR(a.I0, b.I0, amperes);
        }
    }
}

// The points the views draw: view 1 all but 8 and 15, view 2 the tips of its entries.
constexpr int MainPoints[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14};
constexpr int SmallPoints[] = {0, 2, 3, 5, 6, 15};

struct Walk {
    int states = 0;
    int outside = 0;
    int notFinite = 0;
    std::string first; // the first problem found
};

bool Inside(const DiagramPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= -1e-9 && p.x <= 1.0 + 1e-9 &&
           p.y >= -1e-9 && p.y <= 1.0 + 1e-9;
}

// Every (Mi, If) the keys reach from the entry of the model in its start state, breadth
// first through the key function.
std::vector<SynchronousSettings> ReachableSettings() {
    const SynchronousSettings entry = CurrentSynchronousSettings();
    std::set<std::pair<double, double>> seen{{entry.Mi, entry.If}};
    std::vector<SynchronousSettings> queue{entry};
    for (std::size_t next = 0; next < queue.size() && queue.size() < 5000; ++next) {
        const SynchronousSettings here = queue[next];
        for (const char key : {'+', '-', '*', '/'}) {
            SetSynchronousSettings(here);
            ApplySynchronousKey(key);
            const SynchronousSettings there = CurrentSynchronousSettings();
            if (seen.insert({there.Mi, there.If}).second) {
                queue.push_back(there);
            }
        }
    }
    SetSynchronousSettings(entry);
    return queue;
}

// Every (Mi, If) the keys reach, each drawn in both views with every setting of the three flags.
Walk WalkEveryKey(const SynchronousDiagramData& d) {
    InitSynchronousModel();
    Walk walk;
    const std::vector<SynchronousSettings> queue = ReachableSettings();
    for (SynchronousSettings s : queue) {
        ++walk.states;
        const auto note = [&](int& count, const char* what, int view) {
            if (count++ == 0 && walk.first.empty()) {
                walk.first = testing::PrintToString(what) + " Mi " + std::to_string(s.Mi) + " If " +
                             std::to_string(s.If) + " view " + std::to_string(view) +
                             (s.UshReference ? " S" : "") + (s.RotateDiagram ? " D" : "");
            }
        };
        const SynchronousTorqueRange range = SynchronousTorqueRangeFor(d, s.If);
        if (s.Mi < range.Lowest || s.Mi > range.Highest || std::abs(s.Mi) > d.MiMax || s.If < 0.0 ||
            s.If > d.IfMax) {
            note(walk.outside, "beyond the key range", 0);
        }
        const SynchronousQuantities q = SynchronousQuantitiesFor(d, s.Mi, s.If);
        for (const double v :
             {q.Theta, q.Beta, q.Phi, q.Ush, q.Is, q.Up, q.DeltaU, q.Delta, q.Epsilon, q.I0}) {
            if (!std::isfinite(v)) {
                note(walk.notFinite, "not finite", 0);
            }
        }
        // The values panel's four characters.
        for (const double shown : {Deg(q.Phi), Deg(q.Theta), Deg(q.Beta)}) {
            if (!(std::abs(shown) <= 360.0)) {
                note(walk.outside, "angle beyond 360", 0);
            }
        }
        for (const bool ush : {false, true}) {
            for (const bool rotate : {false, true}) {
                s.UshReference = ush;
                s.RotateDiagram = rotate;
                SetSynchronousSettings(s);
                ComputeSynchronousModel();
                for (const int view : {1, 2}) {
                    if (view == 2 && rotate) {
                        continue; // view 2 is never turned
                    }
                    ProjectSynchronousPoints(view);
                    const auto points =
                        view == 1
                            ? std::vector<int>(std::begin(MainPoints), std::end(MainPoints))
                            : std::vector<int>(std::begin(SmallPoints), std::end(SmallPoints));
                    for (const int p : points) {
                        if (!Inside(ModelState().DiagramPoints[static_cast<std::size_t>(p)])) {
                            note(walk.outside, "outside", view);
                        }
                    }
                }
            }
        }
    }
    return walk;
}

bool IsSeriesValue(double v) {
    const double mantissa = v / std::pow(10.0, std::floor(std::log10(v) + 1e-12));
    return std::abs(mantissa - 1.0) < 1e-9 || std::abs(mantissa - 2.0) < 1e-9 ||
           std::abs(mantissa - 5.0) < 1e-9;
}

void ExpectScaleFollows(const SynchronousScales& s) {
    const SynchronousScales builtIn;
    for (const auto& [value, original] :
         {std::pair{s.Voltage, builtIn.Voltage}, std::pair{s.Current, builtIn.Current},
          std::pair{s.Loading, builtIn.Loading}, std::pair{s.Flux, builtIn.Flux}}) {
        EXPECT_TRUE(value == original || IsSeriesValue(value)) << value;
    }
}

TEST_F(SynchronousData, ScalesKeepEveryPhasorInItsView) {
    struct Row {
        SynchronousDiagramData d;
        SynchronousScales scales;
    };
    const Row rows[] = {
        // A 6 kV machine: volts, amperes and loadings all beyond the built-in factors.
        {{6000.0, 0.0, 10.0, 2.5, 50.0, 800.0}, {0.1, 1.0, 1.0, 2.0}},
        // A 40 V machine with the built-in currents: the voltages drawn ten times as large.
        {{40.0, 0.0, 1.0, 0.25, 50.0, 50.0}, {10.0, 7.0, 8.5, 16.0}},
        // A small machine all round: every factor a 1-2-5 value above the built-in one.
        {{40.0, 0.0, 4.0, 1.0, 50.0, 5.0}, {20.0, 100.0, 100.0, 100.0}},
        // Close to the built-in machine: the built-in factors where they fit.
        {{700.0, 0.0, 10.0, 2.5, 50.0, 90.0}, {1.0, 7.0, 8.5, 16.0}},
        // The built-in machine with stator resistance.
        {{780.0, 3.0, 10.0, 2.5, 50.0, 100.0}, {0.5, 7.0, 8.5, 16.0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Us " << r.d.Us << " Rs " << r.d.Rs);
        std::string problem;
        ASSERT_TRUE(CheckSynchronousDiagramData(WithSynchronous(r.d), &problem)) << problem;
        SetMachineData(WithSynchronous(r.d));
        const Walk walk = WalkEveryKey(r.d);
        EXPECT_EQ(walk.outside + walk.notFinite, 0) << walk.first;
        EXPECT_GT(walk.states, 100);
        EXPECT_EQ(CurrentSynchronousScales(), SynchronousScalesFor(r.d));
        ExpectScaleFollows(CurrentSynchronousScales());
        const SynchronousScales s = CurrentSynchronousScales();
        EXPECT_EQ(s, r.scales) << s.Voltage << " " << s.Current << " " << s.Loading << " "
                               << s.Flux;
    }
}

// The documented ranges of the table, log-uniform where they span decades; Rs and Xsσ, which
// may be 0, are 0 in a quarter of the sets.
SynchronousDiagramData RandomMachine(std::mt19937_64& random) {
    SynchronousDiagramData d;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const MachineValueInfo& info : MachineValues()) {
        if (info.table != "synchronous_diagram") {
            continue;
        }
        MachineData holder;
        holder.SynchronousDiagram = d;
        Real* field = info.field(holder);
        double value = 0.0;
        if (info.lowest == 0.0) {
            value = unit(random) < 0.25
                        ? 0.0
                        : std::exp(std::log(1e-3) + unit(random) * std::log(info.highest / 1e-3));
        } else {
            value = std::exp(std::log(info.lowest) +
                             unit(random) * std::log(info.highest / info.lowest));
        }
        *field = value;
        d = holder.SynchronousDiagram;
    }
    return d;
}

TEST_F(SynchronousData, RandomMachinesOverTheirWholeKeyRange) {
    std::mt19937_64 random(20240611);
    int accepted = 0;
    int withResistance = 0;
    const std::string screen = "Synchronmaschine (Zeigerdiagramm 2.0), ";
    for (int n = 0; n < 200; ++n) {
        const SynchronousDiagramData d = RandomMachine(random);
        SCOPED_TRACE(testing::Message()
                     << "set " << n << ": Us " << d.Us << " Rs " << d.Rs << " Xh " << d.Xh << " Xs "
                     << d.XsSigma << " MiMax " << d.MiMax << " IfMax " << d.IfMax);
        std::string problem;
        if (!CheckSynchronousDiagramData(WithSynchronous(d), &problem)) {
            EXPECT_EQ(problem.rfind(screen, 0), 0u) << problem;
            continue;
        }
        ++accepted;
        withResistance += d.Rs > 0.0 ? 1 : 0;
        SetMachineData(WithSynchronous(d));
        const Walk walk = WalkEveryKey(d);
        EXPECT_EQ(walk.outside + walk.notFinite, 0) << walk.first;
        ExpectScaleFollows(CurrentSynchronousScales());
        // The load angle gives the torque set: the inner power over Us Up / Xd.
        const SynchronousSettings entry = CurrentSynchronousSettings();
        const SynchronousQuantities q = SynchronousQuantitiesFor(d, entry.Mi, entry.If);
        EXPECT_NEAR(RelativeTorque(d, q.Theta, entry.If), entry.Mi / d.MiMax, 1e-7);
    }
    EXPECT_GT(accepted, 190);
    EXPECT_GT(withResistance, 100);
}

// A few random machines through the screen itself: no number that is not finite in the values
// panel or the value table.
TEST_F(SynchronousData, RandomMachinesOnTheScreen) {
    std::mt19937_64 random(77);
    for (int n = 0; n < 4; ++n) {
        const SynchronousDiagramData d = RandomMachine(random);
        SCOPED_TRACE(testing::Message()
                     << "Us " << d.Us << " Rs " << d.Rs << " Xh " << d.Xh << " IfMax " << d.IfMax);
        std::string problem;
        ASSERT_TRUE(CheckSynchronousDiagramData(WithSynchronous(d), &problem)) << problem;
        SetMachineData(WithSynchronous(d));
        const ScreenRun run = RunDiagram("A{wait:2}[+++]{wait:2}[*****]{wait:2}S{wait:2}"
                                         "[-------------------]{wait:2}D{wait:2}[//////////]");
        for (const DrawnText& t : run.texts) {
            EXPECT_EQ(t.text.find("nan"), std::string::npos) << t.text;
            EXPECT_EQ(t.text.find("inf"), std::string::npos) << t.text;
        }
        for (const auto& row : FindDataTable("werte")->rows) {
            if (row.size() == 3 && row[1].kind == DataField::Kind::Number) {
                EXPECT_TRUE(std::isfinite(row[1].number)) << row[0].text;
            }
        }
        // The values panel keeps its four characters.
        for (const int y : {242, 252, 272, 282, 292}) {
            const std::string line = run.TextsAt(469, y).back();
            EXPECT_EQ(line.size(),
                      (y < 270 ? std::string(" Mi     : -100 %") : std::string(" Phi    : -100 °"))
                          .size())
                << line;
        }
    }
}

// The labels of every picture of view 1 over the operating points the keys reach (every
// fifth, in the order of the walk) with every setting of the three flags: the texts that one
// redraw writes before its values panel, the axis labels among them.
std::vector<LabelPicture> LabelPicturesOverTheKeys() {
    std::vector<LabelPicture> pictures;
    RunScreen(
        [&] {
            DrawModelScreen("");
            InitSynchronousModel();
            const std::vector<SynchronousSettings> states = ReachableSettings();
            for (std::size_t n = 0; n < states.size(); n += 5) {
                for (int flags = 0; flags < 8; ++flags) {
                    SynchronousSettings s = states[n];
                    s.ShowLoadings = (flags & 1) != 0;
                    s.UshReference = (flags & 2) != 0;
                    s.RotateDiagram = (flags & 4) != 0;
                    SetSynchronousSettings(s);
                    ClearDrawnTexts();
                    DrawSynchronousDiagram();
                    LabelPicture& picture = pictures.emplace_back();
                    for (const DrawnText& t : DrawnTexts()) {
                        if (t.x == 469 && t.y == 242) {
                            break;
                        }
                        const bool axis = t.text == "d,Re" || t.text == "q,Im" ||
                                          t.text == "w,Re" || t.text == "b,Im";
                        (axis ? picture.axes : picture.labels).push_back(t);
                    }
                }
            }
        },
        "", {.prepare = ResetModelState});
    return pictures;
}

TEST_F(SynchronousData, LabelsStayInTheirPanelAndOffTheAxisLabels) {
    const std::vector<RoomRect> panel1 = {{0, 11, 425, 445}};
    // Random machines; the built-in one keeps its pictures as they always were.
    std::mt19937_64 random(5);
    int accepted = 0;
    for (int n = 0; n < 60; ++n) {
        const SynchronousDiagramData d = RandomMachine(random);
        SCOPED_TRACE(testing::Message()
                     << "Us " << d.Us << " Rs " << d.Rs << " Xh " << d.Xh << " Xs " << d.XsSigma
                     << " MiMax " << d.MiMax << " IfMax " << d.IfMax);
        std::string problem;
        if (!CheckSynchronousDiagramData(WithSynchronous(d), &problem)) {
            continue;
        }
        ++accepted;
        SetMachineData(WithSynchronous(d));
        EXPECT_EQ(FirstMisplacedLabel(LabelPicturesOverTheKeys(), panel1), "");
    }
    EXPECT_GT(accepted, 54);
}

// MiMax 56.3 starts the torque at Round(45.04) = 45 and steps by 5.63: eight steps down end
// at -0.04, -0.07 percent of MiMax, with the load angle just below zero. The panel reads 0.
TEST_F(SynchronousData, ValuesJustBelowZeroReadZero) {
    SynchronousDiagramData d = BuiltInMachineData().SynchronousDiagram;
    d.MiMax = 56.3;
    std::string problem;
    ASSERT_TRUE(CheckSynchronousDiagramData(WithSynchronous(d), &problem)) << problem;
    SetMachineData(WithSynchronous(d));
    const ScreenRun run = RunDiagram("--------");
    EXPECT_EQ(run.TextsAt(469, 242).back(), " Mi     :    0 %");
    EXPECT_EQ(run.TextsAt(469, 282).back(), " Theta  :    0 °");
    EXPECT_EQ(run.TextsAt(469, 292).back(), " Beta   :    0 °");
    const DataTable* values = FindDataTable("werte");
    ASSERT_NE(values, nullptr);
    EXPECT_LT(values->rows.at(0).at(1).number, 0.0);
}

TEST_F(SynchronousData, CheckRefusesWithTheOperatingPoint) {
    struct Row {
        SynchronousDiagramData d;
        Language language;
        const char* message;
    };
    const Row rows[] = {
        {{NAN, 0.0, 10.0, 2.5, 50.0, 100.0},
         Language::German,
         "Synchronmaschine (Zeigerdiagramm 2.0), Mi 80.0 %, I'f 80.0 %: eine berechnete Größe "
         "ist nicht endlich"},
        {{780.0, 0.0, 1e300, 2.5, 50.0, 100.0},
         Language::German,
         "Synchronmaschine (Zeigerdiagramm 2.0), Mi -100.0 %, I'f 10.0 %: eine berechnete Größe "
         "ist nicht endlich"},
        {{780.0, 0.0, 1e300, 2.5, 50.0, 100.0},
         Language::English,
         "synchronous machine (phasor diagram 2.0), Mi -100.0 %, I'f 10.0 %: a computed quantity "
         "is not finite"},
    };
    for (const Row& r : rows) {
        SetLanguage(r.language);
        std::string problem;
        EXPECT_FALSE(CheckSynchronousDiagramData(WithSynchronous(r.d), &problem));
        EXPECT_EQ(problem, r.message);
        ResetLanguage();
    }
}

} // namespace
