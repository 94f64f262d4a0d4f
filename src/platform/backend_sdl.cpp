// The window backend: one SDL2 window that shows the console (640 x 400 pixels, stretched to
// 4:3 as on a VGA monitor) or the graphics screen (640 x 480) in the same letterboxed 4:3 area,
// scaled by the largest integer factor; typed text as code page 437 keys, Alt+Enter for
// fullscreen, F12 or Ctrl+F5 for a screenshot, F11 or Ctrl+F6 for the data tables, closing the
// window ends the program.
// Relies on backend.h (PushKey, ExitProgram), graph.h, console.h, text.h and png_writer.h.
// After shutdown the window and SDL are closed again.
#include "platform/backend_sdl.h"

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/data_tables.h"
#include "platform/graph.h"
#include "platform/png_writer.h"
#include "platform/text.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int ConsolePixelHeight = 400;
constexpr int IconSize = 32;

struct SdlState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureHeight = 0;
    // What the window shows, as palette indices, so that an exposed, resized or restored
    // window is drawn again without asking the program.
    std::vector<std::uint8_t> shownPixels;
    ShownScreen shownKind = ShownScreen::Text;
    bool hasShown = false;
    bool needsRedraw = false;
    bool fullscreen = false;
    int windowedWidth = 0; // the window size before fullscreen
    int windowedHeight = 0;
    std::uint64_t startCounter = 0;
    std::uint64_t counterFrequency = 1;

    void reset() {
        window = nullptr;
        renderer = nullptr;
        texture = nullptr;
        textureHeight = 0;
        shownPixels.assign(static_cast<std::size_t>(ScreenWidth) * ScreenHeight, 0);
        shownKind = ShownScreen::Text;
        hasShown = false;
        needsRedraw = false;
        fullscreen = false;
        windowedWidth = 0;
        windowedHeight = 0;
        startCounter = 0;
        counterFrequency = 1;
    }
} sdl;

// Where the 4:3 picture goes in a drawable of the given size, and its integer scale factor
// (0 when the drawable is smaller than 640 x 480 and the picture is shrunk to fit).
struct Placement {
    SDL_Rect area{};
    int scale = 0;
};

Placement PlacePicture(int outputWidth, int outputHeight) {
    Placement placement;
    placement.scale = std::min(outputWidth / ScreenWidth, outputHeight / ScreenHeight);
    int width = ScreenWidth * placement.scale;
    int height = ScreenHeight * placement.scale;
    if (placement.scale < 1) {
        width = std::min(outputWidth, outputHeight * 4 / 3);
        height = width * 3 / 4;
    }
    placement.area = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
    return placement;
}

// Draws the shown pixels into the window. The graphics screen goes into a 640 x 480 texture
// that the renderer enlarges by the integer factor. The console's 400 rows are stretched to
// the 480 * factor rows of the 4:3 area here, nearest neighbour (row y of the area shows
// console row y * 400 / (480 * factor)), so that the renderer only enlarges the columns by the
// integer factor and both screens fill the same area.
void DrawShown() {
    sdl.needsRedraw = false;
    if (!sdl.hasShown ||
        (SDL_GetWindowFlags(sdl.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
        return;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(sdl.renderer, &outputWidth, &outputHeight) != 0 ||
        outputWidth <= 0 || outputHeight <= 0) {
        return;
    }
    const Placement placement = PlacePicture(outputWidth, outputHeight);
    const bool text = sdl.shownKind == ShownScreen::Text;
    const int textureHeight = text ? ScreenHeight * std::max(placement.scale, 1) : ScreenHeight;
    if (sdl.texture == nullptr || sdl.textureHeight != textureHeight) {
        if (sdl.texture != nullptr) {
            SDL_DestroyTexture(sdl.texture);
        }
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, ScreenWidth, textureHeight);
        sdl.textureHeight = sdl.texture != nullptr ? textureHeight : 0;
        if (sdl.texture == nullptr) {
            return;
        }
    }
    void* texturePixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl.texture, nullptr, &texturePixels, &pitch) != 0) {
        return;
    }
    std::uint32_t rgb[16] = {};
    for (int i = 0; i < 16; ++i) {
        rgb[i] = 0xFF000000u | PaletteRgb[i];
    }
    for (int row = 0; row < textureHeight; ++row) {
        const int sourceRow = text ? static_cast<int>(static_cast<std::int64_t>(row) *
                                                      ConsolePixelHeight / textureHeight)
                                   : row;
        const std::uint8_t* source =
            sdl.shownPixels.data() + static_cast<std::ptrdiff_t>(sourceRow) * ScreenWidth;
        auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texturePixels) +
                                                        static_cast<std::ptrdiff_t>(row) * pitch);
        for (int x = 0; x < ScreenWidth; ++x) {
            target[x] = rgb[source[x] & 0x0F];
        }
    }
    SDL_UnlockTexture(sdl.texture);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &placement.area);
    SDL_RenderPresent(sdl.renderer);
}

void Present(ShownScreen shown) {
    if (shown == ShownScreen::Graphics) {
        std::memcpy(sdl.shownPixels.data(), FrameBuffer(), sdl.shownPixels.size());
    } else {
        RenderConsolePixels(sdl.shownPixels.data());
    }
    sdl.shownKind = shown;
    sdl.hasShown = true;
    DrawShown();
}

// ---- Screenshots -------------------------------------------------------------------------

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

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

// The current folder when it is writable, else the user's pictures folder.
std::string ScreenshotFolder() {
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
    return pictures;
}

void TakeScreenshot() {
    std::string path;
    std::string error;
    if (!SaveScreenshot(ScreenshotFolder(), &path, &error)) {
        std::fprintf(stderr, "kelvanor: no screenshot: %s\n", error.c_str());
    }
}

// ---- Data tables ---------------------------------------------------------------------------

// F11 or Ctrl+F6: saves the shown screen's tables as kelvanor-NNNN-NAME.csv beside the
// screenshots and tells the outcome in the window title for a few seconds (a timer event wakes
// the event wait to put the title back).
struct TableSaveState {
    std::uint32_t titleRestoreAt = 0; // SDL ticks; 0: the normal title
    void reset() { *this = TableSaveState{}; }
} tableSave;

constexpr std::uint32_t TableTitleMilliseconds = 4000;

std::uint32_t WakeForTitle(std::uint32_t, void*) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
    return 0;
}

void ShowTableTitle(const std::string& message) {
    SDL_SetWindowTitle(sdl.window, message.c_str());
    tableSave.titleRestoreAt = SDL_GetTicks() + TableTitleMilliseconds;
    if (SDL_WasInit(SDL_INIT_TIMER) != 0 || SDL_InitSubSystem(SDL_INIT_TIMER) == 0) {
        SDL_AddTimer(TableTitleMilliseconds, WakeForTitle, nullptr);
    }
}

void RestoreTableTitle() {
    if (tableSave.titleRestoreAt != 0 &&
        SDL_TICKS_PASSED(SDL_GetTicks(), tableSave.titleRestoreAt)) {
        SDL_SetWindowTitle(sdl.window, "Kelvanor");
        tableSave.titleRestoreAt = 0;
    }
}

void SaveTables() {
    if (CurrentDataTables().empty()) {
        ShowTableTitle("Keine Daten zum Speichern");
        return;
    }
    std::vector<std::string> paths;
    std::string error;
    if (SaveDataTablesNumbered(ScreenshotFolder(), &paths, &error)) {
        std::string names;
        for (const std::string& path : paths) {
            names += names.empty() ? "" : ", ";
            names += path.substr(path.find_last_of('/') + 1);
        }
        ShowTableTitle(names + " gespeichert");
    } else {
        std::fprintf(stderr, "kelvanor: no data tables saved: %s\n", error.c_str());
        ShowTableTitle("Daten nicht gespeichert: " + error);
    }
}

// ---- Keys and window events --------------------------------------------------------------

// Typed text: every UTF-8 character that code page 437 holds becomes one key; others are
// dropped.
void PushTypedText(const char* utf8) {
    const std::string_view text(utf8);
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        length = std::min(length, text.size() - at);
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
    sdl.needsRedraw = true;
}

// Keys that type no text. Control characters never arrive as text input, so Enter, Esc,
// Backspace and Tab come from here only and are never delivered twice.
void HandleKeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER || code == SDLK_RETURN2;
    if (enter && alt) {
        if (key.repeat == 0) {
            ToggleFullscreen();
        }
        return;
    }
    if (code == SDLK_F11 || (code == SDLK_F6 && ctrl)) {
        if (key.repeat == 0) {
            SaveTables();
        }
        return;
    }
    if (code == SDLK_F12 || (code == SDLK_F5 && ctrl)) {
        if (key.repeat == 0) {
            TakeScreenshot();
        }
        return;
    }
    if (enter) {
        PushKey(13);
    } else if (code == SDLK_ESCAPE) {
        PushKey(27);
    } else if (code == SDLK_BACKSPACE) {
        PushKey(8);
    } else if (code == SDLK_TAB) {
        PushKey(9);
    }
}

void HandleEvent(const SDL_Event& event) {
    RestoreTableTitle();
    switch (event.type) {
    case SDL_QUIT:
        ExitProgram(0);
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            ExitProgram(0);
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            sdl.needsRedraw = true;
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        if (sdl.texture != nullptr) {
            SDL_DestroyTexture(sdl.texture);
            sdl.texture = nullptr;
            sdl.textureHeight = 0;
        }
        sdl.needsRedraw = true;
        break;
    case SDL_TEXTINPUT:
        PushTypedText(event.text.text);
        break;
    case SDL_KEYDOWN:
        HandleKeyDown(event.key);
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
    if (sdl.needsRedraw) {
        DrawShown();
    }
}

// ---- Backend operations ------------------------------------------------------------------

std::int64_t NowMicros() {
    const std::uint64_t ticks = SDL_GetPerformanceCounter() - sdl.startCounter;
    const std::uint64_t frequency = sdl.counterFrequency;
    return static_cast<std::int64_t>(ticks / frequency * 1000000u +
                                     ticks % frequency * 1000000u / frequency);
}

void PollKeys(bool block) {
    HandlePendingEvents();
    while (block && WaitingKeyCount() == 0) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) != 0) {
            HandleEvent(event);
        } else {
            SDL_Delay(10);
        }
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
            const auto milliseconds =
                static_cast<int>(std::min<std::int64_t>(remaining / 1000, 60000));
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, milliseconds) != 0) {
                HandleEvent(event);
            }
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(remaining));
        }
    }
}

void Shutdown() {
    SDL_StopTextInput();
    if (sdl.texture != nullptr) {
        SDL_DestroyTexture(sdl.texture);
    }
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

} // namespace

bool InstallSdlBackend() {
    sdl.reset();
    tableSave.reset();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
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
    sdl.window = SDL_CreateWindow("Kelvanor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  ScreenWidth * scale, ScreenHeight * scale,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (sdl.window == nullptr) {
        SDL_Quit();
        return false;
    }
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (sdl.renderer == nullptr) {
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    }
    if (sdl.renderer == nullptr) {
        SDL_DestroyWindow(sdl.window);
        SDL_Quit();
        sdl.reset();
        return false;
    }
    // The window is shown only now: creating an OpenGL renderer may replace a window that was
    // made without OpenGL, and a shown window would flash up and vanish first.
    SDL_ShowWindow(sdl.window);
    SDL_SetWindowMinimumSize(sdl.window, ScreenWidth / 2, ScreenHeight / 2);
    SetWindowIcon();
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderPresent(sdl.renderer);
    SDL_StartTextInput();

    sdl.startCounter = SDL_GetPerformanceCounter();
    sdl.counterFrequency = std::max<std::uint64_t>(SDL_GetPerformanceFrequency(), 1);

    SDL_DisplayMode mode{};
    const int display = std::max(SDL_GetWindowDisplayIndex(sdl.window), 0);
    Backend backend;
    backend.name = "window";
    backend.graphicsAvailable = true;
    backend.refreshHz = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                            ? mode.refresh_rate
                            : 60;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl.renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0) {
        // The present itself waits for the next vertical blank; waking a little early keeps the
        // frame on that blank instead of missing it and losing a whole refresh.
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
