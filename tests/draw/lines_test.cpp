// Lines in three widths, arrow heads and shafts, and the unit-square figures, checked pixel by
// pixel on the headless graphics screen.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "draw/lines.h"
#include "platform/backend_headless.h"
#include "platform/graph.h"
#include "support/test_screen.h"

namespace {

constexpr int C = 14; // drawing colour of the tests

class LinesTest : public ::testing::Test {
  protected:
    void SetUp() override { OpenTestScreen(); }

    static bool Lit(int x, int y) { return GetPixel(x, y) != 0; }

    // Whether every pixel of the inclusive rectangle is lit.
    static bool AllLit(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (!Lit(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    static bool NoneLit(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (Lit(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    static bool ScreenEmpty() { return NoneLit(0, 0, ScreenWidth - 1, ScreenHeight - 1); }
};

TEST_F(LinesTest, ShaftAngleCases) {
    constexpr Real Pi = std::numbers::pi;
    struct Row {
        int x1, y1, x2, y2;
        Real angle;
    };
    const Row rows[] = {
        {0, 0, 10, 0, 0.0},
        {10, 0, 0, 0, Pi},
        {5, 5, 5, 5, Pi},
        {0, 10, 0, 0, Pi / 2},
        {0, 0, 0, 10, -Pi / 2},
        {0, 0, 10, -10, Pi / 4},
        {0, 0, -10, 10, -3 * Pi / 4},
        {0, 0, -10, -10, 3 * Pi / 4},
        {0, 0, 10, 10, -Pi / 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x2 - r.x1) + "," + std::to_string(r.y2 - r.y1));
        EXPECT_NEAR(ShaftAngle(r.x1, r.y1, r.x2, r.y2), r.angle, 1e-12);
        if (r.x1 != r.x2 || r.y1 != r.y2) {
            EXPECT_NEAR(ShaftAngle(r.x1, r.y1, r.x2, r.y2), std::atan2(r.y1 - r.y2, r.x2 - r.x1),
                        1e-12);
        }
    }
}

TEST_F(LinesTest, ArrowHeadCorners) {
    struct Row {
        const char* name;
        int x1, y1, x2, y2;
        int cx1, cy1, cx2, cy2; // the two corners of the head
        int insideX, insideY;   // a pixel inside the head
        int outsideX, outsideY; // a pixel beyond the tip
    };
    const Row rows[] = {
        {"right", 100, 100, 200, 100, 188, 97, 188, 103, 195, 100, 201, 100},
        {"up", 100, 200, 100, 100, 97, 112, 103, 112, 100, 105, 100, 99},
        // A zero-length arrow points left: its head lies to the right of the tip.
        {"zero length", 300, 300, 300, 300, 312, 303, 312, 297, 306, 300, 299, 300},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        ThinArrow(r.x1, r.y1, r.x2, r.y2, C);
        EXPECT_EQ(GetPixel(r.x2, r.y2), C);
        EXPECT_EQ(GetPixel(r.cx1, r.cy1), C);
        EXPECT_EQ(GetPixel(r.cx2, r.cy2), C);
        EXPECT_EQ(GetPixel(r.insideX, r.insideY), C);
        EXPECT_FALSE(Lit(r.outsideX, r.outsideY));
        EXPECT_EQ(GetX(), r.x2);
        EXPECT_EQ(GetY(), r.y2);
    }
    // The corners are exactly there: one pixel further out is dark.
    SetUp();
    ThinArrow(100, 100, 200, 100, C);
    EXPECT_FALSE(Lit(188, 96));
    EXPECT_FALSE(Lit(188, 104));
    EXPECT_FALSE(Lit(187, 97));
}

TEST_F(LinesTest, BoldLineCoverage) {
    BoldLine(100, 50, 200, 50, C);
    EXPECT_TRUE(AllLit(99, 49, 201, 51));
    EXPECT_TRUE(NoneLit(98, 40, 98, 60));
    EXPECT_TRUE(NoneLit(202, 40, 202, 60));
    EXPECT_TRUE(NoneLit(90, 48, 210, 48));
    EXPECT_TRUE(NoneLit(90, 52, 210, 52));
    EXPECT_EQ(GetX(), 200);
    EXPECT_EQ(GetY(), 50);
    EXPECT_EQ(GetLineThickness(), 1);

    SetUp();
    BoldLine(100, 50, 100, 150, C);
    EXPECT_TRUE(AllLit(98, 50, 102, 150));
    EXPECT_TRUE(NoneLit(97, 40, 97, 160));
    EXPECT_TRUE(NoneLit(103, 40, 103, 160));
}

TEST_F(LinesTest, BoldLineToStartsAtTheCurrentPosition) {
    MoveTo(100, 50);
    BoldLineTo(200, 50, C);
    EXPECT_TRUE(AllLit(99, 49, 201, 51));
    EXPECT_TRUE(NoneLit(98, 40, 98, 60));
    EXPECT_EQ(GetX(), 200);
    EXPECT_EQ(GetY(), 50);
    EXPECT_EQ(GetLineThickness(), 1);
}

TEST_F(LinesTest, WidthTwoDrawsNothing) {
    for (const int width : {0, 2, 4, 6, -1}) {
        SCOPED_TRACE(width);
        SetUp();
        DrawLine(width, 10, 10, 300, 200, C);
        DrawArrow(width, 10, 10, 300, 200, C);
        ScaledLine(width, 0, 445, 0.1, 0.1, 0.9, 0.9, 424, 424, C);
        ScaledArrow(width, 0, 445, 0.1, 0.1, 0.9, 0.9, 424, 424, C);
        EXPECT_TRUE(ScreenEmpty());
    }
}

TEST_F(LinesTest, ThicknessLeftBehind) {
    struct Row {
        const char* name;
        void (*draw)();
        int thickness;
    };
    const Row rows[] = {
        {"ThinLine", [] { ThinLine(10, 10, 100, 10, C); }, 1},
        {"ThickLine", [] { ThickLine(10, 10, 100, 10, C); }, 3},
        {"BoldLine", [] { BoldLine(10, 10, 100, 10, C); }, 1},
        {"ThinLineTo", [] { ThinLineTo(100, 10, C); }, 1},
        {"ThickLineTo", [] { ThickLineTo(100, 10, C); }, 3},
        {"BoldLineTo", [] { BoldLineTo(100, 10, C); }, 1},
        {"DrawLine 3", [] { DrawLine(3, 10, 10, 100, 10, C); }, 3},
        {"ThinArrow", [] { ThinArrow(10, 10, 100, 10, C); }, 1},
        {"ThickArrow", [] { ThickArrow(10, 10, 100, 10, C); }, 1},
        {"BoldArrow", [] { BoldArrow(10, 10, 100, 10, C); }, 1},
        {"CenteredBox", [] { CenteredBox(50, 50, 10, 10, C); }, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        SetLineStyle(SolidLn, 0, r.thickness == 1 ? 3 : 1);
        r.draw();
        EXPECT_EQ(GetLineThickness(), r.thickness);
        EXPECT_EQ(GetColor(), C);
    }
    // After ThickLine a Rectangle of the caller is 3 pixels wide.
    SetUp();
    ThickLine(10, 10, 20, 10, C);
    Rectangle(100, 100, 200, 200);
    EXPECT_TRUE(AllLit(150, 99, 150, 101));
}

TEST_F(LinesTest, ThickArrowShaftStopsAtTheHeadBase) {
    ThickArrow(100, 100, 200, 100, C);
    // Shaft three pixels high up to x = 188, L/2 cos 15 degrees before the tip.
    EXPECT_TRUE(AllLit(100, 99, 188, 101));
    EXPECT_TRUE(NoneLit(100, 98, 187, 98));
    EXPECT_TRUE(NoneLit(100, 102, 187, 102));
    EXPECT_EQ(GetPixel(188, 97), C);
    EXPECT_EQ(GetPixel(188, 103), C);
    EXPECT_FALSE(Lit(200, 99)); // the thick shaft does not poke through beside the tip
    EXPECT_FALSE(Lit(200, 101));
    EXPECT_EQ(GetX(), 200);
    EXPECT_EQ(GetY(), 100);
}

TEST_F(LinesTest, BoldArrowShaftIsFivePixelsWide) {
    BoldArrow(100, 100, 300, 100, C);
    EXPECT_TRUE(AllLit(100, 98, 281, 102));
    EXPECT_TRUE(NoneLit(100, 97, 270, 97));
    EXPECT_TRUE(NoneLit(100, 103, 270, 103));
    // The 40-pixel head: corners 19 pixels behind the tip and 5 pixels to either side.
    EXPECT_EQ(GetPixel(281, 95), C);
    EXPECT_EQ(GetPixel(281, 105), C);
    EXPECT_FALSE(Lit(281, 94));
    EXPECT_EQ(GetX(), 300);
    EXPECT_EQ(GetY(), 100);

    SetUp();
    BoldArrow(100, 300, 100, 100, C);
    EXPECT_TRUE(AllLit(98, 119, 102, 300));
    EXPECT_TRUE(NoneLit(97, 130, 97, 300));
    EXPECT_TRUE(NoneLit(103, 130, 103, 300));
}

TEST_F(LinesTest, DrawArrowDispatchesOnWidth) {
    DrawArrow(1, 100, 100, 200, 100, C);
    EXPECT_TRUE(NoneLit(100, 99, 180, 99));
    SetUp();
    DrawArrow(3, 100, 100, 200, 100, C);
    EXPECT_TRUE(AllLit(100, 99, 180, 101));
    EXPECT_TRUE(NoneLit(100, 98, 180, 98));
    SetUp();
    DrawArrow(5, 100, 100, 200, 100, C);
    EXPECT_TRUE(AllLit(100, 98, 170, 102));
}

TEST_F(LinesTest, ScaledLineClampsToTheUnitSquare) {
    // x = -0.2 starts at the square's left edge (x = 100), not 85 pixels further left.
    ScaledLine(1, 100, 445, -0.2, 0.5, 0.5, 0.5, 424, 424, C);
    EXPECT_TRUE(AllLit(100, 233, 312, 233));
    EXPECT_TRUE(NoneLit(0, 233, 99, 233));
    // y = 1.5 is drawn at the top edge (445 - 424 = 21).
    SetUp();
    ScaledLine(1, 0, 445, 0.25, 1.5, 0.75, 1.5, 424, 424, C);
    EXPECT_TRUE(AllLit(106, 21, 318, 21));
    EXPECT_TRUE(NoneLit(0, 0, 639, 20));
    // Width 5 in unit-square coordinates is the bold line.
    SetUp();
    ScaledLine(5, 0, 445, 0.25, 0.5, 0.5, 0.5, 424, 424, C);
    EXPECT_TRUE(AllLit(105, 232, 213, 234));
}

TEST_F(LinesTest, ScaledArrowTipIsTheMappedPoint) {
    ScaledArrow(1, 0, 445, 0.0, 0.5, 1.5, 0.5, 424, 424, C);
    EXPECT_EQ(GetX(), 424);
    EXPECT_EQ(GetY(), 233);
    EXPECT_EQ(GetPixel(412, 230), C);
    EXPECT_EQ(GetPixel(412, 236), C);
}

TEST_F(LinesTest, ScaledTextAndCircle) {
    SetTextLogging(true);
    ClearDrawnTexts();
    ScaledText(0, 445, 0.5, 0.5, 424, 424, C, "Us");
    ASSERT_EQ(DrawnTexts().size(), 1u);
    EXPECT_EQ(DrawnTexts()[0].x, 212);
    EXPECT_EQ(DrawnTexts()[0].y, 233);
    EXPECT_EQ(DrawnTexts()[0].color, C);
    EXPECT_EQ(DrawnTexts()[0].text, "Us");
    // Clamped: (2, -1) is the bottom-right corner.
    ScaledText(0, 445, 2.0, -1.0, 424, 424, C, "x");
    EXPECT_EQ(DrawnTexts()[1].x, 424);
    EXPECT_EQ(DrawnTexts()[1].y, 445);
    SetTextLogging(false);

    ClearDevice();
    ScaledCircle(0, 445, 0.5, 0.5, 424, 424, 20, C);
    EXPECT_EQ(GetPixel(232, 233), C);
    EXPECT_EQ(GetPixel(212, 213), C);
    EXPECT_FALSE(Lit(212, 233));
}

TEST_F(LinesTest, CenteredBoxOutline) {
    CenteredBox(100, 100, 20, 10, C);
    EXPECT_TRUE(AllLit(80, 100, 120, 100));
    EXPECT_TRUE(AllLit(80, 110, 120, 110));
    EXPECT_TRUE(AllLit(80, 100, 80, 110));
    EXPECT_TRUE(AllLit(120, 100, 120, 110));
    EXPECT_TRUE(NoneLit(81, 101, 119, 109));
    EXPECT_TRUE(NoneLit(79, 99, 121, 99));
    EXPECT_EQ(GetX(), 100);
    EXPECT_EQ(GetY(), 100);
}

// Far-off ends are clipped, never wrapped: what crosses the screen is drawn there, the rest
// falls off its edges.
TEST_F(LinesTest, FarOffCoordinatesAreSafe) {
    // The shaft runs along row 5 across the screen; the head stays at its far-off tip.
    ThinArrow(-2000000000, 5, 2000000000, 5, C);
    // The two 3-pixel lines, their ends shifted and clipped to x = 32767 and -32768 (or -32767),
    // pass x = 0 to 639 at y = 4.90 to 5.00: rows 4 to 6.
    BoldLine(2147483647, 0, -2147483647 - 1, 10, C);
    // Both ends clip to (32767, -32768): a point far off the screen.
    ScaledLine(1, 2147483647, -2147483647 - 1, 0.0, 0.0, 1.0, 1.0, 1e300, 1e300, C);
    // The text's y clips to -32768, far above the screen, whatever the NaN gives for x.
    ScaledText(0, 0, std::nan(""), 0.5, 1e308, 1e308, C, "n");
    // The corners x +- halfWidth and y + height clip to 0 and 32767: the box's left side is
    // column 0 and its top side (from x = 0 to the far-off centre) is row 0.
    CenteredBox(2147483647, 0, 2147483647, 2147483647, C);
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool lit = x == 0 || y == 0 || (y >= 4 && y <= 6);
            if (GetPixel(x, y) != (lit ? C : 0)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << GetPixel(x, y);
                return;
            }
        }
    }
}

} // namespace
