// Runs a screen in-process on the headless backend with a key script, as the program runs it,
// and keeps what the tests look at: the exit code, whether the screen returned by itself, the
// texts drawn and the picture as the program left it when the script was used up. The graphics
// screen, the console and the drawn texts stay as the run left them, for tests that read them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/language.h"
#include "session/screen.h"
#include "session/settings.h"

// The start settings of a run; the defaults are those of a demonstration that the main loop's
// graphics wrapper runs in colour mode.
struct RunSettings {
    bool mono = false;        // MonoMode during the run, with its colour scheme applied
    bool openGraphics = true; // open and clear the graphics screen first (off: the screen opens
                              // its own)
    bool settle = false;      // a closing {wait:1}, so that the screen handles the last burst and
                              // redraws before the script ends
    // Runs just before the screen, with the graphics screen open: the start values a screen
    // relies on, such as the shared state that the main loop resets.
    void (*prepare)() = nullptr;
    HeadlessOptions headless{};
    Language language = Language::German; // the language of the run's texts
};

struct ScreenRun {
    int code = -1;
    bool returned = false;          // the screen ended by itself
    std::optional<ScreenEnd> end{}; // how it ended, for a screen entry that says so
    std::vector<DrawnText> texts;
    std::vector<std::uint8_t> picture;

    int Pixel(int x, int y) const { return picture[static_cast<std::size_t>(y * ScreenWidth + x)]; }
    // How many pixels of the colour lie in the inclusive rectangle.
    int CountColour(int colour, int x1, int y1, int x2, int y2) const {
        int count = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                count += Pixel(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
    // The texts drawn at (x, y), in drawing order.
    std::vector<std::string> TextsAt(int x, int y) const {
        std::vector<std::string> found;
        for (const DrawnText& t : texts) {
            if (t.x == x && t.y == y) {
                found.push_back(t.text);
            }
        }
        return found;
    }
    // The texts drawn that start with prefix, in drawing order.
    std::vector<std::string> TextsStartingWith(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const DrawnText& t : texts) {
            if (t.text.starts_with(prefix)) {
                found.push_back(t.text);
            }
        }
        return found;
    }
    // Whether the text was drawn at (x, y), in any colour or in the colour given.
    bool Drawn(int x, int y, std::string_view text) const {
        return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) {
            return t.x == x && t.y == y && t.text == text;
        });
    }
    bool Drawn(int x, int y, int color, std::string_view text) const {
        return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) {
            return t.x == x && t.y == y && t.color == color && t.text == text;
        });
    }
    bool AnyText(std::string_view text) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const DrawnText& t) { return t.text == text; });
    }
    // The text last drawn at (x, y) in the colour, or "" when none was.
    std::string LastTextAt(int x, int y, int color) const {
        std::string last;
        for (const DrawnText& t : texts) {
            if (t.x == x && t.y == y && t.color == color) {
                last = t.text;
            }
        }
        return last;
    }
};

// Runs screen with the keys of script; the colour mode is back to colour afterwards.
inline ScreenRun RunScreen(const std::function<void()>& screen, std::string_view script,
                           const RunSettings& settings = {}) {
    InstallHeadlessBackend(settings.headless);
    ResetGraphics();
    ResetConsole();
    SetTextLogging(true);
    SetLanguage(settings.language);
    SetMonoMode(settings.mono);
    std::string keys(script);
    if (settings.settle) {
        keys += "{wait:1}";
    }
    std::string error;
    EXPECT_TRUE(AppendKeyScript(keys, &error)) << error;
    ScreenRun run;
    run.code = RunProgram([&] {
        if (settings.openGraphics) {
            int driver = 0;
            int mode = 0;
            InitGraph(driver, mode, "");
            ClearDevice();
        }
        if (settings.prepare != nullptr) {
            settings.prepare();
        }
        screen();
        run.returned = true;
    });
    run.texts = DrawnTexts();
    run.picture.assign(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
    SetMonoMode(false);
    ResetLanguage();
    return run;
}

// The same for a screen entry (a callable that returns how the screen ended), keeping its end.
template <typename Entry>
ScreenRun RunScreenEntry(const Entry& entry, std::string_view script,
                         const RunSettings& settings = {}) {
    std::optional<ScreenEnd> end;
    ScreenRun run = RunScreen(std::function<void()>([&] { end = entry(); }), script, settings);
    run.end = end;
    return run;
}
inline ScreenRun RunScreen(ScreenEnd (*screen)(), std::string_view script,
                           const RunSettings& settings = {}) {
    return RunScreenEntry(screen, script, settings);
}
