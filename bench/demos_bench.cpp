// Speed of the three animated demonstrations on the headless backend: the whole start screen
// (static picture and first redraw) and one animation step (a DC machine frame, a rotating-field
// redraw, a phase-shifter redraw). Each must stay well under one display refresh (16.7 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "demos/dc_machine.h"
#include "demos/phase_shifter.h"
#include "demos/rotating_field.h"
#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"

namespace {

constexpr double RefreshMicroseconds = 1e6 / 60.0;

// Wall-clock seconds of one run of the demonstration with the key script.
double TimeRun(ScreenEnd (*entry)(), std::string_view script) {
    InstallHeadlessBackend();
    std::string error;
    AppendKeyScript(script, &error);
    const auto start = std::chrono::steady_clock::now();
    RunProgram([entry] {
        int driver = 0;
        int mode = 0;
        InitGraph(driver, mode, "");
        entry();
    });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The start screen alone: the run ends at the first look for a key.
void StartScreen(benchmark::State& state, ScreenEnd (*entry)()) {
    for (auto _ : state) {
        state.SetIterationTime(TimeRun(entry, ""));
    }
}

void BM_DcStartScreen(benchmark::State& state) {
    StartScreen(state, RunDcCoilCurrents);
}
void BM_CurrentLoadingStartScreen(benchmark::State& state) {
    StartScreen(state, RunCurrentLoading);
}
void BM_PhaseShifterStartScreen(benchmark::State& state) {
    StartScreen(state, RunPhaseShifter);
}

// One frame of the coil currents: a second of program time animates one frame per display
// refresh; the start screen's time is taken off.
void BM_DcFrame(benchmark::State& state) {
    for (auto _ : state) {
        const double start = TimeRun(RunDcCoilCurrents, "");
        const double run = TimeRun(RunDcCoilCurrents, "{wait:1000}");
        const double frames =
            std::max(1.0, static_cast<double>(NowMicroseconds()) / RefreshMicroseconds);
        state.SetIterationTime(std::max(0.0, run - start) / frames);
    }
}

// One redraw after a key: the script of `count` keys gives `count` redraws.
void KeyRedraw(benchmark::State& state, ScreenEnd (*entry)(), const std::string& keys) {
    for (auto _ : state) {
        const double start = TimeRun(entry, "");
        const double run = TimeRun(entry, keys);
        state.SetIterationTime(std::max(0.0, run - start) / static_cast<double>(keys.size()));
    }
}

void BM_CurrentLoadingStep(benchmark::State& state) {
    KeyRedraw(state, RunCurrentLoading, std::string(48, '+'));
}

void BM_PhaseShifterRedraw(benchmark::State& state) {
    std::string keys;
    for (int i = 0; i < 8; ++i) {
        keys += "+-";
    }
    KeyRedraw(state, RunPhaseShifter, keys);
}

} // namespace

BENCHMARK(BM_DcStartScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DcFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurrentLoadingStartScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurrentLoadingStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhaseShifterStartScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhaseShifterRedraw)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
