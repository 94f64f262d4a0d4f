// Animated coil currents of a four-pole DC machine's lap winding: the screen's entry and its
// texts. The keys step brushes and poles round the armature and set the animation's tempo.
#pragma once

#include "platform/language.h"
#include "session/screen.h"

// Runs until the space bar; returns BackToMenu.
ScreenEnd RunDcCoilCurrents();

// The screen's texts in German and English.
NamedTextTable DcMachineTexts();
