// Animated coil currents of a four-pole DC machine's lap winding.
#pragma once

#include "platform/language.h"

void RunDcCoilCurrents();

// The screen's texts in German and English.
NamedTextTable DcMachineTexts();
