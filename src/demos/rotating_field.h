// Animated current loading of a three-phase rotating-field winding: the screen's entry and its
// texts. The keys turn the field step by step or let it run.
#pragma once

#include "platform/language.h"
#include "session/screen.h"

// Runs until the space bar; returns BackToMenu.
ScreenEnd RunCurrentLoading();

// The screen's texts in German and English.
NamedTextTable RotatingFieldTexts();
