// The induction machine current-loading diagram of the 2.0 models: the current loadings of a
// model machine for a slip stepped over motor, generator and braking operation, the
// torque-slip characteristic built up point by point in view 2, and on request the locus of the
// stator current loading. Relies on the equivalent-circuit solver of the workbench, the frame,
// the view primitives and the phasor-table renderer; leaves LastKey = 0.
#pragma once

#include "platform/language.h"
#include "platform/types.h"

// Runs until the space bar; expects an open graphics screen and the start values of the shared
// state. Keys: + - slip, B operating line.
void RunInductionLoadingDiagram();

// The screen's texts in both languages.
NamedTextTable InductionModelTexts();

// The next slip up and down the ladder of the + and - keys.
Real SlipUp(Real s);
Real SlipDown(Real s);

// The steps of the screen, on its module state (exposed for the tests and the benchmark).
// InitInductionModel writes the axes, the phasor table, the circuit values and the start slip.
void InitInductionModel();
void DrawTorquePanel();
// Solving and points, then the redraw of panel 1, the torque point and the values.
void DrawInductionDiagram();
