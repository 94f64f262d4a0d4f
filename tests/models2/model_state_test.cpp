// The start values of the 2.0 models' shared state, written before every menu screen and
// after every demonstration.
#include <gtest/gtest.h>

#include <string>

#include "models2/model_state.h"

namespace {

TEST(ModelState, ResetWritesEveryStartValue) {
    // Disturb everything first.
    ModelLayout = ModelLayoutData{1, 2, 3, 4, 5, 6, 7, 8};
    for (ViewPlacement& view : DiagramView) {
        view = ViewPlacement{9, 9, 9.0, 9.0};
    }
    ArrowHalfAngle = 1;
    ArcHeadLength = 1.0;
    AxisStart = AxisEnd = HeadSize = 0.5;
    HorizontalAxisRight = false;
    AutoLabels = true;
    LabelsKeptClear = true;
    for (AxisEntry& axis : AxisTable) {
        axis = AxisEntry{"a", "b", "c", 2.0, 3.0};
    }
    for (PhasorEntry& phasor : PhasorTable) {
        phasor = PhasorEntry{true, true, 7, 1, 2, 3, 4, 5, 6, "^", "U", "-", 0.1, 8, 9};
    }

    ResetModelState();

    EXPECT_EQ(ModelLayout.ScreenLeft, 0);
    EXPECT_EQ(ModelLayout.ScreenRight, 639);
    EXPECT_EQ(ModelLayout.ScreenTop, 0);
    EXPECT_EQ(ModelLayout.ScreenBottom, 479);
    EXPECT_EQ(ModelLayout.TitleBarBottom, 10);
    EXPECT_EQ(ModelLayout.DividerX, 426);
    EXPECT_EQ(ModelLayout.StatusStripTop, 446);
    EXPECT_EQ(ModelLayout.DividerY, 228);
    struct ViewRow {
        int ox, oy;
        Real sx, sy;
    };
    const ViewRow views[4] = {
        {0, 0, 0, 0}, {0, 445, 424.0, 424.0}, {427, 227, 212.0, 212.0}, {427, 445, 212.0, 212.0}};
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE("view " + std::to_string(v));
        EXPECT_EQ(DiagramView[v].OriginX, views[v].ox);
        EXPECT_EQ(DiagramView[v].OriginY, views[v].oy);
        EXPECT_EQ(DiagramView[v].ScaleX, views[v].sx);
        EXPECT_EQ(DiagramView[v].ScaleY, views[v].sy);
    }
    EXPECT_EQ(ArrowHalfAngle, 15);
    EXPECT_DOUBLE_EQ(ArcHeadLength * 424.0, 25.0);
    EXPECT_EQ(AxisStart, 0.01);
    EXPECT_EQ(AxisEnd, 0.99);
    EXPECT_EQ(HeadSize, 0.06);
    EXPECT_TRUE(HorizontalAxisRight);
    EXPECT_FALSE(AutoLabels);
    EXPECT_FALSE(LabelsKeptClear);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("axis " + std::to_string(k));
        EXPECT_EQ(AxisTable[k].AxisText, "");
        EXPECT_EQ(AxisTable[k].AxisTextAbove, "");
        EXPECT_EQ(AxisTable[k].AxisTextBelow, "");
        EXPECT_EQ(AxisTable[k].AxisLength, 1.0);
        EXPECT_EQ(AxisTable[k].AxisLabelOffset, 0.01);
    }
    for (int i = 1; i <= 26; ++i) {
        SCOPED_TRACE("phasor " + std::to_string(i));
        const PhasorEntry& p = PhasorTable[i];
        // Entries 1..20 get the start values; flags, centre and shifts are not touched.
        EXPECT_TRUE(p.Visible);
        EXPECT_TRUE(p.IsArc);
        EXPECT_EQ(p.CentrePoint, 7);
        EXPECT_EQ(p.ShiftX, 5);
        EXPECT_EQ(p.ShiftY, 6);
        const bool reset = i <= 20;
        EXPECT_EQ(p.FromPoint, reset ? 0 : 1);
        EXPECT_EQ(p.ToPoint, reset ? 0 : 2);
        EXPECT_EQ(p.Width, reset ? 5 : 3);
        EXPECT_EQ(p.Colour, reset ? 0 : 4);
        EXPECT_EQ(p.LabelAbove, reset ? "" : "^");
        EXPECT_EQ(p.LabelText, reset ? "" : "U");
        EXPECT_EQ(p.LabelBelow, reset ? "" : "-");
        EXPECT_EQ(p.LabelPos, reset ? 0.5 : 0.1);
        EXPECT_EQ(p.LabelShiftX, reset ? 0 : 8);
        EXPECT_EQ(p.LabelShiftY, reset ? 0 : 9);
    }
}

} // namespace
