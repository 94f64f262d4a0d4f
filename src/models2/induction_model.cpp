// The induction machine current-loading diagram 2.0: circuit values, slip and its ladders, the
// points and table of view 1 (mirrored about the internal slip -0.02, shown as 0.00), the
// operating line, the torque trace of view 2, the values panel and the key loop. Relies on
// SolveInductionCircuit, the frame and view primitives, the phasor-table renderer, the
// ColorScheme and MonoMode; leaves LastKey = 0.
#include "models2/induction_model.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <numbers>
#include <string>

#include "models2/model_frame.h"
#include "models2/model_state.h"
#include "models2/phasor_diagram.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/export.h"
#include "session/screen.h"
#include "session/shared_state.h"
#include "workbench/induction_circuit.h"
#include "workbench/workbench.h"

namespace {

constexpr Real Pi = std::numbers::pi;

// The display is symmetric about this internal slip, which the values panel shows as 0.00.
constexpr Real MirrorSlip = -0.02;
constexpr Real StartSlip = 0.08001;
// Active component of Âs at the mirror slip: φ is measured from there.
constexpr Real ActiveOffset = 18.125;
// Amperes per unit square and the origin of view 1 (extents right 180, left 180, up 170,
// down 190).
constexpr Real Span = 360.0;
constexpr Real OriginX = 180.0 / 360.0;
constexpr Real OriginY = 190.0 / 360.0;

// Every text of the screen a person reads, German and English.
enum class Txt {
    Title,
    KeyUp,
    KeyDown,
    KeyExit,
    LabelSlip,
    ValueSlip,
    ValueInternalSlip,
    ValueAsActive,
    ValueAsReactive,
    ValueAmuActive,
    ValueAmuReactive,
    ValueOperatingLine,
    On,
    Off,
    ColumnActive,
    ColumnReactive,
    ColumnTorqueHeight,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::Title, "KELVANOR 2.0       Asynchronmaschine - Zeigerdiagramm der Strombeläge",
     "KELVANOR 2.0       Induction machine - current-loading phasor diagram"},
    // [B] starts at the same cell in both languages.
    {Txt::KeyUp, "   [+] - Schlupf erhöhen   [B] - Betriebslinie für As zeichen ",
     "   [+] - increase slip     [B] - draw the operating line of As "},
    {Txt::KeyDown, "   [-] - Schlupf senken   ", "   [-] - decrease slip    "},
    // The German line has always been padded to 81 cells; blanks draw nothing.
    {Txt::KeyExit,
     " [SPACE] Ende                                                                    ",
     " [SPACE] exit"},
    {Txt::LabelSlip, " Schlupf : ", " Slip    : "},
    {Txt::ValueSlip, "Schlupf", "Slip"},
    {Txt::ValueInternalSlip, "s (intern)", "s (internal)"},
    {Txt::ValueAsActive, "As Wirkanteil", "As active component"},
    {Txt::ValueAsReactive, "As Blindanteil", "As reactive component"},
    {Txt::ValueAmuActive, "Aµ Wirkanteil", "Aµ active component"},
    {Txt::ValueAmuReactive, "Aµ Blindanteil", "Aµ reactive component"},
    {Txt::ValueOperatingLine, "Betriebslinie", "Operating line"},
    {Txt::On, "an", "on"},
    {Txt::Off, "aus", "off"},
    {Txt::ColumnActive, "Wirkanteil", "Active component"},
    {Txt::ColumnReactive, "Blindanteil", "Reactive component"},
    {Txt::ColumnTorqueHeight, "Mi (Höhe)", "Mi (height)"},
};

// The operating line's table, emptied.
DataTable& StartOperatingLineTable() {
    return StartCurveTable("betriebslinie", {{Texts(Txt::ValueSlip), ""},
                                             {Texts(Txt::ColumnActive), "A"},
                                             {Texts(Txt::ColumnReactive), "A"}});
}
// The torque trace's table, emptied or as it stands.
DataTable& TraceTable(bool emptied) {
    const std::initializer_list<CurveColumn> columns = {{Texts(Txt::ValueSlip), ""},
                                                        {Texts(Txt::ColumnTorqueHeight), ""}};
    return emptied ? StartCurveTable("verlauf", columns) : ContinueCurveTable("verlauf", columns);
}

constexpr InductionCircuitData ModelCircuit = {1200.0, 0.0, 0.0, 2.0, 10.0, 20.0, 40.0, 60.0};

struct Components {
    Real a = 0.0; // in phase with Ush
    Real r = 0.0; // quadrature, positive leading
};

struct InductionState {
    InductionCircuitData circuit = ModelCircuit;
    InductionSolution solution;
    Real s = StartSlip;
    bool OperatingLineOn = false;
    Components Is;
    Components Imu;
    Real phi = 0.0;
    Real alpha = 0.0;
    // Torque trace: the slip and plotted height of the last point; height 0 is no point.
    Real traceSlip = 0.0;
    Real traceHeight = 0.0;
    // Colour set C1..C5 (index 0 unused).
    std::array<int, 6> C = {0, 6, 4, 1, 5, 2};
    // The slip of the last drawing: a key that leaves it as it is redraws only when it toggles
    // the operating line or ends the screen. It starts as the entry drawing's slip, so that the
    // first key is judged against that and not against the slip a previous run left.
    Real lastSlip = StartSlip;

    void reset() {
        *this = InductionState{};
        C = MonoMode ? std::array<int, 6>{0, 8, 10, 4, 8, 10}
                     : std::array<int, 6>{0, 6, 4, 1, 5, 2};
    }
} ind;

// Components of a current phasor in phase with and in quadrature to Ush at angle thetaU.
Components Split(const CircuitPhasor& i, Real thetaU) {
    return Components{i.Re * std::cos(thetaU) + i.Im * std::sin(thetaU),
                      i.Im * std::cos(thetaU) - i.Re * std::sin(thetaU)};
}

DiagramPoint Scaled(Real x, Real y) {
    return DiagramPoint{x / Span + OriginX, y / Span + OriginY};
}

Real Degrees(Real radians) {
    return radians * 180.0 / Pi;
}

struct TableRow {
    int from = 0;
    int to = 0;
    int colourIndex = 1; // 1..5 of the colour set
    const char* above = "";
    const char* text = "";
    const char* below = "";
    Real labelPos = 0.5;
    int labelShiftX = 0;
    int labelShiftY = 0;
};

constexpr int EntryCount = 10;
constexpr std::array<TableRow, EntryCount> Table = {{
    {0, 2, 1, "  ^", "-jA cos phi", "   s", 0.5, 0, 13},
    {0, 3, 1, "^", "A", "-s", 0.5, 0, 0},
    {3, 4, 2, "^", "A", "-r", 0.5, -4, 0},
    {0, 4, 1, "^", "A", "-µ", 0.5, 0, 0},
    {0, 6, 1, " ^", "jA cos(α-π)", "  r", 0.5, 0, -6},
    {0, 5, 2, "^", "A", "-r", 0.0, -3, 13},
    {0, 1, 3, "", "U  =U", "-sh -s", 0.3, -20, 0},
    {0, 7, 4, "^", "B", "-", 0.05, 10, 10},
    {8, 2, 5, "", "", "", 0.05, 0, 0},
    {9, 2, 5, "", "", "", 0.05, 0, 0},
}};

void FillInductionTable() {
    PhasorCount = EntryCount;
    for (int i = 1; i <= EntryCount; ++i) {
        const TableRow& row = Table[static_cast<std::size_t>(i - 1)];
        PhasorEntry& e = PhasorTable[i];
        e.Visible = true;
        e.IsArc = i >= 9;
        e.CentrePoint = 0;
        e.FromPoint = row.from;
        e.ToPoint = row.to;
        e.Width = 5;
        e.Colour = ind.C[row.colourIndex];
        e.ShiftX = 0;
        e.ShiftY = i == 8 ? 12 : 0;
        e.LabelAbove = row.above;
        e.LabelText = row.text;
        e.LabelBelow = row.below;
        e.LabelPos = row.labelPos;
        e.LabelShiftX = row.labelShiftX;
        e.LabelShiftY = row.labelShiftY;
    }
}

void SetInductionAxes() {
    HorizontalAxisRight = false;
    for (int k = 1; k <= AxisTableSize; ++k) {
        AxisTable[k].AxisText.clear();
        AxisTable[k].AxisTextAbove.clear();
        AxisTable[k].AxisTextBelow.clear();
    }
    AxisTable[2].AxisText = "x,Re";
    AxisTable[2].AxisLength = 1.0;
    AxisTable[2].AxisLabelOffset = 0.01;
    AxisTable[3].AxisText = "y,Im";
    AxisTable[3].AxisLength = 1.0;
    AxisTable[3].AxisLabelOffset = 0.03;
}

// Solves the circuit for the current slip (mirrored below MirrorSlip) and sets the points of
// view 1, φ, α, the visibility and the label shifts.
void ComputeInductionPoints() {
    const Real s = ind.s;
    const bool mirrored = s < MirrorSlip;
    ind.solution = SolveInductionCircuit(ind.circuit, mirrored ? std::abs(s + 0.04) : s);
    const InductionSolution& sol = ind.solution;
    ind.Is = Split(sol.Is, sol.DiagramAngle);
    ind.Imu = Split(sol.Imu, sol.DiagramAngle);
    if (mirrored) {
        // Negated in-phase components mirror the diagram about the vertical axis.
        ind.Is.a = -ind.Is.a;
        ind.Imu.a = -ind.Imu.a;
    }
    const Real x3 = ind.Is.a;
    const Real y3 = ind.Is.r;
    const Real x5 = ind.Imu.a - x3;
    const Real y5 = ind.Imu.r - y3;
    const Real d = mirrored ? x3 + ActiveOffset : x3 - ActiveOffset;
    ind.phi = std::abs(d) <= 0.01 ? Pi / 2.0 : std::abs(std::atan(y3 / d));

    DiagramOrigin = DiagramPoint{OriginX, OriginY};
    const Real voltage = sol.UshAbs / 755.0;
    DiagramPoints = {};
    DiagramPoints[0] = Scaled(0.0, 0.0);
    DiagramPoints[1] = DiagramPoint{OriginX, OriginY + (0.95 - OriginY) * voltage * 0.61};
    DiagramPoints[2] = Scaled(x3, 0.0);
    DiagramPoints[3] = Scaled(x3, y3);
    DiagramPoints[4] = Scaled(ind.Imu.a, ind.Imu.r);
    DiagramPoints[5] = Scaled(x5, y5);
    DiagramPoints[6] = Scaled(x5, 0.0);
    DiagramPoints[7] = DiagramPoint{OriginX + (0.95 - OriginX) * voltage * 0.65, OriginY};
    DiagramPoints[8] = Scaled(x3 * 2.0 / 3.0, y3 * 2.0 / 3.0);
    DiagramPoints[9] = Scaled(x5 / 2.0, y5 / 2.0);

    const DiagramPoint& p0 = DiagramPoints[0];
    const DiagramPoint& p5 = DiagramPoints[5];
    const bool offMirror = std::abs(s - MirrorSlip) >= 0.01;
    if (std::abs(s - MirrorSlip) < 0.01) {
        ind.alpha = 180.0;
    } else {
        const Real dx = (p5.x - p0.x) * DiagramView[1].ScaleX;
        const Real dy = (p5.y - p0.y) * DiagramView[1].ScaleY;
        ind.alpha = 180.0 + (dx == 0.0 ? 90.0 : Degrees(std::abs(std::atan(dy / dx))));
    }

    PhasorTable[1].Visible = std::abs(DiagramPoints[2].x - p0.x) >= 0.06;
    PhasorTable[5].Visible = std::abs(p5.x - p0.x) >= 0.06;
    PhasorTable[2].Visible = offMirror;
    PhasorTable[3].Visible = offMirror;
    PhasorTable[6].Visible = offMirror;
    PhasorTable[9].Visible = s > 0.0;
    PhasorTable[10].Visible = s > 0.0;
    PhasorTable[4].Visible = true;
    PhasorTable[7].Visible = true;
    PhasorTable[8].Visible = true;

    const bool motorSide = s >= 0.0;
    PhasorTable[1].LabelShiftX = motorSide ? 3 : -67;
    PhasorTable[2].LabelShiftX = motorSide ? 3 : -13;
    PhasorTable[4].LabelShiftX = motorSide ? -13 : 3;
    PhasorTable[5].LabelShiftX = motorSide ? -75 : 0;
}

// Step of the operating line's own slip sweep.
Real NextLineSlip(Real sl) {
    if (sl > 9) {
        return sl + 40;
    }
    if (sl > 4) {
        return sl + 3;
    }
    if (sl > 1) {
        return sl + 1;
    }
    if (sl > 0.3) {
        return sl + 0.1;
    }
    if (sl > 0.15) {
        return sl + 0.05;
    }
    if (sl > 0.12) {
        return sl + 0.03;
    }
    return sl + 0.02;
}

// x of slip s on the torque chart: s = 1 at 0.04, s = -1 at 0.94.
Real TorqueX(Real s) {
    return ((1.0 - s) / 2.0) * 0.9 + 0.04;
}

bool OnTorqueChart(Real s) {
    return -1.1 <= s && s <= 1.1;
}

void TorqueMark(Real s, Real height, int colour) {
    const Real x = TorqueX(s);
    const Real y = height - 0.145;
    ViewBox(2, x, y, 0.005, 0.005, colour, SolidFill);
    ViewCircle(2, x, y, 2, colour);
}

// The value shown as the slip: the display adds 0.02 while |s| < 0.2 so that the mirror slip
// reads 0.00.
Real ShownSlip(Real s) {
    return std::abs(s) < 0.2 ? s + 0.02 : s;
}

void ShowSlipLabels() {
    SetColor(White);
    OutTextXY(429, 242, Texts(Txt::LabelSlip));
    OutTextXY(429, 262, " cos(Phi): ");
    OutTextXY(429, 282, " Phi     : ");
    OutTextXY(429, 292, " α       : ");
}

void ShowSlipValues() {
    SetFillStyle(SolidFill, ColorScheme.PanelColor2);
    Bar(507, 229, 627, 329);
    SetColor(White);
    OutTextXY(429, 242, std::string(12, ' ') + FormatReal(ShownSlip(ind.s), 4, 2));
    OutTextXY(429, 262, std::string(12, ' ') + FormatReal(std::cos(ind.phi), 3, 2));
    OutTextXY(429, 282, std::string(11, ' ') + FormatReal(Degrees(ind.phi), 3, 0) + "°");
    OutTextXY(429, 292, std::string(10, ' ') + FormatReal(ind.alpha, 4, 0) + "°");
    DataTable& values = StartMachineValueTable("werte");
    AddValue(values, Texts(Txt::ValueSlip), ShownSlip(ind.s), "", 2);
    AddValue(values, "cos(Phi)", std::cos(ind.phi), "", 2);
    AddValue(values, "Phi", Degrees(ind.phi), "°");
    AddValue(values, "α", ind.alpha, "°");
    AddValue(values, Texts(Txt::ValueInternalSlip), ind.s, "");
    AddValue(values, Texts(Txt::ValueAsActive), ind.Is.a, "A");
    AddValue(values, Texts(Txt::ValueAsReactive), ind.Is.r, "A");
    AddValue(values, Texts(Txt::ValueAmuActive), ind.Imu.a, "A");
    AddValue(values, Texts(Txt::ValueAmuReactive), ind.Imu.r, "A");
    AddTextValue(values, Texts(Txt::ValueOperatingLine),
                 Texts(ind.OperatingLineOn ? Txt::On : Txt::Off));
}

void ShowSlipKeys() {
    SetColor(White);
    OutTextXY(0, 449, Texts(Txt::KeyUp));
    OutTextXY(0, 459, Texts(Txt::KeyDown));
    OutTextXY(0, 469, Texts(Txt::KeyExit));
}

void DrawOperatingLine() {
    // The sweep solves its own circuits; the current slip's solution stays as it is.
    const int colour = ColorScheme.TitleTextColor;
    const Real mirrorX = 2.0 * OriginX;
    DiagramPoint previous;
    DataTable& line = StartOperatingLineTable();
    // The sweep starts just below slip 0 and, on the offset grid, never meets it.
    Real sl = -SlipOffset;
    while (sl <= 80.0) {
        const InductionSolution sol = SolveInductionCircuit(ind.circuit, sl);
        if (sl < 0.0) {
            // The locus starts at the tip of Âµ.
            const Components imu = Split(sol.Imu, sol.DiagramAngle);
            previous = Scaled(imu.a, imu.r);
            AddCurveRow(line, {sl, imu.a, imu.r});
        } else {
            const Components is = Split(sol.Is, sol.DiagramAngle);
            AddCurveRow(line, {sl, is.a, is.r});
            const DiagramPoint p = Scaled(is.a, is.r);
            ViewLine(1, 1, previous.x, previous.y, p.x, p.y, colour);
            ViewLine(1, 1, mirrorX - previous.x, previous.y, mirrorX - p.x, p.y, colour);
            previous = p;
        }
        sl = NextLineSlip(sl);
    }
}

void PlotTorquePoint() {
    // The earlier point stays in the trace colour.
    if (ind.traceHeight != 0.0 && OnTorqueChart(ind.traceSlip)) {
        TorqueMark(ind.traceSlip, ind.traceHeight, ColorScheme.TitleBarColor);
    }
    ind.traceSlip = ind.s;
    if (!OnTorqueChart(ind.s)) {
        return;
    }
    // -r(Iµ) a(Is) is proportional to the inner torque B̂ Âs cos φ; the offsets put the mirror
    // slip on the horizontal axis.
    Real height = (-ind.Imu.r * ind.Is.a + 5600.0) / 10500.0;
    if (ind.s < MirrorSlip) {
        height += 0.2;
    }
    ind.traceHeight = height;
    TorqueMark(ind.s, height, ColorScheme.TitleTextColor);
    // A redraw at the same slip marks the same point again: one row per point.
    DataTable& trace = TraceTable(false);
    if (trace.rows.empty() || trace.rows.back()[0].number != ShownSlip(ind.s)) {
        AddCurveRow(trace, {ShownSlip(ind.s), height});
    }
}

} // namespace

Real SlipUp(Real s) {
    if (s > 9) {
        return s + 40;
    }
    if (s > 4) {
        return s + 3;
    }
    if (s > 1) {
        return s + 1;
    }
    if (s > 0.3) {
        return s + 0.1;
    }
    if (s > 0.15) {
        return s + 0.05;
    }
    if (s > 0.12) {
        return s + 0.03;
    }
    if (s > -0.16) {
        return s + 0.02;
    }
    if (s > -0.19) {
        return s + 0.03;
    }
    if (s > -0.21) {
        return s + 0.02;
    }
    if (s > -0.25) {
        return s + 0.04;
    }
    if (s > -0.35) {
        return s + 0.05;
    }
    if (s > -1.5) {
        return s + 0.1;
    }
    if (s > -4.1) {
        return s + 1;
    }
    if (s > -12) {
        return s + 3;
    }
    return s + 40;
}

Real SlipDown(Real s) {
    if (s > 19) {
        return s - 40;
    }
    if (s > 6.99) {
        return s - 3;
    }
    if (s > 1.99) {
        return s - 1;
    }
    if (s > 0.4) {
        return s - 0.1;
    }
    if (s > 0.2) {
        return s - 0.05;
    }
    if (s > 0.15) {
        return s - 0.03;
    }
    if (s > -0.14) {
        return s - 0.02;
    }
    if (s > -0.16) {
        return s - 0.03;
    }
    if (s > -0.2) {
        return s - 0.02;
    }
    if (s > -0.24) {
        return s - 0.04;
    }
    if (s > -0.27) {
        return s - 0.05;
    }
    if (s > -0.99) {
        return s - 0.1;
    }
    if (s > -3.99) {
        return s - 1;
    }
    if (s > -9.99) {
        return s - 3;
    }
    return s - 40;
}

void InitInductionModel() {
    ind.reset();
    SetInductionAxes();
    FillInductionTable();
    AutoLabels = false;
}

void DrawTorquePanel() {
    const int colour = ColorScheme.DiagramColor;
    ViewArrowShaft(2, 1, 0.02, 0.49, 0.99, 0.49, 0.09, colour);
    ViewArrowHead(2, 0.02, 0.49, 0.99, 0.49, 0.09, colour);
    ViewArrowShaft(2, 1, 0.5, 0.02, 0.5, 0.99, 0.09, colour);
    ViewArrowHead(2, 0.5, 0.02, 0.5, 0.99, 0.09, colour);
    ViewText(2, 0.85, 0.55, colour, "s=-1");
    ViewText(2, 0.02, 0.47, colour, "s=1");
    // Mi = c B̂ Âs cos(phi), with its hats and underline marks.
    ViewText(2, 0.53, 0.9, colour, " Mi = ");
    ViewText(2, 0.53, 0.85, colour, " ^^         ");
    ViewText(2, 0.53, 0.82, colour, "cBA cos(phi)");
    ViewText(2, 0.53, 0.81, colour, " _ s        ");
    ind.traceSlip = 0.0;
    ind.traceHeight = 0.0;
    TraceTable(true);
}

void DrawInductionDiagram() {
    ComputeInductionPoints();
    FillModelPanel(1, ColorScheme.PanelColor1);
    if (ind.OperatingLineOn) {
        DrawOperatingLine();
    } else {
        StartOperatingLineTable();
    }
    if (std::abs(ind.s - MirrorSlip) > 0.01) {
        // Projections of Âs and Âr onto the horizontal axis.
        const int colour = ColorScheme.TitleBarColor;
        const DiagramPoint* p = DiagramPoints.data();
        ViewLine(1, 1, p[2].x, p[2].y, p[3].x, p[3].y, colour);
        ViewLine(1, 1, p[5].x, p[5].y, p[6].x, p[6].y, colour);
    }
    DrawDiagramView(1);
    PlotTorquePoint();
    ShowSlipValues();
}

NamedTextTable InductionModelTexts() {
    return {"induction_model", Texts.Rows()};
}

void RunInductionLoadingDiagram() {
    DrawModelScreen(Texts(Txt::Title));
    BeginScreenTables();
    InitInductionModel();
    ShowSlipLabels();
    ShowSlipKeys();
    DrawTorquePanel();
    for (;;) {
        DrawInductionDiagram();
        for (;;) {
            LastKey = ReadKey();
            switch (LastKey) {
            case '+':
                if (ind.s < 90.0) {
                    ind.s = SlipUp(ind.s);
                }
                break;
            case '-':
                if (ind.s > -60.0) {
                    ind.s = SlipDown(ind.s);
                }
                break;
            case 'b':
            case 'B':
                ind.OperatingLineOn = !ind.OperatingLineOn;
                break;
            default:
                break;
            }
            // Keys typed ahead are all applied before one redraw.
            if (KeyPressed()) {
                continue;
            }
            const bool redrawKey = LastKey == ' ' || LastKey == 'b' || LastKey == 'B';
            if (ind.s == ind.lastSlip && !redrawKey) {
                continue;
            }
            ind.lastSlip = ind.s;
            if (LastKey == ' ') {
                LastKey = 0;
                return;
            }
            break;
        }
    }
}

bool CheckInductionLoadingData(const MachineData&, std::string*) {
    return true; // PLACEHOLDER: the sweep over the screen's keys comes with the screen's data
}
