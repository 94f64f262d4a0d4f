// The load-step screen: start picture, key loop and the animated runs. Each run integrates
// 2000 steps and draws them in frames of 16 steps with a 20 ms wait after each frame, so a run
// plays over about 2.5 s. Every pixel coordinate is computed in 64 bits and clipped to the
// 16-bit pixel range, because the time axis grows without bound from run to run.
// The machine is the one of the data in force, read on entry. Before the start picture the
// first run of both load steps is computed once (the runs are deterministic, so the screen's own
// first run draws exactly these steps): the grid step of the current chart and each torque
// chart's scale are picked so that what the first run draws fits.
#include "transient/load_step_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "draw/chart.h"
#include "draw/lines.h"
#include "draw/portable_trig.h"
#include "draw/scale_series.h"
#include "draw/title_badge.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "platform/types.h"
#include "session/export.h"
#include "session/screen.h"
#include "session/settings.h"
#include "transient/rkf78.h"
#include "transient/transient_model.h"

namespace {

constexpr int StepsPerRun = 2000;
constexpr int StepsPerFrame = 16;
constexpr int FrameDelayMs = 20;
constexpr int RotorLineHalfLength = 36;
constexpr int TorqueChartLeft = 350;
constexpr Real RadiansToDegrees = 57.29577951;
// The trajectory table keeps the steps of the last this many runs: about 16 MB of numbers,
// however long the screen is used.
constexpr int HistoryRuns = 100;

// Every text of the screen a person reads, German and English.
enum class Txt {
    ReactiveAxis,
    ActiveAxis,
    KeyBack,
    KeyRun,
    Heading,
    SmallerLine2,
    SmallerLine3,
    LargerLine2,
    LargerLine3,
    ValueRuns,
    ColumnRun,
    ValueTraceFrom,
    ValueTraceTo,
    CheckScreen,
    CheckSmaller,
    CheckLarger,
    CheckAtStart,
    CheckAtStep,
    CheckLocus,
    CheckSmallerLoad,
    CheckLargerLoad,
    StateNotFinite,
    TorqueNotFinite,
    CurrentNotFinite,
    OutsideChart,
    OutsidePicture,
    LabelTooLong,
    TooFast,
    FallsOutOfStep,
    StaysInStep,
    PanelTeta,
    PanelTetm,
    PanelIw,
    PanelIb,
    PanelUp,
    PanelUa,
    PanelMw,
    PanelOmm,
    NameTetm,
    NameOmm,
    NameIw,
    NameIb,
    ValueLargestTeta,
    ValueInStep,
    Yes,
    No,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::ReactiveAxis, "-iblind", "-ir"},
    {Txt::ActiveAxis, "iwirk", "ia"},
    {Txt::KeyBack, "[SPACE] zurück zum Hauptmenue ", "[SPACE] back to the main menu "},
    {Txt::KeyRun, "[+] Einschwingverhalten an ", "[+] start transient response "},
    {Txt::Heading, "Einschwingverhalten beim Lastsprung", "Transient response to a load step"},
    {Txt::SmallerLine2, "Lastsprung ist kleiner als die max.", "Load step below the"},
    {Txt::SmallerLine3, "Belasbarkeit", "pull-out torque"},
    {Txt::LargerLine2, "Lastsprung ist größer als die max.", "Load step above the"},
    {Txt::LargerLine3, "Belastbarkeit", "pull-out torque"},
    {Txt::ValueRuns, "Läufe", "Runs"},
    {Txt::ColumnRun, "Lauf", "Run"},
    {Txt::ValueTraceFrom, "Verlauf ab Lauf", "Trace from run"},
    {Txt::ValueTraceTo, "Verlauf bis Lauf", "Trace to run"},
    {Txt::CheckScreen, "Einschwingverhalten beim Lastsprung", "transient response to a load step"},
    {Txt::CheckSmaller, "kleinerer Lastsprung", "smaller load step"},
    {Txt::CheckLarger, "größerer Lastsprung", "larger load step"},
    {Txt::CheckAtStart, "t = 0 (Anfangszustand)", "t = 0 (start state)"},
    {Txt::CheckAtStep, "t = %1 (Schritt %2)", "t = %1 (step %2)"},
    {Txt::CheckLocus, "stationäre Ortskurve, Polradwinkel %1°",
     "steady-state locus, load angle %1°"},
    {Txt::CheckSmallerLoad, "kleinerer Lastsprung, Mw = %1", "smaller load step, Mw = %1"},
    {Txt::CheckLargerLoad, "größerer Lastsprung, Mw = %1", "larger load step, Mw = %1"},
    {Txt::StateNotFinite, "der Zustand (if, id, iq, omm, teta) ist nicht endlich",
     "the state (if, id, iq, wm, teta) is not finite"},
    {Txt::TorqueNotFinite, "das Drehmoment ist nicht endlich", "the torque is not finite"},
    {Txt::CurrentNotFinite, "der Strom ist nicht endlich", "the current is not finite"},
    {Txt::OutsideChart, "der Strom liegt auch bei %1 A je Teilung außerhalb des Diagramms",
     "the current lies outside the chart even at %1 A per division"},
    {Txt::OutsidePicture, "der Strom liegt auch bei %1 A je Teilung außerhalb des Bildes",
     "the current lies outside the picture even at %1 A per division"},
    {Txt::LabelTooLong, "der Wert von %1 ist zu lang für seine Anzeige",
     "the value of %1 is too long for its label"},
    {Txt::TooFast, "die Ströme ändern sich zu schnell für Schritte von %1 s (omm = %2)",
     "the currents change too fast for steps of %1 s (wm = %2)"},
    {Txt::FallsOutOfStep,
     "die Maschine fällt bei t = %1 außer Tritt (teta über 180°); der kleinere Lastsprung muss "
     "kleiner als die max. Belastbarkeit sein",
     "the machine falls out of step at t = %1 (teta beyond 180°); the smaller load step must "
     "stay below the pull-out torque"},
    {Txt::StaysInStep,
     "die Maschine bleibt im Tritt (teta höchstens %1°); der größere Lastsprung muss größer "
     "als die max. Belastbarkeit sein",
     "the machine stays in step (teta at most %1°); the larger load step must lie above the "
     "pull-out torque"},
    // The value panel's names, as wide as the original ones, and the tables' names of the same
    // quantities (English: J the moment of inertia, wm the rotor's speed as ws is the grid's,
    // ia and ir the active and the reactive current).
    {Txt::PanelTeta, "teta = ", "teta = "},
    {Txt::PanelTetm, "tetm = ", "J    = "},
    {Txt::PanelIw, "iw   = ", "ia   = "},
    {Txt::PanelIb, "ib   = ", "ir   = "},
    {Txt::PanelUp, "Up   = ", "Up   = "},
    {Txt::PanelUa, "Ua   = ", "Ua   = "},
    {Txt::PanelMw, "Mw   = ", "Mw   = "},
    {Txt::PanelOmm, "omm  = ", "wm   = "},
    {Txt::NameTetm, "tetm", "J"},
    {Txt::NameOmm, "omm", "wm"},
    {Txt::NameIw, "iw", "ia"},
    {Txt::NameIb, "ib", "ir"},
    // After a run: the largest |teta| of its steps, and whether it stayed within half a turn.
    {Txt::ValueLargestTeta, "größtes |teta| des Laufs", "Largest |teta| of the run"},
    {Txt::ValueInStep, "im Tritt geblieben", "Stayed in step"},
    {Txt::Yes, "ja", "yes"},
    {Txt::No, "nein", "no"},
};

// The band of blocks that blots out the start key line at the first run: 76 cells from x = 20,
// or as far as the [+] line reaches.
constexpr int KeyLineX = 20;
constexpr int RunKeyX = 300;
constexpr int KeyLineBlotCells = 76;

struct VariantData {
    Real Mw0 = -30.0;
    Txt line2 = Txt::SmallerLine2;
    Txt line3 = Txt::SmallerLine3;
    int timeAxisY = 143;
    bool closedFrame = false;
    int timeLabelY = 130;
    Real torqueScale = 3.0; // pixels per unit of torque, upwards from the time axis
};

constexpr VariantData SmallerStep{-30.0, Txt::SmallerLine2, Txt::SmallerLine3, 143, false, 130,
                                  3.0};
constexpr VariantData LargerStep{-36.0, Txt::LargerLine2, Txt::LargerLine3, 110, true, 95, 0.6};

// The torque chart: the first run spans t = 0 .. 500, x = 350 .. 600; its curve stays below the
// frame's top line at y = 19 and, with the closed frame, above its bottom line at y = 143 (the
// open frame's time axis at y = 143 is the curve's lower bound).
constexpr int TorqueCurveTop = 20;
constexpr int TorqueFrameBottom = 143;

// The current chart: the grid step s (amperes per division) from the 1-2-5 series, from the
// built-in 2 A (the grid -2 .. 10 A upwards and -2 .. 14 A to the right) up to the largest step
// whose grid labels still fit their fields (the y labels have six characters with two
// decimals: -50.00 and 250.00). The ranges run from -s to 5 s, so the origin stays at (102, 358)
// whatever the step, and the rotor line, the voltage arrow and "Ua" keep their pixels.
constexpr Real GridSteps[] = {2.0, 5.0, 10.0, 20.0, 50.0};
constexpr Real LargestGridStep = 50.0;
// Tr, the simulated time of a run, is kept as the chart's xMax (the equal-scale chart ignores it).
constexpr Real RunTime = 500.0;
// A run has fallen out of step once the load angle passed half a turn: a pole has slipped.
constexpr Real SlipAngle = std::numbers::pi;
// The check takes no machine whose first runs need more than this many parts of a step
// (MachineStep): the check then costs at most 16 times a plain run, and the screen's runs stay
// within their animation's time.
constexpr int MaxCheckSubsteps = 16;

void SetCurrentChart(Real gridStep) {
    SetChartRanges(-gridStep, RunTime, -gridStep, 5.0 * gridStep, gridStep, gridStep);
}

// The chart's pixels per ampere for the ranges in force, as ScaleChartEqual sets them, without
// drawing anything.
void ComputeEqualScale() {
    ComputeYScale();
    ChartState chart = CurrentChart();
    chart.ChartDX = chart.ChartDY;
    chart.ChartXStep = chart.ChartYStep;
    chart.ChartXFactor = chart.ChartYFactor;
    chart.ChartNX = Trunc((chart.ChartYMax - chart.ChartYMin) * 510.0 / (350.0 * chart.ChartXStep));
    SetChartState(chart); // the right end is placed with the new x scale
    chart.ChartXRight = ClipToPixel(static_cast<std::int64_t>(chart.ChartNX) * chart.ChartDX +
                                    ChartX(chart.ChartXMin));
    SetChartState(chart);
}

struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Where the locus and a run that stays in step belong: the grid's width, from the grid's top
// down to just above the key line at y = 455 (the built-in locus reaches y = 433).
PixelBox ChartArea() {
    const ChartState& chart = CurrentChart();
    return {ChartX(chart.ChartXMin), chart.ChartYTop, chart.ChartXRight, 453};
}
// A run that falls out of step sweeps the current plane: it may cross the whole picture (the
// built-in larger step reaches x = 529 and y = 24 .. 457), the thick line inside the frame.
constexpr PixelBox PictureArea{2, 2, 637, 477};

struct ValueRange {
    Real low = std::numeric_limits<Real>::infinity();
    Real high = -std::numeric_limits<Real>::infinity();
    void Add(Real value) {
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    bool Empty() const { return low > high; }
};

// The drawn currents (-ib, iw) of the locus or of a run.
struct CurrentRange {
    ValueRange x;
    ValueRange y;
    void Add(const ActiveReactiveCurrents& grid) {
        x.Add(-grid.ib);
        y.Add(grid.iw);
    }
    bool FitsIn(const PixelBox& box) const {
        return x.Empty() || (box.Holds(ChartX(x.low), ChartY(y.high)) &&
                             box.Holds(ChartX(x.high), ChartY(y.low)));
    }
};

// A problem found on the way: what, and where (variant or locus, step, angle).
struct PlanProblem {
    bool found = false;
    Txt where = Txt::CheckSmaller; // CheckSmaller, CheckLarger or CheckLocus
    int step = 0;                  // 0: the start state
    Real t = 0.0;
    Real angleDegrees = 0.0; // of the locus point
    std::string load;        // the %1 of CheckSmallerLoad and CheckLargerLoad: Mw
    Txt what = Txt::StateNotFinite;
    std::string detail;  // the %1 of what
    std::string detail2; // and its %2
};

PlanProblem RunProblem(Txt where, int step, Real t, Txt what, std::string_view detail = {},
                       std::string_view detail2 = {}) {
    PlanProblem problem;
    problem.found = true;
    problem.where = where;
    problem.step = step;
    problem.t = t;
    problem.what = what;
    problem.detail = detail;
    problem.detail2 = detail2;
    return problem;
}

// The load angle of locus point i (-15 degrees in half-degree steps).
Real LocusAngleDegrees(std::size_t i) {
    return (static_cast<Real>(i) - 30.0) * 0.5;
}

// A number as short as it reads back the same (a torque as the file gives it).
std::string ShortNumber(Real value) {
    std::string text;
    for (int decimals = 0; decimals <= 17; ++decimals) {
        text = FormatReal(value, 0, decimals);
        if (std::strtod(text.c_str(), nullptr) == value) {
            break;
        }
    }
    return text;
}

// A load step that breaks the menu's promise: below the pull-out torque it must stay in step,
// above it it must fall out of step.
PlanProblem PromiseProblem(bool smaller, Real Mw0, Txt what, std::string_view detail) {
    PlanProblem problem;
    problem.found = true;
    problem.where = smaller ? Txt::CheckSmallerLoad : Txt::CheckLargerLoad;
    problem.load = ShortNumber(Mw0);
    problem.what = what;
    problem.detail = detail;
    return problem;
}

PlanProblem LocusProblem(std::size_t i, Txt what, std::string_view detail = {}) {
    PlanProblem problem = RunProblem(Txt::CheckLocus, 0, 0.0, what, detail);
    problem.angleDegrees = LocusAngleDegrees(i);
    return problem;
}

// The first run of one load step as the screen will draw it.
struct PreviewRun {
    CurrentRange currents;
    ValueRange torque; // the torques at both ends of every step
    bool outOfStep = false;
    int firstSlip = 0;       // the first step after which |teta| > 180° (0: none)
    Real largestAngle = 0.0; // the largest |teta| of the run, in radians
    // The first step whose point lies outside the chart area or the picture at the largest
    // grid step (0: none).
    int firstOutsideChart = 0;
    int firstOutsidePicture = 0;
    MachineState end{};
};

struct LoadStepPlan {
    Real gridStep = GridSteps[0];
    VariantData variants[2] = {SmallerStep, LargerStep};
};

bool Finite(const MachineState& x) {
    return std::all_of(x.begin(), x.end(), [](Real v) { return std::isfinite(v); });
}

bool FiniteCurrents(const ActiveReactiveCurrents& grid) {
    return std::isfinite(grid.iw) && std::isfinite(grid.ib);
}

// The decimals ValueLabel gives a value.
int LabelDecimals(Real value) {
    const Real a = std::fabs(value);
    return a > 5000.0 ? 0 : a > 500.0 ? 1 : a < 0.1 ? 4 : a < 1.0 ? 3 : 2;
}

// Whether a value label's number stays within its eight characters (the unit follows).
bool FitsLabel(Real value) {
    return FormatReal(value, 8, LabelDecimals(value)).size() <= 8;
}

// The first label after a run, in the labels' order, whose number does not fit; "" when all do.
std::string_view LabelTooLong(const MachineState& x) {
    const TransientModel& m = CurrentTransientModel();
    const ActiveReactiveCurrents grid = ActiveReactive(x);
    const struct {
        std::string_view name;
        Real value;
    } labels[] = {{Texts(Txt::NameTetm), m.tetm},
                  {"Mw", m.Mw0},
                  {"Ua", m.Ua},
                  {Texts(Txt::NameOmm), x[3]},
                  {"teta", RadiansToDegrees * x[4]},
                  {Texts(Txt::NameIw), grid.iw},
                  {Texts(Txt::NameIb), grid.ib},
                  {"Up", m.M * x[3] * x[0]}};
    for (const auto& label : labels) {
        if (!FitsLabel(label.value)) {
            return label.name;
        }
    }
    return {};
}

// Runs the first run of the load step with final torque Mw0 from the no-load start (the model
// and the chart at the largest grid step are set up by the caller); false at the first value
// that is not finite.
bool PreviewFirstRun(Real Mw0, const LoadStepData& machine, Txt where, PreviewRun& run,
                     PlanProblem& problem) {
    SetTransientParameters(machine, Mw0);
    ComputeMachineMatrices();
    const PixelBox chartArea = ChartArea();
    const auto fail = [&](int step, Real t, Txt what, std::string_view detail = {},
                          std::string_view detail2 = {}) {
        problem = RunProblem(where, step, t, what, detail, detail2);
        return false;
    };
    MachineState x = StartState();
    ActiveReactiveCurrents grid = ActiveReactive(x);
    if (!Finite(x)) {
        return fail(0, 0.0, Txt::StateNotFinite);
    }
    if (!FiniteCurrents(grid)) {
        return fail(0, 0.0, Txt::CurrentNotFinite);
    }
    run.currents.Add(grid);
    Real t = 0.0;
    const Real h = RunTime / StepsPerRun;
    const std::string stepText = FormatReal(h, 0, 2);
    // The speed shown with the refusal: beyond the currents' decay it is what sets the pace.
    const auto tooFast = [&](int step, Real at) {
        return fail(step, at, Txt::TooFast, stepText, FormatReal(x[3], 0, 2));
    };
    if (MachineSubsteps(x, h) > MaxCheckSubsteps) {
        return tooFast(0, 0.0);
    }
    for (int n = 1; n <= StepsPerRun; ++n) {
        const Rkf78Torques torques = MachineStep(t, x, h);
        if (!Finite(x)) {
            return fail(n, t, Txt::StateNotFinite);
        }
        if (!std::isfinite(torques.MelFirst) || !std::isfinite(torques.MelLast)) {
            return fail(n, t, Txt::TorqueNotFinite);
        }
        grid = ActiveReactive(x);
        if (!FiniteCurrents(grid)) {
            return fail(n, t, Txt::CurrentNotFinite);
        }
        run.currents.Add(grid);
        run.torque.Add(torques.MelFirst);
        run.torque.Add(torques.MelLast);
        run.largestAngle = std::max(run.largestAngle, std::fabs(x[4]));
        if (!run.outOfStep && std::fabs(x[4]) > SlipAngle) {
            run.outOfStep = true;
            run.firstSlip = n;
        }
        if (MachineSubsteps(x, h) > MaxCheckSubsteps) {
            return tooFast(n, t);
        }
        const int px = ChartX(-grid.ib);
        const int py = ChartY(grid.iw);
        if (run.firstOutsideChart == 0 && !chartArea.Holds(px, py)) {
            run.firstOutsideChart = n;
        }
        if (run.firstOutsidePicture == 0 && !PictureArea.Holds(px, py)) {
            run.firstOutsidePicture = n;
        }
    }
    run.end = x;
    const std::string_view label = LabelTooLong(x);
    if (!label.empty()) {
        problem = RunProblem(where, StepsPerRun, t, Txt::LabelTooLong, label);
        return false;
    }
    return true;
}

// The torque chart's pixels per unit of torque: the layout's own where the curve fits, else
// the largest 1-2-5 value at which it does.
Real TorqueScale(const VariantData& layout, const ValueRange& torque) {
    if (torque.Empty()) {
        return layout.torqueScale;
    }
    Real scale = FittingScale(layout.torqueScale, torque.high, layout.timeAxisY - TorqueCurveTop);
    const int roomBelow = layout.closedFrame ? TorqueFrameBottom - 1 - layout.timeAxisY : 0;
    if (roomBelow > 0 && torque.low < 0.0) {
        scale = std::min(scale, FittingScale(layout.torqueScale, -torque.low, roomBelow));
    }
    return scale;
}

// The torque chart of a variant. The smaller step's open chart has its time axis at the frame's
// bottom; where its torque goes below zero (the machine driven, or slipping poles) it takes the
// closed chart of the larger step, whose time axis leaves room below.
VariantData TorqueChart(VariantData layout, const ValueRange& torque) {
    layout.torqueScale = TorqueScale(layout, torque);
    if (!layout.closedFrame && !torque.Empty() && Round64(layout.torqueScale * torque.low) < 0) {
        layout.timeAxisY = LargerStep.timeAxisY;
        layout.closedFrame = LargerStep.closedFrame;
        layout.timeLabelY = LargerStep.timeLabelY;
        layout.torqueScale = LargerStep.torqueScale;
        layout.torqueScale = TorqueScale(layout, torque);
    }
    return layout;
}

// Keeps the model and the chart of whoever called, for the check between screens.
struct ModelAndChartGuard {
    TransientModel model = CurrentTransientModel();
    ChartState chart = CurrentChart();
    ~ModelAndChartGuard() {
        SetTransientModel(model);
        SetChartState(chart);
    }
};

// The plan of both variants for the machine: false with *problem where a run is not finite, a
// label does not fit or no grid step fits; the plan is then filled as far as it could be, for a
// screen that draws it anyway (clipped).
bool PlanLoadStep(const LoadStepData& machine, LoadStepPlan& plan, PlanProblem& problem) {
    const ModelAndChartGuard guard;
    plan = LoadStepPlan{};
    SetCurrentChart(LargestGridStep);
    ComputeEqualScale();
    bool good = true;

    // The locus depends on the machine only, not on the load.
    SetTransientParameters(machine, machine.MwSmall);
    CurrentRange locus;
    int firstLocusOutside = -1; // the index of the first point outside at the largest step
    const PixelBox largestChartArea = ChartArea();
    const auto points = ReferenceLocus();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const LocusPoint& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            problem = LocusProblem(i, Txt::CurrentNotFinite);
            good = false;
            break;
        }
        locus.Add(ActiveReactiveCurrents{p.y, -p.x});
        if (firstLocusOutside < 0 && !largestChartArea.Holds(ChartX(p.x), ChartY(p.y))) {
            firstLocusOutside = static_cast<int>(i);
        }
    }

    PreviewRun runs[2];
    const Real loads[2] = {machine.MwSmall, machine.MwLarge};
    const Txt names[2] = {Txt::CheckSmaller, Txt::CheckLarger};
    for (int v = 0; v < 2; ++v) {
        PlanProblem found;
        if (!PreviewFirstRun(loads[v], machine, names[v], runs[v], found) && good) {
            problem = found;
            good = false;
        }
        plan.variants[v].Mw0 = loads[v];
        plan.variants[v] = TorqueChart(plan.variants[v], runs[v].torque);
    }

    // The smallest grid step at which the locus and both runs fit.
    plan.gridStep = LargestGridStep;
    for (const Real step : GridSteps) {
        SetCurrentChart(step);
        ComputeEqualScale();
        const PixelBox area = ChartArea();
        const bool fits = locus.FitsIn(area) &&
                          std::all_of(std::begin(runs), std::end(runs), [&](const PreviewRun& r) {
                              return r.currents.FitsIn(r.outOfStep ? PictureArea : area);
                          });
        if (fits) {
            plan.gridStep = step;
            break;
        }
    }
    if (!good) {
        return false;
    }
    const std::string largest = FormatReal(LargestGridStep, 0, 0);
    if (firstLocusOutside >= 0) {
        problem =
            LocusProblem(static_cast<std::size_t>(firstLocusOutside), Txt::OutsideChart, largest);
        return false;
    }
    // The menu's promise: the smaller step stays in step in its first run, the larger one falls
    // out of step.
    if (runs[0].outOfStep) {
        problem = PromiseProblem(true, loads[0], Txt::FallsOutOfStep,
                                 FormatReal(runs[0].firstSlip * (RunTime / StepsPerRun), 0, 2));
        return false;
    }
    if (!runs[1].outOfStep) {
        problem = PromiseProblem(false, loads[1], Txt::StaysInStep,
                                 FormatReal(RadiansToDegrees * runs[1].largestAngle, 0, 1));
        return false;
    }
    for (int v = 0; v < 2; ++v) {
        const PreviewRun& r = runs[v];
        const int step = r.outOfStep ? r.firstOutsidePicture : r.firstOutsideChart;
        if (step != 0) {
            problem = RunProblem(names[v], step, step * (RunTime / StepsPerRun),
                                 r.outOfStep ? Txt::OutsidePicture : Txt::OutsideChart, largest);
            return false;
        }
    }
    return true;
}

std::string Filled(std::string_view pattern, std::string_view first, std::string_view second = {}) {
    std::string text(pattern);
    for (const auto& [mark, value] :
         {std::pair{std::string_view("%1"), first}, std::pair{std::string_view("%2"), second}}) {
        const std::size_t at = text.find(mark);
        if (at != std::string::npos) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

std::string ProblemText(const PlanProblem& problem) {
    std::string point;
    if (problem.where == Txt::CheckLocus) {
        point = Filled(Texts(Txt::CheckLocus), FormatReal(problem.angleDegrees, 0, 1));
    } else if (problem.where == Txt::CheckSmallerLoad || problem.where == Txt::CheckLargerLoad) {
        point = Filled(Texts(problem.where), problem.load);
    } else {
        point = Texts(problem.where);
        point += ", ";
        point += problem.step == 0 ? std::string(Texts(Txt::CheckAtStart))
                                   : Filled(Texts(Txt::CheckAtStep), FormatReal(problem.t, 0, 2),
                                            std::to_string(problem.step));
    }
    return MachineDataProblem(Texts(Txt::CheckScreen), point,
                              Filled(Texts(problem.what), problem.detail, problem.detail2));
}

// The plans of the load step's machines. The built-in machine's is the screen's own layout,
// LoadStepPlan{} (the tests plan it and get that); of the others the last one planned, by the
// check of a data file or by the screen, is kept, so that the screen does not plan again the
// machine that the check has just taken.
struct PlanStore {
    bool valid = false;
    bool good = false;
    LoadStepData machine{};
    LoadStepPlan plan{};
    PlanProblem problem{};
    void reset() { *this = PlanStore{}; }
} plans;

// The plan of a machine; *good tells whether it can be shown, else *problem says why.
const LoadStepPlan& PlanFor(const LoadStepData& machine, bool* good, PlanProblem* problem) {
    static const LoadStepPlan builtIn{};
    if (machine == LoadStepData{}) {
        *good = true;
        return builtIn;
    }
    if (!plans.valid || !(plans.machine == machine)) {
        plans.reset();
        plans.valid = true;
        plans.machine = machine;
        plans.good = PlanLoadStep(machine, plans.plan, plans.problem);
    }
    *good = plans.good;
    *problem = plans.problem;
    return plans.plan;
}

struct PixelPoint {
    int x = 0;
    int y = 0;
};

struct LoadStepState {
    char LoadStepKey = 127;
    VariantData variant{};
    MachineState x{};
    Real t = 0.0;
    Real h = 0.25;
    int cx = 0; // chart origin
    int cy = 0;
    PixelPoint P{};         // current point of the trajectory
    PixelPoint rotorFrom{}; // the two ends of the rotor line
    PixelPoint rotorTo{};
    bool firstRun = true;
    bool labelsShown = false;
    MachineState shownState{};       // the state whose values the labels show
    ActiveReactiveCurrents grid{};   // the grid currents of x, as the trajectory point shows them
    int runs = 0;                    // runs finished
    Real runLargestAngle = 0.0;      // the largest |teta| of the run last made (radians)
    DataTable* trajectory = nullptr; // the steps of the last HistoryRuns runs
    void reset() { *this = LoadStepState{}; }
} screen;

int Pixel(std::int64_t wide) {
    return ClipToPixel(wide);
}

PixelPoint CurrentPoint(const MachineState& x) {
    const ActiveReactiveCurrents grid = ActiveReactive(x);
    screen.grid = grid;
    return PixelPoint{ChartX(-grid.ib), ChartY(grid.iw)};
}

void SetRotorLine(Real delta) {
    const SineCosine angle = PortableSineCosine(delta);
    const std::int64_t dx = Round64(RotorLineHalfLength * angle.cos);
    const std::int64_t dy = Round64(RotorLineHalfLength * angle.sin);
    screen.rotorFrom = PixelPoint{Pixel(screen.cx + dx), Pixel(screen.cy + dy)};
    screen.rotorTo = PixelPoint{Pixel(screen.cx - dx), Pixel(screen.cy - dy)};
}

void DrawRotorLine() {
    Line(screen.rotorFrom.x, screen.rotorFrom.y, screen.rotorTo.x, screen.rotorTo.y);
}

int TorqueX(Real t) {
    return Pixel(Round64(0.5 * t) + TorqueChartLeft);
}

int TorqueY(Real Mel) {
    return Pixel(screen.variant.timeAxisY - Round64(screen.variant.torqueScale * Mel));
}

void DrawStartScreen() {
    ScaleChartEqual();
    DrawChartAxes();
    SetLineStyle(SolidLn, 0, NormWidth);
    SetColor(White);
    SetTextStyle(DefaultFont, HorizDir, 1);
    OutTextXY(250, 430, Texts(Txt::ReactiveAxis));
    SetTextStyle(DefaultFont, VertDir, 1);
    OutTextXY(15, 250, Texts(Txt::ActiveAxis));
    SetTextStyle(SmallFont, HorizDir, 5);
    DrawChartFrame();
    SetTextStyle(DefaultFont, HorizDir, 1);

    DrawTitleBadge(0, 0, "KELVANOR 2.1", Red, Yellow);
    SetColor(White);
    OutTextXY(KeyLineX, 465, Texts(Txt::KeyBack));
    OutTextXY(RunKeyX, 465, Texts(Txt::KeyRun));

    SetColor(Yellow);
    OutTextXY(5, 35, Texts(Txt::Heading));
    OutTextXY(5, 55, Texts(screen.variant.line2));
    OutTextXY(5, 70, Texts(screen.variant.line3));

    // Torque chart.
    const int axisY = screen.variant.timeAxisY;
    ThinArrow(TorqueChartLeft, axisY, 616, axisY, White);
    ThinArrow(TorqueChartLeft, 143, TorqueChartLeft, 3, White);
    ThinLine(350, 19, 600, 19, White);
    ThinLine(600, 19, 600, 143, White);
    if (screen.variant.closedFrame) {
        ThinLine(600, 143, 350, 143, White);
        ThinLine(350, 143, 350, 19, White);
    }
    SetColor(White);
    OutTextXY(335, 10, "M");
    OutTextXY(610, screen.variant.timeLabelY, "t");

    SetLineStyle(SolidLn, 0, ThickWidth);
    screen.cx = ChartX(0.0);
    screen.cy = ChartY(0.0);

    for (const LocusPoint& p : ReferenceLocus()) {
        PutPixel(ChartX(p.x), ChartY(p.y), LightCyan);
    }

    screen.x = StartState();
    SetColor(Yellow);
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetWriteMode(CopyPut);
    SetRotorLine(screen.x[4]);
    DrawRotorLine();

    ComputeMachineMatrices();

    // Grid voltage arrow up to 0.75 of the y range, its label at 0.6 of it.
    SetColor(LightGreen);
    const int tipY = ChartY(0.75 * CurrentChart().ChartYMax);
    UpArrowMark(screen.cx, tipY, -Round((tipY - screen.cy) * 0.337));
    SetTextStyle(SmallFont, HorizDir, 7);
    OutTextXY(screen.cx - 30, ChartY(0.6 * CurrentChart().ChartYMax), "Ua");
    SetTextStyle(SmallFont, HorizDir, 5);

    screen.t = 0.0;
    screen.P = CurrentPoint(screen.x);
    screen.h = CurrentChart().ChartXMax / StepsPerRun;
}

void DrawStep() {
    const PixelPoint previous = screen.P;
    const Real tOld = screen.t;
    const MachineState before = screen.x;
    const ActiveReactiveCurrents gridBefore = screen.grid;
    const Rkf78Torques torques = MachineStep(screen.t, screen.x, screen.h);
    screen.runLargestAngle = std::max(screen.runLargestAngle, std::fabs(screen.x[4]));
    // One row per step: the state the step starts from and its electrical torque.
    AppendNumberRow(*screen.trajectory,
                    {Real(screen.runs + 1), tOld, before[0], before[1], before[2], before[3],
                     RadiansToDegrees * before[4], gridBefore.iw, gridBefore.ib, torques.MelFirst});

    SetWriteMode(XorPut);
    SetColor(Yellow);
    DrawRotorLine();
    SetRotorLine(screen.x[4]);
    DrawRotorLine();
    SetWriteMode(CopyPut);

    screen.P = CurrentPoint(screen.x);
    ColorLine(LightRed, previous.x, previous.y, screen.P.x, screen.P.y);

    SetLineStyle(SolidLn, 0, NormWidth);
    ColorLine(Yellow, TorqueX(tOld), TorqueY(torques.MelFirst), TorqueX(screen.t),
              TorqueY(torques.MelLast));
    SetLineStyle(SolidLn, 0, ThickWidth);
}

// The model's parameters as the first rows of the value table.
DataTable& PublishParameters() {
    const TransientModel& m = CurrentTransientModel();
    DataTable& values = StartMachineValueTable("werte", "load_step");
    AddValue(values, Texts(Txt::ValueRuns), screen.runs, "");
    AddValue(values, Texts(Txt::NameTetm), m.tetm, "kgm²");
    AddValue(values, "Mw", m.Mw0, "Nm");
    AddValue(values, "Ua", m.Ua, "V");
    AddValue(values, "uf", m.uf, "V");
    AddValue(values, "Lf", m.Lf, "");
    AddValue(values, "Ld", m.Ld, "");
    AddValue(values, "Lq", m.Lq, "");
    AddValue(values, "M", m.M, "");
    AddValue(values, "Rf", m.Rf, "");
    AddValue(values, "Rs", m.Rs, "");
    AddValue(values, "ws", m.ws, "1/s");
    AddValue(values, "T1", m.T1, "s");
    AddValue(values, "h", screen.h, "s");
    return values;
}

// A label of the value panel (column 5 of ValueLabel, the 8 x 8 font in force): the name at
// x = 432, the number right-aligned in eight characters from x = 467, the unit from x = 530.
// The name's "=" ends at x = 479, so a number of more than six characters would run into it;
// for the machine's own values (tetm, Mw, Ua: "-100.00" is an allowed Mw) the number and its
// unit then move right by the characters it has beyond six. The state's values keep their
// place, as the built-in runs have always shown them (omm = -0.0007 after the larger step), but
// one of more than eight characters (teta after very many runs) pushes its unit right.
void PanelLabel(int row, Txt name, Real value, std::string_view unit, bool machineValue = false) {
    const std::string number = FormatReal(value, 8, LabelDecimals(value));
    const std::size_t first = number.find_first_not_of(' ');
    const int shown = first == std::string::npos ? 0 : static_cast<int>(number.size() - first);
    const int numberShift = machineValue ? 8 * std::max(0, shown - 6) : 0;
    const int unitShift = numberShift + 8 * std::max(0, static_cast<int>(number.size()) - 8);
    if (unitShift == 0) {
        ValueLabel(5, row, Texts(name), value, unit);
        return;
    }
    const int size = CurrentChart().LabelCharSize;
    const int x = 16 + 104 * 4;
    const int y = 443 + 15 * (row - 1);
    SetUserCharSize(size, 10, 1, 1);
    OutTextXY(x, y, Texts(name));
    OutTextXY(x + 5 * size + numberShift, y, number);
    OutTextXY(x + 14 * size + unitShift, y, unit);
    SetUserCharSize(1, 1, 1, 1);
}

void DrawValues(const MachineState& x) {
    const TransientModel& m = CurrentTransientModel();
    const ActiveReactiveCurrents grid = ActiveReactive(x);
    // The labels show at most four decimals.
    DataTable& values = PublishParameters();
    AddValue(values, "teta", RadiansToDegrees * x[4], "°", 4);
    AddValue(values, Texts(Txt::NameOmm), x[3], "1/s", 4);
    AddValue(values, Texts(Txt::NameIw), grid.iw, "A", 4);
    AddValue(values, Texts(Txt::NameIb), grid.ib, "A", 4);
    AddValue(values, "Up", m.M * x[3] * x[0], "V", 4);
    AddValue(values, "if", x[0], "", 4);
    AddValue(values, "id", x[1], "", 4);
    AddValue(values, "iq", x[2], "", 4);
    // The end of the run: its time and electrical torque, and whether it kept in step (a load
    // angle beyond half a turn has slipped a pole).
    MachineState ignored{};
    AddValue(values, "t", screen.t, "s");
    AddValue(values, "Mel", MachineDerivatives(screen.t, x, ignored), "Nm");
    AddValue(values, Texts(Txt::ValueLargestTeta), RadiansToDegrees * screen.runLargestAngle, "°");
    AddTextValue(values, Texts(Txt::ValueInStep),
                 Texts(screen.runLargestAngle > SlipAngle ? Txt::No : Txt::Yes));
    // The runs the trajectory table holds.
    AddValue(values, Texts(Txt::ValueTraceFrom), std::max(1, screen.runs - HistoryRuns + 1), "");
    AddValue(values, Texts(Txt::ValueTraceTo), screen.runs, "");
    PanelLabel(-13, Txt::PanelTetm, m.tetm, " kgm²", true);
    PanelLabel(-8, Txt::PanelMw, m.Mw0, " Nm", true);
    PanelLabel(-9, Txt::PanelUa, m.Ua, " V", true);
    PanelLabel(-7, Txt::PanelOmm, x[3], " 1/s");
    PanelLabel(-14, Txt::PanelTeta, RadiansToDegrees * x[4], " °");
    PanelLabel(-12, Txt::PanelIw, grid.iw, " A");
    PanelLabel(-11, Txt::PanelIb, grid.ib, " A");
    PanelLabel(-10, Txt::PanelUp, m.M * x[3] * x[0], " V");
}

// One run of 2000 steps, shown frame by frame; no key is looked at meanwhile.
void Run() {
    if (screen.firstRun) {
        screen.firstRun = false;
        SetTextStyle(DefaultFont, HorizDir, 1);
        SetColor(Black);
        const int runKeyEnd = RunKeyX + TextWidth(Texts(Txt::KeyRun));
        const int cells = std::max(KeyLineBlotCells, (runKeyEnd - KeyLineX + 7) / 8);
        std::string blot;
        for (int i = 0; i < cells; ++i) {
            blot += "█";
        }
        OutTextXY(KeyLineX, 465, blot);
        SetColor(White);
    }
    screen.trajectory = &ContinueCurveTable("verlauf", {{Texts(Txt::ColumnRun), ""},
                                                        {"t", "s"},
                                                        {"if", ""},
                                                        {"id", ""},
                                                        {"iq", ""},
                                                        {Texts(Txt::NameOmm), "1/s"},
                                                        {"teta", "°"},
                                                        {Texts(Txt::NameIw), "A"},
                                                        {Texts(Txt::NameIb), "A"},
                                                        {"Mel", "Nm"}});
    if (screen.runs >= HistoryRuns) {
        DropFirstNumberRows(*screen.trajectory, StepsPerRun);
    }
    screen.runLargestAngle = std::fabs(screen.x[4]);
    for (int n = 1; n <= StepsPerRun; ++n) {
        DrawStep();
        if (n % StepsPerFrame == 0) {
            Delay(FrameDelayMs);
        }
    }
    SetColor(White);
    Circle(screen.P.x, screen.P.y, 3);
    SetLineStyle(SolidLn, 0, NormWidth);
    SetTextStyle(DefaultFont, HorizDir, 1);
    // Text only sets pixels: the values of the previous run are written again in black first,
    // so that the new digits do not pile up on the old ones.
    if (screen.labelsShown) {
        SetColor(Black);
        DrawValues(screen.shownState);
        SetColor(White);
    }
    screen.labelsShown = true;
    screen.shownState = screen.x;
    ++screen.runs;
    DrawValues(screen.x);
    OutTextXY(KeyLineX, 455, Texts(Txt::KeyBack));
    WaitKey();
}

} // namespace

NamedTextTable LoadStepScreenTexts() {
    return {"load_step_screen", Texts.Rows()};
}

ScreenEnd RunLoadStep(LoadStepVariant variant) {
    screen.reset();
    BeginScreenTables();
    bool good = false;
    PlanProblem ignored; // a machine in force was taken by the check
    const LoadStepPlan& plan = PlanFor(Settings().machineData().LoadStep, &good, &ignored);
    screen.variant = plan.variants[variant == LoadStepVariant::Smaller ? 0 : 1];
    screen.LoadStepKey = 127;
    ClrScr();
    TextColor(LightCyan);
    ResetChart();
    SetLabelCharSize(7);
    SetTransientParameters(Settings().machineData().LoadStep, screen.variant.Mw0);
    SetCurrentChart(plan.gridStep);
    if (!OpenChartGraphics()) {
        return ScreenEnd::BackToMenu;
    }
    DrawStartScreen();
    PublishParameters();
    while (screen.LoadStepKey != ' ') {
        screen.LoadStepKey = ReadKey();
        if (screen.LoadStepKey == '+') {
            Run();
        }
    }
    screen.LoadStepKey = 0;
    CloseGraph();
    return ScreenEnd::BackToMenu;
}

LoadStepScales LoadStepScalesFor(const LoadStepData& machine) {
    LoadStepPlan plan;
    PlanProblem problem;
    LoadStepScales scales;
    scales.accepted = PlanLoadStep(machine, plan, problem);
    if (!scales.accepted) {
        scales.problem = ProblemText(problem);
    }
    scales.gridStep = plan.gridStep;
    for (int v = 0; v < 2; ++v) {
        scales.timeAxisY[v] = plan.variants[v].timeAxisY;
        scales.torqueScale[v] = plan.variants[v].torqueScale;
    }
    return scales;
}

bool CheckLoadStepData(const MachineData& data, std::string* problem) {
    bool good = false;
    PlanProblem found;
    PlanFor(data.LoadStep, &good, &found);
    if (good) {
        return true;
    }
    if (problem != nullptr) {
        *problem = ProblemText(found);
    }
    return false;
}
