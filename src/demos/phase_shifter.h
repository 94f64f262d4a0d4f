// Phasor diagram of the synchronous machine as a phase shifter.
#pragma once

void RunPhaseShifter();
