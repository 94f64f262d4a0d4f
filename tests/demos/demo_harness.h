// Runs a demonstration in-process on the headless backend with a key script, the way the main
// loop does (graphics screen opened and cleared), and reads back the picture and the texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "session/screen.h"
#include "session/shared_state.h"

// Runs entry with the keys of script; returns the exit code of the run.
inline int RunDemo(void (*entry)(), std::string_view script, bool mono = false) {
    InstallHeadlessBackend();
    ResetGraphics();
    ResetConsole();
    SetTextLogging(true);
    MonoMode = mono;
    LastKey = '1';
    std::string error;
    EXPECT_TRUE(AppendKeyScript(script, &error)) << error;
    const int code = RunProgram([entry] {
        int driver = 0;
        int mode = 0;
        InitGraph(driver, mode, "");
        ClearDevice();
        entry();
    });
    MonoMode = false;
    return code;
}

inline std::vector<std::uint8_t> Picture() {
    const std::uint8_t* pixels = FrameBuffer();
    return {pixels, pixels + ScreenWidth * ScreenHeight};
}

// Whether the text was drawn at (x, y) in the colour.
inline bool TextDrawn(int x, int y, int color, std::string_view text) {
    for (const DrawnText& t : DrawnTexts()) {
        if (t.x == x && t.y == y && t.color == color && t.text == text) {
            return true;
        }
    }
    return false;
}

// The text last drawn at (x, y) in the colour, or "" when none was.
inline std::string LastTextAt(int x, int y, int color) {
    std::string last;
    for (const DrawnText& t : DrawnTexts()) {
        if (t.x == x && t.y == y && t.color == color) {
            last = t.text;
        }
    }
    return last;
}
