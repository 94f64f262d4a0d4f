// Screen checks of the rotating-field demonstration: slot symbols, current-loading bars,
// phasors and space vectors at the start, the wrap of the position, the running mode and its
// key line, through the headless backend.
#include "demos/rotating_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_run.h"

namespace {

ScreenRun RunLoading(const std::string& keys, bool mono = false) {
    return RunScreen(RunCurrentLoading, keys, {.mono = mono});
}

int SlotX(int slot) {
    return 24 * slot + 10;
}

std::vector<int> Region(int x1, int y1, int x2, int y2) {
    std::vector<int> pixels;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            pixels.push_back(GetPixel(x, y));
        }
    }
    return pixels;
}

int CountColor(int x1, int y1, int x2, int y2, int color) {
    int count = 0;
    for (const int pixel : Region(x1, y1, x2, y2)) {
        count += pixel == color ? 1 : 0;
    }
    return count;
}

TEST(RotatingField, SlotSymbolsAtStart) {
    const ScreenRun run = RunLoading("");
    // Slots 4 to 6: dots of size 8 (centre stroke +-5, outer strokes at +-5 with +-2).
    for (int slot = 4; slot <= 6; ++slot) {
        SCOPED_TRACE(slot);
        const int x = SlotX(slot);
        EXPECT_NE(GetPixel(x, 165), Black);
        EXPECT_NE(GetPixel(x + 5, 162), Black);
        EXPECT_NE(GetPixel(x - 5, 158), Black);
        EXPECT_EQ(GetPixel(x + 5, 163), Black);
        EXPECT_EQ(GetPixel(x + 6, 160), Black);
    }
    // Slots 13 to 15: crosses of size 8.
    for (int slot = 13; slot <= 15; ++slot) {
        SCOPED_TRACE(slot);
        const int x = SlotX(slot);
        for (const int dx : {-8, 8}) {
            EXPECT_NE(GetPixel(x + dx, 152), Black);
            EXPECT_NE(GetPixel(x + dx, 168), Black);
        }
        EXPECT_NE(GetPixel(x, 160), Black);
        EXPECT_EQ(GetPixel(x, 154), Black);
    }
    // Slots 1 to 3 and 7 to 9: dots of size 4 (centre +-2 3 pixels wide, strokes at +-2 with
    // +-1).
    for (const int slot : {1, 2, 3, 7, 8, 9}) {
        SCOPED_TRACE(slot);
        const int x = SlotX(slot);
        EXPECT_NE(GetPixel(x, 162), Black);
        EXPECT_NE(GetPixel(x + 1, 158), Black);
        EXPECT_NE(GetPixel(x + 2, 161), Black);
        EXPECT_NE(GetPixel(x - 2, 159), Black);
        EXPECT_EQ(GetPixel(x, 163), Black);
        EXPECT_EQ(GetPixel(x + 2, 162), Black);
        EXPECT_EQ(GetPixel(x + 3, 160), Black);
    }
    // Slot boxes.
    EXPECT_EQ(GetPixel(SlotX(1), 150), White);
    EXPECT_EQ(GetPixel(SlotX(24) + 12, 160), White);
}

TEST(RotatingField, BarsPhasorsAndAngleAtStart) {
    const ScreenRun run = RunLoading("");
    // Bar 1 (slots 4 to 6) reaches 100 pixels up, bar 4 (slots 13 to 15) 100 pixels down.
    EXPECT_EQ(GetPixel(100, 240), White);
    EXPECT_EQ(GetPixel(100, 239), Black);
    EXPECT_EQ(GetPixel(320, 440), White);
    EXPECT_EQ(GetPixel(320, 441), Black);
    // The U phasor points up from (550, 58); below the centre only the reference axis.
    EXPECT_EQ(GetPixel(550, 30), LightRed);
    EXPECT_EQ(GetPixel(550, 1), LightRed);
    EXPECT_EQ(GetPixel(550, 80), White);
    // Is points up from (270, 58) (3 pixels wide), As to the right.
    EXPECT_EQ(GetPixel(270, 30), Cyan);
    EXPECT_EQ(GetPixel(271, 30), Cyan);
    EXPECT_EQ(GetPixel(270, 80), White);
    EXPECT_EQ(GetPixel(300, 58), Magenta);
    EXPECT_EQ(GetPixel(300, 59), Magenta);
    EXPECT_EQ(GetPixel(240, 58), White);
    EXPECT_TRUE(run.Drawn(311, 58, White, "As"));
    EXPECT_TRUE(run.Drawn(270, 17, White, "Is"));
    // The resultant of the winding-axis diagram points up from (390, 58).
    EXPECT_EQ(GetPixel(390, 30), Cyan);
    EXPECT_TRUE(run.Drawn(501, 450, LightGray, "  Winkel   0.0°"));
    EXPECT_TRUE(run.Drawn(10, 450, White, "[SPACE] Ende  [+]/[-] Stellung wechseln"));
    EXPECT_TRUE(run.Drawn(10, 460, White, "              [L]     Laufen an/aus"));
    EXPECT_TRUE(run.Drawn(495, 207, Yellow, "W2"));
    EXPECT_TRUE(run.Drawn(279, 207, LightRed, "U1"));
    EXPECT_TRUE(run.Drawn(423, 207, LightGreen, "V1"));
    // The fundamental wave is drawn.
    EXPECT_GT(CountColor(8, 235, 600, 445, Magenta), 0);
}

TEST(RotatingField, BlackAndWhiteColours) {
    const ScreenRun run = RunLoading("", true);
    EXPECT_TRUE(run.Drawn(495, 207, White, "W2"));
    EXPECT_TRUE(run.Drawn(279, 207, DarkGray, "U1"));
    EXPECT_TRUE(run.Drawn(423, 207, Magenta, "V1"));
    EXPECT_EQ(GetPixel(270, 30), DarkGray);
    EXPECT_EQ(GetPixel(300, 58), Magenta);
    EXPECT_EQ(GetPixel(22, 17), DarkGray); // title badge
}

TEST(RotatingField, PositionWraps) {
    const struct {
        std::string keys;
        const char* angle;
    } rows[] = {{std::string(16, '+'), "  Winkel 120.0°"}, // p = 48
                {std::string(17, '+'), "  Winkel 127.5°"}, // p = 1
                {std::string(31, '-'), "  Winkel 127.5°"}, // p = 1
                {std::string(32, '-'), "  Winkel 120.0°"}, // p = 48
                {"+", "  Winkel   7.5°"},
                {"-", "  Winkel 352.5°"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        const ScreenRun run = RunLoading(row.keys);
        EXPECT_EQ(run.LastTextAt(501, 450, LightGray), row.angle);
    }
}

TEST(RotatingField, StepErasesTheOldSlotSymbols) {
    // 24 steps: half a period, every current reversed; and back to the start.
    ScreenRun run = RunLoading(std::string(24, '+'));
    const int x4 = SlotX(4);
    EXPECT_NE(GetPixel(x4 + 8, 152), Black); // a cross of size 8 in slot 4
    EXPECT_EQ(GetPixel(x4 + 5, 162), Black); // the old dot is gone
    run = RunLoading("");
    const std::vector<int> start = Region(0, 140, 639, 180);
    run = RunLoading(std::string(48, '+'));
    EXPECT_EQ(Region(0, 140, 639, 180), start);
}

TEST(RotatingField, RunningModeWaitSetting) {
    const struct {
        std::string keys;
        const char* shown;
    } rows[] = {{"L", " 5"},       {"L+", " 4"}, {"L0+", " 0"},
                {"L------", "10"}, {"0L", " 0"}, {"L0-", " 1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        const ScreenRun run = RunLoading(row.keys);
        EXPECT_EQ(run.LastTextAt(485, 450, DarkGray), row.shown);
        EXPECT_TRUE(run.Drawn(360, 450, DarkGray, "Warteschleife :"));
        EXPECT_TRUE(run.Drawn(10, 450, White, "                      schneller/langsamer"));
    }
}

TEST(RotatingField, RunningAdvancesAndLeavesOutTheWaveAtZeroWait) {
    const ScreenRun run = RunLoading("L0{wait:1000}");
    EXPECT_NE(run.LastTextAt(501, 450, LightGray), "  Winkel   0.0°");
    EXPECT_EQ(CountColor(8, 235, 600, 445, Magenta), 0);
}

TEST(RotatingField, LTwiceRestoresTheKeyLine) {
    ScreenRun run = RunLoading("");
    const std::vector<int> keyLine = Region(0, 445, 484, 470);
    run = RunLoading("LL");
    EXPECT_EQ(Region(0, 445, 484, 470), keyLine);
    EXPECT_EQ(CountColor(485, 448, 500, 458, DarkGray), 0);
    EXPECT_TRUE(run.Drawn(10, 450, Black, "                      schneller/langsamer"));
    EXPECT_TRUE(run.Drawn(360, 450, Black, "Warteschleife :"));
    EXPECT_EQ(run.LastTextAt(10, 450, White), "                      Stellung wechseln");
}

TEST(RotatingField, SpaceBarLeadsBackToTheMenu) {
    for (const char* script : {"L ", "+ "}) {
        SCOPED_TRACE(script);
        const ScreenRun run = RunLoading(script);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.end, ScreenEnd::BackToMenu);
    }
}

} // namespace
