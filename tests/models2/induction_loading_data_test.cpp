// The induction machine current-loading diagram 2.0 on the machine data in force: the values
// of another circuit as the equivalent circuit gives them, the built-in data passed in again,
// the scales that follow the data, random data sets over the documented ranges and the check's
// refusal.
#include "models2/induction_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "models2/induction_model_detail.h"
#include "models2/model_state.h"
#include "platform/data_tables.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/machine_data.h"
#include "support/label_check.h"
#include "support/screen_run.h"

namespace {

using Complex = std::complex<double>;

// The machine data in force for one test, back to the built-in values afterwards.
struct DataInForce {
    explicit DataInForce(const InductionMachineData& circuit, std::string title = {}) {
        MachineData data = BuiltInMachineData();
        data.InductionLoading = circuit;
        data.Title = std::move(title);
        SetMachineData(data);
    }
    DataInForce(const DataInForce&) = delete;
    DataInForce& operator=(const DataInForce&) = delete;
    ~DataInForce() { ResetMachineData(); }
};

ScreenRun RunLoading(const std::string& keys, Language language = Language::German) {
    return RunScreen(RunInductionLoadingDiagram, keys,
                     {.settle = true, .prepare = ResetModelState, .language = language});
}

// A value of the screen's "werte" table as it stands after a run.
Real Value(const std::string& name) {
    const DataTable* table = FindDataTable("werte");
    EXPECT_NE(table, nullptr);
    if (table != nullptr) {
        for (const auto& row : table->rows) {
            if (row.size() >= 2 && row[0].text == name) {
                return row[1].number;
            }
        }
    }
    ADD_FAILURE() << "no value " << name;
    return std::nan("");
}

// The T circuit at the circuit slip s: Is, and Iµ through Xh, both turned into the frame of
// Ush (in phase = real part).
struct Expected {
    Complex is;
    Complex imu;
    double ush = 0.0;
};
Expected Circuit(const InductionMachineData& d, double s) {
    const Complex j(0.0, 1.0);
    const Complex zm = 1.0 / (1.0 / d.RFe + 1.0 / (j * d.Xh));
    const Complex zr = d.Rr / s + j * d.XrSigma;
    const Complex zs(d.Rs, d.XsSigma);
    const Complex is = d.Us / (zs + zm * zr / (zm + zr));
    const Complex ush = d.Us - zs * is;
    const Complex turn = std::polar(1.0, -std::arg(ush));
    return {is * turn, ush / (j * d.Xh) * turn, std::abs(ush)};
}

// A circuit with a stator drop (Ush below Us and turned against it) and other magnitudes.
constexpr InductionMachineData Drop = {400.0, 0.8, 1.5, 0.6, 2.0, 25.0, 300.0, 50.0};

TEST(InductionLoadingData, ValuesFollowTheCircuitWithAStatorDrop) {
    const DataInForce force(Drop);
    const double degrees = 180.0 / std::numbers::pi;
    // φ is measured from the foot of Âs at the slip shown as 0.00 (internal -0.01999).
    const double foot = Circuit(Drop, -0.01999).is.real();
    struct Row {
        const char* keys;
        double s;        // internal slip
        double circuitS; // the slip the circuit is solved at (mirrored below -0.02)
        double sign;     // the in-phase components are negated on the mirrored side
    };
    const Row rows[] = {{"", 0.08001, 0.08001, 1.0},
                        {"[++++++++]", 0.50001, 0.50001, 1.0},
                        {"[-----]", -0.01999, -0.01999, 1.0},
                        {"[----------]", -0.11999, 0.07999, -1.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        const ScreenRun run = RunLoading(r.keys);
        const Expected e = Circuit(Drop, r.circuitS);
        const double a = r.sign * e.is.real();
        EXPECT_NEAR(Value("s (intern)"), r.s, 1e-12);
        EXPECT_NEAR(Value("As Wirkanteil"), a, 1e-9 * std::abs(e.is));
        EXPECT_NEAR(Value("As Blindanteil"), e.is.imag(), 1e-9 * std::abs(e.is));
        EXPECT_NEAR(Value("Aµ Wirkanteil"), r.sign * e.imu.real(), 1e-9 * std::abs(e.imu));
        EXPECT_NEAR(Value("Aµ Blindanteil"), e.imu.imag(), 1e-9 * std::abs(e.imu));
        const double d = r.sign > 0 ? a - foot : a + foot;
        const double phi =
            std::abs(d) <= 0.01 ? std::numbers::pi / 2 : std::abs(std::atan(e.is.imag() / d));
        EXPECT_NEAR(Value("Phi"), phi * degrees, 1e-7);
        EXPECT_EQ(run.TextsAt(429, 262).back(),
                  std::string(12, ' ') + FormatReal(std::cos(phi), 3, 2));
        // The voltage arrow points up from the origin with the length of Ush at its scale.
        const InductionLoadingScales scales = InductionLoadingScalesFor(Drop);
        const ModelStateData& ms = ModelState();
        EXPECT_NEAR(ms.DiagramPoints[1].y - ms.DiagramOrigin.y,
                    (0.95 - ms.DiagramOrigin.y) * e.ush / scales.voltageDivisor * 0.61, 1e-12);
        EXPECT_NEAR(ms.DiagramPoints[3].x, a / scales.currentDivisor + 0.5, 1e-12);
        // The torque point: -r(Iµ) a(Is) of the circuit against its value at the slip shown
        // as 0.00 (at the height 0.637), upwards on the motor side, downwards when mirrored.
        const Expected zero = Circuit(Drop, -0.01999);
        const double zeroProduct = -zero.imu.imag() * zero.is.real();
        const double product = -e.imu.imag() * e.is.real();
        const DataTable* trace = FindDataTable("verlauf");
        ASSERT_NE(trace, nullptr);
        EXPECT_NEAR(trace->rows.back()[1].number,
                    0.637 + r.sign * (product - zeroProduct) / scales.torqueDivisor, 1e-12);
    }
    // The voltage label no longer claims Ush = Us.
    EXPECT_EQ(ModelState().PhasorTable[7].LabelText, "U");
    EXPECT_EQ(ModelState().PhasorTable[7].LabelBelow, "-sh");
}

// With the pole pairs p the rows add the shaft of the three-phase machine at the internal slip
// s, from the circuit at that slip (also below the mirror slip, where the picture shows the
// mirrored one): the air-gap torque 3·|I'r|²·R'r/s over 2π·f/p with I'r = Ush / (R'r/s + jX'rσ),
// the speed (1 - s)·60·f/p and the mechanical power 3·|I'r|²·R'r·(1 - s)/s.
TEST(InductionLoadingData, PolePairsAddTheShaftAtTheInternalSlip) {
    InductionMachineData machine = Drop;
    machine.polePairs = 3.0;
    const DataInForce force(machine);
    const struct {
        const char* keys;
        double s;
    } rows[] = {{"", 0.08001},
                {"[++++++++]", 0.50001},
                {"[-----]", -0.01999},
                {"[----------]", -0.11999},
                {"[--------------------]", -0.69999},
                {"[++++++++++++++]", 2.00001}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.keys);
        RunLoading(r.keys);
        ASSERT_NEAR(Value("s (intern)"), r.s, 1e-12);
        const Complex j(0.0, 1.0);
        const Complex zm = 1.0 / (1.0 / Drop.RFe + 1.0 / (j * Drop.Xh));
        const Complex zr = Drop.Rr / r.s + j * Drop.XrSigma;
        const Complex zs(Drop.Rs, Drop.XsSigma);
        const Complex is = Drop.Us / (zs + zm * zr / (zm + zr));
        const Complex ir = (Drop.Us - zs * is) / zr;
        const double airGap = 3.0 * std::norm(ir) * Drop.Rr / r.s;
        const double torque = airGap / (2.0 * std::numbers::pi * Drop.f / 3.0);
        EXPECT_NEAR(Value("Luftspaltmoment M"), torque, 1e-9 * std::abs(torque));
        EXPECT_NEAR(Value("Drehzahl n"), (1.0 - r.s) * 60.0 * Drop.f / 3.0, 1e-9);
        EXPECT_NEAR(Value("mechanische Leistung Pmech"), airGap * (1.0 - r.s),
                    1e-9 * std::abs(airGap));
        // A generator below synchronous slip, a brake beyond standstill.
        EXPECT_EQ(Value("Luftspaltmoment M") < 0.0, r.s < 0.0);
    }
}

// The pole pairs are not drawn: the built-in circuit with them draws the built-in pictures,
// labels where they always stood; the tables gain the shaft rows only.
TEST(InductionLoadingData, PolePairsChangeNoPicture) {
    const std::string walks[] = {"b[+++++++++++++]", "[---]-{wait:3}-{wait:3}-{wait:3}-{wait:3}-",
                                 "[--------------------]", "[------------------------]{wait:3}+"};
    for (const std::string& keys : walks) {
        SCOPED_TRACE(keys);
        ResetMachineData();
        const ScreenRun before = RunLoading(keys);
        const std::string verlaufBefore = DataTableCsv(*FindDataTable("verlauf"));
        const std::size_t rowsBefore = FindDataTable("werte")->rows.size();
        InductionMachineData machine = BuiltInMachineData().InductionLoading;
        machine.polePairs = 2.0;
        const DataInForce force(machine);
        const ScreenRun after = RunLoading(keys);
        EXPECT_TRUE(before.picture == after.picture);
        ASSERT_EQ(before.texts.size(), after.texts.size());
        for (std::size_t k = 0; k < before.texts.size(); ++k) {
            EXPECT_EQ(before.texts[k].text, after.texts[k].text) << k;
        }
        EXPECT_EQ(verlaufBefore, DataTableCsv(*FindDataTable("verlauf")));
        EXPECT_EQ(FindDataTable("werte")->rows.size(), rowsBefore + 3);
    }
}

TEST(InductionLoadingData, ShownZeroSlipReadsCosPhiZeroForAnyCircuit) {
    const DataInForce force(Drop);
    const ScreenRun run = RunLoading("[-----]");
    EXPECT_EQ(run.TextsAt(429, 242).back(), std::string(12, ' ') + "0.00");
    EXPECT_EQ(run.TextsAt(429, 262).back(), std::string(12, ' ') + "0.00");
    EXPECT_EQ(run.TextsAt(429, 282).back(), std::string(11, ' ') + " 90°");
}

TEST(InductionLoadingData, BuiltInDataPassedInAgainDrawsTheSame) {
    const std::string walks[] = {"b[+++++++++++++]", "b[-------]{wait:3}-{wait:3}+"};
    for (const std::string& keys : walks) {
        SCOPED_TRACE(keys);
        ResetMachineData();
        const ScreenRun before = RunLoading(keys);
        const std::string csvBefore = DataTableCsv(*FindDataTable("werte")) +
                                      DataTableCsv(*FindDataTable("verlauf")) +
                                      DataTableCsv(*FindDataTable("betriebslinie"));
        const DataInForce force(BuiltInMachineData().InductionLoading);
        const ScreenRun after = RunLoading(keys);
        EXPECT_TRUE(before.picture == after.picture);
        ASSERT_EQ(before.texts.size(), after.texts.size());
        for (std::size_t k = 0; k < before.texts.size(); ++k) {
            EXPECT_EQ(before.texts[k].text, after.texts[k].text) << k;
        }
        EXPECT_EQ(csvBefore, DataTableCsv(*FindDataTable("werte")) +
                                 DataTableCsv(*FindDataTable("verlauf")) +
                                 DataTableCsv(*FindDataTable("betriebslinie")));
    }
    const InductionLoadingScales s =
        InductionLoadingScalesFor(BuiltInMachineData().InductionLoading);
    EXPECT_EQ(s.currentDivisor, 360.0);
    EXPECT_EQ(s.voltageDivisor, 755.0);
    EXPECT_EQ(s.phiReference, 18.125);
    EXPECT_EQ(s.torqueDivisor, 10500.0);
    EXPECT_EQ(s.torqueOffset, 5600.0);
    EXPECT_EQ(s.mirrorShift, 0.2);
}

bool Inside(const DiagramPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= -1e-9 && p.x <= 1 + 1e-9 &&
           p.y >= -1e-9 && p.y <= 1 + 1e-9;
}

// Every point of every reachable slip, the operating line and its mirror image inside view 1,
// every torque box inside view 2, every value finite.
void ExpectWholeRangeDrawable(const InductionMachineData& data) {
    const InductionLoadingScales scales = InductionLoadingScalesFor(data);
    for (const Real s : InductionLoadingSlips()) {
        SCOPED_TRACE(s);
        const InductionLoadingView v = InductionLoadingViewAt(data, scales, s);
        for (const DiagramPoint& p : v.points) {
            ASSERT_TRUE(Inside(p)) << p.x << " " << p.y;
        }
        ASSERT_TRUE(std::isfinite(v.phi) && std::isfinite(v.alpha));
        if (v.onTorqueChart) {
            ASSERT_GE(v.torqueY, 0.005 - 1e-9);
            ASSERT_LE(v.torqueY, 0.995 + 1e-9);
        }
    }
    for (const DiagramPoint& p : InductionOperatingLinePoints(data, scales)) {
        ASSERT_TRUE(Inside(p) && Inside(DiagramPoint{1.0 - p.x, p.y}));
    }
}

// The largest reach of the current points in units of the room to that side of the origin.
double CurrentReach(const InductionMachineData& data, const InductionLoadingScales& scales) {
    double reach = 0.0;
    const auto widen = [&](const DiagramPoint& p) {
        reach = std::max({reach, std::abs(p.x - 0.5) / 0.5, (p.y - 190.0 / 360) / (170.0 / 360),
                          (190.0 / 360 - p.y) / (190.0 / 360)});
    };
    for (const Real s : InductionLoadingSlips()) {
        const InductionLoadingView v = InductionLoadingViewAt(data, scales, s);
        for (int n : {3, 4, 5}) {
            widen(v.points[static_cast<std::size_t>(n)]);
        }
    }
    for (const DiagramPoint& p : InductionOperatingLinePoints(data, scales)) {
        widen(p);
    }
    return reach;
}

bool InSeries(double v) {
    const double mantissa = v / std::pow(10.0, std::floor(std::log10(v) + 1e-12));
    return std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
           std::abs(mantissa - 5) < 1e-9;
}

TEST(InductionLoadingData, ScalesFollowTheData) {
    struct Row {
        InductionMachineData data;
        bool keepsCurrentScale;
    };
    const Row rows[] = {
        // 100 kV: the built-in 360 A per view would put the currents far outside.
        {{100000.0, 0.5, 2.0, 2.0, 10.0, 20.0, 40.0, 60.0}, false},
        // A small machine: the built-in scale would leave a dot.
        {{230.0, 1.0, 2.0, 1.5, 3.0, 200.0, 2000.0, 50.0}, false},
        // The built-in circuit with another frequency, which the picture does not use.
        {{1200.0, 0.0, 0.0, 2.0, 10.0, 20.0, 40.0, 50.0}, true},
        // Another circuit that fits the built-in scales.
        {{1100.0, 0.0, 0.0, 2.0, 10.0, 20.0, 40.0, 60.0}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data.Us);
        const InductionLoadingScales scales = InductionLoadingScalesFor(r.data);
        EXPECT_EQ(scales.currentDivisor == 360.0, r.keepsCurrentScale);
        // The references are the built-in figures for the built-in circuit only.
        EXPECT_EQ(scales.phiReference == 18.125, r.data.Us == 1200.0);
        if (!r.keepsCurrentScale) {
            EXPECT_TRUE(InSeries(scales.currentDivisor)) << scales.currentDivisor;
            EXPECT_TRUE(InSeries(scales.voltageDivisor)) << scales.voltageDivisor;
            EXPECT_TRUE(InSeries(scales.torqueDivisor)) << scales.torqueDivisor;
            // The picked scale fills the room well: the next smaller divisor of the series
            // would not hold the range.
            EXPECT_GT(CurrentReach(r.data, scales), 0.4);
        }
        ExpectWholeRangeDrawable(r.data);
        std::string problem;
        MachineData machine = BuiltInMachineData();
        machine.InductionLoading = r.data;
        EXPECT_TRUE(CheckInductionLoadingData(machine, &problem)) << problem;
    }
    // On the screen, at the far ends of the ladder with the operating line drawn.
    const DataInForce force(rows[0].data);
    // (The scripts are appended to, not built by operator+: GCC 12 at -O3 misreads a short literal
    // put before a string as an overlapping copy.)
    for (const std::string& keys :
         {std::string("b").append(21, '+'), std::string("b").append(31, '-')}) {
        const ScreenRun run = RunLoading(keys);
        for (int n = 0; n < InductionLoadingPointCount; ++n) {
            EXPECT_TRUE(Inside(ModelState().DiagramPoints[static_cast<std::size_t>(n)])) << n;
        }
    }
}

TEST(InductionLoadingData, TorqueChartMirrorsAboutTheShownZeroSlip) {
    // With another circuit the chart is mirrored exactly: shown +0.02 and -0.02 lie at the same
    // distance above and below the point of 0.00, which sits on the axis at 0.492.
    const InductionLoadingScales scales = InductionLoadingScalesFor(Drop);
    const double zero = InductionLoadingViewAt(Drop, scales, -0.01999).torqueY;
    EXPECT_NEAR(zero, 0.492, 1e-12);
    const double plus = InductionLoadingViewAt(Drop, scales, 0.00001).torqueY;
    const double minus = InductionLoadingViewAt(Drop, scales, -0.03999).torqueY;
    EXPECT_NEAR(plus - zero, zero - minus, 1e-12);
    EXPECT_GT(plus, zero);
}

// A data set drawn uniformly within the documented ranges, log-uniformly where a range spans
// decades (a lowest value of 0 starts the logarithm at a hundredth of the highest).
InductionMachineData RandomData(std::mt19937& random) {
    MachineData machine = BuiltInMachineData();
    for (const MachineValueInfo& info : MachineValues()) {
        if (info.table != "induction_loading" || info.optional) {
            continue;
        }
        const double low = info.lowest > 0 ? info.lowest : info.highest * 1e-7;
        double value = std::exp(
            std::uniform_real_distribution<double>(std::log(low), std::log(info.highest))(random));
        if (info.lowest == 0 && std::uniform_int_distribution<int>(0, 3)(random) == 0) {
            value = 0.0;
        }
        *info.field(machine) = value;
    }
    return machine.InductionLoading;
}

std::string Describe(const InductionMachineData& d) {
    return "Us " + std::to_string(d.Us) + " Rs " + std::to_string(d.Rs) + " Xs " +
           std::to_string(d.XsSigma) + " Rr " + std::to_string(d.Rr) + " Xr " +
           std::to_string(d.XrSigma) + " Xh " + std::to_string(d.Xh) + " RFe " +
           std::to_string(d.RFe) + " f " + std::to_string(d.f);
}

TEST(InductionLoadingData, RandomDataSetsAreDrawableOrRefused) {
    std::mt19937 random(20240611);
    int accepted = 0;
    for (int k = 0; k < 300; ++k) {
        const InductionMachineData data = RandomData(random);
        SCOPED_TRACE(Describe(data));
        MachineData machine = BuiltInMachineData();
        machine.InductionLoading = data;
        std::string problem;
        if (!CheckInductionLoadingData(machine, &problem)) {
            EXPECT_TRUE(problem.starts_with("Asynchronmaschine (Strombeläge), ")) << problem;
            continue;
        }
        ++accepted;
        ExpectWholeRangeDrawable(data);
    }
    EXPECT_GT(accepted, 250);
}

bool Readable(const std::string& text) {
    return text.find("nan") == std::string::npos && text.find("inf") == std::string::npos;
}

TEST(InductionLoadingData, RandomDataSetsOnTheScreen) {
    std::mt19937 random(7);
    const std::string keys = std::string("b").append(21, '+').append(52, '-');
    for (int k = 0; k < 3; ++k) {
        const InductionMachineData data = RandomData(random);
        SCOPED_TRACE(Describe(data));
        MachineData machine = BuiltInMachineData();
        machine.InductionLoading = data;
        std::string problem;
        ASSERT_TRUE(CheckInductionLoadingData(machine, &problem)) << problem;
        const DataInForce force(data, "Zufall");
        const ScreenRun run = RunLoading(keys);
        for (const DrawnText& t : run.texts) {
            EXPECT_TRUE(Readable(t.text)) << t.text;
        }
        for (const DataTable& table : CurrentDataTables()) {
            for (const auto& row : table.rows) {
                for (const DataField& field : row) {
                    EXPECT_TRUE(field.kind != DataField::Kind::Number ||
                                std::isfinite(field.number))
                        << table.name;
                }
            }
        }
        EXPECT_EQ(run.TextsAt(429, 242).back(), std::string(12, ' ') + "-90.00");
    }
}

// The labels of every picture of a run: those that DrawDiagramView writes after the axis
// label "x,Re", up to the values panel.
std::vector<LabelPicture> LabelPictures(const ScreenRun& run) {
    std::vector<LabelPicture> pictures;
    bool inLabels = false;
    for (const DrawnText& t : run.texts) {
        if (t.text == "x,Re") {
            pictures.emplace_back();
            inLabels = true;
        } else if (t.x == 429 && t.y == 242) {
            inLabels = false;
        }
        if (inLabels) {
            (t.text == "x,Re" || t.text == "y,Im" ? pictures.back().axes : pictures.back().labels)
                .push_back(t);
        }
    }
    return pictures;
}

// Every slip of the ladders, one picture each.
const std::string EverySlip = std::string(21, '+') + std::string(52, '-');
// Panel 1, where view 1 and its labels are drawn.
const std::vector<RoomRect> Panel1 = {{0, 11, 425, 445}};

TEST(InductionLoadingData, LabelsStayInTheirPanelAndOffTheAxisLabels) {
    // A 1 V machine with a large stator resistance: Âr's label stood at x = -1.
    InductionMachineData tiny = BuiltInMachineData().InductionLoading;
    tiny.Us = 1.0;
    tiny.Rs = 1000.0;
    tiny.Xh = 100000.0;
    tiny.RFe = 6.78;
    MachineData machine = BuiltInMachineData();
    machine.InductionLoading = tiny;
    std::string problem;
    ASSERT_TRUE(CheckInductionLoadingData(machine, &problem)) << problem;
    {
        const DataInForce force(tiny);
        const ScreenRun run = RunLoading("");
        EXPECT_TRUE(run.Drawn(0, 187, "^") && run.Drawn(0, 192, "A") && run.Drawn(0, 197, "-r"));
    }
    // The built-in data (whose labels all stand where their offsets put them) and random data
    // sets that the check accepts, over every slip.
    std::mt19937 random(99);
    int accepted = 0;
    for (int n = 0; n < 300; ++n) {
        const InductionMachineData data = n == 0   ? BuiltInMachineData().InductionLoading
                                          : n == 1 ? tiny
                                                   : RandomData(random);
        machine.InductionLoading = data;
        if (!CheckInductionLoadingData(machine, &problem)) {
            continue;
        }
        ++accepted;
        SCOPED_TRACE(Describe(data));
        const DataInForce force(data);
        const std::vector<LabelPicture> pictures = LabelPictures(RunLoading(EverySlip));
        ASSERT_GE(pictures.size(), InductionLoadingSlips().size());
        EXPECT_EQ(FirstMisplacedLabel(pictures, Panel1), "");
    }
    EXPECT_GT(accepted, 250);
}

TEST(InductionLoadingData, CheckRefusesACircuitItCannotSolve) {
    // No magnetising branch: the circuit has no solution at any slip.
    MachineData machine = BuiltInMachineData();
    machine.InductionLoading.Xh = 0.0;
    machine.InductionLoading.RFe = 0.0;
    std::string problem;
    EXPECT_FALSE(CheckInductionLoadingData(machine, &problem));
    EXPECT_EQ(problem,
              "Asynchronmaschine (Strombeläge), Schlupf 0.10: der Strom ist nicht endlich");
    SetLanguage(Language::English);
    EXPECT_FALSE(CheckInductionLoadingData(machine, &problem));
    ResetLanguage();
    EXPECT_EQ(problem,
              "induction machine (current loadings), slip 0.10: the current is not finite");
    EXPECT_TRUE(CheckInductionLoadingData(BuiltInMachineData(), &problem));
}

} // namespace
