// The load-step screen: start picture, key loop and the animated runs. Each run integrates
// 2000 steps and draws them in frames of 16 steps with a 20 ms wait after each frame, so a run
// plays over about 2.5 s. Every pixel coordinate is computed in 64 bits and clipped to the
// 16-bit pixel range, because the time axis grows without bound from run to run.
#include "transient/load_step_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "draw/chart.h"
#include "draw/lines.h"
#include "draw/title_badge.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/types.h"
#include "session/export.h"
#include "session/screen.h"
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
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::ReactiveAxis, "-iblind", "-ireact"},
    {Txt::ActiveAxis, "iwirk", "iact"},
    {Txt::KeyBack, "[SPACE] zurück zum Hauptmenue ", "[SPACE] back to the main menu "},
    {Txt::KeyRun, "[+] Einschwingverhalten an ", "[+] start transient response "},
    {Txt::Heading, "Einschwingverhalten beim Lastsprung", "Transient response to a load step"},
    {Txt::SmallerLine2, "Lastsprung ist kleiner als die max.", "Load step is smaller than the"},
    {Txt::SmallerLine3, "Belasbarkeit", "pull-out torque"},
    {Txt::LargerLine2, "Lastsprung ist größer als die max.", "Load step is larger than the"},
    {Txt::LargerLine3, "Belastbarkeit", "pull-out torque"},
    {Txt::ValueRuns, "Läufe", "Runs"},
    {Txt::ColumnRun, "Lauf", "Run"},
    {Txt::ValueTraceFrom, "Verlauf ab Lauf", "Trace from run"},
    {Txt::ValueTraceTo, "Verlauf bis Lauf", "Trace to run"},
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
    const std::int64_t dx = Round64(RotorLineHalfLength * std::cos(delta));
    const std::int64_t dy = Round64(RotorLineHalfLength * std::sin(delta));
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
    const int tipY = ChartY(0.75 * Chart.ChartYMax);
    UpArrowMark(screen.cx, tipY, -Round((tipY - screen.cy) * 0.337));
    SetTextStyle(SmallFont, HorizDir, 7);
    OutTextXY(screen.cx - 30, ChartY(0.6 * Chart.ChartYMax), "Ua");
    SetTextStyle(SmallFont, HorizDir, 5);

    screen.t = 0.0;
    screen.P = CurrentPoint(screen.x);
    screen.h = Chart.ChartXMax / StepsPerRun;
}

void DrawStep() {
    const PixelPoint previous = screen.P;
    const Real tOld = screen.t;
    const MachineState before = screen.x;
    const ActiveReactiveCurrents gridBefore = screen.grid;
    const Rkf78Torques torques = Rkf78Step(screen.t, screen.x, screen.h);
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
    const TransientModel& m = Transient;
    DataTable& values = StartMachineValueTable("werte");
    AddValue(values, Texts(Txt::ValueRuns), screen.runs, "");
    AddValue(values, "tetm", m.tetm, "kgm²");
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

void DrawValues(const MachineState& x) {
    const TransientModel& m = Transient;
    const ActiveReactiveCurrents grid = ActiveReactive(x);
    // The labels show at most four decimals.
    DataTable& values = PublishParameters();
    AddValue(values, "teta", RadiansToDegrees * x[4], "°", 4);
    AddValue(values, "omm", x[3], "1/s", 4);
    AddValue(values, "iw", grid.iw, "A", 4);
    AddValue(values, "ib", grid.ib, "A", 4);
    AddValue(values, "Up", m.M * x[3] * x[0], "V", 4);
    AddValue(values, "if", x[0], "", 4);
    AddValue(values, "id", x[1], "", 4);
    AddValue(values, "iq", x[2], "", 4);
    // The runs the trajectory table holds.
    AddValue(values, Texts(Txt::ValueTraceFrom), std::max(1, screen.runs - HistoryRuns + 1), "");
    AddValue(values, Texts(Txt::ValueTraceTo), screen.runs, "");
    ValueLabel(5, -13, "tetm = ", m.tetm, " kgm²");
    ValueLabel(5, -8, "Mw   = ", m.Mw0, " Nm");
    ValueLabel(5, -9, "Ua   = ", m.Ua, " V");
    ValueLabel(5, -7, "omm  = ", x[3], " 1/s");
    ValueLabel(5, -14, "teta = ", RadiansToDegrees * x[4], " °");
    ValueLabel(5, -12, "iw   = ", grid.iw, " A");
    ValueLabel(5, -11, "ib   = ", grid.ib, " A");
    ValueLabel(5, -10, "Up   = ", m.M * x[3] * x[0], " V");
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
                                                        {"omm", "1/s"},
                                                        {"teta", "°"},
                                                        {"iw", "A"},
                                                        {"ib", "A"},
                                                        {"Mel", "Nm"}});
    if (screen.runs >= HistoryRuns) {
        DropFirstNumberRows(*screen.trajectory, StepsPerRun);
    }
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

void RunLoadStep(LoadStepVariant variant) {
    screen.reset();
    BeginScreenTables();
    screen.variant = variant == LoadStepVariant::Smaller ? SmallerStep : LargerStep;
    screen.LoadStepKey = 127;
    ClrScr();
    TextColor(LightCyan);
    Chart.reset();
    Chart.LabelCharSize = 7;
    SetTransientParameters(screen.variant.Mw0);
    SetChartRanges(-2.0, 500.0, -2.0, 10.0, 2.0, 2.0);
    if (!OpenChartGraphics()) {
        return;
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
}

bool CheckLoadStepData(const MachineData&, std::string*) {
    return true; // PLACEHOLDER: the sweep over the screen's keys comes with the screen's data
}
