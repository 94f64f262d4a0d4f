// The frame, panels and view primitives of the 2.0 model screens, drawn on a fresh headless
// screen and checked pixel by pixel.
#include "models2/model_frame.h"

#include <gtest/gtest.h>

#include <numbers>

#include "models2/model_frame_detail.h"
#include "models2/model_state.h"
#include "platform/graph.h"
#include "session/screen.h"
#include "support/test_screen.h"

namespace {

// The test screen starts out Black, so a pixel that reads this colour was painted by the call
// under test.
constexpr int C = LightGreen;

TEST(ModelFrame, FrameLinesTitleBarAndTitle) {
    OpenTestScreen(ResetModelState);
    DrawModelFrame(2, 1, "KELVANOR 2.0");
    EXPECT_EQ(GetPixel(639, 0), Red); // title bar, rows 0..9
    EXPECT_EQ(GetPixel(639, 9), Red);
    EXPECT_EQ(GetPixel(300, 10), White); // line under the title bar
    EXPECT_EQ(GetPixel(300, 446), White);
    EXPECT_EQ(GetPixel(426, 100), White); // divider x
    EXPECT_EQ(GetPixel(426, 446), White);
    // One pixel on each side of column 426 shows that the horizontal divider splits only the
    // right-hand part of the screen.
    EXPECT_EQ(GetPixel(500, 228), White); // divider y, right of x 426 only
    EXPECT_EQ(GetPixel(425, 228), Black);
    EXPECT_EQ(GetPixel(300, 11), Black);
    // ASSERT rather than EXPECT, because the next lines index element 0 and must not run on an
    // empty list.
    ASSERT_EQ(DrawnTexts().size(), 1u);
    EXPECT_EQ(DrawnTexts()[0].x, 2);
    EXPECT_EQ(DrawnTexts()[0].y, 1);
    EXPECT_EQ(DrawnTexts()[0].color, Yellow);
}

TEST(ModelFrame, PanelsCoverTheirRanges) {
    struct Row {
        int panel, x1, y1, x2, y2;
    };
    // The ranges are inclusive and leave out the frame lines: rows 10 and 446, column 426 and, on
    // the right, row 228. A fill one pixel too large would overwrite a line.
    const Row rows[] = {{1, 0, 11, 425, 445},
                        {2, 427, 11, 639, 227},
                        {3, 427, 229, 639, 445},
                        {4, 0, 447, 639, 479}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.panel);
        // A fresh screen for each panel, otherwise the fill of a neighbour could hide a wrong
        // edge.
        OpenTestScreen(ResetModelState);
        FillModelPanel(r.panel, C);
        EXPECT_EQ(GetPixel(r.x1, r.y1), C);
        EXPECT_EQ(GetPixel(r.x2, r.y2), C);
        // Just outside the panel (GetPixel gives 0 off the screen).
        EXPECT_EQ(GetPixel(r.x1, r.y1 - 1), Black);
        EXPECT_EQ(GetPixel(r.x2, r.y2 + 1), Black);
        EXPECT_EQ(GetPixel(r.x1 - 1, r.y1), Black);
        EXPECT_EQ(GetPixel(r.x2 + 1, r.y2), Black);
    }
}

TEST(ModelFrame, ViewPixelRoundsHalvesAwayFromZero) {
    OpenTestScreen(ResetModelState);
    struct Row {
        int view;
        Real x, y;
        int px, py;
    };
    // View 1 spans 424 pixels from (0, 445), views 2 and 3 span 212 from (427, 227) and (427,
    // 445), with y growing upwards. Coordinates outside 0..1 are not clamped here: -0.005 * 212 =
    // -1.06 gives column 427 - 1 = 426.
    const Row rows[] = {{1, 0.0, 0.0, 0, 445},     {1, 0.5, 0.5, 212, 233}, {1, 1.0, 1.0, 424, 21},
                        {2, 0.0, 0.0, 427, 227},   {2, 1.0, 1.0, 639, 15},  {3, 0.5, 0.5, 533, 339},
                        {2, -0.005, 0.0, 426, 227}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.view << " " << r.x << " " << r.y);
        const PointType p = ViewPixel(r.view, r.x, r.y);
        EXPECT_EQ(p.x, r.px);
        EXPECT_EQ(p.y, r.py);
    }
}

// Width 5, headSize 0.11 in view 1: L = 47, corners 22 behind the tip and 6 to either side.
TEST(ViewArrow, BoldHorizontalArrowHeadAndShaft) {
    OpenTestScreen(ResetModelState);
    ViewArrowShaft(1, 5, 0.1, 0.5, 0.9, 0.5, 0.11, C);
    // Tip at (382, 233): the shaft ends 22 pixels before it and is 5 pixels wide.
    EXPECT_EQ(GetPixel(360, 233), C);
    EXPECT_EQ(GetPixel(361, 233), Black);
    EXPECT_EQ(GetPixel(200, 231), C);
    EXPECT_EQ(GetPixel(200, 235), C);
    EXPECT_EQ(GetPixel(200, 230), Black);
    EXPECT_EQ(GetPixel(200, 236), Black);
    // The 5 pixel shaft must leave the line thickness at 1, or later lines would come out bold.
    EXPECT_EQ(GetLineThickness(), 1);
    ViewArrowHead(1, 0.1, 0.5, 0.9, 0.5, 0.11, C);
    EXPECT_EQ(GetPixel(382, 233), C);
    EXPECT_EQ(GetPixel(360, 227), C);
    EXPECT_EQ(GetPixel(360, 239), C);
    EXPECT_EQ(GetPixel(360, 226), Black);
    EXPECT_EQ(GetPixel(360, 240), Black);
    EXPECT_EQ(GetPixel(383, 233), Black);
}

// With equal end points there is no direction to follow, and the arrow falls back to pointing
// left. The tip is at (212, 233), so the shaft stub and the head corners lie 22 pixels to the
// right, at column 234.
TEST(ViewArrow, ZeroLengthPointsLeftWithStubToTheRight) {
    OpenTestScreen(ResetModelState);
    ViewArrowShaft(1, 1, 0.5, 0.5, 0.5, 0.5, 0.11, C);
    EXPECT_EQ(GetPixel(234, 233), C);
    EXPECT_EQ(GetPixel(235, 233), Black);
    EXPECT_EQ(GetPixel(211, 233), Black);
    OpenTestScreen(ResetModelState);
    ViewArrowHead(1, 0.5, 0.5, 0.5, 0.5, 0.11, C);
    EXPECT_EQ(GetPixel(234, 227), C);
    EXPECT_EQ(GetPixel(234, 239), C);
    // Column 190 = 212 - 22 is where a corner would be if the head pointed right.
    EXPECT_EQ(GetPixel(190, 227), Black);
}

TEST(ViewArrow, EndOutsideTheSquareIsClampedToItsEdge) {
    OpenTestScreen(ResetModelState);
    // Unclamped, 1.7 would put the tip at column 721; clamped to 1.0 it lands on 424.
    ViewArrowHead(1, 0.5, 0.5, 1.7, 0.5, 0.06, C);
    EXPECT_EQ(GetPixel(424, 233), C);
    EXPECT_EQ(GetPixel(425, 233), Black);
}

TEST(ViewArrow, SmallViewsDrawThinnerShafts) {
    struct Row {
        int width;
        bool threeWide;
    };
    // In view 2 width 3 gives a single row and width 5 gives three, whereas view 1 draws width 5
    // in full.
    for (const Row r : {Row{3, false}, Row{5, true}}) {
        SCOPED_TRACE(r.width);
        OpenTestScreen(ResetModelState);
        ViewArrowShaft(2, r.width, 0.1, 0.5, 0.9, 0.5, 0.11, C);
        // y of 0.5 in view 2 is 227 - 106 = 121.
        EXPECT_EQ(GetPixel(500, 121), C);
        EXPECT_EQ(GetPixel(500, 120), r.threeWide ? C : Black);
        EXPECT_EQ(GetPixel(500, 122), r.threeWide ? C : Black);
        EXPECT_EQ(GetPixel(500, 119), Black);
    }
}

TEST(ViewBox, CentreJumpsToTheEdge) {
    OpenTestScreen(ResetModelState);
    // The centre 0.003 would round to column 428, but it is pulled to 0, column 427. The half
    // width 0.005 * 212 rounds to 1, so the box covers 426 to 428.
    ViewBox(2, 0.003, 0.5, 0.005, 0.005, C, SolidFill);
    for (int x = 426; x <= 428; ++x) {
        EXPECT_EQ(GetPixel(x, 121), C) << x;
    }
    EXPECT_EQ(GetPixel(425, 121), Black);
    EXPECT_EQ(GetPixel(429, 121), Black);
}

TEST(ViewArc, DirectionDegrees) {
    struct Row {
        Real px, py;
        int degrees;
    };
    // Results run from just above -90 up to 270: points to the lower right are negative, those to
    // the lower left exceed 180, and straight down is 270, not -90.
    const Row rows[] = {{0.5, 0.3, 270}, {0.5, 0.7, 90}, {0.7, 0.5, 0},   {0.3, 0.5, 180},
                        {0.7, 0.3, -45}, {0.7, 0.7, 45}, {0.3, 0.7, 135}, {0.3, 0.3, 225}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.px << " " << r.py);
        EXPECT_EQ(DirectionDegrees(0.5, 0.5, r.px, r.py), r.degrees);
    }
}

TEST(ViewArc, RunsCounterClockwiseFromTheStartPoint) {
    OpenTestScreen(ResetModelState);
    // Centre (212, 233), start straight below (270 degrees), end to the right (0): radius 85.
    ViewArc(1, 0.5, 0.5, 0.5, 0.3, 0.8, 0.5, 0.0, C);
    EXPECT_EQ(GetPixel(212, 318), C);
    EXPECT_EQ(GetPixel(297, 233), C);
    EXPECT_EQ(GetPixel(272, 293), C); // -45 degrees lies on the arc
    // Left and top would be lit if the arc ran the other way round.
    EXPECT_EQ(GetPixel(127, 233), Black);
    EXPECT_EQ(GetPixel(212, 148), Black);
}

TEST(ViewArc, ArcHeadSitsOnTheArcAtItsStart) {
    OpenTestScreen(ResetModelState);
    // Centre (212, 233), S = -45, R = 120, base point (281, 331), tip (297, 318), L = 25.
    ViewArcHead(1, 0.5, 0.5, 0.7, 0.3, 0.0, 10, C);
    EXPECT_EQ(GetPixel(297, 318), C);
    EXPECT_EQ(GetPixel(291, 323), C); // inside the head, towards the base point
    EXPECT_EQ(GetPixel(281, 331), Black);
    EXPECT_EQ(GetPixel(298, 317), Black);
}

TEST(CheckedAngles, ExactCasesAndRange) {
    constexpr Real pi = std::numbers::pi;
    struct Row {
        Real x, asin, acos;
    };
    // The ends -1 and 1 are still valid and compared exactly; the slightest step beyond them
    // already yields AngleError.
    const Row rows[] = {{0.0, 0.0, pi / 2},
                        {1.0, pi / 2, 0.0},
                        {-1.0, -pi / 2, pi},
                        {1.0000001, AngleError, AngleError},
                        {-1.5, AngleError, AngleError}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(ArcSinChecked(r.x), r.asin);
        EXPECT_EQ(ArcCosChecked(r.x), r.acos);
    }
    // The marker lies outside -pi/2..pi, so it cannot be mistaken for a real angle.
    EXPECT_EQ(AngleError, -999.0);
    EXPECT_NEAR(ArcSinChecked(0.8), 0.927295218, 1e-9);
    EXPECT_NEAR(ArcCosChecked(0.5), pi / 3, 1e-12);
}

} // namespace
