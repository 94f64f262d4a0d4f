// The winding screen: slot assignment, current-loading, field and yoke-flux curves of a
// two-layer three-phase winding, animated, with the Fourier table of the current loading.
#pragma once

#include <string_view>

#include "platform/language.h"
#include "session/screen.h"

// Reads the named data file, opens and closes its own graphics screen and returns BackToMenu
// when the student leaves. A missing or malformed file is reported on the console (a key
// returns), without opening graphics.
ScreenEnd ShowWindingAnalysis(std::string_view fileName);

// The screen's texts in German and English.
NamedTextTable WindingScreenTexts();
