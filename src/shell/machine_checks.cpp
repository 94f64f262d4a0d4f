#include "shell/machine_checks.h"

#include "demos/phase_shifter.h"
#include "models2/induction_model.h"
#include "models2/synchronous_model.h"
#include "platform/error_text.h"
#include "platform/messages.h"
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

bool LoadMachineDataText(std::string_view text, std::string_view name, MachineDataOrigin origin,
                         std::string* error) {
    MachineData data;
    if (!ParseMachineData(text, name, &data, error)) {
        return false;
    }
    data.Source.origin = origin;
    return PutMachineDataInForce(data, name, error);
}
