// Phasor diagram of the synchronous machine as a phase shifter.
#pragma once

#include <string>

#include "platform/language.h"
#include "session/machine_data.h"
#include "session/screen.h"

// Runs until the space bar; returns BackToMenu.
ScreenEnd RunPhaseShifter();

// The screen's texts in German and English.
NamedTextTable PhaseShifterTexts();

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

// Runs the phase shifter over every excitation step, at no load and in short circuit
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckPhaseShifterData(const MachineData& data, std::string* problem);
