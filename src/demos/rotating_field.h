// Animated current loading of a three-phase rotating-field winding.
#pragma once

#include "platform/language.h"
#include "session/screen.h"

// Runs until the space bar; returns BackToMenu.
ScreenEnd RunCurrentLoading();

// The screen's texts in German and English.
NamedTextTable RotatingFieldTexts();
