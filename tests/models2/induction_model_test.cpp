// The induction machine current-loading diagram 2.0: values, points and visibility at the
// slips where its picture changes character, the torque trace, the operating line, the slip
// ladders and the keys.
#include "models2/induction_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "models2/induction_model_detail.h"
#include "models2/model_state.h"
#include "platform/text.h"
#include "session/screen.h"
#include "support/screen_run.h"

namespace {

// The screen as the main loop starts it: after the shared-state reset, in the mode's colours.
ScreenRun RunLoadingDiagram(const std::string& keys, bool mono = false) {
    return RunScreen(RunInductionLoadingDiagram, keys,
                     {.mono = mono, .settle = true, .prepare = ResetModelState});
}

std::string Blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The four values as the panel shows them last.
void ExpectValues(const ScreenRun& run, const std::string& slip, const std::string& cosPhi,
                  const std::string& phi, const std::string& alpha) {
    EXPECT_EQ(run.TextsAt(429, 242).back(), Blanks(12) + slip);
    EXPECT_EQ(run.TextsAt(429, 262).back(), Blanks(12) + cosPhi);
    EXPECT_EQ(run.TextsAt(429, 282).back(), Blanks(11) + phi + "°");
    EXPECT_EQ(run.TextsAt(429, 292).back(), Blanks(10) + alpha + "°");
}

// Panel 2 of the screen.
int CountInPanel2(const ScreenRun& run, int colour) {
    return run.CountColour(colour, 427, 11, 639, 227);
}

TEST(InductionScreen, EntryValuesLabelsAndTorquePoint) {
    const ScreenRun run = RunLoadingDiagram("");
    EXPECT_EQ(run.code, 0);
    ExpectValues(run, "0.10", "0.57", " 55", " 193");
    EXPECT_TRUE(run.Drawn(429, 242, " Schlupf : "));
    EXPECT_TRUE(run.Drawn(429, 262, " cos(Phi): "));
    EXPECT_TRUE(run.Drawn(429, 282, " Phi     : "));
    EXPECT_TRUE(run.Drawn(429, 292, " α       : "));
    EXPECT_TRUE(
        run.Drawn(2, 1, "KELVANOR 2.0       Asynchronmaschine - Zeigerdiagramm der Strombeläge"));
    EXPECT_TRUE(
        run.Drawn(0, 449, "   [+] - Schlupf erhöhen   [B] - Betriebslinie für As zeichen "));
    EXPECT_TRUE(run.Drawn(0, 459, "   [-] - Schlupf senken   "));
    EXPECT_TRUE(run.Drawn(0, 469, " [SPACE] Ende" + Blanks(68)));
    // Torque point at (0.454, 0.796) of view 2: pixel (523, 58), in the current-point colour.
    EXPECT_EQ(run.Pixel(523, 58), Yellow);
    EXPECT_EQ(run.Pixel(522, 57), Yellow);
    // Axis labels at the top and the left end; the voltage points straight up.
    EXPECT_TRUE(run.AnyText("x,Re"));
    EXPECT_TRUE(run.AnyText("y,Im"));
    EXPECT_NEAR(ModelState().DiagramPoints[1].y, 0.937, 0.0005);
    EXPECT_NEAR(ModelState().DiagramPoints[7].x, 0.965, 0.0005);
    EXPECT_EQ(ModelState().PhasorCount, 10);
    EXPECT_FALSE(ModelState().AutoLabels);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ModelState().PhasorTable[i].Visible);
    }
}

TEST(InductionScreen, SpaceLeadsBackToTheMenu) {
    const ScreenRun run = RunLoadingDiagram("- ");
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(run.end, ScreenEnd::BackToMenu);
}

TEST(InductionScreen, SlipCasesAroundTheMirror) {
    struct Row {
        const char* keys;
        const char* slip;
        bool arcs;
        bool triangle; // entries 2, 3 and 6
    };
    const Row rows[] = {{"[----]", "0.02", true, true},
                        {"[-----]", "0.00", false, false},
                        {"[------]", "-0.02", false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        const ScreenRun run = RunLoadingDiagram(r.keys);
        EXPECT_EQ(run.TextsAt(429, 242).back(), Blanks(12) + r.slip);
        EXPECT_EQ(ModelState().PhasorTable[9].Visible, r.arcs);
        EXPECT_EQ(ModelState().PhasorTable[10].Visible, r.arcs);
        for (const int i : {2, 3, 6}) {
            EXPECT_EQ(ModelState().PhasorTable[i].Visible, r.triangle) << i;
        }
        for (const int i : {4, 7, 8}) {
            EXPECT_TRUE(ModelState().PhasorTable[i].Visible) << i;
        }
    }
}

TEST(InductionScreen, MirrorSlipShowsOnlyMagnetisingVoltageAndFlux) {
    const ScreenRun run = RunLoadingDiagram("[-----]");
    ExpectValues(run, "0.00", "0.00", " 90", " 180");
    for (const int i : {1, 2, 3, 5, 6, 9, 10}) {
        EXPECT_FALSE(ModelState().PhasorTable[i].Visible) << i;
    }
    // No projection lines (colour 4 in panel 1 only from them and from entries 3 and 6).
    EXPECT_EQ(run.CountColour(Red, 0, 11, 425, 445), 0);
}

TEST(InductionScreen, MinusTwoHundredthsMirrorsPlusTwoHundredths) {
    const ScreenRun plus = RunLoadingDiagram("[----]");
    const auto plusPoints = ModelState().DiagramPoints;
    const ScreenRun minus = RunLoadingDiagram("[------]");
    for (const int n : {2, 3, 4, 5, 6, 8, 9}) {
        SCOPED_TRACE(n);
        EXPECT_NEAR(ModelState().DiagramPoints[n].x,
                    2 * ModelState().DiagramOrigin.x - plusPoints[n].x, 1e-12);
        EXPECT_NEAR(ModelState().DiagramPoints[n].y, plusPoints[n].y, 1e-12);
    }
    // The torque point lies below the axis, at y = 0.417 of view 2 (pixel row 139).
    EXPECT_EQ(minus.Pixel(535, 139), Yellow);
    EXPECT_EQ(plus.Pixel(535, 139), Black);
}

TEST(InductionScreen, TorqueTraceRecoloursTheEarlierPoint) {
    // From the start (0.10), 13 steps up reach the slip shown as 1.00; one more reaches 2.00.
    const std::string up13 = "[+++++++++++++]";
    const ScreenRun at1 = RunLoadingDiagram(up13);
    EXPECT_EQ(at1.TextsAt(429, 242).back(), Blanks(12) + "1.00");
    const int column = 435; // x(1.00001) = 0.04 of view 2
    EXPECT_GT(at1.CountColour(Yellow, column, 11, column, 227), 0);
    const ScreenRun at2 = RunLoadingDiagram(up13 + "{wait:10}+");
    EXPECT_EQ(at2.TextsAt(429, 242).back(), Blanks(12) + "2.00");
    EXPECT_EQ(CountInPanel2(at2, Yellow), 0);
    EXPECT_GT(at2.CountColour(Red, column, 11, column, 227), 0);
    const ScreenRun back = RunLoadingDiagram(up13 + "{wait:10}+{wait:10}-");
    EXPECT_GT(back.CountColour(Yellow, column, 11, column, 227), 0);
    // The entry point (0.454, 0.796) stays in the trace colour.
    EXPECT_EQ(back.Pixel(523, 58), Red);
}

TEST(InductionScreen, OperatingLineStaysOnUntilBAgain) {
    struct Row {
        const char* keys;
        bool line;
    };
    const Row rows[] = {{"", false}, {"b", true}, {"b{wait:10}+", true}, {"b{wait:10}B", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        const ScreenRun run = RunLoadingDiagram(r.keys);
        EXPECT_EQ(run.CountColour(Yellow, 0, 11, 425, 445) > 0, r.line);
    }
    // Behind the phasors: the voltage arrow (colour 1) covers the line where they cross.
    const ScreenRun run = RunLoadingDiagram("b");
    EXPECT_GT(run.CountColour(Blue, 0, 11, 425, 445), 0);
}

TEST(InductionScreen, KeyThatChangesNothingDoesNotRedraw) {
    // 20 steps reach 90.00; the burst's extra '+' and the next '+' change nothing.
    const ScreenRun run = RunLoadingDiagram("[" + std::string(25, '+') + "]{wait:10}+{wait:10}x");
    const std::vector<std::string> values = run.TextsAt(429, 242);
    ASSERT_EQ(values.size(), 3u); // label, entry, the burst
    EXPECT_EQ(values.back(), Blanks(12) + "90.00");
}

TEST(InductionScreen, MonoColourSet) {
    struct Row {
        int entry, colour, mono;
    };
    const Row rows[] = {{1, 6, 8}, {3, 4, 10}, {7, 1, 4}, {8, 5, 8}, {9, 2, 10}};
    for (const bool mono : {false, true}) {
        RunLoadingDiagram("", mono);
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.entry << " mono " << mono);
            EXPECT_EQ(ModelState().PhasorTable[r.entry].Colour, mono ? r.mono : r.colour);
        }
    }
}

// The slip as the values panel shows it.
std::string Shown(Real s) {
    return FormatReal(std::abs(s) < 0.2 ? s + 0.02 : s, 4, 2);
}

TEST(SlipLadder, UpwardsAndDownwardsFromTheStart) {
    const std::vector<std::string> up = {"0.10", "0.12", "0.14", "0.17", "0.20",  "0.25",  "0.30",
                                         "0.40", "0.50", "0.60", "0.70", "0.80",  "0.90",  "1.00",
                                         "2.00", "3.00", "4.00", "7.00", "10.00", "50.00", "90.00"};
    const std::vector<std::string> down = {"0.08",  "0.06",  "0.04",  "0.02",   "0.00",   "-0.02",
                                           "-0.04", "-0.06", "-0.08", "-0.10",  "-0.12",  "-0.14",
                                           "-0.17", "-0.21", "-0.25", "-0.30",  "-0.40",  "-0.50",
                                           "-0.60", "-0.70", "-0.80", "-0.90",  "-1.00",  "-2.00",
                                           "-3.00", "-4.00", "-7.00", "-10.00", "-50.00", "-90.00"};
    // The lists begin with the start slip, shown as 0.10.
    Real s = 0.08001;
    EXPECT_EQ(Shown(s), up[0]);
    std::vector<Real> upSlips = {s};
    for (std::size_t k = 1; k < up.size(); ++k) {
        SCOPED_TRACE(k);
        s = SlipUp(s);
        upSlips.push_back(s);
        EXPECT_EQ(Shown(s), up[k]);
    }
    EXPECT_GE(s, 90.0);
    // Back down the same way.
    for (std::size_t k = upSlips.size(); k-- > 1;) {
        SCOPED_TRACE(k);
        s = SlipDown(s);
        EXPECT_NEAR(s, upSlips[k - 1], 1e-9);
    }
    s = 0.08001;
    EXPECT_EQ(Shown(s), "0.10");
    for (std::size_t k = 0; k < down.size(); ++k) {
        SCOPED_TRACE(k);
        s = SlipDown(s);
        EXPECT_NE(s, 0.0);
        EXPECT_EQ(Shown(s), down[k]);
    }
    EXPECT_LE(s, -60.0);
}

} // namespace

namespace {

// The first key of a run is judged against the entry drawing, not against what an earlier run
// left: the same '+' that ended the last run at 0.12 redraws again.
TEST(InductionScreen, FirstKeyIsJudgedAgainstTheEntryDrawing) {
    RunLoadingDiagram("+ ");
    const ScreenRun again = RunLoadingDiagram("+");
    EXPECT_EQ(again.TextsAt(429, 242).back(), Blanks(12) + "0.12");
    const ScreenRun idle = RunLoadingDiagram("x");
    EXPECT_EQ(idle.TextsAt(429, 242).size(), 2u); // the label and the entry drawing
}

} // namespace

namespace {

TEST(InductionScreen, SweepOverTheWholeSlipRangeWithTheOperatingLine) {
    const std::string keys = "b" + std::string(21, '+') + std::string(52, '-') + " ";
    const ScreenRun run = RunLoadingDiagram(keys);
    EXPECT_TRUE(run.returned);
    const std::vector<std::string> values = run.TextsAt(429, 242);
    EXPECT_EQ(values.back(), Blanks(12) + "-90.00");
    EXPECT_TRUE(std::find(values.begin(), values.end(), Blanks(12) + "90.00") != values.end());
}

} // namespace
