// The load-step screen's check of a machine data set: one full first run of both load steps
// (2 x 2000 Runge-Kutta-Fehlberg 7(8) steps), the locus and the scales, with the built-in data.
#include <benchmark/benchmark.h>

#include <string>

#include "session/machine_data.h"
#include "transient/load_step_screen.h"

namespace {

void CheckLoadStepBuiltIn(benchmark::State& state) {
    const MachineData& data = BuiltInMachineData();
    std::string problem;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckLoadStepData(data, &problem));
    }
}

BENCHMARK(CheckLoadStepBuiltIn)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
