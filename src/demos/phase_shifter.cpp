// The phase-shifter demonstration: the phasor diagram of a cylindrical-rotor synchronous
// machine without active power, every phasor on the d axis (currents, to the right) or the q
// axis (voltages up, current loadings down), changed by the excitation, short circuit and no
// load keys. Relies on the line toolkit and the platform's graphics and keys; leaves the
// picture on the graphics screen and LastKey = 0.
#include "demos/phase_shifter.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "draw/lines.h"
#include "draw/text_cells.h"
#include "draw/title_badge.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "session/export.h"
#include "session/screen.h"
#include "session/shared_state.h"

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
    Count
};
// The labels key reads "off" while the labels are shown and "on" while they are hidden; the
// short-circuit key line is extended by the undo word after one blank.
constexpr TextTable<Txt> Texts = {
    {Txt::Title, "Zeigerdiagramm einer Synchronmaschine im Phasenschieberbetrieb",
     "Phasor diagram of a synchronous machine as synchronous condenser"},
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
};

// The undo word that extends the short-circuit key: placed one blank after the key's text.
std::string ShortCircuitUndoText() {
    return BlankCells(Texts(Txt::KeyShortCircuit)) + " " +
           std::string(Texts(Txt::ShortCircuitUndo));
}

// Machine constants.
constexpr Real Xsh = 3.3;    // main reactance, ohm
constexpr Real Xss = 0.6;    // leakage reactance, ohm
constexpr Real If0 = 2155.0; // referred field current at no load, A
constexpr Real Amu0 = 639.0; // current loading at no load, A/cm
constexpr Real U0 = Xsh * If0;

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

enum class Quantity { None, Imu, Is, If, Us, Ush, Up, MinusAf, MinusAmu, MinusAs };

enum Case { CaseNoLoad = 0, CaseShortCircuit = 1, CaseUnderExcited = 2, CaseOverExcited = 3 };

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

// The machine quantities of one operating point.
struct Quantities {
    Real Imu = If0;
    Real Is = 0;
    Real If = If0;
    Real Af = Amu0;
    Real Amu = Amu0;
    Real As = 0;
    Real Us = U0;
    Real Ush = U0;
    Real Up = U0;
};

struct ShifterState {
    Real ExcitationOffset = 0; // dI: I'f = I'f0 - dI
    bool ShortCircuit = false;
    bool LabelsShown = true;
    int LineWidth = 5;
    bool redraw = true;

    void reset() { *this = ShifterState{}; }
} shifter;

Case CurrentCase() {
    if (shifter.ShortCircuit) {
        return CaseShortCircuit;
    }
    if (shifter.ExcitationOffset == 0) {
        return CaseNoLoad;
    }
    return shifter.ExcitationOffset > 0 ? CaseUnderExcited : CaseOverExcited;
}

Quantities Compute() {
    const Real dI = shifter.ExcitationOffset;
    const Real factor = (3.0 * (If0 + dI) / If0 + 17.0) / 20.0;
    Quantities q;
    q.If = If0 - dI;
    q.Af = Amu0 * q.If / If0;
    q.Up = Xsh * q.If * factor;
    q.Us = U0;
    if (shifter.ShortCircuit) {
        q.Imu = q.If * Xss / (Xss + Xsh);
        q.Amu = q.Af * Xss / (Xss + Xsh);
        q.Ush = Xsh * q.Imu;
    } else {
        q.Imu = If0;
        q.Amu = Amu0;
        q.Ush = U0 - Xss * dI;
    }
    q.As = q.Amu - q.Af;
    q.Is = dI;
    return q;
}

int CurrentLength(Real i) {
    return Trunc(250.0 * i / 5400.0);
}
int VoltageLength(Real u) {
    return Trunc(150.0 * u / 7000.0);
}
int LoadingLength(Real a) {
    return Trunc(150.0 * a / 1200.0);
}

// Tip k (1..11): the length along the d axis (x) or the q axis (y up), plus the fixed offset.
std::array<Pt, TipCount + 1> Tips(Case c, const Quantities& q) {
    std::array<Pt, TipCount + 1> tips{};
    for (int k = 1; k <= TipCount; ++k) {
        int dx = 0;
        int dy = 0;
        switch (TipQuantities[c][k - 1]) {
        case Quantity::None:
            break;
        case Quantity::Imu:
            dx = CurrentLength(q.Imu);
            break;
        case Quantity::Is:
            dx = CurrentLength(q.Is);
            break;
        case Quantity::If:
            dx = CurrentLength(q.If);
            break;
        case Quantity::Us:
            dy = VoltageLength(q.Us);
            break;
        case Quantity::Ush:
            dy = VoltageLength(q.Ush);
            break;
        case Quantity::Up:
            dy = VoltageLength(q.Up);
            break;
        case Quantity::MinusAf:
            dy = -LoadingLength(q.Af);
            break;
        case Quantity::MinusAmu:
            dy = -LoadingLength(q.Amu);
            break;
        case Quantity::MinusAs:
            dy = -LoadingLength(q.As);
            break;
        }
        const Pt o = Offsets[c][k - 1];
        tips[k] = {Ox + dx + o.x, Oy - dy - o.y};
    }
    return tips;
}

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

struct Picture {
    Case c = CaseNoLoad;
    std::array<Pt, TipCount + 1> t{};
    const Quantities* q = nullptr;
    DataTable* phasors = nullptr; // every arrow drawn, as a row

    Pt o(int k) const { return Offsets[c][k - 1]; }
    int color(int k) const {
        const ColorPair pair = Colors[c][k - 1];
        return MonoMode ? pair.mono : pair.color;
    }
    void arrow(Pt from, Pt to, int k) const {
        DrawArrow(shifter.LineWidth, from.x, from.y, to.x, to.y, color(k));
        // The arrow in pixels (y up) and the model value of the quantity it shows.
        const int dx = to.x - from.x;
        const int dy = from.y - to.y;
        const QuantityValue v = ValueNamed(Labels[c][k - 1], *q);
        const Real none = std::numeric_limits<Real>::quiet_NaN();
        AddRow(*phasors,
               {NumberField(k), TextField(Labels[c][k - 1]), NumberField(v.value),
                TextField(v.unit), NumberField(std::hypot(dx, dy)),
                NumberField(dx == 0 && dy == 0 ? none
                                               : std::atan2(dy, dx) * 180.0 / std::numbers::pi)});
    }
};

void BlackBar(int x1, int y1, int x2, int y2) {
    SetFillStyle(SolidFill, Black);
    Bar(x1, y1, x2, y2);
}

void DrawArrows(const Picture& pic) {
    const auto& t = pic.t;
    switch (pic.c) {
    case CaseNoLoad:
        for (int k = 1; k <= 4; ++k) {
            pic.arrow(Plus(Origin, pic.o(k)), t[k], k);
        }
        break;
    case CaseShortCircuit:
        pic.arrow(Plus(Origin, pic.o(1)), t[1], 1);
        BlackBar(Ox - 10, Oy - 16, Ox + 2, Oy - 4);
        pic.arrow(Plus(t[3], pic.o(2)), t[1], 2);
        pic.arrow(Plus(Origin, pic.o(3)), t[3], 3);
        pic.arrow(Plus(Origin, pic.o(4)), t[4], 4);
        pic.arrow(Plus(t[4], pic.o(5)), t[6], 5);
        pic.arrow(Plus(Origin, pic.o(6)), t[6], 6);
        BlackBar(Ox - 23, Oy - 16, Ox - 3, Oy);
        pic.arrow(t[7], {Ox + pic.o(7).x, Oy}, 7);
        BlackBar(t[7].x - 13, t[7].y - 20, t[7].x + 7, t[7].y);
        pic.arrow(Plus(t[9], pic.o(8)), t[7], 8);
        pic.arrow(Plus(Origin, pic.o(9)), t[9], 9);
        break;
    case CaseUnderExcited:
        pic.arrow(Plus(Origin, pic.o(1)), t[1], 1);
        pic.arrow(t[2], Plus(t[1], pic.o(3)), 3);
        pic.arrow(Plus(Origin, pic.o(2)), t[2], 2);
        pic.arrow(Plus(Origin, pic.o(4)), t[4], 4);
        pic.arrow({t[6].x, t[6].y - pic.o(5).y}, {t[4].x + pic.o(5).x, t[4].y}, 5);
        pic.arrow(Plus(Origin, pic.o(6)), t[6], 6);
        pic.arrow(Plus(Origin, pic.o(7)), t[7], 7);
        pic.arrow(Plus(Origin, pic.o(8)), t[8], 8);
        pic.arrow({t[7].x + 2 * pic.o(9).x, t[7].y - pic.o(9).y}, {t[8].x + pic.o(9).x, t[8].y}, 9);
        pic.arrow({t[11].x, t[11].y - pic.o(10).y}, {t[7].x + 2 * pic.o(10).x, t[7].y}, 10);
        pic.arrow(Plus(Origin, pic.o(11)), t[11], 11);
        break;
    case CaseOverExcited:
        pic.arrow(Plus(Origin, pic.o(1)), t[1], 1);
        pic.arrow({t[3].x, t[3].y - pic.o(2).y}, {t[1].x + pic.o(2).x, t[1].y}, 2);
        pic.arrow(Origin, {Ox + t[1].x - t[3].x, Oy}, 2);
        pic.arrow(Plus(Origin, pic.o(3)), t[3], 3);
        pic.arrow(Plus(Origin, pic.o(4)), t[4], 4);
        pic.arrow({t[4].x + pic.o(5).x, t[4].y}, {t[6].x, t[6].y - pic.o(5).y}, 5);
        pic.arrow(Plus(Origin, pic.o(6)), t[6], 6);
        pic.arrow({Ox - 2 * pic.o(7).x, Oy - pic.o(7).y}, {t[7].x - 3 * pic.o(7).x, t[7].y}, 7);
        pic.arrow({Ox - pic.o(8).x, Oy - pic.o(8).y}, {t[8].x - 2 * pic.o(8).x, t[8].y}, 8);
        pic.arrow({t[7].x + pic.o(10).x, t[7].y}, {t[11].x - pic.o(11).x, t[11].y - pic.o(11).y},
                  10);
        pic.arrow({t[8].x + pic.o(9).x, t[8].y}, {t[7].x + pic.o(9).x, t[7].y}, 9);
        pic.arrow({Ox, Oy - pic.o(11).y}, {t[11].x - pic.o(11).x, t[11].y}, 11);
        break;
    }
}

void DrawLabels(const Picture& pic, const Quantities& q) {
    const auto& t = pic.t;
    std::array<Pt, TipCount + 1> at{};
    std::array<bool, TipCount + 1> shown{};
    int count = 0;
    switch (pic.c) {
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
    for (int k = 1; k <= count; ++k) {
        shown[k] = true;
    }
    if (pic.c == CaseShortCircuit) {
        // Short arrows stay unlabelled.
        shown[1] = q.Imu > 176.0;
        shown[2] = q.Imu > 145.0;
        for (int k = 3; k <= 9; ++k) {
            shown[k] = q.Imu > 114.0;
        }
    }
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetColor(White);
    for (int k = 1; k <= count; ++k) {
        if (shown[k]) {
            OutTextXY(at[k].x, at[k].y, Labels[pic.c][k - 1]);
        }
    }
    if (pic.c == CaseOverExcited) {
        // The stator current drawn again from the origin.
        OutTextXY(Ox - (t[3].x - t[1].x) / 2 - 10, Oy - 10, "Is");
    }
}

void DrawQAxis() {
    ThinArrow(Ox, Oy - 260, Ox, Oy - 300, White);
    SetColor(White);
    OutTextXY(Ox + 5, Oy - 280, "q,Im");
}

void Redraw() {
    BlackBar(Ox - 150, Oy - 30, Ox + 209, Oy + 16);
    BlackBar(Ox - 68, Oy - 259, Ox + 80, Oy - 26);
    BlackBar(Ox - 40, Oy + 16, Ox + 44, Oy + 160);
    // At the strongest excitation the pole-wheel voltage reaches above the cleared area into
    // the q axis; that strip is cleared too and the axis drawn again.
    BlackBar(Ox - 68, 20, Ox + 80, Oy - 260);
    DrawQAxis();
    const Quantities q = Compute();
    Picture pic;
    pic.c = CurrentCase();
    pic.t = Tips(pic.c, q);
    pic.q = &q;
    pic.phasors = &StartCurveTable("zeiger", {{Texts(Txt::ColumnNumber), ""},
                                              {Texts(Txt::ColumnName), ""},
                                              {Texts(Txt::ColumnMagnitude), ""},
                                              {Texts(Txt::ColumnUnit), ""},
                                              {Texts(Txt::ColumnLength), Texts(Txt::UnitPixel)},
                                              {Texts(Txt::ColumnAngle), "°"}});
    const Txt caseNames[] = {Txt::CaseNoLoad, Txt::CaseShortCircuit, Txt::CaseUnderExcited,
                             Txt::CaseOverExcited};
    DataTable& values = StartMachineValueTable("werte");
    AddTextValue(values, Texts(Txt::ValueCase), Texts(caseNames[pic.c]));
    AddValue(values, "ΔI", shifter.ExcitationOffset, "A");
    AddValue(values, "Iµ", q.Imu, "A");
    AddValue(values, "Is", q.Is, "A");
    AddValue(values, "I'f", q.If, "A");
    AddValue(values, "Af", q.Af, "A/cm");
    AddValue(values, "Aµ", q.Amu, "A/cm");
    AddValue(values, "As", q.As, "A/cm");
    AddValue(values, "Us", q.Us, "V");
    AddValue(values, "Ush", q.Ush, "V");
    AddValue(values, "Up", q.Up, "V");
    DrawArrows(pic);
    if (shifter.LabelsShown) {
        DrawLabels(pic, q);
    }
}

void DrawStaticScreen() {
    const bool mono = MonoMode;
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
    OutTextXY(Ox + 45, Oy + 65, "1000 A");
    OutTextXY(Ox - 107, Oy + 60, "400 A/cm");
    OutTextXY(Ox - 115, Oy - 65, "2500 V");

    DrawQAxis();
    ThinArrow(Ox + 210, Oy, Ox + 250, Oy, White);
    SetColor(White);
    OutTextXY(Ox + 210, Oy - 15, "d,Re");

    BoldArrow(Ox + 50, Oy + 60, Ox + 50 + CurrentLength(1000.0), Oy + 60, mono ? DarkGray : Red);
    BoldArrow(Ox - 80, Oy + 40, Ox - 80, Oy + 40 + LoadingLength(400.0), mono ? DarkGray : Brown);
    BoldArrow(Ox - 80, Oy - 40, Ox - 80, Oy - 40 - VoltageLength(2500.0), mono ? LightGray : Blue);
}

void ShowShortCircuitTexts(bool on) {
    SetColor(on ? (MonoMode ? White : Yellow) : Black);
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
    Real& dI = shifter.ExcitationOffset;
    switch (key) {
    case '+':
        if (dI <= -1955.0) {
            return false;
        }
        dI = dI == 0 ? -600.0 : dI - 200.0;
        if (dI == 200.0) {
            dI = 0;
        }
        return true;
    case '-':
        if (dI >= 1955.0) {
            return false;
        }
        dI = dI == 0 ? 400.0 : dI + 200.0;
        if (dI == -400.0) {
            dI = 0;
        }
        return true;
    case 'K':
    case 'k':
        shifter.ShortCircuit = !shifter.ShortCircuit;
        ShowShortCircuitTexts(shifter.ShortCircuit);
        return true;
    case 'L':
    case 'l':
        if (!shifter.ShortCircuit && dI == 0) {
            return false;
        }
        shifter.ShortCircuit = false;
        SetColor(Black);
        OutTextXY(240, 180, Texts(Txt::ShortCircuit));
        dI = 0;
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

} // namespace

NamedTextTable PhaseShifterTexts() {
    return {"phase_shifter", Texts.Rows()};
}

void RunPhaseShifter() {
    shifter.reset();
    BeginScreenTables();
    DrawStaticScreen();
    do {
        if (shifter.redraw) {
            shifter.redraw = false;
            Redraw();
        }
        LastKey = ReadKey();
        if (HandleKey(LastKey)) {
            shifter.redraw = true;
        }
    } while (LastKey != ' ');
    LastKey = 0;
}

bool CheckPhaseShifterData(const MachineData&, std::string*) {
    return true; // PLACEHOLDER: the sweep over the screen's keys comes with the screen's data
}
