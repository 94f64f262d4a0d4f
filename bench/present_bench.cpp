// One present of the window backend: converting the changed rows of the picture and sending
// them to the window, for a frame in which every row changed and one in which a single row
// changed, in both ways of presenting (the window's surface; an SDL renderer, here SDL's
// software renderer) and at two window sizes: 640 x 480 (whole factor 1, no blending) and
// 1440 x 1080 (the 4:3 area of a 1920 x 1080 screen: nearest neighbour to 3x, then linear down).
// Runs on SDL's dummy video driver, so that only the program's own work is timed, not an X
// server's.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/backend.h"
#include "platform/backend_sdl.h"
#include "platform/graph.h"

namespace {

// Installs the window backend on the dummy driver, presenting the given way, with a window of
// the given size and the graphics screen open.
bool OpenWindow(const char* present, int width, int height) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("KV_WINDOW_PRESENT", present, 1);
    if (!InstallSdlBackend()) {
        return false;
    }
    int driver = 0;
    int mode = 0;
    InitGraph(driver, mode, "");
    for (Uint32 id = 0; id < 16; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            SDL_SetWindowSize(window, width, height);
        }
    }
    ActiveBackend().pollKeys(false); // the backend takes the new size
    return true;
}

void CloseWindow() {
    ActiveBackend().shutdown();
}

void Present(benchmark::State& state, const char* present, bool everyRow) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 3 / 4;
    if (!OpenWindow(present, width, height)) {
        state.SkipWithError("no window on SDL's dummy driver");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        if (everyRow) {
            SetFillStyle(1, frame % 15 + 1);
            Bar(0, 0, GetMaxX(), GetMaxY());
        } else {
            SetColor(frame % 15 + 1);
            Line(0, 240, GetMaxX(), 240);
        }
        ActiveBackend().present(ShownScreen::Graphics);
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    CloseWindow();
}

void BM_SurfaceAllRows(benchmark::State& state) {
    Present(state, "surface", true);
}
void BM_SurfaceOneRow(benchmark::State& state) {
    Present(state, "surface", false);
}
void BM_RendererAllRows(benchmark::State& state) {
    Present(state, "renderer", true);
}
void BM_RendererOneRow(benchmark::State& state) {
    Present(state, "renderer", false);
}

BENCHMARK(BM_SurfaceAllRows)->Arg(640)->Arg(1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfaceOneRow)->Arg(640)->Arg(1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RendererAllRows)->Arg(640)->Arg(1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RendererOneRow)->Arg(640)->Arg(1440)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
