// The screen design that the doubly-fed and the salient-pole screens share on the workbench: the
// stator current drawn as three phasors from an origin 90 model units above the framework's
// (100, 400) at 2 pixels per model unit and a current scale fixed for the run, its locus with up
// to five saved sets, the torque chart over the operating value, the key ladders, the value panel
// and the steps of the data check that walk a screen's whole key range. A screen is a
// LocusScreen of its texts, numbers and model hooks; RunLocusScreen runs it until the space bar.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"
#include "platform/types.h"
#include "session/export.h"
#include "workbench/workbench.h"

inline constexpr Real PhasorPointScale = 2.0; // pixels per model unit (normal view)
inline constexpr Real PhasorOriginV = 90.0;   // model units of the origin above (100, 400)

// A point of the diagram in model units, h to the left and v upwards from the origin.
struct ModelPoint {
    Real h = 0.0;
    Real v = 0.0;
};
// The tips of the phasors P2, P3 and P4 at one model unit per unit of the current drawn: at the
// current scale q a tip lies at (q·h, q·v) from the origin in the normal view.
using LocusTips = std::array<ModelPoint, 3>;

// The pattern with %1, %2, ... replaced by the arguments (a place without an argument is left
// out).
std::string FillPlaces(std::string_view pattern, std::initializer_list<std::string> args);

// One rung of a key ladder: its step is taken where the value lies below low or above high (a
// default rung applies nowhere). Outside, Below, Above and Anywhere say where a rung applies.
template <typename T> struct LadderRung {
    T low = std::numeric_limits<T>::lowest();
    T high = std::numeric_limits<T>::max();
    T step = 0;
};
template <typename T> constexpr LadderRung<T> Outside(T low, T high, T step) {
    return {low, high, step};
}
template <typename T> constexpr LadderRung<T> Below(T limit, T step) {
    return {limit, std::numeric_limits<T>::max(), step};
}
template <typename T> constexpr LadderRung<T> Above(T limit, T step) {
    return {std::numeric_limits<T>::lowest(), limit, step};
}
template <typename T> constexpr LadderRung<T> Anywhere(T step) {
    return {std::numeric_limits<T>::max(), std::numeric_limits<T>::max(), step};
}

// The steps of a pair of keys: up by the first rung that applies while the value is below top,
// down likewise while it is above bottom; a key at its limit, or where no rung applies, changes
// nothing (and says so by returning false).
template <typename T> struct KeyLadder {
    T top = 0;
    std::array<LadderRung<T>, 3> up{};
    T bottom = 0;
    std::array<LadderRung<T>, 3> down{};

    bool Raise(T& value) const {
        const LadderRung<T>* rung = value < top ? Applying(up, value) : nullptr;
        if (rung != nullptr) {
            value += rung->step;
        }
        return rung != nullptr;
    }
    bool Lower(T& value) const {
        const LadderRung<T>* rung = value > bottom ? Applying(down, value) : nullptr;
        if (rung != nullptr) {
            value -= rung->step;
        }
        return rung != nullptr;
    }

    // Every value the keys reach from start: the walk down to the lower limit and from there up
    // to the upper one (on the way up the sums of the steps may differ from those on the way down
    // in their last bits).
    std::vector<T> Reachable(T start) const {
        std::vector<T> values{start};
        T value = start;
        while (Lower(value)) {
            values.push_back(value);
        }
        while (Raise(value)) {
            values.push_back(value);
        }
        return values;
    }

  private:
    // The first rung that applies to the value; none where the default rungs stand.
    static const LadderRung<T>* Applying(const std::array<LadderRung<T>, 3>& rungs, T value) {
        for (const LadderRung<T>& rung : rungs) {
            if (value < rung.low || value > rung.high) {
                return &rung;
            }
        }
        return nullptr;
    }
};

// The torque table: point k (operating value, torque) and the largest torque of the table for
// the parameters in force, and the slot (the table point) of an operating value.
struct LocusTable {
    TorquePoint (*point)(int k) = nullptr;
    Real (*largest)() = nullptr;
    int (*slot)(Real operatingValue) = nullptr;
};

// The torque chart: its vertical axis at x = axisX with "M" at x = labelX above it, the operating
// value's letter at the horizontal axis's end, table point k at
// x = clamp(operating value / xDivisor + xZero, 0.02, 0.93) and at the height y(torque, the
// table's largest torque).
struct LocusChart {
    Real axisX = 0.0;
    Real labelX = 0.0;
    std::string_view letter;
    Real xDivisor = 1.0;
    Real xZero = 0.0;
    Real (*y)(Real torque, Real largest) = nullptr;
};

// One row of the value panel: label and number at (460, y + 150 · view) after a black bar from
// (barX, barTop) to (638, barBottom); the number in width cells (fewer where the label is longer
// than the German one) with two decimals, or, where dataDigits is set and the data in force is
// not the built-in data, with the digits the value needs; and the row of the data table.
struct LocusPanelRow {
    int y = 0;
    std::string_view label;
    Real value = 0.0;
    int width = 6;
    int barX = 585;
    int barTop = 0;
    int barBottom = 0;
    std::string_view name; // in the data table
    std::string_view unit;
    bool dataDigits = false;
};

// A screen's texts in the language in force, its numbers and its hooks.
struct LocusScreen {
    std::string_view titleLarge;    // the large view's title line
    std::string_view titleLine2;    // the normal view's second title line
    std::string_view operatingKeys; // key line 1's [+]/[-] entry, up to the second keys' column
    std::string (*keyLine)(int line) = nullptr; // key lines 2 and 3
    std::array<std::string_view, 5> labels;     // L1 to L5 (empty: none)
    KeyLadder<Real> ladder;                     // of the operating value
    LocusTable table;
    LocusChart chart;
    Real scale = 1.0; // the run's current scale, in model units per unit of the current drawn
    // Solves the model at the operating value and sets the workbench's CrossCurrent.
    void (*computeModel)() = nullptr;
    // The tips of the solved model, and the factor by which the large view shrinks them beside
    // its own 1.25 of every view's pixels.
    LocusTips (*tips)() = nullptr;
    Real largeViewShrink = 1.0;
    // Axes, arrows and (if LabelsOn) labels; value panel and data tables.
    void (*drawDiagram)() = nullptr;
    void (*drawValues)() = nullptr;
    // The screen's keys beside [+]/[-], [B] and [S].
    void (*handleKey)(char key) = nullptr;
};

// The largest table torque of the table in force (the one the chart is scaled by).
Real LocusLargestTorque();

// Runs the screen on the workbench framework with the start values until a burst of keys ends
// with the space bar; returns BackToMenu.
ScreenEnd RunLocusScreen(const LocusScreen& screen, const WorkbenchStart& start);

// Label positions L1 to L4 at the middles of P1-P2, P2-P3, P3-P4 and P1-P4; in black-and-white
// mode a black backing of two full blocks at L4 (where the stator current's label crosses the
// bright Is arrow); leaves colour white.
void PlaceLocusLabels();
// Writes label k at its position.
void DrawLocusLabel(int k);

// The value panel's rows (with the separator line in the normal view) and the value table "werte"
// of the screen, whose rows follow; builtIn: the data in force is the built-in data.
DataTable& DrawLocusPanel(std::span<const LocusPanelRow> rows, std::string_view screenName,
                          bool builtIn);

// One operating point of a screen's key range: whether every value of the model there is
// finite, and its tips.
struct LocusRangePoint {
    bool finite = true;
    LocusTips tips{};
};
// A screen's whole key range and its screen's largeViewShrink.
struct LocusRange {
    Real largeViewShrink = 1.0;
    std::vector<LocusRangePoint> points;
};

// The current scale (model units per unit of current) that keeps every tip of the range inside
// the diagram in both views: builtIn where it fits, else the largest smaller scale whose pixels
// per unit of current in the normal view are a value of the 1-2-5 series and fit; 0 when none
// does down to a millionth of the built-in pixels, or when a value of the range is not finite.
Real LocusCurrentScale(const LocusRange& range, Real builtIn);

// A data check's words: the screen's name, its text for a largest torque that is not positive,
// and where the message goes (MachineDataProblem).
struct LocusCheck {
    std::string_view screen;
    std::string_view torqueNotPositive;
    std::string* problem = nullptr;
};

// The torque characteristic of one key setting, named point in a message: every table torque
// finite, the largest one positive, every point inside the chart (0..1).
bool CheckLocusCurve(const LocusCheck& check, std::string_view point,
                     const std::array<Real, TablePointCount>& torques, Real largest,
                     Real (*chartY)(Real torque, Real largest));

// The currents over the range: every value finite, and a current scale that keeps every tip
// inside the diagram; a refused operating point is named by pointText(its index in the range).
bool CheckLocusRange(const LocusCheck& check, const LocusRange& range, Real builtIn,
                     const std::function<std::string(std::size_t)>& pointText);

// The texts both screens show: the first title line and the pattern of key line 1.
NamedTextTable LocusTexts();
// The texts of the data checks' messages that both screens share.
NamedTextTable LocusCheckTexts();
