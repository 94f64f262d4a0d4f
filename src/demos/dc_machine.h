// Animated coil currents of a four-pole DC machine's lap winding.
#pragma once

#include "platform/language.h"
#include "session/screen.h"

// Runs until the space bar; returns BackToMenu.
ScreenEnd RunDcCoilCurrents();

// The screen's texts in German and English.
NamedTextTable DcMachineTexts();
