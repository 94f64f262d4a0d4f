// The salient-pole synchronous-machine screen: the texts, ladder, chart and hooks of a locus
// screen (locus_screen.h) for the current Is = -Ia + Ib + Ic of a machine with reactances Xd, Xq on
// the network voltage Us. Us and the four excitation levels of the keys 5, 6, 8 and 9 come from the
// machine data in force on entry; the screen parameters are Up in (rounded) hundredths, as the
// panel shows it, and the level's index, so that every key that changes the level is a parameter
// change. The current scale is fixed for the run: 55 model units per unit current, or a smaller one
// where the data would carry a phasor out of the diagram. Owns the reactances, levels and model
// results of the run; leaves the workbench state behind for the tests to read.
#include "workbench/salient_pole_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "draw/lines.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/induction_circuit.h"
#include "session/settings.h"
#include "workbench/locus_screen.h"
#include "workbench/workbench.h"

namespace {

enum class Txt {
    TitleLarge,
    TitleLine2,
    OperatingKeys,
    KeyLine2Salient,
    KeyLine2Round,
    KeyLine3,
    PanelMaxTorque,
    PanelLoadAngle,
    CsvMaxTorque,
    CsvLoadAngle,
    CsvIa,
    CsvIsAbs,
    CsvCosPhi,
    CsvActivePower,
    CsvReactivePower,
    CsvPullOutTorque,
    CsvPullOutAngle,
    AxisRe,
    AxisIm,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::TitleLarge, "Zeigerdiagramm einer Schenkelpolsynchronmaschine",
     "Phasor diagram of a salient-pole synchronous machine"},
    {Txt::TitleLine2, "Schenkelpolsynchronmaschine", "salient-pole synchronous machine"},
    // Key line 1's [+]/[-] entry, padded to the column of the keys of lines 2 and 3.
    {Txt::OperatingKeys, "Winkel ändern  ", "change angle   "},
    {Txt::KeyLine2Salient, "[S] Kreuze Speichern   [5]/[6] %1[B] Beschriften an/aus ",
     "[S] keep locus points  [5]/[6] %1[B] labels on/off"},
    {Txt::KeyLine2Round, "[S] Kreuze Speichern   [6]     %1[B] Beschriften an/aus ",
     "[S] keep locus points  [6]     %1[B] labels on/off"},
    {Txt::KeyLine3, "[SPACE] Ende           [8]/[9] %1[K] Kreuze an/aus",
     "[SPACE] exit           [8]/[9] %1[K] locus points on/off"},
    {Txt::PanelMaxTorque, "max. Moment  =", "Pull-out torque ="},
    {Txt::PanelLoadAngle, "Polradwinkel =", "Load angle   ="},
    {Txt::CsvMaxTorque, "max. Moment", "Pull-out torque"},
    {Txt::CsvLoadAngle, "Polradwinkel", "Load angle"},
    // The readouts beside the panel's: Ia is the current's constant component, not its
    // magnitude; the powers are drawn from the network (P > 0 as a motor, Q > 0 under-excited);
    // the pull-out torque is the largest over every load angle, where "max. Moment" is the
    // largest of the table.
    {Txt::CsvIa, "Ia (konstanter Anteil von Is)", "Ia (constant component of Is)"},
    {Txt::CsvIsAbs, "|Is|", "|Is|"},
    {Txt::CsvCosPhi, "cos φ", "cos φ"},
    {Txt::CsvActivePower, "Wirkleistung P", "Active power P"},
    {Txt::CsvReactivePower, "Blindleistung Q", "Reactive power Q"},
    {Txt::CsvPullOutTorque, "Kippmoment", "Pull-out torque (all angles)"},
    {Txt::CsvPullOutAngle, "Kippwinkel", "Pull-out load angle"},
    // The axes' names, written as on the other screens in English.
    {Txt::AxisRe, "RE", "Re"},
    {Txt::AxisIm, "IM", "Im"},
};

// The data check's own words; the reasons both locus screens give are in locus_screen.cpp.
enum class CheckTxt { ScreenSalient, ScreenRound, Level, AngleAndLevel, TorqueNotPositive, Count };
constexpr TextTable<CheckTxt> CheckTexts = {
    {CheckTxt::ScreenSalient, "Schenkelpolsynchronmaschine", "salient-pole synchronous machine"},
    {CheckTxt::ScreenRound, "Schenkelpolsynchronmaschine (Sonderfall Xd = Xq)",
     "salient-pole synchronous machine (special case Xd = Xq)"},
    {CheckTxt::Level, "Taste %1 (Up = %2)", "key %1 (Up = %2)"},
    {CheckTxt::AngleAndLevel, "Polradwinkel %1°, Taste %2 (Up = %3)",
     "load angle %1°, key %2 (Up = %3)"},
    {CheckTxt::TorqueNotPositive,
     "das größte Moment der Kennlinie ist nicht positiv (die Kennlinie wird durch es geteilt)",
     "the largest torque of the characteristic is not positive (the chart is scaled by it)"},
};

constexpr Real BuiltInUnitsPerCurrent = 55.0; // 110 pixels per unit current
// Two entries with one decimal, such as "Up = 1.0 / Up = 1.5", take 19 characters and get 4
// blanks; with two decimals they take 21. The padding keeps the text after %1 in its column.
constexpr std::size_t ExcitationField = 23;   // characters of the key lines' Up entries
// Index into the levels, not a value of Up: level 2 is the one that key 8 selects.
constexpr int StartLevel = 2;
// Position in this array is the level index. HandleKey maps the same keys to the same indices, so
// both must change together for the check's messages to name the right key.
constexpr char LevelKeys[] = {'5', '6', '8', '9'};

struct SalientPoleState {
    Real Xd = SalientPoleData{}.Xd;
    Real Xq = SalientPoleData{}.Xq;
    Real Us = SalientPoleData{}.Us;
    std::array<Real, 4> levels = SalientPoleData{}.Up;
    SalientPoleResult result;
    bool builtIn = true; // the built-in data: the value panel in its own formats
    void reset() { *this = SalientPoleState{}; }
} st;

// The tips P2, P3 and P4 (h to the left, v up) at one model unit per unit current, unshrunk in
// the large view: Ia along the negative real axis, the real parts of Ib and Ic to the left, their
// imaginary parts upwards.
LocusTips Tips(const SalientPoleResult& r) {
    return {{{-r.Ia, 0.0}, {r.C3re, r.C3im}, {r.C4re, r.C4im}}};
}

// The load-angle ladder of the [+] and [-] keys: steps of 0.2 beyond +-1.1 (+-0.9 on the way
// out), of 0.15 down to +-0.1 and of 0.05 in between, limits +-1.8.
constexpr KeyLadder<Real> AngleLadder = {
    .top = 1.8,
    .up = {Outside(-1.1, 0.9, 0.2), Outside(-0.11, 0.09, 0.15), Below(0.1, 0.05)},
    .bottom = -1.79,
    .down = {Outside(-0.9, 1.1, 0.2), Outside(-0.09, 0.11, 0.15), Above(-0.1, 0.05)},
};

// Returned by reference: HandleKey and SetExcitation change the framework's live settings through
// it.
WorkbenchSettings& Now() {
    return Workbench().now;
}

// The clamp keeps the index valid for the four levels whatever the parameter holds.
int Level() {
    return std::clamp(Now().Parameters[1], 0, 3);
}

// Takes the exact level from the data and not the first parameter, which is rounded to hundredths:
// a level of 1.234 is parameter 123 but still enters the model as 1.234.
Real Up() {
    return st.levels[static_cast<std::size_t>(Level())];
}

Real Us() {
    return st.Us;
}

// An exact comparison is enough, because CheckSalientPoleData also makes this case by passing the
// same Xd twice. With equal reactances B in SolveSalientPole is zero, so P3 falls on P2 and Ib
// vanishes.
bool RoundRotor() {
    return st.Xd == st.Xq;
}

// "Up = a / Up = b" (or "Up = a" alone) padded to the field.
std::string ExcitationEntry(std::size_t first, bool both) {
    // With both set, first + 1 must still be a level, so first may be at most 2.
    std::string entry = "Up = " + SalientPoleUpText(st.levels[first]);
    if (both) {
        entry += " / Up = " + SalientPoleUpText(st.levels[first + 1]);
    }
    // The test also protects the unsigned subtraction below. A longer entry is not cut; it pushes
    // the rest of the key line to the right.
    if (entry.size() < ExcitationField) {
        entry.append(ExcitationField - entry.size(), ' ');
    }
    return entry;
}

std::string KeyLine(int line) {
    if (line == 2) {
        return RoundRotor() ? FillPlaces(Texts(Txt::KeyLine2Round), {ExcitationEntry(1, false)})
                            : FillPlaces(Texts(Txt::KeyLine2Salient), {ExcitationEntry(0, true)});
    }
    return FillPlaces(Texts(Txt::KeyLine3), {ExcitationEntry(2, true)});
}

TorquePoint TablePoint(int k) {
    const Real d = SalientPoleTableAngle(k);
    return {d / 100.0, SalientPoleTableTorque(d, Up(), Us(), st.Xd, st.Xq)};
}

Real LargestTorque() {
    return SalientPoleLargestTableTorque(Up(), Us(), st.Xd, st.Xq);
}

constexpr LocusTable Table = {TablePoint, LargestTorque, SalientPoleSlotIndex};

// Has to run before BuildPoints and DrawValues, which read st.result. The cross is set at the tip
// of the total current, the same point that P4 shows.
void ComputeModel() {
    st.result = SolveSalientPole(Now().OperatingValue, Up(), Us(), st.Xd, st.Xq);
    Workbench().CrossCurrent = {st.result.C4re, st.result.C4im};
}

LocusTips CurrentTips() {
    return Tips(st.result);
}

void DrawDiagram() {
    WorkbenchState& wb = Workbench();
    const int view = wb.now.ViewMode;
    const auto& p = wb.PhasorPoints;
    ThinArrow(p[1].x, p[1].y + 200, p[1].x, 70 - 60 * view, LightGray);
    ThinArrow(40 * view + 370, p[1].y, view + 10, p[1].y, LightGray);
    SetColor(White);
    OutTextXY(p[1].x + 5, 70 - 60 * view, Texts(Txt::AxisRe));
    OutTextXY(40 * view + 10, p[1].y - 11, Texts(Txt::AxisIm));

    const int c = ModeColor(DarkGray, Red);
    const int bright = ModeColor(White, LightRed);
    const bool noExcitation = Up() == 0.0;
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
    PlaceLocusLabels();
    const bool nearZero = std::fabs(wb.now.OperatingValue) < 0.01;
    const bool withIb = !RoundRotor();
    const bool withIc = !nearZero && !noExcitation;
    for (int k = 1; k <= 4; ++k) {
        if (k == 1 || k == 4 || (k == 2 && withIb) || (k == 3 && withIc)) {
            DrawLocusLabel(k);
        }
    }
}

// Two decimals each on the built-in data; on other data a number from the data shows the digits
// it needs.
void DrawValues() {
    const Real theta = Now().OperatingValue;
    const LocusPanelRow rows[] = {
        {160, " Up =", Up(), 6, 585, 155, 170, "Up", "", true},
        {180, " Us =", Us(), 6, 585, 175, 190, "Us", "", true},
        {200, " Xd =", st.Xd, 6, 585, 195, 210, "Xd", "", true},
        {220, " Xq =", st.Xq, 6, 585, 215, 230, "Xq", "", true},
        {240, Texts(Txt::PanelMaxTorque), LocusLargestTorque(), 7, 585, 235, 250,
         Texts(Txt::CsvMaxTorque), "", true},
        // The load angle follows the keys alone.
        {255, Texts(Txt::PanelLoadAngle), theta * 100.0, 7, 573, 250, 270, Texts(Txt::CsvLoadAngle),
         "°", false},
    };
    DataTable& values = DrawLocusPanel(rows, "salient_pole", st.builtIn);
    AddValue(values, Texts(Txt::CsvIa), st.result.Ia, "");
    const SalientPolePowers powers = SalientPolePowersOf(st.result, Us());
    AddValue(values, Texts(Txt::CsvIsAbs), powers.IsAbs, "");
    AddValue(values, Texts(Txt::CsvCosPhi), powers.cosPhi, "");
    AddValue(values, Texts(Txt::CsvActivePower), powers.P, "");
    AddValue(values, Texts(Txt::CsvReactivePower), powers.Q, "");
    const SalientPolePullOut pullOut = SalientPolePullOutTorque(Up(), Us(), st.Xd, st.Xq);
    AddValue(values, Texts(Txt::CsvPullOutTorque), pullOut.torque, "");
    AddValue(values, Texts(Txt::CsvPullOutAngle), pullOut.degrees, "°");
    PublishWorkbenchTables(
        {{Texts(Txt::CsvLoadAngle), "°"}, 100.0, {"M", ""}, {"Re(Is)", ""}, {"Im(Is)", ""}});
}

// The chart's height of a torque: the largest table torque at 1/2.6 above the zero line.
Real ChartY(Real torque, Real largest) {
    // With a largest torque of 2, a torque of 2 gives 0.825, zero gives 0.44 and -2 gives 0.055.
    // The magnitude in the divisor keeps the torque's sign, and a largest torque of zero would
    // divide by zero, which is why CheckVariant demands a positive one.
    return torque / (2.6 * std::fabs(largest)) + 0.44;
}

constexpr LocusChart Chart = {
    .axisX = 0.472, .labelX = 0.43, .letter = "Θ", .xDivisor = 3.96, .xZero = 0.472, .y = ChartY};

// Rounded hundredths alone could hide a level change: 1.501 and 1.504 both become 150, and the
// index still tells them apart.
std::array<int, 2> LevelParameters(int level) {
    return {Round(st.levels[static_cast<std::size_t>(level)] * 100.0), level};
}

// Changes settings and nothing else: the torque table, its largest value and st.result still
// describe the old level until FillTorqueTable and ComputeModel run. Crosses go off even when the
// key names the level already in force.
void SetExcitation(int level) {
    Now().Parameters = LevelParameters(level);
    Now().CrossesOn = false;
}

// The excitation keys [5], [6], [8] and [9]; Xd = Xq has no level without excitation: [5] keeps
// Up.
void HandleKey(char key) {
    const char* const at = std::find(std::begin(LevelKeys), std::end(LevelKeys), key);
    if (at == std::end(LevelKeys)) {
        return;
    }
    const int level = static_cast<int>(at - std::begin(LevelKeys));
    SetExcitation(level == 0 && RoundRotor() ? Level() : level);
}

const std::vector<Real>& ReachableAngles() {
    static const std::vector<Real> angles = AngleLadder.Reachable(SlipOffset);
    return angles;
}

// The levels the keys reach: all four, or without the first (key 5) when Xd = Xq.
int FirstLevel(Real Xd, Real Xq) {
    return Xd == Xq ? 1 : 0;
}

// Has to hold before FirstOutside is used: that function rounds the points to integer pixels, and
// an infinite or undefined value has no such pixel.
bool Finite(const SalientPoleResult& r) {
    return std::isfinite(r.Ia) && std::isfinite(r.B) && std::isfinite(r.C3re) &&
           std::isfinite(r.C3im) && std::isfinite(r.C4re) && std::isfinite(r.C4im);
}

// Every operating point of the keys' range, level by level, over every load angle.
LocusRange RangeOf(const SalientPoleData& data, Real Xd, Real Xq) {
    LocusRange range;
    for (int level = FirstLevel(Xd, Xq); level < 4; ++level) {
        const Real up = data.Up[static_cast<std::size_t>(level)];
        for (const Real theta : ReachableAngles()) {
            const SalientPoleResult r = SolveSalientPole(theta, up, data.Us, Xd, Xq);
            range.points.push_back({Finite(r), Tips(r)});
        }
    }
    return range;
}

// The variant's check: the torque characteristic of every level, then the currents and the
// diagram over every load angle and level.
bool CheckVariant(const SalientPoleData& data, Real Xd, Real Xq, std::string* problem) {
    const LocusCheck check{CheckTexts(Xd == Xq ? CheckTxt::ScreenRound : CheckTxt::ScreenSalient),
                           CheckTexts(CheckTxt::TorqueNotPositive), problem};
    const auto upText = [&](int level) {
        return FormatReal(data.Up[static_cast<std::size_t>(level)], 0, 2);
    };
    const int first = FirstLevel(Xd, Xq);
    for (int level = first; level < 4; ++level) {
        const Real up = data.Up[static_cast<std::size_t>(level)];
        std::array<Real, TablePointCount> torques{};
        for (int k = 0; k < TablePointCount; ++k) {
            torques[static_cast<std::size_t>(k)] =
                SalientPoleTableTorque(SalientPoleTableAngle(k), up, data.Us, Xd, Xq);
        }
        const std::string point = FillPlaces(CheckTexts(CheckTxt::Level),
                                             {std::string(1, LevelKeys[level]), upText(level)});
        if (!CheckLocusCurve(check, point, torques,
                             SalientPoleLargestTableTorque(up, data.Us, Xd, Xq), ChartY)) {
            return false;
        }
    }
    const std::size_t angles = ReachableAngles().size();
    return CheckLocusRange(
        check, RangeOf(data, Xd, Xq), BuiltInUnitsPerCurrent, [&](std::size_t i) {
            const int level = first + static_cast<int>(i / angles);
            return FillPlaces(CheckTexts(CheckTxt::AngleAndLevel),
                              {FormatReal(ReachableAngles()[i % angles] * 100.0, 0, 0),
                               std::string(1, LevelKeys[level]), upText(level)});
        });
}

} // namespace

NamedTextTable SalientPoleTexts() {
    return {"salient_pole_screen", Texts.Rows()};
}

NamedTextTable SalientPoleCheckTexts() {
    return {"salient_pole_check", CheckTexts.Rows()};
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

// Gives the nominal rungs of the key ladder in degrees: -180 to -120 in steps of 20, -100 to -25
// in steps of 15, -10 to 10 in steps of 5, then the mirror image up to 180 at k = 24. A change to
// the ladder must be made here and in SalientPoleSlotIndex as well.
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
    // Takes degrees, unlike SolveSalientPole, which takes hundreds of degrees. With Us = Up = 1,
    // Xd = 2 and Xq = 1, 45 degrees give 0.354 + 0.25 = 0.604.
    const Real angle = degrees / 180.0 * std::numbers::pi;
    return (Us * Up / Xd) * std::sin(angle) +
           (Us * Us / 2.0) * (1.0 / Xq - 1.0 / Xd) * std::sin(2.0 * angle);
}

// Inverse of SalientPoleTableAngle for an angle in hundreds of degrees, with one branch for each
// step size. In the branches of 0.15 a rung falls well inside its slot: -1.0 gives 4.33 and slot
// 4, 0.25 gives 15.67 and slot 15.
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
    // The small shift puts a rung just below the next whole number: 0.05 gives 13.998, which is
    // cut to 13, the slot of 5 degrees.
    return Trunc((theta - 0.0001) * 20.0 + 13.0);
}

// In the diagram the current is j·conj(C4) against the network voltage Us along the real axis
// (drawn upwards, the imaginary axis to the left): C4im is its component in phase with Us, C4re
// its leading quadrature component.
SalientPolePowers SalientPolePowersOf(const SalientPoleResult& r, Real Us) {
    SalientPolePowers powers;
    powers.IsAbs = std::hypot(r.C4re, r.C4im);
    powers.P = Us * r.C4im;
    powers.Q = -Us * r.C4re;
    const Real apparent = std::fabs(Us) * powers.IsAbs;
    powers.cosPhi = apparent > 0.0 ? powers.P / apparent : std::numeric_limits<Real>::quiet_NaN();
    return powers;
}

// M(ϑ) = a·sin ϑ + b·sin 2ϑ, a = Us·Up/Xd, b = (Us²/2)(1/Xq - 1/Xd), is largest where
// dM/dϑ = a·cos ϑ + 2b·cos 2ϑ = 0, that is 4b·c² + a·c - 2b = 0 for c = cos ϑ (c = 0 when
// b = 0). Each root in -1..1 gives the angles ±arccos c; the largest torque among them is the
// maximum over every angle, since M is smooth and periodic.
SalientPolePullOut SalientPolePullOutTorque(Real Up, Real Us, Real Xd, Real Xq) {
    const Real a = Us * Up / Xd;
    const Real b = (Us * Us / 2.0) * (1.0 / Xq - 1.0 / Xd);
    std::array<Real, 2> roots{};
    int count = 0;
    if (b == 0.0) {
        if (a != 0.0) {
            roots[count++] = 0.0;
        }
    } else {
        // The roots without cancellation: q = -(a + sgn(a)·√(a² + 32b²))/2, c = q/(4b), -2b/q.
        const Real q = -0.5 * (a + std::copysign(std::sqrt(a * a + 32.0 * b * b), a));
        roots[count++] = q / (4.0 * b);
        if (q != 0.0) {
            roots[count++] = -2.0 * b / q;
        }
    }
    // Where two angles give the same largest torque (without excitation the reluctance torque
    // peaks at 45° and at -135°), the one nearer to 0 counts.
    SalientPolePullOut best{0.0, std::numeric_limits<Real>::quiet_NaN()};
    for (int i = 0; i < count; ++i) {
        const Real c = roots[static_cast<std::size_t>(i)];
        if (!(std::fabs(c) <= 1.0 + 1e-12)) {
            continue;
        }
        const Real angle = std::acos(std::clamp(c, -1.0, 1.0));
        for (const Real at : {angle, -angle}) {
            const Real torque = a * std::sin(at) + b * std::sin(2.0 * at);
            const Real degrees = at / std::numbers::pi * 180.0;
            const Real tie = 1e-12 * std::fabs(torque);
            if (std::isnan(best.degrees) || torque > best.torque + tie ||
                (torque >= best.torque - tie && std::fabs(degrees) < std::fabs(best.degrees))) {
                best = {torque, degrees};
            }
        }
    }
    return best;
}

Real SalientPoleLargestTableTorque(Real Up, Real Us, Real Xd, Real Xq) {
    Real result = SalientPoleTableTorque(SalientPoleTableAngle(0), Up, Us, Xd, Xq);
    // A magnitude counts as rising only once its square exceeds this floor.
    Real previousSquare = 0.00001;
    Real candidate = 0.0;
    for (int k = 0; k < TablePointCount; ++k) {
        const Real m = SalientPoleTableTorque(SalientPoleTableAngle(k), Up, Us, Xd, Xq);
        // From the second point on, the comparison is with the square of the point before it. For
        // torques 0, -1, 0, 0.8, 1.2, 0.9 the candidate becomes -1, then 0.8 and 1.2, and stays
        // there as 0.9 is falling; the maximum taken below skips the negative one and returns 1.2.
        if (m * m > previousSquare) {
            candidate = m;
        }
        result = std::max(result, candidate);
        previousSquare = m * m;
    }
    return result;
}

Real SalientPoleCurrentScale(const SalientPoleData& data, Real Xd, Real Xq) {
    return LocusCurrentScale(RangeOf(data, Xd, Xq), BuiltInUnitsPerCurrent);
}

// One decimal where it is exact, else two: 1.5 gives "1.5" and 1.25 gives "1.25". The tolerance
// absorbs the binary rounding of the product with ten.
std::string SalientPoleUpText(Real Up) {
    const Real tenths = Up * 10.0;
    return FormatReal(Up, 0, std::fabs(tenths - std::round(tenths)) < 1e-9 ? 1 : 2);
}

ScreenEnd SalientPolePhasorScreen(Real Xd, Real Xq) {
    st.reset();
    st.Xd = Xd;
    st.Xq = Xq;
    const SalientPoleData& data = Settings().machineData().SalientPole;
    st.Us = data.Us;
    st.levels = data.Up;
    st.builtIn = data == BuiltInMachineData().SalientPole;
    const Real scale = SalientPoleCurrentScale(data, Xd, Xq);
    return RunLocusScreen(
        {
            .titleLarge = Texts(Txt::TitleLarge),
            .titleLine2 = Texts(Txt::TitleLine2),
            .operatingKeys = Texts(Txt::OperatingKeys),
            .keyLine = KeyLine,
            .labels = {"Ia", "Ib", "Ic", "Is"},
            .ladder = AngleLadder,
            .table = Table,
            .chart = Chart,
            // Data the check would refuse: the built-in scale, the graphics clipping what is off.
            .scale = scale > 0.0 ? scale : BuiltInUnitsPerCurrent,
            .computeModel = ComputeModel,
            .tips = CurrentTips,
            .drawDiagram = DrawDiagram,
            .drawValues = DrawValues,
            .handleKey = HandleKey,
        },
        {.dataSet = 0, .operatingValue = SlipOffset, .parameters = LevelParameters(StartLevel)});
}

// Tests the data as they stand and then with Xq set to Xd, which selects the special case in
// FirstLevel and in the messages. The second run is skipped when the first fails, so *problem
// describes the first failure; on success it is not written.
bool CheckSalientPoleData(const MachineData& data, std::string* problem) {
    const SalientPoleData& pole = data.SalientPole;
    return CheckVariant(pole, pole.Xd, pole.Xq, problem) &&
           CheckVariant(pole, pole.Xd, pole.Xd, problem);
}
