// The phase-shifter demonstration: the phasor diagram of a cylindrical-rotor synchronous
// machine without active power, every phasor on the d axis (currents, to the right) or the q
// axis (voltages up, current loadings down), changed by the excitation, short circuit and no
// load keys. The machine is the one of the machine data in force when the screen starts; the
// excitation steps and the scales were laid out for the built-in machine and follow other data
// (see Layout). Relies on the line toolkit and the platform's graphics and keys; leaves the
// picture on the graphics screen.
#include "demos/phase_shifter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/label_room.h"
#include "draw/lines.h"
#include "draw/scale_series.h"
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
    Title,
    KeyExcitation,
    KeyNoLoad,
    KeyShortCircuit,
    KeyLabelsOff,
    KeyLabelsOn,
    KeyArrowWidth,
    KeyEnd,
    ShortCircuit,
    ShortCircuitUndo,
    ColumnNumber,
    ColumnName,
    ColumnMagnitude,
    ColumnUnit,
    ColumnLength,
    ColumnAngle,
    UnitPixel,
    ValueCase,
    CaseNoLoad,
    CaseShortCircuit,
    CaseUnderExcited,
    CaseOverExcited,
    ScreenName,
    NotFinite,
    NoScale,
    OutsideDiagram,
    Count
};
// The labels key reads "off" while the labels are shown and "on" while they are hidden; the
// short-circuit key line is extended by the undo word after one blank.
constexpr TextTable<Txt> Texts = {
    {Txt::Title, "Zeigerdiagramm einer Synchronmaschine im Phasenschieberbetrieb",
     "Phasor diagram: synchronous machine as a synchronous condenser"},
    {Txt::KeyExcitation, "[+]/[-] Erregerstrom ändern", "[+]/[-] change excitation"},
    {Txt::KeyNoLoad, "[L]     Leerlauf", "[L]     no load"},
    {Txt::KeyShortCircuit, "[K]     Kurzschluß", "[K]     short circuit"},
    {Txt::KeyLabelsOff, "[S]     Beschriftung aus", "[S]     labels off"},
    {Txt::KeyLabelsOn, "[S]     Beschriftung an", "[S]     labels on"},
    {Txt::KeyArrowWidth, "[1]-[3] Pfeildicke ändern", "[1]-[3] change arrow width"},
    {Txt::KeyEnd, "[SPACE] Ende", "[SPACE] exit"},
    {Txt::ShortCircuit, "Kurzschluß", "Short circuit"},
    {Txt::ShortCircuitUndo, "aufheben", "off"},
    {Txt::ColumnNumber, "Nr", "No"},
    {Txt::ColumnName, "Name", "Name"},
    {Txt::ColumnMagnitude, "Betrag", "Magnitude"},
    {Txt::ColumnUnit, "Einheit", "Unit"},
    {Txt::ColumnLength, "Länge", "Length"},
    {Txt::ColumnAngle, "Winkel", "Angle"},
    {Txt::UnitPixel, "Pixel", "pixels"},
    {Txt::ValueCase, "Fall", "Case"},
    {Txt::CaseNoLoad, "Leerlauf", "no load"},
    {Txt::CaseShortCircuit, "Kurzschluß", "short circuit"},
    {Txt::CaseUnderExcited, "untererregt", "under-excited"},
    {Txt::CaseOverExcited, "übererregt", "over-excited"},
    {Txt::ScreenName, "Synchronmaschine als Phasenschieber",
     "synchronous machine as a synchronous condenser"},
    {Txt::NotFinite, " ist nicht endlich", " is not finite"},
    {Txt::NoScale, "die Zeiger passen bei keinem Maßstab ins Diagramm",
     "no scale fits the phasors into the diagram"},
    {Txt::OutsideDiagram, " ragt aus dem Diagramm", " extends beyond the diagram"},
};

// The undo word that extends the short-circuit key: placed one blank after the key's text.
std::string ShortCircuitUndoText() {
    return BlankCells(Texts(Txt::KeyShortCircuit)) + " " +
           std::string(Texts(Txt::ShortCircuitUndo));
}

constexpr int Ox = 150;
constexpr int Oy = 325;
constexpr int TipCount = 11;

struct Pt {
    int x = 0;
    int y = 0;
};

// A point moved by an offset whose y counts upwards.
Pt Plus(Pt p, Pt o) {
    return {p.x + o.x, p.y - o.y};
}

constexpr Pt Origin{Ox, Oy};

// ---- The machine and its operating points ---------------------------------------------------

// The machine constants of the data: reactances in ohm, the referred field current at no load
// in A, the current loading at no load in A/cm, and the no-load voltage Xsh * I'f0 in V.
struct Machine {
    Real Xsh = 0;
    Real Xss = 0;
    Real If0 = 0;
    Real Amu0 = 0;
    Real U0 = 0;
};

Machine MachineOf(const PhaseShifterData& data) {
    return {data.Xsh, data.XsSigma, data.If0, data.Amu, data.Xsh * data.If0};
}

// The excitation keys step the offset dI in amperes of the machine the screen was laid out
// for (I'f0 = 2155 A): 0, +400, +600 ... +2000 and -600 ... -2000, so that I'f = I'f0 - dI
// runs from 155 A to 4155 A. Another machine takes the same steps scaled with I'f0 / 2155:
// its I'f runs over the same fractions of its own I'f0 (0.072 to 1.928), stays positive over
// the whole range, and every step shows the same shape of diagram as the built-in one.
constexpr Real LayoutIf0 = PhaseShifterData{}.If0;

Real OffsetOfStep(const Machine& m, Real step) {
    return step * m.If0 / LayoutIf0;
}

// One key on the step: false (step unchanged) where the key is refused at the end of the range.
bool StepExcitation(Real& step, char key) {
    if (key == '+') {
        if (step <= -1955.0) {
            return false;
        }
        step = step == 0 ? -600.0 : step - 200.0;
        if (step == 200.0) {
            step = 0;
        }
        return true;
    }
    if (key == '-') {
        if (step >= 1955.0) {
            return false;
        }
        step = step == 0 ? 400.0 : step + 200.0;
        if (step == -400.0) {
            step = 0;
        }
        return true;
    }
    return false;
}

// Every step the keys reach: no load first, then "+" to its end, then "-" to its end.
std::vector<Real> AllSteps() {
    std::vector<Real> steps{0.0};
    for (const char key : {'+', '-'}) {
        Real step = 0;
        while (StepExcitation(step, key)) {
            if (step != 0) {
                steps.push_back(step);
            }
        }
    }
    return steps;
}

enum class Quantity { None, Imu, Is, If, Us, Ush, Up, MinusAf, MinusAmu, MinusAs };

enum Case { CaseNoLoad = 0, CaseShortCircuit = 1, CaseUnderExcited = 2, CaseOverExcited = 3 };

Case CaseOf(bool shortCircuit, Real dI) {
    if (shortCircuit) {
        return CaseShortCircuit;
    }
    if (dI == 0) {
        return CaseNoLoad;
    }
    return dI > 0 ? CaseUnderExcited : CaseOverExcited;
}

// Per case, entries k = 1..11 at index k - 1.
constexpr std::array<std::array<Quantity, TipCount>, 4> TipQuantities{{
    {Quantity::Us, Quantity::Imu, Quantity::If, Quantity::MinusAf},
    {Quantity::Imu, Quantity::None, Quantity::If, Quantity::MinusAf, Quantity::None,
     Quantity::MinusAmu, Quantity::Ush, Quantity::None, Quantity::Up},
    {Quantity::Imu, Quantity::Is, Quantity::None, Quantity::MinusAmu, Quantity::None,
     Quantity::MinusAs, Quantity::Ush, Quantity::Us, Quantity::None, Quantity::None, Quantity::Up},
    {Quantity::Imu, Quantity::None, Quantity::If, Quantity::MinusAf, Quantity::None,
     Quantity::MinusAmu, Quantity::Ush, Quantity::Up, Quantity::None, Quantity::None, Quantity::Us},
}};

constexpr std::array<std::array<Pt, TipCount>, 4> Offsets{{
    {{{0, 0}, {3, 10}, {3, 0}, {0, 0}}},
    {{{3, 10}, {0, 10}, {0, 0}, {0, 0}, {-10, 0}, {-10, 0}, {-10, 0}, {-10, 0}, {0, 0}}},
    {{{3, 10},
      {0, 0},
      {0, -10},
      {0, 0},
      {-10, 0},
      {-10, 0},
      {-10, 0},
      {0, 0},
      {10, 0},
      {10, 0},
      {10, 13}}},
    {{{3, 10},
      {0, 10},
      {0, 0},
      {0, 0},
      {-10, 0},
      {-10, -3},
      {10, 3},
      {10, 3},
      {-10, 3},
      {-10, 0},
      {-10, 0}}},
}};

// Colours in colour mode and in black-and-white mode.
struct ColorPair {
    int color = White;
    int mono = White;
};
constexpr std::array<std::array<ColorPair, TipCount>, 4> Colors{{
    {{{1, 7}, {4, 8}, {4, 8}, {6, 8}}},
    {{{4, 8}, {4, 8}, {4, 8}, {6, 8}, {3, 15}, {6, 8}, {1, 7}, {9, 15}, {1, 7}}},
    {{{4, 8}, {12, 15}, {4, 8}, {6, 8}, {6, 8}, {3, 15}, {1, 7}, {1, 7}, {1, 7}, {9, 15}, {1, 7}}},
    {{{4, 8}, {12, 15}, {4, 8}, {6, 8}, {3, 15}, {6, 8}, {1, 7}, {1, 7}, {9, 15}, {1, 7}, {1, 7}}},
}};

constexpr std::array<std::array<const char*, TipCount>, 4> Labels{{
    {"Ush=Up=Us", "Iµ,B", "I'f", "Aµ=Af"},
    {"Iµ", "Ik=-IN", "I'f", "Af", "As", "Aµ -", "jXsσ*Ik-", "jXsh*Ik", "Up"},
    {"Iµ,B", "Is", "I'f", "Aµ", "Af", "As", "Ush", "Us", "jXsσ*Is", "jXsh*Is", "Up"},
    {"Iµ,B", "Is", "I'f", "Af", "As", "Aµ", "Ush", "Up", "jXsh*Is", "jXsσ*Is", "Us"},
}};

// The axis along which arrow k of a case lies, and so the scale its length follows.
enum class Axis { None, Current, Voltage, Loading };
constexpr Axis I = Axis::Current;
constexpr Axis U = Axis::Voltage;
constexpr Axis A = Axis::Loading;
constexpr std::array<std::array<Axis, TipCount>, 4> ArrowAxes{{
    {U, I, I, A},
    {I, I, I, A, A, A, U, U, U},
    {I, I, I, A, A, A, U, U, U, U, U},
    {I, I, I, A, A, A, U, U, U, U, U},
}};

// The machine quantities of one operating point.
struct Quantities {
    Real dI = 0;
    Real Imu = 0;
    Real Is = 0;
    Real If = 0;
    Real Af = 0;
    Real Amu = 0;
    Real As = 0;
    Real Us = 0;
    Real Ush = 0;
    Real Up = 0;
};

// The operating point at the excitation offset dI, at no load or in short circuit. The factor
// (3 (I'f0 + dI) / I'f0 + 17) / 20 = 1 + 0.15 dI / I'f0 bends the pole-wheel voltage.
Quantities Compute(const Machine& m, Real dI, bool shortCircuit) {
    const Real factor = (3.0 * (m.If0 + dI) / m.If0 + 17.0) / 20.0;
    Quantities q;
    q.dI = dI;
    q.If = m.If0 - dI;
    q.Af = m.Amu0 * q.If / m.If0;
    q.Up = m.Xsh * q.If * factor;
    q.Us = m.U0;
    if (shortCircuit) {
        q.Imu = q.If * m.Xss / (m.Xss + m.Xsh);
        q.Amu = q.Af * m.Xss / (m.Xss + m.Xsh);
        q.Ush = m.Xsh * q.Imu;
    } else {
        q.Imu = m.If0;
        q.Amu = m.Amu0;
        q.Ush = m.U0 - m.Xss * dI;
    }
    q.As = q.Amu - q.Af;
    q.Is = dI;
    return q;
}

// The values of an operating point by name, with their units, in the order of the value table.
struct NamedValue {
    const char* name;
    Real value;
    const char* unit;
};
std::array<NamedValue, 10> ValuesOf(const Quantities& q) {
    return {{{"ΔI", q.dI, "A"},
             {"Iµ", q.Imu, "A"},
             {"Is", q.Is, "A"},
             {"I'f", q.If, "A"},
             {"Af", q.Af, "A/cm"},
             {"Aµ", q.Amu, "A/cm"},
             {"As", q.As, "A/cm"},
             {"Us", q.Us, "V"},
             {"Ush", q.Ush, "V"},
             {"Up", q.Up, "V"}}};
}

// ---- Scales ---------------------------------------------------------------------------------

// Arrow lengths that far exceed the screen are cut to this, so that every pixel sum stays
// within int.
constexpr Real LengthLimit = 100000.0;

// A scale of pixels per quantity, written as pixels per `per` units so that the built-in
// scales (250 pixels per 5400 A ...) round exactly as they always did; arrowQuantity is what
// the scale arrow beside the diagram stands for.
struct Scale {
    Real pixels = 1.0;
    Real per = 1.0;
    Real arrowQuantity = 1.0;

    // The length before it is cut to whole pixels.
    Real Exact(Real quantity) const { return pixels * quantity / per; }
    int Length(Real quantity) const {
        const Real length = Exact(quantity);
        if (std::isnan(length)) {
            return 0;
        }
        return Trunc(std::clamp(length, -LengthLimit, LengthLimit));
    }
    bool operator==(const Scale&) const = default;
};

constexpr Scale BuiltInCurrentScale{250.0, 5400.0, 1000.0};
constexpr Scale BuiltInVoltageScale{150.0, 7000.0, 2500.0};
constexpr Scale BuiltInLoadingScale{150.0, 1200.0, 400.0};

// The machine with the scales its diagram is drawn at.
struct Layout {
    Machine m;
    Scale current = BuiltInCurrentScale;
    Scale voltage = BuiltInVoltageScale;
    Scale loading = BuiltInLoadingScale;

    const Scale& ScaleOf(Axis axis) const {
        return axis == Axis::Voltage ? voltage : axis == Axis::Loading ? loading : current;
    }
    Scale& ScaleOf(Axis axis) {
        return axis == Axis::Voltage ? voltage : axis == Axis::Loading ? loading : current;
    }
};

// Tip k (1..11): the length along the d axis (x) or the q axis (y up), plus the fixed offset.
std::array<Pt, TipCount + 1> Tips(Case c, const Quantities& q, const Layout& layout) {
    std::array<Pt, TipCount + 1> tips{};
    for (int k = 1; k <= TipCount; ++k) {
        int dx = 0;
        int dy = 0;
        switch (TipQuantities[c][k - 1]) {
        case Quantity::None:
            break;
        case Quantity::Imu:
            dx = layout.current.Length(q.Imu);
            break;
        case Quantity::Is:
            dx = layout.current.Length(q.Is);
            break;
        case Quantity::If:
            dx = layout.current.Length(q.If);
            break;
        case Quantity::Us:
            dy = layout.voltage.Length(q.Us);
            break;
        case Quantity::Ush:
            dy = layout.voltage.Length(q.Ush);
            break;
        case Quantity::Up:
            dy = layout.voltage.Length(q.Up);
            break;
        case Quantity::MinusAf:
            dy = -layout.loading.Length(q.Af);
            break;
        case Quantity::MinusAmu:
            dy = -layout.loading.Length(q.Amu);
            break;
        case Quantity::MinusAs:
            dy = -layout.loading.Length(q.As);
            break;
        }
        const Pt o = Offsets[c][k - 1];
        tips[k] = {Ox + dx + o.x, Oy - dy - o.y};
    }
    return tips;
}

// ---- The picture: arrows, black bars and labels, before anything is drawn -------------------

struct Step {
    bool bar = false; // a black bar from (from) to (to), else arrow k from `from` to `to`
    Pt from;
    Pt to;
    int k = 0;
    Axis axis = Axis::None; // the scale the position follows
};

struct Plan {
    Case c = CaseNoLoad;
    std::array<Pt, TipCount + 1> t{};
    std::array<Step, 16> steps{};
    int count = 0;

    Pt o(int k) const { return Offsets[c][k - 1]; }
    void arrow(Pt from, Pt to, int k) {
        steps[count++] = {false, from, to, k, ArrowAxes[c][k - 1]};
    }
    void bar(int x1, int y1, int x2, int y2, Axis axis = Axis::None) {
        steps[count++] = {true, {x1, y1}, {x2, y2}, 0, axis};
    }
};

// The arrows of the case in drawing order, with the black bars that clear room for the short
// circuit's labels.
Plan PlanArrows(Case c, const std::array<Pt, TipCount + 1>& t) {
    Plan p;
    p.c = c;
    p.t = t;
    switch (c) {
    case CaseNoLoad:
        for (int k = 1; k <= 4; ++k) {
            p.arrow(Plus(Origin, p.o(k)), t[k], k);
        }
        break;
    case CaseShortCircuit:
        p.arrow(Plus(Origin, p.o(1)), t[1], 1);
        p.bar(Ox - 10, Oy - 16, Ox + 2, Oy - 4);
        p.arrow(Plus(t[3], p.o(2)), t[1], 2);
        p.arrow(Plus(Origin, p.o(3)), t[3], 3);
        p.arrow(Plus(Origin, p.o(4)), t[4], 4);
        p.arrow(Plus(t[4], p.o(5)), t[6], 5);
        p.arrow(Plus(Origin, p.o(6)), t[6], 6);
        p.bar(Ox - 23, Oy - 16, Ox - 3, Oy);
        p.arrow(t[7], {Ox + p.o(7).x, Oy}, 7);
        p.bar(t[7].x - 13, t[7].y - 20, t[7].x + 7, t[7].y, Axis::Voltage);
        p.arrow(Plus(t[9], p.o(8)), t[7], 8);
        p.arrow(Plus(Origin, p.o(9)), t[9], 9);
        break;
    case CaseUnderExcited:
        p.arrow(Plus(Origin, p.o(1)), t[1], 1);
        p.arrow(t[2], Plus(t[1], p.o(3)), 3);
        p.arrow(Plus(Origin, p.o(2)), t[2], 2);
        p.arrow(Plus(Origin, p.o(4)), t[4], 4);
        p.arrow({t[6].x, t[6].y - p.o(5).y}, {t[4].x + p.o(5).x, t[4].y}, 5);
        p.arrow(Plus(Origin, p.o(6)), t[6], 6);
        p.arrow(Plus(Origin, p.o(7)), t[7], 7);
        p.arrow(Plus(Origin, p.o(8)), t[8], 8);
        p.arrow({t[7].x + 2 * p.o(9).x, t[7].y - p.o(9).y}, {t[8].x + p.o(9).x, t[8].y}, 9);
        p.arrow({t[11].x, t[11].y - p.o(10).y}, {t[7].x + 2 * p.o(10).x, t[7].y}, 10);
        p.arrow(Plus(Origin, p.o(11)), t[11], 11);
        break;
    case CaseOverExcited:
        p.arrow(Plus(Origin, p.o(1)), t[1], 1);
        p.arrow({t[3].x, t[3].y - p.o(2).y}, {t[1].x + p.o(2).x, t[1].y}, 2);
        // The stator current drawn again from the origin.
        p.arrow(Origin, {Ox + t[1].x - t[3].x, Oy}, 2);
        p.arrow(Plus(Origin, p.o(3)), t[3], 3);
        p.arrow(Plus(Origin, p.o(4)), t[4], 4);
        p.arrow({t[4].x + p.o(5).x, t[4].y}, {t[6].x, t[6].y - p.o(5).y}, 5);
        p.arrow(Plus(Origin, p.o(6)), t[6], 6);
        p.arrow({Ox - 2 * p.o(7).x, Oy - p.o(7).y}, {t[7].x - 3 * p.o(7).x, t[7].y}, 7);
        p.arrow({Ox - p.o(8).x, Oy - p.o(8).y}, {t[8].x - 2 * p.o(8).x, t[8].y}, 8);
        p.arrow({t[7].x + p.o(10).x, t[7].y}, {t[11].x - p.o(11).x, t[11].y - p.o(11).y}, 10);
        p.arrow({t[8].x + p.o(9).x, t[8].y}, {t[7].x + p.o(9).x, t[7].y}, 9);
        p.arrow({Ox, Oy - p.o(11).y}, {t[11].x - p.o(11).x, t[11].y}, 11);
        break;
    }
    return p;
}

// Pixel rectangles, both corners included.
struct Box {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// The areas every redraw clears: the band along the d axis, the column above the origin with
// the strip up to the title (the pole-wheel voltage at the strongest excitation reaches into
// the q axis) and the column below the origin down to the screen's edge. Phasors and labels
// stay inside them, so that the next redraw leaves nothing behind.
constexpr std::array<Box, 4> ClearedAreas{{
    {Ox - 150, Oy - 30, Ox + 209, Oy + 16},
    {Ox - 68, Oy - 259, Ox + 80, Oy - 26},
    {Ox - 40, Oy + 16, Ox + 44, Oy + 160},
    {Ox - 68, 20, Ox + 80, Oy - 260},
}};

// Whether the union of the cleared areas (within the screen) covers the box.
bool InsideClearedAreas(const Box& box) {
    int y = box.y1;
    while (y <= box.y2) {
        int reach = std::numeric_limits<int>::min();
        for (const Box& area : ClearedAreas) {
            const int bottom = std::min(area.y2, ScreenHeight - 1);
            if (area.x1 <= box.x1 && box.x2 <= area.x2 && area.y1 <= y && y <= bottom &&
                std::max(area.x1, 0) <= box.x1 && box.x2 <= ScreenWidth - 1) {
                reach = std::max(reach, bottom);
            }
        }
        if (reach < y) {
            return false;
        }
        y = reach + 1;
    }
    return true;
}

// The pixels an arrow of any width may cover: the bold arrow's, which holds the thinner ones.
// Its shaft is five pixels wide across its direction and stops at the base of the 40-pixel
// head, which is filled from the tip back at 15 degrees to either side (as the line toolkit
// draws it; a shaft shorter than the head puts the head behind the start).
Box ArrowBox(Pt from, Pt to) {
    constexpr Real pi = std::numbers::pi;
    const Real dx = static_cast<Real>(to.x) - from.x;
    const Real dy = static_cast<Real>(to.y) - from.y;
    Real phi = 0;
    if (dy == 0.0) {
        phi = to.x > from.x ? 0.0 : pi;
    } else if (dy > 0.0) {
        phi = std::atan(dx / dy) - pi / 2.0;
    } else {
        phi = std::atan(dx / dy) + pi / 2.0;
    }
    const Real beta = 15 * pi / 180.0;
    const Real half = 40 * 0.5;
    const Real baseHalf = 40 * std::cos(beta) * 0.5;
    const Pt base{to.x - Trunc(baseHalf * std::cos(phi)), to.y + Trunc(baseHalf * std::sin(phi))};
    const Pt side1{to.x - Trunc(half * std::cos(beta - phi)),
                   to.y - Trunc(half * std::sin(beta - phi))};
    const Pt side2{to.x - Trunc(half * std::cos(-beta - phi)),
                   to.y - Trunc(half * std::sin(-beta - phi))};
    // The shaft's outer strokes lie up to a pixel and a half across the centre line, and each
    // 3-pixel stroke adds a pixel across its nearer axis.
    const bool nearHorizontal = std::abs(base.x - from.x) >= std::abs(base.y - from.y);
    const int acrossX = std::abs(Trunc(1.5 * std::sin(phi))) + (nearHorizontal ? 0 : 1);
    const int acrossY = std::abs(Trunc(1.5 * std::cos(phi))) + (nearHorizontal ? 1 : 0);
    Box box{std::min(from.x, base.x) - acrossX, std::min(from.y, base.y) - acrossY,
            std::max(from.x, base.x) + acrossX, std::max(from.y, base.y) + acrossY};
    for (const Pt p : {to, side1, side2}) {
        box = {std::min(box.x1, p.x), std::min(box.y1, p.y), std::max(box.x2, p.x),
               std::max(box.y2, p.y)};
    }
    return box;
}

Box StepBox(const Step& step) {
    if (step.bar) {
        return {std::min(step.from.x, step.to.x), std::min(step.from.y, step.to.y),
                std::max(step.from.x, step.to.x), std::max(step.from.y, step.to.y)};
    }
    return ArrowBox(step.from, step.to);
}

// The first arrow or bar of the plan (of the axis, or of all for Axis::None) that leaves the
// cleared areas: its index, or -1.
int FirstOutside(const Plan& plan, Axis axis) {
    for (int i = 0; i < plan.count; ++i) {
        const Step& step = plan.steps[static_cast<std::size_t>(i)];
        if ((axis == Axis::None || step.axis == axis) && !InsideClearedAreas(StepBox(step))) {
            return i;
        }
    }
    return -1;
}

// The length in pixels, before rounding, of the short-circuit arrow that label k names.
Real ShortCircuitArrowLength(int k, const Quantities& q, const Layout& layout) {
    switch (k) {
    case 1:
        return layout.current.Exact(std::fabs(q.Imu));
    case 2:
        return layout.current.Exact(std::fabs(q.If - q.Imu));
    case 3:
        return layout.current.Exact(std::fabs(q.If));
    case 4:
        return layout.loading.Exact(std::fabs(q.Af));
    case 5:
        return layout.loading.Exact(std::fabs(q.As));
    case 6:
        return layout.loading.Exact(std::fabs(q.Amu));
    case 7:
        return layout.voltage.Exact(std::fabs(q.Ush));
    case 8:
        return layout.voltage.Exact(std::fabs(q.Up - q.Ush));
    default:
        return layout.voltage.Exact(std::fabs(q.Up));
    }
}

// Short arrows of the short circuit stay unlabelled. The built-in picture writes the Iµ label
// from Iµ = 176 A on, the short-circuit current's from 145 A and the others from 114 A: each
// label is written where its arrow is longer than it is in the built-in picture at that point,
// so the labels follow the arrows' lengths on the screen at any data and scale.
const std::array<Real, 10>& ShortCircuitLabelLengths() {
    static const std::array<Real, 10> lengths = [] {
        const Machine m = MachineOf(PhaseShifterData{});
        const Layout builtIn{m};
        std::array<Real, 10> result{};
        for (int k = 1; k <= 9; ++k) {
            const Real imu = k == 1 ? 176.0 : k == 2 ? 145.0 : 114.0;
            const Real ifAtThreshold = imu * (m.Xss + m.Xsh) / m.Xss;
            const Quantities q = Compute(m, m.If0 - ifAtThreshold, true);
            result[static_cast<std::size_t>(k)] = ShortCircuitArrowLength(k, q, builtIn);
        }
        return result;
    }();
    return lengths;
}

struct Label {
    Pt at;
    const char* text = "";
    bool shown = false;
};

// A round scale quantity as the scale arrow's label writes it: whole numbers without a point,
// fractions (below 1) with as many decimals as their first digit needs.
std::string ScaleNumber(Real quantity) {
    int decimals = 0;
    while (decimals < 9 && quantity * std::pow(10.0, decimals) < 0.999) {
        ++decimals;
    }
    return FormatReal(quantity, 0, decimals);
}

struct FixedText {
    Pt at;
    std::string text;
};

// The names of the axes.
const FixedText QAxisName{{Ox + 5, Oy - 280}, "q,Im"};
const FixedText DAxisName{{Ox + 210, Oy - 15}, "d,Re"};

// The scale arrows' labels: the current's starts beside its arrow; the loading's and the
// voltage's numbers end one blank before their arrow, which runs through that blank, and the
// unit follows on its other side.
std::array<FixedText, 3> ScaleLabels(const Layout& layout) {
    const std::string current = ScaleNumber(layout.current.arrowQuantity);
    const std::string loading = ScaleNumber(layout.loading.arrowQuantity);
    const std::string voltage = ScaleNumber(layout.voltage.arrowQuantity);
    const int numbersEnd = Ox - 83;
    return {{{{Ox + 45, Oy + 65}, current + " A"},
             {{numbersEnd - 8 * TextCells(loading), Oy + 60}, loading + " A/cm"},
             {{numbersEnd - 8 * TextCells(voltage), Oy - 65}, voltage + " V"}}};
}

// The cells of the texts beside the diagram that the labels keep off: the axes' names and
// the scale arrows' labels.
std::vector<PixelBox> FixedTextInk(const Layout& layout) {
    std::vector<PixelBox> ink;
    const std::array<FixedText, 3> scales = ScaleLabels(layout);
    for (const FixedText* t : {&QAxisName, &DAxisName, &scales[0], &scales[1], &scales[2]}) {
        if (const auto box = TextInkBox(t->at.x, t->at.y, t->text)) {
            ink.push_back(*box);
        }
    }
    return ink;
}

// Label k sits at (x, y) with its top-left corner; 8 x 8 pixels a character.
Box LabelBox(const Label& label) {
    return {label.at.x, label.at.y, label.at.x + 8 * TextCells(label.text) - 1, label.at.y + 7};
}

// The labels of the plan in writing order (the over-excited case's second "Is" last). A label
// is written where its arrow is long enough and the label lies within the cleared areas.
std::vector<Label> PlanLabels(const Plan& plan, const Quantities& q, const Layout& layout) {
    const auto& t = plan.t;
    std::array<Pt, TipCount + 1> at{};
    int count = 0;
    switch (plan.c) {
    case CaseNoLoad:
        count = 4;
        at[1] = {Ox + 4, (2 * t[1].y + Oy) / 3};
        at[2] = {(Ox + t[2].x) / 2 - 12, Oy - 20};
        at[3] = {(Ox + t[3].x) / 2, Oy + 4};
        at[4] = {Ox + 4, (Oy + t[4].y) / 2};
        break;
    case CaseShortCircuit:
        count = 9;
        at[1] = {(Ox + t[1].x) / 2 - 2, Oy - 18};
        at[2] = {(2 * Ox + t[3].x - t[1].x) / 2, Oy - 21};
        at[3] = {(Ox + t[3].x) / 2, Oy + 4};
        at[4] = {Ox + 4, (Oy + t[4].y) / 2};
        at[5] = {Ox - 28, (2 * Oy + t[4].y - t[6].y) / 2 + 5};
        at[6] = {Ox - 43, (Oy + t[6].y) / 2 - 2};
        at[7] = {Ox - 75, (Oy + t[7].y) / 2 - 5};
        at[8] = {Ox - 67, (2 * Oy + t[9].y - t[7].y) / 2 - 10};
        at[9] = {Ox + 5, (Oy + t[9].y) / 2};
        break;
    case CaseUnderExcited: {
        count = 11;
        const int m = (t[8].y + t[7].y) / 2;
        at[1] = {(Ox + t[1].x) / 2 - 12, Oy - 20};
        at[2] = {(Ox + t[2].x) / 2, Oy + 4};
        at[3] = {t[1].x - 10, Oy + 4};
        at[4] = {Ox + 4, (Oy + t[4].y) / 2};
        at[5] = {Ox - 25, t[4].y - 10};
        at[6] = {Ox - 28, (Oy + t[6].y) / 2 - 2};
        at[7] = {Ox - 36, (Oy + t[7].y) / 2 - 5};
        at[8] = {Ox - 17, m};
        at[9] = {Ox + 13, m};
        at[10] = {Ox + 13, (t[11].y + t[7].y) / 2};
        at[11] = {Ox + 15, (Oy + t[11].y) / 2};
        break;
    }
    case CaseOverExcited: {
        count = 11;
        const int m = (t[8].y + t[7].y) / 2;
        at[1] = {(Ox + t[1].x) / 2 - 12, Oy - 20};
        at[2] = {(t[1].x + t[3].x) / 2 + 8, Oy - 20};
        at[3] = {(Ox + t[3].x) / 2, Oy + 4};
        at[4] = {Ox + 4, (Oy + t[4].y) / 2};
        at[5] = {Ox - 28, (t[4].y + t[6].y) / 2};
        at[6] = {Ox - 28, (Oy + t[6].y) / 2 - 2};
        at[7] = {Ox - 49, (Oy + t[7].y) / 2 - 5};
        at[8] = {Ox - 31, m};
        at[9] = {Ox + 8, m};
        at[10] = {Ox + 8, (t[11].y + t[7].y) / 2};
        at[11] = {Ox + 8, (Oy + t[11].y) / 2};
        break;
    }
    }
    std::vector<Label> labels;
    for (int k = 1; k <= count; ++k) {
        Label label{at[k], Labels[plan.c][k - 1], true};
        if (plan.c == CaseShortCircuit) {
            label.shown = ShortCircuitArrowLength(k, q, layout) >
                          ShortCircuitLabelLengths()[static_cast<std::size_t>(k)];
        }
        labels.push_back(label);
    }
    if (plan.c == CaseOverExcited) {
        labels.push_back({{Ox - (t[3].x - t[1].x) / 2 - 10, Oy - 10}, "Is", true});
    }
    const std::vector<PixelBox> fixed = FixedTextInk(layout);
    std::vector<PixelBox> room;
    for (const Box& area : ClearedAreas) {
        room.push_back(
            {std::max(area.x1, 0), area.y1, area.x2, std::min(area.y2, ScreenHeight - 1)});
    }
    for (Label& label : labels) {
        label.shown = label.shown && InsideClearedAreas(LabelBox(label));
        // A label over an axis's or a scale arrow's text moves off it by the shortest way
        // within the cleared areas, or stays unwritten where there is no such place.
        const Box box = LabelBox(label);
        const PixelBox ink{box.x1, box.y1, box.x2, box.y2};
        const auto covers = [&](const PixelBox& b) {
            return std::any_of(fixed.begin(), fixed.end(),
                               [&](const PixelBox& f) { return Overlaps(b, f); });
        };
        if (label.shown && covers(ink)) {
            const PixelMove move = MoveIntoRoom(ink, room, fixed);
            label.at = {label.at.x + static_cast<int>(move.dx),
                        label.at.y + static_cast<int>(move.dy)};
            label.shown = !covers(Moved(ink, move)) && InsideClearedAreas(LabelBox(label));
        }
    }
    return labels;
}

// ---- Fitting the scales to the data ---------------------------------------------------------

// One operating point of the keys: the excitation step, at no load or in short circuit.
struct OperatingPoint {
    Real step = 0;
    bool shortCircuit = false;
};

std::vector<OperatingPoint> AllOperatingPoints() {
    std::vector<OperatingPoint> points;
    for (const bool shortCircuit : {false, true}) {
        for (const Real step : AllSteps()) {
            points.push_back({step, shortCircuit});
        }
    }
    return points;
}

Plan PlanAt(const Layout& layout, const OperatingPoint& point, Quantities* q) {
    *q = Compute(layout.m, OffsetOfStep(layout.m, point.step), point.shortCircuit);
    const Case c = CaseOf(point.shortCircuit, q->dI);
    return PlanArrows(c, Tips(c, *q, layout));
}

// The first operating point at which an arrow of the axis (or any, for Axis::None) leaves the
// cleared areas, with the arrow's number (0 for a bar).
struct Misfit {
    OperatingPoint point;
    int k = 0;
};
std::optional<Misfit> FirstMisfit(const Layout& layout, Axis axis,
                                  const std::vector<OperatingPoint>& points) {
    for (const OperatingPoint& point : points) {
        Quantities q;
        const Plan plan = PlanAt(layout, point, &q);
        const int outside = FirstOutside(plan, axis);
        if (outside >= 0) {
            return Misfit{point, plan.steps[static_cast<std::size_t>(outside)].k};
        }
    }
    return std::nullopt;
}

// The largest magnitude the axis's quantities take over the operating points.
Real Largest(const Machine& m, Axis axis, const std::vector<OperatingPoint>& points) {
    Real largest = 0;
    for (const OperatingPoint& point : points) {
        const Quantities q = Compute(m, OffsetOfStep(m, point.step), point.shortCircuit);
        const std::array<Real, 3> values =
            axis == Axis::Current   ? std::array<Real, 3>{q.Imu, q.Is, q.If}
            : axis == Axis::Voltage ? std::array<Real, 3>{q.Us, q.Ush, q.Up}
                                    : std::array<Real, 3>{q.Af, q.Amu, q.As};
        for (const Real value : values) {
            largest = std::max(largest, std::fabs(value));
        }
    }
    return largest;
}

// The room of each axis from the origin to the edge of the cleared areas (right, up, down):
// no scale at which the largest quantity is longer than that can fit.
Real AxisRoom(Axis axis) {
    return axis == Axis::Current ? 209.0 : axis == Axis::Voltage ? Oy - 20.0 : 479.0 - Oy;
}

// The scale arrows stand for a round quantity whose arrow is at least as long as the built-in
// one of its kind (current 46, voltage 53 pixels) and at most 2.5 times that; the current
// loading's arrow starts at 45 pixels, so that it ends above the screen's bottom edge.
Real ScaleArrowPixels(Axis axis) {
    return axis == Axis::Current ? 46.0 : axis == Axis::Voltage ? 53.0 : 45.0;
}

// The scale of each axis: the built-in one while every arrow of the axis stays inside the
// cleared areas over all operating points at it, unless a 1-2-5 scale at least twice as large
// fits too (a small machine's diagram would shrink to a dot); else the largest 1-2-5 scale at
// which everything fits. False when no scale fits, *misfit naming where.
bool FitScales(Layout* layout, Misfit* misfit) {
    const std::vector<OperatingPoint> points = AllOperatingPoints();
    for (const Axis axis : {Axis::Current, Axis::Voltage, Axis::Loading}) {
        Scale& scale = layout->ScaleOf(axis);
        const Scale builtIn = scale;
        const bool builtInFits = !FirstMisfit(*layout, axis, points);
        const Real largest = Largest(layout->m, axis, points);
        Real series = SeriesValueAtMost(AxisRoom(axis) / largest);
        std::optional<Misfit> seriesMisfit;
        for (int tries = 0; tries < 40 && series > 0; ++tries) {
            scale = {series, 1.0, 1.0};
            seriesMisfit = FirstMisfit(*layout, axis, points);
            if (!seriesMisfit) {
                break;
            }
            series = SeriesValueAtMost(series * 0.9);
        }
        const bool seriesFits = series > 0 && !seriesMisfit;
        if (builtInFits && !(seriesFits && series >= 2.0 * builtIn.Exact(1.0))) {
            scale = builtIn;
            continue;
        }
        if (!seriesFits) {
            scale = builtIn;
            *misfit = seriesMisfit.value_or(Misfit{});
            return false;
        }
        scale = {series, 1.0, SeriesValueAtLeast(ScaleArrowPixels(axis) / series)};
    }
    return true;
}

// ---- The screen -----------------------------------------------------------------------------

// The model value and unit of the quantity an arrow's label names first ("Iµ,B" names Iµ,
// "Ush=Up=Us" Ush); none for a voltage drop or the short-circuit current.
struct QuantityValue {
    Real value = std::numeric_limits<Real>::quiet_NaN();
    const char* unit = "";
};
QuantityValue ValueNamed(std::string_view label, const Quantities& q) {
    const std::string_view name = label.substr(0, label.find_first_of(",= "));
    const struct {
        std::string_view name;
        Real value;
        const char* unit;
    } known[] = {{"Iµ", q.Imu, "A"},   {"Is", q.Is, "A"},     {"I'f", q.If, "A"},
                 {"Af", q.Af, "A/cm"}, {"Aµ", q.Amu, "A/cm"}, {"As", q.As, "A/cm"},
                 {"Us", q.Us, "V"},    {"Ush", q.Ush, "V"},   {"Up", q.Up, "V"}};
    for (const auto& entry : known) {
        if (entry.name == name) {
            return {entry.value, entry.unit};
        }
    }
    return {};
}

struct ShifterState {
    Real ExcitationStep = 0; // the excitation step in amperes of the layout's machine
    bool ShortCircuit = false;
    bool LabelsShown = true;
    int LineWidth = 5;
    bool redraw = true;
    Layout layout;

    void reset() { *this = ShifterState{}; }
} shifter;

void BlackBar(int x1, int y1, int x2, int y2) {
    SetFillStyle(SolidFill, Black);
    Bar(x1, y1, x2, y2);
}

int ArrowColor(Case c, int k) {
    const ColorPair pair = Colors[c][k - 1];
    return Settings().MonoMode ? pair.mono : pair.color;
}

// Draws the plan's arrows and bars; every arrow becomes a row of the phasor table: the arrow
// in pixels (y up) and the model value of the quantity it shows.
void DrawPlan(const Plan& plan, const Quantities& q, DataTable& phasors) {
    for (int i = 0; i < plan.count; ++i) {
        const Step& step = plan.steps[static_cast<std::size_t>(i)];
        if (step.bar) {
            BlackBar(step.from.x, step.from.y, step.to.x, step.to.y);
            continue;
        }
        const int k = step.k;
        DrawArrow(shifter.LineWidth, step.from.x, step.from.y, step.to.x, step.to.y,
                  ArrowColor(plan.c, k));
        const int dx = step.to.x - step.from.x;
        const int dy = step.from.y - step.to.y;
        const QuantityValue v = ValueNamed(Labels[plan.c][k - 1], q);
        const Real none = std::numeric_limits<Real>::quiet_NaN();
        AddRow(phasors,
               {NumberField(k), TextField(Labels[plan.c][k - 1]), NumberField(v.value),
                TextField(v.unit), NumberField(std::hypot(dx, dy)),
                NumberField(dx == 0 && dy == 0 ? none
                                               : std::atan2(dy, dx) * 180.0 / std::numbers::pi)});
    }
}

void DrawLabels(const std::vector<Label>& labels) {
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetColor(White);
    for (const Label& label : labels) {
        if (label.shown) {
            OutTextXY(label.at.x, label.at.y, label.text);
        }
    }
}

void DrawQAxis() {
    ThinArrow(Ox, Oy - 260, Ox, Oy - 300, White);
    SetColor(White);
    OutTextXY(QAxisName.at.x, QAxisName.at.y, QAxisName.text);
}

void Redraw() {
    // The cleared areas (ClearedAreas) in black, the q axis drawn again over its strip.
    for (const Box& area : ClearedAreas) {
        BlackBar(area.x1, area.y1, area.x2, area.y2);
    }
    DrawQAxis();
    const Layout& layout = shifter.layout;
    const Quantities q =
        Compute(layout.m, OffsetOfStep(layout.m, shifter.ExcitationStep), shifter.ShortCircuit);
    const Case c = CaseOf(shifter.ShortCircuit, q.dI);
    const Plan plan = PlanArrows(c, Tips(c, q, layout));
    DataTable& phasors =
        StartCurveTable("zeiger", {{Texts(Txt::ColumnNumber), ""},
                                   {Texts(Txt::ColumnName), ""},
                                   {Texts(Txt::ColumnMagnitude), ""},
                                   {Texts(Txt::ColumnUnit), ""},
                                   {Texts(Txt::ColumnLength), Texts(Txt::UnitPixel)},
                                   {Texts(Txt::ColumnAngle), "°"}});
    const Txt caseNames[] = {Txt::CaseNoLoad, Txt::CaseShortCircuit, Txt::CaseUnderExcited,
                             Txt::CaseOverExcited};
    DataTable& values = StartMachineValueTable("werte", "phase_shifter");
    AddTextValue(values, Texts(Txt::ValueCase), Texts(caseNames[c]));
    for (const NamedValue& value : ValuesOf(q)) {
        AddValue(values, value.name, value.value, value.unit);
    }
    DrawPlan(plan, q, phasors);
    if (shifter.LabelsShown) {
        DrawLabels(PlanLabels(plan, q, layout));
    }
}

void DrawStaticScreen() {
    const bool mono = Settings().MonoMode;
    const Layout& layout = shifter.layout;
    SetTextStyle(DefaultFont, HorizDir, 1);
    DrawTitleBadge(0, 7, "KELVANOR 2.0", mono ? DarkGray : Red, mono ? White : Yellow);
    OutTextXY(120, 10, Texts(Txt::Title));

    SetColor(White);
    OutTextXY(420, 355, Texts(Txt::KeyExcitation));
    OutTextXY(420, 370, Texts(Txt::KeyNoLoad));
    OutTextXY(420, 385, Texts(Txt::KeyShortCircuit));
    OutTextXY(420, 400, Texts(Txt::KeyLabelsOff));
    OutTextXY(420, 415, Texts(Txt::KeyArrowWidth));
    OutTextXY(420, 445, Texts(Txt::KeyEnd));
    for (const FixedText& label : ScaleLabels(layout)) {
        OutTextXY(label.at.x, label.at.y, label.text);
    }

    DrawQAxis();
    ThinArrow(Ox + 210, Oy, Ox + 250, Oy, White);
    SetColor(White);
    OutTextXY(DAxisName.at.x, DAxisName.at.y, DAxisName.text);

    BoldArrow(Ox + 50, Oy + 60, Ox + 50 + layout.current.Length(layout.current.arrowQuantity),
              Oy + 60, mono ? DarkGray : Red);
    BoldArrow(Ox - 80, Oy + 40, Ox - 80,
              Oy + 40 + layout.loading.Length(layout.loading.arrowQuantity),
              mono ? DarkGray : Brown);
    BoldArrow(Ox - 80, Oy - 40, Ox - 80,
              Oy - 40 - layout.voltage.Length(layout.voltage.arrowQuantity),
              mono ? LightGray : Blue);
}

void ShowShortCircuitTexts(bool on) {
    SetColor(on ? (Settings().MonoMode ? White : Yellow) : Black);
    OutTextXY(240, 180, Texts(Txt::ShortCircuit));
    SetColor(on ? White : Black);
    OutTextXY(420, 385, ShortCircuitUndoText());
}

// The labels key's last word changes: the old ending, padded to the new one's length, is
// written again in black, then the new ending in white, each in its place on the line.
void SwitchLabelsKey(bool shown) {
    const std::string_view before = Texts(shown ? Txt::KeyLabelsOn : Txt::KeyLabelsOff);
    const std::string_view after = Texts(shown ? Txt::KeyLabelsOff : Txt::KeyLabelsOn);
    const int common = CommonCells(before, after);
    std::string erased = TailAfter(before, common);
    const int missing = TextCells(after) - TextCells(before);
    if (missing > 0) {
        erased += std::string(static_cast<std::size_t>(missing), ' ');
    }
    SetColor(Black);
    OutTextXY(420, 400, erased);
    SetColor(White);
    OutTextXY(420, 400, TailAfter(after, common));
}

// Applies one key; false when the key is refused or has no meaning here.
bool HandleKey(char key) {
    Real& step = shifter.ExcitationStep;
    switch (key) {
    case '+':
    case '-':
        return StepExcitation(step, key);
    case 'K':
    case 'k':
        shifter.ShortCircuit = !shifter.ShortCircuit;
        ShowShortCircuitTexts(shifter.ShortCircuit);
        return true;
    case 'L':
    case 'l':
        if (!shifter.ShortCircuit && step == 0) {
            return false;
        }
        shifter.ShortCircuit = false;
        SetColor(Black);
        OutTextXY(240, 180, Texts(Txt::ShortCircuit));
        step = 0;
        OutTextXY(420, 385, ShortCircuitUndoText());
        return true;
    case 'S':
    case 's':
        shifter.LabelsShown = !shifter.LabelsShown;
        SwitchLabelsKey(shifter.LabelsShown);
        return true;
    case '1':
    case '2':
    case '3': {
        const int width = 2 * (key - '1') + 1;
        if (shifter.LineWidth == width) {
            return false;
        }
        shifter.LineWidth = width;
        return true;
    }
    default:
        return false;
    }
}

// The machine of the data with the scales fitted to it; the built-in scales where none fits
// (data that the check refuses).
Layout LayoutOf(const PhaseShifterData& data) {
    Layout layout{MachineOf(data)};
    Misfit misfit;
    if (!FitScales(&layout, &misfit)) {
        layout = Layout{MachineOf(data)};
    }
    return layout;
}

// An operating point as the check names it: the case and the excitation offset, e.g.
// "untererregt, ΔI = 400 A".
std::string PointName(const Machine& m, const OperatingPoint& point) {
    const Txt caseNames[] = {Txt::CaseNoLoad, Txt::CaseShortCircuit, Txt::CaseUnderExcited,
                             Txt::CaseOverExcited};
    const Real dI = OffsetOfStep(m, point.step);
    const bool whole = std::isfinite(dI) && dI == std::round(dI);
    return std::string(Texts(caseNames[CaseOf(point.shortCircuit, point.step)])) +
           ", ΔI = " + FormatReal(dI, 0, whole ? 0 : 1) + " A";
}

// The phasor an arrow shows, by its label ("Up"), or the bar beside it for k = 0.
std::string PhasorName(const Misfit& misfit) {
    if (misfit.k == 0) {
        return "jXsσ*Ik";
    }
    const Case c = CaseOf(misfit.point.shortCircuit, misfit.point.step);
    return Labels[c][misfit.k - 1];
}

} // namespace

NamedTextTable PhaseShifterTexts() {
    return {"phase_shifter", Texts.Rows()};
}

ScreenEnd RunPhaseShifter() {
    shifter.reset();
    shifter.layout = LayoutOf(Settings().machineData().PhaseShifter);
    BeginScreenTables();
    DrawStaticScreen();
    char key = 0;
    do {
        if (shifter.redraw) {
            shifter.redraw = false;
            Redraw();
        }
        key = ReadKey();
        if (HandleKey(key)) {
            shifter.redraw = true;
        }
    } while (key != ' ');
    return ScreenEnd::BackToMenu;
}

PhaseShifterScales PhaseShifterScalesFor(const PhaseShifterData& data) {
    const Layout layout = LayoutOf(data);
    return {layout.current.Exact(1.0),    layout.voltage.Exact(1.0),
            layout.loading.Exact(1.0),    layout.current.arrowQuantity,
            layout.voltage.arrowQuantity, layout.loading.arrowQuantity};
}

bool CheckPhaseShifterData(const MachineData& data, std::string* problem) {
    const Machine m = MachineOf(data.PhaseShifter);
    const std::vector<OperatingPoint> points = AllOperatingPoints();
    const auto refuse = [&](const OperatingPoint& point, const std::string& what) {
        *problem = MachineDataProblem(Texts(Txt::ScreenName), PointName(m, point), what);
        return false;
    };
    for (const OperatingPoint& point : points) {
        const Quantities q = Compute(m, OffsetOfStep(m, point.step), point.shortCircuit);
        for (const NamedValue& value : ValuesOf(q)) {
            if (!std::isfinite(value.value)) {
                return refuse(point, value.name + std::string(Texts(Txt::NotFinite)));
            }
        }
    }
    Layout layout{m};
    Misfit misfit;
    if (!FitScales(&layout, &misfit)) {
        return refuse(misfit.point, std::string(Texts(Txt::NoScale)));
    }
    if (const std::optional<Misfit> outside = FirstMisfit(layout, Axis::None, points)) {
        return refuse(outside->point,
                      PhasorName(*outside) + std::string(Texts(Txt::OutsideDiagram)));
    }
    return true;
}
