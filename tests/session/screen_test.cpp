// The opening of the graphics screen, with its error message.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "session/screen.h"

namespace {

// A headless machine without a graphics screen.
HeadlessOptions NoGraphics() {
    // The other options keep the values that HeadlessOptions starts with, so this machine differs
    // from the one in SetUp by the missing graphics screen alone.
    HeadlessOptions options;
    options.noGraphics = true;
    return options;
}

// Backend, graphics and console are reached through free functions, so what one test leaves there
// would be seen by the next. Each test therefore starts from a new headless backend; the failure
// tests put a second one over it and reset the console again before they queue keys.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallHeadlessBackend();
        ResetGraphics();
        ResetConsole();
    }
};

TEST_F(ScreenTest, OpenGraphicsAndStartGraphicsModeLeaveDefaultSettings) {
    const int code = RunProgram([] {
        OpenGraphics();
        // Colour 3, background 2 and thickness 3 differ from the 15, 0 and 1 expected below, so a
        // setting that StartGraphicsMode left alone would show.
        SetColor(3);
        SetBkColor(2);
        SetLineStyle(SolidLn, 0, 3);
        StartGraphicsMode();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(GraphicsOpen());
    EXPECT_EQ(GetColor(), 15);
    EXPECT_EQ(GetBkColor(), 0);
    EXPECT_EQ(GetLineThickness(), 1);
}

TEST_F(ScreenTest, OpenChartGraphicsSetsColourAndStrokedFont) {
    bool opened = false;
    EXPECT_EQ(RunProgram([&] { opened = OpenChartGraphics(); }), 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(GraphicsOpen());
    EXPECT_EQ(GetColor(), 15);
    // Size 5 of the stroked font is taller than the 8 x 8 font.
    EXPECT_GT(TextHeight("H"), 8);
}

TEST_F(ScreenTest, OpenChartGraphicsFailureShowsTheMessageAndReturnsFalseAfterEnter) {
    InstallHeadlessBackend(NoGraphics());
    ResetConsole();
    std::string error;
    // The keys are queued before the run because the failure waits for Enter and nobody types
    // during a test. The a stands first, so the wait meets another key before Enter.
    ASSERT_TRUE(AppendKeyScript("a{enter}", &error)) << error;
    // Both flags start as the opposite of what is expected, so the checks pass only if the body
    // ran to its end and stored the result.
    bool opened = true;
    bool returned = false;
    EXPECT_EQ(RunProgram([&] {
                  opened = OpenChartGraphics();
                  returned = true;
              }),
              0);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(GraphicsOpen());
    // The 18 characters end with the minus sign, which leaves the error's number and wording open.
    EXPECT_EQ(ConsoleText().substr(0, 18), "Graphik-Fehler : -");
    EXPECT_EQ(GetCell(0, 0).color, 7);
}

TEST_F(ScreenTest, OpenGraphicsFailureEndsTheProgramAfterEnter) {
    InstallHeadlessBackend(NoGraphics());
    ResetConsole();
    std::string error;
    ASSERT_TRUE(AppendKeyScript("{enter}", &error)) << error;
    bool returned = false;
    EXPECT_EQ(RunProgram([&] {
                  OpenGraphics();
                  returned = true;
              }),
              0);
    // The flag stays false because OpenGraphics does not come back to its caller here, unlike
    // OpenChartGraphics, which returns false. The exit code is 0 in both cases.
    EXPECT_FALSE(returned);
    EXPECT_EQ(ConsoleText().substr(0, 18), "Graphik-Fehler : -");
}

} // namespace
