// Speed of one workbench redraw after a key on each of the three phasor screens (headless):
// each iteration runs the screen through a script of alternating "+" and "-" keys, one redraw
// per key; items_per_second is the number of redraws per second (start-up included).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/graph.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/induction_screen.h"
#include "workbench/salient_pole_screen.h"

namespace {

constexpr int KeysPerRun = 200;

void RunScreenWithKeys(benchmark::State& state, ScreenEnd (*screen)()) {
    std::string script;
    for (int k = 0; k < KeysPerRun / 2; ++k) {
        script += "-+";
    }
    script += "{wait:1}";
    for (auto _ : state) {
        InstallHeadlessBackend();
        ResetGraphics();
        std::string error;
        AppendKeyScript(script, &error);
        const int code = RunProgram([screen] {
            int driver = 0;
            int mode = 0;
            InitGraph(driver, mode, "");
            screen();
        });
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(state.iterations() * KeysPerRun);
}

void BM_InductionRedraw(benchmark::State& state) {
    RunScreenWithKeys(state, InductionPhasorScreen);
}

void BM_DoublyFedRedraw(benchmark::State& state) {
    RunScreenWithKeys(state, DoublyFedPhasorScreen);
}

void BM_SalientPoleRedraw(benchmark::State& state) {
    RunScreenWithKeys(state, [] { return SalientPolePhasorScreen(1.54, 0.82); });
}

BENCHMARK(BM_InductionRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoublyFedRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalientPoleRedraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
