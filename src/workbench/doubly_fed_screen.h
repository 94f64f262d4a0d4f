// Phasor diagram of the doubly-fed induction machine: the stator current as magnetising plus
// rotor current for the slip and the rotor-voltage components B1 and W1 that the student sets,
// the torque-slip curve and up to five saved current loci. Runs on the workbench framework;
// returns on the space bar with LastKey = 0.
#pragma once

#include <string>

#include "platform/language.h"
#include "platform/types.h"
#include "session/machine_data.h"

// Rotor and stator currents of the normalised machine (per unit; stator current in percent).
struct DoublyFedResult {
    Real Ib = 0.0;    // reactive rotor-current component i_b
    Real Iw = 0.0;    // active rotor-current component i_w
    Real IrAbs = 0.0; // |i_r|
    Real IsB = 0.0;   // reactive stator-current component, percent
    Real IsW = 0.0;   // active stator-current component, percent
};

DoublyFedResult SolveDoublyFed(Real s, Real B1, Real W1);

// Slip of torque-table point k (0..24) and the table's torque there for B1, W1.
Real DoublyFedTableSlip(int k);
Real DoublyFedTableTorque(Real s, Real B1, Real W1);

// Slot of the torque table (and of the cross store) for the slip s.
int DoublyFedSlotIndex(Real s);

// The motoring peak of the torque table for B1, W1: the torque at the last table point,
// scanning from s = -1.8 upwards, at which the torque magnitude still rises.
Real DoublyFedLargestTableTorque(Real B1, Real W1);

void DoublyFedPhasorScreen();

// The screen's texts: title, key lines, axis names, value panel and data-table words.
NamedTextTable DoublyFedTexts();

// Runs the doubly-fed machine over every slip and rotor voltage the keys reach
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckDoublyFedData(const MachineData& data, std::string* problem);
