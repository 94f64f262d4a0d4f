// Speed of the winding screen on the headless backend: the whole start (reading the data file,
// choosing the chart's range from the curves of the whole period, the slot strip, the legend and
// the first curves), and the range's share of it, the curves of all 361 steps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "winding/winding_curves.h"
#include "winding/winding_file.h"
#include "winding/winding_screen.h"

namespace {

// The shipped data files are read from the current folder.
struct InDataFolder {
    InDataFolder() { std::filesystem::current_path(KV_SOURCE_DIR "/data"); }
};

// The start screen alone: the run ends at the first wait for a key.
void BM_WindingStartScreen(benchmark::State& state) {
    const InDataFolder inData;
    for (auto _ : state) {
        InstallHeadlessBackend();
        const auto start = std::chrono::steady_clock::now();
        RunProgram([] { ShowWindingAnalysis("SPSZW2.DAT"); });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_WindingCurveBounds(benchmark::State& state) {
    const InDataFolder inData;
    ReadWindingFile("SPSZW2.DAT");
    for (auto _ : state) {
        benchmark::DoNotOptimize(WindingCurveBounds());
    }
}

} // namespace

BENCHMARK(BM_WindingStartScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindingCurveBounds)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
