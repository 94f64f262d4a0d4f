// The browser backend. The page's half lives in src/platform/web/kelvanor_web.js (the functions
// below marked as imports) and src/platform/web/page.html. Waiting for a key or for time
// suspends the program (Asyncify) until the page's event resolves the wait: no polling.
#include "platform/backend_web.h"

// Only the WebAssembly build compiles this backend; for the native build the file is empty.
#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/data_tables.h"
#include "platform/graph.h"
#include "platform/key_script.h"
#include "platform/png_writer.h"
#include "platform/script_player.h"

extern "C" {
// Shows width x height RGBA pixels on the canvas (whose size follows them).
void kv_web_present(const std::uint8_t* rgba, int width, int height);
// Suspends until the page holds at least one typed key.
void kv_web_wait_key();
// Suspends until performance.now() reaches deadlineMs (the last stretch on display frames).
void kv_web_sleep_until(double deadlineMs);
// The oldest typed key as a Unicode code point, or -1 when none is waiting.
int kv_web_take_key();
// Sets the canvas's data-idle attribute.
void kv_web_set_idle(int idle);
// The key script of the page's address: its UTF-8 length, and copying it (with a final 0).
int kv_web_script_size();
void kv_web_script_copy(char* buffer, int size);
// Shows a message on the page as text.
void kv_web_show_error(const char* message);
// Tells the page that the program has ended.
void kv_web_ended(int code);
// Suspends for good: the program that has ended stays where it stands.
void kv_web_stop();
// Gives the page its way to the current screen's data tables (the exports below).
void kv_web_offer_tables();

// The page's "Daten speichern (CSV)": how many tables the current screen has, and the name and
// CSV text of one of them (valid until the next call).
EMSCRIPTEN_KEEPALIVE int kv_web_table_count();
EMSCRIPTEN_KEEPALIVE const char* kv_web_table_name(int index);
EMSCRIPTEN_KEEPALIVE const char* kv_web_table_csv(int index);
}

namespace {

// A program that polls for keys without ever waiting still lets the page handle its events
// this often.
constexpr std::int64_t YieldIntervalMicroseconds = 100'000;

struct WebState {
    bool idle = false; // the canvas carries data-idle="true"
    std::int64_t lastYield = 0;
    std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(ScreenWidth * ScreenHeight);
    // One RGBA pixel per word, bytes R G B A in memory order (WebAssembly is little-endian).
    std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(ScreenWidth * ScreenHeight);
    std::string tableText; // the last table handed to the page

    void reset() { *this = WebState{}; }
} web;

std::int64_t WebNow() {
    return static_cast<std::int64_t>(emscripten_get_now() * 1000.0);
}

void WebSleepUntil(std::int64_t deadline) {
    if (deadline > WebNow()) {
        kv_web_sleep_until(static_cast<double>(deadline) / 1000.0);
    }
    web.lastYield = WebNow();
}

void WebPresent(ShownScreen) {
    std::uint32_t words[16] = {};
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = PaletteRgb[i];
        words[i] = 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    }
    const int height = RenderShownScreen(web.indices.data());
    const std::size_t count = static_cast<std::size_t>(ScreenWidth) * height;
    for (std::size_t i = 0; i < count; ++i) {
        web.rgba[i] = words[web.indices[i] & 15u];
    }
    kv_web_present(reinterpret_cast<const std::uint8_t*>(web.rgba.data()), ScreenWidth, height);
}

// The code page 437 byte of a typed character, or -1 when it has none (NUL is no key either).
int Cp437Byte(int codePoint) {
    if (codePoint == 8 || codePoint == 13 || codePoint == 27) {
        return codePoint;
    }
    for (int byte = 1; byte < 256; ++byte) {
        if (static_cast<int>(Cp437Unicode[byte]) == codePoint) {
            return byte;
        }
    }
    return -1;
}

// Moves the keys typed on the page into the program's queue; true when there were any.
bool TakePageKeys() {
    bool took = false;
    for (int codePoint = kv_web_take_key(); codePoint >= 0; codePoint = kv_web_take_key()) {
        web.idle = false; // the page cleared data-idle when the key was typed
        const int byte = Cp437Byte(codePoint);
        if (byte >= 0) {
            PushKey(static_cast<char>(byte));
            took = true;
        }
    }
    return took;
}

// The script is used up and the program idle: the canvas shows the picture as it stands before
// it is called idle (later pictures of a moving screen keep the usual pacing); a program that
// blocks then waits for the user's key.
void WebScriptUsedUp(bool block) {
    if (!web.idle) {
        PresentNow();
        web.idle = true;
        kv_web_set_idle(1);
    }
    if (block) {
        kv_web_wait_key();
        web.lastYield = WebNow();
    }
}

// The program asks for a key and none is waiting: keys typed on the page and the script go in by
// the player's rule, the headless runner's. A program that polls without ever waiting still lets
// the page handle its events now and then.
void WebPollKeys(bool block) {
    if (!block && WebNow() - web.lastYield >= YieldIntervalMicroseconds) {
        kv_web_sleep_until(emscripten_get_now()); // a yield: lets the page handle its events
        web.lastYield = WebNow();
    }
    PlayScript(block);
}

void WebShutdown() {
    PresentNow();
    kv_web_ended(0);
}

[[noreturn]] void WebEndProgram(int) {
    kv_web_stop();
    __builtin_unreachable();
}

void ReadPageScript() {
    const int size = kv_web_script_size();
    if (size <= 0) {
        return;
    }
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    kv_web_script_copy(text.data(), size + 1);
    text.resize(static_cast<std::size_t>(size));
    std::vector<ScriptItem> items;
    std::string error;
    if (!ParseKeyScript(text, &items, &error)) {
        kv_web_show_error(("Tastenfolge aus der Adresse nicht verwendbar: " + error).c_str());
        return;
    }
    AppendScriptItems(items);
}

// The table of that index, or nullptr.
const DataTable* TableAt(int index) {
    const auto& tables = CurrentDataTables();
    if (index < 0 || static_cast<std::size_t>(index) >= tables.size()) {
        return nullptr;
    }
    return &tables[static_cast<std::size_t>(index)];
}

} // namespace

int kv_web_table_count() {
    return static_cast<int>(CurrentDataTables().size());
}

const char* kv_web_table_name(int index) {
    const DataTable* table = TableAt(index);
    web.tableText = table != nullptr ? table->name : std::string();
    return web.tableText.c_str();
}

const char* kv_web_table_csv(int index) {
    const DataTable* table = TableAt(index);
    web.tableText = table != nullptr ? DataTableCsv(*table) : std::string();
    return web.tableText.c_str();
}

void InstallWebBackend() {
    web.reset();
    Backend backend;
    backend.name = "web";
    backend.graphicsAvailable = true;
    backend.refreshHz = 60;
    // The last stretch of a paced wait ends at a display frame; a frame that starts this much
    // before the period is over is taken, so that an animation keeps every frame.
    backend.presentLeadMicroseconds = 4000;
    backend.present = WebPresent;
    backend.pollKeys = WebPollKeys;
    backend.sleepUntil = WebSleepUntil;
    backend.nowMicroseconds = WebNow;
    backend.shutdown = WebShutdown;
    backend.endProgram = WebEndProgram;
    InstallBackend(backend);
    ScriptPlayerHooks hooks;
    hooks.now = WebNow;
    hooks.sleepUntil = WebSleepUntil;
    hooks.takeTypedKeys = TakePageKeys; // the user's keys come before the script's
    hooks.usedUp = WebScriptUsedUp;     // screen files are the headless runner's: passed over
    StartScriptPlayer(hooks);
    ResetConsole();
    ResetGraphics();
    ReadPageScript();
    kv_web_offer_tables();
    web.lastYield = WebNow();
}

int RunWebProgram(void (*body)()) {
    InstallWebBackend();
#if defined(__cpp_exceptions)
    try {
        return RunProgram(body);
    } catch (const std::exception& failure) {
        kv_web_show_error((std::string("Laufzeitfehler: ") + failure.what()).c_str());
        kv_web_ended(1);
        return 1;
    }
#else
    return RunProgram(body); // a failure aborts the module, and the page shows its message
#endif
}

#endif // __EMSCRIPTEN__
