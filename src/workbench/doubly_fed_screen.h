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

// Rotor and stator currents of the normalised machine (per unit; stator current in percent).
struct DoublyFedResult {
    Real Ib = 0.0;    // reactive rotor-current component i_b
    Real Iw = 0.0;    // active rotor-current component i_w
    Real IrAbs = 0.0; // |i_r|
    Real IsB = 0.0;   // reactive stator-current component, percent
    Real IsW = 0.0;   // active stator-current component, percent
};

// Imu is the magnetising current (per unit), 0.3 in the built-in data.
DoublyFedResult SolveDoublyFed(Real s, Real B1, Real W1, Real Imu = DoublyFedData{}.Imu);

// Slip of torque-table point k (0..24) and the table's torque there for B1, W1.
Real DoublyFedTableSlip(int k);
Real DoublyFedTableTorque(Real s, Real B1, Real W1);

// Slot of the torque table (and of the cross store) for the slip s.
int DoublyFedSlotIndex(Real s);

// The motoring peak of the torque table for B1, W1: the torque at the last table point,
// scanning from s = -1.8 upwards, at which the torque magnitude still rises.
Real DoublyFedLargestTableTorque(Real B1, Real W1);

// The diagram's current scale for the magnetising current Imu, in model units per percent
// (2 pixels per model unit): 1 where every phasor tip over every slip, B1 and W1 the keys reach
// lies in its area in both views, else the largest smaller scale of the 1-2-5 series (in pixels
// per percent) that fits; 0 when none does.
Real DoublyFedCurrentScale(Real Imu);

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
