#include "shell/machine_checks.h"

#include <cerrno>
#include <cstdio>

#include "demos/phase_shifter.h"
#include "models2/induction_model.h"
#include "models2/synchronous_model.h"
#include "platform/error_text.h"
#include "platform/messages.h"
#include "session/machine_data_toml.h"
#include "transient/load_step_screen.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/induction_screen.h"
#include "workbench/salient_pole_screen.h"

namespace {

using ScreenCheck = bool (*)(const MachineData&, std::string*);

// Every screen that runs on the machine data, in the order of the menus.
constexpr ScreenCheck ScreenChecks[] = {
    CheckPhaseShifterData, CheckInductionScreenData,    CheckInductionLoadingData,
    CheckDoublyFedData,    CheckSynchronousDiagramData, CheckSalientPoleData,
    CheckLoadStepData,
};

} // namespace

bool CheckMachineDataOnScreens(const MachineData& data, std::string_view fileName,
                               std::string* error) {
    std::string problem;
    for (const ScreenCheck check : ScreenChecks) {
        if (!check(data, &problem)) {
            *error = EscapedText(fileName) + ": " + problem;
            return false;
        }
    }
    return true;
}

bool PutMachineDataInForce(const MachineData& data, std::string_view fileName, std::string* error) {
    if (!CheckMachineDataOnScreens(data, fileName, error)) {
        return false;
    }
    SetMachineData(data);
    SetWindowTitleDetail(data.Title);
    return true;
}

bool LoadMachineDataFile(const char* path, std::string* error) {
    MachineData data;
    return ReadMachineDataFile(path, &data, error) && PutMachineDataInForce(data, path, error);
}

int PrintMachineData(std::string_view program, const char* dataFile) {
    const std::string name(program);
    std::string error;
    if (dataFile != nullptr && !LoadMachineDataFile(dataFile, &error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 2;
    }
    const std::string text = MachineDataToml(CurrentMachineData());
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the machine data: %s\n", name.c_str(),
                     ErrorText(errno));
        return 4;
    }
    return 0;
}

bool LoadMachineDataText(std::string_view text, std::string_view name, MachineDataOrigin origin,
                         std::string* error) {
    MachineData data;
    if (!ParseMachineData(text, name, &data, error)) {
        return false;
    }
    data.Source.origin = origin;
    return PutMachineDataInForce(data, name, error);
}
