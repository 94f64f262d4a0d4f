// The rotating-field demonstration: a developed three-phase winding of 24 slots with the slot
// currents as dots and crosses, the stepped current loading with its fundamental wave, and the
// phasor, winding-axis and space-vector diagrams, stepped by 7.5 degrees or running. Relies on
// the line toolkit, the platform's graphics and its time-based wait; leaves the picture on the
// graphics screen.
#include "demos/rotating_field.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>

#include "draw/lines.h"
#include "draw/text_cells.h"
#include "draw/title_badge.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/export.h"
#include "session/screen.h"
#include "session/settings.h"

namespace {

enum class Txt {
    TitleLine1,
    TitleLine2,
    KeyLead,
    KeyStep,
    KeySpeed,
    KeyRun,
    WaitLabel,
    AngleLabel,
    ColumnSlot,
    ColumnPhase,
    ColumnCurrent,
    ColumnLoading,
    ColumnFundamental,
    ColumnHeight,
    UnitPixel,
    ValuePosition,
    ValueAngle,
    ValueRunning,
    ValueOn,
    ValueOff,
    ValueWait,
    AxisBeta,
    Count
};
// The key line is its lead ("[SPACE] Ende  [+]/[-] ") followed by the step or the speed keys'
// words; the wait label ends in the cell before the wait number at x 485, and the angle label
// keeps the number's place.
constexpr TextTable<Txt> Texts = {
    {Txt::TitleLine1, "Strombelagsverteilung", "Current loading in a"},
    {Txt::TitleLine2, "einer Drehfeldmaschine", "rotating-field machine"},
    {Txt::KeyLead, "[SPACE] Ende  [+]/[-] ", "[SPACE] exit  [+]/[-] "},
    {Txt::KeyStep, "Stellung wechseln", "change position"},
    {Txt::KeySpeed, "schneller/langsamer", "faster/slower"},
    {Txt::KeyRun, "              [L]     Laufen an/aus", "              [L]     run on/off"},
    {Txt::WaitLabel, "Warteschleife :", "        Delay :"},
    {Txt::AngleLabel, "  Winkel ", "   Angle "},
    {Txt::ColumnSlot, "Nut", "Slot"},
    {Txt::ColumnPhase, "Phase", "Phase"},
    {Txt::ColumnCurrent, "Strom", "Current"},
    {Txt::ColumnLoading, "Strombelag", "Current loading"},
    {Txt::ColumnFundamental, "Grundwelle", "Fundamental"},
    {Txt::ColumnHeight, "Höhe", "Height"},
    {Txt::UnitPixel, "Pixel", "pixels"},
    {Txt::ValuePosition, "Stellung", "Position"},
    {Txt::ValueAngle, "Winkel", "Angle"},
    {Txt::ValueRunning, "Laufen", "Running"},
    {Txt::ValueOn, "an", "on"},
    {Txt::ValueOff, "aus", "off"},
    {Txt::ValueWait, "Warteschleife", "Delay"},
    // The beta axis: code page 437 has one letter, byte 0xE1, for both ß and β.
    {Txt::AxisBeta, "ß,Im", "β,Im"},
};

// The key line's end after its lead, in its place on the line: blanks over the lead.
std::string KeyTail(Txt words) {
    return BlankCells(Texts(Txt::KeyLead)) + std::string(Texts(words));
}

constexpr int PositionCount = 48;
constexpr int SlotCount = 24;
constexpr int MaxWaitSetting = 10;
constexpr Real Pi = std::numbers::pi;

enum Phase { PhaseU = 0, PhaseV = 1, PhaseW = 2 };

// Belts of three slots from the left: -V, +U, -W, +V, -U, +W, -V, +U.
struct Belt {
    Phase phase = PhaseU;
    int sign = 1;
};
constexpr std::array<Belt, 8> Belts{{{PhaseV, -1},
                                     {PhaseU, 1},
                                     {PhaseW, -1},
                                     {PhaseV, 1},
                                     {PhaseU, -1},
                                     {PhaseW, 1},
                                     {PhaseV, -1},
                                     {PhaseU, 1}}};

// Dot strokes of sizes 1..8: side strokes (x offset, half height) at +-offset, then the
// half height of the 3-pixel centre stroke (sizes 1 and 2 are drawn apart).
struct DotShape {
    std::array<std::array<int, 2>, 4> sides{};
    int sideCount = 0;
    int centre = 0;
};
constexpr std::array<DotShape, 9> DotShapes{{
    {},
    {},
    {},
    {{}, 0, 1},
    {{{{2, 1}}}, 1, 2},
    {{{{3, 1}, {2, 2}}}, 2, 3},
    {{{{3, 2}, {2, 3}}}, 2, 3},
    {{{{4, 2}, {3, 3}, {2, 4}}}, 3, 4},
    {{{{5, 2}, {4, 3}, {3, 4}, {2, 5}}}, 4, 5},
}};

struct FieldState {
    int FieldPosition = 32;         // p, 1..48
    int PreviousFieldPosition = 32; // the position whose slot symbols stand on the screen
    bool Running = false;
    int WaitSetting = 5; // s, used while running
    bool redraw = true;
    std::array<int, 3> phaseColors{LightRed, LightGreen, Yellow};
    std::array<int, PositionCount + 1> barEnds{}; // 340 + Trunc(100 cos(2 pi k / 48))
    std::array<Real, 8> beltCurrents{}; // signed slot currents of the symbols shown, per belt

    void reset() {
        *this = FieldState{};
        phaseColors = Settings().MonoMode ? std::array<int, 3>{DarkGray, Magenta, White}
                                          : std::array<int, 3>{LightRed, LightGreen, Yellow};
        for (int k = 1; k <= PositionCount; ++k) {
            barEnds[k] = 340 + Trunc(100.0 * std::cos(2.0 * Pi * k / PositionCount));
        }
    }
} field;

// Electrical angle in degrees at position p: 7.5 p - 240, taken into 0..360.
Real AngleDegrees(int p) {
    Real w = 7.5 * p - 240.0;
    if (w < 0) {
        w += 360.0;
    }
    return w;
}

Real Radians(Real degrees) {
    return degrees * Pi / 180.0;
}

// Phase current of U, V or W at position p (per unit).
Real PhaseCurrent(int p, Phase phase) {
    return std::cos(Radians(AngleDegrees(p) - 120.0 * static_cast<int>(phase)));
}

int PhaseColor(Phase phase) {
    return field.phaseColors[phase];
}

void Cross(int x, int y, int n) {
    Line(x - n, y - n, x + n, y + n);
    Line(x - n, y + n, x + n, y - n);
}

void Dot(int x, int y, int n, int color) {
    if (n == 1) {
        PutPixel(x, y, color);
        return;
    }
    SetLineStyle(SolidLn, 0, NormWidth);
    if (n == 2) {
        Line(x, y - 1, x, y + 1);
        Line(x - 1, y, x + 1, y);
        return;
    }
    const DotShape& shape = DotShapes[n];
    for (int i = 0; i < shape.sideCount; ++i) {
        const int dx = shape.sides[i][0];
        const int half = shape.sides[i][1];
        Line(x - dx, y - half, x - dx, y + half);
        Line(x + dx, y - half, x + dx, y + half);
    }
    SetLineStyle(SolidLn, 0, ThickWidth);
    Line(x, y - shape.centre, x, y + shape.centre);
}

// The current of every slot at position p: a dot (current towards the viewer) or a cross whose
// size follows the current. erase: drawn in black, a vanished symbol counting as size 1.
void DrawSlotSymbols(int p, bool erase) {
    for (int b = 0; b < static_cast<int>(Belts.size()); ++b) {
        const Real current = PhaseCurrent(p, Belts[b].phase);
        const Real beltCurrent = Belts[b].sign * current;
        if (!erase) {
            field.beltCurrents[static_cast<std::size_t>(b)] = beltCurrent;
        }
        int n = std::abs(Round(8.0 * current));
        if (n == 0) {
            if (!erase) {
                continue;
            }
            n = 1;
        }
        const int color = erase ? Black : PhaseColor(Belts[b].phase);
        for (int slot = 3 * b + 1; slot <= 3 * b + 3; ++slot) {
            const int x = 24 * slot + 10;
            const int y = 160;
            SetColor(color);
            SetLineStyle(SolidLn, 0, ThickWidth);
            if (beltCurrent > 0) {
                Dot(x, y, n, color);
            } else {
                Cross(x, y, n);
            }
        }
    }
    SetLineStyle(SolidLn, 0, NormWidth);
}

// One group of three series coils of the winding, offset 144 d + 72.
void DrawCoilGroup(int d) {
    const int remainder = ((d % 3) + 3) % 3;
    const Phase phase = remainder == 1 ? PhaseV : remainder == 2 ? PhaseW : PhaseU;
    const int color = PhaseColor(phase);
    const int e = 144 * d + 72;
    MoveTo(130 + e, 210);
    ThickLineTo(130 + e, 200, color);
    for (int c = 0; c < 3; ++c) {
        const int o = e + 24 * c;
        ThinLineTo(34 + o, 180, color);
        BoldLineTo(34 + o, 170, color);
        MoveTo(34 + o, 150);
        BoldLineTo(34 + o, 140, color);
        ThinLineTo(142 + o, 120, color);
        ThinLineTo(250 + o, 140, color);
        BoldLineTo(250 + o, 150, color);
        MoveTo(250 + o, 170);
        BoldLineTo(250 + o, 180, color);
        if (c < 2) {
            ThinLineTo(154 + o, 200, color);
        }
    }
    ThinLineTo(202 + e, 200, color);
    ThickLineTo(202 + e, 210, color);
}

void DrawStaticScreen() {
    const bool mono = Settings().MonoMode;
    SetBkColor(Black);
    for (int k = -2; k <= 1; ++k) {
        for (int j = 0; j <= 2; ++j) {
            DrawCoilGroup(k + j);
        }
    }
    SetFillStyle(SolidFill, Black);
    Bar(0, 0, 20, 220);
    Bar(600, 0, 640, 220);
    ThickLine(58, 210, 58, 200, Black);
    ThickLine(562, 210, 562, 200, Black);
    ThinLine(58, 200, -38, 180, Black);
    ThinLine(562, 200, 658, 180, Black);

    SetTextStyle(DefaultFont, HorizDir, 1);
    const struct {
        int x;
        const char* text;
        Phase phase;
    } terminals[] = {{495, "W2", PhaseW}, {135, "W1", PhaseW}, {207, "U2", PhaseU},
                     {279, "U1", PhaseU}, {351, "V2", PhaseV}, {423, "V1", PhaseV}};
    for (const auto& terminal : terminals) {
        SetColor(PhaseColor(terminal.phase));
        OutTextXY(terminal.x, 207, terminal.text);
    }

    DrawTitleBadge(20, 15, "KELVANOR 2.0", mono ? DarkGray : Red, mono ? White : Yellow);
    OutTextXY(20, 50, Texts(Txt::TitleLine1));
    OutTextXY(20, 65, Texts(Txt::TitleLine2));

    SetColor(White);
    OutTextXY(10, 450, std::string(Texts(Txt::KeyLead)) + std::string(Texts(Txt::KeyStep)));
    OutTextXY(10, 460, Texts(Txt::KeyRun));
    OutTextXY(245, 220, "A (α)");
    OutTextXY(245, 225, " s   ");
    OutTextXY(607, 346, "α");

    for (int k = 1; k <= SlotCount; ++k) {
        CenteredBox(24 * k + 10, 150, 12, 20, White);
    }
    DrawSlotSymbols(field.FieldPosition, false);
    SetLineStyle(SolidLn, 0, NormWidth);
    ThinArrow(600, 340, 615, 340, White);
    ThinArrow(238, 235, 238, 220, White);
}

void DrawBars(int p) {
    // Per slot its phase, its current (positive towards the viewer) and the current loading
    // of its belt as drawn (bar height in units of 100 pixels, upwards).
    DataTable& slots = StartCurveTable("nuten", {{Texts(Txt::ColumnSlot), ""},
                                                 {Texts(Txt::ColumnPhase), ""},
                                                 {Texts(Txt::ColumnCurrent), ""},
                                                 {Texts(Txt::ColumnLoading), ""}});
    for (int b = 0; b < static_cast<int>(Belts.size()); ++b) {
        int k = p - 8 * b;
        while (k <= 0) {
            k += PositionCount;
        }
        const int top = field.barEnds[k];
        for (int slot = 3 * b + 1; slot <= 3 * b + 3; ++slot) {
            const char name[] = {Belts[b].sign > 0 ? '+' : '-', "UVW"[Belts[b].phase], '\0'};
            AddRow(slots, {NumberField(slot), TextField(name),
                           NumberField(field.beltCurrents[static_cast<std::size_t>(b)]),
                           NumberField((340 - top) / 100.0)});
        }
        const int left = 22 + 72 * b;
        const int right = 94 + 72 * b;
        SetFillStyle(InterleaveFill, PhaseColor(Belts[b].phase));
        Bar(left, 340, right, top);
        SetColor(White);
        SetLineStyle(SolidLn, 0, NormWidth);
        Rectangle(left, 340, right, top);
        Line(46 + 72 * b, 340, 46 + 72 * b, top);
        Line(70 + 72 * b, 340, 70 + 72 * b, top);
    }
}

void DrawTopDiagrams(int p) {
    SetFillStyle(SolidFill, Black);
    Bar(210, 0, 608, 116);
    const Real w = Radians(AngleDegrees(p));
    const bool mono = Settings().MonoMode;
    const std::array<int, 3> n{Round(58.0 * PhaseCurrent(p, PhaseU)),
                               Round(58.0 * PhaseCurrent(p, PhaseV)),
                               Round(58.0 * PhaseCurrent(p, PhaseW))};

    // Rotating phasors of the three currents.
    ThinArrow(550, 111, 550, 0, White);
    for (int x = PhaseU; x <= PhaseW; ++x) {
        const Real wx = w - Radians(120.0 * x);
        ThinArrow(550, 58, 550 - Round(58.0 * std::sin(wx)), 58 - Round(58.0 * std::cos(wx)),
                  PhaseColor(static_cast<Phase>(x)));
    }

    // Instantaneous values.
    for (int x = PhaseU; x <= PhaseW; ++x) {
        ThickLine(470 + 5 * x, 58, 470 + 5 * x, 58 - n[x], PhaseColor(static_cast<Phase>(x)));
    }

    // Winding axes with the phase components and their resultant.
    const Real c30 = 0.8660254;
    ThinArrow(390, 58, 390, 0, mono ? PhaseColor(PhaseU) : Red);
    ThinArrow(390, 58, 440, 87, mono ? PhaseColor(PhaseW) : Brown);
    ThinArrow(390, 58, 340, 87, mono ? PhaseColor(PhaseV) : Green);
    ThickLine(390, 58, 390, 58 - n[PhaseU], PhaseColor(PhaseU));
    ThickLine(390, 58, 390 + Round(c30 * n[PhaseW]), 58 + Round(0.5 * n[PhaseW]),
              PhaseColor(PhaseW));
    ThickLine(390, 58, 390 - Round(c30 * n[PhaseV]), 58 + Round(0.5 * n[PhaseV]),
              PhaseColor(PhaseV));
    const int vectorColor = mono ? DarkGray : Cyan;
    const int ex = 390 - Round(58.0 * std::sin(w));
    const int ey = 58 - Round(58.0 * std::cos(w));
    ThickLine(390, 58, ex, ey, vectorColor);
    ThinArrow(390, 58, ex, ey, vectorColor);

    // Space vectors Is and As (a quarter turn ahead) in the alpha/beta frame.
    ThinArrow(270, 116, 270, 0, White);
    ThinArrow(328, 58, 212, 58, White);
    SetColor(White);
    OutTextXY(274, 0, "α,Re");
    OutTextXY(212, 46, Texts(Txt::AxisBeta));
    const int isX = -Round(58.0 * std::sin(w));
    const int isY = -Round(58.0 * std::cos(w));
    const struct {
        int ox;
        int oy;
        int color;
        const char* label;
    } vectors[] = {{-isY, isX, Magenta, "As"}, {isX, isY, vectorColor, "Is"}};
    for (const auto& v : vectors) {
        ThickLine(270, 58, 270 + Round(0.9 * v.ox), 58 + Round(0.9 * v.oy), v.color);
        ThinArrow(270, 58, 270 + v.ox, 58 + v.oy, v.color);
        SetColor(White);
        OutTextXY(Round(270 + 0.7 * v.ox), Round(58 + 0.7 * v.oy), v.label);
    }
    SetLineStyle(SolidLn, 0, NormWidth);
}

void DrawFundamentalWave(int p) {
    int q = p + 20;
    if (q > PositionCount) {
        q -= PositionCount;
    }
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetColor(Magenta);
    const Real phase = 2.0 * Pi * (19.0 * Pi / 144.0 + static_cast<Real>(q) / PositionCount);
    DataTable& wave = ContinueCurveTable("grundwelle", {});
    for (int i = 0; i <= 72; ++i) {
        const int x = 22 + 8 * i;
        const Real value = std::sin(2.0 * Pi * 8.0 * i / 432.0 - phase);
        const int y = 340 + Trunc(100.0 * value);
        // Upwards positive: the screen's y grows downwards.
        AddCurveRow(wave, {360.0 * 8.0 * i / 432.0, -value, Real(340 - y)});
        if (i == 0) {
            MoveTo(x, y);
        } else {
            LineTo(x, y);
        }
    }
    SetLineStyle(SolidLn, 0, NormWidth);
}

void Redraw() {
    const int p = field.FieldPosition;
    SetFillStyle(SolidFill, Black);
    Bar(8, 235, 600, 445);
    if (p != field.PreviousFieldPosition) {
        DrawSlotSymbols(field.PreviousFieldPosition, true);
        DrawSlotSymbols(p, false);
        field.PreviousFieldPosition = p;
    }
    SetColor(White);
    SetLineStyle(SolidLn, 0, NormWidth);
    Line(10, 340, 615, 340);
    Line(238, 445, 238, 220);
    DrawBars(p);
    DrawTopDiagrams(p);
    StartCurveTable("grundwelle", {{"α", "°"},
                                   {Texts(Txt::ColumnFundamental), ""},
                                   {Texts(Txt::ColumnHeight), Texts(Txt::UnitPixel)}});
    if (!(field.Running && field.WaitSetting == 0)) {
        DrawFundamentalWave(p);
    }
    SetFillStyle(SolidFill, Black);
    Bar(485, 448, 640, 458);
    if (field.Running) {
        SetColor(DarkGray);
        OutTextXY(485, 450, FormatInt(field.WaitSetting, 2));
    }
    SetColor(LightGray);
    const Real angle = AngleDegrees(p);
    OutTextXY(501, 450, std::string(Texts(Txt::AngleLabel)) + FormatReal(angle, 5, 1) + "°");
    DataTable& values = StartValueTable("werte");
    AddValue(values, Texts(Txt::ValuePosition), p, "");
    AddValue(values, Texts(Txt::ValueAngle), angle, "°", 1);
    // The belts +U, +V and +W carry the phase currents themselves.
    AddValue(values, "iU", field.beltCurrents[1], "");
    AddValue(values, "iV", field.beltCurrents[3], "");
    AddValue(values, "iW", field.beltCurrents[5], "");
    AddTextValue(values, Texts(Txt::ValueRunning),
                 Texts(field.Running ? Txt::ValueOn : Txt::ValueOff));
    AddValue(values, Texts(Txt::ValueWait), field.WaitSetting, "");
}

void StepPosition(int step) {
    field.FieldPosition += step;
    if (field.FieldPosition > PositionCount) {
        field.FieldPosition = 1;
    }
    if (field.FieldPosition < 1) {
        field.FieldPosition = PositionCount;
    }
}

void SwitchRunning() {
    field.Running = !field.Running;
    if (field.Running) {
        SetColor(Black);
        OutTextXY(10, 450, KeyTail(Txt::KeyStep));
        SetColor(White);
        OutTextXY(10, 450, KeyTail(Txt::KeySpeed));
        SetColor(DarkGray);
        OutTextXY(360, 450, Texts(Txt::WaitLabel));
    } else {
        SetFillStyle(SolidFill, Black);
        Bar(485, 448, 510, 458);
        SetColor(Black);
        OutTextXY(10, 450, KeyTail(Txt::KeySpeed));
        OutTextXY(360, 450, Texts(Txt::WaitLabel));
        SetColor(White);
        OutTextXY(10, 450, KeyTail(Txt::KeyStep));
    }
}

void HandleKey(char key) {
    switch (key) {
    case '+':
        if (field.Running) {
            if (field.WaitSetting > 0) {
                --field.WaitSetting;
            }
        } else {
            StepPosition(1);
            field.redraw = true;
        }
        break;
    case '-':
        if (field.Running) {
            if (field.WaitSetting < MaxWaitSetting) {
                ++field.WaitSetting;
            }
        } else {
            StepPosition(-1);
            field.redraw = true;
        }
        break;
    case '0':
    case 'o':
    case 'O':
        field.WaitSetting = 0;
        break;
    case 'L':
    case 'l':
        SwitchRunning();
        break;
    default:
        break;
    }
}

} // namespace

NamedTextTable RotatingFieldTexts() {
    return {"rotating_field", Texts.Rows()};
}

ScreenEnd RunCurrentLoading() {
    field.reset();
    BeginScreenTables();
    DrawStaticScreen();
    char key = 0;
    do {
        if (field.Running) {
            StepPosition(1);
            field.redraw = true;
            const std::int64_t root = 200 * std::int64_t{field.WaitSetting} + 1;
            WaitPasses(root * root);
        }
        if (field.redraw) {
            field.redraw = false;
            Redraw();
        }
        // Stopped, nothing changes until a key comes, so the wait blocks; running, the next
        // step follows at once when no key is waiting.
        if (!field.Running || KeyPressed()) {
            key = ReadKey();
            HandleKey(key);
        }
    } while (key != ' ');
    return ScreenEnd::BackToMenu;
}
