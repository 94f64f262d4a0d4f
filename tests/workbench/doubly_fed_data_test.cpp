// The doubly-fed induction machine on other machine data than the built-in: the magnetising
// current in the currents, the pixels and the value table, the current scale that keeps the
// phasors in the diagram, and the check over every key setting. Expectations come from the
// rotor current i_r = (j·s - (B1 + j·W1)) / (1 + j·s) and Is = Imu + i_r (percent).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/data_tables.h"
#include "session/machine_data.h"
#include "support/label_check.h"
#include "support/screen_run.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/doubly_fed_screen_detail.h"
#include "workbench/workbench.h"

namespace {

class DoublyFedOnData : public testing::Test {
  protected:
    void TearDown() override {
        ResetMachineData();
        SetLanguage(Language::German);
    }
};

ScreenRun RunDoublyFed(const std::string& script) {
    return RunScreen(DoublyFedPhasorScreen, script, {.settle = true});
}

MachineData WithImu(Real imu) {
    MachineData data = BuiltInMachineData();
    data.DoublyFed.Imu = imu;
    return data;
}

// The stator current in percent: reactive component real, active component imaginary.
std::complex<double> StatorCurrent(double s, double B1, double W1, double imu) {
    const std::complex<double> j(0.0, 1.0);
    return 100.0 * (imu + (j * s - (B1 + j * W1)) / (1.0 + j * s));
}

// The 25 slips of the keys and the 11 rotor-voltage values.
std::vector<double> Slips() {
    std::vector<double> slips;
    for (int k = 0; k < 8; ++k) {
        slips.push_back(-1.8 + 0.2 * k + 0.00001);
        slips.push_back(0.4 + 0.2 * k + 0.00001);
    }
    for (int k = 0; k <= 8; ++k) {
        slips.push_back(-0.2 + 0.05 * k + 0.00001);
    }
    return slips;
}
const double RotorVoltages[] = {-0.4, -0.2, -0.15, -0.1, -0.05, 0.0, 0.05, 0.1, 0.15, 0.2, 0.4};

// The diagram's area: normal view left of the chart and, below it, up to the separator; large
// view below the title box and left of the value panel.
bool Inside(int view, long x, long y) {
    if (x < 0 || y > 425) {
        return false;
    }
    if (view == 1) {
        return x <= 448 && y >= 13;
    }
    return y >= 30 && (x <= 370 || (x <= 448 && y >= 155));
}

struct Pixel {
    long x, y;
};
// The pixel of a current (percent) at q pixels per percent in the view: reactive to the right,
// active upwards, from the origin (100, 220) or, shrunk to 0.7·1.25, from (140, 175).
Pixel PixelOf(std::complex<double> current, int view, double q) {
    const double f = view == 1 ? 1.25 * 0.7 : 1.0;
    return {(view == 1 ? 140 : 100) + std::lround(f * q * current.real()),
            (view == 1 ? 175 : 220) - std::lround(f * q * current.imag())};
}

// Whether the three phasor tips (Iµ, the reactive stator component, Is) of every key setting
// lie inside the area in both views at q pixels per percent.
bool AllTipsInside(double imu, double q) {
    for (const double s : Slips()) {
        for (const double b1 : RotorVoltages) {
            for (const double w1 : RotorVoltages) {
                const std::complex<double> is = StatorCurrent(s, b1, w1, imu);
                for (int view = 0; view <= 1; ++view) {
                    for (const std::complex<double> tip :
                         {std::complex<double>(100.0 * imu, 0.0),
                          std::complex<double>(is.real(), 0.0), is}) {
                        const Pixel p = PixelOf(tip, view, q);
                        if (!Inside(view, p.x, p.y)) {
                            return false;
                        }
                    }
                }
            }
        }
    }
    return true;
}

// The 1-2-5 value above q (q a value of the series).
double NextSeriesValue(double q) {
    const double decade = std::pow(10.0, std::floor(std::log10(q) + 1e-9));
    const double mantissa = q / decade;
    return mantissa < 1.5 ? 2.0 * decade : mantissa < 3.0 ? 5.0 * decade : 10.0 * decade;
}

double ValueOf(const DataTable& table, const std::string& name) {
    for (const auto& row : table.rows) {
        if (!row.empty() && row[0].text == name) {
            return row[1].number;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return std::numeric_limits<double>::quiet_NaN();
}

TEST_F(DoublyFedOnData, BuiltInValuesGiveTheSameScreen) {
    const std::string script = "+++85k++g+-6s{wait:1}n9---";
    const ScreenRun before = RunDoublyFed(script);
    const std::string csvBefore = DataTableCsv(*FindDataTable("werte"));
    MachineData copy = BuiltInMachineData();
    SetMachineData(copy);
    const ScreenRun after = RunDoublyFed(script);
    EXPECT_TRUE(after.picture == before.picture);
    ASSERT_EQ(after.texts.size(), before.texts.size());
    for (std::size_t i = 0; i < after.texts.size(); ++i) {
        EXPECT_EQ(after.texts[i].text, before.texts[i].text);
    }
    EXPECT_EQ(DataTableCsv(*FindDataTable("werte")), csvBefore);
    EXPECT_EQ(DoublyFedCurrentScale(0.3), 1.0);
    std::string problem = "untouched";
    EXPECT_TRUE(CheckDoublyFedData(copy, &problem));
    EXPECT_EQ(problem, "untouched");
}

TEST_F(DoublyFedOnData, MagnetisingCurrentMovesTheStatorCurrent) {
    const struct {
        double imu;
        const char* script;
        double s, b1, w1;
        int view;
        double q; // pixels per percent
    } cases[] = {
        {0.25, "++++", 0.20001, 0.0, 0.0, 0, 2.0},
        {0.8, "8888----", -0.19999, 0.0, 0.2, 0, 1.0},
        {0.6, "g66666++++++++", 1.00001, -0.4, 0.0, 1, 1.0},
        {0.05, "5555555-----", -0.39999, 0.4, 0.0, 0, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        SetMachineData(WithImu(c.imu));
        const ScreenRun run = RunDoublyFed(c.script);
        const std::complex<double> is = StatorCurrent(c.s, c.b1, c.w1, c.imu);
        const DataTable& values = *FindDataTable("werte");
        EXPECT_NEAR(ValueOf(values, "IsB"), is.real(), 1e-6);
        EXPECT_NEAR(ValueOf(values, "IsW"), is.imag(), 1e-6);
        EXPECT_NEAR(ValueOf(values, "Schlupf Gamma"), c.s, 1e-9);
        const auto& p = Workbench().PhasorPoints;
        const Pixel origin = PixelOf(0.0, c.view, c.q);
        EXPECT_EQ(p[1], (PixelPoint{static_cast<int>(origin.x), static_cast<int>(origin.y)}));
        const std::complex<double> tips[] = {100.0 * c.imu, is.real(), is};
        for (int k = 0; k < 3; ++k) {
            const Pixel want = PixelOf(tips[k], c.view, c.q);
            EXPECT_NEAR(p[static_cast<std::size_t>(k + 2)].x, want.x, 1) << "P" << k + 2;
            EXPECT_NEAR(p[static_cast<std::size_t>(k + 2)].y, want.y, 1) << "P" << k + 2;
        }
    }
}

TEST_F(DoublyFedOnData, ScaleIsTheLargestThatFitsTheWholeRange) {
    // 2 pixels per percent up to the built-in 0.3, then the 1-2-5 series.
    const struct { double imu, q; } cases[] = {{0.05, 2.0}, {0.3, 2.0}, {0.35, 1.0}, {1.0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imu);
        EXPECT_EQ(2.0 * DoublyFedCurrentScale(c.imu), c.q);
        EXPECT_TRUE(AllTipsInside(c.imu, c.q));
        if (c.q < 2.0) {
            EXPECT_FALSE(AllTipsInside(c.imu, NextSeriesValue(c.q)));
        }
    }
    // The largest magnetising current on the screen, swept with crosses on at the rotor voltages
    // that reach furthest: every cross and every tip inside the diagram in both views.
    SetMachineData(WithImu(1.0));
    for (const char* script : {"k-------------++++++++++++++++++++++++",
                               "66666899999k-------------++++++++++++++++++++++++",
                               "g55555999999k-------------++++++++++++++++++++++++",
                               "g666668888k-------------++++++++++++++++++++++++"}) {
        SCOPED_TRACE(script);
        const ScreenRun run = RunDoublyFed(script);
        const int view = Workbench().now.ViewMode;
        int crosses = 0;
        for (const PixelPoint& cross : Workbench().CrossSlots) {
            if (cross.x != EmptySlotX) {
                ++crosses;
                EXPECT_TRUE(Inside(view, cross.x, cross.y)) << cross.x << ", " << cross.y;
            }
        }
        EXPECT_EQ(crosses, 25);
        for (int k = 1; k <= 4; ++k) {
            const PixelPoint& p = Workbench().PhasorPoints[static_cast<std::size_t>(k)];
            EXPECT_TRUE(Inside(view, p.x, p.y)) << "P" << k;
        }
    }
}

TEST_F(DoublyFedOnData, RandomDataWithinTheRangeIsShownInsideTheDiagram) {
    const MachineValueInfo* info = nullptr;
    for (const MachineValueInfo& value : MachineValues()) {
        if (value.table == "doubly_fed" && value.key == "Imu") {
            info = &value;
        }
    }
    ASSERT_NE(info, nullptr);
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> exponent(std::log(info->lowest),
                                                    std::log(info->highest));
    for (int n = 0; n < 200; ++n) {
        const double imu = std::exp(exponent(random));
        SCOPED_TRACE(imu);
        std::string problem;
        ASSERT_TRUE(CheckDoublyFedData(WithImu(imu), &problem)) << problem;
        const double q = 2.0 * DoublyFedCurrentScale(imu);
        ASSERT_GT(q, 0.0);
        EXPECT_TRUE(AllTipsInside(imu, q));
        if (q < 2.0) {
            EXPECT_FALSE(AllTipsInside(imu, NextSeriesValue(q)));
        }
        if (n < 3) {
            // A few through the screen: no text that is not a number.
            SetMachineData(WithImu(imu));
            const ScreenRun run = RunDoublyFed("9999k---------------+++++++++5555++++");
            for (const DrawnText& t : run.texts) {
                EXPECT_EQ(t.text.find("nan"), std::string::npos) << t.text;
                EXPECT_EQ(t.text.find("inf"), std::string::npos) << t.text;
            }
        }
    }
}

TEST_F(DoublyFedOnData, CheckRefusesWhatTheScreenCannotShow) {
    const struct {
        double imu;
        Language language;
        const char* message;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), Language::German,
         "doppeltgespeiste Asynchronmaschine, Schlupf 0.00, B1 -0.40, W1 -0.40: der Strom ist "
         "nicht endlich"},
        {std::numeric_limits<double>::infinity(), Language::English,
         "doubly-fed induction machine, slip 0.00, B1 -0.40, W1 -0.40: the current is not finite"},
        {1e12, Language::German,
         "doppeltgespeiste Asynchronmaschine, Schlupf 0.00, B1 -0.40, W1 -0.40: die Zeiger passen "
         "bei keinem Maßstab in das Diagramm"},
        {1e12, Language::English,
         "doubly-fed induction machine, slip 0.00, B1 -0.40, W1 -0.40: no scale fits the "
         "phasors into the diagram"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        SetLanguage(c.language);
        std::string problem;
        EXPECT_FALSE(CheckDoublyFedData(WithImu(c.imu), &problem));
        EXPECT_EQ(problem, c.message);
    }
}

// The labels of every picture of a run in white, with the axis labels drawn before them.
std::vector<LabelPicture> LabelPictures(const ScreenRun& run) {
    const std::set<std::string> labels = {"Iµ", "Ibr", "Iwr", "Is", "Ir"};
    const std::set<std::string> axes = {"Re", "Wirkstromkomponente", "Im", "Blindstrom-",
                                        "komponente"};
    std::vector<LabelPicture> pictures;
    for (const DrawnText& t : run.texts) {
        if (t.text == "Re") {
            pictures.emplace_back();
        }
        if (pictures.empty() || t.color != White) {
            continue;
        }
        if (axes.count(t.text) > 0) {
            pictures.back().axes.push_back(t);
        } else if (labels.count(t.text) > 0) {
            pictures.back().labels.push_back(t);
        }
    }
    return pictures;
}

TEST_F(DoublyFedOnData, LabelsStayInTheDiagramAndOffTheAxisLabels) {
    // The rectangles each redraw clears, in the large view left of the value panel.
    const std::vector<RoomRect> area[2] = {{{0, 30, 360, 425}, {349, 155, 448, 425}},
                                           {{0, 20, 448, 425}}};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> exponent(std::log(0.05), std::log(1.0));
    for (int n = 0; n < 12; ++n) {
        const double imu = n == 0 ? 0.3 : n == 1 ? 1.0 : std::exp(exponent(random));
        SetMachineData(WithImu(imu));
        // Every slip at the corners and the middle of the rotor voltages, in both views.
        for (const std::string view : {"", "g"}) {
            for (const std::string b1 : {"", "555555", "666666"}) {
                for (const std::string w1 : {"", "888888", "999999"}) {
                    SCOPED_TRACE(testing::Message() << "Imu " << imu << " " << view + b1 + w1);
                    const std::vector<LabelPicture> pictures = LabelPictures(
                        RunDoublyFed(view + b1 + w1 + std::string(12, '+') + std::string(24, '-')));
                    ASSERT_GE(pictures.size(), 25u);
                    EXPECT_EQ(FirstMisplacedLabel(pictures, area[view.empty() ? 0 : 1]), "");
                }
            }
        }
    }
}

} // namespace
