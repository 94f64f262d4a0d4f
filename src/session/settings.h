// The settings that every layer above the platform reads: the colour mode with its colour
// scheme, the language and the machine data in force, in one struct reached through Settings().
// The colour mode and scheme are kept here; the language stays the platform's own (its messages
// and text tables need it below this layer) and the machine data the data module's, and the
// struct reads both from there, so that no value has a second copy.
#pragma once

#include "platform/language.h"
#include "session/machine_data.h"

struct ColorSchemeColors {
    int FrameColor = 15;
    int TitleTextColor = 14;
    int PanelColor1 = 0;
    int PanelColor2 = 0;
    int PanelColor3 = 0;
    int StatusPanelColor = 1;
    int TitleBarColor = 4;
    int DiagramColor = 15;
};

struct SessionSettings {
    // false = colour display (start value), true = black-and-white display.
    bool MonoMode = false;
    // Derived from MonoMode by ApplyColorScheme; read by the 2.0 model screens.
    ColorSchemeColors ColorScheme;

    // The language in force (platform/language.h: SetLanguage at start-up).
    Language language() const;
    // The machine data in force (session/machine_data.h: SetMachineData when a file is taken).
    const MachineData& machineData() const;

    // Colour mode and colour scheme to their start values.
    void reset();
};

const SessionSettings& Settings();

// MonoMode := mono, then ApplyColorScheme.
void SetMonoMode(bool mono);
void ApplyColorScheme();
// MonoMode := false, then ApplyColorScheme.
void ResetColorScheme();
// Every setting to its start value: colour mode, German, the built-in machine data.
void ResetSettings();
