// The synchronous machine after a load step smaller or larger than its largest load: the
// stator-current trajectory over the steady-state locus, the rotor line and the electrical
// torque over time, run in steps of 2000 integration steps. Opens and closes its own graphics
// screen; relies on the chart helpers, the line routines and the transient model.
#pragma once

#include <string>

#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"
#include "session/screen.h"

enum class LoadStepVariant { Smaller, Larger };

// Returns BackToMenu when the space bar is read (or at once when the graphics screen cannot
// open).
ScreenEnd RunLoadStep(LoadStepVariant variant);
// The screen's texts in both languages.
NamedTextTable LoadStepScreenTexts();

// Whether the load step can show the data: one full first run of both load steps, true when
// every value drawn, shown and written is finite, every label fits, the locus and both runs fit
// their areas at a grid step of the current chart, the runs need no more than 16 parts of a
// step (the currents' fastest motion, transient/rkf78.h), and the menu's promise holds (the
// smaller step stays in step, the larger one falls out of step); else false and *problem
// (MachineDataProblem) naming the variant and the time and step, the torque, or the locus
// point. The built-in machine passes without a run; a machine that passes keeps its plan for
// the screen.
bool CheckLoadStepData(const MachineData& data, std::string* problem);

// The scales the screen picks for a machine, planned anew (the check's runs): the current
// chart's grid step (amperes per division; the chart runs from -step to 5 step upwards and to
// 7 step rightwards), and per variant (smaller, larger) the torque chart's time axis and pixels
// per unit of torque; whether the check takes the machine, else its message.
struct LoadStepScales {
    Real gridStep = 2.0;
    int timeAxisY[2] = {143, 110};
    Real torqueScale[2] = {3.0, 0.6};
    bool accepted = true;
    std::string problem;
};
LoadStepScales LoadStepScalesFor(const LoadStepData& machine);
