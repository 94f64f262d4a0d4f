// kelvanor: the program in its window, or in the terminal when no window can be opened.
#include "platform/backend.h"
#include "platform/backend_sdl.h"
#include "platform/backend_terminal.h"
#include "shell/menu.h"

#include <cstdio>

int main() {
    if (!InstallSdlBackend() && !InstallTerminalBackend()) {
        std::fputs("kelvanor: no window and no terminal to run in\n", stderr);
        return 1;
    }
    return RunProgram(MainLoop);
}
