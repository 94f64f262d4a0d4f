// The DC machine demonstration: the developed lap winding of a four-pole machine (16 coils, 16
// commutator segments), its four brushes and pole outlines stepping in half-segment steps, and
// moving dashes that show the current direction in the four parallel paths. Relies on the line
// toolkit, the platform's graphics and its time-based wait for the busy-loop pacing; leaves the
// picture on the graphics screen.
#include "demos/dc_machine.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "draw/lines.h"
#include "draw/title_badge.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "session/export.h"
#include "session/screen.h"
#include "session/settings.h"

namespace {

enum class Txt {
    Title,
    KeyLine,
    SpeedLine,
    PositionLabel,
    ValuePosition,
    ValueWait,
    ColumnCoil,
    ColumnCurrent,
    ColumnGroup,
    Count
};
// The speed line keeps its wait label ending in the cell before the wait number at x 560. Its
// keys set the animation's pace, not the machine's speed.
constexpr TextTable<Txt> Texts = {
    {Txt::Title, "Stromfluß durch die Spulen einer Gleichstrommaschine",
     "Current flow through the coils of a DC machine"},
    {Txt::KeyLine, "[SPACE] Ende  [+]/[-] Stellung wechseln  ",
     "[SPACE] exit  [+]/[-] change position  "},
    {Txt::SpeedLine, "Tempo:  [÷] langsamer  [*] schneller  [0] auf Null    Warteschleife:  ",
     "Animation:  [÷] slower  [*] faster  [0] no delay              Delay:  "},
    {Txt::PositionLabel, "Stellung ", "Position "},
    {Txt::ValuePosition, "Stellung", "Position"},
    {Txt::ValueWait, "Warteschleife", "Delay"},
    {Txt::ColumnCoil, "Spule", "Coil"},
    {Txt::ColumnCurrent, "Strom", "Current"},
    {Txt::ColumnGroup, "Gruppe", "Group"},
};

constexpr int PositionCount = 32;
constexpr int CoilCount = 16;
constexpr int PathPointCount = 101;
constexpr int CoilPitch = 30;
constexpr int MaxWaitSetting = 15;

// Corners of the coil drawn at offset 0; coil n is moved 30 n pixels to the right.
constexpr std::array<PointType, 8> CoilCorners{
    {{50, 285}, {50, 265}, {10, 225}, {10, 115}, {65, 60}, {120, 115}, {120, 225}, {80, 265}}};

// Rows of the coil path in 5-pixel steps: first index, last index, start point, step.
struct PathRow {
    int first = 0;
    int last = 0;
    PointType start;
    PointType step;
};
constexpr std::array<PathRow, 8> CoilPathRows{{{0, 3, {50, 285}, {0, -5}},
                                               {4, 11, {50, 265}, {-5, -5}},
                                               {12, 33, {10, 225}, {0, -5}},
                                               {34, 42, {10, 115}, {5, -5}},
                                               {43, 51, {65, 60}, {5, 5}},
                                               {52, 73, {120, 115}, {0, 5}},
                                               {74, 82, {120, 225}, {-5, 5}},
                                               {83, 100, {80, 265}, {0, 0}}}};

struct DcState {
    int DcPosition = 1;  // p: brush and pole position, 1..32
    int FlowPhase = 1;   // phase of the moving dashes, 1..8
    int WaitSetting = 0; // "Warteschleife", 0..15
    bool positionChanged = true;
    bool reachedByMinus = false; // the pending position was reached with "-"
    bool firstPass = true;
    // What stands on the screen, for erasing by drawing it again in black.
    int brushPosition = 1;
    bool brushesShown = false;
    int outlinePosition = 1;
    bool outlineByMinus = false;
    int shownWaitSetting = 0;
    // The position and wait setting of the data tables last handed over (0, -1: none yet).
    int tablePosition = 0;
    int tableWait = -1;
    // Colours chosen from MonoMode at start.
    int frameColor = White;
    int coilColor = Red;
    int gapColor = Blue;
    std::array<int, 4> dashColors{Magenta, Green, LightRed, Yellow};
    std::array<PointType, PathPointCount> CoilPath{};

    void reset() {
        *this = DcState{};
        frameColor = Settings().MonoMode ? LightGray : White;
        coilColor = Settings().MonoMode ? DarkGray : Red;
        gapColor = Settings().MonoMode ? Black : Blue;
        dashColors = Settings().MonoMode ? std::array<int, 4>{DarkGray, White, DarkGray, White}
                                         : std::array<int, 4>{Magenta, Green, LightRed, Yellow};
        for (const PathRow& row : CoilPathRows) {
            for (int i = row.first; i <= row.last; ++i) {
                const int k = i - row.first;
                CoilPath[i] = {row.start.x + row.step.x * k, row.start.y + row.step.y * k};
            }
        }
    }
} dc;

// The uncalibrated busy loop: (100 k + 1)(50 k + 1) empty passes.
void BusyWait(int k) {
    const std::int64_t wide = k;
    WaitPasses((100 * wide + 1) * (50 * wide + 1));
}

// Conductor positions, left coil sides 10 + 30 n and right ones 120 + 30 n, in ascending order.
constexpr std::array<int, 2 * CoilCount> SortedConductors() {
    std::array<int, 2 * CoilCount> xs{};
    int count = 0;
    int left = 1;
    int right = 1;
    while (count < 2 * CoilCount) {
        const int leftX = 10 + CoilPitch * left;
        const int rightX = 120 + CoilPitch * right;
        if (right > CoilCount || (left <= CoilCount && leftX < rightX)) {
            xs[count++] = leftX;
            ++left;
        } else {
            xs[count++] = rightX;
            ++right;
        }
    }
    return xs;
}

constexpr std::array<int, 2 * CoilCount> Conductors = SortedConductors();

// The top and bottom edge of a pole outline from x1 to x2, left open within 2 pixels of every
// conductor so that the coil sides stay visible.
void InterruptedEdges(int x1, int x2) {
    int from = x1;
    for (const int c : Conductors) {
        if (c + 2 < from) {
            continue;
        }
        if (c - 2 > x2) {
            break;
        }
        if (from <= c - 3) {
            Line(from, 125, c - 3, 125);
            Line(from, 215, c - 3, 215);
        }
        from = c + 3;
    }
    if (from <= x2) {
        Line(from, 125, x2, 125);
        Line(from, 215, x2, 215);
    }
}

void VerticalEdge(int x) {
    Line(x, 125, x, 215);
}

// The five pole outlines of position p; an outline that runs past the right end of the winding
// is cut at 612 and continued 600 pixels further left (one revolution of the development).
void DrawPoleOutlines(int p, bool reachedByMinus, int color) {
    const bool odd = p % 2 == 1;
    const int firstLeft = ((odd ? 23 : 29) + 15 * (p - 1)) % 120;
    const int width = odd ? 114 : 102;
    SetColor(color);
    SetLineStyle(SolidLn, 0, ThickWidth);
    for (int j = 0; j < 5; ++j) {
        const int left = firstLeft + 120 * j;
        const int right = left + width;
        const bool split = right > 626 || (reachedByMinus && right >= 626);
        VerticalEdge(left);
        if (split) {
            InterruptedEdges(left, 612);
            InterruptedEdges(13, right - 600);
            VerticalEdge(right - 600);
        } else {
            InterruptedEdges(left, right);
            VerticalEdge(right);
        }
    }
    SetLineStyle(SolidLn, 0, NormWidth);
}

// Half-segment place m of brush i (0..3) at position p.
int BrushPlace(int p, int i) {
    int m = p + 8 * i;
    if (m > PositionCount) {
        m -= PositionCount;
    }
    return m;
}

void DrawBrushes(int p, int color) {
    static constexpr std::array<const char*, 4> signs{"+", "-", "+", "-"};
    for (int i = 0; i < 4; ++i) {
        const int m = BrushPlace(p, i);
        CenteredBox(65 + 15 * m, 306, 15, 20, color);
        SetTextStyle(DefaultFont, HorizDir, 3);
        SetColor(color);
        OutTextXY(54 + 15 * m, 306, signs[i]);
    }
    SetTextStyle(DefaultFont, HorizDir, 1);
}

void DrawPositionLabel(int p, int color) {
    SetColor(color);
    OutTextXY(500, 350, std::string(Texts(Txt::PositionLabel)) + std::to_string(p));
}

void DrawCoilsAndSegments() {
    for (int n = 1; n <= CoilCount; ++n) {
        const int shift = CoilPitch * n;
        for (int i = 0; i + 1 < static_cast<int>(CoilCorners.size()); ++i) {
            BoldLine(CoilCorners[i].x + shift, CoilCorners[i].y, CoilCorners[i + 1].x + shift,
                     CoilCorners[i + 1].y, dc.coilColor);
        }
        CenteredBox(50 + shift, 285, 15, 20, White);
        SetColor(White);
        OutTextXY(50 + shift - 7 + (n < 10 ? 4 : 0), 293, std::to_string(n));
    }
}

void DrawWaitSetting() {
    SetFillStyle(SolidFill, Black);
    Bar(560, 455, 600, 470);
    SetColor(LightGray);
    OutTextXY(560, 460, std::to_string(dc.WaitSetting));
    dc.shownWaitSetting = dc.WaitSetting;
}

int WrapCoil(int n) {
    return n > CoilCount ? n - CoilCount : n;
}

// Segment i (1..100) of coil n's path, 3 pixels wide.
void PaintSegment(int coil, int i, int color) {
    const int shift = CoilPitch * WrapCoil(coil);
    SetColor(color);
    SetLineStyle(SolidLn, 0, ThickWidth);
    Line(dc.CoilPath[i - 1].x + shift, dc.CoilPath[i - 1].y, dc.CoilPath[i].x + shift,
         dc.CoilPath[i].y);
}

// Positions at which the dashes run against the path direction of their group.
bool RunsBackwards(int p) {
    return (p >= 8 && p <= 15) || (p >= 24 && p <= 31);
}

// The position, the wait setting and per coil the direction of its current (+1 along the coil
// path, -1 against it, 0 for a coil without current) as data tables.
void PublishDcTables(const std::array<int, CoilCount + 1>& direction,
                     const std::array<int, CoilCount + 1>& group) {
    dc.tablePosition = dc.DcPosition;
    dc.tableWait = dc.WaitSetting;
    DataTable& values = StartValueTable("werte");
    AddValue(values, Texts(Txt::ValuePosition), dc.DcPosition, "");
    AddValue(values, Texts(Txt::ValueWait), dc.WaitSetting, "");
    DataTable& coils = StartCurveTable("spulen", {{Texts(Txt::ColumnCoil), ""},
                                                  {Texts(Txt::ColumnCurrent), ""},
                                                  {Texts(Txt::ColumnGroup), ""}});
    const Real none = std::numeric_limits<Real>::quiet_NaN();
    for (int n = 1; n <= CoilCount; ++n) {
        AddCurveRow(coils, {Real(n), Real(direction[n]), group[n] == 0 ? none : group[n]});
    }
}

// One frame of the moving dashes: a quarter of the segments of every coil that carries current.
void PaintFrame() {
    const int p = dc.DcPosition;
    const bool odd = p % 2 == 1;
    std::array<int, CoilCount + 1> direction{};
    std::array<int, CoilCount + 1> group{};
    for (int g = 0; g < 4; ++g) {
        const int base = (g % 2 == 0) ? 0 : 9;
        int s = std::abs(base - dc.FlowPhase) - 1;
        if (s < 1) {
            s += 8;
        }
        int first = 0;
        int k = 0;
        if (odd) {
            first = 4 * g + ((p % 8) + 1) / 2;
            k = 4 - (p - 1) / 8 + g;
        } else {
            first = 4 * g + (p % 8) / 2 + 1;
            k = 4 - p / 8 + g;
            if (k == 0) {
                k = 4;
            }
        }
        if (k > 4) {
            k -= 4;
        }
        const int dash = dc.dashColors[k - 1];
        const int gap = dc.gapColor;
        const int coils = odd ? 4 : 3;
        for (int c = first; c < first + coils; ++c) {
            // Groups 0 and 2 run toward higher path indices as the phase grows.
            direction[WrapCoil(c)] = (base == 0 ? 1 : -1) * (RunsBackwards(p) ? -1 : 1);
            group[WrapCoil(c)] = g + 1;
        }

        if (s <= 4) {
            PaintSegment(first, s, dash);
        } else {
            PaintSegment(first, s - 4, gap);
        }
        for (int i = 0; i <= 11; ++i) {
            PaintSegment(first, s + 8 * i, dash);
            PaintSegment(first, s + 8 * i + 4, gap);
        }
        for (int c = first + 1; c < first + coils; ++c) {
            for (int i = 5; i <= s; ++i) {
                PaintSegment(c, i, dash);
            }
            for (int i = 0; i <= 10; ++i) {
                PaintSegment(c, s + 8 * i + 4, gap);
                PaintSegment(c, s + 8 * i + 8, dash);
            }
        }
        if (!odd) {
            // The current leaves the third coil through the lead of the short-circuited one.
            int t = std::abs(9 - s) - 2;
            if (t < 1) {
                t += 8;
            }
            if (t <= 4) {
                PaintSegment(first + 3, t, dash);
            } else {
                PaintSegment(first + 3, t - 4, gap);
            }
        }
    }
    SetLineStyle(SolidLn, 0, NormWidth);
    if (p != dc.tablePosition || dc.WaitSetting != dc.tableWait) {
        PublishDcTables(direction, group);
    }
}

void AdvanceFlowPhase() {
    if (RunsBackwards(dc.DcPosition)) {
        dc.FlowPhase = dc.FlowPhase == 1 ? 8 : dc.FlowPhase - 1;
    } else {
        dc.FlowPhase = dc.FlowPhase == 8 ? 1 : dc.FlowPhase + 1;
    }
}

void DrawStaticScreen() {
    const bool mono = Settings().MonoMode;
    SetBkColor(Black);
    SetTextStyle(DefaultFont, HorizDir, 1);
    DrawTitleBadge(0, 0, "KELVANOR 2.0", mono ? DarkGray : Red, mono ? White : Yellow);
    OutTextXY(113, 25, Texts(Txt::Title));
    SetColor(White);
    OutTextXY(10, 445, Texts(Txt::KeyLine));
    SetColor(LightGray);
    OutTextXY(10, 460, Texts(Txt::SpeedLine));
    DrawPoleOutlines(1, false, dc.frameColor);
}

// Brushes, the coils left short-circuited at the old position, pole outlines and label.
void ShowPositionChange() {
    BusyWait(2 * dc.WaitSetting);
    const int old = dc.brushPosition;
    if (dc.brushesShown) {
        DrawBrushes(old, Black);
    }
    DrawBrushes(dc.DcPosition, White);
    if (dc.brushesShown && old % 2 == 0 && old != dc.DcPosition) {
        for (int i = 0; i < 4; ++i) {
            const int c = WrapCoil(old / 2 + 4 * i);
            BoldLine(10 + CoilPitch * c, 178, 10 + CoilPitch * c, 162, dc.coilColor);
            BoldLine(120 + CoilPitch * c, 162, 120 + CoilPitch * c, 178, dc.coilColor);
        }
    }
    if (dc.DcPosition != dc.outlinePosition) {
        DrawPoleOutlines(dc.outlinePosition, dc.outlineByMinus, Black);
        DrawPoleOutlines(dc.DcPosition, dc.reachedByMinus, dc.frameColor);
        dc.outlinePosition = dc.DcPosition;
        dc.outlineByMinus = dc.reachedByMinus;
    }
    if (dc.brushesShown) {
        DrawPositionLabel(old, Black);
    }
    DrawPositionLabel(dc.DcPosition, LightGray);
    dc.brushPosition = dc.DcPosition;
    dc.brushesShown = true;
}

// Handles every waiting key; returns the last one read (0 when none was waiting).
char ReadKeys() {
    char key = 0;
    while (KeyPressed()) {
        key = ReadKey();
        switch (key) {
        case '+':
            if (!dc.positionChanged) {
                ++dc.DcPosition;
                dc.positionChanged = true;
                dc.reachedByMinus = false;
            }
            break;
        case '-':
            if (!dc.positionChanged) {
                --dc.DcPosition;
                dc.positionChanged = true;
                dc.reachedByMinus = true;
            }
            break;
        case '/':
            if (dc.WaitSetting < MaxWaitSetting) {
                ++dc.WaitSetting;
            }
            break;
        case '*':
            if (dc.WaitSetting > 0) {
                --dc.WaitSetting;
            }
            break;
        case '0':
        case 'o':
        case 'O':
            dc.WaitSetting = 0;
            break;
        default:
            break;
        }
    }
    if (dc.DcPosition > PositionCount) {
        dc.DcPosition = 1;
    }
    if (dc.DcPosition < 1) {
        dc.DcPosition = PositionCount;
    }
    return key;
}

} // namespace

NamedTextTable DcMachineTexts() {
    return {"dc_machine", Texts.Rows()};
}

ScreenEnd RunDcCoilCurrents() {
    dc.reset();
    BeginScreenTables();
    DrawStaticScreen();
    char key = 0;
    do {
        if (dc.firstPass) {
            DrawCoilsAndSegments();
        }
        if (dc.positionChanged) {
            dc.positionChanged = false;
            ShowPositionChange();
        }
        if (dc.firstPass || dc.WaitSetting != dc.shownWaitSetting) {
            DrawWaitSetting();
        }
        dc.firstPass = false;
        do {
            PaintFrame();
            AdvanceFlowPhase();
            BusyWait(dc.DcPosition % 2 == 0 ? 3 : 0);
            BusyWait(2 * dc.WaitSetting);
        } while (!KeyPressed());
        key = ReadKeys();
        if (dc.positionChanged) {
            // Clears the old dashes from the leads of all coils.
            for (int n = 1; n <= CoilCount; ++n) {
                BoldLine(50 + CoilPitch * n, 285, 50 + CoilPitch * n, 265, dc.coilColor);
            }
        }
    } while (key != ' ');
    return ScreenEnd::BackToMenu;
}
