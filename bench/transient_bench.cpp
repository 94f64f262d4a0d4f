// One run of the load-step transient (2000 fixed steps of h = 0.25 from the no-load start
// state, load step -30): our Runge-Kutta-Fehlberg 7(8) step against Boost.Odeint's
// runge_kutta_fehlberg78 on the same derivatives; prints the ratio of the median run times.
#include <benchmark/benchmark.h>

#include <boost/numeric/odeint/stepper/runge_kutta_fehlberg78.hpp>
#include <cstdio>
#include <map>
#include <string>

#include "transient/rkf78.h"
#include "transient/rkf78_detail.h"
#include "transient/transient_model.h"

namespace {

constexpr int StepsPerRun = 2000;
constexpr Real StepSize = 0.25;

// Both benchmarks call this themselves, so a command-line filter that runs only one of them still
// finds the model set up.
void PrepareModel() {
    SetTransientParameters(-30.0);
    ComputeMachineMatrices();
}

void OursOneRun(benchmark::State& state) {
    PrepareModel();
    for (auto _ : state) {
        // Starting afresh in each iteration makes every timed run cover the same 2000 x 0.25 = 500
        // units of model time.
        MachineState x = StartState();
        Real t = 0.0;
        for (int n = 0; n < StepsPerRun; ++n) {
            benchmark::DoNotOptimize(Rkf78Step(t, x, StepSize));
        }
        benchmark::DoNotOptimize(x);
    }
}

void BoostOneRun(benchmark::State& state) {
    PrepareModel();
    boost::numeric::odeint::runge_kutta_fehlberg78<MachineState> stepper;
    // Odeint passes the state first and the time last, while MachineDerivatives wants the time
    // first and the result last.
    const auto system = [](const MachineState& x, MachineState& dxdt, double t) {
        MachineDerivatives(t, x, dxdt);
    };
    for (auto _ : state) {
        MachineState x = StartState();
        double t = 0.0;
        for (int n = 0; n < StepsPerRun; ++n) {
            stepper.do_step(system, x, t, StepSize);
            // do_step updates x in place but leaves t alone, so the loop advances it; 0.25 is
            // exact in binary, so the sum gathers no rounding error.
            t += StepSize;
        }
        benchmark::DoNotOptimize(x);
    }
}

// The repetitions are what yield a median; without them the reporter would collect nothing and no
// ratio would be printed.
BENCHMARK(OursOneRun)->Unit(benchmark::kMicrosecond)->Repetitions(7);
BENCHMARK(BoostOneRun)->Unit(benchmark::kMicrosecond)->Repetitions(7);

// Keeps the median time per run of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // The key is the bare function name, without suffixes such as the repetition
                // count, so main can look it up. The time is in the benchmark's own unit, so both
                // must keep the same one for the ratio to hold.
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.medians.find("OursOneRun");
    const auto boost = reporter.medians.find("BoostOneRun");
    // A filter can leave either median out, and then the ratio is skipped. Medians of 300 and 400
    // would print 0.750.
    if (ours != reporter.medians.end() && boost != reporter.medians.end() && boost->second > 0.0) {
        std::printf("ratio ours / Boost.Odeint runge_kutta_fehlberg78 = %.3f (target <= 1.0)\n",
                    ours->second / boost->second);
    }
    benchmark::Shutdown();
    return 0;
}
