// Phasor diagram of the induction machine with model or real data: currents, voltages, the
// value table and the torque-speed curve at the slip the student sets with [+]/[-]. Runs on
// the workbench framework; returns on the space bar with LastKey = 0.
#pragma once

#include "platform/language.h"
#include "platform/types.h"

void InductionPhasorScreen();

// The screen's texts: title, key lines, value panel and data-table words.
NamedTextTable InductionScreenTexts();

// Slot of the torque table (and of the cross store) for the slip s.
int InductionSlotIndex(Real s);

// Slip of torque-table point k (0..24).
Real InductionTableSlip(int k);
