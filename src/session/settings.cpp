// The session's settings: the colour mode and its colour scheme kept here, the language and the
// machine data in force read from the modules that keep them.
#include "session/settings.h"

#include "platform/graph.h"

namespace {

SessionSettings settings;

} // namespace

Language SessionSettings::language() const {
    return CurrentLanguage();
}

const MachineData& SessionSettings::machineData() const {
    return CurrentMachineData();
}

void SessionSettings::reset() {
    *this = SessionSettings{};
}

const SessionSettings& Settings() {
    return settings;
}

void SetMonoMode(bool mono) {
    settings.MonoMode = mono;
    ApplyColorScheme();
}

void ApplyColorScheme() {
    const bool mono = settings.MonoMode;
    ColorSchemeColors& scheme = settings.ColorScheme;
    scheme.FrameColor = White;
    scheme.TitleTextColor = mono ? White : Yellow;
    scheme.PanelColor1 = Black;
    scheme.PanelColor2 = Black;
    scheme.PanelColor3 = Black;
    scheme.StatusPanelColor = mono ? DarkGray : Blue;
    scheme.TitleBarColor = mono ? DarkGray : Red;
    scheme.DiagramColor = White;
}

void ResetColorScheme() {
    SetMonoMode(false);
}

void ResetSettings() {
    settings.reset();
    ApplyColorScheme();
    ResetLanguage();
    ResetMachineData();
}
