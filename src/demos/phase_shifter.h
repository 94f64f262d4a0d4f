// Phasor diagram of the synchronous machine as a phase shifter.
#pragma once

#include <string>

#include "platform/language.h"
#include "session/machine_data.h"

void RunPhaseShifter();

// The screen's texts in German and English.
NamedTextTable PhaseShifterTexts();

// Runs the phase shifter over every excitation step, at no load and in short circuit
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckPhaseShifterData(const MachineData& data, std::string* problem);
