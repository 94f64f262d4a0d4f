// Draws one diagram view of the 2.0 models from the shared tables of model_state.h: the two
// axes, all shafts, then all heads and arc heads, then (in view 1 only) the axis and phasor
// labels, placed at fixed offsets or, with AutoLabels, walked along their phasors until they
// collide with no earlier label (the placement alone: phasor_diagram_detail.h). Relies on the
// view primitives of model_frame.h; automatic placement changes LabelPos and empties dropped
// labels, so its caller rewrites the table.
#pragma once

#include "platform/language.h"

// The texts of the table of drawn phasors (its header) in both languages.
NamedTextTable PhasorDiagramTexts();

// The whole view: axes, shafts, heads, labels (placed automatically first when AutoLabels is
// set).
void DrawDiagramView(int view);
