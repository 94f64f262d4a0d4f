// Speed of the 2.0 models (headless): one full redraw of each model called directly (the
// synchronous one with its automatic label placement in both views), the label placement of
// view 1 alone, and redraws driven by keys through the screens' own loops (loadings or the
// operating line toggled by every key); items_per_second counts redraws.
#include <benchmark/benchmark.h>

#include <string>

#include "models2/induction_model.h"
#include "models2/induction_model_detail.h"
#include "models2/model_state.h"
#include "models2/phasor_diagram.h"
#include "models2/phasor_diagram_detail.h"
#include "models2/synchronous_model.h"
#include "models2/synchronous_model_detail.h"
#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/graph.h"
#include "session/screen.h"
#include "session/settings.h"

namespace {

void OpenScreen() {
    InstallHeadlessBackend();
    ResetGraphics();
    SetTextLogging(false);
    ApplyColorScheme();
    int driver = 0;
    int mode = 0;
    InitGraph(driver, mode, "");
    ResetModelState();
}

void BM_SynchronousRedraw(benchmark::State& state) {
    OpenScreen();
    InitSynchronousModel();
    for (auto _ : state) {
        DrawSynchronousDiagram();
        benchmark::DoNotOptimize(FrameBuffer()[233 * ScreenWidth + 212]);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_InductionRedraw(benchmark::State& state) {
    OpenScreen();
    InitInductionModel();
    DrawTorquePanel();
    for (auto _ : state) {
        DrawInductionDiagram();
        benchmark::DoNotOptimize(FrameBuffer()[233 * ScreenWidth + 212]);
    }
    state.SetItemsProcessed(state.iterations());
}

// Label placement of view 1 as the synchronous model runs it, on a freshly written table.
void BM_SynchronousPlaceLabels(benchmark::State& state) {
    OpenScreen();
    InitSynchronousModel();
    for (auto _ : state) {
        state.PauseTiming();
        ComputeSynchronousModel();
        ProjectSynchronousPoints(1);
        FillSynchronousTable();
        state.ResumeTiming();
        const LabelBoxes boxes = PlaceLabels(1);
        benchmark::DoNotOptimize(boxes.PhasorLabelBox[1].X);
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr int KeysPerRun = 100;

void RunScreenWithKeys(benchmark::State& state, ScreenEnd (*screen)(), char key) {
    const std::string script = std::string(KeysPerRun, key) + "{wait:1}";
    for (auto _ : state) {
        InstallHeadlessBackend();
        ResetGraphics();
        std::string error;
        AppendKeyScript(script, &error);
        const int code = RunProgram([screen] {
            int driver = 0;
            int mode = 0;
            InitGraph(driver, mode, "");
            ResetModelState();
            screen();
        });
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(state.iterations() * KeysPerRun);
}

void BM_SynchronousLoadingsByKey(benchmark::State& state) {
    RunScreenWithKeys(state, RunSynchronousDiagram, 'A');
}

void BM_InductionOperatingLineByKey(benchmark::State& state) {
    RunScreenWithKeys(state, RunInductionLoadingDiagram, 'b');
}

BENCHMARK(BM_SynchronousRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InductionRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SynchronousPlaceLabels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SynchronousLoadingsByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InductionOperatingLineByKey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
