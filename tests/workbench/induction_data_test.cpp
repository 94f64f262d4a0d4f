// The induction-machine screen on the machine data in force: values from the circuit equations,
// the built-in data unchanged to the pixel, scales and scale arrows that follow the data, the
// data's title in the subtitle, and the data check over random data sets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "draw/scale_series.h"
#include "draw/text_cells.h"
#include "platform/data_tables.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/induction_circuit.h"
#include "session/machine_data.h"
#include "support/label_check.h"
#include "support/screen_run.h"
#include "support/text_layout.h"
#include "workbench/induction_screen.h"
#include "workbench/workbench.h"

namespace {

using Complex = std::complex<double>;

// How the screen draws the built-in model and real machine: start slip, pixels per A and per V,
// torque per unit height of the chart, the scale arrows' labels.
struct BuiltInSet {
    bool real = false;
    InductionCircuitData circuit;
    Real startSlip, currentScale, voltageScale, torqueDivisor;
    std::string currentLabel, voltageLabel;
};
std::array<BuiltInSet, 2> BuiltInSets() {
    const MachineData& data = BuiltInMachineData();
    return {{{false, InductionCircuitOf(data.InductionModel), 0.100001, 2.0, 0.3, 145.5, "50 A",
              "250 V"},
             {true, InductionCircuitOf(data.InductionReal), 0.10001, 4.0, 0.78, 54.5, "15 A",
              "100 V"}}};
}

// The T-circuit solved with complex numbers: the magnitudes the value table shows and the
// air-gap torque of one phase.
struct Physics {
    double Is, Ir, Imu, IFe, Ush, XsIs, RsIs, XrIr, RrIr, M;
};
Physics Solve(const InductionMachineData& m, double s) {
    const Complex zm = Complex(m.RFe) * Complex(0.0, m.Xh) / Complex(m.RFe, m.Xh);
    const Complex zr(m.Rr / s, m.XrSigma);
    const Complex z = Complex(m.Rs, m.XsSigma) + zm * zr / (zm + zr);
    const Complex is = m.Us / z;
    const Complex ush = m.Us - is * Complex(m.Rs, m.XsSigma);
    const Complex ir = ush / zr;
    const double torque = std::norm(ir) * m.Rr / (2.0 * std::numbers::pi * m.f * s);
    return {std::abs(is),
            std::abs(ir),
            std::abs(ush / Complex(0.0, m.Xh)),
            std::abs(ush / m.RFe),
            std::abs(ush),
            m.XsSigma * std::abs(is),
            m.Rs * std::abs(is),
            m.XrSigma * std::abs(ir),
            m.Rr / s * std::abs(ir),
            torque};
}

// A lab machine for the model set and a small one for the real set.
MachineData ChangedData() {
    MachineData data = BuiltInMachineData();
    data.InductionModel = {400.0, 0.5, 1.5, 0.6, 1.8, 30.0, 300.0, 50.0};
    data.InductionReal = {230.0, 2.0, 3.0, 1.8, 3.5, 90.0, 2000.0, 60.0};
    return data;
}

class InductionData : public ::testing::Test {
  protected:
    void TearDown() override { ResetMachineData(); }
};

ScreenRun RunInduction(const std::string& script, Language language = Language::German) {
    return RunScreen(InductionPhasorScreen, script, {.settle = true, .language = language});
}

// The number of the "werte" row of that name as the screen computed it.
double TableValue(const std::string& name) {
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
    return std::nan("");
}

bool Finite(const std::string& text) {
    return text.find("nan") == std::string::npos && text.find("inf") == std::string::npos;
}

// What a run draws beside the built-in picture lies in the boxes given (the texts' cells).
struct Box {
    int x1, y1, x2, y2;
};
void ExpectChangesOnlyIn(const ScreenRun& titled, const ScreenRun& plain,
                         std::initializer_list<Box> boxes) {
    int changed = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (titled.Pixel(x, y) != plain.Pixel(x, y)) {
                ++changed;
                const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                    return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
                });
                EXPECT_TRUE(inside) << x << ", " << y;
                if (!inside) {
                    return;
                }
            }
        }
    }
    EXPECT_GT(changed, 0);
}

Box TextBox(int x, int y, const std::string& text) {
    return {x, y, x + 8 * TextCells(text) - 1, y + 7};
}

// A value-table number of data other than the built-in: three significant digits (the whole
// number from 100 on), in at most five cells after the blank that follows the "=", right-aligned
// in the 7 cells at x = 540.
std::string ThreeSignificantDigits(double value) {
    const double magnitude = std::fabs(value);
    int decimals = magnitude >= 100   ? 0
                   : magnitude >= 10  ? 1
                   : magnitude >= 1   ? 2
                   : magnitude >= 0.1 ? 3
                                      : 4;
    std::string text = FormatReal(value, 0, decimals);
    while (decimals > 0 && text.size() > 5) {
        text = FormatReal(value, 0, --decimals);
    }
    return std::string(7 - text.size(), ' ') + text;
}

TEST_F(InductionData, ChangedValuesGiveTheCircuitsNumbers) {
    const MachineData data = ChangedData();
    SetMachineData(data);
    const struct {
        const char* script;
        const InductionMachineData& machine;
        double s;
    } cases[] = {
        {"", data.InductionModel, 0.100001},
        {"---", data.InductionModel, 0.200001},
        {"r", data.InductionReal, 0.10001},
        {"r-------------", data.InductionReal, 1.00001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ScreenRun run = RunInduction(c.script);
        ASSERT_NEAR(Workbench().now.OperatingValue, c.s, 1e-9);
        const Physics p = Solve(c.machine, c.s);
        const struct {
            const char* name;
            double value;
            int y;
        } rows[] = {
            {"Is", p.Is, 240},          {"I'r", -p.Ir, 255},       {"Iµ", p.Imu, 270},
            {"IFe", p.IFe, 285},        {"Us", c.machine.Us, 305}, {"Ush", p.Ush, 320},
            {"jXsσ*Is", p.XsIs, 335},   {"Rs*Is", p.RsIs, 350},    {"jX'rσ*I'r", p.XrIr, 365},
            {"R'r/s*I'r", p.RrIr, 380},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_NEAR(TableValue(row.name), row.value, 1e-9 * std::fabs(row.value) + 1e-12);
            EXPECT_EQ(run.LastTextAt(540, row.y, row.y < 300 ? 4 : 1),
                      ThreeSignificantDigits(TableValue(row.name)));
        }
        // The torque curve: the air-gap torques of the table slips over one divisor, the
        // highest point under the reference line.
        const auto& table = Workbench().TorqueTable;
        const double divisor = Solve(c.machine, table[0].OperatingValue).M / table[0].Torque;
        double highest = 0.0;
        for (int k = 0; k < TablePointCount; ++k) {
            const TorquePoint& point = table[static_cast<std::size_t>(k)];
            EXPECT_NEAR(point.Torque * divisor, Solve(c.machine, point.OperatingValue).M,
                        1e-9 * Solve(c.machine, point.OperatingValue).M);
            highest = std::max(highest, point.Torque);
        }
        EXPECT_NEAR(divisor, SeriesValueAtMost(divisor * (1.0 + 1e-9)), 1e-9 * divisor);
        EXPECT_LT(highest + 4.0 / 146.0, 0.89);
        // The next smaller series divisor would lift the curve over the line.
        const double smaller = SeriesValueAtMost(divisor * 0.999);
        EXPECT_GE(highest * divisor / smaller + 4.0 / 146.0, 0.89);
    }
}

// A key walk over both data sets, both views, the display switches, crosses and labels.
constexpr const char* Walk = "k+++-----gsiu+++rn---iu--mg1";

TEST_F(InductionData, BuiltInDataInForceIsPixelIdentical) {
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono);
        const auto tables = [] {
            std::string csv;
            for (const DataTable& table : CurrentDataTables()) {
                csv += table.name + "\n" + DataTableCsv(table);
            }
            return csv;
        };
        const ScreenRun plain = RunScreen(InductionPhasorScreen, Walk, {.mono = mono});
        const std::string plainTables = tables();
        SetMachineData(MachineData(BuiltInMachineData()));
        const ScreenRun copied = RunScreen(InductionPhasorScreen, Walk, {.mono = mono});
        ResetMachineData();
        EXPECT_EQ(tables(), plainTables);
        EXPECT_NE(plainTables.find("werte"), std::string::npos);
        EXPECT_TRUE(copied.picture == plain.picture);
        ASSERT_EQ(copied.texts.size(), plain.texts.size());
        for (std::size_t i = 0; i < plain.texts.size(); ++i) {
            EXPECT_EQ(copied.texts[i].text, plain.texts[i].text);
        }
    }
    // The built-in sets keep their own start slip, scales and arrows.
    for (const BuiltInSet& set : BuiltInSets()) {
        SCOPED_TRACE(set.real);
        const InductionDisplay d = InductionDisplayFor(set.circuit, set.real);
        EXPECT_TRUE(d.BuiltIn);
        EXPECT_EQ(d.StartSlip, set.startSlip);
        EXPECT_EQ(d.CurrentScale, set.currentScale);
        EXPECT_EQ(d.VoltageScale, set.voltageScale);
        EXPECT_EQ(d.TorqueDivisor, set.torqueDivisor);
        EXPECT_EQ(d.CurrentArrow.Label, set.currentLabel);
        EXPECT_EQ(d.VoltageArrow.Label, set.voltageLabel);
    }
}

// With the pole pairs p of a set the rows add the three-phase machine's shaft: the air-gap
// torque 3·I'r²·R'r/s over 2π·f/p, the speed (1 - s)·60·f/p and the mechanical power, the
// torque times the angular speed; a set without them has none of these rows, and the pole pairs
// change nothing that is drawn.
TEST_F(InductionData, PolePairsAddTheShaftRowsAndChangeNoPicture) {
    MachineData data = ChangedData();
    data.InductionModel.polePairs = 2.0;
    const MachineData withoutPolePairs = ChangedData();
    const struct {
        const char* script;
        const InductionMachineData& machine;
        double s;
    } cases[] = {
        {"", data.InductionModel, 0.100001},
        {"---", data.InductionModel, 0.200001},
        {"------------", data.InductionModel, 1.000001},
        {"+++++", data.InductionModel, 0.000001},
        {"r", data.InductionReal, 0.10001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        SetMachineData(withoutPolePairs);
        const ScreenRun plain = RunInduction(c.script);
        SetMachineData(data);
        const ScreenRun run = RunInduction(c.script);
        EXPECT_TRUE(run.picture == plain.picture);
        ASSERT_NEAR(Workbench().now.OperatingValue, c.s, 1e-12);
        const DataTable& values = *FindDataTable("werte");
        const double p = c.machine.polePairs;
        if (p == 0.0) {
            for (const auto& row : values.rows) {
                EXPECT_NE(row[0].text, "Luftspaltmoment M");
                EXPECT_NE(row[0].text, "Drehzahl n");
                EXPECT_NE(row[0].text, "mechanische Leistung Pmech");
            }
            continue;
        }
        const Physics at = Solve(c.machine, c.s);
        const double omegaSync = 2.0 * std::numbers::pi * c.machine.f / p;
        const double torque = 3.0 * at.Ir * at.Ir * c.machine.Rr / c.s / omegaSync;
        const double speed = (1.0 - c.s) * 60.0 * c.machine.f / p;
        EXPECT_NEAR(TableValue("Luftspaltmoment M"), torque, 1e-9 * torque);
        EXPECT_NEAR(TableValue("Drehzahl n"), speed, 1e-9 * speed + 1e-9);
        EXPECT_NEAR(TableValue("mechanische Leistung Pmech"),
                    torque * speed * 2.0 * std::numbers::pi / 60.0, 1e-9 * torque * omegaSync);
        EXPECT_EQ(values.rows.back()[2].text, "W");
    }
}

// The scale rule itself keeps the built-in scales for the built-in values: a hair of change in
// one value gives the same scales (only the arrows now show what they stand for).
TEST_F(InductionData, TheScaleRuleKeepsTheBuiltInScalesNearTheBuiltInValues) {
    for (const BuiltInSet& set : BuiltInSets()) {
        SCOPED_TRACE(set.real);
        InductionCircuitData circuit = set.circuit;
        circuit.Us *= 1.0 + 1e-9;
        const InductionDisplay d = InductionDisplayFor(circuit, set.real);
        EXPECT_FALSE(d.BuiltIn);
        EXPECT_EQ(d.CurrentScale, set.currentScale);
        EXPECT_EQ(d.VoltageScale, set.voltageScale);
        EXPECT_EQ(d.TorqueDivisor, set.torqueDivisor);
    }
}

// Every tip of every slip in both views inside the diagram area.
void ExpectTipsInside(const InductionDisplay& d) {
    for (const Real s : InductionReachableSlips(d.StartSlip)) {
        for (int view = 0; view <= 1; ++view) {
            for (const InductionTip& tip : InductionTips(d, s, view)) {
                EXPECT_TRUE(InductionTipInArea(tip.At, view))
                    << tip.Name << " at slip " << s << ", view " << view << ": " << tip.At.x << ", "
                    << tip.At.y;
            }
        }
    }
}

TEST_F(InductionData, LargerCurrentsGetASmallerScaleAndTheirArrow) {
    // The model machine with a tenth of every impedance: ten times the currents and torques.
    MachineData data = BuiltInMachineData();
    data.InductionModel = {1000.0, 0.1, 0.3, 0.1, 0.3, 1.0, 4.0, 60.0};
    const InductionDisplay d = InductionDisplayFor(InductionCircuitOf(data.InductionModel), false);
    EXPECT_EQ(d.CurrentScale, 0.2); // the built-in 2 pixels per A over ten
    EXPECT_EQ(d.VoltageScale, 0.3); // the voltages are the same
    EXPECT_EQ(d.TorqueDivisor, 2000.0);
    ExpectTipsInside(d);
    // 200 A at 0.2 pixels per A: 40 pixels, 50 in the large view; the label beside the middle
    // with its blank over the arrow, which moves right for the longer number.
    EXPECT_EQ(d.CurrentArrow.Label, "200 A");
    EXPECT_EQ(d.CurrentArrow.X, 268);
    EXPECT_EQ(d.VoltageArrow.X, 35);
    EXPECT_EQ(d.CurrentArrow.Length, (std::array<int, 2>{40, 50}));
    EXPECT_EQ(d.VoltageArrow.Label, "200 V");
    EXPECT_EQ(d.VoltageArrow.Length, (std::array<int, 2>{60, 75}));

    SetMachineData(data);
    const ScreenRun normal = RunInduction("");
    EXPECT_TRUE(normal.Drawn(241, 115, 15, "200 A"));
    EXPECT_TRUE(normal.Drawn(8, 354, 15, "200 V"));
    EXPECT_FALSE(normal.AnyText("50 A"));
    // The arrow ends 40 pixels above its tail at (268, 130).
    EXPECT_EQ(normal.Pixel(268, 92), 4);
    EXPECT_EQ(normal.Pixel(268, 85), 0);
    EXPECT_EQ(normal.CountColour(4, 255, 80, 263, 135), 0);
    // The label's cells stay whole: no redraw clears them.
    EXPECT_GE(TextBox(241, 115, "200 A").x1, 236);
    const ScreenRun large = RunInduction("g");
    EXPECT_TRUE(large.Drawn(241, 106, 15, "200 A"));
    EXPECT_TRUE(large.Drawn(8, 344, 15, "200 V"));
}

TEST_F(InductionData, SmallMachinesGetALargerScale) {
    // A 400 V machine of a few kW: the built-in real set's scales would draw it small.
    const InductionCircuitData circuit{230.0, 1.5, 2.5, 1.4, 3.0, 60.0, 1500.0, 50.0};
    const InductionDisplay d = InductionDisplayFor(circuit, true);
    EXPECT_GT(d.CurrentScale, BuiltInSets()[1].currentScale);
    EXPECT_NEAR(d.CurrentScale, SeriesValueAtMost(d.CurrentScale), 1e-12);
    EXPECT_GT(d.VoltageScale, BuiltInSets()[1].voltageScale);
    ExpectTipsInside(d);
    // The next series value would put a tip outside.
    InductionDisplay larger = d;
    larger.CurrentScale = SeriesValueAtLeast(d.CurrentScale * 1.01);
    bool outside = false;
    for (const Real s : InductionReachableSlips(d.StartSlip)) {
        for (int view = 0; view <= 1; ++view) {
            for (const InductionTip& tip : InductionTips(larger, s, view)) {
                outside = outside || !InductionTipInArea(tip.At, view);
            }
        }
    }
    EXPECT_TRUE(outside);
    // Each arrow as long as its quantity at the scale.
    for (const auto& [arrow, scale, unit] :
         {std::tuple{d.CurrentArrow, d.CurrentScale, std::string(" A")},
          std::tuple{d.VoltageArrow, d.VoltageScale, std::string(" V")}}) {
        SCOPED_TRACE(arrow.Label);
        ASSERT_TRUE(arrow.Label.ends_with(unit));
        const double quantity = std::strtod(arrow.Label.c_str(), nullptr);
        EXPECT_EQ(arrow.Length[0], Round(quantity * scale));
        EXPECT_EQ(arrow.Length[1], Round(quantity * scale * 1.25));
    }
}

TEST_F(InductionData, ScaleLabelsUsePrefixes) {
    const struct {
        InductionCircuitData circuit;
        const char* current;
        const char* voltage;
    } cases[] = {
        // Tiny currents: 100 kV over large impedances.
        {{100000.0, 50.0, 100.0, 40.0, 100.0, 50000.0, 1000000.0, 50.0}, " A", "kV"},
        {{5.0, 0.5, 1.0, 0.5, 1.0, 100.0, 1000.0, 50.0}, "mA", " V"},
        {{1.0, 100.0, 500.0, 100.0, 500.0, 10000.0, 100000.0, 50.0}, "µA", "mV"},
    };
    for (const auto& c : cases) {
        const InductionDisplay d = InductionDisplayFor(c.circuit, false);
        SCOPED_TRACE(d.CurrentArrow.Label + " / " + d.VoltageArrow.Label);
        EXPECT_TRUE(d.CurrentArrow.Label.ends_with(c.current));
        EXPECT_TRUE(d.VoltageArrow.Label.ends_with(c.voltage));
        ExpectTipsInside(d);
        // The number's blank lies over the arrow; the current's label keeps its place right of
        // the diagram area, the voltage's arrow its column.
        for (const InductionScaleArrow& arrow : {d.CurrentArrow, d.VoltageArrow}) {
            for (std::size_t view = 0; view < 2; ++view) {
                const int blank = static_cast<int>(arrow.Label.find(' '));
                EXPECT_EQ(arrow.LabelAt[view].x + 8 * blank + 3, arrow.X);
            }
        }
        EXPECT_EQ(d.CurrentArrow.LabelAt[0].x, 241);
        EXPECT_EQ(d.VoltageArrow.X, 35);
    }
}

TEST_F(InductionData, TitleInTheSubtitleCoversNothing) {
    const std::string longTitle(60, 'W');
    const struct {
        const char* script;
        std::string title;
        Language language;
        int x, y;
        std::string text;
        Box plainSubtitle; // the plain real-data subtitle's cells, empty for the model set
    } cases[] = {
        {"r", "Labormaschine", Language::German, 126, 30, "- reale Daten: Labormaschine -",
         TextBox(182, 30, "- reale Daten -")},
        {"rg", "Labormaschine", Language::German, 192, 15, "- reale Daten: Labormaschine -",
         TextBox(248, 15, "- reale Daten -")},
        {"", "Labormaschine", Language::German, 174, 30, "- Labormaschine -", {}},
        {"g", "Labormaschine", Language::German, 240, 15, "- Labormaschine -", {}},
        {"r", "Lab machine", Language::English, 142, 30, "- real data: Lab machine -",
         TextBox(182, 30, "- real data -")},
        {"r", longTitle, Language::German, 0, 30,
         "- reale Daten: " + std::string(26, 'W') + "... -", TextBox(182, 30, "- reale Daten -")},
        {"rg", longTitle, Language::German, 168, 15,
         "- reale Daten: " + std::string(15, 'W') + "... -", TextBox(248, 15, "- reale Daten -")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script + std::string(" ") + c.text);
        const ScreenRun plain = RunInduction(c.script, c.language);
        MachineData data = BuiltInMachineData();
        data.Title = c.title;
        data.TablesSet.names = {"induction_model", "induction_real"};
        SetMachineData(data);
        const ScreenRun titled = RunInduction(c.script, c.language);
        ResetMachineData();
        EXPECT_TRUE(titled.Drawn(c.x, c.y, 14, c.text));
        const Box box = TextBox(c.x, c.y, c.text);
        ExpectChangesOnlyIn(titled, plain, {box, c.plainSubtitle});
        // Inside the free band: left of the chart in the normal view, between the Re axis's label
        // and the chart's place in the large view, above the diagram area.
        const bool large = std::string(c.script).find('g') != std::string::npos;
        EXPECT_GE(box.x1, large ? 168 : 0);
        EXPECT_LE(box.x2, large ? 447 : 367);
        EXPECT_LT(box.y2, large ? 25 : 90);
    }
}

// The title of a file that set one of the two data sets stands over that set alone: over the
// other, built-in one the screen and its value table are as without a file.
TEST_F(InductionData, TitleStandsOnlyOverTheDataSetTheFileSet) {
    const struct {
        const char* file;
        bool modelTitled;
        bool realTitled;
    } files[] = {
        {"title = \"Labormaschine\"\n[induction_model]\nRr = 2\n", true, false},
        {"title = \"Labormaschine\"\n[induction_real]\nRr = 1\n", false, true},
        {"title = \"Labormaschine\"\n[induction_model]\n[induction_real]\n", true, true},
        {"title = \"Labormaschine\"\n[salient_pole]\nXq = 0.9\n", false, false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        MachineData data;
        std::string error;
        ASSERT_TRUE(ParseMachineData(f.file, "lab.toml", &data, &error)) << error;
        MachineData untitledData = data;
        untitledData.Title.clear();
        for (const bool real : {false, true}) {
            for (const std::string view : {"", "g"}) {
                const std::string script = (real ? "r" : "") + view;
                SCOPED_TRACE(script);
                SetMachineData(untitledData);
                const ScreenRun untitled = RunInduction(script);
                const std::string untitledValues = DataTableCsv(*FindDataTable("werte"));
                SetMachineData(data);
                const ScreenRun run = RunInduction(script);
                const std::string values = DataTableCsv(*FindDataTable("werte"));
                const bool titled = real ? f.realTitled : f.modelTitled;
                const std::string subtitle =
                    real ? "- reale Daten: Labormaschine -" : "- Labormaschine -";
                EXPECT_EQ(!run.TextsStartingWith(subtitle).empty(), titled);
                EXPECT_EQ(values.find("Maschinendaten,Labormaschine,") != std::string::npos,
                          titled);
                if (!titled) {
                    // As without the title, with the plain subtitle over the real set.
                    EXPECT_TRUE(SamePicture(run, untitled));
                    EXPECT_EQ(values, untitledValues);
                    EXPECT_EQ(run.AnyText(view.empty() ? "    - reale Daten -"
                                                       : "           - reale Daten -"),
                              real);
                }
            }
        }
    }
}

TEST_F(InductionData, CheckRefusesANumberTheValueTableCannotShow) {
    // 100 kV on a rotor resistance of a milliohm: tens of megaamperes from slip 0.1 on.
    MachineData data = BuiltInMachineData();
    data.InductionReal = {100000.0, 0.0, 0.0, 0.001, 0.0, 100000.0, 10000000.0, 50.0};
    std::string problem;
    EXPECT_TRUE(CheckInductionScreenData(BuiltInMachineData(), &problem)) << problem;
    // The first reachable slip whose current (Is, then the negated I'r) needs more than 7 cells.
    double s = 0.0;
    std::string shown;
    for (const Real slip : InductionReachableSlips(BuiltInSets()[1].startSlip)) {
        const Physics p = Solve(data.InductionReal, slip);
        for (const auto& [name, value] : {std::pair{"Is", p.Is}, std::pair{"I'r", -p.Ir}}) {
            if (s == 0.0 && FormatReal(value, 0, 0).size() > 7) {
                s = slip;
                shown = std::string(name) + " = " + FormatReal(value, 0, 0);
            }
        }
    }
    ASSERT_GT(s, 0.0);
    SetLanguage(Language::German);
    EXPECT_FALSE(CheckInductionScreenData(data, &problem));
    EXPECT_EQ(problem, "Asynchronmaschine (reale Daten), Schlupf " + FormatReal(s, 0, 2) + ": " +
                           shown + " A passt nicht in die Wertetabelle");
    SetLanguage(Language::English);
    EXPECT_FALSE(CheckInductionScreenData(data, &problem));
    EXPECT_EQ(problem, "induction machine (real data), slip " + FormatReal(s, 0, 2) + ": " + shown +
                           " A does not fit the value table");
    ResetLanguage();
}

// A 100 W machine: its currents read with three significant digits where the built-in format
// wrote "0" and "-0"; the built-in real data set beside it keeps its format.
TEST_F(InductionData, SmallMachinesShowTheDigitsTheirValuesNeed) {
    MachineData data = BuiltInMachineData();
    data.InductionModel = {230.0, 60.0, 50.0, 80.0, 50.0, 1500.0, 20000.0, 50.0};
    std::string problem;
    ASSERT_TRUE(CheckInductionScreenData(data, &problem)) << problem;
    SetMachineData(data);
    const ScreenRun run = RunInduction("");
    const Physics p = Solve(data.InductionModel, 0.100001);
    EXPECT_NEAR(p.Is, 0.308, 5e-4);
    EXPECT_EQ(run.LastTextAt(540, 240, Red), "  0.308");
    EXPECT_EQ(run.LastTextAt(540, 255, Red), "  -0.26"); // the sign takes a digit's cell
    EXPECT_EQ(run.LastTextAt(540, 270, Red), "  0.138");
    EXPECT_EQ(run.LastTextAt(540, 285, Red), "  0.010");
    EXPECT_EQ(run.LastTextAt(540, 305, Blue), "    230");
    EXPECT_EQ(run.LastTextAt(540, 335, Blue), "   15.4");
    // The data table carries at least the decimals shown.
    const DataTable* values = FindDataTable("werte");
    ASSERT_NE(values, nullptr);
    EXPECT_NE(DataTableCsv(*values).find("\nIs,0.3081227842,A\n"), std::string::npos);

    // Over every slip of the model set in both views no number reads as a zero with a minus
    // sign; then the built-in real set writes its integers as it always did.
    const std::string slips = "+++++" + std::string(20, '-');
    const ScreenRun sweep = RunInduction(slips + "g" + slips + "nr" + slips);
    int real = 0;
    bool realSet = false;
    for (const DrawnText& t : sweep.texts) {
        realSet = realSet || t.text.find("[M] Modelldaten ausgeben") != std::string::npos;
        if (t.x != 540 || (t.color != Red && t.color != Blue)) {
            continue;
        }
        const std::string number = t.text.substr(t.text.find_first_not_of(' '));
        if (realSet) {
            ++real;
            EXPECT_EQ(number.find('.'), std::string::npos) << t.text;
        } else {
            EXPECT_FALSE(number.starts_with('-') &&
                         number.find_first_not_of("0.", 1) == std::string::npos)
                << t.text;
        }
    }
    EXPECT_GT(real, 0);
}

// The labels of every picture of a run in white, with the axis labels "Re" and "Im" that come
// first in each.
std::vector<LabelPicture> LabelPictures(const ScreenRun& run) {
    const std::set<std::string> labels = {"Iµ", "IFe",       "I'r",      "Is",   "Ush",
                                          "Us", "R'r/s*I'r", "jX'rσI'r", "RsIs", "jXsσIs"};
    std::vector<LabelPicture> pictures;
    for (const DrawnText& t : run.texts) {
        if (t.text == "Re") {
            pictures.emplace_back();
        }
        if (pictures.empty() || t.color != White) {
            continue;
        }
        if (t.text == "Re" || t.text == "Im") {
            pictures.back().axes.push_back(t);
        } else if (labels.count(t.text) > 0) {
            pictures.back().labels.push_back(t);
        }
    }
    return pictures;
}

// The rectangles each redraw clears in the normal and the large view.
const std::vector<RoomRect> DiagramArea[2] = {
    {{10, 90, 69, 280}, {70, 90, 235, 408}, {236, 140, 353, 408}, {354, 155, 448, 360}},
    {{10, 25, 69, 280},
     {70, 25, 235, 408},
     {236, 140, 353, 408},
     {354, 135, 448, 360},
     {449, 20, 639, 390}}};

// Every slip of both data sets in both views, with labels on.
const std::string SweepBothSets[2] = {
    "+++++" + std::string(20, '-') + "r+++++" + std::string(20, '-'),
    "g+++++" + std::string(20, '-') + "r+++++" + std::string(20, '-')};

void ExpectLabelsInTheDiagram(const std::string& what) {
    for (int view = 0; view <= 1; ++view) {
        SCOPED_TRACE(testing::Message() << what << ", view " << view);
        const std::vector<LabelPicture> pictures = LabelPictures(RunInduction(SweepBothSets[view]));
        ASSERT_GE(pictures.size(), 34u);
        EXPECT_EQ(FirstMisplacedLabel(pictures, DiagramArea[view]), "");
    }
}

// Log-uniform within [lowest, highest]; a range from 0 takes 0 one time in ten and else the
// decades from a thousandth of its top.
double Draw(std::mt19937_64& random, double lowest, double highest) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (lowest <= 0.0) {
        if (unit(random) < 0.1) {
            return 0.0;
        }
        lowest = highest * 1e-6;
    }
    return std::exp(std::log(lowest) + unit(random) * (std::log(highest) - std::log(lowest)));
}

MachineData RandomData(std::mt19937_64& random) {
    MachineData data = BuiltInMachineData();
    for (const MachineValueInfo& info : MachineValues()) {
        if ((info.table == "induction_model" || info.table == "induction_real") && !info.optional) {
            *info.field(data) = Draw(random, info.lowest, info.highest);
        }
    }
    return data;
}

// The quantity of a scale label such as "500 mA" or "2 kV".
double LabelQuantity(const std::string& label) {
    const struct {
        const char* prefix;
        double factor;
    } prefixes[] = {{"µ", 1e-6}, {"m", 1e-3}, {"k", 1e3}, {"M", 1e6}, {"G", 1e9}};
    const std::size_t blank = label.find(' ');
    double factor = 1.0;
    for (const auto& p : prefixes) {
        if (label.compare(blank + 1, std::strlen(p.prefix), p.prefix) == 0 &&
            label.size() > blank + 1 + std::strlen(p.prefix)) {
            factor = p.factor;
        }
    }
    return std::strtod(label.c_str(), nullptr) * factor;
}

TEST_F(InductionData, LabelsStayInTheDiagramAndOffTheAxisLabels) {
    // The built-in data: every label where its rule puts it.
    ExpectLabelsInTheDiagram("built-in");
    // A large stator leakage reactance turns Us well to the left of Ush: its label stood partly
    // left of the cleared area (x < 70 below y = 280).
    MachineData leaky = BuiltInMachineData();
    leaky.InductionModel.XsSigma = 8.0;
    leaky.InductionModel.Xh = 30.0;
    std::string problem;
    ASSERT_TRUE(CheckInductionScreenData(leaky, &problem)) << problem;
    SetMachineData(leaky);
    ExpectLabelsInTheDiagram("Xs_sigma = 8, Xh = 30");
    std::mt19937_64 random(3);
    int accepted = 0;
    for (int n = 0; n < 120; ++n) {
        const MachineData data = RandomData(random);
        if (!CheckInductionScreenData(data, &problem)) {
            continue;
        }
        ++accepted;
        SetMachineData(data);
        ExpectLabelsInTheDiagram("set " + std::to_string(n));
    }
    EXPECT_GT(accepted, 100);
}

TEST_F(InductionData, RandomDataSetsAreShownOrRefused) {
    std::mt19937_64 random(20240611);
    int accepted = 0;
    constexpr int Sets = 300;
    for (int n = 0; n < Sets; ++n) {
        const MachineData data = RandomData(random);
        std::string problem;
        if (!CheckInductionScreenData(data, &problem)) {
            EXPECT_TRUE(problem.starts_with("Asynchronmaschine (")) << problem;
            continue;
        }
        ++accepted;
        for (const bool real : {false, true}) {
            const InductionMachineData& m = real ? data.InductionReal : data.InductionModel;
            const InductionDisplay d = InductionDisplayFor(InductionCircuitOf(m), real);
            SCOPED_TRACE(testing::Message() << "set " << n << (real ? " real" : " model"));
            ExpectTipsInside(d);
            for (const auto& [arrow, scale] : {std::pair{d.CurrentArrow, d.CurrentScale},
                                               std::pair{d.VoltageArrow, d.VoltageScale}}) {
                SCOPED_TRACE(arrow.Label);
                const double quantity = LabelQuantity(arrow.Label);
                EXPECT_NEAR(quantity, SeriesValueAtMost(quantity), 1e-9 * quantity);
                EXPECT_EQ(arrow.Length[0], Round(quantity * scale));
                EXPECT_EQ(arrow.Length[1], Round(quantity * scale * 1.25));
            }
            double highest = 0.0;
            for (int k = 0; k < TablePointCount; ++k) {
                const Real s = InductionTableSlip(k);
                const double torque = Solve(m, s).M / d.TorqueDivisor;
                ASSERT_TRUE(std::isfinite(torque));
                highest = std::max(highest, torque);
            }
            EXPECT_LT(highest + 4.0 / 146.0, 0.89);
        }
    }
    EXPECT_GT(accepted, Sets * 3 / 4);
    RecordProperty("accepted", accepted);

    // A few accepted sets through the screen: every slip in both views of both sets.
    const std::string sweep = "+++++-----------------g+++++++++++++++++";
    for (int n = 0, run = 0; run < 3 && n < 50; ++n) {
        const MachineData data = RandomData(random);
        std::string problem;
        if (!CheckInductionScreenData(data, &problem)) {
            continue;
        }
        ++run;
        SetMachineData(data);
        const ScreenRun screen = RunInduction(sweep + "r" + sweep + "k-");
        for (const DrawnText& text : screen.texts) {
            EXPECT_TRUE(Finite(text.text)) << text.text;
        }
        const DataTable* values = FindDataTable("werte");
        ASSERT_NE(values, nullptr);
        for (const auto& row : values->rows) {
            EXPECT_TRUE(row[1].kind != DataField::Kind::Number || std::isfinite(row[1].number));
        }
        // The points the screen drew are the tips the check placed.
        const InductionDisplay d =
            InductionDisplayFor(InductionCircuitOf(data.InductionReal), true);
        const std::vector<InductionTip> tips = InductionTips(d, Workbench().now.OperatingValue, 1);
        EXPECT_EQ(tips.front().At, Workbench().PhasorPoints[4]);
        EXPECT_EQ(tips.back().At, Workbench().PhasorPoints[5]);
        ResetMachineData();
    }
}

} // namespace
