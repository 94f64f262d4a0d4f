// The screen frame of the 2.0 models (title bar, frame lines, four panels) and the primitives
// that draw into a diagram view in unit-square coordinates: line, two-part phasor arrow, box,
// text, circle, angle arc with its arrow head; and the range-checked inverse sine and cosine.
// Relies on the layout and views of model_state.h, the ColorScheme and the line toolkit. Every
// primitive sets colour, fill and thickness itself; the arrow parts leave thickness 1.
#pragma once

#include <string_view>

#include "draw/label_room.h"
#include "platform/types.h"

// What ArcSinChecked and ArcCosChecked return for an argument outside -1..1.
inline constexpr Real AngleError = -999.0;

// The pixels of panel 1..4 (inclusive); views 1, 2 and 3 lie in panels 1, 2 and 3.
PixelBox ModelPanelBox(int panel);
// Fills panel 1..4 with a solid bar in the colour.
void FillModelPanel(int panel, int colour);

// The start picture of a model screen: the frame with its title at the top left and the four
// panels filled in their colours of the colour scheme.
void DrawModelScreen(std::string_view title);

void ViewLine(int view, int width, Real x1, Real y1, Real x2, Real y2, int colour);
// Shaft of an arrow from (x1, y1) to (x2, y2), ending at the base of the head that
// ViewArrowHead draws with the same arguments. headSize is the head length as a fraction of the
// view's scale x. Views 2 and 3 draw width 3 as 1 and width 5 as 3.
void ViewArrowShaft(int view, int width, Real x1, Real y1, Real x2, Real y2, Real headSize,
                    int colour);
// Filled head with its tip at (x2, y2).
void ViewArrowHead(int view, Real x1, Real y1, Real x2, Real y2, Real headSize, int colour);
// A filled rectangle centred on (x, y); a centre whose box would leave the square jumps to the
// square's edge.
void ViewBox(int view, Real x, Real y, Real halfWidth, Real halfHeight, int colour, int pattern);
void ViewText(int view, Real x, Real y, int colour, std::string_view text);
void ViewCircle(int view, Real x, Real y, int pixelRadius, int colour);

// Arc around (cx, cy) counter-clockwise from the direction of (x1, y1) to that of (x2, y2); a
// radius of 0 takes the distance to (x1, y1). Drawn in the thickness in force.
void ViewArc(int view, Real cx, Real cy, Real x1, Real y1, Real x2, Real y2, Real radius,
             int colour);
// Filled arrow head on that arc at its start point (x1, y1), pointing counter-clockwise;
// backAngle (degrees) sets where along the arc the head's direction is taken from.
void ViewArcHead(int view, Real cx, Real cy, Real x1, Real y1, Real radius, int backAngle,
                 int colour);

// Arcsine and arccosine in radians, exact at 0, 1 and -1, AngleError outside -1..1.
Real ArcSinChecked(Real x);
Real ArcCosChecked(Real x);
