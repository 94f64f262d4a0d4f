// kelvanor-headless: the program on the headless backend, driven by a key script.
#include "platform/backend_headless.h"
#include "shell/machine_checks.h"
#include "shell/menu.h"

int main(int argc, char** argv) {
    return RunHeadlessCommandLine(argc, argv, MainLoop, KV_VERSION, LoadMachineDataFile);
}
