// Phasor diagram of the induction machine with model or real data: currents, voltages, the
// value table and the torque-speed curve at the slip the student sets with [+]/[-]. Runs on
// the workbench framework; returns on the space bar.
#pragma once

#include <string>

#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"
#include "session/screen.h"

// Returns BackToMenu.
ScreenEnd InductionPhasorScreen();

// The screen's texts: title, key lines, value panel and data-table words.
NamedTextTable InductionScreenTexts();

// The texts of the data in force: the titled subtitle and the data check's messages.
NamedTextTable InductionDataTexts();

// Runs both data sets of the induction-machine screen over every slip the keys reach
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckInductionScreenData(const MachineData& data, std::string* problem);
