// The induction machine current-loading diagram 2.0: circuit values of the machine data in
// force and the scales picked for them, slip and its ladders, the points and table of view 1
// (mirrored about the internal slip -0.02, shown as 0.00), the operating line, the torque trace
// of view 2, the values panel, the key loop and the check of a data set over every slip.
// Relies on SolveInductionCircuit, the frame and view primitives, the phasor-table renderer,
// the ColorScheme and Settings().MonoMode.
#include "models2/induction_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <numbers>
#include <string>

#include "draw/scale_series.h"
#include "models2/induction_model_detail.h"
#include "models2/model_frame.h"
#include "models2/model_state.h"
#include "models2/phasor_diagram.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/export.h"
#include "session/induction_circuit.h"
#include "session/screen.h"
#include "session/settings.h"

namespace {

constexpr Real Pi = std::numbers::pi;

// The display is symmetric about this internal slip, which the values panel shows as 0.00.
constexpr Real MirrorSlip = -0.02;
constexpr Real StartSlip = 0.08001;
// The slip of the ladders shown as 0.00: cos φ reads 0 there, and the torque chart's point of
// it lies on the horizontal axis.
constexpr Real ShownZeroSlip = MirrorSlip + SlipOffset;
// The origin of view 1 (extents right 180, left 180, up 170, down 190, in amperes of the
// built-in scale of 360 A per unit square).
constexpr Real OriginX = 180.0 / 360.0;
constexpr Real OriginY = 190.0 / 360.0;
// The room of the current points from the origin, in unit-square terms.
constexpr Real RoomLeftRight = OriginX;
constexpr Real RoomUp = 1.0 - OriginY;
constexpr Real RoomDown = OriginY;
// The voltage and the flux density are drawn from the origin towards 0.95 of the view, with
// the lengths UshAbs / divisor * 0.61 (up) and * 0.65 (to the right) of that way.
constexpr Real VoltageReach = 0.95;
constexpr Real VoltageUp = 0.61;
constexpr Real FluxRight = 0.65;
// The torque chart: a point is drawn at height - 0.145 of view 2; the slip shown as 0.00 sits
// at the height 0.637 (0.492 in the view, on the axis at 0.49). A point's filled box reaches
// 0.005 to either side of it.
constexpr Real TorqueDrop = 0.145;
constexpr Real ZeroTorqueHeight = 0.637;
constexpr Real TorqueBox = 0.005;
// A built-in scale stays while the whole range fits and fills more than this share of it;
// else the divisor comes from the 1-2-5 series.
constexpr Real LeastFill = 0.4;

// The built-in circuit's scales and references. 18.125 A is the active component of Âs at the
// slip shown as 0.00 (φ is measured from its foot, so that cos φ reads 0 there), and 5600 and
// 0.2 place the torque points: -r(Iµ) a(Is) = 60 A * 18.125 A at that slip lands on the axis,
// the mirrored side is lifted by 0.2.
constexpr InductionLoadingScales BuiltInScales = {360.0, 755.0, 18.125, 10500.0, 5600.0, 0.2};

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
    CheckScreen,
    CheckSlip,
    CheckLineSlip,
    CheckCurrent,
    CheckAngle,
    CheckTorque,
    CheckOutside,
    CheckTorqueOutside,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::Title, "KELVANOR 2.0       Asynchronmaschine - Zeigerdiagramm der Strombeläge",
     "KELVANOR 2.0       Induction machine - phasor diagram of the current loadings"},
    // [B] starts at the same cell in both languages.
    {Txt::KeyUp, "   [+] - Schlupf erhöhen   [B] - Betriebslinie für As zeichen ",
     "   [+] - increase slip     [B] - operating line of As on/off "},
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
    // The check of a data set: "<screen>, <operating point>: <what>".
    {Txt::CheckScreen, "Asynchronmaschine (Strombeläge)", "induction machine (current loadings)"},
    {Txt::CheckSlip, "Schlupf ", "slip "},
    {Txt::CheckLineSlip, "Betriebslinie, Schlupf ", "operating line, slip "},
    {Txt::CheckCurrent, "der Strom ist nicht endlich", "the current is not finite"},
    {Txt::CheckAngle, "der Winkel ist nicht endlich", "the angle is not finite"},
    {Txt::CheckTorque, "das Drehmoment ist nicht endlich", "the torque is not finite"},
    {Txt::CheckOutside, "ein Zeiger liegt außerhalb des Diagramms",
     "a phasor lies outside the diagram"},
    {Txt::CheckTorqueOutside, "der Drehmomentpunkt liegt außerhalb des Diagramms",
     "the torque point lies outside the chart"},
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

struct Components {
    Real a = 0.0; // in phase with Ush
    Real r = 0.0; // quadrature, positive leading
};

// The built-in circuit, whatever its frequency and pole pairs (which the picture does not
// depend on).
bool IsBuiltInCircuit(const InductionMachineData& data) {
    InductionMachineData circuit = data;
    circuit.f = BuiltInMachineData().InductionLoading.f;
    circuit.polePairs = BuiltInMachineData().InductionLoading.polePairs;
    return circuit == BuiltInMachineData().InductionLoading;
}

// The angle of Ush over the whole circle, so that the in-phase components follow Ush also
// where a large stator drop turns its real part negative.
Real UshAngle(const InductionSolution& sol) {
    return std::atan2(sol.Ush.Im, sol.Ush.Re);
}

// Components of a current phasor in phase with and in quadrature to Ush at angle thetaU.
Components Split(const CircuitPhasor& i, Real thetaU) {
    return Components{i.Re * std::cos(thetaU) + i.Im * std::sin(thetaU),
                      i.Im * std::cos(thetaU) - i.Re * std::sin(thetaU)};
}

DiagramPoint Scaled(const InductionLoadingScales& scales, Real x, Real y) {
    return DiagramPoint{x / scales.currentDivisor + OriginX, y / scales.currentDivisor + OriginY};
}

Real Degrees(Real radians) {
    return radians * 180.0 / Pi;
}

// The circuit at the internal slip s: solved as it is from the mirror slip up, else at the
// slip mirrored about it, with the in-phase components negated (the picture mirrored about the
// vertical axis).
struct SlipState {
    InductionSolution solution;
    Components Is;
    Components Imu;
    bool mirrored = false;
};

SlipState SolveAtSlip(const InductionCircuitData& circuit, Real s) {
    SlipState out;
    out.mirrored = s < MirrorSlip;
    out.solution = SolveInductionCircuit(circuit, out.mirrored ? std::abs(s + 0.04) : s);
    const Real thetaU = UshAngle(out.solution);
    out.Is = Split(out.solution.Is, thetaU);
    out.Imu = Split(out.solution.Imu, thetaU);
    if (out.mirrored) {
        out.Is.a = -out.Is.a;
        out.Imu.a = -out.Imu.a;
    }
    return out;
}

// -r(Iµ) a(Is) is proportional to the inner torque B̂ Âs cos φ.
Real TorqueProduct(const SlipState& state) {
    return -state.Imu.r * state.Is.a;
}

Real TorqueHeight(const InductionLoadingScales& scales, const SlipState& state) {
    Real height = (TorqueProduct(state) + scales.torqueOffset) / scales.torqueDivisor;
    if (state.mirrored) {
        height += scales.mirrorShift;
    }
    return height;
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

// The point of the operating line at its slip sl: the tip of Âµ for the first (negative) slip,
// the tip of Âs for all others, unmirrored.
Components OperatingLineComponents(const InductionCircuitData& circuit, Real sl) {
    const InductionSolution sol = SolveInductionCircuit(circuit, sl);
    return Split(sl < 0.0 ? sol.Imu : sol.Is, UshAngle(sol));
}

bool OnTorqueChart(Real s) {
    return -1.1 <= s && s <= 1.1;
}

// The built-in divisor while the range needs at most it and more than LeastFill of it; else
// the smallest 1-2-5 divisor that holds the range.
Real DivisorFor(Real builtIn, Real needed) {
    if (!(needed > 0.0) || !std::isfinite(needed)) {
        return builtIn;
    }
    if (needed <= builtIn && needed > LeastFill * builtIn) {
        return builtIn;
    }
    return SeriesValueAtLeast(needed);
}

void Widen(Real& largest, Real value) {
    if (std::isfinite(value) && value > largest) {
        largest = value;
    }
}

// The divisor that holds a current point at (a, r) inside view 1 around the origin.
Real CurrentNeed(const Components& c) {
    return std::max({std::abs(c.a) / RoomLeftRight, c.r / RoomUp, -c.r / RoomDown});
}

InductionLoadingScales PickScales(const InductionMachineData& data) {
    const InductionCircuitData circuit = InductionCircuitOf(data);
    Real currentNeed = 0.0;
    Real largestUsh = 0.0;
    for (const Real s : InductionLoadingSlips()) {
        const SlipState state = SolveAtSlip(circuit, s);
        const Components r{state.Imu.a - state.Is.a, state.Imu.r - state.Is.r};
        Widen(currentNeed, CurrentNeed(state.Is));
        Widen(currentNeed, CurrentNeed(state.Imu));
        Widen(currentNeed, CurrentNeed(r));
        Widen(largestUsh, state.solution.UshAbs);
    }
    // The line and its mirror image lie within the same room to either side.
    for (const Real sl : InductionOperatingLineSlips()) {
        Widen(currentNeed, CurrentNeed(OperatingLineComponents(circuit, sl)));
    }
    InductionLoadingScales scales = BuiltInScales;
    scales.currentDivisor = DivisorFor(BuiltInScales.currentDivisor, currentNeed);
    // The voltage tip stays below 1 (up) and the flux tip left of 1.
    const Real voltageNeed =
        largestUsh * std::max(VoltageUp * (VoltageReach - OriginY) / (1.0 - OriginY),
                              FluxRight * (VoltageReach - OriginX) / (1.0 - OriginX));
    scales.voltageDivisor = DivisorFor(BuiltInScales.voltageDivisor, voltageNeed);
    if (IsBuiltInCircuit(data)) {
        return scales;
    }

    // Another circuit: the references from its own solution at the slip shown as 0.00, and
    // the torque chart mirrored about the point of that slip on the axis.
    const SlipState zero = SolveAtSlip(circuit, ShownZeroSlip);
    scales.phiReference = zero.Is.a;
    const Real zeroProduct = TorqueProduct(zero);
    const Real zeroY = ZeroTorqueHeight - TorqueDrop;
    Real torqueNeed = 0.0;
    for (const Real s : InductionLoadingSlips()) {
        if (!OnTorqueChart(s)) {
            continue;
        }
        const SlipState state = SolveAtSlip(circuit, s);
        const Real rise = state.mirrored ? TorqueProduct(state) + zeroProduct
                                         : TorqueProduct(state) - zeroProduct;
        Widen(torqueNeed, rise / (1.0 - TorqueBox - zeroY));
        Widen(torqueNeed, -rise / (zeroY - TorqueBox));
    }
    scales.torqueDivisor = DivisorFor(BuiltInScales.torqueDivisor, torqueNeed);
    scales.torqueOffset = ZeroTorqueHeight * scales.torqueDivisor - zeroProduct;
    scales.mirrorShift = 2.0 * zeroProduct / scales.torqueDivisor;
    return scales;
}

// What the screen draws and shows at one slip.
struct SlipPicture {
    SlipState state;
    std::array<DiagramPoint, InductionLoadingPointCount> points{};
    Real phi = 0.0;
    Real alpha = 0.0;
    Real torqueHeight = 0.0;
};

SlipPicture PictureAt(const InductionCircuitData& circuit, const InductionLoadingScales& scales,
                      Real s) {
    SlipPicture pic;
    pic.state = SolveAtSlip(circuit, s);
    const Components& is = pic.state.Is;
    const Components& imu = pic.state.Imu;
    const Real x3 = is.a;
    const Real y3 = is.r;
    const Real x5 = imu.a - x3;
    const Real y5 = imu.r - y3;
    // φ is measured from the foot of Âs at the slip shown as 0.00 (mirrored with the picture).
    const Real d = pic.state.mirrored ? x3 + scales.phiReference : x3 - scales.phiReference;
    pic.phi = std::abs(d) <= 0.01 ? Pi / 2.0 : std::abs(std::atan(y3 / d));

    const Real voltage = pic.state.solution.UshAbs / scales.voltageDivisor;
    auto& p = pic.points;
    p[0] = Scaled(scales, 0.0, 0.0);
    p[1] = DiagramPoint{OriginX, OriginY + (VoltageReach - OriginY) * voltage * VoltageUp};
    p[2] = Scaled(scales, x3, 0.0);
    p[3] = Scaled(scales, x3, y3);
    p[4] = Scaled(scales, imu.a, imu.r);
    p[5] = Scaled(scales, x5, y5);
    p[6] = Scaled(scales, x5, 0.0);
    p[7] = DiagramPoint{OriginX + (VoltageReach - OriginX) * voltage * FluxRight, OriginY};
    p[8] = Scaled(scales, x3 * 2.0 / 3.0, y3 * 2.0 / 3.0);
    p[9] = Scaled(scales, x5 / 2.0, y5 / 2.0);

    if (std::abs(s - MirrorSlip) < 0.01) {
        pic.alpha = 180.0;
    } else {
        const ViewPlacement& view1 = ModelState().DiagramView[1];
        const Real dx = (p[5].x - p[0].x) * view1.ScaleX;
        const Real dy = (p[5].y - p[0].y) * view1.ScaleY;
        pic.alpha = 180.0 + (dx == 0.0 ? 90.0 : Degrees(std::abs(std::atan(dy / dx))));
    }
    pic.torqueHeight = TorqueHeight(scales, pic.state);
    return pic;
}

struct InductionState {
    InductionMachineData data;
    InductionCircuitData circuit;
    InductionLoadingScales scales = BuiltInScales;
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

    // The start values, on the machine data in force.
    void reset() {
        *this = InductionState{};
        C = Settings().MonoMode ? std::array<int, 6>{0, 8, 10, 4, 8, 10}
                                : std::array<int, 6>{0, 6, 4, 1, 5, 2};
        data = Settings().machineData().InductionLoading;
        circuit = InductionCircuitOf(data);
        scales = PickScales(data);
    }
} ind;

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
    ModelStateData& ms = ModelState();
    ms.PhasorCount = EntryCount;
    for (int i = 1; i <= EntryCount; ++i) {
        const TableRow& row = Table[static_cast<std::size_t>(i - 1)];
        PhasorEntry& e = ms.PhasorTable[i];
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
    if (ind.data.Rs != 0.0 || ind.data.XsSigma != 0.0) {
        // A stator drop: the main-field voltage is no longer the terminal voltage.
        // (Whole strings assigned: GCC 12 at -O3 misreads an assignment of a short literal
        // here as an overlapping copy.)
        ms.PhasorTable[7].LabelText = std::string("U");
        ms.PhasorTable[7].LabelBelow = std::string("-sh");
    }
}

void SetInductionAxes() {
    ModelStateData& ms = ModelState();
    ms.HorizontalAxisRight = false;
    for (int k = 1; k <= AxisTableSize; ++k) {
        ms.AxisTable[k].AxisText.clear();
        ms.AxisTable[k].AxisTextAbove.clear();
        ms.AxisTable[k].AxisTextBelow.clear();
    }
    ms.AxisTable[2].AxisText = "x,Re";
    ms.AxisTable[2].AxisLength = 1.0;
    ms.AxisTable[2].AxisLabelOffset = 0.01;
    ms.AxisTable[3].AxisText = "y,Im";
    ms.AxisTable[3].AxisLength = 1.0;
    ms.AxisTable[3].AxisLabelOffset = 0.03;
}

// Solves the circuit for the current slip (mirrored below MirrorSlip) and sets the points of
// view 1, φ, α, the visibility and the label shifts.
void ComputeInductionPoints() {
    ModelStateData& ms = ModelState();
    const Real s = ind.s;
    const SlipPicture pic = PictureAt(ind.circuit, ind.scales, s);
    ind.solution = pic.state.solution;
    ind.Is = pic.state.Is;
    ind.Imu = pic.state.Imu;
    ind.phi = pic.phi;
    ind.alpha = pic.alpha;
    ms.DiagramOrigin = DiagramPoint{OriginX, OriginY};
    ms.DiagramPoints = {};
    std::copy(pic.points.begin(), pic.points.end(), ms.DiagramPoints.begin());

    const DiagramPoint& p0 = ms.DiagramPoints[0];
    const DiagramPoint& p5 = ms.DiagramPoints[5];
    const bool offMirror = std::abs(s - MirrorSlip) >= 0.01;

    ms.PhasorTable[1].Visible = std::abs(ms.DiagramPoints[2].x - p0.x) >= 0.06;
    ms.PhasorTable[5].Visible = std::abs(p5.x - p0.x) >= 0.06;
    ms.PhasorTable[2].Visible = offMirror;
    ms.PhasorTable[3].Visible = offMirror;
    ms.PhasorTable[6].Visible = offMirror;
    ms.PhasorTable[9].Visible = s > 0.0;
    ms.PhasorTable[10].Visible = s > 0.0;
    ms.PhasorTable[4].Visible = true;
    ms.PhasorTable[7].Visible = true;
    ms.PhasorTable[8].Visible = true;

    const bool motorSide = s >= 0.0;
    ms.PhasorTable[1].LabelShiftX = motorSide ? 3 : -67;
    ms.PhasorTable[2].LabelShiftX = motorSide ? 3 : -13;
    ms.PhasorTable[4].LabelShiftX = motorSide ? -13 : 3;
    ms.PhasorTable[5].LabelShiftX = motorSide ? -75 : 0;
}

// x of slip s on the torque chart: s = 1 at 0.04, s = -1 at 0.94.
Real TorqueX(Real s) {
    return ((1.0 - s) / 2.0) * 0.9 + 0.04;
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
    SetFillStyle(SolidFill, Settings().ColorScheme.PanelColor2);
    Bar(507, 229, 627, 329);
    SetColor(White);
    OutTextXY(429, 242, std::string(12, ' ') + FormatReal(ShownSlip(ind.s), 4, 2));
    OutTextXY(429, 262, std::string(12, ' ') + FormatReal(std::cos(ind.phi), 3, 2));
    OutTextXY(429, 282, std::string(11, ' ') + FormatReal(Degrees(ind.phi), 3, 0) + "°");
    OutTextXY(429, 292, std::string(10, ' ') + FormatReal(ind.alpha, 4, 0) + "°");
    DataTable& values = StartMachineValueTable("werte", "induction_loading");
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
    // The shaft of the machine at the internal slip, the circuit's own: below the mirror slip the
    // picture shows the circuit of the mirrored slip, the rows the circuit of the slip itself.
    if (ind.data.polePairs > 0.0) {
        const InductionSolution at =
            ind.s < MirrorSlip ? SolveInductionCircuit(ind.circuit, ind.s) : ind.solution;
        AddInductionShaftRows(values, ind.circuit, at, ind.s, ind.data.polePairs);
    }
}

void ShowSlipKeys() {
    SetColor(White);
    OutTextXY(0, 449, Texts(Txt::KeyUp));
    OutTextXY(0, 459, Texts(Txt::KeyDown));
    OutTextXY(0, 469, Texts(Txt::KeyExit));
}

void DrawOperatingLine() {
    // The sweep solves its own circuits; the current slip's solution stays as it is.
    const int colour = Settings().ColorScheme.TitleTextColor;
    const Real mirrorX = 2.0 * OriginX;
    DiagramPoint previous;
    DataTable& line = StartOperatingLineTable();
    for (const Real sl : InductionOperatingLineSlips()) {
        const Components c = OperatingLineComponents(ind.circuit, sl);
        AddCurveRow(line, {sl, c.a, c.r});
        const DiagramPoint p = Scaled(ind.scales, c.a, c.r);
        if (sl >= 0.0) {
            ViewLine(1, 1, previous.x, previous.y, p.x, p.y, colour);
            ViewLine(1, 1, mirrorX - previous.x, previous.y, mirrorX - p.x, p.y, colour);
        }
        previous = p;
    }
}

void PlotTorquePoint() {
    // The earlier point stays in the trace colour.
    if (ind.traceHeight != 0.0 && OnTorqueChart(ind.traceSlip)) {
        TorqueMark(ind.traceSlip, ind.traceHeight, Settings().ColorScheme.TitleBarColor);
    }
    ind.traceSlip = ind.s;
    if (!OnTorqueChart(ind.s)) {
        return;
    }
    // The offsets put the slip shown as 0.00 on the horizontal axis.
    const Real height =
        TorqueHeight(ind.scales, SlipState{ind.solution, ind.Is, ind.Imu, ind.s < MirrorSlip});
    ind.traceHeight = height;
    TorqueMark(ind.s, height, Settings().ColorScheme.TitleTextColor);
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
    ModelState().LabelsKeptClear = !IsBuiltInCircuit(ind.data);
    SetInductionAxes();
    FillInductionTable();
    ModelState().AutoLabels = false;
}

void DrawTorquePanel() {
    const int colour = Settings().ColorScheme.DiagramColor;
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
    FillModelPanel(1, Settings().ColorScheme.PanelColor1);
    if (ind.OperatingLineOn) {
        DrawOperatingLine();
    } else {
        StartOperatingLineTable();
    }
    if (std::abs(ind.s - MirrorSlip) > 0.01) {
        // Projections of Âs and Âr onto the horizontal axis.
        const int colour = Settings().ColorScheme.TitleBarColor;
        const DiagramPoint* p = ModelState().DiagramPoints.data();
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

ScreenEnd RunInductionLoadingDiagram() {
    DrawModelScreen(Texts(Txt::Title));
    BeginScreenTables();
    InitInductionModel();
    ShowSlipLabels();
    ShowSlipKeys();
    DrawTorquePanel();
    for (;;) {
        DrawInductionDiagram();
        for (;;) {
            const char key = ReadKey();
            switch (key) {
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
            const bool redrawKey = key == ' ' || key == 'b' || key == 'B';
            if (ind.s == ind.lastSlip && !redrawKey) {
                continue;
            }
            ind.lastSlip = ind.s;
            if (key == ' ') {
                return ScreenEnd::BackToMenu;
            }
            break;
        }
    }
}

InductionLoadingScales InductionLoadingScalesFor(const InductionMachineData& data) {
    return PickScales(data);
}

std::vector<Real> InductionLoadingSlips() {
    std::vector<Real> slips = {StartSlip};
    for (Real s = StartSlip; s < 90.0;) {
        s = SlipUp(s);
        slips.push_back(s);
    }
    for (Real s = StartSlip; s > -60.0;) {
        s = SlipDown(s);
        slips.push_back(s);
    }
    return slips;
}

std::vector<Real> InductionOperatingLineSlips() {
    // The sweep starts just below slip 0 and, on the offset grid, never meets it.
    std::vector<Real> slips;
    for (Real sl = -SlipOffset; sl <= 80.0; sl = NextLineSlip(sl)) {
        slips.push_back(sl);
    }
    return slips;
}

InductionLoadingView InductionLoadingViewAt(const InductionMachineData& data,
                                            const InductionLoadingScales& scales, Real s) {
    const SlipPicture pic = PictureAt(InductionCircuitOf(data), scales, s);
    InductionLoadingView view;
    view.points = pic.points;
    view.isActive = pic.state.Is.a;
    view.isReactive = pic.state.Is.r;
    view.imuActive = pic.state.Imu.a;
    view.imuReactive = pic.state.Imu.r;
    view.ushAbs = pic.state.solution.UshAbs;
    view.phi = pic.phi;
    view.alpha = pic.alpha;
    view.torqueY = pic.torqueHeight - TorqueDrop;
    view.onTorqueChart = OnTorqueChart(s);
    return view;
}

std::vector<DiagramPoint> InductionOperatingLinePoints(const InductionMachineData& data,
                                                       const InductionLoadingScales& scales) {
    const InductionCircuitData circuit = InductionCircuitOf(data);
    std::vector<DiagramPoint> points;
    for (const Real sl : InductionOperatingLineSlips()) {
        const Components c = OperatingLineComponents(circuit, sl);
        points.push_back(Scaled(scales, c.a, c.r));
    }
    return points;
}

namespace {

bool Finite(std::initializer_list<Real> values) {
    return std::all_of(values.begin(), values.end(), [](Real v) { return std::isfinite(v); });
}

// Inside the unit square, up to the rounding of the division that placed it there.
bool InView(const DiagramPoint& p) {
    constexpr Real Slack = 1e-9;
    return Finite({p.x, p.y}) && -Slack <= p.x && p.x <= 1.0 + Slack && -Slack <= p.y &&
           p.y <= 1.0 + Slack;
}

// The operating point as the values panel shows its slip.
std::string SlipPoint(Real s) {
    return std::string(Texts(Txt::CheckSlip)) + FormatReal(ShownSlip(s), 0, 2);
}

std::string LineSlipPoint(Real sl) {
    // The first slip of the sweep lies a hair below 0 and stands for 0.
    return std::string(Texts(Txt::CheckLineSlip)) + FormatReal(sl < 0.0 ? 0.0 : sl, 0, 2);
}

bool Refuse(std::string* problem, const std::string& point, Txt what) {
    if (problem != nullptr) {
        *problem = MachineDataProblem(Texts(Txt::CheckScreen), point, Texts(what));
    }
    return false;
}

} // namespace

bool CheckInductionLoadingData(const MachineData& machine, std::string* problem) {
    const InductionMachineData& data = machine.InductionLoading;
    const InductionLoadingScales scales = PickScales(data);
    for (const Real s : InductionLoadingSlips()) {
        const InductionLoadingView v = InductionLoadingViewAt(data, scales, s);
        if (!Finite({v.isActive, v.isReactive, v.imuActive, v.imuReactive, v.ushAbs})) {
            return Refuse(problem, SlipPoint(s), Txt::CheckCurrent);
        }
        if (!Finite({v.phi, v.alpha, std::cos(v.phi)})) {
            return Refuse(problem, SlipPoint(s), Txt::CheckAngle);
        }
        if (!std::all_of(v.points.begin(), v.points.end(), InView)) {
            return Refuse(problem, SlipPoint(s), Txt::CheckOutside);
        }
        if (v.onTorqueChart &&
            !(TorqueBox <= v.torqueY + 1e-9 && v.torqueY <= 1.0 - TorqueBox + 1e-9)) {
            return Refuse(problem, SlipPoint(s),
                          std::isfinite(v.torqueY) ? Txt::CheckTorqueOutside : Txt::CheckTorque);
        }
    }
    const std::vector<Real> slips = InductionOperatingLineSlips();
    const std::vector<DiagramPoint> line = InductionOperatingLinePoints(data, scales);
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (!Finite({line[k].x, line[k].y})) {
            return Refuse(problem, LineSlipPoint(slips[k]), Txt::CheckCurrent);
        }
        if (!InView(line[k]) || !InView(DiagramPoint{2.0 * OriginX - line[k].x, line[k].y})) {
            return Refuse(problem, LineSlipPoint(slips[k]), Txt::CheckOutside);
        }
    }
    return true;
}
