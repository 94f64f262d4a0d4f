// Lines, arrows and figures in unit-square coordinates, in the three line widths 1, 3 and 5.
// Every routine sets its own colour. ThickLine and ThickLineTo (so also DrawLine and ScaledLine
// with width 3) leave thickness 3 behind; FillArrowHead, ScaledText and ScaledCircle leave it as
// it was; every other routine leaves thickness 1. After every arrow the current position is its
// tip. A 5-wide line is two 3-pixel lines one pixel left and right of the centre line.
#pragma once

#include <string_view>

#include "platform/types.h"

void ThinLine(int x1, int y1, int x2, int y2, int color);
void ThickLine(int x1, int y1, int x2, int y2, int color);
void BoldLine(int x1, int y1, int x2, int y2, int color);
void ThinLineTo(int x, int y, int color);
void ThickLineTo(int x, int y, int color);
void BoldLineTo(int x, int y, int color);

// width 1, 3 or 5; any other width draws nothing.
void DrawLine(int width, int x1, int y1, int x2, int y2, int color);

// Direction of the segment from (x1, y1) to (x2, y2) on the screen, in radians
// counter-clockwise with y up, in (-pi, pi]; a horizontal or zero-length segment gives 0 when
// x2 > x1, else pi.
Real ShaftAngle(int x1, int y1, int x2, int y2);

// A filled triangular head at (x2, y2) for a shaft from (x1, y1): sides of length L/2 at the
// half-opening angle A degrees to the shaft.
void FillArrowHead(int x1, int y1, int x2, int y2, int color, int headLength, int halfAngle);

void ThinArrow(int x1, int y1, int x2, int y2, int color);
void ThickArrow(int x1, int y1, int x2, int y2, int color);
void BoldArrow(int x1, int y1, int x2, int y2, int color);
// width 1, 3 or 5 (thin, thick, bold); any other width draws nothing.
void DrawArrow(int width, int x1, int y1, int x2, int y2, int color);

// Unit-square figures: coordinates are clamped to 0..1, then pixel x = ox + Round(x * sx),
// pixel y = oy - Round(y * sy).
void ScaledLine(int width, int ox, int oy, Real x1, Real y1, Real x2, Real y2, Real sx, Real sy,
                int color);
void ScaledArrow(int width, int ox, int oy, Real x1, Real y1, Real x2, Real y2, Real sx, Real sy,
                 int color);
void ScaledText(int ox, int oy, Real x, Real y, Real sx, Real sy, int color, std::string_view text);
void ScaledCircle(int ox, int oy, Real x, Real y, Real sx, Real sy, int radius, int color);

// A closed thin outline from x - w to x + w and from y to y + h, started at the middle of its
// top edge.
void CenteredBox(int x, int y, int halfWidth, int height, int color);
