// Putting machine data in force: the screens' checks in the order of the screen list, run on
// data read from a file, a link or the page, and --print-data.
#include "shell/machine_checks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/error_text.h"
#include "platform/messages.h"
#include "session/machine_data_toml.h"
#include "session/settings.h"
#include "shell/screens.h"

namespace {

using ScreenCheck = bool (*)(const MachineData&, std::string*);

// The data checks of the screen list, in its order, each once (the two load steps and the two
// salient-pole screens share theirs).
const std::vector<ScreenCheck>& ScreenChecks() {
    static const std::vector<ScreenCheck> checks = [] {
        std::vector<ScreenCheck> found;
        for (const ScreenRow& row : ScreenList()) {
            if (row.dataCheck != nullptr &&
                std::find(found.begin(), found.end(), row.dataCheck) == found.end()) {
                found.push_back(row.dataCheck);
            }
        }
        return found;
    }();
    return checks;
}

} // namespace

bool CheckMachineDataOnScreens(const MachineData& data, std::string_view fileName,
                               std::string* error) {
    std::string problem;
    for (const ScreenCheck check : ScreenChecks()) {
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
    const std::string text = MachineDataToml(Settings().machineData());
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the machine data: %s\n", name.c_str(),
                     ErrorText(errno));
        return 4;
    }
    return 0;
}
