// Screen checks of the phase-shifter demonstration: the arrows and labels of the four cases,
// the excitation steps and their limits, short circuit, no load, labels and arrow width,
// through the headless backend.
#include "demos/phase_shifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "demo_harness.h"

namespace {

const std::set<std::string> ShortCircuitLabels{"Iµ",   "Ik=-IN",   "I'f",     "Af", "As",
                                               "Aµ -", "jXsσ*Ik-", "jXsh*Ik", "Up"};

// The labels of the short circuit drawn after "Kurzschluß" was written.
std::set<std::string> LabelsAfterShortCircuitText() {
    const auto& texts = DrawnTexts();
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

struct Snapshot {
    std::vector<std::uint8_t> picture;
    std::size_t textCount = 0;
};

Snapshot RunShifter(const std::string& keys) {
    RunDemo(RunPhaseShifter, keys);
    return {Picture(), DrawnTexts().size()};
}

TEST(PhaseShifter, StartArrows) {
    RunDemo(RunPhaseShifter, "");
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
    EXPECT_TRUE(TextDrawn(154, 223, White, "Ush=Up=Us"));
    EXPECT_TRUE(TextDrawn(189, 305, White, "Iµ,B"));
    EXPECT_TRUE(TextDrawn(201, 329, White, "I'f"));
    EXPECT_TRUE(TextDrawn(154, 364, White, "Aµ=Af"));
    // Static screen: scale arrows, axes, key lines.
    EXPECT_EQ(GetPixel(246, 385), Red);   // 1000 A, 46 pixels
    EXPECT_EQ(GetPixel(70, 415), Brown);  // 400 A/cm, 50 pixels down
    EXPECT_EQ(GetPixel(70, 232), Blue);   // 2500 V, 53 pixels up
    EXPECT_EQ(GetPixel(150, 25), White);  // q axis tip
    EXPECT_EQ(GetPixel(400, 325), White); // d axis tip
    EXPECT_TRUE(TextDrawn(155, 45, White, "q,Im"));
    EXPECT_TRUE(TextDrawn(360, 310, White, "d,Re"));
    EXPECT_TRUE(TextDrawn(420, 355, White, "[+]/[-] Erregerstrom ändern"));
    EXPECT_TRUE(TextDrawn(420, 400, White, "[S]     Beschriftung aus"));
    EXPECT_TRUE(TextDrawn(120, 10, Yellow,
                          "Zeigerdiagramm einer Synchronmaschine im Phasenschieberbetrieb"));
}

TEST(PhaseShifter, BlackAndWhiteColours) {
    RunDemo(RunPhaseShifter, "", true);
    EXPECT_EQ(GetPixel(150, 250), LightGray);
    EXPECT_EQ(GetPixel(200, 315), DarkGray);
    EXPECT_EQ(GetPixel(150, 380), DarkGray);
    EXPECT_TRUE(TextDrawn(5, 10, White, "KELVANOR 2.0"));
}

TEST(PhaseShifter, UnderExcitedAfterOneMinus) {
    RunDemo(RunPhaseShifter, "-");
    // Is = 400 A: 18 pixels from the origin, light red.
    EXPECT_EQ(GetPixel(168, 325), LightRed);
    // Up = 5952.7 V: 127 pixels up from (160, 312).
    EXPECT_EQ(GetPixel(160, 312), Blue);
    EXPECT_EQ(GetPixel(160, 250), Blue);
    EXPECT_EQ(GetPixel(160, 185), Blue);
    EXPECT_TRUE(TextDrawn(159, 329, White, "Is"));
    EXPECT_TRUE(TextDrawn(165, 255, White, "Up"));
    EXPECT_TRUE(TextDrawn(242, 329, White, "I'f"));
}

TEST(PhaseShifter, OverExcitedAfterOnePlus) {
    RunDemo(RunPhaseShifter, "+");
    // I'f = 2755 A: 127 pixels; the stator current drawn again from the origin, 25 pixels left.
    EXPECT_EQ(GetPixel(277, 325), Red);
    EXPECT_EQ(GetPixel(125, 325), LightRed);
    EXPECT_EQ(GetPixel(252, 315), LightRed);
    EXPECT_TRUE(TextDrawn(128, 315, White, "Is"));
    EXPECT_TRUE(TextDrawn(272, 305, White, "Is"));
    EXPECT_TRUE(TextDrawn(119, 149, White, "Up"));
}

TEST(PhaseShifter, BackToNoLoadRestoresTheStartPicture) {
    const Snapshot start = RunShifter("");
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
        const Snapshot before = RunShifter(row.accepted);
        const Snapshot after = RunShifter(row.accepted + row.refused);
        EXPECT_EQ(after.textCount, before.textCount);
        EXPECT_EQ(after.picture, before.picture);
    }
    // The last accepted steps do redraw.
    EXPECT_GT(RunShifter(std::string(8, '+')).textCount, RunShifter(std::string(7, '+')).textCount);
    EXPECT_GT(RunShifter(std::string(9, '-')).textCount, RunShifter(std::string(8, '-')).textCount);
}

TEST(PhaseShifter, ShortCircuitLabelThresholds) {
    RunDemo(RunPhaseShifter, "K");
    EXPECT_TRUE(TextDrawn(420, 385, White, "                   aufheben"));
    EXPECT_EQ(LabelsAfterShortCircuitText(), ShortCircuitLabels);
    // Iµ = 331.5 A: 15 pixels (tip at 150 + 15 + 3, 315).
    EXPECT_EQ(GetPixel(168, 315), Red);

    RunDemo(RunPhaseShifter, std::string(6, '-') + "K"); // dI = 1400, Iµ about 116 A
    EXPECT_EQ(LabelsAfterShortCircuitText(),
              (std::set<std::string>{"I'f", "Af", "As", "Aµ -", "jXsσ*Ik-", "jXsh*Ik", "Up"}));

    RunDemo(RunPhaseShifter, std::string(7, '-') + "K"); // dI = 1600
    EXPECT_TRUE(LabelsAfterShortCircuitText().empty());
}

TEST(PhaseShifter, ShortCircuitOffAndNoLoad) {
    RunDemo(RunPhaseShifter, "KK");
    EXPECT_TRUE(TextDrawn(240, 180, Black, "Kurzschluß"));
    EXPECT_TRUE(TextDrawn(420, 385, Black, "                   aufheben"));
    // "L" from an excited state returns to no load.
    const Snapshot start = RunShifter("");
    EXPECT_EQ(RunShifter("---L").picture, start.picture);
    EXPECT_EQ(RunShifter("-K+L").picture, start.picture);
}

TEST(PhaseShifter, LabelsAndArrowWidth) {
    RunDemo(RunPhaseShifter, "S");
    EXPECT_TRUE(TextDrawn(420, 400, Black, "                      us"));
    EXPECT_TRUE(TextDrawn(420, 400, White, "                      n"));
    EXPECT_EQ(GetPixel(150, 250), Blue);
    // Only the first picture carried the labels.
    EXPECT_EQ(std::count_if(DrawnTexts().begin(), DrawnTexts().end(),
                            [](const DrawnText& t) { return t.text == "Ush=Up=Us"; }),
              1);

    RunDemo(RunPhaseShifter, "1");
    EXPECT_EQ(GetPixel(150, 250), Blue);
    EXPECT_EQ(GetPixel(149, 250), Black);
    RunDemo(RunPhaseShifter, "2");
    EXPECT_EQ(GetPixel(149, 250), Blue);
    EXPECT_EQ(GetPixel(148, 250), Black);
}

TEST(PhaseShifter, LeavesWithNul) {
    EXPECT_EQ(RunDemo(RunPhaseShifter, "K "), 0);
    EXPECT_EQ(LastKey, 0);
}

} // namespace
