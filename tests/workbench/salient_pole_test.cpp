// The salient-pole synchronous machine: its model against the figures, and the screen through
// the headless backend in both variants.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"
#include "workbench/salient_pole_screen.h"
#include "workbench/salient_pole_screen_detail.h"
#include "workbench/workbench.h"

namespace {

// Tests the salient-pole machine at two levels: the model functions directly against known
// numbers, and the whole screen driven by a key script. Screen tests pass their reactances and
// keys through one helper and then search the texts that were drawn. Label positions, phasor
// points, parameters and cross slots come from the shared Workbench() state instead, so those
// reads must follow the run.
ScreenRun RunSalientPole(const std::string& script, Real Xd = 1.54, Real Xq = 0.82) {
    return RunScreen([Xd, Xq] { SalientPolePhasorScreen(Xd, Xq); }, script, {.settle = true});
}

TEST(SalientPoleModel, ComponentsAtTheStart) {
    const SalientPoleResult r = SolveSalientPole(0.00001, 1.0, 1.0, 1.54, 0.82);
    // With Us = 1, (1/0.82 + 1/1.54) / 2 = 0.934, and half the difference of the same reciprocals
    // gives the 0.285 of B.
    EXPECT_NEAR(r.Ia, 0.934, 0.0005);
    EXPECT_NEAR(r.B, 0.285, 0.0005);
    EXPECT_NEAR(r.C4re, 0.0, 0.002);
    EXPECT_NEAR(r.C4im, 0.0, 0.002);
}

TEST(SalientPoleModel, LargestTableTorque) {
    // The maximum is taken over the table's angles, not over the continuous curve, so it can fall
    // short of the true peak.
    const struct {
        Real Up, Xq, largest;
    } rows[] = {{1.0, 0.82, 0.800},
                {1.5, 0.82, 1.099},
                {0.5, 0.82, 0.534},
                {0.0, 0.82, 0.281},
                {1.0, 1.54, 0.647}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "Up " << row.Up << " Xq " << row.Xq);
        EXPECT_NEAR(SalientPoleLargestTableTorque(row.Up, 1.0, 1.54, row.Xq), row.largest, 0.0015);
    }
    // With Xd = Xq only the sine term is left: 1/1.54 = 0.6494 at 90 degrees. The 0.647 in the
    // last row above is 0.6494 * sin 85°, a gap wider than the tolerance there.
    EXPECT_NEAR(SalientPoleTableTorque(90.0, 1.0, 1.0, 1.54, 1.54), 0.6494, 0.0001);
}

TEST(SalientPoleModel, EveryReachableAngleHasItsOwnTablePoint) {
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        // Round trip from slot to angle and back: two angles sharing a slot would overwrite each
        // other's cross.
        EXPECT_EQ(SalientPoleSlotIndex(SalientPoleTableAngle(k) / 100.0 + 0.00001), k);
    }
    // The start angle, just above zero, belongs to the middle of slots 0 to 24.
    EXPECT_EQ(SalientPoleSlotIndex(0.00001), 12);
}

TEST(SalientPoleScreen, StartPanel) {
    const ScreenRun run = RunSalientPole("+");
    const struct {
        int y;
        const char* text;
    } rows[] = {
        {160, " Up =  1.00"},           {180, " Us =  1.00"},
        {200, " Xd =  1.54"},           {220, " Xq =  0.82"},
        {240, "max. Moment  =   0.80"}, {255, "Polradwinkel =   0.00"},
        {255, "Polradwinkel =   5.00"},
    };
    // Both angle rows can match at the same position because the run keeps the text from before
    // and after the "+" step.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_TRUE(run.Drawn(460, row.y, 15, row.text));
    }
    EXPECT_TRUE(run.Drawn(0, 448, 15,
                          "[S] Kreuze Speichern   [5]/[6] Up = 0.0 / Up = 0.5    [B] Beschriften "
                          "an/aus "));
}

TEST(SalientPoleScreen, LabelsAtTheStartShowIaIbIs) {
    const ScreenRun run = RunSalientPole("");
    const auto& l = Workbench().LabelPositions;
    EXPECT_TRUE(run.Drawn(l[1].x, l[1].y, 15, "Ia"));
    EXPECT_TRUE(run.Drawn(l[2].x, l[2].y, 15, "Ib"));
    EXPECT_TRUE(run.Drawn(l[4].x, l[4].y, 15, "Is"));
    EXPECT_TRUE(run.TextsStartingWith("Ic").empty());
    // P4 coincides with P1 (within a pixel): the stator current is practically zero.
    const auto& p = Workbench().PhasorPoints;
    EXPECT_EQ(p[1], (PixelPoint{100, 220}));
    EXPECT_LE(std::abs(p[4].x - p[1].x), 1);
    EXPECT_LE(std::abs(p[4].y - p[1].y), 1);
}

TEST(SalientPoleScreen, RoundRotorVariant) {
    const ScreenRun run = RunSalientPole("5", 1.54, 1.54);
    EXPECT_TRUE(run.Drawn(460, 240, 15, "max. Moment  =   0.65"));
    EXPECT_TRUE(run.Drawn(0, 448, 15,
                          "[S] Kreuze Speichern   [6]     Up = 0.5               [B] Beschriften "
                          "an/aus "));
    // "5" keeps Up, but still switches the crosses off.
    EXPECT_EQ(Workbench().now.Parameters[0], 100);
}

TEST(SalientPoleScreen, ExcitationKeysRefillTheTable) {
    const ScreenRun run = RunSalientPole("9");
    EXPECT_TRUE(run.Drawn(460, 160, 15, " Up =  1.50"));
    // 1.10 is the model's 1.099 for Up = 1.5, rounded; a table left from Up = 1.0 would still show
    // 0.80.
    EXPECT_TRUE(run.Drawn(460, 240, 15, "max. Moment  =   1.10"));
}

TEST(SalientPoleScreen, FullSweepFillsAllSlotsAndEndsAtBothLimits) {
    const ScreenRun run = RunSalientPole("k-------------+++++++++++++++++++++++++");
    EXPECT_EQ(std::count_if(Workbench().CrossSlots.begin(), Workbench().CrossSlots.end(),
                            [](const PixelPoint& p) { return p.x != EmptySlotX; }),
              25);
    const std::vector<std::string> angles = run.TextsStartingWith("Polradwinkel");
    // The lower limit is passed midway through the sweep, so it is searched for; only the upper
    // one can be last.
    EXPECT_NE(std::find(angles.begin(), angles.end(), "Polradwinkel =-180.00"), angles.end());
    EXPECT_EQ(angles.back(), "Polradwinkel = 180.00");
}

} // namespace
