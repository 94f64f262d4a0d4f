// The window backend (SDL2): one resizable window showing the console or the graphics screen
// in the same 4:3 area, sharp integer scaling with letterboxing, Alt+Enter for fullscreen,
// F12 or Ctrl+F5 for a screenshot (kelvanor-NNNN.png), closing the window ends the program.
#pragma once

// Opens the window and installs the backend; false (nothing installed) when no window can be
// opened, for example without a display.
bool InstallSdlBackend();
