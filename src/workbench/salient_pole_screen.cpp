// The salient-pole synchronous-machine screen: hooks of the workbench framework for the
// current Is = -Ia + Ib + Ic of a machine with reactances Xd, Xq on the network voltage Us.
// Us and the four excitation levels of the keys 5, 6, 8 and 9 come from the machine data in
// force on entry; the screen parameters are Up in (rounded) hundredths, as the panel shows it,
// and the level's index, so that every key that changes the level is a parameter change. The
// current scale is fixed for the run: 55 model units per unit current, or a smaller one where
// the data would carry a phasor out of the diagram. Owns the reactances, levels and model
// results of the run; leaves the workbench state behind for the tests to read.
#include "workbench/salient_pole_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "draw/lines.h"
#include "draw/panel_number.h"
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
    KeyLine2Salient,
    KeyLine2Round,
    KeyLine3,
    PanelMaxTorque,
    PanelLoadAngle,
    CsvMaxTorque,
    CsvLoadAngle,
    AxisRe,
    AxisIm,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::TitleLarge, "Zeigerdiagramm einer Schenkelpolsynchronmaschine",
     "Phasor diagram of a salient-pole synchronous machine"},
    {Txt::TitleLine1, "Zeigerdiagramm einer", "Phasor diagram of a"},
    {Txt::TitleLine2, "Schenkelpolsynchronmaschine", "salient-pole synchronous machine"},
    {Txt::KeyLine1Normal,
     "[+]/[-] Winkel ändern  [1]-[3] Pfeildicke ändern      [G] Große Darstellung",
     "[+]/[-] change angle   [1]-[3] change arrow width     [G] large view"},
    {Txt::KeyLine1Large,
     "[+]/[-] Winkel ändern  [1]-[3] Pfeildicke ändern      [N] Normale Darstellung",
     "[+]/[-] change angle   [1]-[3] change arrow width     [N] normal view"},
    // %1: the excitation levels of the keys, in a field of ExcitationField characters.
    {Txt::KeyLine2Salient, "[S] Kreuze Speichern   [5]/[6] %1[B] Beschriften an/aus ",
     "[S] keep locus points  [5]/[6] %1[B] labels on/off"},
    {Txt::KeyLine2Round, "[S] Kreuze Speichern   [6]     %1[B] Beschriften an/aus ",
     "[S] keep locus points  [6]     %1[B] labels on/off"},
    {Txt::KeyLine3, "[SPACE] Ende           [8]/[9] %1[K] Kreuze an/aus",
     "[SPACE] exit           [8]/[9] %1[K] locus points on/off"},
    {Txt::PanelMaxTorque, "max. Moment  =", "Pull-out torque ="},
    {Txt::PanelLoadAngle, "Polradwinkel =", "Load angle   ="},
    {Txt::CsvMaxTorque, "max. Moment", "Pull-out torque"},
    {Txt::CsvLoadAngle, "Polradwinkel", "Load angle"},
    // The axes' names, written as on the other screens in English.
    {Txt::AxisRe, "RE", "Re"},
    {Txt::AxisIm, "IM", "Im"},
};

enum class CheckTxt {
    ScreenSalient,
    ScreenRound,
    Level,
    AngleAndLevel,
    CurrentNotFinite,
    TorqueNotFinite,
    TorqueNotPositive,
    CurveOffChart,
    NoScale,
    Count
};
constexpr TextTable<CheckTxt> CheckTexts = {
    {CheckTxt::ScreenSalient, "Schenkelpolsynchronmaschine", "salient-pole synchronous machine"},
    {CheckTxt::ScreenRound, "Schenkelpolsynchronmaschine (Sonderfall Xd = Xq)",
     "salient-pole synchronous machine (special case Xd = Xq)"},
    {CheckTxt::Level, "Taste %1 (Up = %2)", "key %1 (Up = %2)"},
    {CheckTxt::AngleAndLevel, "Polradwinkel %1°, Taste %2 (Up = %3)",
     "load angle %1°, key %2 (Up = %3)"},
    {CheckTxt::CurrentNotFinite, "der Strom ist nicht endlich", "the current is not finite"},
    {CheckTxt::TorqueNotFinite, "das Moment ist nicht endlich", "the torque is not finite"},
    {CheckTxt::TorqueNotPositive,
     "das größte Moment der Kennlinie ist nicht positiv (die Kennlinie wird durch es geteilt)",
     "the largest torque of the characteristic is not positive (the chart is scaled by it)"},
    {CheckTxt::CurveOffChart, "die Kennlinie verlässt ihr Diagramm",
     "the characteristic leaves its chart"},
    {CheckTxt::NoScale, "die Zeiger passen bei keinem Maßstab in das Diagramm",
     "no scale fits the phasors into the diagram"},
};

constexpr Real InsetX = 4.0 / 265.0;
constexpr Real InsetY = 4.0 / 146.0;
constexpr Real BuiltInUnitsPerCurrent = 55.0; // 110 pixels per unit current
constexpr std::size_t ExcitationField = 23;   // characters of the key lines' Up entries
constexpr int StartLevel = 2;
constexpr char LevelKeys[] = {'5', '6', '8', '9'};

struct SalientPoleState {
    Real Xd = SalientPoleData{}.Xd;
    Real Xq = SalientPoleData{}.Xq;
    Real Us = SalientPoleData{}.Us;
    std::array<Real, 4> levels = SalientPoleData{}.Up;
    Real unitsPerCurrent = BuiltInUnitsPerCurrent;
    SalientPoleResult result;
    Real largestTorque = 0.0; // of the table in force
    bool builtIn = true;      // the built-in data: the value panel in its own formats
    void reset() { *this = SalientPoleState{}; }
} st;

// The model points P2, P3 and P4 (h to the left, v up) at the scale: Ia along the negative
// real axis, the real parts of Ib and Ic to the left, their imaginary parts upwards.
struct ModelPoint {
    Real h = 0.0;
    Real v = 0.0;
};
std::array<ModelPoint, 3> ModelPoints(const SalientPoleResult& r, Real units) {
    return {{{-units * r.Ia, PhasorOriginV},
             {units * r.C3re, units * r.C3im + PhasorOriginV},
             {units * r.C4re, units * r.C4im + PhasorOriginV}}};
}

// The load-angle ladder of the [+] and [-] keys: steps of 0.2 beyond +-1.1 (+-0.9 on the way
// out), of 0.15 down to +-0.1 and of 0.05 in between, limits +-1.8. False where the key
// changes nothing.
bool RaiseAngle(Real& theta) {
    if (theta >= 1.8) {
        return false;
    }
    if (theta > 0.9 || theta < -1.1) {
        theta += 0.2;
    } else if (theta > 0.09 || theta < -0.11) {
        theta += 0.15;
    } else if (theta < 0.1) {
        theta += 0.05;
    } else {
        return false;
    }
    return true;
}

bool LowerAngle(Real& theta) {
    if (theta <= -1.79) {
        return false;
    }
    if (theta < -0.9 || theta > 1.1) {
        theta -= 0.2;
    } else if (theta < -0.09 || theta > 0.11) {
        theta -= 0.15;
    } else if (theta > -0.1) {
        theta -= 0.05;
    } else {
        return false;
    }
    return true;
}

WorkbenchSettings& Now() {
    return Workbench().now;
}

int Level() {
    return std::clamp(Now().Parameters[1], 0, 3);
}

Real Up() {
    return st.levels[static_cast<std::size_t>(Level())];
}

Real Us() {
    return st.Us;
}

bool RoundRotor() {
    return st.Xd == st.Xq;
}

// "Up = a / Up = b" (or "Up = a" alone) padded to the field.
std::string ExcitationEntry(std::size_t first, bool both) {
    std::string entry = "Up = " + SalientPoleUpText(st.levels[first]);
    if (both) {
        entry += " / Up = " + SalientPoleUpText(st.levels[first + 1]);
    }
    if (entry.size() < ExcitationField) {
        entry.append(ExcitationField - entry.size(), ' ');
    }
    return entry;
}

std::string KeyLine(int line) {
    switch (line) {
    case 1:
        return std::string(Texts(Now().ViewMode == 0 ? Txt::KeyLine1Normal : Txt::KeyLine1Large));
    case 2:
        return RoundRotor() ? FillPlaces(Texts(Txt::KeyLine2Round), {ExcitationEntry(1, false)})
                            : FillPlaces(Texts(Txt::KeyLine2Salient), {ExcitationEntry(0, true)});
    default:
        return FillPlaces(Texts(Txt::KeyLine3), {ExcitationEntry(2, true)});
    }
}

void FillTorqueTable() {
    WorkbenchState& wb = Workbench();
    for (int k = 0; k < TablePointCount; ++k) {
        const Real d = SalientPoleTableAngle(k);
        wb.TorqueTable[static_cast<std::size_t>(k)] = {
            d / 100.0, SalientPoleTableTorque(d, Up(), Us(), st.Xd, st.Xq)};
    }
    st.largestTorque = SalientPoleLargestTableTorque(Up(), Us(), st.Xd, st.Xq);
}

void LoadDataSet() {
    WorkbenchState& wb = Workbench();
    wb.now.OperatingValue = SlipOffset;
    wb.SavedSetCount = 0;
    const char* labels[] = {"Ia", "Ib", "Ic", "Is"};
    for (int k = 1; k <= 4; ++k) {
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
    st.result = SolveSalientPole(Now().OperatingValue, Up(), Us(), st.Xd, st.Xq);
    Workbench().CrossCurrent = {st.result.C4re, st.result.C4im};
}

void BuildPoints() {
    const std::array<ModelPoint, 3> points = ModelPoints(st.result, st.unitsPerCurrent);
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
    ThinArrow(40 * view + 370, p[1].y, view + 10, p[1].y, LightGray);
    SetColor(White);
    OutTextXY(p[1].x + 5, 70 - 60 * view, Texts(Txt::AxisRe));
    OutTextXY(40 * view + 10, p[1].y - 11, Texts(Txt::AxisIm));

    const int c = ModeColor(DarkGray, Red);
    const int bright = ModeColor(White, LightRed);
    const bool noExcitation = Up() == 0.0;
    if (RoundRotor()) {
        PhasorArrow(p[1], p[2], c);
        PhasorArrow(p[2], p[4], c);
        PhasorArrow(p[1], p[4], c);
        PhasorArrow(p[1], p[4], bright);
    } else if (noExcitation) {
        PhasorArrow(p[1], p[2], c);
        PhasorArrow(p[2], p[3], c);
        PhasorArrow(p[1], p[3], c);
        PhasorArrow(p[1], p[3], bright);
    } else {
        PhasorArrow(p[1], p[2], c);
        PhasorArrow(p[2], p[3], c);
        PhasorArrow(p[3], p[4], c);
        PhasorArrow(p[1], p[4], c);
        PhasorArrow(p[1], p[4], bright);
    }

    if (!wb.now.LabelsOn) {
        return;
    }
    auto& l = wb.LabelPositions;
    l[1] = Midpoint(p[1], p[2]);
    l[2] = Midpoint(p[2], p[3]);
    l[3] = Midpoint(p[3], p[4]);
    l[4] = Midpoint(p[1], p[4]);
    if (MonoMode) {
        SetColor(Black);
        OutTextXY(l[4].x, l[4].y, "██");
    }
    SetColor(White);
    const bool nearZero = std::fabs(wb.now.OperatingValue) < 0.01;
    const bool withIb = !RoundRotor();
    const bool withIc = !nearZero && !noExcitation;
    for (int k = 1; k <= 4; ++k) {
        const bool shown = k == 1 || k == 4 || (k == 2 && withIb) || (k == 3 && withIc);
        if (shown) {
            OutTextXY(l[static_cast<std::size_t>(k)].x, l[static_cast<std::size_t>(k)].y,
                      wb.LabelTexts[static_cast<std::size_t>(k)]);
        }
    }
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
        int width;
        int barX;
        int barTop;
        int barBottom;
        std::string_view name; // in the data table
        std::string_view unit;
        bool fromData; // follows the machine data (the load angle follows the keys alone)
    } rows[] = {
        {160, " Up =", Up(), 6, 585, 155, 170, "Up", "", true},
        {180, " Us =", Us(), 6, 585, 175, 190, "Us", "", true},
        {200, " Xd =", st.Xd, 6, 585, 195, 210, "Xd", "", true},
        {220, " Xq =", st.Xq, 6, 585, 215, 230, "Xq", "", true},
        {240, Texts(Txt::PanelMaxTorque), st.largestTorque, 7, 585, 235, 250,
         Texts(Txt::CsvMaxTorque), "", true},
        {255, Texts(Txt::PanelLoadAngle), Now().OperatingValue * 100.0, 7, 573, 250, 270,
         Texts(Txt::CsvLoadAngle), "°", false},
    };
    // Two decimals each on the built-in data; on other data a number from the data shows three
    // significant digits within its field after one blank (a small torque reads 0.0043, not
    // 0.00). A label longer than the German one (the English "Pull-out torque =") takes cells
    // of the number's leading blanks: a row ends in column 21 at the latest, inside the screen.
    constexpr int RowCells = 22;
    const auto width = [](const auto& row) {
        return std::min(row.width, RowCells - TextCells(row.label));
    };
    const auto room = [&](const auto& row) { return width(row) - 1; };
    const auto decimals = [&](const auto& row) {
        return st.builtIn || !row.fromData ? 2 : PanelDecimals(row.value, 2, room(row));
    };
    for (const auto& row : rows) {
        SetFillStyle(SolidFill, Black);
        Bar(row.barX, row.barTop + dy, 638, row.barBottom + dy);
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetColor(White);
        const std::string number = st.builtIn || !row.fromData
                                       ? FormatReal(row.value, width(row), 2)
                                       : PanelNumber(row.value, width(row), 2, room(row));
        OutTextXY(460, row.y + dy, std::string(row.label) + number);
    }
    DataTable& values = StartMachineValueTable("werte", "salient_pole");
    for (const auto& row : rows) {
        AddValue(values, row.name, row.value, row.unit, decimals(row));
    }
    AddValue(values, "Ia", st.result.Ia, "");
    PublishWorkbenchTables(
        {{Texts(Txt::CsvLoadAngle), "°"}, 100.0, {"M", ""}, {"Re(Is)", ""}, {"Im(Is)", ""}});
}

void DrawNormalPanel() {
    SetFillStyle(SolidFill, Black);
    Bar(550, 265, 600, 420);
}

// The chart's height of a torque: the largest table torque at 1/2.6 above the zero line.
Real ChartY(Real torque, Real largest) {
    return torque / (2.6 * std::fabs(largest)) + 0.44;
}

ChartPoint ChartPosition(int k) {
    const TorquePoint& point = Workbench().TorqueTable[static_cast<std::size_t>(k)];
    return {std::clamp(point.OperatingValue / 3.96 + 0.472, 0.02, 0.93),
            ChartY(point.Torque, st.largestTorque)};
}

void DrawChartFrame() {
    const int axis = ModeColor(DarkGray, LightGray);
    ScaledArrow(1, ChartOriginX, ChartOriginY, 0.0, 0.44, 1.0, 0.44, ChartScaleX, ChartScaleY,
                axis);
    ScaledArrow(1, ChartOriginX, ChartOriginY, 0.472, 0.0, 0.472, 1.0, ChartScaleX, ChartScaleY,
                axis);
    const int text = ModeColor(LightGray, White);
    ScaledText(ChartOriginX, ChartOriginY, 0.43, 1.0, ChartScaleX, ChartScaleY, text, "M");
    ScaledText(ChartOriginX, ChartOriginY, 0.95, 0.52, ChartScaleX, ChartScaleY, text, "Θ");
}

void DrawChartFixedLines() {
    const int axis = ModeColor(DarkGray, LightGray);
    for (int color : {static_cast<int>(DarkGray), axis}) {
        ChartLine(1, {0.0, 0.44}, {1.0, 0.44}, color);
        ChartLine(1, {0.472, 0.0}, {0.472, 1.0}, color);
    }
    ChartLine(1, {InsetX, 0.89}, {0.93, 0.89}, DarkGray);
    ChartLine(1, {0.93, InsetY}, {0.93, 0.89}, DarkGray);
    ChartLine(1, {InsetX, InsetY}, {0.93, InsetY}, axis);
    ChartLine(1, {InsetX, InsetY}, {InsetX, 0.89}, axis);
}

std::array<int, 2> LevelParameters(int level) {
    return {Round(st.levels[static_cast<std::size_t>(level)] * 100.0), level};
}

void SetExcitation(int level) {
    Now().Parameters = LevelParameters(level);
    Now().CrossesOn = false;
}

void HandleKey(char key) {
    WorkbenchSettings& now = Now();
    Real& theta = now.OperatingValue;
    switch (key) {
    case '+':
        RaiseAngle(theta);
        break;
    case '-':
        LowerAngle(theta);
        break;
    case '5':
        // Xd = Xq has no level without excitation: the key keeps Up.
        SetExcitation(RoundRotor() ? Level() : 0);
        break;
    case '6':
        SetExcitation(1);
        break;
    case '8':
        SetExcitation(2);
        break;
    case '9':
        SetExcitation(3);
        break;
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

constexpr WorkbenchScreen SalientPoleScreen{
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
    .SlotIndex = SalientPoleSlotIndex,
    .ChartPosition = ChartPosition,
    .DrawChartFrame = DrawChartFrame,
    .DrawChartFixedLines = DrawChartFixedLines,
    .HandleKey = HandleKey,
};

const std::vector<Real>& ReachableAngles() {
    static const std::vector<Real> angles = [] {
        // The walk down to the lower limit and from there up to the upper one (on the way up
        // the sums of the steps may differ from those on the way down in their last bits).
        std::vector<Real> values{SlipOffset};
        Real theta = SlipOffset;
        while (LowerAngle(theta)) {
            values.push_back(theta);
        }
        while (RaiseAngle(theta)) {
            values.push_back(theta);
        }
        return values;
    }();
    return angles;
}

// The levels the keys reach: all four, or without the first (key 5) when Xd = Xq.
int FirstLevel(Real Xd, Real Xq) {
    return Xd == Xq ? 1 : 0;
}

// One operating point of the keys' range and the currents there.
struct RangePoint {
    Real theta = 0.0;
    int level = 0;
    SalientPoleResult r;
};

std::vector<RangePoint> RangeOf(const SalientPoleData& data, Real Xd, Real Xq) {
    std::vector<RangePoint> range;
    for (int level = FirstLevel(Xd, Xq); level < 4; ++level) {
        const Real up = data.Up[static_cast<std::size_t>(level)];
        for (const Real theta : ReachableAngles()) {
            range.push_back({theta, level, SolveSalientPole(theta, up, data.Us, Xd, Xq)});
        }
    }
    return range;
}

bool Finite(const SalientPoleResult& r) {
    return std::isfinite(r.Ia) && std::isfinite(r.B) && std::isfinite(r.C3re) &&
           std::isfinite(r.C3im) && std::isfinite(r.C4re) && std::isfinite(r.C4im);
}

// The index of the first operating point with a phasor tip outside the diagram in either view
// at the scale, or -1.
std::ptrdiff_t FirstOutside(const std::vector<RangePoint>& range, Real units) {
    for (std::size_t i = 0; i < range.size(); ++i) {
        for (const ModelPoint& point : ModelPoints(range[i].r, units)) {
            for (int view = 0; view <= 1; ++view) {
                if (!InPhasorArea(view, PhasorPixelOf(view, point.h, point.v))) {
                    return static_cast<std::ptrdiff_t>(i);
                }
            }
        }
    }
    return -1;
}

Real ScaleFor(const std::vector<RangePoint>& range) {
    return FittingCurrentScale(BuiltInUnitsPerCurrent,
                               [&](Real units) { return FirstOutside(range, units) < 0; });
}

// The variant's check: the torque characteristic of every level, then the currents and the
// diagram over every load angle and level.
bool CheckVariant(const SalientPoleData& data, Real Xd, Real Xq, std::string* problem) {
    const std::string_view screen =
        CheckTexts(Xd == Xq ? CheckTxt::ScreenRound : CheckTxt::ScreenSalient);
    const auto refuse = [&](const std::string& point, CheckTxt what) {
        *problem = MachineDataProblem(screen, point, CheckTexts(what));
        return false;
    };
    const auto upText = [&](int level) {
        return FormatReal(data.Up[static_cast<std::size_t>(level)], 0, 2);
    };
    const auto levelPoint = [&](int level) {
        return FillPlaces(CheckTexts(CheckTxt::Level),
                          {std::string(1, LevelKeys[level]), upText(level)});
    };
    for (int level = FirstLevel(Xd, Xq); level < 4; ++level) {
        const Real up = data.Up[static_cast<std::size_t>(level)];
        std::array<Real, TablePointCount> torques{};
        for (int k = 0; k < TablePointCount; ++k) {
            const Real torque =
                SalientPoleTableTorque(SalientPoleTableAngle(k), up, data.Us, Xd, Xq);
            if (!std::isfinite(torque)) {
                return refuse(levelPoint(level), CheckTxt::TorqueNotFinite);
            }
            torques[static_cast<std::size_t>(k)] = torque;
        }
        const Real largest = SalientPoleLargestTableTorque(up, data.Us, Xd, Xq);
        if (!(largest > 0.0)) {
            return refuse(levelPoint(level), CheckTxt::TorqueNotPositive);
        }
        for (const Real torque : torques) {
            const Real y = ChartY(torque, largest);
            if (!(y >= 0.0 && y <= 1.0)) {
                return refuse(levelPoint(level), CheckTxt::CurveOffChart);
            }
        }
    }
    const std::vector<RangePoint> range = RangeOf(data, Xd, Xq);
    const auto anglePoint = [&](const RangePoint& p) {
        return FillPlaces(CheckTexts(CheckTxt::AngleAndLevel),
                          {FormatReal(p.theta * 100.0, 0, 0), std::string(1, LevelKeys[p.level]),
                           upText(p.level)});
    };
    for (const RangePoint& p : range) {
        if (!Finite(p.r)) {
            return refuse(anglePoint(p), CheckTxt::CurrentNotFinite);
        }
    }
    if (ScaleFor(range) > 0.0) {
        return true;
    }
    // The operating point that leaves the diagram even at the smallest scale tried.
    const std::ptrdiff_t outside = FirstOutside(range, BuiltInUnitsPerCurrent * 1e-6);
    return refuse(anglePoint(range[static_cast<std::size_t>(std::max<std::ptrdiff_t>(outside, 0))]),
                  CheckTxt::NoScale);
}

} // namespace

NamedTextTable SalientPoleTexts() {
    return {"salient_pole_screen", Texts.Rows()};
}

NamedTextTable SalientPoleCheckTexts() {
    return {"salient_pole_check", CheckTexts.Rows()};
}

SalientPoleResult SolveSalientPole(Real theta, Real Up, Real Us, Real Xd, Real Xq) {
    const Real angle = theta / 1.8 * std::numbers::pi;
    SalientPoleResult r;
    r.Ia = (Us / 2.0) * (1.0 / Xd + 1.0 / Xq);
    r.B = (Us / 2.0) * (1.0 / Xq - 1.0 / Xd);
    r.C3re = -r.Ia + r.B * std::cos(2.0 * angle);
    r.C3im = r.B * std::sin(2.0 * angle);
    r.C4re = r.C3re + (Up / Xd) * std::cos(angle);
    r.C4im = r.C3im + (Up / Xd) * std::sin(angle);
    return r;
}

Real SalientPoleTableAngle(int k) {
    if (k <= 3) {
        return 20.0 * k - 180.0;
    }
    if (k <= 9) {
        return 15.0 * k - 160.0;
    }
    if (k <= 14) {
        return 5.0 * (k - 12);
    }
    if (k <= 20) {
        return 15.0 * k - 200.0;
    }
    return 20.0 * (k - 15);
}

// Excitation torque plus reluctance torque.
Real SalientPoleTableTorque(Real degrees, Real Up, Real Us, Real Xd, Real Xq) {
    const Real angle = degrees / 180.0 * std::numbers::pi;
    return (Us * Up / Xd) * std::sin(angle) +
           (Us * Us / 2.0) * (1.0 / Xq - 1.0 / Xd) * std::sin(2.0 * angle);
}

int SalientPoleSlotIndex(Real theta) {
    if (theta < -1.1) {
        return Trunc((theta + 1.8) * 5.0);
    }
    if (theta < -0.11) {
        return Trunc(theta * 20.0 / 3.0 + 11.0);
    }
    if (theta > 1.1) {
        return Trunc(5.0 * theta + 15.0);
    }
    if (theta > 0.11) {
        return Trunc(theta * 20.0 / 3.0 + 14.0);
    }
    return Trunc((theta - 0.0001) * 20.0 + 13.0);
}

Real SalientPoleLargestTableTorque(Real Up, Real Us, Real Xd, Real Xq) {
    Real result = SalientPoleTableTorque(SalientPoleTableAngle(0), Up, Us, Xd, Xq);
    // A magnitude counts as rising only once its square exceeds this floor.
    Real previousSquare = 0.00001;
    Real candidate = 0.0;
    for (int k = 0; k < TablePointCount; ++k) {
        const Real m = SalientPoleTableTorque(SalientPoleTableAngle(k), Up, Us, Xd, Xq);
        if (m * m > previousSquare) {
            candidate = m;
        }
        result = std::max(result, candidate);
        previousSquare = m * m;
    }
    return result;
}

Real SalientPoleCurrentScale(const SalientPoleData& data, Real Xd, Real Xq) {
    const std::vector<RangePoint> range = RangeOf(data, Xd, Xq);
    if (!std::all_of(range.begin(), range.end(), [](const RangePoint& p) { return Finite(p.r); })) {
        return 0.0;
    }
    return ScaleFor(range);
}

std::string SalientPoleUpText(Real Up) {
    const Real tenths = Up * 10.0;
    return FormatReal(Up, 0, std::fabs(tenths - std::round(tenths)) < 1e-9 ? 1 : 2);
}

void SalientPolePhasorScreen(Real Xd, Real Xq) {
    st.reset();
    st.Xd = Xd;
    st.Xq = Xq;
    const SalientPoleData& data = CurrentMachineData().SalientPole;
    st.Us = data.Us;
    st.levels = data.Up;
    st.builtIn = data == BuiltInMachineData().SalientPole;
    st.unitsPerCurrent = SalientPoleCurrentScale(data, Xd, Xq);
    if (!(st.unitsPerCurrent > 0.0)) {
        // Data the check would refuse: the built-in scale, the graphics clipping what is off.
        st.unitsPerCurrent = BuiltInUnitsPerCurrent;
    }
    RunWorkbench(
        SalientPoleScreen,
        {.dataSet = 0, .operatingValue = SlipOffset, .parameters = LevelParameters(StartLevel)});
}

bool CheckSalientPoleData(const MachineData& data, std::string* problem) {
    const SalientPoleData& pole = data.SalientPole;
    return CheckVariant(pole, pole.Xd, pole.Xq, problem) &&
           CheckVariant(pole, pole.Xd, pole.Xd, problem);
}
