// State that the menu tree shares with the demonstrations: the last key read and the winding
// file chosen in the winding menu, and the reset of the 2.0 models' start values that runs at
// start-up, before every submenu screen and after every demonstration.
#pragma once

#include <string>

// The key last read by the main loop or a demonstration. A demonstration that ends on the
// space bar sets it to 0 before it returns, so the main loop does not take that space bar as
// its own end key.
extern char LastKey;

// Set by the winding menu, read by the winding screen (at most 255 characters).
extern std::string WindingFileName;

// Writes the start values of the 2.0 models' shared state (layout, views, arrow settings,
// axis and phasor tables).
void ResetSharedState();
