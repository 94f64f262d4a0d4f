// Phasor diagram of the induction machine with model or real data: currents, voltages, the
// value table and the torque-speed curve at the slip the student sets with [+]/[-]. Runs on
// the workbench framework; returns on the space bar.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/types.h"
#include "session/induction_circuit.h"
#include "session/machine_data.h"
#include "session/screen.h"
#include "workbench/workbench.h"

// Returns BackToMenu.
ScreenEnd InductionPhasorScreen();

// The screen's texts: title, key lines, value panel and data-table words.
NamedTextTable InductionScreenTexts();

// Slot of the torque table (and of the cross store) for the slip s.
int InductionSlotIndex(Real s);

// Slip of torque-table point k (0..24).
Real InductionTableSlip(int k);

// The texts of the data in force: the titled subtitle and the data check's messages.
NamedTextTable InductionDataTexts();

// The slip after one key ('+' or '-'; any other key leaves it), as the screen steps it.
Real InductionSlipAfterKey(Real s, char key);

// Every slip the [+]/[-] keys reach from the start slip, lowest first.
std::vector<Real> InductionReachableSlips(Real startSlip);

// A scale arrow: the quantity it stands for as its label, its column, its length in the normal
// and the large view and the label's place in each view.
struct InductionScaleArrow {
    std::string Label;
    int X = 0;
    std::array<int, 2> Length{};
    std::array<PixelPoint, 2> LabelAt{};
};

// How the screen draws one data set: the circuit, the start slip, the scales of the phasor
// diagram (pixels per A and per V in the normal view), the torque per unit height of the chart
// and the two scale arrows.
struct InductionDisplay {
    InductionCircuitData Circuit;
    Real StartSlip = 0.0;
    Real CurrentScale = 0.0;
    Real VoltageScale = 0.0;
    Real TorqueDivisor = 0.0;
    InductionScaleArrow CurrentArrow;
    InductionScaleArrow VoltageArrow;
    bool RealData = false;
    bool BuiltIn = false; // the built-in set's own values, drawn as they always were
};

// The display of the model (realData false) or real data set with the circuit values: the
// built-in set's scales and arrows for its own values; for other values each scale is the
// largest of the built-in one and the 1-2-5 series at which every phasor tip of every reachable
// slip stays in its diagram area in both views, the torque divisor the smallest of the built-in
// one and the series that keeps the torque curve under the chart's reference line, and the
// scale arrows show a round quantity at their exact length.
InductionDisplay InductionDisplayFor(const InductionCircuitData& circuit, bool realData);

// A phasor tip as the screen draws it: its pixel and the phasor's name.
struct InductionTip {
    PixelPoint At;
    const char* Name = "";
};

// The tips of the phasors the screen draws (both display switches on) at the slip s in the view
// (0 normal, 1 large).
std::vector<InductionTip> InductionTips(const InductionDisplay& display, Real s, int view);

// Whether a pixel lies in the phasor diagram's area of the view: the rectangles that every
// redraw clears.
bool InductionTipInArea(PixelPoint p, int view);

// Runs both data sets of the induction-machine screen over every slip the keys reach
// with the given data: true when every value drawn, shown and written is finite and every
// phasor fits its area, else false and *problem (MachineDataProblem) naming the operating point.
bool CheckInductionScreenData(const MachineData& data, std::string* problem);
