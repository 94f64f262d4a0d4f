// kelvanor-headless: the program on the headless backend, driven by a key script. The command
// line is shell/command_line.h's; the run (the script, the files it saves, the exit codes) is
// the backend's.
#include "platform/backend_headless.h"
#include "platform/language.h"
#include "shell/command_line.h"
#include "shell/machine_checks.h"
#include "shell/menu.h"

int main(int argc, char** argv) {
    StartHeadlessProcess();
    CommandLine line;
    if (const int code = ParseCommandLine(Program::Headless, KV_VERSION, argc, argv, &line);
        code >= 0) {
        return code;
    }
    if (line.printData) {
        SetLanguage(line.language);
        return PrintMachineData(ProgramName(Program::Headless), line.dataFile);
    }
    HeadlessRun run;
    run.options = line.headless;
    run.options.paperPng = line.paper;
    run.keys = line.keys;
    run.language = line.language;
    if (const char* dataFile = line.dataFile; dataFile != nullptr) {
        run.prepare = [dataFile](std::string* error) {
            return LoadMachineDataFile(dataFile, error);
        };
    }
    return RunHeadlessScript(run, MainLoop);
}
