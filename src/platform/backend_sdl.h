// The window backend (SDL2): one resizable window showing the console or the graphics screen
// in the same 4:3 area, filled with sharp scaling (Alt+S: whole factors only, letterboxed),
// Alt+Enter for fullscreen, F12 or Ctrl+F5 for a screenshot (kelvanor-NNNN.png, reported in
// the title), F1 for the sheet over the screen (sheet.h), closing or destroying the window ends
// the program.
#pragma once

struct WindowOptions {
    bool paperPng = false; // F12 saves figures for print (PaperFigure)
};

// Opens the window and installs the backend; false (nothing installed) when no window can be
// opened, for example without a display.
bool InstallSdlBackend(const WindowOptions& options = {});
