// Steps of the 2.0 models' frame and view primitives that the screens reach only through
// DrawModelScreen and the view primitives of model_frame.h, declared for the tests: the frame
// alone, the mapping of a unit-square point to its pixel, and the direction an arc starts or
// ends in.
#pragma once

#include <string_view>

#include "platform/graph.h"
#include "platform/types.h"

// Frame lines, title bar and the title text at (x, y).
void DrawModelFrame(int x, int y, std::string_view title);

// Pixel of a unit-square point of view 1..3 (not clamped).
PointType ViewPixel(int view, Real x, Real y);

// Direction in whole degrees (-90..270) of (px, py) seen from (cx, cy).
int DirectionDegrees(Real cx, Real cy, Real px, Real py);
