// The phasor-table renderer: axes, passes, fixed labels and the automatic label placement
// with its collision rule, walk along the phasor and dropping.
#include "models2/phasor_diagram.h"

#include <gtest/gtest.h>

#include "models2/model_state.h"
#include "models2/phasor_diagram_detail.h"
#include "platform/graph.h"
#include "support/test_screen.h"

namespace {

// Labels are assigned as std::string values: assigning a literal to a freshly reset entry's
// string makes GCC 12 at -O3 warn falsely about overlapping copies (-Wrestrict).
using namespace std::string_literals;

// A diagram of two points on a horizontal line through the middle of view 1 (y pixel 233),
// no axis texts, and `count` entries from point 0 to point 1 labelled "I" over "-s".
void SetLine(Real x0, Real x1, int count) {
    ModelStateData& ms = ModelState();
    ms.DiagramOrigin = DiagramPoint{0.5, 0.5};
    ms.DiagramPoints = {};
    ms.DiagramPoints[0] = DiagramPoint{x0, 0.5};
    ms.DiagramPoints[1] = DiagramPoint{x1, 0.5};
    ms.PhasorCount = count;
    for (int i = 1; i <= count; ++i) {
        PhasorEntry& e = ms.PhasorTable[i];
        e = PhasorEntry{};
        e.Visible = true;
        e.FromPoint = 0;
        e.ToPoint = 1;
        e.Width = 3;
        e.Colour = 12;
        e.LabelText = "I"s;
        e.LabelBelow = "-s";
    }
}

TEST(PlaceLabels, LabelAtTenthIsDroppedAtItsFirstCollision) {
    OpenTestScreen(ResetModelState);
    ModelStateData& ms = ModelState();
    SetLine(0.5, 0.95, 1);
    // Axis label 1 "d,Re" ends at x 420 and sits just above the horizontal axis: box x
    // 384..416, y 229..237. The label at 0.1 is anchored at (384, 233).
    ms.AxisTable[1].AxisText = "d,Re";
    ms.PhasorTable[1].LabelPos = 0.1;
    const LabelBoxes boxes = PlaceLabels(1);
    EXPECT_EQ(boxes.AxisLabelBox[1].X, 396);
    EXPECT_EQ(boxes.AxisLabelBox[1].Y, 234);
    EXPECT_EQ(boxes.AxisLabelBox[1].dx, -12);
    EXPECT_EQ(boxes.AxisLabelBox[1].dy, -5);
    EXPECT_EQ(boxes.AxisLabelBox[1].w, 32);
    EXPECT_EQ(boxes.AxisLabelBox[1].h, 8);
    EXPECT_TRUE(ms.PhasorTable[1].LabelText.empty());
    EXPECT_TRUE(ms.PhasorTable[1].LabelBelow.empty());
    EXPECT_EQ(boxes.PhasorLabelBox[1].w, 0);
    EXPECT_EQ(boxes.PhasorLabelBox[1].X, 0);
}

TEST(PlaceLabels, LabelAtSevenTenthsWalksTowardsTheTail) {
    OpenTestScreen(ResetModelState);
    ModelStateData& ms = ModelState();
    SetLine(0.0, 1.0, 2);
    // Both anchored at x 127: the second collides (same anchor) and moves to 0.75, x 106.
    ms.PhasorTable[1].LabelPos = 0.7;
    ms.PhasorTable[2].LabelPos = 0.7;
    const LabelBoxes boxes = PlaceLabels(1);
    EXPECT_DOUBLE_EQ(ms.PhasorTable[1].LabelPos, 0.7);
    EXPECT_DOUBLE_EQ(ms.PhasorTable[2].LabelPos, 0.75);
    EXPECT_EQ(boxes.PhasorLabelBox[1].X, 127);
    EXPECT_EQ(boxes.PhasorLabelBox[2].X, 106);
    EXPECT_EQ(boxes.PhasorLabelBox[2].Y, 233);
    EXPECT_EQ(boxes.PhasorLabelBox[2].w, 16);
    EXPECT_EQ(boxes.PhasorLabelBox[2].h, 13);
    EXPECT_EQ(boxes.PhasorLabelBox[2].dx, -6);
    EXPECT_EQ(boxes.PhasorLabelBox[2].dy, -8);
    EXPECT_EQ(boxes.PhasorLabelBox[2].tx, -5);
    EXPECT_EQ(boxes.PhasorLabelBox[2].ty, -6);
}

TEST(PlaceLabels, SecondLabelOnTheSameSegmentWalksTowardsTheTip) {
    OpenTestScreen(ResetModelState);
    ModelStateData& ms = ModelState();
    SetLine(0.0, 1.0, 2);
    const LabelBoxes boxes = PlaceLabels(1);
    EXPECT_DOUBLE_EQ(ms.PhasorTable[1].LabelPos, 0.5);
    EXPECT_LT(ms.PhasorTable[2].LabelPos, 0.5);
    EXPECT_GT(boxes.PhasorLabelBox[2].X, boxes.PhasorLabelBox[1].X);
    EXPECT_FALSE(ms.PhasorTable[2].LabelText.empty());
}

TEST(PlaceLabels, InvisibleEntryIsEmptiedAndTakesNoRoom) {
    OpenTestScreen(ResetModelState);
    ModelStateData& ms = ModelState();
    SetLine(0.0, 1.0, 2);
    ms.PhasorTable[1].Visible = false;
    const LabelBoxes boxes = PlaceLabels(1);
    EXPECT_TRUE(ms.PhasorTable[1].LabelText.empty());
    EXPECT_EQ(boxes.PhasorLabelBox[1].w, 0);
    EXPECT_DOUBLE_EQ(ms.PhasorTable[2].LabelPos, 0.5);
    EXPECT_EQ(boxes.PhasorLabelBox[2].X, 212);
}

TEST(DrawDiagramView, AutomaticLabelsAreWrittenFromTheirBoxes) {
    OpenTestScreen(ResetModelState);
    ModelStateData& ms = ModelState();
    SetLine(0.0, 1.0, 2);
    ms.PhasorTable[1].LabelPos = 0.7;
    ms.PhasorTable[2].LabelPos = 0.7;
    ms.AutoLabels = true;
    DrawDiagramView(1);
    // Box anchor (106, 233), text offsets (-5, -6): x = 102, main line at y 228, below at 233.
    EXPECT_EQ(DrawnTexts().size(), 4u);
    bool main = false;
    bool below = false;
    for (const DrawnText& t : DrawnTexts()) {
        main = main || (t.x == 102 && t.y == 228 && t.text == "I" && t.color == White);
        below = below || (t.x == 102 && t.y == 233 && t.text == "-s");
    }
    EXPECT_TRUE(main);
    EXPECT_TRUE(below);
}

TEST(DrawDiagramView, FixedLabelsSitAtTheirOffsets) {
    OpenTestScreen(ResetModelState);
    ModelStateData& ms = ModelState();
    SetLine(0.0, 1.0, 1);
    PhasorEntry& e = ms.PhasorTable[1];
    e.LabelAbove = "^"s;
    e.LabelShiftX = 10;
    e.LabelShiftY = 4;
    e.ShiftX = 2;
    e.ShiftY = 1;
    DrawDiagramView(1);
    // Anchor (212, 233); x = 212 + 10 + 2, y = 233 - 4 - 1.
    ASSERT_EQ(DrawnTexts().size(), 3u);
    EXPECT_EQ(DrawnTexts()[0].text, "^");
    EXPECT_EQ(DrawnTexts()[0].x, 224);
    EXPECT_EQ(DrawnTexts()[0].y, 223);
    EXPECT_EQ(DrawnTexts()[1].y, 228);
    EXPECT_EQ(DrawnTexts()[2].y, 233);
    EXPECT_EQ(e.LabelText, "I"); // fixed placement changes nothing in the table
}

TEST(DrawDiagramView, LeftPointingAxisAndLeftAxisLabel) {
    OpenTestScreen(ResetModelState);
    ModelStateData& ms = ModelState();
    SetLine(0.2, 0.8, 0);
    ms.HorizontalAxisRight = false;
    ms.AxisTable[3].AxisText = "y,Im";
    ms.AxisTable[3].AxisLabelOffset = 0.03;
    DrawDiagramView(1);
    // The horizontal axis at y 233 runs from x 420 to its tip at x 4; the head (25 pixels)
    // opens to the right of the tip.
    EXPECT_EQ(GetPixel(4, 233), White);
    EXPECT_EQ(GetPixel(15, 231), White);
    EXPECT_EQ(GetPixel(410, 231), Black);
    ASSERT_EQ(DrawnTexts().size(), 1u);
    EXPECT_EQ(DrawnTexts()[0].x, 1);
    EXPECT_EQ(DrawnTexts()[0].y, 220);
}

TEST(DrawDiagramView, SmallViewsCarryNoLabels) {
    OpenTestScreen(ResetModelState);
    ModelStateData& ms = ModelState();
    SetLine(0.2, 0.8, 1);
    ms.AxisTable[1].AxisText = "d,Re";
    ms.AxisTable[2].AxisText = "q,Im";
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        ms.AutoLabels = automatic;
        ClearDrawnTexts();
        DrawDiagramView(2);
        EXPECT_TRUE(DrawnTexts().empty());
        // The phasor itself is drawn: view 2's middle row is y 121.
        EXPECT_EQ(GetPixel(533, 121), 12);
    }
}

TEST(DrawDiagramView, HeadsAreDrawnOverEveryShaft) {
    OpenTestScreen(ResetModelState);
    ModelStateData& ms = ModelState();
    // Entry 1's head tip lies on entry 2's shaft; entry 2 is drawn first yet its shaft must
    // not cover entry 1's head.
    ms.DiagramOrigin = DiagramPoint{0.05, 0.05};
    ms.DiagramPoints = {};
    ms.DiagramPoints[0] = DiagramPoint{0.5, 0.2};
    ms.DiagramPoints[1] = DiagramPoint{0.5, 0.5};
    ms.DiagramPoints[2] = DiagramPoint{0.2, 0.5};
    ms.DiagramPoints[3] = DiagramPoint{0.8, 0.5};
    ms.PhasorCount = 2;
    ms.PhasorTable[1] = PhasorEntry{};
    ms.PhasorTable[1].Visible = true;
    ms.PhasorTable[1].FromPoint = 0;
    ms.PhasorTable[1].ToPoint = 1;
    ms.PhasorTable[1].Width = 5;
    ms.PhasorTable[1].Colour = 12;
    ms.PhasorTable[2] = ms.PhasorTable[1];
    ms.PhasorTable[2].FromPoint = 2;
    ms.PhasorTable[2].ToPoint = 3;
    ms.PhasorTable[2].Colour = 2;
    DrawDiagramView(1);
    EXPECT_EQ(GetPixel(212, 233), 12);
    EXPECT_EQ(GetPixel(212, 235), 12);
    EXPECT_EQ(GetPixel(150, 233), 2);
}

} // namespace
