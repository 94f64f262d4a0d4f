// The chart state, its mappings and grids, the arrow marks and frame, the fill patterns and the
// value labels below the chart.
#include <gtest/gtest.h>

#include <string>

#include "draw/chart.h"
#include "platform/backend_headless.h"
#include "platform/graph.h"
#include "support/test_screen.h"

namespace {

// Probes the chart routines through what they leave behind: pixels on the headless screen, logged
// texts and the fields of CurrentChart(). Screen and chart are state outside the fixture, so SetUp
// renews both before each test, and ScaleChartEqualFigures calls it again between its cases.
// Ranges have to be set before a scaling call, because ChartX and ChartY map with the figures that
// scaling stores.
class ChartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenTestScreen();
        ResetChart();
    }
    void TearDown() override { SetTextLogging(false); }

    static bool Lit(int x, int y) { return GetPixel(x, y) != 0; }

    // The first logged text at (x, y), or "(none)".
    static std::string TextAt(int x, int y) {
        for (const DrawnText& t : DrawnTexts()) {
            if (t.x == x && t.y == y) {
                return t.text;
            }
        }
        return "(none)";
    }
};

TEST_F(ChartTest, ComputeYScaleFigures) {
    SetChartRanges(0, 10, 0, 4, 1, 1);
    ComputeYScale();
    EXPECT_EQ(CurrentChart().ChartNY, 4);
    EXPECT_EQ(CurrentChart().ChartDY, 63); // 62.5 rounds up
    // The step is rounded before the top is placed: 400 - 4 * 63 = 148, where an unrounded 62.5
    // would give 150.
    EXPECT_EQ(CurrentChart().ChartYTop, 148);
    EXPECT_EQ(CurrentChart().ChartYFactor, 63.0);
    EXPECT_EQ(ChartY(0.5), 368); // 31.5 rounds to 32
    EXPECT_EQ(ChartY(0.0), 400);
    EXPECT_EQ(ChartY(4.0), 148);
    EXPECT_TRUE(DrawnTexts().empty()); // no grid drawn
}

TEST_F(ChartTest, ScaleChartEqualFigures) {
    struct Row {
        Real yMin, yMax, step;
        int dy, top, nx, right;
    };
    // Both ranges span four steps, (4 - 0) / 1 and (1 - -1) / 0.5, hence the same 63-pixel grid.
    // The right edge is 60 + 5 * 63 = 375.
    const Row rows[] = {{0, 4, 1, 63, 148, 5, 375}, {-1, 1, 0.5, 63, 148, 5, 375}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.yMin) + ".." + std::to_string(r.yMax));
        SetUp();
        // The x maximum 99 and x step 7 must have no effect: equal scaling takes over the y step
        // and its pixel size, and the checks below fail if either x figure gets through.
        SetChartRanges(0, 99, r.yMin, r.yMax, 7, r.step);
        ScaleChartEqual();
        EXPECT_EQ(CurrentChart().ChartDY, r.dy);
        EXPECT_EQ(CurrentChart().ChartDX, r.dy);
        EXPECT_EQ(CurrentChart().ChartYTop, r.top);
        EXPECT_EQ(CurrentChart().ChartNX, r.nx);
        EXPECT_EQ(CurrentChart().ChartXRight, r.right);
        EXPECT_EQ(CurrentChart().ChartXStep, r.step);
        EXPECT_EQ(CurrentChart().ChartXFactor, CurrentChart().ChartYFactor);
    }
    // With y 0..4 in steps of 1 and xMin = 0: 31.5 pixels round to 32.
    SetUp();
    SetChartRanges(0, 99, 0, 4, 7, 1);
    ScaleChartEqual();
    EXPECT_EQ(ChartX(0.5), 92);
    EXPECT_EQ(ChartX(0.0), 60);
}

TEST_F(ChartTest, ScaleChartEqualDrawsBothGridsWithLabels) {
    SetChartRanges(0, 99, -1, 1, 7, 0.5);
    ScaleChartEqual();
    // Vertical grid lines at 60 + i * 63 from the top 148 to 403, labels at (X - 30, 410).
    for (int i = 0; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const int x = 60 + i * 63;
        EXPECT_TRUE(Lit(x, 148));
        EXPECT_TRUE(Lit(x, 403));
        EXPECT_FALSE(Lit(x, 404));
    }
    EXPECT_EQ(TextAt(30, 410), "   0.0");
    EXPECT_EQ(TextAt(93, 410), "   0.5");
    EXPECT_EQ(TextAt(345, 410), "   2.5");
    // Horizontal grid lines from 57 to 375 at 400 - i * 63, labels at (10, Y - 9).
    EXPECT_TRUE(Lit(57, 400));
    EXPECT_TRUE(Lit(375, 148));
    // The dark pixels pin the ends of the lines: 376 is one past the right edge, and 56 is one
    // short of the start at 57 on the next grid row, 400 - 63 = 337.
    EXPECT_FALSE(Lit(376, 148));
    EXPECT_FALSE(Lit(56, 337));
    EXPECT_EQ(TextAt(10, 391), " -1.00");
    EXPECT_EQ(TextAt(10, 265), "  0.00");
    EXPECT_EQ(TextAt(10, 139), "  1.00");
}

TEST_F(ChartTest, AxesThroughZeroAreThreePixelsWide) {
    SetChartRanges(-1, 1, -1, 1, 0.5, 0.5);
    ScaleChartEqual();
    // The scaling has already drawn grid lines at x = 186 and y = 274, exactly under the axes.
    // Clearing removes them but keeps the mapping, so the pixels below come from the axes alone.
    ClearDevice();
    DrawChartAxes();
    // 126 pixels per unit from xMin = -1 and yMin = -1.
    const int x0 = ChartX(0.0);
    const int y0 = ChartY(0.0);
    EXPECT_EQ(x0, 186);
    EXPECT_EQ(y0, 274);
    EXPECT_TRUE(Lit(x0 - 1, 300) && Lit(x0, 300) && Lit(x0 + 1, 300));
    EXPECT_FALSE(Lit(x0 - 2, 300) || Lit(x0 + 2, 300));
    EXPECT_TRUE(Lit(100, y0 - 1) && Lit(100, y0) && Lit(100, y0 + 1));
    EXPECT_FALSE(Lit(100, y0 - 2) || Lit(100, y0 + 2));
    // A width of 3 left behind would thicken whatever is drawn next.
    EXPECT_EQ(GetLineThickness(), 1);
}

TEST_F(ChartTest, ArrowMarksAndFrame) {
    RightArrowMark(300, 100, 25);
    // A 74-pixel shaft: 25 / 0.337 = 74.18.
    for (int x = 226; x <= 300; ++x) {
        EXPECT_TRUE(Lit(x, 100)) << x;
    }
    EXPECT_FALSE(Lit(225, 100));
    // The head is probed 11 pixels behind the tip and 4 to either side; the upward arrow below
    // repeats these distances turned by a quarter.
    EXPECT_TRUE(Lit(289, 104));
    EXPECT_TRUE(Lit(289, 96));

    UpArrowMark(500, 100, 25);
    EXPECT_TRUE(Lit(500, 174));
    EXPECT_FALSE(Lit(500, 175));
    EXPECT_TRUE(Lit(496, 111));
    EXPECT_TRUE(Lit(504, 111));

    ClearDevice();
    DrawChartFrame();
    EXPECT_TRUE(Lit(0, 0) && Lit(639, 0) && Lit(0, 479) && Lit(639, 479) && Lit(320, 479));
    // The frame holds the same two marks, with tips at (405, 435) and (12, 150): the shafts begin
    // 74 pixels behind, at x = 405 - 74 = 331 and y = 150 + 74 = 224.
    EXPECT_TRUE(Lit(331, 435) && Lit(405, 435) && Lit(394, 439));
    EXPECT_FALSE(Lit(330, 435));
    EXPECT_TRUE(Lit(12, 224) && Lit(12, 150) && Lit(8, 161));
    EXPECT_FALSE(Lit(12, 225));
}

TEST_F(ChartTest, ColorLineSetsTheColour) {
    ColorLine(4, 10, 10, 20, 10);
    EXPECT_EQ(GetPixel(15, 10), 4);
    EXPECT_EQ(GetColor(), 4);
}

TEST_F(ChartTest, SetPatternStandardUserAndRepeated) {
    SetPattern(1, 4);
    Bar(0, 0, 15, 15);
    for (int y = 0; y <= 15; ++y) {
        for (int x = 0; x <= 15; ++x) {
            ASSERT_EQ(GetPixel(x, y), 4) << x << "," << y;
        }
    }
    const std::uint8_t bytes[16][8] = {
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
    // Each user pattern, then type 28 repeating it in another colour.
    for (int type = 12; type <= 27; ++type) {
        // The order matters: the type itself must come first, because 28 and the out-of-range 99
        // redraw whichever user pattern was set last, changing only the colour.
        for (const int repeat : {type, 28, 99}) {
            SCOPED_TRACE("type " + std::to_string(type) + " drawn as " + std::to_string(repeat));
            ClearDevice();
            const int color = repeat == type ? 2 : 5;
            SetPattern(repeat, color);
            Bar(0, 0, 7, 7);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // The highest bit is the leftmost pixel: 0x80 in row 0 of type 12 lights x = 0
                    // only.
                    const bool set = (bytes[type - 12][y] >> (7 - x)) & 1;
                    ASSERT_EQ(GetPixel(x, y), set ? color : 0) << x << "," << y;
                }
            }
        }
    }
    // After the last round the chart still holds type 27, whose row 4 is 0x2A; the calls with 28
    // and 99 have not overwritten it.
    EXPECT_EQ(CurrentChart().Pattern[4], 0x2A);
}

TEST_F(ChartTest, ValueLabelPositionsAndDecimals) {
    SetLabelCharSize(7);
    ValueLabel(2, 3, "Mi", 0.05, "Nm");
    // Value and unit start 35 and 98 pixels right of the name, here and in the rows below (16, 51,
    // 114).
    EXPECT_EQ(TextAt(120, 473), "Mi");
    EXPECT_EQ(TextAt(155, 473), "  0.0500");
    EXPECT_EQ(TextAt(218, 473), "Nm");

    struct Row {
        Real value;
        const char* text;
    };
    // Decimals fall as the magnitude grows, and the text stays eight characters wide. The rows sit
    // on the limits: 0.1 already has three decimals, 1 has two, 500 still two and 5000 still one.
    // The sign plays no part, so -600 is shown like 600.
    const Row rows[] = {
        {0.05, "  0.0500"}, {0.5, "   0.500"},   {42, "   42.00"},   {600, "   600.0"},
        {6000, "    6000"}, {-0.05, " -0.0500"}, {-600, "  -600.0"}, {1, "    1.00"},
        {0.1, "   0.100"},  {500, "  500.00"},   {5000, "  5000.0"}, {0, "  0.0000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Every row draws at the same place and TextAt returns the first match, so without this
        // each row would read the text of an earlier one.
        ClearDrawnTexts();
        ValueLabel(1, 1, "n", r.value, "u");
        EXPECT_EQ(TextAt(16, 443), "n");
        EXPECT_EQ(TextAt(51, 443), r.text);
        EXPECT_EQ(TextAt(114, 443), "u");
    }
}

} // namespace
