// The salient-pole synchronous-machine screen: hooks of the workbench framework for the
// current Is = -Ia + Ib + Ic of a machine with reactances Xd, Xq on the network voltage Us.
// Up and Us are kept in whole hundredths. Owns the reactances and model results of the run;
// leaves the workbench state behind for the tests to read.
#include "workbench/salient_pole_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "draw/lines.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/screen.h"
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
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::TitleLarge, "Zeigerdiagramm einer Schenkelpolsynchronmaschine",
     "Phasor diagram of a salient-pole synchr. machine"},
    {Txt::TitleLine1, "Zeigerdiagramm einer", "Phasor diagram of a"},
    {Txt::TitleLine2, "Schenkelpolsynchronmaschine", "salient-pole synchronous machine"},
    {Txt::KeyLine1Normal,
     "[+]/[-] Winkel ändern  [1]-[3] Pfeildicke ändern      [G] Große Darstellung",
     "[+]/[-] change angle   [1]-[3] change arrow width     [G] large view"},
    {Txt::KeyLine1Large,
     "[+]/[-] Winkel ändern  [1]-[3] Pfeildicke ändern      [N] Normale Darstellung",
     "[+]/[-] change angle   [1]-[3] change arrow width     [N] normal view"},
    {Txt::KeyLine2Salient,
     "[S] Kreuze Speichern   [5]/[6] Up = 0.0 / Up = 0.5    [B] Beschriften an/aus ",
     "[S] save locus points  [5]/[6] Up = 0.0 / Up = 0.5    [B] labels on/off"},
    {Txt::KeyLine2Round,
     "[S] Kreuze Speichern   [6]     Up = 0.5               [B] Beschriften an/aus ",
     "[S] save locus points  [6]     Up = 0.5               [B] labels on/off"},
    {Txt::KeyLine3, "[SPACE] Ende           [8]/[9] Up = 1.0 / Up = 1.5    [K] Kreuze an/aus",
     "[SPACE] exit           [8]/[9] Up = 1.0 / Up = 1.5    [K] locus points on/off"},
    {Txt::PanelMaxTorque, "max. Moment  =", "max. torque  ="},
    {Txt::PanelLoadAngle, "Polradwinkel =", "Load angle   ="},
    {Txt::CsvMaxTorque, "max. Moment", "max. torque"},
    {Txt::CsvLoadAngle, "Polradwinkel", "load angle"},
};

constexpr Real InsetX = 4.0 / 265.0;
constexpr Real InsetY = 4.0 / 146.0;
constexpr Real PointScale = 2.0; // pixels per model unit
constexpr Real UnitsPerCurrent = 55.0;

struct SalientPoleState {
    Real Xd = 1.54;
    Real Xq = 0.82;
    SalientPoleResult result;
    Real largestTorque = 0.0; // of the table in force
    void reset() { *this = SalientPoleState{}; }
} st;

WorkbenchSettings& Now() {
    return Workbench().now;
}

Real Up() {
    return Now().Parameters[0] / 100.0;
}

Real Us() {
    return Now().Parameters[1] / 100.0;
}

bool RoundRotor() {
    return st.Xd == st.Xq;
}

std::string KeyLine(int line) {
    switch (line) {
    case 1:
        return std::string(Texts(Now().ViewMode == 0 ? Txt::KeyLine1Normal : Txt::KeyLine1Large));
    case 2:
        return std::string(Texts(RoundRotor() ? Txt::KeyLine2Round : Txt::KeyLine2Salient));
    default:
        return std::string(Texts(Txt::KeyLine3));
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
    const SalientPoleResult& r = st.result;
    auto& p = Workbench().PhasorPoints;
    p[1] = DiagramToPixel(0.0, 90.0, PointScale);
    p[2] = DiagramToPixel(-UnitsPerCurrent * r.Ia, 90.0, PointScale);
    p[3] = DiagramToPixel(UnitsPerCurrent * r.C3re, UnitsPerCurrent * r.C3im + 90.0, PointScale);
    p[4] = DiagramToPixel(UnitsPerCurrent * r.C4re, UnitsPerCurrent * r.C4im + 90.0, PointScale);
}

void DrawDiagram() {
    WorkbenchState& wb = Workbench();
    const int view = wb.now.ViewMode;
    const auto& p = wb.PhasorPoints;
    ThinArrow(p[1].x, p[1].y + 200, p[1].x, 70 - 60 * view, LightGray);
    ThinArrow(40 * view + 370, p[1].y, view + 10, p[1].y, LightGray);
    SetColor(White);
    OutTextXY(p[1].x + 5, 70 - 60 * view, "RE");
    OutTextXY(40 * view + 10, p[1].y - 11, "IM");

    const int c = ModeColor(DarkGray, Red);
    const int bright = ModeColor(White, LightRed);
    const bool noExcitation = wb.now.Parameters[0] == 0;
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
    } rows[] = {
        {160, " Up =", Up(), 6, 585, 155, 170, "Up", ""},
        {180, " Us =", Us(), 6, 585, 175, 190, "Us", ""},
        {200, " Xd =", st.Xd, 6, 585, 195, 210, "Xd", ""},
        {220, " Xq =", st.Xq, 6, 585, 215, 230, "Xq", ""},
        {240, Texts(Txt::PanelMaxTorque), st.largestTorque, 7, 585, 235, 250,
         Texts(Txt::CsvMaxTorque), ""},
        {255, Texts(Txt::PanelLoadAngle), Now().OperatingValue * 100.0, 7, 573, 250, 270,
         Texts(Txt::CsvLoadAngle), "°"},
    };
    for (const auto& row : rows) {
        SetFillStyle(SolidFill, Black);
        Bar(row.barX, row.barTop + dy, 638, row.barBottom + dy);
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetColor(White);
        OutTextXY(460, row.y + dy, std::string(row.label) + FormatReal(row.value, row.width, 2));
    }
    DataTable& values = StartMachineValueTable("werte");
    for (const auto& row : rows) {
        AddValue(values, row.name, row.value, row.unit, 2);
    }
    AddValue(values, "Ia", st.result.Ia, "");
    PublishWorkbenchTables(
        {{Texts(Txt::CsvLoadAngle), "°"}, 100.0, {"M", ""}, {"Re(Is)", ""}, {"Im(Is)", ""}});
}

void DrawNormalPanel() {
    SetFillStyle(SolidFill, Black);
    Bar(550, 265, 600, 420);
}

ChartPoint ChartPosition(int k) {
    const TorquePoint& point = Workbench().TorqueTable[static_cast<std::size_t>(k)];
    const Real m = std::fabs(st.largestTorque);
    return {std::clamp(point.OperatingValue / 3.96 + 0.472, 0.02, 0.93),
            point.Torque / (2.6 * m) + 0.44};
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

void SetExcitation(int hundredths) {
    Now().Parameters[0] = hundredths;
    Now().CrossesOn = false;
}

void HandleKey(char key) {
    WorkbenchSettings& now = Now();
    Real& theta = now.OperatingValue;
    switch (key) {
    case '+':
        if (theta < 1.8) {
            if (theta > 0.9 || theta < -1.1) {
                theta += 0.2;
            } else if (theta > 0.09 || theta < -0.11) {
                theta += 0.15;
            } else if (theta < 0.1) {
                theta += 0.05;
            }
        }
        break;
    case '-':
        if (theta > -1.79) {
            if (theta < -0.9 || theta > 1.1) {
                theta -= 0.2;
            } else if (theta < -0.09 || theta > 0.11) {
                theta -= 0.15;
            } else if (theta > -0.1) {
                theta -= 0.05;
            }
        }
        break;
    case '5':
        SetExcitation(RoundRotor() ? now.Parameters[0] : 0);
        break;
    case '6':
        SetExcitation(50);
        break;
    case '8':
        SetExcitation(100);
        break;
    case '9':
        SetExcitation(150);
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

} // namespace

NamedTextTable SalientPoleTexts() {
    return {"salient_pole_screen", Texts.Rows()};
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

void SalientPolePhasorScreen(Real Xd, Real Xq) {
    st.reset();
    st.Xd = Xd;
    st.Xq = Xq;
    RunWorkbench(SalientPoleScreen,
                 {.dataSet = 0, .operatingValue = SlipOffset, .parameters = {100, 100}});
}

bool CheckSalientPoleData(const MachineData&, std::string*) {
    return true; // PLACEHOLDER: the sweep over the screen's keys comes with the screen's data
}
