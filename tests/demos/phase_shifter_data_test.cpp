// The phase shifter on other machine data: the values drawn and exported follow the data, the
// built-in data gives the built-in screen, the scales and their labels follow a machine that
// would not fit (or would shrink to a dot) at the built-in ones, the short circuit's labels
// follow their arrows, and the check accepts or refuses data with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "demos/phase_shifter.h"
#include "platform/data_tables.h"
#include "support/screen_run.h"
#include "support/text_layout.h"

namespace {

// The quantities of one operating point, from the machine's equations: I'f = I'f0 - dI,
// Af = Aµ0 I'f / I'f0, Up = Xsh I'f (1 + 0.15 dI / I'f0); at no load Iµ = I'f0, Aµ = Aµ0,
// Ush = Xsh I'f0 - Xsσ dI; in short circuit the magnetising share Xsσ / (Xsσ + Xsh) of I'f
// and Af, Ush = Xsh Iµ; As = Aµ - Af and Is = dI.
struct Expected {
    double dI, Imu, Is, If, Af, Amu, As, Us, Ush, Up;
};
Expected Physics(const PhaseShifterData& d, double dI, bool shortCircuit) {
    Expected e{};
    e.dI = dI;
    e.If = d.If0 - dI;
    e.Af = d.Amu * e.If / d.If0;
    e.Up = d.Xsh * e.If * (1.0 + 0.15 * dI / d.If0);
    e.Us = d.Xsh * d.If0;
    const double share = d.XsSigma / (d.XsSigma + d.Xsh);
    e.Imu = shortCircuit ? e.If * share : d.If0;
    e.Amu = shortCircuit ? e.Af * share : d.Amu;
    e.Ush = shortCircuit ? d.Xsh * e.Imu : e.Us - d.XsSigma * dI;
    e.As = e.Amu - e.Af;
    e.Is = dI;
    return e;
}

// The excitation steps of the keys for I'f0 = 2155 A; another machine takes them scaled with
// I'f0 / 2155.
const std::vector<double> Steps = {0,   -600, -800, -1000, -1200, -1400, -1600, -1800, -2000,
                                   400, 600,  800,  1000,  1200,  1400,  1600,  1800,  2000};

// Every step at no load and excited, then every step in short circuit, with labels shown.
const std::string WalkAll =
    std::string(9, '-') + "L" + std::string(8, '+') + "K" + std::string(17, '-');

class PhaseShifterData_ : public ::testing::Test {
  protected:
    void TearDown() override { ResetMachineData(); }

    static ScreenRun Run(const std::string& keys, bool mono = false) {
        return RunScreen(RunPhaseShifter, keys, {.mono = mono});
    }
    static ScreenRun RunWith(const PhaseShifterData& shifter, const std::string& keys) {
        MachineData data = BuiltInMachineData();
        data.PhaseShifter = shifter;
        SetMachineData(data);
        ScreenRun run = Run(keys);
        ResetMachineData();
        return run;
    }
};

double TableValue(const std::string& name) {
    const DataTable* table = FindDataTable("werte");
    if (table == nullptr) {
        ADD_FAILURE() << "no value table";
        return NAN;
    }
    for (const auto& row : table->rows) {
        if (row.size() >= 2 && row[0].text == name) {
            return row[1].number;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return NAN;
}

std::string AllTablesCsv() {
    std::string csv;
    for (const DataTable& table : CurrentDataTables()) {
        csv += table.name + "\n" + DataTableCsv(table);
    }
    return csv;
}

// The areas each redraw clears, the lowest clipped at the screen's edge.
struct Rect {
    int x1, y1, x2, y2;
};
const Rect Cleared[] = {
    {0, 295, 359, 341}, {82, 66, 230, 299}, {110, 341, 194, 479}, {82, 20, 230, 65}};

bool InCleared(int x, int y) {
    return std::any_of(std::begin(Cleared), std::end(Cleared), [&](const Rect& r) {
        return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
    });
}

const std::set<std::string> LabelTexts{
    "Ush=Up=Us", "Iµ,B",    "I'f", "Aµ=Af", "Iµ", "Ik=-IN", "Af", "As",      "Aµ -",
    "jXsσ*Ik-",  "jXsh*Ik", "Up",  "Aµ",    "Is", "Ush",    "Us", "jXsσ*Is", "jXsh*Is"};

// After a walk over every operating point: no pixel in an arrow's colour outside the cleared
// areas, the title badge and the scale arrows, and every label written inside the cleared
// areas (a redraw leaves nothing behind).
void ExpectEverythingInsideTheDiagram(const ScreenRun& run, const PhaseShifterScales& s) {
    const int current = static_cast<int>(std::trunc(s.current * s.currentArrow));
    const int voltage = static_cast<int>(std::trunc(s.voltage * s.voltageArrow));
    const int loading = static_cast<int>(std::trunc(s.loading * s.loadingArrow));
    const Rect scaleArrows[] = {
        {200, 379, 200 + current, 391}, {64, 365, 76, 365 + loading}, {64, 285 - voltage, 76, 285}};
    const std::set<int> arrowColours{Blue, Cyan, Red, Brown, LightBlue, LightRed};
    int outside = 0;
    for (int y = 20; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool scaleArrow =
                std::any_of(std::begin(scaleArrows), std::end(scaleArrows), [&](const Rect& r) {
                    return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
                });
            if (arrowColours.count(run.Pixel(x, y)) > 0 && !InCleared(x, y) && !scaleArrow) {
                ++outside;
            }
        }
    }
    EXPECT_EQ(outside, 0);
    for (const DrawnText& t : run.texts) {
        if (t.color == White && LabelTexts.count(t.text) > 0) {
            SCOPED_TRACE(t.text);
            EXPECT_TRUE(InCleared(t.left, t.top) && InCleared(t.right, t.bottom) &&
                        InCleared(t.left, t.bottom) && InCleared(t.right, t.top))
                << t.left << "," << t.top << " " << t.right << "," << t.bottom;
        }
    }
    for (const DrawnText& t : run.texts) {
        EXPECT_EQ(t.text.find("nan"), std::string::npos) << t.text;
        EXPECT_EQ(t.text.find("inf"), std::string::npos) << t.text;
    }
}

TEST_F(PhaseShifterData_, ValuesFollowTheData) {
    const PhaseShifterData d{5.0, 1.2, 1000.0, 300.0};
    const struct {
        const char* keys;
        double step;
        bool shortCircuit;
    } rows[] = {{"", 0, false},     {"-", 400, false},      {"---", 800, false},
                {"+", -600, false}, {"++++", -1200, false}, {"K", 0, true},
                {"--K", 600, true}, {"+++K", -1000, true},  {"---------", 2000, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        RunWith(d, row.keys);
        const Expected e = Physics(d, row.step * d.If0 / 2155.0, row.shortCircuit);
        const std::pair<const char*, double> values[] = {
            {"ΔI", e.dI},  {"Iµ", e.Imu}, {"Is", e.Is}, {"I'f", e.If},  {"Af", e.Af},
            {"Aµ", e.Amu}, {"As", e.As},  {"Us", e.Us}, {"Ush", e.Ush}, {"Up", e.Up}};
        for (const auto& [name, value] : values) {
            SCOPED_TRACE(name);
            EXPECT_NEAR(TableValue(name), value, 1e-9 * std::max(1.0, std::fabs(value)));
        }
    }
    // The excitation ends at the scaled step 2000 A: I'f stays positive and "-" is refused.
    const ScreenRun last = RunWith(d, std::string(9, '-'));
    EXPECT_GT(TableValue("I'f"), 0.0);
    const ScreenRun refused = RunWith(d, std::string(10, '-'));
    EXPECT_EQ(refused.texts.size(), last.texts.size());
    EXPECT_EQ(refused.picture, last.picture);
}

TEST_F(PhaseShifterData_, BuiltInDataGivesTheBuiltInScreen) {
    for (const bool mono : {false, true}) {
        for (const std::string& keys : {std::string("--K-S+"), "++++1" + WalkAll}) {
            SCOPED_TRACE(keys);
            ResetMachineData();
            const ScreenRun plain = Run(keys, mono);
            const std::string plainCsv = AllTablesCsv();
            SetMachineData(MachineData(BuiltInMachineData()));
            const ScreenRun copied = Run(keys, mono);
            EXPECT_EQ(copied.picture, plain.picture);
            ASSERT_EQ(copied.texts.size(), plain.texts.size());
            for (std::size_t i = 0; i < plain.texts.size(); ++i) {
                EXPECT_EQ(copied.texts[i].text, plain.texts[i].text);
                EXPECT_EQ(copied.texts[i].x, plain.texts[i].x);
                EXPECT_EQ(copied.texts[i].y, plain.texts[i].y);
                EXPECT_EQ(copied.texts[i].color, plain.texts[i].color);
            }
            EXPECT_EQ(AllTablesCsv(), plainCsv);
        }
    }
    const PhaseShifterScales s = PhaseShifterScalesFor(PhaseShifterData{});
    EXPECT_EQ(s.current, 250.0 / 5400.0);
    EXPECT_EQ(s.voltageArrow, 2500.0);
}

// A machine that overflows the built-in current and voltage scales gets 1-2-5 scales: the
// largest I'f, 1.928 I'f0 = 19280 A, must fit the 206 pixels right of the origin (0.01 pixels
// per A), the largest Up, Xsh 1.928 I'f0 (1 - 0.15 * 2000 / 2155) = 54770 V, the 292 pixels up
// to the title (0.005 per V); Af reaches 1232 A/cm as in the built-in machine and keeps its
// scale. A small machine's diagram grows to the largest 1-2-5 scale that fits.
TEST_F(PhaseShifterData_, ScalesFollowTheData) {
    const struct {
        PhaseShifterData data;
        PhaseShifterScales scales;
        const char* currentLabel;
        const char* voltageLabel;
        const char* loadingLabel;
    } rows[] = {
        {{3.3, 0.6, 10000.0, 639.0},
         {0.01, 0.005, 150.0 / 1200.0, 5000.0, 20000.0, 400.0},
         "5000 A",
         "20000 V",
         "400 A/cm"},
        // I'f up to 192.8 A, Up up to 166 V, Af up to 38.6 A/cm.
        {{1.0, 0.2, 100.0, 20.0}, {1.0, 1.0, 2.0, 50.0, 100.0, 50.0}, "50 A", "100 V", "50 A/cm"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.currentLabel);
        const PhaseShifterScales s = PhaseShifterScalesFor(row.data);
        EXPECT_DOUBLE_EQ(s.current, row.scales.current);
        EXPECT_DOUBLE_EQ(s.voltage, row.scales.voltage);
        EXPECT_DOUBLE_EQ(s.loading, row.scales.loading);
        EXPECT_EQ(s.currentArrow, row.scales.currentArrow);
        EXPECT_EQ(s.voltageArrow, row.scales.voltageArrow);
        EXPECT_EQ(s.loadingArrow, row.scales.loadingArrow);
        MachineData data = BuiltInMachineData();
        data.PhaseShifter = row.data;
        std::string problem;
        EXPECT_TRUE(CheckPhaseShifterData(data, &problem)) << problem;

        const ScreenRun run = RunWith(row.data, WalkAll);
        // The labels: the current's beside its arrow, the others' numbers ending at x = 66
        // with the arrow through the blank after them.
        const std::string voltageLabel = row.voltageLabel;
        const std::string loadingLabel = row.loadingLabel;
        EXPECT_TRUE(run.Drawn(195, 390, White, row.currentLabel));
        EXPECT_TRUE(
            run.Drawn(67 - 8 * static_cast<int>(voltageLabel.find(' ')), 260, White, voltageLabel));
        EXPECT_TRUE(
            run.Drawn(67 - 8 * static_cast<int>(loadingLabel.find(' ')), 385, White, loadingLabel));
        // The scale arrows as long as their quantity at the scale.
        const int current = static_cast<int>(s.current * s.currentArrow);
        const int voltage = static_cast<int>(s.voltage * s.voltageArrow);
        const int loading = static_cast<int>(s.loading * s.loadingArrow);
        EXPECT_EQ(run.Pixel(200 + current, 385), Red);
        EXPECT_EQ(run.Pixel(201 + current, 385), Black);
        EXPECT_EQ(run.Pixel(70, 285 - voltage), Blue);
        EXPECT_EQ(run.Pixel(70, 284 - voltage), Black);
        EXPECT_EQ(run.Pixel(70, 365 + loading), Brown);
        EXPECT_EQ(run.Pixel(70, 366 + loading), Black);
        ExpectEverythingInsideTheDiagram(run, s);
    }
    // At the start (no load) the Us arrow is Trunc(scale * Xsh I'f0) long.
    const PhaseShifterData big{3.3, 0.6, 10000.0, 639.0};
    RunWith(big, "");
    const DataTable* phasors = FindDataTable("zeiger");
    ASSERT_NE(phasors, nullptr);
    EXPECT_EQ(phasors->rows.at(0).at(1).text, "Ush=Up=Us");
    EXPECT_EQ(phasors->rows.at(0).at(4).number, std::trunc(0.005 * 3.3 * 10000.0));
}

// Without leakage the short circuit's Iµ, Aµ and jXsσ·Ik arrows have no length and stay
// unlabelled, while the others are as long as ever and keep their labels; the built-in rule
// (everything hidden below Iµ = 114 A) would have hidden them all.
TEST_F(PhaseShifterData_, ShortCircuitLabelsFollowTheirArrows) {
    const ScreenRun run = RunWith({3.3, 0.0, 2155.0, 639.0}, "K");
    std::set<std::string> labels;
    bool afterShortCircuit = false;
    for (const DrawnText& t : run.texts) {
        afterShortCircuit = afterShortCircuit || (t.x == 240 && t.y == 180 && t.color == Yellow);
        if (afterShortCircuit && t.color == White && LabelTexts.count(t.text) > 0) {
            labels.insert(t.text);
        }
    }
    EXPECT_EQ(labels, (std::set<std::string>{"Ik=-IN", "I'f", "Af", "As", "jXsh*Ik", "Up"}));
}

TEST_F(PhaseShifterData_, CheckRefusesWhatCannotBeShown) {
    const struct {
        PhaseShifterData data;
        const char* german;
        const char* english;
    } rows[] = {
        {{0.0, 0.0, 2155.0, 639.0},
         "Synchronmaschine als Phasenschieber, Kurzschluß, ΔI = 0 A: Iµ ist nicht endlich",
         "synchronous machine as a synchronous condenser, short circuit, ΔI = 0 A: Iµ is not "
         "finite"},
        {{INFINITY, 0.6, 2155.0, 639.0},
         "Synchronmaschine als Phasenschieber, Leerlauf, ΔI = 0 A: Us ist nicht endlich",
         "synchronous machine as a synchronous condenser, no load, ΔI = 0 A: Us is not finite"},
        {{3.3, 0.6, 0.0, 639.0},
         "Synchronmaschine als Phasenschieber, Leerlauf, ΔI = 0 A: Af ist nicht endlich",
         "synchronous machine as a synchronous condenser, no load, ΔI = 0 A: Af is not finite"},
        {{3.3, 0.6, 1000.0, NAN},
         "Synchronmaschine als Phasenschieber, Leerlauf, ΔI = 0 A: Af ist nicht endlich",
         "synchronous machine as a synchronous condenser, no load, ΔI = 0 A: Af is not finite"},
        {{3.3, 0.6, 1000.0, 1.5e305},
         "Synchronmaschine als Phasenschieber, übererregt, ΔI = -278.4 A: Af ist nicht endlich",
         "synchronous machine as a synchronous condenser, over-excited, ΔI = -278.4 A: Af is not "
         "finite"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.german);
        MachineData data = BuiltInMachineData();
        data.PhaseShifter = row.data;
        std::string problem;
        EXPECT_FALSE(CheckPhaseShifterData(data, &problem));
        EXPECT_EQ(problem, row.german);
        SetLanguage(Language::English);
        EXPECT_FALSE(CheckPhaseShifterData(data, &problem));
        EXPECT_EQ(problem, row.english);
        ResetLanguage();
    }
    std::string problem;
    EXPECT_TRUE(CheckPhaseShifterData(BuiltInMachineData(), &problem));
    EXPECT_EQ(problem, "");
}

// The tips of the phasors, at (150 + length + offset x, 325 - length - offset y) with the
// lengths Trunc(scale * quantity) along the d axis (currents) or the q axis (voltages up,
// current loadings down), and the over-excited stator current drawn back from the origin.
struct Tip {
    int x, y;
};
std::vector<Tip> TipsOf(const Expected& e, bool shortCircuit, const PhaseShifterScales& s) {
    const auto d = [&](double current, int ox, int oy) {
        return Tip{150 + static_cast<int>(std::trunc(s.current * current)) + ox, 325 - oy};
    };
    const auto q = [&](double scale, double value, int ox, int oy) {
        return Tip{150 + ox, 325 - static_cast<int>(std::trunc(scale * value)) - oy};
    };
    const double v = s.voltage;
    const double a = s.loading;
    if (shortCircuit) {
        return {d(e.Imu, 3, 10),      d(e.If, 0, 0),       q(a, -e.Af, 0, 0),
                q(a, -e.Amu, -10, 0), q(v, e.Ush, -10, 0), q(v, e.Up, 0, 0)};
    }
    if (e.dI == 0) {
        return {q(v, e.Us, 0, 0), d(e.Imu, 3, 10), d(e.If, 3, 0), q(a, -e.Af, 0, 0)};
    }
    if (e.dI > 0) {
        return {d(e.Imu, 3, 10),     d(e.Is, 0, 0),    q(a, -e.Amu, 0, 0), q(a, -e.As, -10, 0),
                q(v, e.Ush, -10, 0), q(v, e.Us, 0, 0), q(v, e.Up, 10, 13)};
    }
    const Tip imu = d(e.Imu, 3, 10);
    const Tip i = d(e.If, 0, 0);
    return {imu,
            i,
            {150 + imu.x - i.x, 325},
            q(a, -e.Af, 0, 0),
            q(a, -e.Amu, -10, -3),
            q(v, e.Ush, 10, 3),
            q(v, e.Up, 10, 3),
            q(v, e.Us, -10, 0)};
}

// Random machines within the documented ranges: the check accepts them or says why not; for
// accepted ones every value is finite and every tip lies in the diagram at the scales chosen
// (a large leakage reactance turns the under-excited Ush downwards),
// over every step at no load and in short circuit. A few run through the screen as well.
TEST_F(PhaseShifterData_, RandomMachinesWithinTheRanges) {
    std::mt19937 random(4711);
    struct Range {
        double lowest, highest;
    };
    std::vector<Range> ranges;
    for (const MachineValueInfo& info : MachineValues()) {
        if (info.table == "phase_shifter") {
            ranges.push_back({info.lowest, info.highest});
        }
    }
    ASSERT_EQ(ranges.size(), 4u); // Xsh, Xs_sigma, If0, Amu
    const auto draw = [&](const Range& r) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double lowest = r.lowest > 0 ? r.lowest : r.highest * 1e-5;
        if (r.lowest == 0 && unit(random) < 0.1) {
            return 0.0;
        }
        return lowest * std::pow(r.highest / lowest, unit(random));
    };
    int accepted = 0;
    int screens = 0;
    for (int n = 0; n < 300; ++n) {
        const PhaseShifterData d{draw(ranges[0]), draw(ranges[1]), draw(ranges[2]),
                                 draw(ranges[3])};
        SCOPED_TRACE(testing::Message()
                     << d.Xsh << " " << d.XsSigma << " " << d.If0 << " " << d.Amu);
        MachineData data = BuiltInMachineData();
        data.PhaseShifter = d;
        std::string problem;
        if (!CheckPhaseShifterData(data, &problem)) {
            EXPECT_TRUE(problem.starts_with("Synchronmaschine als Phasenschieber, ")) << problem;
            continue;
        }
        ++accepted;
        const PhaseShifterScales s = PhaseShifterScalesFor(d);
        for (const double step : Steps) {
            for (const bool shortCircuit : {false, true}) {
                const Expected e = Physics(d, step * d.If0 / 2155.0, shortCircuit);
                for (const double v : {e.Imu, e.If, e.Af, e.Amu, e.As, e.Us, e.Ush, e.Up}) {
                    ASSERT_TRUE(std::isfinite(v));
                }
                for (const Tip& tip : TipsOf(e, shortCircuit, s)) {
                    EXPECT_TRUE(InCleared(tip.x, tip.y)) << tip.x << "," << tip.y;
                }
            }
        }
        // The scale arrows between their built-in length and 2.5 times that.
        EXPECT_GE(std::trunc(s.current * s.currentArrow), 45);
        EXPECT_LE(s.current * s.currentArrow, 115.0 + 1e-9);
        EXPECT_GE(std::trunc(s.voltage * s.voltageArrow), 52);
        EXPECT_LE(s.voltage * s.voltageArrow, 132.5 + 1e-9);
        EXPECT_GE(std::trunc(s.loading * s.loadingArrow), 44);
        EXPECT_LE(s.loading * s.loadingArrow, 112.5 + 1e-9);
        if (screens < 4) {
            ++screens;
            const ScreenRun run = RunWith(d, WalkAll);
            ExpectEverythingInsideTheDiagram(run, s);
            for (const char* name : {"ΔI", "Iµ", "I'f", "Af", "Aµ", "As", "Us", "Ush", "Up"}) {
                EXPECT_TRUE(std::isfinite(TableValue(name))) << name;
            }
        }
    }
    EXPECT_GT(accepted, 250);
}

// Random machines over every operating point: the labels stay off the axes' labels (that they
// stay in the cleared areas the test above checks).
TEST_F(PhaseShifterData_, LabelsStayOffTheAxisLabels) {
    std::mt19937 random(4712);
    std::vector<std::pair<double, double>> ranges;
    for (const MachineValueInfo& info : MachineValues()) {
        if (info.table == "phase_shifter") {
            ranges.emplace_back(info.lowest, info.highest);
        }
    }
    const auto draw = [&](std::pair<double, double> r) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double lowest = r.first > 0 ? r.first : r.second * 1e-5;
        return lowest * std::pow(r.second / lowest, unit(random));
    };
    int accepted = 0;
    for (int n = 0; n < 100; ++n) {
        const PhaseShifterData d = n == 0 ? PhaseShifterData{}
                                          : PhaseShifterData{draw(ranges[0]), draw(ranges[1]),
                                                             draw(ranges[2]), draw(ranges[3])};
        SCOPED_TRACE(testing::Message()
                     << d.Xsh << " " << d.XsSigma << " " << d.If0 << " " << d.Amu);
        MachineData data = BuiltInMachineData();
        data.PhaseShifter = d;
        std::string problem;
        if (!CheckPhaseShifterData(data, &problem)) {
            continue;
        }
        ++accepted;
        const ScreenRun run = RunWith(d, WalkAll);
        std::vector<DrawnText> axes;
        for (const DrawnText& t : run.texts) {
            if (t.text == "q,Im" || t.text == "d,Re") {
                axes.push_back(t);
            } else if (t.color == White && LabelTexts.count(t.text) > 0) {
                for (const DrawnText& axis : axes) {
                    EXPECT_FALSE(Overlap(InkOf(t), InkOf(axis))) << Where(t) << " " << Where(axis);
                }
            }
        }
        // "d,Re" once; "q,Im" on the start screen and at every one of the 37 redraws.
        EXPECT_EQ(axes.size(), 39u);
    }
    EXPECT_GT(accepted, 80);
}

} // namespace
