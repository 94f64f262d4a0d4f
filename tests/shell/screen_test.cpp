// The colour scheme, the start values of the shared state, the opening of the graphics screen
// (and its error message, also through the kelvanor-headless executable) and the stand-in
// screen of a demonstration.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "models2/model_state.h"
#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "shell/screen.h"
#include "shell/shared_state.h"

namespace {

// A headless machine without a graphics screen.
HeadlessOptions NoGraphics() {
    // Options not named here keep the defaults of HeadlessOptions, so the machine differs from the
    // one SetUp installs only in lacking graphics.
    HeadlessOptions options;
    options.noGraphics = true;
    return options;
}

// The shell, graphics and console state is global and outlives a test, so each test of this
// fixture starts by resetting the parts that SetUp covers.
class ScreenTest : public ::testing::Test {
  protected:
    // PlaceholderShowsTheTitleAndReturnsOnSpaceOnly also calls this by hand to start its second
    // program run afresh.
    void SetUp() override {
        InstallHeadlessBackend();
        ResetGraphics();
        ResetConsole();
        LastKey = 0;
    }
};

TEST_F(ScreenTest, ColorSchemeFollowsMonoMode) {
    // The expected values stand in the order of the actual array below; a field added to one must
    // be added to the other at the same index.
    struct Row {
        bool mono;
        int expected[8];
    };
    // Black-and-white mode changes three of the eight: the title text goes from 14 to 15, and the
    // status panel (1) and title bar (4) both become 8.
    const Row rows[] = {{false, {15, 14, 0, 0, 0, 1, 4, 15}}, {true, {15, 15, 0, 0, 0, 8, 8, 15}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mono ? "black-and-white" : "colour");
        MonoMode = row.mono;
        ApplyColorScheme();
        const ColorSchemeColors& c = ColorScheme;
        const int actual[8] = {c.FrameColor,  c.TitleTextColor,   c.PanelColor1,   c.PanelColor2,
                               c.PanelColor3, c.StatusPanelColor, c.TitleBarColor, c.DiagramColor};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(actual[i], row.expected[i]) << "field " << i;
        }
    }
    // The reset has to clear the flag as well as recolour: title text 14 occurs only in the colour
    // row, so a scheme rebuilt with MonoMode still set would give 15. It also leaves colour mode
    // behind for later tests.
    MonoMode = true;
    ResetColorScheme();
    EXPECT_FALSE(MonoMode);
    EXPECT_EQ(ColorScheme.TitleTextColor, 14);
}

TEST_F(ScreenTest, ResetSharedStateWritesEveryStartValue) {
    // Disturb everything first.
    ModelLayout = ModelLayoutData{1, 2, 3, 4, 5, 6, 7, 8};
    // The range loops also fill element 0, although the checks further down index these tables
    // from 1.
    for (ViewPlacement& view : DiagramView) {
        view = ViewPlacement{9, 9, 9.0, 9.0};
    }
    ArrowHalfAngle = 1;
    ArcHeadLength = 1.0;
    AxisStart = AxisEnd = HeadSize = 0.5;
    HorizontalAxisRight = false;
    AutoLabels = true;
    for (AxisEntry& axis : AxisTable) {
        axis = AxisEntry{"a", "b", "c", 2.0, 3.0};
    }
    for (PhasorEntry& phasor : PhasorTable) {
        // The numbers from 1 to 9 are all different, so a reset that writes to the wrong field, or
        // touches one it should leave alone, shows up in the checks.
        phasor = PhasorEntry{true, true, 7, 1, 2, 3, 4, 5, 6, "^", "U", "-", 0.1, 8, 9};
    }

    ResetSharedState();

    EXPECT_EQ(ModelLayout.ScreenLeft, 0);
    EXPECT_EQ(ModelLayout.ScreenRight, 639);
    EXPECT_EQ(ModelLayout.ScreenTop, 0);
    EXPECT_EQ(ModelLayout.ScreenBottom, 479);
    EXPECT_EQ(ModelLayout.TitleBarBottom, 10);
    EXPECT_EQ(ModelLayout.DividerX, 426);
    EXPECT_EQ(ModelLayout.StatusStripTop, 446);
    EXPECT_EQ(ModelLayout.DividerY, 228);
    struct ViewRow {
        int ox, oy;
        Real sx, sy;
    };
    // Row 0 is a filler that lets v index this table and DiagramView alike. The origins sit one
    // pixel off the layout lines: 427 is DividerX + 1, 227 is DividerY - 1 and 445 is
    // StatusStripTop - 1.
    const ViewRow views[4] = {
        {0, 0, 0, 0}, {0, 445, 424.0, 424.0}, {427, 227, 212.0, 212.0}, {427, 445, 212.0, 212.0}};
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE("view " + std::to_string(v));
        EXPECT_EQ(DiagramView[v].OriginX, views[v].ox);
        EXPECT_EQ(DiagramView[v].OriginY, views[v].oy);
        EXPECT_EQ(DiagramView[v].ScaleX, views[v].sx);
        EXPECT_EQ(DiagramView[v].ScaleY, views[v].sy);
    }
    EXPECT_EQ(ArrowHalfAngle, 15);
    // The length is stored as a fraction of a view's scale: 25 / 424, about 0.059, gives 25 pixels
    // in view 1. The product may be rounded, hence the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(ArcHeadLength * 424.0, 25.0);
    EXPECT_EQ(AxisStart, 0.01);
    EXPECT_EQ(AxisEnd, 0.99);
    EXPECT_EQ(HeadSize, 0.06);
    EXPECT_TRUE(HorizontalAxisRight);
    EXPECT_FALSE(AutoLabels);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("axis " + std::to_string(k));
        EXPECT_EQ(AxisTable[k].AxisText, "");
        EXPECT_EQ(AxisTable[k].AxisTextAbove, "");
        EXPECT_EQ(AxisTable[k].AxisTextBelow, "");
        EXPECT_EQ(AxisTable[k].AxisLength, 1.0);
        EXPECT_EQ(AxisTable[k].AxisLabelOffset, 0.01);
    }
    for (int i = 1; i <= 26; ++i) {
        SCOPED_TRACE("phasor " + std::to_string(i));
        const PhasorEntry& p = PhasorTable[i];
        // Entries 1..20 get the start values; flags, centre and shifts are not touched.
        EXPECT_TRUE(p.Visible);
        EXPECT_TRUE(p.IsArc);
        EXPECT_EQ(p.CentrePoint, 7);
        EXPECT_EQ(p.ShiftX, 5);
        EXPECT_EQ(p.ShiftY, 6);
        // The boundary is inclusive: entry 20 is reset, while entry 21 must still hold the
        // disturbed values.
        const bool reset = i <= 20;
        EXPECT_EQ(p.FromPoint, reset ? 0 : 1);
        EXPECT_EQ(p.ToPoint, reset ? 0 : 2);
        EXPECT_EQ(p.Width, reset ? 5 : 3);
        EXPECT_EQ(p.Colour, reset ? 0 : 4);
        EXPECT_EQ(p.LabelAbove, reset ? "" : "^");
        EXPECT_EQ(p.LabelText, reset ? "" : "U");
        EXPECT_EQ(p.LabelBelow, reset ? "" : "-");
        EXPECT_EQ(p.LabelPos, reset ? 0.5 : 0.1);
        EXPECT_EQ(p.LabelShiftX, reset ? 0 : 8);
        EXPECT_EQ(p.LabelShiftY, reset ? 0 : 9);
    }
}

TEST_F(ScreenTest, OpenGraphicsAndStartGraphicsModeLeaveDefaultSettings) {
    const int code = RunProgram([] {
        OpenGraphics();
        // These three settings differ from the expected defaults, so the checks pass only if
        // StartGraphicsMode puts them back.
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
    // This replaces the backend from SetUp, so it must come before the key script and the run.
    InstallHeadlessBackend(NoGraphics());
    ResetConsole();
    std::string error;
    ASSERT_TRUE(AppendKeyScript("a{enter}", &error)) << error;
    // Both flags start at the opposite of the expected result, so a call that never returns cannot
    // pass.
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
    // The 18 characters end with the minus sign; whatever follows it is not compared.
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
    // Unlike OpenChartGraphics, OpenGraphics does not come back after the failure: the program
    // ends inside the call, still with code 0.
    EXPECT_FALSE(returned);
    EXPECT_EQ(ConsoleText().substr(0, 18), "Graphik-Fehler : -");
}

TEST_F(ScreenTest, PlaceholderShowsTheTitleAndReturnsOnSpaceOnly) {
    SetTextLogging(true);
    std::string error;
    // No space bar is among these keys, so the script runs out while the screen still waits.
    // RunProgram then returns 0 without the line after the call being reached.
    ASSERT_TRUE(AppendKeyScript("xy+", &error)) << error;
    bool returned = false;
    EXPECT_EQ(RunProgram([&] {
                  OpenGraphics();
                  StartGraphicsMode();
                  ShowPlaceholderScreen("Titel");
                  returned = true;
              }),
              0);
    EXPECT_FALSE(returned);
    // An assertion that stops the test, because the next lines read element 0.
    ASSERT_EQ(DrawnTexts().size(), 1u);
    EXPECT_EQ(DrawnTexts()[0].text, "Titel");
    EXPECT_EQ(DrawnTexts()[0].color, 15);

    // The flag is still false from the first half, so only this second run can set it.
    SetUp();
    ASSERT_TRUE(AppendKeyScript("x{space}", &error)) << error;
    EXPECT_EQ(RunProgram([&] {
                  OpenGraphics();
                  StartGraphicsMode();
                  ShowPlaceholderScreen("Titel");
                  returned = true;
              }),
              0);
    EXPECT_TRUE(returned);
    EXPECT_EQ(LastKey, 0);
}

// The executable without a graphics screen: the message, then exit code 0 after Enter.
TEST(HeadlessExecutable, NoGraphicsShowsTheErrorAndEndsWithCode0AfterEnter) {
    // The random number keeps test runs that overlap from sharing a folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("kv_shell_test_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path textFile = dir / "console.txt";
    // The keys 11 choose a screen from the main menu, the text item saves the console to the file
    // while the message is showing, and only then does Enter answer it.
    const std::string command = std::string("'") + KV_HEADLESS_EXE +
                                "' --no-graphics '11{text:" + textFile.string() +
                                "}{enter}2' > /dev/null 2>&1";
    // The result is a wait status, not an exit code, so it has to be unpacked with the two macros.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(textFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string line;
    int row = 0;
    // Stays empty if the file is missing or has fewer than 20 lines; taking a substring of it is
    // still valid, so the comparison fails instead of throwing.
    std::string row19;
    while (std::getline(text, line)) {
        // Rows count from 0, so this picks the twentieth line. The tests above find the message in
        // row 0 because they reset the console and skip the main menu.
        if (row++ == 19) {
            row19 = line;
        }
    }
    EXPECT_EQ(row19.substr(0, 18), "Graphik-Fehler : -");
    std::filesystem::remove_all(dir);
}

} // namespace
