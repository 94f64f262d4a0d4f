// Phasor diagram of the synchronous machine as a phase shifter.
#pragma once

#include "platform/language.h"

void RunPhaseShifter();

// The screen's texts in German and English.
NamedTextTable PhaseShifterTexts();
