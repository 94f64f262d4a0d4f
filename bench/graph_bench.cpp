// Speed of the raster graphics against the memory-bandwidth limit: each benchmark reports, besides
// its time, the counter "x_memset", its time per iteration divided by that of one memset of the
// whole 640 x 480 framebuffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/backend_headless.h"
#include "platform/graph.h"

namespace {

// One byte per pixel gives 640 * 480 = 307200 bytes; the width becomes a size_t first, so the
// product is computed in that type.
constexpr std::size_t FrameBytes = std::size_t{ScreenWidth} * ScreenHeight;

using Clock = std::chrono::steady_clock;

// Seconds of one memset of a framebuffer-sized buffer: BM_Memset, which runs first, stores its
// own measurement here; without it (a filtered run) the median of timed batches stands in.
double& MemsetReference() {
    // Zero means not measured yet. The reference returned here lets Measure and MemsetSeconds
    // assign the value straight through the call.
    static double seconds = 0.0;
    return seconds;
}

// Measure calls this after its own loop has ended, so the 25 * 200 = 5000 calibration passes never
// count towards a benchmark's time. A stored positive value is returned at once.
double MemsetSeconds() {
    if (MemsetReference() > 0.0) {
        return MemsetReference();
    }
    std::vector<std::uint8_t> buffer(FrameBytes, 0);
    std::vector<double> batches;
    constexpr int BatchSize = 200;
    for (int batch = 0; batch < 25; ++batch) {
        const auto start = Clock::now();
        for (int i = 0; i < BatchSize; ++i) {
            std::memset(buffer.data(), i & 15, buffer.size());
            // Nothing reads the buffer, so without these two barriers the compiler could drop the
            // memset and the batch would time an empty loop.
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
        }
        batches.push_back(std::chrono::duration<double>(Clock::now() - start).count() / BatchSize);
    }
    // With 25 batches the median is element 12 after sorting, so a few batches stretched by other
    // work on the machine do not shift it.
    std::sort(batches.begin(), batches.end());
    MemsetReference() = batches[batches.size() / 2];
    return MemsetReference();
}

void Prepare() {
    InstallHeadlessBackend();
    ResetGraphics();
}

// Runs body once per iteration and reports its time relative to the memset.
template <class Body> void Measure(benchmark::State& state, Body&& body, bool isReference = false) {
    // The ratio is needed inside the benchmark function, where the library's own result is not yet
    // available, hence this second clock around the whole loop. The library may call the function
    // several times with growing iteration counts; the last call leaves the final value.
    const auto start = Clock::now();
    for (auto _ : state) {
        body();
        benchmark::DoNotOptimize(FrameBuffer());
        benchmark::ClobberMemory();
    }
    const double perIteration = std::chrono::duration<double>(Clock::now() - start).count() /
                                static_cast<double>(state.iterations());
    // This has to come before the counter: MemsetSeconds then returns the value just stored, so
    // the memset benchmark reports a ratio of 1 and skips the calibration.
    if (isReference) {
        MemsetReference() = perIteration;
    }
    state.counters["x_memset"] = perIteration / MemsetSeconds();
}

struct Segment {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

const std::vector<Segment>& RandomSegments() {
    // Built once from a fixed seed, so thin, thick and XOR lines draw the same 10000 segments and
    // their times can be compared. The braces evaluate the four draws from left to right, which
    // keeps the coordinates reproducible.
    static const std::vector<Segment> segments = [] {
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> x(0, ScreenWidth - 1);
        std::uniform_int_distribution<int> y(0, ScreenHeight - 1);
        std::vector<Segment> result(10000);
        for (Segment& s : result) {
            s = {x(random), y(random), x(random), y(random)};
        }
        return result;
    }();
    return segments;
}

void BM_Memset(benchmark::State& state) {
    std::vector<std::uint8_t> buffer(FrameBytes, 0);
    int value = 0;
    Measure(
        state,
        [&] {
            std::memset(buffer.data(), ++value & 15, buffer.size());
            benchmark::DoNotOptimize(buffer.data());
        },
        true);
}
// Benchmarks run in the order of registration, so this one must stay ahead of the others for its
// result to serve as their reference.
BENCHMARK(BM_Memset);

void BM_FullScreenBarSolid(benchmark::State& state) {
    Prepare();
    int color = 0;
    Measure(state, [&] {
        SetFillStyle(SolidFill, ++color);
        Bar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    });
}
BENCHMARK(BM_FullScreenBarSolid);

void BM_FullScreenBarHatch(benchmark::State& state) {
    Prepare();
    int color = 0;
    Measure(state, [&] {
        SetFillStyle(XHatchFill, ++color);
        Bar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    });
}
BENCHMARK(BM_FullScreenBarHatch);

void RandomLines(benchmark::State& state, int thickness, int writeMode) {
    Prepare();
    SetLineStyle(SolidLn, 0, thickness);
    SetWriteMode(writeMode);
    const std::vector<Segment>& segments = RandomSegments();
    // Style and write mode are set once, outside the timing; the colour changes with every line,
    // so the cost of SetColor is part of the result.
    Measure(state, [&] {
        for (const Segment& s : segments) {
            SetColor(s.x1 & 15);
            Line(s.x1, s.y1, s.x2, s.y2);
        }
    });
}

void BM_10000RandomLinesThin(benchmark::State& state) {
    RandomLines(state, NormWidth, CopyPut);
}
BENCHMARK(BM_10000RandomLinesThin)->Unit(benchmark::kMillisecond);

void BM_10000RandomLinesThick(benchmark::State& state) {
    RandomLines(state, ThickWidth, CopyPut);
}
BENCHMARK(BM_10000RandomLinesThick)->Unit(benchmark::kMillisecond);

void BM_10000RandomLinesThickXor(benchmark::State& state) {
    RandomLines(state, ThickWidth, XorPut);
}
BENCHMARK(BM_10000RandomLinesThickXor)->Unit(benchmark::kMillisecond);

void BM_FullScreenFloodFill(benchmark::State& state) {
    Prepare();
    SetColor(White);
    Rectangle(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    const std::uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    int color = 0;
    // The checker repeats the border colour inside every other time; the region stays the
    // whole screen inside the frame.
    Measure(state, [&] {
        // From 0 the sequence is 1, 2, up to 14, then 14 % 14 + 1 = 1 again. A white fill would
        // act as border for the next pass and stop it early.
        color = color % 14 + 1; // 1..14, never the border colour
        SetFillPattern(checker, color);
        FloodFill(320, 240, White);
    });
}
BENCHMARK(BM_FullScreenFloodFill);

void Texts(benchmark::State& state, int font, int size) {
    Prepare();
    SetTextStyle(font, HorizDir, size);
    const std::string text = "Schlupf :   0.03 Drehmoment : -123.45 Nm";
    Measure(state, [&] {
        for (int i = 0; i < 1000; ++i) {
            SetColor(i & 15);
            // For i = 50 the text starts at (30, 180). The largest x is 319, and 40 characters of
            // the 8-pixel bitmap font take 320 pixels, so that text still ends inside the
            // 640-pixel row.
            OutTextXY((i * 7) % 320, (i * 13) % 470, text);
        }
    });
}

void BM_1000OutTextXY40CharsBitmap(benchmark::State& state) {
    Texts(state, DefaultFont, 1);
}
BENCHMARK(BM_1000OutTextXY40CharsBitmap)->Unit(benchmark::kMillisecond);

void BM_1000OutTextXY40CharsStroked(benchmark::State& state) {
    Texts(state, SmallFont, 5);
}
BENCHMARK(BM_1000OutTextXY40CharsStroked)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
