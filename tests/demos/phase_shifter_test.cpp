// Screen checks of the phase-shifter demonstration: the arrows and labels of the four cases,
// the excitation steps and their limits, short circuit, no load, labels and arrow width,
// through the headless backend.
#include "demos/phase_shifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/screen_run.h"

namespace {

const std::set<std::string> ShortCircuitLabels{"Iµ",   "Ik=-IN",   "I'f",     "Af", "As",
                                               "Aµ -", "jXsσ*Ik-", "jXsh*Ik", "Up"};

// The labels of the short circuit drawn after "Kurzschluß" was written.
std::set<std::string> LabelsAfterShortCircuitText(const ScreenRun& run) {
    const auto& texts = run.texts;
    const auto on = std::find_if(texts.begin(), texts.end(), [](const DrawnText& t) {
        return t.x == 240 && t.y == 180 && t.color == Yellow && t.text == "Kurzschluß";
    });
    std::set<std::string> labels;
    if (on == texts.end()) {
        ADD_FAILURE() << "no short circuit shown";
        return labels;
    }
    for (auto it = on; it != texts.end(); ++it) {
        if (it->color == White && ShortCircuitLabels.count(it->text) > 0) {
            labels.insert(it->text);
        }
    }
    return labels;
}

ScreenRun RunShifter(const std::string& keys, bool mono = false) {
    return RunScreen(RunPhaseShifter, keys, {.mono = mono});
}

TEST(PhaseShifter, StartArrows) {
    const ScreenRun run = RunShifter("");
    // Us (blue) 152 pixels up from (150, 325) to (150, 173).
    EXPECT_EQ(GetPixel(150, 250), Blue);
    EXPECT_EQ(GetPixel(150, 173), Blue);
    EXPECT_EQ(GetPixel(150, 172), Black);
    // "Iµ,B" and "I'f" (red) 99 pixels to the right at y = 315 and 325.
    for (const int y : {315, 325}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(GetPixel(200, y), Red);
        EXPECT_EQ(GetPixel(252, y), Red);
        EXPECT_EQ(GetPixel(253, y), Black);
    }
    // "Aµ=Af" (brown) 79 pixels down.
    EXPECT_EQ(GetPixel(150, 380), Brown);
    EXPECT_EQ(GetPixel(150, 404), Brown);
    EXPECT_EQ(GetPixel(150, 405), Black);
    EXPECT_TRUE(run.Drawn(154, 223, White, "Ush=Up=Us"));
    EXPECT_TRUE(run.Drawn(189, 305, White, "Iµ,B"));
    EXPECT_TRUE(run.Drawn(201, 329, White, "I'f"));
    EXPECT_TRUE(run.Drawn(154, 364, White, "Aµ=Af"));
    // Static screen: scale arrows, axes, key lines.
    EXPECT_EQ(GetPixel(246, 385), Red);   // 1000 A, 46 pixels
    EXPECT_EQ(GetPixel(70, 415), Brown);  // 400 A/cm, 50 pixels down
    EXPECT_EQ(GetPixel(70, 232), Blue);   // 2500 V, 53 pixels up
    EXPECT_EQ(GetPixel(150, 25), White);  // q axis tip
    EXPECT_EQ(GetPixel(400, 325), White); // d axis tip
    EXPECT_TRUE(run.Drawn(155, 45, White, "q,Im"));
    EXPECT_TRUE(run.Drawn(360, 310, White, "d,Re"));
    EXPECT_TRUE(run.Drawn(420, 355, White, "[+]/[-] Erregerstrom ändern"));
    EXPECT_TRUE(run.Drawn(420, 400, White, "[S]     Beschriftung aus"));
    EXPECT_TRUE(run.Drawn(120, 10, Yellow,
                          "Zeigerdiagramm einer Synchronmaschine im Phasenschieberbetrieb"));
}

TEST(PhaseShifter, BlackAndWhiteColours) {
    const ScreenRun run = RunShifter("", true);
    EXPECT_EQ(GetPixel(150, 250), LightGray);
    EXPECT_EQ(GetPixel(200, 315), DarkGray);
    EXPECT_EQ(GetPixel(150, 380), DarkGray);
    EXPECT_TRUE(run.Drawn(5, 10, White, "KELVANOR 2.0"));
}

TEST(PhaseShifter, UnderExcitedAfterOneMinus) {
    const ScreenRun run = RunShifter("-");
    // Is = 400 A: 18 pixels from the origin, light red.
    EXPECT_EQ(GetPixel(168, 325), LightRed);
    // Up = 5952.7 V: 127 pixels up from (160, 312).
    EXPECT_EQ(GetPixel(160, 312), Blue);
    EXPECT_EQ(GetPixel(160, 250), Blue);
    EXPECT_EQ(GetPixel(160, 185), Blue);
    EXPECT_TRUE(run.Drawn(159, 329, White, "Is"));
    EXPECT_TRUE(run.Drawn(165, 255, White, "Up"));
    EXPECT_TRUE(run.Drawn(242, 329, White, "I'f"));
}

TEST(PhaseShifter, OverExcitedAfterOnePlus) {
    const ScreenRun run = RunShifter("+");
    // I'f = 2755 A: 127 pixels; the stator current drawn again from the origin, 25 pixels left.
    EXPECT_EQ(GetPixel(277, 325), Red);
    EXPECT_EQ(GetPixel(125, 325), LightRed);
    EXPECT_EQ(GetPixel(252, 315), LightRed);
    EXPECT_TRUE(run.Drawn(128, 315, White, "Is"));
    EXPECT_TRUE(run.Drawn(272, 305, White, "Is"));
    EXPECT_TRUE(run.Drawn(119, 149, White, "Up"));
}

TEST(PhaseShifter, BackToNoLoadRestoresTheStartPicture) {
    const ScreenRun start = RunShifter("");
    for (const std::string keys : {"+-", "-+", "KL", "++++++++--------", "SS", "13"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(RunShifter(keys).picture, start.picture);
    }
}

TEST(PhaseShifter, RefusedKeysCauseNoRedraw) {
    const struct {
        std::string accepted;
        char refused;
    } rows[] = {{std::string(8, '+'), '+'}, // at -2000
                {std::string(9, '-'), '-'}, // at +2000
                {"", 'L'},                  // no load already
                {"", '3'},                  // width 5 already
                {"1", '1'},
                {"", 'x'}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.accepted + row.refused);
        const ScreenRun before = RunShifter(row.accepted);
        const ScreenRun after = RunShifter(row.accepted + row.refused);
        EXPECT_EQ(after.texts.size(), before.texts.size());
        EXPECT_EQ(after.picture, before.picture);
    }
    // The last accepted steps do redraw.
    EXPECT_GT(RunShifter(std::string(8, '+')).texts.size(),
              RunShifter(std::string(7, '+')).texts.size());
    EXPECT_GT(RunShifter(std::string(9, '-')).texts.size(),
              RunShifter(std::string(8, '-')).texts.size());
}

TEST(PhaseShifter, ShortCircuitLabelThresholds) {
    ScreenRun run = RunShifter("K");
    EXPECT_TRUE(run.Drawn(420, 385, White, "                   aufheben"));
    EXPECT_EQ(LabelsAfterShortCircuitText(run), ShortCircuitLabels);
    // Iµ = 331.5 A: 15 pixels (tip at 150 + 15 + 3, 315).
    EXPECT_EQ(GetPixel(168, 315), Red);

    run = RunShifter(std::string(6, '-') + "K"); // dI = 1400, Iµ about 116 A
    EXPECT_EQ(LabelsAfterShortCircuitText(run),
              (std::set<std::string>{"I'f", "Af", "As", "Aµ -", "jXsσ*Ik-", "jXsh*Ik", "Up"}));

    run = RunShifter(std::string(7, '-') + "K"); // dI = 1600
    EXPECT_TRUE(LabelsAfterShortCircuitText(run).empty());
}

TEST(PhaseShifter, ShortCircuitOffAndNoLoad) {
    const ScreenRun run = RunShifter("KK");
    EXPECT_TRUE(run.Drawn(240, 180, Black, "Kurzschluß"));
    EXPECT_TRUE(run.Drawn(420, 385, Black, "                   aufheben"));
    // "L" from an excited state returns to no load.
    const ScreenRun start = RunShifter("");
    EXPECT_EQ(RunShifter("---L").picture, start.picture);
    EXPECT_EQ(RunShifter("-K+L").picture, start.picture);
}

TEST(PhaseShifter, LabelsAndArrowWidth) {
    ScreenRun run = RunShifter("S");
    EXPECT_TRUE(run.Drawn(420, 400, Black, "                      us"));
    EXPECT_TRUE(run.Drawn(420, 400, White, "                      n"));
    EXPECT_EQ(GetPixel(150, 250), Blue);
    // Only the first picture carried the labels.
    EXPECT_EQ(std::count_if(run.texts.begin(), run.texts.end(),
                            [](const DrawnText& t) { return t.text == "Ush=Up=Us"; }),
              1);

    run = RunShifter("1");
    EXPECT_EQ(GetPixel(150, 250), Blue);
    EXPECT_EQ(GetPixel(149, 250), Black);
    run = RunShifter("2");
    EXPECT_EQ(GetPixel(149, 250), Blue);
    EXPECT_EQ(GetPixel(148, 250), Black);
}

TEST(PhaseShifter, SpaceBarLeadsBackToTheMenu) {
    const ScreenRun run = RunShifter("K ");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.end, ScreenEnd::BackToMenu);
}

} // namespace
