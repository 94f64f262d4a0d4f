// The help sheet that F1 (the window) and {f1} (the runner) show over the current screen: the
// screen's keys and what each does, the window's own keys, the machine data the screen runs on
// (its "daten" table) and its readouts (its "werte" table, 4 significant digits), in the
// language in force, on the 640 x 480 picture in the 8 x 8 font, in pages when they do not fit
// on one; white on black in the colour mode's colours, or black and white.

// The menu tells the sheet which screen is shown; a demonstration's key help stands in its row
// of the screen list (screens.h), its texts in the table here.
#pragma once

#include <span>
#include <string_view>

#include "platform/language.h"

// What a key of a demonstration does, in the words of the key help's table (German and
// English).
enum class KeyHelpText {
    BackToMainMenu,
    DcPosition,
    DcSlower,
    DcFaster,
    DcNoWait,
    FieldStep,
    FieldRun,
    FieldFullSpeed,
    InductionSpeed,
    LargeNormalView,
    CurrentsOnOff,
    VoltagesOnOff,
    RealModelData,
    ArrowWidth,
    CrossesLocus,
    LabelsOnOff,
    SlipUpDown,
    OperatingLine,
    ReactiveB1,
    ActiveW1,
    KeepCrosses,
    CrossesOnOff,
    ExcitationUpDown,
    NoLoad,
    ShortCircuit,
    LabelsOffOn,
    LineWidth,
    InnerTorque,
    CurrentLoadings,
    ReferenceQuantity,
    TurnDiagram,
    RunTransient,
    LoadAngle,
    InnerVoltage,
    InnerVoltageXdXq,
    MoveCurves,
    StopCurves,
    FourierTable,
    Count
};

// One line of a screen's key help: the keys as the screen names them and what they do.
struct KeyHelp {
    std::string_view keys;
    KeyHelpText meaning = KeyHelpText::Count;
};

// A menu screen is shown: its title and its lines as shown ("[1]    Gleichstrommaschine");
// the lines with a key in brackets become the sheet's keys. The texts must outlive the screen
// (the menu's text table).
void SheetShowsMenu(std::string_view title, std::span<const std::string_view> lines);

// A demonstration is started: its key help (its row of the screen list, which outlives it)
// and its title, the menu line that started it (the key in brackets taken off).
void SheetShowsScreen(std::span<const KeyHelp> keys, std::string_view menuLine);

// Makes the sheet the platform's sheet (SetSheetDrawer), after the backend is installed.
void InstallHelpSheet();

// One page of the sheet (0 for the first) over the whole picture; returns how many it has.
int DrawHelpSheet(int page);

// The sheet's headings and the window's keys, German and English.
NamedTextTable HelpSheetTexts();
// What the demonstrations' keys do, German and English.
NamedTextTable KeyHelpTexts();
