// The one x-y chart of the winding and load-step screens: its state, the value-to-pixel
// mappings, grids, axes, arrow marks, the screen frame, the user fill patterns and the value
// labels below the chart. Relies on the platform's lines, fills and text; only DrawChartAxes
// sets a thickness (and leaves 1), ValueLabel leaves the normal stroked-font size.
#include "draw/chart.h"

#include <cmath>
#include <cstring>

#include "platform/graph.h"
#include "platform/text.h"

namespace {

// The chart in force: set by SetChartRanges and the scales, read by the mappings and grids.
ChartState chart;

// The value ChartXMin sits at pixel x 60, ChartYMin at pixel y 400; the y grid spans up to 250
// pixels.
constexpr int ChartLeft = 60;
constexpr int ChartBottom = 400;
constexpr Real YGridPixels = 250.0;

// The user patterns of types 12 to 27, one byte per pixel row from the top.
constexpr std::uint8_t UserPatterns[16][8] = {
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x24, 0x00, 0x00, 0x24, 0x00, 0x00},
    {0x60, 0xF0, 0x09, 0x0F, 0x0F, 0x09, 0xF0, 0x60},
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
    {0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F},
    {0x55, 0x55, 0x55, 0x55, 0xAA, 0xAA, 0xAA, 0xAA},
    {0x00, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00},
    {0x81, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x81},
    {0x00, 0x00, 0x24, 0x18, 0x18, 0x24, 0x00, 0x00},
    {0x00, 0x20, 0x50, 0x88, 0x05, 0x02, 0x00, 0x00},
    {0x00, 0x00, 0xF8, 0x88, 0x88, 0x8F, 0x00, 0x00},
    {0x00, 0x00, 0x08, 0x08, 0x2A, 0x1C, 0x08, 0x00},
};
constexpr int FirstUserPattern = 12;
constexpr int LastUserPattern = 27;

// Pixel products and sums are formed wide and clipped to the screen's coordinate range.
int Pixel(std::int64_t value) {
    return ClipToPixel(value);
}

void DrawXGrid() {
    for (int i = 0; i <= chart.ChartNX; ++i) {
        const int x = Pixel(ChartLeft + static_cast<std::int64_t>(i) * chart.ChartDX);
        Line(x, chart.ChartYTop, x, ChartBottom + 3);
        OutTextXY(x - 30, 410, FormatReal(chart.ChartXMin + i * chart.ChartXStep, 6, 1));
    }
}

void DrawYGrid() {
    for (int i = 0; i <= chart.ChartNY; ++i) {
        const int y = Pixel(ChartBottom - static_cast<std::int64_t>(i) * chart.ChartDY);
        Line(ChartLeft - 3, y, chart.ChartXRight, y);
        OutTextXY(10, y - 9, FormatReal(chart.ChartYMin + i * chart.ChartYStep, 6, 2));
    }
}

} // namespace

void ChartState::reset() {
    *this = ChartState{};
}

const ChartState& CurrentChart() {
    return chart;
}

void SetChartState(const ChartState& state) {
    chart = state;
}

void ResetChart() {
    chart.reset();
}

void SetLabelCharSize(int size) {
    chart.LabelCharSize = size;
}

void SetChartRanges(Real xMin, Real xMax, Real yMin, Real yMax, Real xStep, Real yStep) {
    chart.ChartXMin = xMin;
    chart.ChartXMax = xMax;
    chart.ChartYMin = yMin;
    chart.ChartYMax = yMax;
    chart.ChartXStep = xStep;
    chart.ChartYStep = yStep;
}

void ComputeYScale() {
    const Real range = chart.ChartYMax - chart.ChartYMin;
    chart.ChartNY = Round(range / chart.ChartYStep);
    chart.ChartDY = Round(YGridPixels / chart.ChartNY);
    const std::int64_t gridPixels =
        static_cast<std::int64_t>(chart.ChartNY) * static_cast<std::int64_t>(chart.ChartDY);
    chart.ChartYTop = Pixel(ChartBottom - gridPixels);
    chart.ChartYFactor = static_cast<Real>(gridPixels) / range;
}

int ChartX(Real value) {
    return Pixel(Round64((value - chart.ChartXMin) * chart.ChartXFactor) + ChartLeft);
}

int ChartY(Real value) {
    return Pixel(ChartBottom - Round64((value - chart.ChartYMin) * chart.ChartYFactor));
}

// Equal pixels per unit in x and y: the x grid takes the y grid's spacing and step and runs
// from xMin over about 510 / 350 of the y range; xMax plays no part.
void ScaleChartEqual() {
    ComputeYScale();
    chart.ChartDX = chart.ChartDY;
    chart.ChartXStep = chart.ChartYStep;
    chart.ChartXFactor = chart.ChartYFactor;
    chart.ChartNX = Trunc((chart.ChartYMax - chart.ChartYMin) * 510.0 / (350.0 * chart.ChartXStep));
    chart.ChartXRight = Pixel(static_cast<std::int64_t>(chart.ChartNX) * chart.ChartDX + ChartLeft);
    DrawXGrid();
    DrawYGrid();
}

void DrawChartAxes() {
    SetLineStyle(SolidLn, 0, ThickWidth);
    Line(ChartX(0.0), ChartBottom, ChartX(0.0), chart.ChartYTop);
    Line(ChartLeft, ChartY(0.0), chart.ChartXRight, ChartY(0.0));
    SetLineStyle(SolidLn, 0, NormWidth);
}

void RightArrowMark(int x, int y, Real length) {
    const std::int64_t f = Round64(length / 0.337);
    Line(Pixel(x - f), y, x, y);
    Line(x - 11, y + 4, x, y);
    Line(x - 11, y - 4, x, y);
}

void UpArrowMark(int x, int y, Real length) {
    const std::int64_t f = Round64(length / 0.337);
    Line(x, Pixel(y + f), x, y);
    Line(x - 4, y + 11, x, y);
    Line(x + 4, y + 11, x, y);
}

void DrawChartFrame() {
    RightArrowMark(405, 435, 25.0);
    UpArrowMark(12, 150, 25.0);
    Rectangle(0, 0, GetMaxX(), GetMaxY());
}

void ColorLine(int color, int x1, int y1, int x2, int y2) {
    SetColor(color);
    Line(x1, y1, x2, y2);
}

void SetPattern(int type, int color) {
    if (type >= 0 && type < FirstUserPattern) {
        SetFillStyle(type, color);
        return;
    }
    if (type >= FirstUserPattern && type <= LastUserPattern) {
        std::memcpy(chart.Pattern, UserPatterns[type - FirstUserPattern], sizeof chart.Pattern);
    }
    if (type >= FirstUserPattern) {
        SetFillPattern(chart.Pattern, color);
    }
}

// The name, the value and the unit side by side in the narrowed stroked font; the number of
// decimals follows the size of the value.
void ValueLabel(int column, int row, std::string_view name, Real value, std::string_view unit) {
    const int size = chart.LabelCharSize;
    SetUserCharSize(size, 10, 1, 1);
    const int x = 16 + 104 * (column - 1);
    const int y = 443 + 15 * (row - 1);
    OutTextXY(x, y, name);
    const Real a = std::fabs(value);
    int decimals = 2;
    if (a < 1.0) {
        decimals = 3;
    }
    if (a < 0.1) {
        decimals = 4;
    }
    if (a > 500.0) {
        decimals = 1;
    }
    if (a > 5000.0) {
        decimals = 0;
    }
    OutTextXY(x + 5 * size, y, FormatReal(value, 8, decimals));
    OutTextXY(x + 14 * size, y, unit);
    SetUserCharSize(1, 1, 1, 1);
}
