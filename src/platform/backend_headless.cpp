// The headless backend: a virtual clock, keys from a script and screen files written when the
// program finds no key waiting. Also the kelvanor-headless command line.
#include "platform/backend_headless.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/png_writer.h"
#include "platform/text.h"

namespace {

// A poll that finds no key costs this much program time, so that even a loop that does
// nothing but poll reaches the time limit.
constexpr std::int64_t PollCostMicroseconds = 100;

enum class ItemKind { Keys, Wait, Png, Text, Colors };

struct ScriptItem {
    ItemKind kind = ItemKind::Keys;
    std::string keys;        // Keys: one key, or a burst
    std::int64_t waitMs = 0; // Wait
    std::string file;        // Png, Text, Colors
};

struct HeadlessState {
    HeadlessOptions options;
    std::deque<ScriptItem> script;
    std::int64_t clock = 0;
    bool sawEmpty = false;    // the program found no key waiting since the last delivery
    bool waitStarted = false; // the wait at the head of the script is running
    std::int64_t waitDue = 0;
    std::unique_ptr<std::ofstream> textLog;

    void reset() {
        options = HeadlessOptions{};
        script.clear();
        clock = 0;
        sawEmpty = false;
        waitStarted = false;
        waitDue = 0;
        textLog.reset();
    }
} headless;

// Joins message parts (built by appending: GCC 12 warns wrongly about "literal" + std::string).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

bool ParseNumber(std::string_view text, std::int64_t limit, std::int64_t* value) {
    if (text.empty() || text.size() > 12) {
        return false;
    }
    std::int64_t v = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') {
            return false;
        }
        v = v * 10 + (ch - '0');
    }
    if (v > limit) {
        return false;
    }
    *value = v;
    return true;
}

// One {...} item: a key (appended to *keys) or a non-key item (*item), or false and a message.
bool ParseBraced(std::string_view body, std::string* keys, ScriptItem* item, bool* isKey,
                 std::string* error) {
    *isKey = true;
    if (body == "enter") {
        keys->push_back(13);
    } else if (body == "esc") {
        keys->push_back(27);
    } else if (body == "space") {
        keys->push_back(' ');
    } else if (body == "lb") {
        keys->push_back('[');
    } else if (body == "rb") {
        keys->push_back(']');
    } else if (body == "lc") {
        keys->push_back('{');
    } else if (body == "rc") {
        keys->push_back('}');
    } else if (body.starts_with("key:")) {
        std::int64_t code = 0;
        if (!ParseNumber(body.substr(4), 255, &code)) {
            *error = Join({"{key:N} needs a code from 0 to 255, not {", body, "}"});
            return false;
        }
        keys->push_back(static_cast<char>(code));
    } else {
        *isKey = false;
        const std::size_t colon = body.find(':');
        const std::string_view name = body.substr(0, colon);
        const std::string_view arg =
            colon == std::string_view::npos ? std::string_view{} : body.substr(colon + 1);
        if (name == "wait") {
            item->kind = ItemKind::Wait;
            if (!ParseNumber(arg, std::int64_t{1} << 40, &item->waitMs)) {
                *error = Join({"{wait:MS} needs a whole number of milliseconds, not {", body, "}"});
                return false;
            }
        } else if (name == "png" || name == "text" || name == "colors") {
            item->kind = name == "png"    ? ItemKind::Png
                         : name == "text" ? ItemKind::Text
                                          : ItemKind::Colors;
            if (colon == std::string_view::npos || arg.empty()) {
                *error = Join({"{", name, ":FILE} needs a file name"});
                return false;
            }
            item->file = std::string(arg);
        } else {
            *error = Join({"unknown item {", body, "}"});
            return false;
        }
    }
    return true;
}

bool ParseScript(std::string_view script, std::vector<ScriptItem>* items, std::string* error) {
    std::size_t i = 0;
    bool inBurst = false;
    std::string burst;
    while (i < script.size()) {
        const char ch = script[i];
        if (ch == '[') {
            if (inBurst) {
                *error =
                    Join({"a burst cannot contain '[' (use {lb}) at position ", std::to_string(i)});
                return false;
            }
            inBurst = true;
            burst.clear();
            ++i;
        } else if (ch == ']') {
            if (!inBurst) {
                *error = Join({"']' without '[' (use {rb}) at position ", std::to_string(i)});
                return false;
            }
            inBurst = false;
            if (!burst.empty()) {
                items->push_back(ScriptItem{ItemKind::Keys, burst, 0, {}});
            }
            ++i;
        } else if (ch == '{') {
            const std::size_t close = script.find('}', i);
            if (close == std::string_view::npos) {
                *error = Join({"'{' without '}' at position ", std::to_string(i)});
                return false;
            }
            std::string keys;
            ScriptItem item;
            bool isKey = false;
            if (!ParseBraced(script.substr(i + 1, close - i - 1), &keys, &item, &isKey, error)) {
                return false;
            }
            if (isKey) {
                if (inBurst) {
                    burst += keys;
                } else {
                    items->push_back(ScriptItem{ItemKind::Keys, keys, 0, {}});
                }
            } else {
                if (inBurst) {
                    *error = Join({"{", script.substr(i + 1, close - i - 1),
                                   "} cannot stand inside a burst"});
                    return false;
                }
                items->push_back(item);
            }
            i = close + 1;
        } else if (ch == '}') {
            *error = Join({"'}' without '{' (use {rc}) at position ", std::to_string(i)});
            return false;
        } else {
            // One character, possibly a multi-byte UTF-8 one: typed as its code page 437 byte.
            std::size_t length = 1;
            const auto lead = static_cast<unsigned char>(ch);
            if (lead >= 0xF0) {
                length = 4;
            } else if (lead >= 0xE0) {
                length = 3;
            } else if (lead >= 0xC0) {
                length = 2;
            }
            const auto cp437 = Utf8ToCp437(script.substr(i, length));
            if (!cp437 || cp437->size() != 1) {
                *error = Join({"the character at position ", std::to_string(i),
                               " is not a key of code page 437"});
                return false;
            }
            if (inBurst) {
                burst += *cp437;
            } else {
                items->push_back(ScriptItem{ItemKind::Keys, *cp437, 0, {}});
            }
            i += length;
        }
    }
    if (inBurst) {
        *error = "'[' without ']'";
        return false;
    }
    return true;
}

void FlushTextLog() {
    if (!headless.textLog) {
        return;
    }
    for (const DrawnText& text : DrawnTexts()) {
        *headless.textLog << text.x << '\t' << text.y << '\t' << text.color << '\t' << text.text
                          << '\n';
    }
    headless.textLog->flush();
    ClearDrawnTexts();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) {
        std::fprintf(stderr, "kelvanor-headless: cannot write %s\n", path.c_str());
    }
}

void Snapshot(const ScriptItem& item) {
    if (item.kind == ItemKind::Png) {
        std::vector<std::uint8_t> pixels(ScreenWidth * ScreenHeight);
        const int height = RenderShownScreen(pixels.data());
        std::string error;
        if (!WritePalettedPng(item.file, pixels.data(), ScreenWidth, height, &error)) {
            std::fprintf(stderr, "kelvanor-headless: %s\n", error.c_str());
        }
    } else if (item.kind == ItemKind::Text) {
        WriteFile(item.file, ConsoleText());
    } else {
        WriteFile(item.file, ConsoleColors());
    }
}

void CheckTimeLimit() {
    if (headless.clock > headless.options.maxSeconds * 1'000'000) {
        std::fprintf(stderr,
                     "kelvanor-headless: stopped after %lld seconds of program time "
                     "(the program did not come back to wait for a key)\n",
                     static_cast<long long>(headless.options.maxSeconds));
        ExitProgram(HeadlessTimeoutExitCode);
    }
}

void HeadlessPresent(ShownScreen) {}

void HeadlessSleepUntil(std::int64_t deadline) {
    if (deadline > headless.clock) {
        headless.clock = deadline;
    }
    CheckTimeLimit();
}

std::int64_t HeadlessNow() {
    return headless.clock;
}

// The program asks for a key and none is waiting. A program is taken to be idle when it blocks
// for a key, or when it polls a second time without having found a key in between (the first
// empty poll may just end a burst of keys, with the redraw still to come). Only then are the
// screen files at the head of the script written, the next keys typed, or the run ended.
void HeadlessPollKeys(bool block) {
    FlushTextLog();
    if (!block) {
        HeadlessSleepUntil(headless.clock + PollCostMicroseconds);
        if (!headless.sawEmpty) {
            headless.sawEmpty = true;
            return;
        }
    }
    headless.sawEmpty = true;
    while (WaitingKeyCount() == 0) {
        if (headless.script.empty()) {
            ExitProgram(0);
        }
        ScriptItem& head = headless.script.front();
        switch (head.kind) {
        case ItemKind::Png:
        case ItemKind::Text:
        case ItemKind::Colors:
            Snapshot(head);
            headless.script.pop_front();
            break;
        case ItemKind::Wait:
            if (!headless.waitStarted) {
                headless.waitStarted = true;
                headless.waitDue = headless.clock + head.waitMs * 1000;
            }
            if (headless.clock < headless.waitDue) {
                if (!block) {
                    return;
                }
                HeadlessSleepUntil(headless.waitDue);
            }
            headless.waitStarted = false;
            headless.script.pop_front();
            break;
        case ItemKind::Keys:
            for (const char key : head.keys) {
                PushKey(key);
            }
            headless.script.pop_front();
            headless.sawEmpty = false;
            return;
        }
    }
}

void HeadlessShutdown() {
    FlushTextLog();
}

std::int64_t ParseSeconds(const char* text, bool* ok) {
    std::int64_t value = 0;
    *ok = ParseNumber(text, std::int64_t{1} << 30, &value) && value > 0;
    return value;
}

} // namespace

void InstallHeadlessBackend(const HeadlessOptions& options) {
    headless.reset();
    headless.options = options;
    if (!options.logTextFile.empty()) {
        headless.textLog = std::make_unique<std::ofstream>(options.logTextFile, std::ios::binary);
    }
    Backend backend;
    backend.name = "headless";
    backend.graphicsAvailable = !options.noGraphics;
    backend.refreshHz = 60;
    backend.present = HeadlessPresent;
    backend.pollKeys = HeadlessPollKeys;
    backend.sleepUntil = HeadlessSleepUntil;
    backend.nowMicroseconds = HeadlessNow;
    backend.shutdown = HeadlessShutdown;
    InstallBackend(backend);
    ResetConsole();
    ResetGraphics();
    SetTextLogging(headless.textLog != nullptr);
}

bool AppendKeyScript(std::string_view script, std::string* error) {
    std::vector<ScriptItem> items;
    std::string message;
    if (!ParseScript(script, &items, &message)) {
        if (error != nullptr) {
            *error = message;
        }
        return false;
    }
    headless.script.insert(headless.script.end(), items.begin(), items.end());
    return true;
}

int RunHeadlessCommandLine(int argc, char** argv, void (*body)()) {
    static constexpr char Usage[] =
        "usage: kelvanor-headless [--no-graphics] [--log-text FILE] [--max-seconds N] KEYS\n";
    HeadlessOptions options;
    const char* keys = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no-graphics") {
            options.noGraphics = true;
        } else if (arg == "--log-text" && i + 1 < argc) {
            options.logTextFile = argv[++i];
        } else if (arg == "--max-seconds" && i + 1 < argc) {
            bool ok = false;
            options.maxSeconds = ParseSeconds(argv[++i], &ok);
            if (!ok) {
                std::fprintf(stderr,
                             "kelvanor-headless: --max-seconds needs a whole number "
                             "of seconds above 0\n%s",
                             Usage);
                return 2;
            }
        } else if (keys == nullptr &&
                   !(arg.size() > 2 && arg.starts_with("--") && arg[2] >= 'a' && arg[2] <= 'z')) {
            keys = argv[i];
        } else {
            std::fprintf(stderr, "kelvanor-headless: unexpected argument '%s'\n%s", argv[i], Usage);
            return 2;
        }
    }
    if (keys == nullptr) {
        std::fprintf(stderr, "kelvanor-headless: no KEYS given\n%s", Usage);
        return 2;
    }
    std::vector<ScriptItem> items;
    std::string error;
    if (!ParseScript(keys, &items, &error)) {
        std::fprintf(stderr, "kelvanor-headless: malformed KEYS: %s\n", error.c_str());
        return 2;
    }
    InstallHeadlessBackend(options);
    if (!options.logTextFile.empty() && !*headless.textLog) {
        std::fprintf(stderr, "kelvanor-headless: cannot write %s\n", options.logTextFile.c_str());
        return 2;
    }
    headless.script.assign(items.begin(), items.end());
    return RunProgram(body);
}
