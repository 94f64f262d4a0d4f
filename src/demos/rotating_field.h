// Animated current loading of a three-phase rotating-field winding.
#pragma once

#include "platform/language.h"

void RunCurrentLoading();

// The screen's texts in German and English.
NamedTextTable RotatingFieldTexts();
