// The synchronous machine phasor diagram of the 2.0 models: a cylindrical-rotor machine on a
// fixed-voltage network, set by inner torque and excitation current, drawn as phasors in view 1
// (voltages, currents, current loadings) and view 2 (the stator current split into active and
// reactive parts). Relies on the frame, the view primitives and the phasor-table renderer;
// rewrites the shared tables before every redraw.
#pragma once

#include <string>

#include "platform/language.h"
#include "session/machine_data.h"
#include "session/screen.h"

// Runs until the space bar; expects an open graphics screen and the start values of the shared
// state. Keys: + - inner torque, * / excitation current, A loadings, S reference axes, D turn.
// Returns BackToMenu.
ScreenEnd RunSynchronousDiagram();

// The screen's texts in both languages.
NamedTextTable SynchronousModelTexts();

// Runs the 2.0 synchronous diagram over every torque and excitation the keys reach
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckSynchronousDiagramData(const MachineData& data, std::string* problem);
