// Phasor diagram of the salient-pole synchronous machine on a fixed network: the stator current
// as the sum of a constant part Ia, the reluctance part Ib (turning with twice the load angle)
// and the excitation part Ic, for the load angle and the excitation Up that the student sets;
// the torque-angle curve and up to five saved current loci. Runs as a locus screen (locus_screen.h)
// on the workbench framework; returns on the space bar.
#pragma once

#include <string>

#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"
#include "session/screen.h"

// Runs the screen with the reactances Xd and Xq and the network voltage and excitation levels
// of the machine data in force on entry; returns BackToMenu.
ScreenEnd SalientPolePhasorScreen(Real Xd, Real Xq);

// The screen's texts: title, key lines, value panel and data-table words.
NamedTextTable SalientPoleTexts();
// The texts of the data check's messages.
NamedTextTable SalientPoleCheckTexts();

// Runs the salient-pole machine and its case Xd = Xq over every load angle and excitation
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckSalientPoleData(const MachineData& data, std::string* problem);
