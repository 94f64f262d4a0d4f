// The program body: start-up, the text-mode menu screens and the key dispatch of the menu tree,
// in the language in force.
// Relies on the settings and screen opening of the session layer and on the screen list's
// entries; leaves text colour 7 and a cleared console at the end.
#pragma once

#include <string>
#include <vector>

#include "platform/language.h"

// Writes the start values of the 2.0 models' shared state (layout, views, arrow settings,
// axis and phasor tables); runs at start-up, before every submenu screen and after every
// demonstration.
void ResetSharedState();

// Runs the menus until the space bar in the main menu; then ends the program with exit code 0.
void MainLoop();

// The menu keys typed from the main menu that reach every submenu, in the order of the menus
// (each submenu before the ones below it), and those of every line that starts a screen.
std::vector<std::string> SubmenuPaths();
std::vector<std::string> ScreenLinePaths();

// The lines of every menu screen, German and English.
NamedTextTable MenuTexts();

// The 13 characters of the credit line at the foot of every menu screen.
inline constexpr char CreditText[] = "Kelvanor 2026";
