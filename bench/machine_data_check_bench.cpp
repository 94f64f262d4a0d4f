// The load-step screen's check of a machine data set: for a changed machine (a lecturer's triple
// inertia with the loads -24 and -40) one full first run of both load steps (2 x 2000
// Runge-Kutta-Fehlberg 7(8) steps), the locus and the scales; the built-in machine, whose plan
// is the screen's own layout, without a run.
#include <benchmark/benchmark.h>

#include <string>

#include "session/machine_data.h"
#include "transient/load_step_screen.h"
#include "transient/load_step_screen_detail.h"

namespace {

void CheckLoadStepBuiltIn(benchmark::State& state) {
    const MachineData& data = BuiltInMachineData();
    std::string problem;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckLoadStepData(data, &problem));
    }
}

// Planned anew every time (the check keeps the plan of the machine it checked last).
void CheckLoadStepTripleInertia(benchmark::State& state) {
    LoadStepData machine;
    machine.Theta = 15000.0;
    machine.MwSmall = -24.0;
    machine.MwLarge = -40.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadStepScalesFor(machine));
    }
}

BENCHMARK(CheckLoadStepBuiltIn)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(CheckLoadStepTripleInertia)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
