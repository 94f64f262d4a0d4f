// The help sheet that F1 (the window) and {f1} (the runner) show over the current screen: the
// screen's keys and what each does, the window's own keys, the machine data the screen runs on
// (its "daten" table) and its readouts (its "werte" table, 4 significant digits), in the
// language in force, on the 640 x 480 picture in the 8 x 8 font, in pages when they do not fit
// on one; white on black in the colour mode's colours, or black and white.
// The menu tells the sheet which screen is shown; the key help of the demonstrations stands
// here in one table, one set of rows per demonstration.
#pragma once

#include <span>
#include <string_view>

#include "platform/language.h"

// The demonstrations whose keys the sheet explains.
enum class SheetDemo {
    DcCoilCurrents,
    CurrentLoading,
    InductionPhasors,
    InductionLoading,
    DoublyFed,
    PhaseShifter,
    SynchronousDiagram,
    LoadStep,
    SalientPole,
    SalientXdEqualsXq,
    Winding,
    Count
};

// A menu screen is shown: its title and its lines as shown ("[1]    Gleichstrommaschine");
// the lines with a key in brackets become the sheet's keys. The texts must outlive the screen
// (the menu's text table).
void SheetShowsMenu(std::string_view title, std::span<const std::string_view> lines);

// A demonstration is started: its keys come from the table, its title is the menu line that
// started it (the key in brackets taken off).
void SheetShowsDemonstration(SheetDemo demo, std::string_view menuLine);

// Makes the sheet the platform's sheet (SetSheetDrawer), after the backend is installed.
void InstallHelpSheet();

// One page of the sheet (0 for the first) over the whole picture; returns how many it has.
int DrawHelpSheet(int page);

// The key help texts and the sheet's headings, German and English.
NamedTextTable HelpSheetTexts();
