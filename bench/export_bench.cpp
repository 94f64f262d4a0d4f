// Speed of saving a screen's data tables (what F11 and {csv:} do): the CSV text of every table
// of the screen and the files written through a temporary file and rename. The program is run
// on the headless backend up to the screen's state; its tables stay when the script ends with
// the screen waiting for a key. It runs on a key press, so it must stay well under a display
// refresh (16.7 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/data_tables.h"
#include "shell/menu.h"

namespace {

// Runs the program from the main menu with the keys, in the folder of the winding files.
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

std::int64_t TableBytes() {
    std::int64_t bytes = 0;
    for (const DataTable& table : CurrentDataTables()) {
        bytes += static_cast<std::int64_t>(DataTableCsv(table).size());
    }
    return bytes;
}

// The CSV text of every table, without the files.
void Text(benchmark::State& state, const std::string& keys) {
    ReachScreen(keys);
    for (auto _ : state) {
        for (const DataTable& table : CurrentDataTables()) {
            benchmark::DoNotOptimize(DataTableCsv(table));
        }
    }
    state.SetBytesProcessed(state.iterations() * TableBytes());
    state.counters["tables"] = static_cast<double>(CurrentDataTables().size());
}

// The whole save: text and files.
void Save(benchmark::State& state, const std::string& keys) {
    ReachScreen(keys);
    const auto folder =
        std::filesystem::temp_directory_path() / ("kv-export-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string stem = (folder / "bench").string();
    for (auto _ : state) {
        std::string error;
        if (!WriteDataTables(stem, nullptr, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * TableBytes());
    std::filesystem::remove_all(folder);
}

const struct {
    const char* name;
    const char* keys;
} Screens[] = {
    {"DcMachine", "11"},
    {"RotatingField", "21"},
    {"PhaseShifter", "411-"},
    {"Induction", "311k++"},
    {"DoublyFed", "321k++++++++s-s"},
    {"SalientPole", "421k-------------+++++++++++++++++++++++++s"},
    {"Synchronous2", "412"},
    {"Induction2", "312++b"},
    {"LoadStepOneRun", "4131+"},
    {"LoadStepTenRuns", "4131++++++++++"},
    {"WindingFourier", "51b"},
};

int RegisterAll() {
    for (const auto& screen : Screens) {
        const std::string keys = screen.keys;
        benchmark::RegisterBenchmark((std::string("BM_Text/") + screen.name).c_str(),
                                     [keys](benchmark::State& state) { Text(state, keys); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_Save/") + screen.name).c_str(),
                                     [keys](benchmark::State& state) { Save(state, keys); })
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}

const int registered = RegisterAll();

} // namespace

BENCHMARK_MAIN();
