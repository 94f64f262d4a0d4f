// The synchronous machine after a load step smaller or larger than its largest load: the
// stator-current trajectory over the steady-state locus, the rotor line and the electrical
// torque over time, run in steps of 2000 integration steps. Opens and closes its own graphics
// screen; relies on the chart helpers, the line routines and the transient model.
#pragma once

#include <string>

#include "platform/language.h"
#include "session/machine_data.h"

enum class LoadStepVariant { Smaller, Larger };

// Returns when the space bar is read (or at once when the graphics screen cannot open).
void RunLoadStep(LoadStepVariant variant);
// The screen's texts in both languages.
NamedTextTable LoadStepScreenTexts();

// Runs one full run of both load steps
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckLoadStepData(const MachineData& data, std::string* problem);
