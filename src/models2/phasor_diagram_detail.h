// The automatic label placement of the phasor-table renderer as one step of its own, for the
// tests and the benchmark: where each label's box stands after placement, and the placement
// itself, which DrawDiagramView runs when AutoLabels is set.
#pragma once

#include "models2/model_state.h"

// Where a label sits when labels are placed automatically: its anchor pixel (X, Y), the box
// from (X + dx, Y + dy) to (X + dx + w, Y + dy + h) that it takes, and the offset (tx, ty) of
// its text from the anchor. An all-zero box takes no room.
struct LabelBoxData {
    int X = 0;
    int Y = 0;
    int dx = 0;
    int dy = 0;
    int w = 0;
    int h = 0;
    int tx = 0;
    int ty = 0;
};

// The label boxes of one placement, numbered as the axis ends and the phasor entries.
struct LabelBoxes {
    NumberedTable<LabelBoxData, AxisTableSize> AxisLabelBox;
    NumberedTable<LabelBoxData, PhasorTableSize> PhasorLabelBox;
};

// Places the labels of the view: returns their boxes, moves LabelPos of colliding labels and
// empties the lines of labels that find no room.
LabelBoxes PlaceLabels(int view);
