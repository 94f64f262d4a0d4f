// Character cells of a line of text in the 8 x 8 font, for redrawing part of a line: a run of
// blanks as long as a text keeps the text's cells and lets a later piece start where the text
// ends, and a row of full blocks in black covers the cells it spans. Texts are UTF-8; one
// character is one cell.
#pragma once

#include <string>
#include <string_view>

// How many characters (cells) the text has.
int TextCells(std::string_view text);
// As many blanks as the text has cells.
std::string BlankCells(std::string_view text);
// cells full blocks ("█").
std::string BlockCells(int cells);
// How many leading characters the two texts share.
int CommonCells(std::string_view a, std::string_view b);
// The text with its first cells characters turned into blanks: the rest of the text in its
// own place on the line.
std::string TailAfter(std::string_view text, int cells);
