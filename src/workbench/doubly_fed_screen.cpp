// The doubly-fed induction-machine screen: the texts, ladders, chart and hooks of a locus screen
// (locus_screen.h) for the rotor current i_r = (j·s - (B1 + j·W1)) / (1 + j·s) of a normalised
// machine whose magnetising current Imu comes from the machine data in force on entry. B1 and W1
// are kept in whole hundredths so that every value the keys reach is exact (0 shows as 0.00, never
// as -0.00). The current scale is fixed for the run: 2 pixels per percent, or a smaller one of the
// 1-2-5 series where a larger Imu would carry a phasor out of the diagram. Owns its model results;
// leaves the workbench state behind for the tests to read.
#include "workbench/doubly_fed_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "draw/complex.h"
#include "draw/lines.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/induction_circuit.h"
#include "session/screen.h"
#include "session/settings.h"
#include "workbench/locus_screen.h"
#include "workbench/workbench.h"

namespace {

enum class Txt {
    TitleLarge,
    TitleLine2,
    OperatingKeys,
    KeyLine2,
    KeyLine3,
    AxisActive,
    AxisReactive1,
    AxisReactive2,
    PanelB1,
    PanelW1,
    PanelMaxTorque,
    PanelSlip,
    CsvMaxTorque,
    CsvSlipGamma,
    CsvSlip,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::TitleLarge, "Zeigerdiagramm einer doppelgespeisten Asynchronmaschine",
     "Phasor diagram of a doubly-fed induction machine"},
    {Txt::TitleLine2, "doppelgespeisten Asynchronmasch.", "doubly-fed induction machine"},
    // Key line 1's [+]/[-] entry, padded to the column of the keys of lines 2 and 3.
    {Txt::OperatingKeys, "Schlupf ändern  ", "change slip     "},
    {Txt::KeyLine2,
     "[S] Kreuze Speichern    [5]/[6] Blindkompo. B1 ändern  [B] Beschriften an/aus ",
     "[S] keep locus points   [5]/[6] change B1 (reactive)   [B] labels on/off"},
    {Txt::KeyLine3, "[SPACE] Ende            [8]/[9] Wirkkompon. W1 ändern  [K] Kreuze an/aus",
     "[SPACE] exit            [8]/[9] change W1 (active)     [K] locus points on/off"},
    {Txt::AxisActive, "Wirkstromkomponente", "active component"},
    {Txt::AxisReactive1, "Blindstrom-", "reactive"},
    {Txt::AxisReactive2, "komponente", "component"},
    {Txt::PanelB1, "Blindkompo. B1 :", "React. comp. B1:"},
    {Txt::PanelW1, "Wirkkompon. W1 :", "Active comp. W1:"},
    {Txt::PanelMaxTorque, "max. Moment :   ", "Breakdown torque:"},
    {Txt::PanelSlip, "Schlupf Gamma : ", "Slip Gamma :    "},
    {Txt::CsvMaxTorque, "max. Moment", "Breakdown torque"},
    {Txt::CsvSlipGamma, "Schlupf Gamma", "Slip Gamma"},
    {Txt::CsvSlip, "Schlupf", "Slip"},
};

// The data check's own words; the reasons both locus screens give are in locus_screen.cpp.
enum class CheckTxt { Screen, Slip, RotorVoltage, TorqueNotPositive, Count };
constexpr TextTable<CheckTxt> CheckTexts = {
    {CheckTxt::Screen, "doppeltgespeiste Asynchronmaschine", "doubly-fed induction machine"},
    {CheckTxt::Slip, "Schlupf %1, B1 %2, W1 %3", "slip %1, B1 %2, W1 %3"},
    {CheckTxt::RotorVoltage, "B1 %1, W1 %2", "B1 %1, W1 %2"},
    {CheckTxt::TorqueNotPositive, "das größte Moment der Kennlinie ist nicht positiv",
     "the largest torque of the characteristic is not positive"},
};

constexpr Real BuiltInCurrentScale = 1.0; // model units per percent: 2 pixels per percent

struct DoublyFedState {
    DoublyFedResult result;
    Real imu = DoublyFedData{}.Imu;
    void reset() { *this = DoublyFedState{}; }
} st;

// The tips P2, P3 and P4 (h to the left, v up) at one model unit per percent: the magnetising
// current to the right of the origin, the stator current's reactive component to the right and
// its active one upwards; the large view shrinks them to 0.7.
LocusTips Tips(const DoublyFedResult& r, Real imu) {
    return {{{-(imu * 100.0), 0.0}, {-r.IsB, 0.0}, {-r.IsB, r.IsW}}};
}
constexpr Real LargeViewShrink = 0.7;

// The slip ladder of the [+] and [-] keys: steps of 0.2 outside -0.3..0.19 (-0.19..0.21 on the
// way down), of 0.05 inside, limits +-1.8.
constexpr KeyLadder<Real> SlipLadder = {
    .top = 1.8,
    .up = {Outside(-0.3, 0.19, 0.2), Below(0.2, 0.05)},
    .bottom = -1.79,
    .down = {Outside(-0.19, 0.21, 0.2), Anywhere(0.05)},
};

// The B1/W1 ladder in hundredths: steps of 20 outside -0.3..0.19 (-0.19..0.21 on the way
// down), of 5 inside, limits +-0.4.
constexpr KeyLadder<int> HundredthsLadder = {
    .top = 39,
    .up = {Outside(-30, 19, 20), Below(20, 5)},
    .bottom = -39,
    .down = {Outside(-19, 21, 20), Anywhere(5)},
};

WorkbenchSettings& Now() {
    return Workbench().now;
}

Real B1() {
    return Now().Parameters[0] / 100.0;
}

Real W1() {
    return Now().Parameters[1] / 100.0;
}

std::string KeyLine(int line) {
    return std::string(Texts(line == 2 ? Txt::KeyLine2 : Txt::KeyLine3));
}

TorquePoint TablePoint(int k) {
    const Real s = DoublyFedTableSlip(k);
    return {s, DoublyFedTableTorque(s, B1(), W1())};
}

Real LargestTorque() {
    return DoublyFedLargestTableTorque(B1(), W1());
}

constexpr LocusTable Table = {TablePoint, LargestTorque, DoublyFedSlotIndex};

void ComputeModel() {
    st.result = SolveDoublyFed(Now().OperatingValue, B1(), W1(), st.imu);
    // Active component real, reactive component negative imaginary.
    Workbench().CrossCurrent = {st.result.IsW, -st.result.IsB};
}

LocusTips CurrentTips() {
    return Tips(st.result, st.imu);
}

void DrawDiagram() {
    WorkbenchState& wb = Workbench();
    const int view = wb.now.ViewMode;
    const auto& p = wb.PhasorPoints;
    ThinArrow(p[1].x, p[1].y + 200, p[1].x, 70 - 60 * view, LightGray);
    ThinArrow(view + 10, p[1].y, 40 * view + 370, p[1].y, LightGray);
    SetColor(White);
    OutTextXY(p[1].x + 5, 70 - 60 * view, "Re");
    OutTextXY(p[1].x + 5, 80 - 60 * view, Texts(Txt::AxisActive));
    OutTextXY(40 * view + 380, p[1].y - 3, "Im");
    OutTextXY(40 * view + 360, p[1].y + 7, Texts(Txt::AxisReactive1));
    OutTextXY(40 * view + 360, p[1].y + 17, Texts(Txt::AxisReactive2));

    // The rotor current and its components run from the tip of Is to the tip of Iµ.
    const int c = ModeColor(DarkGray, Red);
    PhasorArrow(p[1], p[2], c);
    PhasorArrow(p[3], p[2], c);
    PhasorArrow(p[4], p[3], c);
    PhasorArrow(p[4], p[2], c);
    PhasorArrow(p[1], p[4], ModeColor(White, LightRed));

    if (!wb.now.LabelsOn) {
        return;
    }
    PlaceLocusLabels();
    auto& l = wb.LabelPositions;
    l[5] = Midpoint(p[2], p[4]);
    DrawLocusLabel(1);
    DrawLocusLabel(2);
    if (wb.now.OperatingValue >= 0.01) {
        DrawLocusLabel(3);
    }
    DrawLocusLabel(4);
    if (Settings().MonoMode) {
        SetColor(Black);
        OutTextXY(l[5].x, l[5].y, "███");
    }
    SetColor(White);
    DrawLocusLabel(5);
}

void DrawValues() {
    // Every number in two decimals, whatever the data.
    const Real gamma0 = (W1() + 0.001) / (B1() + 0.00000023 + 1.0);
    const LocusPanelRow rows[] = {
        {160, Texts(Txt::PanelB1), B1(), 6, 585, 155, 170, "B1", "", false},
        {180, Texts(Txt::PanelW1), W1(), 6, 585, 175, 190, "W1", "", false},
        {200, "Gamma0 :        ", gamma0, 6, 585, 195, 210, "Gamma0", "", false},
        {220, Texts(Txt::PanelMaxTorque), LocusLargestTorque(), 6, 565, 215, 230,
         Texts(Txt::CsvMaxTorque), "", false},
        {240, Texts(Txt::PanelSlip), Now().OperatingValue, 6, 530, 235, 250,
         Texts(Txt::CsvSlipGamma), "", false},
    };
    DataTable& values = DrawLocusPanel(rows, "doubly_fed", true);
    AddValue(values, "IsB", st.result.IsB, "%");
    AddValue(values, "IsW", st.result.IsW, "%");
    PublishWorkbenchTables(
        {{Texts(Txt::CsvSlip), ""}, 1.0, {"M", ""}, {"Re(Is)", "%"}, {"Im(Is)", "%"}});
}

// The chart's height of a torque: a largest table torque below 1 shrinks the curve by it, a
// larger one puts it at 1/2.6 above the zero line.
Real ChartY(Real torque, Real largest) {
    const Real m = std::fabs(largest);
    return m < 1.0 ? torque * m / 2.6 + 0.47 : torque / (2.6 * m) + 0.47;
}

constexpr LocusChart Chart = {
    .axisX = 0.485, .labelX = 0.44, .letter = "s", .xDivisor = 3.6, .xZero = 0.5, .y = ChartY};

// [5]/[6] raise and lower B1, [8]/[9] W1; a change switches the crosses off.
void HandleKey(char key) {
    WorkbenchSettings& now = Now();
    if (key == '5' || key == '6' || key == '8' || key == '9') {
        int& value = now.Parameters[key == '5' || key == '6' ? 0 : 1];
        const bool raise = key == '5' || key == '8';
        if (raise ? HundredthsLadder.Raise(value) : HundredthsLadder.Lower(value)) {
            now.CrossesOn = false;
        }
    }
}

const std::vector<Real>& ReachableSlips() {
    static const std::vector<Real> slips = SlipLadder.Reachable(SlipOffset);
    return slips;
}

// The 11 values of B1 (and of W1) in hundredths.
const std::vector<int>& ReachableHundredths() {
    static const std::vector<int> values = [] {
        std::vector<int> all = HundredthsLadder.Reachable(0);
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return values;
}

bool Finite(const DoublyFedResult& r) {
    return std::isfinite(r.Ib) && std::isfinite(r.Iw) && std::isfinite(r.IrAbs) &&
           std::isfinite(r.IsB) && std::isfinite(r.IsW);
}

// Every operating point of the keys' range: B1 outermost, then W1, then the slip.
LocusRange RangeOf(Real imu) {
    LocusRange range{.largeViewShrink = LargeViewShrink, .points = {}};
    range.points.reserve(ReachableSlips().size() * ReachableHundredths().size() *
                         ReachableHundredths().size());
    for (const int b1 : ReachableHundredths()) {
        for (const int w1 : ReachableHundredths()) {
            for (const Real s : ReachableSlips()) {
                const DoublyFedResult r = SolveDoublyFed(s, b1 / 100.0, w1 / 100.0, imu);
                range.points.push_back({Finite(r), Tips(r, imu)});
            }
        }
    }
    return range;
}

std::string Hundredths(int value) {
    return FormatReal(value / 100.0, 0, 2);
}

} // namespace

NamedTextTable DoublyFedTexts() {
    return {"doubly_fed_screen", Texts.Rows()};
}

NamedTextTable DoublyFedCheckTexts() {
    return {"doubly_fed_check", CheckTexts.Rows()};
}

DoublyFedResult SolveDoublyFed(Real s, Real B1, Real W1, Real Imu) {
    DoublyFedResult r;
    r.Ib = (s * s - B1 - s * W1) / (s * s + 1.0);
    r.Iw = (s * (1.0 + B1) - W1) / (s * s + 1.0);
    r.IrAbs = ComplexAdd(r.Ib, 0.0, 0.0, r.Iw).Abs;
    r.IsB = (r.Ib + Imu) * 100.0;
    r.IsW = r.Iw * 100.0;
    return r;
}

Real DoublyFedTableSlip(int k) {
    if (k <= 7) {
        return 0.2 * k - 1.8;
    }
    if (k <= 16) {
        return 0.05 * (k - 12) + 0.0001;
    }
    return 0.2 * (k - 15);
}

// 2·i_w / (1 + B1) up to small offsets; zero at the no-load slip c0 / 2.
Real DoublyFedTableTorque(Real s, Real B1, Real W1) {
    const Real c0 = 2.0 * (W1 + 0.00001) / (1.0 + B1 + 0.00001);
    return (2.0 * s - c0) / (s * s + 1.0);
}

int DoublyFedSlotIndex(Real s) {
    if (s < -0.24) {
        return Trunc((s + 1.8) * 5.0);
    }
    if (s < 0.21) {
        return Trunc((s - 0.0001) * 20.0 + 13.0);
    }
    return Trunc(5.0 * s + 15.0);
}

Real DoublyFedLargestTableTorque(Real B1, Real W1) {
    Real result = 0.0;
    // A magnitude counts as rising only once its square exceeds this floor.
    Real previousSquare = 0.00001;
    for (int k = 0; k < TablePointCount; ++k) {
        const Real m = DoublyFedTableTorque(DoublyFedTableSlip(k), B1, W1);
        if (m * m > previousSquare) {
            result = m;
        }
        previousSquare = m * m;
    }
    return result;
}

Real DoublyFedCurrentScale(Real Imu) {
    return LocusCurrentScale(RangeOf(Imu), BuiltInCurrentScale);
}

ScreenEnd DoublyFedPhasorScreen() {
    st.reset();
    st.imu = Settings().machineData().DoublyFed.Imu;
    const Real scale = DoublyFedCurrentScale(st.imu);
    return RunLocusScreen(
        {
            .titleLarge = Texts(Txt::TitleLarge),
            .titleLine2 = Texts(Txt::TitleLine2),
            .operatingKeys = Texts(Txt::OperatingKeys),
            .keyLine = KeyLine,
            .labels = {"Iµ", "Ibr", "Iwr", "Is", "Ir"},
            .ladder = SlipLadder,
            .table = Table,
            .chart = Chart,
            // Data the check would refuse: the built-in scale, the graphics clipping what is off.
            .scale = scale > 0.0 ? scale : BuiltInCurrentScale,
            .computeModel = ComputeModel,
            .tips = CurrentTips,
            .largeViewShrink = LargeViewShrink,
            .drawDiagram = DrawDiagram,
            .drawValues = DrawValues,
            .handleKey = HandleKey,
        },
        {.dataSet = 0, .operatingValue = SlipOffset});
}

bool CheckDoublyFedData(const MachineData& data, std::string* problem) {
    const LocusCheck check{CheckTexts(CheckTxt::Screen), CheckTexts(CheckTxt::TorqueNotPositive),
                           problem};
    // The torque characteristic of every rotor voltage.
    for (const int b1 : ReachableHundredths()) {
        for (const int w1 : ReachableHundredths()) {
            std::array<Real, TablePointCount> torques{};
            for (int k = 0; k < TablePointCount; ++k) {
                torques[static_cast<std::size_t>(k)] =
                    DoublyFedTableTorque(DoublyFedTableSlip(k), b1 / 100.0, w1 / 100.0);
            }
            if (!CheckLocusCurve(check,
                                 FillPlaces(CheckTexts(CheckTxt::RotorVoltage),
                                            {Hundredths(b1), Hundredths(w1)}),
                                 torques, DoublyFedLargestTableTorque(b1 / 100.0, w1 / 100.0),
                                 ChartY)) {
                return false;
            }
        }
    }
    // The point of the range's index i, as RangeOf walks the keys.
    const std::size_t slips = ReachableSlips().size();
    const std::size_t voltages = ReachableHundredths().size();
    return CheckLocusRange(check, RangeOf(data.DoublyFed.Imu), BuiltInCurrentScale,
                           [&](std::size_t i) {
                               const int b1 = ReachableHundredths()[i / slips / voltages];
                               const int w1 = ReachableHundredths()[i / slips % voltages];
                               return FillPlaces(CheckTexts(CheckTxt::Slip),
                                                 {FormatReal(ReachableSlips()[i % slips], 0, 2),
                                                  Hundredths(b1), Hundredths(w1)});
                           });
}
