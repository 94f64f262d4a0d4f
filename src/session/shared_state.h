// State that the menu tree shares with the demonstrations: the last key read and the winding
// file chosen in the winding menu.
#pragma once

#include <string>

// The key last read by the main loop or a demonstration. A demonstration that ends on the
// space bar sets it to 0 before it returns, so the main loop does not take that space bar as
// its own end key.
extern char LastKey;

// Set by the winding menu, read by the winding screen (at most 255 characters).
extern std::string WindingFileName;
