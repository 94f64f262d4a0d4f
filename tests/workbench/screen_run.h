// Runs a workbench screen in-process on the headless backend with a key script and keeps what
// the tests look at (after the last burst's redraw): whether the screen returned by itself, the
// texts drawn, the picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "session/screen.h"
#include "session/shared_state.h"

struct ScreenRun {
    int code = -1;
    bool returned = false; // the screen ended by itself (space bar)
    std::vector<DrawnText> texts;
    std::vector<std::uint8_t> picture;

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
    // Whether text was drawn at (x, y) in colour.
    bool Drawn(int x, int y, int color, std::string_view text) const {
        return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) {
            return t.x == x && t.y == y && t.color == color && t.text == text;
        });
    }
};

inline ScreenRun RunScreen(const std::string& script, const std::function<void()>& screen,
                           bool mono = false) {
    InstallHeadlessBackend();
    ResetGraphics();
    ResetConsole();
    SetTextLogging(true);
    MonoMode = mono;
    std::string error;
    // The closing wait lets the screen handle the last burst and redraw before the script ends.
    EXPECT_TRUE(AppendKeyScript(script + "{wait:1}", &error)) << error;
    ScreenRun run;
    run.code = RunProgram([&] {
        int driver = 0;
        int mode = 0;
        InitGraph(driver, mode, "");
        screen();
        run.returned = true;
    });
    run.texts = DrawnTexts();
    run.picture.assign(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
    MonoMode = false;
    return run;
}
