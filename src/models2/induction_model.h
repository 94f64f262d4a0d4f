// The induction machine current-loading diagram of the 2.0 models: the current loadings of a
// model machine for a slip stepped over motor, generator and braking operation, the
// torque-slip characteristic built up point by point in view 2, and on request the locus of the
// stator current loading. Relies on the equivalent-circuit solver of the workbench, the frame,
// the view primitives and the phasor-table renderer.
#pragma once

#include <string>

#include "platform/language.h"
#include "session/machine_data.h"
#include "session/screen.h"

// Runs until the space bar on the circuit of Settings().machineData().InductionLoading, read on
// entry; expects an open graphics screen and the start values of the shared state. Keys: + -
// slip, B operating line. Returns BackToMenu.
ScreenEnd RunInductionLoadingDiagram();

// The screen's texts in both languages.
NamedTextTable InductionModelTexts();

// Runs the 2.0 current-loading diagram over every slip the keys reach, operating line included
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckInductionLoadingData(const MachineData& data, std::string* problem);
