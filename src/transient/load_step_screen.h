// The synchronous machine after a load step smaller or larger than its largest load: the
// stator-current trajectory over the steady-state locus, the rotor line and the electrical
// torque over time, run in steps of 2000 integration steps. Opens and closes its own graphics
// screen; relies on the chart helpers, the line routines and the transient model.
#pragma once

#include <string>

#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"

enum class LoadStepVariant { Smaller, Larger };

// Returns when the space bar is read (or at once when the graphics screen cannot open).
void RunLoadStep(LoadStepVariant variant);
// The screen's texts in both languages.
NamedTextTable LoadStepScreenTexts();

// Runs one full run of both load steps with the given data: true when every value drawn, shown
// and written is finite, every label fits and the locus and both runs fit their areas at a grid
// step of the current chart, else false and *problem (MachineDataProblem) naming the variant
// and the time and step (or the locus point).
bool CheckLoadStepData(const MachineData& data, std::string* problem);

// The scales the screen picks for a machine: the current chart's grid step (amperes per
// division; the chart runs from -step to 5 step upwards and to 7 step rightwards), and per
// variant (smaller, larger) the torque chart's time axis and pixels per unit of torque.
struct LoadStepScales {
    Real gridStep = 2.0;
    int timeAxisY[2] = {143, 110};
    Real torqueScale[2] = {3.0, 0.6};
};
LoadStepScales LoadStepScalesFor(const LoadStepData& machine);
