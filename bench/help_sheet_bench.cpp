// Speed of the help sheet (F1, {f1}): showing it over a screen (keeping the screen, drawing the
// first page) and closing it (putting the screen back), on a menu and on the screens with the
// most machine data and values. It runs on a key press, so it must stay well under a display
// refresh (16.7 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/sheet.h"
#include "shell/menu.h"

namespace {

// Runs the program from the main menu with the keys, in the folder of the winding files; the
// screen stays when the script ends with the screen waiting for a key.
void ReachScreen(const std::string& keys) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(KV_SOURCE_DIR "/data");
    HeadlessOptions options;
    options.maxSeconds = 100000;
    InstallHeadlessBackend(options);
    std::string error;
    AppendKeyScript(keys, &error);
    RunProgram(MainLoop);
    std::filesystem::current_path(before);
}

void ShowAndClose(benchmark::State& state, const std::string& keys) {
    ReachScreen(keys);
    for (auto _ : state) {
        if (!ShowSheet()) {
            state.SkipWithError("no sheet");
            break;
        }
        CloseSheet();
    }
}

const struct {
    const char* name;
    const char* keys;
} Screens[] = {
    {"MainMenu", ""},         {"Induction", "311"},
    {"SalientPole", "421"},   {"LoadStepOneRun", "4131+"},
    {"WindingFourier", "51"},
};

int RegisterAll() {
    for (const auto& screen : Screens) {
        const std::string keys = screen.keys;
        benchmark::RegisterBenchmark((std::string("BM_ShowAndClose/") + screen.name).c_str(),
                                     [keys](benchmark::State& state) { ShowAndClose(state, keys); })
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}

const int registered = RegisterAll();

} // namespace

BENCHMARK_MAIN();
