// The opening of the graphics screen for a demonstration.
#pragma once

#include "platform/language.h"

// How a screen ended, for the menu that started it: back to the menu, or the end of the program
// (the main menu's space bar). A screen that ends on the space bar returns BackToMenu, so that
// the main menu never takes that space bar as its own.
enum class ScreenEnd { BackToMenu, EndProgram };

// Opens the graphics screen for a wrapped demonstration; when that fails, writes
// "Graphik-Fehler : " (in English "Graphics error : ") and the negative error code to the console,
// waits for Enter and ends the program with exit code 0.
void OpenGraphics();
// The mode found by OpenGraphics with default settings, colour 15, background 0.
void StartGraphicsMode();
// Opens the graphics screen for the winding and load-step screens (colour 15, stroked font
// size 5). When that fails, writes the same message, waits for Enter and returns false: the
// caller then returns to the main menu without drawing.
bool OpenChartGraphics();

// The graphics error message, German and English.
NamedTextTable ScreenTexts();
