// Screen checks of the DC machine demonstration: brushes, pole outlines, labels, the wait
// setting and the dashes of the four current paths, through the headless backend.
#include "demos/dc_machine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/screen_run.h"

namespace {

// One pole outline as it stands on the screen: its horizontal edges run from left to right,
// a vertical edge stands at either end where it has one.
struct Outline {
    int left = 0;
    int right = 0;
    bool leftEdge = true;
    bool rightEdge = true;
};

std::vector<Outline> WholeOutlines(std::vector<int> lefts, int width) {
    std::vector<Outline> outlines;
    for (const int left : lefts) {
        outlines.push_back({left, left + width});
    }
    return outlines;
}

const std::vector<Outline> StartOutlines = WholeOutlines({23, 143, 263, 383, 503}, 114);

bool NearConductor(int x) {
    for (int n = 1; n <= 16; ++n) {
        if (std::abs(x - (10 + 30 * n)) <= 2 || std::abs(x - (120 + 30 * n)) <= 2) {
            return true;
        }
    }
    return false;
}

// The frame-coloured pixels of rows y = 170 (vertical edges only) and y = 125 (the top edges,
// open at the conductors) must be exactly those of the outlines.
void ExpectOutlines(const std::vector<Outline>& outlines, int frameColor = White) {
    for (int x = 0; x < ScreenWidth; ++x) {
        bool edge = false;
        bool top = false;
        for (const Outline& o : outlines) {
            const bool atLeft = o.leftEdge && std::abs(x - o.left) <= 1;
            const bool atRight = o.rightEdge && std::abs(x - o.right) <= 1;
            edge = edge || atLeft || atRight;
            top = top || atLeft || atRight || (x >= o.left && x <= o.right && !NearConductor(x));
        }
        SCOPED_TRACE("x = " + std::to_string(x));
        EXPECT_EQ(GetPixel(x, 170) == frameColor, edge);
        EXPECT_EQ(GetPixel(x, 125) == frameColor, top);
    }
}

std::string Repeat(char key, int count) {
    return std::string(count, key);
}

// The demonstration reads every waiting key before it redraws; the short wait at the end lets
// it show the effect of the last key before the script is used up.
ScreenRun RunDc(const std::string& keys, bool mono = false) {
    return RunScreen(RunDcCoilCurrents, keys, {.mono = mono, .settle = true});
}

TEST(DcMachine, StartScreenShowsPositionOne) {
    const ScreenRun run = RunDc("");
    EXPECT_EQ(run.code, 0);
    // Brushes m = 1, 9, 17, 25 under segments 1, 5, 9 and 13 (x = 80, 200, 320, 440).
    const struct {
        int x;
        const char* sign;
    } brushes[] = {{80, "+"}, {200, "-"}, {320, "+"}, {440, "-"}};
    for (const auto& b : brushes) {
        SCOPED_TRACE(b.x);
        EXPECT_EQ(GetPixel(b.x, 306), White);      // top edge of the brush box
        EXPECT_EQ(GetPixel(b.x - 15, 316), White); // its left edge
        EXPECT_EQ(GetPixel(b.x - 10, 285), White); // top edge of the segment above
        EXPECT_TRUE(run.Drawn(b.x - 11, 306, White, b.sign));
    }
    ExpectOutlines(StartOutlines);
    EXPECT_TRUE(run.Drawn(500, 350, LightGray, "Stellung 1"));
    EXPECT_TRUE(run.Drawn(560, 460, LightGray, "0"));
    EXPECT_TRUE(run.Drawn(5, 3, Yellow, "KELVANOR 2.0"));
    EXPECT_TRUE(run.Drawn(113, 25, Yellow, "Stromfluß durch die Spulen einer Gleichstrommaschine"));
    EXPECT_TRUE(run.Drawn(10, 445, White, "[SPACE] Ende  [+]/[-] Stellung wechseln  "));
    EXPECT_TRUE(
        run.Drawn(10, 460, LightGray,
                  "Tempo:  [÷] langsamer  [*] schneller  [0] auf Null    Warteschleife:  "));
    EXPECT_TRUE(run.Drawn(50 + 30 * 1 - 7 + 4, 293, White, "1"));
    EXPECT_TRUE(run.Drawn(50 + 30 * 16 - 7, 293, White, "16"));
    EXPECT_EQ(GetPixel(2, 2), Red);    // title badge
    EXPECT_EQ(GetPixel(42, 170), Red); // edge of coil 1's left side, beside its dashes
}

TEST(DcMachine, BlackAndWhiteColours) {
    const ScreenRun run = RunDc("", true);
    ExpectOutlines(StartOutlines, LightGray);
    EXPECT_EQ(GetPixel(2, 2), DarkGray);
    EXPECT_EQ(GetPixel(42, 170), DarkGray);
    EXPECT_TRUE(run.Drawn(5, 3, White, "KELVANOR 2.0"));
}

TEST(DcMachine, MinusAtPositionOneGivesThirtyTwo) {
    const ScreenRun run = RunDc("-");
    EXPECT_EQ(run.LastTextAt(500, 350, LightGray), "Stellung 32");
    EXPECT_TRUE(run.Drawn(500, 350, Black, "Stellung 1"));
    // Brushes at m = 32, 8, 16, 24; the first between segments 16 and 1 (x = 545).
    const struct {
        int x;
        const char* sign;
    } brushes[] = {{545, "+"}, {185, "-"}, {305, "+"}, {425, "-"}};
    for (const auto& b : brushes) {
        SCOPED_TRACE(b.x);
        EXPECT_EQ(GetPixel(b.x, 306), White);
        EXPECT_TRUE(run.Drawn(b.x - 11, 306, White, b.sign));
    }
    // The old brushes (top edges beside the new brushes' corners) are erased.
    for (const int oldX : {90, 210, 330, 450}) {
        EXPECT_EQ(GetPixel(oldX, 306), Black) << oldX;
    }
    // Position 32 = 8 (mod 8): L0 = 14, width 102, all five outlines whole.
    ExpectOutlines(WholeOutlines({14, 134, 254, 374, 494}, 102));
}

TEST(DcMachine, BurstOfPlusMovesOnePosition) {
    const ScreenRun run = RunDc("[+++]");
    EXPECT_EQ(run.LastTextAt(500, 350, LightGray), "Stellung 2");
    EXPECT_FALSE(run.Drawn(500, 350, LightGray, "Stellung 3"));
}

TEST(DcMachine, EveryEighthPositionShowsTheOutlinesOfPositionOne) {
    const struct {
        std::string keys;
        const char* label;
    } rows[] = {{Repeat('+', 8), "Stellung 9"},
                {Repeat('+', 16), "Stellung 17"},
                {Repeat('+', 24), "Stellung 25"},
                {Repeat('-', 8), "Stellung 25"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        const ScreenRun run = RunDc(row.keys);
        EXPECT_EQ(run.LastTextAt(500, 350, LightGray), row.label);
        ExpectOutlines(StartOutlines);
    }
}

TEST(DcMachine, SplitOutlines) {
    const std::vector<Outline> fourWholeAtTwo = WholeOutlines({44, 164, 284, 404}, 102);
    auto withFifth = [](std::vector<Outline> outlines, std::vector<Outline> fifth) {
        outlines.insert(outlines.end(), fifth.begin(), fifth.end());
        return outlines;
    };
    const struct {
        std::string keys;
        std::vector<Outline> outlines;
    } rows[] = {
        // Position 2 reached with "+": the fifth outline ends whole at 626.
        {"+", withFifth(fourWholeAtTwo, {{524, 626}})},
        // Position 2 reached with "-": the fifth is split, its remainder from 13 to 26.
        {"++-", withFifth(fourWholeAtTwo, {{524, 612, true, false}, {13, 26, false, true}})},
        // Position 3: L0 = 53, the fifth runs to 647 and continues from 13 to 47.
        {"++", withFifth(WholeOutlines({53, 173, 293, 413}, 114),
                         {{533, 612, true, false}, {13, 47, false, true}})},
        // Position 10 reached with "-" from 11.
        {Repeat('+', 10) + "-",
         withFifth(fourWholeAtTwo, {{524, 612, true, false}, {13, 26, false, true}})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        const ScreenRun run = RunDc(row.keys);
        ExpectOutlines(row.outlines);
    }
}

// Pixels of a 3-pixel column along a coil side (y 130 to 210).
std::vector<int> SideStrip(int x) {
    std::vector<int> strip;
    for (int y = 130; y <= 210; ++y) {
        for (int dx = -1; dx <= 1; ++dx) {
            strip.push_back(GetPixel(x + dx, y));
        }
    }
    return strip;
}

std::vector<int> LeadStrip(int x) {
    std::vector<int> strip;
    for (int y = 266; y <= 284; ++y) {
        strip.push_back(GetPixel(x, y));
    }
    return strip;
}

TEST(DcMachine, ShortCircuitedCoilsCarryNoDashesAtPositionTwo) {
    // Left sides of coils 1, 5, 9, 13 (short-circuited by the brushes) and of coils 2 and 3.
    const int shorted[] = {40, 160, 280, 400};
    const int carrying[] = {70, 100};
    RunDc("+{wait:500}");
    std::vector<std::vector<int>> before;
    for (const int x : shorted) {
        before.push_back(SideStrip(x));
    }
    const std::vector<int> carryingBefore = SideStrip(carrying[0]);
    const std::vector<int> leadBefore = LeadStrip(80);
    RunDc("+{wait:550}");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SideStrip(shorted[i]), before[i]) << shorted[i];
    }
    EXPECT_NE(SideStrip(carrying[0]), carryingBefore);
    // The lead of coil 1 carries the current of the third coil of its path into the brush.
    EXPECT_NE(LeadStrip(80), leadBefore);
}

TEST(DcMachine, WaitSettingKeys) {
    const struct {
        std::string keys;
        const char* shown;
    } rows[] = {{"/", "1"},    {"//*", "1"}, {"*", "0"},  {Repeat('/', 16), "15"},
                {"///0", "0"}, {"//o", "0"}, {"//O", "0"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        const ScreenRun run = RunDc(row.keys);
        EXPECT_EQ(run.LastTextAt(560, 460, LightGray), row.shown);
    }
    // "*" at 0 and "/" at 15 leave the shown number alone.
    const ScreenRun run = RunDc("*");
    int shown = 0;
    for (const DrawnText& t : run.texts) {
        shown += (t.x == 560 && t.y == 460) ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
}

TEST(DcMachine, SpaceBarLeadsBackToTheMenuAndTheNextRunStartsAfresh) {
    std::optional<ScreenEnd> afterFirst;
    const auto twoRuns = [&afterFirst] {
        afterFirst = RunDcCoilCurrents();
        ClearDevice();
        ClearDrawnTexts();
        RunDcCoilCurrents();
    };
    const ScreenRun run = RunScreen(twoRuns, "++ ", {.settle = true});
    EXPECT_EQ(afterFirst, ScreenEnd::BackToMenu);
    EXPECT_EQ(run.LastTextAt(500, 350, LightGray), "Stellung 1");
    EXPECT_TRUE(run.Drawn(560, 460, LightGray, "0"));
    ExpectOutlines(StartOutlines);
}

} // namespace
