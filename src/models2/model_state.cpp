// The 2.0 models' shared state and its start values; relies on the screen extents of the
// graphics layer (the layout spans the whole 640 x 480 screen even before it is opened).
#include "models2/model_state.h"

#include "platform/graph.h"

namespace {

// The reset writes phasor entries 1 to this one; the others keep what a model wrote.
constexpr int PhasorResetCount = 20;

ModelStateData state;

} // namespace

ModelStateData& ModelState() {
    return state;
}

void ModelStateData::reset() {
    ModelLayout.ScreenLeft = 0;
    ModelLayout.ScreenRight = ScreenWidth - 1;
    ModelLayout.ScreenTop = 0;
    ModelLayout.ScreenBottom = ScreenHeight - 1;
    ModelLayout.TitleBarBottom = 10;
    ModelLayout.DividerX = 426;
    ModelLayout.StatusStripTop = 446;
    ModelLayout.DividerY = 228;

    // View 1 fills the main panel; views 2 and 3 the small diagram and the value panel.
    DiagramView[1] = ViewPlacement{0, 445, 424.0, 424.0};
    DiagramView[2] = ViewPlacement{427, 227, 212.0, 212.0};
    DiagramView[3] = ViewPlacement{427, 445, 212.0, 212.0};

    ArrowHalfAngle = 15;
    ArcHeadLength = 25.0 / 424.0; // 25 pixels in view 1
    AxisStart = 0.01;
    AxisEnd = 0.99;
    HeadSize = 0.06;
    HorizontalAxisRight = true;
    AutoLabels = false;
    LabelsKeptClear = false;

    for (AxisEntry& axis : AxisTable) {
        axis.AxisText.clear();
        axis.AxisTextAbove.clear();
        axis.AxisTextBelow.clear();
        axis.AxisLength = 1.0;
        axis.AxisLabelOffset = 0.01;
    }
    for (int i = 1; i <= PhasorResetCount; ++i) {
        PhasorEntry& phasor = PhasorTable[i];
        phasor.FromPoint = 0;
        phasor.ToPoint = 0;
        phasor.Width = 5;
        phasor.Colour = 0;
        phasor.LabelAbove.clear();
        phasor.LabelText.clear();
        phasor.LabelBelow.clear();
        phasor.LabelPos = 0.5;
        phasor.LabelShiftX = 0;
        phasor.LabelShiftY = 0;
    }
}

void ResetModelState() {
    state.reset();
}
