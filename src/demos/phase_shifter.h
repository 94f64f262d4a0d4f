// Phasor diagram of the synchronous machine as a phase shifter: the screen's entry, its texts
// and the check that runs it over its keys; the scales it draws the machine data at stand in
// phase_shifter_detail.h.
#pragma once

#include <string>

#include "platform/language.h"
#include "session/machine_data.h"
#include "session/screen.h"

// Runs until the space bar; returns BackToMenu.
ScreenEnd RunPhaseShifter();

// The screen's texts in German and English.
NamedTextTable PhaseShifterTexts();

// Runs the phase shifter over every excitation step, at no load and in short circuit
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckPhaseShifterData(const MachineData& data, std::string* problem);
