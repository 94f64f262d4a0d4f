// The synchronous machine phasor diagram 2.0: its quantities, the values panel, the table and
// the key behaviour of the screen.
#include "models2/synchronous_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "models2/model_state.h"
#include "models2/synchronous_model_detail.h"
#include "session/screen.h"
#include "support/screen_run.h"

namespace {

// The screen as the main loop starts it: after the shared-state reset, in the mode's colours.
ScreenRun RunDiagram(const std::string& keys, bool mono = false) {
    return RunScreen(RunSynchronousDiagram, keys,
                     {.mono = mono, .settle = true, .prepare = ResetModelState});
}

Real Deg(Real radians) {
    return radians * 180.0 / std::numbers::pi;
}

TEST(SynchronousQuantities, FiguresOfTheModel) {
    struct Row {
        Real Mi, If;
        Real theta, beta, phi, Ush, Is;
    };
    const Row rows[] = {
        {40, 80, 53.13, 40.99, 12.68, 761.0, 52.52},
        {0, 60, 0.0, 0.0, 90.0, 774.0, 2.4},
        {0, 70, 0.0, 0.0, -90.0, 799.0, 7.6},
        {50, 0, 90.0, 90.0, 90.0, 780.0, 62.4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Mi " << r.Mi << " If " << r.If);
        const SynchronousQuantities q = SynchronousQuantitiesFor(r.Mi, r.If);
        EXPECT_NEAR(Deg(q.Theta), r.theta, 0.005);
        EXPECT_NEAR(Deg(q.Beta), r.beta, 0.005);
        EXPECT_NEAR(Deg(q.Phi), r.phi, 0.005);
        EXPECT_NEAR(q.Ush, r.Ush, 0.05);
        EXPECT_NEAR(q.Is, r.Is, 0.005);
    }
    EXPECT_EQ(SynchronousQuantitiesFor(50, 0).Up, 0.0);
    EXPECT_NEAR(SynchronousQuantitiesFor(50, 0).I0, 62.4, 1e-12);
}

TEST(SynchronousQuantities, GeneratorAnglesAreNegativeAndPhiBeyondNinety) {
    for (const Real Mi : {-5.0, -25.0, -50.0}) {
        SCOPED_TRACE(Mi);
        const SynchronousQuantities q = SynchronousQuantitiesFor(Mi, 80);
        EXPECT_LT(q.Theta, 0.0);
        EXPECT_LT(q.Beta, 0.0);
        EXPECT_GT(Deg(q.Phi), 90.0);
        EXPECT_LT(Deg(q.Phi), 270.0);
    }
}

void ExpectValues(const ScreenRun& run, const std::string& mi, const std::string& iF,
                  const std::string& phi, const std::string& theta, const std::string& beta) {
    EXPECT_EQ(run.TextsAt(469, 242).back(), " Mi     : " + mi + " %");
    EXPECT_EQ(run.TextsAt(469, 252).back(), " I'f    : " + iF + " %");
    EXPECT_EQ(run.TextsAt(469, 272).back(), " Phi    : " + phi + " °");
    EXPECT_EQ(run.TextsAt(469, 282).back(), " Theta  : " + theta + " °");
    EXPECT_EQ(run.TextsAt(469, 292).back(), " Beta   : " + beta + " °");
}

TEST(SynchronousScreen, EntryPanelFrameAndKeys) {
    const ScreenRun run = RunDiagram("");
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(run.returned);
    ExpectValues(run, "  80", "  80", "  13", "  53", "  41");
    EXPECT_TRUE(run.Drawn(2, 1, "KELVANOR 2.0            Synchronmaschine - Zeigerdiagramm"));
    EXPECT_TRUE(run.Drawn(
        0, 449, " [+]/[-] - Inneres Moment erhöhen / senken    [A] - Strombeläge darstellen"));
    EXPECT_TRUE(run.Drawn(
        0, 459, " [*]/[÷] - Erregerstrom   erhöhen / senken    [S] - Bezugsgröße wechseln"));
    EXPECT_TRUE(run.Drawn(
        0, 469, " [SPACE] - Ende                               [D] - System um 90° drehen"));
    EXPECT_EQ(run.Pixel(300, 460), Blue);  // status strip
    EXPECT_EQ(run.Pixel(600, 312), White); // line under the values
    // Upright axes: "d,Re" right-aligned at the right end, "q,Im" at the top.
    EXPECT_TRUE(run.Drawn(392, 256, "d,Re"));
    EXPECT_TRUE(run.Drawn(220, 28, "q,Im"));
}

TEST(SynchronousScreen, SpaceLeadsBackToTheMenu) {
    const ScreenRun run = RunDiagram("+ ");
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(run.end, ScreenEnd::BackToMenu);
}

TEST(SynchronousScreen, ValueCases) {
    struct Row {
        const char* keys;
        const char* mi;
        const char* iF;
        const char* phi;
    };
    const Row rows[] = {
        {"[--------][//]", "   0", "  60", "  90"},
        {"[--------]/", "   0", "  70", " -90"},
        {"[++][////////]", " 100", "   0", "  90"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        const ScreenRun run = RunDiagram(r.keys);
        EXPECT_EQ(run.TextsAt(469, 242).back(), std::string(" Mi     : ") + r.mi + " %");
        EXPECT_EQ(run.TextsAt(469, 252).back(), std::string(" I'f    : ") + r.iF + " %");
        EXPECT_EQ(run.TextsAt(469, 272).back(), std::string(" Phi    : ") + r.phi + " °");
    }
}

TEST(SynchronousScreen, TypedAheadKeysGiveOneRedraw) {
    const ScreenRun run = RunDiagram("[++]");
    EXPECT_EQ(run.TextsAt(469, 242),
              (std::vector<std::string>{" Mi     :   80 %", " Mi     :  100 %"}));
}

TEST(SynchronousScreen, KeyThatChangesNothingDoesNotRedraw) {
    // Two '+' reach the limit; a third and then 'A' with a '+' at the limit draw nothing.
    const ScreenRun run = RunDiagram("++{wait:10}+{wait:10}[A+]");
    EXPECT_EQ(run.TextsAt(469, 242).size(), 3u);
    // The loadings (colour 6) are not drawn yet.
    EXPECT_EQ(run.CountColour(Brown, 0, 11, 425, 445), 0);
    const ScreenRun next = RunDiagram("++{wait:10}+{wait:10}[A+]{wait:10}/");
    EXPECT_EQ(next.TextsAt(469, 242).size(), 4u);
    EXPECT_GT(next.CountColour(Brown, 0, 11, 425, 445), 0);
}

TEST(SynchronousScreen, DTurnsOnlyTheMainView) {
    const ScreenRun upright = RunDiagram("");
    const ScreenRun turned = RunDiagram("D");
    // View 1's vertical axis moves from x 212 to x 247 (1400 / 2400 of 424), its horizontal
    // axis from y 268 to y 233; view 2's vertical axis stays at x 480.
    EXPECT_EQ(upright.Pixel(212, 400), White);
    EXPECT_EQ(turned.Pixel(247, 400), White);
    EXPECT_NE(turned.Pixel(212, 400), White);
    EXPECT_EQ(turned.Pixel(400, 233), White);
    EXPECT_EQ(upright.Pixel(480, 200), White);
    EXPECT_EQ(turned.Pixel(480, 200), White);
    EXPECT_DOUBLE_EQ(ModelState().DiagramOrigin.x, 0.25); // view 2 is drawn last, never turned
    // Rotated axes: "d,Re" at the top, "q,Im" at the left end.
    EXPECT_TRUE(turned.Drawn(256, 28, "d,Re"));
    EXPECT_TRUE(turned.Drawn(1, 220, "q,Im"));
}

TEST(SynchronousScreen, SRelabelsTheAxes) {
    const ScreenRun run = RunDiagram("S");
    EXPECT_TRUE(run.Drawn(392, 256, "w,Re"));
    EXPECT_TRUE(run.Drawn(220, 28, "b,Im"));
    EXPECT_EQ(ModelState().PhasorTable[12].ShiftY, -4);
    EXPECT_EQ(ModelState().PhasorTable[18].ShiftY, 4);
    // Both views are turned so that Ush (point 2) points straight up from the origin.
    for (const int view : {1, 2}) {
        SCOPED_TRACE(view);
        ProjectSynchronousPoints(view);
        EXPECT_NEAR(ModelState().DiagramPoints[2].x, ModelState().DiagramOrigin.x, 1e-12);
        EXPECT_GT(ModelState().DiagramPoints[2].y, ModelState().DiagramOrigin.y);
    }
}

TEST(SynchronousScreen, EveryEntryStartsAfresh) {
    RunDiagram("[+A]S");
    const ScreenRun again = RunDiagram("");
    ExpectValues(again, "  80", "  80", "  13", "  53", "  41");
    EXPECT_TRUE(again.Drawn(392, 256, "d,Re"));
    EXPECT_EQ(again.CountColour(Brown, 0, 11, 425, 445), 0);
}

TEST(SynchronousTable, ColoursInBothModesAndShifts) {
    struct Row {
        int entry, colour, mono, width, from, to;
    };
    const Row rows[] = {{1, 12, 4, 3, 0, 5},    {3, 1, 8, 3, 0, 2},   {4, 9, 8, 3, 4, 3},
                        {16, 5, 10, 3, 12, 11}, {19, 2, 8, 5, 0, 14}, {26, 1, 8, 5, 0, 2}};
    for (const bool mono : {false, true}) {
        const ScreenRun run = RunDiagram("", mono);
        EXPECT_EQ(ModelState().PhasorCount, 26);
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "entry " << r.entry << " mono " << mono);
            const PhasorEntry& e = ModelState().PhasorTable[r.entry];
            EXPECT_EQ(e.Colour, mono ? r.mono : r.colour);
            EXPECT_EQ(e.Width, r.width);
            EXPECT_EQ(e.FromPoint, r.from);
            EXPECT_EQ(e.ToPoint, r.to);
        }
    }
    // β = 40.99 degrees: entry 12 is moved by (Round(3.5 sin β), Round(-3.5 cos β)).
    EXPECT_EQ(ModelState().PhasorTable[12].ShiftX, 2);
    EXPECT_EQ(ModelState().PhasorTable[12].ShiftY, -3);
    EXPECT_EQ(ModelState().PhasorTable[18].ShiftX, -2);
    EXPECT_EQ(ModelState().PhasorTable[18].ShiftY, 3);
}

} // namespace

namespace {

// The first key of a run is judged against the entry drawing, not against what an earlier run
// left: the same '+' that ended the last run at Mi 90 % redraws again.
TEST(SynchronousScreen, FirstKeyIsJudgedAgainstTheEntryDrawing) {
    RunDiagram("+ ");
    const ScreenRun again = RunDiagram("+");
    EXPECT_EQ(again.TextsAt(469, 242).back(), " Mi     :   90 %");
    const ScreenRun idle = RunDiagram("x");
    EXPECT_EQ(idle.TextsAt(469, 242).size(), 1u);
}

} // namespace

namespace {

// Over the whole key grid (Mi -50..50 in steps of 5, If 0..100 in steps of 10) every checked
// angle stays inside its range, so no AngleError reaches the picture.
TEST(SynchronousQuantities, WholeKeyGridStaysInRange) {
    for (int m = -10; m <= 10; ++m) {
        for (int f = 0; f <= 10; ++f) {
            const Real Mi = 5.0 * m;
            const Real If = 10.0 * f;
            SCOPED_TRACE(testing::Message() << "Mi " << Mi << " If " << If);
            const SynchronousQuantities q = SynchronousQuantitiesFor(Mi, If);
            EXPECT_GE(Deg(q.Theta), -90.0);
            EXPECT_LE(Deg(q.Theta), 90.0);
            EXPECT_GE(Deg(q.Beta), -90.0);
            EXPECT_LE(Deg(q.Beta), 90.0);
            EXPECT_GE(q.Delta, 0.0);
            EXPECT_GE(Deg(q.Phi), -90.0);
            EXPECT_LE(Deg(q.Phi), 270.0);
            EXPECT_TRUE(std::isfinite(q.Is) && std::isfinite(q.Ush));
        }
    }
}

TEST(SynchronousScreen, SweepWithEveryFlag) {
    std::string keys = "ADS";
    keys +=
        std::string(10, '-') + std::string(10, '/') + std::string(20, '+') + std::string(10, '*');
    const ScreenRun run = RunDiagram(keys + " ");
    EXPECT_TRUE(run.returned);
    EXPECT_EQ(run.TextsAt(469, 242).back(), " Mi     :  100 %");
}

} // namespace
