// The title badge in the top-left corner of the demonstration screens: a filled bar, a white
// one-pixel outline round it and the program's name in the 8 x 8 font. Draws with the text
// style in force; leaves the fill style solid, thickness 1 and the text colour set.
#pragma once

#include <string_view>

// The badge with its outline's top-left corner at (x, y): the bar fills (x + 1, y + 1) to
// (x + 102, y + 11) in fillColor, the outline runs round (x, y) to (x + 103, y + 12), and name
// is written at (x + 5, y + 3) in textColor.
void DrawTitleBadge(int x, int y, std::string_view name, int fillColor, int textColor);
