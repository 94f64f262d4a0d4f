// The time a machine data file takes to be accepted: reading the TOML text and checking each
// value, then running every screen over the whole range of its keys (one full run of each load
// step among them). The target is at most 50 ms natively for the whole validation.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "session/machine_data.h"
#include "shell/machine_checks.h"

namespace {

std::string Template() {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/data/machines.toml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A lecturer's variant: changed values on every screen, so that scales are picked anew.
const char* const Variant = "title = \"Variante\"\n"
                            "[phase_shifter]\nXsh = 5\nIf0 = 3000\n"
                            "[induction_model]\nRr = 2\nXh = 20\n"
                            "[induction_real]\nUs = 400\n"
                            "[doubly_fed]\nImu = 0.4\n"
                            "[salient_pole]\nXd = 1.2\nXq = 0.6\nUp = [0, 0.6, 1.2, 1.8]\n"
                            "[synchronous_diagram]\nUs = 1000\n"
                            "[induction_loading]\nRr = 3\n"
                            "[load_step]\nTheta = 4000\nMw_small = -25\nMw_large = -45\n";

// Two texts validated by turns: the load step keeps the plan of the machine it checked last,
// and a file is checked once, so each check here must plan anew.
void Validate(benchmark::State& state, const std::string& text, const std::string& other) {
    bool first = true;
    for (auto _ : state) {
        MachineData data;
        std::string error;
        first = !first;
        const bool taken = ParseMachineData(first ? text : other, "m.toml", &data, &error) &&
                           CheckMachineDataOnScreens(data, "m.toml", &error);
        if (!taken) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(data);
    }
}

void ReadTemplate(benchmark::State& state) {
    const std::string text = Template();
    for (auto _ : state) {
        MachineData data;
        std::string error;
        benchmark::DoNotOptimize(ParseMachineData(text, "m.toml", &data, &error));
    }
}

void ValidateTemplate(benchmark::State& state) {
    Validate(state, Template(), Template());
}

void ValidateVariant(benchmark::State& state) {
    Validate(state, Variant, std::string(Variant) + "A = 0.5\n");
}

} // namespace

BENCHMARK(ReadTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(ValidateTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(ValidateVariant)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
