// A step of the phase shifter that the screen reaches only through its entry and its data
// check, declared for the tests: the scales the diagram is drawn at for a machine.
#pragma once

#include "demos/phase_shifter.h"

// The scales the diagram is drawn at with the data: pixels per ampere, per volt and per A/cm,
// and the quantities the three scale arrows beside the diagram stand for. The built-in
// scales (250 pixels per 5400 A, 150 per 7000 V, 150 per 1200 A/cm; arrows of 1000 A, 2500 V,
// 400 A/cm) while every phasor of the keys' range fits the diagram at them, unless a 1-2-5
// scale twice as large fits too; else the largest 1-2-5 scale that fits.
struct PhaseShifterScales {
    Real current = 0;
    Real voltage = 0;
    Real loading = 0;
    Real currentArrow = 0;
    Real voltageArrow = 0;
    Real loadingArrow = 0;
};
PhaseShifterScales PhaseShifterScalesFor(const PhaseShifterData& data);
