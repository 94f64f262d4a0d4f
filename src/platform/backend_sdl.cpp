// The window backend: one SDL2 window that shows the console (640 x 400 pixels, stretched to
// 4:3 as on a VGA monitor) or the graphics screen (640 x 480) in the same letterboxed 4:3 area,
// sharply scaled, and takes the keys, the screenshot and data-table keys and the window's events.
// Relies on backend.h (PushKey, ExitProgram), graph.h, console.h, text.h and png_writer.h.
// After shutdown the window and SDL are closed again.

// By default the picture fills the largest 4:3 area of the window with sharp scaling: each
// source pixel is enlarged by the next whole factor at or above the area's size (nearest
// neighbour), and that picture is scaled down linearly to the area, so that every source pixel
// keeps crisp edges and nearly the same size. Alt+S switches to whole-factor scaling (the
// largest whole factor that fits, smaller windows shrink the picture smoothly) and back.
//
// Two ways of getting the picture to the screen: where OpenGL would be drawn in software (no
// direct rendering on the X server, a software renderer such as llvmpipe) the picture is
// converted straight into the window's surface and only the changed rows are sent; with a GPU
// an accelerated SDL renderer shows it. Either way only the rows that differ from the picture
// last shown are converted and uploaded. KV_WINDOW_PRESENT=surface|renderer forces a way; the
// user's SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION and SDL_VIDEODRIVER still win.
// KV_PRESENT_STATS=1 prints the frames shown per second to stderr.
//
// Typed text arrives as code page 437 keys; Alt+Enter toggles fullscreen, F12 or Ctrl+F5 saves
// a screenshot (for print with --paper) and F11 or Ctrl+F6 the data tables (the outcome shows in
// the window title for a few seconds; under X11 the title is set in UTF-8 by the program
// itself); F1 shows the sheet over the screen (sheet.h): the program stands still inside its key
// query until another key closes the sheet, and that key reaches nobody; keys held down when
// the window first gets the focus are ignored until released; closing the window, or another
// client destroying it, ends the program with code 0.
// Relies on backend.h (PushKey, ExitProgram), graph.h, console.h, text.h and png_writer.h.
// After shutdown the window and SDL are closed again.
#include "platform/backend_sdl.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/data_tables.h"
#include "platform/error_text.h"
#include "platform/graph.h"
#include "platform/messages.h"
#include "platform/png_writer.h"
#include "platform/sheet.h"
#include "platform/text.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define KV_WINDOW_X11 1
#else
#define KV_WINDOW_X11 0
#endif

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int ConsolePixelHeight = 400;
constexpr int IconSize = 32;
// How long a message stays in the window title.
constexpr std::int64_t TitleMessageMicroseconds = 4'000'000;
// Linear weights in 1/256.
constexpr int WeightOne = 256;

enum class PresentPath { Surface, Renderer };

// One output pixel along an axis: the source pixels on either side of its centre in the
// nearest-neighbour enlarged picture, and the weight of the second (0..256).
struct Tap {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t weight = 0;
};

// Where the picture goes in the window, and how it is scaled there.
struct Placement {
    SDL_Rect area{};
    // The nearest-neighbour factor: the picture is enlarged to 640n x 480n first.
    int factor = 1;
    // The area is exactly 640n x 480n: nearest neighbour only.
    bool exact = true;
};

#if KV_WINDOW_X11
// Xlib, loaded where there is an X display: the program itself does not link it, and under
// Wayland it is not needed.
struct XlibCalls {
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XQueryExtension) queryExtension = nullptr;
    decltype(&XQueryKeymap) queryKeymap = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XChangeProperty) changeProperty = nullptr;
    decltype(&XFlush) flush = nullptr;
};
#endif

struct SdlState {
    SDL_Window* window = nullptr;
    PresentPath path = PresentPath::Renderer;
    // The renderer path.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the shown pixels, 640 x textureHeight
    SDL_Texture* upscaled = nullptr; // render target, 640n x 480n, scaled linearly to the area
    int textureHeight = 0;
    int upscaledFactor = 0;
    std::vector<std::uint32_t> staging; // converted rows on their way into the texture
    bool canUseTargets = false;
    // The surface path: the window's surface as last fetched and its 16 palette colours.
    SDL_Surface* surface = nullptr;
    std::array<std::uint32_t, 16> surfaceColors{};
    // What the program last presented, as palette indices, so that an exposed, resized or
    // restored window is drawn again without asking the program; and which of its rows changed
    // since the window was last drawn.
    std::vector<std::uint8_t> shownPixels;
    std::vector<std::uint8_t> consolePixels; // the console rendered, before comparing
    std::bitset<ScreenHeight> dirtyRows;
    // The changed columns of each dirty row, first and last.
    std::vector<std::int16_t> dirtyFirst = std::vector<std::int16_t>(ScreenHeight, 0);
    std::vector<std::int16_t> dirtyLast = std::vector<std::int16_t>(ScreenHeight, 0);
    ShownScreen shownKind = ShownScreen::Text;
    bool hasShown = false;
    // Everything must be drawn again: the size, the scaling or the screen kind changed, or the
    // window lost its contents.
    bool needsFullDraw = true;
    // The window must be shown again (exposed) but its contents are intact.
    bool needsRedraw = false;
    bool fullscreen = false;
    bool wholeFactor = false;
    int windowedWidth = 0; // the window size before fullscreen
    int windowedHeight = 0;
    // The scaling tables for the current placement.
    int placedWidth = -1;
    int placedHeight = -1;
    bool placedWholeFactor = false;
    ShownScreen placedKind = ShownScreen::Text;
    Placement placement;
    std::vector<Tap> columnTaps;
    std::vector<Tap> rowTaps;
    std::vector<std::uint32_t> lineFirst; // one source row scaled across, in surface colours
    std::vector<std::uint32_t> lineSecond;
    // Which source row and which output columns each line holds.
    struct LineKey {
        int row = -1;
        int from = 0;
        int to = -1;
        bool operator==(const LineKey&) const = default;
    };
    LineKey lineFirstKey;
    LineKey lineSecondKey;
    std::vector<SDL_Rect> updateRects;
    // The title shows a message until this time (0: the normal title).
    std::int64_t titleRestoreAt = 0;
    // Keys held down since the start when the window first got the focus (X key codes), ignored
    // until released.
    bool focusSeen = false;
    std::bitset<256> heldKeys;
    // The X event being handled is a key of a held key (its key event is dropped); the text
    // that the last key down would type is dropped (a held key, a window key combination).
    bool heldKeyEvent = false;
    bool swallowText = false;
    // Another client destroyed the window.
    bool windowGone = false;
    // The sheet over the screen is shown: the key query waits on until a key closes it.
    bool sheetShown = false;
    bool paperPng = false; // F12 saves figures for print
    unsigned long xWindow = 0;
    // Frames shown, for KV_PRESENT_STATS.
    bool stats = false;
    std::int64_t statsStart = 0;
    int statsFrames = 0;
    std::uint64_t startCounter = 0;
    std::uint64_t counterFrequency = 1;
#if KV_WINDOW_X11
    XlibCalls xlib;
    Display* xDisplay = nullptr;
#endif

    void reset() {
        *this = SdlState{};
    }
} sdl;

std::int64_t NowMicros() {
    const std::uint64_t ticks = SDL_GetPerformanceCounter() - sdl.startCounter;
    const std::uint64_t frequency = sdl.counterFrequency;
    return static_cast<std::int64_t>(ticks / frequency * 1000000u +
                                     ticks % frequency * 1000000u / frequency);
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// ---- Scaling -----------------------------------------------------------------------------

// Fill: the largest 4:3 area. Whole factor: 640k x 480k for the largest k that fits, or the
// largest 4:3 area where not even 640 x 480 fits. Centred either way.
Placement PlacePicture(int outputWidth, int outputHeight, bool wholeFactor) {
    Placement placement;
    const int whole = std::min(outputWidth / ScreenWidth, outputHeight / ScreenHeight);
    int width = std::min(outputWidth, outputHeight * 4 / 3);
    int height = width * 3 / 4;
    if (wholeFactor && whole >= 1) {
        width = ScreenWidth * whole;
        height = ScreenHeight * whole;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    placement.area = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
    placement.factor = std::max(
        {1, (width + ScreenWidth - 1) / ScreenWidth, (height + ScreenHeight - 1) / ScreenHeight});
    placement.exact =
        width == ScreenWidth * placement.factor && height == ScreenHeight * placement.factor;
    return placement;
}

// The source row shown in row i of the 480n rows of the enlarged picture: the graphics
// screen's rows n times each, the console's 400 rows stretched to 4:3 (nearest neighbour).
int SourceRow(int enlargedRow, int factor, bool console) {
    return console ? static_cast<int>(std::int64_t{enlargedRow} * ConsolePixelHeight /
                                      (std::int64_t{ScreenHeight} * factor))
                   : enlargedRow / factor;
}

// The taps of `outputSize` pixels scaled from `enlargedSize` pixels of the enlarged picture:
// output pixel x samples the enlarged picture at its centre, (x + 1/2) * enlarged / output,
// linearly between the two enlarged pixels nearest to it (clamped at the edges).
std::vector<Tap> MakeTaps(int outputSize, int enlargedSize, int factor, bool exact,
                          int (*source)(int, int, bool), bool console) {
    std::vector<Tap> taps(static_cast<std::size_t>(outputSize));
    for (int x = 0; x < outputSize; ++x) {
        Tap& tap = taps[static_cast<std::size_t>(x)];
        if (exact) {
            tap.first = tap.second = static_cast<std::uint16_t>(source(x, factor, console));
            continue;
        }
        const double centre =
            (x + 0.5) * static_cast<double>(enlargedSize) / static_cast<double>(outputSize) - 0.5;
        const double clamped = std::clamp(centre, 0.0, static_cast<double>(enlargedSize - 1));
        const int left = std::min(static_cast<int>(clamped), enlargedSize - 1);
        const int right = std::min(left + 1, enlargedSize - 1);
        int weight = static_cast<int>(std::lround((clamped - left) * WeightOne));
        int first = source(left, factor, console);
        const int second = source(right, factor, console);
        if (weight >= WeightOne) {
            first = second;
        }
        if (first == second) {
            weight = 0;
        }
        tap.first = static_cast<std::uint16_t>(first);
        tap.second = static_cast<std::uint16_t>(second);
        tap.weight = static_cast<std::uint16_t>(weight);
    }
    return taps;
}

int SourceColumn(int enlargedColumn, int factor, bool) {
    return enlargedColumn / factor;
}

// Places the picture in an output of the given size; rebuilds the tables when anything that
// shapes them changed. True when the placement changed (everything must be drawn again).
bool UpdatePlacement(int outputWidth, int outputHeight) {
    if (outputWidth == sdl.placedWidth && outputHeight == sdl.placedHeight &&
        sdl.wholeFactor == sdl.placedWholeFactor && sdl.shownKind == sdl.placedKind) {
        return false;
    }
    sdl.placedWidth = outputWidth;
    sdl.placedHeight = outputHeight;
    sdl.placedWholeFactor = sdl.wholeFactor;
    sdl.placedKind = sdl.shownKind;
    sdl.placement = PlacePicture(outputWidth, outputHeight, sdl.wholeFactor);
    const Placement& p = sdl.placement;
    const bool console = sdl.shownKind == ShownScreen::Text;
    sdl.columnTaps =
        MakeTaps(p.area.w, ScreenWidth * p.factor, p.factor, p.exact, SourceColumn, false);
    sdl.rowTaps =
        MakeTaps(p.area.h, ScreenHeight * p.factor, p.factor, p.exact, SourceRow, console);
    sdl.lineFirst.assign(static_cast<std::size_t>(p.area.w), 0);
    sdl.lineSecond.assign(static_cast<std::size_t>(p.area.w), 0);
    sdl.lineFirstKey = sdl.lineSecondKey = {};
    return true;
}

// a + (b - a) * weight / 256 in each of the four bytes, rounded.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    if (a == b || weight == 0) {
        return a;
    }
    const std::uint32_t keep = WeightOne - weight;
    const std::uint32_t redBlue =
        (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t alphaGreen =
        ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) >> 8) &
        0x00FF00FFu;
    return redBlue | alphaGreen << 8;
}

// Which source rows (console or graphics) must be drawn: those changed since the window was
// last drawn, or all of them.
std::bitset<ScreenHeight> RowsToDraw(bool all, int* count) {
    const int rows = sdl.shownKind == ShownScreen::Text ? ConsolePixelHeight : ScreenHeight;
    std::bitset<ScreenHeight> changed = sdl.dirtyRows;
    if (all) {
        changed.reset();
        for (int row = 0; row < rows; ++row) {
            changed.set(static_cast<std::size_t>(row));
        }
    }
    *count = static_cast<int>(changed.count());
    return changed;
}

void DrawingDone() {
    sdl.dirtyRows.reset();
    sdl.needsFullDraw = false;
    sdl.needsRedraw = false;
}

bool WindowShowsNothing() {
    return (SDL_GetWindowFlags(sdl.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// ---- The surface path --------------------------------------------------------------------

// Output columns from..to of one source row scaled across the area, in surface colours; kept
// for the next output rows.
const std::uint32_t* ScaledLine(int sourceRow, int from, int to, std::vector<std::uint32_t>& line,
                                SdlState::LineKey& key) {
    const SdlState::LineKey wanted{sourceRow, from, to};
    if (!(key == wanted)) {
        const std::uint8_t* source =
            sdl.shownPixels.data() + static_cast<std::ptrdiff_t>(sourceRow) * ScreenWidth;
        const std::array<std::uint32_t, 16>& colors = sdl.surfaceColors;
        for (int x = from; x <= to; ++x) {
            const Tap& tap = sdl.columnTaps[static_cast<std::size_t>(x)];
            const std::uint32_t first = colors[source[tap.first] & 0x0F];
            line[static_cast<std::size_t>(x)] =
                tap.weight == 0 ? first
                                : Blend(first, colors[source[tap.second] & 0x0F], tap.weight);
        }
        key = wanted;
    }
    return line.data();
}

// The output columns that source columns first..last can reach: an output pixel blends the two
// enlarged pixels round its centre, so the span is widened by two output pixels on each side.
void OutputColumns(int first, int last, int* from, int* to) {
    const Placement& p = sdl.placement;
    const std::int64_t enlarged = std::int64_t{ScreenWidth} * p.factor;
    const std::int64_t width = p.area.w;
    *from = static_cast<int>(
        std::max<std::int64_t>(0, (std::int64_t{first} * p.factor - 1) * width / enlarged - 2));
    *to = static_cast<int>(std::min<std::int64_t>(
        width - 1, ((std::int64_t{last} + 1) * p.factor + 1) * width / enlarged + 2));
}

bool FetchSurface() {
    sdl.surface = SDL_GetWindowSurface(sdl.window);
    if (sdl.surface == nullptr || sdl.surface->format->BytesPerPixel != 4) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        sdl.surfaceColors[static_cast<std::size_t>(i)] =
            SDL_MapRGB(sdl.surface->format, static_cast<Uint8>(PaletteRgb[i] >> 16),
                       static_cast<Uint8>(PaletteRgb[i] >> 8), static_cast<Uint8>(PaletteRgb[i]));
    }
    return true;
}

// The four letterbox bars around the area, black.
void FillBars(SDL_Surface* surface, const SDL_Rect& area) {
    const SDL_Rect bars[4] = {{0, 0, surface->w, area.y},
                              {0, area.y + area.h, surface->w, surface->h - area.y - area.h},
                              {0, area.y, area.x, area.h},
                              {area.x + area.w, area.y, surface->w - area.x - area.w, area.h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_FillRect(surface, &bar, sdl.surfaceColors[Black]);
        }
    }
}

void DrawSurface() {
    if (sdl.needsFullDraw || sdl.surface == nullptr) {
        if (!FetchSurface()) {
            return;
        }
    }
    SDL_Surface* surface = sdl.surface;
    const bool full = UpdatePlacement(surface->w, surface->h) || sdl.needsFullDraw;
    const Placement& p = sdl.placement;
    int changedCount = 0;
    const std::bitset<ScreenHeight> changed = RowsToDraw(full, &changedCount);
    if (changedCount == 0) {
        if (sdl.needsRedraw) {
            SDL_UpdateWindowSurface(sdl.window);
        }
        sdl.needsRedraw = false;
        return;
    }
    if (full) {
        FillBars(surface, p.area);
    }
    sdl.lineFirstKey = sdl.lineSecondKey = {};
    sdl.updateRects.clear();
    for (int y = 0; y < p.area.h; ++y) {
        const Tap& tap = sdl.rowTaps[static_cast<std::size_t>(y)];
        const bool firstChanged = changed[tap.first];
        const bool secondChanged = tap.weight != 0 && changed[tap.second];
        if (!firstChanged && !secondChanged) {
            continue;
        }
        int from = 0;
        int to = p.area.w - 1;
        if (!full) {
            int first = ScreenWidth;
            int last = -1;
            if (firstChanged) {
                first = sdl.dirtyFirst[tap.first];
                last = sdl.dirtyLast[tap.first];
            }
            if (secondChanged) {
                first = std::min<int>(first, sdl.dirtyFirst[tap.second]);
                last = std::max<int>(last, sdl.dirtyLast[tap.second]);
            }
            OutputColumns(first, last, &from, &to);
        }
        auto* target = reinterpret_cast<std::uint32_t*>(
                           static_cast<std::uint8_t*>(surface->pixels) +
                           static_cast<std::ptrdiff_t>(p.area.y + y) * surface->pitch) +
                       p.area.x;
        const std::uint32_t* first =
            ScaledLine(tap.first, from, to, sdl.lineFirst, sdl.lineFirstKey);
        if (tap.weight == 0) {
            std::memcpy(target + from, first + from,
                        static_cast<std::size_t>(to - from + 1) * sizeof(std::uint32_t));
        } else {
            const std::uint32_t* second =
                ScaledLine(tap.second, from, to, sdl.lineSecond, sdl.lineSecondKey);
            for (int x = from; x <= to; ++x) {
                target[x] = Blend(first[x], second[x], tap.weight);
            }
        }
        // Rows next to each other go into one rectangle spanning both rows' columns.
        const SDL_Rect row{p.area.x + from, p.area.y + y, to - from + 1, 1};
        SDL_Rect* last = sdl.updateRects.empty() ? nullptr : &sdl.updateRects.back();
        if (last != nullptr && last->y + last->h == row.y) {
            const int left = std::min(last->x, row.x);
            const int right = std::max(last->x + last->w, row.x + row.w);
            last->x = left;
            last->w = right - left;
            ++last->h;
        } else {
            sdl.updateRects.push_back(row);
        }
    }
    if (full || sdl.needsRedraw) {
        SDL_UpdateWindowSurface(sdl.window);
    } else if (!sdl.updateRects.empty()) {
        SDL_UpdateWindowSurfaceRects(sdl.window, sdl.updateRects.data(),
                                     static_cast<int>(sdl.updateRects.size()));
    }
    DrawingDone();
}

// ---- The renderer path -------------------------------------------------------------------

void DestroyTextures() {
    if (sdl.texture != nullptr) {
        SDL_DestroyTexture(sdl.texture);
    }
    if (sdl.upscaled != nullptr) {
        SDL_DestroyTexture(sdl.upscaled);
    }
    sdl.texture = nullptr;
    sdl.upscaled = nullptr;
    sdl.textureHeight = 0;
    sdl.upscaledFactor = 0;
}

// The shown pixels go into a 640-wide texture: the graphics screen's 480 rows as they are, the
// console's 400 rows stretched to 480n rows here (as in SourceRow), so that the renderer only
// enlarges by the whole factor n. Where the area is not exactly 640n x 480n, that enlarged
// picture is drawn into a 640n x 480n target first and scaled linearly from there.
void DrawRenderer() {
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(sdl.renderer, &outputWidth, &outputHeight) != 0 ||
        outputWidth <= 0 || outputHeight <= 0) {
        return;
    }
    bool full = UpdatePlacement(outputWidth, outputHeight) || sdl.needsFullDraw;
    const Placement& p = sdl.placement;
    const bool text = sdl.shownKind == ShownScreen::Text;
    const int textureHeight = text ? ScreenHeight * p.factor : ScreenHeight;
    if (sdl.texture == nullptr || sdl.textureHeight != textureHeight) {
        DestroyTextures();
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STATIC, ScreenWidth, textureHeight);
        if (sdl.texture == nullptr) {
            return;
        }
        SDL_SetTextureScaleMode(sdl.texture, SDL_ScaleModeNearest);
        sdl.textureHeight = textureHeight;
        full = true;
    }
    const bool viaTarget = !p.exact && sdl.canUseTargets;
    if (viaTarget && sdl.upscaledFactor != p.factor) {
        if (sdl.upscaled != nullptr) {
            SDL_DestroyTexture(sdl.upscaled);
        }
        sdl.upscaled =
            SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              ScreenWidth * p.factor, ScreenHeight * p.factor);
        sdl.upscaledFactor = sdl.upscaled != nullptr ? p.factor : 0;
        if (sdl.upscaled != nullptr) {
            SDL_SetTextureScaleMode(sdl.upscaled, SDL_ScaleModeLinear);
        }
    }
    int changedCount = 0;
    const std::bitset<ScreenHeight> changed = RowsToDraw(full, &changedCount);
    if (changedCount == 0 && !sdl.needsRedraw) {
        return;
    }
    std::uint32_t rgb[16] = {};
    for (int i = 0; i < 16; ++i) {
        rgb[i] = 0xFF000000u | PaletteRgb[i];
    }
    // Runs of texture rows whose source rows changed, each locked and converted on its own.
    int row = 0;
    while (row < textureHeight) {
        const auto source = [&](int r) { return text ? SourceRow(r, p.factor, true) : r; };
        if (!changed[static_cast<std::size_t>(source(row))]) {
            ++row;
            continue;
        }
        int end = row + 1;
        while (end < textureHeight && changed[static_cast<std::size_t>(source(end))]) {
            ++end;
        }
        const SDL_Rect rows{0, row, ScreenWidth, end - row};
        sdl.staging.resize(static_cast<std::size_t>(ScreenWidth) *
                           static_cast<std::size_t>(end - row));
        for (int r = row; r < end; ++r) {
            const std::uint8_t* from =
                sdl.shownPixels.data() + static_cast<std::ptrdiff_t>(source(r)) * ScreenWidth;
            std::uint32_t* to =
                sdl.staging.data() + static_cast<std::ptrdiff_t>(r - row) * ScreenWidth;
            for (int x = 0; x < ScreenWidth; ++x) {
                to[x] = rgb[from[x] & 0x0F];
            }
        }
        SDL_UpdateTexture(sdl.texture, &rows, sdl.staging.data(),
                          ScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
        row = end;
    }
    // The back buffer holds nothing certain after a present: the bars and the picture are drawn
    // every time, the bars as rectangles rather than by clearing the whole window.
    const SDL_Rect& a = p.area;
    const SDL_Rect bars[4] = {{0, 0, outputWidth, a.y},
                              {0, a.y + a.h, outputWidth, outputHeight - a.y - a.h},
                              {0, a.y, a.x, a.h},
                              {a.x + a.w, a.y, outputWidth - a.x - a.w, a.h}};
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_RenderFillRect(sdl.renderer, &bar);
        }
    }
    if (viaTarget && sdl.upscaled != nullptr &&
        SDL_SetRenderTarget(sdl.renderer, sdl.upscaled) == 0) {
        SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
        SDL_SetRenderTarget(sdl.renderer, nullptr);
        SDL_RenderCopy(sdl.renderer, sdl.upscaled, nullptr, &a);
    } else {
        SDL_SetTextureScaleMode(sdl.texture, p.exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &a);
    }
    SDL_RenderPresent(sdl.renderer);
    DrawingDone();
}

// Shows what changed since the window was last drawn (all of it after a resize or an expose).
void DrawShown() {
    if (!sdl.hasShown) {
        sdl.needsRedraw = false;
        return;
    }
    if (WindowShowsNothing()) {
        sdl.needsFullDraw = true;
        return;
    }
    if (sdl.path == PresentPath::Surface) {
        DrawSurface();
    } else {
        DrawRenderer();
    }
}

void CountFrame() {
    if (!sdl.stats) {
        return;
    }
    const std::int64_t now = NowMicros();
    if (sdl.statsFrames == 0 && sdl.statsStart == 0) {
        sdl.statsStart = now;
    }
    if (now - sdl.statsStart >= 1'000'000) {
        std::fprintf(stderr, "kelvanor: %.1f frames/s (%d in %.3f s)\n",
                     sdl.statsFrames * 1e6 / static_cast<double>(now - sdl.statsStart),
                     sdl.statsFrames, static_cast<double>(now - sdl.statsStart) / 1e6);
        sdl.statsStart = now;
        sdl.statsFrames = 0;
    }
    ++sdl.statsFrames;
}

// Takes the picture, keeping note of the rows that differ from the one presented before.
void Present(ShownScreen shown) {
    const bool console = shown == ShownScreen::Text;
    if (console) {
        RenderConsolePixels(sdl.consolePixels.data());
    }
    const std::uint8_t* source = console ? sdl.consolePixels.data() : FrameBuffer();
    const int rows = console ? ConsolePixelHeight : ScreenHeight;
    if (shown != sdl.shownKind) {
        sdl.shownKind = shown;
        sdl.needsFullDraw = true;
    }
    for (int row = 0; row < rows; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * ScreenWidth;
        std::uint8_t* shown = sdl.shownPixels.data() + at;
        const std::uint8_t* next = source + at;
        if (std::memcmp(shown, next, ScreenWidth) == 0) {
            continue;
        }
        int first = 0;
        while (shown[first] == next[first]) {
            ++first;
        }
        int last = ScreenWidth - 1;
        while (shown[last] == next[last]) {
            --last;
        }
        std::memcpy(shown + first, next + first, static_cast<std::size_t>(last - first + 1));
        const auto index = static_cast<std::size_t>(row);
        const auto firstColumn = static_cast<std::int16_t>(first);
        const auto lastColumn = static_cast<std::int16_t>(last);
        if (!sdl.dirtyRows[index]) {
            sdl.dirtyRows.set(index);
            sdl.dirtyFirst[index] = firstColumn;
            sdl.dirtyLast[index] = lastColumn;
        } else {
            sdl.dirtyFirst[index] = std::min(sdl.dirtyFirst[index], firstColumn);
            sdl.dirtyLast[index] = std::max(sdl.dirtyLast[index], lastColumn);
        }
    }
    if (!sdl.hasShown) {
        sdl.hasShown = true;
        sdl.needsFullDraw = true;
    }
    CountFrame();
    DrawShown();
}

// ---- The window title --------------------------------------------------------------------

void SetX11Title(const std::string& utf8);

// Puts the UTF-8 text in the window's title.
void SetTitle(const std::string& utf8) {
    SDL_SetWindowTitle(sdl.window, utf8.c_str());
    SetX11Title(utf8);
}

// Shows a message in the window title for a few seconds; the event waits end in time to put
// the normal title back.
void ShowTitleMessage(const std::string& message) {
    SetTitle(message);
    sdl.titleRestoreAt = NowMicros() + TitleMessageMicroseconds;
}

void RestoreTitleWhenDue() {
    if (sdl.titleRestoreAt != 0 && NowMicros() >= sdl.titleRestoreAt) {
        SetTitle(WindowTitle());
        sdl.titleRestoreAt = 0;
    }
}

// The longest an event wait may last, in milliseconds, so that the title is restored in time
// (-1: no limit).
int TitleWaitLimitMilliseconds() {
    if (sdl.titleRestoreAt == 0) {
        return -1;
    }
    const std::int64_t remaining = sdl.titleRestoreAt - NowMicros();
    return static_cast<int>(std::clamp<std::int64_t>((remaining + 999) / 1000, 1, 60000));
}

// ---- Screenshots -------------------------------------------------------------------------

// The pictures folder named in the user's XDG user-dirs file (XDG_PICTURES_DIR="$HOME/..."),
// or empty.
std::string UserDirsPictures(const std::string& home) {
    std::string config = EnvironmentValue("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty()) {
            return {};
        }
        config = home + "/.config";
    }
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    while (std::getline(file, line)) {
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME")) {
            value = home + value.substr(5);
        }
        return value;
    }
    return {};
}

// Where the saves of F12 and F11 go: the current folder when it is writable, else the user's
// pictures folder (XDG_PICTURES_DIR, the user-dirs file, ~/Pictures), which is created with its
// parents as mkdir -p does (mode 0777 less the umask) when it is missing.
struct SaveFolder {
    std::string path;  // "" for the current folder
    std::string shown; // how a notice names the folder: "~/Bilder"; "" for the current folder
    std::string error; // why no file can be saved there (the folder could not be created)
};

// The longest folder name a notice shows, in characters; a longer one keeps its end.
constexpr std::size_t ShownFolderCharacters = 40;

// The folder as a notice names it: the home folder as ~, a long path cut at its start ("…").
std::string ShownFolder(const std::string& path, const std::string& home) {
    // Built by appending: GCC 12 at -O3 takes "literal" + substr for overlapping copies.
    std::string shown;
    if (!home.empty() && home != "/" &&
        (path == home || (path.starts_with(home) && path[home.size()] == '/'))) {
        shown = "~";
        shown.append(path, home.size());
    } else {
        shown = path;
    }
    // Characters counted by their UTF-8 lead bytes; a cut falls before one.
    const auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    const auto characters =
        static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), isLead));
    if (characters <= ShownFolderCharacters) {
        return shown;
    }
    std::size_t drop = characters - (ShownFolderCharacters - 1);
    std::size_t cut = 0;
    while (drop > 0 || !isLead(shown[cut])) {
        drop -= isLead(shown[cut]) ? 1 : 0;
        ++cut;
    }
    std::string tail = "\u2026";
    tail.append(shown, cut);
    return tail;
}

SaveFolder ChooseSaveFolder() {
    if (access(".", W_OK) == 0) {
        return {};
    }
    std::string pictures = EnvironmentValue("XDG_PICTURES_DIR");
    const std::string home = EnvironmentValue("HOME");
    if (pictures.empty()) {
        pictures = UserDirsPictures(home);
    }
    if (pictures.empty() && !home.empty()) {
        pictures = home + "/Pictures";
    }
    SaveFolder folder;
    if (pictures.empty()) {
        return folder; // no home either: the current folder, whose save then says why not
    }
    folder.path = pictures;
    folder.shown = ShownFolder(pictures, home);
    std::error_code made;
    std::filesystem::create_directories(pictures, made);
    if (made) {
        folder.error =
            std::string(MessageText(Message::FolderNotMade, folder.shown, made.message()));
    }
    return folder;
}

// The notice of files saved: their names, and the folder when it is not the current one.
std::string SavedNotice(const std::vector<std::string>& paths, const SaveFolder& folder) {
    std::string names;
    for (const std::string& path : paths) {
        names += names.empty() ? "" : ", ";
        const std::size_t slash = path.find_last_of('/');
        names += slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return folder.shown.empty() ? names + std::string(MessageText(Message::Saved))
                                : MessageText(Message::SavedInFolder, names, folder.shown);
}

// F12 or Ctrl+F5: saves what is shown; the outcome goes to the window title (a user started
// from the desktop sees no stderr) and to stderr.
void TakeScreenshot() {
    const SaveFolder folder = ChooseSaveFolder();
    std::string path;
    std::string error = folder.error;
    if (error.empty() && SaveScreenshot(folder.path, &path, &error, PngStyle{1, sdl.paperPng})) {
        ShowTitleMessage(SavedNotice({path}, folder));
        std::fprintf(stderr, "kelvanor: saved %s\n", EscapedText(path).c_str());
    } else {
        ShowTitleMessage(std::string(MessageText(Message::PictureNotSaved)) + error);
        std::fprintf(stderr, "kelvanor: no screenshot: %s\n", error.c_str());
    }
}

// ---- Data tables ---------------------------------------------------------------------------

// F11 or Ctrl+F6: saves the shown screen's tables as kelvanor-NNNN-NAME.csv beside the
// screenshots and tells the outcome in the window title for a few seconds.
void SaveTables() {
    if (CurrentDataTables().empty()) {
        ShowTitleMessage(std::string(MessageText(Message::NoDataToSave)));
        return;
    }
    const SaveFolder folder = ChooseSaveFolder();
    std::vector<std::string> paths;
    std::string error = folder.error;
    if (error.empty() && SaveDataTablesNumbered(folder.path, &paths, &error)) {
        ShowTitleMessage(SavedNotice(paths, folder));
    } else {
        std::fprintf(stderr, "kelvanor: no data tables saved: %s\n", error.c_str());
        ShowTitleMessage(std::string(MessageText(Message::DataNotSaved)) + error);
    }
}

// ---- Keys and window events --------------------------------------------------------------

// Typed text: every UTF-8 character that code page 437 holds becomes one key; others are
// dropped.
void PushTypedText(const char* utf8) {
    const std::string_view text(utf8);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length =
            std::min(Utf8SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        const std::optional<std::string> code = Utf8ToCp437(text.substr(at, length));
        if (code && code->size() == 1) {
            PushKey((*code)[0]);
        }
        at += length;
    }
}

// Desktop fullscreen and back. The window size is set again on the way back, because
// without a window manager that obeys the fullscreen request SDL would otherwise keep taking
// the window for the size of the desktop.
void ToggleFullscreen() {
    const bool wanted = !sdl.fullscreen;
    if (wanted) {
        SDL_GetWindowSize(sdl.window, &sdl.windowedWidth, &sdl.windowedHeight);
    }
    if (SDL_SetWindowFullscreen(sdl.window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        sdl.fullscreen = wanted;
        if (!wanted && sdl.windowedWidth > 0 && sdl.windowedHeight > 0) {
            SDL_SetWindowSize(sdl.window, sdl.windowedWidth, sdl.windowedHeight);
        }
    }
    sdl.needsFullDraw = true;
}

// Alt+S: filling the window with sharp scaling, or whole factors only.
void ToggleScaling() {
    sdl.wholeFactor = !sdl.wholeFactor;
    sdl.needsFullDraw = true;
}

void WaitForEvent(int milliseconds);
void HandlePendingEvents();

// F1: shows the sheet over the screen and waits, handling the window's events, until a key
// closes it; while it shows, F1 turns to its next page (and closes it after the last).
void ToggleSheet() {
    const bool wasShown = sdl.sheetShown;
    sdl.sheetShown = ShowSheet();
    PresentNow();
    if (wasShown || !sdl.sheetShown) {
        return; // the loop below, further out, goes on or ends
    }
    while (sdl.sheetShown) {
        WaitForEvent(-1);
        HandlePendingEvents();
    }
    PresentNow();
}

// Keys that only modify others (Shift, Ctrl, Alt, AltGr, the system keys, the locks): pressed on
// their way to a combination, they leave the sheet shown.
bool IsModifierKey(SDL_Keycode code) {
    switch (code) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
        return true;
    default:
        return false;
    }
}

// The key combinations of the window itself; they never reach the program. True when the key
// was one of them.
bool HandleWindowKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER || code == SDLK_RETURN2;
    const bool first = key.repeat == 0;
    if (enter && alt) {
        if (first) {
            ToggleFullscreen();
        }
        return true;
    }
    if (code == SDLK_s && alt && !ctrl) {
        if (first) {
            ToggleScaling();
        }
        return true;
    }
    if (code == SDLK_F11 || (code == SDLK_F6 && ctrl)) {
        if (first) {
            SaveTables();
        }
        return true;
    }
    if (code == SDLK_F12 || (code == SDLK_F5 && ctrl)) {
        if (first) {
            TakeScreenshot();
        }
        return true;
    }
    if (code == SDLK_F1) {
        if (first) {
            ToggleSheet();
        }
        return true;
    }
    return false;
}

// Keys that type no text. Control characters never arrive as text input, so Enter, Esc,
// Backspace and Tab come from here only and are never delivered twice. The text that a window
// key combination would type (the 's' of Alt+S) is dropped with it.
void HandleKeyDown(const SDL_KeyboardEvent& key) {
    sdl.swallowText = false;
    if (HandleWindowKey(key)) {
        sdl.swallowText = true;
        return;
    }
    if (sdl.sheetShown) {
        // Any other key closes the sheet, and neither it nor the text it types goes on.
        if (key.repeat == 0 && !IsModifierKey(key.keysym.sym)) {
            CloseSheet();
            sdl.sheetShown = false;
        }
        sdl.swallowText = true;
        return;
    }
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER || code == SDLK_RETURN2) {
        PushKey(13);
    } else if (code == SDLK_ESCAPE) {
        PushKey(27);
    } else if (code == SDLK_BACKSPACE) {
        PushKey(8);
    } else if (code == SDLK_TAB) {
        PushKey(9);
    }
}

// ---- X11: a window destroyed by another client, keys held at the start ---------------------

#if KV_WINDOW_X11
// Requests on a window that another client destroyed fail; Xlib's default handler would end
// the program with code 1. Such a failure is taken as the window being closed. Other failures
// are reported and passed over.
int OnXError(Display*, XErrorEvent* error) {
    if (error->resourceid == sdl.xWindow) {
        sdl.windowGone = true;
    } else {
        std::fprintf(stderr, "kelvanor: X request %d failed with error %d\n",
                     static_cast<int>(error->request_code), static_cast<int>(error->error_code));
    }
    return 0;
}

// Loads Xlib (SDL would load it anyway) and installs the error handler before SDL starts: SDL
// keeps the handler it finds and passes every error on to it, also when it puts its own back
// while closing the display.
void LoadXlib() {
    if (std::getenv("DISPLAY") == nullptr) {
        return;
    }
    void* library = dlopen("libX11.so.6", RTLD_LAZY);
    if (library == nullptr) {
        return;
    }
    sdl.xlib.setErrorHandler =
        reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(library, "XSetErrorHandler"));
    sdl.xlib.queryExtension =
        reinterpret_cast<decltype(&XQueryExtension)>(dlsym(library, "XQueryExtension"));
    sdl.xlib.queryKeymap =
        reinterpret_cast<decltype(&XQueryKeymap)>(dlsym(library, "XQueryKeymap"));
    sdl.xlib.internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(library, "XInternAtom"));
    sdl.xlib.changeProperty =
        reinterpret_cast<decltype(&XChangeProperty)>(dlsym(library, "XChangeProperty"));
    sdl.xlib.flush = reinterpret_cast<decltype(&XFlush)>(dlsym(library, "XFlush"));
    if (sdl.xlib.setErrorHandler != nullptr) {
        sdl.xlib.setErrorHandler(OnXError);
    }
}

// The X display and window of an X11 window; every X event also arrives as SDL_SYSWMEVENT
// from now on (key codes and the window's destruction).
void ConnectXlib() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdl.xlib.setErrorHandler == nullptr || SDL_GetWindowWMInfo(sdl.window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    sdl.xDisplay = info.info.x11.display;
    sdl.xWindow = info.info.x11.window;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// The characters of a UTF-8 text as code points; a byte that begins no well-formed sequence
// and a control character become U+FFFD.
std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::optional<char32_t> point = DecodeUtf8(utf8, at);
        if (!point) {
            ++at;
        }
        const bool control =
            point && (*point < 0x20 || *point == 0x7F || (*point >= 0x80 && *point < 0xA0));
        points.push_back(point && !control ? *point : char32_t{0xFFFD});
    }
    return points;
}

// The title as window managers read it. SDL hands the title to Xlib as text in the process's
// locale, and the program runs in the C locale (it never calls setlocale): Xlib takes the UTF-8
// bytes for ISO 8859-1, so that WM_NAME shows "â\x80\x93" for an en dash, and SDL, told that
// some characters could not be converted, leaves _NET_WM_NAME out. Both are set here from the
// UTF-8 title itself: _NET_WM_NAME as UTF8_STRING, and WM_NAME as STRING (ISO 8859-1) when
// every character has a Latin-1 form, else as COMPOUND_TEXT, whose initial state is Latin-1
// and which holds every other character in a UTF-8 segment (ESC % G ... ESC % @).
void SetX11Title(const std::string& utf8) {
    if (sdl.xDisplay == nullptr || sdl.xlib.internAtom == nullptr ||
        sdl.xlib.changeProperty == nullptr || sdl.xlib.flush == nullptr) {
        return;
    }
    std::string clean;
    std::string latin1;
    bool compound = false;
    bool inUtf8Segment = false;
    for (const char32_t point : CodePoints(utf8)) {
        AppendUtf8(point, &clean);
        const bool latin = point <= 0xFF;
        if (latin == inUtf8Segment) {
            latin1 += latin ? "\x1B%@" : "\x1B%G";
            inUtf8Segment = !latin;
            compound = true;
        }
        if (latin) {
            latin1 += static_cast<char>(point);
        } else {
            AppendUtf8(point, &latin1);
        }
    }
    if (inUtf8Segment) {
        latin1 += "\x1B%@";
    }
    Display* display = sdl.xDisplay;
    const auto set = [&](const char* property, const char* type, const std::string& bytes) {
        sdl.xlib.changeProperty(display, sdl.xWindow, sdl.xlib.internAtom(display, property, False),
                                sdl.xlib.internAtom(display, type, False), 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
    };
    set("_NET_WM_NAME", "UTF8_STRING", clean);
    set("WM_NAME", compound ? "COMPOUND_TEXT" : "STRING", latin1);
    sdl.xlib.flush(display);
}

// Creating an OpenGL renderer may replace the X window: the one SDL holds now is taken.
void FollowXWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdl.xDisplay != nullptr && SDL_GetWindowWMInfo(sdl.window, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
        sdl.xWindow = info.info.x11.window;
    }
}

// Whether the X server offers direct rendering (DRI3 or DRI2). Without it OpenGL is drawn in
// software or through the X server, and the window's surface is the cheaper way.
bool XServerHasDirectRendering() {
    if (sdl.xDisplay == nullptr || sdl.xlib.queryExtension == nullptr) {
        return true;
    }
    int opcode = 0;
    int event = 0;
    int error = 0;
    return sdl.xlib.queryExtension(sdl.xDisplay, "DRI3", &opcode, &event, &error) != 0 ||
           sdl.xlib.queryExtension(sdl.xDisplay, "DRI2", &opcode, &event, &error) != 0;
}

// The keys down now, as X key codes.
std::bitset<256> KeysDown() {
    std::bitset<256> down;
    if (sdl.xDisplay == nullptr || sdl.xlib.queryKeymap == nullptr) {
        return down;
    }
    char keys[32] = {};
    sdl.xlib.queryKeymap(sdl.xDisplay, keys);
    for (int code = 0; code < 256; ++code) {
        if ((static_cast<unsigned char>(keys[code / 8]) >> (code % 8) & 1u) != 0) {
            down.set(static_cast<std::size_t>(code));
        }
    }
    return down;
}

// At the start (before the window is shown) every key down is taken as held; at the first
// focus those still down stay held and are ignored until released. A key pressed after the
// start is never taken as held, however late the focus event is handled.
void NoteKeysAtStart() {
    sdl.heldKeys = KeysDown();
}

void NoteHeldKeys() {
    sdl.heldKeys &= KeysDown();
}

// Comes before the SDL events made from the same X event: a key press of a held key marks its
// key and text events to be dropped; its release ends the holding.
void HandleXEvent(const XEvent& event) {
    sdl.heldKeyEvent = false;
    if (event.type == KeyPress || event.type == KeyRelease) {
        const auto code = static_cast<std::size_t>(event.xkey.keycode & 0xFF);
        if (sdl.heldKeys.test(code)) {
            sdl.heldKeyEvent = true;
            if (event.type == KeyRelease) {
                sdl.heldKeys.reset(code);
            }
        }
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == sdl.xWindow) {
        sdl.windowGone = true;
    }
}
#else
void LoadXlib() {}
void ConnectXlib() {}
void SetX11Title(const std::string&) {}
void FollowXWindow() {}
bool XServerHasDirectRendering() {
    return true;
}
void NoteKeysAtStart() {}
void NoteHeldKeys() {}
#endif

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        ExitProgram(0);
    case SDL_SYSWMEVENT:
#if KV_WINDOW_X11
        if (event.syswm.msg != nullptr && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
            HandleXEvent(event.syswm.msg->msg.x11.event);
        }
#endif
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            ExitProgram(0);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!sdl.focusSeen) {
                sdl.focusSeen = true;
                NoteHeldKeys();
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            sdl.needsRedraw = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            sdl.needsFullDraw = true;
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        DestroyTextures();
        sdl.needsFullDraw = true;
        break;
    case SDL_TEXTINPUT:
        if (sdl.swallowText) {
            sdl.swallowText = false;
        } else if (sdl.sheetShown) {
            // Text that came without a key of its own (an input method) closes the sheet too.
            CloseSheet();
            sdl.sheetShown = false;
        } else {
            PushTypedText(event.text.text);
        }
        break;
    case SDL_KEYDOWN:
        if (sdl.heldKeyEvent) {
            sdl.swallowText = true;
        } else {
            HandleKeyDown(event.key);
        }
        break;
    default:
        break;
    }
}

// Handles every pending event without waiting, then draws again if the window asked for it.
void HandlePendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
    if (sdl.windowGone) {
        ExitProgram(0);
    }
    RestoreTitleWhenDue();
    if (sdl.needsRedraw || sdl.needsFullDraw) {
        DrawShown();
    }
}

// ---- Backend operations ------------------------------------------------------------------

// Waits for one event for at most the given time (-1: no limit) and handles it.
void WaitForEvent(int milliseconds) {
    const int titleLimit = TitleWaitLimitMilliseconds();
    if (titleLimit >= 0 && (milliseconds < 0 || titleLimit < milliseconds)) {
        milliseconds = titleLimit;
    }
    SDL_Event event;
    const int got =
        milliseconds < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, milliseconds);
    if (got != 0) {
        HandleEvent(event);
    } else if (milliseconds < 0) {
        SDL_Delay(10); // the event queue failed; do not spin on it
    }
}

void PollKeys(bool block) {
    HandlePendingEvents();
    while (block && WaitingKeyCount() == 0) {
        WaitForEvent(-1);
        HandlePendingEvents();
    }
}

// Waits on the event queue for whole milliseconds and sleeps the sub-millisecond rest.
void SleepUntil(std::int64_t deadlineMicroseconds) {
    for (;;) {
        HandlePendingEvents();
        const std::int64_t remaining = deadlineMicroseconds - NowMicros();
        if (remaining <= 0) {
            return;
        }
        if (remaining >= 1000) {
            WaitForEvent(static_cast<int>(std::min<std::int64_t>(remaining / 1000, 60000)));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(remaining));
        }
    }
}

void Shutdown() {
    if (sdl.windowGone) {
        // SDL would hide the destroyed window first and wait for an unmap event that never
        // comes; the X connection closes with the process instead.
        sdl.reset();
        return;
    }
    SDL_StopTextInput();
    DestroyTextures();
    if (sdl.renderer != nullptr) {
        SDL_DestroyRenderer(sdl.renderer);
    }
    if (sdl.window != nullptr) {
        SDL_DestroyWindow(sdl.window);
    }
    SDL_Quit();
    sdl.reset();
}

// ---- Window icon -------------------------------------------------------------------------

// A 32 x 32 icon: the cross-section of a machine, a slotted stator ring round a two-pole rotor
// (north half red, south half blue) on a white shaft, in palette colours.
void SetWindowIcon() {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, IconSize, IconSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) {
        return;
    }
    const double centre = (IconSize - 1) / 2.0;
    const double pi = std::acos(-1.0);
    constexpr int Slots = 12;
    constexpr double PoleAxis = 0.5; // radians: the rotor turned a little out of the vertical
    for (int y = 0; y < IconSize; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * icon->pitch);
        for (int x = 0; x < IconSize; ++x) {
            const double dx = x - centre;
            const double dy = centre - y;
            const double radius = std::hypot(dx, dy);
            const double angle = std::atan2(dy, dx);
            int color = -1; // transparent
            if (radius <= 1.8) {
                color = White;
            } else if (radius <= 9.5) {
                const bool north = dx * std::cos(PoleAxis) + dy * std::sin(PoleAxis) > 0;
                color = north ? LightRed : LightBlue;
            } else if (radius <= 11.0) {
                color = Black; // the air gap
            } else if (radius <= 15.6) {
                const double slotPhase = std::fmod(angle / (2 * pi) * Slots + Slots, 1.0);
                const bool slot = radius <= 13.2 && slotPhase < 0.4;
                color = slot ? DarkGray : LightGray;
            }
            row[x] = color < 0 ? 0u : 0xFF000000u | PaletteRgb[color];
        }
    }
    SDL_SetWindowIcon(sdl.window, icon);
    SDL_FreeSurface(icon);
}

// ---- Choosing the way to present ---------------------------------------------------------

// Whether an OpenGL renderer draws in software (Mesa's llvmpipe, softpipe or swrast, or any
// other renderer that names itself so).
bool RendererDrawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0 ||
        std::strcmp(info.name, "software") == 0) {
        return true;
    }
    if (std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(GlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    std::string lower(reinterpret_cast<const char*>(name));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software"}) {
        if (lower.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The forced way (KV_WINDOW_PRESENT), the user's SDL settings, then what the display offers:
// no direct rendering means the surface, without even loading OpenGL.
std::optional<PresentPath> PathBeforeRenderer() {
    const std::string forced = EnvironmentValue("KV_WINDOW_PRESENT");
    if (forced == "surface") {
        return PresentPath::Surface;
    }
    if (forced == "renderer" || std::getenv("SDL_RENDER_DRIVER") != nullptr) {
        return PresentPath::Renderer;
    }
    if (std::getenv("SDL_FRAMEBUFFER_ACCELERATION") != nullptr) {
        return PresentPath::Surface; // SDL makes that surface as the user asks
    }
    if (!XServerHasDirectRendering()) {
        return PresentPath::Surface;
    }
    return std::nullopt;
}

bool CreateRenderer(bool keepSoftware) {
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (sdl.renderer == nullptr) {
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    }
    if (sdl.renderer == nullptr) {
        return false;
    }
    if (!keepSoftware && RendererDrawsInSoftware(sdl.renderer)) {
        SDL_DestroyRenderer(sdl.renderer);
        sdl.renderer = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    sdl.canUseTargets = SDL_GetRendererInfo(sdl.renderer, &info) == 0 &&
                        (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    return true;
}

} // namespace

bool InstallSdlBackend(const WindowOptions& options) {
    sdl.reset();
    sdl.paperPng = options.paperPng;
    sdl.shownPixels.assign(static_cast<std::size_t>(ScreenWidth) * ScreenHeight, 0);
    sdl.consolePixels.assign(static_cast<std::size_t>(ScreenWidth) * ConsolePixelHeight, 0);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The window's surface is filled by the program itself; SDL would otherwise create an
    // OpenGL context just to decide how to back it. SDL_FRAMEBUFFER_ACCELERATION still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A menu program waits for keys most of the time; it must not keep the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Kelvanor");
#ifdef __linux__
    // Only drivers that show a window on the desktop: SDL would otherwise fall back to its
    // invisible offscreen driver where there is no display, instead of leaving the console to
    // the terminal. Wayland is tried only in a session that has a runtime folder (elsewhere its
    // library prints an error). SDL_VIDEODRIVER set by the user still takes precedence.
    SDL_SetHint(SDL_HINT_VIDEODRIVER,
                std::getenv("XDG_RUNTIME_DIR") != nullptr ? "x11,wayland" : "x11");
#endif
    LoadXlib();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return false;
    }

    // The largest integer multiple of 640 x 480 that fits in nine tenths of the desktop.
    SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        usable = {0, 0, ScreenWidth, ScreenHeight};
    }
    const int scale =
        std::max(1, std::min(usable.w * 9 / 10 / ScreenWidth, usable.h * 9 / 10 / ScreenHeight));
    sdl.window = SDL_CreateWindow(WindowTitle().c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, ScreenWidth * scale, ScreenHeight * scale,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (sdl.window == nullptr) {
        SDL_Quit();
        return false;
    }
    ConnectXlib();
    const std::optional<PresentPath> chosen = PathBeforeRenderer();
    sdl.path = chosen.value_or(PresentPath::Renderer);
    // A renderer that draws in software is dropped for the surface, unless asked for.
    if (sdl.path == PresentPath::Renderer && !CreateRenderer(chosen.has_value())) {
        sdl.path = PresentPath::Surface;
    }
    // The window is shown only now: creating an OpenGL renderer may replace a window that was
    // made without OpenGL, and a shown window would flash up and vanish first.
    NoteKeysAtStart();
    FollowXWindow();
    SetTitle(WindowTitle());
    SDL_ShowWindow(sdl.window);
    if (sdl.path == PresentPath::Surface && !FetchSurface()) {
        // No 32-bit surface: SDL's own renderer, whatever it is, converts instead.
        sdl.path = PresentPath::Renderer;
        if (!CreateRenderer(true)) {
            SDL_DestroyWindow(sdl.window);
            SDL_Quit();
            sdl.reset();
            return false;
        }
        FollowXWindow();
        SetTitle(WindowTitle());
    }
    SDL_SetWindowMinimumSize(sdl.window, ScreenWidth / 2, ScreenHeight / 2);
    SetWindowIcon();
    if (sdl.path == PresentPath::Renderer) {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        SDL_RenderPresent(sdl.renderer);
    } else {
        SDL_FillRect(sdl.surface, nullptr, sdl.surfaceColors[Black]);
        SDL_UpdateWindowSurface(sdl.window);
    }
    SDL_StartTextInput();

    sdl.startCounter = SDL_GetPerformanceCounter();
    sdl.counterFrequency = std::max<std::uint64_t>(SDL_GetPerformanceFrequency(), 1);
    sdl.stats = EnvironmentValue("KV_PRESENT_STATS") == "1";

    SDL_DisplayMode mode{};
    const int display = std::max(SDL_GetWindowDisplayIndex(sdl.window), 0);
    Backend backend;
    backend.name = "window";
    backend.graphicsAvailable = true;
    backend.refreshHz = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                            ? mode.refresh_rate
                            : 60;
    backend.presentsOnGrid = true;
    SDL_RendererInfo info{};
    if (sdl.renderer != nullptr && SDL_GetRendererInfo(sdl.renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0) {
        // The present may itself wait for the next vertical blank; where it is seen to, waking a
        // little early keeps the frame on that blank instead of missing it.
        backend.presentLeadMicroseconds = 2000;
    }
    backend.present = Present;
    backend.pollKeys = PollKeys;
    backend.sleepUntil = SleepUntil;
    backend.nowMicroseconds = NowMicros;
    backend.shutdown = Shutdown;
    InstallBackend(backend);
    return true;
}
