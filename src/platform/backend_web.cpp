// The browser backend. The page's half lives in src/platform/web/kelvanor_web.js (the functions
// below marked as imports) and src/platform/web/page.html. Waiting for a key or for time
// suspends the program (Asyncify) until the page's event resolves the wait: no polling.
#include "platform/backend_web.h"

// Only the WebAssembly build compiles this backend; for the native build the file is empty.
#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/data_tables.h"
#include "platform/file_output.h"
#include "platform/graph.h"
#include "platform/key_script.h"
#include "platform/language.h"
#include "platform/png_writer.h"
#include "platform/script_player.h"

extern "C" {
// Shows a picture of width x height pixels whose rows from top on (rows of them, RGBA) changed
// since the last; rows 0: none changed.
void kv_web_present(const std::uint8_t* rgba, int width, int height, int top, int rows);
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
// Tells the page that the key script of its address is malformed (the parser's message).
void kv_web_script_refused(const char* detail);
// Tells the page of a run-time failure (its description).
void kv_web_runtime_error(const char* what);
// The language the page chose: 0 German, 1 English.
int kv_web_language();
// The text the current screen shows, in reading order, one line per line of the screen, and
// whether it is the graphics screen (1) or the console (0).
void kv_web_screen_text(const char* text, int graphics);
// Tells the page that the program has ended.
void kv_web_ended(int code);
// Suspends for good: the program that has ended stays where it stands.
void kv_web_stop();
// Gives the page its way to the current screen's data tables and to the names of its saves
// (the exports below).
void kv_web_offer_tables();
// What the page's reader made of the page's machine data: the UTF-8 length of the message it
// refused the data with (part 0), or of the data's title (part 1) or name (part 2), -1 where
// there is none; copying one of them (with a final 0); and copying the data's row of numbers
// (at most capacity of them), which gives their count.
int kv_web_data_size(int part);
void kv_web_data_copy(int part, char* buffer, int size);
int kv_web_data_numbers(double* numbers, int capacity);
// Where the page's machine data came from: 0 a file, 1 the address, 2 the data panel.
int kv_web_data_source();
// Tells the page that its machine data is in force (the title, the window title).
void kv_web_data_in_force(const char* title, const char* windowTitle);
// Tells the page that its machine data was refused (the message).
void kv_web_data_refused(const char* message);

// The page's "Daten speichern (CSV)": how many tables the current screen has, and the name and
// CSV text of one of them (valid until the next call).
EMSCRIPTEN_KEEPALIVE int kv_web_table_count();
EMSCRIPTEN_KEEPALIVE const char* kv_web_table_name(int index);
EMSCRIPTEN_KEEPALIVE const char* kv_web_table_csv(int index);
// The page's "Link kopieren": every key the program was given since it started, as a key
// script (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* kv_web_given_keys();
// The page's values panel: the count of the tables' changes (DataTablesGeneration, its low 32
// bits), and the current screen's value table ("werte") as a JSON array of rows [name, value,
// unit], each value as shown beside the picture (FormatShownNumber) or its text; [] when the
// screen has none (valid until the next call).
EMSCRIPTEN_KEEPALIVE unsigned kv_web_tables_generation();
EMSCRIPTEN_KEEPALIVE const char* kv_web_value_rows();
// The page's saves, which it counts: the name of the count-th picture or table set without its
// suffix, kelvanor-NNNN (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* kv_web_numbered_stem(double count);
}

namespace {

// A program that polls for keys without ever waiting still lets the page handle its events
// this often.
constexpr std::int64_t YieldIntervalMicroseconds = 100'000;

struct WebState {
    bool idle = false; // the canvas carries data-idle="true"
    std::int64_t lastYield = 0;
    // The picture as palette indices: the one the page shows (shownHeight rows, 0 before the
    // first), and the next. Allocated at the first present, uninitialised: every present fills
    // what it hands over.
    std::unique_ptr<std::uint8_t[]> shown;
    std::unique_ptr<std::uint8_t[]> next;
    int shownHeight = 0;
    // One RGBA pixel per word, bytes R G B A in memory order (WebAssembly is little-endian).
    std::unique_ptr<std::uint32_t[]> rgba;
    std::string tableText; // the last table handed to the page
    std::string valueRows; // the last value rows handed to the page
    std::string stem;      // the last name of a save handed to the page

    void reset() { *this = WebState{}; }
} web;

std::int64_t WebNow() {
    return static_cast<std::int64_t>(emscripten_get_now() * 1000.0);
}

// ---- The page's own affairs: the keys given to the program, the screen's text -------------

// A screen reader gets the screen's text at most this often while the picture keeps changing
// (an animation), and at once when the program waits for a key.
constexpr std::int64_t ScreenTextIntervalMicroseconds = 300'000;
// A long key script lets the page handle its events (a tap, a scroll) this often.
constexpr std::int64_t ScriptYieldIntervalMicroseconds = 50'000;

struct PageState {
    std::string given;             // every key the program was given, in order
    std::string givenScript;       // the last given keys handed to the page as a key script
    std::vector<DrawnText> shown;  // the texts standing on the graphics screen
    std::string screenText;        // the last screen text handed to the page
    std::int64_t screenTextAt = 0; // when it was handed over
    bool screenTextDue = false;    // the picture changed since

    void reset() { *this = PageState{}; }
} pageState;

// A key for the program: queued, and remembered for the page's link to this screen.
void GiveKey(char key) {
    PushKey(key);
    pageState.given += key;
}

// The given keys in the key script's syntax: printable characters as they are, the script's
// own brackets and the keys without a character by name or number.
std::string KeysAsScript(const std::string& keys) {
    std::string script;
    for (const char key : keys) {
        const auto byte = static_cast<unsigned char>(key);
        switch (byte) {
        case '[':
            script += "{lb}";
            break;
        case ']':
            script += "{rb}";
            break;
        case '{':
            script += "{lc}";
            break;
        case '}':
            script += "{rc}";
            break;
        case ' ':
            script += "{space}";
            break;
        case 13:
            script += "{enter}";
            break;
        case 27:
            script += "{esc}";
            break;
        default:
            if (byte > 32 && byte < 127) {
                script += key;
            } else {
                script += "{key:" + std::to_string(byte) + "}";
            }
        }
    }
    return script;
}

// Whether some pixel of the rectangle (clipped to the screen) has the colour.
bool RectangleShows(const DrawnText& text) {
    const std::uint8_t* frame = FrameBuffer();
    const int left = std::max(0, text.left);
    const int right = std::min(ScreenWidth - 1, text.right);
    const int top = std::max(0, text.top);
    const int bottom = std::min(ScreenHeight - 1, text.bottom);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if ((frame[static_cast<std::size_t>(y) * ScreenWidth + x] & 15u) == text.color) {
                return true;
            }
        }
    }
    return false;
}

// Takes the texts drawn since the last look into the list of standing texts: a text replaces
// the one drawn at the same place before; texts in black (the background) only erase.
void CollectDrawnTexts() {
    for (const DrawnText& text : DrawnTexts()) {
        std::erase_if(pageState.shown,
                      [&](const DrawnText& old) { return old.x == text.x && old.y == text.y; });
        if ((text.color & 15) != 0 && text.text.find_first_not_of(' ') != std::string::npos) {
            pageState.shown.push_back(text);
            pageState.shown.back().color &= 15;
        }
    }
    ClearDrawnTexts();
}

// Runs of blanks become one; box-drawing and block characters (U+2500 to U+259F, the frames
// of the menus) are left out; blanks at either end go.
std::string ReadableLine(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == 0xE2 && i + 2 < line.size() &&
            (static_cast<unsigned char>(line[i + 1]) == 0x94 ||
             static_cast<unsigned char>(line[i + 1]) == 0x95 ||
             static_cast<unsigned char>(line[i + 1]) == 0x96)) {
            i += 2;
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
            continue;
        }
        if (byte == ' ' && (out.empty() || out.back() == ' ')) {
            continue;
        }
        out += line[i];
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The current screen's text: the console's lines, or the texts standing on the graphics
// screen, top to bottom and left to right (texts whose tops lie within a glyph's half height
// share a line).
std::string CurrentScreenText() {
    std::string text;
    if (CurrentScreen() == ShownScreen::Text) {
        pageState.shown.clear(); // the graphics screen opens cleared
        const std::string console = ConsoleText();
        std::size_t from = 0;
        while (from < console.size()) {
            std::size_t end = console.find('\n', from);
            if (end == std::string::npos) {
                end = console.size();
            }
            const std::string line =
                ReadableLine(std::string_view(console).substr(from, end - from));
            if (!line.empty()) {
                text += line + '\n';
            }
            from = end + 1;
        }
        return text;
    }
    std::erase_if(pageState.shown, [](const DrawnText& old) { return !RectangleShows(old); });
    std::vector<const DrawnText*> order;
    for (const DrawnText& shown : pageState.shown) {
        order.push_back(&shown);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const DrawnText* a, const DrawnText* b) { return a->top < b->top; });
    std::size_t start = 0;
    while (start < order.size()) {
        std::size_t end = start + 1;
        while (end < order.size() && order[end]->top - order[start]->top < 4) {
            ++end;
        }
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(start),
                         order.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const DrawnText* a, const DrawnText* b) { return a->left < b->left; });
        std::string line;
        for (std::size_t i = start; i < end; ++i) {
            const std::string piece = ReadableLine(order[i]->text);
            if (!piece.empty()) {
                line += (line.empty() ? "" : " ") + piece;
            }
        }
        if (!line.empty()) {
            text += line + '\n';
        }
        start = end;
    }
    return text;
}

// Hands the screen's text to the page when it changed: at most every few hundred milliseconds
// while the picture changes, at once when forced (the program waits for a key).
void OfferScreenText(bool force) {
    CollectDrawnTexts();
    pageState.screenTextDue = true;
    if (!force && WebNow() - pageState.screenTextAt < ScreenTextIntervalMicroseconds) {
        return;
    }
    pageState.screenTextDue = false;
    pageState.screenTextAt = WebNow();
    std::string text = CurrentScreenText();
    if (text != pageState.screenText) {
        pageState.screenText = std::move(text);
        kv_web_screen_text(pageState.screenText.c_str(),
                           CurrentScreen() == ShownScreen::Graphics ? 1 : 0);
    }
}

// A screen text held back by the interval goes out before the program waits.
void OfferDueScreenText() {
    if (pageState.screenTextDue) {
        OfferScreenText(true);
    }
}

// While a key script plays, the page still takes its events (a tap within a blink).
void YieldWhileScriptPlays() {
    if (WebNow() - web.lastYield >= ScriptYieldIntervalMicroseconds) {
        kv_web_sleep_until(emscripten_get_now());
        web.lastYield = WebNow();
    }
}

// The language the page chose, for every text the program shows.
void TakePageLanguage() {
    SetLanguage(LanguageOfNumber(kv_web_language()));
}

void WebSleepUntil(std::int64_t deadline) {
    if (deadline > WebNow()) {
        kv_web_sleep_until(static_cast<double>(deadline) / 1000.0);
    }
    web.lastYield = WebNow();
}

bool SameRow(const std::uint8_t* a, const std::uint8_t* b, int row) {
    const std::size_t at = static_cast<std::size_t>(row) * ScreenWidth;
    return std::memcmp(a + at, b + at, ScreenWidth) == 0;
}

// Hands the page the rows that differ from the picture it shows (all of them when the height
// changed): an animation that moves a part of the screen costs the page only that part.
void WebPresent(ShownScreen) {
    constexpr std::size_t Pixels = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;
    if (!web.shown) {
        web.shown.reset(new std::uint8_t[Pixels]);
        web.next.reset(new std::uint8_t[Pixels]);
        web.rgba.reset(new std::uint32_t[Pixels]);
    }
    const int height = RenderShownScreen(web.next.get());
    int top = 0;
    int bottom = height;
    if (height == web.shownHeight) {
        while (top < bottom && SameRow(web.next.get(), web.shown.get(), top)) {
            ++top;
        }
        while (bottom > top && SameRow(web.next.get(), web.shown.get(), bottom - 1)) {
            --bottom;
        }
    }
    std::swap(web.shown, web.next);
    web.shownHeight = height;
    std::uint32_t words[16] = {};
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = PaletteRgb[i];
        words[i] = 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    }
    const std::size_t from = static_cast<std::size_t>(top) * ScreenWidth;
    const std::size_t to = static_cast<std::size_t>(bottom) * ScreenWidth;
    for (std::size_t i = from; i < to; ++i) {
        web.rgba[i] = words[web.shown[i] & 15u];
    }
    kv_web_present(reinterpret_cast<const std::uint8_t*>(web.rgba.get() + from), ScreenWidth,
                   height, top, bottom - top);
    OfferScreenText(false);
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
            GiveKey(static_cast<char>(byte));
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
        OfferDueScreenText();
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
    if (ScriptPlaying()) {
        YieldWhileScriptPlays();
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
        kv_web_script_refused(error.c_str());
        return;
    }
    AppendScriptItems(items);
}

// The text as a JSON string: quotes, backslashes and control characters escaped.
void AppendJsonString(std::string* out, std::string_view text) {
    *out += '"';
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            *out += '\\';
            *out += ch;
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char Hex[] = "0123456789abcdef";
            *out += "\\u00";
            *out += Hex[byte >> 4];
            *out += Hex[byte & 15u];
        } else {
            *out += ch;
        }
    }
    *out += '"';
}

// A field of a value table as the panel shows it.
std::string ShownField(const DataField& field) {
    switch (field.kind) {
    case DataField::Kind::Text:
        return field.text;
    case DataField::Kind::Number:
        return FormatShownNumber(field.number);
    case DataField::Kind::Empty:
        break;
    }
    return {};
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

unsigned kv_web_tables_generation() {
    return static_cast<unsigned>(DataTablesGeneration() & 0xFFFFFFFFu);
}

const char* kv_web_value_rows() {
    std::string& out = web.valueRows;
    out = "[";
    if (const DataTable* values = FindDataTable("werte"); values != nullptr) {
        for (const std::vector<DataField>& row : values->rows) {
            if (out.size() > 1) {
                out += ',';
            }
            out += '[';
            for (std::size_t i = 0; i < 3; ++i) {
                if (i > 0) {
                    out += ',';
                }
                AppendJsonString(&out, i < row.size() ? ShownField(row[i]) : std::string());
            }
            out += ']';
        }
    }
    out += ']';
    return out.c_str();
}

const char* kv_web_given_keys() {
    pageState.givenScript = KeysAsScript(pageState.given);
    return pageState.givenScript.c_str();
}

const char* kv_web_numbered_stem(double count) {
    // The page counts in whole numbers far below 2^53; any other count stands for the first.
    const bool whole = count >= 1 && count <= 9007199254740992.0;
    web.stem = NumberedFileStem(whole ? static_cast<std::int64_t>(count) : 1);
    return web.stem.c_str();
}

void InstallWebBackend() {
    web.reset();
    pageState.reset();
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
    hooks.giveKey = GiveKey;            // remembered for the link to this screen
    hooks.usedUp = WebScriptUsedUp;     // screen files are the headless runner's: passed over
    StartScriptPlayer(hooks);
    ResetConsole();
    ResetGraphics();
    SetTextLogging(true); // the screen's text for screen readers
    TakePageLanguage();
    ReadPageScript();
    kv_web_offer_tables();
    web.lastYield = WebNow();
}

namespace {

// One part of the page's machine data, or false when the page has none.
bool PageDataPart(int part, std::string* out) {
    const int size = kv_web_data_size(part);
    if (size < 0) {
        return false;
    }
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    kv_web_data_copy(part, text.data(), size + 1);
    text.resize(static_cast<std::size_t>(size));
    *out = std::move(text);
    return true;
}

} // namespace

PageDataRead PageMachineData() {
    PageDataRead read;
    if (PageDataPart(0, &read.message)) {
        read.outcome = PageDataRead::Outcome::Refused;
    } else if (PageDataPart(1, &read.title) && PageDataPart(2, &read.name)) {
        read.outcome = PageDataRead::Outcome::Read;
        const int count = kv_web_data_numbers(nullptr, 0);
        read.numbers.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
        kv_web_data_numbers(read.numbers.data(), static_cast<int>(read.numbers.size()));
        const int source = kv_web_data_source();
        read.source = source == 1   ? PageDataRead::Source::Link
                      : source == 2 ? PageDataRead::Source::Fields
                                    : PageDataRead::Source::File;
    }
    return read;
}

void ReportPageMachineDataInForce(std::string_view title, std::string_view windowTitle) {
    kv_web_data_in_force(std::string(title).c_str(), std::string(windowTitle).c_str());
}

void ReportPageMachineDataRefused(std::string_view message) {
    kv_web_data_refused(std::string(message).c_str());
}

int RunWebProgram(void (*body)()) {
    InstallWebBackend();
#if defined(__cpp_exceptions)
    try {
        return RunProgram(body);
    } catch (const std::exception& failure) {
        kv_web_runtime_error(failure.what());
        kv_web_ended(1);
        return 1;
    }
#else
    return RunProgram(body); // a failure aborts the module, and the page shows its message
#endif
}

#endif // __EMSCRIPTEN__
