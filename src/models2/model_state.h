// Shared state of the 2.0 models in one struct, reached through ModelState(): the screen
// layout, the three diagram views, the arrow settings, the axis table, the phasor table and the
// points it joins. ResetModelState (run by ResetSharedState at start-up, before every submenu
// and after every demonstration) writes their start values; the 2.0 model screens fill the
// tables and the renderer draws from them.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/types.h"

// A table whose entries are numbered 1..Count, as the screens number the diagram views, the
// axis ends and the phasors; there is no entry 0.
template <typename Entry, int Count> struct NumberedTable {
    std::array<Entry, Count> entries{};

    Entry& operator[](int number) { return entries[static_cast<std::size_t>(number - 1)]; }
    const Entry& operator[](int number) const {
        return entries[static_cast<std::size_t>(number - 1)];
    }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
};

// The eight lines and edges of a 2.0 model screen, in pixels.
struct ModelLayoutData {
    int ScreenLeft = 0;
    int ScreenRight = 639; // largest x of the graphics screen
    int ScreenTop = 0;
    int ScreenBottom = 479; // largest y of the graphics screen
    int TitleBarBottom = 10;
    int DividerX = 426;
    int StatusStripTop = 446;
    int DividerY = 228;
};

// The unit square of a diagram view: its bottom-left pixel and its width and height in pixels.
struct ViewPlacement {
    int OriginX = 0;
    int OriginY = 0;
    Real ScaleX = 0.0;
    Real ScaleY = 0.0;
};

// One axis end: 1 right end of the horizontal axis, 2 top of the vertical axis, 3 left end of
// the horizontal axis, 4 bottom of the vertical axis.
struct AxisEntry {
    std::string AxisText;
    // Two further text lines; emptied by the reset, filled and drawn by neither model.
    std::string AxisTextAbove;
    std::string AxisTextBelow;
    Real AxisLength = 1.0;
    Real AxisLabelOffset = 0.01;
};

// One phasor of the diagram: a straight arrow or an angle arc between two points of the
// diagram's point list, with its three-line label.
struct PhasorEntry {
    bool Visible = false;
    bool IsArc = false;
    int CentrePoint = 0; // centre of an arc
    int FromPoint = 0;   // tail of the arrow, start of the arc
    int ToPoint = 0;     // tip of the arrow, end of the arc
    int Width = 5;       // 1, 3 or 5
    int Colour = 0;
    int ShiftX = 0;         // pixel displacement of phasor and label, x to the right
    int ShiftY = 0;         // y upwards
    std::string LabelAbove; // marks over the main text (a hat "^"), up to 12 characters
    std::string LabelText;
    std::string LabelBelow; // underline marks and subscripts
    // Label anchor at From + (To - From) * (1 - LabelPos): 0.1 near the tip, 0.5 the middle.
    Real LabelPos = 0.5;
    int LabelShiftX = 0; // pixel offset of the label from its anchor, x to the right
    int LabelShiftY = 0; // y upwards
};

// A point of the diagram in unit-square coordinates of the view being drawn (y upwards).
struct DiagramPoint {
    Real x = 0.0;
    Real y = 0.0;
};

inline constexpr int DiagramPointCount = 16; // points 0..15

inline constexpr int DiagramViewCount = 3;
inline constexpr int AxisTableSize = 4;
inline constexpr int PhasorTableSize = 26;

struct ModelStateData {
    ModelLayoutData ModelLayout;
    NumberedTable<ViewPlacement, DiagramViewCount> DiagramView = {
        {ViewPlacement{0, 445, 424.0, 424.0}, ViewPlacement{427, 227, 212.0, 212.0},
         ViewPlacement{427, 445, 212.0, 212.0}}};
    // Half opening angle of every arrow head, whole degrees.
    int ArrowHalfAngle = 15;
    // Head length of an arc's arrow head, a fraction of the view's scale x (25 pixels in view 1).
    Real ArcHeadLength = 25.0 / 424.0;
    // Where the axes begin and end in the unit square.
    Real AxisStart = 0.01;
    Real AxisEnd = 0.99;
    Real HeadSize = 0.06;            // head length of the axes, fraction of the view's scale x
    bool HorizontalAxisRight = true; // true: the horizontal axis arrow points right
    bool AutoLabels = false;         // true: labels are placed automatically
    // True: a label that would leave its view's panel or cover an axis label moves to the
    // nearest free place. The models set it for data other than the built-in, whose pictures
    // stay as they always were (the built-in synchronous machine writes a label across the
    // divider at a few operating points).
    bool LabelsKeptClear = false;
    NumberedTable<AxisEntry, AxisTableSize> AxisTable;
    NumberedTable<PhasorEntry, PhasorTableSize> PhasorTable;
    // Filled by a model for one view before it is drawn.
    std::array<DiagramPoint, DiagramPointCount> DiagramPoints = {};
    // Unit-square position of the diagram's origin in the current view; the axes pass through
    // it.
    DiagramPoint DiagramOrigin;
    // Number of phasor table entries in use (1..PhasorTableSize).
    int PhasorCount = 0;

    // Writes the start values: layout, views, arrow settings, the four axis entries and phasor
    // entries 1..20 (Visible, IsArc, CentrePoint and the shifts are left as they are, and so are
    // entries 21..26, the points, the origin and the count).
    void reset();
};

// The one state of the 2.0 models, shared by the frame, the renderer and both model screens.
ModelStateData& ModelState();

// ModelState().reset(), as the start-up and the tests' screens call it.
void ResetModelState();
