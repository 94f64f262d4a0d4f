// The phasor-diagram workbench: the state, control loop, change test, pixel mapping, key
// bursts, view switch, crosses, saved cross sets and torque chart that the induction,
// doubly-fed and salient-pole screens share. A screen is a WorkbenchScreen of hooks; RunWorkbench
// runs it until the space bar and leaves the last picture on the screen.
// Relies on draw/lines.h, the platform graphics and keyboard and MonoMode.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "platform/language.h"
#include "platform/types.h"
#include "session/export.h"
#include "session/screen.h"

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

inline constexpr int TablePointCount = 25;
inline constexpr int EmptySlotX = -100; // x of an empty cross slot
inline constexpr int SavedSetCapacity = 5;

struct TorquePoint {
    Real OperatingValue = 0.0;
    Real Torque = 0.0;
};

using CrossSet = std::array<PixelPoint, TablePointCount>;

// The current whose tip a cross marks (the screen's own components), for the data tables; NaN
// for an empty slot.
struct LocusPoint {
    Real re = std::numeric_limits<Real>::quiet_NaN();
    Real im = std::numeric_limits<Real>::quiet_NaN();
};
using LocusSet = std::array<LocusPoint, TablePointCount>;

// Everything the change test compares with its previous copy.
struct WorkbenchSettings {
    int ViewMode = 0;   // 0 normal view, 1 large view
    int ArrowWidth = 3; // 1, 3 or 5
    bool LabelsOn = true;
    bool CrossesOn = false;
    Real OperatingValue = 0.0; // slip or load-angle value
    bool SaveRequest = false;
    int DataSet = 0;                 // -1 = none loaded yet
    std::array<int, 2> Parameters{}; // screen parameters in whole hundredths (B1, W1; Up, Us)
    bool CurrentDisplayOn = true;    // display switches of the induction-machine screen
    bool VoltageDisplayOn = true;
    bool operator==(const WorkbenchSettings&) const = default;
};

struct WorkbenchState {
    WorkbenchSettings now;
    WorkbenchSettings previous; // as at the end of the last redraw
    // Phasor points P1..P8 and label positions L1..L10; index 0 is unused so that Pk is [k].
    std::array<PixelPoint, 9> PhasorPoints{};
    std::array<std::string, 11> LabelTexts{};
    std::array<PixelPoint, 11> LabelPositions{};
    CrossSet CrossSlots{};
    std::array<TorquePoint, TablePointCount> TorqueTable{};
    std::array<CrossSet, SavedSetCapacity> SavedCrossSets{};
    int SavedSetCount = 0;
    LocusPoint CrossCurrent; // set by the screen's model step: the current at P4
    LocusSet CrossValues{};  // the currents of CrossSlots
    std::array<LocusSet, SavedSetCapacity> SavedCrossValues{};
    bool keyLinesDirty = false; // a key erased part of the key lines that no data-set step redraws
    void reset();
};

// A position in the torque chart's unit square.
struct ChartPoint {
    Real x = 0.0;
    Real y = 0.0;
};

// The hooks and texts of one screen.
struct WorkbenchScreen {
    bool HasSavedSets = false;
    // Key-line texts: line 1 in the normal and the large view, lines 2 and 3 (the hook reads
    // the state for texts that depend on it).
    std::string (*KeyLine)(int line) = nullptr;
    // The in-place swap of the view entry of key line 1 ("[G] ..." in the normal view, "[N] ..."
    // in the large view), drawn at KeyLineViewX, y = 436, with as many leading blanks as reach
    // the key letter's cell. The old entry is erased by drawing it in black, or, where the [G]
    // entry is blocked out, by a run of full blocks one longer than the entry: the swap's
    // strings may start a pixel left of the line's cells.
    int KeyLineViewX = 0;
    bool BlockOutLargeViewEntry = false;
    // Data-set step: load the data set, its scales and operating value, label texts, table.
    void (*LoadDataSet)() = nullptr;
    // Refills the torque table after a parameter change.
    void (*FillTorqueTable)() = nullptr;
    // The frame after the black Bar: decorations, title box and title texts, fixed texts.
    void (*DrawFrame)() = nullptr;
    void (*ComputeModel)() = nullptr;
    void (*BuildPoints)() = nullptr;
    void (*ClearDiagram)() = nullptr;
    // Axes, arrows and (if LabelsOn) labels.
    void (*DrawDiagram)() = nullptr;
    // Value panel and operating-value text drawn in both views.
    void (*DrawValues)() = nullptr;
    // Normal view only, before the marker update: a black bar, the induction screen's table.
    void (*DrawNormalPanel)() = nullptr;
    int (*SlotIndex)(Real operatingValue) = nullptr;
    // Unit-square position of table point k.
    ChartPoint (*ChartPosition)(int k) = nullptr;
    // The chart's axes, texts (normal view, full redraw; the framework adds the curve).
    void (*DrawChartFrame)() = nullptr;
    // The chart lines that the marker update draws again.
    void (*DrawChartFixedLines)() = nullptr;
    // The marker update also redraws the curve segment from point 23 to 24.
    bool RedrawLastSegment = false;
    // A key of the screen's own table (the common keys are handled before).
    void (*HandleKey)(char key) = nullptr;
};

// The framework's texts: the column heads of the crosses' data table.
NamedTextTable WorkbenchTexts();

// The one workbench state; valid while a screen runs and, for the tests to read, after it returned.
WorkbenchState& Workbench();

// The screen's own start values; everything else starts from WorkbenchState's defaults.
struct WorkbenchStart {
    int dataSet = 0;
    Real operatingValue = 0.0;
    Real previousOperatingValue = 0.0; // the previous copy's, so the first pass sees a change
    std::array<int, 2> parameters{};   // in both copies
};

// Resets the state (crosses and saved sets empty), sets the start values and the previous copies
// so that the first pass counts as a change of view (previous 1), data set (none), crosses
// (previous on) and arrow width (previous 0), and runs the screen until a burst of keys ends
// with the space bar; returns BackToMenu.
ScreenEnd RunWorkbench(const WorkbenchScreen& screen, const WorkbenchStart& start);

// Pixel of the model point (h to the left, v upwards) for the scale k in pixels per unit.
PixelPoint DiagramToPixel(Real h, Real v, Real k);

// The title box with its text and the title lines in the title colour; a line that is empty
// is not drawn. The large view shows largeLine and largeSubtitle at x = 160, the normal view
// normalLine1, normalLine2 (at normalLine2X) and normalSubtitle at x = 150.
struct TitleTexts {
    std::string_view BoxText;
    std::string_view LargeLine;
    std::string_view LargeSubtitle;
    std::string_view NormalLine1;
    std::string_view NormalLine2;
    int NormalLine2X = 150;
    std::string_view NormalSubtitle;
};
void DrawTitleBox(const TitleTexts& texts);

// Empties every cross slot.
void ClearCrosses();

// The chart's and the crosses' numbers as data tables: "kurve" the torque table as drawn
// (operating value times operatingFactor, torque), "punkt" the marker's table point, "ortskurve"
// the crosses shown now (set 0) and the saved sets (1 the newest) as the current's components.
struct WorkbenchTableNames {
    CurveColumn operating;
    Real operatingFactor = 1.0;
    CurveColumn torque;
    CurveColumn re;
    CurveColumn im;
};
void PublishWorkbenchTables(const WorkbenchTableNames& names);

// Chart placement: origin (371, 146), 265 x 146 pixels.
inline constexpr int ChartOriginX = 371;
inline constexpr int ChartOriginY = 146;
inline constexpr Real ChartScaleX = 265.0;
inline constexpr Real ChartScaleY = 146.0;
void ChartLine(int width, ChartPoint from, ChartPoint to, int color);

// The colour by mode: mono when MonoMode, else colour.
int ModeColor(int mono, int colour);

// A phasor arrow from tail to tip in the ArrowWidth in force.
void PhasorArrow(PixelPoint from, PixelPoint to, int color);
// The pixel halfway between a and b (halves cut towards zero), where a label is placed.
PixelPoint Midpoint(PixelPoint a, PixelPoint b);
// The diagram area of the doubly-fed and salient-pole screens cleared with black bars: left of
// the chart, the strip beside it and, in the large view, the chart's place too.
void ClearDiagramArea();
