// A fresh graphics screen on the headless backend for drawing primitives directly, outside a
// program run: power-on graphics state, a black picture, text logging on and no texts logged.
// Needs only the platform layer.
#pragma once

#include <gtest/gtest.h>

#include "platform/backend_headless.h"
#include "platform/graph.h"

// reset, if given, then writes the start values the drawing under test relies on.
inline void OpenTestScreen(void (*reset)() = nullptr) {
    InstallHeadlessBackend();
    ResetGraphics();
    SetTextLogging(true);
    int driver = DetectDriver;
    int mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), GrOk);
    if (reset != nullptr) {
        reset();
    }
    ClearDrawnTexts();
}
