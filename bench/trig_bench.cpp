// The load step's sine and cosine (draw/portable_trig.h) against the C library's, per pair of
// sine and cosine ("per_pair", seconds), over 4096 arguments spread evenly at random over a
// range, each pair on its own (Portable, LibrarySinAndCos, LibrarySincos) or each argument
// waiting for the pair before it, as every stage of the integration waits for its sine
// (the Chained ones); the ranges: the load angles of runs that stay in step (-pi .. pi), of a
// machine that slips poles for some runs (0 .. 10^4) and for very many (0 .. 10^7), and angles
// beyond 2^26 where the Cody-Waite reduction gives way to the table of 2/pi (10^8 .. 10^12).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "draw/portable_trig.h"

namespace {

constexpr int ArgumentCount = 4096;

std::vector<double> Arguments(double low, double high) {
    std::mt19937_64 generator(20240601);
    std::uniform_real_distribution<double> spread(low, high);
    std::vector<double> x(ArgumentCount);
    for (double& v : x) {
        v = spread(generator);
    }
    return x;
}

const double Ranges[][2] = {
    {-std::numbers::pi, std::numbers::pi}, {0.0, 1e4}, {0.0, 1e7}, {1e8, 1e12}};

template <typename Pair> void PairsOver(benchmark::State& state, Pair pair) {
    const double* range = Ranges[state.range(0)];
    const std::vector<double> x = Arguments(range[0], range[1]);
    for (auto _ : state) {
        double sum = 0.0;
        for (const double v : x) {
            const SineCosine r = pair(v);
            sum += r.sin + r.cos;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_pair"] = benchmark::Counter(
        ArgumentCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The argument is moved by a vanishing multiple of the last pair: only the wait counts.
template <typename Pair> void ChainedOver(benchmark::State& state, Pair pair) {
    const double* range = Ranges[state.range(0)];
    const std::vector<double> x = Arguments(range[0], range[1]);
    double carry = 0.0;
    for (auto _ : state) {
        for (const double v : x) {
            const SineCosine r = pair(v + carry);
            carry = (r.sin + r.cos) * 1e-300;
        }
    }
    benchmark::DoNotOptimize(carry);
    state.counters["per_pair"] = benchmark::Counter(
        ArgumentCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Portable(benchmark::State& state) {
    PairsOver(state, [](double v) { return PortableSineCosine(v); });
}

void LibrarySinAndCos(benchmark::State& state) {
    PairsOver(state, [](double v) {
        double s = std::sin(v);
        benchmark::DoNotOptimize(s); // keeps the compiler from merging the two calls
        return SineCosine{s, std::cos(v)};
    });
}

void LibrarySincos(benchmark::State& state) {
    PairsOver(state, [](double v) {
        SineCosine r;
        ::sincos(v, &r.sin, &r.cos);
        return r;
    });
}

void PortableChained(benchmark::State& state) {
    ChainedOver(state, [](double v) { return PortableSineCosine(v); });
}

void LibrarySincosChained(benchmark::State& state) {
    ChainedOver(state, [](double v) {
        SineCosine r;
        ::sincos(v, &r.sin, &r.cos);
        return r;
    });
}

BENCHMARK(Portable)->DenseRange(0, 3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LibrarySinAndCos)->DenseRange(0, 3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LibrarySincos)->DenseRange(0, 3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PortableChained)->DenseRange(0, 3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LibrarySincosChained)->DenseRange(0, 3)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
