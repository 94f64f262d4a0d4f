// The doubly-fed induction machine: its model against the figures, and the screen through the
// headless backend (panel, ladders on their grid, crosses, saved sets, marker).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/screen_run.h"
#include "workbench/doubly_fed_screen.h"
#include "workbench/doubly_fed_screen_detail.h"
#include "workbench/workbench.h"

namespace {

// Plays the key script on the phasor screen with settling on. The tests then read either the
// returned drawings or the state the run leaves in Workbench().
ScreenRun RunDoublyFed(const std::string& script, bool mono = false) {
    return RunScreen(DoublyFedPhasorScreen, script, {.mono = mono, .settle = true});
}

// A slot counts as empty by its x alone, so y is not looked at.
int Filled(const CrossSet& set) {
    return static_cast<int>(std::count_if(set.begin(), set.end(),
                                          [](const PixelPoint& p) { return p.x != EmptySlotX; }));
}

TEST(DoublyFedModel, CurrentComponents) {
    // With no rotor voltage the rotor current is j·s / (1 + j·s). At slip 1 that is 0.5 + 0.5j, so
    // its magnitude is 0.7071, and with the magnetising 30 percent added the stator current is 80
    // and 50. Reversing the slip turns only the active part round; at slip 0 just the 30 percent
    // remain.
    const struct {
        Real s;
        Real isB, isW, irAbs;
    } rows[] = {
        {1.00001, 80.0, 50.0, 0.7071}, {-0.99999, 80.0, -50.0, 0.7071}, {0.00001, 30.0, 0.0, 0.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.s);
        const DoublyFedResult r = SolveDoublyFed(row.s, 0.0, 0.0);
        EXPECT_NEAR(r.IsB, row.isB, 0.01);
        EXPECT_NEAR(r.IsW, row.isW, 0.01);
        EXPECT_NEAR(r.IrAbs, row.irAbs, 0.0001);
    }
}

TEST(DoublyFedModel, LargestTableTorque) {
    const struct {
        Real B1, W1, largest, tolerance;
    } rows[] = {{0.0, 0.0, 1.0, 0.0005}, {0.0, 0.2, 0.82, 0.005}, {0.0, -0.4, 1.47, 0.005}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.W1);
        // The maximum is taken over the table's points, not over a continuous curve. For W1 = -0.4
        // the point at slip 0.6 gives 2 · 1.0 / 1.36 = 1.47, while the true peak near slip 0.68
        // would be 1.477 and miss the tolerance.
        EXPECT_NEAR(DoublyFedLargestTableTorque(row.B1, row.W1), row.largest, row.tolerance);
    }
    // With W1 = 0.2 the torque is zero near the no-load slip 0.2.
    EXPECT_NEAR(DoublyFedTableTorque(0.2001, 0.0, 0.2), 0.0, 0.001);
}

TEST(DoublyFedModel, EveryReachableSlipHasItsOwnTablePoint) {
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        // The reachable slip: the table's grid slip plus the keys' offset 0.00001.
        const Real reachable = std::round(DoublyFedTableSlip(k) * 100.0) / 100.0 + 0.00001;
        EXPECT_EQ(DoublyFedSlotIndex(reachable), k);
    }
    // The loop only holds the two functions against each other, so a shift common to both would
    // pass. These three slips pin the middle and both ends of the 25 slots.
    EXPECT_EQ(DoublyFedSlotIndex(0.00001), 12);
    EXPECT_EQ(DoublyFedSlotIndex(-1.79999), 0);
    EXPECT_EQ(DoublyFedSlotIndex(1.80001), 24);
}

TEST(DoublyFedScreen, StartPanel) {
    const ScreenRun run = RunDoublyFed("");
    const struct {
        int y;
        const char* text;
    } rows[] = {
        {160, "Blindkompo. B1 :  0.00"}, {180, "Wirkkompon. W1 :  0.00"},
        {200, "Gamma0 :          0.00"}, {220, "max. Moment :     1.00"},
        {240, "Schlupf Gamma :   0.00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_TRUE(run.Drawn(460, row.y, 15, row.text));
    }
    EXPECT_TRUE(run.Drawn(5, 3, 14, "KELVANOR 2.1"));
    EXPECT_TRUE(run.Drawn(110, 15, 14, "doppelgespeisten Asynchronmasch."));
    // Is = Iµ: P2, P3 and P4 coincide, 60 pixels right of the origin at (100, 220).
    const auto& p = Workbench().PhasorPoints;
    // Two pixels per percent put the 30 percent of Iµ at 100 + 60 = 160. The slip offset 0.00001
    // moves Is by far less than a pixel, so P4 rounds to the same point as P2.
    EXPECT_EQ(p[1], (PixelPoint{100, 220}));
    EXPECT_EQ(p[2], (PixelPoint{160, 220}));
    EXPECT_EQ(p[4], p[2]);
}

TEST(DoublyFedScreen, TitleBoxAndArrowColoursByMode) {
    const struct {
        bool mono;
        int box, title, stator;
    } rows[] = {{false, 4, 14, 12}, {true, 8, 15, 15}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mono);
        // Four steps bring the slip to 0.20, which lifts Is off the horizontal axis. At slip 0 it
        // would lie on top of Iµ and its own colour could not be told.
        const ScreenRun run = RunDoublyFed("++++", row.mono);
        // The picture is stored row by row, 640 pixels to a row, so this is pixel (2, 2).
        EXPECT_EQ(run.picture[2 * 640 + 2], row.box);
        EXPECT_TRUE(run.Drawn(5, 3, row.title, "KELVANOR 2.1"));
        const PixelPoint tip = Workbench().PhasorPoints[4];
        const PixelPoint origin = Workbench().PhasorPoints[1];
        // A quarter of the way along Is, clear of the labels and their mono backings.
        const PixelPoint mid = {(tip.x + 3 * origin.x) / 4, (tip.y + 3 * origin.y) / 4};
        EXPECT_EQ(run.picture[static_cast<std::size_t>(mid.y * 640 + mid.x)], row.stator);
    }
}

TEST(DoublyFedScreen, RotorVoltageLadderStaysOnItsGrid) {
    // Up to 0.4, down to -0.4 and back to 0: every value as the panel lists it, never "-0.00".
    const ScreenRun run = RunDoublyFed("66666655555555555566666");
    std::vector<std::string> expected;
    for (const char* v : {"  0.00", " -0.05", " -0.10", " -0.15", " -0.20", " -0.40", " -0.20",
                          " -0.15", " -0.10", " -0.05", "  0.00", "  0.05", "  0.10", "  0.15",
                          "  0.20", "  0.40", "  0.20", "  0.15", "  0.10", "  0.05", "  0.00"}) {
        expected.push_back(std::string("Blindkompo. B1 :") + v);
    }
    EXPECT_EQ(run.TextsStartingWith("Blindkompo. B1 :"), expected);
    // Compared exactly, since a residue left by repeated steps of 0.05 would vanish in the panel's
    // two decimals.
    EXPECT_EQ(Workbench().now.Parameters[0], 0);
}

TEST(DoublyFedScreen, ActiveRotorVoltageShiftsTheNoLoadSlip) {
    const ScreenRun run = RunDoublyFed("8888");
    EXPECT_TRUE(run.Drawn(460, 180, 15, "Wirkkompon. W1 :  0.20"));
    // With B1 = 0 the rotor current vanishes where the slip equals W1, hence the same 0.20 here.
    EXPECT_TRUE(run.Drawn(460, 200, 15, "Gamma0 :          0.20"));
    EXPECT_TRUE(run.Drawn(460, 220, 15, "max. Moment :     0.82"));
}

TEST(DoublyFedScreen, NegativeActiveRotorVoltageRaisesTheLargestTorque) {
    // Four steps of 0.05 reach -0.20 and the fifth jumps to -0.40, the end of the ladder.
    const ScreenRun run = RunDoublyFed("99999");
    EXPECT_TRUE(run.Drawn(460, 180, 15, "Wirkkompon. W1 : -0.40"));
    EXPECT_TRUE(run.Drawn(460, 220, 15, "max. Moment :     1.47"));
}

TEST(DoublyFedScreen, FullSweepFillsAllSlots) {
    // From slip 0 it takes 12 steps down to -1.8, four of 0.05 and eight of 0.2, then 24 up to
    // 1.8. Slips passed twice fall into the same slot, so the count stays 25.
    RunDoublyFed("k------------++++++++++++++++++++++++");
    EXPECT_EQ(Filled(Workbench().CrossSlots), 25);
    EXPECT_NEAR(Workbench().now.OperatingValue, 1.80001, 1e-9);
}

TEST(DoublyFedScreen, SixSavesKeepTheFirstFourAndTheLast) {
    RunDoublyFed("k+s+s+s+s+s+s");
    const WorkbenchState& wb = Workbench();
    EXPECT_EQ(wb.SavedSetCount, 6);
    // Save i holds the slots 12 to 12 + i that the sweep had filled when it was made.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const CrossSet& set = wb.SavedCrossSets[static_cast<std::size_t>(n)];
        EXPECT_EQ(Filled(set), n + 1);
        EXPECT_NE(set[static_cast<std::size_t>(12 + n)].x, EmptySlotX);
    }
    // Element 0 holds the latest save, here slots 12 to 18. The fifth save, with six crosses, has
    // been overwritten.
    EXPECT_EQ(Filled(wb.SavedCrossSets[0]), 7);
    EXPECT_NE(wb.SavedCrossSets[0][18].x, EmptySlotX);
    // A view change forgets the saves.
    RunDoublyFed("k+s+s+s+s+s+sG");
    EXPECT_EQ(Workbench().SavedSetCount, 0);
}

TEST(DoublyFedScreen, SavedTraceIsDrawnAgainAfterAParameterChange) {
    const ScreenRun run = RunDoublyFed("k+++s5");
    // B1 switched the crosses off; the saved crosses stay in green.
    EXPECT_FALSE(Workbench().now.CrossesOn);
    EXPECT_EQ(Filled(Workbench().CrossSlots), 0);
    const PixelPoint saved = Workbench().SavedCrossSets[0][15];
    // Stops the test before an empty slot's x is used as an index into the picture.
    ASSERT_NE(saved.x, EmptySlotX);
    EXPECT_EQ(run.picture[static_cast<std::size_t>((saved.y + 3) * 640 + saved.x + 3)], 2);
}

TEST(DoublyFedScreen, MarkerSitsOnTheCurrentSlipsPoint) {
    const ScreenRun run = RunDoublyFed("-------");
    const int slot = DoublyFedSlotIndex(Workbench().now.OperatingValue);
    EXPECT_EQ(slot, 5);
    const TorquePoint& p = Workbench().TorqueTable[5];
    // Slips -1.8 to 1.8 map to 0 to 1 across 265 pixels. Slot 5 is slip -0.8, so x is about 0.278
    // and px = 371 + 74 = 445.
    const Real x = p.OperatingValue / 3.6 + 0.5;
    const Real y = p.Torque * 1.0 / 2.6 + 0.47; // largest table torque about 1.00
    const int px = 371 + Round(x * 265.0);
    const int py = 146 - Round(y * 146.0);
    EXPECT_EQ(run.picture[static_cast<std::size_t>(py * 640 + px + 2)], 4);
    EXPECT_EQ(run.picture[static_cast<std::size_t>((py + 2) * 640 + px)], 4);
}

} // namespace
