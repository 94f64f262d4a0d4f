// kelvanor: the program in its window, or in the terminal when no window can be opened. The
// command line (shell/command_line.h): --lang de|en chooses the language (else KELVANOR_LANG,
// else German), --data FILE the machine data (a refused file ends with exit 2, its message also
// in the window when stderr is no terminal), --paper makes F12 save pictures for print; --help
// (-h) and --version answer and end.
#include "platform/backend.h"
#include "platform/backend_sdl.h"
#include "platform/backend_terminal.h"
#include "platform/console.h"
#include "platform/file_output.h"
#include "platform/language.h"
#include "shell/command_line.h"
#include "shell/machine_checks.h"
#include "shell/menu.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    KeepRunningPastFileSizeLimit();
    CommandLine line;
    if (const int code = ParseCommandLine(Program::Window, KV_VERSION, argc, argv, &line);
        code >= 0) {
        return code;
    }
    SetLanguage(line.language);
    if (line.printData) {
        return PrintMachineData(ProgramName(Program::Window), line.dataFile);
    }
    std::string error;
    if (line.dataFile != nullptr && !LoadMachineDataFile(line.dataFile, &error)) {
        const std::string message = "kelvanor: " + error;
        std::fprintf(stderr, "%s\n", message.c_str());
        // Started from a desktop launcher nobody reads stderr: the window shows the message
        // until a key or its close.
        if (!ErrorOutputIsTerminal() && InstallSdlBackend()) {
            RunProgram([&message] { ShowMessageUntilKey(message); });
        }
        return 2;
    }
    WindowOptions window;
    window.paperPng = line.paper;
    if (!InstallSdlBackend(window) && !InstallTerminalBackend()) {
        std::fputs("kelvanor: no window and no terminal to run in\n", stderr);
        return 1;
    }
    return RunProgram(MainLoop);
}
