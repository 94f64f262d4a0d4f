// The headless backend: a virtual clock, keys from a script and screen files written when the
// program finds no key waiting. Also the kelvanor-headless command line.
#include "platform/backend_headless.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/data_tables.h"
#include "platform/graph.h"
#include "platform/key_script.h"
#include "platform/png_writer.h"
#include "platform/text.h"

namespace {

// A poll that finds no key costs this much program time, so that even a loop that does
// nothing but poll reaches the time limit.
constexpr std::int64_t PollCostMicroseconds = 100;

struct HeadlessState {
    HeadlessOptions options;
    std::deque<ScriptItem> script;
    std::int64_t clock = 0;
    bool sawEmpty = false;    // the program found no key waiting since the last delivery
    bool waitStarted = false; // the wait at the head of the script is running
    std::int64_t waitDue = 0;
    std::unique_ptr<std::ofstream> textLog;
    bool outputFailed = false; // a file of the script could not be written

    void reset() {
        outputFailed = false;
        options = HeadlessOptions{};
        script.clear();
        clock = 0;
        sawEmpty = false;
        waitStarted = false;
        waitDue = 0;
        textLog.reset();
    }
} headless;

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
    } else if (item.kind == ItemKind::Csv) {
        std::string error;
        if (!WriteDataTables(item.file, nullptr, &error)) {
            std::fprintf(stderr, "kelvanor-headless: %s\n", error.c_str());
            headless.outputFailed = true;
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
            ExitProgram(headless.outputFailed ? HeadlessOutputExitCode : 0);
        }
        ScriptItem& head = headless.script.front();
        switch (head.kind) {
        case ItemKind::Png:
        case ItemKind::Text:
        case ItemKind::Colors:
        case ItemKind::Csv:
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
    *ok = ParseScriptNumber(text, std::int64_t{1} << 30, &value) && value > 0;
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
    if (!ParseKeyScript(script, &items, &message)) {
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
    if (!ParseKeyScript(keys, &items, &error)) {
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
