// The doubly-fed induction-machine screen: hooks of the workbench framework for the rotor
// current i_r = (j·s - (B1 + j·W1)) / (1 + j·s) of a normalised machine whose magnetising
// current Imu comes from the machine data in force on entry. B1 and W1 are kept in whole
// hundredths so that every value the keys reach is exact (0 shows as 0.00, never as -0.00).
// The current scale is fixed for the run: 2 pixels per percent, or a smaller one of the 1-2-5
// series where a larger Imu would carry a phasor out of the diagram. Owns its model results;
// leaves the workbench state behind for the tests to read.
#include "workbench/doubly_fed_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "draw/complex.h"
#include "draw/lines.h"
#include "draw/text_cells.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/induction_circuit.h"
#include "session/screen.h"
#include "workbench/phasor_fit.h"
#include "workbench/workbench.h"

namespace {

enum class Txt {
    TitleLarge,
    TitleLine1,
    TitleLine2,
    KeyLine1Normal,
    KeyLine1Large,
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
    {Txt::TitleLine1, "Zeigerdiagramm einer", "Phasor diagram of a"},
    {Txt::TitleLine2, "doppelgespeisten Asynchronmasch.", "doubly-fed induction machine"},
    {Txt::KeyLine1Normal,
     "[+]/[-] Schlupf ändern  [1]-[3] Pfeildicke ändern      [G] Große Darstellung",
     "[+]/[-] change slip     [1]-[3] change arrow width     [G] large view"},
    {Txt::KeyLine1Large,
     "[+]/[-] Schlupf ändern  [1]-[3] Pfeildicke ändern      [N] Normale Darstellung",
     "[+]/[-] change slip     [1]-[3] change arrow width     [N] normal view"},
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

enum class CheckTxt {
    Screen,
    Slip,
    RotorVoltage,
    CurrentNotFinite,
    TorqueNotFinite,
    TorqueNotPositive,
    CurveOffChart,
    NoScale,
    Count
};
constexpr TextTable<CheckTxt> CheckTexts = {
    {CheckTxt::Screen, "doppeltgespeiste Asynchronmaschine", "doubly-fed induction machine"},
    {CheckTxt::Slip, "Schlupf %1, B1 %2, W1 %3", "slip %1, B1 %2, W1 %3"},
    {CheckTxt::RotorVoltage, "B1 %1, W1 %2", "B1 %1, W1 %2"},
    {CheckTxt::CurrentNotFinite, "der Strom ist nicht endlich", "the current is not finite"},
    {CheckTxt::TorqueNotFinite, "das Moment ist nicht endlich", "the torque is not finite"},
    {CheckTxt::TorqueNotPositive, "das größte Moment der Kennlinie ist nicht positiv",
     "the largest torque of the characteristic is not positive"},
    {CheckTxt::CurveOffChart, "die Kennlinie verlässt ihr Diagramm",
     "the characteristic leaves its chart"},
    {CheckTxt::NoScale, "die Zeiger passen bei keinem Maßstab in das Diagramm",
     "no scale fits the phasors into the diagram"},
};

constexpr Real InsetX = 4.0 / 265.0;
constexpr Real InsetY = 4.0 / 146.0;
constexpr Real BuiltInCurrentScale = 1.0; // model units per percent: 2 pixels per percent

struct DoublyFedState {
    DoublyFedResult result;
    Real largestTorque = 0.0; // of the table in force
    Real imu = DoublyFedData{}.Imu;
    Real currentScale = BuiltInCurrentScale; // model units per percent
    void reset() { *this = DoublyFedState{}; }
} st;

// The model points P2, P3 and P4 (h to the left, v up): the magnetising current to the right
// of the origin, the stator current's reactive component to the right and its active one
// upwards, shrunk to 0.7 in the large view.
struct ModelPoint {
    Real h = 0.0;
    Real v = 0.0;
};
std::array<ModelPoint, 3> ModelPoints(const DoublyFedResult& r, Real imu, int view, Real scale) {
    const Real shrink = view == 1 ? 0.7 : 1.0;
    const Real isB = r.IsB * shrink * scale;
    const Real isW = r.IsW * shrink * scale;
    return {{{-(imu * 100.0) * shrink * scale, PhasorOriginV},
             {-isB, PhasorOriginV},
             {-isB, isW + PhasorOriginV}}};
}

// The slip ladder of the [+] and [-] keys: steps of 0.2 outside -0.3..0.19, of 0.05 inside,
// limits +-1.8. False where the key changes nothing.
bool RaiseSlip(Real& s) {
    if (s >= 1.8) {
        return false;
    }
    if (s > 0.19 || s < -0.3) {
        s += 0.2;
    } else if (s < 0.2) {
        s += 0.05;
    } else {
        return false;
    }
    return true;
}

bool LowerSlip(Real& s) {
    if (s <= -1.79) {
        return false;
    }
    s -= s < -0.19 || s > 0.21 ? 0.2 : 0.05;
    return true;
}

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
    switch (line) {
    case 1:
        return std::string(Texts(Now().ViewMode == 0 ? Txt::KeyLine1Normal : Txt::KeyLine1Large));
    case 2:
        return std::string(Texts(Txt::KeyLine2));
    default:
        return std::string(Texts(Txt::KeyLine3));
    }
}

void FillTorqueTable() {
    WorkbenchState& wb = Workbench();
    for (int k = 0; k < TablePointCount; ++k) {
        const Real s = DoublyFedTableSlip(k);
        wb.TorqueTable[static_cast<std::size_t>(k)] = {s, DoublyFedTableTorque(s, B1(), W1())};
    }
    st.largestTorque = DoublyFedLargestTableTorque(B1(), W1());
}

void LoadDataSet() {
    WorkbenchState& wb = Workbench();
    wb.now.OperatingValue = SlipOffset;
    const char* labels[] = {"Iµ", "Ibr", "Iwr", "Is", "Ir"};
    for (int k = 1; k <= 5; ++k) {
        wb.LabelTexts[static_cast<std::size_t>(k)] = labels[k - 1];
    }
    FillTorqueTable();
}

void DrawFrame() {
    TitleTexts title;
    title.BoxText = "KELVANOR 2.1";
    title.LargeLine = Texts(Txt::TitleLarge);
    title.NormalLine1 = Texts(Txt::TitleLine1);
    title.NormalLine2 = Texts(Txt::TitleLine2);
    title.NormalLine2X = 110;
    DrawTitleBox(title);
}

void ComputeModel() {
    st.result = SolveDoublyFed(Now().OperatingValue, B1(), W1(), st.imu);
    // Active component real, reactive component negative imaginary.
    Workbench().CrossCurrent = {st.result.IsW, -st.result.IsB};
}

void BuildPoints() {
    const std::array<ModelPoint, 3> points =
        ModelPoints(st.result, st.imu, Now().ViewMode, st.currentScale);
    auto& p = Workbench().PhasorPoints;
    p[1] = DiagramToPixel(0.0, PhasorOriginV, PhasorPointScale);
    for (std::size_t k = 0; k < points.size(); ++k) {
        p[k + 2] = DiagramToPixel(points[k].h, points[k].v, PhasorPointScale);
    }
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
    auto& l = wb.LabelPositions;
    l[1] = Midpoint(p[1], p[2]);
    l[2] = Midpoint(p[2], p[3]);
    l[3] = Midpoint(p[3], p[4]);
    l[4] = Midpoint(p[1], p[4]);
    l[5] = Midpoint(p[2], p[4]);
    const auto label = [&](int k) {
        OutTextXY(l[static_cast<std::size_t>(k)].x, l[static_cast<std::size_t>(k)].y,
                  wb.LabelTexts[static_cast<std::size_t>(k)]);
    };
    if (MonoMode) {
        SetColor(Black);
        OutTextXY(l[4].x, l[4].y, "██");
    }
    SetColor(White);
    label(1);
    label(2);
    if (wb.now.OperatingValue >= 0.01) {
        label(3);
    }
    label(4);
    if (MonoMode) {
        SetColor(Black);
        OutTextXY(l[5].x, l[5].y, "███");
    }
    SetColor(White);
    label(5);
}

void DrawValues() {
    const int view = Now().ViewMode;
    const int dy = 150 * view;
    if (view == 0) {
        SetColor(White);
        SetLineStyle(SolidLn, 0, NormWidth);
        Line(450, 150, 450, 430);
    }
    const struct {
        int y;
        std::string_view label;
        Real value;
        int barX;
        std::string_view name; // in the data table
    } rows[] = {
        {160, Texts(Txt::PanelB1), B1(), 585, "B1"},
        {180, Texts(Txt::PanelW1), W1(), 585, "W1"},
        {200, "Gamma0 :        ", (W1() + 0.001) / (B1() + 0.00000023 + 1.0), 585, "Gamma0"},
        {220, Texts(Txt::PanelMaxTorque), st.largestTorque, 565, Texts(Txt::CsvMaxTorque)},
        {240, Texts(Txt::PanelSlip), Now().OperatingValue, 530, Texts(Txt::CsvSlipGamma)},
    };
    // A label longer than the German one (the English "Breakdown torque:") takes a cell of the
    // number's leading blank, so that the row stays inside the screen.
    for (const auto& row : rows) {
        SetFillStyle(SolidFill, Black);
        Bar(row.barX, row.y - 5 + dy, 638, row.y + 10 + dy);
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetColor(White);
        const int width = std::min(6, 22 - TextCells(row.label));
        OutTextXY(460, row.y + dy, std::string(row.label) + FormatReal(row.value, width, 2));
    }
    DataTable& values = StartMachineValueTable("werte", "doubly_fed");
    for (const auto& row : rows) {
        AddValue(values, row.name, row.value, "", 2);
    }
    AddValue(values, "IsB", st.result.IsB, "%");
    AddValue(values, "IsW", st.result.IsW, "%");
    PublishWorkbenchTables(
        {{Texts(Txt::CsvSlip), ""}, 1.0, {"M", ""}, {"Re(Is)", "%"}, {"Im(Is)", "%"}});
}

void DrawNormalPanel() {
    SetFillStyle(SolidFill, Black);
    Bar(550, 265, 600, 420);
}

// The chart's height of a torque: a largest table torque below 1 shrinks the curve by it, a
// larger one puts it at 1/2.6 above the zero line.
Real ChartY(Real torque, Real largest) {
    const Real m = std::fabs(largest);
    return m < 1.0 ? torque * m / 2.6 + 0.47 : torque / (2.6 * m) + 0.47;
}

ChartPoint ChartPosition(int k) {
    const TorquePoint& point = Workbench().TorqueTable[static_cast<std::size_t>(k)];
    const Real x = std::clamp(point.OperatingValue / 3.6 + 0.5, 0.02, 0.93);
    return {x, ChartY(point.Torque, st.largestTorque)};
}

void DrawChartFrame() {
    const int axis = ModeColor(DarkGray, LightGray);
    ScaledArrow(1, ChartOriginX, ChartOriginY, 0.0, 0.44, 1.0, 0.44, ChartScaleX, ChartScaleY,
                axis);
    ScaledArrow(1, ChartOriginX, ChartOriginY, 0.485, 0.0, 0.485, 1.0, ChartScaleX, ChartScaleY,
                axis);
    const int text = ModeColor(LightGray, White);
    ScaledText(ChartOriginX, ChartOriginY, 0.44, 1.0, ChartScaleX, ChartScaleY, text, "M");
    ScaledText(ChartOriginX, ChartOriginY, 0.95, 0.52, ChartScaleX, ChartScaleY, text, "s");
}

void DrawChartFixedLines() {
    const int axis = ModeColor(DarkGray, LightGray);
    for (int color : {static_cast<int>(DarkGray), axis}) {
        ChartLine(1, {0.0, 0.44}, {1.0, 0.44}, color);
        ChartLine(1, {0.485, 0.0}, {0.485, 1.0}, color);
    }
    ChartLine(1, {InsetX, 0.89}, {0.93, 0.89}, DarkGray);
    ChartLine(1, {0.93, InsetY}, {0.93, 0.89}, DarkGray);
    ChartLine(1, {InsetX, InsetY}, {0.93, InsetY}, axis);
    ChartLine(1, {InsetX, InsetY}, {InsetX, 0.89}, axis);
}

// The B1/W1 ladder in hundredths: steps of 20 outside -0.3..0.19, of 5 inside, limits +-0.4.
bool RaiseHundredths(int& value) {
    if (value >= 39) {
        return false;
    }
    if (value > 19 || value < -30) {
        value += 20;
    } else if (value < 20) {
        value += 5;
    }
    return true;
}

bool LowerHundredths(int& value) {
    if (value <= -39) {
        return false;
    }
    value -= value < -19 || value > 21 ? 20 : 5;
    return true;
}

void HandleKey(char key) {
    WorkbenchSettings& now = Now();
    Real& s = now.OperatingValue;
    switch (key) {
    case '+':
        RaiseSlip(s);
        break;
    case '-':
        LowerSlip(s);
        break;
    case '5':
    case '6':
    case '8':
    case '9': {
        int& value = now.Parameters[key == '5' || key == '6' ? 0 : 1];
        const bool raise = key == '5' || key == '8';
        if (raise ? RaiseHundredths(value) : LowerHundredths(value)) {
            now.CrossesOn = false;
        }
        break;
    }
    case 'b':
    case 'B':
        now.LabelsOn = !now.LabelsOn;
        break;
    case 's':
    case 'S':
        now.SaveRequest = true;
        break;
    default:
        break;
    }
}

constexpr WorkbenchScreen DoublyFedScreen{
    .HasSavedSets = true,
    .KeyLine = KeyLine,
    .KeyLineViewX = 215,
    .BlockOutLargeViewEntry = true,
    .LoadDataSet = LoadDataSet,
    .FillTorqueTable = FillTorqueTable,
    .DrawFrame = DrawFrame,
    .ComputeModel = ComputeModel,
    .BuildPoints = BuildPoints,
    .ClearDiagram = ClearDiagramArea,
    .DrawDiagram = DrawDiagram,
    .DrawValues = DrawValues,
    .DrawNormalPanel = DrawNormalPanel,
    .SlotIndex = DoublyFedSlotIndex,
    .ChartPosition = ChartPosition,
    .DrawChartFrame = DrawChartFrame,
    .DrawChartFixedLines = DrawChartFixedLines,
    .HandleKey = HandleKey,
};

// Every value of a ladder the keys reach from the start: the walk down to the lower limit and
// from there up to the upper one (on the way up the sums of the steps may differ from those on
// the way down in their last bits).
template <typename T, typename Lower, typename Raise>
std::vector<T> Reachable(T start, Lower lower, Raise raise) {
    std::vector<T> values{start};
    T value = start;
    while (lower(value)) {
        values.push_back(value);
    }
    while (raise(value)) {
        values.push_back(value);
    }
    return values;
}

const std::vector<Real>& ReachableSlips() {
    static const std::vector<Real> slips = Reachable(SlipOffset, LowerSlip, RaiseSlip);
    return slips;
}

// The 11 values of B1 (and of W1) in hundredths.
const std::vector<int>& ReachableHundredths() {
    static const std::vector<int> values = [] {
        std::vector<int> all = Reachable(0, LowerHundredths, RaiseHundredths);
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return values;
}

// One operating point of the keys' range and the currents there.
struct RangePoint {
    Real s = 0.0;
    int b1 = 0; // hundredths
    int w1 = 0;
    DoublyFedResult r;
};

std::vector<RangePoint> RangeOf(Real imu) {
    std::vector<RangePoint> range;
    range.reserve(ReachableSlips().size() * ReachableHundredths().size() *
                  ReachableHundredths().size());
    for (const int b1 : ReachableHundredths()) {
        for (const int w1 : ReachableHundredths()) {
            for (const Real s : ReachableSlips()) {
                range.push_back({s, b1, w1, SolveDoublyFed(s, b1 / 100.0, w1 / 100.0, imu)});
            }
        }
    }
    return range;
}

bool Finite(const DoublyFedResult& r) {
    return std::isfinite(r.Ib) && std::isfinite(r.Iw) && std::isfinite(r.IrAbs) &&
           std::isfinite(r.IsB) && std::isfinite(r.IsW);
}

// The index of the first operating point with a phasor tip outside the diagram in either view
// at the scale, or -1.
std::ptrdiff_t FirstOutside(const std::vector<RangePoint>& range, Real imu, Real scale) {
    for (std::size_t i = 0; i < range.size(); ++i) {
        for (int view = 0; view <= 1; ++view) {
            for (const ModelPoint& point : ModelPoints(range[i].r, imu, view, scale)) {
                if (!InPhasorArea(view, PhasorPixelOf(view, point.h, point.v))) {
                    return static_cast<std::ptrdiff_t>(i);
                }
            }
        }
    }
    return -1;
}

Real ScaleFor(const std::vector<RangePoint>& range, Real imu) {
    return FittingCurrentScale(BuiltInCurrentScale,
                               [&](Real scale) { return FirstOutside(range, imu, scale) < 0; });
}

std::string Hundredths(int value) {
    return FormatReal(value / 100.0, 0, 2);
}

std::string SlipPoint(const RangePoint& p) {
    return FillPlaces(CheckTexts(CheckTxt::Slip),
                      {FormatReal(p.s, 0, 2), Hundredths(p.b1), Hundredths(p.w1)});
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
    const std::vector<RangePoint> range = RangeOf(Imu);
    if (!std::all_of(range.begin(), range.end(), [](const RangePoint& p) { return Finite(p.r); })) {
        return 0.0;
    }
    return ScaleFor(range, Imu);
}

void DoublyFedPhasorScreen() {
    st.reset();
    st.imu = CurrentMachineData().DoublyFed.Imu;
    st.currentScale = DoublyFedCurrentScale(st.imu);
    if (!(st.currentScale > 0.0)) {
        // Data the check would refuse: the built-in scale, the graphics clipping what is off.
        st.currentScale = BuiltInCurrentScale;
    }
    RunWorkbench(DoublyFedScreen, {.dataSet = 0, .operatingValue = SlipOffset});
}

bool CheckDoublyFedData(const MachineData& data, std::string* problem) {
    const auto refuse = [problem](const std::string& point, CheckTxt what) {
        *problem = MachineDataProblem(CheckTexts(CheckTxt::Screen), point, CheckTexts(what));
        return false;
    };
    // The torque characteristic of every rotor voltage: finite, and a largest torque that the
    // chart's scale can take.
    for (const int b1 : ReachableHundredths()) {
        for (const int w1 : ReachableHundredths()) {
            const std::string point =
                FillPlaces(CheckTexts(CheckTxt::RotorVoltage), {Hundredths(b1), Hundredths(w1)});
            const Real largest = DoublyFedLargestTableTorque(b1 / 100.0, w1 / 100.0);
            if (!(largest > 0.0)) {
                return refuse(point, CheckTxt::TorqueNotPositive);
            }
            for (int k = 0; k < TablePointCount; ++k) {
                const Real torque =
                    DoublyFedTableTorque(DoublyFedTableSlip(k), b1 / 100.0, w1 / 100.0);
                if (!std::isfinite(torque)) {
                    return refuse(point, CheckTxt::TorqueNotFinite);
                }
                const Real y = ChartY(torque, largest);
                if (!(y >= 0.0 && y <= 1.0)) {
                    return refuse(point, CheckTxt::CurveOffChart);
                }
            }
        }
    }
    const Real imu = data.DoublyFed.Imu;
    const std::vector<RangePoint> range = RangeOf(imu);
    for (const RangePoint& p : range) {
        if (!Finite(p.r)) {
            return refuse(SlipPoint(p), CheckTxt::CurrentNotFinite);
        }
    }
    if (ScaleFor(range, imu) > 0.0) {
        return true;
    }
    // The operating point that leaves the diagram even at the smallest scale tried.
    const std::ptrdiff_t outside = FirstOutside(range, imu, BuiltInCurrentScale * 1e-6);
    return refuse(SlipPoint(range[static_cast<std::size_t>(std::max<std::ptrdiff_t>(outside, 0))]),
                  CheckTxt::NoScale);
}
