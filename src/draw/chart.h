// One x-y chart at a time on the graphics screen: value ranges and grid steps chosen by the
// caller, the value xMin at pixel x 60 and yMin at pixel y 400, grids with number labels, axes
// through zero, arrow marks, a frame round the screen, user fill patterns and labelled values
// below the chart. Drawing uses the colour, line style and text style in force; only
// DrawChartAxes sets a thickness (and leaves 1 behind).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/types.h"

struct ChartState {
    Real ChartXMin = 0.0, ChartXMax = 1.0, ChartYMin = 0.0, ChartYMax = 1.0;
    Real ChartXStep = 1.0, ChartYStep = 1.0;
    int ChartNX = 0, ChartNY = 0; // grid intervals
    int ChartDX = 0, ChartDY = 0; // pixels per grid interval
    int ChartXRight = 0;          // right end of the x axis and horizontal grid lines
    int ChartYTop = 0;            // top end of the y axis and vertical grid lines
    Real ChartXFactor = 0.0, ChartYFactor = 0.0; // pixels per value unit
    int LabelCharSize = 10;                      // width of the value labels in tenths
    std::uint8_t Pattern[8] = {};                // the current user fill pattern
    void reset();
};

// The chart in force, all of it replaced at once (to keep it over a computation that changes it,
// or to set a scale the functions below do not make), and back to its start values.
const ChartState& CurrentChart();
void SetChartState(const ChartState& state);
void ResetChart();
// The width of ValueLabel's letters in tenths of the stroked font's own (start value 10).
void SetLabelCharSize(int size);

void SetChartRanges(Real xMin, Real xMax, Real yMin, Real yMax, Real xStep, Real yStep);
void ComputeYScale();
// Pixel of a value; wide values are clipped to the 16-bit pixel range.
int ChartX(Real value);
int ChartY(Real value);
void ScaleChartEqual();
void DrawChartAxes();
void RightArrowMark(int x, int y, Real length);
void UpArrowMark(int x, int y, Real length);
void DrawChartFrame();
void ColorLine(int color, int x1, int y1, int x2, int y2);
// type 0..11: standard fill pattern; 12..27: the user patterns; above 27: the last user
// pattern again.
void SetPattern(int type, int color);
void ValueLabel(int column, int row, std::string_view name, Real value, std::string_view unit);
