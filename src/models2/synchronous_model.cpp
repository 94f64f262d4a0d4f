// The synchronous machine phasor diagram 2.0: model state and quantities, the 15 polar points,
// the 26-entry phasor table, the two views, the values panel and the key loop. Relies on the
// frame and view primitives, the phasor-table renderer, the ColorScheme and Settings().MonoMode; leaves
// the shared tables as the last redraw wrote them.
#include "models2/synchronous_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <initializer_list>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "draw/panel_number.h"
#include "draw/scale_series.h"
#include "models2/model_frame.h"
#include "models2/model_state.h"
#include "models2/phasor_diagram.h"
#include "models2/synchronous_model_detail.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "platform/text.h"
#include "session/export.h"
#include "session/screen.h"
#include "session/settings.h"

namespace {

constexpr Real Pi = std::numbers::pi;

using Phasor = std::complex<Real>;

// The machine as the equations use it: the data and what follows from it once.
struct Machine {
    Real Us = 0.0;
    Real Rs = 0.0;
    Real Xh = 0.0;
    Real XsSigma = 0.0;
    Real Xd = 0.0; // Xh + Xsσ
    Real MiMax = 0.0;
    Real IfMax = 0.0;
    // Rs turns the impedance Rs + jXd back from j by alpha: |Z| = |Rs + jXd|, cos alpha = Xd / |Z|,
    // sin alpha = Rs / |Z|.
    Real Z = 0.0;
    Real Alpha = 0.0;
    Real CosAlpha = 1.0;
    Real SinAlpha = 0.0;
    // The keys' grids: start value and step of each pair of keys.
    Real MiStart = 0.0;
    Real MiStep = 0.0;
    Real IfStart = 0.0;
    Real IfStep = 0.0;
};

Machine MachineOf(const SynchronousDiagramData& data) {
    Machine m;
    m.Us = data.Us;
    m.Rs = data.Rs;
    m.Xh = data.Xh;
    m.XsSigma = data.XsSigma;
    m.Xd = data.Xh + data.XsSigma;
    m.MiMax = data.MiMax;
    m.IfMax = data.IfMax;
    if (m.Rs == 0.0) {
        m.Z = m.Xd;
    } else {
        m.Z = std::hypot(m.Rs, m.Xd);
        m.Alpha = std::atan2(m.Rs, m.Xd);
        m.CosAlpha = m.Xd / m.Z;
        m.SinAlpha = m.Rs / m.Z;
    }
    m.MiStart = Round(0.8 * m.MiMax);
    m.MiStep = m.MiMax / 10.0;
    m.IfStart = Round(0.8 * m.IfMax);
    m.IfStep = m.IfMax / 10.0;
    return m;
}

// The equations divide by these and step by them; anything else cannot be computed.
bool Computable(const Machine& m) {
    return std::isfinite(m.Us) && std::isfinite(m.Rs) && std::isfinite(m.Xh) &&
           std::isfinite(m.XsSigma) && std::isfinite(m.MiMax) && std::isfinite(m.IfMax) &&
           m.Us > 0.0 && m.Rs >= 0.0 && m.Xh > 0.0 && m.XsSigma >= 0.0 && m.MiMax > 0.0 &&
           m.IfMax > 0.0 && std::isfinite(m.Z) && m.Z > 0.0;
}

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
    CheckScreen,
    CheckNotFinite,
    CheckOutside,
    CheckNoScale,
    CheckWholeRange,
    Count
};
constexpr TextTable<Txt> Texts = {
    {Txt::Title, "KELVANOR 2.0            Synchronmaschine - Zeigerdiagramm",
     "KELVANOR 2.0            Synchronous machine - phasor diagram"},
    // The second column of the key lines starts at the same cell in both languages.
    {Txt::KeyTorque, " [+]/[-] - Inneres Moment erhöhen / senken    [A] - Strombeläge darstellen",
     " [+]/[-] - internal torque up / down          [A] - current loadings on/off"},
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
    // The machine-data check's messages.
    {Txt::CheckScreen, "Synchronmaschine (Zeigerdiagramm 2.0)",
     "synchronous machine (phasor diagram 2.0)"},
    {Txt::CheckNotFinite, "eine berechnete Größe ist nicht endlich",
     "a computed quantity is not finite"},
    {Txt::CheckOutside, "ein Zeiger liegt außerhalb seines Bildes",
     "a phasor lies outside its view"},
    {Txt::CheckNoScale, "kein Maßstab bringt die Zeiger ins Bild",
     "no scale fits the phasors into their views"},
    {Txt::CheckWholeRange, "ganzer Tastenbereich", "whole key range"},
};

constexpr int PolarPointCount = 15; // points 0..14; point 15 comes from the projection

struct PolarPoint {
    Real length = 0.0;
    Real angle = 0.0;
};

struct SynchronousState {
    Machine machine = MachineOf(SynchronousDiagramData{});
    SynchronousScales scales;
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
        ModelState().PhasorTable[i].Visible = visible;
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

// A value of a key grid start + n step; within a billionth of a step of zero it is zero, so
// that a grid through zero meets it exactly.
Real GridValue(Real start, Real step, Real n) {
    const Real value = start + n * step;
    return std::abs(value) < 1e-9 * step ? 0.0 : value;
}

// The grid value next to value in direction (+1 up, -1 down): its neighbour when value lies on
// the grid, else the first grid value beyond it (value was stopped at a limit off the grid).
Real NextGridValue(Real value, Real start, Real step, int direction) {
    const Real n = (value - start) / step;
    const Real nearest = std::round(n);
    Real next = 0.0;
    if (std::abs(n - nearest) < 1e-9) {
        next = nearest + direction;
    } else {
        next = direction > 0 ? std::ceil(n) : std::floor(n);
    }
    return GridValue(start, step, next);
}

// The stator copper loss in the inner torque, relative to the pull-out torque Us Up / Xd of the
// machine without stator resistance: k = (Up / Us) sin alpha cos alpha.
Real LossTerm(const Machine& m, Real If) {
    return m.Xd * If / m.Us * m.SinAlpha * m.CosAlpha;
}

// With Up = jXd If along the q-axis and Us = Us at pi/2 + theta, the inner power
// Re(Up conj(Is)) with Is = (Us - Up) / (Rs + jXd) is, relative to Us Up / Xd,
//     Mi / MiMax = cos alpha sin(theta + alpha) - k,
// sin theta without stator resistance. It is largest at theta = 90° - alpha (the motor's
// pull-out torque) and smallest at theta = -90° - alpha (the generator's).
SynchronousTorqueRange TorqueRangeAt(const Machine& m, Real If) {
    if (m.Rs == 0.0) {
        return {-m.MiMax, m.MiMax};
    }
    const Real k = LossTerm(m, If);
    return {std::max(-m.MiMax, m.MiMax * (-m.CosAlpha - k)),
            std::min(m.MiMax, m.MiMax * (m.CosAlpha - k))};
}

bool Holds(const SynchronousTorqueRange& range) {
    return range.Lowest <= range.Highest;
}

bool HoldsAt(const Machine& m, Real Mi, Real If) {
    const SynchronousTorqueRange range = TorqueRangeAt(m, If);
    return range.Lowest <= Mi && Mi <= range.Highest;
}

// The load angle of the stable branch (theta + alpha within -90°..90°) for the inner torque.
Real LoadAngle(const Machine& m, Real Mi, Real If) {
    if (m.Rs == 0.0) {
        return ArcSinChecked(std::clamp(Mi / m.MiMax, -1.0, 1.0));
    }
    const Real s = (Mi / m.MiMax + LossTerm(m, If)) / m.CosAlpha;
    return std::asin(std::clamp(s, -1.0, 1.0)) - m.Alpha;
}

// The arccosine of a law-of-cosines argument, which rounding may carry a hair beyond -1..1.
Real ArcCosOfCosine(Real x) {
    return ArcCosChecked(std::clamp(x, -1.0, 1.0));
}

// Without stator resistance: the voltage triangle of Us, Up and the drop across Xd, solved by
// the law of cosines.
SynchronousQuantities LosslessQuantities(const Machine& m, Real Mi, Real If) {
    const Real Us = m.Us;
    const Real Xh = m.Xh;
    const Real XsSigma = m.XsSigma;
    const Real Xd = m.Xd;
    SynchronousQuantities q;
    q.Theta = LoadAngle(m, Mi, If);
    q.I0 = Us / Xd;
    q.Up = Xd * If;
    const Real Up = q.Up;
    // The voltage across Xd closes the triangle of Us and Up; Xh and Xsσ divide it.
    q.DeltaU = std::sqrt(std::max(0.0, Us * Us + Up * Up - 2.0 * Us * Up * std::cos(q.Theta)));
    const Real dU = q.DeltaU;
    const Real dUh = dU * Xh / Xd;
    const Real dUsigma = dU * XsSigma / Xd;
    if (If == 0.0 || dU == 0.0) {
        // No excitation, or Up the same phasor as Us (no drop): Ush is Us.
        q.Ush = Us;
    } else {
        // Angle at the tip of Up between Up and the drop across Xd.
        const Real gamma = ArcCosOfCosine((-Us * Us + Up * Up + dU * dU) / (2.0 * dU * Up));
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
    } else if (Us + dU > Up && q.Ush > 0.0) {
        q.Beta = ArcCosOfCosine((-dUh * dUh + q.Ush * q.Ush + Up * Up) / (2.0 * q.Ush * Up));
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
    // Without a drop no current flows: taken in phase with Us.
    q.Delta =
        dU == 0.0 ? Pi / 2.0 : ArcCosOfCosine((-Up * Up + Us * Us + dU * dU) / (2.0 * dU * Us));
    q.Phi = q.Delta <= Pi ? Pi / 2.0 - q.Delta : 0.0;
    if (Mi < 0.0) {
        q.Phi = Pi - q.Phi;
    }
    q.Epsilon = q.Phi - q.Theta + q.Beta;
    q.IsDrop = dU / Xd;
    return q;
}

// An angle in 0..2pi.
Real AngleFromZero(Real angle) {
    const Real a = std::fmod(angle, 2.0 * Pi);
    return a < 0.0 ? a + 2.0 * Pi : a;
}

// With stator resistance: the same construction on phasors. Us = Up + (Rs + jXd) Is with the
// load angle of the torque equation above; Ush = Up + jXh Is is the air-gap voltage; Iµ = I0 at
// beta, at right angles to Ush, and the stator current Iµ - If as in the machine without Rs.
// Without resistance these give the quantities above except at If = 0, where that machine takes
// Ush as Us.
SynchronousQuantities LossyQuantities(const Machine& m, Real Mi, Real If) {
    SynchronousQuantities q;
    q.Theta = LoadAngle(m, Mi, If);
    q.I0 = m.Us / m.Z;
    q.Up = m.Xd * If;
    const Phasor up(0.0, q.Up);
    const Phasor us = std::polar(m.Us, Pi / 2.0 + q.Theta);
    const Phasor drop = us - up;
    const Phasor is = drop / Phasor(m.Rs, m.Xd);
    const Phasor ush = up + Phasor(0.0, m.Xh) * is;
    q.DeltaU = std::abs(drop);
    q.IsDrop = std::abs(is);
    q.Ush = std::abs(ush);
    q.Beta = q.Ush == 0.0 ? q.Theta : std::remainder(std::arg(ush) - Pi / 2.0, 2.0 * Pi);
    q.Is = std::sqrt(std::max(0.0, q.I0 * q.I0 + If * If - 2.0 * q.I0 * If * std::cos(q.Beta)));
    if (q.IsDrop == 0.0) {
        // No drop, no current: taken in phase with Us (against it as a generator).
        q.Delta = Pi / 2.0;
        q.Phi = Mi < 0.0 ? Pi : 0.0;
    } else {
        q.Delta = std::abs(std::remainder(std::arg(drop) - std::arg(us), 2.0 * Pi));
        // As without resistance: -180..180 degrees as a motor, 0..360 as a generator.
        const Real phi = std::arg(us) - std::arg(is);
        q.Phi = Mi < 0.0 ? AngleFromZero(phi) : std::remainder(phi, 2.0 * Pi);
    }
    q.Epsilon = q.Phi - q.Theta + q.Beta;
    return q;
}

SynchronousQuantities QuantitiesOf(const Machine& m, Real Mi, Real If) {
    return m.Rs == 0.0 ? LosslessQuantities(m, Mi, If) : LossyQuantities(m, Mi, If);
}

// The 15 polar points of the picture, drawn with the factors s.
std::array<PolarPoint, PolarPointCount> PolarPointsOf(const Machine& m, const SynchronousScales& s,
                                                      const SynchronousQuantities& q, Real If) {
    const Real halfPi = Pi / 2.0;
    const Real cosEpsilon = std::cos(q.Epsilon);
    // Ush + Rs Is, the tip of Ush moved on by the resistive drop (Ush itself without Rs).
    PolarPoint resistiveTip{std::abs(q.Ush) * s.Voltage, halfPi + q.Beta};
    if (m.Rs != 0.0) {
        const Phasor tip = std::polar(q.Ush, halfPi + q.Beta) +
                           m.Rs * std::polar(q.IsDrop, halfPi + q.Theta - q.Phi);
        resistiveTip = {std::abs(tip) * s.Voltage, std::arg(tip)};
    }
    return {{
        {0.0, 0.0},
        {std::abs(q.Up) * s.Voltage, halfPi},
        {std::abs(q.Ush) * s.Voltage, halfPi + q.Beta},
        {std::abs(m.Us) * s.Voltage, halfPi + q.Theta},
        resistiveTip,
        {std::abs(q.Is * s.Current), halfPi + q.Theta - q.Phi},
        {std::abs(q.I0 * s.Current), q.Beta},
        {std::abs(If * s.Current), 0.0},
        {std::abs(If * s.Current), 0.0},
        {std::abs(q.Is * s.Loading), q.Beta - q.Epsilon},
        {std::abs(If * std::cos(q.Beta) * s.Loading), q.Beta - halfPi},
        {std::abs(q.I0 * s.Loading), q.Beta - halfPi},
        {std::abs(If * s.Loading), -halfPi},
        {q.Is * cosEpsilon * s.Loading, q.Beta + Pi},
        {q.I0 * s.Flux, q.Beta},
    }};
}

struct OperatingPoint {
    Real Mi = 0.0;
    Real If = 0.0;
};

// The entry values Round(0.8 MiMax) and Round(0.8 IfMax) (at most MiMax and IfMax, which the
// rounding may pass for the smallest values); where the machine cannot be held at
// that excitation by any torque of the keys, the excitation starts lower down its grid (at
// If = 0 every machine is held), and a torque beyond the pull-out torque starts at it.
OperatingPoint EntryPoint(const Machine& m) {
    Real If = std::min(m.IfStart, m.IfMax);
    for (int tries = 0; tries < 1000 && If > 0.0 && !Holds(TorqueRangeAt(m, If)); ++tries) {
        If = std::max(NextGridValue(If, m.IfStart, m.IfStep, -1), 0.0);
    }
    if (!Holds(TorqueRangeAt(m, If))) {
        If = 0.0;
    }
    const SynchronousTorqueRange range = TorqueRangeAt(m, If);
    return {std::min(std::max(m.MiStart, range.Lowest), range.Highest), If};
}

// The keys' grid start + n step within lowest..highest, with both ends (where a key stops off
// the grid), in rising order.
std::vector<Real> GridValuesWithin(Real start, Real step, Real lowest, Real highest) {
    std::vector<Real> values{lowest, highest};
    const Real first = std::ceil((lowest - start) / step) - 1.0;
    const Real last = std::floor((highest - start) / step) + 1.0;
    if (std::isfinite(first) && std::isfinite(last) && last - first < 1000.0) {
        for (Real n = first; n <= last; n += 1.0) {
            const Real value = GridValue(start, step, n);
            if (lowest <= value && value <= highest) {
                values.push_back(value);
            }
        }
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Every operating point the keys can reach, and a few more: every excitation of the grid at
// which the machine is held, and at each every torque of the grid within its range, its limits
// and the limits of the other excitations (where '+' or '-' stopped before the excitation
// changed).
std::vector<OperatingPoint> KeyRange(const Machine& m) {
    std::vector<Real> excitations;
    for (const Real If : GridValuesWithin(m.IfStart, m.IfStep, 0.0, m.IfMax)) {
        if (Holds(TorqueRangeAt(m, If))) {
            excitations.push_back(If);
        }
    }
    std::vector<Real> limits;
    if (m.Rs != 0.0) {
        for (const Real If : excitations) {
            const SynchronousTorqueRange range = TorqueRangeAt(m, If);
            limits.push_back(range.Lowest);
            limits.push_back(range.Highest);
        }
    }
    std::vector<OperatingPoint> points;
    for (const Real If : excitations) {
        const SynchronousTorqueRange range = TorqueRangeAt(m, If);
        std::vector<Real> torques =
            GridValuesWithin(m.MiStart, m.MiStep, range.Lowest, range.Highest);
        for (const Real Mi : limits) {
            if (range.Lowest <= Mi && Mi <= range.Highest) {
                torques.push_back(Mi);
            }
        }
        std::sort(torques.begin(), torques.end());
        torques.erase(std::unique(torques.begin(), torques.end()), torques.end());
        for (const Real Mi : torques) {
            points.push_back({Mi, If});
        }
    }
    return points;
}

void ChangeExcitation(Real If) {
    // The excitation stops where the machine would fall out of step at the torque set.
    if (HoldsAt(sync.machine, sync.Mi, If)) {
        sync.If = If;
    }
}

void ApplyKey(char key) {
    const Machine& m = sync.machine;
    const SynchronousTorqueRange range = TorqueRangeAt(m, sync.If);
    switch (key) {
    case '+':
        if (sync.Mi < range.Highest) {
            sync.Mi = std::min(NextGridValue(sync.Mi, m.MiStart, m.MiStep, 1), range.Highest);
        }
        break;
    case '-':
        if (range.Lowest < sync.Mi) {
            sync.Mi = std::max(NextGridValue(sync.Mi, m.MiStart, m.MiStep, -1), range.Lowest);
        }
        break;
    case '*':
        if (sync.If < m.IfMax) {
            ChangeExcitation(std::min(NextGridValue(sync.If, m.IfStart, m.IfStep, 1), m.IfMax));
        }
        break;
    case '/':
        if (sync.If > 0.0) {
            ChangeExcitation(std::max(NextGridValue(sync.If, m.IfStart, m.IfStep, -1), 0.0));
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

// A view's frame: its extents in model units (width, height) and the diagram origin in it.
struct ViewFrame {
    Real wx = 0.0;
    Real wy = 0.0;
    DiagramPoint origin;
};

ViewFrame FrameOf(int view, bool rotated) {
    // Model units from the origin to the view's edges.
    const Real right = view == 1 ? 1200.0 : 1275.0;
    const Real left = view == 1 ? 1200.0 : 425.0;
    const Real up = view == 1 ? 1400.0 : 850.0;
    const Real down = view == 1 ? 1000.0 : 850.0;
    const Real wx = left + right;
    const Real wy = up + down;
    return {wx, wy,
            rotated ? DiagramPoint{up / wy, left / wx} : DiagramPoint{left / wx, down / wy}};
}

// The largest factor of each group of phasors (voltages, currents, loadings, flux density) at
// which all of them stay inside their views.
struct ScaleLimits {
    std::array<Real, 4> limit = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};
};
enum Group { VoltageGroup, CurrentGroup, LoadingGroup, FluxGroup };

// The points of view 1 and of view 2 with their groups (point 15 of view 2 lies below point 5).
struct GroupedPoint {
    int point;
    Group group;
};
constexpr GroupedPoint MainViewPoints[] = {
    {1, VoltageGroup},  {2, VoltageGroup},  {3, VoltageGroup},  {4, VoltageGroup},
    {5, CurrentGroup},  {6, CurrentGroup},  {7, CurrentGroup},  {9, LoadingGroup},
    {10, LoadingGroup}, {11, LoadingGroup}, {12, LoadingGroup}, {13, LoadingGroup},
    {14, FluxGroup},
};
constexpr GroupedPoint SmallViewPoints[] = {
    {2, VoltageGroup}, {3, VoltageGroup}, {5, CurrentGroup}, {6, CurrentGroup}};

void Tighten(Real& limit, Real c, Real below, Real above) {
    if (std::isnan(c)) {
        limit = c;
    } else if (c > 0.0) {
        limit = std::min(limit, above / c);
    } else if (c < 0.0) {
        limit = std::min(limit, below / -c);
    }
}

// Tightens the limits by the points (at factor 1) of one view turned by (cos r, sin r).
void TightenView(ScaleLimits& limits, const std::array<Phasor, PolarPointCount>& points, int view,
                 bool rotated, Phasor turn) {
    const ViewFrame frame = FrameOf(view, rotated);
    const Real left = frame.origin.x * frame.wx;
    const Real right = (1.0 - frame.origin.x) * frame.wx;
    const Real down = frame.origin.y * frame.wy;
    const Real up = (1.0 - frame.origin.y) * frame.wy;
    const auto tighten = [&](const GroupedPoint& g) {
        const Phasor p = points[static_cast<std::size_t>(g.point)] * turn;
        Real& limit = limits.limit[static_cast<std::size_t>(g.group)];
        Tighten(limit, p.real(), left, right);
        Tighten(limit, p.imag(), down, up);
    };
    if (view == 1) {
        for (const GroupedPoint& g : MainViewPoints) {
            tighten(g);
        }
    } else {
        for (const GroupedPoint& g : SmallViewPoints) {
            tighten(g);
        }
    }
}

// Tightens the limits by one operating point in every picture the flags give.
void TightenByPoint(ScaleLimits& limits, const Machine& m, const SynchronousQuantities& q,
                    Real If) {
    const std::array<PolarPoint, PolarPointCount> polar =
        PolarPointsOf(m, {1.0, 1.0, 1.0, 1.0}, q, If);
    std::array<Phasor, PolarPointCount> points;
    for (std::size_t n = 0; n < points.size(); ++n) {
        points[n] = polar[n].length * Phasor(std::cos(polar[n].angle), std::sin(polar[n].angle));
    }
    const Phasor quarter(0.0, 1.0);
    const Phasor back = Phasor(std::cos(q.Beta), -std::sin(q.Beta)); // turned by -beta
    TightenView(limits, points, 1, false, 1.0);
    TightenView(limits, points, 1, true, quarter);
    TightenView(limits, points, 1, false, back);
    TightenView(limits, points, 1, true, quarter * back);
    TightenView(limits, points, 2, false, back);
}

// The built-in factor while it fits and no 1-2-5 value of twice its size or more does, else the
// largest 1-2-5 value that fits (0 when none does).
Real PickScale(Real builtIn, Real limit) {
    const Real series = SeriesValueAtMost(limit);
    if (builtIn <= limit && series < 2.0 * builtIn) {
        return builtIn;
    }
    return series;
}

SynchronousScales ScalesFrom(const ScaleLimits& limits) {
    const SynchronousScales builtIn;
    return {PickScale(builtIn.Voltage, limits.limit[VoltageGroup]),
            PickScale(builtIn.Current, limits.limit[CurrentGroup]),
            PickScale(builtIn.Loading, limits.limit[LoadingGroup]),
            PickScale(builtIn.Flux, limits.limit[FluxGroup])};
}

bool IsBuiltIn(const SynchronousDiagramData& data) {
    return data == BuiltInMachineData().SynchronousDiagram;
}

void SetUprightAxes() {
    ModelStateData& ms = ModelState();
    ms.HorizontalAxisRight = true;
    ms.AxisTable[1].AxisText = ReText();
    ms.AxisTable[1].AxisLength = 0.99;
    ms.AxisTable[1].AxisLabelOffset = 0.03;
    ms.AxisTable[2].AxisText = ImText();
    ms.AxisTable[2].AxisLength = 1.0;
    ms.AxisTable[2].AxisLabelOffset = 0.02;
    ms.AxisTable[3].AxisText.clear();
}

void SetRotatedAxes() {
    ModelStateData& ms = ModelState();
    ms.HorizontalAxisRight = false;
    ms.AxisTable[2].AxisText = ReText();
    ms.AxisTable[2].AxisLength = 1.0;
    ms.AxisTable[2].AxisLabelOffset = 0.02;
    ms.AxisTable[3].AxisText = ImText();
    ms.AxisTable[3].AxisLength = 1.0;
    ms.AxisTable[3].AxisLabelOffset = 0.03;
    ms.AxisTable[1].AxisText.clear();
}

// The settings, the values panel and the model quantities behind the diagram.
void PublishSynchronousValues() {
    const SynchronousQuantities& q = sync.q;
    DataTable& values = StartMachineValueTable("werte", "synchronous_diagram");
    AddValue(values, "Mi", sync.Mi / sync.machine.MiMax * 100.0, "%");
    AddValue(values, "I'f", sync.If / sync.machine.IfMax * 100.0, "%");
    AddValue(values, "Phi", Degrees(q.Phi), "°");
    AddValue(values, "Theta", Degrees(q.Theta), "°");
    AddValue(values, "Beta", Degrees(q.Beta), "°");
    AddValue(values, "Epsilon", Degrees(q.Epsilon), "°");
    AddValue(values, "Delta", Degrees(q.Delta), "°");
    AddValue(values, "Us", sync.machine.Us, "V");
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
    SetFillStyle(SolidFill, Settings().ColorScheme.PanelColor2);
    Bar(547, 239, 600, 301);
    SetColor(White);
    // Whole percent and degrees; a value just below zero reads 0, not -0.
    const auto shown = [](Real value) { return WithoutNegativeZero(FormatReal(value, 4, 0)); };
    OutTextXY(469, 242, " Mi     : " + shown(sync.Mi / sync.machine.MiMax * 100.0) + " %");
    OutTextXY(469, 252, " I'f    : " + shown(sync.If / sync.machine.IfMax * 100.0) + " %");
    OutTextXY(469, 272, " Phi    : " + shown(Degrees(q.Phi)) + " °");
    OutTextXY(469, 282, " Theta  : " + shown(Degrees(q.Theta)) + " °");
    OutTextXY(469, 292, " Beta   : " + shown(Degrees(q.Beta)) + " °");
    SetColor(White);
    Line(426, 312, 666, 312);
    PublishSynchronousValues();
}

void ShowSynchronousKeys() {
    const ModelLayoutData& m = ModelState().ModelLayout;
    const int x = m.ScreenLeft;
    const int y = m.StatusStripTop;
    SetColor(White);
    OutTextXY(x, y + 3, Texts(Txt::KeyTorque));
    OutTextXY(x, y + 13, Texts(Txt::KeyExcitation));
    OutTextXY(x, y + 23, Texts(Txt::KeyExit));
}

} // namespace

SynchronousQuantities SynchronousQuantitiesFor(Real Mi, Real If) {
    return SynchronousQuantitiesFor(Settings().machineData().SynchronousDiagram, Mi, If);
}

SynchronousQuantities SynchronousQuantitiesFor(const SynchronousDiagramData& machine, Real Mi,
                                               Real If) {
    return QuantitiesOf(MachineOf(machine), Mi, If);
}

SynchronousTorqueRange SynchronousTorqueRangeFor(const SynchronousDiagramData& machine, Real If) {
    return TorqueRangeAt(MachineOf(machine), If);
}

SynchronousScales SynchronousScalesFor(const SynchronousDiagramData& machine) {
    if (IsBuiltIn(machine)) {
        return {};
    }
    const Machine m = MachineOf(machine);
    ScaleLimits limits;
    for (const OperatingPoint& p : KeyRange(m)) {
        TightenByPoint(limits, m, QuantitiesOf(m, p.Mi, p.If), p.If);
    }
    return ScalesFrom(limits);
}

void InitSynchronousModel() {
    sync.reset();
    const SynchronousDiagramData& data = Settings().machineData().SynchronousDiagram;
    sync.machine = MachineOf(data);
    sync.scales = SynchronousScalesFor(data);
    ModelState().LabelsKeptClear = !IsBuiltIn(data);
    const OperatingPoint entry = EntryPoint(sync.machine);
    sync.Mi = entry.Mi;
    sync.If = entry.If;
    sync.lastMi = sync.Mi;
    sync.lastIf = sync.If;
}

void ComputeSynchronousModel() {
    sync.q = QuantitiesOf(sync.machine, sync.Mi, sync.If);
    sync.polar = PolarPointsOf(sync.machine, sync.scales, sync.q, sync.If);
}

void ProjectSynchronousPoints(int view) {
    ModelStateData& ms = ModelState();
    const Real twoPi = 2.0 * Pi;
    const bool rotated = view == 1 && sync.RotateDiagram;
    ms.DiagramPoints[0] = DiagramPoint{0.0, 0.0};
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
        ms.DiagramPoints[n] =
            DiagramPoint{std::cos(a) * sync.polar[n].length, std::sin(a) * sync.polar[n].length};
    }
    ms.DiagramPoints[15] = DiagramPoint{ms.DiagramPoints[5].x, 0.0};

    const ViewFrame frame = FrameOf(view, rotated);
    const Real wx = frame.wx;
    const Real wy = frame.wy;
    ms.DiagramOrigin = frame.origin;
    for (DiagramPoint& p : ms.DiagramPoints) {
        p.x = p.x / wx + ms.DiagramOrigin.x;
        p.y = p.y / wy + ms.DiagramOrigin.y;
    }
    if (rotated) {
        SetRotatedAxes();
    } else {
        SetUprightAxes();
    }
}

void FillSynchronousTable() {
    ModelStateData& ms = ModelState();
    ms.PhasorCount = PhasorTableSize;
    for (int i = 1; i <= PhasorTableSize; ++i) {
        const TableRow& row = Table[static_cast<std::size_t>(i - 1)];
        PhasorEntry& e = ms.PhasorTable[i];
        e.IsArc = false;
        e.CentrePoint = 0;
        e.FromPoint = row.from;
        e.ToPoint = row.to;
        e.Width = row.width;
        e.Colour = Settings().MonoMode ? row.mono : row.colour;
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
    ModelStateData& ms = ModelState();
    SetEntriesVisible(FirstLoadingEntry, LastLoadingEntry, sync.ShowLoadings);
    ComputeSynchronousModel();
    ProjectSynchronousPoints(1);
    FillSynchronousTable();
    ms.PhasorTable[5].Visible = sync.machine.Rs != 0.0;
    ms.PhasorTable[10].Visible = false;
    // Entries 12 and 18 lie on one segment in opposite directions: drawn a few pixels apart.
    if (sync.UshReference) {
        ms.PhasorTable[12].ShiftX = 0;
        ms.PhasorTable[12].ShiftY = -4;
        ms.PhasorTable[18].ShiftX = 0;
        ms.PhasorTable[18].ShiftY = 4;
    } else {
        const Real beta = sync.q.Beta;
        ms.PhasorTable[12].ShiftX = Round(3.5 * std::sin(beta));
        ms.PhasorTable[12].ShiftY = Round(-3.5 * std::cos(beta));
        ms.PhasorTable[18].ShiftX = Round(-3.5 * std::sin(beta));
        ms.PhasorTable[18].ShiftY = Round(3.5 * std::cos(beta));
    }
    FillModelPanel(1, Settings().ColorScheme.PanelColor1);
    FillModelPanel(2, Settings().ColorScheme.PanelColor1);
    ms.AutoLabels = true;
    for (int i = 1; i <= PhasorTableSize; ++i) {
        ms.PhasorTable[i].LabelShiftX = 0;
        ms.PhasorTable[i].LabelShiftY = 0;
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

ScreenEnd RunSynchronousDiagram() {
    DrawModelScreen(Texts(Txt::Title));
    BeginScreenTables();
    InitSynchronousModel();
    ShowSynchronousKeys();
    SetColor(White);
    for (;;) {
        DrawSynchronousDiagram();
        for (;;) {
            const char key = ReadKey();
            ApplyKey(key);
            // Keys typed ahead are all applied before one redraw.
            if (KeyPressed()) {
                continue;
            }
            if (sync.Mi == sync.lastMi && sync.If == sync.lastIf && !IsRedrawKey(key)) {
                continue;
            }
            sync.lastMi = sync.Mi;
            sync.lastIf = sync.If;
            if (key == ' ') {
                return ScreenEnd::BackToMenu;
            }
            break;
        }
    }
}

SynchronousSettings CurrentSynchronousSettings() {
    return {sync.Mi, sync.If, sync.ShowLoadings, sync.UshReference, sync.RotateDiagram};
}

void SetSynchronousSettings(const SynchronousSettings& settings) {
    sync.Mi = settings.Mi;
    sync.If = settings.If;
    sync.ShowLoadings = settings.ShowLoadings;
    sync.UshReference = settings.UshReference;
    sync.RotateDiagram = settings.RotateDiagram;
}

void ApplySynchronousKey(char key) {
    ApplyKey(key);
}

SynchronousScales CurrentSynchronousScales() {
    return sync.scales;
}

namespace {

std::string OperatingPointText(const Machine& m, Real Mi, Real If) {
    return "Mi " + FormatReal(Mi / m.MiMax * 100.0, 0, 1) + " %, I'f " +
           FormatReal(If / m.IfMax * 100.0, 0, 1) + " %";
}

bool AllFinite(std::initializer_list<Real> values) {
    return std::all_of(values.begin(), values.end(), [](Real v) { return std::isfinite(v); });
}

bool Refuse(std::string* problem, std::string_view point, Txt what) {
    *problem = MachineDataProblem(Texts(Txt::CheckScreen), point, Texts(what));
    return false;
}

} // namespace

bool CheckSynchronousDiagramData(const MachineData& data, std::string* problem) {
    const Machine m = MachineOf(data.SynchronousDiagram);
    if (!Computable(m)) {
        return Refuse(problem, OperatingPointText(m, m.MiStart, m.IfStart), Txt::CheckNotFinite);
    }
    // Every value shown, written and drawn at every operating point the keys reach.
    const bool builtIn = IsBuiltIn(data.SynchronousDiagram);
    ScaleLimits limits;
    for (const OperatingPoint& p : KeyRange(m)) {
        const SynchronousQuantities q = QuantitiesOf(m, p.Mi, p.If);
        const std::array<PolarPoint, PolarPointCount> polar =
            PolarPointsOf(m, {1.0, 1.0, 1.0, 1.0}, q, p.If);
        bool finite = AllFinite({p.Mi / m.MiMax, p.If / m.IfMax, q.Theta, q.I0, q.Up, q.DeltaU,
                                 q.Ush, q.Beta, q.Is, q.Delta, q.Phi, q.Epsilon, q.IsDrop});
        for (const PolarPoint& point : polar) {
            finite = finite && AllFinite({point.length, point.angle});
        }
        if (!finite) {
            return Refuse(problem, OperatingPointText(m, p.Mi, p.If), Txt::CheckNotFinite);
        }
        if (!builtIn) {
            TightenByPoint(limits, m, q, p.If);
        }
    }
    if (builtIn) {
        return true;
    }
    // The factors the screen picks, and every phasor inside its view at them.
    const SynchronousScales scales = ScalesFrom(limits);
    const std::array<Real, 4> factors = {scales.Voltage, scales.Current, scales.Loading,
                                         scales.Flux};
    const std::string whole(Texts(Txt::CheckWholeRange));
    for (std::size_t g = 0; g < factors.size(); ++g) {
        if (!(factors[g] > 0.0) || !std::isfinite(factors[g])) {
            return Refuse(problem, whole, Txt::CheckNoScale);
        }
        if (factors[g] > limits.limit[g] * (1.0 + 1e-9)) {
            return Refuse(problem, whole, Txt::CheckOutside);
        }
    }
    return true;
}
