// Runs a 2.0 model screen in-process on the headless backend with a key script and keeps what
// the tests look at: whether the screen returned by itself, the texts drawn and the picture as
// the program left it when the script was used up.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "models2/model_state.h"
#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "session/screen.h"
#include "session/shared_state.h"

struct ModelRun {
    int code = -1;
    bool returned = false;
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
    bool Drawn(int x, int y, std::string_view text) const {
        for (const DrawnText& t : texts) {
            if (t.x == x && t.y == y && t.text == text) {
                return true;
            }
        }
        return false;
    }
    bool AnyText(std::string_view text) const {
        for (const DrawnText& t : texts) {
            if (t.text == text) {
                return true;
            }
        }
        return false;
    }
};

// Runs the screen after ResetSharedState and the colour scheme of the mode, as the main loop
// does; the closing wait lets the screen handle the last key before the script ends.
inline ModelRun RunModel(const std::string& script, void (*screen)(), bool mono = false) {
    InstallHeadlessBackend();
    ResetGraphics();
    ResetConsole();
    SetTextLogging(true);
    MonoMode = mono;
    ApplyColorScheme();
    std::string error;
    EXPECT_TRUE(AppendKeyScript(script + "{wait:1}", &error)) << error;
    ModelRun run;
    run.code = RunProgram([&] {
        int driver = 0;
        int mode = 0;
        InitGraph(driver, mode, "");
        ResetModelState();
        screen();
        run.returned = true;
    });
    run.texts = DrawnTexts();
    run.picture.assign(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
    MonoMode = false;
    ApplyColorScheme();
    return run;
}

// A fresh graphics screen for drawing primitives directly, outside a program run.
inline void OpenTestScreen() {
    InstallHeadlessBackend();
    ResetGraphics();
    SetTextLogging(true);
    MonoMode = false;
    ApplyColorScheme();
    int driver = 0;
    int mode = 0;
    InitGraph(driver, mode, "");
    ResetModelState();
    ClearDrawnTexts();
}
