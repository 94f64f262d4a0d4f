// A step of the load-step screen that it reaches only through its entry and its data check,
// declared for the tests and benchmarks: the scales it plans for a machine.
#pragma once

#include "transient/load_step_screen.h"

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
