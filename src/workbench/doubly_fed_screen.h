// Phasor diagram of the doubly-fed induction machine: the stator current as magnetising plus
// rotor current for the slip and the rotor-voltage components B1 and W1 that the student sets,
// the torque-slip curve and up to five saved current loci. Runs as a locus screen (locus_screen.h)
// on the workbench framework; returns on the space bar.
#pragma once

#include <string>

#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"
#include "session/screen.h"

// Reads the machine data in force on entry; returns BackToMenu.
ScreenEnd DoublyFedPhasorScreen();

// The screen's texts: title, key lines, axis names, value panel and data-table words.
NamedTextTable DoublyFedTexts();
// The texts of the data check's messages.
NamedTextTable DoublyFedCheckTexts();

// Runs the doubly-fed machine over every slip and rotor voltage the keys reach
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckDoublyFedData(const MachineData& data, std::string* problem);
