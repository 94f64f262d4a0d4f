// The synchronous machine phasor diagram 2.0: model state and quantities, the 15 polar points,
// the 26-entry phasor table, the two views, the values panel and the key loop. Relies on the
// frame and view primitives, the phasor-table renderer, the ColorScheme and MonoMode; leaves
// the shared tables as the last redraw wrote them and LastKey = 0.
#include "models2/synchronous_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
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

namespace {

constexpr Real Pi = std::numbers::pi;

// Fixed machine values.
constexpr Real Us = 780.0;
constexpr Real Rs = 0.0;
constexpr Real Xh = 10.0;
constexpr Real XsSigma = 2.5;
constexpr Real Xd = Xh + XsSigma;
constexpr Real MiMax = 50.0;
constexpr Real IfMax = 100.0;
constexpr Real CurrentScale = 7.0;
constexpr Real LoadingScale = 8.5;
constexpr Real FluxScale = 16.0;

// Every text of the screen a person reads, German and English.
enum class Txt {
    Title,
    KeyTorque,
    KeyExcitation,
    KeyExit,
    ValueLoadings,
    ValueReference,
    ValueRotated,
    On,
    Off,
    Yes,
    No,
    LabelSinBeta,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::Title, "KELVANOR 2.0            Synchronmaschine - Zeigerdiagramm",
     "KELVANOR 2.0            Synchronous machine - phasor diagram"},
    // The second column of the key lines starts at the same cell in both languages.
    {Txt::KeyTorque, " [+]/[-] - Inneres Moment erhöhen / senken    [A] - Strombeläge darstellen",
     " [+]/[-] - internal torque up / down          [A] - show current loadings"},
    {Txt::KeyExcitation, " [*]/[÷] - Erregerstrom   erhöhen / senken    [S] - Bezugsgröße wechseln",
     " [*]/[÷] - field current   up / down          [S] - change reference quantity"},
    {Txt::KeyExit, " [SPACE] - Ende                               [D] - System um 90° drehen",
     " [SPACE] - exit                               [D] - rotate the diagram by 90°"},
    {Txt::ValueLoadings, "Strombeläge", "Current loadings"},
    {Txt::ValueReference, "Bezugsgröße", "Reference quantity"},
    {Txt::ValueRotated, "gedreht", "Rotated"},
    {Txt::On, "an", "on"},
    {Txt::Off, "aus", "off"},
    {Txt::Yes, "ja", "yes"},
    {Txt::No, "nein", "no"},
    // Entry 18's label Âf sin β: the German text writes β as ß, the byte that shows both.
    {Txt::LabelSinBeta, "A sinß", "A sinβ"},
};

constexpr int PolarPointCount = 15; // points 0..14; point 15 comes from the projection

struct PolarPoint {
    Real length = 0.0;
    Real angle = 0.0;
};

struct SynchronousState {
    Real Mi = 40.0; // 0.8 MiMax
    Real If = 80.0; // 0.8 IfMax
    bool ShowLoadings = false;
    bool UshReference = false;
    bool RotateDiagram = false;
    SynchronousQuantities q;
    std::array<PolarPoint, PolarPointCount> polar = {};
    // The values of the last drawing: a key that leaves them as they are redraws only when it
    // toggles a picture flag or ends the screen. They start as the entry drawing's, so that the
    // first key is judged against those and not against the values a previous run left.
    Real lastMi = Mi;
    Real lastIf = If;

    void reset() { *this = SynchronousState{}; }
} sync;

// One row of the phasor table: points, width, colours in colour and black-and-white mode,
// the three label lines and the label position (entry 18's text is in the text table).
struct TableRow {
    int from = 0;
    int to = 0;
    int width = 3;
    int colour = 0;
    int mono = 0;
    const char* above = "";
    const char* text = "";
    const char* below = "";
    Real labelPos = 0.5;
};

constexpr std::array<TableRow, PhasorTableSize> Table = {{
    {0, 5, 3, 12, 4, "", "I", "-s", 0.1},        {0, 7, 3, 4, 4, "", "I'", "-f", 0.45},
    {0, 2, 3, 1, 8, "", "U", "-sh", 0.3},        {4, 3, 3, 9, 8, "", "jX  I", "  sσ-s", 0.7},
    {2, 4, 3, 9, 8, "", "R I", " s-s", 0.5},     {1, 2, 3, 9, 8, "", "jX I", "  s-s", 0.5},
    {0, 1, 3, 1, 8, "", "U", "-p", 0.25},        {7, 6, 3, 12, 4, "", "I", "-s", 0.5},
    {0, 6, 3, 4, 4, "", "I", "-µ", 0.5},         {7, 8, 3, 4, 4, "", "I", "", 0.5},
    {0, 3, 3, 1, 8, "", "U", "-s", 0.35},        {13, 0, 3, 6, 8, "^", "A cosε", "-s", 0.4},
    {12, 10, 3, 6, 8, "^", "A cosε", "-s", 0.6}, {0, 12, 3, 6, 8, "^", "A", "-f", 0.5},
    {0, 11, 3, 6, 8, "^", "A", "-µ", 0.5},       {12, 11, 3, 5, 10, "^", "A", "-s", 0.2},
    {0, 9, 3, 5, 10, "^", "A", "-s", 0.1},       {0, 13, 3, 6, 8, "^", "", "-f", 0.2},
    {0, 14, 5, 2, 8, "^", "B", "-", 0.1},        {0, 5, 5, 12, 4, "", "I", "-s", 0.1},
    {15, 5, 3, 4, 4, "", "I", " w", 0.1},        {0, 15, 3, 12, 4, "", "jI", "  b", 0.1},
    {0, 6, 5, 4, 4, "", "I", "-µ", 0.1},         {5, 6, 5, 4, 4, "", "I'", "-f", 0.1},
    {0, 3, 5, 9, 8, "", "U", "-s", 0.1},         {0, 2, 5, 1, 8, "", "Ush", "-", 0.1},
}};

// The entry whose label text comes from the text table.
constexpr int SinBetaEntry = 18;
// Entries of view 1 (1..19) and of view 2 (20..26).
constexpr int LastMainEntry = 19;
constexpr int FirstLoadingEntry = 12;
constexpr int LastLoadingEntry = 18;

Real Degrees(Real radians) {
    return radians / 2.0 / Pi * 360.0;
}

void SetEntriesVisible(int first, int last, bool visible) {
    for (int i = first; i <= last; ++i) {
        PhasorTable[i].Visible = visible;
    }
}

std::string ReText() {
    return sync.UshReference ? "w,Re" : "d,Re";
}
std::string ImText() {
    return sync.UshReference ? "b,Im" : "q,Im";
}

// The keys after which the screen redraws even when Mi and If stayed the same.
bool IsRedrawKey(char key) {
    switch (key) {
    case ' ':
    case 'a':
    case 'A':
    case 'd':
    case 'D':
    case 's':
    case 'S':
        return true;
    default:
        return false;
    }
}

void ApplyKey(char key) {
    switch (key) {
    case '+':
        if (sync.Mi < MiMax) {
            sync.Mi += MiMax / 10.0;
        }
        break;
    case '-':
        if (-MiMax < sync.Mi) {
            sync.Mi -= MiMax / 10.0;
        }
        break;
    case '*':
        if (sync.If < IfMax) {
            sync.If += IfMax / 10.0;
        }
        break;
    case '/':
        if (sync.If > 0.0) {
            sync.If -= IfMax / 10.0;
        }
        break;
    case 'a':
    case 'A':
        sync.ShowLoadings = !sync.ShowLoadings;
        break;
    case 'd':
    case 'D':
        sync.RotateDiagram = !sync.RotateDiagram;
        break;
    case 's':
    case 'S':
        sync.UshReference = !sync.UshReference;
        break;
    default:
        break;
    }
}

void SetUprightAxes() {
    HorizontalAxisRight = true;
    AxisTable[1].AxisText = ReText();
    AxisTable[1].AxisLength = 0.99;
    AxisTable[1].AxisLabelOffset = 0.03;
    AxisTable[2].AxisText = ImText();
    AxisTable[2].AxisLength = 1.0;
    AxisTable[2].AxisLabelOffset = 0.02;
    AxisTable[3].AxisText.clear();
}

void SetRotatedAxes() {
    HorizontalAxisRight = false;
    AxisTable[2].AxisText = ReText();
    AxisTable[2].AxisLength = 1.0;
    AxisTable[2].AxisLabelOffset = 0.02;
    AxisTable[3].AxisText = ImText();
    AxisTable[3].AxisLength = 1.0;
    AxisTable[3].AxisLabelOffset = 0.03;
    AxisTable[1].AxisText.clear();
}

// The settings, the values panel and the model quantities behind the diagram.
void PublishSynchronousValues() {
    const SynchronousQuantities& q = sync.q;
    DataTable& values = StartMachineValueTable("werte");
    AddValue(values, "Mi", sync.Mi / MiMax * 100.0, "%");
    AddValue(values, "I'f", sync.If / IfMax * 100.0, "%");
    AddValue(values, "Phi", Degrees(q.Phi), "°");
    AddValue(values, "Theta", Degrees(q.Theta), "°");
    AddValue(values, "Beta", Degrees(q.Beta), "°");
    AddValue(values, "Epsilon", Degrees(q.Epsilon), "°");
    AddValue(values, "Delta", Degrees(q.Delta), "°");
    AddValue(values, "Us", Us, "V");
    AddValue(values, "Up", q.Up, "V");
    AddValue(values, "Ush", q.Ush, "V");
    AddValue(values, "DeltaU", q.DeltaU, "V");
    AddValue(values, "Is", q.Is, "A");
    AddValue(values, "I0", q.I0, "A");
    AddTextValue(values, Texts(Txt::ValueLoadings), Texts(sync.ShowLoadings ? Txt::On : Txt::Off));
    AddTextValue(values, Texts(Txt::ValueReference), sync.UshReference ? "Ush" : "Us");
    AddTextValue(values, Texts(Txt::ValueRotated), Texts(sync.RotateDiagram ? Txt::Yes : Txt::No));
}

void ShowSynchronousValues() {
    const SynchronousQuantities& q = sync.q;
    SetFillStyle(SolidFill, ColorScheme.PanelColor2);
    Bar(547, 239, 600, 301);
    SetColor(White);
    OutTextXY(469, 242, " Mi     : " + FormatReal(sync.Mi / MiMax * 100.0, 4, 0) + " %");
    OutTextXY(469, 252, " I'f    : " + FormatReal(sync.If / IfMax * 100.0, 4, 0) + " %");
    OutTextXY(469, 272, " Phi    : " + FormatReal(Degrees(q.Phi), 4, 0) + " °");
    OutTextXY(469, 282, " Theta  : " + FormatReal(Degrees(q.Theta), 4, 0) + " °");
    OutTextXY(469, 292, " Beta   : " + FormatReal(Degrees(q.Beta), 4, 0) + " °");
    SetColor(White);
    Line(426, 312, 666, 312);
    PublishSynchronousValues();
}

void ShowSynchronousKeys() {
    const int x = ModelLayout.ScreenLeft;
    const int y = ModelLayout.StatusStripTop;
    SetColor(White);
    OutTextXY(x, y + 3, Texts(Txt::KeyTorque));
    OutTextXY(x, y + 13, Texts(Txt::KeyExcitation));
    OutTextXY(x, y + 23, Texts(Txt::KeyExit));
}

} // namespace

SynchronousQuantities SynchronousQuantitiesFor(Real Mi, Real If) {
    SynchronousQuantities q;
    q.Theta = ArcSinChecked(Mi / MiMax);
    q.I0 = Us / Xd;
    q.Up = Xd * If;
    const Real Up = q.Up;
    // The voltage across Xd closes the triangle of Us and Up; Xh and Xsσ divide it.
    q.DeltaU = std::sqrt(std::max(0.0, Us * Us + Up * Up - 2.0 * Us * Up * std::cos(q.Theta)));
    const Real dU = q.DeltaU;
    const Real dUh = dU * Xh / Xd;
    const Real dUsigma = dU * XsSigma / Xd;
    if (If == 0.0) {
        q.Ush = Us;
    } else {
        // Angle at the tip of Up between Up and the drop across Xd.
        const Real gamma = ArcCosChecked((-Us * Us + Up * Up + dU * dU) / (2.0 * dU * Up));
        if (gamma < Pi) {
            q.Ush =
                std::sqrt(std::max(0.0, dUh * dUh + Up * Up - 2.0 * dUh * Up * std::cos(gamma)));
        } else {
            // Up and Us on one line with Up the shorter.
            q.Ush = Us - dUsigma;
        }
    }
    if (Up == 0.0) {
        q.Beta = Pi / 2.0;
    } else if (Us + dU > Up) {
        q.Beta = ArcCosChecked((-dUh * dUh + q.Ush * q.Ush + Up * Up) / (2.0 * q.Ush * Up));
    } else {
        q.Beta = 0.0;
    }
    if (q.Theta < 0.0) {
        q.Beta = -q.Beta;
    }
    if (If == 0.0) {
        q.Beta = q.Theta;
    }
    q.Is = std::sqrt(std::max(0.0, q.I0 * q.I0 + If * If - 2.0 * q.I0 * If * std::cos(q.Beta)));
    q.Delta = ArcCosChecked((-Up * Up + Us * Us + dU * dU) / (2.0 * dU * Us));
    q.Phi = q.Delta <= Pi ? Pi / 2.0 - q.Delta : 0.0;
    if (Mi < 0.0) {
        q.Phi = Pi - q.Phi;
    }
    q.Epsilon = q.Phi - q.Theta + q.Beta;
    return q;
}

void InitSynchronousModel() {
    sync.reset();
}

void ComputeSynchronousModel() {
    sync.q = SynchronousQuantitiesFor(sync.Mi, sync.If);
    const SynchronousQuantities& q = sync.q;
    const Real halfPi = Pi / 2.0;
    const Real cosEpsilon = std::cos(q.Epsilon);
    sync.polar = {{
        {0.0, 0.0},
        {std::abs(q.Up), halfPi},
        {std::abs(q.Ush), halfPi + q.Beta},
        {std::abs(Us), halfPi + q.Theta},
        {std::abs(q.Ush), halfPi + q.Beta},
        {std::abs(q.Is * CurrentScale), halfPi + q.Theta - q.Phi},
        {std::abs(q.I0 * CurrentScale), q.Beta},
        {std::abs(sync.If * CurrentScale), 0.0},
        {std::abs(sync.If * CurrentScale), 0.0},
        {std::abs(q.Is * LoadingScale), q.Beta - q.Epsilon},
        {std::abs(sync.If * std::cos(q.Beta) * LoadingScale), q.Beta - halfPi},
        {std::abs(q.I0 * LoadingScale), q.Beta - halfPi},
        {std::abs(sync.If * LoadingScale), -halfPi},
        {q.Is * cosEpsilon * LoadingScale, q.Beta + Pi},
        {q.I0 * FluxScale, q.Beta},
    }};
}

void ProjectSynchronousPoints(int view) {
    const Real twoPi = 2.0 * Pi;
    const bool rotated = view == 1 && sync.RotateDiagram;
    DiagramPoints[0] = DiagramPoint{0.0, 0.0};
    for (int n = 1; n < PolarPointCount; ++n) {
        Real a = sync.polar[n].angle;
        if (view == 1) {
            if (sync.RotateDiagram) {
                a += Pi / 2.0;
            }
            if (sync.UshReference) {
                a -= sync.q.Beta;
            }
        } else {
            a -= sync.q.Beta;
        }
        if (a < 0.0) {
            a += twoPi;
        } else if (a > twoPi) {
            a -= twoPi;
        }
        DiagramPoints[n] =
            DiagramPoint{std::cos(a) * sync.polar[n].length, std::sin(a) * sync.polar[n].length};
    }
    DiagramPoints[15] = DiagramPoint{DiagramPoints[5].x, 0.0};

    // Model units from the origin to the view's edges.
    const Real right = view == 1 ? 1200.0 : 1275.0;
    const Real left = view == 1 ? 1200.0 : 425.0;
    const Real up = view == 1 ? 1400.0 : 850.0;
    const Real down = view == 1 ? 1000.0 : 850.0;
    const Real wx = left + right;
    const Real wy = up + down;
    DiagramOrigin = rotated ? DiagramPoint{up / wy, left / wx} : DiagramPoint{left / wx, down / wy};
    for (DiagramPoint& p : DiagramPoints) {
        p.x = p.x / wx + DiagramOrigin.x;
        p.y = p.y / wy + DiagramOrigin.y;
    }
    if (rotated) {
        SetRotatedAxes();
    } else {
        SetUprightAxes();
    }
}

void FillSynchronousTable() {
    PhasorCount = PhasorTableSize;
    for (int i = 1; i <= PhasorTableSize; ++i) {
        const TableRow& row = Table[static_cast<std::size_t>(i - 1)];
        PhasorEntry& e = PhasorTable[i];
        e.IsArc = false;
        e.CentrePoint = 0;
        e.FromPoint = row.from;
        e.ToPoint = row.to;
        e.Width = row.width;
        e.Colour = MonoMode ? row.mono : row.colour;
        e.ShiftX = 0;
        e.ShiftY = 0;
        e.LabelAbove = row.above;
        e.LabelText = i == SinBetaEntry ? Texts(Txt::LabelSinBeta) : row.text;
        e.LabelBelow = row.below;
        e.LabelPos = row.labelPos;
        if (i < FirstLoadingEntry || i == LastMainEntry) {
            e.Visible = true;
        } else if (i > LastMainEntry) {
            e.Visible = false;
        }
    }
}

void DrawSynchronousDiagram() {
    SetEntriesVisible(FirstLoadingEntry, LastLoadingEntry, sync.ShowLoadings);
    ComputeSynchronousModel();
    ProjectSynchronousPoints(1);
    FillSynchronousTable();
    PhasorTable[5].Visible = Rs != 0.0;
    PhasorTable[10].Visible = false;
    // Entries 12 and 18 lie on one segment in opposite directions: drawn a few pixels apart.
    if (sync.UshReference) {
        PhasorTable[12].ShiftX = 0;
        PhasorTable[12].ShiftY = -4;
        PhasorTable[18].ShiftX = 0;
        PhasorTable[18].ShiftY = 4;
    } else {
        const Real beta = sync.q.Beta;
        PhasorTable[12].ShiftX = Round(3.5 * std::sin(beta));
        PhasorTable[12].ShiftY = Round(-3.5 * std::cos(beta));
        PhasorTable[18].ShiftX = Round(-3.5 * std::sin(beta));
        PhasorTable[18].ShiftY = Round(3.5 * std::cos(beta));
    }
    FillModelPanel(1, ColorScheme.PanelColor1);
    FillModelPanel(2, ColorScheme.PanelColor1);
    AutoLabels = true;
    for (int i = 1; i <= PhasorTableSize; ++i) {
        PhasorTable[i].LabelShiftX = 0;
        PhasorTable[i].LabelShiftY = 0;
    }
    DrawDiagramView(1);
    SetEntriesVisible(1, LastMainEntry, false);
    SetEntriesVisible(LastMainEntry + 1, PhasorTableSize, true);
    ProjectSynchronousPoints(2);
    DrawDiagramView(2);
    SetEntriesVisible(1, LastMainEntry, true);
    ShowSynchronousValues();
}

NamedTextTable SynchronousModelTexts() {
    return {"synchronous_model", Texts.Rows()};
}

void RunSynchronousDiagram() {
    DrawModelScreen(Texts(Txt::Title));
    BeginScreenTables();
    InitSynchronousModel();
    ShowSynchronousKeys();
    SetColor(White);
    for (;;) {
        DrawSynchronousDiagram();
        for (;;) {
            LastKey = ReadKey();
            ApplyKey(LastKey);
            // Keys typed ahead are all applied before one redraw.
            if (KeyPressed()) {
                continue;
            }
            if (sync.Mi == sync.lastMi && sync.If == sync.lastIf && !IsRedrawKey(LastKey)) {
                continue;
            }
            sync.lastMi = sync.Mi;
            sync.lastIf = sync.If;
            if (LastKey == ' ') {
                LastKey = 0;
                return;
            }
            break;
        }
    }
}

bool CheckSynchronousDiagramData(const MachineData&, std::string*) {
    return true; // PLACEHOLDER: the sweep over the screen's keys comes with the screen's data
}
